#pragma once
// The open bid: its data module with both connections, its notice and bidder values, the bid
// file with its unpacked work copy, and the proof database beside it. The open road creates
// one and the close road ends it; windows receive it from their factories and rules take the
// parts of it they need. Nothing else in the program holds the bid.
#include "data/BidInfo.h"
#include "data/u_dm_Main.h"

#include <QString>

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
    // Fills `info` from the connected database (LoadBidInfo); errors pass to the caller.
    void LoadInfo();
    // Connect and LoadInfo; false when the database does not connect.
    bool ConnectAndLoad();

    // InputType "1": material, labour and expense unit prices are entered.
    bool SplitPrices() const { return info.InputType == QLatin1String("1"); }
    // The whole-bid recalculation with the bid's input type.
    int RecalcAll(const RecalcReport& report = {}) { return dm.RecalcAll(SplitPrices(), report); }

private:
    QString bidFilePath_;
    QString workFilePath_;
};
