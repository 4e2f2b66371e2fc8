// Searching the register: every condition set must hold. The counterparty is matched in
// the folded form the reader keeps, so a search costs one pass over the rows.
#include "issued/Issued.h"

#include "platform/SearchFold.h"

#include <algorithm>

namespace issued {

std::vector<int> select(const std::vector<Row>& rows, const Filter& filter) {
    const std::vector<std::string> words = searchfold::words(filter.party);
    const QString kind = filter.kind ? kindText(*filter.kind) : QString();
    const QString output = QString::fromUtf8(kRecordIssue);
    const bool dated = filter.from.isValid() || filter.to.isValid();
    std::vector<int> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (filter.issuesOnly && row.record != output)
            continue;
        if (dated && (!row.date.isValid() || (filter.from.isValid() && row.date < filter.from) ||
                      (filter.to.isValid() && row.date > filter.to)))
            continue;
        if ((filter.min && row.total < *filter.min) || (filter.max && row.total > *filter.max))
            continue;
        if (filter.kind && row.kind != kind)
            continue;
        const bool named = std::all_of(words.begin(), words.end(), [&](const std::string& word) {
            return row.partyFolded.find(word) != std::string::npos;
        });
        if (named)
            out.push_back(int(i));
    }
    return out;
}

} // namespace issued
