// A note breaks into the lines a multi-line edit box of the same width and font shows
// it in, whatever the note holds: the box is the peer, line for line.

#include "MemoBoxLines.h"
#include "NoteLines.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// initTestCase substitutes Liberation Sans for "System", so both sides of each comparison measure
// in the same face.
QFont systemFont(int pixels) {
    QFont font("System");
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

class NoteLinesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before any test function builds a font, so every font made from "System" already picks
    // up the substitution.
    void initTestCase() { QFont::insertSubstitution("System", "Liberation Sans"); }

    // Each row is checked in asTheBoxShowsIt at three pixel sizes, so a row is three comparisons.
    void asTheBoxShowsIt_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("width");
        const auto row = [](const char* name, const QString& note, int width) { QTest::newRow(name) << note << width; };
        row("empty", "", 600);
        row("blanks only", "   ", 600);
        row("one line", "Ring before ten", 600);
        row("paragraphs by CR LF, CR and LF", "first\r\nsecond\rthird\nfourth", 600);
        row("empty paragraphs", "first\r\n\r\n\r\nlast\r\n", 600);
        row("wrapped at word boundaries",
            "Ring before ten; ask for the invoice number 42 and check the delivery date against the order.", 200);
        row("blanks kept where the line breaks", "word     word     word     word     word     word", 90);
        row("a word wider than the line", "see Supercalifragilisticexpialidocious and more", 60);
        row("a word wider than any line", "Supercalifragilisticexpialidocious", 20);
        row("tabs", "a\tb\tc\td\te\tf\tg\th", 200);
        row("a tab past the edge, then long words",
            "\tSupercalifragilisticexpialidocious Supercalifragilisticexpialidocious", 50);
        row("hyphens, slashes and dashes", "well-known and/or left \u2013 right, either-or-neither", 70);
        row("a soft hyphen and a no-break space", "extra\u00ADordinary\u00A0things happen every\u00A0day", 70);
        row("letters of the code page", "caf\u00E9 na\u00EFve \u20AC 5, \u201Cquoted\u201D and \u00BD", 60);
        // The literal is split so each hex escape stops after its two digits; "\x01b" would read
        // as a single escape. The NUL is appended as a QChar because a char literal would end
        // there.
        row("control characters", QString("a\x01" "b\x0B" "c\x0C" "d") + QChar(0) + "e", 600);
        row("narrower than the box's margins", "abc def", 6);
    }
    void asTheBoxShowsIt() {
        QFETCH(QString, note);
        QFETCH(int, width);
        // The same note and width go through both wrappers at each size, and their line lists must
        // match exactly, empty lines included.
        for (const int pixels : {11, 13, 16}) {
            const QFont font = systemFont(pixels);
            QCOMPARE(WrapNoteLines(note, font, width), MemoBoxLines(note, font, width));
        }
    }

    // Notes made of words, blanks, tabs, line breaks and long words at random, at widths
    // from a few pixels to a whole page.
    void asTheBoxShowsAnyNote() {
        const QStringList words =
            QString("Ring before ten; ask for the invoice number 12345 and check the delivery date against the "
                    "order. Bring receipt. Supercalifragilisticexpialidocious-and-more-of-it-without-a-break "
                    "caf\u00E9 \u20AC \u201Cquoted\u201D \u2013 dash na\u00EFve")
                .split(' ');
        const QString others[] = {"\t", "  ", "   ", "\u00A0", "\u00AD", "\r\n", "\n", "\r", " \r\n ", "-", "/", "..."};
        // A fixed seed gives the same 2000 notes on every run, so a failing note comes back the
        // next time.
        QRandomGenerator random(19);
        const QFont font = systemFont(13);
        for (int n = 0; n < 2000; ++n) {
            QString note;
            // Each note takes 1 to 59 pieces. About one piece in six is an item from `others`,
            // taken as it stands; the rest are words, each followed by a blank.
            for (int i = random.bounded(1, 60); i > 0; --i)
                note += random.bounded(6) == 0 ? others[random.bounded(int(std::size(others)))]
                                               : words[random.bounded(int(words.size()))] + ' ';
            // Widths run from 30 to 699 pixels, because the upper bound of bounded is excluded.
            const int width = random.bounded(30, 700);
            QCOMPARE(WrapNoteLines(note, font, width), MemoBoxLines(note, font, width));
        }
    }
};

QTEST_MAIN(NoteLinesTest)
#include "NoteLinesTest.moc"
