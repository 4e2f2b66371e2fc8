// The due date the shop's terms give an invoice, their Japanese label and their settings text.
#include "payments/PaymentTerms.h"

#include <gtest/gtest.h>

using payments::kMonthEnd;
using payments::Terms;

namespace {

// One due-date case; what is printed beside a failure, so a failing row of the table can be told
// apart.
struct DueCase {
    const char* what;
    Terms terms;
    QDate invoice;
    QDate due;
};

// Closes at month end and pays at the next month's end, so an invoice of 2026-01-15 closes on
// January 31 and is due on February 28.
const Terms kEndNextEnd = Terms::closing(kMonthEnd, 1, kMonthEnd);
// Closes on the 20th and pays on the 10th of the next month. 2026-01-21 is past the 20th, so it
// closes on February 20 and is due on March 10.
const Terms kTwentiethNextTenth = Terms::closing(20, 1, 10);

} // namespace

TEST(PaymentTerms, DueDateFollowsTheClosingAndThePaymentDay) {
    // The daysAfter cases count calendar days. 2026-01-31 plus 30 passes the 28 days of February
    // 2026 and lands on March 2.
    const DueCase cases[] = {
        {"month end closing, paid next month end: into February", kEndNextEnd, QDate(2026, 1, 15),
         QDate(2026, 2, 28)},
        {"into February of a leap year", kEndNextEnd, QDate(2028, 1, 31), QDate(2028, 2, 29)},
        {"out of February into a 31-day month", kEndNextEnd, QDate(2026, 2, 28),
         QDate(2026, 3, 31)},
        {"December closes into January of the next year", kEndNextEnd, QDate(2026, 12, 1),
         QDate(2027, 1, 31)},
        {"the 20th closing: before it, paid the 10th of next month", kTwentiethNextTenth,
         QDate(2026, 1, 5), QDate(2026, 2, 10)},
        {"an invoice dated on the closing day closes that day", kTwentiethNextTenth,
         QDate(2026, 1, 20), QDate(2026, 2, 10)},
        {"the day after the closing day waits for the next closing", kTwentiethNextTenth,
         QDate(2026, 1, 21), QDate(2026, 3, 10)},
        {"after the 20th of December: closes in January, paid in February", kTwentiethNextTenth,
         QDate(2026, 12, 21), QDate(2027, 2, 10)},
        {"the 20th of December: paid the 10th of January", kTwentiethNextTenth, QDate(2026, 12, 20),
         QDate(2027, 1, 10)},
        {"closing at month end, paid in the same month's end",
         Terms::closing(kMonthEnd, 0, kMonthEnd), QDate(2026, 4, 3), QDate(2026, 4, 30)},
        {"paid two months on", Terms::closing(kMonthEnd, 2, 15), QDate(2026, 11, 30),
         QDate(2027, 1, 15)},
        {"30 days after the invoice date", Terms::daysAfter(30), QDate(2026, 1, 31),
         QDate(2026, 3, 2)},
        {"30 days across a leap day", Terms::daysAfter(30), QDate(2028, 2, 1), QDate(2028, 3, 2)},
        {"N days across the year end", Terms::daysAfter(45), QDate(2026, 12, 20),
         QDate(2027, 2, 3)},
    };
    for (const DueCase& c : cases) {
        EXPECT_EQ(payments::dueDate(c.terms, c.invoice), c.due) << c.what;
    }
}

TEST(PaymentTerms, NoDueDateForAnInvalidDateOrTerms) {
    // Each of these gives an invalid date instead of a guessed one: an invalid invoice date, a
    // closing day of 29, a payment day of 31, and a negative day count.
    EXPECT_FALSE(payments::dueDate(kEndNextEnd, QDate()).isValid());
    EXPECT_FALSE(payments::dueDate(Terms::closing(29, 1, 10), QDate(2026, 1, 5)).isValid());
    EXPECT_FALSE(payments::dueDate(Terms::closing(20, 1, 31), QDate(2026, 1, 5)).isValid());
    EXPECT_FALSE(payments::dueDate(Terms::daysAfter(-1), QDate(2026, 1, 5)).isValid());
}

// Each terms value must give its label and its setting text, and the setting text must read back
// to an equal value.
TEST(PaymentTerms, LabelsAndSettingTextRoundTrip) {
    const struct {
        Terms terms;
        const char* label;
        const char* setting;
    } cases[] = {
        {kEndNextEnd, "月末締め翌月末払い", "close=end;pay=1/end"},
        {kTwentiethNextTenth, "20日締め翌月10日払い", "close=20;pay=1/10"},
        {Terms::closing(kMonthEnd, 0, kMonthEnd), "月末締め当月末払い", "close=end;pay=0/end"},
        {Terms::closing(15, 2, kMonthEnd), "15日締め翌々月末払い", "close=15;pay=2/end"},
        {Terms::daysAfter(30), "請求日から30日", "days=30"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(payments::label(c.terms), QString::fromUtf8(c.label));
        EXPECT_EQ(payments::toSettingText(c.terms), QString::fromUtf8(c.setting));
        // fromSettingText gives an optional, which is compared here with the plain terms it should
        // hold.
        EXPECT_EQ(payments::fromSettingText(QString::fromUtf8(c.setting)), c.terms) << c.setting;
    }
}

TEST(PaymentTerms, SettingTextOutOfRangeOrMalformedIsRefused) {
    // Every one of these texts is refused. They are an empty text, a closing day of 29, a payment
    // day of 0 or 31, 13 months on, negative days, 366 days, a trailing character, a closing with
    // no payment part, and the Japanese label itself.
    for (const char* text :
         {"", "close=29;pay=1/10", "close=20;pay=1/0", "close=20;pay=13/10", "close=20;pay=1/31",
          "days=-5", "days=366", "days=30x", "close=end", "月末締め翌月末払い"}) {
        EXPECT_FALSE(payments::fromSettingText(QString::fromUtf8(text)).has_value()) << text;
    }
}
