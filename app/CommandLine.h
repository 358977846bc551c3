#pragma once

#include <optional>

// What Quillet does when it is started with options of its own ("--" and a name): each
// runs without a window and without a display, says what it did and ends the program
// with its status. The options are the table in CommandLine.cpp; without them, or with
// only the window system's own ("-platform"), the window opens as usual.
namespace cli {

// The exit status of what the options ask for; nothing when they ask for the window.
std::optional<int> RunCommandLine(int argc, char** argv);

}  // namespace cli
