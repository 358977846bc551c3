/*
 * Rebuilds the task table's index file from nothing inside a gauge dialog. The filter and order
 * are saved and deleted records shown, then the index file is removed, the table packed when
 * asked, and the four tags built. The engine reports its progress as key events, which
 * keyPressEvent turns into the gauge's value. On any failure the filter, order, hiding and
 * controls are put back and the exception goes on; RunIndexRebuild runs the dialog and shows its
 * error text.
 */
#include "Irebuild.h"

#include "EngineProgress.h"
#include "SharedRoutines.h"
#include "StoreBridge.h"
#include "StoreEnv.h"
#include "TTable.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <cmath>
#include <stdexcept>

namespace tasks {

namespace {

struct TagDefinition {
    const char* tag;
    const char* key;
    const char* condition;
};

// Only DATETIME leaves deleted records out, by its condition. Upper-casing makes the description
// and key orders ignore case.
constexpr TagDefinition kTags[] = {
    {"DATETIME", "DATE+TIME", "not Deleted()"},
    {"DESCRIPT", "upper(DESCRIPT)", ""},
    {"DONE", "DONE", ""},
    {"KEYS", "upper(KEYS)", ""},
};

}  // namespace

TRebuildInd::TRebuildInd(TaskStore& store, QWidget* parent)
    : TGaugeDialog("Rebuild Indexes", {288, 141}, parent), store_(store) {}

void TRebuildInd::rebuild() {
    dataset::TTable& table = store_.TodoTable;
    TStoreBridge& bridge = store_.TodoStore;
    table.DisableControls();
    Gauge1->show();
    WhatAmIDoing->clear();
    WhatAmIDoing->show();
    // Deleted records stop being hidden and the filter is cleared, so the pack and the tags see
    // the whole table; both are put back at the end.
    store_.StoreEnv1.setDeleted(false);
    const QString savedFilter = bridge.DBFilter();
    bridge.Query("");
    const int savedOrder = bridge.IndexOrd();
    // Whatever happens from here on, the table gets its filter, order and hiding back.
    auto restore = [&] {
        bridge.SetGaugeHook(nullptr);
        store_.StoreEnv1.setDeleted(true);
        bridge.Query(savedFilter);
        bridge.SetOrder(savedOrder);
        table.EnableControls();
    };
    try {
        // The table's name with its last three characters replaced by CDX, in the program's
        // directory: QUILL.DBF gives QUILL.CDX.
        const QString indexFile = ProgramDirectory() + table.TableName.left(table.TableName.size() - 3) + "CDX";
        bridge.CloseIndexes();
        QFile::remove(indexFile);
        // While packing, the gauge shows the engine's figures as they come.
        if (PackFirst) {
            WhatAmIDoing->setText("Permanently removing deleted tasks");
            Packing = true;
            Gauge1->setValue(0);
            bridge.SetGaugeHook(this);
            bridge.Pack();
            bridge.SetGaugeHook(nullptr);
        }
        WhatAmIDoing->setText("Rebuilding indexes");
        Packing = false;
        bridge.SetGaugeHook(this);
        for (const TagDefinition& t : kTags)
            if (!bridge.IndexTag("", t.tag, t.key, 0, false, t.condition))
                throw std::runtime_error(std::string("The index tag ") + t.tag + " could not be built");
        Gauge1->setValue(100);  // the sum of the tags' reports falls a little short of it
        QApplication::processEvents();
        bridge.SetOrder(bridge.TagArea("DATETIME"));
        store_.StoreEnv1.setDeleted(true);
        bridge.SetGaugeHook(nullptr);
        Gauge1->hide();
        Gauge1->setValue(0);
        bridge.Query(savedFilter);
        bridge.SetOrder(savedOrder);
        table.EnableControls();
    } catch (...) {
        restore();
        throw;
    }
}

// Progress arrives as keys: during the pack as it comes, during the tag builds summed
// over the four tags so that the gauge climbs once from 0 to 100.
void TRebuildInd::keyPressEvent(QKeyEvent* event) {
    if (!ui::isProgressKey(event->key())) return QDialog::keyPressEvent(event);
    const int figure = ui::progressPercent(event->key());
    if (Packing) {
        Gauge1->setValue(std::clamp(figure, 0, 100));
    } else {
        // Each tag reports from 0 to 100 again, and only rises are added, so four tags sum to
        // about 400 and a quarter of that is the gauge. For example, reports 0, 60, 100 and then
        // 0, 40 give a total of 140 and a gauge of 35.
        if (figure > LastProgress) ProgressTotal += figure - LastProgress;
        LastProgress = figure;
        Gauge1->setValue(std::clamp(static_cast<int>(std::nearbyint(ProgressTotal * 0.25)), 0, 100));
    }
    QApplication::processEvents();
    event->accept();
}

bool RunIndexRebuild(TaskStore& store, bool packFirst) {
    TRebuildInd dialog(store);
    CenterOnMainWindow(dialog);
    dialog.PackFirst = packFirst;
    dialog.exec();
    // An empty error text means the rebuild finished.
    if (dialog.error().isEmpty()) return true;
    ShowPlainMessage(dialog.error());
    return false;
}

}  // namespace tasks
