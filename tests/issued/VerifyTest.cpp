// Verification of a folder after each kind of damage: each is found at its own line, and
// nothing else is reported with it.
#include "IssuedTestSupport.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace issuedtest;
using Type = issued::Finding::Type;

namespace {

// Compares type and line only; the finding's text is checked separately inside the test loop.
struct Found {
    Type type;
    int line;
    bool operator==(const Found&) const = default;
};

// The names are indexed by the enum's integer value, so their order has to follow Finding::Type's
// declaration for gtest's mismatch output to read right.
void PrintTo(const Found& f, std::ostream* os) {
    const char* names[] = {"FileChanged", "FileMissing", "FileUnlisted", "RowChanged",
                           "RowRemoved",  "RowCut",      "Unreadable"};
    *os << names[int(f.type)] << "@" << f.line;
}

// A folder of three documents on lines 2, 3 and 4, each with its own file.
struct Folder {
    QTemporaryDir dir;
    QStringList files;
    QList<QByteArray> lines;

    // lines[0] is the register's first line, so lines[k] is register line k + 1 and the three
    // documents sit at lines[1] to lines[3].
    Folder() {
        for (int n = 1; n <= 3; ++n)
            files << issued::keep(request(dir.path(), invoice(n))).file;
        lines = registerLines(dir.path());
    }
    QString path(const QString& file) const { return QDir(dir.path()).filePath(file); }
};

// Splits on every comma and returns an empty array when the column is past the end.
QByteArray field(const QByteArray& line, int column) {
    return line.split(',').value(column);
}

QByteArray withField(const QByteArray& line, int column, const QByteArray& value) {
    QList<QByteArray> fields = line.split(',');
    fields[column] = value;
    return fields.join(',');
}

// The chain value a row's line should hold after `previous`'s.
QByteArray chainAfter(const QByteArray& previous, const QByteArray& line) {
    // Hashes the previous line's column 21 followed by this line up to its last comma, i.e.
    // without its own final field, as hex SHA-256.
    const QByteArray text = line.left(line.lastIndexOf(','));
    return QCryptographicHash::hash(field(previous, 21) + text, QCryptographicHash::Sha256).toHex();
}

TEST(Verify, FindsEachDamageAtItsLineAndNothingElse) {
    // Column 7 holds the amount and column 21 the chain value that chainAfter recomputes.
    constexpr int Amount = 7;
    constexpr int ChainColumn = 21;
    struct Case {
        const char* what;
        std::function<void(Folder&)> damage;
        std::vector<Found> expected;
    };
    const Case cases[] = {
        {"clean", [](Folder&) {}, {}},
        {"a byte of a file changed",
         [](Folder& f) {
             QByteArray pdf = readAll(f.path(f.files[1]));
             pdf[3] = 'X';
             writeAll(f.path(f.files[1]), pdf);
         },
         {{Type::FileChanged, 3}}},
        {"a file removed",
         [](Folder& f) { QFile::remove(f.path(f.files[1])); },
         {{Type::FileMissing, 3}}},
        {"a file added",
         [](Folder& f) { writeAll(f.path(QStringLiteral("2026/extra.pdf")), "%PDF-1.4"); },
         {{Type::FileUnlisted, 0}}},
        {"a row edited",
         [](Folder& f) {
             f.lines[2] = withField(f.lines[2], Amount, "110001");
             writeLines(f.dir.path(), f.lines);
         },
         {{Type::RowChanged, 3}}},
        {"a row edited, its chain value made again",
         [](Folder& f) {
             f.lines[2] = withField(f.lines[2], Amount, "110001");
             f.lines[2] = withField(f.lines[2], ChainColumn, chainAfter(f.lines[1], f.lines[2]));
             writeLines(f.dir.path(), f.lines);
         },
         {{Type::RowChanged, 4}}},
        // The removed row's file stays behind with no row naming it.
        {"a row removed",
         [](Folder& f) {
             f.lines.removeAt(2);
             writeLines(f.dir.path(), f.lines);
         },
         {{Type::RowRemoved, 3}, {Type::FileUnlisted, 0}}},
        {"the first row removed",
         [](Folder& f) {
             f.lines.removeAt(1);
             writeLines(f.dir.path(), f.lines);
         },
         {{Type::RowRemoved, 2}, {Type::FileUnlisted, 0}}},
        {"the last row cut in half",
         [](Folder& f) {
             writeAll(registerPath(f.dir.path()),
                      "\xEF\xBB\xBF" + f.lines.join("\r\n").chopped(f.lines[3].size() / 2));
         },
         {{Type::RowCut, 4}, {Type::FileUnlisted, 0}}},
        {"a line that is no row",
         [](Folder& f) {
             f.lines.insert(2, "not a row");
             writeLines(f.dir.path(), f.lines);
         },
         {{Type::Unreadable, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case, since each damage rewrites files or the register.
        Folder folder;
        ASSERT_EQ(folder.lines.size(), 4);
        c.damage(folder);
        const issued::Verification v = issued::verify(folder.dir.path());
        std::vector<Found> found;
        for (const issued::Finding& f : v.findings) {
            found.push_back({f.type, f.line});
            EXPECT_FALSE(f.text.isEmpty());
            if (f.line > 0) {
                EXPECT_TRUE(f.text.contains(QString::number(f.line) + u8(" 行目")))
                    << f.text.toStdString();
            }
        }
        EXPECT_EQ(found, c.expected);
        // ok() has to be true exactly when no finding is expected.
        EXPECT_EQ(v.ok(), c.expected.empty());
    }
}

TEST(Verify, SummaryCountsRowsFilesAndFindings) {
    Folder folder;
    issued::Verification v = issued::verify(folder.dir.path());
    EXPECT_EQ(v.summary(), u8("発行済み書類 3 行、ファイル 3 件: すべて正しく保たれています。"));
    QFile::remove(folder.path(folder.files[0]));
    v = issued::verify(folder.dir.path());
    EXPECT_EQ(v.summary(), u8("発行済み書類 3 行、ファイル 3 件: 1 件の問題が見つかりました。"));
    // The missing-file finding names the file that was removed.
    EXPECT_EQ(v.findings.at(0).file, folder.files[0]);
}

TEST(Verify, AFileNameOutsideTheFolderIsNeverOpened) {
    Folder folder;
    folder.lines[1] = withField(folder.lines[1], 16, "../outside.pdf");
    writeLines(folder.dir.path(), folder.lines);
    const issued::Verification v = issued::verify(folder.dir.path());
    bool named = false;
    for (const issued::Finding& f : v.findings)
        named = named ||
                (f.type == Type::FileMissing && f.line == 2 && f.text.contains(u8("フォルダの外")));
    EXPECT_TRUE(named);
}

} // namespace
