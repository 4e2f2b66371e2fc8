// An invoice's account: what is owed, what has come in, and the state that follows.
#include "payments/InvoiceAccount.h"

#include <gtest/gtest.h>

using payments::Issue;
using payments::Payment;
using payments::State;

namespace {

// Shared due date; `today` equal to it is not overdue.
const QDate kDue(2026, 2, 28);

// One 10% rate split by integer division: 110000 gives a subtotal of 110000 × 10 / 11 = 100000 and
// a tax of 10000.
Issue invoice(int line, int number, qint64 total, QDate due = kDue) {
    return {line,
            number,
            QDate(2026, 1, 31),
            QStringLiteral("株式会社国税商事"),
            total,
            {{10, total * 10 / 11, total - total * 10 / 11}},
            due};
}

// Every payment is dated 2026-02-20. `reverses` names the register line of the payment it cancels,
// and 0 means none.
Payment paid(int line, int number, qint64 amount, qint64 fee = 0, int reverses = 0) {
    return {line, number, QDate(2026, 2, 20), amount, fee, QString(), reverses};
}

struct StateCase {
    const char* what;
    std::vector<Issue> issues;
    std::vector<Payment> payments;
    QDate today;
    State state;
    qint64 remaining;
    bool overdue;
    const char* text;
};

} // namespace

TEST(InvoiceAccount, StateFollowsPaymentsFeesCorrectionsAndTheDueDate) {
    const StateCase cases[] = {
        {"no payment", {invoice(2, 1, 110000)}, {}, kDue, State::Unpaid, 110000, false, "未入金"},
        {"partly paid",
         {invoice(2, 1, 110000)},
         {paid(3, 1, 60000)},
         kDue,
         State::PartlyPaid,
         50000,
         false,
         "一部入金（残額 ¥50,000）"},
        {"paid exactly",
         {invoice(2, 1, 110000)},
         {paid(3, 1, 110000)},
         kDue,
         State::Paid,
         0,
         false,
         "入金済"},
        {"paid with the bank fee deducted",
         {invoice(2, 1, 110000)},
         {paid(3, 1, 109340, 660)},
         kDue,
         State::Paid,
         0,
         false,
         "入金済"},
        {"paid in two parts",
         {invoice(2, 1, 110000)},
         {paid(3, 1, 10000), paid(5, 1, 100000)},
         kDue,
         State::Paid,
         0,
         false,
         "入金済"},
        {"overpaid",
         {invoice(2, 1, 110000)},
         {paid(3, 1, 120000)},
         kDue,
         State::Overpaid,
         -10000,
         false,
         "過入金（¥10,000 多い）"},
        {"a reversed payment counts for nothing",
         {invoice(2, 1, 110000)},
         {paid(3, 1, 110000), paid(4, 1, -110000, 0, 3)},
         kDue,
         State::Unpaid,
         110000,
         false,
         "未入金"},
        {"a reversed payment, then the right one",
         {invoice(2, 1, 110000)},
         {paid(3, 1, 11000), paid(4, 1, -11000, 0, 3), paid(5, 1, 110000)},
         kDue,
         State::Paid,
         0,
         false,
         "入金済"},
        {"a reversed correction restores the payment",
         {invoice(2, 1, 110000)},
         {paid(3, 1, 110000), paid(4, 1, -110000, 0, 3), paid(5, 1, 110000, 0, 4)},
         kDue,
         State::Paid,
         0,
         false,
         "入金済"},
        {"overdue by one day",
         {invoice(2, 1, 110000)},
         {paid(3, 1, 60000)},
         kDue.addDays(1),
         State::PartlyPaid,
         50000,
         true,
         "一部入金（残額 ¥50,000）・期日超過"},
        {"unpaid and overdue",
         {invoice(2, 1, 110000)},
         {},
         kDue.addDays(1),
         State::Unpaid,
         110000,
         true,
         "未入金・期日超過"},
        {"due today is not overdue",
         {invoice(2, 1, 110000)},
         {},
         kDue,
         State::Unpaid,
         110000,
         false,
         "未入金"},
        {"paid in full is never overdue",
         {invoice(2, 1, 110000)},
         {paid(3, 1, 110000)},
         kDue.addDays(30),
         State::Paid,
         0,
         false,
         "入金済"},
        {"no due date kept: never overdue",
         {invoice(2, 1, 110000, QDate())},
         {},
         kDue.addDays(30),
         State::Unpaid,
         110000,
         false,
         "未入金"},
        {"a re-issued invoice paid once: the latest total is owed",
         {invoice(2, 1, 110000), invoice(7, 1, 132000)},
         {paid(8, 1, 132000)},
         kDue,
         State::Paid,
         0,
         false,
         "入金済"},
        {"a payment before the re-issue counts toward the new version",
         {invoice(2, 1, 110000), invoice(7, 1, 132000)},
         {paid(3, 1, 110000)},
         kDue,
         State::PartlyPaid,
         22000,
         false,
         "一部入金（残額 ¥22,000）"},
        {"another invoice's payment does not count",
         {invoice(2, 1, 110000), invoice(3, 2, 5500)},
         {paid(4, 2, 5500)},
         kDue,
         State::Unpaid,
         110000,
         false,
         "未入金"},
    };
    for (const StateCase& c : cases) {
        // Each case expects invoice 1's account first in the result.
        const auto accounts = payments::accounts(c.issues, c.payments);
        ASSERT_FALSE(accounts.empty()) << c.what;
        const auto& account = accounts.front();
        EXPECT_EQ(account.number, 1) << c.what;
        EXPECT_EQ(account.state, c.state) << c.what;
        EXPECT_EQ(account.remaining(), c.remaining) << c.what;
        EXPECT_EQ(account.overdue(c.today), c.overdue) << c.what;
        EXPECT_EQ(account.text(c.today), QString::fromUtf8(c.text)) << c.what;
    }
}

TEST(InvoiceAccount, ReIssuedVersionsShareOneAccountAndTheLatestDueDate) {
    const auto accounts = payments::accounts(
        {invoice(2, 1, 110000), invoice(3, 2, 5500), invoice(9, 1, 99000, QDate(2026, 3, 31))}, {});
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].number, 1);
    EXPECT_EQ(accounts[0].owed, 99000);
    EXPECT_EQ(accounts[0].latest.line, 9);
    EXPECT_FALSE(accounts[0].overdue(QDate(2026, 3, 1)));
    EXPECT_EQ(accounts[1].number, 2);
}

// Invoice 1 still owes 110000 − 10000 = 100000 and is late on 1 March. Invoice 2 owes 55000 but
// falls due on 31 March. Invoice 3 is paid, and invoice 4 is overpaid by 7000 and adds nothing.
TEST(InvoiceAccount, OutstandingSumsWhatIsOwedAndWhatIsLate) {
    const auto accounts =
        payments::accounts({invoice(2, 1, 110000), invoice(3, 2, 55000, QDate(2026, 3, 31)),
                            invoice(4, 3, 22000), invoice(5, 4, 33000)},
                           {paid(6, 1, 10000), paid(7, 3, 22000), paid(8, 4, 40000)});
    const auto sum = payments::outstanding(accounts, QDate(2026, 3, 1));
    EXPECT_EQ(sum.count, 2); // 1 partly, 2 unpaid; 3 paid, 4 overpaid
    EXPECT_EQ(sum.amount, 100000 + 55000);
    EXPECT_EQ(sum.overdueCount, 1); // 2 is not due until the end of March
    EXPECT_EQ(sum.overdueAmount, 100000);
}

TEST(InvoiceAccount, YenIsGroupedByThousands) {
    EXPECT_EQ(payments::yen(0), QStringLiteral("¥0"));
    EXPECT_EQ(payments::yen(999), QStringLiteral("¥999"));
    EXPECT_EQ(payments::yen(1000), QStringLiteral("¥1,000"));
    EXPECT_EQ(payments::yen(1234567), QStringLiteral("¥1,234,567"));
    // A negative amount puts the minus sign before the yen sign.
    EXPECT_EQ(payments::yen(-50000), QStringLiteral("-¥50,000"));
}
