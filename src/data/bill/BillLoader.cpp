/*
 * Reads bid parts and bid detail rows from the database and lays them into grid models: the part
 * list, the detail rows of a part page, the rows under one node of the work-type tree, and the
 * tree itself. A detail record is read by position into DetailRowValues, turned into one text per
 * written column by DetailTexts, and stored with one setCells call per row. Two fixed lists tie
 * this together: kDetailFields must match the positions ReadDetailRow reads, and kWrittenColumns
 * must match the order of the set calls in DetailTexts. Every loading method of BillLoader runs
 * its SQL on the shared dm_.ADOQry_Main, so each call replaces the result of the one before.
 */
#include "data/bill/BillLoader.h"

#include "data/BillRow.h"
#include "data/bill/BillFormat.h"
#include "data/u_dm_Main.h"

#include <cmath>

using tv::data::kGroupClassSql;
using tv::data::KindSql;
using tv::data::RowKind;

namespace tv::bill {

using tv::data::IsGroupClass;
using tv::data::IsItemClass;
using tv::grid::GridModel;

namespace {

// Order of DetailSelectList; ReadDetailRow reads by position.
const char* const kDetailFields[] = {
    "BD_DetailCd", "BP_Cd",    "BD_PCd",   "BD_Level", "BD_Class",      "BD_Kind",    "BD_SundryPos", "BD_Acode",
    "BD_Name",     "BD_Size",  "BD_Unit",  "BD_Qty",   "BD_MPrice",     "BD_LPrice",  "BD_EPrice",    "BD_TPrice",
    "BD_MCost",    "BD_LCost", "BD_ECost", "BD_TCost", "BD_EstimateGJ", "BD_OriCode", "BD_Memo",
};

// Sundry-expense rows never show in a bill window; a row without kind does.
const QString kNotSundry = QStringLiteral("IFNULL(BD_Kind, '') <> %1").arg(KindSql(RowKind::Sundry));

}  // namespace

bool DetailRowValues::isGroup() const { return IsGroupClass(cls); }

// The alias is prefixed verbatim, so it carries its own dot: "d." gives "d.BD_DetailCd, d.BP_Cd,
// ..." in kDetailFields order.
QString DetailSelectList(const QString& alias) {
    QStringList cols;
    for (const char* f : kDetailFields) cols << alias + QLatin1String(f);
    return cols.join(QStringLiteral(", "));
}

namespace {

// Field::AsCurrency; a whole amount, the common case, is its own rounding.
double Currency(const tv::db::Field& field) {
    const double v = field.AsFloat();
    return std::trunc(v) == v ? v : tv::db::RoundCurrency(v);
}

}  // namespace

// `first` lets a leading column such as the tree page's qz_Sort be skipped. The eight amounts sit
// at offsets 12 to 19 only while kAmountColumnCount is 8, which keeps BD_EstimateGJ at 20.
DetailRowValues ReadDetailRow(const tv::db::Query& q, int first) {
    auto f = [&](int k) { return q.FieldByIndex(first + k); };
    DetailRowValues r;
    r.detailCd = f(0).AsString();
    r.bpCd = f(1).AsString();
    r.pCd = f(2).AsString();
    r.level = int(f(3).AsInteger());
    r.cls = f(4).AsString();
    r.kind = f(5).AsString();
    r.sundryPos = f(6).AsString();
    r.acode = f(7).AsString();
    r.name = f(8).AsString();
    r.size = f(9).AsString();
    r.unit = f(10).AsString();
    r.qty = f(11).AsFloat();
    for (int k = 0; k < tv::data::kAmountColumnCount; ++k) r.values[size_t(k)] = Currency(f(12 + k));
    r.estimateGJ = f(20).AsString();
    r.oriCode = f(21).AsString();
    // The null flag lets RemarkText tell a missing memo, which can hide a kind label, from an
    // empty one.
    r.memoIsNull = f(22).IsNull();
    r.memo = f(22).AsString();
    return r;
}

void SetCellIfPresent(GridModel& grid, const QString& column, int row, const QString& text) {
    const int col = grid.columnIndex(column);
    if (col >= 0) grid.setCell(col, row, text);
}

namespace {

// The columns WriteDetailRow fills, in the order of DetailColumns::col.
const char* const kWrittenColumns[] = {
    "BD_DetailCd",   "BP_Cd",     "BD_PCd",   "BD_Class",  "BD_Kind",    "BD_SundryPos", "BD_Level",
    "BD_Acode",      "BD_Name",   "BD_Size",  "qz_Unit",   "qz_Qty",     "qz_MPrice",    "qz_LPrice",
    "qz_EPrice",     "qz_TPrice", "qz_MCost", "qz_LCost",  "qz_ECost",   "qz_TCost",     "BD_Memo",
    "qz_EstimateGJ", "BD_Unit",   "BD_Qty",   "BD_MPrice", "BD_LPrice",  "BD_EPrice",    "BD_TPrice",
    "BD_MCost",      "BD_LCost",  "BD_ECost", "BD_TCost",  "BD_OriCode",
};
// Adding a written column means extending this list, DetailColumns::col and the set calls of
// DetailTexts at the same position; the assertion checks only that the first two agree in size.
static_assert(std::size(kWrittenColumns) == std::size(DetailColumns{}.col));

}  // namespace

// A column missing from the grid gets a negative index, which DetailTexts leaves unfilled.
DetailColumns::DetailColumns(const GridModel& grid) {
    for (size_t k = 0; k < std::size(col); ++k) col[k] = grid.columnIndex(QLatin1String(kWrittenColumns[k]));
}

// This overload looks up every column again on each call; FillRows builds DetailColumns once and
// uses the overload below.
void WriteDetailRow(GridModel& grid, int row, const DetailRowValues& r, const RowDisplay& d) {
    WriteDetailRow(grid, DetailColumns(grid), row, r, d);
}

void WriteDetailRow(GridModel& grid, const DetailColumns& cols, int row, const DetailRowValues& r,
                    const RowDisplay& d) {
    const DetailRowTexts texts = DetailTexts(cols, r, d);
    grid.setCells(row, cols.col, texts.data(), int(texts.size()));
}

DetailRowTexts DetailTexts(const DetailColumns& cols, const DetailRowValues& r, const RowDisplay& d) {
    const bool group = r.isGroup();
    DetailRowTexts texts;
    int k = 0;
    // Each call fills the next column of kWrittenColumns; the row is written once at the end.
    auto set = [&](QString text) {
        // k advances even for a missing column, so later texts stay at their kWrittenColumns
        // positions.
        if (cols.col[k] >= 0) texts[k] = std::move(text);
        ++k;
    };

    set(r.detailCd);
    set(r.bpCd);
    set(r.pCd);
    set(r.cls);
    set(r.kind);
    set(r.sundryPos);
    set(d.showLevel && group ? QString::number(r.level) : QString());
    set(r.acode);
    set(d.indentName ? IndentedName(r.name, r.level) : r.name);
    set(r.size);

    QString unit, qty;
    // Under QuantityAboveOne, item rows always show unit and quantity, and a group shows them only
    // when its quantity exceeds 1: a group of 3 shows "3", while a group of 1 shows neither.
    if (d.groupUnit == GroupUnitRule::QuantityAboveOne) {
        const bool shown = !group || r.qty > 1;
        unit = shown ? r.unit : QString();
        qty = shown ? FormatQty(r.qty) : QString();
    } else if (group && r.unit == u"식" && r.qty == 1) {
        // lump-sum group: neither unit nor quantity
    } else {
        unit = r.unit;
        // An item's quantity takes the number mask; a group shows "1" on the tree page whatever it
        // holds, and elsewhere its plain number, e.g. 2.5 as "2.5".
        qty = !group ? FormatQty(r.qty) : d.treePage ? QStringLiteral("1") : PlainNumber(r.qty);
    }
    set(unit);
    set(qty);

    // Group rows leave the four prices and four amounts blank; prices keep up to the variant's
    // decimals, and amounts are whole.
    for (int k = 0; k < 4; ++k) set(group ? QString() : FormatPrice(r.values[size_t(k)], d.priceMaxDecimals));
    for (int k = 4; k < 8; ++k) set(group ? QString() : FormatCost(r.values[size_t(k)]));
    set(d.memo);
    set(group ? QString() : WorkTypeLabel(r.estimateGJ));

    set(r.unit);
    set(PlainNumber(r.qty));
    // The hidden raw columns take unit, quantity and all eight amounts as stored, group rows
    // included, so the values survive wherever the shown columns are blanked.
    for (double v : r.values) set(PlainNumber(v));
    set(r.oriCode);
    return texts;
}

void SetupDetailGrid(const BillVariant& variant, GridModel& grid, const QString& inputType) {
    grid.setColumns(variant.grids.detail);
    grid.setFixedColumns(variant.grids.detailFixedColumns);
    grid.setFixedRows(1);
    grid.setRowCount(2);
    // Input type "1" hides the total price and leaves the three split prices; any other type hides
    // those three and shows only the total.
    const QStringList hide =
        inputType == QLatin1String("1")
            ? QStringList{QStringLiteral("qz_TPrice")}
            : QStringList{QStringLiteral("qz_MPrice"), QStringLiteral("qz_LPrice"), QStringLiteral("qz_EPrice")};
    for (const QString& name : hide) grid.hideColumn(grid.columnIndex(name));
}

void SetupPartGrid(GridModel& grid) {
    grid.setColumns(PartGridColumns());
    grid.setFixedColumns(1);
    grid.setFixedRows(1);
    grid.setRowCount(2);
}

void ResetDetailGridForPage(GridModel& grid, int page) {
    // The tree page keeps a second fixed row, which LoadNodeDetails fills with the part heading or
    // the node's own row; any other page leaves the grid as it is.
    if (page == kPartPage) {
        grid.setRowCount(2);
        grid.setFixedRows(1);
        grid.clearRows(1, 1);
    } else if (page == kTreePage) {
        grid.setRowCount(3);
        grid.setFixedRows(2);
        grid.clearRows(1, 2);
    }
}

// Members not assigned here keep PageButtons' defaults: the reason button is touched only when the
// variant has one, and print only when it is not shown on every page. On the part page, import
// stays at its default for a contract whose variant disables it.
PageButtons ButtonsForPage(const BillVariant& v, int page, bool contract) {
    PageButtons b;
    if (v.layout.reasonButton) b.reasonInput = page == kAssessmentPage;
    if (!v.loading.printButtonsOnEveryPage) b.print = page != kAssessmentPage;
    b.exportExcel = page == kPartPage;
    if (page != kPartPage)
        b.importExcel = false;
    else if (!(contract && v.loading.contractDisablesImport))
        b.importExcel = true;
    return b;
}

PageButtons ButtonsAtOpening(const BillVariant& v, bool contract) {
    PageButtons b;
    if (v.layout.reasonButton) b.reasonInput = false;
    if (contract && v.loading.contractDisablesImport) b.importExcel = false;
    return b;
}

// The count takes the grouping mask, e.g. 1234 as "1,234"; RowStatusText below prints plain
// digits.
QString CountStatusText(int count) { return QStringLiteral("데이타 갯수 : ") + FormatFloatMask(count, 0, 0); }

QString RowStatusText(const BillVariant& variant, const GridModel& grid, int row, int page) {
    const QString cls = grid.cell(QStringLiteral("BD_Class"), row);
    // A class that is neither group nor item shows 구분오류~!! instead of failing.
    const QString classText = IsGroupClass(cls)  ? QStringLiteral("공종")
                              : IsItemClass(cls) ? QStringLiteral("내역")
                                                 : QStringLiteral("구분오류~!!");
    return QStringLiteral("데이타 갯수 : ") + QString::number(grid.rowCount() - page - 1) +
           QStringLiteral("    [구분]:") + classText + QStringLiteral("   [명칭]:") +
           grid.cell(QStringLiteral("BD_Name"), row).trimmed() + QStringLiteral("   [규격]:") +
           grid.cell(QStringLiteral("BD_Size"), row) + QStringLiteral("   [단위]:") +
           grid.cell(variant.loading.statusUnitColumn, row) + QStringLiteral("   [수량]:") +
           grid.cell(QStringLiteral("qz_Qty"), row);
}

QString FindParentCode(tv::db::Query& q, const QString& partCode, const QString& detailCode) {
    q.SetSQL(QStringLiteral("SELECT BD_PCd FROM Bid_Detail WHERE BP_Cd = :p_nBP_Cd AND BD_DetailCd = :p_nBD_DetailCd"));
    q.SetParam(QStringLiteral("p_nBP_Cd"), partCode);
    q.SetParam(QStringLiteral("p_nBD_DetailCd"), detailCode);
    q.Open();
    // No match, or more than one, answers "0", the code that top-level rows carry in BD_PCd, so a
    // missing row reads as top level.
    return q.RecordCount() == 1 ? q.FieldByIndex(0).AsString() : QStringLiteral("0");
}

int FindDetailRow(const GridModel& grid, const QString& detailCode) {
    const int col = grid.columnIndex(QStringLiteral("BD_DetailCd"));
    return col < 0 ? -1 : grid.findRow(col, detailCode);
}

int FindTreeNode(const std::vector<WorkTypeTreeNode>& nodes, const QString& detailCode, const QString& partCode) {
    for (size_t k = 0; k < nodes.size(); ++k)
        if (nodes[k].data.DetailCode == detailCode && nodes[k].data.PartCode == partCode) return int(k);
    return -1;
}

// ---- BillLoader -------------------------------------------------------------------------------

BillLoader::BillLoader(const BillVariant& variant, Tdm_Main& dm) : v_(variant), dm_(dm) {}

int BillLoader::LoadBidParts(GridModel& grid) {
    tv::db::Query& q = dm_.ADOQry_Main;
    q.SetSQL(
        QStringLiteral("SELECT BP_Cd, BP_PartCd, BP_Name, BP_AlterYN, BP_ChgrName, BP_ChgrTel, "
                       "BP_Level, BP_Memo FROM Bid_Part ORDER BY BP_Cd"));
    q.Open();
    const int n = q.RecordCount();
    grid.beginUpdate();
    // At least one data row stays, cleared, so an empty part table shows one blank row; the answer
    // is still the real count, which is 0 in that case.
    grid.setRowCount(std::max(n, 1) + 1);
    grid.clearRows(1, 1);
    for (int row = 1; !q.Eof(); q.Next(), ++row) {
        grid.setCell(QStringLiteral("BP_Cd"), row, q.FieldByIndex(0).AsString());
        grid.setCell(QStringLiteral("qz_PartName"), row, PartFieldLabel(q.FieldByIndex(1).AsString()));
        grid.setCell(QStringLiteral("BP_Name"), row, q.FieldByIndex(2).AsString());
        grid.setCell(QStringLiteral("BP_AlterYN"), row, q.FieldByIndex(3).AsString());
        grid.setCell(QStringLiteral("BP_ChgrName"), row, q.FieldByIndex(4).AsString());
        grid.setCell(QStringLiteral("BP_ChgrTel"), row, q.FieldByIndex(5).AsString());
        grid.setCell(QStringLiteral("BP_Level"), row, q.FieldByIndex(6).AsString());
        grid.setCell(QStringLiteral("BP_Memo"), row, q.FieldByIndex(7).AsString());
    }
    grid.endUpdate();
    return n;
}

// `rows` is the expected count. The grid grows a row at a time if the query yields more, and after
// reading it shrinks to the rows filled; a query that yields nothing leaves the grid at rows + 1.
void BillLoader::FillRows(GridModel& grid, tv::db::Query& q, int rows, int page, Remark remark,
                          const LoadProgress* progress) {
    RowDisplay d;
    d.indentName = page == kPartPage;
    d.showLevel = remark != Remark::StoredMemo;
    d.priceMaxDecimals = v_.loading.priceMaxDecimals;
    d.groupUnit = v_.loading.groupUnit;
    d.treePage = page == kTreePage;
    const int first = page == kTreePage && remark == Remark::StoredMemo ? 1 : 0;  // skip the sort key

    grid.beginUpdate();
    grid.setRowCount(rows + 1);
    const DetailColumns cols(grid);
    int row = 1;
    for (; !q.Eof(); q.Next(), ++row) {
        if (row >= grid.rowCount()) grid.setRowCount(row + 1);
        const DetailRowValues r = ReadDetailRow(q, first);
        switch (remark) {
            case Remark::Part:
                // The part page follows the variant's remark rule; the tree rows of a node use the
                // work-type rule.
                d.memo = RemarkText(v_.loading.partPageRemark, r.kind, r.memo, r.memoIsNull, v_.loading.kind5Label);
                break;
            case Remark::WorkType:
                d.memo = RemarkText(RemarkRule::WorkType, r.kind, r.memo, r.memoIsNull, v_.loading.kind5Label);
                break;
            case Remark::StoredMemo:
                d.memo = r.memo;
                break;
        }
        WriteDetailRow(grid, cols, row, r, d);
        if (progress && progress->rowFilled) progress->rowFilled();
    }
    if (row > 1) grid.setRowCount(row);
    grid.endUpdate();
}

int BillLoader::LoadPartDetails(GridModel& grid, const QString& partCode, const LoadProgress* progress) {
    ResetDetailGridForPage(grid, kPartPage);
    tv::db::Query& q = dm_.ADOQry_Main;
    // Counted first, then read forward into the grid: a part's rows are never held twice.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND %1").arg(kNotSundry));
    q.SetParam(QStringLiteral("p_BP_Cd"), partCode);
    q.Open();
    const int n = int(q.FieldByIndex(0).AsInteger());
    q.SetSQL(QStringLiteral("SELECT %1 FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND %2 ORDER BY BD_DetailCd")
                 .arg(DetailSelectList(), kNotSundry));
    q.SetParam(QStringLiteral("p_BP_Cd"), partCode);
    q.OpenForward();
    if (progress && progress->rowsRead) progress->rowsRead(n);
    // With no rows, the grid keeps the single blank data row from ResetDetailGridForPage; both
    // queries exclude sundry rows with the same filter, so the count and the read agree on which
    // rows are taken.
    if (n > 0) FillRows(grid, q, n, kPartPage, Remark::Part, progress);
    q.Close();
    return n;
}

int BillLoader::LoadNodeDetails(GridModel& grid, const QString& partCode, const QString& nodeKey) {
    ResetDetailGridForPage(grid, kTreePage);
    tv::db::Query& q = dm_.ADOQry_Main;
    const bool partNode = nodeKey == QLatin1String("p");
    if (partNode) {
        // The heading row "_" first, then the part's top-level rows in code order.
        q.SetSQL(
            QStringLiteral("SELECT 0 AS qz_Sort, '_' AS BD_DetailCd, 0 AS BP_Cd, 0 AS BD_PCd, 0 AS BD_Level, "
                           "'' AS BD_Class, '' AS BD_Kind, '' AS BD_SundryPos, '' AS BD_Acode, BP_Name AS BD_Name, "
                           "'' AS BD_Size, '' AS BD_Unit, 0 AS BD_Qty, 0 AS BD_MPrice, 0 AS BD_LPrice, "
                           "0 AS BD_EPrice, 0 AS BD_TPrice, 0 AS BD_MCost, 0 AS BD_LCost, 0 AS BD_ECost, "
                           "0 AS BD_TCost, '' AS BD_EstimateGJ, '' AS BD_OriCode, '' AS BD_Memo "
                           "FROM Bid_Part WHERE BP_Cd = :p_BP_Cd "
                           "UNION ALL SELECT 1, %1 FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND BD_PCd = 0 AND %2 "
                           "ORDER BY 1, 2")
                .arg(DetailSelectList(), kNotSundry));
        // The heading pads every detail field with 0 or a blank so that the UNION lines up with
        // DetailSelectList; qz_Sort 0 against 1 puts it first, and :p_BP_Cd serves both halves.
        q.SetParam(QStringLiteral("p_BP_Cd"), partCode);
    } else {
        // The node's own row first, then its children in code order.
        q.SetSQL(QStringLiteral("SELECT %1 FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND "
                                "(BD_PCd = :p_BD_PCd OR BD_DetailCd = :p_BD_DetailCd) AND %2 "
                                "ORDER BY BD_DetailCd <> :p_BD_DetailCd, BD_DetailCd")
                     .arg(DetailSelectList(), kNotSundry));
        q.SetParam(QStringLiteral("p_BP_Cd"), partCode);
        q.SetParam(QStringLiteral("p_BD_PCd"), nodeKey);
        // One key binds both parameters, so the node's row and its children arrive in one query;
        // ordering on BD_DetailCd <> key puts the false case, the node itself, first.
        q.SetParam(QStringLiteral("p_BD_DetailCd"), nodeKey);
    }
    q.Open();
    const int n = q.RecordCount();
    if (n > 0) FillRows(grid, q, n, kTreePage, partNode ? Remark::StoredMemo : Remark::WorkType);
    // The first record, heading or node row, is not counted: a node with five children reads six
    // records and answers 5, and a node with no rows at all answers 0.
    return std::max(n - 1, 0);
}

// Parts come first as 'p' nodes with detail code 0 and level 0, then group-class rows as 'n',
// ordered by part and then detail code. Each node is linked by parent index from the previous
// node's depth: levels 0, 1, 1, 3, 2 give a part, two children, a grandchild at depth 2 under the
// second child, and then that grandchild's sibling at depth 2.
std::vector<WorkTypeTreeNode> BillLoader::BuildWorkTypeTree() {
    tv::db::Query& q = dm_.ADOQry_Main;
    q.SetSQL(QStringLiteral("SELECT BP_Cd, 0 AS BD_DetailCd, BP_Name AS qz_Name, 0 AS BD_Level, "
                            "'p' AS qz_NodeClass FROM Bid_Part "
                            "UNION ALL SELECT BP_Cd, BD_DetailCd, BD_Name, BD_Level, 'n' FROM Bid_Detail "
                            "WHERE BD_Class = %1 ORDER BY 1, 2")
                 .arg(kGroupClassSql));
    q.Open();
    std::vector<WorkTypeTreeNode> nodes;
    nodes.reserve(size_t(q.RecordCount()));
    int current = -1;
    int depth = -1;
    for (; !q.Eof(); q.Next()) {
        const int level = int(q.FieldByIndex(3).AsInteger());
        // Climb while the record lies above the current node; the walk follows the depth in
        // the tree, so a level jump hangs the row one depth down.
        while (level < depth && current >= 0) {
            current = nodes[size_t(current)].parent;
            depth = current >= 0 ? nodes[size_t(current)].depth : -1;
        }
        WorkTypeTreeNode node;
        node.text = q.FieldByIndex(2).AsString();
        node.data.PartCode = q.FieldByIndex(0).AsString();
        node.data.DetailCode = q.FieldByIndex(1).AsString();
        node.data.NodeClass = q.FieldByIndex(4).AsString();
        // A deeper level hangs under the current node and an equal one sits beside it, so a detail
        // row of level 0 would become a root beside its part.
        node.parent = level > depth ? current : (current >= 0 ? nodes[size_t(current)].parent : -1);
        node.depth = node.parent >= 0 ? nodes[size_t(node.parent)].depth + 1 : 0;
        if (node.parent >= 0) nodes[size_t(node.parent)].hasChildren = true;
        nodes.push_back(node);
        current = int(nodes.size()) - 1;
        depth = node.depth;
    }
    return nodes;
}

QString BillLoader::FindParentCode(const GridModel& grid, const QString& detailCode) {
    // Reads the part code from grid data row 1, so the part's rows must already be loaded.
    return tv::bill::FindParentCode(dm_.ADOQry_Main, grid.cell(QStringLiteral("BP_Cd"), 1), detailCode);
}

}  // namespace tv::bill
