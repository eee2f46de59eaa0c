// HighlightGridRow and AutoSizeGridColumns of the shared helper unit.
#include "dialogs/u_SysLibGrid.h"
#include "platform/grid/GridView.h"
#include "platform/grid/TColor.h"

#include <gtest/gtest.h>

using namespace tv::grid;

namespace {

const QColor kCream(255, 251, 240);
const QColor kBlue = ColorFromTColor(16379344);

enum Col { Key, Name, Price, Kind };

void setUp(GridModel& g) {
    g.setColumns({{"BD_DetailCd", "상세코드", 0, Qt::AlignLeft, {}, false, true},
                  {"BD_Name", "명칭", 100},
                  {"qz_TPrice", "합계단가", 110, Qt::AlignRight, kCream, true},
                  {"BD_Kind", "종류", 0}});
    g.setRowCount(5);
}

// The row's backgrounds in column order.
QList<QColor> backgrounds(const GridModel& g, int row) {
    QList<QColor> out;
    for (int c = 0; c < g.columnCount(); ++c) out << g.cellStyle(c, row).background;
    return out;
}

}  // namespace

TEST(HighlightGridRow, MovesTheColourAndLeavesHiddenColumns) {
    GridModel g;
    setUp(g);
    const QList<QColor> plain = {QColor(), QColor(), kCream, QColor()};
    const QList<QColor> lit = {QColor(), kBlue, kBlue, QColor()};
    g.setCellColor(Kind, 2, Qt::green);  // a hidden column is never touched
    const QList<QColor> heading = backgrounds(g, 0);

    HighlightGridRow(g, 0, 1, kBlue);  // after a load
    EXPECT_EQ(backgrounds(g, 1), lit);
    EXPECT_EQ(backgrounds(g, 0), heading);

    HighlightGridRow(g, 1, 2, kBlue);
    EXPECT_EQ(backgrounds(g, 1), plain);
    EXPECT_EQ(backgrounds(g, 2), (QList<QColor>{QColor(), kBlue, kBlue, QColor(Qt::green)}));

    HighlightGridRow(g, 2, 2, kBlue);  // equal rows end in the column colours
    EXPECT_EQ(backgrounds(g, 2), (QList<QColor>{QColor(), QColor(), kCream, QColor(Qt::green)}));

    HighlightGridRow(g, 3, 9, kBlue);  // a row beyond the grid is ignored
    EXPECT_EQ(backgrounds(g, 3), plain);
}

TEST(AutoSizeGridColumns, SizesShownColumnsAndKeepsFixedOnes) {
    GridView view;
    GridModel& g = view.grid();
    setUp(g);
    g.setColumnFixed(Name, true);
    g.setCell(Name, 1, QString(80, QChar(0xAC00)));
    g.setCell(Price, 1, "1,234");
    HighlightGridRow(view, 0, 1, kBlue);
    AutoSizeGridColumns(view);
    EXPECT_EQ(g.columnWidth(Name), 100);  // fixed: kept although its text is wider
    EXPECT_EQ(g.columnWidth(Key), 0);     // hidden columns stay hidden
    EXPECT_EQ(g.columnWidth(Kind), 0);
    EXPECT_EQ(g.columnWidth(Price), view.contentWidth(Price));
    EXPECT_LT(g.columnWidth(Price), 110);  // narrower than before: only "합계단가" and "1,234"

    g.setColumnFixed(Name, false);
    AutoSizeGridColumns(view);
    EXPECT_GT(g.columnWidth(Name), 400);
}
