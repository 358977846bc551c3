#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Polls every few milliseconds until ready() holds, then runs act() once. Neither may
// wait: they run inside whatever event loop is turning, a modal dialog's or a report's.
inline void when(std::function<bool()> ready, std::function<void()> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, act] {
        if (!ready()) return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start();
}

// The modal window of class T on screen, if that is what is on screen.
template <class T>
T* modal() {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    return window && window->isVisible() ? window : nullptr;
}

// Runs the action on the next modal window of class T once it is on screen, so a test
// can drive a window that its caller shows with exec().
template <class T>
void onNext(std::function<void(T&)> action) {
    when([] { return modal<T>() != nullptr; }, [action] { action(*modal<T>()); });
}

// The same for any modal dialog.
inline void onNextDialog(std::function<void(QDialog&)> action) { onNext<QDialog>(std::move(action)); }
