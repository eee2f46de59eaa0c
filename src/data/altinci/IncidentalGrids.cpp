/*
 * Fills and edits the grids of the subcontract window and dialog: the bid's parts, a part's
 * subcontracts, a subcontract's rows, and the split grid. The split grid sets each bill row of a
 * part against what all the subcontracts take of it. Each Setup function gives a grid its columns
 * and blank rows, and each Load function rebuilds the rows between beginUpdate and endUpdate. The
 * rows come from queries on Bid_Detail, Incidental_Master and Incidental_Detail. Entry functions
 * store one typed value through SetPrice, SetQuantity or SetProvided, update or re-read the
 * affected rows, and turn a RuleError into a refused EntryResult. The Look functions choose bold
 * and tone from each row's class and kind.
 */
#include "data/altinci/IncidentalGrids.h"
#include "data/altinci/IncidentalView.h"

#include "data/BillRow.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QHash>
#include <cmath>

using tv::data::kGroupClassSql;
using tv::data::KindSql;
using tv::data::kItemClassSql;

namespace tv::altinci {

using tv::data::IndentedName;
using tv::data::IsGroupClass;
using tv::data::IsKind;
using tv::data::IsKindIn;
using tv::data::IsLockedKind;
using tv::data::IsSundryKind;
using tv::data::RowKind;
using tv::db::Query;
using tv::grid::GridModel;

namespace {

QString S(const char* latin) { return QString::fromLatin1(latin); }

// True only when truncation changes the value. For example, 2.5 gives true and 3 gives false.
bool HasFraction(long double v) { return std::fabs(double(v - std::trunc(v))) > 0; }

// Leaves header row 0 and a cleared row 1, so a grid always keeps one data row even when nothing
// is loaded.
void Blank(GridModel& grid) {
    grid.setRowCount(2);
    grid.clearRows(1, 1);
}

}  // namespace

// Whole numbers print with no decimals. Fractional quantities use the (1, 7) mask and fractional
// prices the (1, 6) mask.
QString FormatQuantity(long double v) { return HasFraction(v) ? FormatFloatMask(v, 1, 7) : FormatFloatMask(v, 0, 0); }
QString FormatPrice(long double v) { return HasFraction(v) ? FormatFloatMask(v, 1, 6) : FormatFloatMask(v, 0, 0); }
QString FormatWon(long double v) { return FormatFloatMask(v, 0, 0); }

// ---- the window -------------------------------------------------------------------------------

void SetupPartGrid(GridModel& grid) {
    grid.setColumns(PartGridColumns());
    grid.setFixedColumns(1);
    Blank(grid);
}

void SetupListGrid(GridModel& grid) {
    grid.setColumns(ListGridColumns());
    Blank(grid);
}

void SetupDetailGrid(GridModel& grid) {
    grid.setColumns(DetailGridColumns());
    grid.setFixedColumns(1);
    Blank(grid);
}

void LoadPartGrid(Tdm_Main& dm, GridModel& grid) {
    const std::vector<BidPartRow> parts = LoadBidParts(dm);
    grid.beginUpdate();
    Blank(grid);
    // Data starts at row 1, and at least two rows remain when the part list is empty.
    grid.setRowCount(std::max<int>(2, int(parts.size()) + 1));
    int r = 1;
    for (const BidPartRow& p : parts) {
        grid.setCell(QStringLiteral("BP_Cd"), r, p.cd);
        grid.setCell(QStringLiteral("qz_PartName"), r, PartName(p.partCd));
        grid.setCell(QStringLiteral("BP_Name"), r, p.name);
        grid.setCell(QStringLiteral("BP_AlterYN"), r, p.alterYN);
        // A zero amount shows as an empty cell.
        grid.setCell(QStringLiteral("qz_TCost"), r, p.amount == 0 ? QString() : FormatWon(p.amount));
        grid.setCell(QStringLiteral("BP_ChgrName"), r, p.chgrName);
        grid.setCell(QStringLiteral("BP_ChgrTel"), r, p.chgrTel);
        grid.setCell(QStringLiteral("BP_Level"), r, p.level);
        grid.setCell(QStringLiteral("BP_Memo"), r, p.memo);
        ++r;
    }
    grid.endUpdate();
}

void LoadListGrid(Tdm_Main& dm, GridModel& grid, const QString& bpCd) {
    grid.beginUpdate();
    Blank(grid);
    // A blank part code leaves only the blank row.
    if (!bpCd.trimmed().isEmpty()) {
        const std::vector<SubcontractRow> rows = LoadSubcontracts(dm, bpCd);
        // The part's amount is the same for every subcontract row, so it is read and formatted
        // once.
        const QString contact = FormatWon(PartAmount(dm, bpCd));
        grid.setRowCount(std::max<int>(2, int(rows.size()) + 1));
        int r = 1;
        for (const SubcontractRow& s : rows) {
            grid.setCell(QStringLiteral("BP_Cd"), r, s.bpCd);
            grid.setCell(QStringLiteral("IM_Cd"), r, s.imCd);
            grid.setCell(QStringLiteral("IM_CoName"), r, s.coName);
            grid.setCell(QStringLiteral("IM_ReprName"), r, s.reprName);
            grid.setCell(QStringLiteral("IM_LicKind"), r, s.licKind);
            grid.setCell(QStringLiteral("qz_ParValue"), r, FormatWon(s.parValue));
            grid.setCell(QStringLiteral("IM_SelectMethod"), r, s.selectMethod);
            grid.setCell(QStringLiteral("IM_GongJong"), r, s.gongJong);
            grid.setCell(QStringLiteral("IM_Unit"), r, s.unit);
            grid.setCell(QStringLiteral("qz_ContactMoney"), r, contact);
            grid.setCell(QStringLiteral("qz_EarnestMoney"), r, FormatWon(s.contract));
            grid.setCell(QStringLiteral("qz_ProvMoney"), r, FormatWon(s.provided));
            grid.setCell(QStringLiteral("IM_Remark"), r, s.remark);
            grid.setCell(QStringLiteral("IM_Memo"), r, s.memo);
            ++r;
        }
    }
    grid.endUpdate();
}

int LoadDetailGrid(Tdm_Main& dm, GridModel& grid, const QString& bpCd, const QString& imCd) {
    grid.beginUpdate();
    Blank(grid);
    // With either code blank the grid stays blank and 0 rows are reported. endUpdate still
    // balances the beginUpdate above.
    if (bpCd.trimmed().isEmpty() || imCd.trimmed().isEmpty()) {
        grid.endUpdate();
        return 0;
    }
    const qint64 bp = bpCd.trimmed().toLongLong(), im = imCd.trimmed().toLongLong();
    // What the part's other subcontracts hold of each row, added to the row's own amount.
    QHash<qint64, double> others;
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral(
        "SELECT x.BD_DetailCd, EXACT_TOTAL(x.ID_TCost) FROM Incidental_Master m JOIN Incidental_Detail x "
        "ON x.IM_Cd = m.IM_Cd WHERE m.BP_Cd = :p_BP_Cd AND m.IM_Cd <> :p_IM_Cd GROUP BY x.BD_DetailCd"));
    q.SetParam(QStringLiteral("p_BP_Cd"), bp);
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.Open();
    for (int i = 0; i < q.RecordCount(); ++i, q.Next())
        others.insert(q.FieldByIndex(0).AsInteger(), q.FieldByIndex(1).AsFloat());
    // The LEFT JOIN keeps detail rows that have no bill row; their bill fields come back NULL.
    // qz_Whole is the bill quantity times the multiplier, with a NULL multiplier taken as 1.
    q.SetSQL(QStringLiteral(
        "SELECT d.BD_DetailCd, d.IM_Cd, d.BD_PCd, d.ID_Class, d.ID_Kind, d.ID_SundryPos, d.ID_Level, d.ID_Name, "
        "d.ID_Size, d.ID_Unit, d.ID_Qty, d.ID_TPrice, d.ID_TCost, d.ID_Remark, d.ID_Memo, "
        "NULL AS qz_SumTCost, bd.BD_TPrice, bd.BD_Qty * IFNULL(bd.BD_SumPQty, 1) AS qz_Whole, "
        "IFNULL(bd.BD_SumPQty, 1) * bd.BD_TCost AS qz_OriSumTCost2 "
        "FROM Incidental_Detail d "
        "LEFT JOIN Bid_Detail bd ON bd.BP_Cd = :p_BP_Cd AND bd.BD_DetailCd = d.BD_DetailCd "
        "WHERE d.IM_Cd = :p_IM_Cd ORDER BY d.BD_DetailCd"));
    q.SetParam(QStringLiteral("p_BP_Cd"), bp);
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.Open();
    const int n = q.RecordCount();
    grid.setRowCount(std::max(2, n + 1));
    // These are column names in the order of texts[]. They do not follow the query's field order;
    // for example, ID_Qty (field 10) goes to qz_Qty.
    static const char* names[] = {"BD_DetailCd",  "IM_Cd",           "BD_PCd",    "ID_Class",  "ID_Kind",
                                  "ID_SundryPos", "ID_Level",        "ID_Name",   "ID_Size",   "ID_Unit",
                                  "qz_Qty",       "qz_TPrice",       "qz_TCost",  "BD_TPrice", "qz_OriSumTCost1",
                                  "qz_SumTCost",  "qz_OriSumTCost2", "ID_Remark", "ID_Memo",   "qz_Ratio",
                                  "ID_Qty",       "ID_TPrice",       "ID_TCost"};
    constexpr int kCount = int(std::size(names));
    int cols[kCount];
    // Column indexes are looked up once per load rather than per cell.
    for (int k = 0; k < kCount; ++k) cols[k] = grid.columnIndex(S(names[k]));
    QString texts[kCount];
    for (int r = 1; r <= n; ++r, q.Next()) {
        const QString cls = q.FieldByIndex(3).AsString();
        const bool group = IsGroupClass(cls);
        const int level = int(q.FieldByIndex(6).AsInteger());
        const long double qty = q.FieldByIndex(10).AsFloat();
        const long double price = q.FieldByIndex(11).AsFloat();
        const long double cost = q.FieldByIndex(12).AsCurrency();
        const long double billPrice = q.FieldByIndex(16).AsCurrency();
        const long double whole = q.FieldByIndex(17).AsFloat();
        // Fields 0 to 5 are copied unchanged into BD_DetailCd through ID_SundryPos.
        for (int k = 0; k < 6; ++k) texts[k] = q.FieldByIndex(k).AsString();
        texts[6] = group ? QString::number(level) : QString();
        texts[7] = IndentedName(q.FieldByIndex(7).AsString(), level);
        texts[8] = q.FieldByIndex(8).AsString();
        texts[9] = q.FieldByIndex(9).AsString();
        // Group rows show quantity 1 and leave every price and amount blank.
        texts[10] = group ? QStringLiteral("1") : FormatQuantity(qty);
        texts[11] = group ? QString() : FormatPrice(price);
        texts[12] = group ? QString() : FormatWon(cost);
        texts[13] = group ? QString() : FormatPrice(billPrice);
        // The subcontract quantity priced at the bill's unit price. For example, 3 × 1,500 gives
        // 4,500.
        texts[14] = group ? QString() : FormatWon(qty * billPrice);
        // This subcontract's amount plus what the other subcontracts hold of the same bill row,
        // rounded to currency, e.g. 4,500 + 2,000 = 6,500.
        texts[15] =
            group ? QString() : FormatWon(cost + tv::db::RoundCurrency(others.value(q.FieldByIndex(0).AsInteger())));
        texts[16] = group ? QString() : FormatWon(q.FieldByIndex(18).AsCurrency());
        texts[17] = q.FieldByIndex(13).AsString();
        texts[18] = q.FieldByIndex(14).AsString();
        // The quantity as a percent of the bill's whole quantity, so 25 of 200 shows " 12.5%".
        // Non-negative values get a leading blank. A whole of 0 leaves the cell empty instead of
        // dividing by zero.
        texts[19] = group || whole == 0 ? QString()
                                        : (qty * 100 / whole >= 0 ? QStringLiteral(" ") : QString()) +
                                              QString::number(double(qty * 100 / whole), 'g', 15) + u'%';
        // The unformatted field texts, which DetailRowEditable and later entries read back.
        texts[20] = q.FieldByIndex(10).AsString();
        texts[21] = q.FieldByIndex(11).AsString();
        texts[22] = q.FieldByIndex(12).AsString();
        grid.setCells(r, cols, texts, kCount);
    }
    grid.endUpdate();
    return n;
}

// A row is editable only when its kind is not locked, its ID_Qty text is not "0", it is not a
// group, and it holds a bill code, which the blank row lacks.
bool DetailRowEditable(const GridModel& grid, int row) {
    const QString kind = grid.cell(QStringLiteral("ID_Kind"), row);
    if (IsLockedKind(kind)) return false;
    if (grid.cell(QStringLiteral("ID_Qty"), row).trimmed() == QLatin1String("0")) return false;
    if (IsGroupClass(grid.cell(QStringLiteral("ID_Class"), row))) return false;
    return !grid.cell(QStringLiteral("BD_DetailCd"), row).isEmpty();
}

EntryResult EnterDetailPrice(Tdm_Main& dm, GridModel& grid, const QString& bpCd, int row, const QString& text) {
    const QString imCd = grid.cell(QStringLiteral("IM_Cd"), row);
    const QString detailCd = grid.cell(QStringLiteral("BD_DetailCd"), row);
    long double price = 0;
    // An unreadable or out-of-range text is refused before anything is stored.
    if (!ReadAmount(text, &price)) return {false, {}, AmountRangeText()};
    try {
        // A sundry row must pass SundryAmountAllowed before the price is stored.
        if (IsSundryKind(grid.cell(QStringLiteral("ID_Kind"), row)) &&
            !SundryAmountAllowed(dm, bpCd, imCd, detailCd, price))
            return {false, {}, SundryRefusedText()};
        // SetPrice reports every stored row it changed. Each one is found in the grid by its code,
        // and rows not shown are skipped.
        const ChangeResult change = SetPrice(dm, imCd, detailCd, price);
        for (const StoredRow& s : change.rows) {
            const int r = s.detailCd == detailCd
                              ? row
                              : grid.findRow(grid.columnIndex(QStringLiteral("BD_DetailCd")), s.detailCd);
            if (r < 0) continue;
            grid.setCell(QStringLiteral("ID_TPrice"), r, FormatAmount(s.tPrice));
            grid.setCell(QStringLiteral("ID_TCost"), r, FormatAmount(s.tCost));
            // Only the edited row's own amount and running sum change on screen. The sum is
            // adjusted by change.delta rather than re-queried; for example, 10,000 + 2,500 shows
            // 12,500.
            if (r == row) {
                grid.setCell(QStringLiteral("qz_TCost"), r, FormatWon(s.tCost));
                const long double sum = ToFloat(grid.cell(QStringLiteral("qz_SumTCost"), r)) + change.delta;
                grid.setCell(QStringLiteral("qz_SumTCost"), r, FormatWon(TruncWon(sum)));
            }
        }
        // The accepted cell text is the price in the grid's price format.
        return {true, FormatPrice(price), {}};
    } catch (const tv::data::RuleError& e) {
        return {false, {}, e.Text()};
    }
}

RowLook DetailLook(const GridModel& grid, int row) {
    RowLook look;
    look.bold = IsGroupClass(grid.cell(QStringLiteral("ID_Class"), row));
    const QString kind = grid.cell(QStringLiteral("ID_Kind"), row);
    // A locked kind takes the tone before the sundry check, so a row matching both gets
    // LockedKind.
    if (IsKindIn(kind, {RowKind::NoPrice, RowKind::GovMaterial, RowKind::GovWorkType, RowKind::PsWorkType}))
        look.tone = RowTone::LockedKind;
    else if (IsSundryKind(kind))
        look.tone = RowTone::Sundry;
    return look;
}

RowLook SplitLook(const GridModel& grid, int row) {
    RowLook look;
    look.bold = IsGroupClass(grid.cell(QStringLiteral("BD_Class"), row));
    const QString kind = grid.cell(QStringLiteral("BD_Kind"), row);
    // The Provided tone comes from qz_Kind; a locked or sundry BD_Kind then replaces it.
    if (IsKind(grid.cell(QStringLiteral("qz_Kind"), row), RowKind::Provided)) look.tone = RowTone::Provided;
    if (IsKindIn(kind, {RowKind::NoPrice, RowKind::GovMaterial, RowKind::GovWorkType, RowKind::PsWorkType}))
        look.tone = RowTone::LockedKind;
    else if (IsSundryKind(kind))
        look.tone = RowTone::Sundry;
    return look;
}

// ---- the dialog -------------------------------------------------------------------------------

std::vector<InciTreeNode> LoadInciTree(Tdm_Main& dm, const QString& bpCd) {
    Query q(dm.ADOConn);
    // Only the part's group rows, in code order, become tree nodes, with class "n".
    q.SetSQL(QStringLiteral("SELECT BD_DetailCd, BD_Name, BD_Level FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd "
                            "AND BD_Class = %1 ORDER BY BD_DetailCd")
                 .arg(kGroupClassSql));
    q.SetParam(QStringLiteral("p_BP_Cd"), bpCd.trimmed().toLongLong());
    q.Open();
    struct Item {
        QString code, text, cls;
        int level;
    };
    std::vector<Item> items;
    for (int i = 0; i < q.RecordCount(); ++i, q.Next())
        items.push_back({q.FieldByIndex(0).AsString(), q.FieldByIndex(1).AsString(), QStringLiteral("n"),
                         int(q.FieldByIndex(2).AsInteger())});
    // The sundry node takes one more than the part's largest bill code, so it comes last and
    // matches no bill row. An empty part gives 1.
    q.SetSQL(QStringLiteral("SELECT COALESCE(MAX(BD_DetailCd), 0) + 1 FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd"));
    q.SetParam(QStringLiteral("p_BP_Cd"), bpCd.trimmed().toLongLong());
    q.Open();
    items.push_back({q.FieldByIndex(0).AsString(), QStringLiteral("제잡비"), kSundryNode, 1});

    std::vector<InciTreeNode> nodes;
    std::vector<std::pair<int, int>> stack;  // node index, level
    for (const Item& it : items) {
        while (!stack.empty() && stack.back().second >= it.level) stack.pop_back();
        InciTreeNode n;
        n.text = it.text;
        n.detailCd = it.code;
        n.nodeClass = it.cls;
        n.parent = stack.empty() ? -1 : stack.back().first;
        n.depth = n.parent < 0 ? 0 : nodes[size_t(n.parent)].depth + 1;
        nodes.push_back(n);
        stack.push_back({int(nodes.size()) - 1, it.level});
    }
    return nodes;
}

namespace {

// The index of each name is the index of its text in FillSplitRow's t[].
const char* const kSplitNames[] = {
    "BD_DetailCd", "BP_Cd",     "BD_PCd",       "BD_Class",    "BD_Kind",     "BD_SundryPos", "qz_Kind",
    "qz_Level",    "BD_Name",   "BD_Size",      "BD_Unit",     "BD_Qty",      "qz_SumQty",    "qz_AvailableQty",
    "qz_Qty",      "BD_TPrice", "qz_DspTPrice", "BD_SumTCost", "qz_SumTCost", "qz_DspTCost",  "BD_Memo",
    "ID_Memo",     "ID_Remark", "qz_Ratio",     "ID_Qty",      "ID_TPrice",   "ID_SumTCost"};
constexpr int kSplitCount = int(std::size(kSplitNames));

// Bill-row fields come first. held and sumTCost are totals over all the part's subcontracts. The
// own fields are this subcontract's row, and own is false when it has none.
struct SplitValues {
    QString detailCd, bpCd, pCd, cls, kind, sundryPos, name, size, unit, memo;
    int level = 0;
    long double qty = 0, sumPQty = 0, tPrice = 0, tCost = 0, held = 0, sumTCost = 0;
    bool own = false;
    long double ownQty = 0, ownPrice = 0, ownCost = 0;
    QString ownKind, ownRemark, ownMemo;
};

// Bill rows of the part with the sums of the subcontracts: `where` selects them.
std::vector<SplitValues> QuerySplit(Tdm_Main& dm, const QString& bpCd, const QString& imCd, const QString& where,
                                    const QString& order, qint64 code, bool sundryRows) {
    Query q(dm.ADOConn);
    // The subcontract sums take only sundry-kind detail rows for the sundry page, otherwise only
    // item-class rows.
    const QString itemFilter = sundryRows ? QStringLiteral("x.ID_Kind = %1").arg(KindSql(RowKind::Sundry))
                                          : QStringLiteral("x.ID_Class = %1").arg(kItemClassSql);
    // The filter is pasted into both sum subqueries, and where and order go into the text as
    // given. The LEFT JOIN on o supplies this subcontract's own row, or NULLs.
    q.SetSQL(QStringLiteral(
                 "SELECT bd.BD_DetailCd, bd.BP_Cd, bd.BD_PCd, bd.BD_Class, bd.BD_Kind, bd.BD_SundryPos, bd.BD_Level, "
                 "bd.BD_Name, bd.BD_Size, bd.BD_Unit, bd.BD_Qty, IFNULL(bd.BD_SumPQty, 1), bd.BD_TPrice, bd.BD_TCost, "
                 "bd.BD_Memo, "
                 "(SELECT EXACT_TOTAL(x.ID_Qty) FROM Incidental_Detail x JOIN Incidental_Master m "
                 " ON m.IM_Cd = x.IM_Cd WHERE m.BP_Cd = bd.BP_Cd AND x.BD_DetailCd = bd.BD_DetailCd AND %1), "
                 "(SELECT EXACT_TOTAL(x.ID_TCost) FROM Incidental_Detail x JOIN Incidental_Master m "
                 " ON m.IM_Cd = x.IM_Cd WHERE m.BP_Cd = bd.BP_Cd AND x.BD_DetailCd = bd.BD_DetailCd AND %1), "
                 "o.BD_DetailCd IS NOT NULL, o.ID_Qty, o.ID_TPrice, o.ID_TCost, o.ID_Kind, o.ID_Remark, o.ID_Memo "
                 "FROM Bid_Detail bd LEFT JOIN Incidental_Detail o ON o.IM_Cd = :p_IM_Cd "
                 "AND o.BD_DetailCd = bd.BD_DetailCd WHERE bd.BP_Cd = :p_BP_Cd AND %2 ORDER BY %3")
                 .arg(itemFilter, where, order));
    q.SetParam(QStringLiteral("p_IM_Cd"), imCd.trimmed().toLongLong());
    q.SetParam(QStringLiteral("p_BP_Cd"), bpCd.trimmed().toLongLong());
    // p_Code is bound only when the filter names it.
    if (where.contains(QLatin1String(":p_Code"))) q.SetParam(QStringLiteral("p_Code"), code);
    q.Open();
    std::vector<SplitValues> rows;
    for (int i = 0; i < q.RecordCount(); ++i, q.Next()) {
        SplitValues v;
        v.detailCd = q.FieldByIndex(0).AsString();
        v.bpCd = q.FieldByIndex(1).AsString();
        v.pCd = q.FieldByIndex(2).AsString();
        v.cls = q.FieldByIndex(3).AsString();
        v.kind = q.FieldByIndex(4).AsString();
        v.sundryPos = q.FieldByIndex(5).AsString();
        v.level = int(q.FieldByIndex(6).AsInteger());
        v.name = q.FieldByIndex(7).AsString();
        v.size = q.FieldByIndex(8).AsString();
        v.unit = q.FieldByIndex(9).AsString();
        v.qty = q.FieldByIndex(10).AsFloat();
        v.sumPQty = q.FieldByIndex(11).AsFloat();
        v.tPrice = q.FieldByIndex(12).AsCurrency();
        v.tCost = q.FieldByIndex(13).AsCurrency();
        v.memo = q.FieldByIndex(14).AsString();
        v.held = q.FieldByIndex(15).AsFloat();
        v.sumTCost = q.FieldByIndex(16).AsCurrency();
        v.own = q.FieldByIndex(17).AsInteger() != 0;
        v.ownQty = q.FieldByIndex(18).AsFloat();
        v.ownPrice = q.FieldByIndex(19).AsFloat();
        v.ownCost = q.FieldByIndex(20).AsCurrency();
        v.ownKind = q.FieldByIndex(21).AsString();
        v.ownRemark = q.FieldByIndex(22).AsString();
        v.ownMemo = q.FieldByIndex(23).AsString();
        rows.push_back(v);
    }
    return rows;
}

void FillSplitRow(GridModel& grid, int row, const SplitValues& v, bool sundryPage) {
    const bool group = IsGroupClass(v.cls);
    const bool sundry = sundryPage || IsSundryKind(v.kind);
    // A sundry row counts as one whole unit and its bill amount is taken unmultiplied. Otherwise a
    // quantity of 10 with multiplier 3 gives whole 30 and billSum tCost × 3.
    const long double whole = sundry ? 1 : v.qty * v.sumPQty;
    const long double billSum = sundry ? v.tCost : v.tCost * v.sumPQty;
    QString t[kSplitCount];
    t[0] = v.detailCd;
    t[1] = v.bpCd;
    t[2] = v.pCd;
    t[3] = v.cls;
    t[4] = v.kind;
    t[5] = v.sundryPos;
    // qz_Kind is a Provided own row if there is one. Otherwise it is the sundry code on sundry
    // rows, then the own kind when set, then the bill kind.
    if (v.own && IsKind(v.ownKind, RowKind::Provided))
        t[6] = v.ownKind;
    else
        t[6] = sundry ? tv::data::KindCode(RowKind::Sundry) : (v.own && !v.ownKind.isEmpty() ? v.ownKind : v.kind);
    t[7] = group || sundryPage ? QString::number(v.level) : QString();
    t[8] = IndentedName(v.name, v.level);
    t[9] = v.size;
    t[10] = v.unit;
    t[11] = FormatQuantity(v.qty);
    t[12] = sundry ? QStringLiteral("1") : FormatQuantity(whole);
    // The available quantity is the whole less what all subcontracts hold, e.g. 30 − 12 = 18.
    // Group rows show their own quantity and sundry rows 1.
    t[13] = group ? FormatQuantity(v.qty) : sundry ? QStringLiteral("1") : FormatQuantity(whole - v.held);
    t[14] = group ? QStringLiteral("1") : v.own ? FormatQuantity(v.ownQty) : QString();
    t[15] = group ? QString() : FormatPrice(v.tPrice);
    t[16] = group || !v.own ? QString() : FormatPrice(v.ownPrice);
    t[17] = group ? QString() : FormatWon(billSum);
    t[18] = group ? QString() : FormatWon(v.sumTCost);
    t[19] = group || !v.own ? QString() : FormatWon(v.ownCost);
    t[20] = v.memo;
    t[21] = v.own ? v.ownMemo : QString();
    t[22] = v.own ? v.ownRemark : QString();
    // Non-sundry rows: the unit price times this quantity, as a percent of the bill amount. A
    // price of 1,000 × 6 against 30,000 gives 20%. Sundry rows compare their own amount directly,
    // and a bill amount of 0 divides by 1.
    if (!group && v.own) {
        const long double divisor = billSum == 0 ? 1 : billSum;
        const long double ratio = (sundry ? v.ownCost : v.tPrice * v.ownQty) * 100 / divisor;
        t[23] = FormatFloatMask(ratio, 1, 12, false) + u'%';
    }
    t[24] = v.own ? FormatAmount(v.ownQty) : QString();
    t[25] = v.own ? FormatAmount(v.ownPrice) : QString();
    t[26] = v.own ? FormatAmount(v.ownCost) : QString();
    int cols[kSplitCount];
    // Column indexes are looked up for every filled row.
    for (int k = 0; k < kSplitCount; ++k) cols[k] = grid.columnIndex(S(kSplitNames[k]));
    grid.setCells(row, cols, t, kSplitCount);
}

// Re-reads the one row by its code; the sundry filter is chosen from the row's BD_Kind. When the
// query finds nothing, the row keeps its old texts.
void RefreshSplitRow(Tdm_Main& dm, GridModel& grid, const QString& bpCd, const QString& imCd, int row) {
    const bool sundryPage = IsSundryKind(grid.cell(QStringLiteral("BD_Kind"), row));
    const auto rows =
        QuerySplit(dm, bpCd, imCd, QStringLiteral("bd.BD_DetailCd = :p_Code"), QStringLiteral("bd.BD_DetailCd"),
                   grid.cell(QStringLiteral("BD_DetailCd"), row).toLongLong(), sundryPage);
    if (!rows.empty()) FillSplitRow(grid, row, rows.front(), sundryPage);
}

}  // namespace

void SetupSplitGrid(GridModel& grid) {
    grid.setColumns(SplitGridColumns());
    grid.setRowCount(3);
    grid.setFixedRows(3);
    const std::pair<const char*, const char16_t*> second[] = {{"BD_Qty", u"원도급"},
                                                              {"qz_SumQty", u"원도급 총수량"},
                                                              {"qz_AvailableQty", u"하도급가능"},
                                                              {"qz_Qty", u"하도급"},
                                                              {"BD_TPrice", u"하도급할"},
                                                              {"qz_DspTPrice", u"하도급"},
                                                              {"BD_SumTCost", u"원도급합 금액"},
                                                              {"qz_SumTCost", u"하도급합 금액"},
                                                              {"qz_DspTCost", u"하도급 금액"},
                                                              {"BD_Memo", u"원도급"},
                                                              {"ID_Memo", u"하도급"}};
    // Row 1 carries the second-line captions under the shared top captions.
    for (const auto& [name, text] : second) grid.setCell(S(name), 1, QString::fromUtf16(text));
    // These five columns each cover both header rows.
    for (const char* single : {"qz_Level", "BD_Name", "BD_Size", "BD_Unit", "ID_Remark"})
        grid.mergeCells(grid.columnIndex(S(single)), 0, 1, 2);
    // The four groups begun at BD_Qty, BD_TPrice, BD_SumTCost and BD_Memo match the 4, 2, 3 and 2
    // second-line captions set above.
    grid.mergeCells(grid.columnIndex(S("BD_Qty")), 0, 4, 1);
    grid.mergeCells(grid.columnIndex(S("BD_TPrice")), 0, 2, 1);
    grid.mergeCells(grid.columnIndex(S("BD_SumTCost")), 0, 3, 1);
    grid.mergeCells(grid.columnIndex(S("BD_Memo")), 0, 2, 1);
}

int LoadSplitGrid(Tdm_Main& dm, GridModel& grid, const QString& bpCd, const QString& imCd, const QString& node) {
    // The sundry page shows a heading followed by every sundry bill row. Any other node shows its
    // own row and then its children by BD_PCd, with sundry rows left out. The order by "<>
    // :p_Code" puts the node's own row first, since false sorts before true.
    const bool sundryPage = node == kSundryNode;
    std::vector<SplitValues> rows;
    if (sundryPage) {
        SplitValues heading;
        heading.detailCd = QStringLiteral("0");
        heading.cls = tv::data::kGroupClass;
        heading.level = 1;
        heading.name = QStringLiteral("제잡비");
        rows.push_back(heading);
        for (SplitValues& v :
             QuerySplit(dm, bpCd, imCd, QStringLiteral("bd.BD_Kind = %1").arg(KindSql(RowKind::Sundry)),
                        QStringLiteral("bd.BD_DetailCd"), 0, true))
            rows.push_back(std::move(v));
    } else {
        rows = QuerySplit(dm, bpCd, imCd,
                          QStringLiteral("(bd.BD_DetailCd = :p_Code OR bd.BD_PCd = :p_Code) "
                                         "AND COALESCE(bd.BD_Kind, '') <> %1")
                              .arg(KindSql(RowKind::Sundry)),
                          QStringLiteral("bd.BD_DetailCd <> :p_Code, bd.BD_DetailCd"), node.toLongLong(), false);
    }
    grid.beginUpdate();
    // Data starts at row 2, and at least four rows remain.
    grid.setRowCount(std::max<int>(4, int(rows.size()) + 2));
    grid.clearRows(2, grid.rowCount() - 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The heading is written directly, with quantity "0", so SplitCellEditable refuses it.
        if (sundryPage && i == 0) {
            grid.setCell(QStringLiteral("BD_DetailCd"), 2, QStringLiteral("0"));
            grid.setCell(QStringLiteral("BD_Class"), 2, tv::data::kGroupClass);
            grid.setCell(QStringLiteral("qz_Level"), 2, QStringLiteral("1"));
            grid.setCell(QStringLiteral("BD_Name"), 2, QStringLiteral("제잡비"));
            grid.setCell(QStringLiteral("BD_Qty"), 2, QStringLiteral("0"));
            continue;
        }
        FillSplitRow(grid, int(i) + 2, rows[i], sundryPage);
    }
    grid.endUpdate();
    // The count leaves out the first row, whether the sundry heading or the node's own row.
    return std::max(0, int(rows.size()) - 1);
}

bool SplitCellEditable(const GridModel& grid, int col, int row) {
    // Header rows and rows without a bill code are refused.
    if (row < grid.fixedRows() || grid.cell(QStringLiteral("BD_DetailCd"), row).isEmpty()) return false;
    if (IsGroupClass(grid.cell(QStringLiteral("BD_Class"), row))) return false;
    const QString kind = grid.cell(QStringLiteral("BD_Kind"), row);
    if (IsKindIn(kind, {RowKind::Excluded, RowKind::PsItem})) return false;
    if (grid.cell(QStringLiteral("BD_Qty"), row).trimmed() == QLatin1String("0")) return false;
    // The price column opens only once this subcontract holds a positive quantity.
    if (col == grid.columnIndex(QStringLiteral("qz_DspTPrice")))
        return ToFloat(grid.cell(QStringLiteral("ID_Qty"), row)) > 0;
    return true;
}

EntryResult EnterSplitQuantity(Tdm_Main& dm, GridModel& grid, const QString& bpCd, const QString& imCd, int row,
                               const QString& text) {
    try {
        // The raw text goes to SetQuantity, which parses it. The answer is the re-read row's
        // formatted quantity.
        SetQuantity(dm, bpCd, imCd, grid.cell(QStringLiteral("BD_DetailCd"), row), text);
        RefreshSplitRow(dm, grid, bpCd, imCd, row);
        return {true, grid.cell(QStringLiteral("qz_Qty"), row), {}};
    } catch (const tv::data::RuleError& e) {
        return {false, {}, e.Text()};
    }
}

EntryResult EnterSplitPrice(Tdm_Main& dm, GridModel& grid, const QString& bpCd, const QString& imCd, int row,
                            const QString& text) {
    const QString detailCd = grid.cell(QStringLiteral("BD_DetailCd"), row);
    long double price = 0;
    if (!ReadAmount(text, &price)) return {false, {}, AmountRangeText()};
    try {
        if (IsSundryKind(grid.cell(QStringLiteral("BD_Kind"), row)) &&
            !SundryAmountAllowed(dm, bpCd, imCd, detailCd, price))
            return {false, {}, SundryRefusedText()};
        // Unlike EnterDetailPrice, the whole row is re-read rather than patched.
        SetPrice(dm, imCd, detailCd, price);
        RefreshSplitRow(dm, grid, bpCd, imCd, row);
        return {true, grid.cell(QStringLiteral("qz_DspTPrice"), row), {}};
    } catch (const tv::data::RuleError& e) {
        return {false, {}, e.Text()};
    }
}

bool ToggleProvidedRow(Tdm_Main& dm, GridModel& grid, const QString& bpCd, const QString& imCd, int row) {
    if (row < grid.fixedRows() || IsGroupClass(grid.cell(QStringLiteral("BD_Class"), row))) return false;
    const QString kind = grid.cell(QStringLiteral("BD_Kind"), row);
    using enum tv::data::RowKind;
    // Only these kinds can be marked provided, and only once this subcontract holds a positive
    // quantity.
    if (!IsKindIn(kind, {Work, PsWorkType, Excluded, Sundry, PsItem})) return false;
    if (ToFloat(grid.cell(QStringLiteral("ID_Qty"), row)) <= 0) return false;
    // Flips the current state: a Provided row is unmarked, and any other row is marked.
    const bool provided = !IsKind(grid.cell(QStringLiteral("qz_Kind"), row), RowKind::Provided);
    SetProvided(dm, bpCd, imCd, grid.cell(QStringLiteral("BD_DetailCd"), row), provided);
    RefreshSplitRow(dm, grid, bpCd, imCd, row);
    return true;
}

}  // namespace tv::altinci
