#pragma once
// "発行済み書類...": the register of the data file's issued documents, searched by date
// range, amount range, a part of the counterparty's name and the kind, all combined; the
// rows in a sortable table, Enter or a double click opening the PDF; "検証" checks every
// file and row; "期間を書き出す..." writes the period's files and rows as one ZIP.
#include "issued/Issued.h"

#include <QDialog>

class DialogService;
class IssuedRowsModel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

class IssuedDocumentsDialog : public QDialog {
    Q_OBJECT
public:
    IssuedDocumentsDialog(QString folder, DialogService& dialogs, QWidget* parent = nullptr);

    // The search the controls hold now.
    issued::Filter filter() const;
    const IssuedRowsModel& rows() const { return *model_; }

    // The PDF of the table's current row with the desktop's viewer.
    void openCurrent();
    void runVerification();
    void exportPeriod();

private:
    void load();
    void search();

    QString folder_;
    DialogService& dialogs_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* min_ = nullptr;
    QLineEdit* max_ = nullptr;
    QLineEdit* party_ = nullptr;
    QComboBox* kind_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* problems_ = nullptr;
    IssuedRowsModel* model_ = nullptr;
};
