#pragma once
// A dialog seam that answers every question at once, as a user who cancels would, so a
// benchmark times the window's own work and never waits on a box.
#include "app/DialogService.h"

class SilentDialogs : public DialogService {
public:
    void error(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    void info(const QString&) override {}
    int choose(const QString&, const QStringList& choices) override {
        return int(choices.size()) - 1;
    }
    QString openFile(const FileDialogSpec&) override { return {}; }
    QString saveFile(const FileDialogSpec&) override { return {}; }
    int exitQuestion() override { return 2; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
    void showSenderItems(TForm3&) override {}
    QString chooseBackup(const QString&, const std::vector<backups::Generation>&) override {
        return {};
    }
};
