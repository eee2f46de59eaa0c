// The performance-price check from the main window: its menu command with messages, the close
// road without them, and the main-materials command.
#include "test_openroad_support.h"

#include "dialogs/u_frm_SijJuk.h"
#include "platform/workbook/Reader.h"

#include <QAction>

using namespace roadtest;

namespace {

// Adds nothing of its own: RoadTest's SetUp already makes every Tfrm_SijJuk list count in
// perfLists and close as rejected.
class PerfCheckTest : public RoadTest {};

// A bid whose single row has the same prices as its standard, so the check finds no failing rows;
// the export test reads this row's name and 10000 back out of the workbook.
tv::test::BidSpec PassingBid() {
    tv::test::BidSpec spec;
    spec.FileVer("6.5").Mode(tv::test::PriceMode::Priced).Part(1, "A", "건축공사").Rows(R"(
        S0 거푸집 | | m2 | 1 | 10000 0 0 | acode=A1 | std=10000 0 0 | memo=주요자재 | tstd=10000
    )");
    return spec;
}

}  // namespace

TEST_F(PerfCheckTest, CloseRoadShowsTheListOnlyWhenRowsFail) {
    // The mini bid's 거푸집 (100 against 101 × 0.997) fails: the list shows, silently.
    Start().OpenBidFile(MakeBid(QStringLiteral("mini.bid")));
    ASSERT_TRUE(window->BidConnected());
    EXPECT_TRUE(window->close());
    // Only the mini bid fails, so the list is counted once and the close shows no message box.
    EXPECT_EQ(perfLists, 1);
    EXPECT_EQ(Shown(), QStringList());

    Start().OpenBidFile(MakeBid(QStringLiteral("pass.bid"), PassingBid()));
    ASSERT_TRUE(window->BidConnected());
    EXPECT_TRUE(window->close());
    // perfLists is a fixture member that Start does not reset, so it staying at 1 means the
    // passing bid's close did not show the list.
    EXPECT_EQ(perfLists, 1);
    EXPECT_EQ(Shown(), QStringList());
}

TEST_F(PerfCheckTest, MenuCommandsCheckAndExport) {
    Start().OpenBidFile(MakeBid(QStringLiteral("pass.bid"), PassingBid()));
    ASSERT_TRUE(window->BidConnected());
    // Cleared so that only the menu command's message is counted.
    messages.shown.clear();
    window->mmi_SilCheckClick();
    EXPECT_EQ(Shown(), QStringList{kPerfCheckNoRows});
    EXPECT_EQ(perfLists, 0);

    const QString path = home.Path() + QStringLiteral("/jajae.xlsx");
    {
        // This local capture hides the fixture's member inside the block and answers the save
        // dialog with path.
        tv::test::DialogCapture dialogs;
        dialogs.AnswerFile(path);
        window->mmi_JaJaeClick();
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].parent, window.get());
        EXPECT_EQ(dialogs.asked[0].fileName,
                  QStringLiteral("한별시 복합문화센터 신축공사(주요자재및기타일반자재).xlsx"));
    }
    tv::workbook::Reader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.Text(2, 2), QStringLiteral("거푸집"));
    EXPECT_EQ(reader.Number(2, 6), 10000.0);
    // The export adds no message: only the check's message is still recorded.
    EXPECT_EQ(Shown(), QStringList{kPerfCheckNoRows});
    window->close();
}
