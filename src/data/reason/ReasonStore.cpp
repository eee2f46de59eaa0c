/*
 * Implements the reader and the store declared in the header. Every read goes through ProofReader
 * on dm.ADOConn2. Every change is a lambda run inside MirrorWrite, which holds a transaction on
 * each connection while the lambda runs. Paper rows and breakdown rows are written to both
 * connections with the same SQL and parameters, so the copies keep the same keys. Proof rows and
 * link rows are written to the proof database only. Length and range checks that need no database
 * run before MirrorWrite, so a refused value opens no transaction. New numbers are computed inside
 * the lambda, where they see the open transactions.
 */
#include "data/reason/ReasonStore.h"

#include "data/BidSchema.h"
#include "data/ErrorText.h"
#include "data/RowChecks.h"
#include "data/reason/ProofDb.h"
#include "data/u_dm_Main.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace tv::reason {

namespace {

using Params = std::initializer_list<std::pair<const char*, QVariant>>;

// Binds each named parameter, with names as Latin-1, then executes; the answer of ExecSQL is
// passed on, though no caller here reads it.
int Exec(tv::db::Connection& c, const QString& sql, Params params = {}) {
    tv::db::Query q(c);
    q.SetSQL(sql);
    for (const auto& [name, value] : params) q.SetParam(QLatin1String(name), value);
    return q.ExecSQL();
}

// Reads the first column of the first row and answers 0 only when the query yields no row at all;
// the callers add 1 to the largest of several of these values.
qint64 MaxOf(tv::db::Connection& c, const QString& sql) {
    tv::db::Query q(c);
    q.SetSQL(sql);
    q.Open();
    return q.Eof() ? 0 : q.FieldByIndex(0).AsInteger();
}

// A text longer than its column is refused (SQLite would store it whole).
void CheckLength(const QString& column, const QString& text, int limit) {
    // Counts QString::size, that is UTF-16 code units; a 101-character title against the limit of
    // 100 throws a message naming the column, the limit 100 and the actual 101.
    if (text.size() > limit)
        throw ReasonError(
            QStringLiteral("%1: %2자를 넘을 수 없습니다. (%3자)").arg(column).arg(limit).arg(text.size()));
}

// Must run before ReasonColumn is used in WriteText, because that column name is spliced into the
// SQL text rather than bound; the check keeps it within BR_Reason1..BR_Reason6, and section 0 or 7
// throws.
void CheckSection(int section) {
    if (section < 1 || section > kSectionCount)
        throw ReasonError(QStringLiteral("BR_Reason%1: 없는 항목입니다.").arg(section));
}

QString ReasonColumn(int section) { return QStringLiteral("BR_Reason%1").arg(section); }

}  // namespace

// The proof transaction opens first and the bid transaction second, and both are open before work
// runs. If work throws, neither is committed and the exception reaches the caller. bid is held in
// an optional so that it can be ended by reset before the rebuild reuses ADOConn.
void MirrorWrite(Tdm_Main& dm, const std::function<void()>& work) {
    tv::db::Transaction proof(dm.ADOConn2);
    std::optional<tv::db::Transaction> bid(std::in_place, dm.ADOConn);
    work();
    // The master commits first: if this commit throws, the exception leaves before bid is
    // committed, so neither database keeps the change.
    proof.Commit();
    try {
        bid->Commit();
    } catch (const tv::db::DbError&) {
        // The change stands in the proof database, the master: the bid database's copies are
        // made again from it; when that fails too, the user is told what stands. Rows the copy
        // leaves out were named when the proof database was connected, and this change wrote
        // none (its own rows passed the range rule).
        bid.reset();
        try {
            tv::reason::RebuildBidCopies(dm);
        } catch (const tv::db::DbError& again) {
            // The message and the cause of the rebuild failure are joined by a carriage return.
            // The caller receives CopyBehindError, a ReasonError, while the proof database already
            // holds the change.
            throw CopyBehindError(QStringLiteral("변경 내용은 사유서 파일에 저장되었습니다. 입찰 파일의 사본은 "
                                                 "저장하지 못하여 다음에 공사를 열 때 사유서 파일에 맞춰집니다.") +
                                  u'\r' + tv::data::CauseWords(again));
        }
    }
}

// Reads from the proof database only, ordered by BR_No; each row becomes a number and its title.
std::vector<PaperHeader> ProofReader::Papers(qint64 partCd, qint64 detailCd) const {
    tv::db::Query q(proof_);
    q.SetSQL(QStringLiteral(
        "SELECT BR_No, BR_Title FROM Bid_ReasonPaper WHERE BP_Cd = :BP_Cd AND BD_DetailCd = :BD_DetailCd "
        "ORDER BY BR_No"));
    q.SetParam(QStringLiteral("BP_Cd"), partCd);
    q.SetParam(QStringLiteral("BD_DetailCd"), detailCd);
    q.Open();
    std::vector<PaperHeader> out;
    for (; !q.Eof(); q.Next())
        out.push_back(
            {q.FieldByName(QStringLiteral("BR_No")).AsInteger(), q.FieldByName(QStringLiteral("BR_Title")).AsString()});
    return out;
}

// Answers nullopt when no paper has this number. Section i is read from column BR_Reason(i+1), so
// reasons[0] holds BR_Reason1.
std::optional<Paper> ProofReader::ReadPaper(qint64 brNo) const {
    tv::db::Query q(proof_);
    q.SetSQL(
        QStringLiteral("SELECT BR_Title, BR_Reason1, BR_Reason2, BR_Reason3, BR_Reason4, BR_Reason5, BR_Reason6 "
                       "FROM Bid_ReasonPaper WHERE BR_No = :BR_No"));
    q.SetParam(QStringLiteral("BR_No"), brNo);
    q.Open();
    if (q.Eof()) return std::nullopt;
    Paper p;
    p.title = q.FieldByName(QStringLiteral("BR_Title")).AsString();
    for (int i = 0; i < kSectionCount; ++i) p.reasons[i] = q.FieldByName(ReasonColumn(i + 1)).AsString();
    return p;
}

// read_ is bound to ADOConn2, so every read the store forwards comes from the proof database, even
// right after a write.
ReasonStore::ReasonStore(Tdm_Main& dm, const ReasonGeneration& generation)
    : dm_(dm), gen_(generation), read_(dm.ADOConn2, generation) {}

void ReasonStore::RequireLinks() const {
    if (!gen_.pooledProofs)
        throw ReasonError(QStringLiteral("이 버전의 사유서 파일은 증빙서류를 사유서에 연결하지 않습니다."));
}

// A number of 0 or less throws without a query. Otherwise the paper must exist in the proof
// database. Callers run this inside MirrorWrite, so the check and the insert that depends on it
// share one transaction.
void ReasonStore::RequirePaper(qint64 brNo) const {
    if (brNo > 0) {
        tv::db::Query q(dm_.ADOConn2);
        q.SetSQL(QStringLiteral("SELECT 1 FROM Bid_ReasonPaper WHERE BR_No = :BR_No"));
        q.SetParam(QStringLiteral("BR_No"), brNo);
        q.Open();
        if (!q.Eof()) return;
    }
    throw ReasonError(QStringLiteral("사유서가 저장되지 않았습니다.!"));
}

// Takes the largest BR_No of Bid_ReasonPaper and Bid_DanGa in both databases, then of Bid_Proof
// and, for pooled proofs, of Bid_ProofCon. Example: paper maximum 12, a breakdown row of deleted
// paper 15, everything else lower: 16. When every query answers 0, the answer is 1.
qint64 ReasonStore::NextPaperNo() const {
    qint64 m = 0;
    for (const char* sql : {"SELECT MAX(BR_No) FROM Bid_ReasonPaper", "SELECT MAX(BR_No) FROM Bid_DanGa"})
        m = std::max({m, MaxOf(dm_.ADOConn2, QLatin1String(sql)), MaxOf(dm_.ADOConn, QLatin1String(sql))});
    m = std::max(m, MaxOf(dm_.ADOConn2, QStringLiteral("SELECT MAX(BR_No) FROM Bid_Proof")));
    if (gen_.pooledProofs) m = std::max(m, MaxOf(dm_.ADOConn2, QStringLiteral("SELECT MAX(BR_No) FROM Bid_ProofCon")));
    return m + 1;
}

// Counts BDG_BPNo in both databases, because DeleteProof leaves breakdown rows citing the proof; a
// proof number such a row still cites is never handed out again.
qint64 ReasonStore::NextProofNo() const {
    qint64 m = MaxOf(dm_.ADOConn2, QStringLiteral("SELECT MAX(BP_No) FROM Bid_Proof"));
    if (gen_.pooledProofs) m = std::max(m, MaxOf(dm_.ADOConn2, QStringLiteral("SELECT MAX(BP_No) FROM Bid_ProofCon")));
    m = std::max(m, MaxOf(dm_.ADOConn2, QStringLiteral("SELECT MAX(BDG_BPNo) FROM Bid_DanGa")));
    m = std::max(m, MaxOf(dm_.ADOConn, QStringLiteral("SELECT MAX(BDG_BPNo) FROM Bid_DanGa")));
    return m + 1;
}

// Both lengths are checked before any transaction opens. The number is drawn inside the lambda,
// and the same statement and parameters run on both connections, so the copy gets the same BR_No.
// The six texts start as empty strings.
qint64 ReasonStore::InsertPaper(qint64 partCd, qint64 detailCd, const QString& estimateGJ, const QString& title) {
    CheckLength(QStringLiteral("BR_EstimateGJ"), estimateGJ, 20);
    CheckLength(QStringLiteral("BR_Title"), title, 100);
    qint64 no = 0;
    MirrorWrite(dm_, [&] {
        no = NextPaperNo();
        const QString sql = QStringLiteral(
            "INSERT INTO Bid_ReasonPaper (BR_No, BP_Cd, BD_DetailCd, BR_EstimateGJ, BR_Title, BR_Reason1, BR_Reason2, "
            "BR_Reason3, BR_Reason4, BR_Reason5, BR_Reason6) "
            "VALUES (:BR_No, :BP_Cd, :BD_DetailCd, :BR_EstimateGJ, :BR_Title, '', '', '', '', '', '')");
        const Params p = {{"BR_No", no},
                          {"BP_Cd", partCd},
                          {"BD_DetailCd", detailCd},
                          {"BR_EstimateGJ", estimateGJ},
                          {"BR_Title", title}};
        Exec(dm_.ADOConn2, sql, p);
        Exec(dm_.ADOConn, sql, p);
    });
    return no;
}

// Does not check that the paper exists: an unknown brNo updates no row in either database and
// raises nothing.
void ReasonStore::UpdateTitle(qint64 brNo, const QString& title) {
    CheckLength(QStringLiteral("BR_Title"), title, 100);
    MirrorWrite(dm_, [&] {
        const QString sql = QStringLiteral("UPDATE Bid_ReasonPaper SET BR_Title = :BR_Title WHERE BR_No = :BR_No");
        const Params p = {{"BR_Title", title}, {"BR_No", brNo}};
        Exec(dm_.ADOConn2, sql, p);
        Exec(dm_.ADOConn, sql, p);
    });
}

// The section is checked before its column name is spliced into the SQL. This statement writes the
// bid copy before the proof row, but both are inside one MirrorWrite, so neither is committed
// until both succeed.
void ReasonStore::WriteText(qint64 brNo, int section, const QString& text) {
    CheckSection(section);
    CheckLength(ReasonColumn(section), text, kReasonTextMax);
    MirrorWrite(dm_, [&] {
        const QString sql =
            QStringLiteral("UPDATE Bid_ReasonPaper SET %1 = :Reason WHERE BR_No = :BR_No").arg(ReasonColumn(section));
        const Params p = {{"Reason", text}, {"BR_No", brNo}};
        Exec(dm_.ADOConn, sql, p);
        Exec(dm_.ADOConn2, sql, p);
    });
}

// All six texts are checked before the transaction, so one text over 4000 characters refuses the
// whole write and nothing changes.
void ReasonStore::WriteTexts(qint64 brNo, const ReasonTexts& texts) {
    for (int i = 0; i < kSectionCount; ++i) CheckLength(ReasonColumn(i + 1), texts[i], kReasonTextMax);
    MirrorWrite(dm_, [&] {
        const QString sql = QStringLiteral(
            "UPDATE Bid_ReasonPaper SET BR_Reason1 = :R1, BR_Reason2 = :R2, BR_Reason3 = :R3, BR_Reason4 = :R4, "
            "BR_Reason5 = :R5, BR_Reason6 = :R6 WHERE BR_No = :BR_No");
        const Params p = {{"R1", texts[0]}, {"R2", texts[1]}, {"R3", texts[2]}, {"R4", texts[3]},
                          {"R5", texts[4]}, {"R6", texts[5]}, {"BR_No", brNo}};
        Exec(dm_.ADOConn, sql, p);
        Exec(dm_.ADOConn2, sql, p);
    });
}

// The paper and its breakdown are removed from both databases. Owned proofs and the paper's links
// exist only in the proof database. Pool proofs survive because AddProof stores them with BR_No 0,
// so deleting by this paper's number leaves them in place.
void ReasonStore::DeletePaper(qint64 brNo) {
    MirrorWrite(dm_, [&] {
        const Params p = {{"BR_No", brNo}};
        for (tv::db::Connection* c : {&dm_.ADOConn2, &dm_.ADOConn}) {
            Exec(*c, QStringLiteral("DELETE FROM Bid_ReasonPaper WHERE BR_No = :BR_No"), p);
            Exec(*c, QStringLiteral("DELETE FROM Bid_DanGa WHERE BR_No = :BR_No"), p);
        }
        Exec(dm_.ADOConn2, QStringLiteral("DELETE FROM Bid_Proof WHERE BR_No = :BR_No"), p);
        if (gen_.pooledProofs) Exec(dm_.ADOConn2, QStringLiteral("DELETE FROM Bid_ProofCon WHERE BR_No = :BR_No"), p);
    });
}

// The correlated subquery gives the name only when the cited proof is citable: with pooled proofs,
// a Bid_ProofCon row must link this paper to it; otherwise the proof's BR_No must be this paper's.
// When the proof is not citable, or bpNo is 0, the subquery gives no name. Rows are ordered by
// BDG_No, then BDG_Cd.
std::vector<StoredDangaRow> ProofReader::Breakdown(qint64 brNo) const {
    tv::db::Query q(proof_);
    // The name of a cited proof only while the paper may cite it.
    const QString citable = gen_.pooledProofs ? QStringLiteral(
                                                    "EXISTS (SELECT 1 FROM Bid_ProofCon C WHERE C.BR_No = D.BR_No "
                                                    "AND C.BP_No = D.BDG_BPNo)")
                                              : QStringLiteral("P.BR_No = D.BR_No");
    q.SetSQL(QStringLiteral("SELECT D.BDG_No, D.BDG_Detail, D.BDG_MCost, D.BDG_LCost, D.BDG_ECost, D.BDG_TCost, "
                            "D.BDG_BPNo, (SELECT P.BP_ProofName FROM Bid_Proof P WHERE P.BP_No = D.BDG_BPNo AND %1) "
                            "AS BP_ProofName FROM Bid_DanGa D WHERE D.BR_No = :BR_No ORDER BY D.BDG_No, D.BDG_Cd")
                 .arg(citable));
    q.SetParam(QStringLiteral("BR_No"), brNo);
    q.Open();
    std::vector<StoredDangaRow> out;
    for (; !q.Eof(); q.Next()) {
        StoredDangaRow r;
        // BDG_No is read as a float because the keys are multiples of the step passed to
        // ReplaceBreakdown, for example 10, 20, 30.
        r.no = q.FieldByName(QStringLiteral("BDG_No")).AsFloat();
        r.row.detail = q.FieldByName(QStringLiteral("BDG_Detail")).AsString();
        r.row.mCost = q.FieldByName(QStringLiteral("BDG_MCost")).AsFloat();
        r.row.lCost = q.FieldByName(QStringLiteral("BDG_LCost")).AsFloat();
        r.row.eCost = q.FieldByName(QStringLiteral("BDG_ECost")).AsFloat();
        r.row.tCost = q.FieldByName(QStringLiteral("BDG_TCost")).AsFloat();
        r.row.bpNo = q.FieldByName(QStringLiteral("BDG_BPNo")).AsInteger();
        r.proofName = q.FieldByName(QStringLiteral("BP_ProofName")).AsString();
        out.push_back(std::move(r));
    }
    return out;
}

// Unsaved papers and over-long details are refused before any transaction opens. Each database
// then loses all its rows for the paper and gets one row per entry, keyed step × (k+1): three rows
// with step 10 become 10, 20, 30. An empty vector only clears the breakdown. A range fault thrown
// while a row is inserted rolls back both databases.
void ReasonStore::ReplaceBreakdown(qint64 brNo, const std::vector<DangaRow>& rows, double step) {
    if (brNo <= 0) throw ReasonError(QStringLiteral("사유서가 저장되지 않았습니다.!"));
    for (const DangaRow& r : rows) CheckLength(QStringLiteral("BDG_Detail"), r.detail, 200);
    MirrorWrite(dm_, [&] {
        const QString insert = QStringLiteral(
            "INSERT INTO Bid_DanGa (BDG_No, BR_No, BDG_Detail, BDG_MCost, BDG_LCost, BDG_ECost, BDG_TCost, BDG_BPNo) "
            "VALUES (:BDG_No, :BR_No, :BDG_Detail, :BDG_MCost, :BDG_LCost, :BDG_ECost, :BDG_TCost, :BDG_BPNo)");
        for (tv::db::Connection* c : {&dm_.ADOConn2, &dm_.ADOConn}) {
            Exec(*c, QStringLiteral("DELETE FROM Bid_DanGa WHERE BR_No = :BR_No"), {{"BR_No", brNo}});
            // One query is prepared per connection and its parameters are rebound for each row;
            // RangeChecked is the only call that receives it, so each insert goes through the
            // range rule for Bid_DanGa.
            tv::db::Query q(*c);
            q.SetSQL(insert);
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const DangaRow& r = rows[k];
                q.SetParam(QStringLiteral("BDG_No"), step * double(k + 1));
                q.SetParam(QStringLiteral("BR_No"), brNo);
                q.SetParam(QStringLiteral("BDG_Detail"), r.detail);
                q.SetParam(QStringLiteral("BDG_MCost"), r.mCost);
                q.SetParam(QStringLiteral("BDG_LCost"), r.lCost);
                q.SetParam(QStringLiteral("BDG_ECost"), r.eCost);
                q.SetParam(QStringLiteral("BDG_TCost"), r.tCost);
                q.SetParam(QStringLiteral("BDG_BPNo"), r.bpNo);
                tv::data::RangeChecked(q, tv::data::kTblBidDanGa, {brNo});
            }
        }
    });
}

// Pooled proofs: those linked to the paper through Bid_ProofCon. Otherwise: those whose BR_No is
// the paper's. Either way the list is ordered by BP_No, and a proof's picture is not read.
std::vector<ProofChoice> ProofReader::LinkedProofs(qint64 brNo) const {
    tv::db::Query q(proof_);
    q.SetSQL(gen_.pooledProofs
                 ? QStringLiteral("SELECT BP_No, BP_ProofName, BP_Memo FROM Bid_Proof "
                                  "WHERE BP_No IN (SELECT BP_No FROM Bid_ProofCon WHERE BR_No = :BR_No) ORDER BY BP_No")
                 : QStringLiteral("SELECT BP_No, BP_ProofName, BP_Memo FROM Bid_Proof WHERE BR_No = :BR_No "
                                  "ORDER BY BP_No"));
    q.SetParam(QStringLiteral("BR_No"), brNo);
    q.Open();
    std::vector<ProofChoice> out;
    for (; !q.Eof(); q.Next())
        out.push_back({q.FieldByIndex(0).AsInteger(), q.FieldByIndex(1).AsString(), q.FieldByIndex(2).AsString()});
    return out;
}

// Pooled proofs: every proof in the table, with BP_Check counting the links from brNo, so linked
// is true for a count of 1 or more. Otherwise: only the paper's own proofs, with a constant 0, so
// linked is always false. The selected columns leave BP_Image out; they are the ones the
// PreparePoolIndex index covers.
std::vector<PoolProof> ProofReader::Pool(qint64 brNo) const {
    tv::db::Query q(proof_);
    q.SetSQL(gen_.pooledProofs
                 ? QStringLiteral(
                       "SELECT A.BP_No, A.BP_ProofName, A.BP_Memo, "
                       "(SELECT COUNT(*) FROM Bid_ProofCon C WHERE C.BP_No = A.BP_No AND C.BR_No = :BR_No) AS BP_Check "
                       "FROM Bid_Proof A ORDER BY A.BP_No")
                 : QStringLiteral("SELECT BP_No, BP_ProofName, BP_Memo, 0 FROM Bid_Proof WHERE BR_No = :BR_No "
                                  "ORDER BY BP_No"));
    q.SetParam(QStringLiteral("BR_No"), brNo);
    q.Open();
    std::vector<PoolProof> out;
    out.reserve(q.RecordCount());
    for (; !q.Eof(); q.Next())
        out.push_back({q.FieldByIndex(0).AsInteger(), q.FieldByIndex(1).AsString(), q.FieldByIndex(2).AsString(),
                       q.FieldByIndex(3).AsInteger() > 0});
    return out;
}

// Runs directly on ADOConn2, outside MirrorWrite. IF NOT EXISTS makes repeated calls harmless, and
// any std::exception becomes false, so the noexcept promise holds.
bool ReasonStore::PreparePoolIndex() noexcept {
    try {
        Exec(
            dm_.ADOConn2,
            QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Bid_Proof_List ON Bid_Proof (BP_No, BP_ProofName, BP_Memo)"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The blob is taken through Value().toByteArray(), so the bytes come back as stored. nullopt means
// that no proof has this number.
std::optional<ProofImage> ProofReader::Image(qint64 bpNo) const {
    tv::db::Query q(proof_);
    q.SetSQL(QStringLiteral("SELECT BP_Image, BP_ImageType FROM Bid_Proof WHERE BP_No = :BP_No"));
    q.SetParam(QStringLiteral("BP_No"), bpNo);
    q.Open();
    if (q.Eof()) return std::nullopt;
    return ProofImage{q.FieldByIndex(0).Value().toByteArray(), q.FieldByIndex(1).AsString()};
}

namespace {
// The limits are 50 for the name, 200 for the memo and 10 for the image type. A null image skips
// the type check, which is the case of UpdateProof keeping its picture.
void CheckProof(const QString& name, const QString& memo, const ProofImage* image) {
    CheckLength(QStringLiteral("BP_ProofName"), name, 50);
    CheckLength(QStringLiteral("BP_Memo"), memo, 200);
    if (image) CheckLength(QStringLiteral("BP_ImageType"), image->type, 10);
}
}  // namespace

// The lengths are checked before the transaction; RequirePaper and the number are taken inside it.
// A pooled proof is stored with BR_No 0 and tied to the paper by a link. For paper 7, proof 12
// gives a Bid_Proof row with BR_No 0 plus link (7, 12); otherwise it gives one row with BR_No 7.
qint64 ReasonStore::AddProof(qint64 brNo, const QString& name, const QString& memo, const ProofImage& image) {
    CheckProof(name, memo, &image);
    qint64 no = 0;
    MirrorWrite(dm_, [&] {
        RequirePaper(brNo);
        no = NextProofNo();
        Exec(dm_.ADOConn2,
             QStringLiteral("INSERT INTO Bid_Proof (BP_No, BR_No, BP_ProofName, BP_Image, BP_ImageType, BP_Memo) "
                            "VALUES (:BP_No, :BR_No, :BP_ProofName, :BP_Image, :BP_ImageType, :BP_Memo)"),
             {{"BP_No", no},
              {"BR_No", gen_.pooledProofs ? 0 : brNo},
              {"BP_ProofName", name},
              {"BP_Image", image.bytes},
              {"BP_ImageType", image.type},
              {"BP_Memo", memo}});
        if (gen_.pooledProofs)
            Exec(dm_.ADOConn2, QStringLiteral("INSERT INTO Bid_ProofCon (BR_No, BP_No) VALUES (:BR_No, :BP_No)"),
                 {{"BR_No", brNo}, {"BP_No", no}});
    });
    return no;
}

// Does not check that the proof exists; an unknown number changes no row. Without image, BP_Image
// and BP_ImageType keep their stored values.
void ReasonStore::UpdateProof(qint64 bpNo, const QString& name, const QString& memo, const ProofImage* image) {
    CheckProof(name, memo, image);
    MirrorWrite(dm_, [&] {
        if (image)
            Exec(dm_.ADOConn2,
                 QStringLiteral("UPDATE Bid_Proof SET BP_ProofName = :BP_ProofName, BP_Image = :BP_Image, "
                                "BP_ImageType = :BP_ImageType, BP_Memo = :BP_Memo WHERE BP_No = :BP_No"),
                 {{"BP_ProofName", name},
                  {"BP_Image", image->bytes},
                  {"BP_ImageType", image->type},
                  {"BP_Memo", memo},
                  {"BP_No", bpNo}});
        else
            Exec(dm_.ADOConn2,
                 QStringLiteral(
                     "UPDATE Bid_Proof SET BP_ProofName = :BP_ProofName, BP_Memo = :BP_Memo WHERE BP_No = :BP_No"),
                 {{"BP_ProofName", name}, {"BP_Memo", memo}, {"BP_No", bpNo}});
    });
}

// Links are removed before the proof itself, and only in the proof database. Bid_DanGa rows that
// cite bpNo are left untouched; their proof name then reads as empty in Breakdown.
void ReasonStore::DeleteProof(qint64 bpNo) {
    MirrorWrite(dm_, [&] {
        if (gen_.pooledProofs)
            Exec(dm_.ADOConn2, QStringLiteral("DELETE FROM Bid_ProofCon WHERE BP_No = :BP_No"), {{"BP_No", bpNo}});
        Exec(dm_.ADOConn2, QStringLiteral("DELETE FROM Bid_Proof WHERE BP_No = :BP_No"), {{"BP_No", bpNo}});
    });
}

// RequireLinks runs before the transaction opens. The link is deleted and then inserted again, so
// linking twice still leaves a single link row for the pair (brNo, bpNo). Unlinking does not
// require the paper to exist.
void ReasonStore::SetLink(qint64 brNo, qint64 bpNo, bool linked) {
    RequireLinks();
    MirrorWrite(dm_, [&] {
        if (linked) RequirePaper(brNo);
        const Params p = {{"BR_No", brNo}, {"BP_No", bpNo}};
        Exec(dm_.ADOConn2, QStringLiteral("DELETE FROM Bid_ProofCon WHERE BR_No = :BR_No AND BP_No = :BP_No"), p);
        if (linked)
            Exec(dm_.ADOConn2, QStringLiteral("INSERT INTO Bid_ProofCon (BR_No, BP_No) VALUES (:BR_No, :BP_No)"), p);
    });
}

// BETWEEN includes both ends. For first 3, last 5, linked: every link of the paper in 3..5 is
// removed, then one link is added for each proof numbered 3, 4 or 5. Numbers in the range with no
// proof get no link. With linked false, the range is only cleared.
void ReasonStore::SetLinkRange(qint64 brNo, qint64 first, qint64 last, bool linked) {
    RequireLinks();
    if (brNo <= 0) throw ReasonError(QStringLiteral("사유서가 저장되지 않았습니다.!"));
    if (last < first) throw ReasonError(QStringLiteral("사용유무를 첵크 할 일련번호의 시작번호가 끝번호보다 큽니다."));
    MirrorWrite(dm_, [&] {
        if (linked) RequirePaper(brNo);
        const Params p = {{"BR_No", brNo}, {"S", first}, {"E", last}};
        Exec(dm_.ADOConn2, QStringLiteral("DELETE FROM Bid_ProofCon WHERE BR_No = :BR_No AND BP_No BETWEEN :S AND :E"),
             p);
        if (linked)
            Exec(dm_.ADOConn2,
                 QStringLiteral("INSERT INTO Bid_ProofCon (BR_No, BP_No) SELECT :BR_No, BP_No FROM Bid_Proof "
                                "WHERE BP_No BETWEEN :S AND :E"),
                 p);
    });
}

}  // namespace tv::reason
