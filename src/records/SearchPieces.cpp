#include "records/SearchPieces.h"

#include "platform/Cp932.h"
#include "platform/SearchFold.h"

#include <algorithm>
#include <cstring>

namespace {

// The fields searched.
const QList<QByteArray> kFields = {"num", "name", "pcode", "addr", "tel", "Sum", "other", "memo"};
constexpr size_t kNumField = 0;
constexpr size_t kSumField = 5;

// Kinds of piece, by how their stored bytes are read.
constexpr char kNumber = 'N';    // the record number, as the grid shows it
constexpr char kText = 'T';      // a text field
constexpr char kTableRow = 'L';  // one row of the stored table text

// As the grid shows the number: at least four digits.
QByteArray numberText(const Value& num) {
    if (num.isNull())
        return {};
    const qint64 value = num.isReal() ? qint64(num.toReal()) : num.toInt();
    const QByteArray digits = QByteArray::number(qAbs(value)).rightJustified(4, '0');
    return value < 0 ? "-" + digits : digits;
}

// One row of the stored table text as the user sees its cells: the quotes around a cell
// and the commas between cells gone, a tab between the cells.
QString tableCells(const QString& row) {
    QString out;
    out.reserve(row.size());
    bool quoted = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
        if (c == u'"') {
            if (quoted && i + 1 < row.size() && row[i + 1] == u'"') {
                out += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == u',' && !quoted) {
            out += u'\t';
        } else {
            out += c;
        }
    }
    return out;
}

// Calls `each` with every row of the stored table text after its first, the column
// titles, which nearly every record shares. Rows end at a line break outside quotes, as
// the table reads them back: at CR LF, a lone CR or a lone LF. Quotes, commas and line
// breaks are single bytes that code page 932 never uses inside a character, so the rows
// are cut from the stored bytes as they are.
template <typename Each> void forEachTableRow(QByteArrayView sum, Each each) {
    qsizetype i = 0;
    while (i < sum.size() && sum[i] != '\r' && sum[i] != '\n')
        ++i;
    bool quoted = false;
    qsizetype start = -1; // the row starts after the title row's line break
    for (; i <= sum.size(); ++i) {
        const bool end = i == sum.size();
        const char c = end ? '\n' : sum[i];
        if (c == '"') {
            quoted = !quoted; // a doubled quote turns it back at once
            continue;
        }
        if (quoted && !end)
            continue;
        if (c != '\r' && c != '\n')
            continue;
        if (start >= 0 && i > start)
            each(sum.sliced(start, i - start));
        start = i + 1;
    }
}

QByteArray borrowed(QByteArrayView bytes) {
    return QByteArray::fromRawData(bytes.data(), bytes.size());
}

std::string foldPiece(char kind, QByteArrayView stored) {
    switch (kind) {
    case kNumber:
        return searchfold::fold(QString::fromLatin1(stored));
    case kTableRow:
        return searchfold::fold(tableCells(cp932::decode(borrowed(stored))));
    default:
        return searchfold::fold(cp932::decode(borrowed(stored)));
    }
}

} // namespace

SearchPieces::SearchPieces() : rows_(kFields) {}

void SearchPieces::clear() {
    rows_.clear();
    rowPieces_.clear();
    pool_.clear();
    pieceEnds_.clear();
    byStored_.clear();
    words_.clear();
    lastFolded_ = 0;
}

std::string_view SearchPieces::piece(uint32_t id) const {
    const uint32_t begin = id == 0 ? 0 : pieceEnds_[id - 1];
    return std::string_view(pool_).substr(begin, pieceEnds_[id] - 1 - begin);
}

uint32_t SearchPieces::pieceOf(char kind, QByteArrayView stored) {
    key_.assign(1, kind);
    key_.append(stored.data(), size_t(stored.size()));
    const auto found = byStored_.find(std::string_view(key_));
    if (found != byStored_.end())
        return found->second;
    const uint32_t id = uint32_t(pieceEnds_.size());
    pool_ += foldPiece(kind, stored);
    pool_ += '\n';
    pieceEnds_.push_back(uint32_t(pool_.size()));
    byStored_.emplace(key_, id);
    return id;
}

std::vector<uint32_t> SearchPieces::piecesOf(const std::vector<Value>& values) {
    std::vector<uint32_t> ids;
    for (size_t k = 0; k < values.size(); ++k) {
        const Value& v = values[k];
        if (k == kNumField) {
            const QByteArray number = numberText(v);
            if (!number.isEmpty())
                ids.push_back(pieceOf(kNumber, number));
            continue;
        }
        // A text field holds bytes; anything else is searched as its text.
        const QByteArray other = v.isBytes() ? QByteArray() : v.toBytes();
        const QByteArrayView stored = v.isBytes() ? v.bytes() : QByteArrayView(other);
        if (k == kSumField)
            forEachTableRow(stored, [&](QByteArrayView row) { ids.push_back(pieceOf(kTableRow, row)); });
        else if (!stored.isEmpty())
            ids.push_back(pieceOf(kText, stored));
    }
    // A piece twice in one record is searched once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids.shrink_to_fit();
    return ids;
}

bool SearchPieces::extend(const PacketTable& table, size_t count) {
    return extendMade(rows_, table, count, rowPieces_,
                      [&](const std::vector<Value>& values) { return piecesOf(values); });
}

bool SearchPieces::sync(const PacketTable& table) {
    const int fresh = syncMade(rows_, table, rowPieces_,
                               [&](const std::vector<Value>& values) { return piecesOf(values); });
    lastFolded_ = std::max(fresh, 0);
    return fresh >= 0;
}

const std::vector<char>& SearchPieces::piecesHolding(const std::string& word) {
    auto known = std::find_if(words_.begin(), words_.end(),
                              [&](const WordPieces& w) { return w.word == word; });
    if (known == words_.end()) {
        if (words_.size() == KeptWords)
            words_.erase(words_.begin());
        words_.push_back({word, {}});
        known = words_.end() - 1;
    } else {
        std::rotate(known, known + 1, words_.end());
        known = words_.end() - 1;
    }
    // Pieces are only ever added: a word is looked for in those added since it last was.
    std::vector<char>& holds = known->holds;
    uint32_t piece = uint32_t(holds.size());
    holds.resize(pieceEnds_.size(), 0);
    if (piece == holds.size())
        return holds;
    // memmem, not find: find stops at every byte equal to the word's first, and in UTF-8
    // most kanji share their first byte.
    const char* from = pool_.data() + (piece == 0 ? 0 : pieceEnds_[piece - 1]);
    const char* const end = pool_.data() + pool_.size();
    while (const void* hit = memmem(from, size_t(end - from), word.data(), word.size())) {
        const uint32_t at = uint32_t(static_cast<const char*>(hit) - pool_.data());
        // The piece of the hit, found by galloping on from the last: a common word is in
        // piece after piece.
        uint32_t step = 1;
        while (piece + step < pieceEnds_.size() && pieceEnds_[piece + step] <= at)
            step *= 2;
        piece = uint32_t(std::upper_bound(pieceEnds_.begin() + piece + step / 2,
                                          pieceEnds_.begin() + std::min<size_t>(piece + step + 1, pieceEnds_.size()),
                                          at) -
                         pieceEnds_.begin());
        holds[piece] = 1;
        from = pool_.data() + pieceEnds_[piece]; // on to the next piece
    }
    return holds;
}

std::vector<char> SearchPieces::matchAll(const std::vector<std::string>& words,
                                         const std::vector<char>* among, int& searched) {
    const size_t count = rowPieces_.size();
    std::vector<char> match(count, 0);
    searched = 0;
    for (size_t row = 0; row < count; ++row)
        if (!among || (*among)[row]) {
            match[row] = 1;
            ++searched;
        }
    // Up to 64 words at a time: a bit per word, set in each piece that holds the word.
    for (size_t first = 0; first < words.size(); first += 64) {
        const size_t last = std::min(words.size(), first + 64);
        std::vector<uint64_t> found(pieceEnds_.size(), 0);
        for (size_t w = first; w < last; ++w) {
            const std::vector<char>& holds = piecesHolding(words[w]);
            const uint64_t bit = uint64_t(1) << (w - first);
            for (size_t piece = 0; piece < holds.size(); ++piece)
                if (holds[piece])
                    found[piece] |= bit;
        }
        const uint64_t all = last - first == 64 ? ~uint64_t(0) : (uint64_t(1) << (last - first)) - 1;
        for (size_t row = 0; row < count; ++row) {
            if (!match[row])
                continue;
            uint64_t has = 0;
            for (const uint32_t id : rowPieces_[row])
                has |= found[id];
            match[row] = has == all;
        }
    }
    return match;
}

std::string SearchPieces::textOf(int row) const {
    std::string out;
    for (const uint32_t id : rowPieces_[size_t(row)]) {
        out += piece(id);
        out += '\n';
    }
    return out;
}
