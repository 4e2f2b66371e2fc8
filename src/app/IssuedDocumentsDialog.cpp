#include "app/IssuedDocumentsDialog.h"

#include "app/DialogService.h"
#include "app/IssuedRowsModel.h"
#include "issued/PeriodZip.h"
#include "payments/InvoiceAccount.h"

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

namespace {

constexpr char kCaption[] = "発行済み書類";
constexpr char kDates[] = "取引日:";
constexpr char kAmounts[] = "金額:";
constexpr char kParty[] = "取引先:";
constexpr char kKind[] = "種別:";
constexpr char kUntil[] = "～";
constexpr char kAll[] = "すべて";
constexpr char kOpen[] = "開く";
constexpr char kVerify[] = "検証";
constexpr char kExport[] = "期間を書き出す...";
constexpr char kClose[] = "閉じる";
constexpr char kCount[] = "%1 件　合計 %2";
constexpr char kProblems[] =
    "読めない行が %1 行あります（最初は %2 行目）。「検証」で詳しく確かめられます。";
constexpr char kNoFile[] = "この行には PDF ファイルがありません。";
constexpr char kOpenFailed[] = "PDF ファイル %1 を開けませんでした。";
constexpr char kZipFilter[] = "ZIPファイル(*.zip)";
constexpr char kExported[] = "%1 に %2 件の書類を書き出しました。";
constexpr int kMaxFindingsShown = 20;
constexpr char kMoreFindings[] = "ほか %1 件";

// The first day a date box can hold stands for "no limit" and shows blank.
const QDate kOpenDate(2000, 1, 1);

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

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

QLineEdit* amountBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(110);
    return box;
}

// Yen as typed: digits of either width, with or without grouping and ¥; empty or
// unreadable is no limit.
std::optional<qint64> amountOf(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += QChar(u'0' + c.digitValue());
        else if (c == u'-' || c == u'－')
            digits += u'-';
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QDate dateOf(const QDateEdit* box) {
    return box->date() == kOpenDate ? QDate() : box->date();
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
    kind_->addItem(u8(kAll));
    for (issued::Kind kind :
         {issued::Kind::Estimate, issued::Kind::Invoice, issued::Kind::Delivery})
        kind_->addItem(issued::kindText(kind), int(kind));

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
    conditions->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    conditions->addRow(u8(kDates), pair(from_, to_));
    conditions->addRow(u8(kAmounts), pair(min_, max_));
    conditions->addRow(u8(kParty), party_);
    conditions->addRow(u8(kKind), kind_);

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
    const int widths[] = {84, 56, 48, 0, 96, 44, 118};
    for (int column = 0; column < IssuedRowsModel::ColumnCount; ++column)
        table_->setColumnWidth(column, widths[column]);
    table_->horizontalHeader()->setSectionResizeMode(IssuedRowsModel::Party, QHeaderView::Stretch);
    table_->setWordWrap(false);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("IssuedCount"));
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
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(verify);
    buttons->addWidget(exportZip);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addWidget(table_, 1);
    layout->addWidget(count_);
    layout->addWidget(problems_);
    layout->addLayout(buttons);
    resize(760, 480);

    connect(from_, &QDateEdit::dateChanged, this, [this] { search(); });
    connect(to_, &QDateEdit::dateChanged, this, [this] { search(); });
    connect(min_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(max_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(party_, &QLineEdit::textChanged, this, [this] { search(); });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(table_, &QTableView::activated, this, [this] { openCurrent(); });
    connect(open, &QPushButton::clicked, this, [this] { openCurrent(); });
    connect(verify, &QPushButton::clicked, this, [this] { runVerification(); });
    connect(exportZip, &QPushButton::clicked, this, [this] { exportPeriod(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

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
    model_->setRows(std::move(read.rows));
    search();
}

issued::Filter IssuedDocumentsDialog::filter() const {
    issued::Filter f;
    f.from = dateOf(from_);
    f.to = dateOf(to_);
    f.min = amountOf(min_->text());
    f.max = amountOf(max_->text());
    f.party = party_->text();
    if (kind_->currentIndex() > 0)
        f.kind = issued::Kind(kind_->currentData().toInt());
    return f;
}

void IssuedDocumentsDialog::search() {
    model_->show(issued::select(model_->rows(), filter()));
    count_->setText(u8(kCount).arg(model_->rowCount()).arg(payments::yen(model_->shownTotal())));
    if (model_->rowCount() > 0 && !table_->currentIndex().isValid())
        table_->setCurrentIndex(model_->index(0, 0));
}

void IssuedDocumentsDialog::openCurrent() {
    const issued::Row* row = model_->rowAt(table_->currentIndex().row());
    if (!row)
        return;
    if (row->file.isEmpty()) {
        dialogs_.error(u8(kNoFile));
        return;
    }
    const QString path = QDir(folder_).filePath(row->file);
    if (!QFileInfo(path).isFile() || !dialogs_.openUrl(QUrl::fromLocalFile(path)))
        dialogs_.error(u8(kOpenFailed).arg(QDir::toNativeSeparators(path)));
}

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

void IssuedDocumentsDialog::exportPeriod() {
    issued::Filter period;
    period.from = dateOf(from_);
    period.to = dateOf(to_);
    const std::vector<int> which = issued::select(model_->rows(), period);
    auto day = [](const QDate& d, const QString& open) {
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : open;
    };
    const QString proposed = QStringLiteral("%1_%2-%3.zip")
                                 .arg(u8(kCaption), day(period.from, QStringLiteral("最初")),
                                      day(period.to, QStringLiteral("最後")));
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
    const issued::ZipResult written =
        issued::writePeriodZip(folder_, model_->rows(), which, period.from, period.to, path);
    if (!written.written) {
        dialogs_.error(written.error);
        return;
    }
    dialogs_.info(u8(kExported).arg(QDir::toNativeSeparators(path)).arg(written.files));
}
