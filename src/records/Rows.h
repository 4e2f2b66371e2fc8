#pragma once
// The stored rows of a table. Rows read from a binary file stay in the file's bytes until
// they are first asked for: opening a large file costs one walk over its rows, not a value
// for every field of every record. A row asked for whole is decoded once and kept; value()
// reads one field and keeps nothing, so sorting, filtering and searching by a few fields
// never decode the rest.
#include "records/Value.h"

#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

using Row = std::vector<Value>;

// Where rows not decoded yet are read from: each is known by where it starts.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual Row row(quint32 at) const = 0;
    virtual Value value(quint32 at, size_t field) const = 0;
};

class Rows {
public:
    Rows() = default;
    Rows(std::vector<Row> rows); // NOLINT: a plain list of rows is a Rows
    Rows(std::initializer_list<Row> rows) : Rows(std::vector<Row>(rows)) {}

    size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    void reserve(size_t n);
    void clear();

    const Row& operator[](size_t i) const { return decoded(i); }
    Row& operator[](size_t i) { return decoded(i); }
    const Row& at(size_t i) const { return decoded(slotAt(i)); }
    Row& at(size_t i) { return decoded(slotAt(i)); }
    const Row& front() const { return decoded(0); }
    Row& front() { return decoded(0); }
    const Row& back() const { return decoded(size() - 1); }
    Row& back() { return decoded(size() - 1); }

    // One field of row `i` without decoding the row; null where the row has no such field.
    Value value(size_t i, size_t field) const;
    // Row `i` for a moment: the row itself when it is held decoded, else decoded into
    // `scratch` and not kept (for a pass over every row, as a writer makes).
    const Row& peek(size_t i, Row& scratch) const;
    // Whether row `i` is held decoded (for tests and measuring).
    bool isDecoded(size_t i) const { return slots_[i].at == Decoded; }
    // Where row `i` lies in source(), or NotInSource once it is decoded: a row still in
    // its source is as it was read, so the same place is the same row.
    static constexpr quint32 NotInSource = 0xFFFFFFFF;
    quint32 placeInSource(size_t i) const { return slots_[i].at; }
    const std::shared_ptr<const RowSource>& source() const { return source_; }

    void push_back(Row row);
    void emplace_back(size_t fields) { push_back(Row(fields)); }
    void assign(size_t n, const Row& row);

    // Random access by position; dereferencing decodes.
    template <typename Owner, typename Ref> class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = std::remove_reference_t<Ref>*;
        using reference = Ref;
        Iterator() = default;
        Iterator(Owner* rows, size_t i) : rows_(rows), i_(difference_type(i)) {}
        // A mutable iterator is also a read-only one.
        operator Iterator<const Owner, const Row&>() const { // NOLINT
            return {rows_, size_t(i_)};
        }
        Ref operator*() const { return (*rows_)[size_t(i_)]; }
        pointer operator->() const { return &**this; }
        Ref operator[](difference_type n) const { return (*rows_)[size_t(i_ + n)]; }
        Iterator& operator++() { return ++i_, *this; }
        Iterator operator++(int) { return Iterator(rows_, size_t(i_++)); }
        Iterator& operator--() { return --i_, *this; }
        Iterator operator--(int) { return Iterator(rows_, size_t(i_--)); }
        Iterator& operator+=(difference_type n) { return i_ += n, *this; }
        Iterator& operator-=(difference_type n) { return i_ -= n, *this; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.i_ - b.i_; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.i_ <=> b.i_; }
        size_t index() const { return size_t(i_); }

    private:
        Owner* rows_ = nullptr;
        difference_type i_ = 0;
    };
    using iterator = Iterator<Rows, Row&>;
    using const_iterator = Iterator<const Rows, const Row&>;

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    std::reverse_iterator<const_iterator> rbegin() const { return std::reverse_iterator(end()); }
    std::reverse_iterator<const_iterator> rend() const { return std::reverse_iterator(begin()); }

    iterator insert(const_iterator at, Row row);
    iterator erase(const_iterator at);

    operator std::vector<Row>() const; // NOLINT: every row, decoded

    // Compares the rows' values, decoding both sides.
    bool operator==(const Rows& other) const;

    // --- for the reader of a binary file -----------------------------------------------
    // The source the rows added with pushEncoded() are read from, and the fields whose
    // values the reader hands over with each row: those read for every record as soon
    // as a file is open are then at hand without a walk through each row's bytes.
    void setSource(std::shared_ptr<const RowSource> source, std::vector<size_t> keptFields = {});
    // Adds the row the source has at `at`, with its values of the kept fields in order.
    void pushEncoded(quint32 at, std::span<Value> kept = {});

    // Texts longer than their field's width, by field (0: no limit), are cut to it when
    // read, as an edit would cut them. Rows held decoded are cut at once.
    void setWidths(std::vector<qsizetype> widths);

private:
    static constexpr quint32 Decoded = NotInSource;
    struct Slot {
        Row row;
        quint32 at = Decoded; // where the source has the row, until it is decoded
    };
    size_t slotAt(size_t i) const;
    Row& decoded(size_t i) const;
    void cut(Row& row) const;
    bool tooWide(size_t field, const Value& v) const {
        return field < widths_.size() && widths_[field] > 0 && v.isBytes() &&
               v.bytes().size() > widths_[field];
    }

    // Values of a kept field for the rows not decoded, by row.
    struct Column {
        size_t field;
        std::vector<Value> values;
    };

    mutable std::vector<Slot> slots_;
    std::shared_ptr<const RowSource> source_;
    std::vector<Column> columns_;
    std::vector<qsizetype> widths_;
};
