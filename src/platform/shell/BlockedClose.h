#pragma once
// The window manager's close box of a window that a modal window blocks: Qt drops that request
// before the window sees it. This watch hands it to the program instead, so that it can close its
// modal windows and then the window. Only the X11 platform carries such requests; elsewhere the
// watch stays inert.
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <functional>

namespace tv::shell {

class BlockedCloseWatch : public QAbstractNativeEventFilter {
public:
    // Watches `window` on the running X11 display; `onClose` runs from the event loop.
    BlockedCloseWatch(QWindow* window, std::function<void()> onClose);
    // For a given protocol atom and window id (tests, other displays).
    BlockedCloseWatch(QWindow* window, std::uint32_t windowId, std::uint32_t protocolsAtom, std::uint32_t deleteAtom,
                      std::function<void()> onClose);
    ~BlockedCloseWatch() override;
    BlockedCloseWatch(const BlockedCloseWatch&) = delete;
    BlockedCloseWatch& operator=(const BlockedCloseWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWindow> window_;
    std::uint32_t windowId_ = 0, protocolsAtom_ = 0, deleteAtom_ = 0;
    std::function<void()> onClose_;
};

}  // namespace tv::shell
