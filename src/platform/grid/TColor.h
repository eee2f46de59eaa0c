#pragma once
// Colours stored as one number 0x00BBGGRR (red in the lowest byte).
#include <QColor>

namespace tv::grid {

// 16379344 is RGB(208, 237, 249). Negative values (system colours) answer an invalid colour.
inline QColor ColorFromTColor(int tcolor) {
    if (tcolor < 0) return {};
    return QColor(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF);
}

}  // namespace tv::grid
