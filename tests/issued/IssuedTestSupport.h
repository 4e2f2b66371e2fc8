/*
 * Builds the sample documents and keep requests that the register tests hand to issued::keep, and
 * reads and rewrites the register file byte for byte. invoice, tokyo and request fill every field
 * with fixed values, so file names, times and rows come out the same on every machine.
 * registerLines and writeLines work as a pair: a test takes the register apart into bare lines,
 * damages or changes some, and writes it back with the byte order mark and the CR LF ends it had.
 */
#pragma once
// Documents, requests and file helpers shared by the register's tests.
#include "issued/Issued.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

namespace issuedtest {

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

inline issued::Document invoice(int number = 123, const char* party = "株式会社国税商事",
                                qint64 total = 110000) {
    issued::Document d;
    d.kind = issued::Kind::Invoice;
    d.number = number;
    d.date = QDate(2026, 1, 31);
    d.party = u8(party);
    d.total = total;
    // Subtotal is the tax-exclusive part at 10%: for 110000, 110000 * 10 / 11 = 100000 and tax is
    // 10000. Integer division leaves any remainder in tax, so subtotal + tax always equals total.
    d.subtotal = total * 10 / 11;
    d.tax = total - d.subtotal;
    d.rates = {{10, d.subtotal, d.tax}};
    d.due = QDate(2026, 2, 28);
    d.drawingKey = "drawing-" + QByteArray::number(number);
    return d;
}

inline QDateTime tokyo(int minute = 0) {
    // A fixed instant at UTC+9, so rows' times do not depend on the machine's zone; minute lets a
    // test give rows distinct times.
    return QDateTime(QDate(2026, 1, 31), QTime(10, minute, 3), Qt::OffsetFromUTC, 9 * 3600);
}

inline issued::KeepRequest request(const QString& folder, const issued::Document& document,
                                   const QByteArray& pdf = "%PDF-1.4 page\n%%EOF\n") {
    issued::KeepRequest r;
    r.folder = folder;
    r.document = document;
    r.method = issued::Method::Pdf;
    r.pdf = pdf;
    r.when = tokyo();
    r.user = u8("山田");
    r.host = QStringLiteral("counter-pc");
    return r;
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure too, not only a failed open.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QString registerPath(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(issued::kRegisterName));
}

// The register's physical lines (CR LF ends), without the byte order mark.
inline QList<QByteArray> registerLines(const QString& folder) {
    QByteArray bytes = readAll(registerPath(folder));
    // The byte order mark is dropped so the first line compares as the bare header.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // split leaves an empty element after the final line end; it is dropped so the count is the
    // number of lines.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

inline bool writeLines(const QString& folder, const QList<QByteArray>& lines) {
    // Puts back the byte order mark and a CR LF after every line, the last one included.
    return writeAll(registerPath(folder), "\xEF\xBB\xBF" + lines.join("\r\n") + "\r\n");
}

} // namespace issuedtest
