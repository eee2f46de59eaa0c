#pragma once
// Row amounts and the roll-up of sums to the ancestor rows after a unit price changed in the
// bill grid.
//
// A row's amounts are its quantity times each unit price, truncated to whole won (TruncWon);
// in split entry the total amount is the sum of the three truncated amounts. An ancestor's
// unit prices are the sums of its children's amounts (children of kinds "0", "7", "8"), its
// amounts its quantity times those sums. On the part page every ancestor is in the grid: its
// values are rounded to whole won, written to its stored-value cells and saved, up to the top
// or to a row of kind "3". On the tree page grid row 1 (the node) is treated so; the rows above
// it are recomputed in the database only, unrounded (bound as the variant says), whatever
// their kind.
//
// Each recompute runs in one transaction (a savepoint when the caller has one open): on any
// failure its writes are undone, every grid cell written is put back and the error passes to
// the caller.
#include "data/RuleError.h"
#include "data/bill/BillVariant.h"
#include "platform/db/Query.h"

#include <QString>
#include <stdexcept>
#include <vector>

class Tdm_Main;

namespace tv::bill {

// A failure of the bill operations other than a database error.
class BillError : public tv::data::RuleError {
public:
    using RuleError::RuleError;
};

// Grid writes that can be taken back.
class CellJournal {
public:
    // Writes `text` into the cell, remembering the cell's text before the first write.
    void Set(tv::grid::GridModel& grid, const QString& column, int row, const QString& text);
    // Puts every written cell back, the latest first, and forgets them.
    void Restore();
    bool Empty() const { return entries_.empty(); }
    // The rows written, each once, in the order of their first write.
    std::vector<int> Rows() const;

private:
    struct Entry {
        tv::grid::GridModel* grid;
        int col;
        int row;
        QString old;
    };
    std::vector<Entry> entries_;
};

class BillRollUp {
public:
    BillRollUp(const BillVariant& variant, Tdm_Main& dm);

    // Writes the eight stored unit prices and amounts of grid row `row` (read with ToFloat) to
    // its Bid_Detail row, found by the row's BP_Cd and BD_DetailCd. BillError when no row of
    // the database has these keys: the values would be lost.
    void SaveDetailRowPrices(const tv::grid::GridModel& grid, int row);

    // Part page: recompute grid row `row` and roll its sums up through its ancestors' rows.
    // `splitEntry`: a material, labour or expense unit price was entered (else the total).
    // With `journal` the caller takes back the grid writes on failure, else this call does.
    void RecalcRowAndParents(tv::grid::GridModel& grid, int row, bool splitEntry, CellJournal* journal = nullptr);
    // Tree page: recompute grid row `row`, the node in grid row 1, then the node's ancestors in
    // the database.
    void RecalcTreeRowAndParents(tv::grid::GridModel& grid, int row, bool splitEntry, CellJournal* journal = nullptr);

private:
    struct Sums {
        bool found = false;               // the ancestor has children of kinds "0", "7", "8"
        double prices[4] = {0, 0, 0, 0};  // material, labour, expense, total
        double costs[4] = {0, 0, 0, 0};
    };

    template <class Work>
    void Atomically(CellJournal* journal, Work work);
    void RecomputeRow(tv::grid::GridModel& grid, int row, bool splitEntry, CellJournal& journal);
    Sums QuerySums(const QString& partCode, const QString& detailCode);
    // Writes the sums, rounded to whole won as the mask "###,###,###,###,##0" shows them, into
    // the row's stored-value cells and saves the row.
    void StoreRoundedSums(tv::grid::GridModel& grid, int row, const Sums& sums, CellJournal& journal);

    const BillVariant& v_;
    Tdm_Main& dm_;
    // Statements of the roll-up on queries of their own, so that each entry reuses them prepared.
    tv::db::Query sums_;
    tv::db::Query parent_;
};

}  // namespace tv::bill
