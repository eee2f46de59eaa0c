// The road of every day, driven through the real main window offscreen: open a .bid file,
// work on it, recalculate, close, and find the work inside the file afterwards.
#include "test_openroad_support.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "Waits.h"
#include "app/Startup.h"
#include "app/UpdateCheck.h"
#include "bill/u_frm_MergeBid.h"
#include "data/BidInfo.h"
#include "data/BidOpenChecks.h"
#include "data/RuleError.h"
#include "dialogs/u_frm_BidInfo.h"
#include "dialogs/u_frm_ChildFrame.h"
#include "platform/shell/ModalDialog.h"
#include "platform/shell/Settings.h"

using namespace roadtest;
using tv::shell::MsgKind;

namespace {

const QString kCaption = QStringLiteral("입찰내역 작성 프로그램 ver 6.17");

QString DetailSql(const char* column, int part, int code) {
    return QStringLiteral("SELECT %1 FROM Bid_Detail WHERE BP_Cd = %2 AND BD_DetailCd = %3")
        .arg(QLatin1String(column))
        .arg(part)
        .arg(code);
}

double OnOpenBid(Tfrm_XQB_Bid_Main& w, const char* column, int part, int code) {
    return ValueOnOpenBid(w.Bid(), DetailSql(column, part, code)).toDouble();
}

double InBid(const QString& bid, const char* column, int part, int code) {
    return ValueInBid(bid, DetailSql(column, part, code)).toDouble();
}

QString StatusOf(const tv::test::BidSpec& spec) {
    return QStringLiteral("[입찰공고 번호] : ") + spec.info.bidNotiCd + QStringLiteral("    [입찰공고명] : ") +
           spec.info.bidName + QStringLiteral("    [입찰마감일] : ") + spec.info.bidCloseDate.left(10);
}

// A document window whose activation and close run what a test gives them.
class ScriptedForm : public Tfrm_ChildFrame {
public:
    std::function<void()> onActivate, onClose;

protected:
    void FormActivate() override {
        if (onActivate) onActivate();
    }
    void FormClose() override {
        if (onClose) onClose();
    }
};

// Registers a window for the life of the object.
class ScopedRegistration {
public:
    explicit ScopedRegistration(QString name) : name_(std::move(name)) {}
    ~ScopedRegistration() { UnregisterForm(name_); }

private:
    QString name_;
};

// Runs `act` on the modal dialog of type D once it is up and takes input (looked for from the
// event loop; a notice fetch may keep the program disabled for a moment).
template <class D>
void WhenModal(QObject* context, std::function<void(D&)> act) {
    auto* timer = new QTimer(context);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isEnabled()) return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start();
}

class OpenRoadTest : public RoadTest {};

}  // namespace

TEST_F(OpenRoadTest, OpenRecalculateCloseAndFindTheWorkInTheFile) {
    const tv::test::BidSpec spec = tv::test::MiniBid();  // prices entered, costs still empty
    const QString bid = MakeBid(QStringLiteral("mini.bid"), spec);
    Tfrm_XQB_Bid_Main& w = Start();
    EXPECT_EQ(w.WorkDir, home.WorkDir());
    EXPECT_TRUE(QFileInfo(home.WorkDir()).isDir());

    w.OpenBidFile(bid);
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(w.BidFilePath(), bid);
    EXPECT_EQ(w.WorkFilePath(), home.WorkDir() + QStringLiteral("/mini.BID"));
    ASSERT_TRUE(w.BidConnected());
    EXPECT_EQ(w.StatusText(), StatusOf(spec));
    EXPECT_EQ(w.CurrentMenuState(), ComputeMenuState(BidMenuState{BidSelector{"0", 5, "1"}, true, true}));
    EXPECT_TRUE(w.mmi_MergeBid->isEnabled());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.pnl_Calc->isHidden());
    EXPECT_EQ(w.windowTitle(), kCaption);
    EXPECT_EQ(w.Bid()->info.BidName, spec.info.bidName);

    // Recalculated on opening: item 3 x (1000.5, 200, 0); group 2 x (items 3601 + 15).
    EXPECT_EQ(OnOpenBid(*window, "BD_TCost", 1, 110), 3601);
    EXPECT_EQ(OnOpenBid(*window, "BD_TCost", 1, 100), 7232);

    // The user's work, then "전체 재계산".
    ExecOnOpenBid(QStringLiteral("UPDATE Bid_Detail SET BD_MPrice = 2000 WHERE BP_Cd = 1 AND BD_DetailCd = 110"));
    w.N111->trigger();
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(OnOpenBid(*window, "BD_TCost", 1, 110), 6600);
    EXPECT_EQ(OnOpenBid(*window, "BD_MCost", 1, 100), 12020);
    EXPECT_EQ(OnOpenBid(*window, "BD_TCost", 1, 100), 13230);

    w.close();
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_FALSE(w.BidConnected());
    EXPECT_TRUE(w.BidFilePath().isEmpty());
    EXPECT_EQ(w.StatusText(), QStringLiteral("선택된 입찰공고 정보가 없습니다."));
    EXPECT_EQ(Names(home.WorkDir()), QStringList());
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
    EXPECT_EQ(Names(Bids()), QStringList{QStringLiteral("mini.bid")});

    EXPECT_EQ(InBid(bid, "BD_MPrice", 1, 110), 2000);
    EXPECT_EQ(InBid(bid, "BD_TCost", 1, 110), 6600);
    EXPECT_EQ(InBid(bid, "BD_TCost", 1, 100), 13230);

    // Opened again, it is not recalculated (its totals are there) and shows the same amounts.
    Start().OpenBidFile(bid);
    EXPECT_EQ(OnOpenBid(*window, "BD_TCost", 1, 100), 13230);
    window->close();
    EXPECT_EQ(Shown(), QStringList());
}

// Both recalculations run with the main window disabled; on opening the caption says so and
// the calculation panel shows, above every other window: the notice window opens after the
// work. Watched from inside the work, whose event loop runs.
TEST_F(OpenRoadTest, RecalculationRunsWithTheWindowDisabled) {
    const QString bid = MakeBid(QStringLiteral("large.bid"), tv::test::LargeBid(20000, tv::test::PriceMode::Entered));
    Tfrm_XQB_Bid_Main& w = Start();
    struct Seen {
        bool enabled, panel, suffix, notice;
    };
    QList<Seen> seen;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        seen << Seen{w.isEnabled(), w.pnl_Calc->isVisible(), w.windowTitle().endsWith(kCalcCaptionSuffix),
                     frm_Broadcasting && frm_Broadcasting->isVisible()};
    });
    probe.start();
    w.OpenBidFile(bid);
    probe.stop();
    ASSERT_TRUE(w.BidConnected());
    EXPECT_EQ(Shown(), QStringList());

    const auto calculating = [](const Seen& s) { return s.panel; };
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), calculating)) << "the event loop never ran during the work";
    for (const Seen& s : seen) {
        if (!s.panel) continue;
        EXPECT_FALSE(s.enabled);
        EXPECT_TRUE(s.suffix);
        EXPECT_FALSE(s.notice);
    }
    EXPECT_TRUE(w.pnl_Calc->isWindow());
    EXPECT_TRUE(frm_Broadcasting && frm_Broadcasting->isVisible());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.pnl_Calc->isHidden());
    EXPECT_EQ(w.windowTitle(), kCaption);
    EXPECT_EQ(ValueOnOpenBid(QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BD_Class = 'S' AND BD_Kind = '0' "
                                            "AND BD_TCost IS NULL"))
                  .toInt(),
              0);

    // "전체 재계산" of a changed price in a bill whose costs are gone again (a consistent bill is
    // written in one short pass), and a close request inside it: not carried out inside the
    // work, nor dropped, but carried out once the work has ended.
    const QString firstItem = QStringLiteral(
        "(SELECT MIN(BD_DetailCd) FROM Bid_Detail WHERE BP_Cd = 1 AND BD_Class = 'S' AND BD_Kind = '0')");
    const QString total = QStringLiteral("SELECT SUM(BD_TCost) FROM Bid_Detail WHERE BD_Level = 1");
    const double before = ValueOnOpenBid(total).toDouble();
    ExecOnOpenBid(QStringLiteral("UPDATE Bid_Detail SET BD_MPrice = BD_MPrice + 1000, BD_TPrice = BD_TPrice + 1000 "
                                 "WHERE BP_Cd = 1 AND BD_DetailCd = ") +
                  firstItem);
    w.Bid()->dm.ADOConn.ExecScript(QStringLiteral(
        "UPDATE Bid_Detail SET BD_TCost = NULL WHERE BD_Class = 'S' AND BD_Kind IN ('0', '5', '7', '8')"));
    seen.clear();
    bool closeDuringWork = false, closedAtOnce = true;
    QTimer::singleShot(0, &w, [&] {
        closeDuringWork = !w.isEnabled();
        closedAtOnce = w.close();
    });
    probe.start();
    w.N111->trigger();
    probe.stop();
    EXPECT_TRUE(closeDuringWork);
    EXPECT_FALSE(closedAtOnce);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const Seen& s) { return !s.enabled; }));
    EXPECT_TRUE(w.isEnabled());
    ASSERT_TRUE(tv::test::WaitFor([&] { return !w.BidConnected(); }));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(Names(home.WorkDir()), QStringList());
    EXPECT_GT(ValueInBid(bid, total).toDouble(), before);  // recalculated, then packed
}

// A close request while the basic-information dialog is up and refuses to close (its company
// data are incomplete): the dialog is closed without its check once it has refused, the open
// road ends, and the program closes with the bid packed back.
TEST_F(OpenRoadTest, CloseWhileTheBasicInformationDialogRefusesClosesTheProgram) {
    RegisterModalForm<Tfrm_BidInfo>(QStringLiteral("Tfrm_BidInfo"));
    ScopedRegistration registered(QStringLiteral("Tfrm_BidInfo"));
    tv::test::BidSpec spec = tv::test::MiniBid();
    spec.info.coChiefName = QString();
    const QString bid = MakeBid(QStringLiteral("company.bid"), spec);
    Tfrm_XQB_Bid_Main& w = Start();
    bool closedAtOnce = true;
    WhenModal<Tfrm_BidInfo>(&w, [&](Tfrm_BidInfo&) { closedAtOnce = w.close(); });
    w.OpenBidFile(bid);
    EXPECT_FALSE(closedAtOnce);
    ASSERT_TRUE(tv::test::WaitFor([&] { return !w.isVisible(); }));
    EXPECT_FALSE(w.BidConnected());
    EXPECT_EQ(Names(home.WorkDir()), QStringList());
    ASSERT_FALSE(Shown().isEmpty());
    for (const QString& text : Shown())
        EXPECT_TRUE(text.startsWith(QStringLiteral("다음과 같은 항목이"))) << text.toStdString();
    EXPECT_EQ(InBid(bid, "BD_TCost", 1, 110), 3601);  // the open road's recalculation ran to its end
}

// The merge window, then the basic-information dialog: no transaction outlives the merge, and
// the dialog saves (a transaction left open would fail the command in any window test).
TEST_F(OpenRoadTest, MergeThenBasicInformationSaves) {
    const QStringList merges{QStringLiteral("Tfrm_MergeBid"), QStringLiteral("Tfrm_MergeBid_Ver5"),
                             QStringLiteral("Tfrm_MergeBid_Ver6")};
    RegisterMergeWindows();
    RegisterModalForm<Tfrm_BidInfo>(QStringLiteral("Tfrm_BidInfo"));
    ScopedRegistration r0(merges[0]), r1(merges[1]), r2(merges[2]), r3(QStringLiteral("Tfrm_BidInfo"));

    tv::test::BidSpec current = tv::test::MiniBid();
    current.FillCompany();
    const QString bid = MakeBid(QStringLiteral("current.bid"), current);
    const QString olderFile = MakeBid(QStringLiteral("older/older.bid"), current);
    dialogs.AlwaysAnswer(olderFile);
    Tfrm_XQB_Bid_Main& w = Start();
    w.OpenBidFile(bid);
    ASSERT_TRUE(w.mmi_MergeBid->isEnabled());

    WhenModal<Tfrm_MergeBid>(&w, [](Tfrm_MergeBid& merge) {
        merge.sbtn_UpdatePrice->click();
        merge.sbtn_Save->click();
        merge.sbtn_Close->click();
    });
    w.mmi_MergeBid->trigger();
    dialogs.otherwise.reset();
    EXPECT_FALSE(w.Bid()->dm.ADOConn.InTransaction());

    bool closed = false;
    WhenModal<Tfrm_BidInfo>(&w, [&](Tfrm_BidInfo& info) {
        info.sbtn_Close->click();
        closed = !info.isVisible();
    });
    w.mmi_BidInfo->trigger();
    EXPECT_TRUE(closed);
    ASSERT_EQ(Shown().size(), 1) << Shown().join(u'|').toStdString();
    EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("바뀐갯수 : ")));
    w.close();
}

// A bid without bill rows cannot be recalculated: the message on opening, "Error" from the menu;
// the bid stays open and usable.
TEST_F(OpenRoadTest, FailedRecalculationIsReportedAndTheBidStaysOpen) {
    tv::test::BidSpec spec;
    spec.FileVer(QStringLiteral("5")).Part(1, QStringLiteral("A"), QStringLiteral("건축공사"));
    spec.FillCompany();
    const QString bid = MakeBid(QStringLiteral("empty.bid"), spec);
    Tfrm_XQB_Bid_Main& w = Start();
    w.OpenBidFile(bid);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(messages.shown[0].text, AsShown(kMsgRecalcFailed));
    EXPECT_TRUE(messages.shown[0].text.endsWith(QStringLiteral("조달청 토목환경팀으로 연락 주시기 바랍니다.")));
    EXPECT_TRUE(w.BidConnected());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.pnl_Calc->isHidden());
    EXPECT_EQ(w.windowTitle(), kCaption);
    EXPECT_EQ(w.StatusText(), StatusOf(spec));
    EXPECT_TRUE(w.mmi_MergeBid->isEnabled());

    w.N111->trigger();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].kind, MsgKind::Plain);
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("Error"));
    EXPECT_TRUE(w.isEnabled());
    w.close();
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(Names(home.WorkDir()).isEmpty());
}

TEST_F(OpenRoadTest, SecondBidPacksTheFirstBackBeforeOpening) {
    tv::test::BidSpec second = tv::test::MiniBid();
    second.info.bidName = QStringLiteral("둘째 시험공사");
    second.info.bidNotiCd = QStringLiteral("20240401002-00");
    const QString a = MakeBid(QStringLiteral("a.bid"));
    const QString b = MakeBid(QStringLiteral("elsewhere/b.bid"), second);
    Tfrm_XQB_Bid_Main& w = Start();

    w.OpenBidFile(a);
    ExecOnOpenBid(QStringLiteral("UPDATE Bid_Detail SET BD_MPrice = 3333 WHERE BP_Cd = 1 AND BD_DetailCd = 211"));
    w.OpenBidFile(b);
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(w.BidFilePath(), b);
    EXPECT_EQ(w.WorkFilePath(), home.WorkDir() + QStringLiteral("/b.BID"));
    EXPECT_EQ(w.StatusText(), StatusOf(second));
    EXPECT_FALSE(QFileInfo::exists(home.WorkDir() + QStringLiteral("/a.BID")));
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).size() == 1u);  // b's own copy
    EXPECT_EQ(InBid(a, "BD_MPrice", 1, 211), 3333);
    EXPECT_EQ(Names(Bids()), (QStringList{QStringLiteral("a.bid"), QStringLiteral("elsewhere")}));

    ExecOnOpenBid(QStringLiteral("UPDATE Bid_Detail SET BD_MPrice = 4444 WHERE BP_Cd = 1 AND BD_DetailCd = 211"));
    w.close();
    EXPECT_EQ(InBid(b, "BD_MPrice", 1, 211), 4444);
    EXPECT_EQ(InBid(a, "BD_MPrice", 1, 211), 3333);
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
    EXPECT_EQ(Shown(), QStringList());
}

TEST_F(OpenRoadTest, SameFileNameIsRefusedAndTheDialogChoosesTheFile) {
    RegisterChildForm(QStringLiteral("Tfrm_Bid"), [](OpenBid&) -> Tfrm_ChildFrame* { return new ScriptedForm; });
    ScopedRegistration registered(QStringLiteral("Tfrm_Bid"));
    const QString a1 = MakeBid(QStringLiteral("one/a.bid"));
    const QString a2 = MakeBid(QStringLiteral("two/a.bid"));
    const QString b = MakeBid(QStringLiteral("b.bid"));
    Tfrm_XQB_Bid_Main& w = Start();
    w.OpenBidFile(a1);
    ASSERT_TRUE(w.BidConnected());
    ASSERT_NE(w.ShowChildForm(QStringLiteral("Tfrm_Bid")), nullptr);

    w.OpenBidFile(a2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("현재 작업중인 파일입니다."));
    EXPECT_EQ(w.BidFilePath(), a1);
    EXPECT_TRUE(w.BidConnected());
    EXPECT_EQ(w.ChildForms().size(), 1);

    // The open dialog cancelled: nothing changes.
    QTimer::singleShot(0, w.OpenDialog(), &QDialog::reject);
    w.OpenBidFile(QString());
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(w.BidFilePath(), a1);
    EXPECT_EQ(w.ChildForms().size(), 1);

    // A file chosen in it is opened (the open one packed back first).
    QTimer::singleShot(0, w.OpenDialog(), [&] {
        // Typed into the file-name field, as a user does.
        auto* name = w.odlg_Main->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(name, nullptr);
        if (name) name->setText(b);
        QMetaObject::invokeMethod(w.odlg_Main, "accept");
        if (w.odlg_Main->isVisible()) w.odlg_Main->reject();
    });
    w.OpenBidFile(QString());
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(QFileInfo(w.BidFilePath()), QFileInfo(b));
    EXPECT_TRUE(w.BidConnected());
    EXPECT_TRUE(w.ChildForms().isEmpty());
    w.close();
}

// The basic-information dialog is asked for when the company data are missing, and once more
// when a part still lacks its writer.
TEST_F(OpenRoadTest, MissingCompanyOrWriterDataAskForTheBasicInformation) {
    int shown = 0;
    RegisterModalForm(QStringLiteral("Tfrm_BidInfo"), [&](QWidget* owner, OpenBid&) {
        ++shown;
        auto* dialog = new QDialog(owner);
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return dialog;
    });
    ScopedRegistration registered(QStringLiteral("Tfrm_BidInfo"));

    tv::test::BidSpec complete = tv::test::MiniBid();
    complete.FillCompany();
    tv::test::BidSpec noCompany = tv::test::MiniBid();
    noCompany.info.coChiefName = QString();
    const struct {
        const char* name;
        tv::test::BidSpec spec;
        int dialogs;
    } cases[] = {
        {"complete.bid", complete, 0},
        {"writer.bid", tv::test::MiniBid(), 1},  // part 2 has no maker name
        {"company.bid", noCompany, 2},
        {"sample.bid", tv::test::SampleBid(), 2},
    };
    Tfrm_XQB_Bid_Main& w = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown = 0;
        w.OpenBidFile(MakeBid(QLatin1String(c.name), c.spec));
        EXPECT_TRUE(w.BidConnected());
        EXPECT_EQ(shown, c.dialogs);
    }
    w.close();
    EXPECT_EQ(Shown(), QStringList());
}

TEST(OpenRoadSteps, MajorFileVersion) {
    const struct {
        const char* text;
        int major;
    } cases[] = {{"6.5", 6}, {"7.0", 7}, {"7", 7},  {"10.25", 10}, {" 8.1", 8},
                 {"", 1},    {"abc", 1}, {".5", 1}, {"x.5", 1}};
    for (const auto& c : cases) EXPECT_EQ(MajorFileVersion(QLatin1String(c.text)), c.major) << c.text;
}

// The recovery question's dates hold together: a line too long for the box breaks before a date
// or after it, never between its day and its time.
TEST(OpenRoadSteps, TheRecoveryQuestionKeepsEachDateWhole) {
    QTemporaryDir dir;
    const QString bidPath = dir.filePath(QStringLiteral("공사.bid"));
    {
        QFile bid(bidPath);
        ASSERT_TRUE(bid.open(QIODevice::WriteOnly));
    }
    const LeftWorkCopy copy{dir.filePath(QStringLiteral("BIDTEMP/아주긴이름의작업사본파일입니다.BID")), bidPath,
                            QDateTime(QDate(2026, 12, 14), QTime(5, 30, 1)).addDays(-1)};
    const QString question = RecoveryQuestionText(copy);
    for (const QString& date :
         {QStringLiteral("2026-12-13"), QFileInfo(bidPath).lastModified().toString(QStringLiteral("yyyy-MM-dd"))}) {
        const qsizetype at = question.indexOf(date);
        ASSERT_GE(at, 0) << date.toStdString();
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, question);
        for (qsizetype i = at + 1; i < at + 19; ++i) {
            lines.setPosition(i);
            EXPECT_FALSE(lines.isAtBoundary()) << question.mid(at, 19).toStdString() << " parts at " << i - at;
        }
    }
}

// A bid whose rows pass the check but whose recalculation on opening would store a cost out of
// range (its group: 2 x 3 x 1.6e14) is refused with that row and figure in a message of its own;
// nothing of the run stays. What the user entered in the opening's dialog before is packed back
// (a refused file nobody worked on stays as it was: the fault test's table).
TEST_F(OpenRoadTest, RecalculationThatWouldLeaveTheRangeRefusesTheBid) {
    const QString address = QStringLiteral("세종특별자치시 한누리대로 2130");
    RegisterModalForm(QStringLiteral("Tfrm_BidInfo"), [&](QWidget* owner, OpenBid& open) {
        roadtest::ExecOnOpenBid(&open, QStringLiteral("UPDATE Bid_Info SET BI_CoAddress = '%1'").arg(address));
        auto* dialog = new QDialog(owner);
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return dialog;
    });
    ScopedRegistration registered(QStringLiteral("Tfrm_BidInfo"));
    tv::test::BidSpec spec = tv::test::MiniBid();  // prices entered, costs still empty
    for (tv::test::BillRow& r : spec.PartByCd(1).rows)
        if (r.name == QStringLiteral("철근콘크리트")) r.m = 1.6e14;
    const QString bid = MakeBid(QStringLiteral("mini.bid"), spec);
    Tfrm_XQB_Bid_Main& w = Start();
    w.OpenBidFile(bid);
    ASSERT_EQ(Shown().size(), 1) << Shown().join(u'|').toStdString();
    EXPECT_TRUE(Shown()[0].startsWith(
        AsShown(RecalcRefusedText(QStringLiteral("입찰내역(Bid_Detail) 부분코드 1, 상세코드 100 「공종1」")))))
        << Shown()[0].toStdString();
    EXPECT_TRUE(Shown()[0].contains(QStringLiteral("900,000,000,000,000")));
    EXPECT_FALSE(Shown()[0].contains(AsShown(kMsgDamagedTables)));
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_FALSE(w.BidConnected());
    EXPECT_EQ(w.CurrentMenuState(), NoBidMenuState());
    EXPECT_EQ(ValueInBid(bid, QStringLiteral("SELECT IFNULL(BD_MCost, 0) FROM Bid_Detail WHERE BP_Cd = 1 AND "
                                             "BD_DetailCd = 110"))
                  .toDouble(),
              0);
    EXPECT_EQ(ValueInBid(bid, QStringLiteral("SELECT BI_CoAddress FROM Bid_Info")).toString(), address);
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
}

// Items whose figures the recalculation keeps in range open, whatever their products in the other
// input type: a total-price item whose split prices add up beyond the range, a split-price item
// whose stale total price times its quantity would leave it.
TEST_F(OpenRoadTest, ItemsTheRecalculationKeepsInRangeOpen) {
    const struct {
        const char* name;
        const char* inputType;
        double qty, m, l, e, t;
        double tPrice, tCost;  // of the item after the recalculation on opening
    } cases[] = {
        {"total price", "0", 1, 3.1e14, 3.1e14, 3.1e14, 8e14, 8e14, 8e14},
        {"split prices", "1", 2, 1000, 1000, 1000, 4.75e14, 3000, 6000},
    };
    Tfrm_XQB_Bid_Main& w = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tv::test::BidSpec spec = tv::test::MiniBid();  // prices entered, recalculated on opening
        spec.InputType(QLatin1String(c.inputType));
        spec.PartByCd(2).makerName = QStringLiteral("가람기계");
        spec.estimates.emplace();  // none: the builder's would sum the prices beyond the range
        for (tv::test::BillRow& r : spec.PartByCd(1).rows)
            if (r.name == QStringLiteral("거푸집")) {
                r.qty = c.qty;
                r.m = c.m;
                r.l = c.l;
                r.e = c.e;
                r.t = c.t;
            }
        messages.shown.clear();
        w.OpenBidFile(MakeBid(QStringLiteral("%1.bid").arg(QLatin1String(c.inputType)), spec));
        EXPECT_EQ(Shown(), QStringList());
        ASSERT_TRUE(w.BidConnected());
        const QString item = QStringLiteral(" FROM Bid_Detail WHERE BP_Cd = 1 AND BD_DetailCd = 211");
        EXPECT_EQ(ValueOnOpenBid(QStringLiteral("SELECT BD_TPrice") + item).toDouble(), c.tPrice);
        EXPECT_EQ(ValueOnOpenBid(QStringLiteral("SELECT BD_TCost") + item).toDouble(), c.tCost);
    }
}

// Whether the bid is recalculated on opening: decided by the first top-level row of kind "0"
// (part 1, code 100; then part 1, 200 and part 2, 100 follow), its total null or zero.
TEST(OpenRoadSteps, RecalcOnOpenFollowsTheFirstTopLevelRow) {
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("mini.BID"));
    tv::test::MiniBid().WriteDatabase(database);
    const struct {
        const char* title;
        const char* change;
        bool recalc;
    } cases[] = {
        {"totals empty", "UPDATE Bid_Detail SET BD_TCost = NULL", true},
        {"first row zero",
         "UPDATE Bid_Detail SET BD_TCost = CASE WHEN BP_Cd = 1 AND BD_DetailCd = 100 THEN 0 ELSE 5 END", true},
        {"first row priced",
         "UPDATE Bid_Detail SET BD_TCost = CASE WHEN BP_Cd = 1 AND BD_DetailCd = 100 THEN 1000 ELSE 0 END", false},
        {"first row empty, later ones priced",
         "UPDATE Bid_Detail SET BD_TCost = CASE WHEN BP_Cd = 1 AND BD_DetailCd = 100 THEN NULL ELSE 1000 END", true},
        {"a fraction of a won", "UPDATE Bid_Detail SET BD_TCost = 0.5", false},
        {"no top-level row of kind 0", "UPDATE Bid_Detail SET BD_TCost = 1000, BD_Kind = '1' WHERE BD_Level = 1", true},
    };
    tv::db::Connection c;
    c.Open(database);
    tv::db::Query q(c);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        c.ExecScript(QLatin1String(row.change));
        EXPECT_EQ(tv::data::NeedsRecalcOnOpen(q), row.recalc);
    }
    q.Close();
    c.Close();
}

// The table check per format version and the warning for versions newer than the program;
// neither keeps the bid from opening.
TEST_F(OpenRoadTest, TableCheckAndVersionWarning) {
    const QString damaged = AsShown(kMsgDamagedTables);
    const struct {
        const char* name;
        const char* fileVer;
        bool laterTables;
        QStringList expected;
    } cases[] = {
        {"v3.bid", "3", false, {}},         // the later tables are not required
        {"v4.bid", "4", false, {damaged}},  // ... from version 4 on they are
        {"v6.bid", "6.5", true, {}},
        {"v7.bid", "7.0", true, {AsShown(VersionWarningText(7))}},
        {"v7nodot.bid", "7", true, {AsShown(VersionWarningText(7))}},
    };
    Tfrm_XQB_Bid_Main& w = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tv::test::BidSpec spec = tv::test::MiniBid();
        spec.FillCompany();
        spec.FileVer(QLatin1String(c.fileVer));
        spec.laterTables = c.laterTables;
        messages.shown.clear();
        const QString bid = MakeBid(QLatin1String(c.name), spec);
        w.OpenBidFile(bid);
        EXPECT_EQ(Shown(), c.expected);
        for (const auto& m : messages.shown) EXPECT_EQ(m.kind, MsgKind::Warning);
        EXPECT_EQ(w.BidFilePath(), bid);
        EXPECT_TRUE(w.BidConnected());
        EXPECT_TRUE(w.mmi_MergeBid->isEnabled());
    }
    EXPECT_EQ(AsShown(VersionWarningText(7)),
              QStringLiteral("현 프로그램의 버전이 낮아서 제대로 작동하지 않을 수 있습니다. \n\n7 버전 프로그램으로 "
                             "작업하시기를 권장합니다. "));
    w.close();
}

// The close road: the cost-account window brings the cost account up to date, the document
// windows close while the database is still there, then the work is packed back. An error in
// any step does not keep the work from being packed.
TEST_F(OpenRoadTest, CloseRoadUpdatesTheCostAccountAndAlwaysPacks) {
    const QString costAccount = WindowClassFor(WindowFamily::CostAccount, BidSelector{"0", 5, "1"});
    ScopedRegistration registered(costAccount);
    int activations = 0;
    RegisterChildForm(costAccount, [&](OpenBid&) -> Tfrm_ChildFrame* {
        auto* form = new ScriptedForm;
        form->onActivate = [&] {
            ++activations;
            ExecOnOpenBid(
                QStringLiteral("UPDATE Bid_Detail SET BD_TCost = 12345 WHERE BP_Cd = 1 AND BD_DetailCd = 900"));
        };
        form->onClose = [this] { ExecOnOpenBid(QStringLiteral("UPDATE Bid_Info SET BI_Memo = 'closed'")); };
        return form;
    });

    // No bid: the window closes without any step.
    Start().close();
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(Shown(), QStringList());

    const QString bid = MakeBid(QStringLiteral("mini.bid"));
    Start().OpenBidFile(bid);
    ASSERT_TRUE(window->BidConnected());
    EXPECT_TRUE(window->close());
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(InBid(bid, "BD_TCost", 1, 900), 12345);
    EXPECT_EQ(ValueInBid(bid, QStringLiteral("SELECT BI_Memo FROM Bid_Info")).toString(), QStringLiteral("closed"));
    EXPECT_EQ(Shown(), QStringList());

    // The cost-account window fails: reported, and the work is packed all the same.
    RegisterChildForm(costAccount,
                      [](OpenBid&) -> Tfrm_ChildFrame* { throw tv::data::RuleError("cost account failed"); });
    Start().OpenBidFile(bid);
    ExecOnOpenBid(QStringLiteral("UPDATE Bid_Info SET BI_Memo = 'after a failure'"));
    EXPECT_TRUE(window->close());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("cost account failed"));
    EXPECT_EQ(ValueInBid(bid, QStringLiteral("SELECT BI_Memo FROM Bid_Info")).toString(),
              QStringLiteral("after a failure"));
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
}

TEST_F(OpenRoadTest, HandOverMessageOpensTheFrontPathOfTheQueue) {
    const QString a = MakeBid(QStringLiteral("a.bid"));
    const QString b = MakeBid(QStringLiteral("b.bid"));
    tv::shell::Settings settings;
    ASSERT_TRUE(settings.WriteText(kHandOverKey, kHandOverValue, a + ";" + b + ";"));
    Tfrm_XQB_Bid_Main& w = Start();

    w.HandleOpenRequest();
    EXPECT_EQ(w.BidFilePath(), a);
    EXPECT_EQ(settings.ReadText(kHandOverKey, kHandOverValue), b + ";");

    // A path whose file is gone is taken off the queue and not opened.
    ASSERT_TRUE(settings.WriteText(kHandOverKey, kHandOverValue, Bids() + QStringLiteral("/gone.bid;")));
    w.HandleOpenRequest();
    EXPECT_EQ(w.BidFilePath(), a);
    EXPECT_EQ(settings.ReadText(kHandOverKey, kHandOverValue), QString());

    // An empty queue opens nothing.
    w.HandleOpenRequest();
    EXPECT_EQ(w.BidFilePath(), a);
    EXPECT_EQ(Shown(), QStringList());
    w.close();
}

// A hand-over under a modal window waits until the window's run has returned: the bid it would
// pack and end is still in use by the code that waits for the window.
TEST_F(OpenRoadTest, HandOverWaitsForTheModalWindows) {
    const QString a = MakeBid(QStringLiteral("a.bid"));
    const QString b = MakeBid(QStringLiteral("b.bid"));
    Tfrm_XQB_Bid_Main& w = Start();
    w.OpenBidFile(a);
    ASSERT_EQ(w.BidFilePath(), a);
    tv::shell::Settings settings;
    QDialog dialog(&w);
    QString openUnderTheWindow, openAfterItsRun;
    WhenModal<QDialog>(&w, [&](QDialog& up) {
        ASSERT_TRUE(settings.WriteText(kHandOverKey, kHandOverValue, b + ";"));
        w.HandleOpenRequest();
        openUnderTheWindow = w.BidFilePath();
        up.reject();
    });
    tv::shell::RunModal(dialog);
    openAfterItsRun = w.BidFilePath();
    EXPECT_EQ(openUnderTheWindow, a);
    EXPECT_EQ(openAfterItsRun, a);
    EXPECT_TRUE(tv::test::WaitFor([&] { return w.BidFilePath() == b; }));
    EXPECT_EQ(InBid(a, "BD_TCost", 1, 110), 3601);  // packed back before b was opened
    w.close();
}

TEST_F(OpenRoadTest, FirstActivationOpensTheCommandLineFileOnce) {
    const QString bid = MakeBid(QStringLiteral("given.bid"));
    PendingFile = bid;
    Tfrm_XQB_Bid_Main& w = Start();
    QTRY_COMPARE(w.BidFilePath(), bid);
    EXPECT_TRUE(PendingFile.isEmpty());

    // Later activations open nothing.
    w.close();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &activate);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.BidFilePath().isEmpty());
    EXPECT_EQ(Shown(), QStringList());
}
