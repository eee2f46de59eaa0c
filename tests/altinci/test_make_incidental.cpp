// The subcontract dialog's wiring: the choice lists, the close rule, the price warning and the
// provided-material double click.
#include "IncidentalWindowFixture.h"
#include "data/altinci/IncidentalStore.h"
#include "data/u_SysLib.h"
#include "support/GridTexts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace incitest;
using tv::test::MessageCapture;

namespace {

// CreateForNew is given no parent, the bid's open database, the number 33700 and the code "1". The
// caller owns the dialog, and it is shown so that its widgets are laid out.
std::unique_ptr<Tfrm_MakeIncidentalBid> NewDialog(InciBid& bid) {
    std::unique_ptr<Tfrm_MakeIncidentalBid> d(
        Tfrm_MakeIncidentalBid::CreateForNew(nullptr, *bid.open, 33700, QStringLiteral("1")));
    d->show();
    return d;
}

}  // namespace

TEST(MakeIncidentalBid, ChoiceListsComeFromTheDataFolder) {
    InciBid bid;
    auto d = NewDialog(bid);
    // The 32 items and their Korean texts match only if the data file is read as CP949.
    EXPECT_EQ(d->cb_LicKind2->count(), 32);  // a CP949 file
    EXPECT_EQ(d->cb_LicKind2->itemText(0), QStringLiteral("토목공사업"));
    EXPECT_EQ(d->cb_SelectMethod2->itemText(1), QStringLiteral("지명경쟁"));
    EXPECT_EQ(d->cb_GongJong2->itemText(1), QStringLiteral("철근콘크리트공사"));
    d->cb_LicKind2->setCurrentIndex(1);
    // Choosing an item in the combo box writes its text into cell (3, 2) of the information grid,
    // and cell (1, 5) shows the number that NewDialog passed in, formatted.
    EXPECT_EQ(d->advcg_InciInfo->grid().cell(3, 2), QStringLiteral("건축공사업"));
    EXPECT_EQ(d->advcg_InciInfo->grid().cell(1, 5), QStringLiteral("33,700"));
    MessageCapture boxes;
    // The dialog has no rows, so the close asks whether to delete the subcontract; a queued Yes
    // answers that question without showing a real box.
    boxes.answers = {tv::shell::MsgAnswer::Yes};
    d->sbtn_Close->click();
}

// The captions show whole, and the dialog can be made larger than its first size to show the
// split grid's columns.
TEST(MakeIncidentalBid, CaptionsShowWholeAndTheDialogIsSizable) {
    InciBid bid;
    auto d = NewDialog(bid);
    EXPECT_EQ(tv::test::CutTexts(*d->advcg_InciInfo), QStringList());
    for (int row = 0; row < d->advcg_InciInfo->grid().rowCount(); ++row)
        EXPECT_GE(d->advcg_InciInfo->rowHeight(row), d->advcg_InciInfo->contentHeight(row)) << row;
    EXPECT_EQ(tv::test::CutTexts(*d->advcg_BidDetail), QStringList());
    // A maximum size larger than the minimum in both directions means the user can enlarge the
    // dialog.
    EXPECT_GT(d->maximumWidth(), d->minimumWidth());
    EXPECT_GT(d->maximumHeight(), d->minimumHeight());
    MessageCapture boxes;
    boxes.answers = {tv::shell::MsgAnswer::Yes};
    d->sbtn_Close->click();
}

TEST(MakeIncidentalBid, ClosingWithoutRowsAsksAndYesDeletesTheSubcontract) {
    for (const auto answer : {tv::shell::MsgAnswer::Yes, tv::shell::MsgAnswer::No}) {
        // Each pass builds a fresh bid, so the master row count checked below reflects only that
        // pass's answer.
        InciBid bid;
        auto d = NewDialog(bid);
        MessageCapture boxes;
        boxes.answers = {answer};
        d->sbtn_Close->click();
        // The result is kClosed for either answer; only the stored master row depends on the
        // answer: none after Yes, one after No.
        EXPECT_EQ(d->result(), Tfrm_MakeIncidentalBid::kClosed);
        EXPECT_EQ(boxes.Texts(),
                  QStringList{QStringLiteral("부대입찰 내역이 없습니다.\n부대입찰 정보를 지우시면 "
                                             "부대업체정보가 지워집니다.\n부대입찰 정보를 지우시겠습니까?")});
        EXPECT_EQ(bid.Value(QStringLiteral("SELECT COUNT(*) FROM Incidental_Master")),
                  answer == tv::shell::MsgAnswer::Yes ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

TEST(MakeIncidentalBid, DigitTypedForAPriceBeforeASplitIsWarned) {
    InciBid bid;
    auto d = NewDialog(bid);
    // The detail page is shown so that the key press reaches the split grid's current cell.
    d->pgc_Main->setCurrentIndex(1);
    d->SelectNode(QStringLiteral("200"));
    tv::grid::GridModel& g = d->advcg_BidDetail->grid();
    g.setCurrentCell(g.columnIndex(QStringLiteral("qz_DspTPrice")), 3);
    MessageCapture boxes;
    // Row 3 has no quantity yet, so the digit key brings up the warning instead of starting an
    // entry.
    QTest::keyClick(d->advcg_BidDetail, Qt::Key_5);
    EXPECT_EQ(
        boxes.Texts(),
        QStringList{QStringLiteral("물량 분기를 하지 않으셨습니다.\n물량 분기를 먼저 하신후 단가를 입력하십시요")});
    boxes.answers = {tv::shell::MsgAnswer::Yes};
    d->sbtn_Close->click();
}

// A large unit price widens the amount columns at once.
TEST(MakeIncidentalBid, AmountsShowWholeAfterALargePrice) {
    InciBid bid;
    auto d = NewDialog(bid);
    d->SelectNode(QStringLiteral("200"));
    tv::grid::GridModel& g = d->advcg_BidDetail->grid();
    // commitEdit is used directly; the quantity of 1 makes the amount equal to the price, 1 ×
    // 3,000,000,000.
    ASSERT_TRUE(g.commitEdit(g.columnIndex(QStringLiteral("qz_Qty")), 3, QStringLiteral("1")));
    ASSERT_TRUE(g.commitEdit(g.columnIndex(QStringLiteral("qz_DspTPrice")), 3, QStringLiteral("3000000000")));
    EXPECT_EQ(g.cell(QStringLiteral("qz_DspTCost"), 3), QStringLiteral("3,000,000,000"));
    EXPECT_EQ(tv::test::CutTexts(*d->advcg_BidDetail), QStringList());
    // Rows were entered, so the close asks nothing and no answers are queued.
    d->sbtn_Close->click();
}

TEST(MakeIncidentalBid, DoubleClickMarksProvidedMaterialOnlyWhileTicked) {
    InciBid bid;
    auto d = NewDialog(bid);
    d->SelectNode(QStringLiteral("200"));
    tv::grid::GridModel& g = d->advcg_BidDetail->grid();
    ASSERT_TRUE(g.commitEdit(g.columnIndex(QStringLiteral("qz_Qty")), 3, QStringLiteral("4")));
    // With the box unticked, the double click leaves the stored row as it was: quantity 4, no
    // price or amount.
    d->advcg_BidDetailDblClick(3);
    EXPECT_EQ(*bid.Row(d->ImCd(), 300), (Stored{4, 0, 0, QStringLiteral("0"), QString()}));
    d->cb_ProvCheck->setChecked(true);
    EXPECT_FALSE(d->lbl_ProvHint->isHidden());
    d->advcg_BidDetailDblClick(3);
    // With the box ticked, the double click stores price 1,000, amount 4 × 1,000 = 4,000, and the
    // remark "사급", which the grid also shows.
    EXPECT_EQ(*bid.Row(d->ImCd(), 300), (Stored{4, 1000, 4000, QStringLiteral("8"), QStringLiteral("사급")}));
    EXPECT_EQ(g.cell(QStringLiteral("ID_Remark"), 3), QStringLiteral("사급"));
    d->sbtn_Close->click();
}

// A typed 시공능력평가액 outside the range of amounts is refused naming the field, and the entry
// stays in its editor; the close, which ends that edit, is refused again and stores nothing. A
// figure in range is then stored.
TEST(MakeIncidentalBid, AnInformationAmountOutOfRangeIsRefusedAndKept) {
    InciBid bid;
    auto d = NewDialog(bid);
    d->SelectNode(QStringLiteral("200"));
    tv::grid::GridModel& split = d->advcg_BidDetail->grid();
    // A quantity is committed first, so that the closes below do not ask to delete an empty
    // subcontract.
    ASSERT_TRUE(split.commitEdit(split.columnIndex(QStringLiteral("qz_Qty")), 3, QStringLiteral("1")));
    d->pgc_Main->setCurrentIndex(0);
    d->activateWindow();
    // The window must be active before the key clicks, or they would not reach the grid and its
    // editor.
    ASSERT_TRUE(tv::test::WaitForWindowActive(d.get()));
    tv::grid::GridView* view = d->advcg_InciInfo;
    view->setFocus();
    // Cell (1, 3) is the field named 시공능력평가액 in the refusal message.
    view->grid().setCurrentCell(1, 3);
    const auto editorText = [] {
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return line ? line->text() : QStringLiteral("<no editor>");
    };
    MessageCapture boxes;
    // The first digit goes to the view and opens the editor; the rest goes to whichever widget
    // then has focus, which is that editor.
    QTest::keyClicks(view, QStringLiteral("9"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(".15e14"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // After the refusal, the editor opens again with the typed text still in it, while the cell
    // keeps its old "0".
    ASSERT_TRUE(tv::test::WaitFor([&] { return view->isEditing(); }));
    const QString refusal =
        QStringLiteral("시공능력평가액: 값 \"9.15e14\"은(는) 범위를 벗어납니다. ") + AmountRangeText();
    EXPECT_EQ(boxes.Texts(), QStringList{refusal});
    EXPECT_EQ(editorText(), QStringLiteral("9.15e14"));
    EXPECT_EQ(view->grid().cell(1, 3), QStringLiteral("0"));

    // The close ends the open edit, meets the same refusal, and stays open, with nothing stored.
    d->sbtn_Close->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(boxes.Texts(), QStringList(2, refusal));
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT IM_ParValue FROM Incidental_Master")), QStringLiteral("0"));

    ASSERT_TRUE(tv::test::WaitFor([&] { return view->isEditing(); }));
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(line);
    // A value that is in range is put in the reopened editor; this close stores it and hides the
    // dialog, with no further message.
    line->setText(QStringLiteral("899,999,999,999,999"));
    d->sbtn_Close->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT IM_ParValue FROM Incidental_Master")),
              QStringLiteral("899999999999999"));
}
