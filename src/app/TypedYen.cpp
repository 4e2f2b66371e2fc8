/*
 * Keeps only the digits, as ASCII, and the minus signs of either width, then parses them: "¥1,200"
 * gives "1200", so 1200.
 */
#include "app/TypedYen.h"

std::optional<qint64> typedYen(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += QChar(u'0' + c.digitValue());
        else if (c == u'-' || c == u'－')
            digits += u'-';
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
