// ledora-issued: verify's findings and exit status, list's filters, over a folder kept by
// the program itself.
#include "tools/IssuedTool.h"

#include "issued/Issued.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture giving each test a fresh temporary folder with four documents kept through issued::keep
// before any run of the tool, so the tool only ever reads a register written by the program's own
// code.
class IssuedToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The register folder is derived from a data file path inside the temporary folder; the
        // verify test later passes the temporary folder itself and expects it to name the same
        // register.
        folder = issued::folderBeside(dir.filePath(QStringLiteral("shop.dat")));
        struct Made {
            issued::Kind kind;
            int day;
            qint64 total;
            const char* party;
        };
        // Days 5, 20, 31 and 31 and totals 55000, 110000, 9800 and 110000 are what the list cases
        // below filter on; the party names differ by kana and width, and the cases expect ﾔﾏﾀﾞ to
        // match both Yamada rows and abc to match the full-width name.
        const Made made[] = {
            {issued::Kind::Estimate, 5, 55000, "ヤマダ商店"},
            {issued::Kind::Invoice, 20, 110000, "やまだ商店"},
            {issued::Kind::Invoice, 31, 9800, "ＡＢＣ商会"},
            {issued::Kind::Delivery, 31, 110000, "鈴木工務店"},
        };
        int number = 0;
        for (const Made& m : made) {
            issued::KeepRequest r;
            r.folder = folder;
            r.document.kind = m.kind;
            // Numbers run 1 to 4 in the order of the table, and the list expectations are written
            // in those numbers.
            r.document.number = ++number;
            r.document.date = QDate(2026, 1, m.day);
            r.document.party = QString::fromUtf8(m.party);
            r.document.total = m.total;
            // The drawing key and PDF bytes carry the number, so no two kept documents are alike.
            r.document.drawingKey = QByteArray::number(number);
            r.pdf = "%PDF " + QByteArray::number(number);
            // 09:00 at UTC+9 on the document's own date.
            r.when = QDateTime(r.document.date, QTime(9, 0), Qt::OffsetFromUTC, 9 * 3600);
            const issued::KeepResult kept = issued::keep(r);
            ASSERT_TRUE(kept.kept) << kept.error.toStdString();
            // kept.file is resolved against the folder later, with QDir(folder).filePath.
            files << kept.file;
        }
    }

    // The numbers of the rows a list printed.
    static std::vector<int> numbersListed(const ToolRun& run) {
        std::vector<int> numbers;
        // The list output must itself parse as a register with no problems; only the row numbers
        // are compared.
        const issued::Register reg = issued::readRegister(run.out.toUtf8());
        EXPECT_TRUE(reg.problems.empty());
        for (const issued::Row& row : reg.rows)
            numbers.push_back(row.number);
        return numbers;
    }

    QTemporaryDir dir;
    QString folder;
    QStringList files;
};

TEST_F(IssuedToolTest, VerifyExitsOneWithEachFindingByLine) {
    ToolRun r = issuedTool({QStringLiteral("verify"), folder});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8(
                         "発行済み書類 4 行、ファイル 4 件: すべて正しく保たれています。\n"));

    // Removing the third document's file and adding a stray PDF yields two findings; the open
    // below succeeds only if the 2026 folder already exists.
    QFile::remove(QDir(folder).filePath(files[2]));
    QFile extra(QDir(folder).filePath(QStringLiteral("2026/extra.pdf")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    // The data file's folder names the same register.
    r = issuedTool({QStringLiteral("verify"), dir.path()});
    // Exit status 1 means findings, set apart from 0 for a clean folder and 2 for wrong arguments.
    EXPECT_EQ(r.exitCode, 1);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    // Each finding starts with a number and a tab: 4 for the missing file's register line, 0 for
    // the extra file, which has no row.
    EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8("4\t4 行目のファイル「") + files[2]))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8("0\tファイル「2026/extra.pdf」")))
        << lines[1].toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("2 件の問題"))) << r.err.toStdString();
}

TEST_F(IssuedToolTest, ListFiltersAsAsked) {
    struct Case {
        QStringList options;
        std::vector<int> numbers;
    };
    // Bounds are inclusive: --from 2026-01-20 keeps days 20, 31, 31; --min 55000 --max 100000
    // keeps only 55000; invoices are 2 and 3, and only 2 reaches 100000.
    const Case cases[] = {
        {{}, {1, 2, 3, 4}},
        {{QStringLiteral("--from"), QStringLiteral("2026-01-20")}, {2, 3, 4}},
        {{QStringLiteral("--to"), QStringLiteral("2026-01-20")}, {1, 2}},
        {{QStringLiteral("--min"), QStringLiteral("55000"), QStringLiteral("--max"),
          QStringLiteral("100000")},
         {1}},
        {{QStringLiteral("--party"), QString::fromUtf8("ﾔﾏﾀﾞ")}, {1, 2}},
        {{QStringLiteral("--party"), QStringLiteral("abc")}, {3}},
        {{QStringLiteral("--kind"), QString::fromUtf8("請求書"), QStringLiteral("--min"),
          QStringLiteral("100000")},
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const ToolRun r = issuedTool(QStringList{QStringLiteral("list"), folder} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(numbersListed(r), c.numbers);
    }
    // The rows as the register holds them, chain values and all.
    QFile reg(QDir(folder).filePath(QStringLiteral("register.csv")));
    ASSERT_TRUE(reg.open(QIODevice::ReadOnly));
    // Listed with no filter, standard output matches register.csv byte for byte.
    EXPECT_EQ(issuedTool({QStringLiteral("list"), folder}).outBytes, reg.readAll());
}

TEST_F(IssuedToolTest, WrongArgumentsExitTwo) {
    // A missing folder, an unknown command, an extra argument, a folder that does not exist, a
    // non-number, an impossible date, an unknown kind, an option with no value and an unknown
    // option.
    const QStringList cases[] = {
        {},
        {QStringLiteral("verify")},
        {QStringLiteral("check"), folder},
        {QStringLiteral("verify"), folder, QStringLiteral("more")},
        {QStringLiteral("verify"), dir.filePath(QStringLiteral("nowhere"))},
        {QStringLiteral("list"), folder, QStringLiteral("--min"), QStringLiteral("many")},
        {QStringLiteral("list"), folder, QStringLiteral("--from"), QStringLiteral("2026-02-30")},
        {QStringLiteral("list"), folder, QStringLiteral("--kind"), QString::fromUtf8("領収書")},
        {QStringLiteral("list"), folder, QStringLiteral("--party")},
        {QStringLiteral("list"), folder, QStringLiteral("--colour"), QStringLiteral("red")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const ToolRun r = issuedTool(args);
        EXPECT_EQ(r.exitCode, 2);
        // A rejected call writes nothing to standard output, only the prefixed message to standard
        // error.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("ledora-issued: "))) << r.err.toStdString();
    }
    const ToolRun help = issuedTool({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: ledora-issued ")));
}

} // namespace
