// The summary windows' wiring: what activation builds and resets, the view choices, the part
// list, the level list, the incidental view and the choice of the printout. The tables' sums are
// tested on the statements (tests/data/costaccount).
#include "LibraryText.h"
#include "SummaryWindowFixture.h"
#include "app/u_frm_Main.h"
#include "costaccount/rpt_qrpt_BidTotal.h"
#include "costaccount/u_frm_EstimateCost.h"
#include "data/BidInfo.h"
#include "dialogs/u_frm_Preview.h"
#include "support/MessageCapture.h"
#include "support/SummaryBidBuilder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using summarywin::Column;
using summarywin::Host;
using tv::test::OpenedBid;

namespace {

// Marks the bid as having incidental bids and adds one subcontract to part 1. This gives the
// incidental view, and the incidental choice buttons, something to show.
tv::test::BidSpec WithIncidental(tv::test::BidSpec spec) {
    spec.info.incidentYN = QStringLiteral("Y");
    tv::test::AddSubcontract(spec, 1, 1, QStringLiteral("가람건설"), {{200, 2, 700}});
    return spec;
}

}  // namespace

// "집계표" and "공종별조사금액" of a real main window open the windows the bid selects.
TEST(BidTotalWindow, MainWindowCommandsOpenTheWindowsOfTheBid) {
    // Each case pairs a bid kind and a file version with the class the summary command must open
    // and the class the survey command opens. For kind "1", the survey class depends on the file
    // version: Tfrm_EstimateCost for "4" and Tfrm_EstimateCost_Ver5 for "6.5".
    const struct {
        const char* kind;
        const char* fileVer;
        const char* summary;
        const char* survey;  // empty: the command is disabled
    } cases[] = {{"0", "6.5", "Tfrm_BidTotal", ""},
                 {"1", "4", "Tfrm_BidTotal_Est", "Tfrm_EstimateCost"},
                 {"1", "6.5", "Tfrm_BidTotal_Est", "Tfrm_EstimateCost_Ver5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary + std::string(" ") + c.fileVer);
        tv::test::BidSpec spec = tv::test::SummaryFixtureSpec(QString::fromLatin1(c.kind));
        spec.FileVer(QString::fromLatin1(c.fileVer));
        OpenedBid bid(spec);
        // The summary factories are registered before the command is triggered, because the
        // command creates its window through them.
        RegisterSummaryWindows();
        Tfrm_XQB_Bid_Main main;
        main.show();
        // The open bid is moved into the main window, so bid.open is not used after this; bid.info
        // still supplies the menu state. That menu state is what must enable or disable mmi_Excel
        // in each case.
        main.AdoptBid(std::move(bid.open));
        main.ApplyBidMenuState(BidMenuStateOf(bid.info));
        main.mmi_BidTotal->trigger();
        ASSERT_EQ(main.ChildForms().size(), 1);
        auto* w = dynamic_cast<BidTotalWindow*>(main.ChildForms().front());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->Variant().className, QString::fromLatin1(c.summary));
        EXPECT_EQ(w->FormClassName(), QString::fromLatin1(c.summary));
        EXPECT_EQ(main.mmi_Excel->isEnabled(), *c.survey != 0);
        if (*c.survey) {
            QString opened;
            // The survey window is found as the active modal widget, so it is expected to run
            // modally inside trigger(). Closing it lets trigger() return before the class name is
            // compared.
            QTimer::singleShot(0, [&] {
                if (auto* d = qobject_cast<EstimateCostWindow*>(QApplication::activeModalWidget())) {
                    opened = d->Variant().className;
                    d->close();
                }
            });
            main.mmi_Excel->trigger();
            EXPECT_EQ(opened, QString::fromLatin1(c.survey));
            EXPECT_EQ(main.ChildForms().size(), 1);  // the summary window stays open
        }
        // The children are closed so that the next case starts empty, since exactly one child is
        // expected after the summary command.
        main.CloseAllChildren();
    }
}

// Opening through the host both creates and activates the window, and activation alone must fill
// the overall table and the part table. The part list keeps the order 1, 3, 2, 900, not sorted by
// code. Row 1 is current and carries the highlight colour, while rows 3 and 4 carry the colours of
// an alternative part and an alternative item. The level list starts at the first part's level.
// The incidental choice stays hidden because this bid has no incidental bids.
TEST(BidTotalWindow, ActivationBuildsBothTablesOnThePartPage) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal"), *bid);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("집계표"));
    EXPECT_EQ(w->pgc_BidTotal->currentIndex(), BidTotalWindow::kPartPage);
    EXPECT_EQ(Column(w->advcg_BidTotal_All->grid(), QStringLiteral("qz_Name")).first(), QStringLiteral("건축공사"));
    EXPECT_EQ(Column(w->advcg_BidPart->grid(), QStringLiteral("qz_Cd")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("900")}));
    EXPECT_EQ(w->advcg_BidPart->grid().currentRow(), 1);
    const int name = w->advcg_BidPart->grid().columnIndex(QStringLiteral("qz_Name"));
    EXPECT_EQ(w->advcg_BidPart->grid().cellStyle(name, 1).background, QColor(208, 237, 249));  // highlighted
    EXPECT_EQ(w->advcg_BidPart->grid().cellStyle(name, 3).background, QColor(255, 239, 232));  // "대안부분"
    EXPECT_EQ(w->advcg_BidPart->grid().cellStyle(name, 4).background, QColor(242, 254, 226));  // "대안공종"
    EXPECT_EQ(w->cb_SumLevel->currentText(), QString::number(bid.built.parts[0].level));
    EXPECT_EQ(Column(w->advcg_BidTotal_Part->grid(), QStringLiteral("qz_Name")).first(), QStringLiteral("공종1"));
    EXPECT_TRUE(w->rg_Alternative->isVisible());
    EXPECT_FALSE(w->rg_Incidental->isVisible());
}

// On a screen 1024 wide the part table shows its names and its 합계 beside the part list, in the
// incidental view too: a long name and size give way.
TEST(BidTotalWindow, PartTableShowsItsTotalAt1024) {
    // A long name and a long size are put into part 1 to widen their columns. A column counts as
    // shown only when it lies wholly inside the viewport, so one scrolled off to the left
    // (negative x) or cut at the right fails.
    tv::test::BidSpec spec = WithIncidental(tv::test::SummaryFixtureSpec());
    spec.PartByCd(1).rows[0].name =
        QStringLiteral("공통가설공사 및 가설건축물 설치와 해체 (현장사무실, 창고, 숙소 포함)");
    spec.PartByCd(1).rows[1].size = QStringLiteral("합판 3회 사용, 내수합판 12mm, 박리제 도포 및 청소 포함");
    OpenedBid bid(spec);
    RegisterSummaryWindows();
    tv::test::MdiHost narrow({1024, 768});
    BidTotalWindow* w = narrow.Open<BidTotalWindow>(QStringLiteral("Tfrm_BidTotal"), *bid);
    ASSERT_NE(w, nullptr);
    const auto shown = [](const tv::grid::GridView& view, const char* column) {
        const int c = view.grid().columnIndex(QLatin1String(column));
        const int x = view.columnViewportPosition(c);
        return x >= 0 && x + view.columnWidth(c) <= view.viewport()->width();
    };
    EXPECT_TRUE(shown(*w->advcg_BidPart, "qz_PartName"));
    EXPECT_TRUE(shown(*w->advcg_BidTotal_Part, "qz_Name"));
    EXPECT_TRUE(shown(*w->advcg_BidTotal_Part, "qz_TCost"));
    // Button 1 switches to the incidental table, whose name and total columns must fit too.
    w->incidentalButtons->button(1)->click();
    EXPECT_TRUE(shown(*w->advcg_InciBidTotal_Part, "qz_Name"));
    EXPECT_TRUE(shown(*w->advcg_InciBidTotal_Part, "qz_TCost"));
}

// Dropping QZ_Loop makes a statement fail during activation. The capture is set up before Open, so
// a box shown during activation is seen. The message must start with "Error : ", carry the Korean
// text and contain no English word, and the window must stay visible rather than close.
TEST(BidTotalWindow, AFailingStatementIsReportedAndTheWindowStays) {
    OpenedBid bid(tv::test::SummaryFixtureSpec(),
                  [](tv::db::Connection& c) { c.ExecScript(QStringLiteral("DROP TABLE QZ_Loop")); });
    Host host;
    tv::test::MessageCapture boxes;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal"), *bid);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Error : "))) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("입찰 자료를 처리하지 못했습니다.")))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(tv::test::EnglishWordIn(boxes.shown[0].text), QString()) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(w->isVisible());
}

// A priced bid with one part of one row: both the overall table and the part table must end up as
// just that line plus 계.
TEST(BidTotalWindow, SeparatorRowsGoWhenNothingFollowsThem) {
    tv::test::BidSpec spec;
    spec.InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    spec.Part(1, QStringLiteral("A"), QStringLiteral("본공사")).Rows(QStringLiteral("S0 가 | | 식 | 1 | 1000 0 0"));
    OpenedBid bid(spec);
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal"), *bid);
    EXPECT_EQ(Column(w->advcg_BidTotal_All->grid(), QStringLiteral("qz_Name")),
              (QStringList{QStringLiteral("본공사"), QStringLiteral("계")}));
    EXPECT_EQ(Column(w->advcg_BidTotal_Part->grid(), QStringLiteral("qz_Name")),
              (QStringList{QStringLiteral("가"), QStringLiteral("계")}));
}

// Choosing button 2 on the overall page reloads that table in the alternative view. Reactivation
// must go back to view 0, both in the table and in the checked button, so the two agree.
TEST(BidTotalWindow, ViewChoiceReloadsAndActivationStartsOverFromTheFirstView) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal"), *bid);
    w->pgc_BidTotal->setCurrentIndex(BidTotalWindow::kOverallPage);
    w->alternativeButtons->button(2)->click();
    EXPECT_EQ(Column(w->advcg_BidTotal_All->grid(), QStringLiteral("qz_Name")).first(), QStringLiteral("대안 옹벽공"));
    host.Reactivate(w);
    EXPECT_EQ(Column(w->advcg_BidTotal_All->grid(), QStringLiteral("qz_Name")).first(), QStringLiteral("건축공사"));
    EXPECT_EQ(w->alternativeButtons->checkedId(), 0);  // the choice shown matches the table
}

// With no part marked as alternative, the alternative choice and both class columns are hidden.
// The hidden qz_Class2 column still holds its value. Turning to the overall page does not bring
// the choice back.
TEST(BidTotalWindow, WithoutAlternativePartsTheChoiceAndClassColumnsHide) {
    tv::test::BidSpec spec = tv::test::SummaryFixtureSpec();
    spec.PartByCd(2).alterYN = QStringLiteral("N");
    OpenedBid bid(spec);
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal"), *bid);
    EXPECT_FALSE(w->rg_Alternative->isVisible());
    const tv::grid::GridModel& list = w->advcg_BidPart->grid();
    EXPECT_TRUE(list.isHiddenColumn(list.columnIndex(QStringLiteral("qz_Class2"))));
    const tv::grid::GridModel& all = w->advcg_BidTotal_All->grid();
    EXPECT_TRUE(all.isHiddenColumn(all.columnIndex(QStringLiteral("qz_Class"))));
    EXPECT_EQ(Column(list, QStringLiteral("qz_Class2")).last(), QStringLiteral("대안공종"));
    w->pgc_BidTotal->setCurrentIndex(BidTotalWindow::kOverallPage);
    EXPECT_FALSE(w->rg_Alternative->isVisible());  // hidden for good
}

// Choosing row 4 sets the level list to that item's depth, 2, and reloads the part table, so
// indented child names appear. Level index 0 leaves only the top line and 계.
TEST(BidTotalWindow, ChoosingAPartLoadsItsTableAtItsDepth) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal"), *bid);
    w->advcg_BidPart->grid().setCurrentRow(4);  // the alternative item
    EXPECT_EQ(w->cb_SumLevel->currentText(), QStringLiteral("2"));
    EXPECT_EQ(Column(w->advcg_BidTotal_Part->grid(), QStringLiteral("qz_Name")).mid(0, 2),
              (QStringList{QStringLiteral("옹벽"), QStringLiteral("  콘크리트")}));
    w->cb_SumLevel->setCurrentIndex(0);
    EXPECT_EQ(Column(w->advcg_BidTotal_Part->grid(), QStringLiteral("qz_Name")).first(2),
              (QStringList{QStringLiteral("옹벽"), QStringLiteral("계")}));
}

// The incidental choice is checked after turning to the overall page and back to the part page. In
// the incidental view, the incidental table replaces the part table, and a change of level reloads
// it. Choosing another part resets the choice to 0, shows the part's own table again and leaves
// the incidental table empty.
TEST(BidTotalWindow, IncidentalViewShowsTheSubcontractsAndAnotherPartLeavesIt) {
    OpenedBid bid(WithIncidental(tv::test::SummaryFixtureSpec()));
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal"), *bid);
    w->pgc_BidTotal->setCurrentIndex(BidTotalWindow::kOverallPage);
    w->pgc_BidTotal->setCurrentIndex(BidTotalWindow::kPartPage);
    EXPECT_TRUE(w->rg_Incidental->isVisible());
    EXPECT_FALSE(w->rg_Alternative->isVisible());
    w->incidentalButtons->button(1)->click();
    EXPECT_TRUE(w->advcg_InciBidTotal_Part->isVisible());
    EXPECT_FALSE(w->advcg_BidTotal_Part->isVisible());
    EXPECT_EQ(w->advcg_InciBidTotal_Part->grid().cell(QStringLiteral("qz_TCost"), 3), QStringLiteral("1,400"));
    w->cb_SumLevel->setCurrentIndex(0);  // the level list reloads the incidental table
    EXPECT_EQ(w->advcg_InciBidTotal_Part->grid().cell(QStringLiteral("qz_Name"), 3), QStringLiteral("관급"));
    w->advcg_BidPart->grid().setCurrentRow(2);
    EXPECT_EQ(w->incidentalButtons->checkedId(), 0);
    EXPECT_TRUE(w->advcg_BidTotal_Part->isVisible());
    EXPECT_EQ(w->advcg_InciBidTotal_Part->grid().cell(QStringLiteral("qz_Name"), 2), QString());

    // Activation goes back to the first part, and with it to its own table.
    w->incidentalButtons->button(1)->click();
    // Reactivation must reset the incidental choice, just as a change of part does.
    host.Reactivate(w);
    EXPECT_EQ(w->incidentalButtons->checkedId(), 0);
    EXPECT_TRUE(w->advcg_BidTotal_Part->isVisible());
    EXPECT_FALSE(w->advcg_InciBidTotal_Part->isVisible());
}

// The assessed window creates no alternative choice group and no qz_Class column. It names the
// overall rows by work field, and a chosen part's table shows its items with 계 as the third line.
TEST(BidTotalWindow, AssessedWindowNamesPartsByWorkFieldAndShowsItems) {
    OpenedBid bid(tv::test::SummaryFixtureSpec(QStringLiteral("1")));
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal_Est"), *bid);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rg_Alternative, nullptr);
    EXPECT_EQ(w->advcg_BidTotal_All->grid().columnIndex(QStringLiteral("qz_Class")), -1);
    EXPECT_EQ(Column(w->advcg_BidTotal_All->grid(), QStringLiteral("qz_Name")).first(2),
              (QStringList{QStringLiteral("건축"), QStringLiteral("토목")}));
    w->advcg_BidPart->grid().setCurrentRow(4);
    EXPECT_EQ(Column(w->advcg_BidTotal_Part->grid(), QStringLiteral("qz_Name")).mid(2, 1),
              QStringList{QStringLiteral("계")});
}

// ---- printing ----------------------------------------------------------------------------------

namespace {

// An empty string when the page header has no qrl_Title, so a report without it fails the
// comparison instead of dereferencing null.
QString Title(SummaryReport& report) {
    const tv::report::Element* e = report.Report().pageHeader.find(QStringLiteral("qrl_Title"));
    return e ? e->text : QString();
}

}  // namespace

// The report class follows the page, the view and the input type. The overall page gives
// Tqrpt_ProjTotal, with the chosen alternative view in its title. The part page gives
// Tqrpt_PartTotalLME for input type "1". After bid.info.InputType changes to "2", the next
// MakePrintReport gives Tqrpt_PartTotal with the generic signer text. So the input type is read at
// print time, not at activation. The incidental view gives Tqrpt_PartTotal_Inci, whose title gets
// the 부대입찰내역 prefix.
TEST(BidTotalPrint, ReportAndTitleFollowPageViewAndInputType) {
    OpenedBid bid(WithIncidental(tv::test::SummaryFixtureSpec()));
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal"), *bid);
    w->pgc_BidTotal->setCurrentIndex(BidTotalWindow::kOverallPage);
    w->alternativeButtons->button(1)->click();
    std::unique_ptr<SummaryReport> r = w->MakePrintReport();
    EXPECT_NE(dynamic_cast<Tqrpt_ProjTotal*>(r.get()), nullptr);
    EXPECT_EQ(Title(*r), QStringLiteral("대안(원안부분+대안공종) - 총괄집계(공종집계)"));

    w->pgc_BidTotal->setCurrentIndex(BidTotalWindow::kPartPage);
    r = w->MakePrintReport();  // InputType "1"
    EXPECT_NE(dynamic_cast<Tqrpt_PartTotalLME*>(r.get()), nullptr);
    EXPECT_EQ(Title(*r), QStringLiteral("원안부분 - 건축공사"));
    EXPECT_EQ(r->Report().pageHeader[QStringLiteral("qrl_Right")].text, QStringLiteral("공무팀장/윤바름"));

    bid.info.InputType = QStringLiteral("2");
    r = w->MakePrintReport();
    EXPECT_NE(dynamic_cast<Tqrpt_PartTotal*>(r.get()), nullptr);
    EXPECT_EQ(r->Report().pageHeader[QStringLiteral("qrl_Right")].text, QStringLiteral("직책/성명"));

    w->incidentalButtons->button(1)->click();
    r = w->MakePrintReport();
    EXPECT_NE(dynamic_cast<Tqrpt_PartTotal_Inci*>(r.get()), nullptr);
    EXPECT_EQ(Title(*r), QStringLiteral("부대입찰내역 - 원안부분 - 건축공사"));
}

// Without alternative parts, the titles carry no view prefix: just the part name, or the overall
// heading.
TEST(BidTotalPrint, PlainTitlesWithoutAlternativeParts) {
    tv::test::BidSpec spec = tv::test::SummaryFixtureSpec();
    spec.PartByCd(2).alterYN = QStringLiteral("N");
    OpenedBid bid(spec);
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal"), *bid);
    std::unique_ptr<SummaryReport> r = w->MakePrintReport();
    EXPECT_EQ(Title(*r), QStringLiteral("건축공사"));
    w->pgc_BidTotal->setCurrentIndex(BidTotalWindow::kOverallPage);
    r = w->MakePrintReport();
    EXPECT_EQ(Title(*r), QStringLiteral("총괄집계(공종집계)"));
}

// The assessed window prints Trep_BidTotal_1, with the spaced titles and the work field in
// brackets on the part page.
TEST(BidTotalPrint, AssessedWindowTitles) {
    OpenedBid bid(tv::test::SummaryFixtureSpec(QStringLiteral("1")));
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal_Est"), *bid);
    std::unique_ptr<SummaryReport> r = w->MakePrintReport();
    EXPECT_NE(dynamic_cast<Trep_BidTotal_1*>(r.get()), nullptr);
    EXPECT_EQ(Title(*r), QStringLiteral("부 분 별 집 계 표(건축)"));
    w->pgc_BidTotal->setCurrentIndex(BidTotalWindow::kOverallPage);
    EXPECT_EQ(Title(*w->MakePrintReport()), QStringLiteral("총 괄 집 계 표"));
}

// The print button must open the preview, which the timer closes. The capture starts after Open,
// so it counts only the boxes from the click, and there must be none.
TEST(BidTotalPrint, PrintButtonOpensThePreview) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    Host host;
    BidTotalWindow* w = host.Open(QStringLiteral("Tfrm_BidTotal"), *bid);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<Tfrm_Preview*>(top); p && p->isVisible()) {
                seen = true;
                p->close();
            }
    });
    tv::test::MessageCapture boxes;
    QTest::mouseClick(w->sbtn_Print, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(boxes.shown.empty());
}
