/*
 * Holds each row either decoded in its slot or as a place in a shared RowSource. Rows are decoded
 * on first whole-row access. Beside the slots, each kept field has a column with one value per
 * slot, so value() can answer for undecoded rows without reading the source. insert, erase,
 * push_back, pushEncoded and reserve keep every column the same length as the slots. Width limits
 * cut long texts on decode and in setWidths.
 */
#include "records/Rows.h"

#include "platform/Cp932.h"

#include <stdexcept>

// Rows given as a list are all held decoded.
Rows::Rows(std::vector<Row> rows) {
    slots_.reserve(rows.size());
    for (Row& row : rows)
        slots_.push_back(Slot{std::move(row), Decoded});
}

void Rows::clear() {
    slots_.clear();
    source_.reset();
    columns_.clear();
}

void Rows::reserve(size_t n) {
    slots_.reserve(n);
    for (Column& column : columns_)
        column.values.reserve(n);
}

void Rows::push_back(Row row) {
    slots_.push_back(Slot{std::move(row), Decoded});
    for (Column& column : columns_)
        column.values.emplace_back();
}

void Rows::setSource(std::shared_ptr<const RowSource> source, std::vector<size_t> keptFields) {
    source_ = std::move(source);
    columns_.clear();
    for (const size_t field : keptFields) {
        columns_.push_back(Column{field, {}});
        // Rows already present get null column values, which are only read while a row is
        // undecoded.
        columns_.back().values.resize(slots_.size());
    }
}

void Rows::pushEncoded(quint32 at, std::span<Value> kept) {
    Q_ASSERT(kept.size() == columns_.size());
    slots_.push_back(Slot{{}, at});
    for (size_t k = 0; k < columns_.size(); ++k)
        columns_[k].values.push_back(k < kept.size() ? std::move(kept[k]) : Value());
}

size_t Rows::slotAt(size_t i) const {
    if (i >= slots_.size())
        throw std::out_of_range("Rows::at");
    return i;
}

// slots_ is mutable, so const readers also decode and keep the row. cut runs once here, and later
// reads see the shortened text.
Row& Rows::decoded(size_t i) const {
    Slot& slot = slots_[i];
    if (slot.at != Decoded) {
        slot.row = source_->row(slot.at);
        slot.at = Decoded;
        cut(slot.row);
    }
    return slot.row;
}

// Order: decoded row, then kept column, then source. With width 10, a 14-byte text in a column or
// source is too wide. The row is then decoded and the cut value returned.
Value Rows::value(size_t i, size_t field) const {
    const Slot& slot = slots_[i];
    if (slot.at == Decoded)
        return field < slot.row.size() ? slot.row[field] : Value();
    for (const Column& column : columns_)
        if (column.field == field && !tooWide(field, column.values[i]))
            return column.values[i];
    Value v = source_->value(slot.at, field);
    // A text too long for its field is read from the row as it is kept, cut once.
    return tooWide(field, v) ? decoded(i)[field] : v;
}

const Row& Rows::peek(size_t i, Row& scratch) const {
    const Slot& slot = slots_[i];
    if (slot.at == Decoded)
        return slot.row;
    // The slot is left undecoded, and the cut copy lives only in scratch.
    scratch = source_->row(slot.at);
    cut(scratch);
    return scratch;
}

void Rows::assign(size_t n, const Row& row) {
    slots_.assign(n, Slot{row, Decoded});
    // Every slot is now decoded, so the columns are no longer needed.
    columns_.clear();
}

Rows::iterator Rows::insert(const_iterator at, Row row) {
    const size_t i = at.index();
    slots_.insert(slots_.begin() + std::ptrdiff_t(i), Slot{std::move(row), Decoded});
    for (Column& column : columns_)
        column.values.emplace(column.values.begin() + std::ptrdiff_t(i));
    return {this, i};
}

Rows::iterator Rows::erase(const_iterator at) {
    const size_t i = at.index();
    slots_.erase(slots_.begin() + std::ptrdiff_t(i));
    for (Column& column : columns_)
        column.values.erase(column.values.begin() + std::ptrdiff_t(i));
    return {this, i};
}

Rows::operator std::vector<Row>() const {
    std::vector<Row> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        out.push_back(decoded(i));
    return out;
}

bool Rows::operator==(const Rows& other) const {
    if (size() != other.size())
        return false;
    for (size_t i = 0; i < size(); ++i)
        if (decoded(i) != other.decoded(i))
            return false;
    return true;
}

void Rows::setWidths(std::vector<qsizetype> widths) {
    widths_ = std::move(widths);
    // Undecoded rows are not touched here and are cut when they are decoded.
    for (Slot& slot : slots_)
        if (slot.at == Decoded)
            cut(slot.row);
}

void Rows::cut(Row& row) const {
    // Fields past the end of widths_ are never cut.
    for (size_t f = 0; f < row.size() && f < widths_.size(); ++f)
        if (tooWide(f, row[f]))
            row[f] = Value::fromBytes(cp932::cutToWidth(row[f].toBytes(), widths_[f]));
}
