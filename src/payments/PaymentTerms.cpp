/*
 * Turns payment terms into due dates, and converts them to and from a shop's label and a settings
 * text. kMonthEnd (0) stands for a month's last day throughout. Only dayOf turns it into a real
 * date, and the settings text writes it as "end". isValid guards both dueDate and fromSettingText.
 * The parser therefore checks only the shape of the text and leaves ranges to isValid.
 */
#include "payments/PaymentTerms.h"

#include <QRegularExpression>

namespace payments {
namespace {

bool isDay(int day) {
    return day == kMonthEnd || (day >= 1 && day <= kLastNumberedDay);
}

// `day` of the month that starts on `firstOfMonth`.
QDate dayOf(const QDate& firstOfMonth, int day) {
    const int last = firstOfMonth.daysInMonth();
    // Month end resolves to the real last day, for example 29 in February 2024. Numbered days go
    // only up to 28, so they exist in every month.
    return QDate(firstOfMonth.year(), firstOfMonth.month(), day == kMonthEnd ? last : day);
}

QString dayLabel(int day) {
    return day == kMonthEnd ? QStringLiteral("末") : QStringLiteral("%1日").arg(day);
}

QString monthLabel(int monthsAfter) {
    switch (monthsAfter) {
    case 0:
        return QStringLiteral("当月");
    case 1:
        return QStringLiteral("翌月");
    case 2:
        return QStringLiteral("翌々月");
    default:
        // For example, 3 gives 3か月後.
        return QStringLiteral("%1か月後").arg(monthsAfter);
    }
}

QString dayText(int day) {
    return day == kMonthEnd ? QStringLiteral("end") : QString::number(day);
}

std::optional<int> dayFromText(const QString& text) {
    if (text == QLatin1String("end")) {
        return kMonthEnd;
    }
    bool ok = false;
    const int day = text.toInt(&ok);
    // Only "end" reads as month end; "0", like 29 and above, is refused.
    if (!ok || day < 1 || day > kLastNumberedDay) {
        return std::nullopt;
    }
    return day;
}

} // namespace

bool isValid(const Terms& terms) {
    if (terms.kind == Terms::Kind::DaysAfter) {
        return terms.days >= 0 && terms.days <= kMaxDays;
    }
    // Each kind checks only its own fields; the others are ignored.
    return isDay(terms.closingDay) && isDay(terms.payDay) && terms.monthsAfter >= 0 &&
           terms.monthsAfter <= kMaxMonthsAfter;
}

QDate dueDate(const Terms& terms, const QDate& invoiceDate) {
    if (!invoiceDate.isValid() || !isValid(terms)) {
        return {};
    }
    if (terms.kind == Terms::Kind::DaysAfter) {
        return invoiceDate.addDays(terms.days);
    }
    // Example, 20日締め翌月10日払い: an invoice dated 2024-03-25 is past the 20th, so it closes in April
    // and is due 2024-05-10. One dated 2024-03-20 closes in March and is due 2024-04-10. Month-end
    // closing never moves to the next month.
    QDate closingMonth(invoiceDate.year(), invoiceDate.month(), 1);
    if (terms.closingDay != kMonthEnd && invoiceDate.day() > terms.closingDay) {
        closingMonth = closingMonth.addMonths(1);
    }
    // Months are added from the 1st, so no day is clamped before dayOf picks the pay day.
    return dayOf(closingMonth.addMonths(terms.monthsAfter), terms.payDay);
}

QString label(const Terms& terms) {
    if (terms.kind == Terms::Kind::DaysAfter) {
        return QStringLiteral("請求日から%1日").arg(terms.days);
    }
    const QString closing =
        terms.closingDay == kMonthEnd ? QStringLiteral("月末") : dayLabel(terms.closingDay);
    return QStringLiteral("%1締め%2%3払い")
        .arg(closing, monthLabel(terms.monthsAfter), dayLabel(terms.payDay));
}

QString toSettingText(const Terms& terms) {
    if (terms.kind == Terms::Kind::DaysAfter) {
        return QStringLiteral("days=%1").arg(terms.days);
    }
    return QStringLiteral("close=%1;pay=%2/%3")
        .arg(dayText(terms.closingDay))
        .arg(terms.monthsAfter)
        .arg(dayText(terms.payDay));
}

std::optional<Terms> fromSettingText(const QString& text) {
    // The patterns allow up to 999 days and 99 months; isValid cuts them to kMaxDays and
    // kMaxMonthsAfter.
    static const QRegularExpression daysForm(QStringLiteral("^days=(\\d{1,3})$"));
    static const QRegularExpression closingForm(
        QStringLiteral("^close=(end|\\d{1,2});pay=(\\d{1,2})/(end|\\d{1,2})$"));
    // Surrounding blanks from the settings file are ignored.
    const QString trimmed = text.trimmed();
    Terms terms;
    if (const auto m = daysForm.match(trimmed); m.hasMatch()) {
        terms = Terms::daysAfter(m.captured(1).toInt());
    } else if (const auto c = closingForm.match(trimmed); c.hasMatch()) {
        const auto closing = dayFromText(c.captured(1));
        const auto pay = dayFromText(c.captured(3));
        // For example, close=0 or pay=1/31 ends here.
        if (!closing || !pay) {
            return std::nullopt;
        }
        terms = Terms::closing(*closing, c.captured(2).toInt(), *pay);
    } else {
        return std::nullopt;
    }
    if (!isValid(terms)) {
        return std::nullopt;
    }
    return terms;
}

} // namespace payments
