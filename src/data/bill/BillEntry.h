#pragma once
// Price entry in the bill grid: which cells take input, how a typed unit price is read,
// normalised, stored and rolled up, where the Enter key moves, and how rows are coloured.
// Every rule reads the grid's cells by column name and the variant; none keeps state.
#include "data/BillRow.h"
#include "data/EntryResult.h"
#include "data/bill/BillRollUp.h"
#include "data/bill/BillVariant.h"

#include <QString>
#include <optional>
#include <vector>

class Tdm_Main;

namespace tv::bill {

using tv::data::IsEnterTargetKind;  // "0", "5"
using tv::data::IsLockedKind;       // "1", "2", "3", "4", "7"

// A contract statement: BidKind beginning with "A".
bool IsContractStatement(const QString& bidKind);

// Whether the price cells of grid row `row` take input, beyond what the grid's columns allow:
// no group row, no row of a locked kind, and the variant's locks (contract statement, unit
// "PS", performance-cost code).
bool RowTakesInput(const BillVariant& variant, const tv::grid::GridModel& grid, int row, const QString& bidKind);

// The entry text after the variant's normalisation: a negative entry "0", a split unit price
// cut toward zero to one decimal (FormatAmount(TruncDecimals(1, ToFloat(entry)))).
QString NormalizeEntry(const BillVariant& variant, const QString& column, const QString& entry);

// The column a price entry goes to.
bool IsSplitPriceColumn(const QString& column);  // qz_MPrice, qz_LPrice, qz_EPrice
bool IsPriceColumn(const QString& column);       // those and qz_TPrice

// Stored: the entry is stored and rolled up, `rows` are the grid rows whose amounts were stored;
// not stored because an amount would leave the range: `error` is "Error : " and why.
using tv::data::EntryResult;

class PriceEntry {
public:
    PriceEntry(const BillVariant& variant, Tdm_Main& dm);

    // Stores a unit price typed into cell (col, row) of the bill grid on `page` (part or tree
    // page) and rolls it up, all in one transaction. A text that is no number is stored as 0.
    // A split unit price sets its stored-value cell and the row's total unit price; a total
    // unit price sets the three split prices to 0. On failure nothing is stored and every grid
    // cell is as before: an amount out of range is refused in the result, with its message (the
    // caller keeps the cell's old text); any other failure (a database's, a page without prices)
    // is thrown. A column that is no price column is left alone (stored false, no error).
    EntryResult Commit(tv::grid::GridModel& grid, int col, int row, const QString& entry, int page);

private:
    const BillVariant& v_;
    Tdm_Main& dm_;
    BillRollUp rollUp_;
};

// ---- Enter key ----------------------------------------------------------------------------------

enum class EntryDirection { Horizontal, Vertical };

// The row the Enter key moves to from `row`: the first row below it (from the second data row
// when `row` is the last) of class "S" and kind "0" or "5" (and, where the variant says so,
// without a performance-cost code). When no row qualifies, `row` itself.
int NextEditableRow(const BillVariant& variant, const tv::grid::GridModel& grid, int row);

// Where Enter pressed while editing cell (col, row) moves the cursor; nullopt: it stays and
// the grid handles the key.
std::optional<tv::grid::CellPos> EnterTarget(const BillVariant& variant, const tv::grid::GridModel& grid,
                                             EntryDirection direction, int col, int row);

// ---- looks and moves -----------------------------------------------------------------------------

struct RowLook {
    bool bold = false;  // group row
    RowTone tone = RowTone::Plain;
};
// The font of every cell of grid row `row` below the header.
RowLook DetailRowLook(const BillVariant& variant, const tv::grid::GridModel& grid, int row);

// Whether the cursor may move from column `fromCol` to `toCol`.
bool CanMoveToColumn(const BillVariant& variant, const tv::grid::GridModel& grid, int fromCol, int toCol);

}  // namespace tv::bill
