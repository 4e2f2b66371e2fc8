/*
 * Implements DialogService with modal Qt dialogs, each run by exec() and parented to the window
 * given to setParentWidget. parent_ is a QPointer, so it reads as null once that window is
 * destroyed. Message boxes return nothing or a bool, choose() returns a button index, and the file
 * dialogs return a path or an empty string. The show methods run dialogs built by the caller and
 * report whether they were accepted. The exit question uses the TForm4 given by setExitDialog, or
 * one created on first use.
 */
#include "app/QtDialogService.h"

#include "app/AccountingExportDialog.h"
#include "app/AppTexts.h"
#include "app/InvoiceSettingsDialog.h"
#include "app/BackupDialog.h"
#include "app/IssuedDocumentsDialog.h"
#include "app/PaymentDialog.h"
#include "app/PaymentTermsDialog.h"
#include "app/TForm4.h"
#include "sender/TForm3.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Shared by openFile and saveFile, with `save` switching only the accept mode and object name.
// Cancelling, or accepting with nothing selected, gives an empty string. Otherwise it returns the
// first selected path, and QFileDialog adds defaultSuffix to a typed name that has none.
QString runFileDialog(QWidget* parent, const FileDialogSpec& request, bool save) {
    QFileDialog dialog(parent);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name of a missing file is accepted; loading it then reports the failure.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(request.directory);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // A taken name is asked about by askSaveFileName(), in the program's own confirm box.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QtDialogService::QtDialogService() = default;

QtDialogService::~QtDialogService() = default;

void QtDialogService::setExitDialog(TForm4* dialog) {
    exitDialog_ = dialog;
}

void QtDialogService::error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(apptext::kErrorCaption),
                    messageForDisplay(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool QtDialogService::confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(apptext::kConfirmCaption),
                    messageForDisplay(text), QMessageBox::NoButton, parent_);
    // OK is the default button, so Enter confirms. Only a click on OK itself gives true, so the
    // cancel button, Escape or closing the box give false.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.addButton(QString::fromUtf8(apptext::kExitCancel), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.exec();
    return box.clickedButton() == ok;
}

void QtDialogService::info(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(apptext::kAppTitle),
                    messageForDisplay(text), QMessageBox::Ok, parent_);
    box.exec();
}

int QtDialogService::choose(const QString& text, const QStringList& choices) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(apptext::kConfirmCaption),
                    messageForDisplay(text), QMessageBox::NoButton, parent_);
    box.setObjectName(QStringLiteral("ChoiceBox"));
    QList<QPushButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::ActionRole);
    // With no choices nothing is shown and -1 is returned.
    if (buttons.isEmpty())
        return -1;
    box.setDefaultButton(buttons.front());
    // Escape presses the last button, and a result that is none of the listed buttons also counts
    // as the last. With three choices, either gives 2.
    box.setEscapeButton(buttons.back());
    box.exec();
    const qsizetype pressed = buttons.indexOf(box.clickedButton());
    return int(pressed >= 0 ? pressed : buttons.size() - 1);
}

QString QtDialogService::openFile(const FileDialogSpec& request) {
    return runFileDialog(parent_, request, false);
}

QString QtDialogService::saveFile(const FileDialogSpec& request) {
    return runFileDialog(parent_, request, true);
}

int QtDialogService::exitQuestion() {
    // A dialog never set, or one already destroyed (the QPointer reads null), is replaced by a new
    // TForm4 on the current parent.
    if (!exitDialog_)
        exitDialog_ = new TForm4(parent_);
    return exitDialog_->ask();
}

std::optional<QColor> QtDialogService::chooseColor(const QColor& initial) {
    QColorDialog dialog(initial, parent_);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

void QtDialogService::showSenderItems(TForm3& dialog) {
    dialog.exec();
}

bool QtDialogService::showInvoiceSettings(InvoiceSettingsDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogService::showIssuedDocuments(IssuedDocumentsDialog& dialog) {
    dialog.exec();
}

bool QtDialogService::showPayment(PaymentDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogService::showPaymentTerms(PaymentTermsDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogService::showAccountingExport(AccountingExportDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogService::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

// The result of exec() is not looked at; the choice comes only from chosenPath().
QString QtDialogService::chooseBackup(const QString& dataFile,
                                      const std::vector<backups::Generation>& generations) {
    BackupDialog dialog(dataFile, generations, parent_);
    dialog.exec();
    return dialog.chosenPath();
}
