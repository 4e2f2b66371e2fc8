#pragma once
// The shop's usual payment terms and the due date (支払期限) they give an invoice: a closing
// day (締め日) and a payment day some months later (支払日), or a number of days after the
// invoice date.
#include <QDate>
#include <QString>

#include <optional>

namespace payments {

// A day of the month: 1-28, or the month's last day. Days 29-31 are not offered, since
// they do not exist in every month; "month end" is what a shop means by them.
inline constexpr int kMonthEnd = 0;
inline constexpr int kLastNumberedDay = 28;

struct Terms {
    enum class Kind { Closing, DaysAfter };
    Kind kind = Kind::Closing;
    int closingDay = kMonthEnd; // 締め日
    int monthsAfter = 1;        // 0: the closing month, 1: the next (翌月), 2: 翌々月 ...
    int payDay = kMonthEnd;     // 支払日
    int days = 30;              // for DaysAfter

    bool operator==(const Terms&) const = default;

    static Terms closing(int closingDay, int monthsAfter, int payDay) {
        return {Kind::Closing, closingDay, monthsAfter, payDay, 30};
    }
    static Terms daysAfter(int days) { return {Kind::DaysAfter, kMonthEnd, 1, kMonthEnd, days}; }
};

// Largest values the terms take; the settings text is refused beyond them.
inline constexpr int kMaxMonthsAfter = 12;
inline constexpr int kMaxDays = 365;

bool isValid(const Terms& terms);

// The due date of an invoice dated `invoiceDate`: the first closing day on or after it
// (an invoice dated on the closing day closes that day), then the payment day
// `monthsAfter` months on. An invalid date or invalid terms give an invalid date.
QDate dueDate(const Terms& terms, const QDate& invoiceDate);

// The terms as a shop says them: 月末締め翌月末払い, 20日締め翌月10日払い, 請求日から30日.
QString label(const Terms& terms);

// Where the window keeps them: ledora.ini [Payments] Terms=...
inline constexpr char kSettingsSection[] = "Payments";
inline constexpr char kTermsKey[] = "Terms";

// The terms as one settings value (ASCII):
// "close=end;pay=1/end", "close=20;pay=1/10", "days=30".
QString toSettingText(const Terms& terms);
// Nothing for a text that is not one of those forms or out of range; the caller keeps
// its default then.
std::optional<Terms> fromSettingText(const QString& text);

} // namespace payments
