/*
 * Forks Xvfb on the given display number and waits for its socket to appear. Only then does it
 * point DISPLAY and Qt's platform at the server. The destructor stops and reaps the server when
 * one was started.
 */
#include "XvfbDisplay.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

XvfbDisplay::XvfbDisplay(int display) {
    // Display 5, for example, gives the name ":5" and the socket /tmp/.X11-unix/X5.
    const std::string name = ":" + std::to_string(display);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The server is ready once its socket is there; a server that ended has failed.
    for (int tries = 0; pid_ > 0 && tries < 200 && !exists(socket); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Makes up to 200 waits of 50 ms, about ten seconds. A child that has exited is reaped and
        // marks the start as failed.
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    }
    if (pid_ <= 0 || !exists(socket)) return;
    ::setenv("DISPLAY", name.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}
