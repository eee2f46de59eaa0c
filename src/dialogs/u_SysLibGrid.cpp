/*
 * Two grid helpers: one moves a row highlight between two rows, the other auto-sizes the visible
 * data columns.
 */
#include "dialogs/u_SysLibGrid.h"

#include "platform/grid/GridView.h"

#include <vector>

void HighlightGridRow(tv::grid::GridModel& grid, int oldRow, int newRow, const QColor& colour) {
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.columnWidth(c) <= 0) continue;
        // newRow is coloured before oldRow is cleared; with equal rows the clear wins. Columns of
        // width 0 are skipped, so hidden columns keep their colours.
        grid.setCellColor(c, newRow, colour);
        grid.setCellColor(c, oldRow, QColor());  // the column's own colour
    }
}

void HighlightGridRow(tv::grid::GridView& grid, int oldRow, int newRow, const QColor& colour) {
    HighlightGridRow(grid.grid(), oldRow, newRow, colour);
}

// Collects the column indices first, so autoSizeColumns is called once for all of them.
void AutoSizeGridColumns(tv::grid::GridView& grid) {
    const tv::grid::GridModel& model = grid.grid();
    std::vector<int> cols;
    for (int c = 0; c < model.columnCount(); ++c)
        if (!model.isFixedColumn(c) && !model.isHiddenColumn(c)) cols.push_back(c);
    grid.autoSizeColumns(cols);
}
