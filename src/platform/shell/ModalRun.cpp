#include "platform/shell/ModalRun.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace tv::shell {
namespace {

std::vector<ModalRun*>& Runs() {
    static std::vector<ModalRun*> runs;
    return runs;
}

struct Waiter {
    QPointer<QObject> context;
    std::function<void()> then;
};

std::vector<Waiter>& Waiters() {
    static std::vector<Waiter> waiters;
    return waiters;
}

// Posted: the code that waited for the run still goes on with its window on this turn.
void Post(Waiter waiter) {
    if (!waiter.context) return;
    QTimer::singleShot(0, waiter.context, std::move(waiter.then));
}

}  // namespace

ModalRun::ModalRun(std::function<bool()> end) : end_(std::move(end)) { Runs().push_back(this); }

ModalRun::~ModalRun() {
    std::erase(Runs(), this);
    for (Waiter& waiter : std::exchange(Waiters(), {})) Post(std::move(waiter));
}

int OpenModalRuns() { return int(Runs().size()); }

bool EndModalRuns() {
    // An end may open or finish runs of its own: each run of the snapshot is asked while open.
    const std::vector<ModalRun*> open = Runs();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        const auto& runs = Runs();
        if (std::find(runs.begin(), runs.end(), *it) == runs.end()) continue;
        const std::function<bool()> end = (*it)->end_;
        if (end && !end()) return false;
    }
    return true;
}

void WhenModalRunEnds(QObject* context, std::function<void()> then) {
    Waiter waiter{context, std::move(then)};
    if (Runs().empty())
        Post(std::move(waiter));
    else
        Waiters().push_back(std::move(waiter));
}

}  // namespace tv::shell
