#pragma once
// The proof database (.pbd) beside the bid file: the master of the reason papers of the
// assessed bill windows (format 3 and later). Before the reason-paper editor first opens in a
// run the database is made ready: opened and checked to belong to the open bid, or created
// from the template library. The bid database keeps copies of Bid_ReasonPaper and Bid_DanGa
// that travel inside the bid file; they are refreshed from an existing proof database of the
// bid, and seed a new one.
//
// Every copy between the databases runs in one transaction on the receiving database. Numbers
// pass as fixed-point values with four decimals, texts as texts, all bound as parameters.
#include "data/BidInfo.h"
#include "data/TemplateLib.h"

#include <QString>
#include <QStringList>
#include <functional>

class OpenBid;
class Tdm_Main;
class TBid_Info;

namespace tv::reason {

// The bid path without its last four characters, followed by ".pbd"; empty for a path of
// fewer than five characters.
QString ProofPathOf(const QString& bidFilePath);

using ::ProofBelongsToBid;  // the identity rule of a proof database, with the bid values

// Writes the template `templateName` to `path` (`target`: NewFile or Replace), connects
// dm.ADOConn2 to it and fills it in one transaction: the identity row (ConstCD = ConstCd,
// EmCd = EmCd as an integer, CoRegNo) and the bid database's reason papers and breakdowns.
// ADOConn2 is disconnected first. False when the template cannot be written (nothing deleted),
// or the new file does not open or cannot be filled (an EmCd that is no integer included): the
// file written here is then deleted and ADOConn2 left disconnected.
bool CreateProofFile(Tdm_Main& dm, const TBid_Info& bid, const QString& templateName, const QString& path,
                     TemplateTarget target);

// Replaces the bid database's Bid_ReasonPaper and Bid_DanGa rows by the proof database's (on
// dm.ADOConn2), in one transaction on the bid database. A row that the range rule refuses (one
// the bid's opening would refuse) is left out; answers their faults, and the proof database
// keeps them as they are. A failure rolls back, leaving the old copies whole, and throws
// tv::db::DbError.
QStringList RebuildBidCopies(Tdm_Main& dm);

enum class ProofReady {
    Ready,     // ADOConn2 connected, the bid's ProofFilePath set: the editor may open
    Declined,  // the user answered No: nothing connected, ProofFilePath empty
    Failed,    // the creation failed and was reported: nothing connected, ProofFilePath empty
};

// How the preparation reaches the user: `ask` a warning with Yes and No (true: Yes; no
// function answers No), `warn` a warning, `inform` a notice, `busy` the hourglass on (true) and
// off (false) around the database work.
struct ProofUserHooks {
    std::function<bool(const QString& text)> ask;
    std::function<void(const QString& text)> warn;
    std::function<void(const QString& text)> inform;
    std::function<void(bool on)> busy;
};

// Makes the proof database beside the bid file ready, asking the user before an existing file
// is replaced. Nothing is checked again while the bid's ProofFilePath is set. A database error
// on the bid side (counting the papers, updating the company number, rebuilding the copies)
// throws tv::db::DbError, with ProofFilePath cleared and ADOConn2 disconnected, so that the
// next use starts over. A file that is busy, write-protected or cannot be read is left alone: the
// user is told which and may try again (No declines). A file that opens but is no proof database
// (no readable Bid_BasicInfo included), or another bid's, is offered for re-creation; the new
// file takes its place and the old one is kept beside it under a new name, never deleted. Rows
// of the proof database left out of the bid's copies (RebuildBidCopies) are named in a warning.
ProofReady PrepareProofDatabase(OpenBid& bid, const QString& templateName, const ProofUserHooks& user);

}  // namespace tv::reason
