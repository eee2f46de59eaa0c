// The main window driven offscreen: its state before and after a bid is opened, its document
// windows and its commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <stdexcept>

#include "MessageCapture.h"
#include "app/u_frm_Main.h"
#include "data/BidInfo.h"
#include "data/OpenBid.h"
#include "data/RuleError.h"
#include "dialogs/u_frm_ChildFrame.h"
#include "platform/db/DbError.h"

namespace {

// A document window that counts what happens to it.
class StubForm : public Tfrm_ChildFrame {
public:
    // Counts FormActivate calls; the activation test expects one per time the window becomes
    // active.
    int activations = 0;
    int closes = 0;
    // Makes FormCloseQuery refuse, to test a close-all that cannot finish.
    bool refuseClose = false;

protected:
    // Only counted, so the tests can see when the main window activates or closes a document
    // window.
    void FormActivate() override { ++activations; }
    bool FormCloseQuery() override { return !refuseClose; }
    void FormClose() override { ++closes; }
};

// How many times each class's registered factory has created a window.
struct Counts {
    QHash<QString, int> created;
};

// Windows freed with deleteLater are destroyed only when DeferredDelete events are delivered;
// QPointers to them turn null only after this.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Every document window class is registered with a factory returning a StubForm, so the main
// window's commands open counting stubs, not real windows.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& name : DocumentWindowClasses())
            RegisterChildForm(name, [this, name](OpenBid&) {
                ++counts.created[name];
                return new StubForm;
            });
        // Made after the factories are registered, so every command it issues finds them.
        window = std::make_unique<Tfrm_XQB_Bid_Main>();
        // The commands' windows are made on a bid; its database is not needed here.
        window->AdoptBid(std::make_unique<OpenBid>(QString(), QString()));
        window->show();
        // Lets the shown window lay out, so the geometry checks see final positions.
        QCoreApplication::processEvents();
    }

    // The main window goes first and its freed children are flushed before the classes are
    // unregistered; modal classes too, since one test registers them.
    void TearDown() override {
        window.reset();
        FlushDeletes();
        for (const QString& name : DocumentWindowClasses() + ModalWindowClasses()) UnregisterForm(name);
    }

    // Class names in ChildForms order, used to compare the set of open document windows.
    QStringList OpenClasses() const {
        QStringList names;
        for (Tfrm_ChildFrame* form : window->ChildForms()) names << form->FormClassName();
        return names;
    }

    // The cast holds because every document window in this fixture is made by the stub factories.
    StubForm* Open(const QString& name) const { return static_cast<StubForm*>(window->FindChildForm(name)); }

    // Builds the state a bid of the given kind and version gives; type defaults to "1", and
    // alternative and incidental default off.
    static BidMenuState Bid(const char* kind, double ver, const char* type = "1", bool alter = false,
                            bool incidental = false) {
        return BidMenuState{BidSelector{kind, ver, type}, alter, incidental};
    }

    Counts counts;
    std::unique_ptr<Tfrm_XQB_Bid_Main> window;
};

}  // namespace

TEST_F(MainWindowTest, BeforeAnyBidOnlyFileIsUsable) {
    Tfrm_XQB_Bid_Main& w = *window;
    // Title and status as shown before any bid is opened.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("입찰내역 작성 프로그램 ver 6.17"));
    EXPECT_EQ(w.StatusText(), QStringLiteral("선택된 입찰공고 정보가 없습니다."));

    EXPECT_TRUE(w.File1->menuAction()->isEnabled());
    EXPECT_TRUE(w.mmi_OpenBid->isEnabled());
    EXPECT_TRUE(w.mmi_Close->isEnabled());
    EXPECT_FALSE(w.mmi_MergeBid->isEnabled());
    EXPECT_FALSE(w.mmi_Bid->menuAction()->isEnabled());
    EXPECT_FALSE(w.mmi_Show->menuAction()->isEnabled());
    EXPECT_EQ(w.CurrentMenuState(), NoBidMenuState());

    // Only the open and close buttons, side by side.
    QList<QToolButton*> shown;
    // Only the strip's direct children are counted, and only those visible.
    for (QToolButton* b : w.Bevel3->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible()) shown << b;
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(w.sbtn_DataOpen->isVisible());
    EXPECT_TRUE(w.sbtn_Close->isVisible());
    // With no bid, the close button sits just right of the open button, less than 10 pixels from
    // its right edge.
    EXPECT_EQ(w.sbtn_Close->x(), 68);
    EXPECT_GT(w.sbtn_Close->x(), w.sbtn_DataOpen->geometry().right());
    EXPECT_LT(w.sbtn_Close->x() - w.sbtn_DataOpen->geometry().right(), 10);

    // The calculator panel stays hidden and no bid kind is selected before any bid.
    EXPECT_TRUE(w.pnl_Calc->isHidden());
    EXPECT_EQ(w.Selector().bidKind, QString());
}

// Each tool button needs an icon from the Images folder beside the executable and a hint; the
// message names that folder when an icon is missing.
TEST_F(MainWindowTest, ToolButtonsShowTheirPicturesAndHints) {
    const QList<QToolButton*> buttons = {window->sbtn_DataOpen, window->sbtn_MakeBid,     window->sbtn_MakeIncidental,
                                         window->sbtn_AlterBid, window->sbtn_CostAccount, window->sbtn_BidTotal,
                                         window->spbtn_BidInfo, window->sbtn_Close};
    for (QToolButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->icon().isNull()) << "picture missing from "
                                         << qPrintable(QCoreApplication::applicationDirPath()) << "/Images";
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    EXPECT_EQ(window->sbtn_DataOpen->toolTip(), QStringLiteral("BID DATA 열기"));
    EXPECT_EQ(window->sbtn_Close->toolTip(), QStringLiteral("종 료"));
}

TEST_F(MainWindowTest, NoticeStripStaysAtTheRightEndAndFollowsNoLinks) {
    // Growing, then shrinking below both earlier widths: the strip must follow the window both
    // ways.
    for (int width : {900, 1200, 700}) {
        window->showNormal();
        window->resize(width, 600);
        QCoreApplication::processEvents();
        // geometry().right() is x + width - 1, so adding 1 gives the strip's right edge, which
        // stays 2 pixels inside Bevel3's width.
        EXPECT_EQ(window->WebBrowser1->geometry().right() + 1, window->Bevel3->width() - 2) << width;
    }
    // Links in the notice are neither followed in the strip nor opened outside it.
    EXPECT_FALSE(window->WebBrowser1->openLinks());
    EXPECT_FALSE(window->WebBrowser1->openExternalLinks());
}

// Kind, version and the two flags give the enabled and shown items; for example kind "1" at 3
// enables aCode, excel and silCheck but not jaJae, which first appears at 6.
TEST(MenuState, ComputedForEachKindAndVersion) {
    // Expected items per row: aCode, excel, silCheck, jaJae enabled; alter, incidental shown.
    const struct {
        const char* kind;
        double ver;
        bool alter, incidental;
        bool aCode, excel, silCheck, jaJae, alterShown, incidentalShown;
    } rows[] = {
        {"1", 2.9, false, false, false, false, false, false, false, false},
        {"1", 3, false, false, true, true, true, false, false, false},
        {"1", 5.5, true, true, true, true, true, false, false, false},
        {"A1", 6, false, false, true, true, true, true, false, false},
        {"1", 6.5, false, false, true, true, true, true, false, false},
        {"0", 2.9, false, false, false, false, false, false, false, false},
        {"0", 6.5, false, false, true, false, false, false, false, false},
        {"0", 6.5, true, false, true, false, false, false, true, false},
        {"A0", 5, false, true, true, false, false, false, false, true},
        {"A0", 6, true, true, true, false, false, false, true, true},
    };
    // Every row also expects the bid and show menus on and all four main buttons shown.
    for (const auto& r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(r.kind).arg(r.ver).arg(r.alter).arg(r.incidental).toStdString());
        const MenuState s = ComputeMenuState(BidMenuState{BidSelector{r.kind, r.ver, "1"}, r.alter, r.incidental});
        EXPECT_TRUE(s.bidMenu);
        EXPECT_TRUE(s.showMenu);
        EXPECT_EQ(s.aCode, r.aCode);
        EXPECT_EQ(s.excel, r.excel);
        EXPECT_EQ(s.silCheck, r.silCheck);
        EXPECT_EQ(s.jaJae, r.jaJae);
        EXPECT_EQ(s.alterBidItem, r.alterShown);
        EXPECT_EQ(s.makeIncidentalItem, r.incidentalShown);
        EXPECT_EQ(s.alterBidButton, r.alterShown);
        EXPECT_EQ(s.makeIncidentalButton, r.incidentalShown);
        EXPECT_TRUE(s.makeBidButton && s.bidInfoButton && s.costAccountButton && s.bidTotalButton);
        // Every row puts the close button at the same left position, whatever else is shown.
        EXPECT_EQ(s.closeButtonLeft, 454);
    }
}

// "y" and "a" both count as yes while "N" is no; a version that is not a number, such as "abc",
// becomes 0.
TEST(MenuState, TakesTheOpenBidsValues) {
    TBid_Info info;
    info.FileVer = "6.5";
    info.BidKind = "A0";
    info.CostAccountType = "2";
    info.AlterYN = "y";
    info.IncidentYN = "a";
    const BidMenuState state = BidMenuStateOf(info);
    EXPECT_EQ(state.bid.fileVer, 6.5);
    EXPECT_EQ(state.bid.bidKind, "A0");
    EXPECT_EQ(state.bid.costAccountType, "2");
    EXPECT_TRUE(state.isAlterBid);
    EXPECT_TRUE(state.isIncidentalBid);

    info.FileVer = "abc";
    info.AlterYN = "N";
    info.IncidentYN = "N";
    const BidMenuState odd = BidMenuStateOf(info);
    EXPECT_EQ(odd.bid.fileVer, 0);
    EXPECT_FALSE(odd.isAlterBid);
    EXPECT_FALSE(odd.isIncidentalBid);
}

// What one bid disabled or hid is offered again for the next bid that allows it.
TEST_F(MainWindowTest, MenuStateIsComputedAfreshForEachBid) {
    Tfrm_XQB_Bid_Main& w = *window;
    // Narrow and wide states alternate, so anything one bid turned off must come back for the
    // next.
    const BidMenuState sequence[] = {Bid("1", 2.5), Bid("1", 6.5), Bid("0", 6.5, "1", true, true), Bid("0", 6.5),
                                     Bid("1", 6.5)};
    for (const BidMenuState& bid : sequence) {
        w.ApplyBidMenuState(bid);
        EXPECT_EQ(w.CurrentMenuState(), ComputeMenuState(bid));
    }

    // Version 2.5 disables aCode; 6.5 enables it again along with excel, silCheck and jaJae.
    w.ApplyBidMenuState(Bid("1", 2.5));
    EXPECT_FALSE(w.mmi_ACode->isEnabled());
    w.ApplyBidMenuState(Bid("1", 6.5));
    EXPECT_TRUE(w.mmi_ACode->isEnabled());
    EXPECT_TRUE(w.mmi_Excel->isEnabled());
    EXPECT_TRUE(w.mmi_SilCheck->isEnabled());
    EXPECT_TRUE(w.mmi_JaJae->isEnabled());

    // Kind "0" with both flags shows the alternative and incidental items and buttons and moves
    // the close button right.
    w.ApplyBidMenuState(Bid("0", 6.5, "1", true, true));
    EXPECT_TRUE(w.mmi_AlterBid->isVisible());
    EXPECT_TRUE(w.sbtn_AlterBid->isVisible());
    EXPECT_TRUE(w.sbtn_MakeIncidental->isVisible());
    EXPECT_EQ(w.sbtn_Close->x(), 454);
    EXPECT_TRUE(w.mmi_Show->menuAction()->isEnabled());

    // Going back to no bid gives the no-bid state again, with merge disabled.
    w.ApplyNoBidState();
    EXPECT_EQ(w.CurrentMenuState(), NoBidMenuState());
    EXPECT_FALSE(w.mmi_MergeBid->isEnabled());
}

// A class is created once; asking again returns the same window and makes it the active subwindow.
TEST_F(MainWindowTest, ShowChildFormCreatesOnceAndBringsToFront) {
    Tfrm_ChildFrame* first = window->ShowChildForm("Tfrm_IncidentalBid");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FormClassName(), "Tfrm_IncidentalBid");
    EXPECT_TRUE(first->isVisible());
    Tfrm_ChildFrame* other = window->ShowChildForm("Tfrm_Bid");
    // The second window shown becomes the active one, so the repeat request below must bring the
    // first back to the front.
    EXPECT_EQ(window->MdiArea()->activeSubWindow(), other);

    EXPECT_EQ(window->ShowChildForm("Tfrm_IncidentalBid"), first);
    EXPECT_EQ(counts.created.value("Tfrm_IncidentalBid"), 1);
    EXPECT_EQ(window->MdiArea()->activeSubWindow(), first);
    EXPECT_EQ(window->ChildForms().size(), 2);

    // A class whose window has not been registered shows nothing.
    EXPECT_EQ(window->ShowChildForm("Tfrm_NoSuchWindow"), nullptr);
    EXPECT_EQ(window->ChildForms().size(), 2);
}

// Every window gets its close once and leaves ChildForms at once, but stays in memory until the
// deferred deletes are flushed.
TEST_F(MainWindowTest, CloseAllChildrenClosesAndFreesEveryWindow) {
    QList<QPointer<StubForm>> forms;
    for (const char* name : {"Tfrm_Bid", "Tfrm_IncidentalBid", "Tfrm_AlterBid"})
        forms << static_cast<StubForm*>(window->ShowChildForm(name));

    EXPECT_TRUE(window->CloseAllChildren());
    EXPECT_TRUE(window->ChildForms().isEmpty());
    for (const auto& form : forms) {
        // Still alive here: the windows are freed later, not during CloseAllChildren.
        ASSERT_TRUE(form);
        EXPECT_EQ(form->closes, 1);
    }
    FlushDeletes();
    for (const auto& form : forms) EXPECT_FALSE(form);

    // A window that refuses to close stays; the loop does not spin on it.
    auto* stubborn = static_cast<StubForm*>(window->ShowChildForm("Tfrm_Bid"));
    // The refusing window makes CloseAllChildren return false and stay in the list, without
    // looping on it.
    stubborn->refuseClose = true;
    EXPECT_FALSE(window->CloseAllChildren());
    EXPECT_EQ(window->ChildForms().size(), 1);

    // ...and a command that closes all first opens nothing beside it.
    window->ApplyBidMenuState(Bid("1", 5));
    // The cost-account command closes all first; since that fails, it opens nothing and only the
    // refusing window stays.
    window->mmi_CostAccount->trigger();
    EXPECT_EQ(OpenClasses(), QStringList{"Tfrm_Bid"});
    // Allowed again so TearDown can close it.
    stubborn->refuseClose = false;
}

// The window's own close button removes it from ChildForms and frees it; a new request then runs
// the factory again.
TEST_F(MainWindowTest, ChildClosedByItsButtonFreesItself) {
    QPointer<StubForm> form = static_cast<StubForm*>(window->ShowChildForm("Tfrm_BidTotal"));
    ASSERT_TRUE(form);
    QTest::mouseClick(form->sbtn_Close, Qt::LeftButton);
    EXPECT_TRUE(window->ChildForms().isEmpty());
    FlushDeletes();
    EXPECT_FALSE(form);

    // The same command then creates a new window.
    EXPECT_NE(window->ShowChildForm("Tfrm_BidTotal"), nullptr);
    EXPECT_EQ(counts.created.value("Tfrm_BidTotal"), 2);
}

// Each command opens the class matching the bid state: kind "1" at 5 gives the Est_Ver5 windows.
TEST_F(MainWindowTest, CommandsOpenTheWindowOfTheOpenBid) {
    Tfrm_XQB_Bid_Main& w = *window;
    w.ApplyBidMenuState(Bid("1", 5));

    w.mmi_MakeBid->trigger();
    EXPECT_EQ(OpenClasses(), QStringList{"Tfrm_Bid_Est_Ver5"});
    QPointer<Tfrm_ChildFrame> bill = w.FindChildForm("Tfrm_Bid_Est_Ver5");

    // The incidental window opens beside the bill; issued twice it is brought to the front.
    w.mmi_MakeIncidental->trigger();
    Tfrm_ChildFrame* incidental = w.FindChildForm("Tfrm_IncidentalBid");
    // The bill is made active so the second incidental command must bring the incidental window
    // back to the front.
    w.MdiArea()->setActiveSubWindow(bill);
    w.mmi_MakeIncidental->trigger();
    EXPECT_EQ(w.MdiArea()->activeSubWindow(), incidental);
    EXPECT_EQ(OpenClasses(), (QStringList{"Tfrm_Bid_Est_Ver5", "Tfrm_IncidentalBid"}));

    // Every other document command closes all first: the same command creates anew.
    w.mmi_MakeBid->trigger();
    EXPECT_EQ(OpenClasses(), QStringList{"Tfrm_Bid_Est_Ver5"});
    // The bill command closed the old bill and made a new one, so its factory has run twice and
    // the old pointer clears once flushed.
    EXPECT_EQ(counts.created.value("Tfrm_Bid_Est_Ver5"), 2);
    FlushDeletes();
    EXPECT_FALSE(bill);

    w.sbtn_CostAccount->click();
    EXPECT_EQ(OpenClasses(), QStringList{"Tfrm_CostAccount_Est_Ver5"});
    w.mmi_BidTotal->trigger();
    EXPECT_EQ(OpenClasses(), QStringList{"Tfrm_BidTotal_Est"});

    // Kind "0" at 6.4 with type "2" gives the total cost window and shows the alternative button;
    // at 6.5 the cost command opens the 2012 window.
    w.ApplyBidMenuState(Bid("0", 6.4, "2", true, false));
    w.mmi_CostAccount->trigger();
    EXPECT_EQ(OpenClasses(), QStringList{"Tfrm_CostAccount_Total"});
    w.sbtn_AlterBid->click();
    EXPECT_EQ(OpenClasses(), QStringList{"Tfrm_AlterBid"});
    w.ApplyBidMenuState(Bid("0", 6.5));
    w.mmi_CostAccount->trigger();
    EXPECT_EQ(OpenClasses(), QStringList{"Tfrm_CostAccount_2012"});
}

TEST_F(MainWindowTest, ModalCommandsRunTheirWindowOwnedByTheMainWindow) {
    Tfrm_XQB_Bid_Main& w = *window;
    QStringList shown;
    QList<QPointer<QDialog>> dialogs;
    for (const QString& name : ModalWindowClasses())
        RegisterModalForm(name, [&, name](QWidget* owner, OpenBid&) {
            EXPECT_EQ(owner, &w);
            shown << name;
            auto* dialog = new QDialog(owner);
            dialogs << dialog;
            QTimer::singleShot(0, dialog, &QDialog::accept);
            return dialog;
        });

    w.ApplyBidMenuState(Bid("1", 5));
    w.ShowChildForm("Tfrm_Bid_Est_Ver5");
    // Excel, bid info and ACode run their dialogs without closing the open bill window.
    w.mmi_Excel->trigger();
    w.mmi_BidInfo->trigger();
    w.mmi_ACode->trigger();
    EXPECT_EQ(OpenClasses(), QStringList{"Tfrm_Bid_Est_Ver5"});  // these leave the document windows open

    // Enabled directly so its trigger runs whatever the menu state is.
    w.mmi_MergeBid->setEnabled(true);
    w.mmi_MergeBid->trigger();  // closes all once its window has closed
    EXPECT_TRUE(w.ChildForms().isEmpty());

    // The dialogs ran in the order the commands were issued.
    EXPECT_EQ(shown, (QStringList{"Tfrm_EstimateCost_Ver5", "Tfrm_BidInfo", "Tfrm_ACode", "Tfrm_MergeBid_Ver5"}));
    for (const auto& dialog : dialogs) EXPECT_FALSE(dialog);  // freed after it ran
}

// A database error in the program's words, without the database's own text.
TEST_F(MainWindowTest, ErrorInACommandIsReportedAndTheProgramGoesOn) {
    // Each case's factory throws, and the command must show the given text in a message box and
    // open no window.
    const struct {
        std::function<void()> fail;
        QString reported;
    } cases[] = {
        {[] { throw tv::data::RuleError("no database"); }, "no database"},
        {[] { throw tv::db::DbError("disk I/O error", 10 /* SQLITE_IOERR */); },
         "Error : 입찰 자료를 디스크에 읽거나 쓰지 못했습니다. 디스크 공간과 작업 폴더를 확인하십시오."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported.toStdString());
        // Registered again for each case; the capture by reference points at the current case.
        RegisterChildForm("Tfrm_BidTotal_Est", [&c](OpenBid&) -> Tfrm_ChildFrame* {
            c.fail();
            return nullptr;
        });
        window->ApplyBidMenuState(Bid("1", 5));
        QString reported;
        // The box runs modally inside trigger(), so a zero-time timer reads its text and accepts
        // it from inside that run.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                reported = box->text();
                box->accept();
            }
        });
        window->mmi_BidTotal->trigger();
        EXPECT_EQ(reported, c.reported);
        EXPECT_TRUE(window->ChildForms().isEmpty());
    }
}

// Activation runs when a window becomes the active one, not again for the same window.
TEST_F(MainWindowTest, DocumentWindowIsActivatedOncePerBecomingActive) {
    // Creating and showing a window activates it once; showing another leaves the first's count
    // alone.
    auto* a = static_cast<StubForm*>(window->ShowChildForm("Tfrm_CostAccount_2012"));
    EXPECT_EQ(a->activations, 1);
    auto* b = static_cast<StubForm*>(window->ShowChildForm("Tfrm_IncidentalBid"));
    EXPECT_EQ(b->activations, 1);
    EXPECT_EQ(a->activations, 1);

    // Asking again for the existing window brings it back and activates it a second time.
    window->ShowChildForm("Tfrm_CostAccount_2012");
    EXPECT_EQ(a->activations, 2);

    // Focus leaving the area and coming back (a message box closing) is no activation.
    window->MdiArea()->setActiveSubWindow(nullptr);
    window->MdiArea()->setActiveSubWindow(a);
    EXPECT_EQ(a->activations, 2);

    // Closing all does not activate the windows that are on their way out.
    window->CloseAllChildren();
    EXPECT_EQ(a->activations, 2);
    EXPECT_EQ(b->activations, 1);
}

// The hand-over message and the first activation open real bids: test_openroad.cpp.
