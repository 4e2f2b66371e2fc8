#pragma once
// Files in a folder that several processes, on one PC or several, write at once: small
// files they race to make, made whole and never over one that exists, so that exactly one
// maker wins; and removing a file where a network share calls it busy for a moment.
#include <QByteArray>
#include <QString>

namespace shared_folder {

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
Made createExclusive(const QString& path, const QByteArray& bytes);

// Removes the file; false when it is still there. A share may refuse with "busy" for a
// moment after the last handle on the file was closed (seen for up to 0.2 s on a Samba
// share through FUSE), so that is waited out, for up to a second.
bool remove(const QString& path);

} // namespace shared_folder
