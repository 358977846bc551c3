#pragma once

#include <QString>

// One key of one section of a settings file in the INI form a user can edit by hand.
// Section and key names match without regard to case; a value is the text after the first
// "=" of its line, as it stands. Writing replaces the whole file at once (a temporary file
// renamed over it), so a crash leaves the old file or the new one, never half of each.
namespace ui {

QString readProfileString(const QString& file, const QString& section, const QString& key, const QString& fallback);

// Answers false, with the reason, when the file could not be written.
bool writeProfileString(const QString& file, const QString& section, const QString& key, const QString& value,
                        QString* error = nullptr);

}  // namespace ui
