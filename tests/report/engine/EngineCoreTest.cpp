// The engine's coordinate model, lines, tab stops, text placement and run rules, drawn on
// pages in memory of known resolution.

#include "ImageReport.h"
#include "MessageBoxes.h"
#include "StatusFormat.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Each TEST_P below runs once for every value given at the instantiation further down (96 and 300
// dpi). Assertions made in report units must therefore hold at both pixel densities, while pixel
// checks go through xPixel/yPixel.
class Resolutions : public ::testing::TestWithParam<double> {};

TEST_P(Resolutions, LineHeightFollowsTheFontSize) {
    ImageReport report(GetParam());
    // With lhmFont the expected heights are the point size over 60: 9 gives 0.15 and 14 gives
    // 14/60.
    report.setLineHeightMethod(TLineHeightMethod::lhmFont);
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 9);
        EXPECT_DOUBLE_EQ(r.LineHeight(), 0.15);
        r.SelectFont("Times New Roman", 14);
        EXPECT_DOUBLE_EQ(r.LineHeight(), 14.0 / 60);
    });
}

TEST_P(Resolutions, RemainingLinesCountsTheLinesThatStillFit) {
    ImageReport report(GetParam());
    report.setLineHeightMethod(TLineHeightMethod::lhmFont);
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 9);
        r.setAreaTop(1.0);
        r.setAreaBottom(2.0);
        r.GoToAreaTop();
        EXPECT_DOUBLE_EQ(r.LineBottom(), 1.15);
        EXPECT_EQ(r.RemainingLines(), 6);  // (2.0 - 1.15) / 0.15 = 5.67, and this one
        // Moves the cursor up by the distance from the cursor to its line bottom below 2.0, so the
        // current line ends exactly at the area bottom.
        r.MoveCursor(r.CursorX(), 2.0 - (r.LineBottom() - r.CursorY()));
        EXPECT_EQ(r.RemainingLines(), 1);  // only the current line fits
        r.AdvanceLine();
        EXPECT_EQ(r.RemainingLines(), 0);  // the current line reaches below the area
    });
}

// Tab stop arguments run position, justification, width, margin, line flags, shade. A shade of 10
// on the 0–100 scale that setTabShade clamps to is expected to fill the cell with grey 229.
TEST_P(Resolutions, ShadeTenFillsTheCellLightGrey) {
    ImageReport report(GetParam());
    report.setLineHeightMethod(TLineHeightMethod::lhmFont);
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 9);
        r.ClearTabStops();
        r.AddTabStop(1.0, TextJustify::Left, 2.0, 2, 0, 10);
        r.GoToAreaTop();
        r.NextTabStop();
        // Samples the middle row of the line so that neither the top nor the bottom edge of the
        // cell is hit.
        const int y = (r.yPixel(r.LineTop()) + r.yPixel(r.LineBottom())) / 2;
        EXPECT_EQ(QColor(r.image().pixel(r.xPixel(1.5), y)), QColor(229, 229, 229));
        EXPECT_EQ(QColor(r.image().pixel(r.xPixel(3.0), y)), QColor(229, 229, 229));  // one pixel wider
        EXPECT_EQ(QColor(r.image().pixel(r.xPixel(3.0) + 2, y)), QColor(Qt::white));
    });
}

// The four flags together should draw all four edges of the 1.0–3.0 cell, while its inside stays
// white.
TEST_P(Resolutions, BoxLinesDrawTheCellsEdges) {
    ImageReport report(GetParam());
    report.setLineHeightMethod(TLineHeightMethod::lhmFont);
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 9);
        r.AddTabStop(1.0, TextJustify::Left, 2.0, 0, 1 | 2 | 4 | 8, 0);
        r.GoToAreaTop();
        r.NextTabStop();
        const QImage& page = r.image();
        const int midY = (r.yPixel(r.LineTop()) + r.yPixel(r.LineBottom())) / 2;
        EXPECT_EQ(QColor(page.pixel(r.xPixel(1.0), midY)), QColor(Qt::black));
        EXPECT_EQ(QColor(page.pixel(r.xPixel(3.0), midY)), QColor(Qt::black));
        EXPECT_EQ(QColor(page.pixel(r.xPixel(2.0), r.yPixel(r.LineTop()))), QColor(Qt::black));
        EXPECT_EQ(QColor(page.pixel(r.xPixel(2.0), r.yPixel(r.LineBottom()))), QColor(Qt::black));
        EXPECT_EQ(QColor(page.pixel(r.xPixel(2.0), midY)), QColor(Qt::white));
    });
}

TEST_P(Resolutions, JustifiedTextEndsItsLastWordAtTheEndOfTheWidth) {
    ImageReport report(GetParam());
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 10);
        r.MoveCursor(1.0, 2.0);
        r.PrintJustified("spread these words", 1.0, 4.0);
        EXPECT_DOUBLE_EQ(r.CursorX(), 5.0);
        r.MoveCursor(1.0, 3.0);
        r.PrintJustified("single", 1.0, 4.0);
    });
    const double dpi = report.dpi();
    const QRect line = inkBounds(report.image(), QRect(0, int(1.7 * dpi), int(8.5 * dpi), int(0.4 * dpi)));
    EXPECT_NEAR(line.left(), report.xPixel(1.0), dpi * 0.02 + 1);
    EXPECT_NEAR(line.right(), report.xPixel(5.0), dpi * 0.02 + 1);
    const QRect letters = inkBounds(report.image(), QRect(0, int(2.7 * dpi), int(8.5 * dpi), int(0.4 * dpi)));
    EXPECT_NEAR(letters.right(), report.xPixel(5.0), dpi * 0.02 + 1);  // a single word is letter-spaced
}

// The clip spans 1.0 to 1.5 across and 1.8 to 2.2 down. The ink must stay left of 1.5 even though
// the text is far wider.
TEST_P(Resolutions, ClippedTextStaysInItsRectangle) {
    ImageReport report(GetParam());
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 12);
        const QRect clip = r.MakeDeviceRect(1.0, 1.8, 1.5, 2.2);
        r.PrintClipped(clip, 1.0, 2.0, "A long text that runs far past the clip");
        EXPECT_DOUBLE_EQ(r.CursorX(), r.AreaLeft());  // the cursor does not move
    });
    const QRect ink = inkBounds(report.image());
    EXPECT_FALSE(ink.isNull());
    EXPECT_LT(ink.right(), report.xPixel(1.5));
}

INSTANTIATE_TEST_SUITE_P(At96And300Dpi, Resolutions, ::testing::Values(96.0, 300.0));

// After clearing, a stop at -1 starts at the left margin (0.75), not at the area left (2.0). The
// next -1 stop follows the end of the previous one: 0.75 + 1.0 = 1.75.
TEST(TabStops, ANegativePositionAfterClearingStartsAtTheLeftMargin) {
    ImageReport report;
    report.setMarginLeft(0.75);
    report.run([](ImageReport& r) {
        r.setAreaLeft(2.0);
        r.ClearTabStops();
        r.AddTabStop(-1, TextJustify::Left, 1.0, 0, 0, 0);
        r.AddTabStop(-1, TextJustify::Left, 0.5, 0, 0, 0);
        r.NextTabStop();
        EXPECT_DOUBLE_EQ(r.CurrentTab()->position, 0.75);
        r.NextTabStop();
        EXPECT_DOUBLE_EQ(r.CurrentTab()->position, 1.75);
    });
}

// One stop, stepped over twice, leaves no current tab. Text then starts at the cursor and moves it
// by its own width.
TEST(TabStops, PastTheLastStopTextGoesToTheCursor) {
    ImageReport report;
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 10);
        r.AddTabStop(1.0, TextJustify::Left, 1.0, 0, 0, 0);
        r.NextTabStop();
        r.NextTabStop();
        EXPECT_EQ(r.CurrentTab(), nullptr);
        r.MoveCursor(4.0, 2.0);
        r.PrintText("X");
        EXPECT_DOUBLE_EQ(r.CursorX(), 4.0 + r.TextWidth("X"));
    });
}

TEST(TabStops, TabCharactersMoveToTheNextStopWithItsJustification) {
    ImageReport report;
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 10);
        r.AddTabStop(1.0, TextJustify::Left, 1.0, 5, 0, 0);
        r.AddTabStop(2.0, TextJustify::Right, 1.0, 5, 0, 0);
        r.AddTabStop(3.0, TextJustify::Centre, 1.0, 0, 0, 0);
        r.NextTabStop();
        r.PrintText("a\tb\tc");
        const double c = r.TextWidth("c");
        EXPECT_NEAR(r.CursorX(), 3.5 + c / 2, 1e-9);  // centred on the middle of the third stop
        r.AdvanceLine();
        // For "b" to land in the right-aligned second stop, this NextTabStop must start again at
        // the first stop after AdvanceLine.
        r.NextTabStop();
        r.PrintText("a\tb");
        EXPECT_DOUBLE_EQ(r.CursorX(), 2.95);  // right-aligned: ends at position + width - margin
    });
}

// Left leaves the cursor at position plus width, right at the position, centred at its middle, and
// justified at position plus the given width (2.0 + 1.5).
TEST(TextPlacement, TheCursorEndsWhereEachAlignmentLeavesIt) {
    ImageReport report;
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 10);
        const double w = r.TextWidth("Task");
        r.PrintLeftAligned("Task", 2.0);
        EXPECT_DOUBLE_EQ(r.CursorX(), 2.0 + w);
        r.PrintRightAligned("Task", 2.0);
        EXPECT_DOUBLE_EQ(r.CursorX(), 2.0);
        r.PrintCentered("Task", 2.0);
        EXPECT_DOUBLE_EQ(r.CursorX(), 2.0 + w / 2);
        r.PrintJustified("Task", 2.0, 1.5);
        EXPECT_DOUBLE_EQ(r.CursorX(), 3.5);
    });
}

// A text is measured in the font of the moment: the same text in another size, weight
// or face, or on another page's surface, is measured again.
TEST(TextPlacement, TheSameTextIsMeasuredInTheFontItIsPrintedIn) {
    ImageReport report;
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 10);
        const double plain = r.TextWidth("Walk the dog");
        EXPECT_DOUBLE_EQ(r.TextWidth("Walk the dog"), plain);
        r.SetBold(true);
        const double bold = r.TextWidth("Walk the dog");
        EXPECT_GT(bold, plain);
        r.SelectFont("Arial", 20);
        // Checks for more than 1.9 times rather than exactly double, so that widths which do not
        // scale exactly still pass.
        EXPECT_GT(r.TextWidth("Walk the dog"), 1.9 * plain);
        r.SelectFont("Courier New", 10);
        EXPECT_NE(r.TextWidth("Walk the dog"), plain);
        // This must equal the plain width and not the bold one, so the SelectFont calls in between
        // have cleared bold.
        r.SelectFont("Arial", 10);
        EXPECT_DOUBLE_EQ(r.TextWidth("Walk the dog"), plain);
        r.PrintLeftAligned("Walk the dog", 1.0);
        EXPECT_DOUBLE_EQ(r.CursorX(), 1.0 + plain);
    });
}

// At 300 dpi a tolerance of 6 pixels is 0.02 inch.
TEST(TextPlacement, RightAlignedTextEndsAtItsPosition) {
    ImageReport report(300);
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 12);
        r.MoveCursor(0, 2.0);
        r.PrintRightAligned("Page 12", 6.0);
    });
    EXPECT_NEAR(inkBounds(report.image()).right(), report.xPixel(6.0), 6);
}

// unMM implies factor 25.4, and setting 2.54 switches units to unCM. Any other factor gives
// unUser, and a negative factor is ignored (3 stays). Shade is clamped to 0–100, zero lines per
// inch become 6, and titles are cut to 31 characters.
TEST(Settings, SettersKeepTheirRules) {
    ImageReport report;
    EXPECT_EQ(report.Version(), QString("2.00 (32)"));
    report.setUnits(TPrintUnits::unMM);
    EXPECT_DOUBLE_EQ(report.UnitsFactor(), 25.4);
    report.setUnitsFactor(2.54);
    EXPECT_EQ(report.Units(), TPrintUnits::unCM);
    report.setUnitsFactor(3);
    EXPECT_EQ(report.Units(), TPrintUnits::unUser);
    report.setUnitsFactor(-1);
    EXPECT_DOUBLE_EQ(report.UnitsFactor(), 3);
    report.setTabShade(150);
    EXPECT_EQ(report.TabShade(), 100);
    report.setTabShade(-5);
    EXPECT_EQ(report.TabShade(), 0);
    report.setLinesPerInch(0);
    EXPECT_EQ(report.LinesPerInch(), 6);
    report.setTitle(QString(40, 'x'));
    EXPECT_EQ(report.Title().size(), 31);
}

// The margin of 25.4 mm is one inch, so AreaLeft reads 25.4 while xPixel(1.0) lands on pixel 96 of
// the default 96 dpi picture.
TEST(Settings, LengthsAreReportUnits) {
    ImageReport report;
    report.setUnits(TPrintUnits::unMM);
    report.setMarginLeft(25.4);
    report.run([](ImageReport& r) {
        EXPECT_NEAR(r.PageWidth(), 8.5 * 25.4, 1e-9);
        EXPECT_NEAR(r.AreaLeft(), 25.4, 1e-9);
        EXPECT_EQ(r.xPixel(1.0), 96);
    });
}

// After AbortReport nothing inks the picture, yet StartNewPage still fires the footer and
// OnAfterPrint still runs.
TEST(Run, AbortingDrawsNothingMoreAndTheRunCompletes) {
    ImageReport report;
    int footers = 0;
    report.OnPrintFooter = [&footers](TBaseReport&) { ++footers; };
    bool after = false;
    report.OnAfterPrint = [&after](TBaseReport&) { after = true; };
    report.run([](ImageReport& r) {
        r.SelectFont("Arial", 10);
        r.AbortReport();
        r.PrintLeftAligned("Hidden", 1.0);
        r.DrawRectangle(1, 1, 2, 2);
        r.StartNewPage();
        r.PrintLeftAligned("Hidden too", 1.0);
    });
    EXPECT_TRUE(report.Aborted());
    EXPECT_TRUE(after);
    EXPECT_EQ(footers, 1);  // at the page break; the end of an aborted run has none
    EXPECT_EQ(countInk(report.image()), 0);
}

// The band from page − 0.3 to page + 0.1 inches holds that page's text line and its rectangle. 816
// is the 8.5 inch width at 96 dpi. OnPrintPage returns false on page 3, so the run ends on page 3.
TEST(Run, PagesOutsideTheRangeAreSuppressed) {
    ImageReport report;
    report.setFirstPage(2);
    report.setLastPage(2);
    report.OnPrintPage = [](TBaseReport& r, int page) {
        r.SelectFont("Arial", 10);
        r.MoveCursor(1.0, page);  // each page at a height of its own on the one picture
        r.PrintLeftAligned("page", 1.0);
        r.DrawRectangle(5.0, page - 0.2, 6.0, page);
        return page < 3;
    };
    report.RunReport();
    EXPECT_EQ(report.CurrentPage(), 3);
    for (int page = 1; page <= 3; ++page) {
        const QRect band(0, int((page - 0.3) * 96), 816, int(0.4 * 96));
        EXPECT_EQ(countInk(report.image(), band) > 0, page == 2) << "page " << page;
    }
}

// The helper returns the EReportError text, or an empty string when the call throws nothing.
TEST(Run, CallsOutsideARunAndTwiceInARunAreRefused) {
    ImageReport report;
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const EReportError& error) {
            return error.text();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { report.PrintLeftAligned("x", 1); }), "Invalid method call.  Report is not printing.");
    EXPECT_EQ(message([&] { report.LineTo(1, 1); }), "Invalid method call.  Report is not printing.");
    EXPECT_EQ(message([&] { report.Canvas(); }), "Error!  Canvas not yet active.");
    report.run([&](ImageReport& r) {
        // Settings and BeginReport are refused while a run is in progress, and Printing is cleared
        // once the run returns.
        EXPECT_EQ(message([&] { r.setCopies(2); }), "Invalid method call.  Report already printing.");
        EXPECT_EQ(message([&] { r.BeginReport(); }), "Invalid method call.  Report already printing.");
    });
    EXPECT_FALSE(report.Printing());
}

// The exception leaves run, but OnAfterPrint is still called and Printing is cleared before it
// propagates.
TEST(Run, AnErrorInTheReportEndsTheRunAndIsPassedOn) {
    ImageReport report;
    bool after = false;
    report.OnAfterPrint = [&after](TBaseReport&) { after = true; };
    EXPECT_THROW(report.run([](ImageReport&) { throw EReportError("stop"); }), EReportError);
    EXPECT_TRUE(after);
    EXPECT_FALSE(report.Printing());
}

// %p and %P give the current page. %l gives 9999 from the values' defaults. %0 and %1 index the
// lines, and %2, past the list, gives empty. %% is a literal percent, an unknown code is wrapped
// in <ERROR-…>, and a trailing % is kept.
TEST(Status, CodesAreExpandedAndUnknownOnesMarked) {
    StatusValues values;
    values.lines = {"zero", "one"};
    values.currentPage = 7;
    values.device = "Office";
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"Printing page %p", "Printing page 7"}, {"%P of %l", "7 of 9999"},   {"%0/%1/%2", "zero/one/"},
        {"100%%", "100%"},                       {"%x", "<ERROR-%x>"},        {"ends with %", "ends with %"},
        {"%d %f", "Office 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandStatus(c.format, values), QString(c.expected)) << c.format;
}

// StatusText() << "working" fills line %0. The label is expected to be updated before OnNewPage
// fires for each of the two pages.
TEST(Status, TheLabelShowsThePageAsTheRunGoes) {
    ImageReport report;
    QLabel label;
    report.setStatusLabel(&label);
    report.setStatusFormat("Page %p\r%0");
    report.StatusText() << "working";
    QStringList seen;
    report.OnNewPage = [&](TBaseReport&) { seen << label.text(); };
    report.OnPrintPage = [](TBaseReport&, int page) { return page < 2; };
    report.RunReport();
    EXPECT_EQ(seen, QStringList({"Page 1\nworking", "Page 2\nworking"}));  // a carriage return breaks the line
}

}  // namespace
