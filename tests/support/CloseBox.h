#pragma once
// The close box of a top-level window pressed, as the window system delivers it: a close request
// to the window's QWindow, which reaches the widget as a spontaneous close event (the program's
// own close() does not).
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace tv::test {

// True when the window accepted the request.
inline bool PressCloseBox(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (!handle) return false;
    QCloseEvent event;
    QCoreApplication::sendEvent(handle, &event);
    return event.isAccepted();
}

}  // namespace tv::test
