#include "records/RecordSearch.h"

#include "platform/Cp932.h"
#include "platform/SearchFold.h"

#include <algorithm>

namespace {

// True when every word of `words` is part of some word of `later`: whatever matches the
// later words then matched these.
bool narrows(const std::vector<std::string>& words, const std::vector<std::string>& later) {
    return std::all_of(words.begin(), words.end(), [&](const std::string& w) {
        return std::any_of(later.begin(), later.end(),
                           [&](const std::string& l) { return l.find(w) != std::string::npos; });
    });
}

} // namespace

void RecordSearch::clear() {
    pieces_.clear();
    kept_.clear();
}

void RecordSearch::prepare(const PacketTable& table) {
    // A record changed: no kept result can be narrowed any more.
    if (pieces_.sync(table))
        kept_.clear();
}

bool RecordSearch::prepareFor(const PacketTable& table, std::chrono::milliseconds budget) {
    return stepFor(budget, [&] { return pieces_.extend(table, TrackedRows::StepRows); });
}

std::vector<char> RecordSearch::match(const PacketTable& table, const QString& query) {
    if (pieces_.sync(table))
        kept_.clear();
    // The records' text went through code page 932, which turned some characters into
    // look-alikes (〜 into ～): the query goes the same way, or it would never find them.
    const std::vector<std::string> words = searchfold::words(cp932::asStored(query));
    const int count = pieces_.size();
    lastSearched_ = 0;
    // A query asked again (a word typed and deleted) is answered by its kept result.
    for (auto kept = kept_.begin(); kept != kept_.end(); ++kept)
        if (kept->words == words && int(kept->match.size()) == count) {
            std::rotate(kept, kept + 1, kept_.end());
            return kept_.back().match;
        }
    // Typing on only narrows a kept result: whatever matches now matched it.
    const Result* base = narrowestKeptFor(words, count);
    Result result{words, pieces_.matchAll(words, base ? &base->match : nullptr, lastSearched_), 0};
    result.matched = int(std::count(result.match.begin(), result.match.end(), 1));
    std::vector<char> out = result.match;
    if (!words.empty())
        keep(std::move(result));
    return out;
}

const RecordSearch::Result* RecordSearch::narrowestKeptFor(const std::vector<std::string>& words,
                                                           int count) const {
    const Result* best = nullptr;
    for (const Result& kept : kept_)
        if (int(kept.match.size()) == count && narrows(kept.words, words) &&
            (!best || kept.matched < best->matched))
            best = &kept;
    return best;
}

void RecordSearch::keep(Result result) {
    if (kept_.size() == KeptResults)
        kept_.erase(kept_.begin());
    kept_.push_back(std::move(result));
}
