// The grid widget driven with keys offscreen, as a user would.
#include "Waits.h"
#include "platform/grid/GridView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <memory>

using namespace tv::grid;

namespace {

enum Col { Key, Name, MPrice, LPrice, Kind, Title, Check };

class GridViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<GridView>();
        GridModel& g = view->grid();
        g.setColumns({
            {"BD_DetailCd", "상세코드", 0, Qt::AlignLeft, {}, false, true},
            {"BD_Name", "명칭", 120},
            {"qz_MPrice", "재료비단가", 90, Qt::AlignRight, QColor(255, 251, 240), true},
            {"qz_LPrice", "노무비단가", 90, Qt::AlignRight, QColor(255, 251, 240), true},
            {"BD_Kind", "종류", 0},
            {"BR_Title", "사유서명", 120, Qt::AlignLeft, {}, true, false, ColumnKind::Combo},
            {"qz_Check", "갱신", 40, Qt::AlignCenter, {}, false, false, ColumnKind::Check},
        });
        g.setRowCount(7);
        for (int r = 1; r < 7; ++r) g.setCell(Name, r, QString("항목%1").arg(r));
        g.setCell(Kind, 3, "1");  // a locked row
        g.onCanEdit = [&g](int, int row) { return g.cell("BD_Kind", row) != "1"; };
        g.onValidate = [this](int col, int row, QString& text) {
            validated.push_back({col, row});
            text = text.trimmed();
            return true;
        };
        g.onRowChanging = [this](int oldRow, int newRow) { rowMoves.push_back({oldRow, newRow}); };
        view->resize(600, 300);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(tv::test::WaitForWindowActive(view.get()));
        view->setFocus();
    }

    // Types into whatever has the focus, as the keyboard does.
    static void type(const QString& text) {
        for (QChar ch : text) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    bool editing() const { return view->isEditing(); }

    std::unique_ptr<GridView> view;
    std::vector<std::pair<int, int>> validated;
    std::vector<std::pair<int, int>> rowMoves;
};

}  // namespace

TEST_F(GridViewTest, TypingAndEnterCommitsAndMovesToTheNextEditableCell) {
    GridModel& g = view->grid();
    view->setEnterMove(GridView::EnterMove::Down);
    g.setCurrentCell(MPrice, 2);
    rowMoves.clear();
    type("1234 ");
    ASSERT_TRUE(editing());
    press(Qt::Key_Return);
    EXPECT_FALSE(editing());
    EXPECT_EQ(g.cell(MPrice, 2), "1234");  // validated: trimmed
    EXPECT_EQ(validated, (std::vector<std::pair<int, int>>{{MPrice, 2}}));
    EXPECT_EQ(g.currentRow(), 4);  // row 3 is locked
    EXPECT_EQ(g.currentColumn(), MPrice);
    EXPECT_EQ(rowMoves, (std::vector<std::pair<int, int>>{{2, 4}}));
    EXPECT_EQ(view->currentIndex(), g.index(4, MPrice));

    view->setEnterMove(GridView::EnterMove::Right);
    type("5");
    press(Qt::Key_Enter);
    EXPECT_EQ(g.cell(MPrice, 4), "5");
    EXPECT_EQ(g.currentColumn(), LPrice);
    EXPECT_EQ(g.currentRow(), 4);

    // Enter on a cell that is not being edited opens the editor; an unchanged text is no edit.
    press(Qt::Key_Return);
    ASSERT_TRUE(editing());
    press(Qt::Key_Return);
    EXPECT_EQ(validated.size(), 2u);
    EXPECT_EQ(g.currentColumn(), Title);  // the next editable cell of the row
}

// An entry the owner refuses for now but keeps (its store was held): after Enter or a click on
// another cell the cell's editor opens again holding the entry, the cell keeping its text; Enter
// commits it then.
TEST_F(GridViewTest, AKeptEntryOpensTheEditorAgain) {
    GridModel& g = view->grid();
    view->setEnterMove(GridView::EnterMove::Down);
    g.setCell(MPrice, 2, "100");
    bool hold = true;
    g.onValidate = [&](int col, int row, QString& text) {
        if (!hold) return true;
        g.keepEntry(col, row, text);
        return false;
    };
    const auto editorText = [] {
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return line ? line->text() : QStringLiteral("<no editor>");
    };
    for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "Enter" : "a click on another cell");
        g.setCurrentCell(MPrice, 2);
        type("250");
        ASSERT_TRUE(editing());
        if (byEnter) {
            press(Qt::Key_Return);
        } else {
            const QRect other = view->visualRect(g.index(5, Name));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, other.center());
        }
        ASSERT_TRUE(tv::test::WaitFor([&] { return editing(); }));
        EXPECT_EQ(view->currentIndex(), g.index(2, MPrice));
        EXPECT_EQ(editorText(), "250");
        EXPECT_EQ(g.cell(MPrice, 2), "100");
        press(Qt::Key_Escape);
        ASSERT_TRUE(tv::test::WaitFor([&] { return !editing(); }));
    }
    g.setCurrentCell(MPrice, 2);
    type("250");
    press(Qt::Key_Return);
    ASSERT_TRUE(tv::test::WaitFor([&] { return editing(); }));
    hold = false;
    press(Qt::Key_Return);
    EXPECT_FALSE(editing());
    EXPECT_EQ(g.cell(MPrice, 2), "250");
}

TEST_F(GridViewTest, OwnerDecidesWhereEnterGoes) {
    GridModel& g = view->grid();
    std::vector<std::pair<int, int>> asked;
    view->onEnterWhileEditing = [&](int col, int row) -> std::optional<CellPos> {
        asked.push_back({col, row});
        if (col == MPrice) return CellPos{LPrice, row};
        return std::nullopt;  // stays
    };
    g.setCurrentCell(MPrice, 1);
    type("7");
    press(Qt::Key_Return);
    EXPECT_EQ(g.cell(MPrice, 1), "7");
    EXPECT_EQ(view->currentIndex(), g.index(1, LPrice));
    type("8");
    press(Qt::Key_Return);
    EXPECT_EQ(g.cell(LPrice, 1), "8");
    EXPECT_EQ(view->currentIndex(), g.index(1, LPrice));
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{MPrice, 1}, {LPrice, 1}}));
}

TEST_F(GridViewTest, LockedAndReadOnlyCellsDoNotEdit) {
    GridModel& g = view->grid();
    for (auto [col, row] : {std::pair{MPrice, 3}, std::pair{Name, 2}}) {
        g.setCurrentCell(col, row);
        const QString before = g.cell(col, row);
        type("9");
        press(Qt::Key_Return);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(g.index(row, col)).center());
        EXPECT_FALSE(editing()) << col << "," << row;
        EXPECT_EQ(g.cell(col, row), before);
        EXPECT_EQ(g.currentRow(), row);  // typing a letter does not jump to a matching row
    }
    EXPECT_TRUE(validated.empty());
}

TEST_F(GridViewTest, ComboCellPicksFromTheList) {
    GridModel& g = view->grid();
    g.setComboItems(Title, {"", "장비조합의 변경에 의한 절감", "가설재의 대체에 의한 절감"});
    std::vector<std::pair<int, int>> picks;
    g.onComboChange = [&](int, int row, int index) { picks.push_back({row, index}); };
    g.setCurrentCell(Title, 2);

    // Keyboard: the arrows move the choice, Enter takes it.
    press(Qt::Key_F2);
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_TRUE(editing());  // moving the choice does not end the edit
    press(Qt::Key_Return);
    EXPECT_FALSE(editing());
    EXPECT_EQ(g.cell(Title, 2), "가설재의 대체에 의한 절감");

    // Mouse users pick from the open list, which ends the edit at once.
    g.setCurrentCell(Title, 4);
    press(Qt::Key_F2);
    box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    box->showPopup();
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(editing());
    EXPECT_EQ(g.cell(Title, 4), "장비조합의 변경에 의한 절감");
    EXPECT_EQ(picks, (std::vector<std::pair<int, int>>{{2, 2}, {4, 1}}));
}

// A pick its owner could not store for now but keeps: the cell shows what it held, and the list
// opens again on the pick; Enter picks it again.
TEST_F(GridViewTest, AKeptPickOpensTheListAgainOnIt) {
    GridModel& g = view->grid();
    g.setComboItems(Title, {"", "장비조합의 변경에 의한 절감", "가설재의 대체에 의한 절감"});
    bool hold = true;
    std::vector<int> picks;
    g.onComboChange = [&](int col, int row, int index) {
        picks.push_back(index);
        if (!hold) return;
        const QString picked = g.cell(col, row);
        g.setCell(col, row, QString());
        g.keepEntry(col, row, picked);
    };
    g.setCurrentCell(Title, 2);
    press(Qt::Key_F2);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_TRUE(tv::test::WaitFor([&] { return editing(); }));
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "가설재의 대체에 의한 절감");
    EXPECT_EQ(g.cell(Title, 2), QString());
    hold = false;
    press(Qt::Key_Return);
    EXPECT_FALSE(editing());
    EXPECT_EQ(g.cell(Title, 2), "가설재의 대체에 의한 절감");
    EXPECT_EQ(picks, (std::vector<int>{2, 2}));
}

TEST_F(GridViewTest, CheckBoxTogglesWithSpaceAndClick) {
    GridModel& g = view->grid();
    std::vector<bool> states;
    g.onCheckBoxClick = [&](int, int, bool checked) { states.push_back(checked); };
    g.setCheckBox(Check, 2, false);
    g.setCurrentCell(Check, 2);
    press(Qt::Key_Space);
    EXPECT_TRUE(g.isChecked(Check, 2));
    g.setCurrentCell(Check, 3);
    press(Qt::Key_Space);  // no box in this cell
    EXPECT_FALSE(g.hasCheckBox(Check, 3));
    EXPECT_EQ(states, std::vector<bool>{true});
}

TEST_F(GridViewTest, ArrowKeysFireRowChangingAndSkipHiddenColumns) {
    GridModel& g = view->grid();
    g.setCurrentCell(Name, 1);
    rowMoves.clear();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    EXPECT_EQ(rowMoves, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 2}}));
    press(Qt::Key_Left);  // the hidden fixed key column is not reachable
    EXPECT_EQ(g.currentColumn(), Name);
    g.setCurrentCell(LPrice, 2);
    press(Qt::Key_Right);  // over the hidden BD_Kind
    EXPECT_EQ(g.currentColumn(), Title);
    press(Qt::Key_Up);
    press(Qt::Key_Up);  // row 0 is the header, not a row of the body
    EXPECT_EQ(g.currentRow(), 1);
}

TEST_F(GridViewTest, FixedRowsStayAboveTheScrollingRows) {
    GridModel& g = view->grid();
    view->setDefaultRowHeight(21);
    EXPECT_EQ(view->horizontalHeader()->sizeHint().height(), 21);
    EXPECT_FALSE(view->verticalHeader()->isVisible());  // the only fixed column is hidden

    g.setRowCount(400);
    g.setFixedRows(2);  // the node row of the tree page
    g.setCell(Name, 1, "공종1");
    g.mergeCells(MPrice, 0, 2, 1);
    QApplication::processEvents();
    EXPECT_EQ(view->horizontalHeader()->sizeHint().height(), 42);
    EXPECT_TRUE(view->isRowHidden(0));
    EXPECT_TRUE(view->isRowHidden(1));
    EXPECT_FALSE(view->isRowHidden(2));
    EXPECT_EQ(g.currentRow(), 2);
    EXPECT_EQ(view->rowAt(0), 2);
    g.setCurrentRow(399);
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(g.index(399, Name))));
    EXPECT_FALSE(view->grab().isNull());  // header bands, with a merged heading, paint

    // Rows inserted above keep the fixed ones fixed; fewer fixed rows show row 1 again.
    g.insertRows(1, 3);
    EXPECT_TRUE(view->isRowHidden(1));
    EXPECT_FALSE(view->isRowHidden(2));
    EXPECT_FALSE(view->isRowHidden(4));
    g.setFixedRows(1);
    EXPECT_FALSE(view->isRowHidden(1));

    g.setFixedColumns(2);
    g.setColumnWidth(Key, 15);  // a visible marker column: drawn beside the rows
    QApplication::processEvents();
    EXPECT_TRUE(view->verticalHeader()->isVisible());
    EXPECT_EQ(view->verticalHeader()->sizeHint().width(), 135);
    EXPECT_TRUE(view->isColumnHidden(Name));
}

TEST_F(GridViewTest, HiddenColumnsAndWidthsFollowTheModel) {
    GridModel& g = view->grid();
    EXPECT_TRUE(view->isColumnHidden(Key));
    EXPECT_TRUE(view->isColumnHidden(Kind));
    EXPECT_EQ(view->columnWidth(MPrice), 90);
    g.hideColumn(MPrice);
    EXPECT_TRUE(view->isColumnHidden(MPrice));
    view->horizontalHeader()->resizeSection(Name, 200);  // the user sizes a column
    EXPECT_EQ(g.columnWidth(Name), 200);
    g.setCell(Name, 5, QString(60, QChar(0xAC00)));
    view->autoSizeColumn(Name);
    EXPECT_GT(g.columnWidth(Name), 200);
    EXPECT_EQ(view->columnWidth(Name), g.columnWidth(Name));
}

// A fill column takes the room the other shown columns leave, follows the view's width and the
// other columns' widths, and never gets narrower than it was.
TEST_F(GridViewTest, FillColumnTakesTheRoomLeft) {
    GridModel& g = view->grid();
    const auto others = [&] {
        int sum = 0;
        for (int c = 0; c < g.columnCount(); ++c)
            if (c != Title && !view->isColumnHidden(c)) sum += view->columnWidth(c);
        return sum;
    };
    view->setFillColumn(Title);
    EXPECT_EQ(view->columnWidth(Title), view->viewport()->width() - others());
    EXPECT_EQ(g.columnWidth(Title), view->columnWidth(Title));
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    view->resize(800, 300);
    QApplication::processEvents();
    EXPECT_EQ(view->columnWidth(Title), view->viewport()->width() - others());
    view->horizontalHeader()->resizeSection(Name, 170);  // the user widens another column
    EXPECT_EQ(view->columnWidth(Title), view->viewport()->width() - others());
    view->resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(view->columnWidth(Title), 120);
}

// Columns sized together are each as wide as sized alone; a row's bold face (onRowStyle) counts
// as that of each of its cells, as does the same face from the cell hook.
TEST_F(GridViewTest, ColumnsSizedTogetherAsEachAlone) {
    GridModel& g = view->grid();
    const QString wide = QStringLiteral("WWW 철근콘크리트 거푸집 설치 및 해체");
    g.setCell(Name, 2, wide);  // bold by its row
    g.setCell(Title, 4, wide + QStringLiteral("가"));
    g.setCellBold(Title, 4, true);
    g.setCell(MPrice, 5, QStringLiteral("1,234,567"));
    const int plain = view->contentWidth(Name);
    g.onRowStyle = [](int row, RowStyle& s) { s.bold = row == 2; };
    const std::vector<int> cols{Name, MPrice, LPrice, Title};
    std::vector<int> alone;
    for (const int c : cols) alone.push_back(view->contentWidth(c));
    view->autoSizeColumns(cols);
    for (size_t k = 0; k < cols.size(); ++k) EXPECT_EQ(g.columnWidth(cols[k]), alone[k]) << cols[k];
    QFont bold = view->font();
    bold.setBold(true);
    EXPECT_GT(alone[0], plain);
    EXPECT_GE(alone[0], QFontMetrics(bold).horizontalAdvance(wide) + 10);
    g.onRowStyle = nullptr;
    g.onCellStyle = [](int, int row, CellStyle& s) { s.bold = s.bold || row == 2; };
    EXPECT_EQ(view->contentWidth(Name), alone[0]);
    EXPECT_EQ(view->contentWidth(Title), alone[3]);
}

// A column widens (never narrows) to the widest line of its own cells in each cell's font; a
// cell merged across columns counts for none of them. A row is as tall as its most lines.
TEST_F(GridViewTest, WidensToItsLinesAndGrowsToThem) {
    GridModel& g = view->grid();
    const QString line1 = QString(20, QChar(0xAC00)), line2 = QString(18, QChar(0xAC01));
    g.setCell(Name, 2, line1 + QStringLiteral("\r\n") + line2);
    g.setCellBold(Name, 2, true);
    QFont bold = view->font();
    bold.setBold(true);
    view->widenToContent(Name);
    EXPECT_GE(g.columnWidth(Name), QFontMetrics(bold).horizontalAdvance(line1) + 7);
    EXPECT_LT(g.columnWidth(Name), QFontMetrics(bold).horizontalAdvance(line1 + line2));
    const int widened = g.columnWidth(Name);
    g.setCell(Name, 2, QStringLiteral("가"));
    view->widenToContent(Name);
    EXPECT_EQ(g.columnWidth(Name), widened);

    g.setCell(MPrice, 4, QString(40, QChar(0xAC00)));
    g.mergeCells(MPrice, 4, 2, 1);
    view->widenToContent(MPrice);
    EXPECT_EQ(g.columnWidth(MPrice), 90);

    const int line = QFontMetrics(view->font()).lineSpacing();
    g.setCell(Title, 5, QStringLiteral("하나\n둘\n셋"));
    EXPECT_EQ(view->contentHeight(5), std::max(view->defaultRowHeight(), 3 * line + 6));
    EXPECT_EQ(view->contentHeight(6), view->defaultRowHeight());
    g.mergeCells(Title, 5, 1, 2);
    EXPECT_EQ(view->contentHeight(5), view->defaultRowHeight());
}

// A column fitted to its content is never narrower than the widest text as the font shapes it,
// in either face: no text shown whole before is cut, whatever its script.
TEST_F(GridViewTest, FittedWidthHoldsEveryTextAsShaped) {
    GridModel& g = view->grid();
    g.setRowCount(2);
    QFont bold = view->font();
    bold.setBold(true);
    const QString texts[] = {
        QStringLiteral("철근콘크리트 거푸집 설치 및 해체"),
        QStringLiteral("AVAWAY To Ty Yo LT office fi ffl"),
        QStringLiteral("1,234,567,890,123"),
        QStringLiteral("-98,765.4321"),
        QStringLiteral("레미콘 25-240-15 (A/V) 1,250.5m3"),
        QStringLiteral("  거푸집 12 | 규격 3 × 4 ㎡ 「경비」 ※"),
        QStringLiteral("할증 15%*2/3 \\ 잡비_?! '가'"),
        QStringLiteral("日本語 カタカナ ひらがな 漢字"),
        QStringLiteral("Ελληνικά Кириллица"),
        QStringLiteral("e\u0301 \u1100\u1161\u11A8 \U0001F600 \u200B| tab\there"),
        QStringLiteral("العربية नमस्ते"),
    };
    for (const QString& text : texts) {
        for (const bool isBold : {false, true}) {
            SCOPED_TRACE(text.toStdString() + (isBold ? " bold" : ""));
            g.setCell(Name, 1, text);
            g.setCellBold(Name, 1, isBold);
            const int width = view->contentWidth(Name);
            EXPECT_GE(width, QFontMetrics(isBold ? bold : view->font()).horizontalAdvance(text) + 10);
            EXPECT_EQ(view->toolTipText(Name, 1, width), QString());
            EXPECT_EQ(view->shownText(Name, 1, width), text);
        }
    }
}

// A text of millions of characters is drawn, measured and shown in its tool tip as its cut.
TEST_F(GridViewTest, LongTextCostsNoMoreThanItsCut) {
    GridModel& g = view->grid();
    g.setCell(Name, 2, QString(kShownLineMax, u'가'));
    view->widenToContent(Name);
    const int cutWidth = g.columnWidth(Name);
    g.setColumnWidth(Name, 120);
    g.setCell(Name, 2, QString(4000000, u'가'));
    view->widenToContent(Name);
    EXPECT_EQ(g.columnWidth(Name), cutWidth);
    EXPECT_EQ(view->toolTipText(Name, 2, 120), QString(kShownLineMax, u'가'));
    EXPECT_EQ(view->shownText(Name, 2, 120), QString(kShownLineMax, u'가'));
    EXPECT_FALSE(view->viewport()->grab().isNull());
}

// An editor holds a text of any length whole: opened and left without a change (Enter, or a click
// on another cell), it stores nothing; changed, it stores the whole text with the change.
TEST_F(GridViewTest, EditorHoldsALongTextWhole) {
    GridModel& g = view->grid();
    for (const qsizetype length : {qsizetype(32768), qsizetype(100000)}) {
        SCOPED_TRACE(length);
        const QString text = QString(length - 1, u'가') + u'끝';
        g.setCell(MPrice, 1, text);
        validated.clear();
        for (const bool click : {false, true}) {
            g.setCurrentCell(MPrice, 1);
            press(Qt::Key_F2);
            ASSERT_TRUE(editing());
            EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), text);
            if (click)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(g.index(2, LPrice)).center());
            else
                press(Qt::Key_Return);
            EXPECT_FALSE(editing());
            EXPECT_EQ(g.cell(MPrice, 1), text);
        }
        EXPECT_TRUE(validated.empty());

        g.setCurrentCell(MPrice, 1);
        press(Qt::Key_F2);
        press(Qt::Key_End);
        press(Qt::Key_Backspace);
        type("x");
        press(Qt::Key_Return);
        EXPECT_EQ(g.cell(MPrice, 1), text.chopped(1) + u'x');
    }
}

// The editor shows its text where the cell shows it: right in price cells, left or centred
// where the cell says so.
TEST_F(GridViewTest, EditorTakesTheAlignmentOfItsCell) {
    GridModel& g = view->grid();
    g.setCellAlignment(LPrice, 1, Qt::AlignLeft | Qt::AlignVCenter);
    g.setCellAlignment(LPrice, 2, Qt::AlignCenter);
    const struct {
        int col, row;
        Qt::Alignment expected;
    } cases[] = {{MPrice, 1, Qt::AlignRight}, {LPrice, 1, Qt::AlignLeft}, {LPrice, 2, Qt::AlignHCenter}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        g.setCurrentCell(c.col, c.row);
        type("7");
        ASSERT_TRUE(editing());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->alignment() & Qt::AlignHorizontal_Mask, c.expected);
        EXPECT_EQ(editor->alignment() & Qt::AlignVertical_Mask, Qt::AlignVCenter);
        press(Qt::Key_Escape);
    }
}

// A text a little wider than its column is cut at the cell's edge, as the start of the text
// shows in a wide column, not replaced by an ellipsis.
TEST_F(GridViewTest, WideTextIsCutAtTheCellEdge) {
    GridModel& g = view->grid();
    g.setCell(Name, 3, "건축공사");
    g.setCurrentCell(MPrice, 1);
    auto cellImage = [&](int width, int shown) {
        g.setColumnWidth(Name, width);
        QApplication::processEvents();
        QRect cell = view->visualRect(g.index(3, Name));
        cell.setWidth(shown);
        return view->viewport()->grab(cell).toImage();
    };
    const QImage narrow = cellImage(30, 29);  // the grid line is the 30th pixel
    const QImage wide = cellImage(200, 29);
    EXPECT_EQ(narrow, wide);
}

// ---- figures ---------------------------------------------------------------------------------

namespace {

enum FigureCol { FName, FQty, FCost, FHidden };

// A bill-like grid: a name, a narrow quantity column, a wide cost column and a hidden figure
// column, filled as a window fills it.
class FigureGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<GridView>();
        GridModel& g = view->grid();
        g.setColumns({
            {"BD_Name", "명칭", 60},
            {"qz_Qty", "수량", 30, Qt::AlignRight, {}, true, false, ColumnKind::Number},
            {"qz_TCost", "합계", 200, Qt::AlignRight, {}, false, false, ColumnKind::Number},
            {"BD_Qty", "", 0, Qt::AlignRight, {}, false, false, ColumnKind::Number},
        });
        g.onRowStyle = [](int row, RowStyle& s) { s.bold = row == 1; };  // a group row
        view->resize(600, 300);
        view->show();
        fill({{"공종1", "1,622,066,378,030"}, {"거푸집 설치 및 해체 (합판 3회)", "4,563.38"}, {"철근", "7"}});
    }

    void fill(const std::vector<std::pair<QString, QString>>& rows) {
        GridModel& g = view->grid();
        g.setRowCount(1);
        g.setRowCount(int(rows.size()) + 1);
        g.beginUpdate();
        for (int r = 1; r <= int(rows.size()); ++r) {
            g.setCell(FName, r, rows[r - 1].first);
            g.setCell(FQty, r, rows[r - 1].second);
            g.setCell(FCost, r, rows[r - 1].second);
            g.setCell(FHidden, r, rows[r - 1].second);
        }
        g.endUpdate();
    }

    QString shown(int col, int row) const { return view->shownText(col, row, view->grid().columnWidth(col)); }

    std::unique_ptr<GridView> view;
};

}  // namespace

// A fill widens a narrow figure column to its widest figure, bold rows included, and no more;
// a column wide enough keeps its width, a hidden one stays hidden, texts are not widened.
TEST_F(FigureGridTest, FillWidensFigureColumnsToTheWidestFigure) {
    const GridModel& g = view->grid();
    EXPECT_GT(g.columnWidth(FQty), 30);
    EXPECT_EQ(g.columnWidth(FQty), view->figureWidth(FQty));
    EXPECT_EQ(view->columnWidth(FQty), g.columnWidth(FQty));
    EXPECT_EQ(g.columnWidth(FCost), 200);
    EXPECT_EQ(g.columnWidth(FHidden), 0);
    EXPECT_TRUE(view->isColumnHidden(FHidden));
    EXPECT_EQ(g.columnWidth(FName), 60);
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(shown(FQty, r), g.cell(FQty, r));
        EXPECT_EQ(view->toolTipText(FQty, r, g.columnWidth(FQty)), "");
    }
    // Just wide enough for the widest figure, which is bold: two pixels less show "###".
    EXPECT_EQ(view->shownText(FQty, 1, g.columnWidth(FQty) - 2), "###");
}

// Where the user narrows a figure column, a figure that does not fit shows "###" with the whole
// figure in its tool tip; texts are cut at the edge, also with the whole text in the tool tip.
TEST_F(FigureGridTest, NarrowedFigureShowsHashesAndItsToolTip) {
    GridModel& g = view->grid();
    view->horizontalHeader()->resizeSection(FQty, 40);  // as a drag of the column's edge
    ASSERT_EQ(g.columnWidth(FQty), 40);
    EXPECT_EQ(shown(FQty, 1), "###");
    EXPECT_EQ(shown(FQty, 2), "###");
    EXPECT_EQ(shown(FQty, 3), "7");
    EXPECT_EQ(view->toolTipText(FQty, 2, 40), "4,563.38");
    EXPECT_EQ(view->toolTipText(FQty, 3, 40), "");
    EXPECT_EQ(g.cell(FQty, 2), "4,563.38");  // only the showing changes

    EXPECT_EQ(shown(FName, 2), "거푸집 설치 및 해체 (합판 3회)");
    EXPECT_EQ(view->toolTipText(FName, 2, 60), "거푸집 설치 및 해체 (합판 3회)");
    EXPECT_EQ(view->toolTipText(FName, 3, 60), "");

    // The tool tip of the view itself.
    QApplication::processEvents();
    const QRect cell = view->visualRect(g.index(2, FQty));
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "4,563.38");
    QToolTip::hideText();

    // A change within what the column held leaves the user's width; a wider figure widens it.
    g.setCell(FQty, 3, "8");
    EXPECT_EQ(g.columnWidth(FQty), 40);
    g.setCell(FQty, 3, "99,999,999,999,999,999");
    EXPECT_EQ(g.columnWidth(FQty), view->figureWidth(FQty));
    EXPECT_EQ(shown(FQty, 3), "99,999,999,999,999,999");
    EXPECT_EQ(g.columnWidth(FHidden), 0);
}

// Where the view's edge cuts a figure's cell, the figure shows "###" in the part in view, with
// the figure in its tool tip, until a scroll brings it whole into view: a figure without its
// last digits reads as one a thousand times smaller. A number in a text column is a figure too.
TEST_F(FigureGridTest, AFigureTheViewsEdgeCutsShowsHashes) {
    GridModel& g = view->grid();
    g.setCell(FName, 2, "123,456,789,012");
    // The cost column shows 60 of its 200 pixels at the right edge.
    const int inView = view->columnViewportPosition(FCost) + 60;
    view->resize(view->width() - (view->viewport()->width() - inView), view->height());
    QApplication::processEvents();
    ASSERT_EQ(view->viewport()->width(), inView);
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(view->shownTextInView(FQty, r), g.cell(FQty, r));
        EXPECT_EQ(view->shownTextInView(FCost, r), "###");  // even "7", which stands out of view
    }
    EXPECT_EQ(view->shownTextInView(FName, 1), "공종1");  // a text is cut at the edge
    EXPECT_EQ(view->shownTextInView(FName, 2), "###");
    EXPECT_EQ(view->toolTipText(FName, 2, g.columnWidth(FName)), "123,456,789,012");

    // What the view paints: the same mark in view for "4,563.38" and "7"; and the tool tip.
    auto inViewImage = [&](int row) {
        return view->viewport()
            ->grab(view->visualRect(g.index(row, FCost)).intersected(view->viewport()->rect()))
            .toImage();
    };
    const QImage mark = inViewImage(2);
    EXPECT_EQ(mark, inViewImage(3));
    bool drawn = false;  // not the cell's background alone
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x) drawn = drawn || mark.pixel(x, y) != mark.pixel(0, 0);
    EXPECT_TRUE(drawn);
    const QRect cell = view->visualRect(g.index(1, FCost)).intersected(view->viewport()->rect());
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "1,622,066,378,030");
    QToolTip::hideText();

    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(view->shownTextInView(FCost, r), g.cell(FCost, r));
    }
}

// A text that holds a number shows "###" where the view's edge cuts it, as a figure does; where
// only its own column cuts it, it shows its start as any text.
TEST_F(FigureGridTest, ATextWithANumberTheViewsEdgeCutsShowsHashes) {
    GridModel& g = view->grid();
    g.setCell(FName, 1, "1.기본산식적용 : 24,013,053,674,604\n2.합계금액적용 : 24,013,053,674,604");
    g.setCell(FName, 2, "거푸집 설치");
    g.setCell(FName, 3, "계 12,345,678,901,234");
    g.setColumnWidth(FName, 400);
    EXPECT_EQ(view->shownTextInView(FName, 1), g.cell(FName, 1));
    view->resize(view->width() - (view->viewport()->width() - 150), view->height());
    QApplication::processEvents();
    ASSERT_EQ(view->viewport()->width(), 150);
    EXPECT_EQ(view->shownTextInView(FName, 1), "###");
    EXPECT_EQ(view->shownTextInView(FName, 2), "거푸집 설치");  // no number: cut at the edge
    g.setColumnWidth(FName, 60);
    EXPECT_EQ(view->shownTextInView(FName, 3), "계 12,345,678,901,234");  // cut by its own column only
}

// A new fill widens the column the user narrowed again, to the figures it now holds.
TEST_F(FigureGridTest, RefillMeasuresTheNewFigures) {
    GridModel& g = view->grid();
    view->horizontalHeader()->resizeSection(FQty, 20);
    fill({{"터파기", "12.5"}, {"되메우기", "3"}});
    EXPECT_EQ(g.columnWidth(FQty), view->figureWidth(FQty));
    EXPECT_EQ(shown(FQty, 1), "12.5");
    EXPECT_EQ(shown(FQty, 2), "3");
    EXPECT_LT(g.columnWidth(FQty), view->fontMetrics().horizontalAdvance("4,563.38"));
    EXPECT_EQ(g.columnWidth(FCost), 200);
}
