#pragma once
// The register of issued documents read as accounts: each row of 記録 発行 and 種別 請求書
// is an output of its invoice, each row of 記録 入金 a payment or a correction of one. The
// window, the dialog and the accountant's export all read the register through here.
#include "issued/Issued.h"
#include "payments/InvoiceAccount.h"

#include <optional>
#include <vector>

namespace payments {

// Whether `row` is an invoice's output (記録 発行, 種別 請求書).
bool isInvoiceRow(const issued::Row& row);
// What an invoice's output owes; nothing for any other row.
std::optional<Issue> invoiceOf(const issued::Row& row);
// A payment or a correction; nothing for any other row.
std::optional<Payment> paymentOf(const issued::Row& row);

struct RegisterEntries {
    std::vector<Issue> invoices;
    std::vector<Payment> payments;
};
// The invoices' outputs and the payments of `rows`, in register order.
RegisterEntries entriesOf(const std::vector<issued::Row>& rows);

// One account per invoice number of the register, in the order of first output.
std::vector<Account> accountsOf(const std::vector<issued::Row>& rows);

} // namespace payments
