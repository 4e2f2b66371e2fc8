#include "payments/RegisterAccounts.h"

#include <cmath>

namespace payments {
namespace {

// A row kept without its per-rate figures (edited by hand, or written before they were
// kept for plain totals) still owes its tax: its one rate is the percentage its figures
// show, so that the export writes the sale rather than leave it out.
std::vector<RateAmount> ratesOf(const issued::Row& row) {
    std::vector<RateAmount> rates;
    for (const issued::RateAmount& rate : row.rates)
        rates.push_back({double(rate.ratePercent), rate.subtotal, rate.tax});
    if (rates.empty() && (row.subtotal != 0 || row.tax != 0)) {
        const double percent =
            row.subtotal != 0 ? std::round(100.0 * double(row.tax) / double(row.subtotal)) : 0;
        rates.push_back({percent, row.subtotal, row.tax});
    }
    return rates;
}

} // namespace

bool isInvoiceRow(const issued::Row& row) {
    static const QString output = QString::fromUtf8(issued::kRecordIssue);
    static const QString invoice = issued::kindText(issued::Kind::Invoice);
    return row.record == output && row.kind == invoice;
}

std::optional<Issue> invoiceOf(const issued::Row& row) {
    if (!isInvoiceRow(row))
        return std::nullopt;
    return Issue{row.line, row.number, row.date, row.party, row.total, ratesOf(row), row.due};
}

std::optional<Payment> paymentOf(const issued::Row& row) {
    static const QString payment = QString::fromUtf8(issued::kRecordPayment);
    if (row.record != payment)
        return std::nullopt;
    return Payment{row.line, row.number, row.date, row.total, row.fee, row.memo, row.reverses};
}

RegisterEntries entriesOf(const std::vector<issued::Row>& rows) {
    RegisterEntries entries;
    for (const issued::Row& row : rows) {
        if (auto invoice = invoiceOf(row))
            entries.invoices.push_back(std::move(*invoice));
        else if (auto payment = paymentOf(row))
            entries.payments.push_back(std::move(*payment));
    }
    return entries;
}

std::vector<Account> accountsOf(const std::vector<issued::Row>& rows) {
    const RegisterEntries entries = entriesOf(rows);
    return accounts(entries.invoices, entries.payments);
}

} // namespace payments
