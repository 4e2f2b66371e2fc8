#pragma once
// What keeping needs of a register: its last row, its line count, the rows of one drawing,
// whether a file name is held, the payment row on a line. Where the register is as this
// program writes it (its own header, rows ending in CR LF and chained at its end), these are
// found from its tail and by searching its bytes, so keeping costs the same into a register
// of a hundred thousand rows as into an empty one; any other register is read row by row.
#include "issued/RegisterFormat.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace issued::format {

class RegisterLookup {
public:
    explicit RegisterLookup(QByteArray bytes);

    // No bytes, or only the byte order mark: the header is still to be written.
    bool empty() const { return empty_; }
    bool endsWithLineEnd() const { return endsWithLineEnd_; }
    // Physical lines, the last one counted even without its line end.
    int lineCount() const { return lineCount_; }
    // The last line holding a serial and a whole chain value: 0 and firstChain() when none.
    qint64 lastSerial() const { return lastSerial_; }
    const QByteArray& lastChain() const { return lastChain_; }

    // The 発行 rows of this kind, number and drawing, the latest first.
    std::vector<Row> issuesOfDrawing(const QString& kind, int number,
                                     const QByteArray& drawingKey) const;
    // Whether a row names `file`; where a line naming it cannot be read alone, it counts as
    // held (a version skipped is harmless, a name given twice is not).
    bool holdsFile(const QString& file) const;
    // Whether the row that starts on `line` is a payment.
    bool paymentOnLine(int line) const;

    // False where every row had to be read (the tail was not as this program writes it).
    bool foundFromTail() const { return fromTail_; }

private:
    bool readTail();
    void readWhole();
    // The line of our own writing around `at`: its start and its end past the CR LF; the
    // start is -1 where `at` lies in the header.
    std::pair<qsizetype, qsizetype> lineAround(qsizetype at) const;

    QByteArray bytes_;
    bool fromTail_ = false;
    bool empty_ = false;
    bool endsWithLineEnd_ = true;
    int lineCount_ = 0;
    qint64 lastSerial_ = 0;
    QByteArray lastChain_;
    qsizetype headerEnd_ = 0;
    Parsed parsed_; // when read whole
};

} // namespace issued::format
