#include "data/costaccount/SummaryTables.h"

#include "data/BillRow.h"
#include "data/costaccount/CostStatement.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/ExactSum.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

using tv::data::KindSql;
using tv::data::kItemClassSql;
using tv::data::kPsAndExcludedKinds;
using tv::data::kRolledUpItemKinds;
using tv::data::RowKind;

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

QVariant CodeValue(const QString& code) {
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(code);
}

SummaryRole RoleOf(const QString& order) {
    const int n = order.toInt();
    return n >= 1 && n <= 5 ? static_cast<SummaryRole>(n) : SummaryRole::Data;
}

// "계" adds the whole-won figures of the data rows above it.
std::vector<SummaryRow> ReadSummaryRows(tv::db::Query& q) {
    std::vector<SummaryRow> rows;
    std::array<long double, 4> data{};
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
        double raw[4];
        for (int i = 0; i < 4; ++i) raw[i] = q.FieldByIndex(kMCost + i).AsFloat();
        for (int i = 0; i < 4; ++i) r.cost[i] = WholeWon(raw[i]);
        if (r.role == SummaryRole::Data) {
            // A part's 합계 adds its three whole-won costs, as the cost statement's [계] does.
            r.cost[3] = r.cost[0] + r.cost[1] + r.cost[2] + DirectRest(raw[0], raw[1], raw[2], raw[3]);
            for (int i = 0; i < 4; ++i) data[size_t(i)] += r.cost[size_t(i)];
        }
        if (r.role == SummaryRole::Total) r.cost = data;
        r.memo = q.FieldByIndex(kMemo).AsString();
        rows.push_back(std::move(r));
    }
    return rows;
}

// `column` holding one of `kinds`, as one comparison per kind: SQLite tests an IN list of three or
// more values by a lookup in a temporary index on every row, which costs the bulk scans below more.
template <std::size_t N>
QString KindAmongSql(const QString& column, const tv::data::KindSet<N>& kinds) {
    QStringList terms;
    for (const tv::data::RowKind k : kinds) terms << column + QStringLiteral(" = ") + KindSql(k);
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The weighted sums of the class-"S" rows per source, part or item, and kind: the bill (src 0,
// cd BP_Cd, when `parts`) and the alternative items (src 1, cd AM_Cd, when `items`). Kind "0"
// stands for the data kinds "0", "7" and "8" together; kinds "4" and "5" keep their own. The data
// kinds are summed per part along an index on the part, so that the bulk of the bill needs no
// sort; the few rows of kinds 4 and 5 come from a plain scan.
QString WeightedSumsSql(bool parts, bool items) {
    const auto source = [](const char* src, const char* table, const char* key, const char* p, bool on) {
        QStringList sums;
        for (const char* c : {"M", "L", "E", "T"})
            sums << QStringLiteral("EXACT_TOTAL(%1%2Cost * IFNULL(%1SumPQty, 1)) AS %3")
                        .arg(QLatin1String(p), QLatin1String(c), QString(QLatin1Char(c[0])).toLower());
        return QStringLiteral(
                   "SELECT %1 AS src, %3 AS cd, %10 AS kind, %5 FROM %2 "
                   "WHERE %4Class = %7 AND %8 %6 GROUP BY %3 "
                   "UNION ALL "
                   "SELECT %1, %3, %4Kind, %5 FROM %2 NOT INDEXED "
                   "WHERE %4Class = %7 AND %9 %6 GROUP BY %3, %4Kind")
            .arg(QLatin1String(src), QLatin1String(table), QLatin1String(key), QLatin1String(p),
                 sums.join(QStringLiteral(", ")), on ? QString() : QStringLiteral("AND 0"), kItemClassSql,
                 KindAmongSql(QLatin1String(p) + QStringLiteral("Kind"), kRolledUpItemKinds),
                 KindAmongSql(QLatin1String(p) + QStringLiteral("Kind"), kPsAndExcludedKinds))
            .arg(KindSql(RowKind::Work));
    };
    return source("0", "Bid_Detail", "BP_Cd", "BD_", parts) + QStringLiteral(" UNION ALL ") +
           source("1", "Alternative_Detail", "AM_Cd", "AD_", items);
}

// An overall table over the per-part sums `sums` of the parts that pass `partFilter` and of the
// items: the data rows (parts and/or items), "계", the separators and the trailing rows.
// sortByCode: data rows by part code, else by name.
QString OverallSql(const QString& sums, const QString& partFilter, bool withParts, bool withItems, bool classColumns,
                   bool sortByCode) {
    const QString total =
        QStringLiteral("EXACT_TOTAL(v.m) AS m, EXACT_TOTAL(v.l) AS l, EXACT_TOTAL(v.e) AS e, EXACT_TOTAL(v.t) AS t");
    QStringList parts;
    if (withParts)
        parts << QStringLiteral(
                     "SELECT '1' AS qz_Order, %1 AS qz_Sort, %2 AS qz_Class, %3 AS qz_PartName, 0 AS qz_Level, "
                     "%4 AS qz_Name, '' AS qz_Size, '1' AS qz_Qty, '식' AS qz_Unit, "
                     "v.m AS qz_MCost, v.l AS qz_LCost, v.e AS qz_ECost, v.t AS qz_TCost, '' AS qz_Memo "
                     "FROM v JOIN Bid_Part P ON P.BP_Cd = v.cd WHERE v.src = 0 AND v.kind = %5")
                     .arg(sortByCode ? QStringLiteral("P.BP_Cd") : QStringLiteral("0"),
                          classColumns
                              ? QStringLiteral("CASE WHEN P.BP_AlterYN = 'N' THEN '원안부분' ELSE '대안부분' END")
                              : QStringLiteral("''"),
                          classColumns ? FieldNameSql(QStringLiteral("P.BP_PartCd")) : QStringLiteral("''"),
                          classColumns ? QStringLiteral("P.BP_Name") : FieldNameSql(QStringLiteral("P.BP_PartCd")),
                          KindSql(RowKind::Work));
    if (withItems)
        parts << QStringLiteral(
                     "SELECT '1' AS qz_Order, 0 AS qz_Sort, '대안공종' AS qz_Class, %1 AS qz_PartName, 0 AS qz_Level, "
                     "M.AM_Name AS qz_Name, '' AS qz_Size, '1' AS qz_Qty, '식' AS qz_Unit, v.m, v.l, v.e, v.t, "
                     "'' AS qz_Memo FROM v JOIN Alternative_Master M ON M.AM_Cd = v.cd WHERE v.src = 1 AND v.kind = %2")
                     .arg(FieldNameSql(QStringLiteral("M.AM_PartCd")), KindSql(RowKind::Work));
    parts << QStringLiteral("SELECT '2', 0, '', '', 0, '계', '', '', '', 0, 0, 0, 0, ''");  // summed as read
    parts << kSeparatorsSql;
    for (const auto& [order, name, kind] : {std::tuple{QStringLiteral("4"), kPsRowName, RowKind::PsWorkType},
                                            std::tuple{QStringLiteral("5"), kExcludedRowName, RowKind::Excluded}})
        parts << QStringLiteral(
                     "SELECT '%1', 0, '', '', 0, '%2', '', '1', '식', m, l, e, t, '' FROM "
                     "(SELECT COUNT(*) AS n, %3 FROM v WHERE v.kind = %4) WHERE n > 0")
                     .arg(order, name, total, KindSql(kind));
    // w holds the sums of the bill; v those of the parts and items that exist and pass the filter.
    return QStringLiteral(
               "WITH w AS MATERIALIZED (%1), "
               "v AS (SELECT w.* FROM w JOIN Bid_Part P ON P.BP_Cd = w.cd WHERE w.src = 0 %2 "
               "UNION ALL SELECT w.* FROM w JOIN Alternative_Master M ON M.AM_Cd = w.cd WHERE w.src = 1) "
               "%3 ORDER BY qz_Order, qz_Sort, qz_Name")
        .arg(sums, partFilter, parts.join(QStringLiteral(" UNION ALL ")));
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

QString ApplyDetailTable(QString sql, PartClass cls) {
    const DetailTable t = DetailTableOf(cls);
    sql.replace(QLatin1String("{D}"), t.code);
    sql.replace(QLatin1String("{T}"), t.table);
    sql.replace(QLatin1String("{K}"), t.key);
    sql.replace(QLatin1String("{P}"), t.prefix);
    return sql;
}

// Every row of a part in code order, read along the index on (part, code) without a sort; the
// rows are told apart in C++ (RowRole), which spares SQLite a collated comparison per row.
const QString kPartRowsSql = QStringLiteral(
    "SELECT {P}Level, {P}Kind, {P}Class, {P}Name, {P}Size, {P}Qty, {P}Unit, {P}MCost, {P}LCost, {P}ECost, "
    "{P}TCost, {P}SumPQty, {P}Memo FROM {T} WHERE {K} = :p_Code ORDER BY {D}");
enum PartCol { kPLevel, kPKind, kPClass, kPName, kPSize, kPQty, kPUnit, kPMCost, kPWeight = kPMCost + 4, kPMemo };

// What a row of a part is to its tables, decided as SQLite compares the values: a level is a
// number (NULL, text and blobs match no level); kinds and classes are texts compared without
// regard to ASCII case.
struct RowRole {
    bool shown = false;  // a data row: kind "0", "7" or "8" down to the level asked for
    bool top = false;    // a data row of level 1, summed into "계"
    int trail = 0;       // 4 or 5: a class-"S" row of that kind, summed into the PS or excluded row
};
RowRole RoleOfRow(const tv::db::Field& level, const tv::db::Field& kind, const tv::db::Field& cls, int maxLevel) {
    RowRole role;
    const QVariant k = kind.Value();
    if (k.typeId() != QMetaType::QString) return role;
    const QString& kindText = *static_cast<const QString*>(k.constData());
    if (kindText.size() != 1) return role;
    using enum tv::data::RowKind;
    const char16_t kc = kindText.at(0).unicode();
    const tv::data::RowKind rowKind{kc};
    if (rowKind == Work || rowKind == PsItem || rowKind == Provided) {
        if (level.IsNumber()) {
            const double n = level.AsFloat();
            role.shown = n <= maxLevel;
            role.top = n == 1;
        }
    } else if (rowKind == PsWorkType || rowKind == Excluded) {
        const QVariant c = cls.Value();
        if (c.typeId() == QMetaType::QString) {
            const QString& classText = *static_cast<const QString*>(c.constData());
            if (tv::data::IsItemClass(classText)) role.trail = kc - u'0';
        }
    }
    return role;
}

// The names of the separator rows "3", one per QZ_Loop number below 4 in order; the third reads
// "(별도계산항목)".
std::vector<QString> SeparatorNames(tv::db::Connection& c) {
    tv::db::Query q(c);
    q.SetSQL(
        QStringLiteral("SELECT CASE WHEN QL_Num = 3 THEN '(별도계산항목)' ELSE '' END FROM QZ_Loop "
                       "WHERE QL_Num < 4 ORDER BY QL_Num"));
    q.Open();
    std::vector<QString> names;
    for (; !q.Eof(); q.Next()) names.push_back(q.FieldByIndex(0).AsString());
    return names;
}

// Exact sums of four amounts over rows, with their count.
struct AmountSums {
    std::array<tv::db::ExactSum, 4> sum;
    int n = 0;
    std::array<long double, 4> Won() const {
        std::array<long double, 4> out{};
        for (int i = 0; i < 4; ++i) out[i] = RoundWon(tv::db::RoundCurrency(sum[i].Value()));
        return out;
    }
};

// The largest text as SQLite's MAX compares texts without a collation (by their UTF-8 bytes);
// NULLs are left out.
class LargestText {
public:
    void Add(const tv::db::Field& f) {
        if (f.IsNull()) return;
        const QString text = f.AsString();
        const QByteArray bytes = text.toUtf8();
        if (!any_ || best_ < bytes) {
            best_ = bytes;
            text_ = text;
            any_ = true;
        }
    }
    const QString& Text() const { return text_; }

private:
    QByteArray best_;
    QString text_;
    bool any_ = false;
};

// Every row of a part in code order, read along the index on (part, code); the rows are told apart
// as in kPartRowsSql. The contract unit price also as SQLite's arithmetic takes it.
const QString kInciRowsSql = QStringLiteral(
    "SELECT BD_Level, BD_Kind, BD_Class, BD_Name, BD_Size, BD_Unit, BD_DetailCd, BD_TPrice, CAST(BD_TPrice AS REAL)"
    " FROM Bid_Detail WHERE BP_Cd = :p_Code ORDER BY BD_DetailCd");
enum InciCol { kILevel, kIKind, kIClass, kIName, kISize, kIUnit, kICode, kIPrice, kIPriceReal };

// The exact sums (as EXACT_TOTAL forms them) of every subcontract of a part per bill row, found by
// the bill row's code as SQLite compares codes: numbers by value, texts as they stand; NULL finds
// nothing. Read from the part's subcontracts down, without a sort.
class SubcontractSums {
public:
    struct Sums {
        tv::db::ExactSum qty, price, cost;
    };
    SubcontractSums(tv::db::Connection& c, const QString& code) {
        tv::db::Query q(c);
        q.SetSQL(QStringLiteral(
            "SELECT I.BD_DetailCd, CAST(I.ID_Qty AS REAL), CAST(I.ID_TPrice AS REAL), CAST(I.ID_TCost AS REAL)"
            " FROM Incidental_Master M CROSS JOIN Incidental_Detail I ON I.IM_Cd = M.IM_Cd WHERE M.BP_Cd = :p_Code"));
        q.SetParam(QStringLiteral("p_Code"), CodeValue(code));
        q.OpenForward();
        for (; !q.Eof(); q.Next()) {
            Sums* sums = Slot(q.FieldByIndex(0), true);
            if (!sums) continue;
            const auto add = [&q](int col, tv::db::ExactSum& sum) {
                const tv::db::Field f = q.FieldByIndex(col);
                if (!f.IsNull()) sum.Add(f.AsFloat());
            };
            add(1, sums->qty);
            add(2, sums->price);
            add(3, sums->cost);
        }
    }
    bool Empty() const { return numbers_.empty() && texts_.empty(); }
    const Sums* Find(const tv::db::Field& cd) { return Empty() ? nullptr : Slot(cd, false); }

private:
    Sums* Slot(const tv::db::Field& cd, bool make) {
        if (cd.IsNull()) return nullptr;
        if (cd.IsNumber()) {
            // Integers exactly (a long double holds every 64-bit integer), other reals as they are.
            const qint64 n = cd.AsInteger();
            const double d = cd.AsFloat();
            const long double key = double(n) == d ? static_cast<long double>(n) : static_cast<long double>(d);
            if (make) return &numbers_[key];
            const auto it = numbers_.find(key);
            return it == numbers_.end() ? nullptr : &it->second;
        }
        const QString key = cd.AsString();
        if (make) return &texts_[key];
        const auto it = texts_.find(key);
        return it == texts_.end() ? nullptr : &it.value();
    }
    std::unordered_map<long double, Sums> numbers_;
    QHash<QString, Sums> texts_;
};

// Hands rows on to a sink in batches: reading a part steps SQLite and converts its texts for a
// batch of rows, then the sink (a grid) takes them, so that neither runs between rows of the other.
template <typename Row>
class BatchedSink {
public:
    explicit BatchedSink(const RowSink<Row>& sink) : sink_(sink) { batch_.reserve(kBatch); }
    // The next row to fill in place; it is handed on with the rest of its batch.
    Row& Next() {
        if (batch_.size() == kBatch) Flush();
        return batch_.emplace_back();
    }
    void Flush() {
        for (Row& r : batch_) sink_.take(r);
        batch_.clear();
    }

private:
    // Of the sizes tried (16 to 256), the fewest first-level cache misses, instruction and data together.
    static constexpr std::size_t kBatch = 32;
    const RowSink<Row>& sink_;
    std::vector<Row> batch_;
};

// The number of rows of a part or item, so that a table is sized once before its rows are read
// (a large part's table would otherwise be copied into ever larger memory as it grows).
std::size_t DetailRowCount(tv::db::Connection& c, const QString& code, PartClass cls) {
    tv::db::Query q(c);
    q.SetSQL(ApplyDetailTable(QStringLiteral("SELECT COUNT(*) FROM {T} WHERE {K} = :p_Code"), cls));
    q.SetParam(QStringLiteral("p_Code"), CodeValue(code));
    q.Open();
    return std::size_t(std::max<qint64>(0, q.FieldByIndex(0).AsInteger()));
}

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
    switch (view) {
        case OverallView::Original:
            return RunSummary(c, OverallSql(WeightedSumsSql(true, false), {}, true, false, true, true));
        case OverallView::Alternative:
            return RunSummary(c, OverallSql(WeightedSumsSql(true, true), QStringLiteral("AND P.BP_AlterYN = 'N'"), true,
                                            true, true, false));
        case OverallView::ItemsOnly:
            return RunSummary(c, OverallSql(WeightedSumsSql(false, true), {}, false, true, true, false));
    }
    return {};
}

std::vector<SummaryRow> LoadProjTotalEst(tv::db::Connection& c) {
    return RunSummary(c, OverallSql(WeightedSumsSql(true, false), {}, true, false, false, false));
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

void ReadPartTotal(tv::db::Connection& c, const QString& code, PartClass cls, int level,
                   const RowSink<SummaryRow>& sink) {
    sink.reserve(DetailRowCount(c, code, cls) + 8);
    AmountSums total, trail[2];
    LargestText memo[2];
    {
        BatchedSink<SummaryRow> rows(sink);
        tv::db::Query q(c);
        q.SetSQL(ApplyDetailTable(kPartRowsSql, cls));
        q.SetParam(QStringLiteral("p_Code"), CodeValue(code));
        q.OpenForward();
        for (; !q.Eof(); q.Next()) {
            const RowRole role =
                RoleOfRow(q.FieldByIndex(kPLevel), q.FieldByIndex(kPKind), q.FieldByIndex(kPClass), level);
            const auto amount = [&q](int i) { return q.FieldByIndex(kPMCost + i).AsFloat(); };
            if (role.shown) {
                SummaryRow& r = rows.Next();
                r.level = int(q.FieldByIndex(kPLevel).AsInteger());
                r.name = q.FieldByIndex(kPName).AsString();
                r.size = q.FieldByIndex(kPSize).AsString();
                r.qty = q.FieldByIndex(kPQty).AsString();
                r.unit = q.FieldByIndex(kPUnit).AsString();
                for (int i = 0; i < 4; ++i) r.cost[i] = TruncWon(amount(i));
                r.memo = q.FieldByIndex(kPMemo).AsString();
            }
            if (role.top) {
                // "계" adds the level-1 rows as they show, in whole won.
                for (int i = 0; i < 4; ++i) total.sum[i].Add(double(TruncWon(amount(i))));
            } else if (role.trail) {
                // The weight of a row: its multiplier, 1 when it has none.
                const tv::db::Field w = q.FieldByIndex(kPWeight);
                const double weight = w.IsNull() ? 1.0 : w.AsFloat();
                AmountSums& t = trail[role.trail - 4];
                for (int i = 0; i < 4; ++i) t.sum[i].Add(amount(i) * weight);
                ++t.n;
                memo[role.trail - 4].Add(q.FieldByIndex(kPMemo));
            }
        }
        rows.Flush();
    }
    SummaryRow sum;
    sum.role = SummaryRole::Total;
    sum.name = kTotalRowName;
    sum.cost = total.Won();
    sink.take(sum);
    for (const QString& name : SeparatorNames(c)) {
        SummaryRow r;
        r.role = SummaryRole::Separator;
        r.name = name;
        sink.take(r);
    }
    for (int k = 0; k < 2; ++k) {
        if (trail[k].n == 0) continue;
        SummaryRow r;
        r.role = k == 0 ? SummaryRole::Ps : SummaryRole::Excluded;
        r.name = k == 0 ? kPsRowName : kExcludedRowName;
        r.qty = QStringLiteral("1");
        r.unit = QStringLiteral("식");
        r.cost = trail[k].Won();
        r.memo = memo[k].Text();
        sink.take(r);
    }
}

std::vector<SummaryRow> LoadPartTotal(tv::db::Connection& c, const QString& code, PartClass cls, int level) {
    std::vector<SummaryRow> rows;
    ReadPartTotal(
        c, code, cls, level,
        {[&rows](std::size_t n) { rows.reserve(n); }, [&rows](SummaryRow& r) { rows.push_back(std::move(r)); }});
    return rows;
}

void ReadInciPartTotal(tv::db::Connection& c, const QString& code, PartClass cls, int level,
                       const RowSink<InciRow>& sink) {
    if (cls == PartClass::Item) return sink.reserve(0);
    sink.reserve(DetailRowCount(c, code, cls) + 8);
    AmountSums total, trail[2];
    {
        SubcontractSums subcontracts(c, code);
        BatchedSink<InciRow> rows(sink);
        tv::db::Query q(c);
        q.SetSQL(kInciRowsSql);
        q.SetParam(QStringLiteral("p_Code"), CodeValue(code));
        q.OpenForward();
        for (; !q.Eof(); q.Next()) {
            const RowRole role =
                RoleOfRow(q.FieldByIndex(kILevel), q.FieldByIndex(kIKind), q.FieldByIndex(kIClass), level);
            AmountSums* sums = role.top ? &total : role.trail ? &trail[role.trail - 4] : nullptr;
            if (!role.shown && !sums) continue;
            // Contract unit price, that price times the subcontracted quantity, the subcontract sums;
            // NULL reads as 0 and a row without subcontracts is taken at quantity 0.
            const SubcontractSums::Sums* sub = subcontracts.Find(q.FieldByIndex(kICode));
            const double qty = sub ? sub->qty.Value() : 0.0;
            const tv::db::Field price = q.FieldByIndex(kIPriceReal);
            const std::array<double, 4> value = {q.FieldByIndex(kIPrice).AsFloat(),
                                                 price.IsNull() ? 0.0 : price.AsFloat() * qty,
                                                 sub ? sub->price.Value() : 0.0, sub ? sub->cost.Value() : 0.0};
            if (role.shown) {
                InciRow& r = rows.Next();
                r.level = int(q.FieldByIndex(kILevel).AsInteger());
                r.name = q.FieldByIndex(kIName).AsString();
                r.size = q.FieldByIndex(kISize).AsString();
                r.unit = q.FieldByIndex(kIUnit).AsString();
                if (sub) r.qty = tv::db::RealText(qty);
                for (int i = 0; i < 4; ++i) r.value[i] = RoundWon(tv::db::RoundCurrency(value[i]));
            }
            if (!sums) continue;
            // "계" adds the level-1 rows as they show, in whole won; the PS and excluded sums are
            // rounded once.
            for (int i = 0; i < 4; ++i)
                sums->sum[i].Add(role.top ? double(RoundWon(tv::db::RoundCurrency(value[i]))) : value[i]);
            ++sums->n;
        }
        rows.Flush();
    }
    InciRow sum;
    sum.role = SummaryRole::Total;
    sum.name = kTotalRowName;
    sum.value = total.Won();
    sink.take(sum);
    for (const QString& name : SeparatorNames(c)) {
        InciRow r;
        r.role = SummaryRole::Separator;
        r.name = name;
        sink.take(r);
    }
    for (int k = 0; k < 2; ++k) {
        if (trail[k].n == 0) continue;
        InciRow r;
        r.role = k == 0 ? SummaryRole::Ps : SummaryRole::Excluded;
        r.name = k == 0 ? kPsRowName : kExcludedRowName;
        r.unit = QStringLiteral("식");
        r.qty = QStringLiteral("1");
        r.value = trail[k].Won();
        sink.take(r);
    }
}

std::vector<InciRow> LoadInciPartTotal(tv::db::Connection& c, const QString& code, PartClass cls, int level) {
    std::vector<InciRow> rows;
    ReadInciPartTotal(
        c, code, cls, level,
        {[&rows](std::size_t n) { rows.reserve(n); }, [&rows](InciRow& r) { rows.push_back(std::move(r)); }});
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
