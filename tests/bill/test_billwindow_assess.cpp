// The assessment page of the assessed bill windows (work types with their 110 % / 65 % test, the
// rows of a work type, their reason papers, reloading on activation) and the same-origin list
// under the bill grid with its double-click jump.
#include "BillWindowFixture.h"
#include "MessageCapture.h"

#include <QScrollBar>
#include <QStackedWidget>

using namespace billwin;
using tv::grid::GridModel;

namespace {

const QString kAssessed[] = {QStringLiteral("Tfrm_Bid_Est_Ver2"), QStringLiteral("Tfrm_Bid_Est"),
                             QStringLiteral("Tfrm_Bid_Est_Ver5"), QStringLiteral("Tfrm_Bid_Est_Ver6")};

// Work types against survey amounts of 1000: 1 at exactly 110 %, 2 just above (with a reason
// paper on its row), 3 at exactly 65 %, 12 just below, 100 without survey amount; B, 999 and 0
// listed only where the window lists them. Direct construction cost 4600. Origin code D001 on
// 가, 다, 바 and on 자 of part 2.
tv::test::BidSpec AssessBid(const QString& window) {
    tv::test::BidSpec bid;
    ForWindow(bid, window).InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        G0 공종 | | 식 | 1
          S0 가 | | m2 | 1 | 1100 0 0 | gj=1 | ori=D001
          S0 나 | | m2 | 1 | 1101 0 0 | gj=2
          S0 다 | | m2 | 1 | 650 0 0 | gj=3 | ori=D001
          S0 라 | | m2 | 1 | 649 0 0 | gj=12 | ori=XQB0001
          S0 라2 | | m2 | 1 | 0 0 0 | gj=12
          S0 마 | | m2 | 1 | 500 0 0 | gj=100 | ori=XQB0001
        G0 기타 | | 식 | 1
          S0 바 | | 식 | 1 | 300 0 0 | gj=B | ori=D001
          S0 사 | | 식 | 1 | 200 0 0 | gj=999
          S0 아 | | 식 | 1 | 100 0 0 | gj=0
    )"));
    bid.Part(2, QStringLiteral("B"), QStringLiteral("토목공사"))
        .Rows(QStringLiteral("S0 자 | | m | 1 | 0 0 0 | gj=0 | ori=D001"));
    bid.estimates = std::vector<tv::test::EstimateRow>{
        {"1", 0, 0, 0, 1000}, {"2", 0, 0, 0, 1000}, {"3", 0, 0, 0, 1000}, {"12", 0, 0, 0, 1000}};
    tv::test::ReasonPaperRow paper;
    paper.brNo = 1;
    paper.bpCd = 1;
    paper.detailCd = bid.Build().Find(QStringLiteral("나"), 1)->detailCd;
    paper.estimateGJ = QStringLiteral("2");
    paper.title = QStringLiteral("장비조합의 변경에 의한 절감");
    bid.reasonPapers.push_back(paper);
    return bid;
}

QStringList Row(const GridModel& g, int row) {
    QStringList cells;
    for (int c = 0; c < g.columnCount(); ++c)
        if (g.columnWidth(c) > 0) cells << g.cell(c, row);
    return cells;
}

QStringList Column(const GridModel& g, const QString& column) {
    QStringList out;
    for (int r = g.fixedRows(); r < g.rowCount(); ++r) out << g.cell(column, r);
    return out;
}

int SummaryRowOf(BillWindow& w, const QString& code) {
    const GridModel& g = w.advcg_EstimateGJ->grid();
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(QStringLiteral("BD_EstimateGJ"), r) == code) return r;
    return -1;
}

}  // namespace

// The summary of Tfrm_Bid_Est_Ver6 cell by cell: shares rounded to four decimals, the test on
// the unrounded share, reason status; the rows of a work type and their reason papers.
TEST(BillWindowAssess, SummaryWithTheTestAndTheRowsOfAWorkType) {
    OpenedBid bid(AssessBid("Tfrm_Bid_Est_Ver6"));
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
    EXPECT_EQ(double(w->DirectConstCost()), 4600);
    ClickPage(*w, 2);
    EXPECT_EQ(w->stk_Detail->currentWidget(), w->pnl_BidDetail_Est);
    const GridModel& s = w->advcg_EstimateGJ->grid();
    ASSERT_EQ(s.rowCount(), 6);
    EXPECT_EQ(Row(s, 0), (QStringList{"심사공종", "금액", "비율", "조사금액", "조사금액대비", "사유서필요유무",
                                      "사유서등록유무"}));
    EXPECT_EQ(Row(s, 1), (QStringList{"1", "1,100", "23.913%", "1,000", "110%", "", ""}));
    EXPECT_EQ(Row(s, 2), (QStringList{"2", "1,101", "23.9348%", "1,000", "110.1%", "사유서첨부필요", "등록"}));
    EXPECT_EQ(Row(s, 3), (QStringList{"3", "650", "14.1304%", "1,000", "65%", "", ""}));
    EXPECT_EQ(Row(s, 4), (QStringList{"12", "649", "14.1087%", "1,000", "64.9%", "사유서첨부필요", "미등록"}));
    EXPECT_EQ(Row(s, 5), (QStringList{"100", "500", "10.8696%", "0", "", "", ""}));  // no survey amount

    // The first work type's rows are shown; the reason list stays closed.
    const GridModel& d = w->advcg_BidDetail_Est->grid();
    EXPECT_EQ(Column(d, "BD_Name"), QStringList{"가"});
    EXPECT_EQ(d.currentColumn(), 2);
    EXPECT_EQ(w->ReasonPanelHeight(), 0);

    // Picking work type 2 shows its row with its reason paper, and moves the focus there.
    ClickCell(*w->advcg_EstimateGJ, "qz_EstimateGJ", 2);
    EXPECT_EQ(Column(d, "BD_Name"), QStringList{"나"});
    EXPECT_EQ(d.cell("qz_EstimateGJ", 1), "2");
    EXPECT_EQ(d.cell("qz_PartName", 1), "건축");
    EXPECT_EQ(d.cell("BD_MPrice", 1), "1,101");
    EXPECT_EQ(d.cell("BD_Reason", 1), "등록");
    EXPECT_EQ(w->ReasonPanelHeight(), 180);
    EXPECT_EQ(w->agrd_Resonpaper->grid().cell("BR_Title", 1), "장비조합의 변경에 의한 절감");
    EXPECT_EQ(QApplication::focusWidget(), w->advcg_BidDetail_Est);
    ClickCell(*w->advcg_EstimateGJ, "qz_EstimateGJ", 4);
    EXPECT_EQ(Column(d, "BD_Name"), (QStringList{"라", "라2"}));
    EXPECT_EQ(d.cell("BD_Reason", 1), "");
    EXPECT_EQ(w->ReasonPanelHeight(), 0);
}

// Which work types each assessed window lists, with which columns, and where the focus goes.
TEST(BillWindowAssess, WorkTypesPerWindow) {
    struct Case {
        QStringList shown;  // qz_EstimateGJ of the rows
        int columns;        // shown summary columns
        bool focusMoves;
    };
    const QStringList withBCD{"1", "2", "3", "12", "100", "999", "간접노무비"};
    const Case cases[] = {
        {withBCD, 3, false},                      // Ver2
        {withBCD, 7, true},                       // Est
        {{"1", "2", "3", "12", "100"}, 7, true},  // Ver5
        {{"1", "2", "3", "12", "100"}, 7, true},  // Ver6
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(kAssessed[k].toStdString());
        OpenedBid bid(AssessBid(kAssessed[k]));
        Host host;
        BillWindow* w = host.Open(kAssessed[k], *bid);
        ClickPage(*w, 2);
        const GridModel& s = w->advcg_EstimateGJ->grid();
        EXPECT_EQ(Column(s, "qz_EstimateGJ"), cases[k].shown);
        EXPECT_EQ(Row(s, 0).size(), cases[k].columns);
        // A labelled work type lists its rows by its code.
        const int b = SummaryRowOf(*w, "B");
        if (b > 0) {
            EXPECT_EQ(s.cell("qz_EstimateRatio", b), "");
            ClickCell(*w->advcg_EstimateGJ, "qz_EstimateGJ", b);
            EXPECT_EQ(Column(w->advcg_BidDetail_Est->grid(), "BD_Name"), QStringList{"바"});
            EXPECT_EQ(w->advcg_BidDetail_Est->grid().cell("qz_EstimateGJ", 1), "간접노무비");
            EXPECT_EQ(QApplication::focusWidget() == w->advcg_BidDetail_Est, cases[k].focusMoves);
        }
        // The same-origin list and the reason list exist where the window has them.
        EXPECT_EQ(w->agrd_SameCode != nullptr, k > 0);
        EXPECT_EQ(w->agrd_Resonpaper != nullptr, k > 0);
    }
}

TEST(BillWindowAssess, DirectCostZeroShowsInTheRatios) {
    tv::test::BidSpec spec;
    ForWindow(spec, "Tfrm_Bid_Est_Ver6").Mode(tv::test::PriceMode::Priced);
    spec.Part(1, "A", "건축공사").Rows("S5 가 | | m2 | 1 | 100 0 0 | gj=1");
    spec.estimates = std::vector<tv::test::EstimateRow>{{"1", 0, 0, 0, 50}};
    OpenedBid bid(spec);
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
    ClickPage(*w, 2);
    EXPECT_EQ(Row(w->advcg_EstimateGJ->grid(), 1), (QStringList{"1", "100", "직접공사비가 0", "50", "0", "", ""}));
}

// Coming back to the window while the assessment page shows reads it afresh; the work type and
// row the user was on stay selected. The same after the reason-paper editor.
TEST(BillWindowAssess, ActivationReloadsTheAssessmentPage) {
    OpenedBid bid(AssessBid("Tfrm_Bid_Est_Ver6"));
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
    ClickPage(*w, 2);
    const int row12 = SummaryRowOf(*w, "12");
    ClickCell(*w->advcg_EstimateGJ, "qz_EstimateGJ", row12);
    ClickCell(*w->advcg_BidDetail_Est, "BD_Name", 2);  // 라2
    ASSERT_EQ(w->advcg_EstimateGJ->grid().cell("qz_Reason", row12), "미등록");
    ASSERT_EQ(w->ReasonPanelHeight(), 0);

    auto addPaper = [&](int no, const char* row, const char* title) {
        bid.Exec(QStringLiteral("INSERT INTO Bid_ReasonPaper (BR_No, BP_Cd, BD_DetailCd, BR_EstimateGJ, BR_Title) "
                                "VALUES (%1, 1, %2, '12', '%3')")
                     .arg(no)
                     .arg(bid.Code(QString::fromUtf8(row)), QString::fromUtf8(title)));
    };
    addPaper(2, "라2", "가설재의 대체에 의한 절감");
    // Another window takes the front, then this one again.
    auto* other = new Tfrm_ChildFrame;
    host.Mdi()->addSubWindow(other);
    other->show();
    host.Mdi()->setActiveSubWindow(other);
    host.Mdi()->setActiveSubWindow(w);

    const GridModel& s = w->advcg_EstimateGJ->grid();
    const GridModel& d = w->advcg_BidDetail_Est->grid();
    EXPECT_EQ(s.cell("qz_Reason", row12), "등록");
    EXPECT_EQ(s.currentRow(), row12);
    EXPECT_EQ(d.currentRow(), 2);
    EXPECT_EQ(d.cell("BD_Reason", 2), "등록");
    EXPECT_EQ(w->ReasonPanelHeight(), 180);
    EXPECT_EQ(w->agrd_Resonpaper->grid().cell("BR_Title", 1), "가설재의 대체에 의한 절감");

    addPaper(3, "라2", "공법의 변경에 의한 절감");
    w->ReloadAssessmentPage();
    EXPECT_EQ(s.currentRow(), row12);
    EXPECT_EQ(d.currentRow(), 2);
    EXPECT_EQ(w->agrd_Resonpaper->grid().cell("BR_Title", 2), "공법의 변경에 의한 절감");

    // On the other pages activation changes nothing.
    ClickPage(*w, 0);
    bid.Exec("UPDATE Bid_Part SET BP_Name = '바뀐이름' WHERE BP_Cd = 1");
    host.Mdi()->setActiveSubWindow(other);
    host.Mdi()->setActiveSubWindow(w);
    EXPECT_EQ(w->GetPartCell("BP_Name", 1), "건축공사");
}

// The rows sharing the current row's origin code (same part, never the row itself, nor an
// XQB0 code), and the double-click that jumps to one on the part page and on the tree page.
TEST(BillWindowAssess, SameOriginListAndItsJump) {
    for (const QString& window :
         {QStringLiteral("Tfrm_Bid_Est"), QStringLiteral("Tfrm_Bid_Est_Ver5"), QStringLiteral("Tfrm_Bid_Est_Ver6")}) {
        SCOPED_TRACE(window.toStdString());
        OpenedBid bid(AssessBid(window));
        Host host;
        BillWindow* w = host.Open(window, *bid);
        const GridModel& same = w->agrd_SameCode->grid();
        EXPECT_EQ(w->SameCodePanelHeight(), 0);  // row 1, 공종, has no origin code

        ClickCell(*w->advcg_BidDetail, "BD_Name", RowOf(*w, "가"));
        EXPECT_EQ(w->SameCodePanelHeight(), 180);
        EXPECT_TRUE(w->pnl_SameCode->isVisible());
        EXPECT_EQ(Column(same, "BD_Name"), (QStringList{"  다", "  바"}));
        EXPECT_EQ(same.cell("qz_MPrice", 1), "650");
        ClickCell(*w->advcg_BidDetail, "BD_Name", RowOf(*w, "라"));  // XQB0 code
        EXPECT_EQ(w->SameCodePanelHeight(), 0);
        EXPECT_FALSE(w->pnl_SameCode->isVisible());

        // Part page: the double-clicked row becomes the current row, and lists its own.
        ClickCell(*w->advcg_BidDetail, "BD_Name", RowOf(*w, "가"));
        ClickCell(*w->agrd_SameCode, "BD_Name", 2, true);
        EXPECT_EQ(w->advcg_BidDetail->grid().currentRow(), RowOf(*w, "바"));
        EXPECT_TRUE(w->StatusText().contains("[명칭]:바"));
        EXPECT_EQ(Column(same, "BD_Name"), (QStringList{"  가", "  다"}));

        // Tree page: through the node of the row's parent.
        ClickPage(*w, 1);
        EXPECT_EQ(w->SameCodePanelHeight(), 0);
        ClickNode(*w, "공종");
        ClickCell(*w->advcg_BidDetail, "BD_Name", RowOf(*w, "가"));
        ClickCell(*w->agrd_SameCode, "BD_Name", 2, true);
        EXPECT_EQ(w->GetDetailCell("BD_Name", 1), "기타");
        EXPECT_EQ(w->tv_Main->currentItem()->text(0), "기타");
        EXPECT_EQ(w->advcg_BidDetail->grid().currentRow(), RowOf(*w, "바"));
    }
}

// The list always shows the rows as stored: a price typed on a row of the code, and a change
// made outside the window, show when the list of the code is shown again.
TEST(BillWindowAssess, SameOriginListShowsWhatWasWrittenSince) {
    OpenedBid bid(AssessBid("Tfrm_Bid_Est_Ver6"));
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
    const GridModel& same = w->agrd_SameCode->grid();
    auto priceOf = [&](const QString& name) {
        for (int r = same.fixedRows(); r < same.rowCount(); ++r)
            if (same.cell("BD_Name", r).trimmed() == name) return same.cell("qz_MPrice", r);
        return QStringLiteral("<not listed>");
    };
    ClickCell(*w->advcg_BidDetail, "BD_Name", RowOf(*w, "가"));
    EXPECT_EQ(priceOf("다"), "650");
    EnterPrice(*w, "다", "qz_MPrice", "777");
    ClickCell(*w->advcg_BidDetail, "BD_Name", RowOf(*w, "가"));
    EXPECT_EQ(priceOf("다"), "777");
    EXPECT_EQ(priceOf("바"), "300");

    bid.Exec("UPDATE Bid_Detail SET BD_MPrice = 111 WHERE BD_Name = '바'");
    ClickCell(*w->advcg_BidDetail, "BD_Name", RowOf(*w, "다"));
    EXPECT_EQ(priceOf("바"), "111");
    EXPECT_EQ(priceOf("다"), "<not listed>");
}

// A format-3 file may lack the survey amounts and reason papers: the page still fills, without
// survey shares and reason status, and the user is told so once.
TEST(BillWindowAssess, FileWithoutSurveyTablesFillsThePageAndSaysSoOnce) {
    tv::test::BidSpec spec = AssessBid("Tfrm_Bid_Est");
    spec.FileVer("3");
    OpenedBid bid(spec);
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est", *bid);
    tv::test::MessageCapture boxes;
    ClickPage(*w, 2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Information);
    const GridModel& s = w->advcg_EstimateGJ->grid();
    const int row2 = SummaryRowOf(*w, "2");
    EXPECT_EQ(Row(s, row2), (QStringList{"2", "1,101", "23.9348%", "0", "", "", ""}));
    ClickCell(*w->advcg_EstimateGJ, "qz_EstimateGJ", row2);
    EXPECT_EQ(Column(w->advcg_BidDetail_Est->grid(), "BD_Name"), QStringList{"나"});
    EXPECT_EQ(w->advcg_BidDetail_Est->grid().cell("BD_Reason", 1), "");
    EXPECT_EQ(w->ReasonPanelHeight(), 0);

    // Coming back to the window reads the page again without telling it again.
    auto* other = new Tfrm_ChildFrame;
    host.Mdi()->addSubWindow(other);
    other->show();
    host.Mdi()->setActiveSubWindow(other);
    host.Mdi()->setActiveSubWindow(w);
    EXPECT_EQ(Row(s, row2), (QStringList{"2", "1,101", "23.9348%", "0", "", "", ""}));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// The same-origin list opening under the bill grid shrinks the grid; the row being priced stays
// in view, whether the cursor came by the arrow keys or by a click on a row near the bottom.
TEST(BillWindowAssess, SameOriginListKeepsTheCurrentRowInView) {
    QString rows = QStringLiteral("G0 공종 | | 식 | 1\n");
    for (int k = 1; k <= 90; ++k)
        rows += QStringLiteral("  S0 항목%1 | | m2 | 1 | 100 0 0%2\n").arg(k).arg(k > 60 ? " | ori=D001" : "");
    tv::test::BidSpec spec;
    ForWindow(spec, "Tfrm_Bid_Est_Ver6").InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    spec.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(rows);
    OpenedBid bid(spec);
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver6", *bid);
    tv::grid::GridView& view = *w->advcg_BidDetail;
    const GridModel& g = view.grid();
    auto currentRowInView = [&] {
        QCoreApplication::processEvents();
        const QRect cell = view.visualRect(g.index(g.currentRow(), g.currentColumn()));
        return cell.isValid() && cell.top() >= 0 && cell.bottom() <= view.viewport()->height();
    };

    // Down from the last row without origin code, shown at the bottom of the grid.
    ClickCell(view, "BD_Name", RowOf(*w, "항목60"));
    ASSERT_EQ(w->SameCodePanelHeight(), 0);
    Press(Qt::Key_Down);
    ASSERT_EQ(g.currentRow(), RowOf(*w, "항목61"));
    EXPECT_EQ(w->SameCodePanelHeight(), 180);
    EXPECT_TRUE(currentRowInView());

    // A click on the last row in view while the list is closed.
    ClickCell(view, "BD_Name", RowOf(*w, "항목1"));
    ASSERT_EQ(w->SameCodePanelHeight(), 0);
    const int bottom = view.rowAt(view.viewport()->height() - 2);
    ASSERT_GT(bottom, 0);
    ASSERT_LT(bottom, RowOf(*w, "항목61"));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + RowOf(*w, "항목61") - bottom);
    const int last = view.rowAt(view.viewport()->height() - 2);
    ASSERT_GE(last, RowOf(*w, "항목61"));
    ClickCell(view, "BD_Name", last);
    ASSERT_EQ(g.currentRow(), last);
    EXPECT_EQ(w->SameCodePanelHeight(), 180);
    EXPECT_TRUE(currentRowInView());
}
