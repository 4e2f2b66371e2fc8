#pragma once
// A folded text per stored record, made once and kept: made again only for a record
// whose fields changed since (see TrackedRows).
#include "records/TrackedRows.h"

#include <functional>
#include <string>
#include <vector>

class FoldedRows {
public:
    // Makes the text of a record from the values of the watched fields, in their order.
    using Fold = std::function<std::string(const PacketTable& table, const std::vector<Value>&)>;

    FoldedRows(QList<QByteArray> fields, Fold fold);

    // Brings the texts up to date with the stored records of `table`; true when any text
    // was made, dropped or moved to another row since the last call.
    bool sync(const PacketTable& table);
    // Folds up to `count` more records after those folded, as a first pass made in steps;
    // true when every record has its text. A sync() then finds what changed meanwhile.
    bool extend(const PacketTable& table, size_t count);
    void clear();

    int size() const { return int(texts_.size()); }
    const std::string& text(int row) const { return texts_[size_t(row)]; }
    // Number of texts folded afresh by the last sync (for tests and measuring).
    int lastFolded() const { return lastFolded_; }

private:
    TrackedRows rows_;
    Fold fold_;
    std::vector<std::string> texts_;
    int lastFolded_ = 0;
};
