/*
 * Registers an engine callback that turns each progress report into a key press sent to the given
 * window, and lets key handlers tell such presses from real keys.
 */
#include "EngineProgress.h"

#include "xbengine.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

void deliver(void* window, int code) {
    QKeyEvent press(QEvent::KeyPress, code & 0xFFFF, Qt::NoModifier);
    QApplication::sendEvent(static_cast<QWidget*>(window), &press);
}

}  // namespace

void installEngineProgress() { xb_SetNotifier(deliver); }

// Bits 12 to 14: ordinary key codes never have them.
bool isProgressKey(int key) { return (key & 0x7000) != 0 && (key & 0xFFFF) == key; }

// E.g. 50% arrives as 0xFFCE; as int16_t that is -50, negated 50.
int progressPercent(int key) { return -static_cast<int16_t>(key & 0xFFFF); }

}  // namespace ui
