/*
 * Starts openbox as a child process on the current X display, but only when DISPLAY is set,
 * openbox and xprop are found and no other manager answers. It then waits until openbox answers.
 * Otherwise it records why in reason_ and leaves pid_ at -1, so running() is false and the
 * destructor does nothing.
 */
#include "WindowManager.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A window manager that has taken over the display names its check window on the root.
bool managerAnswers() {
    return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
}

}  // namespace

WindowManager::WindowManager() {
    if (!std::getenv("DISPLAY")) {
        reason_ = "no X display";
        return;
    }
    if (std::system("command -v openbox >/dev/null && command -v xprop >/dev/null") != 0) {
        reason_ = "needs openbox and xprop (Debian packages openbox and x11-utils)";
        return;
    }
    if (managerAnswers()) {
        reason_ = "another window manager runs on this display";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Polls up to 100 times at 50 ms, about five seconds. A child that has exited is reaped, which
    // sets pid_ to -1 and ends the loop early.
    for (int tries = 0; pid_ > 0 && tries < 100 && !managerAnswers(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    }
    if (pid_ > 0 && managerAnswers()) return;
    reason_ = "openbox did not take over the display";
    // A child that still runs but never answered is stopped and reaped, so it does not outlive the
    // object.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

WindowManager::~WindowManager() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}
