#pragma once
// Merge of unit prices and costs from an older bid file into the open bid, without a screen.
//
//   MergeSource  the older bid: backup copy, unpacked into <per-user folder>/MergeTemp, read
//                 through a connection of its own; the older file itself is never written.
//   LoadMergeParts / LoadMergeDetails   the rows of either bid, with their display texts.
//   MatchOldBidRows   which open-bid rows each older item row matches.
//   ApplyMergePrices  copies the ticked older rows' values into their matched open-bid rows.
//   SaveMergedRows    writes the changed open-bid rows in one transaction, leaving out those whose
//                     sums the recalculation would refuse.
#include "data/BillRow.h"
#include "data/WindowDispatch.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace tv::bill {

// The three windows of one design differ by format generation; a generation holds those
// differences.
struct MergeGeneration {
    BidRule serves;            // the format versions of the open bid it serves
    QString className;         // its window
    bool readsACode = false;   // BD_ACode is read; open rows of kinds 1-4 and 7 take no price
    bool acodeLocks = false;   // an open row with a BD_ACode takes no price
    int priceMaxDecimals = 7;  // unit prices shown with at most this many decimals

    bool operator==(const MergeGeneration&) const = default;

    static const MergeGeneration Old;   // format below 5
    static const MergeGeneration Ver5;  // format 5
    static const MergeGeneration Ver6;  // above 5
};

// clang-format off
inline const MergeGeneration MergeGeneration::Old{
    .serves = {.belowVer = 5}, .className = QStringLiteral("Tfrm_MergeBid"),
    .readsACode = false, .acodeLocks = false, .priceMaxDecimals = 7};
inline const MergeGeneration MergeGeneration::Ver5{
    .serves = {.exactVer = 5}, .className = QStringLiteral("Tfrm_MergeBid_Ver5"),
    .readsACode = true, .acodeLocks = true, .priceMaxDecimals = 7};
inline const MergeGeneration MergeGeneration::Ver6{
    .serves = {}, .className = QStringLiteral("Tfrm_MergeBid_Ver6"),  // every format the rows above leave
    .readsACode = true, .acodeLocks = false, .priceMaxDecimals = 1};
// clang-format on

// The generations in the order they are tried: the first that serves a format version wins.
const std::vector<MergeGeneration>& MergeGenerations();
MergeGeneration MergeGenerationOf(double fileVer);

// Messages (the second line after "\n").
extern const QString kMergeMsgOpenError;     // MB-01
extern const QString kMergeMsgBackupCopy;    // backup copy failed
extern const QString kMergeMsgBackupFolder;  // MergeTemp could not be made
extern const QString kMergeMsgRecalc;        // "전체 금액 계산 Error"
extern const QString kMergeMsgPackError;     // MB-02
extern const QString kMergeMsgFinishError;   // MB-03
QString MergeCountMessage(int count);        // "바뀐갯수 : <n>"
// The older file cannot be merged: "Error : " and the first line, then `cause`.
QString MergeUnreadableText(const QString& cause);
// The older rows left out of the merge: their count, then the first of them (`first`).
QString MergeLeftOutText(int count, const QStringList& first);

struct MergePart {
    QString bpCd, partName, name, alterYN, chgrName, chgrTel, level, memo;
};

// One bill row (kind "6" rows are never loaded).
struct MergeRow : tv::data::BillRow {
    bool changed = false;  // set by ApplyMergePrices

    // Display texts as the grids show them.
    QString LevelText() const;                                 // the level on "G" rows, else ""
    QString NameText() const;                                  // indented two blanks per level below 1
    QString QtyText() const;                                   // "1" on "G" rows
    QString ValueText(int k, const MergeGeneration& g) const;  // "" on "G" rows
};

// Part label of BP_PartCd: 건축 토목 설비 전기 통신 조경, else the code itself.
QString MergePartName(const QString& partCd);

// Every part of the bid, in BP_Cd order. DbError passes through.
std::vector<MergePart> LoadMergeParts(tv::db::Query& query);
// A bill row's key (BP_Cd, BD_DetailCd) as read.
using MergeKey = std::pair<QString, QString>;
// The bill rows of part `bpCd` other than kind "6" and those of `leftOut`, in BD_DetailCd order,
// into `rows`, sized once for the part and keeping its room from read to read: the rows of a
// large part take more room than the C library keeps on its heap, and a vector of their own
// would be mapped afresh, page by page, on every read.
void LoadMergeDetails(tv::db::Query& query, const QString& bpCd, const MergeGeneration& g, std::vector<MergeRow>& rows,
                      const QSet<MergeKey>& leftOut = {});
// The same rows in a vector of their own.
std::vector<MergeRow> LoadMergeDetails(tv::db::Query& query, const QString& bpCd, const MergeGeneration& g,
                                       const QSet<MergeKey>& leftOut = {});

// For each older row: the 0-based positions of the open-bid rows it matches, ascending.
// Only older "S" rows match; texts of name, size and unit (trimmed) and quantity as shown are
// compared exactly; the generation may exclude open rows of kinds 1-4 and 7 and open rows with a
// BD_ACode. Only open "S" rows can receive a price, so only those are matched. Each row's key is
// made once and looked up in a hash: time linear in the rows and the matches.
std::vector<std::vector<int>> MatchOldBidRows(const std::vector<MergeRow>& openRows,
                                              const std::vector<MergeRow>& oldRows, const MergeGeneration& g);
// "3,17" from 0-based positions (shown 1-based).
QString ExistRowIndexText(const std::vector<int>& positions);

// Copies the eight values of every ticked older row into each open-bid row it matched (marked
// changed). `ticked[i]` says whether older row i is ticked. Answers the number of older rows
// copied.
int ApplyMergePrices(std::vector<MergeRow>& openRows, const std::vector<MergeRow>& oldRows,
                     const std::vector<std::vector<int>>& matches, const std::vector<bool>& ticked);

// Changed rows a save left out because a sum they carry would leave the range of amounts: the
// sum's fault (its group named as the opening's check names a row, the amount as a sum) and the
// rows left out for it, named the same way.
struct MergeRefusal {
    QString fault;
    QStringList rows;
};
// Says how many rows were left out and that the rest was saved, then the first sums
// (MergeSource::kLeftOutShown) each with its first rows, and how many more there are.
QString MergeRefusedText(const std::vector<MergeRefusal>& refused);

// The whole-bid recalculation a save runs after its writes, in its transaction.
struct MergeRecalc {
    std::function<void()> run;
    bool splitPrices = false;    // the bid's items priced by their split prices (OpenBid::SplitPrices)
    std::function<void()> step;  // once for each row the search for the rows to leave out goes through
};

// Writes the eight values of the changed rows into Bid_Detail, then runs the recalculation (so
// that the sums the rows make are checked), all in one transaction on the connection. A changed
// row whose own values the store refuses is left out; so are, when a sum the recalculation stores
// would leave the range of amounts, the changed rows that carry it until it fits: the row itself
// when changed, else the rows below it (by BD_PCd) heaviest first (their largest amount, costs
// times the quantities of the groups between), the first of equal weight. The rows are written
// and recalculated at once; only when that recalculation refuses a sum is the attempt taken back
// and the rows to leave out found, in one pass over the rows of the parts that hold changed rows
// with the recalculation's own arithmetic, as leaving them out one at a time and running the
// whole recalculation again would find them; then the rest is written and recalculated once.
// `refused` gets them (they keep their changed marks). When a figure out of range is carried by
// no changed row, nothing is written and a tv::data::RangeFault names the row. A changed row the
// bid no longer holds is a BillError. Rolls back and rethrows on any failure. Answers the rows
// written and clears their changed marks on success.
int SaveMergedRows(tv::db::Connection& connection, std::vector<MergeRow>& openRows, const MergeRecalc& recalc = {},
                   std::vector<MergeRefusal>* refused = nullptr);

// The older bid file opened for reading.
class MergeSource {
public:
    enum OpenResult { Opened = 0, NoWindowsDir, BackupFailed, FolderFailed, Unreadable };
    // How many older rows a merge leaves out, and the first of them named.
    static constexpr int kLeftOutShown = 5;

    MergeSource() : Query(Connection) {}
    ~MergeSource();
    MergeSource(const MergeSource&) = delete;
    MergeSource& operator=(const MergeSource&) = delete;

    // Backs the file up as <per-user folder>/<name up to the first ".">_backup<ext>, unpacks
    // it into <per-user folder>/MergeTemp and connects. A previously opened file is let go
    // first (its backup stays, as a later choice never deletes an earlier backup). Before
    // anything of it is read, its schema passes the opening's check (no trigger, no view in
    // place of a table), its parts and the bill statement of `g` are read, and there is a part.
    // Then the bill rows the opening would refuse (RowChecks: among them the item rows whose
    // costs from their quantity and prices leave the range) are left out of every load. On
    // failure nothing is connected, Cause() says why (Unreadable) and the chosen file is
    // untouched; an unreadable file leaves no backup and no MergeTemp behind.
    OpenResult Open(const QString& bidFile, const MergeGeneration& g);
    QString Cause() const { return cause_; }
    int LeftOutCount() const { return int(leftOut_.size()); }
    const QStringList& LeftOutFirst() const { return leftOutFirst_; }  // at most kLeftOutShown
    // The rows of part `bpCd` without those left out (into `rows`, as LoadMergeDetails reads).
    void LoadDetails(const QString& bpCd, const MergeGeneration& g, std::vector<MergeRow>& rows);
    std::vector<MergeRow> LoadDetails(const QString& bpCd, const MergeGeneration& g);
    bool IsOpen() const { return Connection.Connected(); }
    static QString MergeTempDir();  // "" when the per-user folder cannot be read
    static QString BackupPathOf(const QString& windowsDir, const QString& bidFile);

    // Disconnects, removes MergeTemp (RemoveFolder) and then the backup copy. The older file
    // is never packed back: it was only read. False when removing MergeTemp reported an error
    // (the backup copy then stays).
    bool Finish();

    tv::db::Connection Connection;
    tv::db::Query Query;
    std::function<void(int ms)> Pause;  // between tries of the unpacking; empty: the thread sleeps

private:
    QString Check(const MergeGeneration& g);

    QString backup_, cause_;
    QSet<MergeKey> leftOut_;
    QStringList leftOutFirst_;
};

}  // namespace tv::bill
