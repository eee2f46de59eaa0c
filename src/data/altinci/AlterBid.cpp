/*
 * Reads and writes alternative items in Alternative_Master and their bill rows in
 * Alternative_Detail through Query on the caller's Connection, and computes a bill's roll-up and
 * cover total. Work-field codes map to list positions by their letter's offset from "A". Creating
 * and deleting an item each run in a savepoint transaction so their statements stand or fall
 * together. Row inserts and the deletion of an item's rows go through AlterDetailStore.
 * RollUpAlterDetail changes only the vector it is given and writes nothing to the database.
 */
#include "data/altinci/AlterBid.h"

#include "data/BillRow.h"
#include "data/altinci/AlterDetailStore.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <array>
#include <cmath>

using tv::data::KindSql;
using tv::data::kItemClassSql;
using tv::data::kOutsideContractKinds;
using tv::data::RowKind;

namespace tv::altinci {

using tv::data::IsGroupClass;
using tv::data::IsItemClass;
using tv::db::Connection;
using tv::db::Query;

const QStringList& AlterWorkFieldNames() {
    static const QStringList names = {QStringLiteral("건축"), QStringLiteral("토목"), QStringLiteral("설비"),
                                      QStringLiteral("전기"), QStringLiteral("통신"), QStringLiteral("조경")};
    return names;
}

// Only one-character codes map: "A" gives index 0 and "F" index 5; "G", "a" or "AB" give an empty
// name.
QString AlterWorkFieldName(const QString& partCd) {
    if (partCd.size() != 1) return {};
    const int i = partCd.at(0).unicode() - u'A';
    return i >= 0 && i < AlterWorkFieldNames().size() ? AlterWorkFieldNames().at(i) : QString();
}

// Unlike AlterWorkFieldName, only the first character counts, so "AB" gives 0 like "A"; empty or
// unknown codes also give 0, which cannot be told apart from "A".
int AlterWorkFieldIndex(const QString& partCd) {
    if (partCd.isEmpty()) return 0;
    const int i = partCd.at(0).unicode() - u'A';
    return i >= 0 && i < AlterWorkFieldNames().size() ? i : 0;
}

// No range check: index 6 gives "G", which AlterWorkFieldName maps back to an empty name.
QString AlterWorkFieldCode(int index) { return QString(QChar(u'A' + index)); }

bool ParsePlainNumber(QStringView text, double* value) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') ++i;
        return i - from;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    // count adds the digits on both sides of the point, so "5." and ".5" pass while "." or a lone
    // sign fail.
    qsizetype count = digits();
    if (i < n && text[i] == u'.') {
        ++i;
        count += digits();
    }
    if (count == 0) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        // An exponent needs at least one digit: "1e" and "1e+" fail.
        if (digits() == 0) return false;
    }
    // Anything left over, such as a space or a second point, fails.
    if (i != n) return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Well-formed but out-of-range text such as "1e999" fails here, by ok or by the finiteness
    // test, and *value is left untouched.
    if (!ok || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// ---- items -------------------------------------------------------------------------------------

namespace {

AlterItem ItemOf(const Query& q) {
    AlterItem it;
    it.amCd = q.FieldByName(QStringLiteral("AM_Cd")).AsInteger();
    it.partCd = q.FieldByName(QStringLiteral("AM_PartCd")).AsString();
    it.name = q.FieldByName(QStringLiteral("AM_Name")).AsString();
    it.memo = q.FieldByName(QStringLiteral("AM_Memo")).AsString();
    // partName is derived from the code, not read from a column.
    it.partName = AlterWorkFieldName(it.partCd);
    return it;
}

}  // namespace

std::vector<AlterItem> LoadAlterItems(Connection& db) {
    Query q(db);
    q.SetSQL(QStringLiteral("SELECT AM_Cd, AM_PartCd, AM_Name, AM_Memo FROM Alternative_Master ORDER BY AM_Cd"));
    q.Open();
    std::vector<AlterItem> items;
    for (; !q.Eof(); q.Next()) items.push_back(ItemOf(q));
    return items;
}

bool LoadAlterItem(Connection& db, qint64 amCd, AlterItem* item) {
    Query q(db);
    q.SetSQL(
        QStringLiteral("SELECT AM_Cd, AM_PartCd, AM_Name, AM_Memo FROM Alternative_Master WHERE AM_Cd = :p_AM_Cd"));
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.Open();
    // No record means no item of that code; otherwise the first record is read.
    if (q.RecordCount() == 0) return false;
    *item = ItemOf(q);
    return true;
}

qint64 InsertAlterMaster(Connection& db, const QString& partCd, const QString& name, const QString& memo) {
    tv::db::Transaction t(db, tv::db::Transaction::Nesting::Savepoint);
    Query q(db);
    // Codes go in steps of 100: an empty table gives 100, and a largest code of 300 gives 400.
    // Reading the maximum and inserting within one savepoint keeps the two statements together.
    q.SetSQL(QStringLiteral("SELECT COALESCE(MAX(AM_Cd) + 100, 100) AS qz_NextCd FROM Alternative_Master"));
    q.Open();
    const qint64 code = q.FieldByName(QStringLiteral("qz_NextCd")).AsInteger();
    q.SetSQL(
        QStringLiteral("INSERT INTO Alternative_Master (AM_Cd, AM_PartCd, AM_Name, AM_Memo) "
                       "VALUES (:p_AM_Cd, :p_AM_PartCd, :p_AM_Name, :p_AM_Memo)"));
    q.SetParam(QStringLiteral("p_AM_Cd"), code);
    q.SetParam(QStringLiteral("p_AM_PartCd"), partCd);
    q.SetParam(QStringLiteral("p_AM_Name"), name);
    q.SetParam(QStringLiteral("p_AM_Memo"), memo);
    q.ExecSQL();
    t.Commit();
    return code;
}

// Runs without its own transaction, and the number of rows changed is not looked at.
void UpdateAlterMaster(Connection& db, qint64 amCd, const QString& partCd, const QString& name, const QString& memo) {
    Query q(db);
    q.SetSQL(
        QStringLiteral("UPDATE Alternative_Master SET AM_PartCd = :p_AM_PartCd, AM_Name = :p_AM_Name, "
                       "AM_Memo = :p_AM_Memo WHERE AM_Cd = :p_AM_Cd"));
    q.SetParam(QStringLiteral("p_AM_PartCd"), partCd);
    q.SetParam(QStringLiteral("p_AM_Name"), name);
    q.SetParam(QStringLiteral("p_AM_Memo"), memo);
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.ExecSQL();
}

void DeleteAlterItem(Connection& db, qint64 amCd) {
    // The rows are deleted before the master row, both within one savepoint, so the two deletions
    // stand or fall together.
    tv::db::Transaction t(db, tv::db::Transaction::Nesting::Savepoint);
    AlterDetailStore(db).DeleteItemRows(amCd);
    Query q(db);
    q.SetSQL(QStringLiteral("DELETE FROM Alternative_Master WHERE AM_Cd = :p_AM_Cd"));
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.ExecSQL();
    t.Commit();
}

// ---- rows --------------------------------------------------------------------------------------

std::vector<AlterDetailRow> LoadAlterRows(Connection& db, qint64 amCd, const QString& kind) {
    // Columns are read below by position, so the order of this SELECT list must match those
    // indexes.
    Query q(db);
    q.SetSQL(
        QStringLiteral("SELECT AD_DetailCd, AM_Cd, AD_Class, AD_Kind, AD_SundryPos, AD_Level, AD_Name, AD_Size, "
                       "AD_Unit, AD_SumPQty, AD_Qty, AD_MPrice, AD_LPrice, AD_EPrice, AD_TPrice, AD_MCost, "
                       "AD_LCost, AD_ECost, AD_TCost, AD_Memo FROM Alternative_Detail "
                       "WHERE AM_Cd = :p_AM_Cd AND AD_Kind = :p_Kind ORDER BY AD_DetailCd"));
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.SetParam(QStringLiteral("p_Kind"), kind);
    q.Open();
    std::vector<AlterDetailRow> rows;
    // RecordCount only sizes the reservation; the loop runs until Eof.
    rows.reserve(size_t(q.RecordCount()));
    for (; !q.Eof(); q.Next()) {
        AlterDetailRow r;
        r.detailCd = q.FieldByIndex(0).AsInteger();
        r.amCd = q.FieldByIndex(1).AsInteger();
        r.cls = q.FieldByIndex(2).AsString();
        r.kind = q.FieldByIndex(3).AsString();
        r.sundryPos = q.FieldByIndex(4).AsString();
        r.level = int(q.FieldByIndex(5).AsInteger());
        r.name = q.FieldByIndex(6).AsString();
        r.size = q.FieldByIndex(7).AsString();
        r.unit = q.FieldByIndex(8).AsString();
        // Quantities and unit prices are read as floats, and the four amount columns as currency.
        r.sumPQty = q.FieldByIndex(9).AsFloat();
        r.qty = q.FieldByIndex(10).AsFloat();
        r.mPrice = q.FieldByIndex(11).AsFloat();
        r.lPrice = q.FieldByIndex(12).AsFloat();
        r.ePrice = q.FieldByIndex(13).AsFloat();
        r.tPrice = q.FieldByIndex(14).AsFloat();
        r.mCost = q.FieldByIndex(15).AsCurrency();
        r.lCost = q.FieldByIndex(16).AsCurrency();
        r.eCost = q.FieldByIndex(17).AsCurrency();
        r.tCost = q.FieldByIndex(18).AsCurrency();
        r.memo = q.FieldByIndex(19).AsString();
        rows.push_back(r);
    }
    return rows;
}

void InsertAlterRow(Connection& db, const AlterDetailRow& row) { InsertAlterRows(db, {row}); }

void InsertAlterRows(Connection& db, const std::vector<AlterDetailRow>& rows) { AlterDetailStore(db).Insert(rows); }

void RollUpAlterDetail(std::vector<AlterDetailRow>& rows) {
    // deepest only sizes the accumulator; a bill whose rows are all at level 0 or below still gets
    // two empty levels.
    int deepest = 0;
    for (const AlterDetailRow& r : rows) deepest = std::max(deepest, r.level);
    // Sums per level 1..deepest, plus one empty level below the deepest.
    using Sums = std::array<long double, 8>;
    // acc[level] holds four unit-price sums, then four amount sums. Slot deepest+1 exists so that
    // a group at the deepest level finds an empty level below it.
    std::vector<Sums> acc(size_t(deepest) + 2, Sums{});
    // Walking backwards, each group's children, which follow it in row order, are already summed
    // when the group is reached.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        AlterDetailRow& r = *it;
        if (r.level < 1) continue;
        Sums& own = acc[size_t(r.level)];
        if (IsItemClass(r.cls)) {
            const double v[8] = {r.mPrice, r.lPrice, r.ePrice, r.tPrice, r.mCost, r.lCost, r.eCost, r.tCost};
            // Each item value is rounded as currency before it joins the sums.
            for (int k = 0; k < 8; ++k) own[size_t(k)] += tv::db::RoundCurrency(v[k]);
        } else if (IsGroupClass(r.cls)) {
            Sums& below = acc[size_t(r.level) + 1];
            long double amount[4];
            for (int k = 0; k < 4; ++k) {
                own[size_t(k)] += below[size_t(k)];
                // Example: with qty 2 and an amount sum of 1500.7 below it, the group's amount is
                // TruncWon(3001.4); its unit price is the unit-price sum below, not multiplied by
                // qty.
                amount[k] = TruncWon(static_cast<long double>(r.qty) * below[size_t(k) + 4]);
                own[size_t(k) + 4] += amount[k];
            }
            r.mPrice = double(below[0]);
            r.lPrice = double(below[1]);
            r.ePrice = double(below[2]);
            r.tPrice = double(below[3]);
            r.mCost = double(amount[0]);
            r.lCost = double(amount[1]);
            r.eCost = double(amount[2]);
            r.tCost = double(amount[3]);
            // Clearing the level below keeps a group that comes earlier in row order at the same
            // level from counting these children again.
            below = Sums{};
        }
    }
}

// The row class and kinds are spliced into the SQL text from shared constants, and only AM_Cd is
// bound. Both subselects use the same parameter, and the first result column is read as a float.
long double AlterCoverTotal(Connection& db, qint64 amCd) {
    Query q(db);
    q.SetSQL(
        QStringLiteral("SELECT (SELECT EXACT_TOTAL(AD_TCost * IFNULL(AD_SumPQty, 1)) FROM Alternative_Detail WHERE "
                       "AM_Cd = :p_AM_Cd "
                       "AND AD_Class = %1 AND AD_Kind NOT IN %2) + (SELECT EXACT_TOTAL(AD_TCost) "
                       "FROM Alternative_Detail WHERE AM_Cd = :p_AM_Cd AND AD_Class = %3 AND AD_Kind = %4) AS qz_Total")
            .arg(kItemClassSql, KindSql(kOutsideContractKinds), kItemClassSql, KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.Open();
    return q.FieldByIndex(0).AsFloat();
}

QString AlterCoverTitle(const QString& partName) {
    return QStringLiteral("대 안 입 찰 금 액  산 출 내 역 서 ( ") + partName + QStringLiteral(" )");
}

QString AlterBillTitle(const QString& itemName) { return QStringLiteral("대안공종 - ") + itemName; }

}  // namespace tv::altinci
