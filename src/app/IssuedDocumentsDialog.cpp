/*
 * Lists the register of issued documents kept in folder_, narrowed by the search conditions above
 * the table, with counts, amounts owed, and buttons to open a PDF, verify the folder, export a
 * period as ZIP, record a payment, edit payment terms and export for accounting software. load
 * reads the register file into the model; search runs issued::select with filter(), drops rows
 * whose payment account is not in the chosen state, and hands the remaining row indexes to the
 * model. Every condition widget reruns search on each change. Recording a payment and the
 * accounting export read the register file again rather than trust the rows shown.
 */
#include "app/IssuedDocumentsDialog.h"

#include "app/AccountingExportDialog.h"
#include "app/DialogService.h"
#include "app/IssuedRowsModel.h"
#include "app/PaymentDialog.h"
#include "app/PaymentTermsDialog.h"
#include "app/TypedYen.h"
#include "issued/PeriodZip.h"
#include "payments/AccountingCsv.h"
#include "payments/InvoiceAccount.h"
#include "payments/RegisterAccounts.h"
#include "sharedfile/LockFile.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <set>

namespace {

constexpr char kCaption[] = "発行済み書類";
constexpr char kDates[] = "取引日:";
constexpr char kAmounts[] = "金額:";
constexpr char kParty[] = "取引先:";
constexpr char kKind[] = "種別:";
constexpr char kState[] = "状態:";
constexpr char kOverdue[] = "期日超過";
constexpr char kUnsettled[] = "未回収";
constexpr char kSettled[] = "入金済";
constexpr char kUntil[] = "～";
constexpr char kAll[] = "すべて";
constexpr char kOpen[] = "開く";
constexpr char kVerify[] = "検証";
constexpr char kExport[] = "期間を書き出す...";
constexpr char kClose[] = "閉じる";
constexpr char kRecordPayment[] = "入金を記録...";
constexpr char kTerms[] = "支払条件...";
constexpr char kAccounting[] = "会計ソフト用に書き出す...";
constexpr char kCount[] = "%1 件　合計 %2";
constexpr char kOutstanding[] = "未回収 %1 件　%2";
constexpr char kOutstandingOverdue[] = "（うち期日超過 %1 件　%2）";
constexpr char kPaymentNotKept[] = "入金を発行済み書類に記録できませんでした。";
constexpr char kUnreadableRows[] = "発行済み書類に読めない行が %1 行あります（最初は %2 行目）。"
                                   "その行の請求書や入金は書き出されません。書き出しますか？";
constexpr char kNothingToExport[] = "この期間に書き出す請求書も入金もありません。";
constexpr char kAccountingName[] = "会計ソフト用_%1-%2.%3";
constexpr char kCsvFilter[] = "CSVファイル(*.csv)";
constexpr char kTextFilter[] = "テキストファイル(*.txt)";
constexpr char kAccountingWritten[] = "%1 に請求書 %2 件、入金 %3 件を書き出しました。";
constexpr char kProblems[] =
    "読めない行が %1 行あります（最初は %2 行目）。「検証」で詳しく確かめられます。";
constexpr char kNoFile[] = "この行には PDF ファイルがありません。";
constexpr char kOpenFailed[] = "PDF ファイル %1 を開けませんでした。";
constexpr char kZipFilter[] = "ZIPファイル(*.zip)";
constexpr char kExported[] = "%1 に %2 件の書類を書き出しました。";
// Caps the findings listed in the verification's error box; the rest are only counted with
// kMoreFindings.
constexpr int kMaxFindingsShown = 20;
constexpr char kMoreFindings[] = "ほか %1 件";

// The first day a date box can hold stands for "no limit" and shows blank.
const QDate kOpenDate(2000, 1, 1);

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Minimum date and special value text together show kOpenDate as a blank box, and the box starts
// on it, so a fresh dialog has no date limits; dateOf turns it back into an invalid date.
QDateEdit* dateBox(QWidget* parent, const char* name) {
    auto* box = new QDateEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    box->setCalendarPopup(true);
    box->setMinimumDate(kOpenDate);
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(kOpenDate);
    return box;
}

// The text is not checked here; filter() reads it with typedYen.
QLineEdit* amountBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(110);
    return box;
}

QDate dateOf(const QDateEdit* box) {
    return box->date() == kOpenDate ? QDate() : box->date();
}

// With All every row passes, even one without an account; for any other state a row without an
// account is dropped. Settled is the remaining case and takes remaining() <= 0, so an overpaid
// invoice counts as settled and never as unsettled.
bool inState(const payments::Account* account, IssuedDocumentsDialog::StateFilter state,
             const QDate& today) {
    using State = IssuedDocumentsDialog::StateFilter;
    if (state == State::All)
        return true;
    if (!account)
        return false;
    switch (state) {
    case State::Overdue:
        return account->overdue(today);
    case State::Unsettled:
        return account->remaining() > 0;
    default:
        return account->remaining() <= 0;
    }
}

// The period an export opens on: the search's dates, or else last month, the one a shop
// usually hands its accountant.
std::pair<QDate, QDate> exportPeriodOf(const QDate& from, const QDate& to) {
    // For example, on 2026-03-15 thisMonth is 2026-03-01, lastMonth 2026-02-01 and the end
    // 2026-02-01 plus 27 days, 2026-02-28. Each end is replaced on its own, only when its search
    // box is blank.
    const QDate thisMonth(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    const QDate lastMonth = thisMonth.addMonths(-1);
    return {from.isValid() ? from : lastMonth,
            to.isValid() ? to : lastMonth.addDays(lastMonth.daysInMonth() - 1)};
}

// The suffix check ignores case: "a.CSV" stays as it is, "a" becomes "a.csv" and "a.txt" becomes
// "a.txt.csv".
QString withSuffix(const QString& name, const QString& suffix) {
    const QString dotted = QLatin1Char('.') + suffix;
    return name.endsWith(dotted, Qt::CaseInsensitive) ? name : name + dotted;
}

} // namespace

IssuedDocumentsDialog::IssuedDocumentsDialog(QString folder, DialogService& dialogs,
                                             QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), dialogs_(dialogs) {
    setObjectName(QStringLiteral("IssuedDocumentsDialog"));
    setWindowTitle(u8(kCaption));

    from_ = dateBox(this, "IssuedFrom");
    to_ = dateBox(this, "IssuedTo");
    min_ = amountBox(this, "IssuedMin");
    max_ = amountBox(this, "IssuedMax");
    party_ = new QLineEdit(this);
    party_->setObjectName(QStringLiteral("IssuedParty"));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("IssuedKind"));
    // The first item carries no data; filter() reads the kind only when a later item is chosen.
    kind_->addItem(u8(kAll));
    for (issued::Kind kind :
         {issued::Kind::Estimate, issued::Kind::Invoice, issued::Kind::Delivery})
        kind_->addItem(issued::kindText(kind), int(kind));
    state_ = new QComboBox(this);
    state_->setObjectName(QStringLiteral("IssuedState"));
    // stateFilter casts the index straight to StateFilter and showState casts back, so these items
    // must stay in the enum's order: All, Overdue, Unsettled, Settled.
    for (const char* text : {kAll, kOverdue, kUnsettled, kSettled})
        state_->addItem(u8(text));

    auto pair = [this](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel(u8(kUntil), this));
        row->addWidget(b);
        row->addStretch();
        return row;
    };
    party_->setMinimumWidth(320);
    auto* conditions = new QFormLayout;
    // Fields keep their size hints, so the party box's minimum width above sets its width.
    conditions->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    conditions->addRow(u8(kDates), pair(from_, to_));
    conditions->addRow(u8(kAmounts), pair(min_, max_));
    conditions->addRow(u8(kParty), party_);
    conditions->addRow(u8(kKind), kind_);
    conditions->addRow(u8(kState), state_);

    model_ = new IssuedRowsModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("IssuedTable"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSortingEnabled(true);
    table_->sortByColumn(IssuedRowsModel::IssuedAt, Qt::AscendingOrder);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    // Every column in view: the name takes what the others leave.
    const int widths[] = {84, 56, 48, 0, 96, 250, 44, 118};
    static_assert(std::size(widths) == IssuedRowsModel::ColumnCount);
    for (int column = 0; column < IssuedRowsModel::ColumnCount; ++column)
        table_->setColumnWidth(column, widths[column]);
    // The party column alone stretches, taking whatever the dialog's width leaves beyond the fixed
    // columns.
    table_->horizontalHeader()->setSectionResizeMode(IssuedRowsModel::Party, QHeaderView::Stretch);
    table_->setWordWrap(false);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("IssuedCount"));
    outstanding_ = new QLabel(this);
    outstanding_->setObjectName(QStringLiteral("IssuedOutstanding"));
    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("IssuedProblems"));
    problems_->setWordWrap(true);
    problems_->hide();

    // No button is the default: Enter in the table opens the row's PDF, nowhere else
    // does it close the dialog.
    auto button = [this](const char* text, const char* name) {
        auto* b = new QPushButton(u8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* open = button(kOpen, "IssuedOpen");
    QPushButton* verify = button(kVerify, "IssuedVerify");
    QPushButton* exportZip = button(kExport, "IssuedExport");
    QPushButton* close = button(kClose, "IssuedClose");
    payment_ = button(kRecordPayment, "IssuedPayment");
    QPushButton* terms = button(kTerms, "IssuedTerms");
    QPushButton* accounting = button(kAccounting, "IssuedAccounting");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(verify);
    buttons->addWidget(exportZip);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* invoiceButtons = new QHBoxLayout;
    invoiceButtons->addWidget(payment_);
    invoiceButtons->addWidget(terms);
    invoiceButtons->addWidget(accounting);
    invoiceButtons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addWidget(table_, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(count_);
    totals->addStretch();
    totals->addWidget(outstanding_);
    layout->addLayout(totals);
    layout->addWidget(problems_);
    layout->addLayout(invoiceButtons);
    layout->addLayout(buttons);
    resize(960, 520);

    // Each condition reruns the whole search on every change, so the table follows each keystroke
    // and date step.
    connect(from_, &QDateEdit::dateChanged, this, [this] { search(); });
    connect(to_, &QDateEdit::dateChanged, this, [this] { search(); });
    connect(min_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(max_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(party_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(state_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    // The payment button depends on the current row, so it is updated whenever the current row
    // moves.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { updateButtons(); });
    // Activating a row, by Enter or by the platform's activation click, opens its PDF like the
    // open button.
    connect(table_, &QTableView::activated, this, [this] { openCurrent(); });
    connect(open, &QPushButton::clicked, this, [this] { openCurrent(); });
    connect(verify, &QPushButton::clicked, this, [this] { runVerification(); });
    connect(exportZip, &QPushButton::clicked, this, [this] { exportPeriod(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(payment_, &QPushButton::clicked, this, [this] { recordPayment(); });
    connect(terms, &QPushButton::clicked, this, [this] { editTerms(); });
    connect(accounting, &QPushButton::clicked, this, [this] { exportForAccounting(); });

    // Loading comes last: search reads every condition widget and the labels, which must all exist
    // by now.
    load();
    party_->setFocus();
}

void IssuedDocumentsDialog::load() {
    QString error;
    issued::Register read = issued::readRegisterFile(folder_, &error);
    if (!error.isEmpty()) {
        problems_->setText(error);
        problems_->show();
    } else if (!read.problems.empty()) {
        problems_->setText(u8(kProblems).arg(read.problems.size()).arg(read.problems.front().line));
        problems_->show();
    }
    // The model gets today's date with the rows; account states such as overdue are judged against
    // it, and search then rebuilds the view.
    model_->setRows(std::move(read.rows), QDate::currentDate());
    search();
}

issued::Filter IssuedDocumentsDialog::filter() const {
    issued::Filter f;
    f.from = dateOf(from_);
    f.to = dateOf(to_);
    f.min = typedYen(min_->text());
    f.max = typedYen(max_->text());
    f.party = party_->text();
    if (kind_->currentIndex() > 0)
        f.kind = issued::Kind(kind_->currentData().toInt());
    return f;
}

IssuedDocumentsDialog::StateFilter IssuedDocumentsDialog::stateFilter() const {
    return StateFilter(state_->currentIndex());
}

void IssuedDocumentsDialog::showState(StateFilter state) {
    state_->setCurrentIndex(int(state));
}

void IssuedDocumentsDialog::search() {
    std::vector<int> which = issued::select(model_->rows(), filter());
    const StateFilter state = stateFilter();
    // Indexes point into the model's full row list, not the rows shown, so each is looked up there
    // before its account is checked.
    std::erase_if(which, [&](int i) {
        return !inState(model_->accountOf(model_->rows()[size_t(i)]), state, model_->today());
    });
    model_->show(std::move(which));
    count_->setText(u8(kCount).arg(model_->rowCount()).arg(payments::yen(model_->shownTotal())));
    showOutstanding();
    // A current row is set only when there is none, so a search does not move a selection the view
    // still holds; the first row is chosen so the buttons have a row to act on.
    if (model_->rowCount() > 0 && !table_->currentIndex().isValid())
        table_->setCurrentIndex(model_->index(0, 0));
    updateButtons();
}

// What the invoices shown still owe: an invoice output more than once has a row for each
// output, but is owed once.
void IssuedDocumentsDialog::showOutstanding() {
    // For example, invoice 12 output twice shows two rows with the same account; the set keeps its
    // first copy only, so its balance is counted once.
    std::vector<payments::Account> shown;
    std::set<int> seen;
    for (int i = 0; i < model_->rowCount(); ++i) {
        const payments::Account* account = model_->accountOf(*model_->rowAt(i));
        if (account && seen.insert(account->number).second)
            shown.push_back(*account);
    }
    const payments::Outstanding sum = payments::outstanding(shown, model_->today());
    QString text = u8(kOutstanding).arg(sum.count).arg(payments::yen(sum.amount));
    if (sum.overdueCount > 0)
        text += u8(kOutstandingOverdue).arg(sum.overdueCount).arg(payments::yen(sum.overdueAmount));
    outstanding_->setText(text);
}

const issued::Row* IssuedDocumentsDialog::currentRow() const {
    return model_->rowAt(table_->currentIndex().row());
}

void IssuedDocumentsDialog::updateButtons() {
    const issued::Row* row = currentRow();
    // Only a row with a payment account can take a payment; with no current row the button is
    // disabled too.
    payment_->setEnabled(row && model_->accountOf(*row));
}

// Looks for the register line among the rows shown; when a filter hides it, the current row is
// left as it is.
void IssuedDocumentsDialog::selectLine(int line) {
    for (int i = 0; i < model_->rowCount(); ++i) {
        if (model_->rowAt(i)->line == line) {
            table_->setCurrentIndex(model_->index(i, 0));
            return;
        }
    }
}

void IssuedDocumentsDialog::openCurrent() {
    const issued::Row* row = model_->rowAt(table_->currentIndex().row());
    if (!row)
        return;
    // A row without a file name gets its own message before any path is built.
    if (row->file.isEmpty()) {
        dialogs_.error(u8(kNoFile));
        return;
    }
    const QString path = QDir(folder_).filePath(row->file);
    // The name is taken relative to folder_. The error follows when the path is not a regular file
    // or when nothing on the desktop takes it.
    if (!QFileInfo(path).isFile() || !dialogs_.openUrl(QUrl::fromLocalFile(path)))
        dialogs_.error(u8(kOpenFailed).arg(QDir::toNativeSeparators(path)));
}

// For example, 25 findings give the summary, 20 finding lines and "ほか 5 件", all in one error box.
void IssuedDocumentsDialog::runVerification() {
    const issued::Verification result = issued::verify(folder_);
    if (result.ok()) {
        dialogs_.info(result.summary());
        return;
    }
    QStringList lines{result.summary()};
    const int shown = std::min<int>(kMaxFindingsShown, int(result.findings.size()));
    for (int i = 0; i < shown; ++i)
        lines << result.findings[size_t(i)].text;
    if (int(result.findings.size()) > shown)
        lines << u8(kMoreFindings).arg(result.findings.size() - size_t(shown));
    dialogs_.error(lines.join(u'\n'));
}

// Only the date conditions apply here: amount, party, kind and state are ignored, so the ZIP holds
// every document of the period whatever the table shows.
void IssuedDocumentsDialog::exportPeriod() {
    issued::Filter period;
    period.from = dateOf(from_);
    period.to = dateOf(to_);
    const std::vector<int> which = issued::select(model_->rows(), period);
    auto day = [](const QDate& d, const QString& open) {
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : open;
    };
    // A blank end is named in words, e.g. "発行済み書類_20260101-最後.zip" when only the start is set.
    const QString proposed = QStringLiteral("%1_%2-%3.zip")
                                 .arg(u8(kCaption), day(period.from, QStringLiteral("最初")),
                                      day(period.to, QStringLiteral("最後")));
    // The save dialog opens in the folder that contains folder_, and the completion adds ".zip" so
    // the replace question is asked about the file actually written.
    const QString path = askSaveFileName(
        dialogs_,
        {QFileInfo(folder_).absolutePath(), u8(kZipFilter), QStringLiteral("zip"), proposed},
        [](const QString& name) {
            return name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)
                       ? name
                       : name + QStringLiteral(".zip");
        });
    if (path.isEmpty())
        return;
    // The writer gets all rows and the chosen indexes into them, plus the period for its own use.
    const issued::ZipResult written =
        issued::writePeriodZip(folder_, model_->rows(), which, period.from, period.to, path);
    if (!written.written) {
        dialogs_.error(written.error);
        return;
    }
    dialogs_.info(u8(kExported).arg(QDir::toNativeSeparators(path)).arg(written.files));
}

void IssuedDocumentsDialog::recordPayment() {
    const issued::Row* row = currentRow();
    const payments::Account* account = row ? model_->accountOf(*row) : nullptr;
    if (!account)
        return;
    // The line is kept by value: load below replaces the model's rows, which would leave row
    // pointing at discarded data.
    const int line = row->line;
    PaymentDialog dialog(*account, dialogs_, this);
    if (!dialogs_.showPayment(dialog))
        return;
    issued::PaymentRequest request = dialog.request();
    request.folder = folder_;
    request.when = QDateTime::currentDateTime();
    // Each payment is stamped with the time and the user and host the lock file names for this PC.
    const sharedfile::LockHolder self = sharedfile::currentHolder();
    request.user = self.user;
    request.host = self.host;
    const issued::KeepResult kept = issued::appendPayment(request);
    // Read again either way: another PC may have written meanwhile.
    load();
    // Selecting the same register line again keeps the invoice just paid in view after the reload.
    selectLine(line);
    if (!kept.kept)
        dialogs_.error(kept.error.isEmpty() ? u8(kPaymentNotKept) : kept.error);
}

// The terms dialog opens on the dialog's current terms; only OK replaces them and emits
// termsChanged, cancel leaves both untouched.
void IssuedDocumentsDialog::editTerms() {
    PaymentTermsDialog dialog(terms_, this);
    if (!dialogs_.showPaymentTerms(dialog))
        return;
    terms_ = dialog.terms();
    emit termsChanged(terms_);
}

void IssuedDocumentsDialog::exportForAccounting() {
    // The export dialog opens on the search's dates, or on last month for a blank end.
    const auto [from, to] = exportPeriodOf(dateOf(from_), dateOf(to_));
    AccountingExportDialog dialog(from, to, dialogs_, this);
    if (!dialogs_.showAccountingExport(dialog))
        return;
    // The register as it is now: another PC may have recorded a payment since it was shown.
    QString error;
    const issued::Register read = issued::readRegisterFile(folder_, &error);
    if (!error.isEmpty()) {
        dialogs_.error(error);
        return;
    }
    // Unreadable rows do not stop the export, but the user must confirm leaving out what those
    // lines held.
    if (!read.problems.empty() &&
        !dialogs_.confirm(
            u8(kUnreadableRows).arg(read.problems.size()).arg(read.problems.front().line)))
        return;
    // The register's rows are split into invoices and payments, which exportCsv takes separately
    // with the chosen layout and period.
    const payments::RegisterEntries entries = payments::entriesOf(read.rows);
    const payments::Layout layout = dialog.chosenLayout();
    const payments::ExportResult built =
        payments::exportCsv(layout, entries.invoices, entries.payments, dialog.request());
    if (!built.ok()) {
        dialogs_.error(built.error);
        return;
    }
    // An export with neither invoices nor payments ends with a message before any save dialog
    // opens.
    if (built.invoices == 0 && built.payments == 0) {
        dialogs_.info(u8(kNothingToExport));
        return;
    }
    const QString suffix = payments::layoutSuffix(layout);
    const payments::ExportRequest period = dialog.request();
    // For example, February 2026 as a CSV layout proposes "会計ソフト用_20260201-20260228.csv".
    const QString proposed = u8(kAccountingName)
                                 .arg(period.from.toString(QStringLiteral("yyyyMMdd")),
                                      period.to.toString(QStringLiteral("yyyyMMdd")), suffix);
    const QString path = askSaveFileName(
        dialogs_,
        {QFileInfo(folder_).absolutePath(),
         u8(suffix == QLatin1String("txt") ? kTextFilter : kCsvFilter), suffix, proposed},
        [&suffix](const QString& name) { return withSuffix(name, suffix); });
    if (path.isEmpty())
        return;
    // writeExport answers with an empty string on success and with the message to show otherwise.
    if (const QString failure = payments::writeExport(path, built.bytes); !failure.isEmpty()) {
        dialogs_.error(failure);
        return;
    }
    dialogs_.info(u8(kAccountingWritten)
                      .arg(QDir::toNativeSeparators(path))
                      .arg(built.invoices)
                      .arg(built.payments));
}
