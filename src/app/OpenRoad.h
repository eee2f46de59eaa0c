#pragma once
// The steps of opening and closing a bid that need no window: the road's messages, the
// format-version check, the status line, and packing back a work copy that a crash or a failed
// packing left behind (the checks on the database: data/BidOpenChecks.h and data/RowChecks.h).
// The main window (u_frm_Main) runs the road and shows the messages.
#include <QString>
#include <QStringList>

#include <functional>

#include "data/BidArchive.h"

class TBid_Info;

// The procurement agency and its e-procurement portal, as the messages name them.
extern const QString kAgencyName;  // "조달청"
extern const QString kPortalName;  // "나라장터"

// ---- messages of the roads (lines joined with "\r", an empty line is "\r\r") --------------
extern const QString kMsgSameFile;          // error: a file of the same name is open
extern const QString kMsgSaveFailed;        // plain: packing the work back failed
extern const QString kMsgNotBidFile;        // plain: unpacking answered 2
extern const QString kMsgLoadNoMemory;      // plain: unpacking answered 3
extern const QString kMsgLoadUnknownError;  // plain: unpacking answered 4
extern const QString kMsgConnectFailed;     // plain: the bid database cannot be connected
extern const QString kMsgDamagedTables;     // warning: a table is missing or unreadable
extern const QString kMsgRecalcFailed;      // error: the recalculation on opening failed
extern const QString kCalcCaptionSuffix;    // appended to the caption while it runs

// The damaged-file warning with the cause beneath it (BidRowsFault), for a bid refused on opening.
QString DamagedRowsText(const QString& cause);
// A refusal by the recalculation on opening: no figure was stored and the bid was not opened,
// with the row and the figure that would leave the range (RangeFault::Fault) beneath it.
QString RecalcRefusedText(const QString& fault);
// The tables of the bid database that are missing, each by its name in the user's words and
// its own name ("입찰내역(Bid_Detail)"), as the cause of a step that failed.
QString MissingTablesText(const QStringList& tables);
// The message of an unpacking result (2, 3, 4, 5), with its cause beneath it when one is given;
// empty for 0 and unknown results.
QString UnpackFailureText(int result, const QString& cause = {});
// Warning for a format version newer than the program, naming its major number.
QString VersionWarningText(int majorVersion);

// ---- steps -----------------------------------------------------------------------------------
// The major number of a format version: the text before its first "." read as an integer ("7"
// without a point is 7), 1 when that text is empty or no integer.
int MajorFileVersion(const QString& fileVer);
// The program reads format versions up to this major number; newer ones are warned about.
inline constexpr int kNewestMajorFileVersion = 6;

// True when both paths name files of the same name (exact text; folders are not compared).
bool SameBidFileName(const QString& path, const QString& otherPath);

// The status line of an open bid: notice number, name and closing date (yyyy-MM-dd).
QString BidStatusText(const TBid_Info& info);

// True when the company name, chief or address of the bid is empty.
bool NeedsCompanyInfo(const TBid_Info& info);

// ---- work copies left behind -----------------------------------------------------------------
// The question offering to pack a left work copy back into its bid file (Yes packs).
QString RecoveryQuestionText(const LeftWorkCopy& copy);
// Where a work copy that was not packed back lies, and that it is offered again at the next
// start.
QString WorkCopyKeptText(const QString& workFilePath);
// Work copies left in the work folder were moved into `folder` before a bid was unpacked there;
// they are offered again at the next start.
QString WorkCopiesSetAsideText(const QString& folder);
// A left work copy whose bid file is unknown: where it lies.
QString WorkCopyWithoutBidText(const QString& workFilePath);
// The work copy was packed back.
QString RecoveredText(const LeftWorkCopy& copy);
// The previous bid could not be packed back and stays open; the new file was not opened.
QString PreviousBidKeptOpenText(const QString& bidFilePath);
// "파일저장에 실패했습니다.", with the cause beneath it: why the database did not close, or why the
// packing failed.
QString SaveFailedText(const QString& cause);
// The roads that pack a work copy back into its bid file.
enum class PackRoad {
    Close,        // the close of the bid
    OpenAnother,  // the open of another bid
    Recovery,     // a work copy left behind, offered at start
};
// Another program or task holds the bid database, so the bid cannot be packed: try again (Yes)?
// No closes with the work left in the work copy, keeps the bid open and opens no other, or
// leaves the left copy where it is, by the road.
QString PackHeldQuestionText(PackRoad road);
// The work copy of a bid that was not packed back could not be connected again.
QString ReopenFailedText(const QString& cause);
// The proof database did not close; its log stays beside it and is folded in at its next use.
QString ProofNotClosedText(const QString& proofFilePath, const QString& cause);
// The proof database did not connect again beside the bid that stayed open; its next use
// connects it anew.
QString ProofNotReopenedText(const QString& proofFilePath, const QString& databaseText);

// How a packing that a hold by another program may refuse ended.
enum class HeldPacking {
    Packed,
    Failed,    // failed other than by a hold
    Stopped,   // held, and not tried again
    NotReady,  // held, and the next try could not be readied
};
struct PackTry {
    bool packed = false;
    bool held = false;  // refused because another program or task holds the database
};
// The one loop of the roads that pack a work copy back: runs `pack` until it goes through or fails
// other than by a hold; after a hold, `again` asks whether to try again, and `ready` (when given)
// readies the next try (false: it cannot be made).
HeldPacking PackWhileHeld(const std::function<PackTry()>& pack, const std::function<bool()>& again,
                          const std::function<bool()>& ready = {});

// Packs a left work copy back into its recorded bid file (SaveBidFile). A bid file that is gone
// while its folder still stands is written anew. False, with the reason in `error`, when the
// copy has no recorded bid file or the packing fails; the work copy then stays where it is.
// `held` tells whether the packing failed because another program or task holds the copy.
bool RecoverWorkCopy(const LeftWorkCopy& copy, const ArchiveHooks& hooks = {}, QString* error = nullptr,
                     bool* held = nullptr);
