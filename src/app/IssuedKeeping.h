#pragma once
// Where a data file's issued documents are kept, and keeping one output there: in
// `ledora-issued` beside the data file, or, where that folder cannot be written, in the
// same per-folder place the backups fall back to. Output never waits on this: a failure
// only yields the message to show after the PDF or the print is made.
#include "issued/Issued.h"

#include <QString>

class IssuedKeeping {
public:
    // `fallbackRoot`: the user's own folder the registers fall back to.
    explicit IssuedKeeping(QString fallbackRoot) : fallbackRoot_(std::move(fallbackRoot)) {}

    // The folder to read `dataFile`'s register from: beside it, unless only the fallback
    // holds one. A file never saved has its register in the fallback root.
    QString folderFor(const QString& dataFile) const;

    // Keeps `pdf` and its row. Empty on success, else the message naming each folder tried
    // with the system's reason.
    QString keep(const QString& dataFile, const issued::Document& document, issued::Method method,
                 const QByteArray& pdf) const;

private:
    QString besideFolder(const QString& dataFile) const;
    QString fallbackFolder(const QString& dataFile) const;

    QString fallbackRoot_;
};
