/*
 * Implements the price-entry rules of the bill grid: which rows take input, how an entry is
 * normalised, how a typed unit price is committed and rolled up, where Enter moves, and how rows
 * look. The free functions read grid cells by column name together with the variant's entry flags
 * and keep no state. PriceEntry::Commit records each cell it writes in a CellJournal, so a failure
 * restores the grid before the error is answered or rethrown. It then hands the row to
 * BillRollUp's part-page or tree-page recalculation.
 */
#include "data/bill/BillEntry.h"
#include "data/ErrorText.h"
#include "data/RowChecks.h"

#include "data/bill/BillLoader.h"
#include "data/u_SysLib.h"

namespace tv::bill {

using tv::data::IsGroupClass;
using tv::data::IsItemClass;
using tv::grid::CellPos;
using tv::grid::GridModel;

namespace {

const QString kM = QStringLiteral("qz_MPrice");
const QString kL = QStringLiteral("qz_LPrice");
const QString kE = QStringLiteral("qz_EPrice");
const QString kT = QStringLiteral("qz_TPrice");

// Swaps the three-character prefix of a shown column for "BD_": "qz_MPrice" gives "BD_" + "MPrice"
// = "BD_MPrice". It holds only for names whose prefix is exactly three characters.
QString Stored(const QString& shownColumn) { return QStringLiteral("BD_") + shownColumn.mid(3); }

// An index outside the grid, such as -1, gives an empty name, so the callers' column tests simply
// fail instead of reading past the columns.
QString ColumnName(const GridModel& grid, int col) {
    return col >= 0 && col < grid.columnCount() ? grid.column(col).name : QString();
}

}  // namespace

bool IsContractStatement(const QString& bidKind) { return bidKind.startsWith(u'A'); }

bool IsSplitPriceColumn(const QString& column) { return column == kM || column == kL || column == kE; }

bool IsPriceColumn(const QString& column) { return IsSplitPriceColumn(column) || column == kT; }

// The checks run in order and the first lock that applies wins. The unit test trims and
// upper-cases, so " ps " counts as "PS".
bool RowTakesInput(const BillVariant& v, const GridModel& grid, int row, const QString& bidKind) {
    if (IsGroupClass(grid.cell(QStringLiteral("BD_Class"), row))) return false;
    if (IsLockedKind(grid.cell(QStringLiteral("BD_Kind"), row))) return false;
    if (v.entry.contractLocksAll && IsContractStatement(bidKind)) return false;
    if (v.entry.psUnitLocks && grid.cell(QStringLiteral("qz_Unit"), row).trimmed().toUpper() == QLatin1String("PS"))
        return false;
    if (v.entry.acodeLocks && !grid.cell(QStringLiteral("BD_Acode"), row).trimmed().isEmpty()) return false;
    return true;
}

// The negative test runs before the decimal cut, so a negative split entry becomes "0" and is then
// formatted as 0. A split entry "12.39" becomes the amount text of 12.3, because the cut goes
// toward zero rather than rounding.
QString NormalizeEntry(const BillVariant& v, const QString& column, const QString& entry) {
    QString text = entry;
    if (v.entry.negativeToZero && ToFloat(text) < 0) text = QStringLiteral("0");
    if (v.entry.splitOneDecimal && IsSplitPriceColumn(column)) text = FormatAmount(TruncDecimals(1, ToFloat(text)));
    return text;
}

// ---- PriceEntry -------------------------------------------------------------------------------

PriceEntry::PriceEntry(const BillVariant& variant, Tdm_Main& dm) : v_(variant), dm_(dm), rollUp_(variant, dm) {}

EntryResult PriceEntry::Commit(GridModel& grid, int col, int row, const QString& entry, int page) {
    const QString column = ColumnName(grid, col);
    // Any other column is not stored, and the entry text is handed back unchanged with no error.
    if (!IsPriceColumn(column)) return {false, entry, {}};
    const QString text = NormalizeEntry(v_, column, entry);
    CellJournal journal;
    try {
        // This check sits inside the try, so the thrown BillError passes through the handlers
        // below like any other failure, with nothing in the journal yet.
        if (page != kPartPage && page != kTreePage)
            throw BillError(QStringLiteral("내역 화면이 아닌 곳에서는 단가를 입력할 수 없습니다."));
        const bool split = IsSplitPriceColumn(column);
        if (split) {
            if (v_.entry.storesAllThreeSplit) {
                // All three stored prices from the shown ones, the edited one from the entry:
                // the edited cell still shows the price from before the edit.
                for (const QString& c : {kM, kL, kE})
                    journal.Set(grid, Stored(c), row, c == column ? text : grid.cell(c, row));
            } else {
                journal.Set(grid, Stored(column), row, text);
            }
        } else {
            // Entering a total unit price zeroes both the shown and the stored split prices, so
            // the split prices cannot contradict the new total.
            for (const QString& c : {kM, kL, kE}) {
                journal.Set(grid, c, row, QStringLiteral("0"));
                journal.Set(grid, Stored(c), row, QStringLiteral("0"));
            }
            journal.Set(grid, Stored(kT), row, text);
        }
        // The part page and the tree page each have their own roll-up. The `split` flag tells it
        // which kind of price was entered, and the journal collects every parent cell it writes.
        if (page == kPartPage)
            rollUp_.RecalcRowAndParents(grid, row, split, &journal);
        else
            rollUp_.RecalcTreeRowAndParents(grid, row, split, &journal);
        // The answered text is the normalised entry formatted as an amount, and the rows are every
        // grid row the journal touched.
        return {true, FormatAmount(ToFloat(text)), {}, journal.Rows()};
    } catch (const tv::data::RangeFault& e) {
        // Restore undoes each Set, so the cell text answered below is the one from before the
        // edit.
        journal.Restore();
        const QString lead = QStringLiteral(
                                 "%1 셀에 입력한 단가 %2(으)로 계산하면 범위를 벗어나는 금액이 생기므로 "
                                 "저장하지 않았습니다.")
                                 .arg(grid.column(col).header, entry.trimmed());
        return {false, grid.cell(col, row), tv::data::ErrorText(tv::data::RangeFault(lead, e.Fault()))};
    } catch (...) {
        journal.Restore();
        throw;
    }
}

// ---- Enter key ----------------------------------------------------------------------------------

int NextEditableRow(const BillVariant& v, const GridModel& grid, int row) {
    const int last = grid.rowCount() - 1;
    // At or past the last row the search restarts at grid.fixedRows() and never wraps a second
    // time. With fixedRows 1 and rows 1..9, row 9 searches 1..9, while row 4 searches only 5..9
    // and answers 4 when none of those qualifies.
    const int start = row >= last ? grid.fixedRows() : row + 1;
    for (int r = start; r <= last; ++r) {
        if (!IsItemClass(grid.cell(QStringLiteral("BD_Class"), r))) continue;
        if (!IsEnterTargetKind(grid.cell(QStringLiteral("BD_Kind"), r))) continue;
        if (v.entry.enterNeedsEmptyAcode && !grid.cell(QStringLiteral("BD_Acode"), r).trimmed().isEmpty()) continue;
        return r;
    }
    return row;
}

std::optional<CellPos> EnterTarget(const BillVariant& v, const GridModel& grid, EntryDirection direction, int col,
                                   int row) {
    const QString name = ColumnName(grid, col);
    const int last = grid.rowCount() - 1;
    CellPos to{col, row};
    // Horizontal entry walks M to L to E, then to M of the next editable row. E on the last row,
    // and any other column, give nullopt.
    if (direction == EntryDirection::Horizontal) {
        if (name == kM) {
            to.col = grid.columnIndex(kL);
        } else if (name == kL) {
            to.col = grid.columnIndex(kE);
        } else if (name == kE && row < last) {
            // When no other row qualifies, NextEditableRow answers `row`, so the cursor goes back
            // to M of the same row. That differs from (col, row), so a move still happens.
            to = {grid.columnIndex(kM), NextEditableRow(v, grid, row)};
        } else {
            return std::nullopt;
        }
    } else if (row < last) {
        to.row = NextEditableRow(v, grid, row);
    } else {
        // On the last row a vertical move restarts from the top and steps a split column one to
        // the right, so a downward pass through M continues in L. E and T keep their column.
        to.row = NextEditableRow(v, grid, grid.fixedRows());
        if (name == kM)
            to.col = grid.columnIndex(kL);
        else if (name == kL)
            to.col = grid.columnIndex(kE);
    }
    // A target equal to the start, meaning nothing qualified, means no move, and the grid handles
    // the key itself.
    if (to == CellPos{col, row}) return std::nullopt;
    return to;
}

// ---- looks and moves -----------------------------------------------------------------------------

RowLook DetailRowLook(const BillVariant& v, const GridModel& grid, int row) {
    RowLook look;
    look.bold = IsGroupClass(grid.cell(QStringLiteral("BD_Class"), row));
    // The locked-kind tone takes precedence over the performance-cost-code tone. The code tone
    // applies only when the variant gives a valid colour.
    if (IsLockedKind(grid.cell(QStringLiteral("BD_Kind"), row)))
        look.tone = RowTone::LockedKind;
    else if (v.entry.acodeFontColor.isValid() && !grid.cell(QStringLiteral("BD_Acode"), row).trimmed().isEmpty())
        look.tone = RowTone::Acode;
    return look;
}

bool CanMoveToColumn(const BillVariant& v, const GridModel& grid, int fromCol, int toCol) {
    // Staying in the same column is always allowed. Otherwise, only where the variant refuses
    // hidden columns, a column of width 0 is refused.
    if (!v.entry.refuseHiddenColumn || toCol == fromCol) return true;
    return grid.columnWidth(toCol) > 0;
}

}  // namespace tv::bill
