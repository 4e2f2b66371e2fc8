#pragma once
// The folded texts the records are searched in, kept as the distinct pieces they are made
// of: a field, or one line of the table. A shop's records share most of their pieces (the
// same goods at the same prices, the same terms, the same customers' addresses), so each
// distinct piece is folded and stored once, and a word is looked for once in each piece,
// not once in each record.
//
// No piece crosses a field or a cell of the table, and no word holds a space, a tab or a
// line break: a word is in a record's text exactly when it is in one of its pieces.
#include "records/TrackedRows.h"

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SearchPieces {
public:
    SearchPieces();

    // Brings the pieces up to date with the stored records of `table`; true when any
    // record's pieces were made, dropped or moved to another row since the last call.
    bool sync(const PacketTable& table);
    // Makes the pieces of up to `count` more records after those made, as a first pass
    // made in steps; true when every record has its pieces. A sync() then finds what
    // changed meanwhile.
    bool extend(const PacketTable& table, size_t count);
    void clear();
    // Forgets which pieces hold the words searched lately.
    void forgetWords() { words_.clear(); }

    // Flags, by row, the records where every one of `words` is in some piece; only those
    // flagged in `among` when it is given. `searched` counts the records looked at.
    std::vector<char> matchAll(const std::vector<std::string>& words,
                               const std::vector<char>* among, int& searched);

    int size() const { return int(rowPieces_.size()); }
    // Records whose pieces were made afresh by the last sync (for tests and measuring).
    int lastFolded() const { return lastFolded_; }
    // Bytes of the folded pieces kept (for measuring).
    size_t foldedBytes() const { return pool_.size(); }
    // The folded text of a record as searched: its pieces, one per line (for tests).
    std::string textOf(int row) const;

private:
    std::vector<uint32_t> piecesOf(const std::vector<Value>& values);
    uint32_t pieceOf(char kind, QByteArrayView raw);
    std::string_view piece(uint32_t id) const;
    // Flags, by piece, those that hold `word`.
    const std::vector<char>& piecesHolding(const std::string& word);

    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    TrackedRows rows_;
    std::vector<std::vector<uint32_t>> rowPieces_; // piece ids by row
    // Every distinct piece, folded, each followed by a line break; pieceEnds_[id] is the
    // end of piece `id` (its line break included).
    std::string pool_;
    std::vector<uint32_t> pieceEnds_;
    // The pieces by the stored bytes they were folded from (a kind letter first, as the
    // same bytes fold otherwise in a cell of the table than in a field).
    std::unordered_map<std::string, uint32_t, ViewHash, std::equal_to<>> byStored_;
    std::string key_; // reused for each lookup
    // The pieces holding each of the words searched lately, newest last: typing on
    // looks only for the word being typed.
    struct WordPieces {
        std::string word;
        std::vector<char> holds; // by piece, as far as the pieces were when last looked at
    };
    static constexpr size_t KeptWords = 32;
    std::vector<WordPieces> words_;
    int lastFolded_ = 0;
};
