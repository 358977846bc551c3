#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <stdexcept>

// Types, settings and error texts shared by every part of the report engine. Lengths are
// inches inside the engine; callers see report units (inches × UnitsFactor).
namespace report {

enum class TLineHeightMethod { lhmLinesPerInch, lhmFont, lhmUser };
enum class TPrintUnits { unInch, unMM, unCM, unPoint, unUser };
enum class TBKMode : uint8_t { bkTransparent, bkOpaque };
enum class TOrientation : uint8_t { poPortrait, poLandScape, poDefault };
enum class TStreamMode { smMemory, smFile, smUser, smTempFile };
enum class TAccuracyMethod { amPositioning, amAppearance };

enum class TextJustify : uint8_t { Centre, Left, Right, Justified };
enum class FontPitch : uint8_t { Default, Variable, Fixed };
enum class VerticalAlign : uint8_t { Baseline, Top, Bottom };

// Pen styles and modes, brush styles: the byte values the stream stores.
enum class PenStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };
enum class PenMode : uint8_t {
    Black, White, Nop, Not, Copy, NotCopy, MergePenNot, MaskPenNot,
    MergeNotPen, MaskNotPen, Merge, NotMerge, Mask, NotMask, Xor, NotXor
};
enum class BrushStyle : uint8_t { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

// Device kinds: the bit of each in the output mask.
enum class DeviceKind : uint8_t { Printer = 0, Preview = 1, StreamWriter = 2 };
constexpr uint8_t AllDevices = 0x07;

// A colour stored as $00BBGGRR, as the stream keeps it.
using ColorRef = uint32_t;
constexpr ColorRef Black = 0x000000, White = 0xFFFFFF;
QColor toQColor(ColorRef value);

// "Not given" for the optional arguments of NextTabStop.
constexpr int NotGiven = -32768;

// Rounding to the nearest integer with halves going to the even neighbour.
int Round(double value);
// The fraction dropped.
int Trunc(double value);

class EReportError : public std::runtime_error {
public:
    explicit EReportError(const QString& message);
    QString text() const { return QString::fromUtf8(what()); }
};

namespace msg {
inline constexpr const char* NotPrinting = "Invalid method call.  Report is not printing.";
inline constexpr const char* AlreadyPrinting = "Invalid method call.  Report already printing.";
inline constexpr const char* CanvasNotActive = "Error!  Canvas not yet active.";
inline constexpr const char* NoPrinters = "No printers are defined, aborting print job.";
inline constexpr const char* InvalidPrinter = "Invalid Printer";
inline constexpr const char* NoDevMode = "Invalid operation.  Device has no DevMode structure";
inline constexpr const char* DeviceAlreadyPrinting = "Invalid method call.  Device already printing.";
inline constexpr const char* DeviceNotPrinting = "Invalid method call.  Device is not printing.";
inline constexpr const char* NoUserStream = "StreamMode is smUser but Stream is nil";
inline constexpr const char* StreamInit = "Error initializing stream ";
inline constexpr const char* OwnerNotForm = "TStreamReport.Owner must be a TForm if no printers are defined.";
inline constexpr const char* UnexpectedCode = "Unexpected code found in report file.";
inline constexpr const char* CopyRectInFile = "CopyRect() not supported in file mode.";
inline constexpr const char* NoScrollBox = "ScrollBox must be assigned for FilePreview component";
inline constexpr const char* MonochromeWithShadow =
    "Monochrome not allowed while shadows are in effect.\rChange ShadowDepth to 0 first";
inline constexpr const char* ShadowWithMonochrome =
    "Shadows not allowed while monochrome in effect.\rChange Monochrome to false first";
inline constexpr const char* StreamEnded = "The report stream ends inside a record.";
inline constexpr const char* GraphicUnreadable = "A picture in the report stream cannot be shown.";
}  // namespace msg

}  // namespace report
