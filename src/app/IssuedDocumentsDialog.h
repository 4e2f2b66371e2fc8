#pragma once
// "発行済み書類...": the register of the data file's issued documents, searched by date
// range, amount range, some of the counterparty's name, the kind and an invoice's
// state, all combined; the rows in a sortable table, Enter or a double click opening the
// PDF; "検証" checks every file and row; "期間を書き出す..." writes the period's files and
// rows as one ZIP. For the invoices: each row's state, the outstanding total of what is
// shown, "入金を記録...", "支払条件..." and "会計ソフト用に書き出す...".
#include "issued/Issued.h"
#include "payments/PaymentTerms.h"

#include <QDialog>

class DialogService;
class IssuedRowsModel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class IssuedDocumentsDialog : public QDialog {
    Q_OBJECT
public:
    // The state combo's entries, in its order.
    enum class StateFilter { All, Overdue, Unsettled, Settled };

    IssuedDocumentsDialog(QString folder, DialogService& dialogs, QWidget* parent = nullptr);

    // The search the controls hold now.
    issued::Filter filter() const;
    StateFilter stateFilter() const;
    void showState(StateFilter state);
    const IssuedRowsModel& rows() const { return *model_; }
    // The terms "支払条件..." opens on.
    void setTerms(const payments::Terms& terms) { terms_ = terms; }

    // The PDF of the table's current row with the desktop's viewer.
    void openCurrent();
    void runVerification();
    void exportPeriod();
    // The payment dialog of the current row's invoice; what it records is appended to the
    // register and the rows are read again.
    void recordPayment();
    void editTerms();
    void exportForAccounting();

signals:
    // "支払条件..." closed with OK on `terms`.
    void termsChanged(const payments::Terms& terms);

private:
    void load();
    void search();
    void showOutstanding();
    void updateButtons();
    const issued::Row* currentRow() const;
    void selectLine(int line);

    QString folder_;
    DialogService& dialogs_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* min_ = nullptr;
    QLineEdit* max_ = nullptr;
    QLineEdit* party_ = nullptr;
    QComboBox* kind_ = nullptr;
    QComboBox* state_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* outstanding_ = nullptr;
    QLabel* problems_ = nullptr;
    QPushButton* payment_ = nullptr;
    IssuedRowsModel* model_ = nullptr;
    payments::Terms terms_;
};
