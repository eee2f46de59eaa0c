#include "data/BidSchema.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <initializer_list>
#include <vector>

namespace tv::data {

namespace {

using T = ColumnType;

struct TableDef {
    const char* name;
    std::initializer_list<ColumnDef> columns;
    // Also the source of the IX_<table>_Key indexes that AddMissingBidIndexes adds when the key is
    // not already present.
    const char* primaryKey;  // column list of the key, nullptr when the table has none
};

// One row; BI_FileVer and BI_EmCd stay text so that a version "7.0" reads back as written.
const std::initializer_list<ColumnDef> kBidInfo = {
    {"BI_FileVer", T::Text},
    {"BI_ConstCd", T::Text},
    {"BI_BidNotiCd", T::Text},
    {"BI_EmCd", T::Text},
    {"BI_BidName", T::Text},
    {"BI_InputType", T::Text},
    {"BI_BidCloseDate", T::Text},
    {"BI_IncidentYN", T::Text},
    {"BI_OrderOrg", T::Text},
    {"BI_MainDept", T::Text},
    {"BI_ChgrName", T::Text},
    {"BI_ChgrTel", T::Text},
    {"BI_DemName", T::Text},
    {"BI_DemDept", T::Text},
    {"BI_DemChgrName", T::Text},
    {"BI_DemChgrTel", T::Text},
    {"BI_CoName", T::Text},
    {"BI_CoAddress", T::Text},
    {"BI_CoChiefName", T::Text},
    {"BI_CoRegNo", T::Text},
    {"BI_Memo", T::Text},
    {"BI_MainBP_Cd", T::Text},
    {"BI_ConDay", T::Real, "공사기간"},
    {"BI_CostAccountType", T::Text},
    {"BI_BidKind", T::Text},
    {"BI_ExceptRate", T::Real, "제비율 적용 제외공종 비율"},
};

// The order of this array is the order of the CREATE TABLE statements in the script and of the key
// indexes in AddMissingBidIndexes. A column's third value is its label; without one,
// BidColumnLabel answers the column name.
const TableDef kTables[] = {
    {"Bid_Info", kBidInfo, nullptr},
    {"Bid_Part",
     {{"BP_Cd", T::Integer, "부분코드"},
      {"BP_PartCd", T::Text},
      {"BP_Name", T::Text},
      {"BP_Level", T::Integer},
      {"BP_AlterYN", T::Text},
      {"BP_GovSupp", T::Real, "관급자재금액"},
      {"BP_ChgrName", T::Text},
      {"BP_ChgrTel", T::Text},
      {"BP_MakerGrade", T::Text},
      {"BP_MakerName", T::Text},
      {"BP_MakerTel", T::Text},
      {"BP_Memo", T::Text}},
     "BP_Cd"},
    {"Bid_Detail",
     {{"BP_Cd", T::Integer, "부분코드"},
      {"BD_DetailCd", T::Integer, "상세코드"},
      {"BD_PCd", T::Integer},
      {"BD_Level", T::Integer},
      {"BD_Class", T::Text},
      {"BD_Kind", T::Text},
      {"BD_Name", T::Text},
      {"BD_Size", T::Text},
      {"BD_Unit", T::Text},
      {"BD_Qty", T::Real, "수량"},
      {"BD_SumPQty", T::Real, "수량 배수"},
      {"BD_MPrice", T::Real, "재료비단가"},
      {"BD_LPrice", T::Real, "노무비단가"},
      {"BD_EPrice", T::Real, "경비단가"},
      {"BD_TPrice", T::Real, "합계단가"},
      {"BD_MCost", T::Real, "재료비"},
      {"BD_LCost", T::Real, "노무비"},
      {"BD_ECost", T::Real, "경비"},
      {"BD_TCost", T::Real, "합계"},
      {"BD_MsPrice", T::Real, "재료비단가(기준)"},
      {"BD_LsPrice", T::Real, "노무비단가(기준)"},
      {"BD_EsPrice", T::Real, "경비단가(기준)"},
      {"BD_TSPRICE", T::Real, "합계단가(기준)"},
      {"BD_Acode", T::Text},
      {"BD_OriCode", T::Text},
      {"BD_EstimateGJ", T::Text},
      {"BD_SundryPos", T::Text},
      {"BD_DRate", T::Real, "제2요율"},
      {"BD_BuyTax", T::Real, "매입세 표시"},
      {"BD_Memo", T::Text}},
     "BP_Cd, BD_DetailCd"},
    {"Bid_EstimateInfo",
     {{"BE_EstimateGJ", T::Text, "심사공종"},
      {"BE_MSCOST", T::Real, "재료비 조사금액"},
      {"BE_LSCOST", T::Real, "노무비 조사금액"},
      {"BE_ESCOST", T::Real, "경비 조사금액"},
      {"BE_TSCOST", T::Real, "합계 조사금액"}},
     "BE_EstimateGJ"},
    {"ACODE",
     {{"A_NO", T::Integer, "순번"},
      {"A_PART", T::Text},
      {"A_CODE", T::Text},
      {"A_DES", T::Text},
      {"A_SIZE", T::Text},
      {"A_UNIT", T::Text},
      {"A_MCOST", T::Real, "재료비"},
      {"A_LCOST", T::Real, "노무비"},
      {"A_ECOST", T::Real, "경비"},
      {"A_TCOST", T::Real, "합계"},
      {"A_MEMO", T::Text}},
     nullptr},
    {"Bid_ReasonPaper",
     {{"BR_No", T::Integer, "사유서번호"},
      {"BP_Cd", T::Integer, "부분코드"},
      {"BD_DetailCd", T::Integer, "상세코드"},
      {"BR_EstimateGJ", T::Text},
      {"BR_Title", T::Text},
      {"BR_Reason1", T::Text},
      {"BR_Reason2", T::Text},
      {"BR_Reason3", T::Text},
      {"BR_Reason4", T::Text},
      {"BR_Reason5", T::Text},
      {"BR_Reason6", T::Text}},
     "BR_No"},
    // BDG_Cd is the table's own key, numbered on insert and never named by the program's
    // statements; it stands last, where the proof database's copy of the table has it.
    {"Bid_DanGa",
     {{"BR_No", T::Integer, "사유서번호"},
      {"BDG_No", T::Real, "일련번호"},
      {"BDG_Detail", T::Text},
      {"BDG_MCost", T::Real, "재료비"},
      {"BDG_LCost", T::Real, "노무비"},
      {"BDG_ECost", T::Real, "경비"},
      {"BDG_TCost", T::Real, "합계"},
      {"BDG_BPNo", T::Integer},
      {"BDG_Cd", T::Integer, "단가산출코드"}},
     "BDG_Cd"},
    {"Alternative_Master",
     {{"AM_Cd", T::Integer, "대안코드"}, {"AM_PartCd", T::Text}, {"AM_Name", T::Text}, {"AM_Memo", T::Text}},
     "AM_Cd"},
    {"Alternative_Detail",
     {{"AD_DetailCd", T::Integer, "상세코드"},
      {"AM_Cd", T::Integer, "대안코드"},
      {"AD_Class", T::Text},
      {"AD_Kind", T::Text},
      {"AD_SundryPos", T::Text},
      {"AD_Level", T::Integer},
      {"AD_Name", T::Text},
      {"AD_Size", T::Text},
      {"AD_Unit", T::Text},
      {"AD_SumPQty", T::Real, "수량 배수"},
      {"AD_Qty", T::Real, "수량"},
      {"AD_MPrice", T::Real, "재료비단가"},
      {"AD_LPrice", T::Real, "노무비단가"},
      {"AD_EPrice", T::Real, "경비단가"},
      {"AD_TPrice", T::Real, "합계단가"},
      {"AD_MCost", T::Real, "재료비"},
      {"AD_LCost", T::Real, "노무비"},
      {"AD_ECost", T::Real, "경비"},
      {"AD_TCost", T::Real, "합계"},
      {"AD_Memo", T::Text}},
     "AM_Cd, AD_DetailCd"},
    {"Incidental_Master",
     {{"IM_Cd", T::Integer, "하도급코드"},
      {"BP_Cd", T::Integer, "부분코드"},
      {"IM_CoName", T::Text},
      {"IM_ReprName", T::Text},
      {"IM_LicKind", T::Text},
      {"IM_ParValue", T::Real, "시공능력평가액"},
      {"IM_SelectMethod", T::Text},
      {"IM_GongJong", T::Text},
      {"IM_Unit", T::Text},
      {"IM_ExceptMoney", T::Real, "내역서외 관급자재금액"},
      {"IM_Remark", T::Text},
      {"IM_Memo", T::Text}},
     "IM_Cd"},
    {"Incidental_Detail",
     {{"BD_DetailCd", T::Integer, "상세코드"},
      {"IM_Cd", T::Integer, "하도급코드"},
      {"BD_PCd", T::Integer},
      {"ID_Class", T::Text},
      {"ID_Kind", T::Text},
      {"ID_SundryPos", T::Text},
      {"ID_Level", T::Integer},
      {"ID_Name", T::Text},
      {"ID_Size", T::Text},
      {"ID_Unit", T::Text},
      {"ID_Qty", T::Real, "수량"},
      {"ID_TPrice", T::Real, "하도급 단가"},
      {"ID_TCost", T::Real, "하도급 합계"},
      {"ID_Remark", T::Text},
      {"ID_Memo", T::Text}},
     "IM_Cd, BD_DetailCd"},
    {"QZ_Loop", {{"QL_Num", T::Integer}}, "QL_Num"},
};

// Secondary indexes of the hot paths: a part's rows by parent (the children of a row) and by
// origin code (a row's same-origin rows), and a reason paper's unit-price rows.
struct IndexDef {
    // The index name as created.
    const char* name;
    const char* table;
    // A comma list, split and lower-cased by SplitColumns before comparison.
    const char* columns;
};
// Of these, only the Bid_DanGa index is left out of the script below the estimate version, because
// its table is then absent.
const IndexDef kHotPathIndexes[] = {
    {"IX_Bid_Detail_PCd", "Bid_Detail", "BP_Cd, BD_PCd"},
    {"IX_Bid_Detail_OriCode", "Bid_Detail", "BP_Cd, BD_OriCode"},
    {"IX_Bid_DanGa_BR_No", "Bid_DanGa", "BR_No"},
};

// Linear search ignoring case, so "bid_detail" finds Bid_Detail; nullptr for a table not defined
// here.
const TableDef* FindTable(const QString& name) {
    for (const TableDef& t : kTables)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// The four tables that exist only from kFirstFileVerWithEstimate on; both the script and its
// indexes skip them for older versions.
bool IsEstimateTable(const char* name) {
    const QLatin1String n(name);
    return n == QLatin1String(kTblBidEstimateInfo) || n == QLatin1String(kTblAcode) ||
           n == QLatin1String(kTblBidReasonPaper) || n == QLatin1String(kTblBidDanGa);
}

// These columns are dropped when withKindColumns is false, which is the case LoadBidInfo fills in
// from MainBP_Cd.
bool IsKindColumn(const char* name) {
    const QLatin1String n(name);
    return n == QLatin1String("BI_CostAccountType") || n == QLatin1String("BI_BidKind");
}

QString TypeText(ColumnType type) {
    switch (type) {
        case ColumnType::Text:
            // NOCASE makes comparisons, keys and indexes on text columns ignore ASCII case.
            return QStringLiteral("TEXT COLLATE NOCASE");
        case ColumnType::Integer:
            return QStringLiteral("INTEGER");
        case ColumnType::Real:
            return QStringLiteral("REAL");
    }
    // Reached only by a value outside the three enumerators: such a column gets no type.
    return {};
}

}  // namespace

// Passing the threshold version yields all twelve tables.
QStringList AllBidTables() { return RequiredBidTables(kFirstFileVerWithEstimate); }

// Bid_Info comes first, then the estimate tables when the version allows them, then the seven
// tables of every version. MissingBidTables reports in this order.
QStringList RequiredBidTables(double fileVer) {
    QStringList tables{QLatin1String(kTblBidInfo)};
    if (fileVer >= kFirstFileVerWithEstimate)
        tables << QLatin1String(kTblAcode) << QLatin1String(kTblBidReasonPaper) << QLatin1String(kTblBidDanGa)
               << QLatin1String(kTblBidEstimateInfo);
    tables << QLatin1String(kTblAlternativeDetail) << QLatin1String(kTblAlternativeMaster)
           << QLatin1String(kTblBidDetail) << QLatin1String(kTblBidPart) << QLatin1String(kTblIncidentalDetail)
           << QLatin1String(kTblIncidentalMaster) << QLatin1String(kTblQzLoop);
    return tables;
}

// An unknown table gives an empty list, which the script would turn into a table with no columns,
// so callers pass names from kTables.
QList<ColumnDef> BidTableColumns(const QString& table, bool withKindColumns) {
    QList<ColumnDef> out;
    const TableDef* t = FindTable(table);
    if (!t) return out;
    for (const ColumnDef& c : t->columns)
        if (withKindColumns || !IsKindColumn(c.name)) out << c;
    return out;
}

QStringList BidTableColumnNames(const QString& table, bool withKindColumns) {
    QStringList names;
    for (const ColumnDef& c : BidTableColumns(table, withKindColumns)) names << QLatin1String(c.name);
    return names;
}

// A column without a label, or one not found, answers the column name exactly as passed in.
QString BidColumnLabel(const QString& table, const QString& column) {
    if (const TableDef* t = FindTable(table))
        for (const ColumnDef& c : t->columns)
            if (c.label && column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                return QString::fromUtf8(c.label);
    return column;
}

// With withIndexes false neither PRIMARY KEY clauses nor indexes are written. Bid_Part, for
// example, then becomes "CREATE TABLE Bid_Part (\n  BP_Cd INTEGER,\n ...\n);" with no key.
QString BidSchemaScript(double fileVer, bool withKindColumns, bool withIndexes) {
    QString sql;
    for (const TableDef& t : kTables) {
        if (IsEstimateTable(t.name) && fileVer < kFirstFileVerWithEstimate) continue;
        QStringList cols;
        for (const ColumnDef& c : BidTableColumns(QLatin1String(t.name), withKindColumns))
            cols << QStringLiteral("  %1 %2").arg(QLatin1String(c.name), TypeText(c.type));
        if (t.primaryKey && withIndexes) cols << QStringLiteral("  PRIMARY KEY (%1)").arg(QLatin1String(t.primaryKey));
        sql +=
            QStringLiteral("CREATE TABLE %1 (\n%2\n);\n").arg(QLatin1String(t.name), cols.join(QStringLiteral(",\n")));
    }
    if (!withIndexes) return sql;
    for (const IndexDef& ix : kHotPathIndexes) {
        if (IsEstimateTable(ix.table) && fileVer < kFirstFileVerWithEstimate) continue;
        sql += QStringLiteral("CREATE INDEX %1 ON %2 (%3);\n")
                   .arg(QLatin1String(ix.name), QLatin1String(ix.table), QLatin1String(ix.columns));
    }
    return sql;
}

namespace {

QStringList SplitColumns(const char* columns) {
    QStringList out = QString::fromLatin1(columns).split(QLatin1Char(','));
    for (QString& c : out) c = c.trimmed().toLower();
    return out;
}

// The lists of columns by which `table` is ordered: its declared key (a rowid alias or an
// automatic index), then each full index; lower-cased. Empty when the table does not exist.
struct TableOrders {
    QStringList columns;
    QList<QStringList> orders;
};

TableOrders ReadTableOrders(tv::db::Connection& conn, const QString& table) {
    TableOrders t;
    tv::db::Query q(conn);
    q.SetSQL(QStringLiteral("SELECT name, pk FROM pragma_table_info(:p_Table) ORDER BY pk"));
    q.SetParam(QStringLiteral("p_Table"), table);
    q.Open();
    QStringList key;
    for (; !q.Eof(); q.Next()) {
        const QString name = q.FieldByIndex(0).AsString().toLower();
        t.columns << name;
        if (q.FieldByIndex(1).AsInteger() > 0) key << name;
    }
    if (!key.isEmpty()) t.orders << key;
    // Partial indexes are left out, since they do not order every row; automatic indexes of UNIQUE
    // or PRIMARY KEY constraints are included.
    q.SetSQL(QStringLiteral("SELECT name FROM pragma_index_list(:p_Table) WHERE partial = 0"));
    q.SetParam(QStringLiteral("p_Table"), table);
    q.Open();
    QStringList indexes;
    for (; !q.Eof(); q.Next()) indexes << q.FieldByIndex(0).AsString();
    for (const QString& index : indexes) {
        q.SetSQL(QStringLiteral("SELECT name FROM pragma_index_info(:p_Index) ORDER BY seqno"));
        q.SetParam(QStringLiteral("p_Index"), index);
        q.Open();
        QStringList cols;
        for (; !q.Eof(); q.Next()) cols << q.FieldByIndex(0).AsString().toLower();
        t.orders << cols;
    }
    q.Close();
    return t;
}

// Whether an order of the table begins with `wanted`.
bool Covered(const TableOrders& t, const QStringList& wanted) {
    // A prefix match: wanted [bp_cd, bd_pcd] is covered by an order [bp_cd, bd_pcd, bd_level] but
    // not by [bp_cd], since mid() of a shorter list returns the whole shorter list.
    for (const QStringList& order : t.orders)
        if (order.mid(0, wanted.size()) == wanted) return true;
    return false;
}

}  // namespace

int AddMissingBidIndexes(tv::db::Connection& connection) {
    struct Wanted {
        QString name, table;
        const char* columns;
    };
    std::vector<Wanted> wanted;
    // One wish per table with a key, named like IX_Bid_Detail_Key on "BP_Cd, BD_DetailCd"; the
    // hot-path indexes follow in their own order.
    for (const TableDef& t : kTables)
        if (t.primaryKey)
            wanted.push_back(
                {QStringLiteral("IX_%1_Key").arg(QLatin1String(t.name)), QLatin1String(t.name), t.primaryKey});
    for (const IndexDef& ix : kHotPathIndexes)
        wanted.push_back({QLatin1String(ix.name), QLatin1String(ix.table), ix.columns});

    int created = 0;
    QString table;
    TableOrders orders;
    for (const Wanted& w : wanted) {
        if (w.table != table) {
            table = w.table;
            orders = ReadTableOrders(connection, table);
        }
        const QStringList columns = SplitColumns(w.columns);
        // A table that does not exist, or lacks a wanted column (an older format), is passed over
        // instead of failing the CREATE.
        bool present = !orders.columns.isEmpty();
        for (const QString& c : columns) present = present && orders.columns.contains(c);
        // Passed over when the declared key or any full index already begins with these columns,
        // so no duplicate order is made.
        if (!present || Covered(orders, columns)) continue;
        connection.ExecScript(
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(w.name, w.table, QLatin1String(w.columns)));
        // Recorded so that a later wish on the same table starting with the same columns counts as
        // covered.
        orders.orders << columns;
        ++created;
    }
    // The number of CREATE INDEX statements run; 0 when every wanted order was already there.
    return created;
}

}  // namespace tv::data
