// The register of issued documents: each PDF output and each print leaves its copy and
// its row there, and the file menu opens the register's dialog.
#include "app/TForm1.h"

#include "app/DialogService.h"
#include "app/IssuedDocument.h"
#include "app/IssuedDocumentsDialog.h"
#include "page/PrintPage.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr char kCopyUnreadableText[] = "書き出した PDF ファイル %1 を読み返せませんでした。%2";

} // namespace

void TForm1::connectIssuedCommands() {
    connect(ui.NIssued, &QAction::triggered, this, [this] { NIssuedClick(); });
}

void TForm1::NIssuedClick() {
    TakeEditorText();
    IssuedDocumentsDialog dialog(issuedKeeping_->folderFor(backupDataFile()), *dialogs_, this);
    dialogs_->showIssuedDocuments(dialog);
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

    const QString failure =
        issuedKeeping_->keep(backupDataFile(), issuedDocumentOf(currentPageModel()), method, pdf);
    if (!failure.isEmpty())
        dialogs_->error(failure);
}
