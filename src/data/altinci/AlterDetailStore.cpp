/*
 * Carries out AlterDetailStore's writes to Alternative_Detail, each call using one Query on the
 * connection given at construction. Inserts, the sundry-row update and the sundry amount update
 * hand their statement to RangeChecked, together with the item code and row code. The code change,
 * remark update and deletions call ExecSQL directly. Sundry rows are picked out by the kind
 * constant spliced into the SQL text, and no call opens a transaction of its own.
 */
#include "data/altinci/AlterDetailStore.h"

#include "data/BidSchema.h"
#include "data/BillRow.h"
#include "data/RowChecks.h"
#include "data/u_SysLib.h"
#include "platform/db/Query.h"

#include <QVariant>
#include <initializer_list>

using tv::data::KindSql;
using tv::data::RowKind;

namespace tv::altinci {

using tv::db::Query;

using tv::data::kTblAlternativeDetail;
using tv::data::RangeChecked;

// The SQL is set once, and only the parameters change from row to row; an empty vector prepares
// the statement and writes nothing.
void AlterDetailStore::Insert(const std::vector<AlterDetailRow>& rows) {
    Query q(db_);
    q.SetSQL(QStringLiteral(
        "INSERT INTO Alternative_Detail (AD_DetailCd, AM_Cd, AD_Class, AD_Kind, AD_SundryPos, AD_Level, AD_Name, "
        "AD_Size, AD_Unit, AD_SumPQty, AD_Qty, AD_MPrice, AD_LPrice, AD_EPrice, AD_TPrice, AD_MCost, AD_LCost, "
        "AD_ECost, AD_TCost, AD_Memo) VALUES (:p_DetailCd, :p_AM_Cd, :p_Class, :p_Kind, :p_SundryPos, :p_Level, "
        ":p_Name, :p_Size, :p_Unit, :p_SumPQty, :p_Qty, :p_MPrice, :p_LPrice, :p_EPrice, :p_TPrice, :p_MCost, "
        ":p_LCost, :p_ECost, :p_TCost, :p_Memo)"));
    for (const AlterDetailRow& r : rows) {
        q.SetParam(QStringLiteral("p_DetailCd"), r.detailCd);
        q.SetParam(QStringLiteral("p_AM_Cd"), r.amCd);
        q.SetParam(QStringLiteral("p_Class"), r.cls);
        q.SetParam(QStringLiteral("p_Kind"), r.kind);
        q.SetParam(QStringLiteral("p_SundryPos"), r.sundryPos);
        q.SetParam(QStringLiteral("p_Level"), r.level);
        q.SetParam(QStringLiteral("p_Name"), r.name);
        q.SetParam(QStringLiteral("p_Size"), r.size);
        q.SetParam(QStringLiteral("p_Unit"), r.unit);
        q.SetParam(QStringLiteral("p_SumPQty"), r.sumPQty);
        q.SetParam(QStringLiteral("p_Qty"), r.qty);
        q.SetParam(QStringLiteral("p_MPrice"), r.mPrice);
        q.SetParam(QStringLiteral("p_LPrice"), r.lPrice);
        q.SetParam(QStringLiteral("p_EPrice"), r.ePrice);
        q.SetParam(QStringLiteral("p_TPrice"), r.tPrice);
        q.SetParam(QStringLiteral("p_MCost"), r.mCost);
        q.SetParam(QStringLiteral("p_LCost"), r.lCost);
        q.SetParam(QStringLiteral("p_ECost"), r.eCost);
        q.SetParam(QStringLiteral("p_TCost"), r.tCost);
        q.SetParam(QStringLiteral("p_Memo"), r.memo);
        // The key pair passed here lets a range fault name the row it refused.
        RangeChecked(q, kTblAlternativeDetail, {r.amCd, r.detailCd});
    }
}

void AlterDetailStore::InsertSundryRows(qint64 amCd, const std::vector<AlterDetailRow>& rows) {
    Query q(db_);
    // Class, kind and level are fixed in the SQL text. Size, prices, amounts and memo are not
    // listed, so they take the columns' default values.
    q.SetSQL(QStringLiteral("INSERT INTO Alternative_Detail (AD_DetailCd, AM_Cd, AD_Class, AD_Kind, AD_SundryPos, "
                            "AD_Level, AD_Name, AD_Unit, AD_SumPQty, AD_Qty) VALUES (:p_DetailCd, :p_AM_Cd, %1, "
                            "%2, :p_SundryPos, 1, :p_Name, :p_Unit, :p_SumPQty, :p_Qty)")
                 .arg(tv::data::kItemClassSql, KindSql(RowKind::Sundry)));
    for (const AlterDetailRow& r : rows) {
        q.SetParam(QStringLiteral("p_DetailCd"), r.detailCd);
        // Every row goes under the amCd argument, and r.amCd is ignored.
        q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
        q.SetParam(QStringLiteral("p_SundryPos"), r.sundryPos);
        q.SetParam(QStringLiteral("p_Name"), r.name);
        q.SetParam(QStringLiteral("p_Unit"), r.unit);
        q.SetParam(QStringLiteral("p_SumPQty"), r.sumPQty);
        // A rate of 0 or below is stored as NULL: qty 0 writes NULL, and qty 2.5 writes 2.5.
        q.SetParam(QStringLiteral("p_Qty"), r.qty > 0 ? QVariant(r.qty) : QVariant());
        RangeChecked(q, kTblAlternativeDetail, {amCd, r.detailCd});
    }
}

int AlterDetailStore::UpdateSundryRow(const AlterDetailRow& r) {
    Query q(db_);
    // Each amount parameter is bound once and written to both its unit-price and its amount
    // column, so after this call the row's AD_MPrice equals AD_MCost, and so on for the other
    // three pairs.
    q.SetSQL(QStringLiteral(
        "UPDATE Alternative_Detail SET AD_SundryPos = :p_SundryPos, AD_Name = :p_Name, AD_Size = :p_Size, "
        "AD_Unit = :p_Unit, AD_SumPQty = :p_SumPQty, AD_Qty = :p_Qty, AD_MPrice = :p_MCost, AD_LPrice = :p_LCost, "
        "AD_EPrice = :p_ECost, AD_TPrice = :p_TCost, AD_MCost = :p_MCost, AD_LCost = :p_LCost, "
        "AD_ECost = :p_ECost, AD_TCost = :p_TCost, AD_Memo = :p_Memo "
        "WHERE AM_Cd = :p_AM_Cd AND AD_DetailCd = :p_DetailCd"));
    q.SetParam(QStringLiteral("p_SundryPos"), r.sundryPos);
    q.SetParam(QStringLiteral("p_Name"), r.name);
    q.SetParam(QStringLiteral("p_Size"), r.size);
    q.SetParam(QStringLiteral("p_Unit"), r.unit);
    q.SetParam(QStringLiteral("p_SumPQty"), r.sumPQty);
    q.SetParam(QStringLiteral("p_Qty"), r.qty);
    q.SetParam(QStringLiteral("p_MCost"), r.mCost);
    q.SetParam(QStringLiteral("p_LCost"), r.lCost);
    q.SetParam(QStringLiteral("p_ECost"), r.eCost);
    q.SetParam(QStringLiteral("p_TCost"), r.tCost);
    q.SetParam(QStringLiteral("p_Memo"), r.memo);
    q.SetParam(QStringLiteral("p_AM_Cd"), r.amCd);
    q.SetParam(QStringLiteral("p_DetailCd"), r.detailCd);
    // Answers RangeChecked's count, which is 0 when no row has that pair of codes.
    return RangeChecked(q, kTblAlternativeDetail, {r.amCd, r.detailCd});
}

// Renumbers one row of the item and answers ExecSQL's count, 0 when no row had the code from. No
// range check is made.
int AlterDetailStore::SetCode(qint64 amCd, qint64 from, qint64 to) {
    Query q(db_);
    q.SetSQL(
        QStringLiteral("UPDATE Alternative_Detail SET AD_DetailCd = :p_NewDetailCd "
                       "WHERE AM_Cd = :p_AM_Cd AND AD_DetailCd = :p_OldDetailCd"));
    q.SetParam(QStringLiteral("p_NewDetailCd"), to);
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.SetParam(QStringLiteral("p_OldDetailCd"), from);
    return q.ExecSQL();
}

int AlterDetailStore::SetSundryCost(qint64 amCd, qint64 detailCd, double tCost) {
    Query q(db_);
    // The kind condition leaves non-sundry rows alone even when their code matches. The parameter
    // names differ from the other statements, but they bind the same item and row codes.
    q.SetSQL(QStringLiteral("UPDATE Alternative_Detail SET AD_TCost = :p_TCost "
                            "WHERE AM_Cd = :p_BP_Cd AND AD_DetailCd = :p_BD_DetailCd AND AD_Kind = %1")
                 .arg(KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_TCost"), tCost);
    q.SetParam(QStringLiteral("p_BP_Cd"), amCd);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), detailCd);
    return RangeChecked(q, kTblAlternativeDetail, {amCd, detailCd});
}

int AlterDetailStore::SetSundryMemo(qint64 amCd, qint64 detailCd, const QString& memo) {
    Query q(db_);
    // Unlike SetSundryCost, this goes straight to ExecSQL without a range check.
    q.SetSQL(QStringLiteral("UPDATE Alternative_Detail SET AD_Memo = :p_Memo "
                            "WHERE AM_Cd = :p_BP_Cd AND AD_DetailCd = :p_BD_DetailCd AND AD_Kind = %1")
                 .arg(KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_Memo"), memo);
    q.SetParam(QStringLiteral("p_BP_Cd"), amCd);
    q.SetParam(QStringLiteral("p_BD_DetailCd"), detailCd);
    return q.ExecSQL();
}

void AlterDetailStore::DeleteItemRows(qint64 amCd) {
    Query q(db_);
    // Removes every kind of row of the item, sundry rows included; DeleteAlterItem calls this
    // before deleting the master row.
    q.SetSQL(QStringLiteral("DELETE FROM Alternative_Detail WHERE AM_Cd = :p_AM_Cd"));
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.ExecSQL();
}

void AlterDetailStore::DeleteSundryRows(qint64 amCd) {
    Query q(db_);
    // Only the item's sundry rows go; its other bill rows stay.
    q.SetSQL(QStringLiteral("DELETE FROM Alternative_Detail WHERE AM_Cd = :p_AM_Cd AND AD_Kind = %1")
                 .arg(KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.ExecSQL();
}

int AlterDetailStore::DeleteRow(qint64 amCd, qint64 detailCd) {
    Query q(db_);
    // Answers ExecSQL's count, which is 0 when the pair of codes names no row.
    q.SetSQL(QStringLiteral("DELETE FROM Alternative_Detail WHERE AM_Cd = :p_AM_Cd AND AD_DetailCd = :p_DetailCd"));
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.SetParam(QStringLiteral("p_DetailCd"), detailCd);
    return q.ExecSQL();
}

}  // namespace tv::altinci
