// The grid model without a view: cells by name, storage, hooks, current row, find.
#include "platform/grid/GridModel.h"
#include "platform/grid/TColor.h"

#include <gtest/gtest.h>
#include <QBrush>
#include <QFont>
#include <random>

using namespace tv::grid;

namespace {

std::vector<ColumnSpec> billColumns() {
    return {
        {"BD_DetailCd", "상세코드", 0, Qt::AlignLeft, {}, false, true},
        {"BD_Name", "명칭", 235},
        {"qz_MPrice", "재료비단가", 110, Qt::AlignRight, QColor(255, 251, 240), true},
        {"qz_LPrice", "노무비단가", 110, Qt::AlignRight, QColor(255, 251, 240), true},
        {"BD_Kind", "종류", 0},
    };
}

}  // namespace

TEST(GridModel, CellsByNameWithHeadingRow) {
    GridModel g;
    g.setColumns(billColumns());
    g.setRowCount(4);
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.columnCount(), 5);
    EXPECT_EQ(g.cell("BD_Name", 0), "명칭");  // row 0 holds the headers
    EXPECT_EQ(g.cell("qz_MPrice", 0), "재료비단가");

    g.setCell("BD_Name", 2, "철근콘크리트");
    EXPECT_EQ(g.cell("BD_Name", 2), "철근콘크리트");
    EXPECT_EQ(g.cell(1, 2), "철근콘크리트");
    EXPECT_EQ(g.cell("BD_Name", 1), "");

    EXPECT_EQ(g.cell("qz_TPrice", 2), "Error~!!");
    EXPECT_EQ(g.cell("bd_name", 2), "Error~!!");  // names match exactly
    g.setCell("qz_TPrice", 2, "1,000");           // ignored
    EXPECT_EQ(g.columnCount(), 5);
    EXPECT_EQ(g.columnIndex("qz_TPrice"), -1);
    EXPECT_EQ(g.columnIndex("BD_Kind"), 4);

    EXPECT_EQ(g.cell("BD_Name", 9), "");  // outside the grid
    g.setCell("BD_Name", 9, "x");
    g.setCell("BD_Name", -1, "x");
    EXPECT_EQ(g.rowCount(), 4);
}

TEST(GridModel, HiddenAndFixedColumns) {
    GridModel g;
    g.setColumns(billColumns());
    EXPECT_TRUE(g.isHiddenColumn(0));
    EXPECT_TRUE(g.isFixedColumn(0));
    EXPECT_TRUE(g.isHiddenColumn(4));
    EXPECT_FALSE(g.isFixedColumn(4));  // hidden but not fixed
    EXPECT_FALSE(g.isHiddenColumn(2));

    g.hideColumn(3);  // hiding marks fixed and sets width 0
    EXPECT_TRUE(g.isHiddenColumn(3));
    EXPECT_TRUE(g.isFixedColumn(3));
    EXPECT_EQ(g.columnWidth(3), 0);

    g.setFixedColumns(2);
    EXPECT_TRUE(g.isFixedColumn(1));
    EXPECT_FALSE(g.isFixedColumn(2));
    // The current column never rests on a fixed or hidden column while another exists.
    EXPECT_EQ(g.currentColumn(), 2);
}

// Random writes, inserts, removals and clears against a plain table of strings.
TEST(GridModel, PackedRowsMatchAPlainTable) {
    GridModel g;
    std::vector<ColumnSpec> cols;
    for (int c = 0; c < 7; ++c) cols.push_back({QString("c%1").arg(c), QString("h%1").arg(c)});
    g.setColumns(cols);
    g.setRowCount(20);
    std::vector<std::vector<QString>> ref(20, std::vector<QString>(7));
    for (int c = 0; c < 7; ++c) ref[0][c] = QString("h%1").arg(c);

    std::mt19937 rng(12345);
    const QStringList samples = {
        "", "0", "1,234,567", "철근콘크리트 타설", "식", QString(300, 'x'), "abc\ndef", QString(QChar(0xD55C)) + "😀",
        " "};
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int step = 0; step < 3000; ++step) {
        const int op = pick(20);
        const int rows = int(ref.size());
        if (op < 14 && rows > 0) {
            const int r = pick(rows), c = pick(7);
            const QString text = samples[pick(samples.size())];
            g.setCell(c, r, text);
            ref[r][c] = text;
        } else if (op < 16) {
            const int at = pick(rows + 1), n = 1 + pick(3);
            g.insertRows(at, n);
            ref.insert(ref.begin() + at, n, std::vector<QString>(7));
        } else if (op < 18 && rows > 1) {
            const int at = pick(rows), n = 1 + pick(std::min(3, rows - at));
            g.removeRows(at, n);
            ref.erase(ref.begin() + at, ref.begin() + at + n);
        } else if (op < 19 && rows > 0) {
            const int a = pick(rows), b = std::min(rows - 1, a + pick(3));
            g.clearRows(a, b);
            for (int r = a; r <= b; ++r) ref[r].assign(7, QString());
        } else if (op < 20 && rows > 0 && pick(2) == 0) {
            // Several cells of a row at once; a column the grid lacks is skipped, the last
            // text of a column repeated wins.
            const int r = pick(rows), n = 1 + pick(5);
            std::vector<int> cs;
            std::vector<QString> texts;
            for (int k = 0; k < n; ++k) {
                cs.push_back(pick(9) - 1);
                texts.push_back(samples[pick(samples.size())]);
                if (cs.back() >= 0 && cs.back() < 7) ref[r][cs.back()] = texts.back();
            }
            g.setCells(r, cs.data(), texts.data(), n);
        } else if (op < 20 && pick(2) == 0) {
            g.setFixedRows(pick(3));
        } else {
            const int n = 1 + pick(25);
            g.setRowCount(n);
            ref.resize(n, std::vector<QString>(7));
        }
        ASSERT_EQ(g.rowCount(), int(ref.size())) << "step " << step;
        for (int r = 0; r < int(ref.size()); ++r)
            for (int c = 0; c < 7; ++c)
                ASSERT_EQ(g.cell(c, r), ref[r][c]) << "step " << step << " cell " << c << "," << r;
        // findRow answers the first row below the fixed ones, as a scan from the top does.
        const int c = pick(7);
        const QString text = samples[pick(samples.size())];
        int first = -1;
        for (int r = g.fixedRows(); r < int(ref.size()) && first < 0; ++r)
            if (ref[r][c] == text) first = r;
        ASSERT_EQ(g.findRow(c, text), first) << "step " << step << " column " << c;
    }
    EXPECT_EQ(g.findRow(-1, QString()), -1);
    EXPECT_EQ(g.findRow(7, QString()), -1);
}

TEST(GridModel, EditRulesAndHooks) {
    GridModel g;
    auto cols = billColumns();
    cols.push_back({"qz_Check", "갱신", 30, Qt::AlignCenter, {}, true, false, ColumnKind::Check});
    g.setColumns(cols);
    g.setRowCount(5);
    g.onCanEdit = [&](int, int row) { return g.cell("BD_Kind", row) != "1"; };
    g.setCell("BD_Kind", 3, "1");

    struct Case {
        const char* column;
        int row;
        bool editable;
    };
    const Case cases[] = {
        {"qz_MPrice", 0, false},                                                     // heading row
        {"BD_DetailCd", 1, false},                                                   // fixed column
        {"BD_Name", 1, false},                                                       // column takes no input
        {"qz_MPrice", 1, true},    {"qz_LPrice", 2, true}, {"qz_MPrice", 3, false},  // refused by the hook
        {"qz_Check", 1, false},   // check boxes are clicked, not edited
        {"qz_MPrice", 7, false},  // outside the grid
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.canEdit(g.columnIndex(c.column), c.row), c.editable) << c.column << " " << c.row;

    g.setFixedRows(2);
    EXPECT_FALSE(g.canEdit(2, 1));  // a frozen row takes no input

    const int price = g.columnIndex("qz_MPrice");
    g.onGetEditText = [](int, int, QString& text) {
        if (text.isEmpty()) text = "왼쪽입력예와 같은 형식으로 입력해주십시요";
    };
    EXPECT_EQ(g.editText(price, 2), "왼쪽입력예와 같은 형식으로 입력해주십시요");
    g.setCell(price, 2, "1,000");
    EXPECT_EQ(g.editText(price, 2), "1,000");
}

TEST(GridModel, ValidateRunsOnlyOnChangeAndMayAlterOrRefuse) {
    GridModel g;
    g.setColumns(billColumns());
    g.setRowCount(3);
    const int price = g.columnIndex("qz_MPrice");
    g.setCell(price, 1, "100");
    int calls = 0;
    g.onValidate = [&](int col, int row, QString& text) {
        ++calls;
        EXPECT_EQ(col, price);
        EXPECT_EQ(row, 1);
        if (text == "bad") return false;
        text = text + "!";
        return true;
    };
    EXPECT_FALSE(g.commitEdit(price, 1, "100"));  // unchanged: no validation
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(g.commitEdit(price, 1, "250"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g.cell(price, 1), "250!");
    EXPECT_FALSE(g.commitEdit(price, 1, "bad"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(g.cell(price, 1), "250!");  // refused: the old text stays
    // The view's edit path goes through the same rule.
    EXPECT_TRUE(g.setData(g.index(1, price), QString("7")));
    EXPECT_EQ(g.cell(price, 1), "7!");
}

TEST(GridModel, RowChangingFiresForCodeMovesOnly) {
    GridModel g;
    g.setColumns(billColumns());
    g.setRowCount(6);
    EXPECT_EQ(g.currentRow(), 1);  // the first row below the fixed rows
    std::vector<std::pair<int, int>> moves;
    int columnSeen = -1;
    g.onRowChanging = [&](int oldRow, int newRow) {
        moves.push_back({oldRow, newRow});
        columnSeen = g.currentColumn();
        EXPECT_EQ(g.currentRow(), newRow);  // the move is made when the handler runs
    };
    g.setCurrentRow(3);
    g.setCurrentRow(3);  // same row: no event
    g.setCurrentRow(0);  // heading row: refused
    g.setCurrentRow(6);  // outside: refused
    g.setCurrentColumn(3);
    g.setCurrentCell(2, 5);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], std::make_pair(1, 3));
    EXPECT_EQ(moves[1], std::make_pair(3, 5));
    EXPECT_EQ(columnSeen, 2);  // the column is set before the row

    // Structural changes move the cursor without the event.
    g.setRowCount(4);
    EXPECT_EQ(g.currentRow(), 3);
    g.insertRows(1, 2);
    EXPECT_EQ(g.currentRow(), 5);  // follows its row
    g.setFixedRows(6);
    EXPECT_EQ(g.currentRow(), -1);  // no row below the fixed ones
    g.setFixedRows(1);
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(moves.size(), 2u);
}

// A handler that drops the row being left (an unsaved list row) keeps the chosen row current.
TEST(GridModel, HandlerRemovingTheRowLeftKeepsTheNewRow) {
    GridModel g;
    g.setColumns(billColumns());
    g.setRowCount(5);
    for (int r = 1; r < 5; ++r) g.setCell("BD_Name", r, QString("row%1").arg(r));
    g.setCurrentRow(2);
    g.onRowChanging = [&](int oldRow, int) { g.removeRows(oldRow, 1); };
    g.setCurrentRow(4);
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.currentRow(), 3);
    EXPECT_EQ(g.cell("BD_Name", g.currentRow()), "row4");
}

TEST(GridModel, StylesFromColumnCellAndHook) {
    GridModel g;
    g.setColumns(billColumns());
    g.setRowCount(3);
    const int name = g.columnIndex("BD_Name"), price = g.columnIndex("qz_MPrice");
    const QColor cream(255, 251, 240), blue = ColorFromTColor(16379344);
    EXPECT_EQ(blue, QColor(208, 237, 249));
    EXPECT_EQ(ColorFromTColor(15793151), cream);

    EXPECT_EQ(g.cellStyle(price, 1).background, cream);
    EXPECT_EQ(g.cellStyle(price, 1).alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(g.cellStyle(price, 0).alignment, Qt::AlignCenter);  // heading row centred
    g.setCellColor(price, 1, blue);
    EXPECT_EQ(g.cellStyle(price, 1).background, blue);
    EXPECT_EQ(g.data(g.index(1, price), Qt::BackgroundRole).value<QBrush>().color(), blue);
    g.setCellColor(price, 1, QColor());
    EXPECT_EQ(g.cellStyle(price, 1).background, cream);

    g.onCellStyle = [&](int, int row, CellStyle& s) {
        if (g.cell("BD_Kind", row) == "1") s.fontColor = Qt::red;
        if (row == 2) s.bold = true;
    };
    g.setCell("BD_Kind", 1, "1");
    EXPECT_EQ(g.cellStyle(name, 1).fontColor, QColor(Qt::red));
    EXPECT_FALSE(g.cellStyle(name, 1).bold);
    EXPECT_TRUE(g.cellStyle(name, 2).bold);
    EXPECT_TRUE(g.data(g.index(2, name), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(g.data(g.index(1, name), Qt::FontRole).isValid());
    g.setCell("BD_Kind", 0, "1");
    EXPECT_FALSE(g.cellStyle(name, 0).fontColor.isValid());  // the hook never styles the heading row
    // Without fixed rows there is no heading row: row 0 is styled as the rows below it.
    g.setFixedRows(0);
    EXPECT_EQ(g.cellStyle(price, 0).alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(g.cellStyle(name, 0).fontColor, QColor(Qt::red));
    g.setFixedRows(1);

    g.setCellBold(name, 1, true);
    g.setCellAlignment(name, 1, Qt::AlignRight);
    EXPECT_TRUE(g.cellStyle(name, 1).bold);
    EXPECT_EQ(g.cellStyle(name, 1).alignment, Qt::AlignRight | Qt::AlignVCenter);
}

// A row's style (background, text colour, bold face) stands over the column's and the cell's own,
// never on the heading row, and the cell hook sees it; its bold face is that of each cell of the
// row.
TEST(GridModel, RowStyleOverCellsAndUnderTheCellHook) {
    GridModel g;
    g.setColumns(billColumns());
    g.setRowCount(4);
    const int name = g.columnIndex("BD_Name"), price = g.columnIndex("qz_MPrice");
    const QColor cream(255, 251, 240), blue(208, 237, 249);
    static const QColor orange(255, 201, 147);
    g.setCellColor(price, 1, blue);
    g.setCellBold(name, 3, true);
    g.onRowStyle = [](int row, RowStyle& s) {
        s.bold = row <= 1;
        if (row <= 2) s.background = orange;
        if (row == 2) s.fontColor = Qt::blue;
    };
    EXPECT_EQ(g.cellStyle(price, 1).background, orange);
    EXPECT_EQ(g.cellStyle(name, 2).fontColor, QColor(Qt::blue));
    EXPECT_FALSE(g.cellStyle(name, 3).fontColor.isValid());
    EXPECT_TRUE(g.cellStyle(price, 1).bold);
    EXPECT_EQ(g.cellStyle(price, 2).background, orange);
    EXPECT_FALSE(g.cellStyle(price, 2).bold);
    EXPECT_EQ(g.cellStyle(price, 3).background, cream);
    EXPECT_TRUE(g.cellStyle(name, 3).bold);
    EXPECT_FALSE(g.cellStyle(price, 3).bold);
    EXPECT_FALSE(g.cellStyle(price, 0).bold);
    EXPECT_NE(g.cellStyle(price, 0).background, orange);
    EXPECT_EQ(g.rowFaces(), (std::vector<char>{0, 1, 0, 0}));
    for (int r = 0; r < g.rowCount(); ++r)
        for (const int c : {name, price}) EXPECT_EQ(g.isBold(c, r, g.rowFaces()[size_t(r)]), g.cellStyle(c, r).bold);

    g.onCellStyle = [](int, int, CellStyle& s) {
        if (s.bold) s.fontColor = Qt::red;
        if (s.background == orange) s.bold = true;
    };
    EXPECT_EQ(g.cellStyle(name, 1).fontColor, QColor(Qt::red));
    EXPECT_TRUE(g.cellStyle(price, 2).bold);
    EXPECT_TRUE(g.isBold(price, 2, false));
    g.onRowStyle = nullptr;
    EXPECT_TRUE(g.rowFaces().empty());
}

TEST(GridModel, CheckBoxesAndComboChoices) {
    GridModel g;
    auto cols = billColumns();
    cols.push_back({"qz_Check", "갱신", 30, Qt::AlignCenter, {}, false, false, ColumnKind::Check});
    cols.push_back({"BR_Title", "사유서명", 200, Qt::AlignLeft, {}, true, false, ColumnKind::Combo});
    g.setColumns(cols);
    g.setRowCount(4);
    const int check = g.columnIndex("qz_Check"), title = g.columnIndex("BR_Title");

    std::vector<std::pair<int, bool>> clicks;
    g.onCheckBoxClick = [&](int, int row, bool checked) { clicks.push_back({row, checked}); };
    EXPECT_FALSE(g.hasCheckBox(check, 1));
    EXPECT_FALSE(g.data(g.index(1, check), Qt::CheckStateRole).isValid());
    g.clickCheckBox(check, 1);  // no box: nothing
    g.setCheckBox(check, 1, true);
    g.setCheckBox(check, 2, false);
    EXPECT_TRUE(g.isChecked(check, 1));
    EXPECT_EQ(g.data(g.index(1, check), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_TRUE(g.flags(g.index(2, check)) & Qt::ItemIsUserCheckable);
    g.clickCheckBox(check, 1);
    EXPECT_TRUE(g.setData(g.index(2, check), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_FALSE(g.isChecked(check, 1));
    EXPECT_TRUE(g.isChecked(check, 2));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
    g.removeCheckBox(check, 2);
    EXPECT_FALSE(g.hasCheckBox(check, 2));

    g.setComboItems(title, {"장비조합의 변경에 의한 절감", "가설재의 대체에 의한 절감"});
    std::vector<int> picks;
    g.onComboChange = [&](int, int row, int index) {
        picks.push_back(index);
        EXPECT_EQ(g.cell(title, row), g.comboItems(title).at(index));  // text is in the cell
    };
    g.chooseComboItem(title, 1, 1);
    EXPECT_EQ(g.cell(title, 1), "가설재의 대체에 의한 절감");
    g.chooseComboItem(title, 1, 5);  // no such item
    g.onValidate = [](int, int, QString&) { return false; };
    g.chooseComboItem(title, 2, 0);  // refused: no change event
    EXPECT_EQ(picks, std::vector<int>{1});
    EXPECT_EQ(g.cell(title, 2), "");
}

TEST(GridModel, SpansFollowRowChanges) {
    GridModel g;
    g.setColumns(billColumns());
    g.setRowCount(8);
    g.mergeCells(1, 2, 2, 3);
    g.mergeCells(1, 6, 2, 1);
    ASSERT_NE(g.spanAt(2, 4), nullptr);
    EXPECT_EQ(g.spanAt(2, 4)->row, 2);
    EXPECT_EQ(g.spanAt(3, 4), nullptr);
    g.removeRows(3, 1);  // cuts the first span: it goes
    ASSERT_EQ(g.spans().size(), 1u);
    EXPECT_EQ(g.spans()[0].row, 5);
    g.insertRows(1, 2);
    EXPECT_EQ(g.spans()[0].row, 7);
    g.splitAllCells();
    EXPECT_TRUE(g.spans().empty());
}

// ---- find over a small fixture ------------------------------------------------------------

namespace {

// Columns: a fixed hidden key, then A..D. Row 0 holds headers, one of them "abc".
void fillFindFixture(GridModel& g) {
    g.setColumns({{"key", "key", 0, Qt::AlignLeft, {}, false, true}, {"A", "abc"}, {"B", "B"}, {"C", "C"}, {"D", "D"}});
    g.setRowCount(5);
    const char* cells[4][4] = {
        {"abc", "ab", "", "ABC"},
        {"ABC", "xabcx", "abc", ""},
        {"ab", "", "ABC", "xabcx"},
        {"", "abc", "ab", "abc"},
    };
    for (int r = 1; r <= 4; ++r) {
        g.setCell(0, r, "abc");
        for (int c = 1; c <= 4; ++c) g.setCell(c, r, cells[r - 1][c - 1]);
    }
}

QString name(const CellPos& p) { return QString("%1%2").arg(QChar('A' + p.col - 1)).arg(p.row); }

}  // namespace

TEST(GridModel, FindFirstAndNextOverFixture) {
    struct Case {
        const char* what;
        FindOptions options;
        CellPos current;
        QString hits;
    };
    const Case cases[] = {
        {"columns, any case, part", {false, false, false, FindScope::Grid}, {1, 1}, "A1 A2 B2 B4 C2 C3 D1 D3 D4"},
        {"columns, case, part", {true, false, false, FindScope::Grid}, {1, 1}, "A1 B2 B4 C2 D3 D4"},
        {"columns, any case, whole", {false, true, false, FindScope::Grid}, {1, 1}, "A1 A2 B4 C2 C3 D1 D4"},
        {"columns, case, whole", {true, true, false, FindScope::Grid}, {1, 1}, "A1 B4 C2 D4"},
        {"rows, any case, part", {false, false, true, FindScope::Grid}, {1, 1}, "A1 D1 A2 B2 C2 C3 D3 B4 D4"},
        {"current column", {false, false, false, FindScope::CurrentColumn}, {2, 1}, "B2 B4"},
        {"current column, rows", {false, false, true, FindScope::CurrentColumn}, {4, 1}, "D1 D3 D4"},
        {"current row", {false, false, false, FindScope::CurrentRow}, {1, 3}, "C3 D3"},
    };
    for (const Case& c : cases) {
        GridModel g;
        fillFindFixture(g);
        g.setCurrentCell(c.current.col, c.current.row);
        QStringList hits;
        for (auto hit = g.findFirst("abc", c.options); hit; hit = g.findNext()) {
            hits << name(*hit);
            ASSERT_LT(hits.size(), 20) << c.what;
        }
        EXPECT_EQ(hits.join(' '), c.hits) << c.what;
        // After the miss the search starts over; it never wrapped by itself.
        auto again = g.findNext();
        ASSERT_TRUE(again.has_value()) << c.what;
        EXPECT_EQ(name(*again), c.hits.section(' ', 0, 0)) << c.what;
    }
}

TEST(GridModel, FindSkipsFrozenRowsAndKnowsNoTextBeforeFindFirst) {
    GridModel g;
    fillFindFixture(g);
    EXPECT_FALSE(g.findNext().has_value());
    g.setFixedRows(3);  // rows 1 and 2 frozen as well
    auto hit = g.findFirst("abc", {});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(name(*hit), "B4");
    EXPECT_FALSE(g.findFirst("zzz", {}).has_value());
    EXPECT_FALSE(g.findNext().has_value());
}

// An empty text is part of no cell (the cursor must not jump to the first cell); as a whole
// cell it finds the empty ones.
TEST(GridModel, EmptyTextFindsOnlyEmptyWholeCells) {
    GridModel g;
    fillFindFixture(g);
    for (FindScope scope : {FindScope::Grid, FindScope::CurrentColumn, FindScope::CurrentRow}) {
        EXPECT_FALSE(g.findFirst(QString(), {false, false, false, scope}).has_value());
        EXPECT_FALSE(g.findNext().has_value());
    }
    QStringList hits;
    for (auto hit = g.findFirst(QString(), {false, true, false, FindScope::Grid}); hit; hit = g.findNext())
        hits << name(*hit);
    EXPECT_EQ(hits.join(' '), "A4 B3 C1 D2");
}

// The widest figure of a number column follows its cells below the heading row: it grows as
// cells are written and is found again after rows are removed or emptied; other columns have none.
TEST(GridModel, WidestFigureFollowsTheCells) {
    GridModel g;
    g.setColumns({{"BD_Name", "명칭", 100},
                  {"qz_Qty", "수량이 아주 긴 머리글", 50, Qt::AlignRight, {}, true, false, ColumnKind::Number}});
    g.setRowCount(4);
    EXPECT_EQ(g.widestFigure(1), 0);  // the heading does not count
    g.setCell(0, 1, "철근콘크리트 구조물 공사");
    g.setCell(1, 1, "1,234");
    g.setCell(1, 2, "4,563.38");
    EXPECT_EQ(g.widestFigure(1), 8);  // by default a figure's length
    EXPECT_EQ(g.widestFigure(0), 0);
    g.commitEdit(1, 3, "12,345,678");
    EXPECT_EQ(g.widestFigure(1), 10);

    g.removeRows(3, 1);
    EXPECT_EQ(g.widestFigure(1), 8);
    g.clearRows(2, 2);
    EXPECT_EQ(g.widestFigure(1), 5);
    g.setRowCount(1);
    g.setRowCount(3);
    g.beginUpdate();
    g.setCell(1, 1, "7");
    g.endUpdate();
    EXPECT_EQ(g.widestFigure(1), 1);

    g.setFigureMeasure([](QStringView text) { return int(text.size()) * 10; });
    EXPECT_EQ(g.widestFigure(1), 10);
    g.setCell(1, 2, "12.5");
    EXPECT_EQ(g.widestFigure(1), 40);
}

// A view shows a long text cut to its first characters, each line to a screen's width; the cell
// keeps the whole text, and an edit starts from it.
TEST(GridModel, ViewsShowALongTextCut) {
    const QString x1024(kShownLineMax, u'x');
    const QString lines = QStringLiteral("ab\n").repeated(3000);
    const struct {
        const char* label;
        QString text, shown;
    } cases[] = {
        {"short", QStringLiteral("거푸집\n합판"), QStringLiteral("거푸집\n합판")},
        {"one line at the bound", x1024, x1024},
        {"one line beyond", x1024 + u'y', x1024},
        {"four million characters", QString(4000000, u'x'), x1024},
        {"a long line among short ones", QStringLiteral("a\n") + QString(2000, u'y') + QStringLiteral("\r\nb"),
         QStringLiteral("a\n") + QString(kShownLineMax, u'y') + QStringLiteral("\nb")},
        {"many short lines", lines, lines.left(kShownTextMax)},
    };
    GridModel g;
    g.setColumns({{"BD_Name", "명칭", 120, Qt::AlignLeft, {}, true}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ShownCut(c.text), c.shown);
        g.setCell(0, 1, c.text);
        EXPECT_EQ(g.cell(0, 1), c.text);
        EXPECT_EQ(g.data(g.index(1, 0), Qt::DisplayRole).toString(), c.shown);
        EXPECT_EQ(g.data(g.index(1, 0), Qt::EditRole).toString(), c.text);
    }
}
