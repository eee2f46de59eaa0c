#include "platform/shell/ModalRun.h"

#include <algorithm>
#include <vector>

namespace tv::shell {
namespace {

std::vector<ModalRun*>& Runs() {
    static std::vector<ModalRun*> runs;
    return runs;
}

}  // namespace

ModalRun::ModalRun(std::function<void()> end) : end_(std::move(end)) { Runs().push_back(this); }

ModalRun::~ModalRun() { std::erase(Runs(), this); }

int OpenModalRuns() { return int(Runs().size()); }

void EndModalRuns() {
    // An end may open or finish runs of its own: each run of the snapshot is asked while open.
    const std::vector<ModalRun*> open = Runs();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        const auto& runs = Runs();
        if (std::find(runs.begin(), runs.end(), *it) == runs.end()) continue;
        const std::function<void()> end = (*it)->end_;
        if (end) end();
    }
}

}  // namespace tv::shell
