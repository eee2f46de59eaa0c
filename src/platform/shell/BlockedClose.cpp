/*
 * Watches native X11 events for a WM_DELETE_WINDOW request aimed at one window while another
 * window is modal, and schedules onClose for it. The first constructor finds the window id and
 * both atoms on the running display and installs the filter only when the delete atom was found.
 * The filter never consumes an event.
 */
#include "platform/shell/BlockedClose.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <cstring>

#if TV_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tv::shell {

namespace {

// The layout of an X11 client message as the X protocol defines it.
struct ClientMessage {
    std::uint8_t responseType;
    std::uint8_t format;
    std::uint16_t sequence;
    std::uint32_t window;
    std::uint32_t type;
    std::uint32_t data32[5];
};
constexpr std::uint8_t kClientMessage = 33;

#if TV_HAVE_XCB
std::uint32_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr);
    const std::uint32_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}
#endif

}  // namespace

BlockedCloseWatch::BlockedCloseWatch(QWindow* window, std::function<void()> onClose)
    : window_(window), onClose_(std::move(onClose)) {
#if TV_HAVE_XCB
    const bool onX11 = qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb");
    auto* x11 = onX11 ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c && window) {
        windowId_ = std::uint32_t(window->winId());
        protocolsAtom_ = Atom(c, "WM_PROTOCOLS");
        deleteAtom_ = Atom(c, "WM_DELETE_WINDOW");
    }
#endif
    if (deleteAtom_) QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedCloseWatch::BlockedCloseWatch(QWindow* window, std::uint32_t windowId, std::uint32_t protocolsAtom,
                                     std::uint32_t deleteAtom, std::function<void()> onClose)
    : window_(window),
      windowId_(windowId),
      protocolsAtom_(protocolsAtom),
      deleteAtom_(deleteAtom),
      onClose_(std::move(onClose)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedCloseWatch::~BlockedCloseWatch() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool BlockedCloseWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message || !window_) return false;
    const auto* event = static_cast<const ClientMessage*>(message);
    // The top bit of the response type marks an event sent by another client, as window managers
    // send this request, so it is masked off before the comparison.
    if ((event->responseType & 0x7f) != kClientMessage || event->format != 32) return false;
    if (event->window != windowId_ || event->type != protocolsAtom_ || event->data32[0] != deleteAtom_) return false;
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || modal == window_) return false;  // not blocked: Qt delivers the close itself
    // Deferred to the event loop with window_ as context, so the call is dropped if the window is
    // destroyed first; returning false still lets Qt handle the event.
    QTimer::singleShot(0, window_, onClose_);
    return false;
}

}  // namespace tv::shell
