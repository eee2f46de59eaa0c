#pragma once
// The reason papers of the assessed bill rows, their six texts, unit-price breakdowns and
// proofs. The proof database (dm.ADOConn2) is the master and every read comes from it; the bid
// database (dm.ADOConn) keeps copies of Bid_ReasonPaper and Bid_DanGa.
//
// Every change runs inside MirrorWrite: a transaction on each database, both open before the
// first statement, committed proof database first. A failure before the commits rolls both
// back and reaches the caller (tv::db::DbError, or ReasonError for a value the columns cannot
// hold). When the second commit fails, the change stands in the proof database and the bid
// database's copies are rebuilt from it at once (RebuildBidCopies); when that fails too,
// CopyBehindError says that the change is kept and the copies follow at the next connection of
// the proof database.
//
// Numbers of papers and proofs are the largest number in use plus 1, where "in use" includes
// every row that cites a number (breakdown rows, links, the bid database's copies), so that a
// deleted number is never given again while anything still cites it.
#include "data/reason/ReasonError.h"
#include "data/reason/ReasonGeneration.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class Tdm_Main;

namespace tv::db {
class Connection;
}

namespace tv::reason {

using ReasonTexts = std::array<QString, kSectionCount>;

struct PaperHeader {
    qint64 brNo = 0;
    QString title;
};

struct Paper {
    QString title;
    ReasonTexts reasons;
};

// One breakdown row as stored (amounts as entered, never truncated).
struct DangaRow {
    QString detail;
    double mCost = 0, lCost = 0, eCost = 0, tCost = 0;
    qint64 bpNo = 0;  // 0: no proof
    bool operator==(const DangaRow&) const = default;
};

struct StoredDangaRow {
    double no = 0;  // BDG_No
    DangaRow row;
    QString proofName;  // empty unless the cited proof is linked to the paper
};

struct ProofChoice {
    qint64 bpNo = 0;
    QString name;
    QString memo;
};

struct PoolProof {
    qint64 bpNo = 0;
    QString name;
    QString memo;
    bool linked = false;  // used by the paper the pool was listed for
};

struct ProofImage {
    QByteArray bytes;  // the file's own bytes
    QString type;      // "JPG" or "GIF"
};

// The change was kept in the proof database; only the bid database's copies are behind.
class CopyBehindError : public ReasonError {
public:
    using ReasonError::ReasonError;
};

// Runs `work` between the two transactions (see above).
void MirrorWrite(Tdm_Main& dm, const std::function<void()>& work);

// The reads of papers, breakdowns and proofs from a proof database: the store's, and the
// printouts', which may print from a proof database alone. Throws tv::db::DbError.
class ProofReader {
public:
    ProofReader(tv::db::Connection& proof, const ReasonGeneration& generation) : proof_(proof), gen_(generation) {}

    // Papers of one bill row, by BR_No.
    std::vector<PaperHeader> Papers(qint64 partCd, qint64 detailCd) const;
    std::optional<Paper> ReadPaper(qint64 brNo) const;
    // The breakdown by BDG_No.
    std::vector<StoredDangaRow> Breakdown(qint64 brNo) const;
    // The proofs the paper may cite (linked to it, or owned by it), by BP_No.
    std::vector<ProofChoice> LinkedProofs(qint64 brNo) const;
    // The proof tab's list without pictures, by BP_No: the whole pool with the links of `brNo`,
    // or the proofs `brNo` owns.
    std::vector<PoolProof> Pool(qint64 brNo) const;
    std::optional<ProofImage> Image(qint64 bpNo) const;

private:
    tv::db::Connection& proof_;
    const ReasonGeneration& gen_;
};

class ReasonStore {
public:
    explicit ReasonStore(Tdm_Main& dm, const ReasonGeneration& generation = ReasonGenerationVer5());
    const ReasonGeneration& Generation() const { return gen_; }

    std::vector<PaperHeader> Papers(qint64 partCd, qint64 detailCd) const { return read_.Papers(partCd, detailCd); }
    std::optional<Paper> ReadPaper(qint64 brNo) const { return read_.ReadPaper(brNo); }
    // Stores a new paper with empty texts in both databases; answers its number.
    qint64 InsertPaper(qint64 partCd, qint64 detailCd, const QString& estimateGJ, const QString& title);
    void UpdateTitle(qint64 brNo, const QString& title);
    // `section` 1 to 6.
    void WriteText(qint64 brNo, int section, const QString& text);
    void WriteTexts(qint64 brNo, const ReasonTexts& texts);
    // The paper, its breakdown, the proofs it owns (their pictures too) and its links; pool
    // proofs stay.
    void DeletePaper(qint64 brNo);

    std::vector<StoredDangaRow> Breakdown(qint64 brNo) const { return read_.Breakdown(brNo); }
    // Replaces the paper's breakdown by `rows` with the keys step, 2 × step, ...
    // (10 for a save of the grid, 100 for an import). A figure out of the range of amounts is
    // refused (tv::data::RangeFault, naming the row), and neither database changes.
    void ReplaceBreakdown(qint64 brNo, const std::vector<DangaRow>& rows, double step);

    std::vector<ProofChoice> LinkedProofs(qint64 brNo) const { return read_.LinkedProofs(brNo); }
    // The pictures lie before the memo in a proof's row, so listing the pool from the table
    // walks every picture; this index holds what the list shows, so that it never does. Only
    // speed depends on it: false, and nothing changed, when the proof database cannot take it.
    bool PreparePoolIndex() noexcept;
    std::vector<PoolProof> Pool(qint64 brNo) const { return read_.Pool(brNo); }
    std::optional<ProofImage> Image(qint64 bpNo) const { return read_.Image(bpNo); }
    // Adds a pool proof linked to `brNo`, or a proof owned by `brNo`; answers its number.
    // Links and owners are stored papers only (ReasonError otherwise), here and below.
    qint64 AddProof(qint64 brNo, const QString& name, const QString& memo, const ProofImage& image);
    // Name and memo, and the picture when `image` is given.
    void UpdateProof(qint64 bpNo, const QString& name, const QString& memo, const ProofImage* image);
    // Deletes the proof with all its links. Breakdown rows keep citing its number.
    void DeleteProof(qint64 bpNo);
    // Pooled proofs only; ReasonError otherwise.
    void SetLink(qint64 brNo, qint64 bpNo, bool linked);
    // Links (or unlinks) every pool proof numbered first..last. ReasonError when last < first.
    void SetLinkRange(qint64 brNo, qint64 first, qint64 last, bool linked);

    qint64 NextPaperNo() const;
    qint64 NextProofNo() const;

private:
    void RequireLinks() const;
    void RequirePaper(qint64 brNo) const;

    Tdm_Main& dm_;
    const ReasonGeneration& gen_;
    ProofReader read_;
};

}  // namespace tv::reason
