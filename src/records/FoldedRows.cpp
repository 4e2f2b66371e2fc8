#include "records/FoldedRows.h"

FoldedRows::FoldedRows(QList<QByteArray> fields, Fold fold)
    : rows_(std::move(fields)), fold_(std::move(fold)) {}

void FoldedRows::clear() {
    rows_.clear();
    texts_.clear();
}

bool FoldedRows::sync(const PacketTable& table) {
    lastFolded_ = 0;
    const std::optional<std::vector<int>> was = rows_.sync(table);
    if (!was)
        return false;
    std::vector<std::string> next(was->size());
    for (size_t row = 0; row < next.size(); ++row) {
        const int old = (*was)[row];
        if (old >= 0) {
            next[row] = std::move(texts_[size_t(old)]);
        } else {
            next[row] = fold_(table, rows_.values(row));
            ++lastFolded_;
        }
    }
    texts_ = std::move(next);
    return true;
}
