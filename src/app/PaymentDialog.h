#pragma once
// "入金を記録": a payment on one invoice (the day the money came in, the amount, the bank
// fee the customer deducted, a note), or the correction of a payment recorded earlier:
// its standing payments are listed, and 取り消す on one records the row that reverses it.
// The dialog only says what to record; its owner appends the row to the register.
#include "issued/Issued.h"
#include "payments/InvoiceAccount.h"

#include <QDialog>

class DialogService;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

class PaymentDialog : public QDialog {
    Q_OBJECT
public:
    PaymentDialog(const payments::Account& account, DialogService& dialogs,
                  QWidget* parent = nullptr);

    // What OK or 取り消す took: the number, counterparty, date, amounts, note and, for a
    // correction, the line it reverses. The register's folder, the time and the user are
    // the owner's to fill.
    const issued::PaymentRequest& request() const { return request_; }

    QDateEdit* date = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* fee = nullptr;
    QLineEdit* memo = nullptr;
    QListWidget* standing = nullptr; // the payments that stand, in register order
    QPushButton* reverse = nullptr;  // 取り消す
    QPushButton* ok = nullptr;

public slots:
    // OK: refuses, with its reason, an amount or a fee that cannot be recorded; the dialog
    // then stays open.
    void accept() override;

private:
    void reverseChosen();

    DialogService& dialogs_;
    payments::Account account_;
    issued::PaymentRequest request_;
};
