#pragma once

#include <QCursor>

namespace help {

// Where the help cursor points: the tip of its arrow.
inline constexpr QPoint HelpCursorHotSpot{7, 4};

// The pointer of pointer-help mode: a 32 × 32 monochrome arrow with a question mark to
// its right, pointing at HelpCursorHotSpot. Drawn once per run, on first use.
const QCursor& HelpCursor();

}  // namespace help
