#pragma once
// A request to end the program from outside (SIGTERM from a logout or `kill`, SIGHUP when
// its terminal goes, SIGINT from Ctrl+C) arrives as a signal in the message loop, so that
// the program ends as if its window were closed: unsaved work is asked about and the data
// file's lock is removed. Qt alone would end at once, leaving the lock behind.
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void requested();

private:
    static void onSignal(int signal);
    void readSignal();

    static int writeEnd_; // the handler's only way out: one byte down a socket
    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
