#include "TerminationSignals.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ui {

namespace {

// A signal handler may only write to a descriptor: the byte wakes the event loop.
int signalPipe[2] = {-1, -1};

void writeWakeByte(int) {
    const int error = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    errno = error;
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// After the request a second signal ends the process at once, as it would have.
void restoreDefaultActions() {
    for (int signal : kSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == writeWakeByte) ::signal(signal, SIG_DFL);
    }
}

std::function<void()>& pendingRequest() {
    static std::function<void()> request;
    return request;
}

void runRequestOnce() {
    if (!pendingRequest()) return;
    const std::function<void()> request = std::exchange(pendingRequest(), nullptr);
    restoreDefaultActions();
    request();
}

void catchSignals() {
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte;
        [[maybe_unused]] const ssize_t ignored = ::read(signalPipe[0], &byte, 1);
        runRequestOnce();
    });
    struct sigaction action {};
    action.sa_handler = writeWakeByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A signal the process was started to ignore (nohup) stays ignored.
    for (int signal : kSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) { runRequestOnce(); });
}

}  // namespace

void onTerminationRequest(std::function<void()> request) {
    pendingRequest() = std::move(request);
    catchSignals();
}

}  // namespace ui
