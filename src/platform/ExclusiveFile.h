#pragma once
// Small files that several processes, on one PC or several, race to make: made whole and
// never over one that exists, so that exactly one maker wins.
#include <QByteArray>
#include <QString>

namespace exclusive_file {

// Writes all of `bytes`, again after an interrupted write; false on any error.
bool writeAll(int fd, const QByteArray& bytes);

enum class Made {
    Made,   // the file is ours, holding `bytes`
    Exists, // another made it first
    Failed, // the folder cannot take it (missing, not writable, full)
};

// Writes `bytes` to a temporary file beside `path`, then hard-links it to `path`: a link
// never replaces, so whoever links first holds the whole file. Where the file system
// refuses hard links (some network shares), an exclusive create with the bytes written
// after it; a reader may then see the file for a moment before its text.
Made create(const QString& path, const QByteArray& bytes);

} // namespace exclusive_file
