#include "records/TrackedRows.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Two values are the same when they are the very same bytes, or equal numbers. Bytes
// are never changed once a value points at them, so the same bytes are the same text.
bool sameValue(const Value& a, const Value& b) {
    if (a.isBytes() && b.isBytes())
        return a.bytes().data() == b.bytes().data() && a.bytes().size() == b.bytes().size();
    return a == b;
}

bool sameValues(const std::vector<Value>& a, const std::vector<Value>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameValue);
}

size_t identityHash(const std::vector<Value>& values) {
    size_t h = 0;
    for (const Value& v : values) {
        size_t part = 0;
        if (v.isBytes())
            part = std::hash<const void*>()(v.bytes().data()) ^ size_t(v.bytes().size());
        else if (v.isReal()) {
            const double d = v.toReal();
            std::memcpy(&part, &d, std::min(sizeof part, sizeof d));
        } else {
            part = size_t(v.toInt());
        }
        h = h * 1000003u ^ part;
    }
    return h;
}

} // namespace

TrackedRows::TrackedRows(QList<QByteArray> fields) : fieldNames_(std::move(fields)) {}

void TrackedRows::clear() {
    entries_.clear();
    boundTo_.clear();
    fields_.clear();
    source_.reset();
}

// Binds the field names to `table`'s fields; true when they were bound otherwise before,
// and so every tracked row was dropped.
bool TrackedRows::bindFields(const PacketTable& table) {
    if (table.fields == boundTo_ && !fields_.empty())
        return false;
    const bool hadRows = !entries_.empty();
    clear();
    boundTo_ = table.fields;
    for (const QByteArray& name : fieldNames_)
        fields_.push_back(table.fieldIndex(name));
    return hadRows;
}

TrackedRows::Entry TrackedRows::entryOf(const PacketTable& table, size_t row) const {
    Entry entry;
    entry.values.reserve(fields_.size());
    for (const int f : fields_)
        entry.values.push_back(f >= 0 ? table.value(row, f) : Value());
    entry.place = table.rows.placeInSource(row);
    return entry;
}

bool TrackedRows::sameAt(const PacketTable& table, size_t row) const {
    const Entry& entry = entries_[row];
    if (entry.place != Rows::NotInSource && entry.place == table.rows.placeInSource(row) &&
        table.rows.source() == source_)
        return true;
    for (size_t k = 0; k < fields_.size(); ++k)
        if (fields_[k] >= 0 && !sameValue(entry.values[k], table.value(row, fields_[k])))
            return false;
    return true;
}

size_t TrackedRows::extend(const PacketTable& table, size_t count) {
    bindFields(table);
    if (entries_.empty())
        source_ = table.rows.source();
    const size_t first = entries_.size();
    const size_t end = std::max(first, std::min(table.rows.size(), first + count));
    for (size_t row = first; row < end; ++row)
        entries_.push_back(entryOf(table, row));
    return first;
}

std::optional<std::vector<int>> TrackedRows::sync(const PacketTable& table) {
    const size_t count = table.rows.size();
    const bool rebound = bindFields(table);
    // Mostly nothing changed since the last call.
    if (!rebound && entries_.size() == count) {
        size_t i = 0;
        while (i < count && sameAt(table, i))
            ++i;
        if (i == count)
            return std::nullopt;
    }
    // A record was edited, added or removed, so others may have moved: each keeps its
    // place where it stayed, or is found again by its values.
    std::unordered_multimap<size_t, size_t> byValues;
    bool hashed = false;
    std::vector<char> taken(entries_.size(), 0);
    std::vector<int> was(count, -1);
    std::vector<Entry> next(count);
    for (size_t i = 0; i < count; ++i) {
        if (i < entries_.size() && !taken[i] && sameAt(table, i)) {
            next[i] = std::move(entries_[i]);
            next[i].place = table.rows.placeInSource(i);
            taken[i] = 1;
            was[i] = int(i);
            continue;
        }
        if (!hashed) {
            for (size_t old = 0; old < entries_.size(); ++old)
                byValues.emplace(identityHash(entries_[old].values), old);
            hashed = true;
        }
        next[i] = entryOf(table, i);
        const auto [begin, end] = byValues.equal_range(identityHash(next[i].values));
        const auto found = std::find_if(begin, end, [&](const auto& item) {
            return !taken[item.second] && sameValues(entries_[item.second].values, next[i].values);
        });
        if (found != end) {
            taken[found->second] = 1;
            was[i] = int(found->second);
        }
    }
    entries_ = std::move(next);
    source_ = table.rows.source();
    return was;
}
