/*
 * Supplies QFonts for font keys and keeps every font it has built in a list ordered by most recent
 * use. A lookup compares whole keys along the list. A hit is spliced to the front and a miss is
 * built by create and placed at the front. Because splicing a std::list moves nodes without
 * copying them, the returned references stay valid until clear().
 */
#include "FontCache.h"

namespace report {

const QFont& FontCache::font(const FontKey& key) {
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
        if (it->first == key) {
            fonts_.splice(fonts_.begin(), fonts_, it);
            return fonts_.front().second;
        }
    }
    fonts_.emplace_front(key, create(key));
    return fonts_.front().second;
}

QFont FontCache::create(const FontKey& key) {
    QFont font(key.face);
    // The pixel size is raised to at least 1, because QFont does not accept a size of 0 or less.
    font.setPixelSize(std::max(1, key.pixelHeight));
    font.setWeight(key.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(key.italic);
    font.setUnderline(key.underline);
    font.setStrikeOut(key.strikeout);
    // Pitch 2 asks for fixed pitch and pitch 1 for variable pitch; any other value keeps the
    // face's own pitch.
    if (key.pitch == 2) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    } else if (key.pitch == 1) {
        font.setFixedPitch(false);
    }
    // Text is placed by the engine's own measurements: no kerning between the pieces.
    font.setKerning(false);
    if (key.letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, key.letterSpacing);
    return font;
}

}  // namespace report
