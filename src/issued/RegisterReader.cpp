// Reading a register from any bytes: ours, a spreadsheet's re-save, a copy cut short, or
// something else altogether. Each damaged line is named and passed over; the rows around it
// are still read. The work stays linear in the bytes whatever they hold.
#include "issued/RegisterFormat.h"

#include "platform/FileErrorText.h"
#include "platform/SearchFold.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

namespace issued::format {

namespace {

using FieldList = std::vector<QByteArray>;

enum class Outcome {
    Record,       // fields up to a line end or the end of the bytes
    TooLong,      // longer than any row we write
    Unterminated, // a quote opened and never closed within the limits
    CutInQuotes,  // the bytes end inside a quote: a write that stopped
};

struct RecordRead {
    Outcome outcome = Outcome::Record;
    FieldList fields;
    qsizetype end = 0; // where the next record starts
    int lines = 0;     // line ends passed, the record's own included
    bool endedByLineEnd = false;
};

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Past the line end at `at` (CR LF, LF or a lone CR).
qsizetype skipLineEnd(const QByteArray& bytes, qsizetype at) {
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
        return at + 2;
    return at + 1;
}

// One CSV record from `start` into `r`, whose field list is reused from record to record.
// Unquoted fields point into `bytes` without a copy.
void readRecord(const QByteArray& bytes, qsizetype start, RecordRead& r) {
    r.outcome = Outcome::Record;
    r.fields.clear();
    r.end = 0;
    r.lines = 0;
    r.endedByLineEnd = false;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    const qsizetype limit = std::min(size, start + kMaxRecordBytes + 2);
    qsizetype at = start;
    for (;;) {
        // One field.
        if (at < limit && data[at] == '"') {
            QByteArray field;
            ++at;
            for (;;) {
                if (at >= limit) {
                    r.outcome = at >= size ? Outcome::CutInQuotes : Outcome::TooLong;
                    return;
                }
                const char c = data[at];
                if (c == '"') {
                    if (at + 1 < size && data[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                if (isLineEnd(c)) {
                    if (++r.lines > kMaxRecordLines) {
                        r.outcome = Outcome::Unterminated;
                        return;
                    }
                    field += '\n';
                    at = skipLineEnd(bytes, at);
                    continue;
                }
                // The plain run up to the next quote or line end, in one append.
                const qsizetype run = at;
                while (at < limit && data[at] != '"' && !isLineEnd(data[at]))
                    ++at;
                field.append(data + run, at - run);
            }
            // Text after a closing quote is kept as it stands, as spreadsheets read it.
            const qsizetype rest = at;
            while (at < limit && data[at] != ',' && !isLineEnd(data[at]))
                ++at;
            if (at > rest)
                field.append(data + rest, at - rest);
            r.fields.push_back(std::move(field));
        } else {
            const qsizetype begin = at;
            while (at < limit && data[at] != ',' && !isLineEnd(data[at]))
                ++at;
            r.fields.push_back(QByteArray::fromRawData(data + begin, at - begin));
        }
        if (at >= size) {
            r.end = at;
            return;
        }
        if (at >= limit) {
            r.outcome = Outcome::TooLong;
            return;
        }
        if (data[at] == ',') {
            ++at;
            continue;
        }
        r.end = skipLineEnd(bytes, at);
        r.lines += 1;
        r.endedByLineEnd = true;
        return;
    }
}

bool validUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: most of a row's text.
        std::uint64_t word = 0;
        if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0)) {
            p += 8;
            continue;
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

// Plain digits (with a minus) read here; any other form as Qt reads it.
bool parseInteger(QByteArrayView text, qint64& value) {
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    const bool negative = text.front() == '-';
    const QByteArrayView digits = negative ? text.sliced(1) : text;
    if (!digits.isEmpty() && digits.size() <= 18 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        qint64 sum = 0;
        for (const char c : digits)
            sum = sum * 10 + (c - '0');
        value = negative ? -sum : sum;
        return true;
    }
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

bool digitsAt(QByteArrayView t, int at, int count, int& value) {
    value = 0;
    for (int i = at; i < at + count; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        value = value * 10 + (t[i] - '0');
    }
    return true;
}

bool parseDate(QByteArrayView text, QDate& date) {
    date = {};
    if (text.isEmpty())
        return true;
    int y = 0, m = 0, d = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digitsAt(text, 0, 4, y) ||
        !digitsAt(text, 5, 2, m) || !digitsAt(text, 8, 2, d))
        return false;
    date = QDate(y, m, d);
    return date.isValid();
}

// 2026-01-31T10:02:03+09:00 read directly; other ISO forms through Qt.
bool parseDateTime(QByteArrayView text, QDateTime& when) {
    when = {};
    if (text.isEmpty())
        return true;
    QDate date;
    int h = 0, mi = 0, s = 0, oh = 0, om = 0;
    if (text.size() == 25 && text[10] == 'T' && text[13] == ':' && text[16] == ':' &&
        (text[19] == '+' || text[19] == '-') && text[22] == ':' &&
        parseDate(text.first(10), date) && digitsAt(text, 11, 2, h) && digitsAt(text, 14, 2, mi) &&
        digitsAt(text, 17, 2, s) && digitsAt(text, 20, 2, oh) && digitsAt(text, 23, 2, om) &&
        date.isValid()) {
        const QTime time(h, mi, s);
        const int offset = (oh * 3600 + om * 60) * (text[19] == '-' ? -1 : 1);
        if (time.isValid() && offset > -24 * 3600 && offset < 24 * 3600) {
            when = QDateTime(date, time, Qt::OffsetFromUTC, offset);
            return when.isValid();
        }
    }
    // Whole seconds of the years written with four digits: what the register writes back.
    when = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    if (!when.isValid() || when.date().year() < 1 || when.date().year() > 9999) {
        when = {};
        return false;
    }
    when = when.addMSecs(-when.time().msec());
    return true;
}

// "10%:100000:10000;8%:5000:400". On a bad entry the entries before it stay, as read.
bool parseRates(QByteArrayView text, std::vector<RateAmount>& rates) {
    rates.clear();
    if (text.isEmpty())
        return true;
    for (;;) {
        const qsizetype semicolon = text.indexOf(';');
        const QByteArrayView entry = semicolon < 0 ? text : text.first(semicolon);
        const qsizetype first = entry.indexOf(':');
        const qsizetype second = first < 0 ? -1 : entry.sliced(first + 1).indexOf(':');
        if (second < 0)
            return false;
        const QByteArrayView percent = entry.first(first);
        const QByteArrayView subtotal = entry.sliced(first + 1, second);
        const QByteArrayView tax = entry.sliced(first + 2 + second);
        if (tax.contains(':') || !percent.endsWith('%'))
            return false;
        RateAmount rate;
        qint64 ratePercent = 0;
        if (!parseInteger(percent.chopped(1), ratePercent) || percent.size() == 1 ||
            ratePercent < INT_MIN || ratePercent > INT_MAX)
            return false;
        rate.ratePercent = int(ratePercent);
        if (!parseInteger(subtotal, rate.subtotal) || !parseInteger(tax, rate.tax) ||
            subtotal.isEmpty() || tax.isEmpty())
            return false;
        rates.push_back(rate);
        if (semicolon < 0)
            return true;
        text = text.sliced(semicolon + 1);
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parseHex(const QByteArray& text, QByteArray& bytes) {
    bytes.clear();
    if (text.size() % 2 != 0)
        return false;
    if (text.isEmpty()) {
        bytes = QByteArray::fromHex(text);
        return true;
    }
    QByteArray decoded(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        decoded[i] = char(high * 16 + low);
    }
    bytes = std::move(decoded);
    return true;
}

bool wholeChainValue(const QByteArray& chain) {
    return chain.size() == 64 && std::all_of(chain.begin(), chain.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The LF bytes: at least one per row.
size_t lineEnds(const QByteArray& bytes) {
    size_t count = 0;
    const char* at = bytes.constData();
    const char* const end = at + bytes.size();
    while ((at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at))))) {
        ++count;
        ++at;
    }
    return count;
}

QString lineText(int line) {
    return QString::number(line) + QString::fromUtf8(" 行目");
}

class Reader {
public:
    Reader(const QByteArray& bytes, Detail detail) : bytes_(bytes), detail_(detail) {}

    Parsed run() {
        qsizetype at = bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        int line = 1;
        bool first = true;
        if (detail_ != Detail::RowsAndText)
            out_.reg.rows.reserve(lineEnds(bytes_) + 1);
        RecordRead r;
        r.fields.reserve(ColumnCount);
        while (at < bytes_.size()) {
            readRecord(bytes_, at, r);
            if (r.outcome != Outcome::Record) {
                damaged(line, r.outcome);
                // The lines after the start may be rows of their own, swallowed by a quote
                // that a cut row left open: read on from the next line.
                at = nextLine(at);
                ++line;
                first = false;
                continue;
            }
            if (first)
                header(r.fields, line);
            else
                record(r, line);
            first = false;
            at = r.end;
            line += r.lines;
        }
        const bool onlyMark = bytes_ == "\xEF\xBB\xBF";
        out_.endsWithLineEnd = bytes_.isEmpty() || onlyMark || isLineEnd(bytes_.back());
        out_.lineCount = line - (out_.endsWithLineEnd ? 1 : 0);
        out_.reg.endsCut = !out_.endsWithLineEnd;
        return std::move(out_);
    }

    // The bytes as one row alone, ending with its own line end; nothing when they are not.
    std::optional<LoneRow> lone() {
        RecordRead r;
        readRecord(bytes_, 0, r);
        if (r.outcome != Outcome::Record || !r.endedByLineEnd || r.end != bytes_.size())
            return std::nullopt;
        record(r, 1);
        if (out_.reg.rows.size() != 1 || out_.links.size() != 1)
            return std::nullopt;
        return LoneRow{std::move(out_.reg.rows.front()), std::move(out_.links.front().text)};
    }

private:
    qsizetype nextLine(qsizetype at) const {
        const char* data = bytes_.constData();
        const qsizetype size = bytes_.size();
        while (at < size && !isLineEnd(data[at]))
            ++at;
        return at < size ? skipLineEnd(bytes_, at) : size;
    }

    void note(int line, const QString& text) {
        out_.reg.problems.push_back({line, lineText(line) + text});
    }

    void problem(Damage::Kind kind, int line, const QString& text) {
        out_.damages.push_back({kind, line});
        note(line, text);
    }

    void cut(int line) {
        problem(Damage::Kind::Cut, line,
                QString::fromUtf8("は途中で切れています（書き込みが途中で止まったようです）。"));
    }

    void damaged(int line, Outcome outcome) {
        if (outcome == Outcome::CutInQuotes)
            cut(line);
        else
            problem(Damage::Kind::Unreadable, line,
                    outcome == Outcome::TooLong
                        ? QString::fromUtf8("は長すぎるため読めません（台帳の行ではありません）。")
                        : QString::fromUtf8("の引用符 \" が閉じられていないため読めません。"));
    }

    static bool blank(const FieldList& fields) {
        return fields.size() == 1 && fields[0].trimmed().isEmpty();
    }

    void header(const FieldList& fields, int line) {
        if (blank(fields))
            return;
        QByteArray joined;
        for (size_t i = 0; i < fields.size(); ++i)
            joined += (i ? "," : "") + fields[i].trimmed();
        if (joined == headerLine())
            return;
        if (fields.size() == ColumnCount && fields[0].toLongLong() > 0) {
            problem(Damage::Kind::Header, line,
                    QString::fromUtf8("に見出しがなく、行から始まっています。"));
            byPosition_ = false;
            RecordRead first{Outcome::Record, fields, 0, 1, true};
            record(first, line);
            return;
        }
        problem(Damage::Kind::Header, line,
                QString::fromUtf8("の見出しが発行済み書類の台帳のものではありません。"
                                  "列の順に読み取ります。"));
        byPosition_ = true;
    }

    void record(RecordRead& r, int line) {
        FieldList& fields = r.fields;
        if (blank(fields))
            return;
        const bool enough = byPosition_ ? fields.size() >= size_t(ColumnCount)
                                        : fields.size() == size_t(ColumnCount);
        qint64 serial = 0;
        const bool numbered = parseInteger(fields[0].trimmed(), serial) && serial > 0;
        if (!enough) {
            if (numbered && fields.size() < size_t(ColumnCount))
                cut(line);
            else
                problem(Damage::Kind::Unreadable, line,
                        QString::fromUtf8("の列の数が %1 で、台帳の行（%2 列）ではありません。")
                            .arg(fields.size())
                            .arg(int(ColumnCount)));
            return;
        }
        Fields f;
        for (int c = 0; c < ColumnCount; ++c)
            f[size_t(c)] = std::move(fields[size_t(c)]);
        if (!numbered) {
            problem(Damage::Kind::Unreadable, line,
                    QString::fromUtf8("の連番を読めません（台帳の行ではありません）。"));
            return;
        }
        // A chain value short of its 64 digits is a write that stopped inside it (the next
        // row, on a line of its own, may follow it): not a row, and no link of the chain.
        if (!wholeChainValue(f[Chain])) {
            cut(line);
            return;
        }
        // A copy: the fields point into bytes the caller may let go.
        Link link{line, serial, QByteArray(f[Chain].constData(), f[Chain].size()),
                  true, {},     size_t(-1)};
        if (detail_ == Detail::RowsAndText)
            link.text = canonicalText(f);
        bool allUtf8 = true;
        for (const QByteArray& field : f)
            allUtf8 = allUtf8 && validUtf8(field);
        if (!allUtf8) {
            problem(Damage::Kind::Unreadable, line,
                    QString::fromUtf8("に UTF-8 として読めない文字があります。"));
            link.readable = false;
            if (detail_ != Detail::Rows)
                out_.links.push_back(std::move(link));
            return;
        }
        link.row = out_.reg.rows.size();
        if (detail_ != Detail::Rows)
            out_.links.push_back(std::move(link));
        out_.reg.rows.push_back(rowOf(f, line, serial));
    }

    void badValue(int line, int column, const QByteArray& value) {
        // Only the value is lost: the row is kept, and its chain value still covers the text.
        note(line, QString::fromUtf8("の%1「%2」を読めません。")
                       .arg(columnName(column), QString::fromUtf8(value.left(40))));
    }

    Row rowOf(const Fields& f, int line, qint64 serial) {
        Row row;
        row.line = line;
        row.serial = serial;
        row.record = recurring(f[Record]);
        row.kind = recurring(f[KindCol]);
        row.file = QString::fromUtf8(f[File]);
        row.sha256 = QString::fromUtf8(f[Sha256]);
        row.chain = QString::fromUtf8(f[Chain]);
        qint64 number = 0;
        if (!parseInteger(f[Number], number) || number < INT_MIN || number > INT_MAX) {
            number = 0;
            badValue(line, Number, f[Number]);
        }
        row.number = int(number);
        if (!parseHex(f[Drawing], row.drawingKey))
            badValue(line, Drawing, f[Drawing]);
        if (detail_ != Detail::KeysOnly)
            readRest(f, row);
        return row;
    }

    void readRest(const Fields& f, Row& row) {
        const int line = row.line;
        row.method = recurring(f[MethodCol]);
        readParty(f[Party], row);
        row.memo = QString::fromUtf8(f[Memo]);
        row.user = recurring(f[User]);
        row.host = recurring(f[Host]);

        const auto integer = [&](int column, qint64& value) {
            if (!parseInteger(f[size_t(column)], value)) {
                value = 0;
                badValue(line, column, f[size_t(column)]);
            }
        };
        const auto day = [&](int column, QDate& value) {
            if (!parseDate(f[size_t(column)], value))
                badValue(line, column, f[size_t(column)]);
        };
        if (!parseDateTime(f[When], row.when))
            badValue(line, When, f[When]);
        day(Date, row.date);
        integer(Total, row.total);
        integer(Subtotal, row.subtotal);
        integer(Tax, row.tax);
        if (!parseRates(f[Rates], row.rates))
            badValue(line, Rates, f[Rates]);
        day(Due, row.due);
        integer(Fee, row.fee);
        qint64 reverses = 0;
        integer(Reverses, reverses);
        if (reverses < 0 || reverses > INT_MAX) {
            reverses = 0;
            badValue(line, Reverses, f[Reverses]);
        }
        row.reverses = int(reverses);
    }

    // The text of a column whose values recur (記録, 種別, 方法, 利用者, PC名): one string
    // per distinct value, shared by the rows.
    QString recurring(const QByteArray& field) {
        if (field.isEmpty())
            return QString::fromUtf8(field);
        const auto known = texts_.constFind(field);
        if (known != texts_.cend())
            return *known;
        QString text = QString::fromUtf8(field);
        if (texts_.size() < kMostRemembered)
            texts_.insert(field, text);
        return text;
    }

    // The same customers recur: each distinct name is decoded and folded once.
    void readParty(const QByteArray& field, Row& row) {
        const auto known = parties_.constFind(field);
        if (known != parties_.cend()) {
            row.party = known->text;
            row.partyFolded = known->folded;
            return;
        }
        row.party = QString::fromUtf8(field);
        row.partyFolded = searchfold::fold(row.party);
        if (!field.isEmpty() && parties_.size() < kMostRemembered)
            parties_.insert(field, {row.party, row.partyFolded});
    }

    struct KnownParty {
        QString text;
        std::string folded;
    };
    // Enough for every customer of a shop; past it a value is simply decoded again.
    static constexpr qsizetype kMostRemembered = 20000;

    const QByteArray& bytes_;
    const Detail detail_;
    bool byPosition_ = false;
    Parsed out_;
    // Keyed by the field's bytes, which point into bytes_ or are the field's own copy.
    QHash<QByteArray, QString> texts_;
    QHash<QByteArray, KnownParty> parties_;
};

} // namespace

Parsed parse(const QByteArray& bytes, Detail detail) {
    return Reader(bytes, detail).run();
}

std::optional<LoneRow> readLoneRow(const QByteArray& bytes, qsizetype start, qsizetype end) {
    if (start < 0 || end > bytes.size() || start >= end)
        return std::nullopt;
    const QByteArray line = QByteArray::fromRawData(bytes.constData() + start, end - start);
    return Reader(line, Detail::RowsAndText).lone();
}

} // namespace issued::format

namespace issued {

Register readRegister(const QByteArray& bytes) {
    return format::parse(bytes, format::Detail::Rows).reg;
}

Register readRegisterFile(const QString& folder, QString* error) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(kRegisterName));
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = errno;
        if (error)
            *error = QString::fromUtf8("発行済み書類の台帳「%1」を読めません: %2")
                         .arg(QDir::toNativeSeparators(path), fileerror::describe(file, code));
        return {};
    }
    return readRegister(file.readAll());
}

} // namespace issued
