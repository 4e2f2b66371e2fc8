#pragma once
// The customers of earlier documents, for filling a returning customer's details: each
// distinct name (folded as searchfold folds) once, by the newest record that bears it.
#include "records/FoldedRows.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct Customer {
    // As stored (CP932), from the customer's newest record.
    QByteArray name;
    QByteArray cate;
    QByteArray honorifics;
    QByteArray pcode;
    QByteArray addr;
    QByteArray tel;
};

class CustomerIndex {
public:
    CustomerIndex();

    // The reading of a name typed through the input method (やまだ for 山田), kept for the
    // run: the data file has no place for it.
    void rememberReading(const QString& name, const QString& reading);

    // Customers whose name begins with `typed`, or whose remembered reading does; with a
    // reading of what was typed (`typedReading`, from the input method), also those whose
    // name or reading begins with that. Newest document first, each name once, at most
    // `limit`; the record numbered `skipNum` (the one being written) is not counted.
    std::vector<Customer> lookup(const PacketTable& table, const QString& typed,
                                 const QString& typedReading, std::optional<qint32> skipNum,
                                 int limit = 20);
    void clear();
    // Folds names of a file just opened for about `budget`, as one step of a first pass
    // made while the window is idle; true when every name is folded.
    bool prepareFor(const PacketTable& table, std::chrono::milliseconds budget);

private:
    FoldedRows names_;
    QHash<QByteArray, std::string> readings_; // folded name -> folded reading
};
