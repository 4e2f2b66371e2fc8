// The register's text: its columns, each field's written form, the canonical text a row's
// chain value covers, and the rows written out again for a list or a period's archive.
#include "issued/RegisterFormat.h"

#include <QCryptographicHash>
#include <QFile>

namespace issued::format {

namespace {

// The order is the column order. Each index is the Fields slot of that name, and the last, 連鎖値, is
// the Chain column.
const char* const kColumnNames[ColumnCount] = {
    "連番",       "記録",    "日時",   "方法",   "種別",     "番号",   "取引日", "金額",
    "小計",       "消費税",  "税率別", "取引先", "支払期限", "手数料", "摘要",   "取消行",
    "ファイル名", "SHA-256", "描画",   "利用者", "PC名",     "連鎖値"};

// An empty field stays bare. A leading or trailing blank is quoted, so a reader that trims fields
// keeps it.
bool needsQuotes(const QByteArray& field) {
    if (field.isEmpty())
        return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (blank(field.front()) || blank(field.back()))
        return true;
    for (const char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

// A value's bytes with every line break as LF, the form the chain covers whatever line
// ends a spreadsheet gave the breaks inside a field.
QByteArray textField(const QString& text) {
    // "\r\n" is replaced before lone "\r", so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    QByteArray bytes = text.toUtf8();
    if (bytes.contains('\r'))
        bytes.replace("\r\n", "\n").replace('\r', '\n');
    return bytes;
}

QByteArray numberField(qint64 value) {
    return QByteArray::number(value);
}

// Zero is written as an empty field, and any other value as its digits.
QByteArray numberOrEmpty(qint64 value) {
    return value == 0 ? QByteArray() : QByteArray::number(value);
}

QByteArray dateField(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate).toLatin1() : QByteArray();
}

} // namespace

QString columnName(int column) {
    return column >= 0 && column < ColumnCount ? QString::fromUtf8(kColumnNames[column])
                                               : QString();
}

// Built once on first use. Names go unquoted, since none holds a comma, quote or line break.
const QByteArray& headerLine() {
    static const QByteArray header = [] {
        QByteArray line;
        for (int c = 0; c < ColumnCount; ++c) {
            if (c)
                line += ',';
            line += kColumnNames[c];
        }
        return line;
    }();
    return header;
}

// The previous value the first row chains from. It is as long as a hex SHA-256.
const QByteArray& firstChain() {
    static const QByteArray zeros(64, '0');
    return zeros;
}

// Inner quotes are doubled: a"b becomes "a""b".
QByteArray quoted(const QByteArray& field) {
    if (!needsQuotes(field))
        return field;
    QByteArray out;
    out.reserve(field.size() + 2);
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// Only the columns before Chain are covered, so a row's chain value never hashes itself.
QByteArray canonicalText(const Fields& fields) {
    QByteArray text;
    text.reserve(320);
    for (int c = 0; c < Chain; ++c) {
        if (c)
            text += ',';
        text += quoted(fields[size_t(c)]);
    }
    return text;
}

// The previous value's hex text comes first, then the row text. The result is 64 lowercase hex
// digits, the same form that is stored and compared.
QByteArray chainValue(const QByteArray& previousChain, const QByteArray& text) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(previousChain);
    hash.addData(text);
    return hash.result().toHex();
}

// Refuses absolute paths, backslashes and drive colons, and any empty, "." or ".." step. So
// "sub/a.pdf" passes, while "a//b.pdf" and "a/../b.pdf" do not.
bool safeFileName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    for (const QString& step : name.split(u'/'))
        if (step.isEmpty() || step == QStringLiteral(".") || step == QStringLiteral(".."))
            return false;
    return true;
}

QString fileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QString dateTimeText(const QDateTime& when) {
    if (!when.isValid())
        return {};
    // An offset of 32400 seconds gives minutes 540, written "+09:00". One of −19800 gives 330,
    // written "−05:30". Leftover seconds of an offset are dropped.
    const int offset = when.offsetFromUtc();
    const QDateTime there = when.toOffsetFromUtc(offset);
    const QDate d = there.date();
    const QTime t = there.time();
    const int minutes = qAbs(offset) / 60;
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", d.year(), d.month(),
                             d.day(), t.hour(), t.minute(), t.second(), offset < 0 ? '-' : '+',
                             minutes / 60, minutes % 60);
}

// Two rates give, for example, "10%:1000:100;8%:500:40". No rates give an empty field.
QString ratesText(const std::vector<RateAmount>& rates) {
    QStringList parts;
    for (const RateAmount& r : rates)
        parts << QStringLiteral("%1%:%2:%3").arg(r.ratePercent).arg(r.subtotal).arg(r.tax);
    return parts.join(u';');
}

Fields fieldsOf(const Row& row) {
    // Only a payment row blanks a zero subtotal or tax. Fee and reverses are blank at zero for
    // every row.
    const bool payment = row.record == QString::fromUtf8(kRecordPayment);
    Fields f;
    f[Serial] = numberField(row.serial);
    f[Record] = textField(row.record);
    f[When] = dateTimeText(row.when).toLatin1();
    f[MethodCol] = textField(row.method);
    f[KindCol] = textField(row.kind);
    f[Number] = numberField(row.number);
    f[Date] = dateField(row.date);
    f[Total] = numberField(row.total);
    // A payment has no tax of its own, a kept document no bank fee: blank, not a misleading 0.
    f[Subtotal] = payment ? numberOrEmpty(row.subtotal) : numberField(row.subtotal);
    f[Tax] = payment ? numberOrEmpty(row.tax) : numberField(row.tax);
    f[Rates] = ratesText(row.rates).toLatin1();
    f[Party] = textField(row.party);
    f[Due] = dateField(row.due);
    f[Fee] = numberOrEmpty(row.fee);
    f[Memo] = textField(row.memo);
    f[Reverses] = numberOrEmpty(row.reverses);
    f[File] = textField(row.file);
    f[Sha256] = textField(row.sha256);
    f[Drawing] = row.drawingKey.toHex();
    f[User] = textField(row.user);
    f[Host] = textField(row.host);
    f[Chain] = textField(row.chain);
    return f;
}

// The written line is the chained text plus the stored chain field, so a reader can recover
// exactly what the chain covers.
QByteArray lineOf(const Fields& fields) {
    return canonicalText(fields) + ',' + quoted(fields[Chain]) + "\r\n";
}

} // namespace issued::format

namespace issued {

// Indices outside the rows are skipped. Each row is written from its stored fields, chain
// included, so the copy can be checked against the register.
QByteArray rowsAsCsv(const std::vector<Row>& rows, const std::vector<int>& which) {
    QByteArray out("\xEF\xBB\xBF");
    out += format::headerLine() + "\r\n";
    for (const int index : which)
        if (index >= 0 && size_t(index) < rows.size())
            out += format::lineOf(format::fieldsOf(rows[size_t(index)]));
    return out;
}

} // namespace issued
