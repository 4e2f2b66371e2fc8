/*
 * Makes small files in a shared folder so that, of several processes racing to make one, a single
 * maker wins, and removes files while waiting out a brief busy refusal. createExclusive writes and
 * syncs a temporary file with a unique name, then hard-links it to the target. When the link fails
 * for a reason other than an existing target, it falls back to createInPlace's exclusive create.
 * writeAll and unlinkWaitingWhileBusy serve both paths.
 */
#include "platform/SharedFolderFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace shared_folder {

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes also ends in false, so the loop cannot spin without progress; an
        // empty array writes nothing and returns true.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

namespace {

constexpr int BusyWaitMs = 1000;
constexpr int BusyRetryMs = 5;

bool unlinkWaitingWhileBusy(const QByteArray& name) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::unlink(name.constData()) == 0 || errno == ENOENT)
            return true;
        // Only an EBUSY refusal is retried, every 5 ms for up to a second, which is about two
        // hundred tries.
        if (errno != EBUSY || waited.elapsed() >= BusyWaitMs)
            return false;
        QThread::msleep(BusyRetryMs);
    }
}

// The file made by an exclusive create and filled; removed again when it cannot be filled.
Made createInPlace(const QByteArray& name, const QByteArray& bytes) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? Made::Exists : Made::Failed;
    const bool written = writeAll(fd, bytes);
    ::close(fd);
    if (!written) {
        // A half-written file must not stand as this maker's win, so it is removed before failure
        // is reported.
        unlinkWaitingWhileBusy(name);
        return Made::Failed;
    }
    return Made::Made;
}

} // namespace

Made createExclusive(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    // The process id too: a forked process draws the same random numbers as its parent.
    const QByteArray tempName = name + '.' + QByteArray::number(qint64(::getpid())) + '.' +
                                QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                                ".tmp";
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
    // Saved at once, because removing the temporary file below may overwrite errno.
    const int linkError = errno;
    // The temporary name is dropped whether or not the link took; on success the target keeps the
    // data under its own name.
    unlinkWaitingWhileBusy(tempName);
    if (linked == 0)
        return Made::Made;
    if (linkError == EEXIST)
        return Made::Exists;
    return createInPlace(name, bytes);
}

bool remove(const QString& path) {
    return unlinkWaitingWhileBusy(QFile::encodeName(path));
}

} // namespace shared_folder
