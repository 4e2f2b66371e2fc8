#pragma once
// Answers the window's questions from a script and records what was shown, so no test
// ever waits on a modal dialog.
#include "app/AccountingExportDialog.h"
#include "app/DialogService.h"
#include "app/InvoiceSettingsDialog.h"
#include "app/IssuedDocumentsDialog.h"
#include "app/PaymentDialog.h"
#include "app/PaymentTermsDialog.h"
#include "sender/TForm3.h"

#include <QList>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>

class ScriptedDialogService : public DialogService {
public:
    // What the user answers, consumed front first; defaults once a queue is empty.
    std::deque<bool> confirmAnswers;
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<int> exitAnswers;
    std::deque<std::optional<QColor>> colorAnswers; // nullopt: cancelled
    std::deque<int> backupAnswers; // the row chosen in the backup list; -1: cancelled
    std::deque<int> choiceAnswers; // the button pressed; none left: the last (Esc)
    bool defaultConfirm = true;
    int defaultExit = 3; // stay

    // What was shown, in order.
    QStringList errors;
    QStringList infos;
    QStringList confirmations;
    QStringList choiceTexts;
    QList<QStringList> choiceButtons;
    QList<FileDialogSpec> openSpecs;
    QList<FileDialogSpec> saveSpecs;
    int exitQuestions = 0;
    QList<QColor> colorInitials; // the colour each colour dialog opened with
    int senderItemsShown = 0;
    QStringList backupFiles; // the data file of each backup list shown, and the list
    QList<std::vector<backups::Generation>> backupLists;
    // What the user does in the open sender-items dialog; unset, the dialog is not shown.
    // The dialog is closed by its close box afterwards if the script left it open.
    std::function<void(TForm3&)> senderItemsScript;

    int invoiceSettingsShown = 0;
    // What the user does in the open invoice settings dialog; unset, it is cancelled at
    // once. Left open by the script, it is cancelled afterwards.
    std::function<void(InvoiceSettingsDialog&)> invoiceSettingsScript;

    int issuedDocumentsShown = 0;
    // What the user does in the open issued-documents dialog; unset, it is not shown.
    // Left open by the script, it is closed afterwards.
    std::function<void(IssuedDocumentsDialog&)> issuedDocumentsScript;
    QList<QUrl> openedUrls;
    bool openUrlAnswer = true;

    // What the user does in the issued-documents dialog's own dialogs; unset, each is
    // cancelled at once. Left open by the script, it is cancelled afterwards.
    int paymentShown = 0;
    std::function<void(PaymentDialog&)> paymentScript;
    int paymentTermsShown = 0;
    std::function<void(PaymentTermsDialog&)> paymentTermsScript;
    int accountingExportShown = 0;
    std::function<void(AccountingExportDialog&)> accountingExportScript;

    // Runs while a box or file dialog is "open", as the event loop would under a real one.
    std::function<void()> whileOpen;

    void error(const QString& text) override {
        errors << text;
        shown();
    }
    void info(const QString& text) override {
        infos << text;
        shown();
    }
    bool confirm(const QString& text) override {
        confirmations << text;
        shown();
        return take(confirmAnswers, defaultConfirm);
    }
    int choose(const QString& text, const QStringList& choices) override {
        choiceTexts << text;
        choiceButtons << choices;
        shown();
        return take(choiceAnswers, int(choices.size()) - 1);
    }
    QString openFile(const FileDialogSpec& request) override {
        openSpecs << request;
        shown();
        return take(openAnswers, QString());
    }
    QString saveFile(const FileDialogSpec& request) override {
        saveSpecs << request;
        return take(saveAnswers, QString());
    }
    int exitQuestion() override {
        ++exitQuestions;
        return take(exitAnswers, defaultExit);
    }
    void showSenderItems(TForm3& dialog) override {
        ++senderItemsShown;
        if (!senderItemsScript)
            return;
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            senderItemsScript(dialog);
            if (dialog.isVisible())
                dialog.close();
        });
        dialog.exec();
    }

    bool showInvoiceSettings(InvoiceSettingsDialog& dialog) override {
        ++invoiceSettingsShown;
        if (!invoiceSettingsScript)
            return false;
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            invoiceSettingsScript(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        return dialog.exec() == QDialog::Accepted;
    }

    void showIssuedDocuments(IssuedDocumentsDialog& dialog) override {
        ++issuedDocumentsShown;
        if (!issuedDocumentsScript)
            return;
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            issuedDocumentsScript(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
    }
    bool showPayment(PaymentDialog& dialog) override {
        ++paymentShown;
        return runScripted(dialog, paymentScript);
    }
    bool showPaymentTerms(PaymentTermsDialog& dialog) override {
        ++paymentTermsShown;
        return runScripted(dialog, paymentTermsScript);
    }
    bool showAccountingExport(AccountingExportDialog& dialog) override {
        ++accountingExportShown;
        return runScripted(dialog, accountingExportScript);
    }
    bool openUrl(const QUrl& url) override {
        openedUrls << url;
        return openUrlAnswer;
    }

    QString chooseBackup(const QString& dataFile,
                         const std::vector<backups::Generation>& generations) override {
        backupFiles << dataFile;
        backupLists << generations;
        shown();
        const int row = take(backupAnswers, -1);
        return row >= 0 && row < int(generations.size()) ? generations[size_t(row)].path
                                                         : QString();
    }

    std::optional<QColor> chooseColor(const QColor& initial) override {
        colorInitials << initial;
        return take(colorAnswers, std::optional<QColor>());
    }

private:
    template <typename Dialog>
    static bool runScripted(Dialog& dialog, const std::function<void(Dialog&)>& script) {
        if (!script)
            return false;
        QTimer::singleShot(0, &dialog, [&dialog, script] {
            script(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        return dialog.exec() == QDialog::Accepted;
    }
    void shown() {
        if (whileOpen)
            whileOpen();
    }
    template <typename T> static T take(std::deque<T>& queue, T fallback) {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
