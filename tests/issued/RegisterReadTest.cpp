// The register written by keep() reads back field for field and writes out to the same
// bytes; damaged copies (cut, not UTF-8, a huge line, re-saved by a spreadsheet, a foreign
// header) read what can be read and name each damaged line, never failing.
#include "IssuedTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace issuedtest;

namespace {

// Serials of the rows read, in order.
std::vector<qint64> serialsOf(const issued::Register& reg) {
    std::vector<qint64> serials;
    for (const issued::Row& row : reg.rows)
        serials.push_back(row.serial);
    return serials;
}

// Line numbers of the read problems, checking also that each problem's text begins with its own
// line number.
std::vector<int> problemLines(const issued::Register& reg) {
    std::vector<int> lines;
    for (const issued::ReadProblem& p : reg.problems) {
        lines.push_back(p.line);
        EXPECT_TRUE(p.text.startsWith(QString::number(p.line) + u8(" 行目")))
            << p.text.toStdString();
    }
    return lines;
}

// Indices 0 to n - 1, so rowsAsCsv writes every row.
std::vector<int> allRows(const issued::Register& reg) {
    std::vector<int> which(reg.rows.size());
    for (size_t i = 0; i < which.size(); ++i)
        which[i] = int(i);
    return which;
}

TEST(RegisterRead, WhatKeepWritesReadsBackAndWritesOutTheSame) {
    QTemporaryDir dir;
    // A leading space, a comma and quotes in the party test CSV quoting; the expected file name
    // below keeps the comma, drops the leading space and turns each quote into an underscore.
    issued::Document first = invoice(123, " 山田商店, \"本店\"");
    first.rates = {{10, 100000, 10000}, {8, 5000, 400}};
    ASSERT_TRUE(issued::keep(request(dir.path(), first)).kept);
    issued::PaymentRequest pay;
    pay.folder = dir.path();
    pay.number = 123;
    pay.party = first.party;
    pay.date = QDate(2026, 2, 27);
    pay.amount = 109340;
    pay.fee = 660;
    // A CR LF inside a field; it is read back as LF alone.
    pay.memo = u8("振込\r\n手数料差引");
    pay.when = tokyo(5);
    pay.user = u8("山田");
    pay.host = QStringLiteral("counter-pc");
    const issued::KeepResult paid = issued::appendPayment(pay);
    ASSERT_TRUE(paid.kept) << paid.error.toStdString();
    issued::Document estimate = invoice(7, "ｱｲｳ商会");
    estimate.kind = issued::Kind::Estimate;
    // An estimate with no due date and no rates, so those fields are written empty.
    estimate.due = {};
    estimate.rates.clear();
    const issued::KeepResult third = issued::keep(request(dir.path(), estimate));
    ASSERT_TRUE(third.kept) << third.error.toStdString();

    const QByteArray bytes = readAll(registerPath(dir.path()));
    EXPECT_TRUE(bytes.startsWith(
        "\xEF\xBB\xBF" +
        u8("連番,記録,日時,方法,種別,番号,取引日,金額,小計,消費税,税率別,取引先,"
           "支払期限,手数料,摘要,取消行,ファイル名,SHA-256,描画,利用者,PC名,連鎖値\r\n")
            .toUtf8()));
    const issued::Register reg = issued::readRegister(bytes);
    EXPECT_TRUE(reg.problems.empty());
    EXPECT_FALSE(reg.endsCut);
    ASSERT_EQ(reg.rows.size(), 3u);

    const issued::Row& kept = reg.rows[0];
    EXPECT_EQ(kept.line, 2);
    EXPECT_EQ(kept.serial, 1);
    EXPECT_EQ(kept.record, u8("発行"));
    EXPECT_EQ(kept.when, tokyo());
    EXPECT_EQ(kept.method, QStringLiteral("PDF"));
    EXPECT_EQ(kept.kind, u8("請求書"));
    EXPECT_EQ(kept.number, 123);
    EXPECT_EQ(kept.date, first.date);
    EXPECT_EQ(kept.total, first.total);
    EXPECT_EQ(kept.subtotal, first.subtotal);
    EXPECT_EQ(kept.tax, first.tax);
    EXPECT_EQ(kept.rates, first.rates);
    EXPECT_EQ(kept.party, first.party);
    EXPECT_EQ(kept.due, first.due);
    EXPECT_EQ(kept.file, u8("2026/20260131_山田商店, _本店__110000_請求書0123.pdf"));
    EXPECT_EQ(kept.sha256.size(), 64);
    EXPECT_EQ(kept.drawingKey, first.drawingKey);
    EXPECT_EQ(kept.user, u8("山田"));
    EXPECT_EQ(kept.host, QStringLiteral("counter-pc"));
    EXPECT_EQ(kept.chain.size(), 64);

    const issued::Row& payment = reg.rows[1];
    EXPECT_EQ(payment.line, paid.line);
    EXPECT_EQ(payment.line, 3);
    EXPECT_EQ(payment.record, u8("入金"));
    EXPECT_EQ(payment.method, QString());
    EXPECT_EQ(payment.kind, u8("請求書"));
    EXPECT_EQ(payment.total, 109340);
    EXPECT_EQ(payment.fee, 660);
    EXPECT_EQ(payment.memo, u8("振込\n手数料差引")) << "a break inside a field is kept, as LF";
    EXPECT_EQ(payment.file, QString());

    // The payment's memo spans two lines: the next row starts on line 5.
    EXPECT_EQ(reg.rows[2].line, 5);
    EXPECT_EQ(reg.rows[2].line, third.line);
    // The folded party turns the half-width katakana into hiragana, as the expected value shows.
    EXPECT_EQ(reg.rows[2].partyFolded, std::string("あいう商会"));
    EXPECT_EQ(reg.rows[2].due, QDate());

    // Writing every row out again gives exactly the bytes keep wrote, byte order mark and header
    // included.
    EXPECT_EQ(issued::rowsAsCsv(reg.rows, allRows(reg)), bytes);
    // Written alone, the payment row keeps its stored chain value rather than one counted from the
    // rows written.
    EXPECT_EQ(issued::readRegister(issued::rowsAsCsv(reg.rows, {1})).rows.at(0).chain,
              payment.chain);
}

// A folder of three documents, kept by the program: the register's lines are the header and
// the rows on lines 2, 3 and 4.
class DamagedRegister : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 1; n <= 3; ++n)
            ASSERT_TRUE(issued::keep(request(dir.path(), invoice(n))).kept);
        lines = registerLines(dir.path());
        ASSERT_EQ(lines.size(), 4);
    }
    QTemporaryDir dir;
    QList<QByteArray> lines; // without line ends
};

// Quotes every field, as some spreadsheets do on save; it splits on every comma, so it quotes the
// fields right only while no field holds a comma.
QByteArray allQuoted(const QByteArray& line) {
    QList<QByteArray> fields = line.split(',');
    for (QByteArray& f : fields)
        f = '"' + f + '"';
    return fields.join(',');
}

TEST_F(DamagedRegister, NamesEachDamagedLineAndReadsTheRest) {
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray hugeLine(1 << 20, 'x');
    struct Case {
        const char* what;
        std::function<QByteArray(const QList<QByteArray>&)> make;
        std::vector<qint64> serials;
        std::vector<int> problems;
        bool endsCut;
        std::vector<int> rowLines;
    };
    // Each case damages the three-row register in its own way and gives the serials, problem
    // lines, cut end and row lines expected of the read.
    const Case cases[] = {
        {"as written",
         [&](auto& l) { return bom + l.join("\r\n") + "\r\n"; },
         {1, 2, 3},
         {},
         false,
         {2, 3, 4}},
        {"last row cut",
         [&](auto& l) { return bom + l.join("\r\n").chopped(l[3].size() / 2); },
         {1, 2},
         {4},
         true,
         {2, 3}},
        {"last row without its line end",
         [&](auto& l) { return bom + l.join("\r\n"); },
         {1, 2, 3},
         {},
         true,
         {2, 3, 4}},
        {"not UTF-8",
         [&](auto& l) {
             QList<QByteArray> m = l;
             m[2].replace(u8("国税").toUtf8(), "\xE5\x9B\xFF\xFE");
             return bom + m.join("\r\n") + "\r\n";
         },
         {1, 3},
         {3},
         false,
         {2, 4}},
        {"a megabyte-long line",
         [&](auto& l) {
             QList<QByteArray> m = l;
             m.insert(2, hugeLine);
             return bom + m.join("\r\n") + "\r\n";
         },
         {1, 2, 3},
         {3},
         false,
         {2, 4, 5}},
        {"re-saved by a spreadsheet",
         [&](auto& l) {
             QList<QByteArray> m;
             for (const QByteArray& line : l)
                 m << allQuoted(line);
             return bom + m.join("\r\n") + "\r\n";
         },
         {1, 2, 3},
         {},
         false,
         {2, 3, 4}},
        {"LF, no byte order mark",
         [&](auto& l) { return l.join("\n") + "\n"; },
         {1, 2, 3},
         {},
         false,
         {2, 3, 4}},
        {"lone CR",
         [&](auto& l) { return bom + l.join("\r") + "\r"; },
         {1, 2, 3},
         {},
         false,
         {2, 3, 4}},
        {"a foreign header",
         [&](auto& l) {
             QList<QByteArray> m = l;
             m[0] = "date,amount,name";
             return bom + m.join("\r\n") + "\r\n";
         },
         {1, 2, 3},
         {1},
         false,
         {2, 3, 4}},
        {"a row cut inside quotes, then a row",
         [&](auto& l) {
             QByteArray cut = l[2];
             cut.truncate(cut.indexOf(u8("国税").toUtf8()));
             return bom + l[0] + "\r\n" + l[1] + "\r\n" + cut.replace(",株式", ",\"株式") + "\r\n" +
                    l[3] + "\r\n";
         },
         {1, 3},
         {3},
         false,
         {2, 4}},
        {"a line of other text",
         [&](auto& l) { return bom + l.join("\r\nhello, world\r\n"); },
         {1, 2, 3},
         {2, 4, 6},
         true,
         {3, 5, 7}},
        {"nothing", [&](auto&) { return QByteArray(); }, {}, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each damaged form is read; reading never fails, it only names lines.
        const issued::Register reg = issued::readRegister(c.make(lines));
        EXPECT_EQ(serialsOf(reg), c.serials);
        EXPECT_EQ(problemLines(reg), c.problems);
        EXPECT_EQ(reg.endsCut, c.endsCut);
        std::vector<int> rowLines;
        for (const issued::Row& row : reg.rows)
            rowLines.push_back(row.line);
        EXPECT_EQ(rowLines, c.rowLines);
    }
}

TEST_F(DamagedRegister, ASpreadsheetsReSaveStillVerifies) {
    QList<QByteArray> quoted;
    for (const QByteArray& line : lines)
        quoted << allQuoted(line);
    // writeLines puts back the byte order mark and the CR LF ends, so only the quoting differs
    // from what keep wrote, and verify is expected to accept it, finding all three rows and their
    // three files.
    ASSERT_TRUE(writeLines(dir.path(), quoted));
    const issued::Verification v = issued::verify(dir.path());
    EXPECT_TRUE(v.ok()) << (v.findings.empty() ? "" : v.findings[0].text.toStdString());
    EXPECT_EQ(v.rows, 3);
    EXPECT_EQ(v.files, 3);
}

} // namespace
