/*
 * Chooses the folder that holds a data file's register of issued documents, and keeps one issued
 * PDF with its row there. folderFor() reads from the folder beside the data file unless only the
 * fallback folder already holds a register. keep() tries the beside folder first and the fallback
 * second, and stops at the first success. A data file never saved has no beside folder, so it uses
 * an "unsaved" folder under the fallback root. Each failed attempt adds its error to the returned
 * message.
 */
#include "app/IssuedKeeping.h"

#include "records/BackupGenerations.h"
#include "sharedfile/LockFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr char kNotKeptText[] =
    "発行した書類の控えを発行済み書類に残せませんでした。書類そのものはできています。\n%1";
constexpr char kUnsavedFolderName[] = "unsaved";

bool hasRegister(const QString& folder) {
    // A folder counts as holding a register only if the register file exists in it. Whether that
    // file can be read is not checked here.
    return QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(issued::kRegisterName)));
}

} // namespace

QString IssuedKeeping::besideFolder(const QString& dataFile) const {
    return dataFile.isEmpty() ? QString() : issued::folderBeside(dataFile);
}

QString IssuedKeeping::fallbackFolder(const QString& dataFile) const {
    if (dataFile.isEmpty())
        return QDir(fallbackRoot_).filePath(QString::fromLatin1(kUnsavedFolderName));
    // A saved data file gets its own folder under the fallback root, worked out the same way as
    // for its backups.
    return backups::fallbackFolder(dataFile, fallbackRoot_);
}

QString IssuedKeeping::folderFor(const QString& dataFile) const {
    const QString beside = besideFolder(dataFile);
    const QString fallback = fallbackFolder(dataFile);
    // Traced: beside has a register → beside. Neither has one → beside. Only the fallback has one
    // → fallback. Empty path → fallback.
    if (!beside.isEmpty() && (hasRegister(beside) || !hasRegister(fallback)))
        return beside;
    return fallback;
}

QString IssuedKeeping::keep(const QString& dataFile, const issued::Document& document,
                            issued::Method method, const QByteArray& pdf) const {
    // The request is built once. Only its folder changes between attempts, so both attempts record
    // the same time, user and host.
    const sharedfile::LockHolder self = sharedfile::currentHolder();
    issued::KeepRequest request;
    request.document = document;
    request.method = method;
    request.pdf = pdf;
    request.when = QDateTime::currentDateTime();
    request.user = self.user;
    request.host = self.host;

    QStringList failures;
    // The order matters: the fallback is written only after the beside folder failed. An empty
    // folder, as for an unsaved file, is skipped without an error.
    for (const QString& folder : {besideFolder(dataFile), fallbackFolder(dataFile)}) {
        if (folder.isEmpty())
            continue;
        request.folder = folder;
        const issued::KeepResult kept = issued::keep(request);
        if (kept.kept)
            return {};
        failures << kept.error;
    }
    // %1 becomes each error on its own line, in the order the folders were tried.
    return QString::fromUtf8(kNotKeptText).arg(failures.join(u'\n'));
}
