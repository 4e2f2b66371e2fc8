/*
 * A lock between processes, held as a small file whose text is a token of host name, process id
 * and a random number. acquire keeps racing to create the file through createExclusive, retrying
 * every 10 ms until waitMs has passed. release removes the file only while its text is still this
 * lock's token, and the destructor calls release.
 */
#include "platform/ShortLock.h"

#include "platform/SharedFolderFiles.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <unistd.h>

namespace {

constexpr int RetryMs = 10;

} // namespace

ShortLock::ShortLock(QString path) : path_(std::move(path)) {
    token_ = QSysInfo::machineHostName().toUtf8() + ' ' + QByteArray::number(qint64(getpid())) +
             ' ' + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + '\n';
}

ShortLock::~ShortLock() {
    release();
}

ShortLock::Attempt ShortLock::tryOnce() {
    switch (shared_folder::createExclusive(path_, token_)) {
    case shared_folder::Made::Made:
        return Attempt::Made;
    case shared_folder::Made::Exists:
        return Attempt::Exists;
    case shared_folder::Made::Failed:
        break;
    }
    return Attempt::Failed;
}

ShortLock::Result ShortLock::acquire(int waitMs) {
    if (held_)
        return Result::Held;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        switch (tryOnce()) {
        case Attempt::Made:
            held_ = true;
            return Result::Held;
        case Attempt::Failed:
            return Result::Unavailable;
        case Attempt::Exists:
            break;
        }
        // Held far longer than any holder needs: its holder stopped while holding it.
        const QDateTime made = QFileInfo(path_).lastModified();
        // A stale file is removed, and the loop tries again at once without waiting; the removal
        // does not check whose token the file holds.
        if (made.isValid() && made.secsTo(QDateTime::currentDateTime()) > StaleSeconds &&
            shared_folder::remove(path_))
            continue;
        // A failed create returns Unavailable at once, whatever time remains; only an existing
        // file is waited on.
        if (waited.elapsed() >= waitMs)
            return Result::Busy;
        QThread::msleep(RetryMs);
    }
}

bool ShortLock::isOurs() const {
    QFile file(path_);
    // Reading one byte past the token makes a longer file unequal, so only an exact match counts
    // as ours.
    return file.open(QIODevice::ReadOnly) && file.read(token_.size() + 1) == token_;
}

void ShortLock::release() {
    if (!held_)
        return;
    // Cleared first, so a second call, or the destructor after a release, does nothing.
    held_ = false;
    if (isOurs())
        shared_folder::remove(path_);
}
