// The register of issued documents: each PDF output and each print leaves its copy and
// its row there, the file menu opens the register's dialog, and the status bar tells of
// invoices past their due date.
#include "app/TForm1.h"

#include "app/DialogService.h"
#include "app/EventHook.h"
#include "app/IssuedDocument.h"
#include "app/IssuedDocumentsDialog.h"
#include "page/PrintPage.h"
#include "payments/RegisterAccounts.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {

constexpr char kCopyUnreadableText[] = "書き出した PDF ファイル %1 を読み返せませんでした。%2";
constexpr char kOverdueText[] = "期日超過 %1件 %2";
constexpr char kOverdueTip[] = "クリックすると期日を過ぎた請求書を一覧します。";

} // namespace

void TForm1::connectIssuedCommands() {
    connect(ui.NIssued, &QAction::triggered, this, [this] { NIssuedClick(); });
    EventHook::install(ui.overduePanel, [this](QEvent& event) {
        if (event.type() != QEvent::MouseButtonRelease ||
            static_cast<QMouseEvent&>(event).button() != Qt::LeftButton)
            return false;
        OverduePanelClick();
        return true;
    });
    ui.overduePanel->setToolTip(QString::fromUtf8(kOverdueTip));
}

void TForm1::NIssuedClick() {
    showIssuedDocuments(false);
}

void TForm1::OverduePanelClick() {
    showIssuedDocuments(true);
}

void TForm1::showIssuedDocuments(bool overdueOnly) {
    TakeEditorText();
    IssuedDocumentsDialog dialog(issuedKeeping_->folderFor(backupDataFile()), *dialogs_, this);
    dialog.setTerms(settings.paymentTerms);
    connect(&dialog, &IssuedDocumentsDialog::termsChanged, this,
            [this](const payments::Terms& terms) { settings.paymentTerms = terms; });
    if (overdueOnly)
        dialog.showState(IssuedDocumentsDialog::StateFilter::Overdue);
    dialogs_->showIssuedDocuments(dialog);
    // Payments recorded in the dialog may have settled what was late.
    showOverdue();
}

void TForm1::showOverdue() {
    const issued::Register read =
        issued::readRegisterFile(issuedKeeping_->folderFor(backupDataFile()));
    const payments::Outstanding sum =
        payments::outstanding(payments::accountsOf(read.rows), QDate::currentDate());
    ui.overduePanel->setText(QString::fromUtf8(kOverdueText)
                                 .arg(sum.overdueCount)
                                 .arg(payments::yen(sum.overdueAmount)));
    ui.overduePanel->setVisible(sum.overdueCount > 0);
}

void TForm1::keepIssued(issued::Method method, const PrintCommandInput& input,
                        const PrintCommandResult& result) {
    if (!result.printed)
        return;
    if (method == issued::Method::Print && !settings.keepPrinted)
        return;

    // Exactly the bytes the user's file holds; a sheet that went to paper is written
    // again as a PDF of the same drawing on the paper it was printed on.
    QByteArray pdf;
    if (!result.fileName.isEmpty()) {
        QFile written(result.fileName);
        if (!written.open(QIODevice::ReadOnly)) {
            dialogs_->error(
                QString::fromUtf8(kCopyUnreadableText).arg(result.fileName, written.errorString()));
            return;
        }
        pdf = written.readAll();
    } else {
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("printed.pdf"));
        const PrintResult copy = writePdfFile(
            path, *printer_, input.page, 1,
            [&](QPainter& painter, int) { input.drawPage(painter); }, Printing, input.pdfInfo);
        QFile written(path);
        if (!copy.printed || !written.open(QIODevice::ReadOnly)) {
            dialogs_->error(copy.error.isEmpty() ? written.errorString() : copy.error);
            return;
        }
        pdf = written.readAll();
    }

    issued::Document document = issuedDocumentOf(currentPageModel());
    if (document.kind == issued::Kind::Invoice)
        document.due = payments::dueDate(settings.paymentTerms, document.date);
    const QString failure = issuedKeeping_->keep(backupDataFile(), document, method, pdf);
    showOverdue();
    if (!failure.isEmpty())
        dialogs_->error(failure);
}
