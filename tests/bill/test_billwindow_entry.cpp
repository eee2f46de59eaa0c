// Pricing in a bill window with the keyboard, one case per behaviour: a typed price and Enter
// store the row and every ancestor at once (checked in the grid and in the database against
// values worked out by hand), the locks, the Enter moves, the row looks, a failed store that
// changes nothing, and a store held by another program that keeps the typed price. What each variant makes of an entry
// (cuts, locks, paths, colours, roll-ups) is tested over every variant with the rules (data/bill: test_entry,
// test_rollup); here a case where two windows differ shows that a window works with its own variant.
#include "BillWindowFixture.h"
#include "HeldDatabase.h"
#include "MessageCapture.h"

#include "LibraryText.h"
#include "Waits.h"
#include "data/ErrorText.h"
#include "data/u_SysLib.h"
#include "platform/shell/Messages.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace billwin;
using tv::grid::GridModel;

namespace {

// Split prices, part 1:
//   공종 G0 qty 1.2
//     세부 G0 qty 1.3
//       철근 S0 qty 2.5, 900 / 333 / 0        <- typed: material 1001.5
//       기타 S8 qty 2, 50 / 0 / 11           counted in 세부 (100 / 0 / 22 / 122)
//       폐기물 S5 qty 1, 10 / 0 / 5          not counted (kind 5)
//     PS내역 S7 qty 1, 101                   counted in 공종
//   단독 S0 qty 3, 7                          top-level item
tv::test::BidSpec SplitBid(const QString& window) {
    tv::test::BidSpec bid;
    ForWindow(bid, window).InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        G0 공종 | | 식 | 1.2
          G0 세부 | | 식 | 1.3
            S0 철근 | | m3 | 2.5 | 900 333 0
            S8 기타 | | 개 | 2 | 50 0 11
            S5 폐기물 | | 톤 | 1 | 10 0 5
          S7 PS내역 | | 식 | 1 | 101 0 0
        S0 단독 | | 개 | 3 | 7 0 0
    )"));
    return bid;
}

// 철근 after material 1001.5: 2.5 x 1001.5 = 2503.75 -> 2503, 2.5 x 333 = 832.5 -> 832; the total
// amount is the sum of the cut amounts (3335), not 2.5 x 1334.5 cut (3336).
const Stored kRebar{1001.5, 333, 0, 1334.5, 2503, 832, 0, 3335};
// 세부: sums over 철근 and 기타 (2603 / 832 / 22 / 3457), amounts x 1.3 rounded to whole won
// (3383.9, 1081.6, 28.6, 4494.1).
const Stored kSub{2603, 832, 22, 3457, 3384, 1082, 29, 4494};
// 공종 over 세부 and PS내역 (3485 / 1082 / 29 / 4595), x 1.2: 4182, 1298.4, 34.8, 5514; rounded on the
// part page, unrounded above the node of the tree page.
const Stored kTopRounded{3485, 1082, 29, 4595, 4182, 1298, 35, 5514};
const Stored kTopRaw{3485, 1082, 29, 4595, 4182, 1298.4, 34.8, 5514};

// Total prices: 공종 G0 qty 1 over 가 (qty 3, T 1000) and 나 (qty 2, T 500).
tv::test::BidSpec TotalBid(const QString& window) {
    tv::test::BidSpec bid;
    ForWindow(bid, window).InputType(QStringLiteral("2")).Mode(tv::test::PriceMode::Priced);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        G0 공종 | | 식 | 1
          S0 가 | | m2 | 3 | T=1000
          S0 나 | | m2 | 2 | T=500
    )"));
    return bid;
}

// Rows for the locks and the Enter moves, grid rows 1 to 8 on the part page.
tv::test::BidSpec LockBid(const QString& window, const QString& kind = {}) {
    tv::test::BidSpec bid;
    ForWindow(bid, window).InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    if (!kind.isEmpty()) bid.Kind(kind);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        G0 공종 | | 식 | 1
          S0 가 | | m2 | 2 | 100 0 0
          S8 나 | | 개 | 1 | 10 0 0
          S5 다 | | 개 | 1 | 10 0 0 | acode=A01 | std=10 0 0
          S1 라 | | 식 | 1 | 10 0 0
          S0 마 | | PS | 1 | 10 0 0
          S0 카 | | m | 1 | 10 0 0
          S0 끝 | | m | 1 | 10 0 0
    )"));
    return bid;
}

QString Cell(BillWindow& w, const QString& column, const QString& name) {
    return w.GetDetailCell(column, RowOf(w, name));
}

struct Cursor {
    QString row;
    QString column;
};

Cursor Current(BillWindow& w) {
    const GridModel& g = w.advcg_BidDetail->grid();
    return {g.cell(QStringLiteral("BD_Name"), g.currentRow()).trimmed(), g.column(g.currentColumn()).name};
}

}  // namespace

// Material price typed on the part page: the row, its group and the group above it, in the
// grid and in the database.
TEST(BillWindowEntry, SplitPriceOnThePartPageRollsUpToEveryAncestor) {
    const QString window = QStringLiteral("Tfrm_Bid");
    OpenedBid bid(SplitBid(window));
    const Stored single = bid.Values("단독");
    Host host;
    BillWindow* w = host.Open(window, *bid);
    EnterPrice(*w, "철근", "qz_MPrice", "1001.5");
    EXPECT_FALSE(w->advcg_BidDetail->isEditing());

    ExpectStored(bid.Values("철근"), kRebar, "철근");
    ExpectStored(bid.Values("세부"), kSub, "세부");
    ExpectStored(bid.Values("공종"), kTopRounded, "공종");
    ExpectStored(bid.Values("단독"), single, "단독");

    EXPECT_EQ(Cell(*w, "qz_MPrice", "철근"), "1,001.5");
    EXPECT_EQ(Cell(*w, "qz_TPrice", "철근"), "1,334.5");
    EXPECT_EQ(Cell(*w, "qz_MCost", "철근"), "2,503");
    EXPECT_EQ(Cell(*w, "qz_LCost", "철근"), "832");
    EXPECT_EQ(Cell(*w, "qz_ECost", "철근"), "0");
    EXPECT_EQ(Cell(*w, "qz_TCost", "철근"), "3,335");
    // Group rows show no amounts; their stored cells follow the database.
    EXPECT_EQ(Cell(*w, "qz_TCost", "세부"), "");
    EXPECT_EQ(ToFloat(Cell(*w, "BD_TCost", "공종")), 5514);
    // Enter in the material price moves on to the labour price of the row.
    const Cursor c = Current(*w);
    EXPECT_EQ(c.row, "철근");
    EXPECT_EQ(c.column, "qz_LPrice");

    // Retyping the same text stores nothing (a store would write 333 back).
    bid.Exec(QStringLiteral("UPDATE Bid_Detail SET BD_LPrice = 999 WHERE BD_DetailCd = %1").arg(bid.Code("철근")));
    EnterPrice(*w, "철근", "qz_MPrice", "1,001.5");
    EXPECT_DOUBLE_EQ(bid.Values("철근")[1], 999);
}

// The same entry on the tree page under the node 세부: the node row rounded, the rows above it in
// the database only and unrounded; under a part node only the top-level row itself.
TEST(BillWindowEntry, SplitPriceOnTheTreePage) {
    const QString window = QStringLiteral("Tfrm_Bid_Est_Ver6");
    OpenedBid bid(SplitBid(window));
    Host host;
    BillWindow* w = host.Open(window, *bid);
    ClickPage(*w, 1);
    ClickNode(*w, "세부");
    ASSERT_EQ(w->GetDetailCell("BD_Name", 1), "세부");
    EnterPrice(*w, "철근", "qz_MPrice", "1001.5");
    ExpectStored(bid.Values("철근"), kRebar, "철근");
    ExpectStored(bid.Values("세부"), kSub, "세부");
    ExpectStored(bid.Values("공종"), kTopRaw, "공종");
    EXPECT_EQ(ToFloat(w->GetDetailCell("BD_TCost", 1)), 4494);  // the node row in the grid

    ClickNode(*w, "건축공사");
    const Stored top = bid.Values("공종");
    EnterPrice(*w, "단독", "qz_MPrice", "8");
    ExpectStored(bid.Values("단독"), {8, 0, 0, 8, 24, 0, 0, 24}, "단독");
    ExpectStored(bid.Values("공종"), top, "공종 untouched");
    EXPECT_EQ(Cell(*w, "qz_TCost", "단독"), "24");
}

// A typed total unit price with the window's own rule: Tfrm_Bid_Est_Ver6 stores a negative price
// as 0, Tfrm_Bid as typed; the split prices become 0 and the group follows.
TEST(BillWindowEntry, TotalPriceEntriesPerWindow) {
    struct Case {
        const char* window;
        const char* typed;
        double price, cost;  // of 가
        const char* shown;
    };
    const Case cases[] = {
        {"Tfrm_Bid", "1000.7", 1000.7, 3002, "1,000.7"},  // 3 x 1000.7 = 3002.1 -> 3002
        {"Tfrm_Bid", "-500", -500, -1500, "-500"},
        {"Tfrm_Bid_Est_Ver6", "-500", 0, 0, "0"},
    };
    for (const Case& c : cases) {
        const QString window = QString::fromLatin1(c.window);
        SCOPED_TRACE(window.toStdString() + " " + c.typed);
        OpenedBid bid(TotalBid(window));
        Host host;
        BillWindow* w = host.Open(window, *bid);
        EnterPrice(*w, "가", "qz_TPrice", c.typed);
        ExpectStored(bid.Values("가"), {0, 0, 0, c.price, 0, 0, 0, c.cost}, "가");
        // 공종 (qty 1) over 가 and 나 (2 x 500).
        ExpectStored(bid.Values("공종"), {0, 0, 0, c.cost + 1000, 0, 0, 0, c.cost + 1000}, "공종");
        EXPECT_EQ(Cell(*w, "qz_TPrice", "가"), c.shown);
        for (const char* split : {"qz_MPrice", "qz_LPrice", "qz_EPrice"}) EXPECT_EQ(Cell(*w, split, "가"), "0");
        // Horizontal entry: Enter in the total unit price leaves the cursor in place.
        const Cursor at = Current(*w);
        EXPECT_EQ(at.row, "가");
        EXPECT_EQ(at.column, "qz_TPrice");
    }
}

// Tfrm_Bid_Est_Ver6 cuts split prices to one decimal toward zero; Tfrm_Bid stores them as typed.
TEST(BillWindowEntry, SplitPriceDecimalsPerWindow) {
    for (const QString& window : {QStringLiteral("Tfrm_Bid"), QStringLiteral("Tfrm_Bid_Est_Ver6")}) {
        SCOPED_TRACE(window.toStdString());
        const bool ver6 = window == "Tfrm_Bid_Est_Ver6";
        OpenedBid bid(SplitBid(window));
        Host host;
        BillWindow* w = host.Open(window, *bid);
        EnterPrice(*w, "철근", "qz_MPrice", "1234.56");
        EXPECT_DOUBLE_EQ(bid.Values("철근")[0], ver6 ? 1234.5 : 1234.56);
        EXPECT_EQ(Cell(*w, "qz_MPrice", "철근"), ver6 ? "1,234.5" : "1,234.56");
        EXPECT_DOUBLE_EQ(bid.Values("철근")[4], 3086);  // 2.5 x 1234.5 and 2.5 x 1234.56 both cut to 3086
        if (ver6) {
            EnterPrice(*w, "철근", "qz_LPrice", "1234.99999999");
            EXPECT_DOUBLE_EQ(bid.Values("철근")[1], 1235);
        }
    }
}

// A locked row opens no editor when the user types into its material price, an open row does,
// and Escape leaves the cell as it was; the window's variant and the bid's kind decide the locks
// (a contract statement locks every row of Tfrm_Bid, a performance-cost code a row of
// Tfrm_Bid_Est_Ver5 only).
TEST(BillWindowEntry, LockedRowsTakeNoInput) {
    struct Case {
        const char* window;
        const char* kind;  // "": the window's own kind
        const char* row;
        bool opens;
    };
    const Case cases[] = {
        {"Tfrm_Bid", "", "공종", false},                                          // work-type row
        {"Tfrm_Bid", "", "가", true},           {"Tfrm_Bid", "A0", "가", false},  // contract statement
        {"Tfrm_Bid_Est_Ver5", "", "다", false},                                   // performance-cost code
        {"Tfrm_Bid_Est_Ver6", "", "다", true},
    };
    for (const Case& c : cases) {
        const QString window = QString::fromLatin1(c.window);
        SCOPED_TRACE(window.toStdString() + " " + c.kind + " " + c.row);
        OpenedBid bid(LockBid(window, QString::fromLatin1(c.kind)));
        Host host;
        BillWindow* w = host.Open(window, *bid);
        const int row = RowOf(*w, c.row);
        const QString before = w->GetDetailCell("qz_MPrice", row);
        ClickCell(*w->advcg_BidDetail, "qz_MPrice", row);
        Type("5");
        EXPECT_EQ(w->advcg_BidDetail->isEditing(), c.opens);
        Press(Qt::Key_Escape);
        EXPECT_EQ(w->GetDetailCell("qz_MPrice", row), before);
    }
}

// Bold work-type rows, red locked kinds and the colour of a row with a performance-cost code (as
// the variant says); the price columns keep their cream and the current row its highlight.
TEST(BillWindowEntry, RowLooks) {
    const QString window = QStringLiteral("Tfrm_Bid_Est_Ver6");
    OpenedBid bid(LockBid(window));
    Host host;
    BillWindow* w = host.Open(window, *bid);
    const GridModel& g = w->advcg_BidDetail->grid();
    const int name = g.columnIndex("BD_Name"), price = g.columnIndex("qz_MPrice");
    EXPECT_TRUE(g.cellStyle(name, RowOf(*w, "공종")).bold);
    EXPECT_FALSE(g.cellStyle(name, RowOf(*w, "가")).bold);
    EXPECT_EQ(g.cellStyle(name, RowOf(*w, "라")).fontColor, QColor(255, 0, 0));
    EXPECT_EQ(g.cellStyle(name, RowOf(*w, "다")).fontColor, QColor(0, 128, 0));
    EXPECT_FALSE(g.cellStyle(name, RowOf(*w, "가")).fontColor.isValid());
    ClickCell(*w->advcg_BidDetail, "BD_Name", RowOf(*w, "카"));
    EXPECT_EQ(g.cellStyle(price, RowOf(*w, "가")).background, QColor(255, 251, 240));
    EXPECT_EQ(g.cellStyle(price, RowOf(*w, "카")).background, QColor(208, 237, 249));
}

// Enter while typing: across the split prices and on to the next row that takes input
// (horizontal), or down the column (vertical), wrapping from the last row. Tfrm_Bid_Est_Ver5
// passes over the row with a performance-cost code (다), which the other windows stop at.
TEST(BillWindowEntry, EnterMovesTheCursor) {
    const QString window = QStringLiteral("Tfrm_Bid_Est_Ver5");
    const QString next = QStringLiteral("마");
    OpenedBid bid(LockBid(window));
    Host host;
    BillWindow* w = host.Open(window, *bid);

    EnterPrice(*w, "가", "qz_MPrice", "1");
    EXPECT_EQ(Current(*w).column, "qz_LPrice");
    Type("2");
    Press(Qt::Key_Return);
    EXPECT_EQ(Current(*w).column, "qz_EPrice");
    Type("3");
    Press(Qt::Key_Return);
    EXPECT_EQ(Current(*w).row, next);
    EXPECT_EQ(Current(*w).column, "qz_MPrice");
    ExpectStored(bid.Values("가"), {1, 2, 3, 6, 2, 4, 6, 12}, "가");
    // On the last row Enter in the expense price stays.
    EnterPrice(*w, "끝", "qz_EPrice", "4");
    EXPECT_EQ(Current(*w).row, "끝");
    EXPECT_EQ(Current(*w).column, "qz_EPrice");

    QTest::mouseClick(w->rb_Vertical, Qt::LeftButton);
    ASSERT_TRUE(w->rb_Vertical->isChecked());
    EnterPrice(*w, "가", "qz_LPrice", "5");
    EXPECT_EQ(Current(*w).row, next);
    EXPECT_EQ(Current(*w).column, "qz_LPrice");
    // From the last row: back to the first qualifying row from the second data row on,
    // one split column to the right.
    EnterPrice(*w, "끝", "qz_MPrice", "6");
    EXPECT_EQ(Current(*w).row, "가");
    EXPECT_EQ(Current(*w).column, "qz_LPrice");
    EnterPrice(*w, "끝", "qz_EPrice", "7");
    EXPECT_EQ(Current(*w).row, "가");
    EXPECT_EQ(Current(*w).column, "qz_EPrice");
    ExpectStored(bid.Values("끝"), {6, 0, 7, 13, 6, 0, 7, 13}, "끝");
}

// A store that fails half way (here the group row refuses the update): the message shows, the
// cell keeps its text and nothing of the entry reaches the database.
TEST(BillWindowEntry, FailedStoreChangesNothing) {
    const QString window = QStringLiteral("Tfrm_Bid_Est");
    OpenedBid bid(SplitBid(window));
    const Stored rebar = bid.Values("철근"), sub = bid.Values("세부");
    bid.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Bid_Detail WHEN OLD.BD_DetailCd = %1 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(bid.Code("공종")));
    Host host;
    BillWindow* w = host.Open(window, *bid);
    const QString shownCost = Cell(*w, "qz_TCost", "철근");
    tv::test::MessageCapture boxes;
    EnterPrice(*w, "철근", "qz_MPrice", "1001.5");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Error : ")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains("저장하지 못했습니다.")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(tv::test::EnglishWordIn(boxes.shown[0].text), QString()) << boxes.shown[0].text.toStdString();
    ExpectStored(bid.Values("철근"), rebar, "철근");
    ExpectStored(bid.Values("세부"), sub, "세부");
    EXPECT_EQ(Cell(*w, "qz_MPrice", "철근"), "900");
    EXPECT_EQ(Cell(*w, "qz_TCost", "철근"), shownCost);
    EXPECT_EQ(ToFloat(Cell(*w, "BD_MPrice", "철근")), 900);

    // The window goes on: another row prices normally.
    EnterPrice(*w, "단독", "qz_MPrice", "8");
    EXPECT_DOUBLE_EQ(bid.Values("단독")[7], 24);
}

// Another program holds the database: the store waits, then asks whether to try again. Declined,
// the typed price stays in the cell's editor and nothing is stored; Enter tries it again, and
// once the hold is gone the retry stores it.
TEST(BillWindowEntry, AHeldStoreKeepsThePriceForAnotherTry) {
    const QString window = QStringLiteral("Tfrm_Bid");
    OpenedBid bid(SplitBid(window));
    const Stored rebar = bid.Values("철근");
    Host host;
    BillWindow* w = host.Open(window, *bid);
    tv::test::HeldDatabase other(bid.path);
    ASSERT_TRUE(other.Held());

    QStringList asked;
    const auto answer = tv::shell::SetMessageHandler([&](const tv::shell::MessageRequest& r) {
        asked << r.text;
        if (asked.size() == 1) return tv::shell::MsgAnswer::No;
        other.LetGo();  // the other program lets go
        return tv::shell::MsgAnswer::Yes;
    });
    EnterPrice(*w, "철근", "qz_MPrice", "1001.5");
    QString question = tv::data::HeldWriteQuestion();
    EXPECT_EQ(asked, QStringList{question.replace(u'\r', u'\n')});
    ExpectStored(bid.Values("철근"), rebar, "철근");
    GridModel& g = w->advcg_BidDetail->grid();
    const int row = RowOf(*w, "철근");
    ASSERT_TRUE(tv::test::WaitFor([&] { return w->advcg_BidDetail->isEditing(); }));
    EXPECT_EQ(g.currentRow(), row);
    EXPECT_EQ(g.column(g.currentColumn()).name, QStringLiteral("qz_MPrice"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("1001.5"));
    EXPECT_EQ(Cell(*w, "qz_MPrice", "철근"), "900");

    Press(Qt::Key_Return);
    EXPECT_EQ(asked.size(), 2);
    ExpectStored(bid.Values("철근"), kRebar, "철근");
    EXPECT_EQ(Cell(*w, "qz_MPrice", "철근"), "1,001.5");
    tv::shell::SetMessageHandler(answer);
}
