#pragma once

#include <cstdint>

// Byte layout of a report stream. All numbers little-endian: byte u8, word i16, long i32,
// single IEEE float; a string is a length byte and that many Windows-1252 characters; a
// position is a single in inches from the paper's left or top edge (origin added), a
// distance a single in inches; a point is x then y, a rect left-top then right-bottom; a
// graphic is a kind byte, a long n and n bytes of the picture's own file format.
namespace report::stream {

enum Code : uint8_t {
    Arc = 1,              // 4 points
    BrushCopy = 2,        // graphic, rect destination, rect source, long colour
    Chord = 3,            // 4 points
    CopyRect = 4,         // rect, long, rect (never written)
    Draw = 5,             // graphic, point
    FocusRect = 6,        // rect
    Ellipse = 7,          // 2 points
    FillRect = 8,         // rect
    FloodFill = 9,        // point, long colour, long fill style
    FrameRect = 10,       // rect
    LineTo = 11,          // point
    MoveTo = 12,          // point
    Pie = 13,             // 4 points
    Polygon = 14,         // word n, n + 1 points
    Polyline = 15,        // word n, n + 1 points
    BitmapScaled = 16,    // graphic, point, single x factor, single y factor
    BitmapInRect = 17,    // graphic, 2 points
    Rectangle = 18,       // 2 points
    ShadeRect = 19,       // 2 points
    RoundRect = 20,       // 2 points, distance corner width, distance corner height
    StretchDraw = 21,     // graphic, rect
    ClippedText = 22,     // rect, point, string
    CentredText = 23,     // position y, string, position x
    LeftText = 24,        // position y, string, position x
    RightText = 25,       // position y, string, position x
    TextBackground = 26,  // u8 mode
    BackColour = 27,      // long
    ScaleX = 28,          // single (read and ignored)
    ScaleY = 29,          // single (read and ignored)
    PassText = 30,        // string
    PassData = 31,        // long n, n bytes
    JustifiedOld = 32,    // as JustifiedText (never written)
    JustifiedText = 33,   // position y, string, position x, distance width
    BitmapMode = 34,      // u8: 0 copy, other AND
    WholeBrush = 40,      // long colour, u8 style, u8 flag [u8, long n, n bytes] (never written)
    BrushColour = 41,     // long
    BrushStyle = 42,      // u8
    BrushBitmap = 43,     // u8 flag, graphic when 1
    WholeFont = 50,       // string, long, u8 pitch, single height, u8 × 4, word rotation (never written)
    FontName = 51,        // string
    FontColour = 52,      // long
    FontPitch = 53,       // u8
    FontHeight = 54,      // single height, single sample width
    Bold = 55,            // u8
    Underline = 56,       // u8
    Italic = 57,          // u8
    Strikeout = 58,       // u8
    Superscript = 59,     // u8
    Subscript = 60,       // u8
    Rotation = 61,        // word degrees
    TextAlign = 62,       // u8
    WholePen = 70,        // long colour, u8 mode, u8 style, single width (never written)
    PenColour = 71,       // long
    PenMode = 72,         // u8
    PenStyle = 73,        // u8
    PenWidth = 74,        // single inches
    PageHeader = 80,      // long previous, long next, word number, single width, single height
    PageEnd = 82,
    LineMetrics = 83,     // single ascent, single descent, single line height
    PreviewOnly = 84,
    PrinterOnly = 85,
    AllOutput = 86,
    Orientation = 87,     // u8
    PaperBin = 88,        // string
    JobHeader = 89,
};

// Job header: fixed offsets of the fields patched in when the report ends.
constexpr uint32_t JobPageCountOffset = 1;  // i16

// Page header, relative to its code byte.
constexpr uint32_t PagePreviousOffset = 1;  // i32
constexpr uint32_t PageNextOffset = 5;      // i32
constexpr uint32_t PageNumberOffset = 9;    // i16
constexpr uint32_t PageHeaderSize = 19;

// Graphic kinds.
constexpr uint8_t GraphicBitmap = 1, GraphicMetafile = 2, GraphicIcon = 3, GraphicOther = 4;

// Text macros: this character, "$RMAC", two decimal digits.
constexpr char MacroLead = char(253);
constexpr int MacroLength = 8;

constexpr int MaxStringLength = 255;
constexpr int WriteBufferSize = 16384;

// Printer fields of the job header when no printer is installed: bin, collate, duplex,
// copies, paper size, width, length.
constexpr int16_t NoPrinterBin = 265;

// The text whose width the font-height record carries.
inline constexpr const char* SampleText =
    "abcdefg hijklmnop qrstuv wxyz ABCDEFG HIJKLMNOP QRSTUV WXYZ 0123456789";

}  // namespace report::stream
