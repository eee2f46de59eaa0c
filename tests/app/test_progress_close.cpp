// The close box of each progress window pressed while its work runs: the window stays until its
// work ends, the work is carried out whole, the program stands, and what the user typed before
// reaches the bid file when the program is closed.
#include "test_openroad_support.h"

#include <QPointer>
#include <QSet>
#include <QToolButton>
#include <functional>

#include "app/ProgramWindows.h"
#include "bill/u_frm_Bid.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/grid/GridView.h"
#include "support/CloseBox.h"

using namespace roadtest;

namespace {

const QString kMemo = QStringLiteral("typed before the work");
const QString kMemoSql = QStringLiteral("SELECT BI_Memo FROM Bid_Info");

// Presses the close box of every progress window as its caller gives it its caption (the work
// begins), and at every turn of the event loop from its first paint on while the work runs.
class ProgressCloser : public QObject {
public:
    ProgressCloser() { qApp->installEventFilter(this); }
    ~ProgressCloser() override { qApp->removeEventFilter(this); }

    int presses = 0;
    int taken = 0;          // presses after which the window was closed or gone
    QSet<QString> pressed;  // captions of the windows pressed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<Tfrm_Progress*>(watched);
        if (window && event->type() == QEvent::Show) PressLater(window);
        if (window && event->type() == QEvent::WindowTitleChange && !window->windowTitle().isEmpty()) Press(window);
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kMostPresses = 20;  // per window from the event loop

    // False once the window took the press or is gone.
    bool Press(Tfrm_Progress* window) {
        const QPointer<Tfrm_Progress> open = window;
        ++presses;
        if (!window->windowTitle().isEmpty()) pressed.insert(window->windowTitle());
        if (tv::test::PressCloseBox(*window) || !open || !open->isVisible()) {
            ++taken;
            return false;
        }
        return true;
    }

    void PressLater(Tfrm_Progress* window, int left = kMostPresses) {
        QMetaObject::invokeMethod(
            window,
            [this, window, left] {
                if (Press(window) && left > 1) PressLater(window, left - 1);
            },
            Qt::QueuedConnection);
    }
};

// An assessed bid (its bill window imports workbooks) of a hundred priced rows.
tv::test::BidSpec AssessedSpec() {
    tv::test::BidSpec bid;
    bid.Kind(QStringLiteral("1")).FileVer(QStringLiteral("5")).InputType(QStringLiteral("1"));
    bid.Mode(tv::test::PriceMode::Priced);
    bid.info.constCd = QStringLiteral("2603417-00");
    bid.info.emCd = QStringLiteral("1");
    QString rows = QStringLiteral("G0 공종 | | 식 | 1\n");
    for (int i = 1; i <= 100; ++i)
        rows += QStringLiteral("  S0 자재 %1 | 규격 | m3 | %2 | %3 100 0 | gj=1\n").arg(i).arg(i % 7 + 1).arg(i * 10);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(rows);
    bid.FillCompany();
    return bid;
}

BillWindow* OpenBill(Tfrm_XQB_Bid_Main& main) {
    main.mmi_MakeBidClick();
    return main.ChildForms().isEmpty() ? nullptr : static_cast<BillWindow*>(main.ChildForms().constLast());
}

struct Road {
    Tfrm_XQB_Bid_Main& main;
    QString bid;    // the bid the case works on
    QString other;  // a second bid file
    QString workbook;
    tv::test::DialogCapture& dialogs;
};

struct ProgressCase {
    const char* name;
    const char* caption;  // the progress window whose close box is pressed
    bool opensTheBid = false;
    std::function<void(Road&)> act;
    std::function<void(Road&)> check;
};

const ProgressCase kCases[] = {
    {.name = "UnpackingOnTheOpenRoad",
     .caption = "Bid File 불러오기",
     .opensTheBid = true,
     .act = [](Road& r) { r.main.OpenBidFile(r.bid); },
     .check = [](Road& r) { EXPECT_TRUE(r.main.BidConnected()); }},
    {.name = "PackingOnTheCloseRoad",
     .caption = "Bid File 저장",
     .act = [](Road& r) { r.main.close(); },
     .check = [](Road& r) { EXPECT_FALSE(r.main.isVisible()); }},
    {.name = "PackingBeforeAnotherBidOpens",
     .caption = "Bid File 저장",
     .act = [](Road& r) { r.main.OpenBidFile(r.other); },
     .check =
         [](Road& r) {
             EXPECT_EQ(r.main.BidFilePath(), r.other);
             EXPECT_EQ(ValueInBid(r.bid, kMemoSql).toString(), kMemo);
         }},
    {.name = "PartLoadOfTheBillWindow",
     .caption = "입찰내역 데이타 불러오기",
     .act = [](Road& r) { OpenBill(r.main); },
     .check =
         [](Road& r) {
             auto* bill = qobject_cast<BillWindow*>(r.main.ChildForms().value(0));
             ASSERT_NE(bill, nullptr);
             EXPECT_EQ(bill->advcg_BidDetail->grid().rowCount(), 1 + 101);
         }},
    {.name = "WorkbookExportOfTheBillWindow",
     .caption = "입찰내역 데이타 엑셀 내보내기.",
     .act =
         [](Road& r) {
             BillWindow* bill = OpenBill(r.main);
             ASSERT_NE(bill, nullptr);
             r.dialogs.AlwaysAnswer(r.workbook);
             bill->sbtn_ExportToText->click();
         },
     .check = [](Road& r) { EXPECT_TRUE(QFileInfo::exists(r.workbook)); }},
    {.name = "WorkbookImportOfTheBillWindow",
     .caption = "입찰내역 데이타 엑셀 읽어오기.",
     .act =
         [](Road& r) {
             BillWindow* bill = OpenBill(r.main);
             ASSERT_NE(bill, nullptr);
             r.dialogs.AlwaysAnswer(r.workbook);
             bill->sbtn_ExportToText->click();
             ASSERT_TRUE(QFileInfo::exists(r.workbook));
             ExecOnOpenBid(r.main.Bid(),
                           QStringLiteral("UPDATE Bid_Detail SET BD_MPrice = 1 WHERE BD_Name = '자재 7'"));
             bill->sbtn_ImportFromText->click();
         },
     .check =
         [](Road& r) {
             EXPECT_EQ(ValueOnOpenBid(r.main.Bid(), QStringLiteral("SELECT BD_MPrice FROM Bid_Detail "
                                                                   "WHERE BD_Name = '자재 7'"))
                           .toDouble(),
                       70.0);
         }},
};

class ProgressCloseTest : public RoadTest, public ::testing::WithParamInterface<ProgressCase> {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        RegisterProgramWindows();
    }
};

}  // namespace

TEST_P(ProgressCloseTest, TheCloseBoxMidWorkIsRefusedAndTheWorkCompletes) {
    const ProgressCase& c = GetParam();
    Road road{Start(), MakeBid(QStringLiteral("work.bid"), AssessedSpec()),
              MakeBid(QStringLiteral("other.bid"), AssessedSpec()), Bids() + QStringLiteral("/입찰내역_w.xlsx"),
              dialogs};
    if (!c.opensTheBid) {
        road.main.OpenBidFile(road.bid);
        ASSERT_TRUE(road.main.BidConnected());
        ExecOnOpenBid(QStringLiteral("UPDATE Bid_Info SET BI_Memo = '%1'").arg(kMemo));
    }
    messages.shown.clear();
    {
        ProgressCloser closer;
        c.act(road);
        EXPECT_TRUE(closer.pressed.contains(QString::fromUtf8(c.caption)))
            << QStringList(closer.pressed.begin(), closer.pressed.end()).join(u'|').toStdString();
        EXPECT_GT(closer.presses, 0);
        EXPECT_EQ(closer.taken, 0);
    }
    EXPECT_EQ(Shown(), QStringList());
    c.check(road);

    // Nothing lost: what was typed reaches the bid file, and no work copy stays behind.
    if (c.opensTheBid) ExecOnOpenBid(QStringLiteral("UPDATE Bid_Info SET BI_Memo = '%1'").arg(kMemo));
    if (road.main.isVisible()) road.main.close();
    EXPECT_FALSE(road.main.BidConnected());
    EXPECT_EQ(ValueInBid(road.bid, kMemoSql).toString(), kMemo);
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
}

INSTANTIATE_TEST_SUITE_P(EveryProgressWindow, ProgressCloseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) {
                             return std::string(info.param.name);
                         });
