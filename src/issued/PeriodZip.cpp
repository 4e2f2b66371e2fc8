/*
 * Builds one ZIP for a chosen set of register rows. First it checks that every file the rows name
 * exists, before anything is created on disk. It then opens a new archive under a random temporary
 * name beside the target and adds a README with a UTF-8 BOM, the chosen rows as CSV, and each
 * distinct file in sorted order. The archive is closed and renamed onto the target path. Any
 * failure after the open discards the archive and removes the temporary file. The returned result
 * carries a complete message built from kZipFailedText.
 */
#include "issued/PeriodZip.h"

#include "platform/SharedFolderFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace issued {

namespace {

constexpr char kZipFailedText[] = "ZIP ファイル %1 を書き出せませんでした。\n%2";
constexpr char kFileMissingText[] = "発行済み書類のファイル %1 が見つかりません。";

QString zipErrorText(zip_t* archive) {
    return QString::fromLocal8Bit(zip_strerror(archive));
}

// Adds `bytes` (copied: libzip reads sources only when the archive is closed).
bool addBuffer(zip_t* archive, const QString& name, const QByteArray& bytes) {
    // At least one byte is allocated, so a zero-length buffer still gets a real allocation. The
    // last argument, 1, hands the buffer to libzip, which frees it when the source is freed.
    void* copy = std::malloc(size_t(std::max<qsizetype>(bytes.size(), 1)));
    if (!copy)
        return false;
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
    if (!source) {
        std::free(copy);
        return false;
    }
    // On success the archive owns the source. On failure it does not, so the source is freed here,
    // and the copy with it.
    if (zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

bool addFile(zip_t* archive, const QString& name, const QString& path) {
    // Start 0 and length -1 take the whole file.
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
    if (!source)
        return false;
    if (zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

} // namespace

// An invalid date leaves that end of the period open, shown as first or last.
QString periodReadme(const QDate& from, const QDate& to) {
    const QString period =
        QStringLiteral("%1 から %2 まで")
            .arg(from.isValid() ? from.toString(Qt::ISODate) : QStringLiteral("最初"),
                 to.isValid() ? to.toString(Qt::ISODate) : QStringLiteral("最後"));
    return QStringLiteral(
               "発行済み書類（%1）\r\n"
               "\r\n"
               "この ZIP には、期間内に発行した見積書・請求書・納品書の PDF と、その発行記録\r\n"
               "（register.csv）が入っています。\r\n"
               "\r\n"
               "ファイル名の規則: 年/YYYYMMDD_取引先_金額_種別番号.pdf\r\n"
               "  YYYYMMDD  取引日（書類の作成日）\r\n"
               "  取引先    宛名（ファイル名に使えない文字は _ に置き換え、40 文字まで）\r\n"
               "  金額      税込の合計金額（円、桁区切りなし）\r\n"
               "  種別番号  見積書・請求書・納品書と書類番号（4 桁）\r\n"
               "  同じ書類を内容を変えて発行し直したものは、末尾に _2、_3 … が付きます。\r\n"
               "\r\n"
               "register.csv は UTF-8（BOM 付き）の CSV で、1 行が 1 回の発行です。\r\n"
               "各行の SHA-256 はそのファイルのハッシュ値、連鎖値は前の行の連鎖値とその行の\r\n"
               "内容から計算した SHA-256 で、記録の訂正や削除が分かるようになっています。\r\n")
        .arg(period);
}

ZipResult writePeriodZip(const QString& folder, const std::vector<Row>& rows,
                         const std::vector<int>& which, const QDate& from, const QDate& to,
                         const QString& zipPath) {
    ZipResult result;
    const QString shownPath = QDir::toNativeSeparators(zipPath);
    // Leaves result.written false and counts no files, so every failure path returns only the
    // message.
    auto fail = [&](const QString& reason) {
        result.error = QString::fromUtf8(kZipFailedText).arg(shownPath, reason);
        return result;
    };

    // Every file first: an archive that leaves one out is no record of the period.
    std::set<QString> files;
    // Empty names and repeats are skipped, so a file several rows name is checked and packed once.
    for (int index : which) {
        const QString& file = rows[size_t(index)].file;
        if (file.isEmpty() || files.count(file))
            continue;
        if (!QFileInfo(QDir(folder).filePath(file)).isFile())
            return fail(QString::fromUtf8(kFileMissingText).arg(QDir::toNativeSeparators(file)));
        files.insert(file);
    }

    // The suffix is the random number as eight hex digits, for example 48879 gives
    // ".0000beef.tmp". ZIP_EXCL makes the open fail rather than reuse a file that already has that
    // name.
    const QString temporary =
        zipPath + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                QLatin1Char('0'));
    int errorCode = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_EXCL, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        return fail(reason);
    }

    // The README gets its BOM here. rowsAsCsv writes its own.
    bool added = addBuffer(archive, QStringLiteral("README.txt"),
                           periodReadme(from, to).toUtf8().prepend("\xEF\xBB\xBF")) &&
                 addBuffer(archive, QString::fromLatin1(kRegisterName), rowsAsCsv(rows, which));
    for (const QString& file : files) {
        if (!added)
            break;
        added = addFile(archive, file, QDir(folder).filePath(file));
    }
    if (!added) {
        // The error text is read before zip_discard, which frees the archive.
        const QString reason = zipErrorText(archive);
        zip_discard(archive);
        shared_folder::remove(temporary);
        return fail(reason);
    }
    // Data is read and written only here, so a file that became unreadable after being added fails
    // at this step.
    if (zip_close(archive) < 0) {
        const QString reason = zipErrorText(archive);
        zip_discard(archive);
        shared_folder::remove(temporary);
        return fail(reason);
    }
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(zipPath).constData()) != 0) {
        // errno is read right after rename, before the removal can change it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        shared_folder::remove(temporary);
        return fail(reason);
    }
    result.written = true;
    result.files = int(files.size());
    return result;
}

} // namespace issued
