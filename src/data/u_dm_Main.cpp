/*
 * Builds the five shared queries and the detail store on their connections, and opens the bid and
 * proof databases, turning a DbError raised while opening into a false answer.
 */
#include "data/u_dm_Main.h"

#include "data/BidDetailStore.h"
#include "data/BidPasswords.h"
#include "data/ErrorText.h"
#include "platform/db/DbError.h"

// The connections are declared ahead of the queries and details_, so each one is constructed
// before it is handed over; reordering those members would pass unconstructed connections.
Tdm_Main::Tdm_Main()
    : ADOQry_Main(ADOConn),
      ADOQry_Aux1(ADOConn),
      AdQry_Proof(ADOConn2),
      AdQry_Proof2(ADOConn2),
      ADOQry_Estimate(ADOConn),
      details_(std::make_unique<tv::data::BidDetailStore>(ADOConn)) {}

Tdm_Main::~Tdm_Main() = default;

bool Tdm_Main::OpenBidDatabase(const QString& path) {
    ADOConn.Close();  // not guarded: a WAL that cannot be folded back must reach the caller
    try {
        ADOConn.Open(path, tv::data::BidDatabasePassword());
        return true;
    } catch (const tv::db::DbError&) {
        return false;
    }
}

bool Tdm_Main::OpenProofDatabase(const QString& path, QString* error) {
    try {
        ADOConn2.Close();
        ADOConn2.Open(path, tv::data::BidDatabasePassword());
        return true;
    } catch (const tv::db::DbError& e) {
        if (error) *error = tv::data::CauseWords(e);
        return false;
    }
}
