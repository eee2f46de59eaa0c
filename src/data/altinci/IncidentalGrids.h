#pragma once
// The grids of the incidental-bid window (part list, subcontract list, subcontract rows) and of
// the subcontract dialog (work-type tree, split grid), filled from the bid database, and the
// entries typed into them. Entries store through IncidentalStore and then show what is stored.
// The grids' columns, widths and colours are their view's (IncidentalView.h).
#include "data/EntryResult.h"
#include "data/altinci/IncidentalStore.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <vector>

class Tdm_Main;

namespace tv::altinci {

// Number texts of these grids.
QString FormatQuantity(long double v);  // "...##0.0######", or "...##0" without a fraction
QString FormatPrice(long double v);     // "...##0.0#####", or "...##0"
QString FormatWon(long double v);       // "###,###,###,###,##0"

// ---- the window -------------------------------------------------------------------------------
void SetupPartGrid(tv::grid::GridModel& grid);
void SetupListGrid(tv::grid::GridModel& grid);
void SetupDetailGrid(tv::grid::GridModel& grid);

// Each load leaves two rows with row 1 blank when there is nothing to show.
void LoadPartGrid(Tdm_Main& dm, tv::grid::GridModel& grid);
void LoadListGrid(Tdm_Main& dm, tv::grid::GridModel& grid, const QString& bpCd);
// Empty codes clear the grid. Answers the number of rows loaded.
int LoadDetailGrid(Tdm_Main& dm, tv::grid::GridModel& grid, const QString& bpCd, const QString& imCd);

// Whether qz_TPrice of a detail row takes input: item rows of a kind other than "1" to "4" and
// "7" whose quantity is not 0.
bool DetailRowEditable(const tv::grid::GridModel& grid, int row);

// Refused: `error` is the message to show, the cell keeps its old text. Other failures (a
// database error) are thrown.
using tv::data::EntryResult;

// A unit price typed into qz_TPrice of detail row `row` of subcontract rows of part `bpCd`:
// a sundry amount is checked against the main contract's ratio; the row, its sums and the
// hidden amounts of its group rows then show what is stored.
EntryResult EnterDetailPrice(Tdm_Main& dm, tv::grid::GridModel& grid, const QString& bpCd, int row,
                             const QString& text);

// What a row's font says of it; the view gives each tone its colour (IncidentalView.h).
enum class RowTone {
    Plain,
    LockedKind,  // kinds "1" to "4"
    Sundry,      // kind "6"
    Provided,    // a split row given as provided material
};
struct RowLook {
    bool bold = false;
    RowTone tone = RowTone::Plain;
};
RowLook DetailLook(const tv::grid::GridModel& grid, int row);  // ID_Class, ID_Kind
RowLook SplitLook(const tv::grid::GridModel& grid, int row);   // BD_Class, BD_Kind, qz_Kind

// ---- the dialog -------------------------------------------------------------------------------
struct InciTreeNode {
    QString text;
    QString detailCd;   // of the group row; of "제잡비" the part's largest code plus 1
    QString nodeClass;  // "n" group row, "s" sundry expenses
    int parent = -1;
    int depth = 0;
};
// The part's group rows nested by level, then "제잡비".
std::vector<InciTreeNode> LoadInciTree(Tdm_Main& dm, const QString& bpCd);

inline const QString kSundryNode = QStringLiteral("s");

// Columns, two heading rows with spanned headings and the fixed node row.
void SetupSplitGrid(tv::grid::GridModel& grid);
// The node's row (row 2, fixed) and its direct children of kinds other than "6"; for the node
// "s" the heading row "제잡비" and the part's sundry rows. Answers the number of rows below
// the node row.
int LoadSplitGrid(Tdm_Main& dm, tv::grid::GridModel& grid, const QString& bpCd, const QString& imCd,
                  const QString& node);

// Whether qz_Qty and qz_DspTPrice of a split row take input: no group row, no row of kind "5"
// or "7", no bill quantity 0; the price only once a quantity is split.
bool SplitCellEditable(const tv::grid::GridModel& grid, int col, int row);

EntryResult EnterSplitQuantity(Tdm_Main& dm, tv::grid::GridModel& grid, const QString& bpCd, const QString& imCd,
                               int row, const QString& text);
EntryResult EnterSplitPrice(Tdm_Main& dm, tv::grid::GridModel& grid, const QString& bpCd, const QString& imCd, int row,
                            const QString& text);
// The provided-material toggle on a split item row of bill kind "0", "4" to "7" with a quantity.
// Answers false when the row does not take it.
bool ToggleProvidedRow(Tdm_Main& dm, tv::grid::GridModel& grid, const QString& bpCd, const QString& imCd, int row);

}  // namespace tv::altinci
