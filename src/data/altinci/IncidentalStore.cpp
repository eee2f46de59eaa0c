/*
 * Reads and writes the incidental-bid tables: parts and their amounts from Bid_Detail, subcontract
 * masters in Incidental_Master, and subcontract rows in Incidental_Detail, which copy bill rows
 * keyed by subcontract and detail code. Quantity, price and provided-material changes run in one
 * transaction each, store the row, then walk the BD_PCd parents with RollUp so that each stored
 * group row carries the amount change. Every touched row goes into a ChangeResult so the grids can
 * show what is stored. Splitting a quantity inserts the row and any missing ancestors from the
 * bill; a quantity of 0 deletes the row and any ancestor left without children.
 */
#include "data/altinci/IncidentalStore.h"

#include "data/BidSchema.h"
#include "data/BillRow.h"
#include "data/RowChecks.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <cmath>
#include <optional>

using tv::data::KindSql;
using tv::data::kItemClassSql;
using tv::data::kProvidedKinds;
using tv::data::RowKind;

namespace tv::altinci {

using tv::data::IsGroupClass;
using tv::data::IsItemClass;
using tv::data::IsSundryKind;
using tv::db::Query;

namespace {

// Codes arrive as text; " 12 " gives 12, while "" or "1.5" throws, so a bad code is refused before
// any query runs.
qint64 Code(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) throw IncidentalError(QStringLiteral("잘못된 코드: \"%1\"").arg(text));
    return v;
}

// A typed quantity: empty is 0; thousands separators are allowed; anything else that is no
// plain decimal number is refused.
long double ParseQuantity(const QString& text) {
    QString t = text.trimmed();
    // Commas are dropped wherever they stand: "1,234.5" reads 1234.5 and "1,2" reads 12.
    t.remove(u',');
    if (t.isEmpty()) return 0;
    bool ok = false;
    // Parsed as a double, so the quantity has double precision even though a long double is
    // returned.
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) throw IncidentalError(QStringLiteral("수량은 숫자로 넣어주십시요: \"%1\"").arg(text));
    if (v < 0) throw IncidentalError(QStringLiteral("수량은 0 이상이어야 합니다: \"%1\"").arg(text));
    if (!InAmountRange(v)) throw IncidentalError(QStringLiteral("수량 \"%1\": ").arg(text) + AmountRangeText());
    return v;
}

// The Bid_Detail row (bp, detail): class, kind, parent, quantity, multiplier and
// total unit price.
std::optional<tv::data::BillRow> ReadBillRow(Tdm_Main& dm, qint64 bp, qint64 detail) {
    Query q(dm.ADOConn);
    q.SetSQL(
        QStringLiteral("SELECT BD_Class, BD_Kind, BD_PCd, BD_Qty, IFNULL(BD_SumPQty, 1), BD_TPrice FROM Bid_Detail "
                       "WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    q.SetParam(QStringLiteral("p_BP_Cd"), bp);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), detail);
    q.Open();
    // A missing bill row is not an error here; each caller decides whether to throw, answer 0 or
    // stop a walk.
    if (q.Eof()) return std::nullopt;
    tv::data::BillRow f;
    f.cls = q.FieldByIndex(0).AsString();
    f.kind = q.FieldByIndex(1).AsString();
    // BillRow keeps the parent code as text; callers turn it back with toLongLong.
    f.pCd = QString::number(q.FieldByIndex(2).AsInteger());
    f.qty = q.FieldByIndex(3).AsFloat();
    // A null BD_SumPQty reads as 1 through IFNULL, so the available quantity is BD_Qty alone.
    f.sumPQty = q.FieldByIndex(4).AsFloat();
    f.values[tv::data::kTPrice] = q.FieldByIndex(5).AsCurrency();
    return f;
}

// The stored subcontract row: parent code as a number, and both unit price and amount so a change
// can compute its delta.
struct InciFacts {
    QString cls, kind;
    qint64 pCd = 0;
    long double qty = 0, tPrice = 0, tCost = 0;
};

// Answers nullopt when the subcontract does not hold the detail row; SetQuantity uses this to tell
// a first split from a change.
std::optional<InciFacts> InciRow(Tdm_Main& dm, qint64 im, qint64 detail) {
    Query q(dm.ADOConn);
    q.SetSQL(
        QStringLiteral("SELECT ID_Class, ID_Kind, BD_PCd, ID_Qty, ID_TPrice, ID_TCost FROM Incidental_Detail "
                       "WHERE IM_Cd = :p_IM_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), detail);
    q.Open();
    if (q.Eof()) return std::nullopt;
    InciFacts f;
    f.cls = q.FieldByIndex(0).AsString();
    f.kind = q.FieldByIndex(1).AsString();
    f.pCd = q.FieldByIndex(2).AsInteger();
    f.qty = q.FieldByIndex(3).AsFloat();
    f.tPrice = q.FieldByIndex(4).AsFloat();
    f.tCost = q.FieldByIndex(5).AsCurrency();
    return f;
}

// Writes quantity, unit price and amount as doubles, running the update through RangeChecked with
// the row's key.
void StoreRow(Tdm_Main& dm, qint64 im, qint64 detail, long double qty, long double price, long double cost) {
    Query q(dm.ADOConn);
    q.SetSQL(
        QStringLiteral("UPDATE Incidental_Detail SET ID_Qty = :p_ID_Qty, ID_TPrice = :p_ID_TPrice, "
                       "ID_TCost = :p_ID_TCost WHERE IM_Cd = :p_IM_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    q.SetParam(QStringLiteral("p_ID_Qty"), double(qty));
    q.SetParam(QStringLiteral("p_ID_TPrice"), double(price));
    q.SetParam(QStringLiteral("p_ID_TCost"), double(cost));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), detail);
    tv::data::RangeChecked(q, tv::data::kTblIncidentalDetail, {im, detail});
}

// Adds `delta` to every stored ancestor of a row whose parent is `pCd`; a group's unit price
// follows its amount.
void RollUp(Tdm_Main& dm, qint64 im, qint64 pCd, long double delta, ChangeResult& result) {
    // The walk stops at a top-level row (parent 0), on a zero delta, at a parent not stored in
    // this subcontract, or after 10000 steps, which bounds a cycle in the parents.
    for (int guard = 0; pCd > 0 && delta != 0 && guard < 10000; ++guard) {
        const auto parent = InciRow(dm, im, pCd);
        if (!parent) break;
        const long double cost = parent->tCost + delta;
        // A group's unit price is set equal to its new amount: a parent at 5000 with delta -1200
        // stores 3800 as both.
        StoreRow(dm, im, pCd, parent->qty, cost, cost);
        // Each ancestor is reported with its new figures so the grid can repaint its group rows;
        // false marks it as not deleted.
        result.rows.push_back({QString::number(pCd), parent->qty, cost, cost, false});
        pCd = parent->pCd;
    }
}

// Copies the bill row into the subcontract with unit price and amount 0 and empty remark and memo.
// A quantity of nullopt binds NULL, so COALESCE takes BD_Qty; ancestors inserted that way carry
// the bill's own quantity.
void InsertFromBill(Tdm_Main& dm, qint64 bp, qint64 im, qint64 detail, std::optional<long double> qty) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral(
        "INSERT INTO Incidental_Detail (BD_DetailCd, IM_Cd, BD_PCd, ID_Class, ID_Kind, ID_SundryPos, ID_Level, "
        "ID_Name, ID_Size, ID_Unit, ID_Qty, ID_TPrice, ID_TCost, ID_Remark, ID_Memo) "
        "SELECT BD_DetailCd, :p_IM_Cd, BD_PCd, BD_Class, BD_Kind, BD_SundryPos, BD_Level, BD_Name, BD_Size, "
        "BD_Unit, COALESCE(:p_Qty, BD_Qty), 0, 0, '', '' FROM Bid_Detail "
        "WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.SetParam(QStringLiteral("p_Qty"), qty ? QVariant(double(*qty)) : QVariant());
    q.SetParam(QStringLiteral("p_BP_Cd"), bp);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), detail);
    // A count other than 1 means the SELECT found no bill row (or more than one) for this part and
    // detail code.
    if (tv::data::RangeChecked(q, tv::data::kTblIncidentalDetail, {im, detail}) != 1)
        throw IncidentalError(QStringLiteral("입찰내역에 없는 행입니다: %1").arg(detail));
}

void DeleteRow(Tdm_Main& dm, qint64 im, qint64 detail) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("DELETE FROM Incidental_Detail WHERE IM_Cd = :p_IM_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), detail);
    q.ExecSQL();
}

// Counts the rows of this subcontract that name `pCd` as their parent.
bool HasChildren(Tdm_Main& dm, qint64 im, qint64 pCd) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM Incidental_Detail WHERE IM_Cd = :p_IM_Cd AND BD_PCd = :p_PCd"));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.SetParam(QStringLiteral("p_PCd"), pCd);
    q.Open();
    return q.FieldByIndex(0).AsInteger() > 0;
}

// Sums the item rows for this detail code over every subcontract of the part, the one being edited
// included.
long double HeldQuantity(Tdm_Main& dm, qint64 bp, qint64 detail) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral(
                 "SELECT EXACT_TOTAL(d.ID_Qty) FROM Incidental_Detail d JOIN Incidental_Master m ON m.IM_Cd = d.IM_Cd "
                 "WHERE m.BP_Cd = :p_BP_Cd AND d.BD_DetailCd = :p_BD_DetailCd AND d.ID_Class = %1")
                 .arg(kItemClassSql));
    q.SetParam(QStringLiteral("p_BP_Cd"), bp);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), detail);
    q.Open();
    return q.FieldByIndex(0).AsFloat();
}

// Runs a one-column sum with :p_Cd bound to `code` and reads it as currency.
long double SumOf(Tdm_Main& dm, const QString& sql, qint64 code) {
    Query q(dm.ADOConn);
    q.SetSQL(sql);
    q.SetParam(QStringLiteral("p_Cd"), code);
    q.Open();
    return q.FieldByIndex(0).AsCurrency();
}

// Quantities compare to nine decimals, beyond what any bill carries.
bool Exceeds(long double wanted, long double available) { return wanted - available > 1e-9L; }

// Reads by column name, so it works for SELECT * and for m.* with extra columns; the query must
// stand on a row.
MasterValues ReadMaster(const Query& q) {
    MasterValues m;
    m.imCd = q.FieldByName(QStringLiteral("IM_Cd")).AsString();
    m.bpCd = q.FieldByName(QStringLiteral("BP_Cd")).AsString();
    m.coName = q.FieldByName(QStringLiteral("IM_CoName")).AsString();
    m.reprName = q.FieldByName(QStringLiteral("IM_ReprName")).AsString();
    m.licKind = q.FieldByName(QStringLiteral("IM_LicKind")).AsString();
    m.parValue = q.FieldByName(QStringLiteral("IM_ParValue")).AsCurrency();
    m.selectMethod = q.FieldByName(QStringLiteral("IM_SelectMethod")).AsString();
    m.gongJong = q.FieldByName(QStringLiteral("IM_GongJong")).AsString();
    m.unit = q.FieldByName(QStringLiteral("IM_Unit")).AsString();
    m.exceptMoney = q.FieldByName(QStringLiteral("IM_ExceptMoney")).AsCurrency();
    m.remark = q.FieldByName(QStringLiteral("IM_Remark")).AsString();
    m.memo = q.FieldByName(QStringLiteral("IM_Memo")).AsString();
    return m;
}

// Whether the subcontract `imCd` (an SQL expression) holds an item row of a kind other than "6".
QString ListedCondition(const QString& imCd) {
    // `imCd` is pasted into the SQL as is: a column such as m.IM_Cd or a placeholder such as
    // :p_IM_Cd.
    return QStringLiteral(
               "EXISTS (SELECT 1 FROM Incidental_Detail d WHERE d.IM_Cd = %1 AND d.ID_Class = %2 "
               "AND COALESCE(d.ID_Kind, '') <> %3)")
        .arg(imCd, kItemClassSql, KindSql(RowKind::Sundry));
}

}  // namespace

// Only a single letter "A" to "F" maps, by its offset from 'A': "C" takes index 2. Lowercase
// letters, longer codes and empty text come back unchanged.
QString PartName(const QString& partCd) {
    static const char16_t* names[] = {u"건축", u"토목", u"설비", u"전기", u"통신", u"조경"};
    if (partCd.size() == 1 && partCd.at(0) >= u'A' && partCd.at(0) <= u'F')
        return QString::fromUtf16(names[partCd.at(0).unicode() - u'A']);
    return partCd;
}

// ---- parts ------------------------------------------------------------------------------------

std::vector<BidPartRow> LoadBidParts(Tdm_Main& dm) {
    // Lists only parts with at least one bill row; qz_TCost sums BD_TCost times BD_SumPQty (null
    // read as 1) over item rows of any kind but sundry.
    Query q(dm.ADOConn);
    q.SetSQL(
        QStringLiteral(
            "SELECT p.BP_Cd, p.BP_PartCd, p.BP_Name, p.BP_AlterYN, p.BP_ChgrName, p.BP_ChgrTel, p.BP_Level, p.BP_Memo, "
            "(SELECT EXACT_TOTAL(d.BD_TCost * IFNULL(d.BD_SumPQty, 1)) FROM Bid_Detail d WHERE d.BP_Cd = p.BP_Cd "
            "AND d.BD_Class = %1 AND COALESCE(d.BD_Kind, '') <> %2) AS qz_TCost "
            "FROM Bid_Part p WHERE EXISTS (SELECT 1 FROM Bid_Detail d WHERE d.BP_Cd = p.BP_Cd) ORDER BY p.BP_Cd")
            .arg(kItemClassSql, KindSql(RowKind::Sundry)));
    q.Open();
    std::vector<BidPartRow> rows;
    for (; !q.Eof(); q.Next()) {
        BidPartRow r;
        r.cd = q.FieldByIndex(0).AsString();
        r.partCd = q.FieldByIndex(1).AsString();
        r.name = q.FieldByIndex(2).AsString();
        r.alterYN = q.FieldByIndex(3).AsString();
        r.chgrName = q.FieldByIndex(4).AsString();
        r.chgrTel = q.FieldByIndex(5).AsString();
        r.level = q.FieldByIndex(6).AsString();
        r.memo = q.FieldByIndex(7).AsString();
        r.amount = q.FieldByIndex(8).AsCurrency();
        rows.push_back(r);
    }
    return rows;
}

// The same sum as qz_TCost in LoadBidParts for one part; a change to one should be made to both.
long double PartAmount(Tdm_Main& dm, const QString& bpCd) {
    return SumOf(
        dm,
        QStringLiteral("SELECT EXACT_TOTAL(BD_TCost * IFNULL(BD_SumPQty, 1)) FROM Bid_Detail WHERE BP_Cd = :p_Cd "
                       "AND BD_Class = %1 AND COALESCE(BD_Kind, '') <> %2")
            .arg(kItemClassSql, KindSql(RowKind::Sundry)),
        Code(bpCd));
}

// ---- subcontracts -------------------------------------------------------------------------------

namespace {
// Contract amount: the amounts of this subcontract's item rows of any kind other than sundry.
QString ContractSql() {
    return QStringLiteral(
               "SELECT EXACT_TOTAL(ID_TCost) FROM Incidental_Detail WHERE IM_Cd = :p_Cd AND ID_Class = %1 "
               "AND COALESCE(ID_Kind, '') <> %2")
        .arg(kItemClassSql, KindSql(RowKind::Sundry));
}
// Provided amount: item rows whose kind is in kProvidedKinds.
QString ProvidedSql() {
    return QStringLiteral(
               "SELECT EXACT_TOTAL(ID_TCost) FROM Incidental_Detail WHERE IM_Cd = :p_Cd AND ID_Class = %1 "
               "AND ID_Kind IN %2")
        .arg(kItemClassSql, KindSql(kProvidedKinds));
}
}  // namespace

// Computes per master in one query the same two sums as ContractSql and ProvidedSql, and keeps
// only masters passing ListedCondition, so a subcontract with no non-sundry item row is left out
// of the list.
std::vector<SubcontractRow> LoadSubcontracts(Tdm_Main& dm, const QString& bpCd) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("SELECT m.*, "
                            "(SELECT EXACT_TOTAL(d.ID_TCost) FROM Incidental_Detail d WHERE d.IM_Cd = m.IM_Cd "
                            " AND d.ID_Class = %1 AND COALESCE(d.ID_Kind, '') <> %2) AS qz_Contract, "
                            "(SELECT EXACT_TOTAL(d.ID_TCost) FROM Incidental_Detail d WHERE d.IM_Cd = m.IM_Cd "
                            " AND d.ID_Class = %1 AND d.ID_Kind IN %3) AS qz_Provided "
                            "FROM Incidental_Master m WHERE m.BP_Cd = :p_BP_Cd AND ")
                 .arg(kItemClassSql, KindSql(RowKind::Sundry), KindSql(kProvidedKinds)) +
             ListedCondition(QStringLiteral("m.IM_Cd")) + QStringLiteral(" ORDER BY m.IM_Cd"));
    q.SetParam(QStringLiteral("p_BP_Cd"), Code(bpCd));
    q.Open();
    std::vector<SubcontractRow> rows;
    for (int i = 0; i < q.RecordCount(); ++i, q.Next()) {
        SubcontractRow r;
        // Assigns only the MasterValues part of the row; the two sums are filled next.
        static_cast<MasterValues&>(r) = ReadMaster(q);
        r.contract = q.FieldByName(QStringLiteral("qz_Contract")).AsCurrency();
        r.provided = q.FieldByName(QStringLiteral("qz_Provided")).AsCurrency();
        rows.push_back(r);
    }
    return rows;
}

// Throws when no master has this code, so callers always get a filled record.
MasterValues LoadMaster(Tdm_Main& dm, const QString& imCd) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("SELECT * FROM Incidental_Master WHERE IM_Cd = :p_IM_Cd"));
    q.SetParam(QStringLiteral("p_IM_Cd"), Code(imCd));
    q.Open();
    if (q.Eof()) throw IncidentalError(QStringLiteral("부대입찰 정보가 없습니다: %1").arg(imCd));
    return ReadMaster(q);
}

long double ContractAmount(Tdm_Main& dm, const QString& imCd) { return SumOf(dm, ContractSql(), Code(imCd)); }

long double ProvidedAmount(Tdm_Main& dm, const QString& imCd) { return SumOf(dm, ProvidedSql(), Code(imCd)); }

// Largest code in the whole table plus 1, across all parts; 1 when the table is empty.
qint64 NextSubcontractCode(Tdm_Main& dm) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("SELECT COALESCE(MAX(IM_Cd), 0) + 1 FROM Incidental_Master"));
    q.Open();
    return q.FieldByIndex(0).AsInteger();
}

// Reading the next code and inserting happen in one transaction; the new master starts with blank
// texts and zero amounts, and its code is answered as text.
QString InsertSubcontract(Tdm_Main& dm, const QString& bpCd) {
    tv::db::Transaction t(dm.ADOConn);
    const qint64 im = NextSubcontractCode(dm);
    Query q(dm.ADOConn);
    q.SetSQL(
        QStringLiteral("INSERT INTO Incidental_Master (IM_Cd, BP_Cd, IM_CoName, IM_ReprName, IM_LicKind, IM_ParValue, "
                       "IM_SelectMethod, IM_GongJong, IM_Unit, IM_ExceptMoney, IM_Remark, IM_Memo) "
                       "VALUES (:p_IM_Cd, :p_BP_Cd, '', '', '', 0, '', '', '', 0, '', '')"));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.SetParam(QStringLiteral("p_BP_Cd"), Code(bpCd));
    q.ExecSQL();
    t.Commit();
    return QString::number(im);
}

// The WHERE needs both part and subcontract code to match; a count other than 1 throws, so a
// master moved to another part is not written.
void SaveMaster(Tdm_Main& dm, const MasterValues& v) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral(
        "UPDATE Incidental_Master SET IM_CoName = :p_IM_CoName, IM_ReprName = :p_IM_ReprName, "
        "IM_LicKind = :p_IM_LicKind, IM_ParValue = :p_IM_ParValue, IM_SelectMethod = :p_IM_SelectMethod, "
        "IM_GongJong = :p_IM_GongJong, IM_Unit = :p_IM_Unit, IM_ExceptMoney = :p_IM_ExceptMoney, "
        "IM_Remark = :p_IM_Remark, IM_Memo = :p_IM_Memo WHERE ( BP_Cd = :p_BP_Cd ) AND ( IM_Cd = :p_IM_Cd )"));
    q.SetParam(QStringLiteral("p_IM_CoName"), v.coName);
    q.SetParam(QStringLiteral("p_IM_ReprName"), v.reprName);
    q.SetParam(QStringLiteral("p_IM_LicKind"), v.licKind);
    q.SetParam(QStringLiteral("p_IM_ParValue"), v.parValue);
    q.SetParam(QStringLiteral("p_IM_SelectMethod"), v.selectMethod);
    q.SetParam(QStringLiteral("p_IM_GongJong"), v.gongJong);
    q.SetParam(QStringLiteral("p_IM_Unit"), v.unit);
    q.SetParam(QStringLiteral("p_IM_ExceptMoney"), v.exceptMoney);
    q.SetParam(QStringLiteral("p_IM_Remark"), v.remark);
    q.SetParam(QStringLiteral("p_IM_Memo"), v.memo);
    q.SetParam(QStringLiteral("p_BP_Cd"), Code(v.bpCd));
    const qint64 im = Code(v.imCd);
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    if (tv::data::RangeChecked(q, tv::data::kTblIncidentalMaster, {im}) != 1)
        throw IncidentalError(QStringLiteral("부대입찰 정보가 없습니다: %1").arg(v.imCd));
}

// Counts rows of any class, group rows included, unlike ListedCondition, which needs an item row.
bool HasNonSundryRows(Tdm_Main& dm, const QString& imCd) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM Incidental_Detail WHERE IM_Cd = :p_IM_Cd "
                            "AND COALESCE(ID_Kind, '') <> %1")
                 .arg(KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_IM_Cd"), Code(imCd));
    q.Open();
    return q.FieldByIndex(0).AsInteger() > 0;
}

// SELECT EXISTS answers 1 or 0 as its only column.
bool IsListed(Tdm_Main& dm, const QString& imCd) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("SELECT ") + ListedCondition(QStringLiteral(":p_IM_Cd")));
    q.SetParam(QStringLiteral("p_IM_Cd"), Code(imCd));
    q.Open();
    return q.FieldByIndex(0).AsInteger() != 0;
}

QString DeleteUnlistedQuestion(const QString& lead) {
    return lead +
           QStringLiteral("\n부대입찰 정보를 지우시면 부대업체정보가 지워집니다.\n부대입찰 정보를 지우시겠습니까?");
}

// Detail rows go before the master, in one transaction, so neither is left behind without the
// other.
void DeleteSubcontract(Tdm_Main& dm, const QString& imCd) {
    const qint64 im = Code(imCd);
    tv::db::Transaction t(dm.ADOConn);
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("DELETE FROM Incidental_Detail WHERE ( IM_Cd = :p_IM_Cd )"));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.ExecSQL();
    q.SetSQL(QStringLiteral("DELETE FROM Incidental_Master WHERE ( IM_Cd = :p_IM_Cd )"));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.ExecSQL();
    t.Commit();
}

// ---- quantities and prices ------------------------------------------------------------------------

long double AvailableQuantity(Tdm_Main& dm, const QString& bpCd, const QString& detailCd) {
    // No bill row gives 0; a sundry row always offers 1 whatever is held; otherwise quantity times
    // multiplier less what all subcontracts hold: 10 x 2 with 15 held leaves 5.
    const auto bill = ReadBillRow(dm, Code(bpCd), Code(detailCd));
    if (!bill) return 0;
    if (IsSundryKind(bill->kind)) return 1;
    return static_cast<long double>(bill->qty) * bill->sumPQty - HeldQuantity(dm, Code(bpCd), Code(detailCd));
}

ChangeResult SetQuantity(Tdm_Main& dm, const QString& bpCd, const QString& imCd, const QString& detailCd,
                         const QString& qtyText) {
    const qint64 bp = Code(bpCd), im = Code(imCd), detail = Code(detailCd);
    // The typed text is parsed before the transaction opens, so a refused text touches no table.
    const long double qty = ParseQuantity(qtyText);
    tv::db::Transaction t(dm.ADOConn);
    const auto bill = ReadBillRow(dm, bp, detail);
    if (!bill) throw IncidentalError(QStringLiteral("입찰내역에 없는 행입니다: %1").arg(detailCd));
    // Group rows carry no quantity of their own; their figures come from RollUp.
    if (IsGroupClass(bill->cls)) throw IncidentalError(QStringLiteral("공종에는 수량을 넣을 수 없습니다."));
    const auto row = InciRow(dm, im, detail);
    const long double old = row ? row->qty : 0;
    const bool sundry = IsSundryKind(bill->kind);
    // Held includes this row's old quantity, so the check compares only the increase: bill 10 x 1
    // with 8 held, 3 of them here, lets this row go to 5 but not 5.5. For sundry rows qty - old
    // over 1 - old caps the row at 1.
    const long double available =
        sundry ? 1 - old : static_cast<long double>(bill->qty) * bill->sumPQty - HeldQuantity(dm, bp, detail);
    if (Exceeds(qty - old, available)) throw IncidentalError(QuantityRefusedText());

    ChangeResult result;
    // A quantity of 0 removes the row; with no stored row there is nothing to change and an empty
    // result is answered.
    if (qty == 0) {
        if (!row) return result;
        result.delta = -row->tCost;
        result.rows.push_back({detailCd, 0, 0, 0, true});
        // Rolled up before deleting, since RollUp reads the parents' stored amounts and only the
        // row itself is removed.
        RollUp(dm, im, row->pCd, result.delta, result);
        DeleteRow(dm, im, detail);
        // Climbs the parents removing each one left without children; a parent already reported by
        // RollUp is marked deleted in place.
        for (qint64 p = row->pCd; p > 0;) {
            if (HasChildren(dm, im, p)) break;
            const auto parent = InciRow(dm, im, p);
            if (!parent) break;
            DeleteRow(dm, im, p);
            for (StoredRow& s : result.rows)
                if (s.detailCd == QString::number(p)) s.deleted = true;
            p = parent->pCd;
        }
    } else if (row) {
        // A sundry row keeps its amount when its quantity changes; an item row's amount is
        // quantity times its stored unit price, passed through TruncWon.
        const long double cost = sundry ? row->tCost : TruncWon(qty * row->tPrice);
        StoreRow(dm, im, detail, qty, row->tPrice, cost);
        result.delta = cost - row->tCost;
        result.rows.push_back({detailCd, qty, row->tPrice, cost, false});
        RollUp(dm, im, row->pCd, result.delta, result);
    } else {
        // A first split starts at price and amount 0, so no roll-up is needed; the bill's parents
        // are then walked and each one the subcontract lacks is inserted with its bill quantity.
        InsertFromBill(dm, bp, im, detail, qty);
        result.rows.push_back({detailCd, qty, 0, 0, false});
        for (qint64 p = bill->pCd.toLongLong(); p > 0;) {
            const auto parent = ReadBillRow(dm, bp, p);
            if (!parent) break;
            if (!InciRow(dm, im, p)) InsertFromBill(dm, bp, im, p, std::nullopt);
            p = parent->pCd.toLongLong();
        }
    }
    t.Commit();
    return result;
}

ChangeResult SetPrice(Tdm_Main& dm, const QString& imCd, const QString& detailCd, long double price) {
    const qint64 im = Code(imCd), detail = Code(detailCd);
    tv::db::Transaction t(dm.ADOConn);
    const auto row = InciRow(dm, im, detail);
    // Without a stored row there is no quantity to price; the message asks for the quantity split
    // first.
    if (!row)
        throw IncidentalError(
            QStringLiteral("물량 분기를 하지 않으셨습니다.\n물량 분기를 먼저 하신후 단가를 입력하십시요"));
    if (IsGroupClass(row->cls)) throw IncidentalError(QStringLiteral("공종에는 단가를 넣을 수 없습니다."));
    const bool sundry = IsSundryKind(row->kind);
    // For a sundry row the typed price is the amount itself; for an item row it is quantity times
    // price, passed through TruncWon.
    const long double cost = TruncWon(sundry ? price : row->qty * price);
    StoreRow(dm, im, detail, row->qty, price, cost);
    ChangeResult result;
    result.delta = cost - row->tCost;
    result.rows.push_back({detailCd, row->qty, price, cost, false});
    RollUp(dm, im, row->pCd, result.delta, result);
    t.Commit();
    return result;
}

ChangeResult SetProvided(Tdm_Main& dm, const QString& bpCd, const QString& imCd, const QString& detailCd,
                         bool provided) {
    const qint64 bp = Code(bpCd), im = Code(imCd), detail = Code(detailCd);
    tv::db::Transaction t(dm.ADOConn);
    const auto bill = ReadBillRow(dm, bp, detail);
    const auto row = InciRow(dm, im, detail);
    // Needs the bill row and a stored item row with a quantity above 0.
    if (!bill || !row || !IsItemClass(row->cls) || row->qty <= 0)
        throw IncidentalError(QStringLiteral("물량 분기를 하지 않으셨습니다."));
    // Turning it on takes the bill's BD_TPrice as unit price; turning it off stores price and
    // amount 0. Quantity 4 at 2500 gives 10000.
    const long double price = provided ? bill->values[tv::data::kTPrice] : 0;
    const long double cost = TruncWon(row->qty * price);
    Query q(dm.ADOConn);
    q.SetSQL(
        QStringLiteral("UPDATE Incidental_Detail SET ID_Kind = :p_ID_Kind, ID_Remark = :p_ID_Remark "
                       "WHERE IM_Cd = :p_IM_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    // Off restores the bill row's own kind; the remark "사급" is set only while provided.
    q.SetParam(QStringLiteral("p_ID_Kind"), provided ? tv::data::KindCode(tv::data::RowKind::Provided) : bill->kind);
    q.SetParam(QStringLiteral("p_ID_Remark"), provided ? QStringLiteral("사급") : QString());
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), detail);
    q.ExecSQL();
    StoreRow(dm, im, detail, row->qty, price, cost);
    ChangeResult result;
    result.delta = cost - row->tCost;
    result.rows.push_back({detailCd, row->qty, price, cost, false});
    RollUp(dm, im, row->pCd, result.delta, result);
    t.Commit();
    return result;
}

// Rebuilds every group row's figures from the item amounts alone; stored group amounts are
// ignored, since each group starts at 0.
void RecomputeGroupSums(Tdm_Main& dm, const QString& imCd) {
    const qint64 im = Code(imCd);
    struct Node {
        qint64 code, parent;
        bool group;
        long double cost;
    };
    Query q(dm.ADOConn);
    q.SetSQL(
        QStringLiteral("SELECT BD_DetailCd, BD_PCd, ID_Class, ID_TCost FROM Incidental_Detail WHERE IM_Cd = :p_IM_Cd"));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.Open();
    std::vector<Node> nodes;
    QHash<qint64, size_t> at;
    for (int i = 0; i < q.RecordCount(); ++i, q.Next()) {
        const bool group = IsGroupClass(q.FieldByIndex(2).AsString());
        nodes.push_back({q.FieldByIndex(0).AsInteger(), q.FieldByIndex(1).AsInteger(), group,
                         group ? 0 : (long double)q.FieldByIndex(3).AsCurrency()});
        at.insert(nodes.back().code, nodes.size() - 1);
    }
    // Each item adds its amount to every stored ancestor; a cycle in the parents ends the walk.
    for (const Node& n : nodes) {
        if (n.group) continue;
        qint64 p = n.parent;
        // Every group ancestor gets the item's amount, not only the direct parent, so a group
        // holds the sum of all items beneath it; the step count is bounded by the number of rows.
        for (size_t steps = 0; p > 0 && steps < nodes.size(); ++steps) {
            const auto it = at.constFind(p);
            if (it == at.cend()) break;
            Node& parent = nodes[*it];
            if (parent.group) parent.cost += n.cost;
            p = parent.parent;
        }
    }
    // The same query object is reused; a group's unit price is written equal to its amount, as
    // RollUp does.
    q.SetSQL(
        QStringLiteral("UPDATE Incidental_Detail SET ID_TPrice = :p_Cost, ID_TCost = :p_Cost "
                       "WHERE IM_Cd = :p_IM_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    for (const Node& n : nodes) {
        if (!n.group) continue;
        q.SetParam(QStringLiteral("p_Cost"), double(n.cost));
        q.SetParam(QStringLiteral("p_IM_Cd"), im);
        q.SetParam(QStringLiteral("p_BD_DetailCd"), n.code);
        tv::data::RangeChecked(q, tv::data::kTblIncidentalDetail, {im, n.code});
    }
}

// ---- sundry check ------------------------------------------------------------------------------

long double MainSundryRatio(Tdm_Main& dm, const QString& bpCd, const QString& detailCd) {
    // Ratio of the bill row's BD_TCost to the largest top-level work-kind BD_TCost of the part,
    // rounded by RoundCurrency: 300000 over 10000000 gives 0.03.
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral(
                 "SELECT (SELECT BD_TCost FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd), "
                 "(SELECT MAX(BD_TCost) FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND BD_PCd = 0 AND BD_Kind = %1)")
                 .arg(KindSql(RowKind::Work)));
    q.SetParam(QStringLiteral("p_BP_Cd"), Code(bpCd));
    q.SetParam(QStringLiteral("p_BD_DetailCd"), Code(detailCd));
    q.Open();
    const double sundry = q.FieldByIndex(0).AsFloat();
    const double total = q.FieldByIndex(1).AsFloat();
    // A part without such a work row answers ratio 0, which refuses any positive sundry amount.
    if (total == 0) return 0;
    return tv::db::RoundCurrency(sundry / total);
}

// The subcontract's item amounts of the work kind only, the base of its sundry ratio.
long double SubcontractKind0Total(Tdm_Main& dm, const QString& imCd) {
    return SumOf(dm,
                 QStringLiteral("SELECT EXACT_TOTAL(ID_TCost) FROM Incidental_Detail WHERE IM_Cd = :p_Cd "
                                "AND ID_Class = %1 AND ID_Kind = %2")
                     .arg(kItemClassSql, KindSql(RowKind::Work)),
                 Code(imCd));
}

bool SundryAmountAllowed(Tdm_Main& dm, const QString& bpCd, const QString& imCd, const QString& detailCd,
                         long double amount) {
    // Zero and negative amounts always pass; a positive amount with no work-kind base is refused.
    if (amount <= 0) return true;
    const double base = double(SubcontractKind0Total(dm, imCd));
    if (base <= 0) return false;
    const double ratio = double(MainSundryRatio(dm, bpCd, detailCd));
    // The 1e-12 slack keeps an amount exactly at the ratio from being refused by rounding: base
    // 5000000 at 0.03 allows 150000 but not 150001.
    return double(amount) / base <= ratio + 1e-12;
}

QString SundryRefusedText() {
    return QStringLiteral(
        "하도급의 제잡비율이 원도급의 제잡비 비율을 초과했습니다.\n하도급 제잡비를 다시 넣어주십시요.");
}

QString QuantityRefusedText() {
    return QStringLiteral("하도급가능 수량 초과.\n하도급수량이 원도급 총수량보다 적게 넣어주세요.");
}

// The update is prepared once here and reused by each Write with new parameters.
ImportedRowWriter::ImportedRowWriter(Tdm_Main& dm) : dm_(dm), update_(dm.ADOConn) {
    update_.SetSQL(QStringLiteral(
        "UPDATE Incidental_Detail SET ID_Class = :p_ID_Class, ID_Kind = :p_ID_Kind, ID_SundryPos = :p_ID_SundryPos, "
        "ID_Level = :p_ID_Level, ID_Name = :p_ID_Name, ID_Size = :p_ID_Size, ID_Unit = :p_ID_Unit, "
        "ID_Qty = :p_ID_Qty, ID_TPrice = :p_ID_TPrice, ID_TCost = :p_ID_TCost, ID_Remark = :p_ID_Remark, "
        "ID_Memo = :p_ID_Memo WHERE IM_Cd = :p_IM_Cd AND BD_DetailCd = :p_BD_DetailCd"));
}

// Overwrites every copied column of a row that must already exist; it inserts nothing.
void ImportedRowWriter::Write(qint64 im, qint64 detailCd, const Values& v) {
    Query& up = update_;
    up.SetParam(QStringLiteral("p_ID_Class"), v.cls);
    up.SetParam(QStringLiteral("p_ID_Kind"), v.kind);
    up.SetParam(QStringLiteral("p_ID_SundryPos"), v.sundryPos);
    up.SetParam(QStringLiteral("p_ID_Level"), v.level);
    up.SetParam(QStringLiteral("p_ID_Name"), v.name);
    up.SetParam(QStringLiteral("p_ID_Size"), v.size);
    up.SetParam(QStringLiteral("p_ID_Unit"), v.unit);
    up.SetParam(QStringLiteral("p_ID_Qty"), v.qty);
    up.SetParam(QStringLiteral("p_ID_TPrice"), v.tPrice);
    up.SetParam(QStringLiteral("p_ID_TCost"), v.tCost);
    up.SetParam(QStringLiteral("p_ID_Remark"), v.remark);
    up.SetParam(QStringLiteral("p_ID_Memo"), v.memo);
    up.SetParam(QStringLiteral("p_IM_Cd"), im);
    up.SetParam(QStringLiteral("p_BD_DetailCd"), detailCd);
    tv::data::RangeChecked(up, tv::data::kTblIncidentalDetail, {im, detailCd});
}

// Removes each listed row, then climbs its parents removing those left childless, as SetQuantity
// does for a quantity of 0, but no amounts are rolled up. The three queries are prepared once and
// rebound per row.
void ImportedRowWriter::RemoveEmptied(qint64 im, const std::vector<Emptied>& emptied) {
    Query del(dm_.ADOConn), children(dm_.ADOConn), parent(dm_.ADOConn);
    del.SetSQL(QStringLiteral("DELETE FROM Incidental_Detail WHERE IM_Cd = :p_IM_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    children.SetSQL(
        QStringLiteral("SELECT COUNT(*) FROM Incidental_Detail WHERE IM_Cd = :p_IM_Cd AND BD_PCd = :p_PCd"));
    parent.SetSQL(
        QStringLiteral("SELECT BD_PCd FROM Incidental_Detail WHERE IM_Cd = :p_IM_Cd AND BD_DetailCd = :p_BD_DetailCd"));
    const auto remove = [&](qint64 code) {
        del.SetParam(QStringLiteral("p_IM_Cd"), im);
        del.SetParam(QStringLiteral("p_BD_DetailCd"), code);
        del.ExecSQL();
    };
    for (const Emptied& row : emptied) {
        remove(row.detailCd);
        // A cycle in the parents ends at a row already removed.
        for (qint64 p = row.pCd; p > 0;) {
            children.SetParam(QStringLiteral("p_IM_Cd"), im);
            children.SetParam(QStringLiteral("p_PCd"), p);
            children.Open();
            if (children.FieldByIndex(0).AsInteger() > 0) break;
            parent.SetParam(QStringLiteral("p_IM_Cd"), im);
            parent.SetParam(QStringLiteral("p_BD_DetailCd"), p);
            parent.Open();
            if (parent.Eof()) break;
            // The next parent is read before `p` is removed, since the removal deletes the row
            // that names it.
            const qint64 next = parent.FieldByIndex(0).AsInteger();
            remove(p);
            p = next;
        }
    }
}

}  // namespace tv::altinci
