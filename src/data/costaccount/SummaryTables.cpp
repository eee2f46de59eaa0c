#include "data/costaccount/SummaryTables.h"

#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace tv::costaccount {

namespace {

// Every overall and per-part statement answers these columns, in this order.
enum Col { kOrder, kSort, kClass, kPartName, kLevel, kName, kSize, kQty, kUnit, kMCost, kLCost, kECost, kTCost, kMemo };

QString FieldNameSql(const QString& column) {
    return QStringLiteral(
               "CASE %1 WHEN 'A' THEN '건축' WHEN 'B' THEN '토목' WHEN 'C' THEN '설비' WHEN 'D' THEN '전기' "
               "WHEN 'E' THEN '통신' WHEN 'F' THEN '조경' ELSE %1 END")
        .arg(column);
}

// The separator rows "3" in the common columns.
const QString kSeparatorsSql = QStringLiteral(
    "SELECT '3', QL_Num, '', '', 0, CASE WHEN QL_Num = 3 THEN '(별도계산항목)' ELSE '' END, '', '', '', "
    "0, 0, 0, 0, '' FROM QZ_Loop WHERE QL_Num < 4");

// A PS ("4") or excluded-work ("5") row over the weighted amounts of `from`, present only when
// `from` holds rows of that kind. `from` yields kind, m, l, e, t, memo.
QString TrailingSql(const QString& order, const QString& name, const QString& from, const QString& kind) {
    return QStringLiteral(
               "SELECT '%1', 0, '', '', 0, '%2', '', '1', '식', m, l, e, t, memo FROM "
               "(SELECT COUNT(*) AS n, TOTAL(m) AS m, TOTAL(l) AS l, TOTAL(e) AS e, TOTAL(t) AS t, "
               "MAX(memo) AS memo FROM (%3) WHERE kind = '%4') WHERE n > 0")
        .arg(order, name, from, kind);
}

QVariant CodeValue(const QString& code) {
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(code);
}

SummaryRole RoleOf(const QString& order) {
    const int n = order.toInt();
    return n >= 1 && n <= 5 ? static_cast<SummaryRole>(n) : SummaryRole::Data;
}

std::vector<SummaryRow> ReadSummaryRows(tv::db::Query& q) {
    std::vector<SummaryRow> rows;
    for (; !q.Eof(); q.Next()) {
        SummaryRow r;
        r.role = RoleOf(q.FieldByIndex(kOrder).AsString());
        r.cls = q.FieldByIndex(kClass).AsString();
        r.partName = q.FieldByIndex(kPartName).AsString();
        r.level = int(q.FieldByIndex(kLevel).AsInteger());
        r.name = q.FieldByIndex(kName).AsString();
        r.size = q.FieldByIndex(kSize).AsString();
        r.qty = q.FieldByIndex(kQty).AsString();
        r.unit = q.FieldByIndex(kUnit).AsString();
        for (int i = 0; i < 4; ++i) r.cost[i] = TruncWon(q.FieldByIndex(kMCost + i).AsFloat());
        r.memo = q.FieldByIndex(kMemo).AsString();
        rows.push_back(std::move(r));
    }
    return rows;
}

// The weighted class-"S" rows of the bill (src 0, cd BP_Cd) and of the alternative items
// (src 1, cd AM_Cd), each source narrowed by its filter ("AND 0" leaves it out).
QString WeightedRowsSql(const QString& partFilter, const QString& itemFilter) {
    return QStringLiteral(
               "SELECT 0 AS src, D.BP_Cd AS cd, D.BD_Kind AS kind, "
               "D.BD_MCost * IFNULL(D.BD_SumPQty, 1) AS m, D.BD_LCost * IFNULL(D.BD_SumPQty, 1) AS l, "
               "D.BD_ECost * IFNULL(D.BD_SumPQty, 1) AS e, D.BD_TCost * IFNULL(D.BD_SumPQty, 1) AS t, "
               "'' AS memo "
               "FROM Bid_Detail D JOIN Bid_Part P ON P.BP_Cd = D.BP_Cd "
               "WHERE D.BD_Class = 'S' AND D.BD_Kind IN ('0', '4', '5', '7', '8') %1 "
               "UNION ALL "
               "SELECT 1, A.AM_Cd, A.AD_Kind, "
               "A.AD_MCost * IFNULL(A.AD_SumPQty, 1), A.AD_LCost * IFNULL(A.AD_SumPQty, 1), "
               "A.AD_ECost * IFNULL(A.AD_SumPQty, 1), A.AD_TCost * IFNULL(A.AD_SumPQty, 1), '' "
               "FROM Alternative_Detail A JOIN Alternative_Master M ON M.AM_Cd = A.AM_Cd "
               "WHERE A.AD_Class = 'S' AND A.AD_Kind IN ('0', '4', '5', '7', '8') %2")
        .arg(partFilter, itemFilter);
}

// An overall table over the weighted rows `w`: the data rows (parts and/or items), "계", the
// separators and the trailing rows. sortByCode: data rows by part code, else by name.
QString OverallSql(const QString& weighted, bool withParts, bool withItems, bool classColumns, bool sortByCode) {
    const QString sums = QStringLiteral("TOTAL(w.m), TOTAL(w.l), TOTAL(w.e), TOTAL(w.t)");
    QStringList parts;
    if (withParts)
        parts << QStringLiteral(
                     "SELECT '1' AS qz_Order, %1 AS qz_Sort, %2 AS qz_Class, %3 AS qz_PartName, 0 AS qz_Level, "
                     "%4 AS qz_Name, '' AS qz_Size, '1' AS qz_Qty, '식' AS qz_Unit, "
                     "TOTAL(w.m) AS qz_MCost, TOTAL(w.l) AS qz_LCost, TOTAL(w.e) AS qz_ECost, "
                     "TOTAL(w.t) AS qz_TCost, '' AS qz_Memo "
                     "FROM w JOIN Bid_Part P ON P.BP_Cd = w.cd "
                     "WHERE w.src = 0 AND w.kind IN ('0', '7', '8') GROUP BY P.BP_Cd")
                     .arg(sortByCode ? QStringLiteral("P.BP_Cd") : QStringLiteral("0"),
                          classColumns
                              ? QStringLiteral("CASE WHEN P.BP_AlterYN = 'N' THEN '원안부분' ELSE '대안부분' END")
                              : QStringLiteral("''"),
                          classColumns ? FieldNameSql(QStringLiteral("P.BP_PartCd")) : QStringLiteral("''"),
                          classColumns ? QStringLiteral("P.BP_Name") : FieldNameSql(QStringLiteral("P.BP_PartCd")));
    if (withItems)
        parts << QStringLiteral(
                     "SELECT '1' AS qz_Order, 0 AS qz_Sort, '대안공종' AS qz_Class, %1 AS qz_PartName, 0 AS qz_Level, "
                     "M.AM_Name AS qz_Name, '' AS qz_Size, '1' AS qz_Qty, '식' AS qz_Unit, %2, '' AS qz_Memo "
                     "FROM w JOIN Alternative_Master M ON M.AM_Cd = w.cd "
                     "WHERE w.src = 1 AND w.kind IN ('0', '7', '8') GROUP BY M.AM_Cd")
                     .arg(FieldNameSql(QStringLiteral("M.AM_PartCd")), sums);
    parts << QStringLiteral("SELECT '2', 0, '', '', 0, '계', '', '', '', %1, '' FROM w WHERE w.kind IN ('0', '7', '8')")
                 .arg(sums);
    parts << kSeparatorsSql;
    parts << TrailingSql(QStringLiteral("4"), kPsRowName, QStringLiteral("SELECT * FROM w"), QStringLiteral("4"));
    parts << TrailingSql(QStringLiteral("5"), kExcludedRowName, QStringLiteral("SELECT * FROM w"), QStringLiteral("5"));
    // The bill is read once: w holds the weighted sums per source, part or item, and kind.
    return QStringLiteral(
               "WITH w AS MATERIALIZED (SELECT src, cd, kind, TOTAL(m) AS m, TOTAL(l) AS l, TOTAL(e) AS e, "
               "TOTAL(t) AS t, '' AS memo FROM (%1) GROUP BY src, cd, kind) %2 ORDER BY qz_Order, qz_Sort, qz_Name")
        .arg(weighted, parts.join(QStringLiteral(" UNION ALL ")));
}

std::vector<SummaryRow> RunSummary(tv::db::Connection& c, const QString& sql,
                                   const std::vector<std::pair<QString, QVariant>>& params = {}) {
    tv::db::Query q(c);
    q.SetSQL(sql);
    for (const auto& [name, value] : params) q.SetParam(name, value);
    q.OpenForward();
    return ReadSummaryRows(q);
}

// Names of the per-part statement for a bill part or an alternative item.
struct DetailTable {
    QString table, key, prefix, code;
};
DetailTable DetailTableOf(PartClass cls) {
    if (cls == PartClass::Item)
        return {QStringLiteral("Alternative_Detail"), QStringLiteral("AM_Cd"), QStringLiteral("AD_"),
                QStringLiteral("AD_DetailCd")};
    return {QStringLiteral("Bid_Detail"), QStringLiteral("BP_Cd"), QStringLiteral("BD_"),
            QStringLiteral("BD_DetailCd")};
}

// The rows that any sum of a part takes: level-1 data rows and class-"S" rows of kind 4 or 5.
const QString kSummedRowsSql = QStringLiteral(
    "(({P}Level = 1 AND {P}Kind IN ('0', '7', '8')) OR ({P}Class = 'S' AND {P}Kind IN ('4', '5')))");

// The columns that the sums of a part read, of one part or item, along the table's key (part,
// code) so that they come in code order; the rows without a code follow.
QString PartRowsSql(const QString& table, const QString& key, const QString& code) {
    const QString cols = QStringLiteral("{P}Level, {P}Kind, {P}Class, {P}MCost, {P}LCost, {P}ECost, {P}TCost, "
                                        "{P}SumPQty, {P}Memo");
    return QStringLiteral(
               "SELECT %4 FROM %1 WHERE %2 = :p_Code AND %3 IS NOT NULL AND %5 "
               "UNION ALL SELECT %4 FROM %1 WHERE %2 = :p_Code AND %3 IS NULL AND %5")
        .arg(table, key, code, cols, kSummedRowsSql);
}

QString ApplyDetailTable(QString sql, PartClass cls) {
    const DetailTable t = DetailTableOf(cls);
    sql.replace(QLatin1String("{ROWS}"),
                PartRowsSql(QStringLiteral("{T}"), QStringLiteral("{K}"), QStringLiteral("{D}")));
    sql.replace(QLatin1String("{D}"), t.code);
    sql.replace(QLatin1String("{T}"), t.table);
    sql.replace(QLatin1String("{K}"), t.key);
    sql.replace(QLatin1String("{P}"), t.prefix);
    return sql;
}

// The data rows of a part in code order, read along the index on (part, code) without a sort.
QString PartDataSql(PartClass cls) {
    return ApplyDetailTable(
        QStringLiteral(
            "SELECT '1' AS qz_Order, {D} AS qz_Sort, '' AS qz_Class, '' AS qz_PartName, {P}Level AS qz_Level, "
            "{P}Name AS qz_Name, {P}Size AS qz_Size, {P}Qty AS qz_Qty, {P}Unit AS qz_Unit, {P}MCost AS qz_MCost, "
            "{P}LCost AS qz_LCost, {P}ECost AS qz_ECost, {P}TCost AS qz_TCost, {P}Memo AS qz_Memo "
            "FROM {T} WHERE {K} = :p_Code AND {P}Kind IN ('0', '7', '8') AND {P}Level <= :p_Level ORDER BY {D}"),
        cls);
}

// The rows after the data rows: one pass over the part's rows gives every sum.
QString PartTrailSql(PartClass cls) {
    QString sql = QStringLiteral(
        "WITH a AS MATERIALIZED (SELECT "
        "TOTAL(CASE WHEN {P}Level = 1 AND {P}Kind IN ('0', '7', '8') THEN {P}MCost END) AS m2, "
        "TOTAL(CASE WHEN {P}Level = 1 AND {P}Kind IN ('0', '7', '8') THEN {P}LCost END) AS l2, "
        "TOTAL(CASE WHEN {P}Level = 1 AND {P}Kind IN ('0', '7', '8') THEN {P}ECost END) AS e2, "
        "TOTAL(CASE WHEN {P}Level = 1 AND {P}Kind IN ('0', '7', '8') THEN {P}TCost END) AS t2, "
        "{TRAIL4} {TRAIL5} "
        "FROM ({ROWS})) "
        "SELECT '2' AS qz_Order, 0 AS qz_Sort, '', '', 0, '계', '', '', '', m2, l2, e2, t2, '' FROM a "
        "UNION ALL ");
    sql += kSeparatorsSql;
    sql += QStringLiteral(
        " UNION ALL SELECT '4', 0, '', '', 0, '미확정설계공종(PS)', '', '1', '식', m4, l4, e4, t4, memo4 FROM a WHERE "
        "n4 > 0"
        " UNION ALL SELECT '5', 0, '', '', 0, '제요율적용제외공종', '', '1', '식', m5, l5, e5, t5, memo5 FROM a WHERE "
        "n5 > 0"
        " ORDER BY qz_Order, qz_Sort");
    // Weighted sums, count and largest memo of the class-"S" rows of kind 4 or 5.
    const auto trailing = [](const QString& k) {
        const QString when = QStringLiteral("{P}Class = 'S' AND {P}Kind = '%1'").arg(k);
        QString out;
        for (const char* c : {"M", "L", "E", "T"})
            out += QStringLiteral("TOTAL(CASE WHEN %1 THEN {P}%2Cost * IFNULL({P}SumPQty, 1) END) AS %3%4, ")
                       .arg(when, QLatin1String(c), QString(QLatin1Char(c[0])).toLower(), k);
        out += QStringLiteral("COUNT(CASE WHEN %1 THEN 1 END) AS n%2, MAX(CASE WHEN %1 THEN {P}Memo END) AS memo%2")
                   .arg(when, k);
        return out;
    };
    sql.replace(QLatin1String("{TRAIL4}"), trailing(QStringLiteral("4")) + QStringLiteral(","));
    sql.replace(QLatin1String("{TRAIL5}"), trailing(QStringLiteral("5")));
    return ApplyDetailTable(sql, cls);
}

// The subcontracted sums of a part per bill row.
#define TV_INCI_SUMS                                                                                     \
    "WITH s AS MATERIALIZED ("                                                                           \
    " SELECT I.BD_DetailCd AS cd, TOTAL(I.ID_Qty) AS q, TOTAL(I.ID_TPrice) AS p, TOTAL(I.ID_TCost) AS c" \
    " FROM Incidental_Detail I JOIN Incidental_Master M ON M.IM_Cd = I.IM_Cd"                            \
    " WHERE M.BP_Cd = :p_Code GROUP BY I.BD_DetailCd)"

// The data rows of the incidental table in code order, read along the index on (part, code).
const QString kInciDataSql =
    QStringLiteral(TV_INCI_SUMS
                   " SELECT '1' AS qz_Order, D.BD_DetailCd AS qz_Sort, D.BD_Level AS BD_Level, D.BD_Name AS qz_Name,"
                   " D.BD_Size AS BD_Size, D.BD_Unit AS BD_Unit, s.q AS qz_Qty, D.BD_TPrice AS BD_TPrice,"
                   " D.BD_TPrice * IFNULL(s.q, 0) AS BD_TCost, s.p AS qz_TPrice, s.c AS qz_TCost"
                   " FROM Bid_Detail D LEFT JOIN s ON s.cd = D.BD_DetailCd"
                   " WHERE D.BP_Cd = :p_Code AND D.BD_Kind IN ('0', '7', '8') AND D.BD_Level <= :p_Level"
                   " ORDER BY D.BD_DetailCd");

// The rows that any sum of the incidental table takes.
#define TV_INCI_SUMMED "((BD_Level = 1 AND BD_Kind IN ('0', '7', '8')) OR (BD_Class = 'S' AND BD_Kind IN ('4', '5')))"

// The rows after the data rows of the incidental table.
const QString kInciTrailSql = QStringLiteral(
    TV_INCI_SUMS
    ","
    " r AS ("
    " SELECT D.BD_Level AS lvl, D.BD_Class AS cls, D.BD_Kind AS kind, D.BD_TPrice AS cp,"
    " D.BD_TPrice * IFNULL(s.q, 0) AS cc, s.p AS sp, s.c AS sc"
    " FROM (SELECT BD_DetailCd, BD_Level, BD_Class, BD_Kind, BD_TPrice FROM Bid_Detail"
    " WHERE BP_Cd = :p_Code AND BD_DetailCd IS NOT NULL AND " TV_INCI_SUMMED " UNION ALL SELECT BD_DetailCd,"
    " BD_Level, BD_Class, BD_Kind, BD_TPrice FROM Bid_Detail WHERE BP_Cd = :p_Code AND BD_DetailCd IS NULL AND"
    " " TV_INCI_SUMMED ") D"
    " LEFT JOIN s ON s.cd = D.BD_DetailCd),"
    " a AS MATERIALIZED (SELECT"
    " TOTAL(CASE WHEN lvl = 1 AND kind IN ('0', '7', '8') THEN cp END) AS cp2,"
    " TOTAL(CASE WHEN lvl = 1 AND kind IN ('0', '7', '8') THEN cc END) AS cc2,"
    " TOTAL(CASE WHEN lvl = 1 AND kind IN ('0', '7', '8') THEN sp END) AS sp2,"
    " TOTAL(CASE WHEN lvl = 1 AND kind IN ('0', '7', '8') THEN sc END) AS sc2,"
    " COUNT(CASE WHEN cls = 'S' AND kind = '4' THEN 1 END) AS n4,"
    " TOTAL(CASE WHEN cls = 'S' AND kind = '4' THEN cp END) AS cp4, TOTAL(CASE WHEN cls = 'S' AND kind = '4' THEN cc "
    "END) AS cc4,"
    " TOTAL(CASE WHEN cls = 'S' AND kind = '4' THEN sp END) AS sp4, TOTAL(CASE WHEN cls = 'S' AND kind = '4' THEN sc "
    "END) AS sc4,"
    " COUNT(CASE WHEN cls = 'S' AND kind = '5' THEN 1 END) AS n5,"
    " TOTAL(CASE WHEN cls = 'S' AND kind = '5' THEN cp END) AS cp5, TOTAL(CASE WHEN cls = 'S' AND kind = '5' THEN cc "
    "END) AS cc5,"
    " TOTAL(CASE WHEN cls = 'S' AND kind = '5' THEN sp END) AS sp5, TOTAL(CASE WHEN cls = 'S' AND kind = '5' THEN sc "
    "END) AS sc5"
    " FROM r)"
    " SELECT '2' AS qz_Order, 0 AS qz_Sort, 0, '계', '', '', NULL, cp2, cc2, sp2, sc2 FROM a"
    " UNION ALL"
    " SELECT '3', QL_Num, 0, CASE WHEN QL_Num = 3 THEN '(별도계산항목)' ELSE '' END, '', '', NULL, 0, 0, 0, 0"
    " FROM QZ_Loop WHERE QL_Num < 4"
    " UNION ALL SELECT '4', 0, 0, '미확정설계공종(PS)', '', '식', '1', cp4, cc4, sp4, sc4 FROM a WHERE n4 > 0"
    " UNION ALL SELECT '5', 0, 0, '제요율적용제외공종', '', '식', '1', cp5, cc5, sp5, sc5 FROM a WHERE n5 > 0"
    " ORDER BY qz_Order, qz_Sort");

#undef TV_INCI_SUMS
#undef TV_INCI_SUMMED

}  // namespace

QString WorkFieldName(const QString& partCd) {
    static const QStringList names = {QStringLiteral("건축"), QStringLiteral("토목"), QStringLiteral("설비"),
                                      QStringLiteral("전기"), QStringLiteral("통신"), QStringLiteral("조경")};
    if (partCd.size() == 1) {
        const int i = partCd.at(0).toUpper().unicode() - 'A';
        if (i >= 0 && i < names.size()) return names[i];
    }
    return partCd;
}

std::vector<SummaryRow> LoadProjTotal(tv::db::Connection& c, OverallView view) {
    const QString none = QStringLiteral("AND 0");
    switch (view) {
        case OverallView::Original:
            return RunSummary(c, OverallSql(WeightedRowsSql({}, none), true, false, true, true));
        case OverallView::Alternative:
            return RunSummary(
                c, OverallSql(WeightedRowsSql(QStringLiteral("AND P.BP_AlterYN = 'N'"), {}), true, true, true, false));
        case OverallView::ItemsOnly:
            return RunSummary(c, OverallSql(WeightedRowsSql(none, {}), false, true, true, false));
    }
    return {};
}

std::vector<SummaryRow> LoadProjTotalEst(tv::db::Connection& c) {
    return RunSummary(c, OverallSql(WeightedRowsSql({}, QStringLiteral("AND 0")), true, false, false, false));
}

std::vector<PartListRow> LoadTotalParts(tv::db::Connection& c) {
    tv::db::Query q(c);
    q.SetSQL(QStringLiteral("SELECT BP_Cd AS qz_Cd, CASE WHEN BP_AlterYN = 'N' THEN 1 ELSE 2 END AS qz_Class1, "
                            "%1 AS qz_PartName, BP_Name AS qz_Name, BP_MakerName, BP_MakerGrade, BP_ChgrName, "
                            "BP_ChgrTel, BP_Memo FROM Bid_Part "
                            "UNION ALL "
                            "SELECT AM_Cd, 3, %2, AM_Name, '', '', '', '', AM_Memo FROM Alternative_Master "
                            "ORDER BY qz_Class1, qz_Cd")
                 .arg(FieldNameSql(QStringLiteral("BP_PartCd")), FieldNameSql(QStringLiteral("AM_PartCd"))));
    q.Open();
    static const QString texts[] = {QStringLiteral("원안부분"), QStringLiteral("대안부분"), QStringLiteral("대안공종")};
    std::vector<PartListRow> rows;
    for (; !q.Eof(); q.Next()) {
        PartListRow r;
        r.cd = q.FieldByIndex(0).AsString();
        const int cls = int(q.FieldByIndex(1).AsInteger());
        r.cls = static_cast<PartClass>(cls);
        r.classText = texts[cls - 1];
        r.partName = q.FieldByIndex(2).AsString();
        r.name = q.FieldByIndex(3).AsString();
        r.makerName = q.FieldByIndex(4).AsString();
        r.makerGrade = q.FieldByIndex(5).AsString();
        r.chgrName = q.FieldByIndex(6).AsString();
        r.chgrTel = q.FieldByIndex(7).AsString();
        r.memo = q.FieldByIndex(8).AsString();
        rows.push_back(std::move(r));
    }
    return rows;
}

int LoadMaxLevel(tv::db::Connection& c, const QString& code, PartClass cls) {
    tv::db::Query q(c);
    q.SetSQL(cls == PartClass::Item
                 ? QStringLiteral("SELECT COALESCE(MAX(AD_Level), 1) FROM Alternative_Detail WHERE AM_Cd = :p_Code")
                 : QStringLiteral("SELECT BP_Level FROM Bid_Part WHERE BP_Cd = :p_Code"));
    q.SetParam(QStringLiteral("p_Code"), CodeValue(code));
    q.Open();
    if (q.Eof() || q.FieldByIndex(0).IsNull()) return 1;
    return int(q.FieldByIndex(0).AsInteger());
}

std::vector<SummaryRow> LoadPartTotal(tv::db::Connection& c, const QString& code, PartClass cls, int level) {
    std::vector<SummaryRow> rows = RunSummary(
        c, PartDataSql(cls), {{QStringLiteral("p_Code"), CodeValue(code)}, {QStringLiteral("p_Level"), level}});
    std::vector<SummaryRow> trail = RunSummary(c, PartTrailSql(cls), {{QStringLiteral("p_Code"), CodeValue(code)}});
    rows.insert(rows.end(), std::make_move_iterator(trail.begin()), std::make_move_iterator(trail.end()));
    return rows;
}

std::vector<InciRow> LoadInciPartTotal(tv::db::Connection& c, const QString& code, PartClass cls, int level) {
    if (cls == PartClass::Item) return {};
    std::vector<InciRow> rows;
    for (const bool data : {true, false}) {
        tv::db::Query q(c);
        q.SetSQL(data ? kInciDataSql : kInciTrailSql);
        q.SetParam(QStringLiteral("p_Code"), CodeValue(code));
        if (data) q.SetParam(QStringLiteral("p_Level"), level);
        q.OpenForward();
        for (; !q.Eof(); q.Next()) {
            InciRow r;
            r.role = RoleOf(q.FieldByIndex(0).AsString());
            r.level = int(q.FieldByIndex(2).AsInteger());
            r.name = q.FieldByIndex(3).AsString();
            r.size = q.FieldByIndex(4).AsString();
            r.unit = q.FieldByIndex(5).AsString();
            r.qty = q.FieldByIndex(6).AsString();
            for (int i = 0; i < 4; ++i) r.value[i] = TruncWon(q.FieldByIndex(7 + i).AsFloat());
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

int CountAlternativeParts(tv::db::Connection& c) {
    tv::db::Query q(c);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM Bid_Part WHERE BP_AlterYN = 'Y'"));
    q.Open();
    return int(q.FieldByIndex(0).AsInteger());
}

void DropLoneSeparators(std::vector<SummaryRow>& rows) {
    const bool trailing = std::any_of(rows.begin(), rows.end(), [](const SummaryRow& r) {
        return r.role == SummaryRole::Ps || r.role == SummaryRole::Excluded;
    });
    if (trailing) return;
    std::erase_if(rows, [](const SummaryRow& r) { return r.role == SummaryRole::Separator; });
}

}  // namespace tv::costaccount
