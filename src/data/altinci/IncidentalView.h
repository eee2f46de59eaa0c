#pragma once
// How the incidental-bid window and the subcontract dialog show their grids: the columns
// (headings, widths in pixels, alignment, the cream of the cells that take input), the current
// row's colour and the font colour of each row tone. The grid rules fill cells by column name
// and say which tone a row has; the windows apply these.
#include "data/altinci/IncidentalGrids.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/RowColours.h"

#include <QColor>
#include <vector>

namespace tv::altinci {

inline const QColor kHighlight = tv::grid::HighlightColour();
inline const QColor kCream = tv::grid::CreamColour();

// The font colour of a row tone; invalid: the grid's own.
QColor ToneColour(RowTone tone);

std::vector<tv::grid::ColumnSpec> PartGridColumns();    // the part list
std::vector<tv::grid::ColumnSpec> ListGridColumns();    // the subcontract list
std::vector<tv::grid::ColumnSpec> DetailGridColumns();  // the subcontract rows
std::vector<tv::grid::ColumnSpec> SplitGridColumns();   // the dialog's split grid

}  // namespace tv::altinci
