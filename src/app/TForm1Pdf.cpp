// PDF output: the shown record as a one-page PDF, drawn and confirmed as printing is.
#include "app/TForm1.h"

#include "app/DialogService.h"
#include "page/PageRenderer.h"
#include "page/PrintCommand.h"

#include <QAction>
#include <QButtonGroup>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr char kPdfFilter[] = "PDFファイル(*.pdf)";
constexpr char kPdfSuffix[] = "pdf";

} // namespace

void TForm1::connectPdfCommand() {
    connect(ui.N16, &QAction::triggered, this, [this] { N16Click(); });
}

// Takes the editor's text, then clears the row selection and hides the cell editor before reading
// the page, so the PDF holds what was typed; unlike the print branch in BClick, an error does not
// end the command early.
void TForm1::N16Click() {
    TakeEditorText();
    ClearRowSelection();
    hideCellEditor();
    const PrintCommandInput input = shownPageForPrinting();

    // Proposed beside the data file; a file never saved has no folder of its own.
    const QString dataFile = shownFileName();
    const QString folder =
        !dataFile.isEmpty() ? QFileInfo(dataFile).absolutePath()
                            : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposed =
        pdfDefaultFileName(input.title, recipientWithHonorific(), CDS2.asInteger("num"));

    PrintCommandSeams seams;
    seams.confirm = [this](const QString& message) { return dialogs_->confirm(message); };
    // The save dialog opens in the folder worked out above, with the proposed name built from the
    // title, the recipient with honorific and the record's num.
    seams.askPdfFileName = [this, folder, proposed] {
        return askSaveFileName(
            *dialogs_,
            {folder, QString::fromUtf8(kPdfFilter), QString::fromLatin1(kPdfSuffix), proposed},
            pdfFileNameWithSuffix);
    };
    const PrintCommandResult result =
        runPdfCommand(*printer_, settings.PaperName, Printing, input, seams);
    if (!result.error.isEmpty())
        dialogs_->error(result.error);
    // Reached after an error too; keepIssued keeps nothing unless result.printed is set.
    keepIssued(issued::Method::Pdf, input, result);
    // Redraws the page now that the row selection is cleared and the cell editor hidden.
    RepaintPage();
}
