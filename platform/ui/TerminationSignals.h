#pragma once

#include <functional>

namespace ui {

// Calls request once, on the user-interface thread, when the process is first asked to
// end: by SIGTERM, SIGINT or SIGHUP, or by the desktop session ending.
void onTerminationRequest(std::function<void()> request);

}  // namespace ui
