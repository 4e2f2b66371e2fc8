#pragma once
// The register of issued documents read as accounts: each row of 記録 発行 and 種別 請求書
// is an issue of its invoice, each row of 記録 入金 a payment or a correction of one. The
// window, the dialog and the accountant's export all read the register through here.
#include "issued/Issued.h"
#include "payments/InvoiceAccount.h"

#include <optional>
#include <vector>

namespace payments {

// Whether `row` is an issue of an invoice (記録 発行, 種別 請求書).
bool isInvoiceIssue(const issued::Row& row);
// An invoice's issue; nothing for any other row.
std::optional<Issue> issueOf(const issued::Row& row);
// A payment or a correction; nothing for any other row.
std::optional<Payment> paymentOf(const issued::Row& row);

struct RegisterEntries {
    std::vector<Issue> issues;
    std::vector<Payment> payments;
};
// The issues and payments of `rows`, in register order.
RegisterEntries entriesOf(const std::vector<issued::Row>& rows);

// One account per invoice number of the register, in the order of first issue.
std::vector<Account> accountsOf(const std::vector<issued::Row>& rows);

} // namespace payments
