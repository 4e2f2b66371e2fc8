/*
 * Creates a file only where none exists, for processes racing to make it. create() fills and
 * fsyncs a randomly named temporary beside the path, then publishes it with link(), which fails
 * with EEXIST instead of replacing. For any other link error it falls back to createInPlace, an
 * O_EXCL create that is written after it appears.
 */
#include "platform/ExclusiveFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace exclusive_file {

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

namespace {

// The file made by an exclusive create and filled; removed again when it cannot be filled.
Made createInPlace(const QByteArray& name, const QByteArray& bytes) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? Made::Exists : Made::Failed;
    const bool written = writeAll(fd, bytes);
    ::close(fd);
    if (!written) {
        ::unlink(name.constData());
        return Made::Failed;
    }
    return Made::Made;
}

} // namespace

Made create(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    const QByteArray tempName =
        name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Made::Failed;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(tempName.constData());
        return Made::Failed;
    }
    const int linked = ::link(tempName.constData(), name.constData());
    // errno is saved because the unlink below may overwrite it.
    const int linkError = errno;
    ::unlink(tempName.constData());
    if (linked == 0)
        return Made::Made;
    if (linkError == EEXIST)
        return Made::Exists;
    // Any other link error, such as hard links being refused, retries with an exclusive create of
    // the path itself.
    return createInPlace(name, bytes);
}

} // namespace exclusive_file
