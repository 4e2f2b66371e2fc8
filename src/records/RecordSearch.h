#pragma once
// Finding records by words: a record matches when every word of the search text appears
// in its name, postcode, address, telephone, number, line items, その他 or remarks, in
// the folded form of searchfold (widths, kana kinds and letter case do not count).
#include "records/SearchPieces.h"

#include <QString>

#include <chrono>
#include <string>
#include <vector>

class RecordSearch {
public:
    RecordSearch() = default;

    // One flag per stored record of `table`: set when the record matches `query`. An
    // empty query matches every record.
    std::vector<char> match(const PacketTable& table, const QString& query);
    // Folds the records not folded yet, ahead of the first match().
    void prepare(const PacketTable& table);
    // Folds records of a file just opened for about `budget`, as one step of a first pass
    // made while the window is idle; true when every record is folded. Whatever changed
    // meanwhile is caught up by the next match().
    bool prepareFor(const PacketTable& table, std::chrono::milliseconds budget);
    // Forgets the folded texts (a file was closed).
    void clear();
    // Forgets what earlier queries found, so that the next is searched as if it were the
    // first (for measuring).
    void forgetResults() {
        kept_.clear();
        pieces_.forgetWords();
    }

    // Rows searched in the last match(): fewer than all when the query only added to a
    // recent one, none when it is a recent one again (a word typed and deleted), as long
    // as no record changed meanwhile.
    int lastSearched() const { return lastSearched_; }
    const SearchPieces& pieces() const { return pieces_; }

private:
    struct Result {
        std::vector<std::string> words;
        std::vector<char> match;
        int matched = 0;
    };
    // The results of the latest queries since the records last changed, newest last.
    static constexpr size_t KeptResults = 16;

    const Result* narrowestKeptFor(const std::vector<std::string>& words, int count) const;
    void keep(Result result);

    SearchPieces pieces_;
    std::vector<Result> kept_;
    int lastSearched_ = 0;
};
