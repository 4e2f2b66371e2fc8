// Keeping's look at a large register: what it finds from the tail and by searching the bytes
// is what reading every row finds, in our own register and in ones re-saved or damaged (which
// are read whole); and keeping into a register of thousands of rows reuses a copy kept far
// from the end and never gives a name an early row holds.
#include "IssuedTestSupport.h"

#include "issued/RegisterFormat.h"
#include "issued/RegisterLookup.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace issuedtest;
namespace format = issued::format;

namespace {

constexpr int kRows = 2000; // far past the tail that keeping reads

// Row `i` as keep writes it: every third a payment, some with a line break in the memo.
issued::Row rowNumbered(int i) {
    issued::Row row;
    const bool payment = i % 3 == 2;
    row.record = u8(payment ? issued::kRecordPayment : issued::kRecordIssue);
    row.when = tokyo(i % 60);
    row.method = payment ? QString() : QStringLiteral("PDF");
    row.kind = issued::kindText(payment ? issued::Kind::Invoice : issued::Kind(i % 3));
    row.number = i;
    row.date = QDate(2026, 1, 31);
    row.total = 1000 + i;
    row.party = i % 7 == 0 ? u8("山田, \"本店\"") : u8("株式会社国税商事");
    row.memo = i % 5 == 0 ? u8("振込\n手数料差引") : QString();
    row.file = payment ? QString() : QStringLiteral("2026/%1.pdf").arg(i);
    row.sha256 = QString(64, u'a');
    row.drawingKey = payment ? QByteArray() : "drawing-" + QByteArray::number(i);
    row.user = u8("山田");
    row.host = QStringLiteral("counter-pc");
    return row;
}

QByteArray registerOf(int count, const std::function<void(issued::Row&)>& adjust = {}) {
    QByteArray bytes = "\xEF\xBB\xBF" + format::headerLine() + "\r\n";
    QByteArray chain = format::firstChain();
    for (int i = 0; i < count; ++i) {
        issued::Row row = rowNumbered(i);
        row.serial = i + 1;
        if (adjust)
            adjust(row);
        format::Fields fields = format::fieldsOf(row);
        chain = format::chainValue(chain, format::canonicalText(fields));
        fields[format::Chain] = chain;
        bytes += format::lineOf(fields);
    }
    return bytes;
}

struct Variant {
    const char* name;
    QByteArray bytes;
    bool fromTail;
};

std::vector<Variant> variants() {
    const QByteArray ours = registerOf(kRows);
    QByteArray lineFeedsOnly = ours;
    lineFeedsOnly.replace("\r\n", "\n");
    QByteArray foreignLast = ours + "something,else\r\n";
    QByteArray cutLast = ours.chopped(30);
    QByteArray gap = ours; // the row before the last removed
    const qsizetype last = gap.lastIndexOf("\r\n", gap.size() - 3) + 2;
    const qsizetype beforeLast = gap.lastIndexOf("\r\n", last - 3) + 2;
    gap.remove(beforeLast, last - beforeLast);
    QByteArray loneReturn = ours; // a CR alone far up: still a line end to the reader
    loneReturn.insert(loneReturn.indexOf(u8("振込").toUtf8()), '\r');
    return {
        {"ours", ours, true},
        {"empty", QByteArray(), true},
        {"header only", "\xEF\xBB\xBF" + format::headerLine() + "\r\n", true},
        {"a lone CR far from the end", loneReturn, true},
        {"re-saved with LF only", lineFeedsOnly, false},
        {"a foreign last line", foreignLast, false},
        {"a cut last row", cutLast, false},
        {"a row missing at the end", gap, false},
    };
}

TEST(RegisterLookup, FindsWhatReadingEveryRowFinds) {
    for (const Variant& v : variants()) {
        SCOPED_TRACE(v.name);
        const format::RegisterLookup lookup(v.bytes);
        const format::Parsed parsed = format::parse(v.bytes, format::Detail::KeysOnly);
        EXPECT_EQ(lookup.foundFromTail(), v.fromTail);
        EXPECT_EQ(lookup.lineCount(), parsed.lineCount);
        EXPECT_EQ(lookup.endsWithLineEnd(), parsed.endsWithLineEnd);
        EXPECT_EQ(lookup.lastSerial(), parsed.links.empty() ? 0 : parsed.links.back().serial);
        EXPECT_EQ(lookup.lastChain(),
                  parsed.links.empty() ? format::firstChain() : parsed.links.back().chain);

        for (const int i : {0, 1, 3, kRows / 2, kRows - 3}) {
            const issued::Row row = rowNumbered(i);
            std::vector<int> expected;
            for (auto r = parsed.reg.rows.rbegin(); r != parsed.reg.rows.rend(); ++r)
                if (r->record == u8(issued::kRecordIssue) && r->kind == row.kind &&
                    r->number == i && r->drawingKey == row.drawingKey)
                    expected.push_back(r->number);
            std::vector<int> found;
            for (const issued::Row& r : lookup.issuesOfDrawing(row.kind, i, row.drawingKey))
                found.push_back(r.number);
            EXPECT_EQ(found, expected) << "drawing of row " << i;

            const auto held = [&](const QString& file) {
                return std::any_of(parsed.reg.rows.begin(), parsed.reg.rows.end(),
                                   [&](const issued::Row& r) { return r.file == file; });
            };
            const QString file = QStringLiteral("2026/%1.pdf").arg(i);
            EXPECT_EQ(lookup.holdsFile(file), held(file)) << file.toStdString();
        }
        // 2026/1.pdf is a prefix of 2026/10.pdf and others: held only where a row names it.
        EXPECT_FALSE(lookup.holdsFile(QStringLiteral("2026/2.pdf")));

        for (const issued::Row& r : parsed.reg.rows) {
            if (r.serial > 12)
                break;
            EXPECT_EQ(lookup.paymentOnLine(r.line), r.record == u8(issued::kRecordPayment))
                << "line " << r.line;
            EXPECT_FALSE(lookup.paymentOnLine(r.line + 1) && r.memo.contains(u'\n'))
                << "the second line of a row";
        }
    }
}

// Keeping into a register of our own of thousands of rows: an output of the drawing row 0
// kept is only a row naming row 0's file; a new drawing whose name row 3 already holds (its
// file gone) gets the next version; each new row is chained on from the last.
TEST(RegisterLookup, KeepingIntoALargeRegisterFindsRowsFarFromTheEnd) {
    QTemporaryDir dir;
    const QByteArray pdf = "%PDF row 0";
    const issued::Document named = invoice(3);
    const QString taken = QStringLiteral("2026/") + issued::fileNameFor(named);
    const QByteArray bytes = registerOf(kRows, [&](issued::Row& row) {
        if (row.number == 0)
            row.sha256 = QString::fromLatin1(
                QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex());
        if (row.number == 3)
            row.file = taken;
    });
    ASSERT_TRUE(writeAll(registerPath(dir.path()), bytes));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("2026")));
    const issued::Row first = rowNumbered(0);
    ASSERT_TRUE(writeAll(QDir(dir.path()).filePath(first.file), pdf));
    const int lines = format::parse(bytes, format::Detail::KeysOnly).lineCount;

    issued::Document document = invoice(0);
    document.kind = issued::Kind::Estimate;
    document.drawingKey = first.drawingKey;
    const issued::KeepResult again = issued::keep(request(dir.path(), document, "%PDF later"));
    ASSERT_TRUE(again.kept) << again.error.toStdString();
    EXPECT_FALSE(again.newFile);
    EXPECT_EQ(again.file, first.file);
    EXPECT_EQ(again.line, lines + 1);

    const issued::KeepResult versioned = issued::keep(request(dir.path(), named));
    ASSERT_TRUE(versioned.kept) << versioned.error.toStdString();
    EXPECT_TRUE(versioned.newFile);
    EXPECT_EQ(versioned.file, taken.chopped(4) + QStringLiteral("_2.pdf"));
    EXPECT_EQ(versioned.line, lines + 2);

    const issued::Register after = issued::readRegisterFile(dir.path());
    ASSERT_EQ(after.rows.size(), size_t(kRows + 2));
    EXPECT_EQ(after.rows.back().serial, kRows + 2);
    EXPECT_EQ(after.rows.back().line, versioned.line);
    for (const issued::Finding& f : issued::verify(dir.path()).findings)
        EXPECT_EQ(f.type, issued::Finding::Type::FileMissing) << f.text.toStdString();
}

// A register a spreadsheet re-saved with LF line ends: read whole, the new row goes on the
// line after the last and chains from the last row, so the register still verifies.
TEST(RegisterLookup, KeepingIntoARegisterResavedWithLineFeedsOnly) {
    QTemporaryDir dir;
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(issued::keep(request(dir.path(), invoice(n))).kept);
    QByteArray bytes = readAll(registerPath(dir.path()));
    bytes.replace("\r\n", "\n");
    ASSERT_TRUE(writeAll(registerPath(dir.path()), bytes));
    ASSERT_FALSE(format::RegisterLookup(bytes).foundFromTail());

    const issued::KeepResult next = issued::keep(request(dir.path(), invoice(4)));
    ASSERT_TRUE(next.kept) << next.error.toStdString();
    EXPECT_EQ(next.line, 5);
    const issued::KeepResult same = issued::keep(request(dir.path(), invoice(2)));
    ASSERT_TRUE(same.kept);
    EXPECT_FALSE(same.newFile) << "the copy row 2 kept is found in the re-saved register";
    const issued::Verification v = issued::verify(dir.path());
    EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.findings[0].text.toStdString());
}

} // namespace
