#include "TDBGrid.h"

#include "TTable.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace dataset {

int GridRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

int GridRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(titles_.size()); }

QVariant GridRows::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const auto& row = rows_[static_cast<size_t>(index.row())];
    const size_t field = static_cast<size_t>(fieldIndexes_[static_cast<size_t>(index.column())]);
    return field < row.size() ? row[field] : QString();
}

QVariant GridRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= columnCount()) return {};
    return titles_[static_cast<size_t>(section)];
}

void GridRows::show(std::vector<QString> titles, std::vector<int> fieldIndexes, std::vector<std::vector<QString>> rows) {
    beginResetModel();
    titles_ = std::move(titles);
    fieldIndexes_ = std::move(fieldIndexes);
    rows_ = std::move(rows);
    endResetModel();
}

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    setModel(&rows_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TDBGrid::scrollBarAction);
    setShowGrid(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    fitRowHeight();
    // The current row stays marked when the grid loses the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

// Rows as high as the font needs, not the style's roomy default.
void TDBGrid::fitRowHeight() {
    const int height = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

// The header takes its height when the grid is first shown: the room for rows changes.
void TDBGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    updateGeometries();
    reload();
}

void TDBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitRowHeight();
}

int TDBGrid::visibleRows() const {
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

int TDBGrid::SelectedField() const {
    TTable* table = DataSet();
    const QModelIndex index = currentIndex();
    if (!table || !index.isValid()) return -1;
    int column = 0;
    for (size_t i = 0; i < table->Fields().size(); ++i) {
        if (!table->Fields()[i]->Visible) continue;
        if (column++ == index.column()) return static_cast<int>(i);
    }
    return -1;
}

void TDBGrid::activeChanged() {
    currentRow_ = 0;
    refreshColumns();
}

void TDBGrid::refreshColumns() {
    reload();
    setColumnWidths();
}

// Widths count characters of the grid's font, as the fields' display widths do.
void TDBGrid::setColumnWidths() {
    TTable* table = DataSet();
    if (!table || !table->Active()) return;
    const int charWidth = fontMetrics().horizontalAdvance('0');  // a character of the font, as widths count them
    const QFontMetrics titles(horizontalHeader()->font());
    int column = 0;
    for (const auto& field : table->Fields())
        if (field->Visible) {
            // A column is at least as wide as its title.
            const int title = titles.horizontalAdvance(field->DisplayLabel) + 12;
            setColumnWidth(column++, std::max(field->DisplayWidth * charWidth + 6, title));
        }
}

void TDBGrid::reload() {
    TTable* table = DataSet();
    // Showing rows can change the header and so the room for rows: a reload asked for
    // meanwhile runs once this one is done.
    if (reloading_) {
        reloadAgain_ = true;
        return;
    }
    reloading_ = true;
    struct Done {
        bool& reloading;
        ~Done() { reloading = false; }
    } done{reloading_};
    std::vector<QString> titles;
    std::vector<int> fieldIndexes;
    std::vector<std::vector<QString>> rows;
    if (table && table->Active() && !table->ControlsDisabled()) {
        for (size_t i = 0; i < table->Fields().size(); ++i) {
            if (!table->Fields()[i]->Visible) continue;
            titles.push_back(table->Fields()[i]->DisplayLabel);
            fieldIndexes.push_back(static_cast<int>(i));
        }
        const int visible = visibleRows();
        currentRow_ = std::clamp(currentRow_, 0, visible - 1);
        int current = 0;
        auto fetch = [&](int above, int below) {
            rows.clear();
            for (auto& row : table->RowsAround(above, below, current)) rows.push_back(std::move(row.texts));
        };
        fetch(currentRow_, visible - 1 - currentRow_);
        // Whatever moved the table, a full page shows when the list has one: with fewer
        // rows above than the current row's place (near the top) the page takes more
        // below, with fewer below (near the end) more above.
        if (static_cast<int>(rows.size()) < visible) {
            const int above = current, below = static_cast<int>(rows.size()) - 1 - current;
            if (above < currentRow_) fetch(above, visible - 1 - above);
            else fetch(visible - 1 - below, below);
        }
        const int excess = static_cast<int>(rows.size()) - visible;
        if (excess > 0) {
            rows.erase(rows.begin(), rows.begin() + excess);
            current -= excess;
        }
        currentRow_ = current;
    }
    const int column = std::max(0, currentIndex().column());
    rows_.show(std::move(titles), std::move(fieldIndexes), std::move(rows));
    if (rows_.rowCount() > 0) setCurrentIndex(rows_.index(currentRow_, std::min(column, rows_.columnCount() - 1)));
    showPosition();
    reloading_ = false;
    if (std::exchange(reloadAgain_, false)) reload();
}

void TDBGrid::scrollContentsBy(int dx, int) { QTableView::scrollContentsBy(dx, 0); }

void TDBGrid::updateGeometries() {
    QTableView::updateGeometries();
    showPosition();
}

// The thumb follows the table, except while the user drags it.
void TDBGrid::showPosition() {
    QScrollBar* bar = verticalScrollBar();
    if (bar->isSliderDown()) return;
    TTable* table = DataSet();
    int value = 0;
    try {
        if (table && table->Active() && !table->ControlsDisabled())
            value = static_cast<int>(table->Position() * PositionSteps + 0.5);
    } catch (const std::exception&) {
        // Only the thumb is lost: the table's next move meets the same fault and reports it.
        return;
    }
    const QSignalBlocker quiet(bar);
    bar->setRange(0, PositionSteps);
    bar->setPageStep(PositionSteps / 10);
    bar->setSliderPosition(value);
    bar->setValue(value);
}

void TDBGrid::scrollBarAction(int action) {
    QScrollBar* bar = verticalScrollBar();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: moveBy(1); break;
    case QAbstractSlider::SliderSingleStepSub: moveBy(-1); break;
    case QAbstractSlider::SliderPageStepAdd: moveBy(visibleRows() - 1); break;
    case QAbstractSlider::SliderPageStepSub: moveBy(-(visibleRows() - 1)); break;
    case QAbstractSlider::SliderMove:
        if (!bar->isSliderDown()) {
            // The wheel over the bar: it steps through the list like the wheel over the rows.
            moveBy(bar->sliderPosition() < bar->value() ? -3 : 3);
            break;
        }
        [[fallthrough]];
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum: {
        TTable* table = DataSet();
        if (!table || !table->Active()) return;
        const double fraction = static_cast<double>(bar->sliderPosition()) / PositionSteps;
        table->MoveToPosition(fraction);
        currentRow_ = static_cast<int>(fraction * (visibleRows() - 1) + 0.5);
        reload();
        return;
    }
    default: return;
    }
    // The slider sets its value from its position once this returns: the position is
    // the table's place.
    bar->setSliderPosition(bar->value());
}

void TDBGrid::moveBy(int distance) {
    TTable* table = DataSet();
    if (!table || !table->Active()) return;
    const int moved = table->MoveBy(distance);
    currentRow_ += moved;
    reload();
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    emit OnKeyDown(event->key(), event->modifiers());
    TTable* table = DataSet();
    if (!table || !table->Active()) return;
    switch (event->key()) {
    case Qt::Key_Down: moveBy(1); break;
    case Qt::Key_Up: moveBy(-1); break;
    case Qt::Key_PageDown: moveBy(visibleRows() - 1); break;
    case Qt::Key_PageUp: moveBy(-(visibleRows() - 1)); break;
    case Qt::Key_Home:
        table->First();
        currentRow_ = 0;
        reload();
        break;
    case Qt::Key_End:
        table->Last();
        currentRow_ = visibleRows() - 1;
        reload();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: QTableView::keyPressEvent(event); break;
    default: break;
    }
}

void TDBGrid::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    if (steps) moveBy(-steps * 3);
}

void TDBGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.row() != currentRow_) moveBy(index.row() - currentRow_);
    if (index.isValid()) setCurrentIndex(rows_.index(currentRow_, index.column()));
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    emit OnDblClick();
}

void TDBGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    reload();
}

}  // namespace dataset
