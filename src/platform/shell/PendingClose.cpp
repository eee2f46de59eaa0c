#include "platform/shell/PendingClose.h"

#include <QTimer>
#include <QWidget>

#include "platform/shell/ModalRun.h"

namespace tv::shell {
namespace {

// How long a close waits before it looks again whether work without a modal run has ended.
constexpr int kLookAgainMs = 200;

}  // namespace

PendingClose::PendingClose(QWidget* window, std::function<bool()> busy, std::function<bool()> end)
    : window_(window), busy_(std::move(busy)), end_(end ? std::move(end) : std::function<bool()>(EndModalRuns)) {}

void PendingClose::Request() {
    if (requested_ || !window_) return;
    requested_ = true;
    QTimer::singleShot(0, window_, [this] { CarryOut(); });
}

// The runs end one turn and their loops return in a later one: the close waits until nothing
// keeps the window busy.
void PendingClose::CarryOut() {
    if (!requested_ || !window_) return;
    if (busy_()) {
        if (!end_()) {
            requested_ = false;
            return;
        }
        if (busy_()) {
            if (OpenModalRuns() > 0)
                WhenModalRunEnds(window_, [this] { CarryOut(); });
            else
                QTimer::singleShot(kLookAgainMs, window_, [this] { CarryOut(); });
            return;
        }
    }
    requested_ = false;
    window_->close();
}

}  // namespace tv::shell
