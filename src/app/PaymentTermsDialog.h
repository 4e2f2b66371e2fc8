#pragma once
// "支払条件": the shop's usual terms, which give each invoice issued its 支払期限: a closing
// day and a payment day some months later, or a number of days after the invoice date.
// The dialog shows the terms as a shop says them and the due date of an invoice dated
// today; it takes and gives a payments::Terms, the window keeps them in the settings.
#include "payments/PaymentTerms.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class PaymentTermsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaymentTermsDialog(const payments::Terms& terms, QWidget* parent = nullptr);

    // The terms the controls hold now.
    payments::Terms terms() const;

    QRadioButton* byClosing = nullptr;
    QComboBox* closingDay = nullptr;
    QComboBox* monthsAfter = nullptr;
    QComboBox* payDay = nullptr;
    QRadioButton* byDays = nullptr;
    QSpinBox* days = nullptr;
    QLabel* summary = nullptr;
    QPushButton* ok = nullptr;

private:
    void load(const payments::Terms& terms);
    void update();
};
