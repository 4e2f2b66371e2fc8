/*
 * Keeps a lock file beside a data file that names the user, host, process and times of whoever has
 * the file open. formatLock and parseLock turn a holder into and out of key=value lines under a
 * fixed header. probeLock reads what is there, and decideLock weighs that together with whether
 * the holder's process lives. A LockFile either creates the file exclusively or renames a temp
 * file over it, refreshes it the same way, and deletes it on release, each time first checking
 * through isOurs that the file still names this holder.
 */
#include "sharedfile/LockFile.h"

#include "platform/SharedFolderFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace sharedfile {

namespace {

constexpr char Header[] = "ledora-lock 1";
// Names longer than this are cut: they only have to be recognised in a message.
constexpr qsizetype MaxNameChars = 64;

// Drops control and format characters, lone surrogates and U+FFFD so a name read from any lock
// cannot break a message line, stops once 64 are kept, then trims: "  ab\tc " gives "abc".
QString cleanName(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.isSurrogate() || c == QChar::ReplacementCharacter)
            continue;
        out += c;
        if (out.size() >= MaxNameChars)
            break;
    }
    return out.trimmed();
}

// Prefers the password database's name for the real user id; USER is read only when there is no
// entry, and it may be empty.
QString loginName() {
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString timeText(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace

LockHolder currentHolder() {
    LockHolder self;
    self.user = cleanName(loginName());
    self.host = cleanName(QSysInfo::machineHostName());
    self.pid = qint64(getpid());
    self.opened = QDateTime::currentDateTime();
    self.refreshed = self.opened;
    return self;
}

// For /d/shop.dat this gives /d/.~lock.shop.dat#, in the data file's own folder.
QString lockPathFor(const QString& dataPath) {
    const QFileInfo info(dataPath);
    return info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#');
}

// One key=value per line after the header, user and host in UTF-8 and the pid in decimal: the
// layout parseLock reads.
QByteArray formatLock(const LockHolder& holder) {
    QByteArray out(Header);
    out += "\nuser=" + holder.user.toUtf8();
    out += "\nhost=" + holder.host.toUtf8();
    out += "\npid=" + QByteArray::number(holder.pid);
    out += "\nopened=" + timeText(holder.opened).toUtf8();
    out += "\nrefreshed=" + timeText(holder.refreshed).toUtf8();
    out += '\n';
    return out;
}

// Lines without '=' or with an empty key are skipped, and a repeated key overwrites the earlier
// one. Success needs user, a non-empty host, a pid in 1..0x7fffffff and a valid opened time;
// refreshed may stay invalid. On failure `holder` is left untouched.
bool parseLock(const QByteArray& bytes, LockHolder& holder) {
    if (bytes.size() > MaxLockBytes)
        return false;
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.front().trimmed() != Header)
        return false;
    LockHolder read;
    bool haveUser = false, haveHost = false, havePid = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        if (key == "user") {
            read.user = cleanName(QString::fromUtf8(value));
            haveUser = true;
        } else if (key == "host") {
            read.host = cleanName(QString::fromUtf8(value));
            haveHost = true;
        } else if (key == "pid") {
            bool ok = false;
            read.pid = value.toLongLong(&ok);
            havePid = ok && read.pid > 0 && read.pid <= 0x7fffffff;
        } else if (key == "opened") {
            read.opened = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        } else if (key == "refreshed") {
            read.refreshed = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        }
    }
    if (!haveUser || !haveHost || read.host.isEmpty() || !havePid || !read.opened.isValid())
        return false;
    holder = read;
    return true;
}

// A dangling symlink counts as existing. Reading one byte past the limit lets parseLock reject an
// oversize file. lastSign becomes the later of the file's modification time and the refreshed time
// written inside.
LockProbe probeLock(const QString& lockPath) {
    LockProbe probe;
    const QFileInfo info(lockPath);
    probe.exists = info.exists() || info.isSymLink();
    if (!probe.exists)
        return probe;
    probe.lastSign = info.lastModified();
    QFile file(lockPath);
    if (info.isFile() && file.open(QIODevice::ReadOnly))
        probe.readable = parseLock(file.read(MaxLockBytes + 1), probe.holder);
    if (!probe.readable)
        probe.holder = LockHolder();
    else if (probe.holder.refreshed.isValid() &&
             (!probe.lastSign.isValid() || probe.holder.refreshed > probe.lastSign))
        probe.lastSign = probe.holder.refreshed;
    return probe;
}

// With no lock it is taken, and with this host and pid it is already ours. On this host a dead
// holder is taken over. Any other case is read only while the last sign is within StaleSeconds,
// and asks once it is older or missing.
LockDecision decideLock(const LockProbe& probe, const QString& ourHost, qint64 ourPid,
                        bool holderAlive, const QDateTime& now) {
    if (!probe.exists)
        return LockDecision::Take;
    // A clock ahead of ours counts as fresh: the holder may well be alive.
    const bool fresh =
        probe.lastSign.isValid() && probe.lastSign.secsTo(now) <= qint64(StaleSeconds);
    if (probe.readable && probe.holder.host == ourHost) {
        if (probe.holder.pid == ourPid)
            return LockDecision::Take;
        if (!holderAlive)
            return LockDecision::TakeOver;
        // A live pid that stopped refreshing is most likely reused after a restart.
        return fresh ? LockDecision::ReadOnly : LockDecision::Ask;
    }
    return fresh ? LockDecision::ReadOnly : LockDecision::Ask;
}

// Signal 0 only tests existence; EPERM means the process exists under another user, so it counts
// as alive.
bool processAlive(qint64 pid) {
    if (pid <= 0 || pid > 0x7fffffff)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString holderUserText(const LockProbe& probe) {
    return probe.readable && !probe.holder.user.isEmpty() ? probe.holder.user
                                                          : QStringLiteral("不明なユーザー");
}

QString holderHostText(const LockProbe& probe) {
    return probe.readable ? probe.holder.host : QStringLiteral("不明な PC");
}

LockFile::LockFile(QString dataPath, LockHolder self)
    : lockPath_(lockPathFor(dataPath)), self_(std::move(self)) {}

LockFile::~LockFile() {
    release();
}

// The temp name carries the pid. The bytes are fsynced before the caller renames the file over the
// lock, and on any failure the temp file is removed.
bool LockFile::writeTemp(QString& tempPath) const {
    tempPath = lockPath_ + QStringLiteral(".%1.tmp").arg(self_.pid);
    const QByteArray path = QFile::encodeName(tempPath);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = shared_folder::writeAll(fd, formatLock(self_)) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        shared_folder::remove(tempPath);
    return ok;
}

bool LockFile::isOurs() const {
    const LockProbe probe = probeLock(lockPath_);
    // The time opened tells two locks of one process apart (two windows in a test).
    return probe.readable && probe.holder.host == self_.host && probe.holder.pid == self_.pid &&
           probe.holder.opened == self_.opened;
}

// Fails when anything already sits at the lock path, so it never overwrites another holder.
bool LockFile::create() {
    held_ =
        shared_folder::createExclusive(lockPath_, formatLock(self_)) == shared_folder::Made::Made;
    return held_;
}

// rename replaces the lock in one step, so readers see the old file or the new one. Reading it
// back confirms no other process renamed its own lock over it in between.
bool LockFile::takeOver() {
    QString temp;
    if (!writeTemp(temp))
        return false;
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(lockPath_).constData()) !=
        0) {
        shared_folder::remove(temp);
        return false;
    }
    held_ = isOurs();
    return held_;
}

// Once the file names someone else, the lock is given up and nothing is written back over the new
// holder.
bool LockFile::refresh() {
    if (!held_)
        return false;
    if (!isOurs()) {
        held_ = false;
        return false;
    }
    self_.refreshed = QDateTime::currentDateTime();
    QString temp;
    if (!writeTemp(temp))
        return true; // still ours; the next refresh tries again
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(lockPath_).constData()) !=
        0)
        shared_folder::remove(temp);
    return true;
}

// Removes the file only while it still names this holder, so a lock taken over by another stays.
void LockFile::release() {
    if (held_ && isOurs())
        shared_folder::remove(lockPath_);
    held_ = false;
}

} // namespace sharedfile
