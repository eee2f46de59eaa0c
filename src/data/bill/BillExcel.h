#pragma once
// The bill's Excel exchange: the rows of the part shown on the part page written to a workbook,
// and unit prices read back from such a workbook once every row matches the bid.
//
// Sheet row 0 holds the headers, sheet row n the n-th data row of the bill grid. Columns:
// "_", detail code, name, size, unit, quantity, four unit prices, four amounts, remark (the
// locked-row note and the memo), and where the variant has them assessment work type,
// performance-cost code and original code (15 to 18 columns).
//
// The import takes only unit prices: a workbook is accepted when detail code, name, size, unit
// and quantity of every row equal the bid's; the item rows the window lets the user price take
// the workbook's prices, amounts are recomputed, and the whole bid is recalculated, all in one
// transaction.
#include "data/bill/BillVariant.h"
#include "data/u_dm_Main.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TBid_Info;

namespace tv::workbook {
class Reader;
class Writer;
}  // namespace tv::workbook

namespace tv::bill {

// ---- names ------------------------------------------------------------------------------------

// "계약" for a contract statement (BidKind beginning with "A"), else "입찰".
QString StatementWord(const QString& bidKind);
// The save dialog's filter: "<word>내역 Excel 파일 (<word>내역_*.xlsx)".
QString ExcelExportFilter(const QString& word);
// The open dialog's filter: "입찰내역 Excel 파일 (입찰내역_*.xlsx 입찰내역_*.xls)".
QString ExcelImportFilter();
// "<word>내역_<bidName>(<partName>)_".
QString ProposedExcelName(const QString& word, const QString& bidName, const QString& partName);
// Whether the file name of `path` (its folder aside) begins with "<word>내역_".
bool HasStatementPrefix(const QString& word, const QString& path);
// The message for a name without that beginning.
QString ExcelNamePrefixError(const QString& word);

// ---- rows -------------------------------------------------------------------------------------

// Why the window takes no price on grid row `row` ("공종(입력불가) - ", ...); empty when it does.
QString LockedRowNote(const BillVariant& variant, const tv::grid::GridModel& grid, int row);
// A group row of quantity text "1" and unit text "식" (the variant's unit column, untrimmed).
bool IsLumpSumGroupRow(const BillVariant& variant, const tv::grid::GridModel& grid, int row);
// Whether the export writes the prices and amounts of grid row `row`: every item row, and the
// rows of kinds 1, 2, 3, 4 and 7 where the variant exports those.
bool ExportsRowPrices(const BillVariant& variant, const tv::grid::GridModel& grid, int row);
// Whether the import prices grid row `row`: an item row of kind 0, 5 or 8 whose prices the
// window lets the user enter.
bool ImportsRowPrices(const BillVariant& variant, const tv::grid::GridModel& grid, int row, const QString& bidKind);

// ---- export -----------------------------------------------------------------------------------

// The export rows, one per data row of the bill grid, each of variant.excel.columnCount texts
// (numbers as the grid shows them).
using ExcelRows = std::vector<QStringList>;
ExcelRows ExportRows(const BillVariant& variant, const tv::grid::GridModel& grid,
                     const std::function<void()>& step = {});

// Appends the six cell formats of the exchange workbook (numbers 1 to 6) to an empty workbook.
void SetExcelCellFormats(tv::workbook::Writer& writer);

// Writes the rows to an .xlsx workbook at `path` (through a temporary file; an older file
// stays as it was on failure). `columnCount` 15 to 18. Answers an error text, empty on success.
QString WriteDetailsToExcel(const QString& path, int columnCount, const ExcelRows& rows,
                            const std::function<void()>& step = {});

// ---- import -----------------------------------------------------------------------------------

// One data row of the bill grid as the import compares it, and the prices read for it.
struct ImportRow {
    QString detailCode, name, size, unit, qty;  // from the bid; unit and qty empty on a lump sum
    bool priced = false;                        // the import prices the row (ImportsRowPrices)
    QString prices[4];                          // material, labour, expense, total, as read
};

std::vector<ImportRow> ImportRows(const BillVariant& variant, const tv::grid::GridModel& grid, const QString& bidKind);

// Compares sheet rows 1.. with `rows` and, when every one matches, fills their prices
// (split entry: the three unit prices and their sum; total entry: "0"s and the total). On a
// priced row a price cell is empty or a number within the range of amounts (InAmountRange), and
// so is each amount it makes with the row's quantity; any other cell (a text, even "1000", an
// error, TRUE) is refused by its name. Answers the first difference or refusal as an error
// text, empty on success; `rows` is changed only on success.
QString ReadDetailsFromExcel(const tv::workbook::Reader& reader, std::vector<ImportRow>& rows, bool splitEntry,
                             const std::function<void()>& step = {});

// Prices the importable rows of the grid from `rows` (grid data row i takes rows[i]) and stores
// them, then recalculates the whole bid, in one transaction. On any failure nothing is stored,
// every grid cell is as before, and the error passes to the caller. `step` runs after each row
// priced, `beforeRecalc` once before the whole-bid recalculation, which reports to `recalc`.
// Answers the rows priced.
int ApplyImportedPrices(const BillVariant& variant, Tdm_Main& dm, tv::grid::GridModel& grid,
                        const std::vector<ImportRow>& rows, const QString& bidKind, bool splitEntry,
                        const std::function<void()>& step = {}, const std::function<void()>& beforeRecalc = {},
                        const RecalcReport& recalc = {});

}  // namespace tv::bill
