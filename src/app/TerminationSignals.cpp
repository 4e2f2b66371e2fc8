/*
 * Turns SIGTERM, SIGHUP and SIGINT into the requested() signal in the message loop. The handler
 * only writes one byte into one end of a socket pair, and a socket notifier on the other end wakes
 * the loop, which reads the byte and emits. The destructor puts the default actions back before
 * closing both ends.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

int TerminationSignals::writeEnd_ = -1;

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return; // the default action stays: the program ends at once
    writeEnd_ = ends[0];
    readEnd_ = ends[1];
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = &TerminationSignals::onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that the signal interrupts carry on instead of failing.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (readEnd_ < 0)
        return;
    for (int signal : kSignals)
        ::signal(signal, SIG_DFL);
    ::close(writeEnd_);
    ::close(readEnd_);
    writeEnd_ = -1;
}

void TerminationSignals::onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(writeEnd_, &byte, 1);
}

void TerminationSignals::readSignal() {
    char bytes[16];
    // Up to 16 bytes are read at once, so several signals that arrive together give one
    // requested().
    [[maybe_unused]] const ssize_t n = ::read(readEnd_, bytes, sizeof bytes);
    emit requested();
}
