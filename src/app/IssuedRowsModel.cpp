/*
 * Keeps all of a register's rows and the payment account for each invoice number, and shows a
 * chosen subset of them as a Qt table. setRows() replaces the rows and accounts and empties the
 * shown list. Nothing appears until show() passes indexes into rows(). Sorting reorders only the
 * shown_ indexes, never the rows. The column and order from the last sort() call are applied again
 * on each show(). Every reset is wrapped in begin/endResetModel, so attached views re-read all
 * their rows.
 */
#include "app/IssuedRowsModel.h"

#include "payments/RegisterAccounts.h"

#include <QBrush>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace {

const char* const kHeaders[] = {"日付", "種別", "番号", "取引先",
                                "金額", "状態", "方法", "発行日時"};

// Where a row sorts by its state: the late first, then the open, the settled, and the
// rows that are no invoice; within a state, the larger remaining amount first.
std::pair<int, qint64> stateKey(const payments::Account* account, const QDate& today) {
    // A row with no account ranks 5 with a zero amount. This covers a non-invoice row and an
    // invoice whose number has no account.
    if (!account)
        return {5, 0};
    const int rank = account->overdue(today) ? 0 : 1 + int(account->state);
    // Negating the remaining amount makes larger amounts sort first in ascending order. Example:
    // remaining 30000 gives -30000, which sorts before 5000's -5000.
    return {rank, -account->remaining()};
}

// Register order breaks ties, so equal keys keep the order they were issued in.
template <typename Key>
void sortBy(std::vector<int>& which, const std::vector<issued::Row>& rows, Qt::SortOrder order,
            Key key) {
    std::stable_sort(which.begin(), which.end(), [&](int a, int b) {
        // Binding const auto& to a returned reference avoids a copy. Binding it to a returned
        // value, such as stateKey's pair, extends that value's life for the comparison.
        const auto& ka = key(rows[size_t(a)]);
        const auto& kb = key(rows[size_t(b)]);
        // Descending order swaps the operands instead of negating the test. This keeps a strict
        // ordering: equal keys compare false both ways, so stable_sort leaves them where they
        // were.
        return order == Qt::AscendingOrder ? ka < kb : kb < ka;
    });
}

} // namespace

void IssuedRowsModel::setRows(std::vector<issued::Row> rows, const QDate& today) {
    beginResetModel();
    rows_ = std::move(rows);
    accounts_.clear();
    // Accounts are keyed by invoice number. If two accounts share a number, emplace keeps the
    // first and drops the later one.
    for (payments::Account& account : payments::accountsOf(rows_))
        accounts_.emplace(account.number, std::move(account));
    today_ = today;
    // The shown list is emptied so that indexes chosen against the old rows are never used on the
    // new ones.
    shown_.clear();
    endResetModel();
}

const payments::Account* IssuedRowsModel::accountOf(const issued::Row& row) const {
    if (!payments::isInvoiceRow(row))
        return nullptr;
    const auto it = accounts_.find(row.number);
    // An invoice row whose number has no account gets null, the same as a row that is no invoice.
    return it == accounts_.end() ? nullptr : &it->second;
}

void IssuedRowsModel::show(std::vector<int> which) {
    beginResetModel();
    shown_ = std::move(which);
    applySort();
    endResetModel();
}

const issued::Row* IssuedRowsModel::rowAt(int viewRow) const {
    if (viewRow < 0 || viewRow >= int(shown_.size()))
        return nullptr;
    // A view row is a position in shown_, which holds the index into rows_. So once the table is
    // sorted, view row 0 need not be rows_[0].
    return &rows_[size_t(shown_[size_t(viewRow)])];
}

qint64 IssuedRowsModel::shownTotal() const {
    // Sums only the shown rows, in qint64, starting from zero. An empty selection gives 0.
    return std::accumulate(shown_.begin(), shown_.end(), qint64(0),
                           [this](qint64 sum, int i) { return sum + rows_[size_t(i)].total; });
}

int IssuedRowsModel::rowCount(const QModelIndex& parent) const {
    // The model is flat: any valid parent has no children.
    return parent.isValid() ? 0 : int(shown_.size());
}

int IssuedRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant IssuedRowsModel::data(const QModelIndex& index, int role) const {
    const issued::Row* row = rowAt(index.row());
    if (!row)
        return {};
    if (role == Qt::TextAlignmentRole) {
        const bool figure = index.column() == Number || index.column() == Amount;
        // Numbers and amounts are right-aligned. Every other column is left-aligned.
        return int((figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role == Qt::ForegroundRole && index.column() == State) {
        const payments::Account* account = accountOf(*row);
        // Only an overdue account turns the state red. Every other row keeps the view's default
        // colour.
        return account && account->overdue(today_) ? QVariant(QBrush(Qt::red)) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Date:
        return row->date.toString(QStringLiteral("yyyy/MM/dd"));
    case Kind:
        return row->kind;
    case Number:
        // Pads to four digits with zeros: 42 shows as "0042". A longer number is not cut, so 12345
        // stays "12345".
        return QStringLiteral("%1").arg(row->number, 4, 10, QLatin1Char('0'));
    case Party:
        return row->party;
    case Amount:
        return payments::yen(row->total);
    case State: {
        const payments::Account* account = accountOf(*row);
        return account ? account->text(today_) : QString();
    }
    case Method:
        return row->method;
    case IssuedAt:
        return row->when.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    default:
        return {};
    }
}

QVariant IssuedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    return QString::fromUtf8(kHeaders[section]);
}

void IssuedRowsModel::sort(int column, Qt::SortOrder order) {
    // A column outside the range leaves both the order and the remembered sort column unchanged.
    if (column < 0 || column >= ColumnCount)
        return;
    beginResetModel();
    sortColumn_ = column;
    sortOrder_ = order;
    applySort();
    endResetModel();
}

void IssuedRowsModel::applySort() {
    using issued::Row;
    switch (sortColumn_) {
    case Date:
        sortBy(
            shown_, rows_, sortOrder_, [](const Row& r) -> const auto& { return r.date; });
        break;
    case Kind:
        sortBy(
            shown_, rows_, sortOrder_, [](const Row& r) -> const auto& { return r.kind; });
        break;
    case Number:
        sortBy(
            shown_, rows_, sortOrder_, [](const Row& r) -> const auto& { return r.number; });
        break;
    case Party:
        // Party sorts by partyFolded rather than by the party text shown in the cell.
        sortBy(
            shown_, rows_, sortOrder_, [](const Row& r) -> const auto& { return r.partyFolded; });
        break;
    case Amount:
        sortBy(
            shown_, rows_, sortOrder_, [](const Row& r) -> const auto& { return r.total; });
        break;
    case State:
        sortBy(shown_, rows_, sortOrder_,
               [this](const Row& r) { return stateKey(accountOf(r), today_); });
        break;
    case Method:
        sortBy(
            shown_, rows_, sortOrder_, [](const Row& r) -> const auto& { return r.method; });
        break;
    default:
        // IssuedAt and any unknown column sort by each row's line field.
        sortBy(
            shown_, rows_, sortOrder_, [](const Row& r) -> const auto& { return r.line; });
        break;
    }
}
