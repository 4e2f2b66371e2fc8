// Keeping an output and recording a payment: under a short lock beside the register, the
// copy is made whole and moved into place under a name no other file has, then its row is
// appended in one write, so that a stop at any moment leaves no row naming a file that is
// not whole, and two PCs writing into one shared folder both get their rows.
#include "issued/RegisterLookup.h"

#include "platform/FileErrorText.h"
#include "platform/SharedFolderFiles.h"
#include "platform/ShortLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace issued {

namespace {

// Long enough for another PC's whole keep over a slow share.
constexpr int kLockWaitMs = 5000;
constexpr char kLockName[] = "register.csv.lock";
constexpr int kMostVersions = 999;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
}

QString reasonOf(int code) {
    return fileerror::describe(code, code ? qt_error_string(code) : QString());
}

// Makes `path` and the folders above it; false with errno in `code` when one cannot be made.
bool makeFolder(const QString& path, int& code) {
    const QByteArray full = QFile::encodeName(QDir::cleanPath(QDir(path).absolutePath()));
    for (qsizetype at = 1; at <= full.size(); ++at) {
        if (at < full.size() && full[at] != '/')
            continue;
        const QByteArray prefix = full.left(at);
        if (::mkdir(prefix.constData(), 0777) != 0 && errno != EEXIST) {
            code = errno;
            return false;
        }
    }
    struct stat info {};
    if (::stat(full.constData(), &info) != 0) {
        code = errno;
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        code = ENOTDIR;
        return false;
    }
    if (::access(full.constData(), W_OK) != 0) {
        code = errno;
        return false;
    }
    return true;
}

void syncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Its holder's "host pid time", whole: where hard links are refused the lock is made empty
// and its text written after, so a holder stopped in between leaves it empty or cut.
bool wholeToken(const QByteArray& token) {
    return token.endsWith('\n') && token.trimmed().split(' ').size() == 3;
}

// A lock left by a process of this PC that is no longer running: its holder cannot come
// back, so there is no need to wait a minute for it to go stale.
bool heldByAStoppedProcess(const QByteArray& token) {
    const QList<QByteArray> parts = token.trimmed().split(' ');
    if (parts.size() != 3 || parts[0] != QSysInfo::machineHostName().toUtf8())
        return false;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    return ok && pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A holder writes its text the moment after making the lock: one that stays without it for
// this long was stopped in between.
constexpr int kTextlessLockMs = 1000;

ShortLock::Result lockRegister(ShortLock& lock, const QString& lockPath) {
    QElapsedTimer waited;
    waited.start();
    QByteArray textless;
    QElapsedTimer textlessFor;
    for (;;) {
        const ShortLock::Result result = lock.acquire(100);
        if (result != ShortLock::Result::Busy)
            return result;
        QFile file(lockPath);
        const bool readable = file.open(QIODevice::ReadOnly);
        const QByteArray token = readable ? file.read(512) : QByteArray();
        file.close();
        bool stopped = readable && heldByAStoppedProcess(token);
        if (readable && !wholeToken(token)) {
            if (!textlessFor.isValid() || token != textless) {
                textless = token;
                textlessFor.start();
            }
            stopped = textlessFor.elapsed() >= kTextlessLockMs;
        } else {
            textlessFor.invalidate();
        }
        if (stopped) {
            // Read again just before removing it: only the stopped holder's lock goes.
            QFile again(lockPath);
            if (again.open(QIODevice::ReadOnly) && again.read(512) == token) {
                again.close();
                shared_folder::remove(lockPath);
            }
            continue;
        }
        if (waited.elapsed() >= kLockWaitMs)
            return ShortLock::Result::Busy;
    }
}

// The year's folder, the file's name and a free version of it.
QString versionName(const QString& name, int version) {
    if (version <= 1)
        return name;
    return name.chopped(4) + QStringLiteral("_%1.pdf").arg(version);
}

class Keeper {
public:
    explicit Keeper(const QString& folder)
        : folder_(folder), lock_(QDir(folder).filePath(QString::fromLatin1(kLockName))) {}

    // Makes the folder, takes the lock and reads the register; false with `error` set.
    bool open(QString& error) {
        if (folder_.trimmed().isEmpty()) {
            error = QString::fromUtf8("発行済み書類を残すフォルダが決まっていません。");
            return false;
        }
        int code = 0;
        if (!makeFolder(folder_, code)) {
            error = QString::fromUtf8("発行済み書類のフォルダ「%1」に書き込めません: %2")
                        .arg(shown(folder_), reasonOf(code));
            return false;
        }
        errno = 0;
        switch (lockRegister(lock_, QDir(folder_).filePath(QString::fromLatin1(kLockName)))) {
        case ShortLock::Result::Held:
            break;
        case ShortLock::Result::Busy:
            error =
                QString::fromUtf8("発行済み書類のフォルダ「%1」には、別のPCかプログラムが"
                                  "いま記録しています。しばらくしてからもう一度お試しください。")
                    .arg(shown(folder_));
            return false;
        case ShortLock::Result::Unavailable: {
            const int lockError = errno;
            error = QString::fromUtf8("発行済み書類のフォルダ「%1」に書き込めません: %2")
                        .arg(shown(folder_), lockError ? reasonOf(lockError)
                                                       : QString::fromUtf8("ロックを作れません"));
            return false;
        }
        }
        return readRegisterBytes(error);
    }

    const format::RegisterLookup& lookup() const { return *lookup_; }
    const QString& folder() const { return folder_; }

    // The next serial and the chain value it follows: those of the last line that holds both.
    qint64 nextSerial() const { return lookup_->lastSerial() + 1; }
    const QByteArray& previousChain() const { return lookup_->lastChain(); }

    // Appends `row` (its serial and chain value filled in here); the line it starts on.
    int append(Row& row, QString& error) {
        row.serial = nextSerial();
        row.chain.clear();
        format::Fields fields = format::fieldsOf(row);
        fields[format::Chain] = format::chainValue(previousChain(), format::canonicalText(fields));
        row.chain = QString::fromLatin1(fields[format::Chain]);

        QByteArray bytes;
        int line = lookup_->lineCount() + 1;
        if (lookup_->empty()) {
            bytes = "\xEF\xBB\xBF" + format::headerLine() + "\r\n";
            line = 2;
        } else if (!lookup_->endsWithLineEnd()) {
            bytes = "\r\n"; // the last write was cut: the row goes on a line of its own
        }
        bytes += format::lineOf(fields);
        row.line = line;
        return appendBytes(bytes, error) ? line : 0;
    }

private:
    QString registerPath() const {
        return QDir(folder_).filePath(QString::fromLatin1(kRegisterName));
    }

    // Read, not mapped: a mapping of a file another program cuts short in place (a sync
    // tool, another PC ignoring the lock) ends the whole program, unsaved records with it,
    // while a copy costs a few milliseconds per ten megabytes.
    bool readRegisterBytes(QString& error) {
        registerFile_.setFileName(registerPath());
        QByteArray bytes;
        if (registerFile_.exists()) {
            if (!registerFile_.open(QIODevice::ReadOnly)) {
                const int code = errno;
                error = QString::fromUtf8("発行済み書類の台帳「%1」を読めません: %2")
                            .arg(shown(registerPath()), fileerror::describe(registerFile_, code));
                return false;
            }
            bytes = registerFile_.readAll();
        }
        lookup_.emplace(std::move(bytes));
        return true;
    }

    // Written at the end found under the lock rather than through O_APPEND, which a share
    // mounted through FUSE (smbnetfs) refuses.
    bool appendBytes(const QByteArray& bytes, QString& error) {
        const QByteArray path = QFile::encodeName(registerPath());
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        int code = errno;
        bool done = false;
        if (fd >= 0) {
            struct stat before {};
            done = ::fstat(fd, &before) == 0 && ::lseek(fd, before.st_size, SEEK_SET) >= 0 &&
                   shared_folder::writeAll(fd, bytes) && ::fsync(fd) == 0;
            code = errno;
            // A row cut short by the failed write would stay as a cut line: take it back.
            if (!done && ::ftruncate(fd, before.st_size) == 0)
                ::fsync(fd);
            ::close(fd);
        }
        if (!done)
            error = QString::fromUtf8("発行済み書類の台帳「%1」に記録できません: %2")
                        .arg(shown(registerPath()), reasonOf(code));
        return done;
    }

    QString folder_;
    ShortLock lock_;
    QFile registerFile_;
    std::optional<format::RegisterLookup> lookup_;
};

// The row of an earlier output of the same drawing whose file is still there, unchanged.
std::optional<Row> earlierOutput(const Keeper& keeper, const Document& document) {
    if (document.drawingKey.isEmpty())
        return std::nullopt;
    for (const Row& row : keeper.lookup().issuesOfDrawing(kindText(document.kind), document.number,
                                                          document.drawingKey)) {
        if (!format::safeFileName(row.file))
            continue;
        // A file changed since it was kept is no copy of this drawing any more.
        if (format::fileSha256(QDir(keeper.folder()).filePath(row.file)) == row.sha256)
            return row;
    }
    return std::nullopt;
}

// Writes the copy under the first free version of its name; the name relative to the folder.
QString writeCopy(const Keeper& keeper, const KeepRequest& request, QString& error) {
    Document named = request.document;
    if (!named.date.isValid())
        named.date = request.when.isValid() ? request.when.date() : QDate::currentDate();
    const QString year = QStringLiteral("%1").arg(named.date.year(), 4, 10, QChar(u'0'));
    const QString yearFolder = QDir(keeper.folder()).filePath(year);
    int code = 0;
    if (!makeFolder(yearFolder, code)) {
        error = QString::fromUtf8("発行済み書類のフォルダ「%1」に書き込めません: %2")
                    .arg(shown(yearFolder), reasonOf(code));
        return {};
    }
    const QString name = fileNameFor(named);
    for (int version = 1; version <= kMostVersions; ++version) {
        const QString relative = year + u'/' + versionName(name, version);
        const QString path = QDir(keeper.folder()).filePath(relative);
        // A name some row already holds stays that row's, even when its file has gone.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink() ||
            keeper.lookup().holdsFile(relative))
            continue;
        errno = 0;
        switch (shared_folder::createExclusive(path, request.pdf)) {
        case shared_folder::Made::Made:
            syncFolder(yearFolder);
            return relative;
        case shared_folder::Made::Exists:
            continue;
        case shared_folder::Made::Failed:
            code = errno;
            error = QString::fromUtf8("発行済み書類のフォルダ「%1」に控えのPDFを保存できません: %2")
                        .arg(shown(yearFolder), reasonOf(code));
            return {};
        }
    }
    error = QString::fromUtf8("発行済み書類のフォルダ「%1」には「%2」の版がすでに %3 あります。")
                .arg(shown(yearFolder), name)
                .arg(kMostVersions);
    return {};
}

Row outputRow(const KeepRequest& request) {
    const Document& d = request.document;
    Row row;
    row.record = QString::fromUtf8(kRecordIssue);
    row.when = request.when;
    row.method = methodText(request.method);
    row.kind = kindText(d.kind);
    row.number = d.number;
    row.date = d.date;
    row.total = d.total;
    row.subtotal = d.subtotal;
    row.tax = d.tax;
    row.rates = d.rates;
    row.party = d.party;
    row.due = d.due;
    row.drawingKey = d.drawingKey;
    row.user = request.user;
    row.host = request.host;
    return row;
}

KeepResult keepLocked(const KeepRequest& request) {
    KeepResult result;
    Keeper keeper(request.folder);
    if (!keeper.open(result.error))
        return result;
    Row row = outputRow(request);
    if (const std::optional<Row> earlier = earlierOutput(keeper, request.document)) {
        row.file = earlier->file;
        row.sha256 = earlier->sha256;
    } else {
        row.file = writeCopy(keeper, request, result.error);
        if (row.file.isEmpty())
            return result;
        row.sha256 = QString::fromLatin1(
            QCryptographicHash::hash(request.pdf, QCryptographicHash::Sha256).toHex());
        result.newFile = true;
    }
    result.line = keeper.append(row, result.error);
    result.file = row.file;
    result.kept = result.line > 0;
    // The copy stays when its row could not be written: verification names it as a file no
    // row lists, rather than losing the output.
    return result;
}

KeepResult paymentLocked(const PaymentRequest& request) {
    KeepResult result;
    Keeper keeper(request.folder);
    if (!keeper.open(result.error))
        return result;
    if (request.reverses != 0) {
        if (!keeper.lookup().paymentOnLine(request.reverses)) {
            result.error = QString::fromUtf8("取り消す入金の行（%1 行目）が発行済み書類の台帳「%2」"
                                             "にありません。")
                               .arg(request.reverses)
                               .arg(shown(request.folder));
            return result;
        }
    }
    Row row;
    row.record = QString::fromUtf8(kRecordPayment);
    row.when = request.when;
    row.kind = kindText(Kind::Invoice);
    row.number = request.number;
    row.date = request.date;
    row.total = request.amount;
    row.fee = request.fee;
    row.memo = request.memo;
    row.reverses = request.reverses;
    row.party = request.party;
    row.user = request.user;
    row.host = request.host;
    result.line = keeper.append(row, result.error);
    result.kept = result.line > 0;
    return result;
}

KeepResult outOfMemory(const QString& folder) {
    KeepResult result;
    result.error =
        QString::fromUtf8("発行済み書類のフォルダ「%1」に記録できません: メモリが足りません")
            .arg(shown(folder));
    return result;
}

} // namespace

KeepResult keep(const KeepRequest& request) {
    try {
        return keepLocked(request);
    } catch (const std::exception&) {
        return outOfMemory(request.folder);
    }
}

KeepResult appendPayment(const PaymentRequest& request) {
    try {
        return paymentLocked(request);
    } catch (const std::exception&) {
        return outOfMemory(request.folder);
    }
}

} // namespace issued
