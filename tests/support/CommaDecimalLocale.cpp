/*
 * Builds a German locale once per run with localedef in a temporary folder, and switches the
 * process's number format to it for the object's lifetime. The constructor points LOCPATH at that
 * folder and sets LC_NUMERIC from it; active_ stays false when localedef failed or the locale
 * cannot be set. The destructor goes back to the C numeric locale and drops LOCPATH in either
 * case.
 */
#include "CommaDecimalLocale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The compiled locale, made once per run.
const std::string& localeFolder() {
    static const std::string folder = [] {
        const std::string dir = (std::filesystem::temp_directory_path() / "quillet-locale").string();
        std::filesystem::create_directories(dir);
        const std::string command = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
        // An empty string marks a failed build; the lambda runs only once, so a failure is
        // remembered for the rest of the run.
        return std::system(command.c_str()) == 0 ? dir : std::string();
    }();
    return folder;
}

}  // namespace

CommaDecimalLocale::CommaDecimalLocale() {
    if (localeFolder().empty()) return;
    ::setenv("LOCPATH", localeFolder().c_str(), 1);
    active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
}
