#pragma once
#include <QColor>

namespace tv::grid {

// The current row of a list grid.
inline QColor HighlightColour() { return {208, 237, 249}; }
// Cells the user types into (prices, quantities) and the panels beside them.
inline QColor CreamColour() { return {255, 251, 240}; }

}  // namespace tv::grid
