/*
 * Reads and writes single keys in an INI-style text file, keeping every other line, comment and
 * blank as it was. linesOf loads the file as UTF-8 lines without their line ends, and opensSection
 * and setsKey classify each line. A read answers the first matching key in a matching section. A
 * write replaces the first matching key line or inserts a new one, then saves the whole file
 * through QSaveFile.
 */
#include "Profile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace ui {

namespace {

QStringList linesOf(const QString& file) {
    QFile in(file);
    // A missing or unreadable file reads as having no lines. Reads then give the fallback, and a
    // write creates the file.
    if (!in.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(in.readAll()).split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    // A final newline leaves an empty last piece after split. It is dropped so that each write
    // does not add another blank line.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// The section a line opens, or nothing when it opens none.
bool opensSection(const QString& line, QString* name) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith('[')) return false;
    const qsizetype close = trimmed.indexOf(']');
    if (close < 0) return false;
    *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

// The key a line sets, with its value, when it sets one.
bool setsKey(const QString& line, QString* key, QString* value) {
    const qsizetype equals = line.indexOf('=');
    // equals <= 0 rejects lines with no "=" and lines that start with one, which have no key. A
    // line starting with ";" is a comment even when it holds "=".
    if (equals <= 0 || line.trimmed().startsWith(';')) return false;
    *key = line.left(equals).trimmed();
    *value = line.mid(equals + 1);
    return true;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QString readProfileString(const QString& file, const QString& section, const QString& key, const QString& fallback) {
    bool inSection = false;
    for (const QString& line : linesOf(file)) {
        QString name, value;
        if (opensSection(line, &name)) inSection = same(name, section);
        else if (inSection && setsKey(line, &name, &value) && same(name, key)) return value;
    }
    return fallback;
}

bool writeProfileString(const QString& file, const QString& section, const QString& key, const QString& value,
                        QString* error) {
    QStringList lines = linesOf(file);
    const QString entry = key + "=" + value;
    qsizetype sectionEnd = -1;  // where the section's last line ends, once found
    bool inSection = false, written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        QString name, old;
        if (opensSection(lines[i], &name)) {
            inSection = same(name, section);
            // When a section name appears twice, the later header resets sectionEnd, so a new key
            // goes into the last such section.
            if (inSection) sectionEnd = i + 1;
        } else if (inSection) {
            if (setsKey(lines[i], &name, &old) && same(name, key)) {
                lines[i] = entry;
                written = true;
            } else if (!lines[i].trimmed().isEmpty()) {
                // sectionEnd follows the last non-blank line, so a new key goes before the blank
                // lines that separate sections. Example: "[a]", "x=1", "", "[b]" gives sectionEnd
                // 2, so the key is inserted before the blank line.
                sectionEnd = i + 1;
            }
        }
    }
    if (!written && sectionEnd >= 0) lines.insert(sectionEnd, entry);
    if (!written && sectionEnd < 0) {
        // One blank line separates a new section from the text before it.
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty()) lines << QString();
        lines << "[" + section + "]" << entry;
    }
    QSaveFile out(file);
    const QByteArray bytes = (lines.join('\n') + '\n').toUtf8();
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit()) return true;
    if (error) *error = out.errorString();
    return false;
}

}  // namespace ui
