#pragma once
// Which texts of a grid view are cut: every line of every cell of a shown column, in the cell's
// font, against the room the column gives (a cell merged across columns is left out).
#include "platform/grid/GridView.h"

#include <QFontMetrics>
#include <QStringList>

namespace tv::test {

// "heading|row|text" of each cut line; empty when everything shows whole.
inline QStringList CutTexts(const tv::grid::GridView& view) {
    const tv::grid::GridModel& g = view.grid();
    QStringList cut;
    for (int c = 0; c < g.columnCount(); ++c) {
        if (g.isHiddenColumn(c)) continue;
        for (int r = 0; r < g.rowCount(); ++r) {
            if (const tv::grid::CellSpan* s = g.spanAt(c, r); s && s->colSpan > 1) continue;
            QFont font = view.font();
            font.setBold(g.cellStyle(c, r).bold);
            const QFontMetrics metrics(font);
            // the cell's text margins and the grid line
            const int room = g.columnWidth(c) - 7;
            for (const QString& line : g.cell(c, r).split(u'\n'))
                if (metrics.horizontalAdvance(line) > room)
                    cut << QStringLiteral("%1|%2|%3").arg(g.column(c).header).arg(r).arg(line);
        }
    }
    return cut;
}

}  // namespace tv::test
