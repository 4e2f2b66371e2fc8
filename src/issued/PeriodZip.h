#pragma once
// A period's issued documents in one ZIP, for a tax inspection: each file the chosen rows
// name (once, under its year folder), those rows as the register writes them, and a short
// README of the naming rule and of how to check the files against the register.
#include "issued/Issued.h"

#include <QDate>
#include <QString>

#include <vector>

namespace issued {

struct ZipResult {
    bool written = false;
    QString error; // a complete Japanese message naming the file and the reason
    int files = 0; // PDF files put in
};

// The README's text for the period.
QString periodReadme(const QDate& from, const QDate& to);

// Writes the ZIP to `zipPath` through a temporary file beside it renamed over it, so a
// failure leaves no half-written archive, nor removes the one it was to replace. A listed
// file that is missing from `folder` fails the whole archive, naming it.
ZipResult writePeriodZip(const QString& folder, const std::vector<Row>& rows,
                         const std::vector<int>& which, const QDate& from, const QDate& to,
                         const QString& zipPath);

} // namespace issued
