#pragma once

// For its lifetime the process's numbers are written as a German user's are, with a
// decimal comma (LC_NUMERIC de_DE.UTF-8, built into a temporary folder with localedef).
// active() is false when this system cannot build the locale.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
    bool active() const { return active_; }

private:
    bool active_ = false;
};
