/*
 * Works out file-level state for the window from a dataset and a list of recent file names. It
 * finds the largest record number to build on, puts a file name at the front of the recent list,
 * and turns that list into menu captions and visibility. It also builds the window title from the
 * application title and the file's bare name.
 */
#include "records/FileState.h"

#include "records/Dataset.h"

#include <QList>

#include <algorithm>
#include <cmath>

qint32 LastRecordNumber(Dataset& records) {
    // Every record of the file counts, not only those the chosen tab shows: a number
    // hidden by the tab must not be handed out a second time.
    records.first();
    qint32 largest = 0;
    const int num = records.fieldIndex("num");
    if (num < 0)
        return largest;
    const PacketTable& table = records.content();
    // Reads one field per row through the table, so no whole row is decoded. Whole numbers count
    // as they are. A finite real inside the qint32 range is rounded, so 41.6 counts as 42. No
    // rows, or only negative numbers, give 0.
    for (size_t row = 0; row < table.rows.size(); ++row) {
        const Value v = table.value(row, num);
        if (v.isInt())
            largest = std::max(largest, v.toInt());
        else if (v.isReal() && std::isfinite(v.toReal()) && std::abs(v.toReal()) < 2147483648.0)
            largest = std::max(largest, qint32(std::llround(v.toReal())));
    }
    return largest;
}

HistoryList AddToHistory(const HistoryList& history, const QString& name) {
    QList<QString> list;
    for (const QString& entry : history)
        if (!entry.isEmpty())
            list.append(entry);
    // An empty name leaves the list as it is, apart from dropping empty entries. An existing name
    // moves to the front, so [a, b, c] with b gives [b, a, c]. A new name is put first.
    if (!name.isEmpty()) {
        if (list.isEmpty()) {
            list.append(name);
        } else {
            const qsizetype lastEqual = list.lastIndexOf(name);
            if (lastEqual >= 0)
                list.move(lastEqual, 0);
            else
                list.prepend(name);
        }
    }
    HistoryList out;
    // Entries past the fixed size of HistoryList fall off the end. Any slots not filled stay
    // empty.
    for (qsizetype i = 0; i < qsizetype(out.size()) && i < list.size(); ++i)
        out[size_t(i)] = list[i];
    return out;
}

HistoryMenuState RefreshHistoryMenu(const HistoryList& history) {
    HistoryMenuState state;
    for (size_t k = 0; k < history.size(); ++k) {
        state.visible[k] = !history[k].isEmpty();
        state.captions[k] = history[k];
        // Becomes true as soon as any entry is shown.
        state.n8Enabled = state.n8Enabled || state.visible[k];
    }
    return state;
}

QString WindowTitle(const QString& currentFileName) {
    const QString title = QString::fromUtf8(ApplicationTitle);
    if (currentFileName.isEmpty())
        return title;
    qsizetype cut = -1;
    // Cuts after the last of the three separators. "C:\\dir\\list.txt" gives "list.txt". With no
    // separator, cut stays -1 and the whole name is kept.
    for (const QChar sep : {QChar('\\'), QChar(':'), QChar('/')})
        cut = std::max(cut, currentFileName.lastIndexOf(sep));
    return title + QStringLiteral(" - ") + currentFileName.mid(cut + 1);
}
