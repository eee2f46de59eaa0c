// The assessment summary with its 110 % / 65 % test, the rows of a work type, the reason-paper
// list and the same-origin list.
#include "BillFixture.h"
#include "data/bill/BillAssessment.h"

using namespace tv::bill;
using billtest::BillBid;

namespace {

// Survey amounts: types 1 to 4 of 1,000,000 (so 1,100,000 is exactly 110 %), 9 of 10, 100 of
// 100; type 12 has none. Type 2 has two reason papers on w2b, type 4 none.
tv::test::BidSpec AssessedBid(const QString& fileVer = QStringLiteral("6.5")) {
    // Part 1 holds one row per work type under a group row, and part 2 adds one more type-2 row,
    // so sums must cross parts. The S digit is the row kind and the last cost figure is the amount
    // summed; only kind 0 counts toward the direct construction cost.
    tv::test::BidSpec bid;
    // File version 6.5 is the default. Callers pass 4 or 3 to open the same rows in the older
    // formats, and 3 has no estimate tables.
    bid.FileVer(fileVer).Kind(QStringLiteral("1")).Mode(tv::test::PriceMode::Entered);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축")).Rows(QStringLiteral(R"(
        G0 공종 | | 식 | 1 | | gj=0 | cost=0 0 0 0
          S0 w1 | | 식 | 1 | | gj=1 | cost=0 0 0 1100000
          S0 w2a | | 식 | 1 | | gj=2 | cost=0 0 0 1000000 | ori=ORI1
          S0 w2b | 규격 | m | 2.5 | 1234.25 0 0 | gj=2 | cost=0 0 0 100001 | ori=ORI1 | memo=주요자재
          S0 w3 | | 식 | 1 | | gj=3 | cost=0 0 0 650000
          S0 w4 | | 식 | 1 | | gj=4 | cost=0 0 0 649999
          S0 w12 | | 식 | 1 | | gj=12 | cost=0 0 0 5000
          S0 w100 | | 식 | 1 | | gj=100 | cost=0 0 0 200
          S0 w999 | | 식 | 1 | | gj=999 | cost=0 0 0 1
          S5 wB | | 식 | 1 | | gj=B | cost=0 0 0 300
          S0 w1A | | 식 | 1 | | gj=1A | cost=0 0 0 7
          S0 w9 | | 식 | 1 | | gj=9 | cost=0 0 0 10
          S4 w4ps | | 식 | 1 | | gj=0 | ori=ORI1 | memo=메모 | cost=0 0 0 0
          S0 wx | | 식 | 1 | | gj=0 | ori=XQB0001 | cost=0 0 0 0
          S0 wx2 | | 식 | 1 | | gj=0 | ori=xqb0001 | cost=0 0 0 0
          S0 wsun | | 식 | 1 | | gj=0 | ori=ORI1 | cost=0 0 0 0
    )"));
    // v2 has zero cost but shares work type 2 and ORI1 with w2a. Type 2 therefore has three detail
    // rows while its sum stays 1,100,001, and the same-origin list can show that rows of another
    // part are left out.
    bid.Part(2, QStringLiteral("B"), QStringLiteral("토목")).Rows(QStringLiteral(R"(
        S0 v2 | | 식 | 1 | | gj=2 | cost=0 0 0 0 | ori=ORI1
    )"));
    std::vector<tv::test::EstimateRow> est;
    // An estimate row carries a work type and four amounts, the last being the survey amount. Type
    // 12 gets no estimate row, so its ratio test is skipped.
    for (const char* gj : {"1", "2", "3", "4"}) est.push_back({QLatin1String(gj), 0, 0, 0, 1000000});
    est.push_back({QStringLiteral("9"), 0, 0, 0, 10});
    est.push_back({QStringLiteral("100"), 0, 0, 0, 100});
    bid.estimates = est;
    // Both papers point at a single detail row and record work type 2. Only that row's reason cell
    // and type 2's summary row read as registered, while type 4 reads as unregistered.
    for (qint64 no : {1, 2}) {
        tv::test::ReasonPaperRow p;
        p.brNo = no;
        p.bpCd = 1;
        p.detailCd = 400;  // w2b
        p.estimateGJ = QStringLiteral("2");
        p.title =
            no == 1 ? QStringLiteral("장비조합의 변경에 의한 절감") : QStringLiteral("기타 특별한 사유에 의한 절감");
        bid.reasonPapers.push_back(p);
    }
    return bid;
}

// wsun becomes a sundry-expense row, which no list shows.
void MakeSundry(BillBid& bid) {
    // wsun shares ORI1 with w2a, so setting kind '6' after the build lets the same-origin test
    // show that this kind is dropped.
    bid.Exec(QStringLiteral("UPDATE Bid_Detail SET BD_Kind = '6' WHERE BD_Name = 'wsun';"));
}

// Linear search by code that returns nullptr when the code is missing. The pointer points into
// rows and lives only as long as that vector.
const SummaryRow* Row(const std::vector<SummaryRow>& rows, const char* code) {
    for (const SummaryRow& r : rows)
        if (r.code == QLatin1String(code)) return &r;
    return nullptr;
}

// Codes are kept in the order SummaryRows returned them, so comparing the list also checks the
// sort.
QStringList Codes(const std::vector<SummaryRow>& rows) {
    QStringList codes;
    for (const SummaryRow& r : rows) codes << r.code;
    return codes;
}

}  // namespace

// The expected answer is true when the priced sum is above 110 % or below 65 % of the survey
// amount, and false inside or exactly on either bound. There is no answer at all when the survey
// amount is 0 or too small to use.
TEST(Assessment, ReasonPaperTestBoundaries) {
    struct Case {
        // These are long double literals, so values such as 1.1 and 0.00001 reach NeedsReasonPaper
        // without a trip through double.
        long double sum, survey;
        std::optional<bool> needed;
    };
    const Case cases[] = {
        {110, 100, false},  // exactly 110 %
        {1.1L, 1, false},   // 110 % although 1.1 / 1 x 100 is not 110 in binary
        {110.0001L, 100, true},
        {1100001, 1000000, true},  // 110.0001 %
        {65, 100, false},          // exactly 65 %
        {0.65L, 1, false},
        {64.9999L, 100, true},
        {649999, 1000000, true},  // 64.9999 %
        {100, 100, false},
        {0, 100, true},                      // nothing priced: 0 %
        {100, 0, std::nullopt},              // no survey amount: no test
        {0.00001L, 0.00004L, std::nullopt},  // both below the fixed-point unit
    };
    // The streamed pair names the failing case, since the table has no labels.
    for (const Case& c : cases)
        EXPECT_EQ(NeedsReasonPaper(c.sum, c.survey), c.needed) << double(c.sum) << " / " << double(c.survey);

    // FormatRatio keeps at most four decimals and rounds the fourth: 0.000285289 gives 0.0003 and
    // 31.381785669 gives 31.3818. It drops trailing zeros and puts no thousands separator in the
    // whole part.
    EXPECT_EQ(FormatRatio(1234.5L), QStringLiteral("1234.5%"));
    EXPECT_EQ(FormatRatio(110), QStringLiteral("110%"));
    EXPECT_EQ(FormatRatio(31.381785669L), QStringLiteral("31.3818%"));
    EXPECT_EQ(FormatRatio(0.000285289L), QStringLiteral("0.0003%"));
    EXPECT_EQ(FormatRatio(12345.67891L), QStringLiteral("12345.6789%"));
}

TEST(Assessment, SummaryListsWorkTypesWithTheirTestAndReasonStatus) {
    BillBid bid(AssessedBid());
    BillAssessment a(billtest::Variant(BillVariant::kEstVer6), bid.dm);
    // This cost is the base of every estimate ratio and is passed into SummaryRows. The refill
    // test passes 0 to reach the zero case.
    const long double direct = a.LoadDirectConstructionCost();
    // 1,100,000 + 1,000,000 + 100,001 + 650,000 + 649,999 + 5,000 + 200 + 1 + 7 + 10 = 3,505,218.
    // wB (kind 5, 300) and w4ps (kind 4) are not counted.
    EXPECT_EQ(double(direct), 3505218.0);  // item rows of kind 0

    // The listed codes are expected in numeric order (9, 12, 100), with 1A after them.
    const std::vector<SummaryRow> rows = a.SummaryRows(direct);
    // "100" lies between "1" and "99" as text; "999", "0" and "B" do not; 1A last.
    EXPECT_EQ(Codes(rows), (QStringList{"1", "2", "3", "4", "9", "12", "100", "1A"}));

    struct Case {
        const char* code;
        const char* sumRatio;
        const char* yn;
        const char* reason;
    };
    // 사유서첨부필요 marks a type that needs a reason paper, and 등록 / 미등록 tell whether one is on file.
    // Types 1 (1,100,000) and 3 (650,000) sit exactly on the bounds, so they pass.
    const Case cases[] = {
        {"1", "110%", "", ""},
        {"2", "110.0001%", "사유서첨부필요", "등록"},
        {"3", "65%", "", ""},
        {"4", "64.9999%", "사유서첨부필요", "미등록"},
        {"9", "100%", "", ""},
        {"12", "", "", ""},  // no survey amount
        {"100", "200%", "사유서첨부필요", "미등록"},
    };
    // Each expected type must be present before its cells are read. For ordinary types, workType
    // repeats the code.
    for (const Case& c : cases) {
        const SummaryRow* r = Row(rows, c.code);
        ASSERT_TRUE(r) << c.code;
        EXPECT_EQ(r->workType, QLatin1String(c.code));
        EXPECT_EQ(r->sumRatio, QString::fromUtf8(c.sumRatio)) << c.code;
        EXPECT_EQ(r->yn, QString::fromUtf8(c.yn)) << c.code;
        EXPECT_EQ(r->reason, QString::fromUtf8(c.reason)) << c.code;
    }
    // 1,000,000 (w2a) + 100,001 (w2b) + 0 (v2 of part 2): the sum covers every part.
    EXPECT_EQ(Row(rows, "2")->sumTCost, QStringLiteral("1,100,001"));
    EXPECT_EQ(Row(rows, "2")->sumTSCost, QStringLiteral("1,000,000"));
    // 1,100,001 / 3,505,218 x 100 = 31.38178..., shown to four places.
    EXPECT_EQ(Row(rows, "2")->estimateRatio, QStringLiteral("31.3818%"));
    // Type 12 has no estimate row, so its survey amount reads 0 rather than empty.
    EXPECT_EQ(Row(rows, "12")->sumTSCost, QStringLiteral("0"));
    // 5,000 / 3,505,218 x 100 = 0.14264..., so the estimate ratio is given even without a survey
    // amount.
    EXPECT_EQ(Row(rows, "12")->estimateRatio, QStringLiteral("0.1426%"));
    // 1A is listed but labelled 심사제외 (excluded from assessment) and gets no ratios or status.
    const SummaryRow* other = Row(rows, "1A");
    EXPECT_EQ(other->workType, QStringLiteral("심사제외"));
    EXPECT_TRUE(other->estimateRatio.isEmpty() && other->sumRatio.isEmpty() && other->yn.isEmpty());
}

TEST(Assessment, OlderGenerationsListBCDByCodeAndVer2ShowsNoSurvey) {
    // One bid serves both blocks because nothing here writes to the database.
    BillBid bid(AssessedBid(QStringLiteral("4")));
    {
        BillAssessment a(billtest::Variant(BillVariant::kEst), bid.dm);
        const std::vector<SummaryRow> rows = a.SummaryRows(a.LoadDirectConstructionCost());
        // Under kEst, 999 and B join the list after 100 and before 1A.
        EXPECT_EQ(Codes(rows), (QStringList{"1", "2", "3", "4", "9", "12", "100", "999", "B", "1A"}));
        const SummaryRow* b = Row(rows, "B");
        // B is labelled 간접노무비 (indirect labour cost). It shows wB's 300 even though kind 5 is
        // outside the direct cost, and it gets no ratio or status.
        EXPECT_EQ(b->workType, QStringLiteral("간접노무비"));
        EXPECT_EQ(b->sumTCost, QStringLiteral("300"));
        EXPECT_TRUE(b->estimateRatio.isEmpty() && b->yn.isEmpty());

        // The rows of the work type are read by its code, not by the label shown.
        tv::grid::GridModel summary, details;
        // Data rows start at 1, so grid row 9 holds B, the ninth listed code.
        summary.setColumns(billtest::Variant(BillVariant::kEst).grids.summary);
        a.LoadEstimateGJSummary(summary, a.LoadDirectConstructionCost());
        ASSERT_EQ(summary.cell(QStringLiteral("qz_EstimateGJ"), 9), QStringLiteral("간접노무비"));
        details.setColumns(billtest::Variant(BillVariant::kEst).grids.estDetail);
        // The return value is the number of rows filled; wB is the only row of type B.
        ASSERT_EQ(a.LoadEstimateGJDetails(details, summary.cell(QStringLiteral("BD_EstimateGJ"), 9)), 1);
        EXPECT_EQ(details.cell(QStringLiteral("BD_Name"), 1), QStringLiteral("wB"));
        EXPECT_EQ(details.cell(QStringLiteral("qz_EstimateGJ"), 1), QStringLiteral("간접노무비"));
    }
    {
        // Ver2 shows three columns plus the hidden code. It still lists all ten codes but has no
        // status column.
        const BillVariant& v2 = billtest::Variant(BillVariant::kEstVer2);
        BillAssessment a(v2, bid.dm);
        tv::grid::GridModel summary;
        summary.setColumns(v2.grids.summary);
        EXPECT_EQ(a.LoadEstimateGJSummary(summary, a.LoadDirectConstructionCost()), 10);
        EXPECT_EQ(summary.columnCount(), 4);  // three shown and the hidden code
        EXPECT_EQ(summary.cell(QStringLiteral("qz_EstimateRatio"), 2), QStringLiteral("31.3818%"));
        // Reading a column the grid lacks gives kMissingColumnText, which tells an absent column
        // apart from an empty cell.
        EXPECT_EQ(summary.cell(QStringLiteral("qz_YN"), 2), tv::grid::kMissingColumnText);
    }
}

TEST(Assessment, RefillClearsCellsOfTheEarlierFillAndZeroDirectCostIsShown) {
    BillBid bid(AssessedBid());
    const BillVariant& v = billtest::Variant(BillVariant::kEstVer6);
    BillAssessment a(v, bid.dm);
    tv::grid::GridModel grid;
    grid.setColumns(v.grids.summary);
    // The first fill uses the real direct cost and sets type 2's reason cell, so the second fill
    // has something to clear.
    ASSERT_EQ(a.LoadEstimateGJSummary(grid, a.LoadDirectConstructionCost()), 8);
    ASSERT_EQ(grid.cell(QStringLiteral("qz_Reason"), 2), QStringLiteral("등록"));

    // A refill with direct cost 0 must overwrite every listed row. The estimate ratio becomes
    // 직접공사비가 0 (direct construction cost is 0), the sum ratio becomes 0, and status and reason
    // cells are emptied instead of keeping the first fill's values.
    ASSERT_EQ(a.LoadEstimateGJSummary(grid, 0), 8);
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(grid.cell(QStringLiteral("qz_EstimateRatio"), row), QStringLiteral("직접공사비가 0"));
        EXPECT_EQ(grid.cell(QStringLiteral("qz_SumRatio"), row), QStringLiteral("0"));
        EXPECT_EQ(grid.cell(QStringLiteral("qz_YN"), row), QString());
        EXPECT_EQ(grid.cell(QStringLiteral("qz_Reason"), row), QString());
    }

    // A bid without any listed work type keeps one empty row.
    bid.Exec(QStringLiteral("UPDATE Bid_Detail SET BD_EstimateGJ = '0';"));
    // With every BD_EstimateGJ set to '0', no type qualifies. The count is 0 and rowCount 2 means
    // a single blank data row remains.
    EXPECT_EQ(a.LoadEstimateGJSummary(grid, 0), 0);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(QStringLiteral("qz_EstimateGJ"), 1), QString());
}

TEST(Assessment, RowsOfAWorkTypeAndTheirReasonPapers) {
    BillBid bid(AssessedBid());
    const BillVariant& v = billtest::Variant(BillVariant::kEstVer6);
    BillAssessment a(v, bid.dm);
    tv::grid::GridModel details, list;
    details.setColumns(v.grids.estDetail);
    // The reason-paper list uses its own column set from ReasonListColumns, not one taken from the
    // variant.
    list.setColumns(ReasonListColumns());

    ASSERT_EQ(a.LoadEstimateGJDetails(details, QStringLiteral("2")), 3);
    // By part, then detail code: part 1's w2a (300), w2b (400), then part 2's v2 (100).
    EXPECT_EQ(details.cell(QStringLiteral("BD_Name"), 1), QStringLiteral("w2a"));
    EXPECT_EQ(details.cell(QStringLiteral("BD_Name"), 2), QStringLiteral("w2b"));
    EXPECT_EQ(details.cell(QStringLiteral("BD_Name"), 3), QStringLiteral("v2"));
    EXPECT_EQ(details.cell(QStringLiteral("qz_PartName"), 3), QStringLiteral("토목"));
    // Quantity shows as stored, the unit price gets separators and two decimals, and the amount
    // gets separators.
    EXPECT_EQ(details.cell(QStringLiteral("BD_Qty"), 2), QStringLiteral("2.5"));
    EXPECT_EQ(details.cell(QStringLiteral("BD_MPrice"), 2), QStringLiteral("1,234.25"));
    EXPECT_EQ(details.cell(QStringLiteral("BD_TCost"), 2), QStringLiteral("100,001"));
    // The reason cell is per row: only w2b, which both papers point at, reads 등록.
    EXPECT_EQ(details.cell(QStringLiteral("BD_Reason"), 1), QString());
    EXPECT_EQ(details.cell(QStringLiteral("BD_Reason"), 2), QStringLiteral("등록"));

    // The middle argument is a details row. Row 2 (w2b) lists its two papers by number and title,
    // and row 1 (w2a) lists none.
    EXPECT_EQ(a.LoadReasonPaperTitles(details, 2, list), 2);
    EXPECT_EQ(list.cell(QStringLiteral("BR_No"), 1), QStringLiteral("1"));
    EXPECT_EQ(list.cell(QStringLiteral("BR_Title"), 2), QStringLiteral("기타 특별한 사유에 의한 절감"));
    EXPECT_EQ(a.LoadReasonPaperTitles(details, 1, list), 0);

    // An unknown type returns 0 and leaves one blank row, clearing the three rows of the earlier
    // fill.
    EXPECT_EQ(a.LoadEstimateGJDetails(details, QStringLiteral("77")), 0);
    EXPECT_EQ(details.rowCount(), 2);
    EXPECT_EQ(details.cell(QStringLiteral("BD_Name"), 1), QString());
}

TEST(Assessment, FormatThreeFileWithoutEstimateTablesStillFills) {
    // File version 3 has no estimate tables, so every assessment read below must still fill
    // instead of failing.
    BillBid bid(AssessedBid(QStringLiteral("3")));
    const BillVariant& v = billtest::Variant(BillVariant::kEst);
    BillAssessment a(v, bid.dm);
    EXPECT_FALSE(a.HasEstimateTables());
    const std::vector<SummaryRow> rows = a.SummaryRows(a.LoadDirectConstructionCost());
    // All ten codes still appear, every survey amount reads 0, and no ratio test or reason status
    // is given.
    ASSERT_EQ(rows.size(), 10u);
    for (const SummaryRow& r : rows) {
        EXPECT_EQ(r.sumTSCost, QStringLiteral("0"));
        EXPECT_TRUE(r.sumRatio.isEmpty() && r.yn.isEmpty() && r.reason.isEmpty()) << r.code.toStdString();
    }
    tv::grid::GridModel details, list;
    details.setColumns(v.grids.estDetail);
    list.setColumns(ReasonListColumns());
    // Details still list type 2's three rows, but no row shows a paper and no titles can be
    // listed.
    ASSERT_EQ(a.LoadEstimateGJDetails(details, QStringLiteral("2")), 3);
    EXPECT_EQ(details.cell(QStringLiteral("BD_Reason"), 2), QString());
    EXPECT_EQ(a.LoadReasonPaperTitles(details, 2, list), 0);
}

TEST(Assessment, SameOriginListShowsOtherRowsOfThePartWithTheCode) {
    // Each variant gets a fresh bid because MakeSundry writes to the database.
    for (const QString& name : {BillVariant::kEstVer6, BillVariant::kEstVer5, BillVariant::kEstVer2}) {
        SCOPED_TRACE(name.toStdString());
        BillBid bid(AssessedBid());
        MakeSundry(bid);
        const BillVariant& v = billtest::Variant(name);
        auto grid = billtest::PartGrid(v, bid);
        tv::grid::GridModel same;
        same.setColumns(SameOriginColumns());
        same.setFixedColumns(6);
        BillAssessment a(v, bid.dm);
        // Finds the part-grid row of the named detail row and loads the rows sharing its origin
        // code into same, returning how many were listed.
        auto load = [&](const char* row) {
            return a.LoadSameOriginCodeRows(*grid, FindDetailRow(*grid, bid.Code(QString::fromUtf8(row))), same);
        };
        // Variants without the same-origin list give 0 for any row.
        if (!v.layout.sameOriginList) {
            EXPECT_EQ(load("w2a"), 0);
            continue;
        }
        // Not the row itself, not part 2, not the sundry-expense row.
        ASSERT_EQ(load("w2a"), 2);
        // Names in this list are indented by two spaces.
        EXPECT_EQ(same.cell(QStringLiteral("BD_Name"), 1), QStringLiteral("  w2b"));
        EXPECT_EQ(same.cell(QStringLiteral("BD_Name"), 2), QStringLiteral("  w4ps"));
        const bool ver6 = name == BillVariant::kEstVer6;
        // Ver6 shows the price rounded to one decimal and the others show 1,234.25. The raw
        // BD_MPrice column keeps 1234.25 unformatted in every variant.
        EXPECT_EQ(same.cell(QStringLiteral("qz_MPrice"), 1),
                  ver6 ? QStringLiteral("1,234.3") : QStringLiteral("1,234.25"));
        EXPECT_EQ(same.cell(QStringLiteral("BD_MPrice"), 1), QStringLiteral("1234.25"));
        // In Ver6, w2b's memo gets a trailing space where the others show nothing. For the kind-4
        // row w4ps, Ver6 gives only the 미확정 설계 공종(PS) label, while the others append the row's
        // memo.
        EXPECT_EQ(same.cell(QStringLiteral("BD_Memo"), 1), ver6 ? QStringLiteral("주요자재 ") : QString());
        EXPECT_EQ(same.cell(QStringLiteral("BD_Memo"), 2),
                  ver6 ? QStringLiteral("미확정 설계 공종(PS)") : QStringLiteral("미확정 설계 공종(PS), 메모"));
        // qz_EstimateGJ shows the work type's code, not a label.
        EXPECT_EQ(same.cell(QStringLiteral("qz_EstimateGJ"), 1), QStringLiteral("2"));

        EXPECT_EQ(load("wx"), 0);  // an XQB0 code, in any letter case, has no list
        EXPECT_EQ(load("wx2"), 0);
        // w1 has no origin code, so there is nothing to match.
        EXPECT_EQ(load("w1"), 0);  // no code
        // The empty loads leave one blank data row instead of the two rows from w2a.
        EXPECT_EQ(same.rowCount(), 2);
    }
}
