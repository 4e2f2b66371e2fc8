/*
 * Keeps one folded text per stored row and hands the tracking of changed rows to extendMade and
 * syncMade. Each call runs the Fold given at construction over the watched field values.
 */
#include "records/FoldedRows.h"

#include <algorithm>

FoldedRows::FoldedRows(QList<QByteArray> fields, Fold fold)
    : rows_(std::move(fields)), fold_(std::move(fold)) {}

void FoldedRows::clear() {
    rows_.clear();
    texts_.clear();
}

bool FoldedRows::extend(const PacketTable& table, size_t count) {
    return extendMade(rows_, table, count, texts_, [&](const std::vector<Value>& values) {
        return fold_(table, values);
    });
}

bool FoldedRows::sync(const PacketTable& table) {
    const int fresh = syncMade(rows_, table, texts_, [&](const std::vector<Value>& values) {
        return fold_(table, values);
    });
    // A negative count from syncMade makes sync return false and is recorded as zero texts folded.
    lastFolded_ = std::max(fresh, 0);
    return fresh >= 0;
}
