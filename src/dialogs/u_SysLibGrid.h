#pragma once
// The two grid conveniences of the shared helper unit.
#include <QColor>

namespace tv::grid {
class GridModel;
class GridView;
}  // namespace tv::grid

// Gives every shown column (width above 0) of newRow the colour, then puts oldRow back in the
// columns' own colours; with equal rows the row ends in the column colours. The windows pass
// tv::grid::HighlightColour().
void HighlightGridRow(tv::grid::GridModel& grid, int oldRow, int newRow, const QColor& colour);
void HighlightGridRow(tv::grid::GridView& grid, int oldRow, int newRow, const QColor& colour);

// Sizes every column that is neither fixed nor hidden to its contents; the others keep their
// width.
void AutoSizeGridColumns(tv::grid::GridView& grid);
