#pragma once

#include <sys/types.h>

// A private X server for tests of what only a real display does (grabs, cursors,
// focus): Xvfb on the given display, started before the application object exists and
// stopped when this goes. The process then talks to it (DISPLAY, and Qt's xcb
// platform). Without Xvfb nothing changes and the tests that need it skip.
class XvfbDisplay {
public:
    explicit XvfbDisplay(int display);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};
