#include "platform/shell/PendingClose.h"

#include <QTimer>
#include <QWidget>

#include "platform/shell/ModalRun.h"

namespace tv::shell {
namespace {

// How long a close waits before it looks again whether the runs have returned.
constexpr int kLookAgainMs = 200;

}  // namespace

PendingClose::PendingClose(QWidget* window, std::function<bool()> busy, std::function<void()> end)
    : window_(window), busy_(std::move(busy)), end_(end ? std::move(end) : std::function<void()>(EndModalRuns)) {}

void PendingClose::Request() {
    if (requested_ || !window_) return;
    requested_ = true;
    QTimer::singleShot(0, window_, [this] { CarryOut(); });
}

// The runs end one turn and their loops return in a later one: the close looks again until
// nothing keeps the window busy.
void PendingClose::CarryOut() {
    if (!requested_ || !window_) return;
    if (busy_()) {
        end_();
        if (busy_()) {
            QTimer::singleShot(kLookAgainMs, window_, [this] { CarryOut(); });
            return;
        }
    }
    requested_ = false;
    window_->close();
}

}  // namespace tv::shell
