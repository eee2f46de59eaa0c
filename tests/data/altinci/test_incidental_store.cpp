// The subcontract store: codes, splits against the available quantity, prices and the group
// sums they keep, provided material, the sundry check, the list sums and deletion.
#include "InciPreset.h"
#include "IncidentalFixture.h"
#include "data/altinci/IncidentalReportData.h"
#include "data/altinci/IncidentalStore.h"
#include "data/u_SysLib.h"

#include <gtest/gtest.h>

using namespace tv::altinci;
using incitest::InciBid;
using incitest::Stored;

namespace {

// The part every subcontract in these tests is made under; LoadMaster gives it back as bpCd.
const QString P1 = QStringLiteral("1");

// Runs a change that must be refused; answers its message.
template <class F>
QString Refusal(F&& change) {
    // Any tv::data::RuleError counts as a refusal, and the answer is its Text(), so callers can
    // compare the exact message or only check that one came.
    try {
        change();
    } catch (const tv::data::RuleError& e) {  // IncidentalError, or the range rule's RangeFault
        return e.Text();
    }
    // ADD_FAILURE is non-fatal, so the test goes on; the empty text returned here also fails the
    // callers' isEmpty checks.
    ADD_FAILURE() << "not refused";
    return {};
}

}  // namespace

// A store with no subcontracts starts at 1, and a new master starts with no company name and 0
// excepted.
TEST(IncidentalStore, NewSubcontractCodeIsOneThenTheLargestOfAllPartsPlusOne) {
    InciBid bid;
    EXPECT_EQ(NextSubcontractCode(bid.dm), 1);
    EXPECT_EQ(InsertSubcontract(bid.dm, P1), QStringLiteral("1"));
    // This raw row sits under part 2, yet it still sets the next code for part 1: the largest code
    // 7, plus 1, gives 8.
    bid.Exec(QStringLiteral("INSERT INTO Incidental_Master (IM_Cd, BP_Cd) VALUES (7, 2)"));
    EXPECT_EQ(InsertSubcontract(bid.dm, P1), QStringLiteral("8"));
    const MasterValues m = LoadMaster(bid.dm, QStringLiteral("8"));
    EXPECT_EQ(m.bpCd, P1);
    EXPECT_EQ(m.coName, QString());
    EXPECT_EQ(m.exceptMoney, 0);
}

// Splitting an item adds the item row and any group rows above it that are not there yet, in code
// order.
TEST(IncidentalStore, FirstSplitInsertsTheRowAndEveryMissingAncestor) {
    InciBid bid;
    const QString im = InsertSubcontract(bid.dm, P1);
    SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("4"));
    EXPECT_EQ(bid.Codes(im), (QList<int>{100, 200, 300}));
    EXPECT_EQ(*bid.Row(im, 200), (Stored{1, 0, 0, QStringLiteral("0"), QString()}));  // the bill's quantity
    EXPECT_EQ(bid.Row(im, 300)->qty, 4);
    // 400 shares its groups with 300, so only 400 itself is added.
    SetQuantity(bid.dm, P1, im, QStringLiteral("400"), QStringLiteral("5"));
    EXPECT_EQ(bid.Codes(im), (QList<int>{100, 200, 300, 400}));
    // 600 sits under group 500, which has no row yet, so both are added.
    SetQuantity(bid.dm, P1, im, QStringLiteral("600"), QStringLiteral("2"));
    EXPECT_EQ(bid.Codes(im), (QList<int>{100, 200, 300, 400, 500, 600}));
}

// One quantity entry: the state it starts from, the text typed, whether it goes through, and what
// stays available afterwards.
struct QuantityCase {
    const char* name;
    int code;            // 300: whole 10; 400: whole 10.5
    const char* others;  // what another subcontract of the part holds ("" none)
    const char* before;  // this subcontract's split before ("" none)
    const char* typed;
    bool accepted;
    // Checked after the entry whether it was taken or refused; for a refusal it equals the
    // quantity available before.
    double availableAfter;
};

class QuantityEntry : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(QuantityEntry, StaysWithinTheWholeQuantityOfEverySubcontract) {
    const QuantityCase& c = GetParam();
    InciBid bid;
    const QString im = InsertSubcontract(bid.dm, P1);
    // A second subcontract of the same part competes for the same whole quantity.
    const QString other = InsertSubcontract(bid.dm, P1);
    const QString code = QString::number(c.code);
    if (*c.others) SetQuantity(bid.dm, P1, other, code, QString::fromLatin1(c.others));
    if (*c.before) SetQuantity(bid.dm, P1, im, code, QString::fromLatin1(c.before));
    // Snapshot of the store, so a refusal can be shown to change nothing.
    const QString before = bid.Dump();
    const QString typed = QString::fromUtf8(c.typed);
    if (c.accepted) {
        EXPECT_NO_THROW(SetQuantity(bid.dm, P1, im, code, typed));
    } else {
        EXPECT_FALSE(Refusal([&] { SetQuantity(bid.dm, P1, im, code, typed); }).isEmpty());
        EXPECT_EQ(bid.Dump(), before);
    }
    // Available is the whole less every split of the part, with this subcontract's old split
    // replaced, not added to: for RaiseOwnSplitFiveToEight, 10 − 8 = 2.
    EXPECT_DOUBLE_EQ(double(AvailableQuantity(bid.dm, P1, code)), c.availableAfter);
}

// Worked cases: other holds 6 of 10, so 5 is refused and 4 takes the rest; "1,234" is read as
// 1,234, which is more than 10; "", like "0", drops a split of 5 and frees all 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuantityEntry,
    ::testing::Values(QuantityCase{"EqualToAvailable", 300, "", "", "10", true, 0},
                      QuantityCase{"OneUnitMoreRefused", 300, "", "", "11", false, 10},
                      QuantityCase{"RaiseOwnSplitFiveToEight", 300, "", "5", "8", true, 2},
                      QuantityCase{"LowerOwnSplitFiveToThree", 300, "", "5", "3", true, 7},
                      QuantityCase{"OtherHoldsSixRefusesFive", 300, "6", "", "5", false, 4},
                      QuantityCase{"OtherHoldsSixTakesFour", 300, "6", "", "4", true, 0},
                      QuantityCase{"FractionalWholeTakenWhole", 400, "", "", "10.5", true, 0},
                      QuantityCase{"FractionalWholeRoundedUpRefused", 400, "", "", "11", false, 10.5},
                      QuantityCase{"ThousandsSeparatorReadAsNumber", 300, "", "", "1,234", false, 10},
                      QuantityCase{"NegativeRefused", 300, "", "", "-3", false, 10},
                      QuantityCase{"NoNumberRefused", 300, "", "", "3개", false, 10},
                      QuantityCase{"QuotedTextRefused", 300, "", "", "1); DELETE FROM Bid_Detail; --", false, 10},
                      QuantityCase{"BackToZeroFreesTheSplit", 300, "", "5", "0", true, 10},
                      QuantityCase{"EmptyCountsAsZero", 300, "", "5", "", true, 10}),
    [](const ::testing::TestParamInfo<QuantityCase>& info) { return std::string(info.param.name); });

// 10.5 on code 300, whose whole is 10, gives this exact message.
TEST(IncidentalStore, ExcessQuantityIsRefusedWithTheTwoLineMessage) {
    InciBid bid;
    const QString im = InsertSubcontract(bid.dm, P1);
    EXPECT_EQ(Refusal([&] { SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("10.5")); }),
              QStringLiteral("하도급가능 수량 초과.\n하도급수량이 원도급 총수량보다 적게 넣어주세요."));
}

// Prices on 거푸집 (qty 4), 철근가공조립 (qty 10.5) and 레미콘 타설 (qty 4, under the kind-"3"
// group 관급자재): every group keeps the sum of its items, up to the top, kind "3" or not.
TEST(IncidentalStore, PricesKeepEveryGroupEqualToTheSumOfItsItems) {
    InciBid bid;
    const QString im = InsertSubcontract(bid.dm, P1);
    SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("4"));
    SetQuantity(bid.dm, P1, im, QStringLiteral("400"), QStringLiteral("10.5"));
    SetQuantity(bid.dm, P1, im, QStringLiteral("600"), QStringLiteral("4"));
    SetPrice(bid.dm, im, QStringLiteral("300"), 900);
    // 10.5 × 1,234.5 = 12,962.25, stored as 12,962; the delta is the item's change in amount, from
    // 0.
    const ChangeResult r = SetPrice(bid.dm, im, QStringLiteral("400"), 1234.5);  // 12,962.25
    EXPECT_EQ(double(r.delta), 12962);
    SetPrice(bid.dm, im, QStringLiteral("600"), 450);
    EXPECT_EQ(*bid.Row(im, 300), (Stored{4, 900, 3600, QStringLiteral("0"), QString()}));
    EXPECT_EQ(*bid.Row(im, 400), (Stored{10.5, 1234.5, 12962, QStringLiteral("0"), QString()}));
    // The items under 200: 3,600 + 12,962 = 16,562.
    EXPECT_EQ(*bid.Row(im, 200), (Stored{1, 16562, 16562, QStringLiteral("0"), QString()}));
    EXPECT_EQ(*bid.Row(im, 500), (Stored{1, 1800, 1800, QStringLiteral("3"), QString()}));
    // The top row adds the kind-"3" group: 16,562 + 1,800 = 18,362.
    EXPECT_EQ(*bid.Row(im, 100), (Stored{1, 18362, 18362, QStringLiteral("0"), QString()}));

    // A price of 0 keeps the row but drops its 3,600 from 200 and 100: 12,962 and 14,762.
    SetPrice(bid.dm, im, QStringLiteral("300"), 0);
    EXPECT_EQ(bid.Cost(im, 300), 0);
    EXPECT_EQ(bid.Cost(im, 200), 12962);
    EXPECT_EQ(bid.Cost(im, 500), 1800);
    EXPECT_EQ(bid.Cost(im, 100), 14762);
}

TEST(IncidentalStore, QuantityChangesCarryTheAmountsAndEmptyGroupsGo) {
    InciBid bid;
    const QString im = InsertSubcontract(bid.dm, P1);
    SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("4"));
    SetQuantity(bid.dm, P1, im, QStringLiteral("400"), QStringLiteral("10.5"));
    SetQuantity(bid.dm, P1, im, QStringLiteral("600"), QStringLiteral("4"));
    SetPrice(bid.dm, im, QStringLiteral("300"), 900);     // 3,600
    SetPrice(bid.dm, im, QStringLiteral("400"), 1234.5);  // 12,962
    SetPrice(bid.dm, im, QStringLiteral("600"), 450);     // 1,800

    // Quantity 2 at the same price makes 1,800, and both groups fall by the 1,800 difference.
    SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("2"));  // 1,800
    EXPECT_EQ(*bid.Row(im, 300), (Stored{2, 900, 1800, QStringLiteral("0"), QString()}));
    EXPECT_EQ(bid.Cost(im, 200), 14762);
    EXPECT_EQ(bid.Cost(im, 100), 16562);

    // A quantity of 0 removes the item row; 200 keeps only 400's 12,962.
    SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("0"));
    EXPECT_EQ(bid.Codes(im), (QList<int>{100, 200, 400, 500, 600}));
    EXPECT_EQ(bid.Cost(im, 200), 12962);
    EXPECT_EQ(bid.Cost(im, 100), 14762);

    // Group 200 has no items left, so it goes too, and 100 holds only group 500's 1,800.
    SetQuantity(bid.dm, P1, im, QStringLiteral("400"), QStringLiteral("0"));
    EXPECT_EQ(bid.Codes(im), (QList<int>{100, 500, 600}));
    EXPECT_EQ(bid.Cost(im, 100), 1800);

    // Removing the last item also removes group 500 and the top row 100.
    SetQuantity(bid.dm, P1, im, QStringLiteral("600"), QStringLiteral("0"));
    EXPECT_TRUE(bid.Codes(im).isEmpty());
}

// A price needs a split of that item first and is refused on a group row, even one that exists.
TEST(IncidentalStore, PriceBeforeASplitOrOnAGroupIsRefused) {
    InciBid bid;
    const QString im = InsertSubcontract(bid.dm, P1);
    EXPECT_EQ(Refusal([&] { SetPrice(bid.dm, im, QStringLiteral("300"), 900); }),
              QStringLiteral("물량 분기를 하지 않으셨습니다.\n물량 분기를 먼저 하신후 단가를 입력하십시요"));
    SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("4"));
    EXPECT_FALSE(Refusal([&] { SetPrice(bid.dm, im, QStringLiteral("200"), 900); }).isEmpty());
}

// Marking provided material sets kind "8", the mark 사급 and price 1,000 (4 × 1,000 = 4,000);
// unmarking clears the price to 0 rather than keeping it.
TEST(IncidentalStore, ProvidedMaterialMarkIsStoredAndCounted) {
    InciBid bid;
    const QString im = InsertSubcontract(bid.dm, P1);
    SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("4"));
    SetProvided(bid.dm, P1, im, QStringLiteral("300"), true);
    EXPECT_EQ(*bid.Row(im, 300), (Stored{4, 1000, 4000, QStringLiteral("8"), QStringLiteral("사급")}));
    EXPECT_EQ(double(ProvidedAmount(bid.dm, im)), 4000);
    EXPECT_EQ(bid.Cost(im, 200), 4000);
    SetProvided(bid.dm, P1, im, QStringLiteral("300"), false);
    EXPECT_EQ(*bid.Row(im, 300), (Stored{4, 0, 0, QStringLiteral("0"), QString()}));
    EXPECT_EQ(double(ProvidedAmount(bid.dm, im)), 0);
    EXPECT_EQ(bid.Cost(im, 200), 0);
}

// One sundry amount checked against a subcontract with or without a priced item.
struct SundryCase {
    const char* name;
    bool withBase;  // 거푸집 split 4 at 1,000: item base 4,000 (with the groups it would be 12,000)
    double amount;
    bool allowed;
};

class SundryCheck : public ::testing::TestWithParam<SundryCase> {};

// Allowed while amount ≤ ratio × item base: 0.05 × 4,000 = 200 passes and 200.5 fails; 600 would
// only fit a base of 12,000 that counted the groups.
TEST_P(SundryCheck, ComparesWithTheMainRatioOverTheItemBase) {
    const SundryCase& c = GetParam();
    InciBid bid;
    const QString im = InsertSubcontract(bid.dm, P1);
    if (c.withBase) {
        SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("4"));
        SetPrice(bid.dm, im, QStringLiteral("300"), 1000);
    }
    EXPECT_EQ(double(MainSundryRatio(bid.dm, P1, QStringLiteral("1000"))), 0.05);
    EXPECT_EQ(SundryAmountAllowed(bid.dm, P1, im, QStringLiteral("1000"), c.amount), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SundryCheck,
                         ::testing::Values(SundryCase{"EqualRatioAccepted", true, 200, true},
                                           SundryCase{"SlightlyAboveRefused", true, 200.5, false},
                                           SundryCase{"GroupRowsNotInTheBase", true, 600, false},
                                           SundryCase{"ZeroBaseRefusesAnAmount", false, 1, false},
                                           SundryCase{"ZeroBaseTakesZero", false, 0, true}),
                         [](const ::testing::TestParamInfo<SundryCase>& info) { return std::string(info.param.name); });

// The sundry code's whole quantity is 1, so 2 is refused.
TEST(IncidentalStore, SundryRowTakesQuantityOneAndItsAmountAsPrice) {
    InciBid bid;
    const QString im = InsertSubcontract(bid.dm, P1);
    EXPECT_DOUBLE_EQ(double(AvailableQuantity(bid.dm, P1, QStringLiteral("1000"))), 1);
    EXPECT_FALSE(Refusal([&] { SetQuantity(bid.dm, P1, im, QStringLiteral("1000"), QStringLiteral("2")); }).isEmpty());
    SetQuantity(bid.dm, P1, im, QStringLiteral("1000"), QStringLiteral("1"));
    SetPrice(bid.dm, im, QStringLiteral("1000"), 180.5);
    // The row takes kind "6"; 180.5 gives an amount of 180 and 180.9999999 gives 181.
    EXPECT_EQ(*bid.Row(im, 1000), (Stored{1, 180.5, 180, QStringLiteral("6"), QString()}));  // whole won
    SetPrice(bid.dm, im, QStringLiteral("1000"), 180.9999999);
    EXPECT_EQ(bid.Cost(im, 1000), 181);
}

// Quantities, prices, amounts and the group sums they make stay within the range of amounts;
// a refused entry changes nothing.
TEST(IncidentalStore, NumbersOutOfRangeAreRefused) {
    InciBid bid;
    const QString im = InsertSubcontract(bid.dm, P1);
    SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("10"));
    SetQuantity(bid.dm, P1, im, QStringLiteral("400"), QStringLiteral("10"));
    // Code 300 now holds 10 × 5e13 = 5e14.
    SetPrice(bid.dm, im, QStringLiteral("300"), 50000000000000);  // 500,000,000,000,000
    const QString before = bid.Dump();
    // Every range refusal ends with this text, after the row and the figure.
    const QString range = AmountRangeText();
    // The store's range rule names the row and the figure.
    const QString row = QStringLiteral("부대입찰내역(Incidental_Detail) 하도급코드 %1, 상세코드 ").arg(im);
    // Three ways out of range: the price itself (1e308), the item's amount (10 × 9e13), and the
    // group sum (5e14 from 300 plus 10 × 5e13 = 1e15).
    for (const auto& [price, says] : std::vector<std::pair<double, QString>>{
             {1e308, QStringLiteral("400 「철근가공조립」: 하도급 단가 값 1e+308은(는) 범위를 벗어납니다. ")},
             {9e13, QStringLiteral("400 「철근가공조립」: 하도급 합계 값 900000000000000은(는)")},  // 9e14 alone
             {5e13, QStringLiteral(": 하위 내역을 합한 하도급 합계 값 1000000000000000은(는)")},    // the group
         }) {
        const QString refusal = Refusal([&] { SetPrice(bid.dm, im, QStringLiteral("400"), price); });
        EXPECT_TRUE(refusal.startsWith(row) && refusal.contains(says) && refusal.endsWith(range))
            << refusal.toStdString();
    }
    // A quantity can also be out of range.
    EXPECT_TRUE(
        Refusal([&] { SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("1e300")); }).endsWith(range));
    // None of the refusals above left a trace in the store.
    EXPECT_EQ(bid.Dump(), before);
}

// A bill row whose multiplier is empty counts once, as in the summaries and the cost statement.
TEST(IncidentalStore, EmptyMultiplierCountsAsOne) {
    InciBid bid;
    // Clears the multiplier of bill row 300 in part 1.
    bid.Exec(QStringLiteral("UPDATE Bid_Detail SET BD_SumPQty = NULL WHERE BP_Cd = 1 AND BD_DetailCd = 300"));
    // The part amount, the parts list and the available quantity all read the empty multiplier as
    // one.
    EXPECT_EQ(double(PartAmount(bid.dm, P1)), 33700);
    EXPECT_EQ(double(LoadBidParts(bid.dm)[0].amount), 33700);
    EXPECT_EQ(double(AvailableQuantity(bid.dm, P1, QStringLiteral("300"))), 10);
    const QString im = InsertSubcontract(bid.dm, P1);
    // The whole 10 can then be split fully.
    SetQuantity(bid.dm, P1, im, QStringLiteral("300"), QStringLiteral("10"));
    EXPECT_EQ(double(AvailableQuantity(bid.dm, P1, QStringLiteral("300"))), 0);
}

TEST(IncidentalStore, ListShowsSubcontractsWithItemRowsAndTheirSums) {
    InciBid bid(incitest::PresetSpec());
    const std::vector<SubcontractRow> rows = LoadSubcontracts(bid.dm, P1);
    // Only subcontracts with an item row other than a sundry row are listed; contract and provided
    // are their sums.
    ASSERT_EQ(rows.size(), 2u);  // 4 has no rows, 5 only a sundry row
    EXPECT_EQ(rows[0].imCd, QStringLiteral("1"));
    EXPECT_EQ(double(rows[0].contract), 8200);
    EXPECT_EQ(double(rows[0].provided), 1700);
    EXPECT_EQ(rows[1].imCd, QStringLiteral("2"));
    EXPECT_EQ(double(rows[1].contract), 2700);
    EXPECT_EQ(double(rows[1].provided), 0);
    EXPECT_TRUE(HasNonSundryRows(bid.dm, QStringLiteral("1")));
    EXPECT_FALSE(HasNonSundryRows(bid.dm, QStringLiteral("5")));
}

// Item amounts x BD_SumPQty, sundry rows and group rows left out:
// 10,000 + 21,000 + 2,000 + 100 + 600 + 0.
TEST(IncidentalStore, PartAmountCountsEachItemOnce) {
    InciBid bid;
    EXPECT_EQ(double(PartAmount(bid.dm, P1)), 33700);
    const std::vector<BidPartRow> parts = LoadBidParts(bid.dm);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(double(parts[0].amount), 33700);
    EXPECT_EQ(double(parts[1].amount), 15000);
    EXPECT_EQ(PartName(parts[1].partCd), QStringLiteral("토목"));
}

TEST(IncidentalStore, DeleteRemovesTheRowsAndTheMasterOfOneSubcontractOnly) {
    InciBid bid(incitest::PresetSpec());
    // Deleting subcontract 1 removes its detail rows and its master; subcontract 2 keeps all its
    // rows.
    DeleteSubcontract(bid.dm, QStringLiteral("1"));
    EXPECT_TRUE(bid.Codes(QStringLiteral("1")).isEmpty());
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT COUNT(*) FROM Incidental_Master WHERE IM_Cd = 1")), QStringLiteral("0"));
    EXPECT_EQ(bid.Codes(QStringLiteral("2")), (QList<int>{100, 200, 300}));
}

TEST(IncidentalStore, MasterValuesAreStoredAsNumbersAndTexts) {
    InciBid bid;
    // The master is loaded straight after insertion, so imCd is filled in for SaveMaster.
    MasterValues m = LoadMaster(bid.dm, InsertSubcontract(bid.dm, P1));
    m.coName = QStringLiteral("(주)대들보건설");
    m.parValue = 1234567890;
    m.exceptMoney = 5000;
    m.memo = QStringLiteral("레미콘 관급\n철근 관급");
    SaveMaster(bid.dm, m);
    // typeof shows the stored class: IM_ParValue comes back as real, printed 1234567890.0.
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT typeof(IM_ParValue) || IM_ParValue FROM Incidental_Master")),
              QStringLiteral("real1234567890.0"));
    // Text with a line break and the excepted amount come back as saved.
    const MasterValues back = LoadMaster(bid.dm, m.imCd);
    EXPECT_EQ(back.coName, m.coName);
    EXPECT_EQ(back.memo, m.memo);
    EXPECT_EQ(back.exceptMoney, 5000);
}

// B: 거푸집 5 x 1,000 + 철근가공조립 1 x 2,000 + 레미콘 타설 4 x 500 + 폐기물 처리 1 x 300;
// C: the contract amount; provided 1,700 + 5,000 excepted.
TEST(IncidentalReportData, ListRowsCarryMainValueContractAndProvided) {
    InciBid bid(incitest::PresetSpec());
    const std::vector<InciListRow> rows = LoadInciList(bid.dm, P1);
    ASSERT_EQ(rows.size(), 2u);
    // Main value 5,000 + 2,000 + 2,000 + 300 = 9,300; provided 1,700 + the 5,000 excepted = 6,700.
    EXPECT_EQ(double(rows[0].mainValue), 9300);
    EXPECT_EQ(double(rows[0].contract), 8200);
    EXPECT_EQ(double(rows[0].provided), 6700);
    EXPECT_EQ(double(rows[1].mainValue), 3000);
    // Top-level rows of both parts but kinds "2" and "3": 1,000,000 + 50,000 + 15,000.
    EXPECT_EQ(double(BidPrice(bid.dm)), 1065000);
    // The two main values 9,300 + 3,000 = 12,300 over 1,065,000 is 1.1549%, shown as "1.15 %".
    EXPECT_EQ(RatioText(12300, 1065000), QStringLiteral("1.15 %"));
    // A zero base gives empty text, not a division.
    EXPECT_EQ(RatioText(1, 0), QString());
}

TEST(IncidentalReportData, PledgeListsTheSubcontractorsTheListsShow) {
    InciBid bid(incitest::PresetSpec());
    QStringList codes;
    // Codes 4 and 5, which LoadSubcontracts leaves out, are absent here as well.
    for (const MasterValues& m : PromiseRows(bid.dm)) codes << m.imCd;
    EXPECT_EQ(codes, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}
