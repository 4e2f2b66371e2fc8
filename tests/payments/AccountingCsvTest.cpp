// The period's sales for the accountant in the three layouts, read back as CSV.
#include "payments/AccountingCsv.h"

#include "CsvReader.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using payments::ExportRequest;
using payments::Issue;
using payments::Layout;
using payments::Payment;

namespace {

// Holds a comma, quotes and a line break, each of which forces CSV quoting.
const QString kAwkwardParty = QStringLiteral("山田商店, \"本店\"\n配送部");
const QString kQuotedParty = QStringLiteral("B商会\"K\""); // a quote alone also needs quoting

// The total is the sum of subtotal plus tax over all rates, e.g. invoice 1: 100000 + 10000 + 5000
// + 400 = 115400. The due date is 28 days after the issue date.
Issue issue(int line, int number, QDate date, QString party,
            std::vector<payments::RateAmount> rates) {
    qint64 total = 0;
    for (const auto& rate : rates) {
        total += rate.subtotal + rate.tax;
    }
    return {line, number, date, std::move(party), total, std::move(rates), date.addDays(28)};
}

// A January of mixed rates: a re-issued invoice (its latest version counts), one outside
// the period, a payment with a fee, a reversed payment and a payment after the period.
struct Month {
    std::vector<Issue> issues = {
        issue(2, 1, QDate(2026, 1, 10), QStringLiteral("株式会社A"),
              {{10, 100000, 10000}, {8, 5000, 400}}),
        issue(3, 2, QDate(2026, 1, 20), kAwkwardParty, {{10, 20000, 2000}}),
        issue(4, 3, QDate(2026, 1, 31), kQuotedParty, {{8, 2000, 160}}),
        issue(5, 4, QDate(2026, 2, 1), QStringLiteral("株式会社A"), {{10, 9999, 999}}),
        issue(6, 3, QDate(2026, 1, 31), kQuotedParty, {{8, 3000, 240}}),
    };
    std::vector<Payment> payments = {
        {7, 1, QDate(2026, 1, 25), 115000, 400, QStringLiteral("振込"), 0},
        {8, 2, QDate(2026, 1, 28), 10000, 0, QString(), 0},
        {9, 2, QDate(2026, 1, 29), -10000, 0, QString(), 8},
        {10, 2, QDate(2026, 2, 5), 22000, 0, QString(), 0},
    };
    // The period's per-rate figures: invoices 1, 2 and 3's latest version.
    std::map<double, std::pair<qint64, qint64>> perRate = {{10, {120000, 12000}}, {8, {8000, 640}}};
};

// All of January, with an empty bank account; only the payment flag varies.
ExportRequest january(bool withPayments) {
    return {QDate(2026, 1, 1), QDate(2026, 1, 31), withPayments, QString()};
}

// Checks for the UTF-8 BOM and decodes what follows it.
QString utf8WithBom(const QByteArray& bytes) {
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    return QString::fromUtf8(bytes.mid(3));
}

// Maps both the journal's and the deal layout's category names back to a rate. An unknown name
// fails the test and yields 0.
double rateOfCategory(const QString& category) {
    if (category == QStringLiteral("課税売上込10%") || category == QStringLiteral("課税売上10%")) {
        return 10;
    }
    if (category == QStringLiteral("課税売上込軽減8%") ||
        category == QStringLiteral("課税売上8%（軽）")) {
        return 8;
    }
    ADD_FAILURE() << "unexpected tax category " << category.toStdString();
    return 0;
}

// Where each layout keeps a sale row's figures, read back from its records.
struct SaleColumns {
    int columns;
    int headerRows;
    int account, category, total, tax; // category -1: the rate column of the plain layout
};

// Skips header rows and any row not booked to a sales account. Subtotal is total minus tax because
// the total column includes tax: a plain row with 110000 and 10000 adds 100000 and 10000 under
// 10%. The plain layout's rate is column 4 with its trailing % removed.
std::map<double, std::pair<qint64, qint64>> sumsPerRate(const std::vector<QStringList>& records,
                                                        const SaleColumns& at) {
    std::map<double, std::pair<qint64, qint64>> sums;
    for (size_t i = at.headerRows; i < records.size(); ++i) {
        const QStringList& r = records[i];
        if (r.at(at.account) != QStringLiteral("売上高") &&
            r.at(at.account) != QStringLiteral("売上")) {
            continue;
        }
        const double rate =
            at.category < 0 ? r.at(4).chopped(1).toDouble() : rateOfCategory(r.at(at.category));
        const qint64 total = r.at(at.total).toLongLong();
        const qint64 tax = r.at(at.tax).toLongLong();
        sums[rate].first += total - tax;
        sums[rate].second += tax;
    }
    return sums;
}

// The journal layout is CP932; the other two are UTF-8 with a BOM.
QString readBack(Layout layout, const QByteArray& bytes) {
    return layout == Layout::Journal ? cp932::decode(bytes) : utf8WithBom(bytes);
}

} // namespace

// The expected column positions per layout: columns, header rows, account, category, total, tax.
TEST(AccountingCsv, EachLayoutReadsBackWithThePeriodsPerRateFigures) {
    const Month month;
    const struct {
        Layout layout;
        SaleColumns at;
    } layouts[] = {
        {Layout::Plain, {11, 1, 0, -1, 7, 6}},
        {Layout::Journal, {25, 0, 10, 13, 14, 15}},
        {Layout::Deal, {21, 1, 6, 7, 8, 10}},
    };
    for (const auto& [layout, at] : layouts) {
        SCOPED_TRACE(payments::layoutName(layout).toStdString());
        for (const bool withPayments : {false, true}) {
            const auto result =
                payments::exportCsv(layout, month.issues, month.payments, january(withPayments));
            ASSERT_TRUE(result.ok()) << result.error.toStdString();
            // Three invoices: 1, 2 and 3 counted once by its latest version. Invoice 4 lies
            // outside the period.
            EXPECT_EQ(result.invoices, 3);
            EXPECT_TRUE(result.bytes.endsWith("\r\n"));
            const auto records = readCsv(readBack(layout, result.bytes));
            for (const QStringList& record : records) {
                // Every record, including the one with a quoted line break, must read back to the
                // layout's full column count.
                EXPECT_EQ(record.size(), at.columns) << record.join(u'|').toStdString();
            }
            // The sums must match with and without payments, since payment and fee rows are booked
            // to accounts the sum skips.
            EXPECT_EQ(sumsPerRate(records, at), month.perRate);
        }
    }
}

TEST(AccountingCsv, PlainLayoutHasAHeaderAndThePaymentsThatStandInThePeriod) {
    const Month month;
    const auto result =
        payments::exportCsv(Layout::Plain, month.issues, month.payments, january(true));
    const auto records = readCsv(utf8WithBom(result.bytes));
    // One header, four sale rows (two rates for invoice 1, then invoices 2 and 3), and one
    // payment.
    ASSERT_EQ(records.size(), 1u + 4u + 1u);
    EXPECT_EQ(
        records[0].join(u','),
        QStringLiteral("区分,日付,番号,取引先,税率,税抜金額,消費税,税込金額,入金額,手数料,摘要"));
    EXPECT_EQ(records[1].join(u','),
              QStringLiteral("売上,2026-01-10,0001,株式会社A,10%,100000,10000,110000,,,"));
    EXPECT_EQ(records[2].join(u','),
              QStringLiteral("売上,2026-01-10,0001,株式会社A,8%,5000,400,5400,,,"));
    // The reversed payment and its correction are left out, and so is February's payment.
    EXPECT_EQ(records[5].join(u','),
              QStringLiteral("入金,2026-01-25,0001,株式会社A,,,,,115000,400,振込"));
    EXPECT_EQ(result.payments, 1);
}

TEST(AccountingCsv, JournalLayoutWritesOneLineEntriesWithItsFixedMarkers) {
    const Month month;
    const auto result =
        payments::exportCsv(Layout::Journal, month.issues, month.payments, january(true));
    const QStringList lines = cp932::decode(result.bytes).split(QStringLiteral("\r\n"));
    // Splitting on CR LF leaves an empty last element after the final line break.
    ASSERT_EQ(lines.size(), 4 + 2 + 1); // four sales, the payment and its fee, the last CR LF
    EXPECT_EQ(lines[0],
              QStringLiteral("2000,,,2026/01/10,売掛金,,,対象外,110000,,売上高,,,"
                             "課税売上込10%,110000,10000,請求書0001 株式会社A,,,0,,,,,no"));
    EXPECT_EQ(lines[1],
              QStringLiteral("2000,,,2026/01/10,売掛金,,,対象外,5400,,売上高,,,"
                             "課税売上込軽減8%,5400,400,請求書0001 株式会社A,,,0,,,,,no"));
    // The bank receives the 115000 actually paid against receivables, and the next line books the
    // 400 fee against receivables too, clearing invoice 1's full 115400.
    EXPECT_EQ(lines[4], QStringLiteral("2000,,,2026/01/25,普通預金,,,対象外,115000,,売掛金,,,"
                                       "対象外,115000,,入金 請求書0001 株式会社A 振込,,,0,,,,,no"));
    EXPECT_EQ(
        lines[5],
        QStringLiteral("2000,,,2026/01/25,支払手数料,,,課対仕入込10%,400,,売掛金,,,対象外,400,,"
                       "入金 請求書0001 株式会社A 振込 振込手数料,,,0,,,,,no"));
    EXPECT_EQ(lines[6], QString());
}

TEST(AccountingCsv, DealLayoutSettlesTheInvoicesTransactionWithItsPayments) {
    const Month month;
    const auto result =
        payments::exportCsv(Layout::Deal, month.issues, month.payments, january(true));
    const auto records = readCsv(utf8WithBom(result.bytes));
    // One header, invoice 1's two rate rows, its fee row, and one row each for invoices 2 and 3.
    ASSERT_EQ(records.size(), 1u + 3u + 1u + 1u);
    EXPECT_EQ(
        records[0].join(u','),
        QStringLiteral("収支区分,管理番号,発生日,決済期日,取引先コード,取引先,勘定科目,税区分,金額,"
                       "税計算区分,税額,備考,品目,部門,メモタグ（複数指定可、カンマ区切り）,"
                       "セグメント1,セグメント2,セグメント3,決済日,決済口座,決済金額"));
    // The settlement date, account and amount ride on the invoice's first row; 2026/02/07 is the
    // issue date plus 28 days.
    EXPECT_EQ(
        records[1].join(u','),
        QStringLiteral("収入,0001,2026/01/10,2026/02/07,,株式会社A,売上高,課税売上10%,110000,内税,"
                       "10000,請求書0001,,,,,,,2026/01/25,普通預金,115000"));
    EXPECT_EQ(records[2].join(u','),
              QStringLiteral(",,,,,,売上高,課税売上8%（軽）,5400,内税,400,請求書0001,,,,,,,,,"));
    // The fee is a negative line on the same transaction, booked to a purchase tax category.
    EXPECT_EQ(
        records[3].join(u','),
        QStringLiteral(",,,,,,支払手数料,課対仕入10%,-400,内税,,請求書0001 振込手数料,,,,,,,,,"));
    // Invoice 2's only standing payment came after the period: it stays unsettled here.
    EXPECT_EQ(records[4].mid(18).join(u','), QStringLiteral(",,"));
}

// The plain layout keeps the party verbatim, line break included. The journal and deal layouts
// show the break as a blank.
TEST(AccountingCsv, AnAwkwardCounterpartyKeepsItsCommaAndQuote) {
    const Month month;
    const struct {
        Layout layout;
        const char* number;
        int column;
        QString expected; // the programs take one line per entry: the break becomes a blank
    } cases[] = {
        {Layout::Plain, "0002", 3, kAwkwardParty},
        {Layout::Plain, "0003", 3, kQuotedParty},
        {Layout::Journal, "0002", 16, QStringLiteral("請求書0002 山田商店, \"本店\" 配送部")},
        {Layout::Journal, "0003", 16, QStringLiteral("請求書0003 ") + kQuotedParty},
        {Layout::Deal, "0002", 5, QStringLiteral("山田商店, \"本店\" 配送部")},
        {Layout::Deal, "0003", 5, kQuotedParty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(payments::layoutName(c.layout).toStdString() + " " + c.number);
        const auto result =
            payments::exportCsv(c.layout, month.issues, month.payments, january(false));
        const auto records = readCsv(readBack(c.layout, result.bytes));
        const QString number = QString::fromUtf8(c.number);
        // Finds the invoice's row either by a field equal to its number or by the "請求書" + number
        // text used in descriptions.
        const auto row = std::find_if(records.begin(), records.end(), [&](const QStringList& r) {
            return r.contains(number) || r.join(u',').contains(QStringLiteral("請求書") + number);
        });
        ASSERT_NE(row, records.end());
        EXPECT_EQ(row->at(c.column), c.expected);
    }
}

// Each refusal's error must name the register line, the document, the offending text or rate and,
// where given, the field.
TEST(AccountingCsv, WhatALayoutCannotHoldIsRefusedNamingTheRow) {
    const QString outsideShiftJis = QStringLiteral("\U00020BB7野家"); // 𠮷: not in CP932
    const struct {
        const char* what;
        Layout layout;
        Issue second;
        std::vector<Payment> payments;
        QStringList mentions;
        QString bank = QString();
    } cases[] = {
        {"a party outside Shift_JIS",
         Layout::Journal,
         issue(3, 2, QDate(2026, 1, 20), outsideShiftJis, {{10, 1000, 100}}),
         {},
         {QStringLiteral("3 行目"), QStringLiteral("請求書0002"), QStringLiteral("\U00020BB7"),
          QStringLiteral("取引先")}},
        {"a payment note outside Shift_JIS",
         Layout::Journal,
         issue(3, 2, QDate(2026, 1, 20), QStringLiteral("B商会"), {{10, 1000, 100}}),
         {{4, 2, QDate(2026, 1, 25), 1100, 0, QStringLiteral("\U0001F600"), 0}},
         {QStringLiteral("4 行目"), QStringLiteral("請求書0002"), QStringLiteral("摘要")}},
        {"a bank account outside Shift_JIS",
         Layout::Journal,
         issue(3, 2, QDate(2026, 1, 20), QStringLiteral("B商会"), {{10, 1000, 100}}),
         {{4, 2, QDate(2026, 1, 25), 1100, 0, QString(), 0}},
         {QStringLiteral("4 行目"), QStringLiteral("借方勘定科目"), QStringLiteral("\U0001F3E6")},
         QStringLiteral("\U0001F3E6銀行")},
        {"a rate the journal's categories lack",
         Layout::Journal,
         issue(3, 2, QDate(2026, 1, 20), QStringLiteral("B商会"), {{5, 1000, 50}}),
         {},
         {QStringLiteral("3 行目"), QStringLiteral("請求書0002"), QStringLiteral("5%")}},
        {"a rate the transaction's categories lack",
         Layout::Deal,
         issue(3, 2, QDate(2026, 1, 20), QStringLiteral("B商会"), {{5, 1000, 50}}),
         {},
         {QStringLiteral("4 行目"), QStringLiteral("請求書0002"), QStringLiteral("5%")}},
    };
    for (const auto& c : cases) {
        const std::vector<Issue> issues = {issue(2, 1, QDate(2026, 1, 10),
                                                 QStringLiteral("株式会社A"),
                                                 {{10, 100000, 10000}, {8, 5000, 400}}),
                                           c.second};
        ExportRequest request = january(true);
        request.bankAccount = c.bank;
        // The bank account only comes into the journal through the request, which is why that case
        // fails on the debit account column at the payment's line.
        const auto result = payments::exportCsv(c.layout, issues, c.payments, request);
        EXPECT_FALSE(result.ok()) << c.what;
        // A refused export returns no bytes at all, not a partial file.
        EXPECT_TRUE(result.bytes.isEmpty()) << c.what;
        for (const QString& mention : c.mentions) {
            EXPECT_TRUE(result.error.contains(mention))
                << c.what << ": " << result.error.toStdString() << " lacks "
                << mention.toStdString();
        }
    }
    // The plain layout is UTF-8 and holds any name.
    const auto plain = payments::exportCsv(
        Layout::Plain, {issue(3, 2, QDate(2026, 1, 20), outsideShiftJis, {{10, 1000, 100}})}, {},
        january(false));
    EXPECT_TRUE(plain.ok());
    EXPECT_TRUE(utf8WithBom(plain.bytes).contains(outsideShiftJis));
}

// writeExport returns an empty string on success.
TEST(AccountingCsv, WritingReplacesTheFileWholeOrLeavesItAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2026-01.csv"));
    ASSERT_EQ(payments::writeExport(path, "old\r\n"), QString());
    ASSERT_EQ(payments::writeExport(path, "new\r\n"), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new\r\n"));
    // Hidden files are listed too, so a leftover temporary file would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("2026-01.csv")}); // no temporary file left beside it

    const QString nowhere = dir.filePath(QStringLiteral("missing/2026-01.csv"));
    const QString error = payments::writeExport(nowhere, "new\r\n");
    // When the directory is missing, the error names the path in native form and no file is
    // created.
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(nowhere))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}
