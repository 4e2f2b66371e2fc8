// Checks and searches the register of issued documents from the command line.
//   ledora-issued verify FOLDER
//   ledora-issued list FOLDER [--from DATE] [--to DATE] [--min YEN] [--max YEN]
//                             [--party TEXT] [--kind 見積書|請求書|納品書]
// Exit status: 0 done (verify: all kept as recorded), 1 verify found something, 2 the
// command could not run (wrong arguments, no such folder, an unreadable register).
#include "issued/Issued.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <string_view>

namespace {

const char kUsage[] = "usage: ledora-issued verify FOLDER | list FOLDER [--from DATE] [--to DATE] "
                      "[--min YEN] [--max YEN] [--party TEXT] [--kind 見積書|請求書|納品書]";
const char kHelp[] =
    "\n"
    "Checks and searches the register of documents Ledora issued (the ledora-issued folder\n"
    "beside a data file; the data file's folder may be given instead).\n"
    "\n"
    "  verify FOLDER     check every row's chain value and serial and every kept file's\n"
    "                    SHA-256; print each finding as LINE<TAB>TEXT (line 0: a PDF no row\n"
    "                    lists) and exit 1, or print a summary and exit 0\n"
    "  list FOLDER       print the rows of documents kept that match, as CSV,\n"
    "                    as the register holds them\n"
    "    --from DATE     transaction date on or after DATE (YYYY-MM-DD)\n"
    "    --to DATE       transaction date on or before DATE\n"
    "    --min YEN       amount at least YEN\n"
    "    --max YEN       amount at most YEN\n"
    "    --party TEXT    counterparty holding every word of TEXT (widths, kana and case\n"
    "                    folded)\n"
    "    --kind KIND     見積書, 請求書 or 納品書\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n";

constexpr int kFound = 1;
constexpr int kCannotRun = 2;

// Returns 2 so that main can return the call directly.
int cannotRun(const QString& message) {
    std::fprintf(stderr, "ledora-issued: %s\n", message.toUtf8().constData());
    return kCannotRun;
}

// fwrite with an explicit length writes the UTF-8 bytes unchanged, '%' included.
void print(FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

// The register's folder: FOLDER itself, or the ledora-issued folder inside it.
QString registerFolder(const QString& given) {
    const QDir dir(given);
    const QString inside = dir.filePath(QString::fromLatin1(issued::kFolderName));
    // The subfolder is used only when the given folder has no register file of its own. A folder
    // with neither is returned as given, so the later read reports it.
    if (!QFileInfo::exists(dir.filePath(QString::fromLatin1(issued::kRegisterName))) &&
        QFileInfo(inside).isDir())
        return inside;
    return given;
}

// The summary goes to stdout when nothing is found. Otherwise the findings go to stdout as line,
// tab, text, the summary goes to stderr, and the status is 1.
int runVerify(const QString& folder) {
    const issued::Verification v = issued::verify(folder);
    if (v.ok()) {
        print(stdout, v.summary() + u'\n');
        return 0;
    }
    for (const issued::Finding& f : v.findings)
        print(stdout, QStringLiteral("%1\t%2\n").arg(f.line).arg(f.text));
    print(stderr, v.summary() + u'\n');
    return kFound;
}

// Any decimal integer passes, negative ones included.
bool readYen(const QString& text, qint64& yen) {
    bool ok = false;
    yen = text.toLongLong(&ok);
    return ok;
}

// Reads the options after FOLDER into `filter`; an empty text when they all make sense.
QString readFilter(const QStringList& options, issued::Filter& filter) {
    // Options come as name and value pairs, hence the step of two; a trailing name alone needs a
    // value, and a repeated option overwrites the earlier one.
    for (qsizetype i = 0; i < options.size(); i += 2) {
        const QString& name = options[i];
        if (i + 1 >= options.size())
            return name + QStringLiteral(" needs a value");
        const QString& value = options[i + 1];
        qint64 yen = 0;
        if (name == QLatin1String("--from") || name == QLatin1String("--to")) {
            const QDate date = QDate::fromString(value, Qt::ISODate);
            if (!date.isValid())
                return name + QStringLiteral(": not a date (YYYY-MM-DD): ") + value;
            (name == QLatin1String("--from") ? filter.from : filter.to) = date;
        } else if (name == QLatin1String("--min") || name == QLatin1String("--max")) {
            if (!readYen(value, yen))
                return name + QStringLiteral(": not an amount in yen: ") + value;
            (name == QLatin1String("--min") ? filter.min : filter.max) = yen;
        } else if (name == QLatin1String("--party")) {
            filter.party = value;
        } else if (name == QLatin1String("--kind")) {
            // An empty result means the text named no kind.
            filter.kind = issued::kindFromText(value);
            if (!filter.kind)
                return name + QString::fromUtf8(": not 見積書, 請求書 or 納品書: ") + value;
        } else {
            return QStringLiteral("unknown option ") + name;
        }
    }
    return {};
}

// Options are checked before the register is read. Row problems only go to stderr and the list
// still prints with status 0; failing to read the register at all gives 2.
int runList(const QString& folder, const QStringList& options) {
    issued::Filter filter;
    const QString wrong = readFilter(options, filter);
    if (!wrong.isEmpty())
        return cannotRun(wrong + u'\n' + QString::fromUtf8(kUsage));
    QString error;
    const issued::Register reg = issued::readRegisterFile(folder, &error);
    if (!error.isEmpty())
        return cannotRun(error);
    for (const issued::ReadProblem& p : reg.problems)
        print(stderr, QStringLiteral("ledora-issued: ") + p.text + u'\n');
    // select chooses the matching rows and rowsAsCsv writes those of reg.rows.
    const QByteArray csv = issued::rowsAsCsv(reg.rows, issued::select(reg.rows, filter));
    std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // --help and --version count only as the first argument and are answered before any
    // application object exists.
    if (argc >= 2 && std::string_view(argv[1]) == "--help") {
        std::printf("%s\n%s", kUsage, kHelp);
        return 0;
    }
    if (argc >= 2 && std::string_view(argv[1]) == "--version") {
        std::puts("ledora-issued " LEDORA_VERSION_TEXT);
        return 0;
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString usage = QString::fromUtf8(kUsage);
    if (args.size() < 3)
        return cannotRun(usage);
    const QString command = args[1];
    // The folder is checked before the command, so a missing folder is reported even for an
    // unknown command.
    if (!QFileInfo(args[2]).isDir())
        return cannotRun(QString::fromUtf8("フォルダ「%1」がありません。")
                             .arg(QDir::toNativeSeparators(args[2])));
    const QString folder = registerFolder(args[2]);
    // verify takes nothing after FOLDER; any extra argument ends in the usage message.
    if (command == QLatin1String("verify") && args.size() == 3)
        return runVerify(folder);
    if (command == QLatin1String("list"))
        return runList(folder, args.mid(3));
    return cannotRun(usage);
}
