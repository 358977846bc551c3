#pragma once

#include "TDataSource.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

namespace dataset {

class TTable;

// The rows a grid shows: a window of records around the table's current one.
class GridRows : public QAbstractTableModel {
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void show(std::vector<QString> titles, std::vector<int> fieldIndexes, std::vector<std::vector<QString>> rows);

private:
    std::vector<QString> titles_;
    std::vector<int> fieldIndexes_;
    std::vector<std::vector<QString>> rows_;
};

// A read-only grid over a data source: one column per visible field, the current row
// always the table's current record. Keys, the wheel, clicks and the vertical scroll bar
// move the table; it reads only the rows it shows, and the scroll bar's thumb stands
// where the table estimates the current record to be, so a million records cost what a
// hundred do.
class TDBGrid : public QTableView, public TDataLink {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    int SelectedField() const;  // the field index of the selected column, -1 for none
    int visibleRows() const;
    int currentRow() const { return currentRow_; }
    // Takes the fields' current labels, widths and visibility.
    void refreshColumns();

signals:
    void OnDblClick();
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void activeChanged() override;
    void dataSetScrolled() override { reload(); }
    void recordChanged() override { reload(); }
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The rows never scroll inside the view: the vertical scroll bar moves the table.
    int verticalOffset() const override { return 0; }
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    static constexpr int PositionSteps = 1000;
    void fitRowHeight();
    void scrollBarAction(int action);
    void showPosition();
    void reload();
    void setColumnWidths();
    void moveBy(int rows);

    GridRows rows_;
    int currentRow_ = 0;  // where the current record stands among the visible rows
    bool reloading_ = false;
    bool reloadAgain_ = false;
};

}  // namespace dataset
