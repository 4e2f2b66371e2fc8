// The register's rows read as invoices' accounts.
#include "payments/RegisterAccounts.h"

#include <gtest/gtest.h>

using payments::State;

namespace {

// The record column tells an output row from a payment row, and the builders below fill it from
// these two texts.
const QString kOutput = QString::fromUtf8(issued::kRecordIssue);
const QString kPayment = QString::fromUtf8(issued::kRecordPayment);

// Builds an output row of the given kind, with total always set to subtotal plus tax. Every such
// row is dated 2026-01-31 and due 2026-02-28, so those are the dates the invoice must carry.
issued::Row outputRow(int line, issued::Kind kind, int number, qint64 subtotal, qint64 tax,
                      std::vector<issued::RateAmount> rates = {}) {
    issued::Row row;
    row.line = line;
    row.record = kOutput;
    row.kind = issued::kindText(kind);
    row.number = number;
    row.date = QDate(2026, 1, 31);
    row.party = QStringLiteral("山田商店");
    row.subtotal = subtotal;
    row.tax = tax;
    row.total = subtotal + tax;
    row.rates = std::move(rates);
    row.due = QDate(2026, 2, 28);
    return row;
}

// Builds a payment row against an invoice number. The amount goes in total, and reverses holds the
// line of the row it takes back, or 0 for none.
issued::Row paymentRow(int line, int number, qint64 amount, qint64 fee = 0, int reverses = 0) {
    issued::Row row;
    row.line = line;
    row.record = kPayment;
    row.kind = issued::kindText(issued::Kind::Invoice);
    row.number = number;
    row.date = QDate(2026, 2, 10);
    row.total = amount;
    row.fee = fee;
    row.memo = QStringLiteral("振込");
    row.reverses = reverses;
    return row;
}

TEST(RegisterAccounts, OnlyInvoicesAreOwedAndEveryPaymentRowKeepsItsFigures) {
    using issued::Kind;
    const std::vector<issued::Row> rows = {
        outputRow(2, Kind::Estimate, 1, 10000, 1000),
        outputRow(3, Kind::Invoice, 1, 100000, 10400, {{10, 95000, 9500}, {8, 5000, 400}}),
        outputRow(4, Kind::Delivery, 1, 100000, 10400),
        paymentRow(5, 1, 60000, 440),
        paymentRow(6, 1, -60000, -440, 5),
    };
    const payments::RegisterEntries entries = payments::entriesOf(rows);
    ASSERT_EQ(entries.invoices.size(), 1u);
    const payments::Issue& invoice = entries.invoices[0];
    EXPECT_EQ(invoice.line, 3);
    EXPECT_EQ(invoice.number, 1);
    EXPECT_EQ(invoice.total, 110400);
    EXPECT_EQ(invoice.due, QDate(2026, 2, 28));
    EXPECT_EQ(invoice.rates,
              (std::vector<payments::RateAmount>{{10, 95000, 9500}, {8, 5000, 400}}));

    ASSERT_EQ(entries.payments.size(), 2u);
    const payments::Payment& payment = entries.payments[0];
    EXPECT_EQ(payment.line, 5);
    EXPECT_EQ(payment.date, QDate(2026, 2, 10));
    EXPECT_EQ(payment.amount, 60000);
    EXPECT_EQ(payment.fee, 440);
    EXPECT_EQ(payment.memo, QStringLiteral("振込"));
    EXPECT_EQ(entries.payments[1].reverses, 5);
}

TEST(RegisterAccounts, AnInvoiceOutputAgainOwesItsLatestTotalAndACorrectionTakesItsPaymentBack) {
    using issued::Kind;
    std::vector<issued::Row> rows = {
        outputRow(2, Kind::Invoice, 7, 50000, 5000),
        outputRow(3, Kind::Invoice, 8, 10000, 1000),
        outputRow(4, Kind::Invoice, 7, 60000, 6000), // issued again with another figure
        paymentRow(5, 7, 30000),
        paymentRow(6, 8, 11000),
    };
    std::vector<payments::Account> accounts = payments::accountsOf(rows);
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].number, 7);
    EXPECT_EQ(accounts[0].owed, 66000);
    EXPECT_EQ(accounts[0].state, State::PartlyPaid);
    EXPECT_EQ(accounts[0].remaining(), 36000);
    EXPECT_EQ(accounts[1].state, State::Paid);

    rows.push_back(paymentRow(7, 8, -11000, 0, 6));
    accounts = payments::accountsOf(rows);
    EXPECT_EQ(accounts[1].state, State::Unpaid);
    EXPECT_EQ(accounts[1].remaining(), 11000);
}

// Without per-rate figures, the rate follows from tax over subtotal. For example, 987 of 12345 is
// 8 percent with the tax cut down from 987.6, zero tax gives a 0 percent line, and a zero sale
// gives no line at all.
TEST(RegisterAccounts, ARowWithoutPerRateFiguresKeepsItsSaleAtTheRateItsFiguresShow) {
    struct Case {
        const char* what;
        qint64 subtotal, tax;
        std::vector<payments::RateAmount> rates;
    };
    const Case cases[] = {
        {"ten percent", 30000, 3000, {{10, 30000, 3000}}},
        {"eight percent, tax cut down", 12345, 987, {{8, 12345, 987}}},
        {"no tax at all", 5000, 0, {{0, 5000, 0}}},
        {"nothing owed", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto invoice =
            payments::invoiceOf(outputRow(2, issued::Kind::Invoice, 1, c.subtotal, c.tax));
        // invoiceOf may give nothing, so the case stops here before its rates are read.
        ASSERT_TRUE(invoice);
        EXPECT_EQ(invoice->rates, c.rates);
    }
}

} // namespace
