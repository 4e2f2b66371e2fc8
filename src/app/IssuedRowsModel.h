#pragma once
// The register's rows as the issued-documents dialog lists them: the rows a search chose,
// sorted by any column without copying a row. An invoice's row shows its account's state.
#include "issued/Issued.h"
#include "payments/InvoiceAccount.h"

#include <QAbstractTableModel>
#include <QDate>

#include <map>
#include <vector>

class IssuedRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Kind, Number, Party, Amount, State, Method, IssuedAt, ColumnCount };

    explicit IssuedRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The register's rows, their invoices' accounts told as of `today`; the model shows
    // none until show() chooses some.
    void setRows(std::vector<issued::Row> rows, const QDate& today);
    const std::vector<issued::Row>& rows() const { return rows_; }
    // The account of an invoice's row; null for any other row.
    const payments::Account* accountOf(const issued::Row& row) const;
    const QDate& today() const { return today_; }
    // Shows the rows of `which` (indexes into rows()), in the sort order last asked for.
    void show(std::vector<int> which);
    // The indexes shown, in the order shown.
    const std::vector<int>& shown() const { return shown_; }
    const issued::Row* rowAt(int viewRow) const;
    qint64 shownTotal() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void applySort();

    std::vector<issued::Row> rows_;
    std::map<int, payments::Account> accounts_; // by invoice number
    QDate today_;
    std::vector<int> shown_;
    int sortColumn_ = IssuedAt;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
