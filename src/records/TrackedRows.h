#pragma once
// The stored records of a table as they were when last seen, by a few of their fields.
// What is made from those fields (a folded name, a search's texts) is made once and kept,
// and made again only for a record whose fields changed since: a posted edit gives a field
// new bytes, so a changed field is told from an unchanged one without reading its text,
// and a row still in its file's bytes is known by its place in them.
#include "records/PacketTable.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class TrackedRows {
public:
    // Rows taken in one step of a first pass: few enough to look at the clock often.
    static constexpr size_t StepRows = 256;

    explicit TrackedRows(QList<QByteArray> fields);

    // Brings the tracked rows up to date with the stored rows of `table`. For each stored
    // row, the index it had among the tracked rows before, or -1 when it is new or
    // changed; nothing when every row is as it was, in its place.
    std::optional<std::vector<int>> sync(const PacketTable& table);
    // Tracks the next `count` stored rows after those tracked (fewer at the table's end),
    // each as new, so that a long first pass can be made in steps; a later sync() finds
    // what changed meanwhile. Returns the index of the first row it took: 0 when the
    // table's fields changed, and every row tracked before was dropped.
    size_t extend(const PacketTable& table, size_t count);
    void clear();

    size_t size() const { return entries_.size(); }
    // The watched fields' values of tracked row `row`, in the order they were named;
    // null for a field the table does not have.
    const std::vector<Value>& values(size_t row) const { return entries_[row].values; }

private:
    struct Entry {
        std::vector<Value> values; // held, so their bytes stay and cannot be reused
        quint32 place = Rows::NotInSource;
    };
    Entry entryOf(const PacketTable& table, size_t row) const;
    bool sameAt(const PacketTable& table, size_t row) const;
    bool bindFields(const PacketTable& table);

    QList<QByteArray> fieldNames_;
    std::vector<int> fields_; // indexes in the bound table, -1 for a missing field
    QList<FieldDef> boundTo_;
    std::shared_ptr<const RowSource> source_; // held, so no other source takes its address
    std::vector<Entry> entries_;
};

// What is made from each tracked row (a folded text, a list of pieces), in `made` beside
// the rows. Syncs `rows` with `table` and brings `made` along: kept for the rows that
// stayed, moved with those that moved, made afresh by `make` for the rest. Returns how many
// were made afresh, or -1 when nothing changed.
template <typename Made, typename Make>
int syncMade(TrackedRows& rows, const PacketTable& table, std::vector<Made>& made, Make make) {
    const std::optional<std::vector<int>> was = rows.sync(table);
    if (!was)
        return -1;
    std::vector<Made> next(was->size());
    int fresh = 0;
    for (size_t row = 0; row < next.size(); ++row) {
        const int old = (*was)[row];
        if (old >= 0) {
            next[row] = std::move(made[size_t(old)]);
        } else {
            next[row] = make(rows.values(row));
            ++fresh;
        }
    }
    made = std::move(next);
    return fresh;
}

// One step of a first pass: tracks up to `count` more rows and makes theirs. True when
// every row of `table` has what is made from it.
template <typename Made, typename Make>
bool extendMade(TrackedRows& rows, const PacketTable& table, size_t count, std::vector<Made>& made,
                Make make) {
    const size_t first = rows.extend(table, count);
    made.resize(first);
    for (size_t row = first; row < rows.size(); ++row)
        made.push_back(make(rows.values(row)));
    return rows.size() == table.rows.size();
}

// Runs a first pass made in steps: calls `step` (true once the pass is done) until the
// pass is done or about `budget` has gone. True when the pass is done.
template <typename Step> bool stepFor(std::chrono::milliseconds budget, Step step) {
    const auto until = std::chrono::steady_clock::now() + budget;
    while (!step())
        if (std::chrono::steady_clock::now() >= until)
            return false;
    return true;
}
