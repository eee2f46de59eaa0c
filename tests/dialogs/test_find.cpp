// The find dialog on a grid of several thousand rows, driven offscreen.
#include "dialogs/u_frm_Find.h"
#include "platform/grid/GridView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include "MessageCapture.h"
#include "Waits.h"

using namespace tv::grid;

namespace {

// Column indexes in the order setColumns lists them, so Key is column 0; the tests build CellPos
// values from these as {column, row}.
enum Col { Key, Name, Size, Memo };
// Rows 1 to kRows hold data; makeGrid sizes the grid at kRows + 1 and never fills row 0.
constexpr int kRows = 5000;

// Every Key cell holds "철근", but outside Key it appears in only four cells: Name rows 7, 2500 and
// kRows, and Size row 300. No generated Name ("항목 n") or Size (such as "7mm", from r % 50)
// contains it, so the hit order in the tests rests on those four cells alone. "콘크리트" appears only
// in Name kRows and Memo 40.
std::unique_ptr<GridView> makeGrid() {
    auto view = std::make_unique<GridView>();
    GridModel& g = view->grid();
    g.setColumns({{"BD_DetailCd", "상세코드", 0, Qt::AlignLeft, {}, false, true},
                  {"BD_Name", "명칭", 200},
                  {"BD_Size", "규격", 120},
                  {"BD_Memo", "메모", 100}});
    g.setRowCount(kRows + 1);
    g.beginUpdate();
    for (int r = 1; r <= kRows; ++r) {
        g.setCell(Key, r, "철근");  // a fixed column: never found
        g.setCell(Name, r, QString("항목 %1").arg(r));
        g.setCell(Size, r, QString("%1mm").arg(r % 50));
    }
    // These writes come after the loop, so they replace the generated values of those cells; Name
    // 7 was "항목 7" before.
    g.setCell(Name, 7, "철근 가공");
    g.setCell(Size, 300, "철근용");
    g.setCell(Name, 2500, "이형철근 D13");
    g.setCell(Name, kRows, "철근콘크리트");
    g.setCell(Memo, 40, "콘크리트 타설");
    g.endUpdate();
    return view;
}

// Each test gets a fresh grid, shown at 500 by 300, and a fresh dialog aimed at it. capture counts
// the message boxes shown during the test.
class FindDialogTest : public ::testing::Test {
protected:
    tv::test::MessageCapture capture;
    void SetUp() override {
        grid = makeGrid();
        // Records each row the current cell moves to, in order, so a test can check that every
        // find also ran the grid's row-change handler.
        grid->grid().onRowChanging = [this](int, int newRow) { rows << newRow; };
        grid->resize(500, 300);
        grid->show();
        find = std::make_unique<Tfrm_Find>();
        find->ShowFor("내역서 자료찾기", grid.get());
        find->activateWindow();
        // The Return and Escape tests send keys to the dialog, so the test stops here if the
        // dialog never becomes the active window.
        ASSERT_TRUE(tv::test::WaitForWindowActive(find.get()));
    }

    CellPos current() const { return {grid->grid().currentColumn(), grid->grid().currentRow()}; }
    // where is a button id of the where group: 0 is 그리드전체, 1 is 현재열, 2 is 현재줄. The option and the
    // text are set before the click, so find-first starts a new search with both.
    void search(const QString& text, int where = 0) {
        find->where->button(where)->setChecked(true);
        find->findtext->setText(text);
        find->ButtonFindFirst->click();
    }

    std::unique_ptr<GridView> grid;
    std::unique_ptr<Tfrm_Find> find;
    QList<int> rows;
};

}  // namespace

TEST_F(FindDialogTest, TextsAndInitialState) {
    Tfrm_Find fresh;
    EXPECT_EQ(fresh.windowTitle(), "자료찾기");
    EXPECT_EQ(find->windowTitle(), "내역서 자료찾기");
    EXPECT_TRUE(fresh.windowFlags() & Qt::Tool);
    EXPECT_TRUE(fresh.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(fresh.isModal());
    EXPECT_NE(fresh.findChild<QLabel*>(), nullptr);
    EXPECT_EQ(fresh.findChild<QLabel*>()->text(), "검색문자");
    EXPECT_EQ(fresh.findChild<QGroupBox*>("whereBox")->title(), "검색위치");
    EXPECT_EQ(fresh.findChild<QGroupBox*>("dirBox")->title(), "검색방향");
    const QStringList whereTexts = {"그리드전체", "현재열", "현재줄"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fresh.where->button(i)->text(), whereTexts[i]);
    EXPECT_EQ(fresh.dir->button(0)->text(), "위에서 아래로");
    EXPECT_EQ(fresh.dir->button(1)->text(), "왼쪽에서 오른쪽으로 ");  // trailing blank
    // The search place starts at 현재열 and the direction at 위에서 아래로.
    EXPECT_EQ(fresh.where->checkedId(), 1);
    EXPECT_EQ(fresh.dir->checkedId(), 0);
    EXPECT_EQ(fresh.chkfull->text(), "전체문자열 일치");
    EXPECT_EQ(fresh.chkcase->text(), "대소문자비교");
    EXPECT_FALSE(fresh.chkfull->isChecked());
    EXPECT_FALSE(fresh.chkcase->isChecked());
    EXPECT_EQ(fresh.ButtonFindFirst->text(), "찾기");
    EXPECT_EQ(fresh.ButtonFindNext->text(), "다음찾기");
    EXPECT_TRUE(fresh.ButtonFindFirst->isDefault());
    EXPECT_FALSE(fresh.ButtonFindFirst->isEnabled());  // aimed at no grid yet
    EXPECT_TRUE(fresh.LastFindText.isEmpty());
}

TEST_F(FindDialogTest, FindFirstNextThenNotFoundThenFromTheTop) {
    search("철근");
    // Whole grid, top to bottom: the Name column is searched before Size and the Key column is
    // passed over, so row 7 of Name comes first.
    EXPECT_EQ(current(), (CellPos{Name, 7}));
    EXPECT_EQ(find->LastFindText, "철근");
    EXPECT_TRUE(find->ButtonFindNext->isDefault());
    EXPECT_FALSE(find->ButtonFindFirst->isDefault());
    const CellPos hits[] = {{Name, 2500}, {Name, kRows}, {Size, 300}};
    for (const CellPos& hit : hits) {
        find->ButtonFindNext->click();
        EXPECT_EQ(current(), hit);
    }
    EXPECT_EQ(rows, (QList<int>{7, 2500, kRows, 300}));  // each move ran the row handler
    EXPECT_TRUE(capture.shown.empty());

    find->ButtonFindNext->click();  // past the last match: no wrap
    EXPECT_EQ(capture.Texts(), QStringList{"찾는 문자열이 없습니다."});
    EXPECT_EQ(current(), (CellPos{Size, 300}));  // the cursor stays
    find->ButtonFindNext->click();               // starts again from the first cell
    EXPECT_EQ(current(), (CellPos{Name, 7}));

    // A text found nowhere adds a second box and leaves the cursor on the last found cell.
    search("없는말");
    EXPECT_EQ(int(capture.shown.size()), 2);
    EXPECT_EQ(current(), (CellPos{Name, 7}));
}

TEST_F(FindDialogTest, EnterAndEscRunFindNext) {
    find->where->button(0)->setChecked(true);
    find->findtext->setText("철근");
    QTest::keyClick(find->findtext, Qt::Key_Return);  // find-first is the default button
    EXPECT_EQ(current(), (CellPos{Name, 7}));
    QTest::keyClick(find->findtext, Qt::Key_Return);  // now find-next is
    EXPECT_EQ(current(), (CellPos{Name, 2500}));
    QTest::keyClick(find->findtext, Qt::Key_Escape);
    EXPECT_EQ(current(), (CellPos{Name, kRows}));
    EXPECT_TRUE(find->isVisible());  // Esc does not close

    // Aiming the dialog again makes find-first the default again.
    find->ShowFor("내역서 자료찾기", grid.get());
    EXPECT_TRUE(find->ButtonFindFirst->isDefault());
    // Re-aiming also puts the focus back in the text box.
    EXPECT_EQ(QApplication::focusWidget(), find->findtext);
}

TEST_F(FindDialogTest, ChangedTextStartsANewSearch) {
    search("철근");
    find->ButtonFindNext->click();
    EXPECT_EQ(current(), (CellPos{Name, 2500}));
    // A text that differs from LastFindText makes find-next restart from the top. Name is searched
    // before Memo, so Name kRows comes before Memo 40 even though row 40 is higher up.
    find->findtext->setText("콘크리트");
    find->ButtonFindNext->click();  // acts as 찾기
    EXPECT_EQ(current(), (CellPos{Name, kRows}));
    EXPECT_EQ(find->LastFindText, "콘크리트");
    find->ButtonFindNext->click();
    EXPECT_EQ(current(), (CellPos{Memo, 40}));
    find->findtext->setText("철근 ");  // a changed text, case and blanks count
    find->ButtonFindNext->click();
    // The trailing blank makes "철근 " differ from LastFindText "철근", so the search restarts; it
    // matches Name 7, "철근 가공", which contains that blank.
    EXPECT_EQ(current(), (CellPos{Name, 7}));
}

TEST_F(FindDialogTest, OptionsReachTheGrid) {
    // The initial choice 현재열 searches the current column only.
    grid->grid().setCurrentCell(Size, 1);
    // Size is the current column, so 현재열 searches Size alone: row 300 is its only hit, and
    // find-next then shows a box.
    search("철근", 1);
    EXPECT_EQ(current(), (CellPos{Size, 300}));
    find->ButtonFindNext->click();
    EXPECT_EQ(int(capture.shown.size()), 1);

    // 현재줄, whole cell.
    grid->grid().setCurrentCell(Name, 2500);
    // With 전체문자열 일치 the whole cell must equal the text: "이형철근" is only part of "이형철근 D13", so row
    // 2500 gives no hit.
    find->chkfull->setChecked(true);
    search("이형철근", 2);
    EXPECT_EQ(int(capture.shown.size()), 2);
    search("이형철근 D13", 2);
    EXPECT_EQ(current(), (CellPos{Name, 2500}));

    // Row by row: the size on row 300 comes before the name on row 2500.
    find->chkfull->setChecked(false);
    // Find-first lands on Name 7, so the find-next below gives row 300.
    find->dir->button(1)->setChecked(true);
    search("철근");
    find->ButtonFindNext->click();
    EXPECT_EQ(current(), (CellPos{Size, 300}));

    // With 대소문자비교 on, "abc" does not match the "ABC" written to Memo 10, so a third box appears.
    // 전체문자열 일치 is off and the direction is still row by row here.
    find->chkcase->setChecked(true);
    grid->grid().setCell(Memo, 10, "ABC");
    search("abc");
    EXPECT_EQ(int(capture.shown.size()), 3);
}

TEST_F(FindDialogTest, DestroyedGridIsNeverReached) {
    // Leaves LastFindText at "철근" and the search place at 그리드전체 for the new grid below.
    search("철근");
    grid.reset();  // the bill window closed; the shared dialog stays
    EXPECT_EQ(find->TargetGrid(), nullptr);
    EXPECT_FALSE(find->ButtonFindFirst->isEnabled());
    EXPECT_FALSE(find->ButtonFindNext->isEnabled());
    // The click handlers and keys are invoked even though the buttons are disabled; with no grid
    // they show no box and do not close the dialog.
    find->ButtonFindNextClick();
    find->ButtonFindFirstClick();
    QTest::keyClick(find.get(), Qt::Key_Escape);
    QTest::keyClick(find->findtext, Qt::Key_Return);
    EXPECT_TRUE(capture.shown.empty());
    EXPECT_TRUE(find->isVisible());

    auto other = makeGrid();
    find->ShowFor("내역서 자료찾기", other.get());
    EXPECT_TRUE(find->ButtonFindNext->isEnabled());
    find->ButtonFindNext->click();  // a new grid: the first 다음찾기 starts a search there
    EXPECT_EQ(other->grid().currentRow(), 7);
}

// Shared hands out one dialog that each ShowFor re-aims at a different grid; the test deletes that
// instance itself at the end.
TEST(FindDialogShared, OneInstanceReaimed) {
    auto a = makeGrid();
    auto b = makeGrid();
    Tfrm_Find* first = Tfrm_Find::Shared();
    first->ShowFor("내역서 자료찾기", a.get());
    Tfrm_Find* second = Tfrm_Find::Shared();
    second->ShowFor("내역서 자료찾기", b.get());
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->TargetGrid(), &b->grid());
    TfrmFind own;  // the performance-cost list's own dialog, same design
    EXPECT_EQ(own.ButtonFindNext->text(), "다음찾기");
    delete first;
    EXPECT_NE(Tfrm_Find::Shared(), nullptr);  // made again on next use
    delete Tfrm_Find::Shared();
}
