#pragma once
// Inside the register module: the columns, the canonical text of a row that its chain
// value covers, and the reader's fuller result that verification and keeping need.
#include "issued/Issued.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace issued::format {

enum Column {
    Serial,
    Record,
    When,
    MethodCol,
    KindCol,
    Number,
    Date,
    Total,
    Subtotal,
    Tax,
    Rates,
    Party,
    Due,
    Fee,
    Memo,
    Reverses,
    File,
    Sha256,
    Drawing,
    User,
    Host,
    Chain,
    ColumnCount
};

using Fields = std::array<QByteArray, ColumnCount>;

// 連番, 記録 ... by column.
QString columnName(int column);

// 連番,記録,... as the register's first line holds them, without the line end.
const QByteArray& headerLine();

// The chain value before the first row.
const QByteArray& firstChain();

// One field as written: in quotes only when it needs them.
QByteArray quoted(const QByteArray& field);
// The fields before 連鎖値, each as written, joined with commas: what the chain covers.
QByteArray canonicalText(const Fields& fields);
// SHA-256 over the previous chain value and the row's text, lower-case hex.
QByteArray chainValue(const QByteArray& previousChain, const QByteArray& text);

// A row's fields in the register's text forms (the chain value as the row holds it).
Fields fieldsOf(const Row& row);
// The row's line as written: its text, its chain value, CR LF.
QByteArray lineOf(const Fields& fields);

QString dateTimeText(const QDateTime& when);
QString ratesText(const std::vector<RateAmount>& rates);

// A row's file name that stays inside the folder: relative, without "..", not empty.
bool safeFileName(const QString& name);
// The SHA-256 of the file's bytes, lower-case hex; empty when it cannot be read.
QString fileSha256(const QString& path);

// A line that is not a row of the register, and why.
struct Damage {
    enum class Kind { Cut, Unreadable, Header };
    Kind kind = Kind::Unreadable;
    int line = 0;
};

// A line that holds a row's serial and chain value but whose text cannot be read (bytes that
// are not UTF-8): it still links the chain for the rows after it.
struct Link {
    int line = 0;
    qint64 serial = 0;
    QByteArray chain;
    bool readable = true;    // false: a Damage of kind Unreadable names the line
    QByteArray text;         // canonical text, when asked for
    size_t row = size_t(-1); // index into Register::rows when readable
};

struct Parsed {
    Register reg;
    std::vector<Damage> damages; // in line order, each with a ReadProblem of its own
    std::vector<Link> links;     // every line that carries a serial and a chain value
    int lineCount = 0;           // physical lines, the last one counted even without its end
    bool endsWithLineEnd = true; // false: a row appended must start on a new line
};

enum class Detail {
    Rows,        // every field of every row, as readRegister gives them (no links)
    RowsAndText, // and each link's canonical text, for verification
    KeysOnly, // only what keeping needs: 記録, 種別, 番号, ファイル名, SHA-256, 描画
};
// The reader behind readRegister.
Parsed parse(const QByteArray& bytes, Detail detail);

// One row read alone, as keeping reads the few rows it looks up.
struct LoneRow {
    Row row;
    QByteArray text; // the canonical text its chain value covers
};
// bytes[start, end) as one row: a record of every column ending exactly at `end` with its line
// end, numbered, with a whole chain value and UTF-8 text; nothing when it is anything else.
std::optional<LoneRow> readLoneRow(const QByteArray& bytes, qsizetype start, qsizetype end);

// The longest record the reader takes; anything longer is named and skipped.
inline constexpr qsizetype kMaxRecordBytes = 64 * 1024;
// The most physical lines one quoted record may span.
inline constexpr int kMaxRecordLines = 100;

} // namespace issued::format
