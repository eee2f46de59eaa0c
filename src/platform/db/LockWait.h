#pragma once
// What the program does while a statement waits for a lock that another connection (another
// program) holds on its database. SQLite tries again for up to five seconds; meanwhile `waiting`
// is called about every 50 ms with the milliseconds waited so far, and `ended` once when the
// statement has returned from SQLite: `gaveUp` when the lock was not taken and the statement
// fails as busy. `waiting` runs inside SQLite: it must not run the event loop or use a database
// connection (SQLite forbids using the waiting one there). What the hooks throw is dropped.
#include <functional>

namespace tv::db {

struct LockWaitHooks {
    std::function<void(int waitedMs)> waiting;
    std::function<void(bool gaveUp)> ended;
};

// Installs the hooks for every connection; answers the ones they replace.
LockWaitHooks SetLockWaitHooks(LockWaitHooks hooks);

}  // namespace tv::db
