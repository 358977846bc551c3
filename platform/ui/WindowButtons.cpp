#include "WindowButtons.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <array>
#include <cstdlib>
#include <cstring>

namespace ui {

namespace {

// The fields of _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr uint32_t HintsFunctions = 1, HintsDecorations = 2;
constexpr uint32_t FunctionMove = 4, FunctionClose = 32;
constexpr uint32_t DecorBorder = 2, DecorTitle = 8, DecorMenu = 16;

void writeHints(QWidget& window, bool closeButton) {
#if QT_CONFIG(xcb)
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (!atom) return;
    const std::array<uint32_t, 5> hints{HintsFunctions | HintsDecorations,
                                        FunctionMove | (closeButton ? FunctionClose : 0),
                                        DecorBorder | DecorTitle | (closeButton ? DecorMenu : 0), 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom->atom,
                        atom->atom, 32, hints.size(), hints.data());
    xcb_flush(connection);
    std::free(atom);
#else
    (void)window;
    (void)closeButton;
#endif
}

// Writes the hints as the window is shown: its native window exists by then and the
// window manager has not seen it yet. Qt writes hints of its own when it makes the window.
class ButtonsRequest : public QObject {
public:
    ButtonsRequest(QWidget& window, bool closeButton) : QObject(&window), closeButton_(closeButton) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) writeHints(*static_cast<QWidget*>(watched), closeButton_);
        return false;
    }

private:
    bool closeButton_;
};

}  // namespace

void askForWindowButtons(QWidget& window, bool closeButton) {
    if (QGuiApplication::platformName() != "xcb") return;
    new ButtonsRequest(window, closeButton);
}

}  // namespace ui
