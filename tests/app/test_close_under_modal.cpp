// The main window's close box pressed while a modal window runs, for each modal window the
// close road can close: the modal windows close, the code that waited for them comes back to its
// window and the open bid, and only then does the close road end the bid and pack it. A document
// window asked to close while a dialog it runs is up (Ctrl+W, its window menu, its close button)
// does the same: the dialog answers, its caller comes back to the window, then the window closes.
#include "test_openroad_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "Waits.h"
#include "altinci/u_frm_AlterBid.h"
#include "altinci/u_frm_IncidentalBid.h"
#include "app/ProgramWindows.h"
#include "bill/u_frm_Bid.h"
#include "costaccount/u_frm_BidTotal.h"
#include "costaccount/u_frm_CostAccount_2012.h"
#include "data/bill/BillLoader.h"
#include "reason/ReasonPaperProof.h"
#include "reason/u_frm_ReasonPaper_Ver5.h"
#include "support/AlterBidSpec.h"
#include "support/CostAccountBid.h"
#include "support/IncidentalBid.h"

#include <QAction>
#include <QMenu>

using namespace roadtest;

namespace {

// An assessed bid with a reason paper on each of its two rows.
tv::test::BidSpec ReasonSpec(const QString& fileVer) {
    tv::test::BidSpec bid;
    bid.Kind(QStringLiteral("1")).FileVer(fileVer).InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    bid.info.constCd = QStringLiteral("2603417-00");
    bid.info.emCd = QStringLiteral("1");
    bid.info.coRegNo = QStringLiteral("1234567890");
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        S0 거푸집 | 합판 3회 | m2 | 2.5 | 1234.5 100 0 | gj=1
        S0 철근 | D13 | 톤 | 3 | 1234 0 0 | gj=1
    )"));
    tv::test::ReasonPaperRow paper;
    paper.brNo = 1, paper.bpCd = 1, paper.detailCd = 100, paper.estimateGJ = "1", paper.title = "거푸집 사유";
    paper.reasons[0] = "자재 구매가";
    tv::test::ReasonPaperRow second = paper;
    second.brNo = 2, second.detailCd = 200, second.title = "철근 사유";
    bid.reasonPapers = {paper, second};
    bid.FillCompany();
    return bid;
}

tv::test::BidSpec ReasonSpec4() { return ReasonSpec(QStringLiteral("4")); }
tv::test::BidSpec ReasonSpec5() { return ReasonSpec(QStringLiteral("5")); }
tv::test::BidSpec PlainSpec() {
    tv::test::BidSpec bid = tv::test::MiniBid();
    bid.FillCompany();
    return bid;
}

// An alternative bid of format 6.0: its merge window asks for the older bid file as it opens.
tv::test::BidSpec AlterSpec6() {
    tv::test::BidSpec bid = tv::test::AlterBidSpec();
    bid.FileVer(QStringLiteral("6"));
    return bid;
}

QWidget* OpenBillWindow(Tfrm_XQB_Bid_Main& main) {
    main.mmi_MakeBidClick();  // 입찰내역작성
    return main.ChildForms().isEmpty() ? nullptr : main.ChildForms().constLast();
}

QWidget* OpenAlterWindow(Tfrm_XQB_Bid_Main& main) {
    main.mmi_AlterBidClick();
    return main.ChildForms().isEmpty() ? nullptr : main.ChildForms().constLast();
}

void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    button->click();
}

// The 심사공종 tab, the first bill row, then 사유서 등록.
void OpenReasonEditor(QWidget& window) {
    auto& w = static_cast<BillWindow&>(window);
    QTabBar* bar = w.pgc_Main->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tv::bill::kAssessmentPage).center());
    ASSERT_EQ(w.ActivePage(), tv::bill::kAssessmentPage);
    Click(w.sbtn_ReasonInput);
}

// A click queued on a button of a modal window (it may run a modal window of its own).
void QueueClick(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

struct ModalCase {
    const char* name;
    tv::test::BidSpec (*spec)();
    // The document window the user works in; empty for a command of the main window.
    std::function<QWidget*(Tfrm_XQB_Bid_Main&)> open;
    // The user's action: runs the modal window and returns once its caller has finished.
    std::function<void(Tfrm_XQB_Bid_Main&, QWidget* window)> act;
    // The class of the modal window under which the close box is pressed.
    const char* closeUnder;
    // Acts on the first modal window to open the one under which the close box is pressed.
    std::function<void(QWidget& outer)> inOuter = {};
    bool realBoxesInside = false;  // message boxes shown, not captured, once the first modal window is up
    bool realPerfList = false;     // the performance-price list shown during the action
};

const ModalCase kCases[] = {
    {.name = "ReasonEditorOfAFormat4Bill",
     .spec = ReasonSpec4,
     .open = OpenBillWindow,
     .act = [](Tfrm_XQB_Bid_Main&, QWidget* w) { OpenReasonEditor(*w); },
     .closeUnder = "Tfrm_ReasonPaper_Ver5"},
    {.name = "ReasonEditorOfAFormat5Bill",
     .spec = ReasonSpec5,
     .open = OpenBillWindow,
     .act = [](Tfrm_XQB_Bid_Main&, QWidget* w) { OpenReasonEditor(*w); },
     .closeUnder = "Tfrm_ReasonPaper_Ver5"},
    {.name = "ProofDialogInsideTheReasonEditor",
     .spec = ReasonSpec5,
     .open = OpenBillWindow,
     .act = [](Tfrm_XQB_Bid_Main&, QWidget* w) { OpenReasonEditor(*w); },
     .closeUnder = "Tfrm_ProofSave_Ver5",
     .inOuter =
         [](QWidget& editor) { QueueClick(static_cast<Tfrm_ReasonPaper_Ver5&>(editor).tbs_Proof->sbtn_ProofAdd); }},
    {.name = "MessageBoxInsideTheReasonEditor",
     .spec = ReasonSpec5,
     .open = OpenBillWindow,
     .act = [](Tfrm_XQB_Bid_Main&, QWidget* w) { OpenReasonEditor(*w); },
     .closeUnder = "QMessageBox",
     .inOuter =
         [](QWidget& editor) { QueueClick(static_cast<Tfrm_ReasonPaper_Ver5&>(editor).tbs_Proof->sbtn_ProofAlter); },
     .realBoxesInside = true},
    {.name = "WorkbookFileDialogOfTheBillWindow",
     .spec = PlainSpec,
     .open = OpenBillWindow,
     .act = [](Tfrm_XQB_Bid_Main&, QWidget* w) { Click(static_cast<BillWindow*>(w)->sbtn_ExportToText); },
     .closeUnder = "QFileDialog"},
    {.name = "CoverPreviewOfTheBillWindow",
     .spec = PlainSpec,
     .open = OpenBillWindow,
     .act =
         [](Tfrm_XQB_Bid_Main&, QWidget* w) {
             auto* bill = static_cast<BillWindow*>(w);
             Click(bill->sbtn_FirstPagePrint_Total ? bill->sbtn_FirstPagePrint_Total : bill->sbtn_FirstPagePrint);
         },
     .closeUnder = "Tfrm_Preview"},
    {.name = "ItemDialogOfTheAlternativeBid",
     .spec = tv::test::AlterBidSpec,
     .open = OpenAlterWindow,
     .act = [](Tfrm_XQB_Bid_Main&, QWidget* w) { Click(static_cast<Tfrm_AlterBid*>(w)->sbtn_Append_AlterMaster); },
     .closeUnder = "Tfrm_AlterMaster"},
    {.name = "TextFileDialogOfTheAlternativeBid",
     .spec = tv::test::AlterBidSpec,
     .open = OpenAlterWindow,
     .act = [](Tfrm_XQB_Bid_Main&, QWidget* w) { Click(static_cast<Tfrm_AlterBid*>(w)->sbtn_Load_AlterBid); },
     .closeUnder = "QFileDialog"},
    {.name = "BasicInformationCommand",
     .spec = PlainSpec,
     .act = [](Tfrm_XQB_Bid_Main& main, QWidget*) { main.mmi_BidInfoClick(); },
     .closeUnder = "Tfrm_BidInfo"},
    {.name = "PerformancePriceList",
     .spec = PlainSpec,
     .act = [](Tfrm_XQB_Bid_Main& main, QWidget*) { main.mmi_SilCheckClick(); },
     .closeUnder = "Tfrm_SijJuk",
     .realPerfList = true},
    {.name = "FileDialogOfTheMergeWindow",
     .spec = AlterSpec6,
     .act = [](Tfrm_XQB_Bid_Main& main, QWidget*) { main.mmi_MergeBidClick(); },
     .closeUnder = "QFileDialog"},
    {.name = "OpenDialogOfTheMainWindow",
     .spec = PlainSpec,
     .act = [](Tfrm_XQB_Bid_Main& main, QWidget*) { main.mmi_OpenBidClick(); },
     .closeUnder = "QFileDialog"},
};

class CloseUnderModalTest : public RoadTest, public ::testing::WithParamInterface<ModalCase> {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        RegisterProgramWindows();
    }
};

}  // namespace

TEST_P(CloseUnderModalTest, ClosesTheModalWindowsFirstThenEndsAndPacksTheBid) {
    const ModalCase& c = GetParam();
    const QString bid = MakeBid(QStringLiteral("under.bid"), c.spec());
    Tfrm_XQB_Bid_Main& main = Start();
    main.OpenBidFile(bid);
    ASSERT_TRUE(main.BidConnected());
    ExecOnOpenBid(QStringLiteral("UPDATE Bid_Info SET BI_Memo = 'typed before the close'"));
    QPointer<QWidget> document = c.open ? c.open(main) : nullptr;
    if (c.open) {
        ASSERT_TRUE(document);
    }

    // Watches the modal windows as they come up; presses the close box under the one named.
    QString closedUnder;
    bool outerDone = false;
    tv::shell::MessageHandler captured;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->isEnabled()) return;
        if (modal->inherits(c.closeUnder) && (!c.inOuter || outerDone)) {
            watch.stop();
            closedUnder = QString::fromLatin1(c.closeUnder);
            EXPECT_FALSE(main.close());  // the close waits for the modal windows
            return;
        }
        if (c.inOuter && !outerDone) {
            outerDone = true;
            if (c.realBoxesInside) captured = tv::shell::SetMessageHandler({});
            c.inOuter(*modal);
        }
    });
    watch.start();
    realPerfLists = c.realPerfList;
    c.act(main, document.data());
    watch.stop();
    realPerfLists = false;
    if (c.realBoxesInside) tv::shell::SetMessageHandler(captured);

    // The caller of the modal window has come back to its window and the bid: both still stand.
    EXPECT_EQ(closedUnder, QString::fromLatin1(c.closeUnder));
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.BidConnected());
    if (c.open) {
        EXPECT_TRUE(document);
    }

    ASSERT_TRUE(tv::test::WaitFor([&] { return !main.isVisible(); }));
    EXPECT_FALSE(main.BidConnected());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(document);
    EXPECT_EQ(ValueInBid(bid, QStringLiteral("SELECT BI_Memo FROM Bid_Info")).toString(),
              QStringLiteral("typed before the close"));
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
}

INSTANTIATE_TEST_SUITE_P(EveryModalWindow, CloseUnderModalTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

// ---- a document window asked to close under a dialog it runs ---------------------------------

namespace {

tv::test::BidSpec CostSpec() {
    tv::test::BidSpec bid = tv::test::PlainCostBid();
    bid.FillCompany();  // the parts' makers too: the opening asks for nothing
    return bid;
}
tv::test::BidSpec CostSpecWithoutVat() {
    tv::test::BidSpec bid = CostSpec();
    bid.sundry.pop_back();
    return bid;
}
tv::test::BidSpec IncidentalSpec() {
    tv::test::BidSpec bid = tv::test::IncidentalBidSpec();
    bid.FillCompany();
    return bid;
}

QWidget* OpenCostAccountWindow(Tfrm_XQB_Bid_Main& main) {
    main.mmi_CostAccountClick();
    return main.ChildForms().isEmpty() ? nullptr : main.ChildForms().constLast();
}

QWidget* OpenSummaryWindow(Tfrm_XQB_Bid_Main& main) {
    main.mmi_BidTotalClick();
    return main.ChildForms().isEmpty() ? nullptr : main.ChildForms().constLast();
}

QWidget* OpenIncidentalWindow(Tfrm_XQB_Bid_Main& main) {
    main.mmi_MakeIncidentalClick();
    return main.ChildForms().isEmpty() ? nullptr : main.ChildForms().constLast();
}

// The close of the window menu (the sub-window's system menu): the action that Ctrl+W triggers,
// also when it is pressed in a tool-window dialog such as 금액보정, whose keys reach the window
// under it.
QAction* WindowMenuClose(QWidget& window) {
    QMenu* menu = static_cast<QMdiSubWindow&>(window).systemMenu();
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
        if (!a->shortcuts().isEmpty() && a->shortcuts() == QKeySequence::keyBindings(QKeySequence::Close)) return a;
    return nullptr;
}

enum class Road { CloseButton, WindowMenu, MainWindow };
const char* const kRoadNames[] = {"CloseButton", "WindowMenu", "MainWindow"};
void PrintTo(Road road, std::ostream* os) { *os << kRoadNames[int(road)]; }

struct DocumentDialog {
    const char* name;
    tv::test::BidSpec (*spec)();
    std::function<QWidget*(Tfrm_XQB_Bid_Main&)> open;
    std::function<void(QWidget& window)> act;  // runs the dialog; returns once its caller is done
    const char* dialog;                        // the class of the dialog
    bool realBoxes = false;                    // a message box shown, not captured
};

const DocumentDialog kDocumentDialogs[] = {
    {.name = "ReasonEditorOfTheBill",
     .spec = ReasonSpec5,
     .open = OpenBillWindow,
     .act = [](QWidget& w) { OpenReasonEditor(w); },
     .dialog = "Tfrm_ReasonPaper_Ver5"},
    {.name = "CoverPreviewOfTheBill",
     .spec = PlainSpec,
     .open = OpenBillWindow,
     .act =
         [](QWidget& w) {
             auto& bill = static_cast<BillWindow&>(w);
             Click(bill.sbtn_FirstPagePrint_Total ? bill.sbtn_FirstPagePrint_Total : bill.sbtn_FirstPagePrint);
         },
     .dialog = "Tfrm_Preview"},
    {.name = "FileDialogOfTheBill",
     .spec = PlainSpec,
     .open = OpenBillWindow,
     .act = [](QWidget& w) { Click(static_cast<BillWindow&>(w).sbtn_ExportToText); },
     .dialog = "QFileDialog"},
    {.name = "VatCorrectionOfTheCostAccount",
     .spec = CostSpec,
     .open = OpenCostAccountWindow,
     .act = [](QWidget& w) { Click(static_cast<CostAccountWindow&>(w).sbtn_Revision); },
     .dialog = "Tfrm_Revision"},
    {.name = "WarningBoxOfTheCostAccount",
     .spec = CostSpecWithoutVat,
     .open = OpenCostAccountWindow,
     .act = [](QWidget& w) { Click(static_cast<CostAccountWindow&>(w).sbtn_Revision); },
     .dialog = "QMessageBox",
     .realBoxes = true},
    {.name = "PreviewOfTheCostAccount",
     .spec = CostSpec,
     .open = OpenCostAccountWindow,
     .act = [](QWidget& w) { Click(static_cast<CostAccountWindow&>(w).sbtn_Print); },
     .dialog = "Tfrm_Preview"},
    {.name = "PreviewOfTheSummary",
     .spec = CostSpec,
     .open = OpenSummaryWindow,
     .act = [](QWidget& w) { Click(static_cast<BidTotalWindow&>(w).sbtn_Print); },
     .dialog = "Tfrm_Preview"},
    {.name = "ItemDialogOfTheAlternativeBid",
     .spec = tv::test::AlterBidSpec,
     .open = OpenAlterWindow,
     .act = [](QWidget& w) { Click(static_cast<Tfrm_AlterBid&>(w).sbtn_Append_AlterMaster); },
     .dialog = "Tfrm_AlterMaster"},
    {.name = "SubcontractDialogOfTheIncidentalBid",
     .spec = IncidentalSpec,
     .open = OpenIncidentalWindow,
     .act = [](QWidget& w) { Click(static_cast<Tfrm_IncidentalBid&>(w).sbtn_MakeInciBid); },
     .dialog = "Tfrm_MakeIncidentalBid"},
};

using DocumentCase = std::tuple<DocumentDialog, Road>;

class CloseDocumentUnderModalTest : public RoadTest, public ::testing::WithParamInterface<DocumentCase> {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        RegisterProgramWindows();
    }

    // Opens the bid and the document window; false when either failed.
    bool OpenDocument(const DocumentDialog& d) {
        main_ = &Start();
        main_->OpenBidFile(MakeBid(QStringLiteral("doc.bid"), d.spec()));
        if (!main_->BidConnected()) return false;
        document_ = d.open(*main_);
        return document_ != nullptr;
    }

    // Runs the dialog and, once it is up, `press`; answers whether the dialog came up.
    bool UnderDialog(const DocumentDialog& d, const std::function<void(QWidget& dialog)>& press) {
        bool pressed = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !modal->inherits(d.dialog)) return;
            watch.stop();
            pressed = true;
            press(*modal);
            // The program stands: the window is still there under its dialog.
            EXPECT_TRUE(document_);
            if (auto* form = qobject_cast<Tfrm_ChildFrame*>(document_.data())) {
                EXPECT_FALSE(form->IsClosed());
            }
        });
        watch.start();
        tv::shell::MessageHandler captured;
        if (d.realBoxes) captured = tv::shell::SetMessageHandler({});
        d.act(*document_);
        if (d.realBoxes) tv::shell::SetMessageHandler(captured);
        return pressed;
    }

    Tfrm_XQB_Bid_Main* main_ = nullptr;
    QPointer<QWidget> document_;
};

}  // namespace

TEST_P(CloseDocumentUnderModalTest, TheDialogAnswersThenTheWindowCloses) {
    const auto& [d, road] = GetParam();
    ASSERT_TRUE(OpenDocument(d));
    const bool pressed = UnderDialog(d, [&, road = road](QWidget&) {
        switch (road) {
            case Road::CloseButton:
                static_cast<Tfrm_ChildFrame&>(*document_).sbtn_CloseClick();
                break;
            case Road::WindowMenu: {
                QAction* close = WindowMenuClose(*document_);
                ASSERT_NE(close, nullptr);
                close->trigger();
                break;
            }
            case Road::MainWindow:
                EXPECT_FALSE(main_->close());
                break;
        }
    });
    EXPECT_TRUE(pressed) << d.dialog << " did not come up";
    // The dialog's caller has come back to its window, which still stands.
    EXPECT_TRUE(document_);
    EXPECT_TRUE(main_->BidConnected());

    if (road == Road::MainWindow) {
        ASSERT_TRUE(tv::test::WaitFor([&] { return !main_->isVisible(); }));
        EXPECT_FALSE(main_->BidConnected());
    } else {
        ASSERT_TRUE(tv::test::WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !document_;
        }));
        EXPECT_TRUE(main_->isVisible());
        EXPECT_TRUE(main_->BidConnected());
        EXPECT_TRUE(main_->ChildForms().isEmpty());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(document_);
}

std::string DocumentCaseName(const ::testing::TestParamInfo<DocumentCase>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + kRoadNames[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryDialogAndRoad, CloseDocumentUnderModalTest,
                         ::testing::Combine(::testing::ValuesIn(kDocumentDialogs),
                                            ::testing::Values(Road::CloseButton, Road::WindowMenu, Road::MainWindow)),
                         DocumentCaseName);

// The program closed while its open road asks for the basic information (the company and the
// parts' makers are missing, so the road would ask twice): the missing-input warning of the
// dialog's own close shows once, the road asks nothing more, and the bid is packed.
TEST_F(CloseUnderModalTest, CloseUnderTheOpeningsBasicInformationWarnsOnce) {
    const QString bid = MakeBid(QStringLiteral("noinfo.bid"), tv::test::MiniBid());
    Tfrm_XQB_Bid_Main& main = Start();
    int dialogs = 0;
    QPointer<QWidget> seen;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->inherits("Tfrm_BidInfo") || modal == seen) return;
        seen = modal;
        if (++dialogs == 1) EXPECT_FALSE(main.close());
    });
    watch.start();
    main.OpenBidFile(bid);
    ASSERT_TRUE(tv::test::WaitFor([&] { return !main.isVisible(); }));
    watch.stop();
    EXPECT_EQ(dialogs, 1);
    int warnings = 0;
    for (const tv::shell::MessageRequest& r : messages.shown)
        if (r.title == QStringLiteral("입력사항누락")) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(main.BidConnected());
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
}
