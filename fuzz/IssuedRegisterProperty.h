#pragma once
// The register of issued documents over any bytes: reading never fails hard; every row and
// every problem is named by a line inside the bytes, rows in line order; the rows read, written
// out as the register writes them and read again, are the same rows, and that text is stable.
#include "FuzzCheck.h"

#include "issued/Issued.h"
#include "platform/SearchFold.h"

#include <cstdint>
#include <string>

namespace fuzzsupport {

inline bool sameRow(const issued::Row& a, const issued::Row& b) {
    return a.serial == b.serial && a.record == b.record && a.when == b.when &&
           a.method == b.method && a.kind == b.kind && a.number == b.number && a.date == b.date &&
           a.total == b.total && a.subtotal == b.subtotal && a.tax == b.tax && a.rates == b.rates &&
           a.party == b.party && a.due == b.due && a.fee == b.fee && a.memo == b.memo &&
           a.reverses == b.reverses && a.file == b.file && a.sha256 == b.sha256 &&
           a.drawingKey == b.drawingKey && a.user == b.user && a.host == b.host &&
           a.chain == b.chain && a.partyFolded == b.partyFolded;
}

inline std::string checkIssuedRegister(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const issued::Register reg = issued::readRegister(bytes);
    const int physicalLines = int(bytes.count('\n') + bytes.count('\r')) + 1;
    int previous = 0;
    std::vector<int> all;
    for (const issued::Row& row : reg.rows) {
        FUZZ_CHECK(row.line > previous && row.line <= physicalLines);
        FUZZ_CHECK(row.partyFolded == searchfold::fold(row.party));
        previous = row.line;
        all.push_back(int(all.size()));
    }
    for (const issued::ReadProblem& p : reg.problems) {
        FUZZ_CHECK(p.line >= 1 && p.line <= physicalLines);
        FUZZ_CHECK(p.text.startsWith(QString::number(p.line)));
    }
    if (!bytes.isEmpty())
        FUZZ_CHECK(reg.endsCut ==
                   (bytes.back() != '\n' && bytes.back() != '\r' && bytes != "\xEF\xBB\xBF"));

    const QByteArray written = issued::rowsAsCsv(reg.rows, all);
    const issued::Register again = issued::readRegister(written);
    FUZZ_CHECK(again.problems.empty());
    FUZZ_CHECK(!again.endsCut);
    FUZZ_CHECK(again.rows.size() == reg.rows.size());
    for (size_t i = 0; i < reg.rows.size(); ++i)
        FUZZ_CHECK(sameRow(again.rows[i], reg.rows[i]));
    FUZZ_CHECK(issued::rowsAsCsv(again.rows, all) == written);
    return {};
}

} // namespace fuzzsupport
