#pragma once
// "会計ソフト用に書き出す": the layout, the period of the invoices' 取引日, whether the
// payments come too, and the name of the bank account the money comes into. The dialog
// only asks; its owner asks where to save, builds the file and writes it.
#include "payments/AccountingCsv.h"

#include <QDialog>

class DialogService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class AccountingExportDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on the period `periodFrom`..`periodTo`.
    AccountingExportDialog(const QDate& periodFrom, const QDate& periodTo, DialogService& dialogs,
                           QWidget* parent = nullptr);

    payments::Layout chosenLayout() const;
    payments::ExportRequest request() const;

    QComboBox* layoutBox = nullptr;
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    QCheckBox* withPayments = nullptr;
    QLineEdit* bankAccount = nullptr;
    QPushButton* ok = nullptr;

public slots:
    // OK: a period that ends before it starts is refused, with its reason.
    void accept() override;

private:
    DialogService& dialogs_;
};
