/*
 * Edits one payments::Terms in a modal dialog where two radio buttons choose between closing-day
 * terms (closing day, month offset, payment day) and a number of days after the invoice. The
 * constructor fills the controls through load(). Every later change to a control calls update().
 * update() rebuilds the terms with terms(), enables only the controls of the chosen kind, and
 * shows either the terms with the due date of an invoice dated today, or a refusal that disables
 * OK.
 */
#include "app/PaymentTermsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr char kCaption[] = "支払条件";
constexpr char kByClosing[] = "締め日と支払日";
constexpr char kClosing[] = "締め";
constexpr char kPayment[] = "払い";
constexpr char kByDays[] = "請求日から";
constexpr char kDaysSuffix[] = " 日後";
constexpr char kMonthEnd[] = "末日";
constexpr char kDay[] = "%1日";
constexpr char kSameMonth[] = "当月";
constexpr char kNextMonth[] = "翌月";
constexpr char kMonthAfterNext[] = "翌々月";
constexpr char kMonthsLater[] = "%1か月後";
constexpr char kSummary[] = "%1\n今日付の請求書の支払期限: %2";
constexpr char kCancel[] = "キャンセル";
constexpr char kPaidBeforeClosing[] =
    "支払日が締め日より前です。当月払いなら締め日以降の日を選んでください。";

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The value sits in each item's data, not its text: days 1 to payments::kLastNumberedDay, then a
// month-end item holding payments::kMonthEnd. choose() and terms() work on that data only.
QComboBox* dayBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (int day = 1; day <= payments::kLastNumberedDay; ++day)
        box->addItem(u8(kDay).arg(day), day);
    box->addItem(u8(kMonthEnd), payments::kMonthEnd);
    return box;
}

// Each item's data is its month offset, from 0 to payments::kMaxMonthsAfter. Offsets 0 to 2 use
// the three names in `named`, and from 3 on the text is the number, so 4 shows kMonthsLater filled
// with 4.
QComboBox* monthBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("TermsMonths"));
    const char* const named[] = {kSameMonth, kNextMonth, kMonthAfterNext};
    for (int months = 0; months <= payments::kMaxMonthsAfter; ++months)
        box->addItem(months < 3 ? u8(named[months]) : u8(kMonthsLater).arg(months), months);
    return box;
}

// 当月 with a payment day before the closing day makes an invoice due before it is
// closed, and often before it is dated: late the day it is issued.
bool paidBeforeClosing(const payments::Terms& terms) {
    // Only closing terms paid in the closing month itself can fall due early, and a month-end
    // payment day is never before any closing day.
    if (terms.kind != payments::Terms::Kind::Closing || terms.monthsAfter != 0 ||
        terms.payDay == payments::kMonthEnd)
        return false;
    // A month-end closing leaves no later day of that month, so any numbered payment day is
    // refused. Otherwise closing 20 with payment 10 is refused, while payment 20 or 25 passes.
    return terms.closingDay == payments::kMonthEnd || terms.payDay < terms.closingDay;
}

// A value that no item holds leaves the selection as it was, which on a freshly filled box is its
// first item.
void choose(QComboBox* box, int value) {
    const int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

PaymentTermsDialog::PaymentTermsDialog(const payments::Terms& terms, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PaymentTermsDialog"));
    setWindowTitle(u8(kCaption));

    byClosing = new QRadioButton(u8(kByClosing), this);
    byClosing->setObjectName(QStringLiteral("TermsByClosing"));
    closingDay = dayBox(this, "TermsClosingDay");
    monthsAfter = monthBox(this);
    payDay = dayBox(this, "TermsPayDay");
    byDays = new QRadioButton(u8(kByDays), this);
    byDays->setObjectName(QStringLiteral("TermsByDays"));
    days = new QSpinBox(this);
    days->setObjectName(QStringLiteral("TermsDays"));
    days->setRange(0, payments::kMaxDays);
    days->setSuffix(u8(kDaysSuffix));
    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("TermsSummary"));

    auto* buttons = new QDialogButtonBox(this);
    ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("TermsOk"));
    ok->setDefault(true);
    buttons->addButton(u8(kCancel), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("TermsCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(byClosing, 0, 0, 1, 5);
    grid->addWidget(closingDay, 1, 0);
    grid->addWidget(new QLabel(u8(kClosing), this), 1, 1);
    grid->addWidget(monthsAfter, 1, 2);
    grid->addWidget(payDay, 1, 3);
    grid->addWidget(new QLabel(u8(kPayment), this), 1, 4);
    grid->addWidget(byDays, 2, 0, 1, 5);
    grid->addWidget(days, 3, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(summary);
    layout->addWidget(buttons);

    // The controls are loaded before the change signals are connected, so loading fires no
    // update(). The single update() below then draws the summary once.
    load(terms);
    for (QComboBox* box : {closingDay, monthsAfter, payDay})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { update(); });
    connect(days, &QSpinBox::valueChanged, this, [this] { update(); });
    // Only byClosing is connected. Both radio buttons have this dialog as parent and are
    // exclusive, so checking either one toggles byClosing.
    connect(byClosing, &QRadioButton::toggled, this, [this] { update(); });
    update();
}

// Fills the controls of both kinds whatever the kind, so switching kind later shows the stored
// values. Focus ends on the first control of the loaded kind.
void PaymentTermsDialog::load(const payments::Terms& terms) {
    const bool closing = terms.kind == payments::Terms::Kind::Closing;
    byClosing->setChecked(closing);
    byDays->setChecked(!closing);
    choose(closingDay, terms.closingDay);
    choose(monthsAfter, terms.monthsAfter);
    choose(payDay, terms.payDay);
    days->setValue(terms.days);
    (closing ? static_cast<QWidget*>(closingDay) : days)->setFocus(Qt::OtherFocusReason);
}

payments::Terms PaymentTermsDialog::terms() const {
    if (byDays->isChecked())
        return payments::Terms::daysAfter(days->value());
    return payments::Terms::closing(closingDay->currentData().toInt(),
                                    monthsAfter->currentData().toInt(),
                                    payDay->currentData().toInt());
}

void PaymentTermsDialog::update() {
    const bool closing = byClosing->isChecked();
    for (QWidget* box : {static_cast<QWidget*>(closingDay), static_cast<QWidget*>(monthsAfter),
                         static_cast<QWidget*>(payDay)})
        box->setEnabled(closing);
    days->setEnabled(!closing);
    const payments::Terms chosen = terms();
    // Refused terms disable OK, so the dialog cannot be accepted with them, and the warning takes
    // the summary's place.
    const bool refused = paidBeforeClosing(chosen);
    ok->setEnabled(!refused);
    if (refused) {
        summary->setText(u8(kPaidBeforeClosing));
        return;
    }
    // payments::label of the terms, then the date payments::dueDate gives for an invoice dated
    // today, as yyyy/MM/dd.
    summary->setText(u8(kSummary).arg(
        payments::label(chosen),
        payments::dueDate(chosen, QDate::currentDate()).toString(QStringLiteral("yyyy/MM/dd"))));
}
