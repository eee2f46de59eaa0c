// The summary statements: overall tables of every view, the assessed overall table, the part
// list and depths, the per-part and incidental tables, on a built bid whose sums are worked out
// by hand (SummaryFixtureSpec); and the grids they fill.
#include "data/costaccount/BidTotalVariant.h"
#include "data/costaccount/SummaryTables.h"
#include "support/OpenedBid.h"
#include "support/SummaryBidBuilder.h"

#include <gtest/gtest.h>

using namespace tv::costaccount;
using tv::test::OpenedBid;

namespace {

// name | M L E T of a row, to compare tables in one line each.
struct Line {
    SummaryRole role;
    QString name;
    long double m, l, e, t;
    bool operator==(const Line&) const = default;
};

// Prints the role as its integer and the amounts as double, for gtest failure messages.
std::ostream& operator<<(std::ostream& os, const Line& x) {
    return os << int(x.role) << " " << x.name.toStdString() << " " << double(x.m) << " " << double(x.l) << " "
              << double(x.e) << " " << double(x.t);
}

// Drops quantity, unit, size, class and memo so that tables compare on role, name and the four
// amounts only; those other fields are checked separately where they matter.
std::vector<Line> Lines(const std::vector<SummaryRow>& rows) {
    std::vector<Line> out;
    for (const SummaryRow& r : rows) out.push_back({r.role, r.name, r.cost[0], r.cost[1], r.cost[2], r.cost[3]});
    return out;
}

using R = SummaryRole;
// Each table here ends its data with "계" and then two unnamed separators and one named "(별도계산항목)",
// all with zero amounts, before any PS and excluded rows.
const Line kSep1{R::Separator, QString(), 0, 0, 0, 0};
const Line kSep3{R::Separator, QStringLiteral("(별도계산항목)"), 0, 0, 0, 0};

}  // namespace

// ---- overall tables ------------------------------------------------------------------------

struct OverallCase {
    // The view to load, the expected lines, and the qz_Class of each data row in order.
    const char* label;
    OverallView view;
    std::vector<Line> lines;
    std::vector<QString> classes;  // qz_Class of the data rows
};

class OverallTable : public ::testing::TestWithParam<OverallCase> {};

// Besides the amounts, every data row of an overall table is one "식" with an empty size, whatever
// the part holds.
TEST_P(OverallTable, WeightedSumsPerPartAndItem) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    const std::vector<SummaryRow> rows = LoadProjTotal(bid.dm.ADOConn, GetParam().view);
    EXPECT_EQ(Lines(rows), GetParam().lines);
    std::vector<QString> classes;
    for (const SummaryRow& r : rows)
        if (r.role == R::Data) {
            classes.push_back(r.cls);
            EXPECT_EQ(r.qty, QStringLiteral("1"));
            EXPECT_EQ(r.unit, QStringLiteral("식"));
            EXPECT_EQ(r.size, QString());
        }
    EXPECT_EQ(classes, GetParam().classes);
}

// Part 3 has no summed rows and is missing; the item's group of quantity 2 doubles its 3,000.
INSTANTIATE_TEST_SUITE_P(
    Views, OverallTable,
    ::testing::Values(OverallCase{"Original",
                                  OverallView::Original,
                                  {{R::Data, QStringLiteral("건축공사"), 7000, 1200, 100, 8300},
                                   {R::Data, QStringLiteral("토목공사"), 0, 1000, 0, 1000},
                                   {R::Total, QStringLiteral("계"), 7000, 2200, 100, 9300},
                                   kSep1,
                                   kSep1,
                                   kSep3,
                                   {R::Ps, QStringLiteral("미확정설계공종(PS)"), 5000, 0, 0, 5000},
                                   {R::Excluded, QStringLiteral("제요율적용제외공종"), 0, 0, 600, 600}},
                                  {QStringLiteral("원안부분"), QStringLiteral("대안부분")}},
                      OverallCase{"Alternative",
                                  OverallView::Alternative,
                                  {{R::Data, QStringLiteral("건축공사"), 7000, 1200, 100, 8300},
                                   {R::Data, QStringLiteral("대안 옹벽공"), 6000, 0, 0, 6000},
                                   {R::Total, QStringLiteral("계"), 13000, 1200, 100, 14300},
                                   kSep1,
                                   kSep1,
                                   kSep3,
                                   {R::Ps, QStringLiteral("미확정설계공종(PS)"), 5000, 0, 50, 5050},
                                   {R::Excluded, QStringLiteral("제요율적용제외공종"), 0, 0, 600, 600}},
                                  {QStringLiteral("원안부분"), QStringLiteral("대안공종")}},
                      OverallCase{"ItemsOnly",
                                  OverallView::ItemsOnly,
                                  {{R::Data, QStringLiteral("대안 옹벽공"), 6000, 0, 0, 6000},
                                   {R::Total, QStringLiteral("계"), 6000, 0, 0, 6000},
                                   kSep1,
                                   kSep1,
                                   kSep3,
                                   {R::Ps, QStringLiteral("미확정설계공종(PS)"), 0, 0, 50, 50}},
                                  {QStringLiteral("대안공종")}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(OverallTable, TwoEqualPartialSumsAreBothAdded) {
    // An item whose sum equals the "N" parts' sum: the total of the alternative view is twice it.
    tv::test::BidSpec spec;
    spec.InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    spec.Part(1, QStringLiteral("A"), QStringLiteral("본공사")).Rows(QStringLiteral("S0 가 | | 식 | 1 | 1000 0 0"));
    tv::test::AddAlternativeItem(spec, 5, QStringLiteral("A"), QStringLiteral("대안"),
                                 QStringLiteral("S0 가 | | 식 | 1 | 1000 0 0"));
    OpenedBid bid(spec);
    // Rows are the part, the item, "계" and three separators; rows[2] is "계", which must add both
    // 1,000 figures even though they are equal.
    const std::vector<SummaryRow> rows = LoadProjTotal(bid.dm.ADOConn, OverallView::Alternative);
    ASSERT_EQ(rows.size(), 6u);  // two data rows, "계", three separators
    EXPECT_EQ(rows[2].cost[3], 2000);
}

// With no PS or excluded row, the three separators after "계" are all the table has past its data,
// and DropLoneSeparators removes them, leaving only the data row and "계".
TEST(OverallTable, WithoutTrailingRowsTheSeparatorsGo) {
    tv::test::BidSpec spec;
    spec.InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    spec.Part(1, QStringLiteral("A"), QStringLiteral("본공사")).Rows(QStringLiteral("S0 가 | | 식 | 1 | 1000 0 0"));
    OpenedBid bid(spec);
    std::vector<SummaryRow> rows = LoadProjTotal(bid.dm.ADOConn, OverallView::Original);
    ASSERT_EQ(rows.size(), 5u);
    DropLoneSeparators(rows);
    EXPECT_EQ(Lines(rows), (std::vector<Line>{{R::Data, QStringLiteral("본공사"), 1000, 0, 0, 1000},
                                              {R::Total, QStringLiteral("계"), 1000, 0, 0, 1000}}));
}

// A part's figures are rounded once, its 합계 adds them, and "계" adds the figures shown above it.
TEST(OverallTable, FractionalMultipliersAreRoundedToWholeWonAndAddUp) {
    tv::test::BidSpec spec;
    spec.InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    spec.Part(1, QStringLiteral("A"), QStringLiteral("본공사"))
        .Rows(QStringLiteral("S0 가 | | 식 | 1 | 1001 0 0 | spq=0.5\nS0 나 | | 식 | 1 | 1001 3 0 | spq=0.5"));
    spec.Part(2, QStringLiteral("B"), QStringLiteral("부대공사"))
        .Rows(QStringLiteral("S0 다 | | 식 | 1 | 1001 3 0 | spq=0.5"));
    spec.checkBillOrder = false;
    OpenedBid bid(spec);
    const std::vector<SummaryRow> rows = LoadProjTotal(bid.dm.ADOConn, OverallView::Original);
    // 500.5 + 500.5, summed before the rounding; 1.5 -> 2; 1,002.5 -> 1,003.
    EXPECT_EQ(Lines({rows[0]}), (std::vector<Line>{{R::Data, QStringLiteral("본공사"), 1001, 2, 0, 1003}}));
    // 500.5 -> 501 and 1.5 -> 2, halves away from zero as the cost statement shows them; 합계 adds
    // them (502 before).
    EXPECT_EQ(Lines({rows[1]}), (std::vector<Line>{{R::Data, QStringLiteral("부대공사"), 501, 2, 0, 503}}));
    // "계" adds the rounded figures shown above it: 1001 + 501 = 1502, 2 + 2 = 4 and 1003 + 503 =
    // 1506, not a rounding of the unrounded sums.
    EXPECT_EQ(Lines({rows[2]}), (std::vector<Line>{{R::Total, QStringLiteral("계"), 1502, 4, 0, 1506}}));
}

// The assessed table has one row per part named by its work field (A gives 건축, B gives 토목) rather
// than by the part's own name, with the same amounts as the original overall table.
TEST(OverallTableEst, OneRowPerPartNamedByWorkField) {
    OpenedBid bid(tv::test::SummaryFixtureSpec(QStringLiteral("1")));
    EXPECT_EQ(Lines(LoadProjTotalEst(bid.dm.ADOConn)),
              (std::vector<Line>{{R::Data, QStringLiteral("건축"), 7000, 1200, 100, 8300},
                                 {R::Data, QStringLiteral("토목"), 0, 1000, 0, 1000},
                                 {R::Total, QStringLiteral("계"), 7000, 2200, 100, 9300},
                                 kSep1,
                                 kSep1,
                                 kSep3,
                                 {R::Ps, QStringLiteral("미확정설계공종(PS)"), 5000, 0, 0, 5000},
                                 {R::Excluded, QStringLiteral("제요율적용제외공종"), 0, 0, 600, 600}}));
}

// Codes A to F have names; any other code, the empty code and a two-letter code come back
// unchanged.
TEST(WorkField, NamesOfTheCodes) {
    const std::pair<const char*, const char*> cases[] = {{"A", "건축"}, {"B", "토목"}, {"C", "설비"},
                                                         {"D", "전기"}, {"E", "통신"}, {"F", "조경"},
                                                         {"G", "G"},    {"", ""},      {"AB", "AB"}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(WorkFieldName(QString::fromUtf8(code)), QString::fromUtf8(name)) << code;
}

// ---- part list and depths ------------------------------------------------------------------

TEST(PartList, PartsThenItemsByClassAndCode) {
    // Original parts come first in code order (1, then 3, which has no summed rows yet is listed),
    // then the alternative part 2, then item 900; the item keeps its own name and memo but has no
    // maker.
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    const std::vector<PartListRow> rows = LoadTotalParts(bid.dm.ADOConn);
    ASSERT_EQ(rows.size(), 4u);
    const std::pair<QString, PartClass> expected[] = {{QStringLiteral("1"), PartClass::Original},
                                                      {QStringLiteral("3"), PartClass::Original},
                                                      {QStringLiteral("2"), PartClass::Alternative},
                                                      {QStringLiteral("900"), PartClass::Item}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].cd, expected[i].first);
        EXPECT_EQ(rows[i].cls, expected[i].second);
    }
    EXPECT_EQ(rows[0].classText, QStringLiteral("원안부분"));
    EXPECT_EQ(rows[0].partName, QStringLiteral("건축"));
    EXPECT_EQ(rows[0].makerName, QStringLiteral("윤바름"));
    EXPECT_EQ(rows[0].makerGrade, QStringLiteral("공무팀장"));
    EXPECT_EQ(rows[2].classText, QStringLiteral("대안부분"));
    EXPECT_EQ(rows[3].classText, QStringLiteral("대안공종"));
    EXPECT_EQ(rows[3].partName, QStringLiteral("토목"));
    EXPECT_EQ(rows[3].name, QStringLiteral("대안 옹벽공"));
    EXPECT_EQ(rows[3].memo, QStringLiteral("대안메모"));
    EXPECT_EQ(rows[3].makerName, QString());
}

// Item 900 reaches level 2, while an item without rows and a part code that does not exist both
// give 1; LevelListValue turns 0 into 1 and 12 into 10.
TEST(PartList, DepthOfPartsAndItems) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    EXPECT_EQ(LoadMaxLevel(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original), bid.built.parts[0].level);
    EXPECT_EQ(LoadMaxLevel(bid.dm.ADOConn, QStringLiteral("900"), PartClass::Item), 2);
    EXPECT_EQ(LoadMaxLevel(bid.dm.ADOConn, QStringLiteral("901"), PartClass::Item), 1);     // no rows
    EXPECT_EQ(LoadMaxLevel(bid.dm.ADOConn, QStringLiteral("77"), PartClass::Original), 1);  // no part
    EXPECT_EQ(LevelListValue(0), 1);
    EXPECT_EQ(LevelListValue(12), 10);
}

// ---- per-part tables -----------------------------------------------------------------------

TEST(PartTotal, OwnAmountsDownToTheLevelThenTotalsOfLevelOne) {
    // At level 2 each level-1 row is followed by its level-2 rows; "계" adds the level-1 rows only,
    // 8,200 + 100 = 8,300, so 거푸집 and 세부 are not counted twice.
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    const std::vector<SummaryRow> rows = LoadPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 2);
    // 공종1 holds 2 x (3,600 + 500); 거푸집 shows its own 3,600, not the weighted 7,200.
    EXPECT_EQ(Lines(rows), (std::vector<Line>{{R::Data, QStringLiteral("공종1"), 7000, 1200, 0, 8200},
                                              {R::Data, QStringLiteral("거푸집"), 3000, 600, 0, 3600},
                                              {R::Data, QStringLiteral("세부"), 500, 0, 0, 500},
                                              {R::Data, QStringLiteral("관급"), 0, 0, 100, 100},
                                              {R::Total, QStringLiteral("계"), 7000, 1200, 100, 8300},
                                              kSep1,
                                              kSep1,
                                              kSep3,
                                              {R::Ps, QStringLiteral("미확정설계공종(PS)"), 5000, 0, 0, 5000},
                                              {R::Excluded, QStringLiteral("제요율적용제외공종"), 0, 0, 600, 600}}));
    EXPECT_EQ(rows[1].level, 2);
    EXPECT_EQ(rows[1].size, QStringLiteral("합판 3회"));
    EXPECT_EQ(rows[1].qty, QStringLiteral("3"));
    EXPECT_EQ(rows[1].unit, QStringLiteral("m2"));
    EXPECT_EQ(rows[8].memo, QStringLiteral("PS메모"));
    EXPECT_EQ(rows[8].qty, QStringLiteral("1"));
    EXPECT_EQ(rows[8].unit, QStringLiteral("식"));

    // Level 1: the level-1 rows, "계" and the trailing rows.
    const std::vector<SummaryRow> top = LoadPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 1);
    ASSERT_EQ(top.size(), 8u);
    EXPECT_EQ(top[0].name, QStringLiteral("공종1"));
    EXPECT_EQ(top[1].name, QStringLiteral("관급"));
    EXPECT_EQ(top[2].role, R::Total);
    // Level 3 reaches 철근 with its memo.
    const std::vector<SummaryRow> deep = LoadPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 3);
    EXPECT_EQ(deep[3].name, QStringLiteral("철근"));
    EXPECT_EQ(deep[3].memo, QStringLiteral("철근메모"));
}

// "계" adds the level-1 rows as they show, cut to whole won.
TEST(PartTotal, TotalAddsTheShownRows) {
    // Each 1.6 row shows as 1 and "계" is 1 + 1 = 2; cutting the unshown sum 3.2 would have given
    // 3.
    tv::test::BidSpec spec;
    spec.InputType(QStringLiteral("1")).Mode(tv::test::PriceMode::Priced);
    spec.Part(1, QStringLiteral("A"), QStringLiteral("본공사"))
        .Rows(QStringLiteral("S0 가 | | 식 | 1 | | cost=1.6 0 0 1.6\nS0 나 | | 식 | 1 | | cost=1.6 0 0 1.6"));
    OpenedBid bid(spec);
    const std::vector<SummaryRow> rows = LoadPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 1);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(Lines({rows[0], rows[1], rows[2]}), (std::vector<Line>{{R::Data, QStringLiteral("가"), 1, 0, 0, 1},
                                                                     {R::Data, QStringLiteral("나"), 1, 0, 0, 1},
                                                                     {R::Total, QStringLiteral("계"), 2, 0, 0, 2}}));
}

// Item 900's table shows 옹벽 and its child 콘크리트 from the item's own bill; "계" adds only the level-1
// 6,000, and the PS row carries the item's 50 of expense with no excluded row.
TEST(PartTotal, AlternativeItemReadsItsOwnBill) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    EXPECT_EQ(Lines(LoadPartTotal(bid.dm.ADOConn, QStringLiteral("900"), PartClass::Item, 2)),
              (std::vector<Line>{{R::Data, QStringLiteral("옹벽"), 6000, 0, 0, 6000},
                                 {R::Data, QStringLiteral("콘크리트"), 3000, 0, 0, 3000},
                                 {R::Total, QStringLiteral("계"), 6000, 0, 0, 6000},
                                 kSep1,
                                 kSep1,
                                 kSep3,
                                 {R::Ps, QStringLiteral("미확정설계공종(PS)"), 0, 0, 50, 50}}));
}

// The text "1 OR 1=1" is looked up as a part code and matches no part, so the table opens with a
// zero "계" and no data rows.
TEST(PartTotal, ACodeIsBoundNotPasted) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    // A code that would widen the statement if pasted finds nothing.
    const std::vector<SummaryRow> rows =
        LoadPartTotal(bid.dm.ADOConn, QStringLiteral("1 OR 1=1"), PartClass::Original, 9);
    EXPECT_EQ(rows.front().role, R::Total);
    EXPECT_EQ(rows.front().cost[3], 0);
}

// Part 4's rows total 100 + 200 + 300 = 600 and its subcontract gives 150 in the incidental "계";
// part 5's subcontract is on a code part 5 lacks, so both its totals stay 0 while "계" and the
// separators are kept.
TEST(PartTotal, DataRowsComeInCodeOrderAndAPartWithoutRowsKeepsItsTotalAndSeparators) {
    tv::test::BidSpec spec = tv::test::SummaryFixtureSpec();
    // Part 4's last row is given the lowest code below, so it is stored after rows it precedes;
    // part 5 has no rows, only a subcontract on a code it lacks.
    spec.Part(4, QStringLiteral("D"), QStringLiteral("전기공사")).Rows(QStringLiteral(R"(
        S0 하나        |          | m  | 1 | 100 0 0
        S0 둘          |          | m  | 1 | 200 0 0
        S0 셋          |          | m  | 1 | 300 0 0
    )"));
    spec.Part(5, QStringLiteral("E"), QStringLiteral("통신공사"));
    tv::test::AddSubcontract(spec, 1, 4, QStringLiteral("가람건설"), {{200, 1, 150}});
    tv::test::AddSubcontract(spec, 2, 5, QStringLiteral("나래건설"), {{100, 1, 90}});
    OpenedBid bid(spec);
    // Changing the code after the bid is built leaves 셋 stored last but coded lowest, so it must
    // come first if rows are sorted by code.
    bid.dm.ADOConn.ExecScript(QStringLiteral("UPDATE Bid_Detail SET BD_DetailCd = 50 WHERE BD_Name = '셋'"));
    // Generic so that it reads names from SummaryRow and InciRow alike.
    const auto names = [](const auto& rows) {
        std::vector<QString> out;
        for (const auto& r : rows) out.push_back(r.name);
        return out;
    };
    const std::vector<QString> ordered{
        QStringLiteral("셋"), QStringLiteral("하나"), QStringLiteral("둘"), kTotalRowName, QString(), QString(),
        kSeparatorName};
    const std::vector<QString> empty{kTotalRowName, QString(), QString(), kSeparatorName};
    struct Case {
        const char* part;
        std::vector<QString> names;
    };
    for (const Case& c : {Case{"4", ordered}, Case{"5", empty}}) {
        SCOPED_TRACE(c.part);
        const std::vector<SummaryRow> rows =
            LoadPartTotal(bid.dm.ADOConn, QString::fromLatin1(c.part), PartClass::Original, 9);
        EXPECT_EQ(names(rows), c.names);
        const std::vector<InciRow> inci =
            LoadInciPartTotal(bid.dm.ADOConn, QString::fromLatin1(c.part), PartClass::Original, 9);
        EXPECT_EQ(names(inci), c.names);
        // Neither part has PS or excluded rows, so "계" is fourth from the end, before the three
        // separators.
        const std::size_t total = c.names.size() - 4;
        EXPECT_EQ(rows[total].cost[3], c.names == ordered ? 600 : 0);
        EXPECT_EQ(inci[total].value[3], c.names == ordered ? 150 : 0);
    }
}

// Part 6 adds one plain row and three trailing-kind rows; after the update one of them has class
// "s" and the group 묶음 has class "G".
TEST(PartTotal, TrailingRowsTakeClassSInEitherCaseAndTheLargestMemo) {
    tv::test::BidSpec spec = tv::test::SummaryFixtureSpec();
    spec.Part(6, QStringLiteral("E"), QStringLiteral("통신공사")).Rows(QStringLiteral(R"(
        S0 본공사      |          | 식 | 1 |   | cost=10 0 0 10
        S4 가항목      |          | 식 | 1 |   | cost=100 0 0 100 | memo=가
        S4 나항목      |          | 식 | 1 |   | cost=200 0 0 200 | memo=나
        S4 묶음        |          | 식 | 1 |   | cost=1000 0 0 1000 | memo=힣
    )"));
    OpenedBid bid(spec);
    bid.dm.ADOConn.ExecScript(
        QStringLiteral("UPDATE Bid_Detail SET BD_Class = 's' WHERE BD_Name = '나항목';"
                       "UPDATE Bid_Detail SET BD_Class = 'G' WHERE BD_Name = '묶음'"));
    const std::vector<SummaryRow> rows = LoadPartTotal(bid.dm.ADOConn, QStringLiteral("6"), PartClass::Original, 9);
    // A lower-case "s" is class S as well; the group row 묶음 stays out of the PS sum and its memo.
    EXPECT_EQ(Lines(rows), (std::vector<Line>{{R::Data, QStringLiteral("본공사"), 10, 0, 0, 10},
                                              {R::Total, QStringLiteral("계"), 10, 0, 0, 10},
                                              kSep1,
                                              kSep1,
                                              kSep3,
                                              {R::Ps, QStringLiteral("미확정설계공종(PS)"), 300, 0, 0, 300}}));
    // Only 가 and 나 remain after 묶음 is left out, and the PS row takes the larger of their memos.
    EXPECT_EQ(rows.back().memo, QStringLiteral("나"));
}

// ---- incidental tables ---------------------------------------------------------------------

TEST(InciPartTotal, SumsOfEverySubcontractOfThePartPerBillRow) {
    // Subcontract 1 and 2 are on part 1, subcontract 3 on part 2; each entry is a bill code,
    // quantity and unit price.
    tv::test::BidSpec spec = tv::test::SummaryFixtureSpec();
    // 거푸집 (code 200, contract unit price 1,200) taken by two subcontracts, 관급 (500) by one;
    // a subcontract of part 2 on the same code stays out.
    tv::test::AddSubcontract(spec, 1, 1, QStringLiteral("가람건설"), {{200, 2, 700}, {500, 1, 90}});
    tv::test::AddSubcontract(spec, 2, 1, QStringLiteral("나래건설"), {{200, 1, 800}});
    tv::test::AddSubcontract(spec, 3, 2, QStringLiteral("다솜건설"), {{200, 5, 5}});
    OpenedBid bid(spec);
    const std::vector<InciRow> rows = LoadInciPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 2);
    ASSERT_EQ(rows.size(), 10u);  // four data rows, "계", three separators, PS, excluded
    const InciRow& form = rows[1];
    EXPECT_EQ(form.name, QStringLiteral("거푸집"));
    EXPECT_EQ(form.qty, QStringLiteral("3"));
    // Contract unit price 1,200 and amount 1,200 × 3 = 3,600 for the subcontracted quantity 2 + 1
    // = 3; the subcontract side sums unit prices 700 + 800 = 1,500 and amounts 2 × 700 + 1 × 800 =
    // 2,200.
    EXPECT_EQ(form.value, (std::array<long double, 4>{1200, 3600, 1500, 2200}));
    EXPECT_EQ(rows[0].qty, QString());  // 공종1: nothing subcontracted
    EXPECT_EQ(rows[0].value[1], 0);
    const long double groupPrice = *bid.built.Find(QStringLiteral("공종1"), 1)->tPrice;
    EXPECT_EQ(rows[4].role, R::Total);
    // "계" holds only 관급's single 1 × 90 subcontract on the subcontract side; 거푸집's 2,200 is a
    // level-2 figure and does not enter it.
    EXPECT_EQ(rows[4].value, (std::array<long double, 4>{groupPrice + 100, 100, 90, 90}));
    EXPECT_EQ(rows[7].name, QStringLiteral("(별도계산항목)"));
    EXPECT_EQ(rows[8].name, QStringLiteral("미확정설계공종(PS)"));
    EXPECT_EQ(rows[8].value, (std::array<long double, 4>{5000, 0, 0, 0}));
    EXPECT_EQ(rows[9].value, (std::array<long double, 4>{300, 0, 0, 0}));
    // An alternative item has no subcontracts, whatever codes the parts use.
    EXPECT_TRUE(LoadInciPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Item, 2).empty());
}

TEST(InciPartTotal, ValuesRoundedAsTheyAreShown) {
    tv::test::BidSpec spec = tv::test::SummaryFixtureSpec();
    // 1.5 m2 of 거푸집 at a unit price of 700.5: amount 1,050.75 stored cut to 1,050.
    tv::test::AddSubcontract(spec, 1, 1, QStringLiteral("가람건설"), {{200, 1.5, 700.5}});
    OpenedBid bid(spec);
    const std::vector<InciRow> rows = LoadInciPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 2);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, QStringLiteral("거푸집"));
    // The contract amount is 1,200 × 1.5 = 1,800; the subcontract unit price 700.5 shows rounded
    // as 701, while the amount 1,050.75 is the stored, cut 1,050.
    EXPECT_EQ(rows[1].value, (std::array<long double, 4>{1200, 1800, 701, 1050}));
}

// ---- grids ---------------------------------------------------------------------------------

TEST(SummaryGrid, HeaderRowsSpanAndCellTextsFollowTheRole) {
    // Three header rows: "도급금액" spans the eight amount columns, each pair below it has its own
    // heading, and text columns such as 품명 span all three header rows.
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    const BidTotalVariant& plain = *FindVariant(BidTotalVariants(), QStringLiteral("Tfrm_BidTotal"));
    tv::grid::GridModel g;
    g.setColumns(PartTotalColumns(plain));
    SetupTotalGridHeaders(g);
    FillSummaryGrid(g, LoadPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 2), true);
    EXPECT_EQ(g.fixedRows(), 3);
    const int mPrice = g.columnIndex(QStringLiteral("qz_MPrice"));
    ASSERT_NE(g.spanAt(mPrice + 7, 0), nullptr);
    EXPECT_EQ(g.spanAt(mPrice + 7, 0)->col, mPrice);  // "도급금액" over the eight amount columns
    EXPECT_EQ(g.cell(mPrice, 0), QStringLiteral("도급금액"));
    EXPECT_EQ(g.cell(mPrice + 2, 1), QStringLiteral("노무비"));
    EXPECT_EQ(g.spanAt(mPrice + 3, 1)->col, mPrice + 2);
    EXPECT_EQ(g.cell(mPrice + 6, 2), QStringLiteral("단가"));
    EXPECT_EQ(g.cell(mPrice + 7, 2), QStringLiteral("금액"));
    const int name = g.columnIndex(QStringLiteral("qz_Name"));
    EXPECT_EQ(g.spanAt(name, 2)->rowSpan, 3);  // text columns span the header rows
    EXPECT_EQ(g.cell(name, 0), QStringLiteral("품명"));
    // Unit before quantity in the plain window, quantity first in the assessed one.
    EXPECT_LT(g.columnIndex(QStringLiteral("qz_Unit")), g.columnIndex(QStringLiteral("qz_Qty")));
    const std::vector<tv::grid::ColumnSpec> est =
        PartTotalColumns(*FindVariant(BidTotalVariants(), QStringLiteral("Tfrm_BidTotal_Est")));
    // In the assessed window's columns quantity is the fourth column.
    EXPECT_EQ(est[3].name, QStringLiteral("qz_Qty"));

    // Three header rows and the ten table rows; grid row 4 is the second data row, 거푸집, indented
    // two spaces for level 2, and row 7 is "계".
    EXPECT_EQ(g.rowCount(), 3 + 10);
    EXPECT_EQ(g.cell(QStringLiteral("qz_Name"), 4), QStringLiteral("  거푸집"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_Level"), 4), QStringLiteral("2"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), 4), QStringLiteral("3,600"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_ECost"), 4), QStringLiteral("0"));  // a data row's zero
    EXPECT_EQ(g.cell(QStringLiteral("qz_TPrice"), 4), QString());           // prices always empty
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), 7), QStringLiteral("8,300"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_Level"), 7), QString());
    // On a data row a zero shows as "0", on a separator as empty text.
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), 8), QString());  // a separator's zero
    EXPECT_EQ(g.cell(QStringLiteral("qz_Name"), 10), QStringLiteral("(별도계산항목)"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_Memo"), 11), QStringLiteral("PS메모"));
}

TEST(SummaryGrid, IncidentalHeaderAndEmptyZeros) {
    tv::test::BidSpec spec = tv::test::SummaryFixtureSpec();
    tv::test::AddSubcontract(spec, 1, 1, QStringLiteral("가람건설"), {{200, 2, 700}});
    OpenedBid bid(spec);
    tv::grid::GridModel g;
    g.setColumns(InciTotalColumns());
    SetupTotalGridHeaders(g);
    FillInciGrid(g, LoadInciPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 2));
    // The incidental grid has two header rows, with "도급" and "하도급" over their pairs of amount
    // columns.
    EXPECT_EQ(g.fixedRows(), 2);
    const int c = g.columnIndex(QStringLiteral("BD_TPrice"));
    EXPECT_EQ(g.cell(c, 0), QStringLiteral("도급"));
    EXPECT_EQ(g.cell(c + 2, 0), QStringLiteral("하도급"));
    EXPECT_EQ(g.cell(c + 1, 1), QStringLiteral("합계금액"));
    EXPECT_EQ(g.spanAt(g.columnIndex(QStringLiteral("qz_Qty")), 1)->rowSpan, 2);
    EXPECT_EQ(g.cell(QStringLiteral("qz_Name"), 3), QStringLiteral("  거푸집"));
    // 거푸집's contract amount is 1,200 × 2 = 2,400 and its subcontract amount 2 × 700 = 1,400.
    EXPECT_EQ(g.cell(QStringLiteral("BD_TCost"), 3), QStringLiteral("2,400"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), 3), QStringLiteral("1,400"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), 2), QString());  // zero shows empty
}

// Flattens every cell row by row, headers included, so two grids compare as one list.
QStringList Cells(const tv::grid::GridModel& g) {
    QStringList out;
    for (int row = 0; row < g.rowCount(); ++row)
        for (int col = 0; col < g.columnCount(); ++col) out << g.cell(col, row);
    return out;
}

// Rows taken into the grid as they are read give the grid of the whole table; lone separators
// are held back, and a read that fails half-way leaves one empty row.
TEST(SummaryGrid, FilledRowByRowAsTheTableIsRead) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    const BidTotalVariant& plain = *FindVariant(BidTotalVariants(), QStringLiteral("Tfrm_BidTotal"));
    // Each part is filled twice, with and without dropping lone separators, and the streamed grid
    // must match the grid filled from the whole vector in every cell.
    for (const char* part : {"1", "2"}) {  // part 1 has a PS row, part 2 none
        for (const bool drop : {false, true}) {
            tv::grid::GridModel whole, streamed;
            for (tv::grid::GridModel* g : {&whole, &streamed}) {
                g->setColumns(PartTotalColumns(plain));
                SetupTotalGridHeaders(*g);
            }
            std::vector<SummaryRow> rows = LoadPartTotal(bid.dm.ADOConn, QLatin1String(part), PartClass::Original, 2);
            if (drop) DropLoneSeparators(rows);
            FillSummaryGrid(whole, rows, true);
            // The filler's last argument tells it to hold back separators that nothing follows,
            // matching DropLoneSeparators on the whole vector.
            SummaryGridFiller fill(streamed, true, drop);
            ReadPartTotal(bid.dm.ADOConn, QLatin1String(part), PartClass::Original, 2, fill.Sink());
            fill.Finish();
            EXPECT_EQ(Cells(streamed), Cells(whole)) << part << drop;
        }
    }
    tv::grid::GridModel inciWhole, inciStreamed;
    for (tv::grid::GridModel* g : {&inciWhole, &inciStreamed}) {
        g->setColumns(InciTotalColumns());
        SetupTotalGridHeaders(*g);
    }
    FillInciGrid(inciWhole, LoadInciPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 2));
    {
        InciGridFiller fill(inciStreamed);
        ReadInciPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 2, fill.Sink());
        fill.Finish();
    }
    EXPECT_EQ(Cells(inciStreamed), Cells(inciWhole));

    tv::grid::GridModel failed;
    failed.setColumns(PartTotalColumns(plain));
    SetupTotalGridHeaders(failed);
    const int headers = failed.fixedRows();
    try {
        SummaryGridFiller fill(failed, true);
        int taken = 0;
        // The sink is a pair of callbacks: the first gets the row count before any row, the second
        // each row in turn; throwing on the third row stops the read half-way.
        ReadPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, 2,
                      {[&](std::size_t n) { fill.Reserve(n); },
                       [&](SummaryRow& r) {
                           if (++taken == 3) throw std::runtime_error("read failed");
                           fill.Add(r);
                       }});
        // Reached only if the read finished without throwing.
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error&) {
    }
    // After the failed read the grid keeps its headers and one empty row, with none of the two
    // rows already added.
    EXPECT_EQ(failed.rowCount(), headers + 1);
    EXPECT_EQ(failed.cell(QStringLiteral("qz_Name"), headers), QString());
}

// With no parts the list keeps its single header row and one blank data row.
TEST(SummaryGrid, EmptyPartListKeepsOneBlankRow) {
    tv::grid::GridModel g;
    g.setColumns(PartListColumns());
    FillPartList(g, {});
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(QStringLiteral("qz_Cd"), 1), QString());
}
