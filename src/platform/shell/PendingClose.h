#pragma once
// A close of a window that has to wait: the code that waits for a modal run goes on with its
// window when the run returns, so no window may close (and be freed) while one is open. The
// window's close handler refuses such a close and requests it here; it then asks what keeps the
// window busy to end, and once nothing does, the window is closed (through its close handler,
// with its own checks). Each modal run that ends tells it; other work that keeps the
// window busy is looked at again after a pause.
#include <QPointer>
#include <functional>

class QWidget;

namespace tv::shell {

class PendingClose {
public:
    // `busy` answers whether the close must wait; `end` asks what keeps it busy to end (by default
    // every open modal run, EndModalRuns) and answers false when a window stays, which drops the
    // close.
    PendingClose(QWidget* window, std::function<bool()> busy, std::function<bool()> end = {});
    PendingClose(const PendingClose&) = delete;
    PendingClose& operator=(const PendingClose&) = delete;

    // Arranges the close from the event loop (once, however often it is asked).
    void Request();
    bool Requested() const { return requested_; }

private:
    void CarryOut();

    QPointer<QWidget> window_;
    std::function<bool()> busy_;
    std::function<bool()> end_;
    bool requested_ = false;
};

}  // namespace tv::shell
