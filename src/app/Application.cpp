/*
 * Starts the program: builds the main window with its dialog service and exit dialog, then runs
 * the Qt application. A second launch stops after asking the running copy to come forward; the
 * first connects those requests and termination signals to the main window and runs the event
 * loop.
 */
#include "app/Application.h"

#include "app/AppTexts.h"
#include "app/QtTranslations.h"
#include "app/SingleInstanceGuard.h"
#include "app/TerminationSignals.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

// The order matters: the options point at the service before the main window is built, the service
// gets its parent once the window exists, and the exit dialog is made last and handed to the
// service. ProgramWindows owns all of them.
std::unique_ptr<ProgramWindows> createProgramWindows(TForm1Options options) {
    auto windows = std::make_unique<ProgramWindows>();
    options.dialogs = &windows->dialogs;
    windows->form = std::make_unique<TForm1>(std::move(options));
    windows->dialogs.setParentWidget(windows->form.get());
    windows->form->createForm3();
    windows->exitDialog = std::make_unique<TForm4>(windows->form.get());
    windows->dialogs.setExitDialog(windows->exitDialog.get());
    return windows;
}

int runLedora(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(apptext::kAppTitle));
    // Every window shows the icon the desktop entry names.
    QApplication::setWindowIcon(QIcon(QString::fromUtf8(apptext::kIconResource)));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(apptext::kDesktopFileName));
    // The translator is declared before the windows, so it outlives them and their texts stay
    // translated until the end.
    const std::unique_ptr<QTranslator> qtTexts = installQtTranslations();

    SingleInstanceGuard guard(SingleInstanceGuard::defaultKey());
    if (!guard.tryBecomePrimary())
        return 0; // the running copy has been asked to come forward

    auto windows = createProgramWindows(TForm1Options{});
    TForm1* form = windows->form.get();
    QObject::connect(&guard, &SingleInstanceGuard::activationRequested, form,
                     [form] { bringWindowForward(form); });
    TerminationSignals termination;
    // A termination signal closes the main window as the user would, so its close handling runs
    // before exec returns.
    QObject::connect(&termination, &TerminationSignals::requested, form, &QWidget::close);
    form->show();
    const int result = app.exec();
    windows.reset(); // the main window last: it writes the settings if no close has done so
    return result;
}
