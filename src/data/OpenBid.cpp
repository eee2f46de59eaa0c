/*
 * Keeps one open bid: the paths of its bid file and of the work file it is edited in, with the
 * connections held in `dm`. Connect opens the work database and records the value of Writes() at
 * that moment, and Written compares against it to tell whether anything was written since.
 * CloseAndPack closes both connections and packs the work file into the bid file only when the bid
 * connection closed cleanly. WritesHeld and Reconnect serve trying again after another program
 * held the database.
 */
#include "data/OpenBid.h"

#include <QThread>
#include <utility>

#include "data/BidPasswords.h"
#include "data/ErrorText.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

OpenBid::OpenBid(QString bidFilePath, QString workFilePath)
    : bidFilePath_(std::move(bidFilePath)), workFilePath_(std::move(workFilePath)) {}

bool OpenBid::Connect() {
    // Cleared first, so a failed open leaves Written answering true.
    connected_.reset();
    if (!dm.OpenBidDatabase(workFilePath_)) return false;
    connected_ = dm.ADOConn.Writes();
    return true;
}

bool OpenBid::Written() const {
    // A missing record, a closed connection, or a failing read all count as written.
    if (!connected_ || !dm.ADOConn.Connected()) return true;
    try {
        return !(dm.ADOConn.Writes() == *connected_);
    } catch (const tv::db::DbError&) {
        return true;
    }
}

void OpenBid::LoadInfo() { LoadBidInfo(info, dm, workFilePath_); }

bool OpenBid::ConnectAndLoad() {
    if (!Connect()) return false;
    LoadInfo();
    return true;
}

namespace {

constexpr int kPauseBeforePackingMs = 100;

// Closes a connection; why it did not close cleanly, in the program's words (the handle is
// released all the same). `held` tells whether another program or task held the database.
QString CloseConnection(tv::db::Connection& connection, bool* held = nullptr) {
    try {
        connection.Close();
        return {};
    } catch (const tv::db::DbError& e) {
        if (held) *held = tv::data::IsHeldFailure(e);
        return tv::data::CauseWords(e);
    }
}

}  // namespace

BidCloseResult OpenBid::CloseAndPack(const ArchiveHooks& hooks) {
    BidCloseResult result;
    // The proof connection is closed even when the bid connection failed, and ProofFilePath is
    // cleared either way.
    result.bidFailure = CloseConnection(dm.ADOConn, &result.held);
    result.proofFailure = CloseConnection(dm.ADOConn2);
    ProofFilePath.clear();
    // Only the bid connection's failure stops packing; a proof failure alone does not.
    if (!result.bidFailure.isEmpty()) return result;
    if (hooks.pause)
        hooks.pause(kPauseBeforePackingMs);
    else
        QThread::msleep(kPauseBeforePackingMs);
    result.packed = SaveBidFile(workFilePath_, bidFilePath_, hooks, &result.packFailure);
    return result;
}

bool OpenBid::WritesHeld() {
    try {
        // Opening and at once rolling back a transaction tests whether a write can start. Busy
        // answers true; any other database failure propagates.
        const tv::db::Transaction probe(dm.ADOConn);  // rolled back at once
    } catch (const tv::db::DbError& e) {
        if (tv::data::IsHeldFailure(e)) return true;
        throw;
    }
    return false;
}

bool OpenBid::Reconnect(const QString& proofFilePath, QString* failure, QString* proofFailure) {
    try {
        dm.ADOConn.Open(workFilePath_, tv::data::BidDatabasePassword());
    } catch (const tv::db::DbError& e) {
        if (failure) *failure = tv::data::CauseWords(e);
        return false;
    }
    proofFailure->clear();
    // A proof database that fails to open does not make Reconnect fail; ProofFilePath is then left
    // unchanged.
    if (!proofFilePath.isEmpty() && dm.OpenProofDatabase(proofFilePath, proofFailure)) ProofFilePath = proofFilePath;
    return true;
}
