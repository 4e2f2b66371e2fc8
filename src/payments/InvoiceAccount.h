#pragma once
// An invoice's account: what is owed (its latest issue's total), what has come in (each
// payment and the bank fee the customer deducted), and the state that follows. The inputs
// are small structs the register's rows fill: an Issue from each row of 記録 発行 and 種別
// 請求書 (line, 番号, 取引日, 取引先, 金額, the per-rate amounts, 支払期限), a Payment from each
// row of 記録 入金 (line, 番号, 取引日 as the payment date, 金額, 手数料, 摘要, 取消行).
#include <QDate>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace payments {

struct RateAmount {
    double rate = 0;     // percent: 10, 8
    qint64 subtotal = 0; // before tax
    qint64 tax = 0;
    bool operator==(const RateAmount&) const = default;
};

// One issue of an invoice (a register row of 種別 請求書).
struct Issue {
    int line = 0;   // the register line; a later line is a later issue
    int number = 0; // 番号: re-issued versions of one number share one account
    QDate date;     // 取引日
    QString party;  // 取引先
    qint64 total = 0;
    std::vector<RateAmount> rates;
    QDate due; // 支払期限; invalid when none was kept
};

// One payment row, or a correction that reverses an earlier payment row.
struct Payment {
    int line = 0;
    int number = 0; // the invoice paid
    QDate date;     // the day the money came in
    qint64 amount = 0;
    qint64 fee = 0; // 振込手数料 the customer deducted: counts as paid
    QString memo;
    int reverses = 0; // 取消行: the line of the payment row this one cancels; 0 for a payment
};

enum class State { Unpaid, PartlyPaid, Paid, Overpaid };

// 未入金 一部入金 入金済 過入金
QString stateText(State state);
// 期日超過
QString overdueText();

struct Account {
    int number = 0;
    Issue latest; // the issue whose total is owed
    qint64 owed = 0;
    qint64 paid = 0;               // amounts plus fees of the payments that stand
    std::vector<Payment> payments; // those that stand, in register order
    State state = State::Unpaid;
    qint64 remaining() const { return owed - paid; } // negative when overpaid
    // Not fully paid and `today` is after the due date (the due date itself is not late).
    bool overdue(const QDate& today) const;
    // The state as the dialog shows it: 一部入金（残額 ¥12,000）, 未入金・期日超過 ...
    QString text(const QDate& today) const;
};

// The payments of `payments` that stand: neither a correction nor reversed by one that
// stands itself (a correction of a correction restores the payment).
std::vector<Payment> standingPayments(const std::vector<Payment>& payments);

// One account per invoice number in `issues`, in the order of first issue. Payments of a
// number with no issue are left out.
std::vector<Account> accounts(const std::vector<Issue>& issues,
                              const std::vector<Payment>& payments);

struct Outstanding {
    int count = 0;     // invoices not fully paid
    qint64 amount = 0; // their remaining amounts
    int overdueCount = 0;
    qint64 overdueAmount = 0;
};
Outstanding outstanding(const std::vector<Account>& accounts, const QDate& today);

// ¥1,234,567 (a minus in front for a negative amount).
QString yen(qint64 amount);

} // namespace payments
