#pragma once
// The whole content of a datapacket: fields, dataset properties and rows, with the
// change log already merged.
#include "records/FieldDef.h"
#include "records/Value.h"

#include <QString>

#include <vector>

using Row = std::vector<Value>;

struct PacketTable {
    QList<FieldDef> fields;
    QList<Property> params; // dataset properties (LCID, DEFAULT_ORDER, ...) in file order
    std::vector<Row> rows;

    int fieldIndex(QByteArrayView name) const; // letter case ignored; -1 when absent
    // One field of stored row `row`; null for a field the row does not have. Code that
    // reads a few fields of many rows goes through this rather than through whole rows.
    Value value(size_t row, int field) const {
        const Row& r = rows[row];
        return field >= 0 && size_t(field) < r.size() ? r[size_t(field)] : Value();
    }
    bool operator==(const PacketTable&) const = default;
};

// A reader's answer: the table, or an error text and an empty table.
struct PacketResult {
    PacketTable table;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
