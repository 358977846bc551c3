#pragma once

#include <QFont>
#include <QString>
#include <list>

namespace report {

// What a device font is made of: face, pitch, height in device pixels, styles, rotation,
// and the room added after each character, in device pixels.
struct FontKey {
    QString face;
    int pitch = 0;
    int pixelHeight = 0;
    bool bold = false, underline = false, italic = false, strikeout = false;
    int rotation = 0;
    double letterSpacing = 0;
    bool operator==(const FontKey&) const = default;
};

// The fonts created during a run, most recently used first; all go at the end of the run.
class FontCache {
public:
    const QFont& font(const FontKey& key);
    void clear() { fonts_.clear(); }
    int size() const { return static_cast<int>(fonts_.size()); }

private:
    static QFont create(const FontKey& key);
    std::list<std::pair<FontKey, QFont>> fonts_;
};

}  // namespace report
