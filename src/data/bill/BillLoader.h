#pragma once
// Filling the part list, the bill grid and the work-type tree of a bill window from the bid
// database. Every statement runs on Tdm_Main::ADOQry_Main; every shown text is made by
// BillFormat. Database errors pass to the caller as tv::db::DbError; the grid then keeps what
// was loaded so far.
#include "data/BillRow.h"
#include "data/bill/BillVariant.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class Tdm_Main;

namespace tv::db {
class Query;
}

namespace tv::bill {

// The pages of a bill window.
enum BillPage { kPartPage = 0, kTreePage = 1, kAssessmentPage = 2 };

// The record hung on every node of the work-type tree.
struct TQZNodeData {
    QString PartCode;    // BP_Cd of the node's part
    QString DetailCode;  // BD_DetailCd of the node's row; "0" for a part node
    QString NodeClass;   // "p" part node, "n" work-type node
};

struct WorkTypeTreeNode {
    QString text;
    TQZNodeData data;
    int parent = -1;  // index of the parent node; -1 at the top
    int depth = 0;    // 0 at the top
    bool hasChildren = false;
};

// Columns, fixed columns and header row of the grids; `inputType` "1" hides qz_TPrice, any
// other value qz_MPrice, qz_LPrice and qz_EPrice (marked fixed, width 0).
void SetupDetailGrid(const BillVariant& variant, tv::grid::GridModel& grid, const QString& inputType);
void SetupPartGrid(tv::grid::GridModel& grid);

// Empties the bill grid in the row layout of the page: page 0 two rows, one fixed; page 1
// three rows, two fixed (row 1 shows the node); any other page nothing.
void ResetDetailGridForPage(tv::grid::GridModel& grid, int page);

// Tool buttons a page change enables (true) or disables (false); unset ones stay as they are.
struct PageButtons {
    std::optional<bool> reasonInput;  // 사유서 등록
    std::optional<bool> print;        // 내역서인쇄 and the cover buttons
    std::optional<bool> exportExcel;  // Excel 내보내기
    std::optional<bool> importExcel;  // Excel 읽어오기
};
// `contract`: the bid is a contract statement. On opening the reason button is disabled and,
// where the variant offers no import for contract statements, the import button too.
PageButtons ButtonsForPage(const BillVariant& variant, int page, bool contract);
PageButtons ButtonsAtOpening(const BillVariant& variant, bool contract);

// "데이타 갯수 : " and a count with thousands separators.
QString CountStatusText(int count);
// The status line of a row move to `row`: count, class, name, size, unit and quantity.
QString RowStatusText(const BillVariant& variant, const tv::grid::GridModel& grid, int row, int page);

// The BD_PCd of a row of part `partCode`: its text when exactly one row has `detailCode`,
// else "0".
QString FindParentCode(tv::db::Query& query, const QString& partCode, const QString& detailCode);

// First data row whose BD_DetailCd cell equals `detailCode`; -1 when none.
int FindDetailRow(const tv::grid::GridModel& grid, const QString& detailCode);
// First node, in index order, with these codes; -1 when none.
int FindTreeNode(const std::vector<WorkTypeTreeNode>& nodes, const QString& detailCode, const QString& partCode);

// One Bid_Detail row as the bill statements select it (see DetailSelectList); the prices and
// costs to four decimals.
struct DetailRowValues : tv::data::BillRow {
    QString estimateGJ, oriCode;
    bool memoIsNull = true;
    bool isGroup() const;  // class "G", letter case ignored
};

// The columns the bill statements select, in the order ReadDetailRow expects; `alias` is a
// table alias with its dot ("a.") or empty.
QString DetailSelectList(const QString& alias = {});
// Reads the current record of `q` from field `first` on.
DetailRowValues ReadDetailRow(const tv::db::Query& q, int first = 0);

// Writes a cell when the grid has the column; the variants' grids lack some columns.
void SetCellIfPresent(tv::grid::GridModel& grid, const QString& column, int row, const QString& text);

// How a row's shown texts are made.
struct RowDisplay {
    bool indentName = true;  // two blanks per level below the first (part page)
    bool showLevel = true;   // BD_Level on group rows
    int priceMaxDecimals = 7;
    GroupUnitRule groupUnit = GroupUnitRule::QuantityAboveOne;
    bool treePage = false;  // LumpSum: a group's quantity shows "1"
    QString memo;           // the remark, made by the caller
};
// Writes one row into a grid whose columns bear the bill grid's names (columns the grid lacks
// are skipped): keys, class, kind, the shown texts and the stored values as plain numbers.
void WriteDetailRow(tv::grid::GridModel& grid, int row, const DetailRowValues& r, const RowDisplay& d);
// The same with the grid's column positions looked up once for many rows.
struct DetailColumns {
    DetailColumns() = default;
    explicit DetailColumns(const tv::grid::GridModel& grid);
    int col[33] = {};
};
void WriteDetailRow(tv::grid::GridModel& grid, const DetailColumns& columns, int row, const DetailRowValues& r,
                    const RowDisplay& d);
// The texts WriteDetailRow writes, in the order of DetailColumns::col; made once, written to
// many rows or many times with grid.setCells(row, columns.col, texts.data(), texts.size()).
using DetailRowTexts = std::array<QString, std::size(DetailColumns{}.col)>;
DetailRowTexts DetailTexts(const DetailColumns& columns, const DetailRowValues& r, const RowDisplay& d);

// What a part load reports while it runs (both optional).
struct LoadProgress {
    std::function<void(int rows)> rowsRead;  // the statement answered `rows` rows
    std::function<void()> rowFilled;         // one more row is in the grid
};

class BillLoader {
public:
    BillLoader(const BillVariant& variant, Tdm_Main& dm);

    // Fills the part list; answers the number of parts (with none, row 1 stays empty).
    int LoadBidParts(tv::grid::GridModel& grid);
    // The part page: the part's rows other than sundry-expense rows, in code order, from row
    // 1 on. Answers the number of rows; with none the grid stays empty.
    int LoadPartDetails(tv::grid::GridModel& grid, const QString& partCode, const LoadProgress* progress = nullptr);
    // The tree page: row 1 the node (a part node: a heading row "_" with the part's name), its
    // child rows from row 2 on. `nodeKey` is "p" for a part node, else the node's detail code.
    // Answers the number of rows below row 1.
    int LoadNodeDetails(tv::grid::GridModel& grid, const QString& partCode, const QString& nodeKey);
    // The part nodes and the group rows of every part, in index order.
    std::vector<WorkTypeTreeNode> BuildWorkTypeTree();
    // FindParentCode with the part of the node shown on the tree page (grid row 1).
    QString FindParentCode(const tv::grid::GridModel& grid, const QString& detailCode);

private:
    enum class Remark { Part, WorkType, StoredMemo };
    // Fills the grid with the `rows` rows of `q`, open or opened forward.
    void FillRows(tv::grid::GridModel& grid, tv::db::Query& q, int rows, int page, Remark remark,
                  const LoadProgress* progress = nullptr);

    const BillVariant& v_;
    Tdm_Main& dm_;
};

}  // namespace tv::bill
