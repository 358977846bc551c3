// The filter dialog, the date selector and the task editor, driven as a user drives them.

#include "Askreb.h"
#include "Datesel.h"
#include "Filterf.h"
#include "Formats.h"
#include "MessageBoxes.h"
#include "SharedRoutines.h"
#include "Taskedit.h"
#include "../support/NextDialog.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using tasks::TDateSelector;
using tasks::TTaskEditor;

// The private slots run as tests in order, with init and cleanup around each one. Every message
// box the code raises is captured in messages and answered OK, so nothing waits for a user.
class DialogsTest : public QObject {
    Q_OBJECT
    QStringList messages;

    // Formats a date with the same long pattern the selector's label uses, so the expected label
    // follows the locale rather than a spelled-out text.
    static QString longDate(const QDate& date) { return ui::FormatDateTime("dddddd", QDateTime(date, QTime(0, 0))); }

private slots:
    // A US English locale and the mm/dd/yyyy short date form make typed and shown dates read month
    // first. The application name appears in the help window's title checked below.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ui::Formats::setShortDateFormat("mm/dd/yyyy");
        QApplication::setApplicationName("Quillet");
    }
    void init() {
        messages.clear();
        // Reinstalled before each test on a cleared list, so messages holds only what the current
        // test raised.
        ui::setMessageHandler([this](const ui::MessageRequest& r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void cleanup() { ui::setMessageHandler({}); }

    // The key words hold what the stored field holds, no more: nothing typed is cut later.
    void theKeyWordsTakeSixtyCharacters() {
        TTaskEditor editor;
        // Seventy keys are typed but only sixty arrive, so the field's own length limit stops the
        // rest.
        QTest::keyClicks(editor.KeyWords, QString(70, 'k'));
        QCOMPARE(editor.KeyWords->text(), QString(60, 'k'));
    }

    void theRebuildPromptsHelpOpensItsTopic() {
        // A help file with two topics is written into a temporary folder that becomes the
        // program's folder. The title then shows whether the button opened topic 1015 rather than
        // the first topic in the file.
        QTemporaryDir dir;
        QFile help(dir.filePath("QUILL.HLP"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write("@topic 1009 Wrong topic\n<p>Not this one.</p>\n@topic 1015 Rebuilding the index\n<p>The text.</p>\n");
        help.close();
        setProgramDirectory(dir.path());
        tasks::TAskRebuild ask;
        QString title;
        // Whichever dialog opens next has its title recorded and is rejected, so the test can go
        // on after the click.
        onNextDialog([&title](QDialog& window) {
            title = window.windowTitle();
            window.reject();
        });
        ask.HelpButton->click();
        QCOMPARE(title, QString("Quillet Help - Rebuilding the index"));
    }

    // A month of six weeks shows whole; only its own days can be picked; Enter is OK.
    void theCalendarShowsAndPicksTheMonthsOwnDays() {
        TDateSelector selector;
        // May 2026 starts on a Friday and ends on Sunday the 31st. With weeks starting on Sunday
        // it spans six rows, and the checks below make sure the sixth row is not cut off.
        selector.Calendar->setSelectedDate(QDate(2026, 5, 5));
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        auto* view = selector.Calendar->findChild<QAbstractItemView*>();
        const QModelIndex lastDay = view->model()->index(6, 0);  // Sunday the 31st, in the sixth week
        QCOMPARE(lastDay.data().toInt(), 31);
        QVERIFY(view->viewport()->rect().contains(view->visualRect(lastDay)));
        const QModelIndex aprilDay = view->model()->index(1, 0);  // the 26th of April
        // Clicking an April day shown in the first row must leave the selection on 5 May, because
        // only the month's own days can be picked.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(aprilDay).center());
        QCOMPARE(selector.Calendar->selectedDate(), QDate(2026, 5, 5));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(lastDay).center());
        QCOMPARE(selector.Calendar->selectedDate(), QDate(2026, 5, 31));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(selector.result(), int(QDialog::Accepted));
    }

    void monthStepsEndOnTheLastDayOfShorterMonths() {
        TDateSelector selector;
        selector.Calendar->setSelectedDate(QDate(2028, 1, 31));
        // A month step keeps the day when the next month has it; otherwise it takes that month's
        // last day. So 31 January 2028 goes to 29 February, since 2028 is a leap year, and from
        // there to 29 March, not back to the 31st.
        QCOMPARE(selector.DateLabel->text(), "Monday, January 31, 2028");
        selector.NextMonth->click();
        QCOMPARE(selector.Calendar->selectedDate(), QDate(2028, 2, 29));
        selector.NextMonth->click();
        QCOMPARE(selector.Calendar->selectedDate(), QDate(2028, 3, 29));
        QCOMPARE(selector.DateLabel->text(), longDate(QDate(2028, 3, 29)));
        selector.Calendar->setSelectedDate(QDate(2027, 3, 31));
        selector.PrevMonth->click();
        QCOMPARE(selector.Calendar->selectedDate(), QDate(2027, 2, 28));
    }

    void yearStepsTurnTheLeapDayIntoTheTwentyEighth() {
        TDateSelector selector;
        selector.Calendar->setSelectedDate(QDate(2000, 2, 29));
        // Year steps from 29 February go to the 28th in both directions, since 2001 and 1999 have
        // no leap day.
        selector.NextYear->click();
        QCOMPARE(selector.Calendar->selectedDate(), QDate(2001, 2, 28));
        selector.Calendar->setSelectedDate(QDate(2000, 2, 29));
        selector.PrevYear->click();
        QCOMPARE(selector.Calendar->selectedDate(), QDate(1999, 2, 28));
        QCOMPARE(selector.DateLabel->text(), longDate(QDate(1999, 2, 28)));
        // CurrentDate jumps to today, and the calendar's weeks must start on Sunday.
        selector.CurrentDate->click();
        QCOMPARE(selector.Calendar->selectedDate(), QDate::currentDate());
        QVERIFY(selector.Calendar->firstDayOfWeek() == Qt::Sunday);
    }

    // The rows are built from today's year, so the expectations hold whenever the test runs. The
    // leap-day row expects a date only in leap years.
    void editorNormalisesOrRefusesDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        const int year = QDate::currentDate().year();
        const bool leap = QDate::isLeapYear(year);
        QTest::newRow("month and day") << "1/5" << QString("01/05/%1").arg(year);
        // In 2026, for example, "1/5/98" is expected to read as 01/05/2098, in the current
        // century.
        QTest::newRow("two-digit year, this century") << "1/5/98" << QString("01/05/%1").arg(year / 100 * 100 + 98);
        QTest::newRow("thirtieth of February") << "2/30" << "";
        QTest::newRow("leap day this year") << "2/29" << (leap ? QString("02/29/%1").arg(year) : QString());
        QTest::newRow("leap day of 2000") << "2/29/2000" << "02/29/2000";
        QTest::newRow("words") << "soon" << "";
    }
    void editorNormalisesOrRefusesDates() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TTaskEditor editor;
        // InputValid starts true, so the exit check itself must turn it off when it refuses a
        // date.
        editor.InputValid = true;
        editor.DateEdit->setText(typed);
        editor.DateEditExit();
        QCOMPARE(editor.DateEdit->text(), shown);
        QCOMPARE(editor.InputValid, !shown.isEmpty());
        // A refused date clears the field and raises exactly one message, whose example is today's
        // date in month-first form.
        if (shown.isEmpty())
            QCOMPARE(messages, QStringList("Please use the date format mm/dd/yyyy\n   Example: " +
                                           QDate::currentDate().toString("MM/dd/yyyy")));
    }

    // Accepted times come back in the locale's short time form. Hours past 23, and 13 with p, are
    // refused.
    void editorNormalisesOrRefusesTimes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("4p") << "4p" << "4:00 PM";  // the short time form of the test's US locale
        QTest::newRow("16") << "16" << "4:00 PM";
        QTest::newRow("0") << "0" << "12:00 AM";
        QTest::newRow("4:40pm") << "4:40pm" << "4:40 PM";
        QTest::newRow("13p") << "13p" << "";
        QTest::newRow("25") << "25" << "";
    }
    void editorNormalisesOrRefusesTimes() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TTaskEditor editor;
        editor.InputValid = true;
        editor.TimeEdit->setText(typed);
        editor.TimeEditExit();
        QCOMPARE(editor.TimeEdit->text(), shown);
        QCOMPARE(editor.InputValid, !shown.isEmpty());
        if (shown.isEmpty()) QVERIFY(messages.value(0).startsWith("Invalid time. Please use your system's time format\n"));
    }

    // OK checks the date and then the time and raises one message for each. Both fields are
    // cleared, and the dialog stays open with the time field focused. A second OK with both fields
    // empty accepts, since no date and no time is valid input.
    void okChecksBothBoxesAndStaysOpenOnEither() {
        TTaskEditor editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // On showing, the description field has focus with its whole text selected.
        QVERIFY(editor.Task->hasFocus());
        QCOMPARE(editor.Task->selectedText(), editor.Task->text());
        editor.DateEdit->setText("2/30");
        editor.TimeEdit->setText("13p");
        editor.OKButton->click();
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages[0].startsWith("Please use the date format"));
        QVERIFY(messages[1].startsWith("Invalid time."));
        QVERIFY(editor.isVisible());
        QVERIFY(editor.TimeEdit->hasFocus());
        QVERIFY(editor.DateEdit->text().isEmpty() && editor.TimeEdit->text().isEmpty());
        editor.OKButton->click();  // both empty now: no date and no time
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }

    void escapeClosesWithoutAnyCheck() {
        TTaskEditor editor;
        editor.DateEdit->setText("2/30");
        // Escape rejects the modal editor before any check runs, so no message appears and the
        // invalid typed date is kept.
        onNextDialog([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        QCOMPARE(editor.exec(), int(QDialog::Rejected));
        QVERIFY(messages.isEmpty());
        QCOMPARE(editor.DateEdit->text(), "2/30");
    }

    void textTheTableCannotHoldIsRefused() {
        TTaskEditor editor;
        editor.show();
        // The description's é and € are accepted while the notes' Ω is not. One message names the
        // refused text, and the dialog stays open until the notes change.
        editor.Task->setText("Café for 5 €");
        editor.Notes->setPlainText("Ωmega");
        editor.OKButton->click();
        QVERIFY(editor.isVisible());
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains("Ωmega"));
        QCOMPARE(editor.Notes->toPlainText(), "Ωmega");  // nothing typed is lost
        editor.Notes->setPlainText("omega");
        editor.OKButton->click();
        QVERIFY(!editor.isVisible());
    }

    void filterResetChoosesEveryTaskAndCloses() {
        tasks::TFilterForm form;
        // Sets date choice 3, hides done tasks and enters a key word, so Reset has something to
        // undo.
        form.setDateChoice(3);
        form.IncludeDone->setChecked(false);
        form.KeyWords->setText("home");
        // Reset is clicked from inside exec. It must put every choice back and accept the form.
        onNextDialog([&form](QDialog&) { form.ResetButton->click(); });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QCOMPARE(form.dateChoice(), 0);
        QVERIFY(form.IncludeDone->isChecked());
        QVERIFY(form.KeyWords->text().isEmpty());
        // The second date option's label, trailing blank included, must be unchanged after the
        // reset.
        QCOMPARE(form.DateFilterItems->button(1)->text(), "Today ");
    }

    // The dialogs are built before the skip, so their construction still runs without a folder.
    // Pictures are written only when QUILLET_SHOTS names one.
    void screenshots() {
        tasks::TFilterForm form;
        TDateSelector selector;
        selector.Calendar->setSelectedDate(QDate(2026, 5, 5));  // a month of six weeks
        TTaskEditor editor;
        const QString out = qEnvironmentVariable("QUILLET_SHOTS");
        if (out.isEmpty()) QSKIP("set QUILLET_SHOTS to a folder to save the dialogs' pictures");
        for (auto [dialog, name] : {std::pair<QDialog*, const char*>{&form, "filter"}, {&selector, "datesel"},
                                    {&editor, "taskedit"}}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QVERIFY(dialog->grab().save(out + "/" + name + ".png"));
        }
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include supplies
// the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
