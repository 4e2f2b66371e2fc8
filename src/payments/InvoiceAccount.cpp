/*
 * Builds each invoice's account from register issues and payments. accounts() groups issues by
 * number and keeps the one on the highest register line. It then adds the amount and fee of every
 * payment that standingPayments() leaves standing, and takes owed from that issue's total to
 * derive the state. Account::text, overdue and outstanding all read remaining(), so they rely on
 * accounts() having filled owed and paid.
 */
#include "payments/InvoiceAccount.h"

#include <algorithm>
#include <map>
#include <set>

namespace payments {
namespace {

const QString kUnpaid = QStringLiteral("未入金");
const QString kPartlyPaid = QStringLiteral("一部入金");
const QString kPaid = QStringLiteral("入金済");
const QString kOverpaid = QStringLiteral("過入金");
const QString kOverdue = QStringLiteral("期日超過");

// Overpaid is tested before Paid, and Paid before Unpaid, so owed 0 and paid 0 gives Paid. Owed
// 10000 and paid 4000 gives PartlyPaid.
State stateOf(qint64 owed, qint64 paid) {
    if (paid > owed) {
        return State::Overpaid;
    }
    if (paid == owed) {
        return State::Paid;
    }
    return paid == 0 ? State::Unpaid : State::PartlyPaid;
}

} // namespace

QString stateText(State state) {
    switch (state) {
    case State::Unpaid:
        return kUnpaid;
    case State::PartlyPaid:
        return kPartlyPaid;
    case State::Paid:
        return kPaid;
    case State::Overpaid:
        return kOverpaid;
    }
    // Reached only for a value outside the four enumerators; gives an empty text.
    return {};
}

QString overdueText() {
    return kOverdue;
}

bool Account::overdue(const QDate& today) const {
    // Paid and overpaid accounts are never overdue, and a missing due date or an invalid today
    // never counts as late.
    return remaining() > 0 && latest.due.isValid() && today.isValid() && today > latest.due;
}

QString Account::text(const QDate& today) const {
    QString result = stateText(state);
    if (state == State::PartlyPaid) {
        result += QStringLiteral("（残額 %1）").arg(yen(remaining()));
    } else if (state == State::Overpaid) {
        // The sign is flipped to show the excess: owed 10000 and paid 12000 gives remaining -2000,
        // shown as 過入金（¥2,000 多い）.
        result += QStringLiteral("（%1 多い）").arg(yen(-remaining()));
    }
    if (overdue(today)) {
        result += QStringLiteral("・") + kOverdue;
    }
    return result;
}

std::vector<Payment> standingPayments(const std::vector<Payment>& payments) {
    std::vector<Payment> ordered = payments;
    // The sort is stable, so rows sharing a line number keep their input order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Payment& a, const Payment& b) { return a.line < b.line; });
    // A correction always comes after the row it names, so walking from the last row
    // back sees every correction before its target, and a voided correction voids nothing.
    std::set<int> voided;
    std::vector<Payment> standing;
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        if (voided.count(it->line) != 0) {
            continue;
        }
        if (it->reverses != 0) {
            voided.insert(it->reverses);
        } else {
            standing.push_back(*it);
        }
    }
    // The walk collected rows last-first; reversing gives line order back.
    std::reverse(standing.begin(), standing.end());
    return standing;
}

std::vector<Account> accounts(const std::vector<Issue>& issues,
                              const std::vector<Payment>& payments) {
    std::vector<Account> result;
    std::map<int, size_t> byNumber;
    for (const Issue& issue : issues) {
        // The index is recorded at a number's first issue, which fixes the order of accounts.
        auto [it, added] = byNumber.try_emplace(issue.number, result.size());
        if (added) {
            result.push_back({});
            result.back().number = issue.number;
            result.back().latest = issue;
        } else if (issue.line >= result[it->second].latest.line) {
            result[it->second].latest = issue;
        }
    }
    for (const Payment& payment : standingPayments(payments)) {
        const auto it = byNumber.find(payment.number);
        // Payments for a number with no issue are dropped silently.
        if (it != byNumber.end()) {
            Account& account = result[it->second];
            account.payments.push_back(payment);
            // The deducted fee counts as money received.
            account.paid += payment.amount + payment.fee;
        }
    }
    for (Account& account : result) {
        // owed is set only after all issues are seen, so it is the latest issue's total.
        account.owed = account.latest.total;
        account.state = stateOf(account.owed, account.paid);
    }
    return result;
}

Outstanding outstanding(const std::vector<Account>& accounts, const QDate& today) {
    Outstanding sum;
    for (const Account& account : accounts) {
        // Paid and overpaid accounts are skipped, so an overpayment never lowers the outstanding
        // sum.
        if (account.remaining() <= 0) {
            continue;
        }
        ++sum.count;
        sum.amount += account.remaining();
        if (account.overdue(today)) {
            ++sum.overdueCount;
            sum.overdueAmount += account.remaining();
        }
    }
    return sum;
}

QString yen(qint64 amount) {
    QString digits = QString::number(amount < 0 ? -amount : amount);
    // Commas are inserted from the right, so earlier insertions don't shift later positions:
    // 1234567 gets one at 4, then at 1, giving 1,234,567.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, QLatin1Char(','));
    }
    return (amount < 0 ? QStringLiteral("-¥") : QStringLiteral("¥")) + digits;
}

} // namespace payments
