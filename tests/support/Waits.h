#pragma once
// Waits of the tests: for an event, never for a span of time. The bound only ends a test whose
// event never comes, so it lies far above what a loaded machine (or a sanitizer build) takes.
#include <QTest>
#include <QWidget>

namespace tv::test {

inline constexpr int kEventWaitMs = 60000;

// Runs the event loop until `done` answers true; false when the bound passed first.
template <class Condition>
bool WaitFor(Condition done) {
    return QTest::qWaitFor(done, kEventWaitMs);
}

inline bool WaitForWindowActive(QWidget* window) { return QTest::qWaitForWindowActive(window, kEventWaitMs); }
inline bool WaitForWindowExposed(QWidget* window) { return QTest::qWaitForWindowExposed(window, kEventWaitMs); }

}  // namespace tv::test
