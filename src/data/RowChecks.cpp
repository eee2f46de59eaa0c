#include "data/RowChecks.h"

#include "data/BidInfo.h"
#include "data/BidSchema.h"
#include "data/BillRow.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tv::data {

namespace {

// The rows of one table that a check reads: an SQL condition on its columns with its parameters,
// bound by name (every row when the condition is empty).
struct RowScope {
    QString where;
    QVariantMap params;
};

// How the program forms the figures of a table's item rows from their quantity and unit prices.
enum class ItemFigures : quint8 {
    None,    // it forms none (a subcontract's import keeps the costs its workbook gives)
    Recalc,  // as the whole-bid recalculation, by the bid's input type (ItemPrices, ItemCosts)
    Import,  // as the alternative text import: split unless a total price alone, from the
             // quantity and prices to four decimals
};

// How a fault names a row of a table: its label, key columns and name column; for a bill row
// its level and class, and how its items' figures are formed.
struct RowNaming {
    const char* table;
    const char* label;  // the table in the user's words, nullptr for none
    std::initializer_list<const char*> keys;
    const char* name;            // nullptr for none
    const char* level;           // the level of a bill row, nullptr for none
    const char* cls = nullptr;   // the class of a bill row, nullptr for none
    const char* item = nullptr;  // the prefix of an item's kind, quantity and price columns ("BD_")
    ItemFigures figures = ItemFigures::None;
};

using enum ItemFigures;
const RowNaming kNamings[] = {
    {kTblBidDetail, "입찰내역", {"BP_Cd", "BD_DetailCd"}, "BD_Name", "BD_Level", "BD_Class", "BD_", Recalc},
    {kTblAlternativeDetail, "대안입찰내역", {"AM_Cd", "AD_DetailCd"}, "AD_Name", "AD_Level", "AD_Class", "AD_", Import},
    {kTblIncidentalDetail, "부대입찰내역", {"IM_Cd", "BD_DetailCd"}, "ID_Name", "ID_Level", "ID_Class"},
    {kTblBidPart, "부분", {"BP_Cd"}, "BP_Name", nullptr},
    {kTblIncidentalMaster, "하도급", {"IM_Cd"}, "IM_CoName", nullptr},
    {kTblBidInfo, "입찰정보", {}, nullptr, nullptr},
    {kTblBidEstimateInfo, nullptr, {"BE_EstimateGJ"}, nullptr, nullptr},
    {kTblAcode, nullptr, {"A_NO"}, "A_DES", nullptr},
    {kTblBidDanGa, nullptr, {"BR_No", "BDG_Cd"}, "BDG_Detail", nullptr},
};

// What opens a fault of a row: "입찰내역(Bid_Detail) 부분코드 1, 상세코드 300 「거푸집」"; without a
// name when `name` is null.
QString RowText(const RowNaming& n, const QStringList& keys, const QString& name) {
    const QString table = QLatin1String(n.table);
    QString text = table;
    if (n.label) text = QString::fromUtf8(n.label) + u'(' + text + u')';
    QStringList shown;
    for (int k = 0; k < keys.size(); ++k)
        shown << BidColumnLabel(table, QLatin1String(*(n.keys.begin() + k))) + u' ' + QuotedText(keys[k]);
    if (!shown.isEmpty()) text += u' ' + shown.join(QStringLiteral(", "));
    if (!name.isNull()) text += QStringLiteral(" 「") + QuotedText(name) + QStringLiteral("」");
    return text;
}

// The key values of the current row, as read.
QStringList RowKeys(const tv::db::Query& q, int keyCount) {
    QStringList keys;
    for (int k = 0; k < keyCount; ++k) keys << q.FieldByIndex(k).AsString();
    return keys;
}

// RowText of the current row: its keys, then its name when `named`.
QString RowText(const RowNaming& n, const tv::db::Query& q, int keyCount, bool named) {
    QString name;
    if (named) name = q.FieldByIndex(keyCount).AsString() + QStringLiteral("");  // never null
    return RowText(n, RowKeys(q, keyCount), name);
}

// A number as a fault quotes it: whole numbers in digits, infinities in words, others as short
// as they read back.
QString NumberText(double v) {
    if (std::isinf(v)) return v < 0 ? QStringLiteral("-무한대") : QStringLiteral("무한대");
    if (v == std::trunc(v) && std::fabs(v) < 1e18) return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The fault of a number field, empty when it reads as a number in range or as an empty text.
QString AmountFault(const tv::db::Field& f) {
    if (f.IsNull()) return {};
    if (f.IsNumber()) {
        const double v = f.AsFloat();
        if (InAmountRange(v)) return {};
        return QStringLiteral("값 %1은(는) 범위를 벗어납니다. ").arg(NumberText(v)) + AmountRangeText();
    }
    if (f.Value().typeId() != QMetaType::QString) return QStringLiteral("값은 숫자가 아닙니다.");  // a blob
    const QString text = f.AsString().trimmed();
    if (text.isEmpty()) return {};
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return QStringLiteral("값 \"%1\"은(는) 숫자가 아닙니다.").arg(QuotedText(text));
    if (InAmountRange(v)) return {};
    return QStringLiteral("값 \"%1\"은(는) 범위를 벗어납니다. ").arg(QuotedText(text)) + AmountRangeText();
}

// How a fault names a number column of a row. A group row's prices and costs are the sums of
// the rows below it, named as the amount they sum.
QString ColumnText(const QString& table, const QString& column, bool group) {
    if (!group) return BidColumnLabel(table, column);
    QString cost = column;
    cost.replace(QStringLiteral("Price"), QStringLiteral("Cost"), Qt::CaseInsensitive);
    if (!cost.contains(QStringLiteral("Cost"), Qt::CaseInsensitive)) return BidColumnLabel(table, column);
    return QStringLiteral("하위 내역을 합한 ") + BidColumnLabel(table, cost);
}

const RowNaming* NamingOf(const QString& table) {
    for (const RowNaming& n : kNamings)
        if (table.compare(QLatin1String(n.table), Qt::CaseInsensitive) == 0) return &n;
    return nullptr;
}

// The bid's input type as the open bid reads it: BI_InputType of Bid_Info's first row.
bool SplitPrices(tv::db::Query& q) {
    if (!ColumnsOf(q, QLatin1String(kTblBidInfo)).contains(QStringLiteral("bi_inputtype"))) return false;
    q.SetSQL(QStringLiteral("SELECT BI_InputType FROM Bid_Info LIMIT 1"));
    q.Open();
    const bool split = !q.Eof() && SplitPriceInput(q.FieldByIndex(0).AsString());
    q.Close();
    return split;
}

// The fault of a bill row's level, empty when it is a number from 1 to kMaxBillLevel; a text that
// reads as a number is that number.
QString LevelFault(const tv::db::Field& f) {
    const QString empty = QStringLiteral("레벨이 비어 있습니다.");
    if (f.IsNull()) return empty;
    double v = 0;
    QString shown;
    if (f.IsNumber()) {
        v = f.AsFloat();
        shown = f.AsString();
    } else {
        if (f.Value().typeId() != QMetaType::QString) return QStringLiteral("레벨은 숫자가 아닙니다.");  // a blob
        shown = f.AsString().trimmed();
        if (shown.isEmpty()) return empty;
        bool ok = false;
        v = shown.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return QStringLiteral("레벨 \"%1\"은(는) 숫자가 아닙니다.").arg(QuotedText(shown));
    }
    if (v > double(kMaxBillLevel))
        return QStringLiteral("레벨 %1은(는) %2을(를) 넘을 수 없습니다.").arg(QuotedText(shown)).arg(kMaxBillLevel);
    if (v < 1) return QStringLiteral("레벨 %1은(는) 1보다 작을 수 없습니다.").arg(QuotedText(shown));
    return {};
}

// A figure as a store of amounts keeps it, to four decimals.
bool StoredInRange(long double v) { return InAmountRange(tv::db::RoundCurrency(double(v))); }

// The fault of an item row's figures that the program forms from its quantity and prices
// (M L E T, as read), empty when they lie in the range: the total price the recalculation makes
// from the split prices, then the costs.
QString ItemFault(const QString& table, const char* item, ItemFigures figures, bool splitPrices, long double qty,
                  const std::array<long double, 4>& prices) {
    std::array<long double, 4> costs;
    if (figures == ItemFigures::Recalc) {
        const std::array<long double, 4> kept = ItemPrices(prices, splitPrices);
        if (!StoredInRange(kept[3])) {
            const auto label = [&](const char* column) {
                return BidColumnLabel(table, QLatin1String(item) + QLatin1String(column));
            };
            return QStringLiteral("%1, %2, %3을(를) 합한 %4이(가) 범위를 벗어납니다. ")
                       .arg(label("MPrice"), label("LPrice"), label("EPrice"), label("TPrice")) +
                   AmountRangeText();
        }
        costs = ItemCosts(qty, kept, splitPrices);
    } else {
        std::array<long double, 4> rounded;
        for (size_t k = 0; k < 4; ++k) rounded[k] = tv::db::RoundCurrency(double(prices[k]));
        costs = ItemCosts(tv::db::RoundCurrency(double(qty)), rounded, AlterItemSplitPrices(prices));
    }
    for (const long double c : costs)
        if (!StoredInRange(c))
            return QStringLiteral("수량과 단가로 계산한 금액이 범위를 벗어납니다. ") + AmountRangeText();
    return {};
}

// The faulty rows of one table: its level or a number, and on an item row the figures the
// program forms from its quantity and prices (ItemFault). The rows that may be at fault are
// picked in one pass of SQL (comparisons only, the cheapest it has); here they are read as the
// program reads them. Each row is visited with its first fault.
void VisitTableFaults(tv::db::Query& q, const RowNaming& n, const RowFaultVisitor& visit, const RowScope& scope = {}) {
    const QString table = QLatin1String(n.table);
    const QSet<QString> has = ColumnsOf(q, table);
    if (has.isEmpty()) return;
    const auto present = [&](const QString& column) { return has.contains(column.toLower()); };
    const auto presentC = [&](const char* column) { return column && present(QString::fromLatin1(column)); };
    QStringList select, amounts, picks;
    int keyCount = 0;
    for (const char* key : n.keys) {
        if (!presentC(key)) break;
        select << QLatin1String(key);
        ++keyCount;
    }
    const bool named = presentC(n.name);
    if (named) select << QLatin1String(n.name);
    const bool classed = presentC(n.cls);
    if (classed) select << QLatin1String(n.cls);
    for (const ColumnDef& c : BidTableColumns(table))
        if (c.type == ColumnType::Real && presentC(c.name)) amounts << QLatin1String(c.name);
    // An item row's kind, and its quantity and prices by their place among the amounts.
    const QString prefix = QLatin1String(n.item);
    const QString kind = prefix + QStringLiteral("Kind");
    std::array<int, 5> cost{-1, -1, -1, -1, -1};  // Qty, MPrice, LPrice, EPrice, TPrice
    const bool costed = classed && n.figures != ItemFigures::None && present(kind) && [&] {
        const char* names[] = {"Qty", "MPrice", "LPrice", "EPrice", "TPrice"};
        for (size_t k = 0; k < cost.size(); ++k) cost[k] = int(amounts.indexOf(prefix + QLatin1String(names[k])));
        return std::find(cost.begin(), cost.end(), -1) == cost.end();
    }();
    if (costed) select << kind;
    const bool leveled = presentC(n.level);
    if (leveled) {
        select << QLatin1String(n.level);
        // Every level that is no number (NULL, a text, a blob: each compares at or above the
        // empty text), and each number out of bounds.
        picks << QStringLiteral("%1 IS NULL OR %1 > %2 OR %1 < 1 OR %1 >= ''")
                     .arg(QLatin1String(n.level))
                     .arg(kMaxBillLevel);
    }
    // Picks every text and blob, infinity and each number out of range; the bound is the largest
    // double below the limit, so that the limit itself is picked.
    if (!amounts.isEmpty()) picks << QStringLiteral("OUTSIDE(:p_Bound, %1)").arg(amounts.join(QStringLiteral(", ")));
    // Picks an item whose products or price sum come near the limit, whatever the input type;
    // near enough that the program's reading (to four decimals) cannot lift a figure past it.
    if (costed)
        picks << QStringLiteral(
                     "(%1 = %2 AND OUTSIDE(:p_CostBound, %3Qty * %3MPrice, %3Qty * %3LPrice, %3Qty * %3EPrice, "
                     "%3Qty * %3TPrice, %3MPrice + %3LPrice + %3EPrice, %3Qty * (%3MPrice + %3LPrice + %3EPrice)))")
                     .arg(QLatin1String(n.cls), kItemClassSql, prefix);
    if (picks.isEmpty()) return;
    const bool split = n.figures == ItemFigures::Recalc && costed && SplitPrices(q);
    QString where = picks.join(QStringLiteral(" OR "));
    if (!scope.where.isEmpty()) where = u'(' + scope.where + QStringLiteral(") AND (") + where + u')';
    q.SetSQL(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg((select + amounts).join(QStringLiteral(", ")), table, where));
    if (!amounts.isEmpty()) q.SetParam(QStringLiteral("p_Bound"), std::nextafter(double(kAmountLimit), 0.0));
    if (costed) q.SetParam(QStringLiteral("p_CostBound"), double(kAmountLimit) * 0.999);
    for (auto it = scope.params.cbegin(); it != scope.params.cend(); ++it) q.SetParam(it.key(), it.value());
    q.OpenForward();
    const int clsAt = keyCount + (named ? 1 : 0);
    const int first = int(select.size());
    for (; !q.Eof(); q.Next()) {
        QString fault;
        if (leveled) {
            const QString why = LevelFault(q.FieldByIndex(first - 1));
            if (!why.isEmpty()) fault = RowText(n, q, keyCount, named) + QStringLiteral(": ") + why;
        }
        const QString cls = classed ? q.FieldByIndex(clsAt).AsString() : QString();
        const bool group = IsGroupClass(cls);
        for (int k = 0; k < amounts.size() && fault.isEmpty(); ++k) {
            const QString why = AmountFault(q.FieldByIndex(first + k));
            if (!why.isEmpty())
                fault = RowText(n, q, keyCount, named) + QStringLiteral(": ") + ColumnText(table, amounts[k], group) +
                        u' ' + why;
        }
        if (fault.isEmpty() && costed && IsPricedItem(cls, q.FieldByIndex(clsAt + 1).AsString())) {
            const long double qty = q.FieldByIndex(first + cost[0]).AsFloat();
            std::array<long double, 4> prices{};
            for (size_t k = 0; k < 4; ++k) prices[k] = q.FieldByIndex(first + cost[k + 1]).AsFloat();
            const QString why = ItemFault(table, n.item, n.figures, split, qty, prices);
            if (!why.isEmpty()) fault = RowText(n, q, keyCount, named) + QStringLiteral(": ") + why;
        }
        if (!fault.isEmpty() && !visit(RowFault{RowKeys(q, keyCount), fault})) break;
    }
    q.Close();
}

// Whether a unique index of Bid_Detail (its key, as the program writes it) keeps its keys apart.
bool KeysAreUnique(tv::db::Query& q) {
    q.SetSQL(
        QStringLiteral("SELECT il.name, COUNT(*), SUM(lower(ii.name) IN ('bp_cd', 'bd_detailcd')) "
                       "FROM pragma_index_list('Bid_Detail') AS il, pragma_index_info(il.name) AS ii "
                       "WHERE il.\"unique\" = 1 AND il.partial = 0 GROUP BY il.name"));
    q.Open();
    bool unique = false;
    for (; !q.Eof() && !unique; q.Next()) unique = q.FieldByIndex(1).AsInteger() == q.FieldByIndex(2).AsInteger();
    q.Close();
    return unique;
}

// Each Bid_Detail key that more than one row holds.
void VisitDuplicateKeys(tv::db::Query& q, const RowFaultVisitor& visit) {
    const RowNaming& n = kNamings[0];
    const QSet<QString> has = ColumnsOf(q, QLatin1String(n.table));
    if (!has.contains(QStringLiteral("bp_cd")) || !has.contains(QStringLiteral("bd_detailcd"))) return;
    if (KeysAreUnique(q)) return;
    q.SetSQL(
        QStringLiteral("SELECT BP_Cd, BD_DetailCd, COUNT(*) FROM Bid_Detail GROUP BY BP_Cd, BD_DetailCd "
                       "HAVING COUNT(*) > 1"));
    q.OpenForward();
    for (; !q.Eof(); q.Next()) {
        const QString fault =
            RowText(n, q, 2, false) + QStringLiteral(": 같은 코드의 행이 %1개 있습니다. 코드마다 행은 하나여야 합니다.")
                                          .arg(q.FieldByIndex(2).AsInteger());
        if (!visit(RowFault{RowKeys(q, 2), fault})) break;
    }
    q.Close();
}

// The first faulty row of `table` (one of kNamings) that `scope` selects, in BidRowsFault's words;
// an empty text when there is none.
RowFault TableRowFault(tv::db::Connection& db, const char* table, const RowScope& scope) {
    const RowNaming* n = NamingOf(QLatin1String(table));
    if (!n) return {};
    tv::db::Query q(db);
    RowFault fault;
    VisitTableFaults(
        q, *n,
        [&fault](const RowFault& f) {
            fault = f;
            return false;
        },
        scope);
    return fault;
}

}  // namespace

QSet<QString> ColumnsOf(tv::db::Query& q, const QString& table) {
    QSet<QString> columns;
    q.SetSQL(QStringLiteral("SELECT name FROM pragma_table_info(:p_Table)"));
    q.SetParam(QStringLiteral("p_Table"), table);
    q.Open();
    for (; !q.Eof(); q.Next()) columns.insert(q.FieldByIndex(0).AsString().toLower());
    q.Close();
    return columns;
}

QString RowNameText(const QString& table, const QStringList& keys, const QString& name) {
    const RowNaming* n = NamingOf(table);
    if (!n) return table;
    return RowText(*n, keys.mid(0, qsizetype(n->keys.size())), name);
}

RangeFault::RangeFault(const QString& lead, const QString& fault)
    : RuleError(lead.isEmpty() ? fault : lead + u'\r' + fault), fault_(fault) {}

RangeFault::RangeFault(const QString& lead, const RowFault& fault) : RangeFault(lead, fault.text) {
    keys_ = fault.keys;
}

RangeFault::RangeFault(const QString& lead, const RangeFault& fault) : RangeFault(lead, fault.Fault()) {
    keys_ = fault.Keys();
}

void VisitRowFaults(tv::db::Connection& db, const QString& table, const RowFaultVisitor& visit) {
    tv::db::Query q(db);
    bool more = true;
    const RowFaultVisitor until = [&](const RowFault& f) { return more = visit(f); };
    if (const RowNaming* n = NamingOf(table)) VisitTableFaults(q, *n, until);
    if (more && table.compare(QLatin1String(kTblBidDetail), Qt::CaseInsensitive) == 0) VisitDuplicateKeys(q, until);
}

QString BidRowsFault(tv::db::Connection& db) {
    tv::db::Query q(db);
    QString fault;
    const RowFaultVisitor first = [&fault](const RowFault& f) {
        fault = f.text;
        return false;
    };
    for (const RowNaming& n : kNamings) {
        VisitTableFaults(q, n, first);
        if (!fault.isEmpty()) return fault;
    }
    VisitDuplicateKeys(q, first);
    return fault;
}

const std::vector<CheckedTable>& CheckedTables() {
    static const std::vector<CheckedTable> tables = [] {
        std::vector<CheckedTable> all;
        for (const RowNaming& n : kNamings) {
            CheckedTable t{QLatin1String(n.table), {}};
            for (const ColumnDef& c : BidTableColumns(t.name))
                if (c.type == ColumnType::Real) t.numbers << QLatin1String(c.name);
            all.push_back(std::move(t));
        }
        return all;
    }();
    return tables;
}

WrittenRow::WrittenRow(std::initializer_list<QVariant> keys) {
    for (const QVariant& k : keys)
        if (count_ < int(keys_.size())) keys_[size_t(count_++)] = k;
}

WrittenRow WrittenRow::Rowid(qint64 rowid) {
    WrittenRow row;
    row.keys_[0] = rowid;
    row.count_ = 1;
    row.rowid_ = true;
    return row;
}

namespace {

// The first number bound to `q` that lies out of the range of amounts; null when there is none.
std::optional<double> NumberOutOfRange(const tv::db::Query& q) {
    for (int k = 0; k < q.ParamCount(); ++k) {
        const QVariant& v = q.ParamAt(k);
        switch (v.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                if (!InAmountRange(v.toDouble())) return v.toDouble();
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace

int RangeChecked(tv::db::Query& q, const char* table, const WrittenRow& row) {
    const std::optional<double> outside = NumberOutOfRange(q);
    if (!outside) return q.ExecSQL();
    RowScope scope;
    QStringList keys;
    const RowNaming* n = NamingOf(QLatin1String(table));
    if (row.rowid_) {
        scope = RowScope{QStringLiteral("rowid = :p_WrittenRowid"), {{QStringLiteral("p_WrittenRowid"), row.keys_[0]}}};
    } else if (n) {
        QStringList where;
        auto key = n->keys.begin();
        for (int k = 0; k < row.count_ && key != n->keys.end(); ++k, ++key) {
            const QString param = QStringLiteral("p_WrittenKey%1").arg(k);
            where << QLatin1String(*key) + QStringLiteral(" = :") + param;
            scope.params.insert(param, row.keys_[size_t(k)]);
            keys << row.keys_[size_t(k)].toString();
        }
        scope.where = where.join(QStringLiteral(" AND "));
    }
    RowFault fault;
    {
        tv::db::Transaction probe(q.DbConnection(), tv::db::Transaction::Nesting::Savepoint);
        q.ExecSQL();
        if (n && !scope.where.isEmpty()) fault = TableRowFault(q.DbConnection(), table, scope);
    }
    if (!fault.text.isEmpty()) throw RangeFault({}, fault);
    // What the opening cannot see, such as NaN (stored as NULL), is named with the row written.
    const QString value =
        std::isnan(*outside) ? QStringLiteral("숫자가 아닌 값") : QStringLiteral("값 ") + NumberText(*outside);
    fault.keys = keys;
    fault.text = RowNameText(QLatin1String(table), keys, QString()) +
                 QStringLiteral(": %1은(는) 범위를 벗어납니다. ").arg(value) + AmountRangeText();
    throw RangeFault({}, fault);
}

}  // namespace tv::data
