#include "platform/db/LockWait.h"

#include "platform/db/DbDetail.h"

#include <sqlite3.h>
#include <QElapsedTimer>
#include <algorithm>
#include <utility>

namespace tv::db {

namespace {

constexpr int kLockWaitMs = 5000;  // the longest wait for another connection's lock
constexpr int kWaitStepMs = 50;    // between two tries, and two calls of `waiting`

LockWaitHooks& Hooks() {
    static LockWaitHooks hooks;
    return hooks;
}

// The wait of this thread's call into SQLite.
struct WaitState {
    bool waited = false;  // a wait began that has not been told to have ended
    bool gaveUp = false;  // the last wait ended without the lock
    QElapsedTimer clock;  // since the wait for the current lock began
};

thread_local WaitState t_wait;

template <typename Hook, typename... Args>
void Call(const Hook& hook, Args... args) noexcept {
    if (!hook) return;
    try {
        hook(args...);
    } catch (...) {
        // inside SQLite: nothing may pass through it
    }
}

}  // namespace

LockWaitHooks SetLockWaitHooks(LockWaitHooks hooks) { return std::exchange(Hooks(), std::move(hooks)); }

namespace detail {

int WaitForLock(void*, int tries) {
    if (tries == 0) t_wait.clock.start();
    t_wait.waited = true;
    t_wait.gaveUp = false;
    const qint64 waited = t_wait.clock.elapsed();
    if (waited < kLockWaitMs) {
        Call(Hooks().waiting, int(waited));
        const qint64 left = kLockWaitMs - t_wait.clock.elapsed();
        if (left > 0) {
            sqlite3_sleep(int(std::min<qint64>(kWaitStepMs, left)));
            return 1;
        }
    }
    t_wait.gaveUp = true;
    return 0;
}

LockWaitScope::~LockWaitScope() {
    if (!t_wait.waited) return;
    t_wait.waited = false;
    Call(Hooks().ended, t_wait.gaveUp);
}

}  // namespace detail

}  // namespace tv::db
