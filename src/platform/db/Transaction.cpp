/*
 * Scopes a transaction, or a savepoint named tv_scope, to one operation, and rolls back what an
 * operation left open. The constructor begins it, Commit ends it and sets done_, and the
 * destructor undoes anything not committed. EndOperation compares the connection's state with the
 * one recorded before an operation and reports to the handler kept by LeftOpenHandler.
 */
#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QtGlobal>
#include <utility>

namespace tv::db {

namespace {

std::function<void(const QString&)>& LeftOpenHandler() {
    // Created on first use; empty until SetTransactionLeftOpenHandler installs a handler.
    static std::function<void(const QString&)> handler;
    return handler;
}

}  // namespace

Transaction::Transaction(Connection& connection, Nesting nesting) : connection_(connection) {
    // A savepoint is used only when a transaction is already open; otherwise BeginTrans is called
    // whatever the nesting.
    savepoint_ = nesting == Nesting::Savepoint && connection_.InTransaction();
    if (savepoint_)
        connection_.ExecScript(QStringLiteral("SAVEPOINT tv_scope"));
    else
        connection_.BeginTrans();
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        // ROLLBACK TO undoes the savepoint's work but keeps it; RELEASE then drops it, so the
        // outer transaction goes on.
        if (savepoint_)
            connection_.ExecScript(QStringLiteral("ROLLBACK TO tv_scope; RELEASE tv_scope"));
        else
            connection_.RollbackTrans();
    } catch (const DbError&) {
        // the error that ended the operation is the one to report
    }
}

void Transaction::Commit() {
    if (savepoint_)
        connection_.ExecScript(QStringLiteral("RELEASE tv_scope"));
    else
        connection_.CommitTrans();
    // Set only after success: if the commit throws, the destructor still rolls back.
    done_ = true;
}

bool EndOperation(Connection& connection, bool openBefore, const QString& operation) {
    // Nothing is done when a transaction was open before the operation, or when none is open now.
    if (openBefore || !connection.InTransaction()) return false;
    if (LeftOpenHandler())
        LeftOpenHandler()(operation);
    else
        qWarning("A transaction was left open by %s; rolled back", qUtf8Printable(operation));
    // A failing rollback is ignored; the answer stays true because an open transaction was found.
    try {
        connection.RollbackTrans();
    } catch (const DbError&) {
    }
    return true;
}

std::function<void(const QString& operation)> SetTransactionLeftOpenHandler(
    std::function<void(const QString& operation)> handler) {
    return std::exchange(LeftOpenHandler(), std::move(handler));
}

}  // namespace tv::db
