// The five bill windows opened on built bids: which window the main window opens, what each
// shows when it opens, moving through parts, tree nodes and pages, the status line, the tool
// buttons per page, the find dialog and the prints.
#include "BillWindowFixture.h"
#include "LibraryText.h"
#include "MessageCapture.h"
#include "app/u_frm_Main.h"
#include "bill/rpt_qrpt_FirstPage.h"
#include "dialogs/u_frm_Find.h"
#include "dialogs/u_frm_Preview.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

using namespace billwin;
using tv::grid::GridModel;

namespace {

// Two parts; part 1 a three-level tree with every remark case, part 2 a flat list.
tv::test::BidSpec NavigationBid(const QString& window, const QString& inputType = QStringLiteral("1")) {
    tv::test::BidSpec bid;
    ForWindow(bid, window).InputType(inputType).Mode(tv::test::PriceMode::Priced).FillCompany();
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        G0 공종1 | | 식 | 1
          G0 세부1 | | m2 | 2
            S0 거푸집 | 합판 3회 | m2 | 2.5 | 1234.5 100 0 | memo=주요자재 | gj=1
            S4 무대장치 | | 식 | 1 | 10 0 0 | memo=추가
          S5 폐기물 | | 톤 | 1 | 10 0 5 | gj=2 | memo=
        G0 공종2 | | 식 | 1
          S0 철근 | D13 | 톤 | 3 | 1234 0 0 | gj=1
    )"));
    bid.Part(2, QStringLiteral("B"), QStringLiteral("토목공사")).Rows(QStringLiteral(R"(
        S0 터파기 | | m3 | 2 | 100 0 0
        S0 되메우기 | | m3 | 1 | 50 0 0
    )"));
    bid.SundryRows(QStringLiteral("간접노무비 | 14.6 | 2 | | 2"));
    return bid;
}

QStringList Column(const GridModel& g, const QString& column) {
    QStringList out;
    for (int r = g.fixedRows(); r < g.rowCount(); ++r) out << g.cell(column, r);
    return out;
}

QStringList Names(BillWindow& w) { return Column(w.advcg_BidDetail->grid(), QStringLiteral("BD_Name")); }

Tfrm_Preview* OpenPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<Tfrm_Preview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

}  // namespace

// "입찰내역작성" of a real main window opens the window that the bid's kind and version select.
TEST(BillWindow, MainWindowOpensTheWindowOfTheBid) {
    for (const QString& expected : kWindows) {
        SCOPED_TRACE(expected.toStdString());
        OpenedBid bid(NavigationBid(expected));
        RegisterBillWindows();
        Tfrm_XQB_Bid_Main main;
        main.show();
        main.AdoptBid(std::move(bid.open));
        main.ApplyBidMenuState(BidMenuStateOf(bid.info));
        main.mmi_MakeBid->trigger();
        ASSERT_EQ(main.ChildForms().size(), 1);
        auto* w = dynamic_cast<BillWindow*>(main.ChildForms().front());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->FormClassName(), expected);
        EXPECT_EQ(w->Variant().className, expected);
        EXPECT_EQ(w->windowTitle(), "입찰내역 작성");
        EXPECT_EQ(w->StatusText(), "데이타 갯수 : 7");  // part 1 without its sundry row
        EXPECT_EQ(main.ShowChildForm(expected), w);     // brought to the front, not made again
        main.CloseAllChildren();
    }
}

// What each window shows when it opens: pages, tool buttons, the part list and the first part's
// rows in its grid columns.
TEST(BillWindow, OpeningShowsTheFirstPartInEveryWindow) {
    struct Case {
        QStringList pages;
        QStringList buttons;  // tool strip, left to right, without the close button
        int leftPane;
    };
    const QStringList assessedPages{"공사구분", "공종트리", "심사공종"};
    const QStringList assessedButtons{"",           "찾기",     "Excel 읽어오기", "Excel 내보내기",
                                      "내역서인쇄", "갑지인쇄", "사유서 등록"};
    QStringList ver2Buttons = assessedButtons;
    ver2Buttons.removeLast();
    const Case cases[] = {
        {{"공사부분", "공종트리"},
         {"", "찾기", "Excel 읽어오기", "Excel 내보내기", "내역서인쇄", "총괄갑지인쇄", "대공종갑지인쇄"},
         158},
        {assessedPages, ver2Buttons, 184},
        {assessedPages, assessedButtons, 326},
        {assessedPages, assessedButtons, 315},
        {assessedPages, assessedButtons, 315},
    };
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(kWindows[k].toStdString());
        OpenedBid bid(NavigationBid(kWindows[k]));
        Host host;
        BillWindow* w = host.Open(kWindows[k], *bid);
        ASSERT_TRUE(w);
        const Case& c = cases[k];

        QStringList pages;
        for (int p = 0; p < w->pgc_Main->count(); ++p) pages << w->pgc_Main->tabText(p);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(w->ActivePage(), 0);
        EXPECT_EQ(w->splitter_Main->sizes().front(), c.leftPane);

        QStringList buttons;
        for (QObject* child : w->pnl_CoolMenu->children()) {
            if (auto* b = qobject_cast<QToolButton*>(child); b && b != w->sbtn_Close) buttons << b->text();
            if (qobject_cast<QFrame*>(child) == w->Panel1) buttons << "";
        }
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_TRUE(w->rb_Horizon->isChecked());
        EXPECT_EQ(w->rb_Horizon->text(), "좌우(↔)");
        EXPECT_EQ(w->rb_Vertical->text(), "상하(↕)");
        // The window opens on the part page, where the Excel exchange is offered and the
        // reason papers are not.
        EXPECT_TRUE(w->sbtn_ImportFromText->isEnabled());
        EXPECT_TRUE(w->sbtn_ExportToText->isEnabled());
        if (w->sbtn_ReasonInput) {
            EXPECT_FALSE(w->sbtn_ReasonInput->isEnabled());
        }
        EXPECT_TRUE(w->sbtn_SpecPrint->isEnabled());

        const GridModel& parts = w->advcg_BidPart->grid();
        EXPECT_EQ(Column(parts, "qz_PartName"), (QStringList{"건축", "토목"}));
        EXPECT_EQ(Column(parts, "BP_Name"), (QStringList{"건축공사", "토목공사"}));
        EXPECT_EQ(parts.cellStyle(parts.columnIndex("BP_Name"), 1).background, QColor(208, 237, 249));

        // Part 1 on the part page: names indented per level, group rows with their level,
        // neither unit nor quantity on groups of quantity 1, the sundry row left out.
        const GridModel& g = w->advcg_BidDetail->grid();
        EXPECT_EQ(g.rowCount(), 8);
        EXPECT_EQ(g.fixedRows(), 1);
        EXPECT_EQ(Names(*w),
                  (QStringList{"공종1", "  세부1", "    거푸집", "    무대장치", "  폐기물", "공종2", "  철근"}));
        EXPECT_EQ(Column(g, "BD_Level"), (QStringList{"1", "2", "", "", "", "1", ""}));
        EXPECT_EQ(Column(g, "qz_Unit"), (QStringList{"", "m2", "m2", "식", "톤", "", "톤"}));
        EXPECT_EQ(Column(g, "qz_Qty"), (QStringList{"", "2", "2.5", "1", "1", "", "3"}));
        const int rebar = RowOf(*w, "거푸집");
        EXPECT_EQ(g.cell("qz_MPrice", rebar), "1,234.5");
        EXPECT_EQ(g.cell("qz_MCost", rebar), "3,086");
        EXPECT_EQ(g.cell("BD_MPrice", rebar), "1234.5");  // stored value, plain
        EXPECT_EQ(g.cell("qz_MPrice", RowOf(*w, "철근")), "1,234");
        EXPECT_EQ(g.currentRow(), 1);
        EXPECT_EQ(g.cellStyle(g.columnIndex("BD_Name"), 1).background, QColor(208, 237, 249));
        // The remark by each window's rule; Tfrm_Bid spells kind 5 "제비율".
        const QString stage = g.cell("BD_Memo", RowOf(*w, "무대장치"));
        const QString material = g.cell("BD_Memo", rebar);
        const QString waste = g.cell("BD_Memo", RowOf(*w, "폐기물"));
        if (k == 0) {
            EXPECT_EQ(stage, "미확정 설계 공종(PS), 추가");
            EXPECT_EQ(material, ", 주요자재");  // plain bids: a kind-0 memo behind ", "
            EXPECT_EQ(waste, "제비율 적용 제외공종");
        } else if (k == 4) {
            EXPECT_EQ(stage, "미확정 설계 공종(PS)");
            EXPECT_EQ(material, "주요자재 ");
            EXPECT_EQ(waste, "제요율 적용 제외공종");
        } else {
            EXPECT_EQ(stage, "미확정 설계 공종(PS), 추가");
            EXPECT_EQ(material, "");
            EXPECT_EQ(waste, "제요율 적용 제외공종");
        }
        // Split-price bid: the total unit price column is hidden, the split ones shown.
        EXPECT_TRUE(g.isHiddenColumn(g.columnIndex("qz_TPrice")));
        EXPECT_FALSE(g.isHiddenColumn(g.columnIndex("qz_MPrice")));
        EXPECT_EQ(w->GetDetailCell("qz_NoSuchColumn", 1), "Error~!!");
        EXPECT_EQ(w->GetPartCell("qz_NoSuchColumn", 1), "Error~!!");
    }
}

TEST(BillWindow, TotalPriceBidShowsOnlyTheTotalUnitPrice) {
    for (const QString& window : kWindows) {
        SCOPED_TRACE(window.toStdString());
        OpenedBid bid(NavigationBid(window, "2"));
        Host host;
        BillWindow* w = host.Open(window, *bid);
        const GridModel& g = w->advcg_BidDetail->grid();
        for (const char* split : {"qz_MPrice", "qz_LPrice", "qz_EPrice"})
            EXPECT_TRUE(g.isHiddenColumn(g.columnIndex(split)));
        EXPECT_FALSE(g.isHiddenColumn(g.columnIndex("qz_TPrice")));
    }
}

// Parts, tree nodes and rows followed as the user moves: rows, fixed node row, status line.
TEST(BillWindow, MovingThroughPartsNodesAndRows) {
    for (const QString& window : kWindows) {
        SCOPED_TRACE(window.toStdString());
        OpenedBid bid(NavigationBid(window));
        Host host;
        BillWindow* w = host.Open(window, *bid);
        GridModel& g = w->advcg_BidDetail->grid();

        // A row move writes the row into the status line.
        ClickCell(*w->advcg_BidDetail, "BD_Name", RowOf(*w, "거푸집"));
        const QString unit = window == "Tfrm_Bid" ? "m2" : "m2";
        EXPECT_EQ(w->StatusText(), "데이타 갯수 : 7    [구분]:내역   [명칭]:거푸집   [규격]:합판 3회   [단위]:" + unit +
                                       "   [수량]:2.5");
        ClickCell(*w->advcg_BidDetail, "BD_Name", RowOf(*w, "세부1"));
        EXPECT_TRUE(w->StatusText().contains("[구분]:공종   [명칭]:세부1"));
        EXPECT_EQ(g.cellStyle(g.columnIndex("BD_Name"), RowOf(*w, "세부1")).background, QColor(208, 237, 249));
        EXPECT_FALSE(g.cellStyle(g.columnIndex("BD_Name"), RowOf(*w, "거푸집")).background.isValid());

        // The second part from the part list.
        ClickCell(*w->advcg_BidPart, "BP_Name", 2);
        EXPECT_EQ(Names(*w), (QStringList{"터파기", "되메우기"}));
        EXPECT_EQ(w->StatusText(), "데이타 갯수 : 2");
        EXPECT_EQ(QApplication::focusWidget(), w->advcg_BidDetail);

        // The tree page starts on the first part's node: its name fixed in row 1, its top rows.
        ClickPage(*w, 1);
        EXPECT_EQ(w->ActivePage(), 1);
        EXPECT_EQ(g.fixedRows(), 2);
        EXPECT_EQ(g.cell("BD_Name", 1), "건축공사");
        EXPECT_EQ(Names(*w), (QStringList{"공종1", "공종2"}));
        EXPECT_EQ(w->StatusText(), "데이타 갯수 : 2");
        EXPECT_EQ(w->SelectedNodeData()->NodeClass, "p");

        // A work-type node: its own row fixed above its direct children, names not indented.
        ClickNode(*w, "세부1");
        EXPECT_EQ(g.cell("BD_Name", 1), "세부1");
        EXPECT_EQ(Names(*w), (QStringList{"거푸집", "무대장치"}));
        EXPECT_EQ(w->SelectedNodeData()->DetailCode, bid.Code("세부1", 1));
        EXPECT_EQ(w->SelectedNodeData()->PartCode, "1");
        EXPECT_EQ(g.currentRow(), 2);
        EXPECT_FALSE(g.canEdit(g.columnIndex("qz_MPrice"), 1));  // the node row takes no input
        // The tree remark rule: label and memo.
        EXPECT_EQ(g.cell("BD_Memo", RowOf(*w, "무대장치")), "미확정 설계 공종(PS), 추가");
        EXPECT_EQ(w->FindParentCode(bid.Code("거푸집", 1)), bid.Code("세부1", 1));
        EXPECT_EQ(w->FindParentCode("99999"), "0");

        // Back to the part page: the part list's current part again.
        ClickPage(*w, 0);
        EXPECT_EQ(g.fixedRows(), 1);
        EXPECT_EQ(Names(*w), (QStringList{"터파기", "되메우기"}));
    }
}

// Rows loaded after the user worked at the right end of the bill grid show from its left edge
// again, so that level, code and name are in view: a part from the list, a tree node, a page.
TEST(BillWindow, LoadedRowsShowFromTheLeftEdge) {
    for (const QString& window : {QStringLiteral("Tfrm_Bid"), QStringLiteral("Tfrm_Bid_Est_Ver6")}) {
        SCOPED_TRACE(window.toStdString());
        OpenedBid bid(NavigationBid(window));
        Host host;
        BillWindow* w = host.Open(window, *bid);
        tv::grid::GridView& view = *w->advcg_BidDetail;
        w->splitter_Main->setSizes({900, w->splitter_Main->width() - 900});  // a narrow bill grid
        QScrollBar* bar = view.horizontalScrollBar();
        // Scrolls right and puts the cursor in the last column shown there.
        auto workAtTheRightEnd = [&] {
            bar->setValue(bar->maximum());
            const int col = view.columnAt(view.viewport()->width() - 5);
            ClickCell(view, col, view.grid().currentRow());
            return bar->value() > 0 && view.grid().currentColumn() == col;
        };

        ASSERT_TRUE(workAtTheRightEnd());
        ClickCell(*w->advcg_BidPart, "BP_Name", 2);
        EXPECT_EQ(bar->value(), 0);
        ASSERT_TRUE(workAtTheRightEnd());
        ClickPage(*w, 1);
        EXPECT_EQ(bar->value(), 0);
        ASSERT_TRUE(workAtTheRightEnd());
        ClickNode(*w, "세부1");
        EXPECT_EQ(bar->value(), 0);
        ASSERT_TRUE(workAtTheRightEnd());
        ClickPage(*w, 0);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_GE(view.columnViewportPosition(view.grid().columnIndex("BD_Name")), 0);
    }
}

// The quantity column of the assessed window, declared 50 pixels wide, shows a quantity of
// thousands whole once the part is loaded.
TEST(BillWindow, LoadedQuantityShowsWhole) {
    tv::test::BidSpec spec;
    ForWindow(spec, "Tfrm_Bid_Est").Mode(tv::test::PriceMode::Priced);
    spec.Part(1, "A", "건축공사").Rows("S0 거푸집 | 합판 3회 | m2 | 4563.38 | 1234.5 100 0 | gj=1");
    OpenedBid bid(spec);
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est", *bid);
    const tv::grid::GridView& view = *w->advcg_BidDetail;
    const int qty = view.grid().columnIndex("qz_Qty");
    const int row = RowOf(*w, "거푸집");
    ASSERT_EQ(view.grid().cell(qty, row), "4,563.38");
    EXPECT_GT(view.columnWidth(qty), 50);
    EXPECT_EQ(view.shownText(qty, row, view.columnWidth(qty)), "4,563.38");
}

// A part of sundry-expense rows only shows an empty grid, leaves the status line as it was and
// no progress window behind.
TEST(BillWindow, PartWithoutBillRowsShowsAnEmptyGrid) {
    tv::test::BidSpec spec;
    ForWindow(spec, "Tfrm_Bid_Est_Ver6").Mode(tv::test::PriceMode::Priced);
    spec.Part(1, "A", "건축공사");
    spec.Part(2, "B", "토목공사").Rows("S0 터파기 | | m3 | 2 | 100 0 0");
    spec.SundryRows("간접노무비 | 14.6 | 2 | | 2 | part=1");
    OpenedBid bid(spec);
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
    const GridModel& g = w->advcg_BidDetail->grid();
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell("BD_Name", 1), "");
    EXPECT_EQ(w->StatusText(), "");
    ClickCell(*w->advcg_BidPart, "BP_Name", 2);
    EXPECT_EQ(w->StatusText(), "데이타 갯수 : 1");
    ClickCell(*w->advcg_BidPart, "BP_Name", 1);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell("BD_Name", 1), "");
    EXPECT_EQ(w->StatusText(), "데이타 갯수 : 1");
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->inherits("Tfrm_Progress"));
    EXPECT_TRUE(w->isEnabled());
}

// A part load whose statement fails shows the error, and leaves neither a progress window nor
// a disabled window behind.
TEST(BillWindow, FailedPartLoadShowsTheErrorAndLeavesTheWindowUsable) {
    OpenedBid bid(NavigationBid("Tfrm_Bid_Est_Ver6"));
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
    bid.Exec("ALTER TABLE Bid_Detail RENAME TO Bid_Detail_Gone");
    tv::test::MessageCapture boxes;
    ClickCell(*w->advcg_BidPart, "BP_Name", 2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Error);
    EXPECT_TRUE(boxes.shown[0].text.contains("입찰 자료를 처리하지 못했습니다.")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(tv::test::EnglishWordIn(boxes.shown[0].text), QString()) << boxes.shown[0].text.toStdString();
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && top->inherits("Tfrm_Progress"));
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    bid.Exec("ALTER TABLE Bid_Detail_Gone RENAME TO Bid_Detail");
    ClickCell(*w->advcg_BidPart, "BP_Name", 1);
    EXPECT_EQ(Names(*w).size(), 7);
}

// The cursor never lands in a hidden column: the keys pass over them.
TEST(BillWindow, CursorKeysPassOverHiddenColumns) {
    for (const QString& window : kWindows) {
        SCOPED_TRACE(window.toStdString());
        OpenedBid bid(NavigationBid(window));
        Host host;
        BillWindow* w = host.Open(window, *bid);
        GridModel& g = w->advcg_BidDetail->grid();
        ClickCell(*w->advcg_BidDetail, "BD_Memo", 2);
        for (int k = 0; k < 3; ++k) Press(Qt::Key_Right);
        EXPECT_GT(g.columnWidth(g.currentColumn()), 0);
        ClickCell(*w->advcg_BidDetail, "BD_Level", 2);
        Press(Qt::Key_Left);
        EXPECT_EQ(g.column(g.currentColumn()).name, "BD_Level");
    }
}

// Tfrm_Bid: dragging the header border beside the hidden columns sizes the shown column only;
// no hidden column opens.
TEST(BillWindow, HiddenColumnsStayClosedWhenTheHeaderIsDragged) {
    OpenedBid bid(NavigationBid("Tfrm_Bid"));
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid", *bid);
    const GridModel& g = w->advcg_BidDetail->grid();
    QHeaderView* header = w->advcg_BidDetail->horizontalHeader();
    const int memo = g.columnIndex("BD_Memo");
    const int width = g.columnWidth(memo);
    const int edge = header->sectionViewportPosition(memo) + header->sectionSize(memo) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 30, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 60, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 60, y));
    EXPECT_GT(g.columnWidth(memo), width);  // the drag reached the grid
    for (int c = memo + 1; c < g.columnCount(); ++c) {
        EXPECT_EQ(g.columnWidth(c), 0) << g.column(c).name.toStdString();
        EXPECT_TRUE(w->advcg_BidDetail->isColumnHidden(c)) << g.column(c).name.toStdString();
    }
}

// The tree: parts at the top, groups under the group one level up, a level jump one depth
// down; a picture for nodes with children and one for leaves.
TEST(BillWindow, WorkTypeTreeFollowsTheLevels) {
    tv::test::BidSpec spec;
    ForWindow(spec, "Tfrm_Bid_Est_Ver6").Mode(tv::test::PriceMode::Priced);
    spec.checkBillOrder = false;
    spec.Part(1, "A", "건축공사").Rows(R"(
        G0 가 | | 식 | 1
          G0 나 | | 식 | 1
        G0 다 | | 식 | 1
              G0 라 | | 식 | 1
    )");
    spec.Part(2, "B", "토목공사");
    OpenedBid bid(spec);
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
    ASSERT_EQ(w->TreeNodeCount(), 6);
    QStringList shape;
    for (int k = 0; k < w->TreeNodeCount(); ++k) {
        QTreeWidgetItem* item = w->TreeItem(k);
        int depth = 0;
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++depth;
        shape << QString(depth * 2, ' ') + item->text(0);
    }
    EXPECT_EQ(shape, (QStringList{"건축공사", "  가", "    나", "  다", "    라", "토목공사"}));
    EXPECT_EQ(w->NodeData(w->TreeItem(0))->DetailCode, "0");
    EXPECT_EQ(w->NodeData(w->TreeItem(4))->NodeClass, "n");
    EXPECT_EQ(w->TreeItem(1)->icon(0).cacheKey(), w->TreeItem(0)->icon(0).cacheKey());  // with children
    EXPECT_NE(w->TreeItem(2)->icon(0).cacheKey(), w->TreeItem(1)->icon(0).cacheKey());  // a leaf
}

// Print, Excel and reason-paper buttons per page.
TEST(BillWindow, ToolButtonsFollowThePage) {
    for (const QString& window : kWindows) {
        SCOPED_TRACE(window.toStdString());
        OpenedBid bid(NavigationBid(window));
        Host host;
        BillWindow* w = host.Open(window, *bid);
        const bool assessed = window != "Tfrm_Bid";
        QToolButton* cover = assessed ? w->sbtn_FirstPagePrint : w->sbtn_FirstPagePrint_Total;
        for (int page : {1, 2, 0}) {
            if (page == 2 && !assessed) continue;
            ClickPage(*w, page);
            const bool print = page != 2 || window == "Tfrm_Bid_Est_Ver2";
            EXPECT_EQ(w->sbtn_SpecPrint->isEnabled(), print) << page;
            EXPECT_EQ(cover->isEnabled(), print) << page;
            EXPECT_EQ(w->sbtn_ExportToText->isEnabled(), page == 0) << page;
            EXPECT_EQ(w->sbtn_ImportFromText->isEnabled(), page == 0) << page;
            if (w->sbtn_ReasonInput) {
                EXPECT_EQ(w->sbtn_ReasonInput->isEnabled(), page == 2) << page;
            }
            if (page == 2) {
                EXPECT_NE(w->stk_Detail->currentIndex(), 0);
            } else {
                EXPECT_EQ(w->stk_Detail->currentWidget(), w->advcg_BidDetail);
            }
        }
    }
}

// "찾기" aims the one shared find dialog at the page's grid; a Hangul text typed into it finds
// the row.
TEST(BillWindow, FindDialogSearchesTheBillGrid) {
    OpenedBid bid(NavigationBid("Tfrm_Bid_Est_Ver6"));
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
    ClickCell(*w->advcg_BidDetail, "BD_Name", 1);  // the dialog searches the current column
    QTest::mouseClick(w->sbtn_Search, Qt::LeftButton);
    Tfrm_Find* find = Tfrm_Find::Shared();
    ASSERT_TRUE(find->isVisible());
    EXPECT_EQ(find->windowTitle(), "내역서 자료찾기");
    EXPECT_EQ(find->TargetGrid(), &w->advcg_BidDetail->grid());
    find->findtext->clear();
    TypeText(find->findtext, "철근");
    EXPECT_EQ(find->findtext->text(), "철근");
    tv::test::MessageCapture boxes;
    QTest::mouseClick(find->ButtonFindFirst, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(w->advcg_BidDetail->grid().currentRow(), RowOf(*w, "철근"));
    EXPECT_TRUE(w->StatusText().contains("[명칭]:철근"));  // the row change ran

    ClickPage(*w, 2);
    QTest::mouseClick(w->sbtn_Search, Qt::LeftButton);
    EXPECT_EQ(find->TargetGrid(), &w->advcg_BidDetail_Est->grid());
    find->close();
}

// The section title of the bill print per page, and the totals and titles of the covers.
TEST(BillWindow, PrintTitlesAndCoverTotals) {
    {
        // Assessed: the whole bid's items other than kinds 2 and 3, no multiplier.
        OpenedBid bid(NavigationBid("Tfrm_Bid_Est_Ver6"));
        Host host;
        BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
        EXPECT_EQ(w->SpecPrintTitle().value_or("-"), "건축공사");
        tv::db::Query q(bid.dm.ADOConn);
        q.SetSQL("SELECT SUM(BD_TCost) FROM Bid_Detail WHERE BD_Class = 'S' AND BD_Kind NOT IN ('2', '3')");
        q.Open();
        const auto cover = w->CoverPrintJob(BillWindow::CoverScope::Bid);
        ASSERT_TRUE(cover);
        EXPECT_EQ(cover->title, "입 찰 금 액  산 출 내 역 서");
        EXPECT_DOUBLE_EQ(double(cover->total), q.FieldByIndex(0).AsFloat());
        ClickPage(*w, 1);
        ClickNode(*w, "세부1");
        EXPECT_EQ(w->SpecPrintTitle().value_or("-"), "세부1(건축공사)");
        ClickPage(*w, 2);
        EXPECT_FALSE(w->SpecPrintTitle());
        EXPECT_FALSE(w->CoverPrintJob(BillWindow::CoverScope::Bid));
    }
    {
        // Plain bid: items times their whole-bid multiplier plus the sundry-expense rows.
        tv::test::BidSpec spec;
        ForWindow(spec, "Tfrm_Bid").Mode(tv::test::PriceMode::Priced);
        spec.Part(1, "A", "건축공사").Rows(R"(
            G0 공종 | | 식 | 2
              S0 가 | | 개 | 1 | 100 0 0
              S2 관급 | | 개 | 1 | 1000 0 0
            S5 나 | | 개 | 1 | 50 0 0
        )");
        spec.Part(2, "B", "토목공사").Rows("S0 다 | | 개 | 1 | 7 0 0");
        spec.SundryRows("간접노무비 | 10 | 2 | | 2 | fixed=500");
        OpenedBid bid(spec);
        Host host;
        BillWindow* w = host.Open("Tfrm_Bid", *bid);
        auto total = w->CoverPrintJob(BillWindow::CoverScope::Bid);
        ASSERT_TRUE(total);
        EXPECT_EQ(total->title, "입 찰 금 액  산 출 내 역 서 ( 총 괄 )");
        EXPECT_DOUBLE_EQ(double(total->total), 2 * 100 + 50 + 7 + 500);
        auto part = w->CoverPrintJob(BillWindow::CoverScope::Part);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->title, "입 찰 금 액  산 출 내 역 서 ( 건축공사 )");
        EXPECT_DOUBLE_EQ(double(part->total), 2 * 100 + 50 + 500);  // cost account type "1"
        bid.info.CostAccountType = "2";
        EXPECT_DOUBLE_EQ(double(w->CoverPrintJob(BillWindow::CoverScope::Part)->total), 250);
        // On the tree page the part of the selected node, named as such.
        ClickPage(*w, 1);
        ClickNode(*w, "토목공사");
        part = w->CoverPrintJob(BillWindow::CoverScope::Part);
        EXPECT_EQ(part->title, "입 찰 금 액  산 출 내 역 서 ( 토목공사 )");
        EXPECT_DOUBLE_EQ(double(part->total), 7);
        EXPECT_EQ(w->SpecPrintTitle().value_or("-"), "토목공사");
        bid.info.BidKind = "A0";
        EXPECT_EQ(w->CoverPrintJob(BillWindow::CoverScope::Bid)->title, "도 급 계 약 금 액  산 출 내 역 서 ( 총 괄 )");

        // An item with an empty multiplier counts once; the cover prints the total rounded to the won.
        bid.Exec("UPDATE Bid_Detail SET BD_SumPQty = NULL WHERE BD_Name = '가'");
        bid.Exec("UPDATE Bid_Detail SET BD_TCost = 7.5 WHERE BD_Name = '다'");
        total = w->CoverPrintJob(BillWindow::CoverScope::Bid);
        EXPECT_DOUBLE_EQ(double(total->total), 100 + 50 + 7.5 + 500);
        Tqrpt_FirstPage cover;
        cover.Fill(total->title, total->total, bid.info);
        const tv::report::Document doc = cover.Layout();
        QStringList texts;
        for (const tv::report::Item& it : doc.pages.at(0).items) texts << it.text;
        EXPECT_TRUE(texts.contains("(￦ 658)")) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("육백오십팔원정")) << texts.join('|').toStdString();
        ClickNode(*w, "건축공사");
        EXPECT_DOUBLE_EQ(double(w->CoverPrintJob(BillWindow::CoverScope::Part)->total), 100 + 50);
    }
}

// The print buttons open the shared preview; closing it returns to the window.
TEST(BillWindow, PrintButtonsOpenThePreview) {
    OpenedBid bid(NavigationBid("Tfrm_Bid_Est_Ver6"));
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
    for (QToolButton* button : {w->sbtn_SpecPrint, w->sbtn_FirstPagePrint}) {
        QString caption;
        QTimer::singleShot(0, [&] {
            if (Tfrm_Preview* p = OpenPreview()) {
                caption = p->windowTitle();
                p->close();
            }
        });
        tv::test::MessageCapture boxes;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(caption.startsWith("미리보기 - ")) << button->text().toStdString();
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(OpenPreview(), nullptr);
    }
}
