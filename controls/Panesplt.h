#pragma once

#include "ColorValue.h"

#include <QScrollArea>
#include <QWidget>
#include <vector>

// One pane of a split: a scroll box.
class TSplitPane : public QScrollArea {
    Q_OBJECT
public:
    explicit TSplitPane(QWidget* parent = nullptr);
};

enum class TSplitStyle { spAuto, spWin31, spWin95, spInset, spGroove };
enum class TSplitBorderStyle { bsNone, bsSingle };
enum class TSplitOrientation { spVert, spHorz };

// The look of a split and what it passes on to its panes: the bar's colour and width,
// the frames drawn around the panes by style, and synchronised scrolling.
class TCustomPaneSplit : public QWidget {
    Q_OBJECT
public:
    explicit TCustomPaneSplit(QWidget* parent = nullptr);

    bool AutoUpdate() const { return autoUpdate_; }
    void setAutoUpdate(bool on) { autoUpdate_ = on; }
    int BarWidth() const { return barWidth_; }
    void setBarWidth(int width);
    bool AutoScroll() const { return autoScroll_; }
    void setAutoScroll(bool on);
    bool SyncScroll() const { return syncScroll_; }
    void setSyncScroll(bool on) { syncScroll_ = on; }
    ui::ColorValue BarColor() const { return barColor_; }
    void setBarColor(ui::ColorValue color);
    TSplitStyle Style() const { return style_; }
    void setStyle(TSplitStyle style);
    TSplitBorderStyle BorderStyle() const { return borderStyle_; }
    void setBorderStyle(TSplitBorderStyle style);
    bool Locked() const { return locked_; }
    void setLocked(bool on) { locked_ = on; }

    int inset() const { return inset_; }
    TSplitStyle effectiveStyle() const { return effective_; }
    TSplitPane* pane(int index) const;
    int paneCount() const { return static_cast<int>(panes_.size()); }

signals:
    // After a size change and after every change of the bar position.
    void OnResize();

protected:
    void addPane(TSplitPane* pane);
    virtual void layoutPanes() = 0;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyStyle();
    void syncScrollFrom(TSplitPane* source, Qt::Orientation orientation, int value);

    bool autoUpdate_ = false;
    int barWidth_ = 4;
    bool autoScroll_ = true;
    bool syncScroll_ = false;
    ui::ColorValue barColor_ = ui::ButtonFace;
    TSplitStyle style_ = TSplitStyle::spAuto;
    TSplitStyle effective_ = TSplitStyle::spWin95;
    TSplitBorderStyle borderStyle_ = TSplitBorderStyle::bsSingle;
    bool locked_ = false;
    int inset_ = 2;
    std::vector<TSplitPane*> panes_;
};

// Two panes and the bar between them, which the user drags to share the space.
class TPaneSplit : public TCustomPaneSplit {
    Q_OBJECT
public:
    explicit TPaneSplit(QWidget* parent = nullptr);

    int BarPosition() const { return barPosition_; }
    void setBarPosition(int position);  // kept between 0 and range()
    TSplitOrientation Orientation() const { return orientation_; }
    void setOrientation(TSplitOrientation orientation);
    int Percent() const;
    void setPercent(int percent);

    int range() const;
    QRect barRect() const;
    bool dragging() const { return dragging_; }

protected:
    void layoutPanes() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int along(const QPoint& point) const;
    int clientLength() const;
    void track(int position);
    void showTrackingBar();

    int barPosition_ = 50;
    TSplitOrientation orientation_ = TSplitOrientation::spVert;
    bool dragging_ = false;
    int tracked_ = 0;     // the clamped position along the drag axis
    int grabOffset_ = 0;  // how far into the bar the press was
    QWidget* trackingBar_ = nullptr;
};
