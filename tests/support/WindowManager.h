#pragma once

#include <string>
#include <sys/types.h>

// A window manager for tests of what a user meets under one (title bars, their buttons,
// close requests, activation): openbox on the display the process talks to (DISPLAY),
// started after the X server and stopped when this goes. Without openbox, or when it
// does not come up, nothing runs and `reason()` says why, for the tests to skip.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& reason() const { return reason_; }

private:
    pid_t pid_ = -1;
    std::string reason_;
};
