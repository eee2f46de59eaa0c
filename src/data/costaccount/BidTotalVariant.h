#pragma once
// The two summary-table windows (Tfrm_BidTotal for plain bids, Tfrm_BidTotal_Est for the
// others) are one window over this table of their differences, and the grids they show: the
// columns, the spanning header rows and the cell texts of the summary rows.
#include "data/WindowDispatch.h"
#include "data/costaccount/SummaryTables.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tv::costaccount {

struct BidTotalVariant {
    QString className;  // "Tfrm_BidTotal"
    BidRule serves;
    bool viewChoices = false;          // rg_Alternative and rg_Incidental on the tool bar
    bool overallClassColumns = false;  // qz_Class and qz_PartName in the overall grid
    bool qtyBeforeUnit = false;        // per-part grid: qz_Qty before qz_Unit
    bool gridReport = false;           // prints Trep_BidTotal_1, else the four plain reports
};

const std::vector<BidTotalVariant>& BidTotalVariants();

// Header rows of the grids.
inline constexpr int kTotalHeaderRows = 3;  // overall and per-part grids
inline constexpr int kInciHeaderRows = 2;   // incidental grid

std::vector<tv::grid::ColumnSpec> OverallColumns(const BidTotalVariant& v);    // advcg_BidTotal_All
std::vector<tv::grid::ColumnSpec> PartTotalColumns(const BidTotalVariant& v);  // advcg_BidTotal_Part
std::vector<tv::grid::ColumnSpec> InciTotalColumns();                          // advcg_InciBidTotal_Part
std::vector<tv::grid::ColumnSpec> PartListColumns();                           // advcg_BidPart

// The spanning header rows of a summary grid (three rows; two for the incidental grid, which is
// told by its column BD_TPrice): every text column spans all header rows; in the three-row grids
// "도급금액" spans the eight amount columns, "재료비", "노무비", "경비", "합계" each a price and
// amount pair, and "단가" / "금액" stand on the last row; in the incidental grid "도급" and
// "하도급" each span a pair with "합단가" / "합계금액" below. Keeps the data rows.
void SetupTotalGridHeaders(tv::grid::GridModel& grid);

// Fills the data rows of an overall or per-part grid below its header rows (the row count
// follows). Amounts of rows "1", "2", "4", "5" show "0" for zero, those of the separator rows
// and every unit price nothing; `indent` puts two blanks per level below the first before the
// names of data rows (per-part tables).
void FillSummaryGrid(tv::grid::GridModel& grid, const std::vector<SummaryRow>& rows, bool indent);
void FillInciGrid(tv::grid::GridModel& grid, const std::vector<InciRow>& rows);

// The same, a row at a time as a table is read (ReadPartTotal, ReadInciPartTotal): the grid gets
// as many rows as Reserve says, each row as it comes, and is cut to the rows written on Finish.
// With `dropLoneSeparators` the separator rows are written only when a PS or excluded-work row
// follows them (DropLoneSeparators). A fill left unfinished (the read failed) leaves the grid
// with one empty row.
class RowWriter;
class GridRowFiller {
public:
    GridRowFiller(const GridRowFiller&) = delete;
    GridRowFiller& operator=(const GridRowFiller&) = delete;
    void Reserve(std::size_t rows);
    void Finish();

protected:
    GridRowFiller(tv::grid::GridModel& grid, std::initializer_list<const char*> columns);
    ~GridRowFiller();
    void Put(QString* texts);  // the next row's texts, in the order of the columns; lent

private:
    tv::grid::GridModel& g_;
    std::unique_ptr<RowWriter> put_;
    int next_;
    bool finished_ = false;
};

class SummaryGridFiller : public GridRowFiller {
public:
    SummaryGridFiller(tv::grid::GridModel& grid, bool indent, bool dropLoneSeparators = false);
    void Add(SummaryRow& row);
    RowSink<SummaryRow> Sink() {
        return {[this](std::size_t n) { Reserve(n); }, [this](SummaryRow& r) { Add(r); }};
    }

private:
    void Write(const SummaryRow& row);
    bool indent_, dropLone_;
    std::vector<SummaryRow> held_;   // separators waiting for a row after them
    std::array<QString, 16> texts_;  // a row's cell texts, their memory kept from row to row
};

class InciGridFiller : public GridRowFiller {
public:
    explicit InciGridFiller(tv::grid::GridModel& grid);
    void Add(InciRow& row);
    RowSink<InciRow> Sink() {
        return {[this](std::size_t n) { Reserve(n); }, [this](InciRow& r) { Add(r); }};
    }

private:
    std::array<QString, 9> texts_;  // a row's cell texts, their memory kept from row to row
};

// One row per part; no parts leave one blank row.
void FillPartList(tv::grid::GridModel& grid, const std::vector<PartListRow>& rows);

// The level list "집계 레벨" holds "1" to "10": a depth is shown within that range.
int LevelListValue(int depth);

}  // namespace tv::costaccount
