// The window manager's close request for a window under a modal window reaches the program.
#include "platform/shell/BlockedClose.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace {

// The fields follow the order of an XCB client message event. A pointer to it is handed to the
// filter as the raw native event.
struct ClientMessage {
    std::uint8_t responseType = 33;
    std::uint8_t format = 32;
    std::uint16_t sequence = 0;
    std::uint32_t window = 0;
    std::uint32_t type = 0;
    std::uint32_t data32[5] = {};
};

// The window id and the two atom values the watch is built with. The messages below repeat them or
// change one of them.
constexpr std::uint32_t kWindowId = 0x2a00007, kProtocols = 301, kDelete = 302;

TEST(BlockedCloseWatch, HandsOverOnlyTheCloseOfTheBlockedWindow) {
    QWidget main;
    main.show();
    int closes = 0;
    // The callback counts the closes the watch hands over.
    tv::shell::BlockedCloseWatch watch(main.windowHandle(), kWindowId, kProtocols, kDelete, [&] { ++closes; });

    // Feeds the message to the filter as an xcb event, then processes events so that any close the
    // watch queued has run before counting.
    const auto deliver = [&](ClientMessage m) {
        watch.nativeEventFilter("xcb_generic_event_t", &m, nullptr);
        QApplication::processEvents();
    };
    ClientMessage close;
    close.window = kWindowId;
    close.type = kProtocols;
    close.data32[0] = kDelete;

    deliver(close);  // not blocked: Qt delivers it to the window itself
    EXPECT_EQ(closes, 0);

    QDialog modal(&main);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QApplication::processEvents();
    // From here on the main window is blocked by an application-modal dialog.
    ASSERT_TRUE(QGuiApplication::modalWindow());

    // Each case changes one field of the close message and gives the number of closes expected.
    const struct {
        const char* name;
        ClientMessage message;
        int closes;
    } cases[] = {
        {"another window",
         [&] {
             auto m = close;
             m.window = kWindowId + 1;
             return m;
         }(),
         0},
        {"another protocol",
         [&] {
             auto m = close;
             m.data32[0] = kDelete + 7;
             return m;
         }(),
         0},
        {"another message type",
         [&] {
             auto m = close;
             m.responseType = 28;
             return m;
         }(),
         0},
        {"the close box, sent by the window manager",
         [&] {
             auto m = close;
             // Setting the high bit of the type, which X11 sets on events sent by another client,
             // must still count as a close.
             m.responseType |= 0x80;
             return m;
         }(),
         1},
        {"the close box", close, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so each expectation counts only its own message.
        closes = 0;
        deliver(c.message);
        EXPECT_EQ(closes, c.closes);
    }
    // For a non-xcb event type the filter returns false.
    EXPECT_FALSE(watch.nativeEventFilter("windows_generic_MSG", &close, nullptr));
}

}  // namespace
