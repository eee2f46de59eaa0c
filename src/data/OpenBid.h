#pragma once
// The open bid: its data module with both connections, its notice and bidder values, the bid
// file with its unpacked work copy, and the proof database beside it. The open road creates
// one and the close road ends it; windows receive it from their factories and rules take the
// parts of it they need. Nothing else in the program holds the bid.
#include "data/BidArchive.h"
#include "data/BidInfo.h"
#include "data/u_dm_Main.h"

#include <QString>
#include <optional>

// What ending the bid came to (OpenBid::CloseAndPack).
struct BidCloseResult {
    bool packed = false;   // the work is in the bid file and the work copy is gone
    bool held = false;     // the bid database did not close as another program or task holds it
    QString bidFailure;    // why the bid database did not close, in the program's words
    QString proofFailure;  // why the proof database did not close, in the program's words
    QString packFailure;   // why the packing failed (SaveBidFile's reason)
};

class OpenBid {
public:
    // `bidFilePath`: the .bid file (empty for a database opened without one, as tests do);
    // `workFilePath`: its unpacked database. Nothing is connected yet.
    OpenBid(QString bidFilePath, QString workFilePath);
    OpenBid(const OpenBid&) = delete;
    OpenBid& operator=(const OpenBid&) = delete;

    Tdm_Main dm;     // the data module: connections and shared queries
    TBid_Info info;  // the notice and bidder values

    const QString& BidFilePath() const { return bidFilePath_; }
    const QString& WorkFilePath() const { return workFilePath_; }
    // The proof database connected on dm.ADOConn2; empty while none is.
    QString ProofFilePath;

    // Connects dm.ADOConn to the work copy (Tdm_Main::OpenBidDatabase).
    bool Connect();
    // True when a row of the bid database was inserted, changed or deleted since Connect (also
    // when that cannot be told); schema changes do not count.
    bool Written() const;
    // Fills `info` from the connected database (LoadBidInfo); errors pass to the caller.
    void LoadInfo();
    // Connect and LoadInfo; false when the database does not connect.
    bool ConnectAndLoad();

    // InputType "1": material, labour and expense unit prices are entered.
    bool SplitPrices() const { return tv::data::SplitPriceInput(info.InputType); }
    // The whole-bid recalculation with the bid's input type.
    int RecalcAll(const RecalcReport& report = {}) { return dm.RecalcAll(SplitPrices(), report); }

    // Ends the bid: closes both connections (ProofFilePath is emptied), pauses 100 ms (through
    // `hooks.pause` when set) and packs the work copy back into the bid file (SaveBidFile). A bid
    // database that did not close is not packed: its work copy stays where it is, as it does
    // when the packing fails. A proof database that did not close keeps its log beside it, which
    // its next connection folds in; the bid is packed all the same.
    BidCloseResult CloseAndPack(const ArchiveHooks& hooks = {});
    // Whether another program or task holds the bid database, so that no write goes through now
    // (found by beginning a write, which waits for it as every write does). Other failures pass
    // to the caller.
    bool WritesHeld();
    // Connects the work copy again after CloseAndPack left it, and the proof database at
    // `proofFilePath` when one is given. False, with why in the program's words in `failure`, when the
    // bid database does not connect. A proof database that does not connect leaves
    // ProofFilePath empty (its next use connects it anew) and its database's text in
    // `proofFailure`, which is emptied otherwise.
    bool Reconnect(const QString& proofFilePath, QString* failure, QString* proofFailure);

private:
    QString bidFilePath_;
    QString workFilePath_;
    std::optional<tv::db::Connection::WriteMark> connected_;  // the writes when Connect succeeded
};
