// Verification of a folder: each line that is no row, each break in the chain or the
// serials, each listed file changed or gone and each PDF no row lists, named by its line.
// Every damage is reported once, at its own line: the row after an edited one still
// chains from the edited row's stored value, and a removed row shows only as the gap.
#include "issued/RegisterFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>

namespace issued {

namespace {

// Gives the "N 行目" label that every finding's text uses to name its register line.
QString lineText(int line) {
    return QString::number(line) + QString::fromUtf8(" 行目");
}

// Findings are appended in call order; verify later sorts them by line, and that sort is stable,
// so this order decides which finding comes first within one line.
void add(Verification& v, Finding::Type type, int line, const QString& file, const QString& text) {
    v.findings.push_back({type, line, file, text});
}

// Each damage the parser found becomes one finding. Its text is taken from the read problem
// recorded at the same line, or left empty if no problem has that line.
void damages(Verification& v, const format::Parsed& parsed) {
    for (const format::Damage& d : parsed.damages) {
        const auto problem = std::find_if(parsed.reg.problems.begin(), parsed.reg.problems.end(),
                                          [&](const ReadProblem& p) { return p.line == d.line; });
        const QString text = problem != parsed.reg.problems.end() ? problem->text : QString();
        add(v,
            d.kind == format::Damage::Kind::Cut ? Finding::Type::RowCut : Finding::Type::Unreadable,
            d.line, {}, text);
    }
}

// A row follows when it is readable and hashing the previous stored chain with its canonical text
// gives its own chain. A row that does not follow and jumps in serial is reported as removed rows.
// One that does not follow without a jump is reported as changed. A gap where the chain still
// follows reports nothing. So does an unreadable row without a gap, since damages already reported
// it.
void chain(Verification& v, const format::Parsed& parsed) {
    QByteArray previous = format::firstChain();
    qint64 previousSerial = 0;
    for (const format::Link& link : parsed.links) {
        const bool follows = link.readable && format::chainValue(previous, link.text) == link.chain;
        if (link.serial > previousSerial + 1 && !follows) {
            const qint64 first = previousSerial + 1;
            const qint64 last = link.serial - 1;
            // For example, previous serial 3 and this serial 6 give "4〜5", while previous 3 and
            // this 5 give just "4".
            const QString serials = first == last ? QString::number(first)
                                                  : QStringLiteral("%1〜%2").arg(first).arg(last);
            add(v, Finding::Type::RowRemoved, link.line, {},
                QString::fromUtf8("%1の前にあった行（連番 %2）が取り除かれています。")
                    .arg(lineText(link.line), serials));
        } else if (link.readable && !follows) {
            add(v, Finding::Type::RowChanged, link.line, {},
                QString::fromUtf8("%1は記録されたあとで書き換えられています"
                                  "（連鎖値が前の行と内容から求めた値と一致しません）。")
                    .arg(lineText(link.line)));
        }
        previous = link.chain;
        previousSerial = link.serial;
    }
}

// Each listed file checked once, at the first row that names it.
QSet<QString> files(Verification& v, const QString& folder, const std::vector<Row>& rows) {
    // Returns every distinct name rows give, including ones found unsafe, missing or unreadable.
    // So those are counted in v.files and never reported again as unlisted.
    QSet<QString> listed;
    QHash<QString, QString> hashes;
    for (const Row& row : rows) {
        if (row.file.isEmpty() || listed.contains(row.file))
            continue;
        listed.insert(row.file);
        if (!format::safeFileName(row.file)) {
            add(v, Finding::Type::FileMissing, row.line, row.file,
                QString::fromUtf8(
                    "%1のファイル名「%2」は発行済み書類のフォルダの外を指しています。")
                    .arg(lineText(row.line), row.file));
            continue;
        }
        const QString path = QDir(folder).filePath(row.file);
        if (!QFile::exists(path)) {
            add(v, Finding::Type::FileMissing, row.line, row.file,
                QString::fromUtf8("%1のファイル「%2」が見つかりません。")
                    .arg(lineText(row.line), row.file));
            continue;
        }
        // An empty hash means the file could not be opened or read to the end, which is reported
        // as missing rather than changed.
        const QString actual = format::fileSha256(path);
        if (actual.isEmpty()) {
            add(v, Finding::Type::FileMissing, row.line, row.file,
                QString::fromUtf8("%1のファイル「%2」を読めません。")
                    .arg(lineText(row.line), row.file));
        } else if (actual != row.sha256) {
            add(v, Finding::Type::FileChanged, row.line, row.file,
                QString::fromUtf8("%1のファイル「%2」は記録されたときから変わっています"
                                  "（SHA-256 が一致しません）。")
                    .arg(lineText(row.line), row.file));
        }
    }
    return listed;
}

// PDFs in the folder and its year folders that no row names. Files being written (their
// temporary names) and the lock are no PDFs.
void unlisted(Verification& v, const QString& folder, const QSet<QString>& listed) {
    const QDir root(folder);
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The suffix is matched in any case, and hidden files are included. Paths are made
        // relative to the folder with '/' separators, the form rows store, so a set lookup can
        // match them.
        if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            found << root.relativeFilePath(path);
    }
    // Sorting makes the unlisted findings come out in the same order on every run, whatever order
    // the directory listing gives.
    found.sort();
    for (const QString& file : found)
        if (!listed.contains(file))
            add(v, Finding::Type::FileUnlisted, 0, file,
                QString::fromUtf8("ファイル「%1」はどの行にも記録されていません。").arg(file));
}

} // namespace

QString Verification::summary() const {
    const QString head =
        QString::fromUtf8("発行済み書類 %1 行、ファイル %2 件: ").arg(rows).arg(files);
    if (findings.empty())
        return head + QString::fromUtf8("すべて正しく保たれています。");
    return head + QString::fromUtf8("%1 件の問題が見つかりました。").arg(findings.size());
}

Verification verify(const QString& folder) {
    Verification v;
    try {
        // A register file that does not exist leaves bytes empty. Parsing then yields no rows, and
        // every PDF in the folder is reported as unlisted.
        const QString path = QDir(folder).filePath(QString::fromLatin1(kRegisterName));
        QByteArray bytes;
        QFile file(path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) {
                QString error;
                // The file exists but cannot be opened. The message comes from readRegisterFile on
                // the same folder, and only that finding is returned.
                readRegisterFile(folder, &error);
                add(v, Finding::Type::Unreadable, 0, QString::fromLatin1(kRegisterName), error);
                return v;
            }
            bytes = file.readAll();
        }
        const format::Parsed parsed = format::parse(bytes, format::Detail::RowsAndText);
        v.rows = int(parsed.reg.rows.size());
        damages(v, parsed);
        chain(v, parsed);
        const QSet<QString> listed = files(v, folder, parsed.reg.rows);
        v.files = int(listed.size());
        unlisted(v, folder, listed);
        std::stable_sort(
            v.findings.begin(), v.findings.end(), [](const Finding& a, const Finding& b) {
                // Findings with no line, meaning unlisted PDFs and whole-register problems, sort
                // after every numbered line.
                const auto key = [](const Finding& f) { return f.line == 0 ? INT_MAX : f.line; };
                return key(a) < key(b);
            });
    } catch (const std::exception&) {
        add(v, Finding::Type::Unreadable, 0, {},
            QString::fromUtf8(
                "発行済み書類のフォルダ「%1」を確かめる途中でメモリが足りなくなりました。")
                .arg(QDir::toNativeSeparators(folder)));
    }
    return v;
}

} // namespace issued
