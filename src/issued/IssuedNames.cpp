// The names of what is kept: kinds, methods, the file name rule and the folder.
#include "issued/Issued.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace issued {

namespace {

constexpr int kMaxPartyCodePoints = 40;

bool refusedByFileSystems(char32_t c) {
    switch (c) {
    case U'/':
    case U'\\':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'<':
    case U'>':
    case U'|':
        return true;
    default:
        return c < 0x20 || (c >= 0x7F && c <= 0x9F);
    }
}

bool trimmedAtEnds(QChar c) {
    return c.isSpace() || c == u'.';
}

QString withoutRefusedCharacters(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            out += c;
            out += name[++i];
        } else if (c.isSurrogate()) {
            out += u'_'; // a lone half of a pair is no character a file name can hold
        } else {
            out += refusedByFileSystems(c.unicode()) ? QChar(u'_') : c;
        }
    }
    return out;
}

QString trimmedName(const QString& name) {
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && trimmedAtEnds(name[start]))
        ++start;
    while (end > start && trimmedAtEnds(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

// The UTF-16 length of the first `codePoints` code points of `text`.
qsizetype lengthOfCodePoints(const QString& text, int codePoints) {
    qsizetype at = 0;
    for (int n = 0; n < codePoints && at < text.size(); ++n)
        at += text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return at;
}

// At most kMaxPartyCodePoints code points, ended where a character (a base with its
// combining marks) ends; a single character longer than that is cut between code points.
QString cutOnWholeCharacter(const QString& name) {
    const qsizetype limit = lengthOfCodePoints(name, kMaxPartyCodePoints);
    if (limit >= name.size())
        return name;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    graphemes.setPosition(limit);
    if (graphemes.isAtBoundary())
        return name.left(limit);
    const qsizetype previous = graphemes.toPreviousBoundary();
    return name.left(previous > 0 ? previous : limit);
}

QString partyPart(const QString& party) {
    // Blanks go before controls become "_", so a trailing tab or line break leaves no "_".
    QString name = trimmedName(withoutRefusedCharacters(trimmedName(party)));
    name = trimmedName(cutOnWholeCharacter(name));
    return name.isEmpty() ? QString::fromUtf8("宛名なし") : name;
}

QString paddedNumber(int number) {
    const QString digits = QStringLiteral("%1").arg(qAbs(qint64(number)), 4, 10, QChar(u'0'));
    return number < 0 ? QStringLiteral("-") + digits : digits;
}

} // namespace

QString kindText(Kind kind) {
    switch (kind) {
    case Kind::Estimate:
        return QString::fromUtf8("見積書");
    case Kind::Invoice:
        return QString::fromUtf8("請求書");
    case Kind::Delivery:
        return QString::fromUtf8("納品書");
    }
    return {};
}

std::optional<Kind> kindFromText(const QString& text) {
    const QString wanted = text.trimmed();
    for (Kind kind : {Kind::Estimate, Kind::Invoice, Kind::Delivery})
        if (kindText(kind) == wanted)
            return kind;
    return std::nullopt;
}

QString methodText(Method method) {
    return method == Method::Pdf ? QStringLiteral("PDF") : QString::fromUtf8("印刷");
}

QString fileNameFor(const Document& document) {
    const QString date = document.date.isValid()
                             ? document.date.toString(QStringLiteral("yyyyMMdd"))
                             : QStringLiteral("00000000");
    return date + u'_' + partyPart(document.party) + u'_' + QString::number(document.total) + u'_' +
           kindText(document.kind) + paddedNumber(document.number) + QStringLiteral(".pdf");
}

QString folderBeside(const QString& dataFile) {
    return QDir(QFileInfo(dataFile).absolutePath()).filePath(QString::fromLatin1(kFolderName));
}

} // namespace issued
