// Keeping's look at the register. This program writes each row on one line ending in CR LF,
// with a line break inside a field as LF alone, so in its own register every CR LF ends a
// row: the last rows are read from the tail, and a row holding some text is the line around
// where the text is found. The tail's rows are checked to follow one another by their serials;
// a register that is not as we write it is read whole, as before. Whether the chain holds is
// verification's to say: a broken one must not slow every keep.
#include "issued/RegisterLookup.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace issued::format {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// Enough for the last few dozen rows; a row longer than this sends keeping to the whole read.
constexpr qsizetype kTailBytes = 16 * 1024;

const QByteArray& ourStart() {
    static const QByteArray start = kByteOrderMark + headerLine() + "\r\n";
    return start;
}

// As the reader counts them: CR LF, LF and a CR alone each end a line.
int countLineEnds(const QByteArray& bytes) {
    const char* const data = bytes.constData();
    const char* const end = data + bytes.size();
    int count = 0;
    for (const char* at = data;
         (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))); ++at)
        ++count;
    for (const char* at = data;
         (at = static_cast<const char*>(std::memchr(at, '\r', size_t(end - at)))); ++at)
        if (at + 1 == end || at[1] != '\n')
            ++count;
    return count;
}

// Where a text occurs in the register: glibc's memmem, many times faster over megabytes than
// QByteArray::indexOf.
class Finder {
public:
    explicit Finder(const QByteArray& needle) : needle_(needle) {}

    // The next occurrence at or after `from`, or -1.
    qsizetype next(const QByteArray& bytes, qsizetype from) const {
        if (from < 0 || from > bytes.size() || needle_.isEmpty())
            return -1;
        const void* at = ::memmem(bytes.constData() + from, size_t(bytes.size() - from),
                                  needle_.constData(), size_t(needle_.size()));
        return at ? static_cast<const char*>(at) - bytes.constData() : -1;
    }

private:
    QByteArray needle_;
};

} // namespace

RegisterLookup::RegisterLookup(QByteArray bytes)
    : bytes_(std::move(bytes)), lastChain_(firstChain()) {
    if (bytes_.isEmpty() || bytes_ == kByteOrderMark) {
        empty_ = true;
        fromTail_ = true;
        return;
    }
    fromTail_ = readTail();
    if (!fromTail_)
        readWhole();
}

bool RegisterLookup::readTail() {
    if (!bytes_.startsWith(ourStart()) || !bytes_.endsWith("\r\n"))
        return false;
    headerEnd_ = ourStart().size();
    qsizetype at = headerEnd_;
    if (bytes_.size() - kTailBytes > headerEnd_)
        at = bytes_.indexOf("\r\n", bytes_.size() - kTailBytes - 2) + 2;
    const bool fromFirstRow = at == headerEnd_;
    qint64 serial = 0;
    QByteArray chain = firstChain();
    bool anyRow = false;
    while (at < bytes_.size()) {
        const qsizetype end = bytes_.indexOf("\r\n", at) + 2;
        const std::optional<LoneRow> lone = readLoneRow(bytes_, at, end);
        if (!lone)
            return false;
        if ((anyRow || fromFirstRow) && lone->row.serial != serial + 1)
            return false;
        serial = lone->row.serial;
        chain = lone->row.chain.toLatin1();
        anyRow = true;
        at = end;
    }
    if (!anyRow && !fromFirstRow)
        return false;
    lastSerial_ = serial;
    lastChain_ = chain;
    lineCount_ = countLineEnds(bytes_);
    endsWithLineEnd_ = true;
    return true;
}

void RegisterLookup::readWhole() {
    parsed_ = parse(bytes_, Detail::KeysOnly);
    endsWithLineEnd_ = parsed_.endsWithLineEnd;
    lineCount_ = parsed_.lineCount;
    if (!parsed_.links.empty()) {
        lastSerial_ = parsed_.links.back().serial;
        lastChain_ = parsed_.links.back().chain;
    }
}

std::pair<qsizetype, qsizetype> RegisterLookup::lineAround(qsizetype at) const {
    const qsizetype before = at >= 2 ? bytes_.lastIndexOf("\r\n", at - 2) : -1;
    const qsizetype start = before + 2;
    if (before < 0 || start < headerEnd_)
        return {-1, -1};
    return {start, bytes_.indexOf("\r\n", at) + 2};
}

std::vector<Row> RegisterLookup::issuesOfDrawing(const QString& kind, int number,
                                                 const QByteArray& drawingKey) const {
    const auto matches = [&](const Row& row) {
        return row.record == QString::fromUtf8(kRecordIssue) && row.kind == kind &&
               row.number == number && row.drawingKey == drawingKey;
    };
    std::vector<Row> found;
    if (!fromTail_) {
        const std::vector<Row>& rows = parsed_.reg.rows;
        std::copy_if(rows.rbegin(), rows.rend(), std::back_inserter(found), matches);
        return found;
    }
    if (empty_ || drawingKey.isEmpty())
        return found;
    // The key as written, and in capitals as another program may have written it back.
    std::set<qsizetype, std::greater<>> lineStarts;
    const QByteArray hex = drawingKey.toHex();
    std::vector<QByteArray> needles{hex};
    if (hex.toUpper() != hex)
        needles.push_back(hex.toUpper());
    for (const QByteArray& needle : needles) {
        const Finder finder(needle);
        for (qsizetype at = finder.next(bytes_, headerEnd_); at >= 0;
             at = finder.next(bytes_, at + 1))
            if (const qsizetype start = lineAround(at).first; start >= 0)
                lineStarts.insert(start);
    }
    for (const qsizetype start : lineStarts) {
        const std::optional<LoneRow> lone =
            readLoneRow(bytes_, start, bytes_.indexOf("\r\n", start) + 2);
        if (lone && matches(lone->row))
            found.push_back(lone->row);
    }
    return found;
}

bool RegisterLookup::holdsFile(const QString& file) const {
    if (!fromTail_)
        return std::any_of(parsed_.reg.rows.begin(), parsed_.reg.rows.end(),
                           [&](const Row& row) { return row.file == file; });
    if (empty_ || file.isEmpty())
        return false;
    const Finder finder(file.toUtf8());
    for (qsizetype at = finder.next(bytes_, headerEnd_); at >= 0;) {
        const auto [start, end] = lineAround(at);
        if (start >= 0) {
            const std::optional<LoneRow> lone = readLoneRow(bytes_, start, end);
            if (!lone || lone->row.file == file)
                return true;
        }
        at = finder.next(bytes_, std::max(end, at + 1));
    }
    return false;
}

bool RegisterLookup::paymentOnLine(int line) const {
    const QString payment = QString::fromUtf8(kRecordPayment);
    if (!fromTail_)
        return std::any_of(parsed_.reg.rows.begin(), parsed_.reg.rows.end(), [&](const Row& row) {
            return row.line == line && row.record == payment;
        });
    if (empty_ || line < 2 || line > lineCount_)
        return false;
    // The start of the line: past line - 1 line ends, as the reader counts them.
    const char* const data = bytes_.constData();
    qsizetype at = 0;
    for (int passed = 0; passed < line - 1; ++passed) {
        while (data[at] != '\n' && data[at] != '\r')
            ++at;
        at += data[at] == '\r' && data[at + 1] == '\n' ? 2 : 1;
    }
    if (at < headerEnd_ || data[at - 2] != '\r' || data[at - 1] != '\n')
        return false;
    const std::optional<LoneRow> lone = readLoneRow(bytes_, at, bytes_.indexOf("\r\n", at) + 2);
    return lone && lone->row.record == payment;
}

} // namespace issued::format
