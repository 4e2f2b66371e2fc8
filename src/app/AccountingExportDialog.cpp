/*
 * Asks for what an export for accounting software needs: a layout, a period of two date boxes,
 * whether payments come too, and the name of the bank account they come into. The layout box keeps
 * each layout's enum value as item data, which chosenLayout casts back. request gathers both
 * dates, the payment switch and the trimmed account name in one value. accept is the one gate to
 * closing with OK: a period whose end comes before its start is reported through the DialogService
 * and the dialog stays open.
 */
#include "app/AccountingExportDialog.h"

#include "app/DialogService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char kCaption[] = "会計ソフト用に書き出す";
constexpr char kLayout[] = "形式:";
constexpr char kPeriod[] = "取引日:";
constexpr char kUntil[] = "～";
constexpr char kWithPayments[] = "入金も書き出す";
constexpr char kBank[] = "入金口座:";
constexpr char kWrite[] = "書き出す...";
constexpr char kCancel[] = "キャンセル";
constexpr char kBadPeriod[] = "期間の終わりが始まりより前です。";

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The box is made wide enough for the widest date in the display format, plus a fixed margin for
// the calendar popup's button.
QDateEdit* dateBox(QWidget* parent, const char* name, const QDate& date) {
    auto* box = new QDateEdit(date, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    box->setCalendarPopup(true);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 40);
    return box;
}

} // namespace

AccountingExportDialog::AccountingExportDialog(const QDate& periodFrom, const QDate& periodTo,
                                               DialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("AccountingExportDialog"));
    setWindowTitle(u8(kCaption));

    layoutBox = new QComboBox(this);
    layoutBox->setObjectName(QStringLiteral("ExportLayout"));
    // The items are added in this order, so Plain is the one selected when the dialog opens;
    // chosenLayout reads the int stored beside each name.
    for (payments::Layout each :
         {payments::Layout::Plain, payments::Layout::Journal, payments::Layout::Deal})
        layoutBox->addItem(payments::layoutName(each), int(each));
    from = dateBox(this, "ExportFrom", periodFrom);
    to = dateBox(this, "ExportTo", periodTo);
    withPayments = new QCheckBox(u8(kWithPayments), this);
    withPayments->setObjectName(QStringLiteral("ExportWithPayments"));
    bankAccount = new QLineEdit(this);
    bankAccount->setObjectName(QStringLiteral("ExportBank"));
    bankAccount->setPlaceholderText(QStringLiteral("普通預金"));

    auto* buttons = new QDialogButtonBox(this);
    // The write button is the default, so Enter in any field presses it and goes through accept
    // below.
    ok = buttons->addButton(u8(kWrite), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ExportOk"));
    ok->setDefault(true);
    buttons->addButton(u8(kCancel), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("ExportCancel"));
    // The accepted signal is routed to the overridden accept, so the period check runs for a click
    // and for Enter alike.
    connect(buttons, &QDialogButtonBox::accepted, this, &AccountingExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AccountingExportDialog::reject);

    auto* period = new QHBoxLayout;
    period->addWidget(from);
    period->addWidget(new QLabel(u8(kUntil), this));
    period->addWidget(to);
    period->addStretch();
    auto* form = new QFormLayout;
    form->addRow(u8(kLayout), layoutBox);
    form->addRow(u8(kPeriod), period);
    form->addRow(QString(), withPayments);
    form->addRow(u8(kBank), bankAccount);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The account's name only goes with the payments.
    bankAccount->setEnabled(false);
    // The account box starts disabled, matching the unchecked box, and from then on follows every
    // toggle.
    connect(withPayments, &QCheckBox::toggled, bankAccount, &QWidget::setEnabled);
    layoutBox->setFocus(Qt::OtherFocusReason);
}

payments::Layout AccountingExportDialog::chosenLayout() const {
    return payments::Layout(layoutBox->currentData().toInt());
}

payments::ExportRequest AccountingExportDialog::request() const {
    // Trimming turns a name of spaces alone into an empty string; the placeholder is not text, so
    // an empty box gives an empty name.
    return {from->date(), to->date(), withPayments->isChecked(), bankAccount->text().trimmed()};
}

void AccountingExportDialog::accept() {
    // Equal dates pass, giving a one-day period; only an end strictly earlier than the start is
    // refused.
    if (to->date() < from->date()) {
        dialogs_.error(u8(kBadPeriod));
        // Focus goes to the end date, the box the message asks to change.
        to->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}
