#pragma once
// The period's sales for the accountant, as CSV: the invoices issued in a period, one row
// per invoice and tax rate, and, where asked, the payments that came in. Three layouts: a
// plain one of our own (UTF-8, documented in the README) and the published import layouts
// of the two accounting programs most used by small businesses here.
#include "payments/InvoiceAccount.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

namespace payments {

enum class Layout {
    Plain,   // UTF-8 with BOM, header row, CR LF, ISO dates
    Journal, // 弥生会計: 仕訳データ, 25 columns, no header, Shift_JIS (CP932), yyyy/MM/dd
    Deal, // freee会計: 取引インポート, 21 columns, header row, UTF-8 with BOM, yyyy/MM/dd
};

// The layout's name as the export dialog lists it.
QString layoutName(Layout layout);
// The file name suffix the dialog proposes: "csv" or "txt".
QString layoutSuffix(Layout layout);

struct ExportRequest {
    QDate from, to;            // 取引日 of the invoices, inclusive
    bool withPayments = false; // the payments as their own rows
    QString bankAccount;       // the account the money comes into; empty: 普通預金
};

struct ExportResult {
    QByteArray bytes; // the whole file; empty when refused
    QString error;    // a complete Japanese message naming the row; empty on success
    int invoices = 0; // invoices written
    int payments = 0; // payment rows written
    bool ok() const { return error.isEmpty(); }
};

// The invoices of `issues` whose latest issue is dated in the period, in date and number
// order. Plain and Journal: the standing payments dated in the period, as rows of their
// own. Deal: a payment settles its invoice's transaction, so the standing payments of the
// invoices written, dated up to the period's end, are written as that transaction's
// settlement rows (a fee as a line of 支払手数料 taken off the sale).
ExportResult exportCsv(Layout layout, const std::vector<Issue>& issues,
                       const std::vector<Payment>& payments, const ExportRequest& request);

// Writes `bytes` to `path` through a temporary file renamed over it: never half written.
// Empty on success, else a complete Japanese message naming the file and the reason.
QString writeExport(const QString& path, const QByteArray& bytes);

// One CSV field as RFC 4180 quotes it: in quotes when it holds a comma, a quote, a line
// break or surrounding blanks, quotes doubled.
QString csvField(const QString& text);

} // namespace payments
