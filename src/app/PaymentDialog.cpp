/*
 * Shows one invoice's totals, a form for a new payment and, when payments exist, the payments
 * already recorded with a button that reverses the chosen one. Both ways of closing with
 * acceptance fill request_. accept() checks the typed amount, fee and date. reverseChosen() asks
 * for confirmation and then copies the chosen payment with its amounts negated. Errors and
 * confirmations go through DialogService; on a refusal the dialog stays open and the faulty box
 * gets the focus.
 */
#include "app/PaymentDialog.h"

#include "app/DialogService.h"
#include "app/TypedYen.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char kCaption[] = "入金を記録";
constexpr char kInvoice[] = "請求書 %1　%2\n請求額 %3　入金済 %4　残額 %5";
constexpr char kDate[] = "入金日:";
constexpr char kAmount[] = "入金額:";
constexpr char kFee[] = "振込手数料:";
constexpr char kMemo[] = "摘要:";
constexpr char kStanding[] = "記録済みの入金:";
constexpr char kReverse[] = "取り消す";
constexpr char kRecord[] = "記録";
constexpr char kCancel[] = "キャンセル";
constexpr char kPaymentLine[] = "%1　%2";
constexpr char kFeePart[] = "（手数料 %1）";
constexpr char kBadAmount[] = "入金額は 1 円以上、%1 以下の金額で入力してください。";
constexpr char kBadFee[] = "振込手数料は 0 円以上、%1 以下の金額で入力してください。";
constexpr char kBadDate[] = "入金日を入力してください。";
constexpr char kConfirmReverse[] = "%1 の入金 %2 を取り消しますか？\n取り消しの行が記録されます。";
constexpr char kReversedMemo[] = "取消";

// Far beyond any invoice a shop writes, and far from where sums of amounts overflow.
constexpr qint64 kLargestAmount = 999'999'999'999;

// The captions above are UTF-8 byte strings; this turns them into QString.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QLineEdit* yenBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(140);
    return box;
}

// Uses the same format as the date editor's display, so listed payments and the editor read alike.
QString dayText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

// The fee part is added only for a nonzero fee and the memo only when present. A payment of 10000
// with a fee of 440 reads as the day, the amount, then the fee in brackets.
QString paymentText(const payments::Payment& payment) {
    QString text = u8(kPaymentLine).arg(dayText(payment.date), payments::yen(payment.amount));
    if (payment.fee != 0)
        text += u8(kFeePart).arg(payments::yen(payment.fee));
    if (!payment.memo.isEmpty())
        text += QStringLiteral("　") + payment.memo;
    return text;
}

// Refuses text that typedYen cannot read, and values outside least..kLargestAmount. With least 1 a
// typed 0 is refused, as the amount must be; with least 0, as used for the fee, it is accepted.
std::optional<qint64> amountWithin(const QString& typed, qint64 least) {
    const auto value = typedYen(typed);
    if (!value || *value < least || *value > kLargestAmount)
        return std::nullopt;
    return value;
}

} // namespace

PaymentDialog::PaymentDialog(const payments::Account& account, DialogService& dialogs,
                             QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), account_(account) {
    setObjectName(QStringLiteral("PaymentDialog"));
    setWindowTitle(u8(kCaption));

    auto* invoice =
        new QLabel(u8(kInvoice)
                       .arg(account.number, 4, 10, QLatin1Char('0'))
                       .arg(account.latest.party, payments::yen(account.owed),
                            payments::yen(account.paid), payments::yen(account.remaining())),
                   this);
    invoice->setObjectName(QStringLiteral("PaymentInvoice"));

    date = new QDateEdit(QDate::currentDate(), this);
    date->setObjectName(QStringLiteral("PaymentDate"));
    date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    date->setCalendarPopup(true);
    amount = yenBox(this, "PaymentAmount");
    // A zero or overpaid balance leaves the box empty, so OK is refused until an amount is typed.
    if (account.remaining() > 0)
        amount->setText(QString::number(account.remaining()));
    fee = yenBox(this, "PaymentFee");
    fee->setText(QStringLiteral("0"));
    memo = new QLineEdit(this);
    memo->setObjectName(QStringLiteral("PaymentMemo"));

    standing = new QListWidget(this);
    standing->setObjectName(QStringLiteral("PaymentStanding"));
    for (const payments::Payment& payment : account.payments)
        standing->addItem(paymentText(payment));
    // Caps the list at about five text rows plus an 8-pixel margin.
    standing->setMaximumHeight(standing->fontMetrics().height() * 5 + 8);
    reverse = new QPushButton(u8(kReverse), this);
    reverse->setObjectName(QStringLiteral("PaymentReverse"));
    // Without auto-default, Enter keeps triggering 記録 even after this button had the focus.
    reverse->setAutoDefault(false);
    // Stays disabled until a row is current; see the currentRowChanged connection below.
    reverse->setEnabled(false);

    auto* buttons = new QDialogButtonBox(this);
    ok = buttons->addButton(u8(kRecord), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("PaymentOk"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(u8(kCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("PaymentCancel"));
    // Routed to the overridden accept(), so OK always passes through validation.
    connect(buttons, &QDialogButtonBox::accepted, this, &PaymentDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PaymentDialog::reject);
    connect(standing, &QListWidget::currentRowChanged, this,
            [this](int row) { reverse->setEnabled(row >= 0); });
    connect(reverse, &QPushButton::clicked, this, [this] { reverseChosen(); });

    auto* form = new QFormLayout;
    form->addRow(u8(kDate), date);
    form->addRow(u8(kAmount), amount);
    form->addRow(u8(kFee), fee);
    form->addRow(u8(kMemo), memo);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(invoice);
    layout->addLayout(form);
    if (!account.payments.empty()) {
        // Made only where it is placed: a layout no other layout owns is never freed.
        auto* standingRow = new QHBoxLayout;
        standingRow->addWidget(standing, 1);
        standingRow->addWidget(reverse, 0, Qt::AlignTop);
        layout->addWidget(new QLabel(u8(kStanding), this));
        layout->addLayout(standingRow);
    } else {
        // Left out of the layout but still a child of the dialog, so it is freed with the dialog.
        standing->hide();
        reverse->hide();
    }
    layout->addWidget(buttons);

    // Only the number and party are set here; accept() or reverseChosen() fills the rest.
    request_.number = account.number;
    request_.party = account.latest.party;
    // The amount box gets focus with its prefilled text selected, so typing replaces it.
    amount->setFocus(Qt::OtherFocusReason);
    amount->selectAll();
}

void PaymentDialog::accept() {
    // The checks run in order (amount, fee, date), and the first failure stops the rest.
    const auto received = amountWithin(amount->text(), 1);
    if (!received) {
        dialogs_.error(u8(kBadAmount).arg(payments::yen(kLargestAmount)));
        amount->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An empty fee box is no fee.
    const auto deducted =
        fee->text().trimmed().isEmpty() ? std::optional<qint64>(0) : amountWithin(fee->text(), 0);
    if (!deducted) {
        dialogs_.error(u8(kBadFee).arg(payments::yen(kLargestAmount)));
        fee->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!date->date().isValid()) {
        dialogs_.error(u8(kBadDate));
        date->setFocus(Qt::OtherFocusReason);
        return;
    }
    request_.date = date->date();
    request_.amount = *received;
    request_.fee = *deducted;
    request_.memo = memo->text().trimmed();
    // A zero here marks an ordinary payment rather than a correction.
    request_.reverses = 0;
    QDialog::accept();
}

void PaymentDialog::reverseChosen() {
    const int row = standing->currentRow();
    // currentRow() is -1 when no row is current.
    if (row < 0 || row >= int(account_.payments.size()))
        return;
    // The list was filled from account_.payments in order, so list row i is payment i.
    const payments::Payment& chosen = account_.payments[size_t(row)];
    if (!dialogs_.confirm(
            u8(kConfirmReverse).arg(dayText(chosen.date), payments::yen(chosen.amount))))
        return;
    // The reversing row carries the amounts negated, so that a reader summing the rows
    // without following 取消行 still gets what stands.
    request_.date = date->date().isValid() ? date->date() : QDate::currentDate();
    request_.amount = -chosen.amount;
    request_.fee = -chosen.fee;
    request_.memo = memo->text().trimmed().isEmpty() ? u8(kReversedMemo) : memo->text().trimmed();
    // The reversed row is named by its line. A payment of 10000 with a fee of 440 yields a row of
    // -10000 with a fee of -440.
    request_.reverses = chosen.line;
    QDialog::accept();
}
