#include "postal/PostalCode.h"

namespace postal {
namespace {

constexpr char16_t kPostMark = u'〒';

bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

// Every dash an input method may give for the hyphen: the ASCII one, the full-width one,
// the long vowel mark many users type for it, and the Unicode hyphens and minus.
bool isHyphen(char16_t c) {
    switch (c) {
    case u'-':
    case u'\uFF0D':
    case u'\u30FC':
    case u'\uFF70':
    case u'\u2010':
    case u'\u2011':
    case u'\u2012':
    case u'\u2013':
    case u'\u2014':
    case u'\u2015':
    case u'\u2212':
        return true;
    default:
        return false;
    }
}

int digitOf(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'\uFF10' && c <= u'\uFF19')
        return c - u'\uFF10';
    return -1;
}

} // namespace

std::optional<std::uint32_t> postcodeOf(const QString& typed) {
    std::uint32_t code = 0;
    int digits = 0;
    bool hyphen = false;
    bool started = false;
    for (const QChar qc : typed) {
        const char16_t c = qc.unicode();
        if (isSpace(c))
            continue;
        if (c == kPostMark && !started) {
            started = true; // the mark leads, once
            continue;
        }
        started = true;
        // One hyphen, between the third and the fourth digit.
        if (isHyphen(c) && digits == 3 && !hyphen) {
            hyphen = true;
            continue;
        }
        const int d = digitOf(c);
        if (d < 0 || digits == 7)
            return std::nullopt;
        code = code * 10 + std::uint32_t(d);
        ++digits;
    }
    if (digits != 7)
        return std::nullopt;
    return code;
}

QString shownPostcode(std::uint32_t code) {
    const QString digits = QStringLiteral("%1").arg(code, 7, 10, QLatin1Char('0'));
    return digits.left(3) + QLatin1Char('-') + digits.mid(3);
}

} // namespace postal
