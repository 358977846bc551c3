// The report stream in bytes: what the writer records, what the reader makes of it, and
// how both treat damaged or hostile streams.

#include "ImageReport.h"
#include "PrinterSeam.h"
#include "RepFiler.h"
#include "StreamBytes.h"
#include "TextMacros.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace report;

namespace {

using Body = std::function<void(TBaseReport&)>;

// Records body with no printer installed, measuring on a 96-dpi screen form.
class StreamTest : public ::testing::Test {
protected:
    // Records body into a fresh in-memory stream and returns its bytes. setup may change the
    // report first. With no printers the report measures on form_.
    QByteArray record(const Body& body, const std::function<void(TStreamReport&)>& setup = {}) {
        QBuffer buffer;
        TStreamReport report(&form_);
        report.setStreamMode(TStreamMode::smUser);
        report.setStream(&buffer);
        // setup runs before OnPrint is set and the report runs, so changes such as the accuracy
        // method take effect for the whole recording.
        if (setup) setup(report);
        report.OnPrint = body;
        report.RunReport();
        saveSeed(buffer.data());
        return buffer.data();
    }

    // With QUILLET_STREAM_SEEDS set, every stream recorded is kept there as a fuzzing seed.
    static void saveSeed(const QByteArray& data) {
        // Each seed is named by its test and a count shared by all tests, so seeds never overwrite
        // one another. A file that cannot be opened is skipped.
        const QString folder = qEnvironmentVariable("QUILLET_STREAM_SEEDS");
        if (folder.isEmpty()) return;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        static int count = 0;
        QFile file(QString("%1/%2-%3").arg(folder, test->name()).arg(++count));
        if (file.open(QIODevice::WriteOnly)) file.write(data);
    }

    // data is taken by value because the QBuffer needs a byte array it can point at. A given probe
    // keeps the placed texts for the caller; otherwise a local probe is used and its texts are
    // dropped.
    QImage replay(QByteArray data, int page = 1, double dpi = 96, ReplayProbe* probe = nullptr) {
        QBuffer buffer(&data);
        ReplayProbe own;
        return (probe ? probe : &own)->replay(&buffer, page, dpi);
    }

    // Returns the text of an EReportError from the replay, or an empty string when the page
    // replays.
    QString replayError(QByteArray data) {
        try {
            replay(data);
        } catch (const EReportError& error) {
            return error.text();
        }
        return {};
    }

    PrinterSeam printers_{PrinterSeam::none()};
    QWidget form_;
};

// One line of 10-point Arial per page, with StartNewPage before every page from the second on.
Body pages(int count) {
    return [count](TBaseReport& r) {
        r.SelectFont("Arial", 10);
        for (int page = 1; page <= count; ++page) {
            if (page > 1) r.StartNewPage();
            r.PrintLeftAligned(QString("page %1").arg(page), 1.0);
        }
    };
}

// Compares the whole stream of one page with two texts byte for byte. Values measured from the
// installed font are copied out of the data, then only checked for plausibility at the end.
TEST_F(StreamTest, ASmallReportInBytes) {
    double width = 0;
    const QByteArray data = record(
        [&width](TBaseReport& r) {
            r.SelectFont("Arial", 10);
            width = r.TextWidth("Task");
            r.MoveCursor(1.0, 3.0);
            r.PrintLeftAligned("Task", 2.0);
            r.PrintRightAligned("Task", 2.0);
        },
        [](TStreamReport& r) { r.setAccuracyMethod(TAccuracyMethod::amPositioning); });

    StreamBytes expected;
    expected.byte(89).word(1).word(1).word(9999).single(8.5).single(11);
    expected.single(0).single(0).single(0).single(0).byte(2);  // offsets, orientation "default"
    expected.word(265).byte(0).byte(0).word(1).word(1).word(0).word(0).string("");  // no printer
    // Everything so far is the job header. If its size changed, every offset the other tests
    // compute from JobHeaderSize would shift.
    ASSERT_EQ(expected.bytes.size(), JobHeaderSize);
    // The page header: the code, then the back and forward links, both 0 for a lone page, then
    // page number 1 and the 8.5 × 11 size. That is 1 + 4 + 4 + 2 + 4 + 4 = 19 bytes.
    expected.byte(80).longValue(0).longValue(0).word(1).single(8.5).single(11);
    expected.byte(41).longValue(0).byte(42).byte(1).byte(43).byte(0);  // brush black, clear, no bitmap
    expected.byte(51).string("Arial").byte(52).longValue(0).byte(53).byte(0);
    // The offset of this record is kept so its second value, 5 bytes in after the code and one
    // float, can be copied from the recorded data.
    const qsizetype heightAt = expected.bytes.size();
    // The height is 10 points in inches, 10 / 72.
    expected.byte(54).single(10.0f / 72).single(singleAt(data, heightAt + 5));  // the sample's width
    expected.byte(55).byte(0).byte(57).byte(0).byte(56).byte(0).byte(58).byte(0).byte(59).byte(0).byte(60).byte(0);
    expected.byte(61).word(0).byte(62).byte(0);
    expected.byte(71).longValue(0).byte(72).byte(4).byte(73).byte(0).byte(74).single(1.0f / 96);  // pen
    expected.byte(28).single(100).byte(29).single(100).byte(26).byte(0).byte(27).longValue(0xFFFFFF);
    const qsizetype metricsAt = expected.bytes.size();
    // Only the third value is fixed here. The first two depend on the font and are checked loosely
    // below.
    expected.byte(83).single(singleAt(data, metricsAt + 1)).single(singleAt(data, metricsAt + 5)).single(1.0f / 6);
    // The text left-aligned at 2 inches is recorded at x = 2. The one right-aligned at 2 inches
    // starts at 2 − width. Both carry the measured width.
    expected.byte(33).single(3.0).string("Task").single(2.0).single(width);
    expected.byte(33).single(3.0).string("Task").single(2.0 - width).single(width);
    // The page ends with 82, the same byte PagesAreLinkedBothWays finds before each later header.
    expected.byte(82);
    EXPECT_EQ(data.toHex(' '), expected.bytes.toHex(' '));
    EXPECT_GT(singleAt(data, heightAt + 5), 3.0);  // the sample is several inches wide at 10 pt
    EXPECT_GT(singleAt(data, metricsAt + 1), 0.1);   // ascent
    EXPECT_GT(singleAt(data, metricsAt + 5), 0.01);  // descent
}

// The page count is at offset 1. Each header has its back link at +1, its forward link at +5 and
// its page number at +9, and 0 ends the chain either way.
TEST_F(StreamTest, PagesAreLinkedBothWays) {
    const QByteArray three = record(pages(3));
    EXPECT_EQ(wordAt(three, 1), 3);
    const QList<qsizetype> headers = pageHeaders(three);
    ASSERT_EQ(headers.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(three[headers[i]], char(80));
        EXPECT_EQ(longAt(three, headers[i] + 1), i == 0 ? 0 : headers[i - 1]);
        EXPECT_EQ(longAt(three, headers[i] + 5), i == 2 ? 0 : headers[i + 1]);
        EXPECT_EQ(wordAt(three, headers[i] + 9), i + 1);
        // For the first header this compares the byte with itself, so only headers after the first
        // are really checked.
        EXPECT_EQ(three[headers[i] - 1], i == 0 ? three[headers[i] - 1] : char(82));  // the page before ended
    }
    EXPECT_EQ(three.back(), char(82));

    const QByteArray one = record(pages(1));
    EXPECT_EQ(wordAt(one, 1), 1);
    EXPECT_EQ(longAt(one, JobHeaderSize + 1), 0);
    EXPECT_EQ(longAt(one, JobHeaderSize + 5), 0);
}

// Starting at page 5 of three leaves only the 45-byte job header with a count of 0. A range of 2
// to 2 keeps page 2 alone, numbered 1 within the stream.
TEST_F(StreamTest, SuppressedPagesLeaveNothing) {
    const QByteArray none = record(pages(3), [](TStreamReport& r) { r.setFirstPage(5); });
    EXPECT_EQ(wordAt(none, 1), 0);
    EXPECT_EQ(none.size(), JobHeaderSize);

    const QByteArray middle = record(pages(3), [](TStreamReport& r) {
        r.setFirstPage(2);
        r.setLastPage(2);
    });
    EXPECT_EQ(wordAt(middle, 1), 1);
    const QList<qsizetype> headers = pageHeaders(middle);
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(wordAt(middle, headers[0] + 9), 1);  // numbered within the stream
    ReplayProbe probe;
    replay(middle, 1, 96, &probe);
    ASSERT_EQ(probe.texts.size(), 1u);
    EXPECT_EQ(probe.texts[0].text, "page 2");
}

// A byte 99 inserted just before the final page end is not accepted mid-page. A first byte changed
// to 'X' is refused with the same text.
TEST_F(StreamTest, AnInvalidCodeMidPageEndsTheReplay) {
    QByteArray data = record(pages(1));
    data.insert(data.size() - 1, char(99));
    EXPECT_EQ(replayError(data), "Unexpected code found in report file.");
    QByteArray notAStream = data;
    notAStream[0] = 'X';
    EXPECT_EQ(replayError(notAStream), "Unexpected code found in report file.");
}

// The expected texts show the macros filled in at replay. They become "Page 1 of 1", the first
// MacroData line, an empty second line, and "Preview", one of the texts ReplayProbe::deviceTexts
// gives.
TEST_F(StreamTest, MacrosAreExpandedWhenReplayed) {
    const QByteArray data = record(
        [](TBaseReport& r) {
            r.SelectFont("Arial", 10);
            r.PrintLeftAligned("Page " + MacroText(11) + " of " + MacroText(10), 1.0);
            r.PrintLeftAligned("[" + MacroText(15) + "][" + MacroText(16) + "]" + MacroText(12), 1.0);
        },
        [](TStreamReport& r) { r.setAccuracyMethod(TAccuracyMethod::amPositioning); });
    EXPECT_TRUE(data.contains(char(24)));  // a text with a macro is kept as written
    ReplayProbe probe;
    probe.MacroData() << "first line";
    replay(data, 1, 96, &probe);
    ASSERT_EQ(probe.texts.size(), 2u);
    EXPECT_EQ(probe.texts[0].text, "Page 1 of 1");
    EXPECT_EQ(probe.texts[1].text, "[first line][]Preview");
}

// At 96, 150 and 300 dpi the ink must stay at the same inches. The left edge is near 2, the right
// edge near 6 and the bottom near 3, with tolerances that grow with dpi.
TEST_F(StreamTest, ReplayAtAnotherResolutionKeepsTheInches) {
    const QByteArray data = record(
        [](TBaseReport& r) {
            r.SelectFont("Arial", 12);
            r.MoveCursor(0, 3.0);
            r.PrintLeftAligned("Inches", 2.0);
            r.PrintRightAligned("End", 6.0);
        },
        [](TStreamReport& r) { r.setAccuracyMethod(TAccuracyMethod::amPositioning); });
    for (const double dpi : {96.0, 150.0, 300.0}) {
        const QImage page = replay(data, 1, dpi);
        const QRect ink = inkBounds(page);
        EXPECT_NEAR(ink.left(), 2.0 * dpi, dpi * 0.02 + 1) << dpi;
        EXPECT_NEAR(ink.right(), 6.0 * dpi, dpi * 0.02 + 2) << dpi;
        EXPECT_NEAR(ink.bottom(), 3.0 * dpi, dpi * 0.05 + 1) << dpi;
    }
}

TEST_F(StreamTest, AFontWiderOnTheReplayDeviceIsNarrowed) {
    QByteArray data = record(pages(1));
    // The search starts after the job header and the 19-byte page header, so the first byte 54
    // found is the font-height record.
    const qsizetype height = data.indexOf(char(54), JobHeaderSize + 19);
    ASSERT_GT(height, 0);
    const float recorded = singleAt(data, height + 1);
    ReplayProbe asRecorded;
    replay(data, 1, 96, &asRecorded);
    ASSERT_EQ(asRecorded.texts.size(), 1u);
    EXPECT_FLOAT_EQ(asRecorded.texts[0].fontHeight, recorded);

    // Cutting the recorded width to 80 % makes the font wider on the replay device than when it
    // was recorded. The replay must lower the height to between 60 % and 90 % of the recorded one.
    const float narrower = singleAt(data, height + 5) * 0.8f;
    data.replace(height + 5, 4, StreamBytes().single(narrower).bytes);
    ReplayProbe narrowed;
    replay(data, 1, 96, &narrowed);
    ASSERT_EQ(narrowed.texts.size(), 1u);
    EXPECT_LT(narrowed.texts[0].fontHeight, recorded * 0.9);
    EXPECT_GT(narrowed.texts[0].fontHeight, recorded * 0.6);
}

// Sixty words in 6-point Arial are split into two text records. Joined, they give the text back.
// The first starts at 8 − width, and with amPositioning the second ends at 8 inches.
TEST_F(StreamTest, LongTextsAreSplitAndKeepEveryCharacter) {
    QString text;
    for (int i = 0; i < 60; ++i) text += QString("word%1 ").arg(i);
    for (const TAccuracyMethod method : {TAccuracyMethod::amPositioning, TAccuracyMethod::amAppearance}) {
        double width = 0;
        const QByteArray data = record(
            [&](TBaseReport& r) {
                r.SelectFont("Arial", 6);
                width = r.TextWidth(text);
                r.PrintRightAligned(text, 8.0);
            },
            [method](TStreamReport& r) { r.setAccuracyMethod(method); });
        ReplayProbe probe;
        replay(data, 1, 96, &probe);
        ASSERT_EQ(probe.texts.size(), 2u);
        EXPECT_EQ(probe.texts[0].text + probe.texts[1].text, text);
        EXPECT_NEAR(probe.texts[0].x, 8.0 - width, 1e-4);
        if (method == TAccuracyMethod::amPositioning) {
            EXPECT_NEAR(probe.texts[1].x + probe.texts[1].width, 8.0, 1e-3);
        }
    }
}

// A stream written in older record forms, with orientation 0, must still replay. The rectangle
// spans 1 to 2 inches, so (144, 144) at 1.5 inches is inside its fill and (96, 144) at 1 inch is
// on its left edge.
TEST_F(StreamTest, OlderRecordFormsAreReplayed) {
    StreamBytes bytes;
    bytes.byte(89).word(1).word(1).word(9999).single(8.5).single(11).single(0).single(0).single(0).single(0).byte(0);
    bytes.word(265).byte(0).byte(0).word(1).word(1).word(0).word(0).string("");
    bytes.byte(80).longValue(0).longValue(0).word(1).single(8.5).single(11);
    bytes.byte(50).string("Arial").longValue(0).byte(0).single(0.25f).byte(1).byte(0).byte(0).byte(0).word(0);
    bytes.byte(70).longValue(0xFF).byte(4).byte(0).single(0.02f);
    bytes.byte(40).longValue(0xFF0000).byte(0).byte(0);
    bytes.byte(18).single(1).single(1).single(2).single(2);
    bytes.byte(32).single(3.0f).string("Old form").single(1.0f).single(3.0f);
    bytes.byte(82);
    // Hand-built streams are kept as fuzzing seeds too, since record does not see them.
    saveSeed(bytes.bytes);
    ReplayProbe probe;
    const QImage page = replay(bytes.bytes, 1, 96, &probe);
    ASSERT_EQ(probe.texts.size(), 1u);
    EXPECT_EQ(probe.texts[0].text, "Old form");
    EXPECT_FLOAT_EQ(probe.texts[0].fontHeight, 0.25f);
    EXPECT_EQ(QColor(page.pixel(144, 144)), QColor(0, 0, 255));  // filled with the blue brush
    EXPECT_EQ(QColor(page.pixel(96, 144)), QColor(255, 0, 0));   // outlined with the red pen
}

// The same body is drawn straight onto an image and also recorded and replayed, and the two
// pictures are compared pixel by pixel.
TEST_F(StreamTest, EveryRecordReplaysAsItWasDrawn) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 0));
    const Body body = [&picture](TBaseReport& r) {
        r.SelectFont("Times New Roman", 14);
        r.SetBold(true);
        r.PrintLeftAligned("Left", 1.0);
        r.SetItalic(true);
        r.SetUnderline(true);
        r.PrintCentered("Centred", 4.0);
        r.SetStrikeout(true);
        r.PrintRightAligned("Right", 7.5);
        r.SelectFont("Arial", 9);
        r.MoveCursor(1.0, 2.0);
        r.PrintJustified("spread over two inches", 1.0, 2.0);
        r.setTextBKMode(TBKMode::bkOpaque);
        r.SetBackgroundColour(0x00FFFF);
        r.PrintLeftAligned("Opaque", 4.0);
        r.setTextBKMode(TBKMode::bkTransparent);
        r.SetSuperscript(true);
        r.PrintLeftAligned("sup", 5.5);
        r.SetSubscript(true);
        r.PrintLeftAligned("sub", 6.0);
        r.SelectFont("Arial", 9);
        r.SetFontRotation(90);
        r.MoveCursor(7.0, 4.0);
        r.PrintLeftAligned("Turned", 7.0);
        r.SelectFont("Arial", 9);
        r.SetFontColour(0x0000FF);
        r.SetBrush(0xC0C0C0, BrushStyle::Solid);
        r.PrintClipped(r.MakeDeviceRect(1.0, 2.3, 2.0, 2.6), 1.0, 2.5, "Clipped text runs on");
        r.SetPen(0x800000, PenStyle::Solid, -2, PenMode::Copy);
        r.SetBrush(0x00C000, BrushStyle::Cross);
        r.DrawRectangle(1.0, 3.0, 2.0, 3.5);
        r.Ellipse(2.2, 3.0, 3.2, 3.5);
        r.RoundRect(3.4, 3.0, 4.4, 3.5, 0.2, 0.2);
        r.SetPen(0x000000, PenStyle::Dash, 1, PenMode::Copy);
        r.SetBrush(0x0080FF, BrushStyle::Solid);
        r.Arc(1.0, 4.0, 2.0, 5.0, 2.0, 4.5, 1.5, 4.0);
        r.Chord(2.2, 4.0, 3.2, 5.0, 3.2, 4.5, 2.7, 4.0);
        r.Pie(3.4, 4.0, 4.4, 5.0, 4.4, 4.5, 3.9, 4.0);
        r.Polygon({{1.0, 5.5}, {2.0, 5.5}, {1.5, 6.2}});
        r.Polyline({{2.5, 5.5}, {3.5, 6.2}, {4.5, 5.5}});
        r.FillRect(1.0, 6.5, 2.0, 7.0);
        r.FrameRect(2.2, 6.5, 3.2, 7.0);
        r.SetPen(0x000000, PenStyle::Solid, 1, PenMode::Copy);
        r.SetBrush(0x000000, BrushStyle::Clear);
        r.DrawRectangle(3.4, 6.5, 4.4, 7.0);
        r.SetBrush(0xFF00FF, BrushStyle::Solid);
        r.FloodFill(3.9, 6.75, 0x000000, false);
        r.MoveTo(1.0, 7.5);
        r.LineTo(7.0, 7.5);
        r.Draw(1.0, 8.0, picture);
        r.StretchDraw(2.0, 8.0, 3.0, 8.5, picture);
        r.DrawBitmapScaled(3.5, 8.0, 2, 2, picture);
        r.DrawBitmapInRect(4.5, 8.0, 5.0, 8.5, picture);
        r.SetBrush(0x000000, BrushStyle::Solid, picture);
        r.DrawRectangle(5.5, 8.0, 6.0, 8.5);
        r.SetBrush(0x000000, BrushStyle::Clear);
        r.ClearTabStops();
        r.AddTabStop(1.0, TextJustify::Left, 3.0, 2, 15, 25);
        r.MoveCursor(1.0, 9.5);
        r.NextTabStop();
        r.PrintText("In a shaded box");
        r.PassThroughText("raw");
        r.PassThroughData(QByteArray(10, 'x'));
    };
    // The direct picture comes from an ImageReport at 96 dpi on Letter, 816 × 1056 pixels, the
    // same size as the replay.
    ImageReport direct(96);
    direct.OnPrint = body;
    direct.RunReport();
    const QByteArray data = record(body);
    const QImage replayed = replay(data);
    ASSERT_EQ(replayed.size(), direct.image().size());
    int differing = 0;
    for (int y = 0; y < replayed.height(); ++y)
        for (int x = 0; x < replayed.width(); ++x) differing += replayed.pixel(x, y) != direct.image().pixel(x, y);
    // The direct page must carry over 20000 ink pixels, so two nearly blank pages cannot pass the
    // comparison.
    EXPECT_GT(countInk(direct.image()), 20000);
    // Fewer than 816 × 1056 / 1000 ≈ 861 pixels may differ.
    EXPECT_LT(differing, replayed.width() * replayed.height() / 1000) << differing << " pixels differ";
    if (!qEnvironmentVariableIsEmpty("QUILLET_SHOTS")) {
        direct.image().save(qEnvironmentVariable("QUILLET_SHOTS") + "/every-record-direct.png");
        replayed.save(qEnvironmentVariable("QUILLET_SHOTS") + "/every-record-replayed.png");
    }
}

// Replayed on a preview device, text recorded under PrinterOnly is dropped. Texts under
// PreviewOnly and AllOutput remain, in order.
TEST_F(StreamTest, OutputForOneKindOfDeviceOnly) {
    const QByteArray data = record([](TBaseReport& r) {
        r.SelectFont("Arial", 10);
        r.PrinterOnly();
        r.PrintLeftAligned("paper", 1.0);
        r.PreviewOnly();
        r.PrintLeftAligned("screen", 1.0);
        r.AllOutput();
        r.PrintLeftAligned("both", 1.0);
    });
    ReplayProbe preview;
    replay(data, 1, 96, &preview);
    ASSERT_EQ(preview.texts.size(), 2u);
    EXPECT_EQ(preview.texts[0].text, "screen");
    EXPECT_EQ(preview.texts[1].text, "both");
}

TEST_F(StreamTest, StreamModesAndTheirErrors) {
    QTemporaryDir dir;
    // Runs a one-page report after setup. It returns the error text, or an empty string on
    // success.
    const auto message = [this](const std::function<void(TStreamReport&)>& setup) {
        TStreamReport report(&form_);
        setup(report);
        report.OnPrint = pages(1);
        try {
            report.RunReport();
        } catch (const EReportError& error) {
            return error.text();
        }
        return QString();
    };
    EXPECT_EQ(message([](TStreamReport& r) { r.setStreamMode(TStreamMode::smUser); }),
              "StreamMode is smUser but Stream is nil");
    EXPECT_EQ(message([](TStreamReport& r) {
                  r.setStreamMode(TStreamMode::smFile);
                  r.setFileName("/nonexistent/folder/report.qrp");
              }),
              "Error initializing stream \"/nonexistent/folder/report.qrp\"");
    // File and memory modes both end in a file at FileName. The file holds a count of one page,
    // and its replay places one text.
    for (const TStreamMode mode : {TStreamMode::smFile, TStreamMode::smMemory}) {
        const QString name = dir.filePath(mode == TStreamMode::smFile ? "file.qrp" : "memory.qrp");
        EXPECT_EQ(message([&](TStreamReport& r) {
                      r.setStreamMode(mode);
                      r.setFileName(name);
                  }),
                  QString());
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        EXPECT_EQ(wordAt(data, 1), 1);
        ReplayProbe probe;
        probe.setStreamMode(TStreamMode::smFile);
        QBuffer copy;
        copy.setData(data);
        probe.replay(&copy, 1, 96);
        ASSERT_EQ(probe.texts.size(), 1u);
    }
    // smTempFile picks its own name, starting "QR", and leaves the file behind, so the test
    // removes it.
    TStreamReport temporary(&form_);
    temporary.setStreamMode(TStreamMode::smTempFile);
    temporary.OnPrint = pages(2);
    temporary.RunReport();
    EXPECT_TRUE(QFileInfo(temporary.FileName()).fileName().startsWith("QR"));
    EXPECT_TRUE(QFile::exists(temporary.FileName()));
    QFile::remove(temporary.FileName());

    // With no printers the owner must be a form, so a plain QObject owner throws. The rethrow lets
    // EXPECT_THROW see the exception after its text is checked.
    QObject notAForm;
    TStreamReport orphan(&notAForm);
    QBuffer buffer;
    orphan.setStreamMode(TStreamMode::smUser);
    orphan.setStream(&buffer);
    EXPECT_THROW(
        {
            try {
                orphan.RunReport();
            } catch (const EReportError& error) {
                EXPECT_EQ(error.text(), "TStreamReport.Owner must be a TForm if no printers are defined.");
                throw;
            }
        },
        EReportError);
    // CopyRect is refused on a stream report.
    EXPECT_THROW(TStreamReport(&form_).CopyRect(), EReportError);
}

// The stream holds a text, a polygon and a picture.
TEST_F(StreamTest, ACutStreamIsAnErrorAtEveryLength) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QByteArray data = record([&picture](TBaseReport& r) {
        r.SelectFont("Arial", 10);
        r.PrintLeftAligned("text", 1.0);
        r.Polygon({{1, 1}, {2, 2}, {1, 2}});
        r.Draw(1, 3, picture);
    });
    // Every shorter prefix, from 0 bytes up, must fail with an error, while the whole stream
    // replays with none.
    for (qsizetype length = 0; length < data.size(); ++length)
        EXPECT_FALSE(replayError(data.left(length)).isEmpty()) << "cut at " << length;
    EXPECT_EQ(replayError(data), QString());
}

// Each record is inserted before the final page end of a one-page stream, and every one must fail
// with an error. The records hold lengths beyond the stream or below zero, graphics of the wrong
// kind, more polygon points than bytes left, a font 1e9 inches high, and a second page header.
TEST_F(StreamTest, HostileCountsAreRefusedWithoutAllocating) {
    const QByteArray base = record(pages(1));
    const qsizetype end = base.size() - 1;
    struct Case {
        const char* what;
        QByteArray record;
    };
    const Case cases[] = {
        {"a picture longer than the stream", StreamBytes().byte(5).byte(1).longValue(0x7FFFFFFF).bytes},
        {"a negative picture length", StreamBytes().byte(5).byte(1).longValue(-5).bytes},
        {"a metafile", StreamBytes().byte(5).byte(2).longValue(4).longValue(0).single(0).single(0).bytes},
        {"a graphic of another kind", StreamBytes().byte(5).byte(4).longValue(0).single(0).single(0).bytes},
        {"a bitmap that is not one", StreamBytes().byte(5).byte(1).longValue(4).longValue(7).single(0).single(0).bytes},
        {"raw data longer than the stream", StreamBytes().byte(31).longValue(1 << 30).bytes},
        {"a polygon of more points than bytes", StreamBytes().byte(14).word(32000).bytes},
        {"a font of absurd height", StreamBytes().byte(54).single(1e9f).single(1).bytes},
        {"a page header inside a page", StreamBytes().byte(80).bytes},
    };
    for (const Case& c : cases) {
        QByteArray data = base;
        data.insert(end, c.record);
        EXPECT_FALSE(replayError(data).isEmpty()) << c.what;
    }
}

// Page 2's forward link is pointed back at page 1 and its number changed to 7, so the chain loops.
// Asking for page 5, which no header carries, must end in an error.
TEST_F(StreamTest, LinksThatGoRoundInACircleEnd) {
    QByteArray data = record(pages(2));
    const QList<qsizetype> headers = pageHeaders(data);
    ASSERT_EQ(headers.size(), 2);
    data.replace(headers[1] + 5, 4, StreamBytes().longValue(int32_t(headers[0])).bytes);  // page 2 → page 1
    data.replace(headers[1] + 9, 2, StreamBytes().word(7).bytes);
    QBuffer buffer(&data);
    ReplayProbe probe;
    EXPECT_THROW(probe.replay(&buffer, 5, 96), EReportError);
}

}  // namespace
