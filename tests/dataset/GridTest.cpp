// The data-aware grid and memo over a small task table: the cells they show, and keys,
// the wheel and clicks moving the table.

#include "MessageBoxes.h"
#include "StorageDriver.h"
#include "TDBGrid.h"
#include "TDBMemo.h"
#include "TTable.h"
#include "TableCursor.h"
#include "xbengine.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

using dataset::TTable;

// init and cleanup run around every test, so each test gets a new temporary directory holding a
// freshly written table of nine records.
class GridTest : public QObject {
    Q_OBJECT
private:
    std::string dir;
    storage::StorageDriver driver;
    std::unique_ptr<TTable> table;
    std::unique_ptr<dataset::TDataSource> source;

    // The task of the record the table is on, used to see where keys, clicks and the wheel moved
    // it.
    QString task() { return table->FieldByName("DESCRIPT").AsString(); }

private slots:
    void init() {
        // Every message is answered Ok at once, so no dialog waits for input during a test.
        ui::setMessageHandler([](const ui::MessageRequest&) { return QMessageBox::Ok; });
        std::string pattern = (std::filesystem::temp_directory_path() / "quillet-grid-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer itself, which is why the pattern's
        // own data is passed.
        dir = mkdtemp(pattern.data());
        // The engine runs from here until cleanup stops it after the table is gone.
        storage::EngineStart();
        xb_CreateNew((dir + "/QUILL.DBF").c_str(), "XXXXXXXXXX", 2, 3);
        xb_CreateField("DATE", "C", 8, 0);
        xb_CreateField("DESCRIPT", "C", 50, 0);
        xb_CreateField("NOTE", "M", 10, 0);
        QVERIFY(xb_CreateExec());
        // Nine records, i from 1 to 9: DESCRIPT "task i", NOTE "note i" and an eight-character
        // DATE ending in i.
        for (int i = 1; i <= 9; ++i) {
            xb_AppendBlank();
            xb_Replace("DATE", XB_REPLACE_TEXT, ("1998010" + std::to_string(i)).c_str());
            xb_Replace("DESCRIPT", XB_REPLACE_TEXT, ("task " + std::to_string(i)).c_str());
            xb_Replace("NOTE", XB_REPLACE_MEMO, ("note " + std::to_string(i)).c_str());
        }
        // The files written here are closed before the table opens the same one.
        xb_CloseAll();
        table = std::make_unique<TTable>(driver);
        table->DatabaseName = QString::fromStdString(dir);
        table->TableName = "QUILL.DBF";
        source = std::make_unique<dataset::TDataSource>();
        source->setDataSet(table.get());
        table->Open();
        // Hiding NOTE leaves two grid columns, DATE and DESCRIPT, and the grid titles DESCRIPT
        // "Task".
        table->FieldByName("NOTE").Visible = false;
        table->FieldByName("DESCRIPT").DisplayLabel = "Task";
    }
    void cleanup() {
        // The source holds the table, so it goes first; the engine stops only after the table is
        // gone, then the directory is removed.
        source.reset();
        table.reset();
        storage::EngineStop();
        std::filesystem::remove_all(dir);
        ui::setMessageHandler({});
    }

    void theGridShowsTheVisibleFieldsOfTheRowsItHasRoomFor() {
        dataset::TDBGrid grid;
        grid.setDataSource(source.get());
        grid.show();  // the header has its height once shown
        // Room for the header, four default rows and 4 pixels more; the model holds only the rows
        // shown, not all nine.
        grid.resize(300, grid.horizontalHeader()->height() + 4 * grid.verticalHeader()->defaultSectionSize() + 4);
        QCOMPARE(grid.model()->columnCount(), 2);
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("Task"));
        QCOMPARE(grid.model()->rowCount(), grid.visibleRows());
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QString("task 1"));
        QCOMPARE(grid.currentIndex().row(), 0);
        QVERIFY(grid.columnWidth(1) > grid.columnWidth(0));  // 50 characters against 8
    }

    void keysTheWheelAndClicksMoveTheTable() {
        dataset::TDBGrid grid;
        grid.setDataSource(source.get());
        grid.show();  // the header has its height once shown
        grid.resize(300, grid.horizontalHeader()->height() + 4 * grid.verticalHeader()->defaultSectionSize() + 4);
        const int rows = grid.visibleRows();
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(task(), QString("task 2"));
        QCOMPARE(grid.currentIndex().row(), 1);
        QTest::keyClick(&grid, Qt::Key_PageDown);
        // PageDown moves visibleRows - 1 records; with four rows that is from task 2 to task 5,
        // which then sits in the bottom row.
        QCOMPARE(task(), QString("task %1").arg(2 + rows - 1));
        QCOMPARE(grid.currentIndex().row(), rows - 1);  // the window scrolled
        QCOMPARE(grid.model()->index(rows - 1, 1).data().toString(), task());
        QTest::keyClick(&grid, Qt::Key_End);
        QCOMPARE(task(), QString("task 9"));
        QCOMPARE(grid.model()->index(grid.currentIndex().row(), 1).data().toString(), QString("task 9"));
        QTest::keyClick(&grid, Qt::Key_Home);
        QCOMPARE(task(), QString("task 1"));
        const QRect third = grid.visualRect(grid.model()->index(2, 1));
        // A click in the Task column of the third row moves the table to task 3 and selects field
        // 1.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
        QCOMPARE(task(), QString("task 3"));
        QCOMPARE(grid.SelectedField(), 1);
        QWheelEvent wheel(QPointF(10, 10), grid.mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // One notch down, -120, moves three records: from task 3 to task 6.
        QApplication::sendEvent(grid.viewport(), &wheel);
        QCOMPARE(task(), QString("task 6"));
    }

    // Rows are as high as the grid's font needs, so a pane shows as many tasks as it can.
    void rowsAreAsHighAsTheFontNeeds() {
        dataset::TDBGrid grid;
        QFont small("Arial");
        small.setPixelSize(11);
        grid.setFont(small);
        // The message gives the actual height when it is over 18 pixels.
        QVERIFY2(grid.verticalHeader()->defaultSectionSize() <= 18,
                 qPrintable(QString::number(grid.verticalHeader()->defaultSectionSize())));
        QVERIFY(grid.verticalHeader()->defaultSectionSize() >= QFontMetrics(small).height());
    }

    void aColumnIsAtLeastAsWideAsItsTitle() {
        // The field asks for a width of 1 but has a long title; the column must still fit the
        // title.
        table->FieldByName("DATE").DisplayWidth = 1;
        table->FieldByName("DATE").DisplayLabel = "A long date title";
        dataset::TDBGrid grid;
        grid.setDataSource(source.get());
        grid.show();
        grid.refreshColumns();
        const QFontMetrics titles(grid.horizontalHeader()->font());
        QVERIFY(grid.columnWidth(0) >= titles.horizontalAdvance("A long date title"));
    }

    // Whatever moved the table, the grid shows a full page of rows around the current one.
    void aJumpToTheFirstTaskShowsAFullPage() {
        dataset::TDBGrid grid;
        grid.setDataSource(source.get());
        grid.show();
        grid.resize(300, grid.horizontalHeader()->height() + 4 * grid.verticalHeader()->defaultSectionSize() + 4);
        QTest::keyClick(&grid, Qt::Key_End);
        QCOMPARE(grid.currentIndex().row(), grid.visibleRows() - 1);
        // Moved through the table, not the grid, so the grid must follow the dataset and rebuild a
        // full page from task 1.
        table->First();  // as a calendar jump or a rebuild moves it
        QCOMPARE(grid.model()->rowCount(), grid.visibleRows());
        QCOMPARE(grid.currentIndex().row(), 0);
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QString("task 1"));
    }

    // The vertical scroll bar's thumb stands where the current task stands in the list,
    // and dragging it or paging with it moves through the list.
    void theScrollBarShowsAndMovesThePlaceInTheList() {
        dataset::TDBGrid grid;
        grid.setDataSource(source.get());
        grid.show();
        grid.resize(300, grid.horizontalHeader()->height() + 4 * grid.verticalHeader()->defaultSectionSize() + 4);
        QScrollBar* bar = grid.verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(&grid, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        // Pressing, moving and releasing the slider stands for a drag; the middle of the bar's
        // range is task 5 of nine.
        bar->setSliderDown(true);  // a drag to the middle
        bar->setSliderPosition(bar->maximum() / 2);
        bar->setSliderDown(false);
        QCOMPARE(task(), QString("task 5"));
        QCOMPARE(grid.model()->index(grid.currentIndex().row(), 1).data().toString(), QString("task 5"));
        QCOMPARE(bar->value(), bar->maximum() / 2);
        // A page step advances visibleRows - 1 records, as PageDown does.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(task(), QString("task %1").arg(5 + grid.visibleRows() - 1));
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(task(), QString("task 1"));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QString("task 1"));  // the rows did not scroll away
        QWheelEvent wheel(QPointF(2, 10), bar->mapToGlobal(QPoint(2, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);  // the wheel over the bar steps like the wheel over the rows
        QCOMPARE(task(), QString("task 4"));
    }

    void theMemoFollowsTheCurrentRecord() {
        dataset::TDBMemo memo;
        memo.DataField = "NOTE";
        memo.setDataSource(source.get());
        QCOMPARE(memo.toPlainText(), QString("note 1"));
        // MoveBy(4) from record 1 lands on record 5; the memo reads NOTE though the grid hides it.
        table->MoveBy(4);
        QCOMPARE(memo.toPlainText(), QString("note 5"));
        QVERIFY(memo.isReadOnly());
    }
};

QTEST_MAIN(GridTest)
#include "GridTest.moc"
