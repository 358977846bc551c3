// Replays arbitrary bytes as a report stream onto small pictures of its first pages. Bad
// streams must end in the engine's own error, never a crash, a hang or a huge allocation.

#include "RepDefine.h"
#include "RepFPrint.h"

#include <QBuffer>
#include <QGuiApplication>
#include <cstdint>

namespace {

constexpr int kPages = 3;
constexpr double kDpi = 12;  // small pictures: the fuzzer is after the reader, not the pixels

void ensureApplication() {
    static int argc = 1;
    static char name[] = "fuzz_report_stream";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureApplication();
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer stream(&bytes);
    report::TFilePrinter reader;
    reader.setStreamMode(report::TStreamMode::smUser);
    reader.setStream(&stream);
    for (int page = 1; page <= kPages; ++page) {
        try {
            reader.RenderPage(page, kDpi);
        } catch (const report::EReportError&) {
            return 0;
        }
        if (page >= reader.PageCount()) break;
    }
    return 0;
}
