#pragma once
#include <QString>
#include <functional>

namespace tv::db {

class Connection;

// One transaction scoped to one operation: begun by the constructor, committed by Commit, rolled
// back by the destructor on every other way out (an early return, an exception).
class Transaction {
public:
    // Inside a transaction already open: Refuse throws DbError; Savepoint makes this scope a
    // savepoint of it, so that a failure undoes exactly this operation.
    enum class Nesting { Refuse, Savepoint };

    explicit Transaction(Connection& connection, Nesting nesting = Nesting::Refuse);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

private:
    Connection& connection_;
    bool savepoint_ = false;
    bool done_ = false;
};

// Whether an operation (a command of a window) left a transaction open that was not open before
// it: the handler is told the operation's name and the transaction is rolled back, so that none
// outlives its operation. True when one was found.
bool EndOperation(Connection& connection, bool openBefore, const QString& operation);
// The handler (tests fail there); by default a warning on the log. Answers the one before.
std::function<void(const QString& operation)> SetTransactionLeftOpenHandler(
    std::function<void(const QString& operation)> handler);

}  // namespace tv::db
