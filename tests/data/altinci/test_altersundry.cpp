// The sundry-expense rows of an alternative item: the standard block, room for a new row, and
// the stored edits.
#include "AlterFixture.h"
#include "data/altinci/AlterSundry.h"

#include <gtest/gtest.h>

namespace {

using namespace tv::altinci;
using altertest::AlterBid;

// Codes from `from` to `to` inclusive, in steps of 100. Hundreds(100, 1400) gives the fourteen
// codes 100, 200, …, 1400, and a `from` above `to` gives an empty vector.
std::vector<qint64> Hundreds(qint64 from, qint64 to) {
    std::vector<qint64> v;
    for (qint64 c = from; c <= to; c += 100) v.push_back(c);
    return v;
}

// A reset puts the standard block just above the item's last bill code. Item 300 has no bill rows,
// so the block runs from 100 to 1400. Item 100's bill ends at 300, so its block runs from 400 to
// 1700.
TEST(AlterSundryReset, StandardRowsAboveTheBill) {
    AlterBid bid;
    ResetSundryExpenses(bid.dm.ADOConn, 300);  // no bill rows
    EXPECT_EQ(bid.Codes(300, QStringLiteral("6")), Hundreds(100, 1400));
    const std::vector<AlterDetailRow> rows = LoadAlterRows(bid.dm.ADOConn, 300, QStringLiteral("6"));
    ASSERT_EQ(rows.size(), 14u);
    // Only the listed rows are checked. i indexes the loaded rows, base is compared with sumPQty
    // and rate with qty. So 부가가치세, at index 13, has base 5 and rate 10, and the other listed rows
    // have a rate of 0.
    const struct {
        size_t i;
        const char* name;
        const char* place;
        double base, rate;
    } want[] = {{0, "간접노무비", "2", 0, 0},
                {1, "산재보험료", "3", 1, 0},
                {3, "퇴직공제부금", "3", 2, 0},
                {4, "산업안전보건관리비", "3", 3, 0},
                {6, "공사이행보증서발급수수료", "3", 4, 0},
                {11, "일반관리비", "4", 0, 0},
                {12, "이윤", "4", 0, 0},
                {13, "부가가치세", "6", 5, 10}};
    for (const auto& w : want) {
        const AlterDetailRow& r = rows[w.i];
        EXPECT_EQ(r.name, QString::fromUtf8(w.name));
        EXPECT_EQ(r.sundryPos, w.place) << w.name;
        EXPECT_EQ(r.sumPQty, w.base) << w.name;
        EXPECT_EQ(r.qty, w.rate) << w.name;
        EXPECT_EQ(r.cls, "S");
        EXPECT_EQ(r.level, 1);
        EXPECT_EQ(r.unit, "식");
    }

    // Item 100 has bill rows up to 300: the block is replaced, 400 to 1700 again.
    bid.Exec(QStringLiteral("UPDATE Alternative_Detail SET AD_TCost = 5 WHERE AM_Cd = 100 AND AD_Kind = '6'"));
    // Every kind-6 row of item 100 was marked with AD_TCost 5 just before this. The zero count
    // below shows that the block is deleted and written anew, not updated in place.
    ResetSundryExpenses(bid.dm.ADOConn, 100);
    EXPECT_EQ(bid.Codes(100, QStringLiteral("6")), Hundreds(400, 1700));
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT COUNT(*) FROM Alternative_Detail WHERE AM_Cd = 100 AND AD_TCost = 5")),
              "0");
    // The kind-0 bill rows 100, 200 and 300 keep their codes.
    EXPECT_EQ(bid.Codes(100, QStringLiteral("0")), (std::vector<qint64>{100, 200, 300}));
}

// The trigger aborts only the insert of 부가가치세, the last row of the block. The reset therefore
// fails after the old rows were removed and the earlier new rows written, and the unchanged dump
// shows all of that is undone.
TEST(AlterSundryReset, FailureKeepsTheFormerRows) {
    AlterBid bid;
    const QStringList before = bid.Dump();
    bid.Exec(
        QStringLiteral("CREATE TEMP TRIGGER no_vat BEFORE INSERT ON Alternative_Detail "
                       "WHEN NEW.AD_Name = '부가가치세' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_THROW(ResetSundryExpenses(bid.dm.ADOConn, 100), std::exception);
    EXPECT_EQ(bid.Dump(), before);
}

// MidCode answers the integer midpoint, and 0 when no integer lies strictly between, as for 350
// and 351. NextSundryCode gives 400 for item 100 and 100 for item 300, which has no bill rows.
TEST(AlterSundryCodes, MiddleCodesAndNextCode) {
    EXPECT_EQ(MidCode(300, 400), 350);
    EXPECT_EQ(MidCode(350, 351), 0);
    EXPECT_EQ(MidCode(350, 352), 351);
    EXPECT_EQ(MidCode(2600, 2800), 2700);
    AlterBid bid;
    EXPECT_EQ(NextSundryCode(bid.dm.ADOConn, 100), 400);
    EXPECT_EQ(NextSundryCode(bid.dm.ADOConn, 300), 100);
}

// grid holds the sundry codes in grid order, and current is the index of the row the new one
// follows, or -1 for none. others holds codes of other kinds that the plan must leave alone, and
// moves lists (old code, new code) pairs.
struct PlanCase {
    const char* label;
    std::vector<qint64> grid;
    int current;
    std::vector<qint64> others;
    qint64 newCode;
    std::vector<std::pair<qint64, qint64>> moves;
};

class AlterSundryPlan : public testing::TestWithParam<PlanCase> {};

TEST_P(AlterSundryPlan, NewCodeAndMoves) {
    const PlanCase& c = GetParam();
    // 900 is the code the plan takes when the grid is empty, as the EmptyGrid case shows.
    const AlterSundryInsertPlan plan = PlanSundryInsert(c.grid, c.current, 900, c.others);
    EXPECT_EQ(plan.newCode, c.newCode);
    EXPECT_EQ(plan.moves, c.moves);
}

// Between 300 and 400 the midpoint 350 is taken, and after the last row, 2600, the new code is
// 2700. After 350 with 351 next there is no midpoint, so the new row takes 450 and rows 351 and
// 400 move to 550 and 650. In SkipsCodesThatStay, 400 is held by an earlier row and 600 by another
// kind, so the new row takes 500 and the later rows take 700 and 800. In MiddleHeldElsewhere the
// midpoint 800 is held, so 300 plus 100 is taken.
INSTANTIATE_TEST_SUITE_P(
    Grids, AlterSundryPlan,
    testing::Values(PlanCase{"EmptyGrid", {}, -1, {}, 900, {}}, PlanCase{"Between", {300, 400, 500}, 0, {}, 350, {}},
                    PlanCase{"AfterTheLast", {2500, 2600}, 1, {}, 2700, {}},
                    PlanCase{"NoRoomMovesTheLaterRows", {300, 350, 351, 400}, 1, {}, 450, {{351, 550}, {400, 650}}},
                    // a later row may move onto a code that another later row leaves
                    PlanCase{"MovesOntoCodesThatAreLeft", {200, 300, 301, 500}, 1, {}, 400, {{301, 500}, {500, 600}}},
                    // rows before the current one, and rows of other kinds, keep their codes
                    PlanCase{"SkipsCodesThatStay", {400, 300, 301, 1400}, 1, {600}, 500, {{301, 700}, {1400, 800}}},
                    PlanCase{"MiddleHeldElsewhere", {300, 1300}, 0, {800}, 400, {{1300, 500}}}),
    [](const testing::TestParamInfo<PlanCase>& info) { return info.param.label; });

// The codes of the item's sundry rows, in the order LoadAlterSundryRows gives them, which is the
// order the plan's index refers to.
std::vector<qint64> GridCodes(AlterBid& bid, qint64 amCd) {
    std::vector<qint64> codes;
    for (const AlterDetailRow& r : LoadAlterSundryRows(bid.dm.ADOConn, amCd)) codes.push_back(r.detailCd);
    return codes;
}

// Answers codes.size() when the code is absent.
int IndexOf(const std::vector<qint64>& codes, qint64 code) {
    return int(std::find(codes.begin(), codes.end(), code) - codes.begin());
}

// New rows have no place and come first in the grid, so adding twice after the same row finds
// the same neighbours: the second add has no room and moves the later rows, all in one go.
TEST(AlterSundryInsert, RepeatedAddsAfterOneRowKeepEveryCodeApart) {
    AlterBid bid;
    auto& db = bid.dm.ADOConn;
    // Eight adds after row 600. Each is planned from a fresh load, so it sees the codes the
    // previous add moved, with the kind-0 bill codes passed as others.
    for (int n = 0; n < 8; ++n) {
        const std::vector<qint64> grid = GridCodes(bid, 100);
        const AlterSundryInsertPlan plan =
            PlanSundryInsert(grid, IndexOf(grid, 600), NextSundryCode(db, 100), bid.Codes(100, QStringLiteral("0")));
        ASSERT_NO_THROW(ApplySundryInsert(db, 100, plan)) << "add " << n;
    }
    // The 14 standard rows plus the 8 added ones.
    EXPECT_EQ(bid.Codes(100, QStringLiteral("6")).size(), 22u);
    // Only the standard rows carry names. Fourteen distinct names show that none of them was
    // overwritten by an added row.
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT COUNT(DISTINCT AD_Name) FROM Alternative_Detail WHERE AM_Cd = 100 "
                                       "AND AD_Kind = '6' AND AD_Name <> ''")),
              "14");
    // The standard rows keep their grid order.
    QStringList names;
    for (const AlterDetailRow& r : LoadAlterSundryRows(db, 100))
        if (!r.name.isEmpty()) names << r.name;
    EXPECT_EQ(names.first(), "간접노무비");
    EXPECT_EQ(names.last(), "부가가치세");
}

TEST(AlterSundryInsert, NewRowIsAnEmptyItemRow) {
    AlterBid bid;
    // With an empty grid and no current row, the plan takes NextSundryCode, which is 100 for item
    // 300, and the default others.
    ApplySundryInsert(bid.dm.ADOConn, 300, PlanSundryInsert({}, -1, NextSundryCode(bid.dm.ADOConn, 300)));
    const std::vector<AlterDetailRow> rows = LoadAlterSundryRows(bid.dm.ADOConn, 300);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].detailCd, 100);
    EXPECT_EQ(rows[0].cls, "S");
    EXPECT_EQ(rows[0].kind, "6");
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_EQ(rows[0].sumPQty, 0);
    EXPECT_EQ(rows[0].tCost, 0);
}

TEST(AlterSundryInsert, FailedMoveUndoesEveryMove) {
    AlterBid bid;
    const QStringList before = bid.Dump();
    bid.Exec(
        QStringLiteral("CREATE TEMP TRIGGER stop_new BEFORE INSERT ON Alternative_Detail "
                       "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    // The trigger aborts every insert, so the new row 450 cannot be stored. The equal dump shows
    // the planned moves of 500 and 600 leave no trace either.
    const AlterSundryInsertPlan plan{.newCode = 450, .moves = {{500, 600}, {600, 700}}};
    EXPECT_THROW(ApplySundryInsert(bid.dm.ADOConn, 100, plan), std::exception);
    EXPECT_EQ(bid.Dump(), before);
}

// Place item 4 is stored as "6", and the name with single quotes must come back unchanged. The
// amount 1,234,567 reads back as both tCost and tPrice.
TEST(AlterSundryEdit, StoresTheRowAndItsAmountsAsPrices) {
    AlterBid bid;
    AlterDetailRow r = LoadAlterSundryRows(bid.dm.ADOConn, 100).front();
    r.sundryPos = AlterSundryPlaceOfItem(4);
    r.sumPQty = 6;
    r.qty = 3.5;
    r.name = QStringLiteral("간접노무비 '추가'");
    r.tCost = 1234567;
    UpdateAlterSundryRow(bid.dm.ADOConn, r);
    const std::vector<AlterDetailRow> rows = LoadAlterRows(bid.dm.ADOConn, 100, QStringLiteral("6"));
    const AlterDetailRow& s = rows.front();
    EXPECT_EQ(s.sundryPos, "6");
    EXPECT_EQ(s.sumPQty, 6);
    EXPECT_EQ(s.qty, 3.5);
    EXPECT_EQ(s.name, r.name);
    EXPECT_EQ(s.tCost, 1234567);
    EXPECT_EQ(s.tPrice, 1234567);

    // Updating a code that has no row throws AlterError. The delete afterwards leaves 13 of the 14
    // rows.
    r.detailCd = 99999;
    EXPECT_THROW(UpdateAlterSundryRow(bid.dm.ADOConn, r), AlterError);
    DeleteAlterSundryRow(bid.dm.ADOConn, 100, s.detailCd);
    EXPECT_EQ(bid.Codes(100, QStringLiteral("6")).size(), 13u);
}

// Rates accept a percent sign, spaces around it and thousands commas, and read an empty text as 0.
// A doubled sign, trailing text or an out-of-range value is refused, and the value is only
// compared when the text is accepted.
TEST(AlterSundryEdit, TypedRatesAndAmounts) {
    const struct {
        const char* typed;
        bool ok;
        double value;
    } rates[] = {{"3", true, 3},    {"3%", true, 3},   {" 5 % ", true, 5}, {"1,234.5", true, 1234.5}, {"", true, 0},
                 {"abc", false, 0}, {"3%%", false, 0}, {"5%x", false, 0},  {"1e308%", false, 0}};
    for (const auto& c : rates) {
        double v = -1;
        EXPECT_EQ(ParseAlterRate(c.typed, &v), c.ok) << c.typed;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.typed;
        }
    }
    // Amounts take thousands commas but no percent sign. 900,000,000,000,000 lies outside the
    // range of amounts, and 1e400 is beyond a double.
    double v = -1;
    EXPECT_TRUE(ParseAlterAmount("1,234,567", &v));
    EXPECT_EQ(v, 1234567);
    EXPECT_FALSE(ParseAlterAmount("3%", &v));
    EXPECT_FALSE(ParseAlterAmount("900,000,000,000,000", &v));  // outside the range of amounts
    EXPECT_FALSE(ParseAlterAmount("1e400", &v));
    // A zero rate and base 0 both show as empty text.
    EXPECT_EQ(AlterRateText(3), "3%");
    EXPECT_EQ(AlterRateText(0), "");
    EXPECT_EQ(AlterSundryBaseText(6), "재료비의");
    EXPECT_EQ(AlterSundryBaseText(0), "");
    EXPECT_EQ(AlterSundryPlaceText("5"), "PS/제비율적용제외");
    EXPECT_EQ(AlterSundryPlaceItems().size(), 5);
    EXPECT_EQ(AlterSundryBaseItems().size(), 7);
}

}  // namespace
