#pragma once
// The whole content of a datapacket: fields, dataset properties and rows, with the
// change log already merged.
#include "records/FieldDef.h"
#include "records/Rows.h"

#include <QString>

struct PacketTable {
    QList<FieldDef> fields;
    QList<Property> params; // dataset properties (LCID, DEFAULT_ORDER, ...) in file order
    Rows rows;

    int fieldIndex(QByteArrayView name) const; // letter case ignored; -1 when absent
    // One field of stored row `row`; null for a field the row does not have. Code that
    // reads a few fields of many rows goes through this rather than through whole rows,
    // which would decode every row it touches.
    Value value(size_t row, int field) const {
        return field >= 0 ? rows.value(row, size_t(field)) : Value();
    }
    bool operator==(const PacketTable&) const = default;
};

// A reader's answer: the table, or an error text and an empty table.
struct PacketResult {
    PacketTable table;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
