#pragma once
// The data module of the open bid (owned by OpenBid): both database connections, the five
// shared queries through which every window reads and writes the open bid and the proof
// database, and the whole-bid recalculation.
//
// Convention for every statement: take a shared query, SetSQL, SetParam by name, then Open or
// ExecSQL. Nobody may rely on what a shared query holds after other code has run.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <functional>
#include <memory>

namespace tv::data {
class BidDetailStore;
}

// What a long run of the data module tells its caller while it runs.
struct RecalcReport {
    std::function<void(const QString& text)> error;  // a row it could not compute or store
    std::function<void()> step;                      // after every row
    void Error(const QString& text) const {
        if (error) error(text);
    }
};

class Tdm_Main {
public:
    Tdm_Main();
    ~Tdm_Main();
    Tdm_Main(const Tdm_Main&) = delete;
    Tdm_Main& operator=(const Tdm_Main&) = delete;

    tv::db::Connection ADOConn;     // the open bid database (the unpacked work copy)
    tv::db::Connection ADOConn2;    // the proof database beside the bid file
    tv::db::Query ADOQry_Main;      // on ADOConn: the general query
    tv::db::Query ADOQry_Aux1;      // on ADOConn: a second statement while ADOQry_Main is in use
    tv::db::Query AdQry_Proof;      // on ADOConn2
    tv::db::Query AdQry_Proof2;     // on ADOConn2
    tv::db::Query ADOQry_Estimate;  // on ADOConn

    // Connects ADOConn to the bid database at `path` (the database password of bid files is
    // passed and ignored). The connection is dropped first; that step is not guarded, so a
    // DbError of folding the previous database's WAL back reaches the caller. A missing path
    // (no file is created), a file that is no database or one that cannot be written answer
    // false and leave ADOConn closed. A path holding ";" opens like any other: no connection
    // string is built from it.
    bool OpenBidDatabase(const QString& path);
    // The same on ADOConn2 for the proof database; every failure, closing included, answers
    // false, with the database's text in `error` when given, and leaves ADOConn2 closed.
    bool OpenProofDatabase(const QString& path, QString* error = nullptr);

    // Recomputes the unit prices and costs of every bill row of the open bid, each part's tree
    // from the bottom up, and writes them back in one transaction (or inside the caller's).
    // `splitPrices`: the bid's InputType is "1" (material, labour and expense prices entered),
    // else total prices.
    //   -1: the bid has no levels (no bill row, or the largest BD_Level is 0); nothing written.
    //    0: done, also when "Error~!!<part>,<detail>" or "Update Error~!!<part>,<detail>" was
    //       reported for some rows (through report.error, in the order met).
    // A failure in reading the largest level, the parts or a part's rows, or a failed commit,
    // rolls everything back and throws tv::db::DbError. report.step runs after every row; a
    // caller that runs the event loop there keeps the main window disabled meanwhile.
    int RecalcAll(bool splitPrices, const RecalcReport& report = {});
    // The rows RecalcAll steps through (the rows of every part), for a gauge.
    qint64 RecalcRowCount();

    // The Bid_Detail writes of the recalculation and the bill windows, on ADOConn.
    tv::data::BidDetailStore& Details() { return *details_; }

private:
    std::unique_ptr<tv::data::BidDetailStore> details_;
};
