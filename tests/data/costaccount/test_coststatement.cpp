// The cost statement on built bids: the amounts one activation computes and stores, worked out
// by hand; the statement's rows; the VAT hold; typed amounts; refused input and failed writes.
#include "data/BidInfo.h"
#include "data/altinci/AlterTextFile.h"
#include "data/costaccount/CostAccountAssessed.h"
#include "data/costaccount/CostAccountView.h"
#include "data/costaccount/CostStatement.h"
#include "data/costaccount/CostStatementLoaders.h"
#include "data/costaccount/IncidentalStatement.h"
#include "data/costaccount/OverallStatement.h"
#include "data/costaccount/SingleRateStatement.h"
#include "data/u_SysLib.h"
#include "support/CostAccountBid.h"
#include "support/OpenedBid.h"
#include "support/PartCostBid.h"
#include "support/SampleBid.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <map>

using tv::costaccount::CostAccountError;
using tv::costaccount::CostStatement;
using tv::test::BidSpec;
using tv::test::OpenedBid;

namespace {

// Amount of the statement row named `name` (the first one).
qint64 Shown(const CostStatement& s, const QString& name) {
    for (int row = 1; row < s.RowCount(); ++row)
        if (s.Row(row).name == name) return qint64(s.Row(row).amount);
    ADD_FAILURE() << "no row " << name.toStdString();
    return -1;
}

int RowOf(const CostStatement& s, const QString& name) {
    for (int row = 1; row < s.RowCount(); ++row)
        if (s.Row(row).name == name) return row;
    return -1;
}

qint64 Stored(OpenedBid& bid, const QString& name, qint64 part = 1) {
    return bid
        .Value(QStringLiteral("SELECT BD_TCost FROM Bid_Detail WHERE BD_Kind = '6' AND BP_Cd = %1 AND BD_Name = '%2'")
                   .arg(part)
                   .arg(name))
        .toLongLong();
}

QString StoredMemo(OpenedBid& bid, const QString& name) {
    return bid.Value(
        QStringLiteral("SELECT BD_Memo FROM Bid_Detail WHERE BD_Kind = '6' AND BP_Cd = 1 AND BD_Name = '%1'")
            .arg(name));
}

void SetSundry(BidSpec& bid, const QString& name, const std::function<void(tv::test::SundryRow&)>& change) {
    for (auto& s : bid.sundry)
        if (s.name == name) change(s);
}

// Every stored amount of the plain bid as an activation leaves it.
BidSpec SettledBid(double vat) {
    BidSpec bid = tv::test::PlainCostBid();
    const std::map<QString, double> amounts = {{"간접노무비", 43500000},
                                               {"산재보험료", 12881250},
                                               {"산업안전보건관리비", 13020000},
                                               {"기타경비", 42400000},
                                               {"공사이행보증서발급수수료", 10200000},
                                               {"일반관리비", 55320075},
                                               {"부가가치세", vat}};
    for (auto& s : bid.sundry)
        if (amounts.count(s.name)) s.fixedAmount = amounts.at(s.name);
    return bid;
}

struct ActivationCase {
    const char* name;
    std::function<BidSpec()> bid;
    std::map<QString, qint64> amounts;  // statement rows after one activation; rate rows also stored
};

const std::map<QString, qint64> kPlainAmounts = {
    {"간접노무비", 43500000},
    {"산재보험료", 12881250},
    {"산업안전보건관리비", 13020000},
    {"기타경비", 42400000},
    {"공사이행보증서발급수수료", 10200000},
    {"[계]", 922001250},
    {"일반관리비", 55320075},
    {"[총합계]", 977321325},
    {"부가가치세", 97732132},
    {"[도급비계]", 1075053457},
    {"[소 계]", 400000000},
};

std::map<QString, qint64> With(std::map<QString, qint64> base, const std::map<QString, qint64>& changes) {
    for (const auto& [k, v] : changes) base[k] = v;
    return base;
}

const ActivationCase kActivationCases[] = {
    {"Plain", [] { return tv::test::PlainCostBid(); }, kPlainAmounts},
    // ⓒ = (M + DL + G) x r = 16,740,000 lies above 1.2ⓐ = 15,624,000.
    {"GovSuppliedCapsSafetyAt12",
     [] {
         BidSpec b = tv::test::PlainCostBid();
         b.PartByCd(2).govSupp = 200000000;
         return b;
     },
     With(kPlainAmounts, {{"산업안전보건관리비", 15624000},
                          {"[계]", 924605250},
                          {"일반관리비", 55476315},
                          {"[총합계]", 980081565},
                          {"부가가치세", 98008156},
                          {"[도급비계]", 1078089721},
                          {"[도급자설치 관급자재대(부가가치세별도)]", 200000000}})},
    {"NoConstructionPeriod",
     [] {
         BidSpec b = tv::test::PlainCostBid();
         b.info.conDay = 0;
         return b;
     },
     With(kPlainAmounts, {{"공사이행보증서발급수수료", 0},
                          {"[계]", 911801250},
                          {"일반관리비", 54708075},
                          {"[총합계]", 966509325},
                          {"부가가치세", 96650932},
                          {"[도급비계]", 1063160257}})},
    // X = 800,000,000 x 2 % lies above W = 12,881,250.
    {"SecondRateAbove",
     [] {
         BidSpec b = tv::test::PlainCostBid();
         SetSundry(b, "산재보험료", [](auto& s) { s.secondRate = 2; });
         return b;
     },
     With(kPlainAmounts, {{"산재보험료", 16000000},
                          {"[계]", 925120000},
                          {"일반관리비", 55507200},
                          {"[총합계]", 980627200},
                          {"부가가치세", 98062720},
                          {"[도급비계]", 1078689920}})},
    // (M + L') x 5.3 % with L' = DL + 간접노무비.
    {"Code8OnMaterialAndLabour",
     [] {
         BidSpec b = tv::test::PlainCostBid();
         SetSundry(b, "기타경비", [](auto& s) { s.baseCode = 8; });
         return b;
     },
     With(kPlainAmounts, {{"기타경비", 39405500},
                          {"[계]", 919006750},
                          {"일반관리비", 55140405},
                          {"[총합계]", 974147155},
                          {"부가가치세", 97414715},
                          {"[도급비계]", 1071561870}})},
    // A typed negative material row lowers M and S for every rate on them.
    {"NegativeMaterialRow",
     [] {
         BidSpec b = tv::test::PlainCostBid();
         b.SundryRows("작업설 | | 0 | | 1 | fixed=-5000000");
         return b;
     },
     With(kPlainAmounts, {{"[소 계]", 395000000},
                          {"산업안전보건관리비", 12927000},
                          {"기타경비", 42135000},
                          {"공사이행보증서발급수수료", 10190000},
                          {"[계]", 916633250},
                          {"일반관리비", 54997995},
                          {"[총합계]", 971631245},
                          {"부가가치세", 97163124},
                          {"[도급비계]", 1068794369},
                          {"작업설", -5000000}})},
    // 수입자재 carries purchase tax: the VAT comes from the amounts net of it, the "J" row from it.
    {"PurchaseTaxMode",
     [] {
         BidSpec b = tv::test::PlainCostBid();
         b.PartByCd(1).rows[2].buyTax = 1;
         b.SundryRows("매입세 | 10 | 6 | | 6 | mark=J");
         return b;
     },
     With(kPlainAmounts, {{"부가가치세", 92042052}, {"매입세", 5000000}, {"[도급비계]", 1074363377}})},
    // Only the guarantee fee's fixed part is left on an empty bill.
    {"EmptyBill",
     [] {
         BidSpec b = tv::test::PlainCostBid();
         for (auto& p : b.parts) p.rows.clear();
         return b;
     },
     {{"간접노무비", 0},
      {"산재보험료", 0},
      {"산업안전보건관리비", 0},
      {"기타경비", 0},
      {"공사이행보증서발급수수료", 8600000},
      {"[계]", 8600000},
      {"일반관리비", 516000},
      {"[총합계]", 9116000},
      {"부가가치세", 911600},
      {"[도급비계]", 10027600}}},
    // The sample's nineteen sundry rows (2026 rates) on the small bill.
    {"SampleSundryRows2026",
     [] {
         BidSpec b = tv::test::PlainCostBid();
         b.sundry = tv::test::SampleBid().sundry;
         return b;
     },
     {{"간접노무비", 43800000},
      {"산재보험료", 12239280},
      {"고용보험료", 3472380},
      {"건강보험료", 11072000},
      {"연금보험료", 14632000},
      {"노인장기요양보험료", 1456000},
      {"퇴직공제부금비", 7088000},
      {"임금채권보장사업주부담금", 309420},
      {"석면피해구제분담금", 10314},
      {"산업안전보건관리비", 18816000},
      {"환경보전비", 2400000},
      {"기타경비", 46115600},
      {"하도급대금 지급보증서 발급수수료", 648000},
      {"건설기계대여금 지급보증서 발급수수료", 560000},
      {"공사이행보증서 발급수수료", 9160000},
      {"[계]", 971778994},
      {"일반관리비", 53447844},
      {"이윤", 0},
      {"공사손해보험료", 40280000},
      {"[총합계]", 1065506838},
      {"부가가치세", 106550683},
      {"[도급비계]", 1172057521}}},
    // One won above or below the VAT by rate is held; two won are not.
    {"VatOneWonAboveHeld", [] { return SettledBid(97732133); },
     With(kPlainAmounts, {{"부가가치세", 97732133}, {"[도급비계]", 1075053458}})},
    {"VatOneWonBelowHeld", [] { return SettledBid(97732131); },
     With(kPlainAmounts, {{"부가가치세", 97732131}, {"[도급비계]", 1075053456}})},
    {"VatTwoWonAboveDropped", [] { return SettledBid(97732134); }, kPlainAmounts},
    // A correction is held whether or not the VAT row is marked "H".
    {"VatUnmarkedHeld",
     [] {
         BidSpec b = SettledBid(97732133);
         SetSundry(b, "부가가치세", [](auto& s) { s.taxMark.clear(); });
         return b;
     },
     With(kPlainAmounts, {{"부가가치세", 97732133}, {"[도급비계]", 1075053458}})},
};

class Activation : public ::testing::TestWithParam<ActivationCase> {};

TEST_P(Activation, ComputesAndStoresTheStatement) {
    const ActivationCase& c = GetParam();
    OpenedBid bid(c.bid());
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    for (const auto& [name, amount] : c.amounts) {
        EXPECT_EQ(Shown(s, name), amount) << name.toStdString();
        const int row = RowOf(s, name);
        if (row > 0 && s.Row(row).IsRate()) {
            EXPECT_EQ(Stored(bid, name), amount) << name.toStdString() << " stored";
        }
    }
    // A second activation finds nothing to change and shows the same statement.
    std::map<QString, qint64> first;
    for (const auto& [name, amount] : c.amounts) first[name] = Shown(s, name);
    EXPECT_EQ(s.Activate(), QString());
    for (const auto& [name, amount] : c.amounts) EXPECT_EQ(Shown(s, name), first[name]) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(CostStatement, Activation, ::testing::ValuesIn(kActivationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- whole won -------------------------------------------------------------------------------

// Amount of the [소 계] row of a group.
qint64 Subtotal(const CostStatement& s, const char* pos) {
    return qint64(s.Row(s.FindRow(QLatin1String(pos), QStringLiteral("s"))).amount);
}

// The bill in groups of 0.5 and 1.5 (HalfWonCostBid): every statement row shows whole won, and
// every rate row, stored and in its memo, is the shown base times its rate, cut (here in whole
// numbers: base x rate in hundredths of a percent / 10,000).
TEST(WholeWon, RatesAndMemosTakeTheShownSums) {
    OpenedBid bid(tv::test::HalfWonCostBid());
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    for (int row = 1; row < s.RowCount(); ++row) {
        const tv::costaccount::StatementRow& r = s.Row(row);
        EXPECT_EQ(r.amount, std::trunc(r.amount)) << r.name.toStdString();
        EXPECT_FALSE(r.amountText.contains(QLatin1Char('.'))) << r.name.toStdString();
        EXPECT_FALSE(r.memo.contains(QRegularExpression(QStringLiteral("\\d\\.\\d")))) << r.name.toStdString();
    }
    EXPECT_EQ(Shown(s, "직접노무비"), 200000007);
    EXPECT_EQ(Shown(s, "산출경비"), 50000010);
    EXPECT_EQ(Shown(s, "제요율적용제외공종"), 500001);
    EXPECT_EQ(Shown(s, "[총합계]"), 674381773);
    EXPECT_EQ(Shown(s, "[도급비계]"), 741819950);

    const qint64 M = Shown(s, "직접재료비"), DL = Shown(s, "직접노무비"), CE = Shown(s, "산출경비");
    const qint64 S = M + DL + CE;
    const struct {
        const char* name;
        qint64 base, hundredths;
    } rates[] = {
        {"간접노무비", DL, 1450}, {"산재보험료", Subtotal(s, "2"), 375}, {"산업안전보건관리비", M + DL, 186},
        {"기타경비", S, 530},     {"일반관리비", Shown(s, "[계]"), 600}, {"부가가치세", Shown(s, "[총합계]"), 1000},
    };
    for (const auto& r : rates) {
        EXPECT_EQ(Shown(s, r.name), r.base * r.hundredths / 10000) << r.name;
        EXPECT_EQ(Stored(bid, r.name), Shown(s, r.name)) << r.name;
    }
    // (S x 0.1 % + 4,300,000) x 730 / 365.
    EXPECT_EQ(Shown(s, "공사이행보증서발급수수료"), (S * 10 + 43000000000) * 2 / 10000);
    const auto line = [](const QString& label, qint64 amount) {
        return QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(" *") +
                                  QRegularExpression::escape(FormatAmount(amount)) + QStringLiteral(" (\\r\\n|$)"));
    };
    const qint64 a = (M + DL) * 186 / 10000;
    const QString safety = StoredMemo(bid, "산업안전보건관리비");
    EXPECT_TRUE(safety.contains(line(QStringLiteral("ⓐ 항목 :"), a))) << safety.toStdString();
    EXPECT_TRUE(safety.contains(line(QStringLiteral("ⓑ 항목 :"), a * 12 / 10))) << safety.toStdString();
    const QString labour = StoredMemo(bid, "간접노무비");
    EXPECT_TRUE(labour.contains(line(QStringLiteral("1.기본산식적용 :"), DL * 1450 / 10000))) << labour.toStdString();
}

// The statements of the older windows show whole won too, and their VAT is the shown [총합계]
// times the rate.
TEST(WholeWon, StatementsOfTheOlderWindows) {
    using tv::costaccount::OverallView;
    OpenedBid bid(tv::test::HalfWonCostBid());
    const auto whole = [](const CostStatement& s, const char* which) {
        for (int row = 1; row < s.RowCount(); ++row) {
            EXPECT_EQ(s.Row(row).amount, std::trunc(s.Row(row).amount))
                << which << " " << s.Row(row).name.toStdString();
            EXPECT_FALSE(s.Row(row).amountText.contains(QLatin1Char('.'))) << which;
        }
    };
    CostStatement total(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(),
                        tv::costaccount::LoadTotalStatement);
    total.Activate();
    whole(total, "total");
    // 300,000,002 + 200,000,006.5 + 50,000,009.5 + 500,000.5 + 0 of the rate rows, each rounded.
    EXPECT_EQ(Shown(total, "[총합계]"), 550500020);
    EXPECT_EQ(Stored(bid, "부가가치세"), 55050002);

    CostStatement part(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(),
                       tv::costaccount::LoadScopeStatement);
    part.SetScope(1);
    part.Activate();
    whole(part, "part");
    EXPECT_EQ(Shown(part, "[총합계]"), 350500020);  // 200,000,002 + 100,000,006.5 + 50,000,009.5 + 500,000.5
    EXPECT_EQ(Stored(bid, "부가가치세"), 35050002);

    CostStatement overall(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(),
                          tv::costaccount::OverallLoader(OverallView::Original));
    overall.SetScope(-1);
    overall.Load(false);
    whole(overall, "overall");
    EXPECT_EQ(Shown(overall, "직접노무비"), 200000007);
}

// ---- statements add up ---------------------------------------------------------------------

// Every sum row of a statement whose rows are all shown adds the whole-won figures of the rows it
// covers: [소 계] its group, [계] the three [소 계], [총합계] [계] and the rows up to it, [도급비계]
// [총합계] and the rows after it.
void ExpectAddsUp(const CostStatement& s, const std::string& label) {
    using tv::costaccount::StatementPos;
    using tv::costaccount::StatementRole;
    std::map<StatementPos, long double> group;
    long double net = 0, grand = 0, contract = 0;
    int sums = 0;
    for (int row = 1; row < s.RowCount(); ++row) {
        const tv::costaccount::StatementRow& r = s.Row(row);
        const std::string what = label + " " + r.name.toStdString();
        sums += r.IsSubtotal();
        switch (r.role) {
            case StatementRole::Subtotal:
                EXPECT_EQ(r.amount, group[r.place]) << what;
                net += r.amount;
                break;
            case StatementRole::NetTotal:
                EXPECT_EQ(r.amount, net) << what;
                grand = r.amount;
                break;
            case StatementRole::GrandTotal:
                EXPECT_EQ(r.amount, grand) << what;
                contract = r.amount;
                break;
            case StatementRole::ContractTotal:
                EXPECT_EQ(r.amount, contract) << what;
                break;
            case StatementRole::Last:
                break;
            default:
                if (r.IsGroup())
                    group[r.place] += r.amount;
                else if (r.place < StatementPos::GrandTotal)
                    grand += r.amount;
                else
                    contract += r.amount;
        }
    }
    EXPECT_EQ(sums, 6) << label;  // three [소 계], [계], [총합계], [도급비계]
}

// The overall statement of each view, read after RecalcVat as the overall page reads it.
void ExpectOverallAddsUp(OpenedBid& bid, std::initializer_list<tv::costaccount::OverallView> views) {
    for (const tv::costaccount::OverallView view : views) {
        CostStatement s(
            bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(),
            tv::costaccount::OverallLoader(view, tv::costaccount::RecalcVat(bid.dm.ADOConn, bid.info, view)));
        s.SetScope(-1);
        s.Load(false);
        ExpectAddsUp(s, "overall " + std::to_string(int(view)));
    }
}

// The half-won bid (HalfWonCostBid) in every statement: the plain window's, and as an older format
// whose parts carry their own rate rows, with alternative item 7's 철골 taken 0.5 times (material
// 5,000,000.5, labour 10,000,000.5, expense 0.5).
TEST(AddingUp, EveryStatementOfTheHalfWonBid) {
    {
        OpenedBid bid(tv::test::HalfWonCostBid());
        CostStatement s(bid.dm.ADOConn, bid.info);
        s.Activate();
        ExpectAddsUp(s, "plain");
        // 300,000,002 + 229,000,008 + 106,737,511; + 38,144,251 + 500,001; + 67,438,177.
        EXPECT_EQ(Shown(s, "[계]"), 635737521);
        EXPECT_EQ(Shown(s, "[총합계]"), 674381773);
        EXPECT_EQ(Shown(s, "[도급비계]"), 741819950);
    }
    BidSpec spec = tv::test::HalfWonCostBid();
    spec.FileVer(QStringLiteral("6"));
    spec.info.costAccountType = QStringLiteral("1");
    OpenedBid bid(spec);
    tv::test::AddAlternativeItem(bid);
    bid.Exec(
        QStringLiteral("UPDATE Alternative_Detail SET AD_MCost = 10000001, AD_LCost = 20000001, AD_ECost = 1, "
                       "AD_TCost = 30000003, AD_SumPQty = 0.5 WHERE AM_Cd = 7 AND AD_Name = '철골'"));
    const struct {
        const char* label;
        tv::costaccount::StatementLoader loader;
        qint64 scope;
        bool item;
    } scoped[] = {{"total", tv::costaccount::LoadTotalStatement, 0, false},
                  {"part", tv::costaccount::LoadScopeStatement, 1, false},
                  {"item", tv::costaccount::LoadScopeStatement, 7, true}};
    for (const auto& c : scoped) {
        CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(), c.loader);
        if (c.scope) s.SetScope(c.scope, c.item);
        s.Activate();
        ExpectAddsUp(s, c.label);
        if (c.item) {
            EXPECT_EQ(Shown(s, "직접재료비") + Shown(s, "직접노무비") + Shown(s, "산출경비"), 15000003);
        }
    }
    using tv::costaccount::OverallView;
    ExpectOverallAddsUp(bid, {OverallView::Original, OverallView::Alternative, OverallView::ItemsOnly});
}

// An alternative item's bill imported from its text file: with split prices every statement that
// holds the item adds up, and a line priced by its total alone is refused with the file, so that
// no amount reaches [계] without a row above it. With total prices the line is priced by its
// total, which stands in [계] and in none of the direct-cost rows, as every row of such a bid.
TEST(AddingUp, AlternativeItemImportedFromItsTextFile) {
    const QString head = QStringLiteral("대안입찰내역\n코드\t\t명칭\t규격\t단위\t수량\t재료비\t노무비\t경비\t합계\n");
    const QString split = QStringLiteral(
        "01*\t\t토공\t\t식\t1\n0101\t\t터파기\t\tM3\t100\t1200\t3000\t500\t4700\n"
        "0102\t\t잔토처리\t\tM3\t20.5\t0\t1500.5\t0\t1500.5\n");
    const QString totalOnly = QStringLiteral("0103\t\t되메우기\t토사\tM3\t80\t0\t0\t0\t4500\n");
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QString& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    };
    const QString splitFile = write(QStringLiteral("대안입찰내역_1.txt"), head + split);
    const QString mixedFile = write(QStringLiteral("대안입찰내역_2.txt"), head + split + totalOnly);

    const auto itemStatement = [](OpenedBid& bid) {
        auto s = std::make_unique<CostStatement>(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(),
                                                 tv::costaccount::LoadScopeStatement);
        s->SetScope(7, true);
        s->Activate();
        return s;
    };
    const auto directRows = [](const CostStatement& s) {
        return Shown(s, "직접재료비") + Shown(s, "직접노무비") + Shown(s, "산출경비");
    };

    {
        OpenedBid bid(tv::test::PartCostBid());
        ASSERT_TRUE(bid.open->SplitPrices());
        tv::test::AddAlternativeItem(bid);
        tv::altinci::ImportAlterTextFile(bid.dm.ADOConn, splitFile, 7, true);
        // 120,000 + 300,000 + 50,000 and 30,760 of labour.
        EXPECT_EQ(directRows(*itemStatement(bid)), 500760);
        EXPECT_THROW(tv::altinci::ImportAlterTextFile(bid.dm.ADOConn, mixedFile, 7, true), tv::altinci::AlterError);
        const auto s = itemStatement(bid);
        ExpectAddsUp(*s, "item");
        EXPECT_EQ(directRows(*s), 500760);
        using tv::costaccount::OverallView;
        ExpectOverallAddsUp(bid, {OverallView::Alternative, OverallView::ItemsOnly});
    }
    BidSpec spec = tv::test::PartCostBid();
    spec.info.inputType = QStringLiteral("2");
    OpenedBid bid(spec);
    tv::test::AddAlternativeItem(bid);
    tv::altinci::ImportAlterTextFile(bid.dm.ADOConn, mixedFile, 7, false);
    const auto s = itemStatement(bid);
    EXPECT_EQ(directRows(*s), 500760);
    qint64 subtotals = 0;
    for (int row = 1; row < s->RowCount(); ++row)
        if (s->Row(row).role == tv::costaccount::StatementRole::Subtotal) subtotals += s->Row(row).amount;
    EXPECT_EQ(Shown(*s, "[계]") - subtotals, 360000);
}

// ---- formulas ------------------------------------------------------------------------------

TEST(RateFormula, TableOfBaseCodes) {
    tv::costaccount::RateInputs in;
    in.M = 400000000;
    in.L = 343500000;
    in.DL = 300000000;
    in.CE = 100000000;
    in.G = 0;
    in.netCostTotal = 922001250;
    in.conDay = 730;
    struct Row {
        int code;
        double r, d;
        qint64 w, x, amount;
    } rows[] = {
        {1, 3.75, 0, 12881250, 0, 12881250},
        {2, 14.5, 0, 43500000, 0, 43500000},
        {2, 1, 2, 3000000, 16000000, 16000000},
        {3, 1.86, 0, 13020000, 0, 13020000},
        {4, 5.3, 0, 0, 0, 42400000},
        {8, 5.3, 0, 39405500, 0, 39405500},
        {9, 6, 0, 0, 0, 55320075},
        {10, 0.1, 0, 0, 0, 10200000},
        {5, 10, 0, 0, 0, 0},
        {7, 10, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        const auto v = tv::costaccount::ComputedRateAmount(r.code, r.r, r.d, in);
        EXPECT_EQ(qint64(v.w), r.w) << r.code;
        EXPECT_EQ(qint64(v.x), r.x) << r.code;
        EXPECT_EQ(qint64(v.amount), r.amount) << r.code;
    }
}

TEST(RateFormula, MemoPadsAgainstThePlainAmounts) {
    tv::costaccount::RateAmount v;
    v.w = 12881250;
    v.x = 0;
    EXPECT_EQ(tv::costaccount::RateMemo(v),
              QStringLiteral("1.기본산식적용 : 12,881,250 \r\n2.합계금액적용 :        0 "));
    v = {};
    v.a = 13020000, v.b = 15624000, v.c = 16740000, v.w = 15624000, v.x = 800;
    EXPECT_EQ(tv::costaccount::RateMemo(v, true),
              QStringLiteral("※각 적용산식에 대한 금액     \r\n─────────────────\r\nⓐ 항목 : 13,020,000 \r\n"
                             "ⓑ 항목 : 15,624,000 \r\nⓒ 항목 : 16,740,000 \r\n─────────────────\r\n"
                             "1.기본산식적용 : 15,624,000 \r\n2.합계금액적용 :      800 "));
}

// ---- the statement's rows ------------------------------------------------------------------

TEST(StatementRows, OrderPositionsAndMergedRows) {
    BidSpec b = tv::test::PlainCostBid();
    b.Rows("S4 무대장치(PS) | | 식 | 1 | | cost=0 0 0 7000000\nS5 폐기물처리 | | 식 | 1 | | cost=0 0 0 3000000");
    b.SundryRows(R"(
        환경보전비 | 0.3 | 4 | | 3 | code=99995
        품질관리비 | 0.2 | 4 | | 3 | code=100005
        일반관리비 | 6 | 9 | | 4 | part=2 | fixed=1000000
        산재보험료 | 3.75 | 1 | | 3 | part=2 | fixed=2000000
    )");
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Load(false);
    QStringList names;
    for (int row = 1; row < s.RowCount(); ++row) names << s.Row(row).name;
    EXPECT_EQ(names, (QStringList{"직접재료비",
                                  "[소 계]",
                                  "직접노무비",
                                  "간접노무비",
                                  "[소 계]",
                                  "산출경비",
                                  "산재보험료",
                                  "산업안전보건관리비",
                                  "기타경비",
                                  "공사이행보증서발급수수료",
                                  "공사손해보험료",
                                  "작업부산물",
                                  "환경보전비",
                                  "품질관리비",
                                  "[소 계]",
                                  "[계]",
                                  "일반관리비",
                                  "미확정설계공종(PS)",
                                  "제요율적용제외공종",
                                  "[총합계]",
                                  "부가가치세",
                                  "[도급비계]",
                                  "[도급자설치 관급자재대(부가가치세별도)]"}));
    // The other part's expense row counts in [소 계] and [계]; its 일반관리비 merges with part 1's.
    EXPECT_EQ(Shown(s, "[계]"), 802000000);
    const int merged = RowOf(s, "일반관리비");
    EXPECT_EQ(qint64(s.Row(merged).amount), 1000000);
    EXPECT_EQ(s.Row(merged).writePart, 0);
    EXPECT_EQ(Shown(s, "[총합계]"), 813000000);
    EXPECT_EQ(s.Row(RowOf(s, "부가가치세")).TargetIdText(), QStringLiteral("5"));
    EXPECT_EQ(s.Row(1).amountText, QStringLiteral("400,000,000"));
    EXPECT_EQ(s.Row(RowOf(s, "간접노무비")).amountText, QString());  // zero shows empty
}

TEST(StatementRows, GridColumnsLabelsAndTexts) {
    OpenedBid bid(tv::test::PlainCostBid());
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    tv::grid::GridModel g;
    s.WriteGrid(g);
    ASSERT_EQ(g.columnCount(), 17);
    ASSERT_EQ(g.rowCount(), s.RowCount());
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("비목"));
    const int labour = RowOf(s, "간접노무비");
    EXPECT_EQ(g.cell(QStringLiteral("qz_Ratio2"), labour), QStringLiteral("14.5%"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TargetID2"), labour), QStringLiteral("직접 노무비의"));
    EXPECT_EQ(g.cell(QStringLiteral("qz_TCost"), labour), QStringLiteral("43,500,000"));
    EXPECT_EQ(g.cell(1, 3), QStringLiteral("노무비"));
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("순\n공\n사\n원\n가"));
    const int vat = RowOf(s, "부가가치세");
    EXPECT_EQ(g.cell(0, vat), QStringLiteral("부가가치세"));
    ASSERT_NE(g.spanAt(2, vat), nullptr);
    EXPECT_EQ(g.spanAt(2, vat)->colSpan, 3);
    EXPECT_EQ(StoredMemo(bid, "산재보험료"),
              QStringLiteral("1.기본산식적용 : 12,881,250 \r\n2.합계금액적용 :        0 "));
}

// ---- editing -------------------------------------------------------------------------------

TEST(TypedAmount, EditingRuleOfThePlainWindow) {
    OpenedBid bid(tv::test::PlainCostBid());
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    for (const char* locked : {"직접재료비", "[소 계]", "[계]", "간접노무비", "공사손해보험료", "부가가치세",
                               "[도급자설치 관급자재대(부가가치세별도)]"})
        EXPECT_FALSE(s.CanEdit(RowOf(s, locked))) << locked;
    EXPECT_TRUE(s.CanEdit(RowOf(s, "작업부산물")));
}

TEST(TypedAmount, MaterialRowMovesTheRatesOnMaterial) {
    BidSpec b = tv::test::PlainCostBid();
    b.SundryRows("작업설 | | 0 | | 1");
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    const QString message = s.CommitAmount(RowOf(s, "작업설"), -5000000);
    // The same statement as an activation on the stored -5,000,000 (NegativeMaterialRow).
    EXPECT_EQ(Shown(s, "산업안전보건관리비"), 12927000);
    EXPECT_EQ(Stored(bid, "기타경비"), 42135000);
    EXPECT_EQ(Shown(s, "[도급비계]"), 1068794369);
    EXPECT_TRUE(message.contains(QStringLiteral("기타경비가 지정요율로 자동계산 되었습니다.")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("제잡비 적용요율 조정 \r")));
}

TEST(TypedAmount, ChecksOfTheTypedText) {
    OpenedBid bid(tv::test::PlainCostBid());
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    const int row = RowOf(s, "작업부산물");
    struct Typed {
        const char* text;
        bool accepted;
        const char* stored;
        const char* message;
    } cases[] = {
        {"1234", true, "1,234", ""},
        {"1,234,567", true, "1,234,567", ""},
        {"1234.9", true, "1,234", "금액에 소수점이 들어갔습니다.\r소수점 이하는 무시됩니다."},
        {"-500", true, "-500", ""},
        {"12a", false, "", "금액은 숫자로 입력하십시오."},
        {"abc", false, "", "금액은 숫자로 입력하십시오."},
    };
    for (const Typed& t : cases) {
        const auto check = s.ValidateEnteredAmount(row, QString::fromUtf8(t.text));
        EXPECT_EQ(check.stored, t.accepted) << t.text;
        if (t.accepted) {
            EXPECT_EQ(check.shownText, QString::fromUtf8(t.stored)) << t.text;
        }
        EXPECT_EQ(check.error, QString::fromUtf8(t.message)) << t.text;
    }
    // A row with a base code refuses an amount below its rate.
    const auto below = s.ValidateEnteredAmount(RowOf(s, "산재보험료"), QStringLiteral("12881249"));
    EXPECT_FALSE(below.stored);
    EXPECT_EQ(below.error,
              QStringLiteral("지정하는 요율보다 적은 금액입니다\r지정요율 이상의 금액으로 직접 입력하십시오"));
}

// A typed number outside the range of amounts is refused, however many digits it has; one inside
// it that would carry a sum or a rate beyond the range stores nothing.
TEST(TypedAmount, NumbersAndSumsOutOfRangeAreRefused) {
    OpenedBid bid(tv::test::PlainCostBid());
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    const int row = RowOf(s, "작업부산물");
    for (const QString& typed :
         {QStringLiteral("123456789012345678901234567890"), QString(401, u'9'), QString(5001, u'9'),
          QStringLiteral("900,000,000,000,000"), QStringLiteral("-900000000000000.5")}) {
        const auto check = s.ValidateEnteredAmount(row, typed);
        EXPECT_FALSE(check.stored) << typed.left(40).toStdString();
        EXPECT_EQ(check.error, AmountRangeText());
    }
    const auto check = s.ValidateEnteredAmount(row, QStringLiteral("899,999,999,999,999"));
    ASSERT_TRUE(check.stored);
    const qint64 before = Stored(bid, "작업부산물");
    const qint64 vat = Stored(bid, "부가가치세");
    EXPECT_THROW(s.CommitAmount(row, ToFloat(check.shownText)), tv::costaccount::CostAccountError);
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
    EXPECT_EQ(Stored(bid, "작업부산물"), before);
    EXPECT_EQ(Stored(bid, "부가가치세"), vat);
}

// ---- the VAT correction --------------------------------------------------------------------

TEST(VatCorrection, KeptByTheNextActivation) {
    OpenedBid bid(tv::test::PlainCostBid());
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    s.ApplyVatCorrection(97732133, 1075053458);
    EXPECT_EQ(Stored(bid, "부가가치세"), 97732133);
    EXPECT_EQ(s.VatCorrection(), -1);
    CostStatement again(bid.dm.ADOConn, bid.info);
    again.Activate();
    EXPECT_EQ(Shown(again, "부가가치세"), 97732133);
    EXPECT_EQ(Shown(again, "[도급비계]"), 1075053458);
    EXPECT_EQ(again.VatCorrection(), -1);
    // An edit drops it: the VAT by rate is stored again.
    again.CommitAmount(RowOf(again, "작업부산물"), 0);
    EXPECT_EQ(Stored(bid, "부가가치세"), 97732132);
    EXPECT_EQ(again.VatCorrection(), 0);
}

// A second code-5 row after [총합계] with a lower code than the VAT row: the hold and the
// correction act on the row marked "H".
TEST(VatCorrection, TheMarkedRowBesideALowerCodeFiveRow) {
    BidSpec b = SettledBid(97732133);
    SetSundry(b, "부가가치세", [](auto& s) { s.code = 1200; });
    b.SundryRows("공사보험료 | 1 | 5 | | 6 | code=1150");
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    EXPECT_EQ(s.VatRow(), RowOf(s, "부가가치세"));
    EXPECT_EQ(Stored(bid, "부가가치세"), 97732133);
    EXPECT_EQ(Stored(bid, "공사보험료"), 9773213);
    EXPECT_EQ(s.VatCorrection(), -1);
    s.ApplyVatCorrection(97732132, 1075053457 + 9773213);
    EXPECT_EQ(Stored(bid, "부가가치세"), 97732132);
    EXPECT_EQ(Stored(bid, "공사보험료"), 9773213);
    // Without a mark the last of them is the VAT row.
    bid.Exec(QStringLiteral("UPDATE Bid_Detail SET BD_EstimateGJ = NULL WHERE BD_Kind = '6'"));
    s.Activate();
    EXPECT_EQ(s.VatRow(), RowOf(s, "부가가치세"));
}

TEST(VatCorrection, OneVatRowAmongTwoOnTheTotal) {
    BidSpec b = SettledBid(97732133);
    b.SundryRows("공사보험료 | 1 | 5 | | 6");
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    // The hold moves the VAT row only, and [도급비계] with it.
    EXPECT_EQ(Shown(s, "부가가치세"), 97732133);
    EXPECT_EQ(Stored(bid, "공사보험료"), 9773213);
    EXPECT_EQ(Shown(s, "[도급비계]"), 1075053458 + 9773213);
}

// ---- sums kept between operations -----------------------------------------------------------

// A reactivation reuses the sums of the bill only while nothing was written to the bid, by this
// connection or another.
TEST(KeptSums, ReactivationScansAgainAfterAnyWrite) {
    OpenedBid bid(tv::test::PlainCostBid());
    CostStatement s(bid.dm.ADOConn, bid.info);
    s.Activate();
    const qint64 labour = Shown(s, "직접노무비");
    const QString row = QStringLiteral(
        "UPDATE Bid_Detail SET BD_LCost = BD_LCost + %1, BD_TCost = BD_TCost + %1 WHERE rowid = (SELECT MIN(rowid) "
        "FROM Bid_Detail WHERE BD_Class = 'S' AND BD_Kind = '0' AND IFNULL(BD_SumPQty, 1) = 1)");
    s.Activate();
    EXPECT_EQ(Shown(s, "직접노무비"), labour);
    bid.Exec(row.arg(1000));
    s.Activate();
    EXPECT_EQ(Shown(s, "직접노무비"), labour + 1000);
    {
        tv::db::Connection other;
        other.Open(bid.path);
        other.ExecScript(row.arg(2000));
    }
    s.Activate();
    EXPECT_EQ(Shown(s, "직접노무비"), labour + 3000);
    // A typed amount after the activation takes the sums at hand, and they are right.
    s.CommitAmount(RowOf(s, "작업부산물"), 0);
    EXPECT_EQ(Shown(s, "직접노무비"), labour + 3000);
}

// ---- failures ------------------------------------------------------------------------------

TEST(Failures, MainPartCodeThatIsNoNumberWritesNothing) {
    OpenedBid bid(tv::test::PlainCostBid());
    bid.info.MainBP_Cd = QStringLiteral("1 ) OR ( 1 = 1");
    CostStatement s(bid.dm.ADOConn, bid.info);
    EXPECT_THROW(s.Activate(), CostAccountError);
    EXPECT_EQ(Stored(bid, "간접노무비"), 0);
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
}

TEST(Failures, AWriteThatTouchesNoRowRollsTheActivationBack) {
    // The update of 산재보험료 changes no row (as when the row is gone); what the activation
    // wrote before it is rolled back.
    OpenedBid bid(tv::test::PlainCostBid(), [](tv::db::Connection& c) {
        c.ExecScript(
            QStringLiteral("CREATE TRIGGER lost BEFORE UPDATE ON Bid_Detail WHEN OLD.BD_Name = '산재보험료' "
                           "BEGIN SELECT RAISE(IGNORE); END;"));
    });
    CostStatement s(bid.dm.ADOConn, bid.info);
    EXPECT_THROW(s.Activate(), CostAccountError);
    EXPECT_EQ(Stored(bid, "간접노무비"), 0);
    EXPECT_EQ(Stored(bid, "부가가치세"), 0);
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
}

// ---- the single-rate statement of older plain bids ------------------------------------------

// The plain bid as an older format with rate rows in the main part; 기타경비 stored above its
// least amount, every other rate row empty.
BidSpec OlderPlainBid() {
    BidSpec b = tv::test::PlainCostBid();
    b.FileVer(QStringLiteral("6"));
    b.info.costAccountType = QStringLiteral("2");
    SetSundry(b, "기타경비", [](tv::test::SundryRow& r) { r.fixedAmount = 50000000; });
    return b;
}

TEST(SingleRate, FormulaOfCodesOneToFour) {
    tv::costaccount::RateInputs in;
    in.M = 400000000;
    in.L = 343500000;
    in.DL = 300000000;
    in.CE = 100000000;
    in.G = 200000000;
    in.netCostTotal = 922001250;
    in.conDay = 730;
    struct Row {
        int code;
        double r, d;
        bool computed;
        qint64 amount;
    } rows[] = {
        {1, 3.75, 0, true, 12881250}, {2, 1, 2, true, 3000000},  // no second rate
        {3, 1.86, 0, true, 16740000},                            // (M + DL + G) x r, no 1.2 cap
        {4, 5.3, 0, true, 42400000},  {8, 5.3, 0, false, 0},    {9, 6, 0, false, 0},
        {10, 0.1, 0, false, 0},       {5, 10, 0, false, 0},
    };
    for (const Row& r : rows) {
        const auto v = tv::costaccount::SingleRateAmount(r.code, r.r, r.d, in);
        EXPECT_EQ(v.computed, r.computed) << r.code;
        EXPECT_EQ(qint64(v.amount), r.amount) << r.code;
    }
}

TEST(SingleRate, RateColumnText) {
    tv::costaccount::StatementRow r;
    r.detailCd = QStringLiteral("10");
    r.hasBaseCode = true;
    struct Case {
        const char* pos;
        int code;
        double rate;
        const char* text;
    } cases[] = {
        {"7", 5, 10, "10%"}, {"7", 6, 0.5, "0.5%"}, {"3", 1, 3.75, "3.75% 이상"},
        {"3", 1, 0, ""},  // no "% 이상" alone
        {"3", 7, 10, ""},    {"4", 9, 6, ""},       {"3", 0, 5, ""},
    };
    for (const Case& c : cases) {
        r.pos = QLatin1String(c.pos);
        r.Place();
        r.baseCode = c.code;
        r.ratio = c.rate;
        EXPECT_EQ(tv::costaccount::SingleRateText(r), QString::fromUtf8(c.text)) << c.pos << " " << c.code;
    }
}

TEST(SingleRate, ActivationOnlyRecomputesTheRowsAfterTheTotal) {
    OpenedBid bid(OlderPlainBid());
    CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy());
    EXPECT_EQ(s.Activate(), QString());
    // [총합계] 800,000,000 + 50,000,000; VAT 10 %.
    EXPECT_EQ(Stored(bid, "간접노무비"), 0);
    EXPECT_EQ(Stored(bid, "기타경비"), 50000000);
    EXPECT_EQ(Stored(bid, "부가가치세"), 85000000);
    EXPECT_EQ(Shown(s, "[도급비계]"), 935000000);
    EXPECT_EQ(s.Row(RowOf(s, "산재보험료")).memo, QString());
}

TEST(SingleRate, StoredVatOneWonOffIsHeldTwoWonOffRewritten) {
    for (const auto& [stored, expected] : {std::pair{85000001, 85000001}, {84999999, 84999999}, {85000002, 85000000}}) {
        BidSpec b = OlderPlainBid();
        SetSundry(b, "부가가치세", [&](tv::test::SundryRow& r) { r.fixedAmount = stored; });
        OpenedBid bid(b);
        CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy());
        s.Activate();
        EXPECT_EQ(Stored(bid, "부가가치세"), expected) << stored;
    }
}

TEST(SingleRate, AcceptedEditRaisesLowerRowsAndNeverLowers) {
    OpenedBid bid(OlderPlainBid());
    CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy());
    s.Activate();
    const QString message = s.CommitAmount(RowOf(s, "간접노무비"), 43500000);
    // L 343,500,000: 산재보험료 12,881,250; 700,000,000 x 1.86 %; 기타경비 stays above 42,400,000.
    EXPECT_EQ(Stored(bid, "산재보험료"), 12881250);
    EXPECT_EQ(Stored(bid, "산업안전보건관리비"), 13020000);
    EXPECT_EQ(Stored(bid, "기타경비"), 50000000);
    EXPECT_EQ(Stored(bid, "공사이행보증서발급수수료"), 0);
    // [총합계] 919,401,250, its VAT by rate without a hold.
    EXPECT_EQ(Stored(bid, "부가가치세"), 91940125);
    EXPECT_EQ(Shown(s, "[도급비계]"), 1011341375);
    EXPECT_EQ(message,
              QStringLiteral("제잡비 적용요율 조정 \r"
                             "\r\r산재보험료가 최하적용요율보다 적어서 지정요율로 자동계산 되었습니다.\r"
                             "그 이상의 금액일 경우 직접 입력하십시오."
                             "\r\r산업안전보건관리비가 최하적용요율보다 적어서 지정요율로 자동계산 되었습니다.\r"
                             "그 이상의 금액일 경우 직접 입력하십시오."));
}

TEST(SingleRate, RefusedLabourEditLeavesTheLabourBase) {
    OpenedBid bid(OlderPlainBid());
    CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy());
    s.Activate();
    s.CommitAmount(RowOf(s, "간접노무비"), 43500000);
    EXPECT_FALSE(s.ValidateEnteredAmount(RowOf(s, "간접노무비"), QStringLiteral("1")).stored);
    // Still checked against L = 343,500,000, not 300,000,001.
    EXPECT_FALSE(s.ValidateEnteredAmount(RowOf(s, "산재보험료"), QStringLiteral("12881249")).stored);
    EXPECT_TRUE(s.ValidateEnteredAmount(RowOf(s, "산재보험료"), QStringLiteral("12881250")).stored);
    EXPECT_EQ(Stored(bid, "간접노무비"), 43500000);
}

TEST(SingleRate, EditingRuleAndTheContractStatement) {
    for (const char* kind : {"0", "A0"}) {
        BidSpec b = OlderPlainBid();
        b.Kind(QLatin1String(kind));
        OpenedBid bid(b);
        CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy());
        s.Activate();
        const bool open = QLatin1String(kind) == QLatin1String("0");
        for (const char* name : {"간접노무비", "산재보험료", "작업부산물", "일반관리비"})
            EXPECT_EQ(s.CanEdit(RowOf(s, name)), open) << kind << " " << name;
        for (const char* name : {"[소 계]", "공사손해보험료", "부가가치세", "[도급비계]"})
            EXPECT_FALSE(s.CanEdit(RowOf(s, name))) << kind << " " << name;
        EXPECT_EQ(Stored(bid, "부가가치세"), 85000000) << kind;
    }
}

// The whole bid's statement of the older window on the plain bid with a purchase-tax row, a
// material row and a position-4 row of fixed amount: no purchase-tax mode, and a typed amount of
// a row without a base code walks the subtotals and the rows after [총합계] only.
TEST(TotalStatement, NoPurchaseTaxAndTypedAmountsWithoutBaseCode) {
    BidSpec b = OlderPlainBid();
    b.PartByCd(1).rows[2].buyTax = 1;
    b.SundryRows(R"(
        작업설     |    | 0 | | 1
        손해보험료 |    | 7 | | 4
        매입세     | 10 | 6 | | 6 | mark=J
    )");
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(), tv::costaccount::LoadTotalStatement);
    EXPECT_EQ(s.Activate(), QString());
    // [총합계] 850,000,000: the VAT is 10 % of it, the "J" row 10 % of the material.
    EXPECT_EQ(Stored(bid, "부가가치세"), 85000000);
    EXPECT_EQ(Stored(bid, "매입세"), 40000000);
    EXPECT_EQ(StoredMemo(bid, "매입세"), QString());
    EXPECT_EQ(Shown(s, "[도급비계]"), 975000000);

    const int loss = RowOf(s, "손해보험료");
    EXPECT_FALSE(s.Row(loss).hasBaseCode);
    ASSERT_TRUE(s.CanEdit(loss));
    EXPECT_EQ(s.CommitAmount(loss, 2000000), QString());
    EXPECT_EQ(Stored(bid, "손해보험료"), 2000000);
    EXPECT_EQ(Shown(s, "[총합계]"), 852000000);
    EXPECT_EQ(Stored(bid, "부가가치세"), 85200000);

    EXPECT_EQ(s.CommitAmount(RowOf(s, "작업설"), -5000000), QString());
    EXPECT_EQ(s.CommitAmount(RowOf(s, "작업부산물"), 1000000), QString());
    // Nothing raised: 간접노무비 and the other rate rows stay empty.
    for (const char* name : {"간접노무비", "산재보험료", "산업안전보건관리비", "공사이행보증서발급수수료"})
        EXPECT_EQ(Stored(bid, name), 0) << name;
    EXPECT_EQ(Shown(s, "[계]"), 846000000);
    EXPECT_EQ(Shown(s, "[총합계]"), 848000000);
    EXPECT_EQ(Stored(bid, "부가가치세"), 84800000);
    EXPECT_EQ(Stored(bid, "매입세"), 39500000);  // 10 % of the material [소 계] 395,000,000
    EXPECT_EQ(Shown(s, "[도급비계]"), 848000000 + 84800000 + 39500000);
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
}

// Typed decimals are cut by TruncWon in the older windows, toward zero in the current one.
TEST(TotalStatement, TypedDecimalsCutByTruncWon) {
    OpenedBid bid(OlderPlainBid());
    CostStatement older(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(),
                        tv::costaccount::LoadTotalStatement);
    older.Activate();
    CostStatement current(bid.dm.ADOConn, bid.info);
    current.Load(false);
    const struct {
        const char* typed;
        const char* older;
        const char* current;
    } cases[] = {
        {"1234.9999999", "1,235", "1,234"},
        {"1234.99999", "1,234", "1,234"},
        {"1234.9", "1,234", "1,234"},
        {"-1234.9999999", "-1,235", "-1,234"},
    };
    for (const auto& c : cases) {
        const auto cut = older.ValidateEnteredAmount(RowOf(older, "작업부산물"), QLatin1String(c.typed));
        EXPECT_EQ(cut.shownText, QLatin1String(c.older)) << c.typed;
        EXPECT_EQ(cut.error, QStringLiteral("금액에 소수점이 들어갔습니다.\r소수점 이하는 무시됩니다.")) << c.typed;
        EXPECT_EQ(current.ValidateEnteredAmount(RowOf(current, "작업부산물"), QLatin1String(c.typed)).shownText,
                  QLatin1String(c.current))
            << c.typed;
    }
}

// ---- statements of one part or alternative item --------------------------------------------

qint64 StoredItem(OpenedBid& bid, const QString& name) {
    return bid
        .Value(QStringLiteral("SELECT AD_TCost FROM Alternative_Detail WHERE AM_Cd = 7 AND AD_Name = '%1'").arg(name))
        .toLongLong();
}

TEST(ScopeStatement, PartLoadWritesItsVatAndAnEditRaisesItsRates) {
    OpenedBid bid(tv::test::PartCostBid());
    tv::test::AddAlternativeItem(bid);
    CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(), tv::costaccount::LoadScopeStatement);
    s.SetScope(1);
    EXPECT_EQ(s.Activate(), QString());
    // Part 1 alone: 300,000,000 + 200,000,000 + 100,000,000; VAT 10 %.
    EXPECT_EQ(Shown(s, "[총합계]"), 600000000);
    EXPECT_EQ(Stored(bid, "부가가치세"), 60000000);
    EXPECT_EQ(Shown(s, "[도급비계]"), 660000000);
    EXPECT_EQ(Shown(s, "[도급자설치 관급자재대(부가가치세별도)]"), 0);
    s.CommitAmount(RowOf(s, "간접노무비"), 29000000);
    // L 229,000,000: 8,587,500; (300,000,000 + 200,000,000) x 1.86 %; 600,000,000 x 5.3 %.
    EXPECT_EQ(Stored(bid, "산재보험료"), 8587500);
    EXPECT_EQ(Stored(bid, "산업안전보건관리비"), 9300000);
    EXPECT_EQ(Stored(bid, "기타경비"), 31800000);
    EXPECT_EQ(Stored(bid, "부가가치세"), 67868750);
    EXPECT_EQ(Shown(s, "[도급비계]"), 746556250);

    // Part 2 has no rate rows: its statement writes nothing.
    s.SetScope(2);
    s.Activate();
    EXPECT_EQ(Shown(s, "[총합계]"), 200000000);
    EXPECT_EQ(Shown(s, "[도급비계]"), 200000000);
    EXPECT_EQ(s.VatRow(), -1);
    EXPECT_EQ(Stored(bid, "부가가치세"), 67868750);
}

TEST(ScopeStatement, AlternativeItemIsWeightedAndWrittenToItsOwnRows) {
    OpenedBid bid(tv::test::PartCostBid());
    tv::test::AddAlternativeItem(bid);
    CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(), tv::costaccount::LoadScopeStatement);
    s.SetScope(7, true);
    s.Activate();
    // 30,000,000 x 3 of items, VAT 10 %; no last row.
    EXPECT_EQ(Shown(s, "직접노무비"), 60000000);
    EXPECT_EQ(Shown(s, "[총합계]"), 90000000);
    EXPECT_EQ(StoredItem(bid, "부가가치세"), 9000000);
    EXPECT_EQ(RowOf(s, "[도급자설치 관급자재대(부가가치세별도)]"), -1);
    EXPECT_EQ(Stored(bid, "부가가치세"), 0);  // the part's row is untouched

    // 간접노무비 at least 60,000,000 x 10 %.
    EXPECT_FALSE(s.ValidateEnteredAmount(RowOf(s, "간접노무비"), QStringLiteral("5999999")).stored);
    // An edit of a row with a base code raises 간접노무비 to 6,000,000: [총합계] 101,000,000.
    s.CommitAmount(RowOf(s, "퇴직공제부금"), 5000000);
    EXPECT_EQ(StoredItem(bid, "퇴직공제부금"), 5000000);
    EXPECT_EQ(StoredItem(bid, "간접노무비"), 6000000);
    EXPECT_EQ(StoredItem(bid, "부가가치세"), 10100000);
    EXPECT_EQ(Shown(s, "[도급비계]"), 111100000);
}

// An item row counts with the quantities of its groups; a missing multiplier counts as 1, as the
// bill's total counts it.
TEST(ScopeStatement, MissingMultiplierCountsOnce) {
    struct Case {
        const char* multiplier;
        qint64 labour, total;
    } cases[] = {{"3", 60000000, 90000000}, {"NULL", 20000000, 30000000}, {"0.5", 10000000, 15000000}};
    for (const Case& c : cases) {
        OpenedBid bid(tv::test::PartCostBid());
        tv::test::AddAlternativeItem(bid);
        bid.Exec(QStringLiteral("UPDATE Alternative_Detail SET AD_SumPQty = %1 WHERE AM_Cd = 7 AND AD_Name = '철골'")
                     .arg(QLatin1String(c.multiplier)));
        CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(),
                        tv::costaccount::LoadScopeStatement);
        s.SetScope(7, true);
        s.Load(false);
        EXPECT_EQ(Shown(s, "직접노무비"), c.labour) << c.multiplier;
        EXPECT_EQ(Shown(s, "[총합계]") - Shown(s, "간접노무비") - Shown(s, "기타경비"), c.total) << c.multiplier;
    }
}

// ---- the overall statement of the parts and items ----------------------------------------

TEST(OverallStatement, ViewsSumTheirPartsAndItemsAfterTheirVat) {
    using tv::costaccount::OverallView;
    OpenedBid bid(tv::test::PartCostBid());
    tv::test::AddAlternativeItem(bid);
    // Part 1's VAT 60,000,000 of 600,000,000; part 2 has none; the item's 9,000,000 of 90,000,000.
    struct Case {
        OverallView view;
        qint64 total, vat, contract;
        bool lastRow;
    } cases[] = {
        {OverallView::Original, 800000000, 60000000, 860000000, true},
        {OverallView::Alternative, 890000000, 69000000, 959000000, true},
        {OverallView::ItemsOnly, 90000000, 9000000, 99000000, false},
    };
    for (const Case& c : cases) {
        std::optional<tv::costaccount::BillScan> scan = tv::costaccount::RecalcVat(bid.dm.ADOConn, bid.info, c.view);
        ASSERT_TRUE(scan);
        // The statement read with RecalcVat's scan and the one that scans for itself.
        CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(),
                        tv::costaccount::OverallLoader(c.view, std::move(scan)));
        s.SetScope(-1);
        s.Load(false);
        CostStatement scanned(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(),
                              tv::costaccount::OverallLoader(c.view));
        scanned.SetScope(-1);
        scanned.Load(false);
        const int view = int(c.view);
        ASSERT_EQ(s.RowCount(), scanned.RowCount()) << view;
        for (int row = 1; row < s.RowCount(); ++row)
            EXPECT_EQ(s.Row(row).name + s.Row(row).amountText, scanned.Row(row).name + scanned.Row(row).amountText)
                << view;
        EXPECT_EQ(Shown(s, "[총합계]"), c.total) << view;
        EXPECT_EQ(Shown(s, "부가가치세"), c.vat) << view;
        EXPECT_EQ(Shown(s, "[도급비계]"), c.contract) << view;
        EXPECT_EQ(RowOf(s, "[도급자설치 관급자재대(부가가치세별도)]") > 0, c.lastRow) << view;
        int same = 0;
        for (int row = 1; row < s.RowCount(); ++row) {
            same += s.Row(row).name == QStringLiteral("간접노무비");
            EXPECT_FALSE(s.CanEdit(row)) << view;
        }
        EXPECT_EQ(same, 1) << view;  // part 1's and the item's rows merged by name
    }
    EXPECT_EQ(Stored(bid, "부가가치세"), 60000000);
}

TEST(OverallStatement, ItemsViewWithoutItemsComputesNothing) {
    OpenedBid bid(tv::test::PartCostBid());
    EXPECT_FALSE(tv::costaccount::RecalcVat(bid.dm.ADOConn, bid.info, tv::costaccount::OverallView::ItemsOnly));
    EXPECT_EQ(Stored(bid, "부가가치세"), 0);
}

// ---- the VAT rows of the older windows ------------------------------------------------------

// The by-part bid with several code-5 rows one won off their rates and fractional rate amounts.
// Part 1: 기타경비 1,000.4; [총합계] 600,001,000, so 부가가치세 (10 %) 60,000,100, 공사보험료 (1 %)
// 6,000,010 and 환경보전비 (2 % of the material 300,000,000) 6,000,000; stored 60,000,101, 6,000,009
// and 5. Part 2: 기타경비 2,000.4; [총합계] 200,002,000, so 부가가치세 20,000,200 (stored two won
// above) and 공사보험료 2,000,020 (stored empty).
BidSpec SeveralVatBid() {
    BidSpec b = tv::test::PartCostBid();
    SetSundry(b, "기타경비", [](tv::test::SundryRow& r) { r.fixedAmount = 1000.4; });
    SetSundry(b, "부가가치세", [](tv::test::SundryRow& r) { r.fixedAmount = 60000101; });
    b.SundryRows(R"(
        공사보험료 | 1   | 5 | | 6 | fixed=6000009
        환경보전비 | 2   | 6 | | 6 | fixed=5
        기타경비   | 5.3 | 4 | | 3 | part=2 | fixed=2000.4
        부가가치세 | 10  | 5 | | 6 | part=2 | fixed=20000202
        공사보험료 | 1   | 5 | | 6 | part=2
    )");
    return b;
}

// Item 7 (90,000,000) with its 부가가치세 one won below 9,000,000 and a second code-5 row after it
// one won above 1 %.
void AddItemWithSeveralVat(OpenedBid& bid) {
    tv::test::AddAlternativeItem(bid);
    bid.Exec(QStringLiteral(
        "UPDATE Alternative_Detail SET AD_TCost = 8999999 WHERE AM_Cd = 7 AND AD_Name = '부가가치세';"
        "INSERT INTO Alternative_Detail (AD_DetailCd, AM_Cd, AD_Class, AD_Kind, AD_Level, AD_Name, AD_SundryPos, "
        "AD_SumPQty, AD_Qty, AD_TCost) VALUES (99999, 7, 'S', '6', 1, '공사보험료', '6', 5, 1, 900001);"));
}

TEST(OlderWindowsVat, ByPartWindowKeepsEveryCodeFiveRowOneWonOff) {
    OpenedBid bid(SeveralVatBid());
    AddItemWithSeveralVat(bid);
    CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(), tv::costaccount::LoadScopeStatement);
    s.SetScope(1);
    s.Activate();
    EXPECT_EQ(Shown(s, "[총합계]"), 600001000);
    EXPECT_EQ(Stored(bid, "부가가치세"), 60000101);
    EXPECT_EQ(Stored(bid, "공사보험료"), 6000009);
    EXPECT_EQ(Stored(bid, "환경보전비"), 6000000);
    // The correction starts from the VAT by rate of the last code-5 row.
    EXPECT_EQ(s.VatRow(), RowOf(s, "공사보험료"));
    EXPECT_EQ(s.VatCorrection(), 1);
    EXPECT_EQ(Shown(s, "[도급비계]"), 600001000 + 60000101 + 6000009 + 6000000);
    ExpectAddsUp(s, "part 1");
    // An accepted edit stores the VAT by rate on every row.
    s.CommitAmount(RowOf(s, "작업부산물"), 0);
    EXPECT_EQ(Stored(bid, "부가가치세"), 60000100);
    EXPECT_EQ(Stored(bid, "공사보험료"), 6000010);
    EXPECT_EQ(s.VatCorrection(), 0);

    s.SetScope(2);
    s.Activate();
    EXPECT_EQ(Shown(s, "[총합계]"), 200002000);
    EXPECT_EQ(Stored(bid, "부가가치세", 2), 20000200);
    EXPECT_EQ(Stored(bid, "공사보험료", 2), 2000020);
    EXPECT_EQ(s.VatCorrection(), 0);

    s.SetScope(7, true);
    s.Activate();
    EXPECT_EQ(StoredItem(bid, "부가가치세"), 8999999);
    EXPECT_EQ(StoredItem(bid, "공사보험료"), 900001);
    EXPECT_EQ(s.VatCorrection(), -1);
}

TEST(OlderWindowsVat, TotalWindowKeepsEveryCodeFiveRowOneWonOff) {
    // [총합계] 850,000,000: 부가가치세 85,000,000, 공사보험료 8,500,000.
    BidSpec b = OlderPlainBid();
    SetSundry(b, "부가가치세", [](tv::test::SundryRow& r) { r.fixedAmount = 85000001; });
    b.SundryRows("공사보험료 | 1 | 5 | | 6 | fixed=8499999");
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(), tv::costaccount::LoadTotalStatement);
    s.Activate();
    EXPECT_EQ(Stored(bid, "부가가치세"), 85000001);
    EXPECT_EQ(Stored(bid, "공사보험료"), 8499999);
    // The VAT row is the last code-5 row, whatever the mark "H" says.
    EXPECT_EQ(s.VatRow(), RowOf(s, "공사보험료"));
    EXPECT_EQ(s.VatCorrection(), 1);
    s.ApplyVatCorrection(8500000, Shown(s, "[도급비계]") + 1);
    EXPECT_EQ(Stored(bid, "공사보험료"), 8500000);
    EXPECT_EQ(Stored(bid, "부가가치세"), 85000001);
    EXPECT_EQ(s.VatCorrection(), 0);
}

// The overall page writes only the first VAT row of each part and item, and only when it lies
// more than one won off its rate; its merged rows add their rows' whole-won figures.
TEST(OlderWindowsVat, OverallPageWritesOnlyTheFirstVatRow) {
    using tv::costaccount::OverallView;
    OpenedBid bid(SeveralVatBid());
    AddItemWithSeveralVat(bid);
    std::optional<tv::costaccount::BillScan> scan =
        tv::costaccount::RecalcVat(bid.dm.ADOConn, bid.info, OverallView::Original);
    ASSERT_TRUE(scan);
    EXPECT_EQ(Stored(bid, "부가가치세"), 60000101);
    EXPECT_EQ(Stored(bid, "공사보험료"), 6000009);
    EXPECT_EQ(Stored(bid, "환경보전비"), 5);
    EXPECT_EQ(Stored(bid, "부가가치세", 2), 20000200);
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT IFNULL(BD_TCost, 'empty') FROM Bid_Detail WHERE BP_Cd = 2 AND "
                                       "BD_Name = '공사보험료'")),
              QStringLiteral("empty"));

    CostStatement s(bid.dm.ADOConn, bid.info, tv::costaccount::SingleRatePolicy(),
                    tv::costaccount::OverallLoader(OverallView::Original, std::move(scan)));
    s.SetScope(-1);
    s.Load(false);
    ExpectAddsUp(s, "overall");
    // 1,000.4 and 2,000.4 at their whole won; [소 계] 100,000,000 + 3,000.
    EXPECT_EQ(Shown(s, "기타경비"), 3000);
    EXPECT_EQ(Shown(s, "[총합계]"), 800003000);
    EXPECT_EQ(Shown(s, "부가가치세"), 60000101 + 20000200);
    EXPECT_EQ(Shown(s, "[도급비계]"), 800003000 + 80000301 + 6000009 + 5);

    tv::costaccount::RecalcVat(bid.dm.ADOConn, bid.info, OverallView::ItemsOnly);
    EXPECT_EQ(StoredItem(bid, "부가가치세"), 8999999);
    EXPECT_EQ(StoredItem(bid, "공사보험료"), 900001);
    bid.Exec(
        QStringLiteral("UPDATE Alternative_Detail SET AD_TCost = 8999998 WHERE AM_Cd = 7 AND AD_Name = '부가가치세'"));
    tv::costaccount::RecalcVat(bid.dm.ADOConn, bid.info, OverallView::ItemsOnly);
    EXPECT_EQ(StoredItem(bid, "부가가치세"), 9000000);
    EXPECT_EQ(StoredItem(bid, "공사보험료"), 900001);
}

// ---- the incidental view of a part -----------------------------------------------------------

TEST(IncidentalStatement, ContractBesideSubcontractPerLine) {
    BidSpec b = tv::test::PartCostBid();
    SetSundry(b, "산재보험료", [](tv::test::SundryRow& r) {
        r.code = 5000;
        r.fixedAmount = 12000000;
    });
    b.incMasters.push_back({.imCd = 1, .bpCd = 1, .coName = QStringLiteral("하도급사")});
    // The 철근콘크리트 item (code 200) given away for 400,000,000, and 1,000,000 of 산재보험료.
    b.incDetails.push_back(
        {.detailCd = 200, .imCd = 1, .level = 2, .name = QStringLiteral("철근콘크리트"), .tCost = 400000000});
    b.incDetails.push_back({.detailCd = 5000,
                            .imCd = 1,
                            .kind = QStringLiteral("6"),
                            .sundryPos = QStringLiteral("3"),
                            .name = QStringLiteral("산재보험료"),
                            .tCost = 1000000});
    OpenedBid bid(b);
    std::map<QString, std::pair<qint64, qint64>> got;
    const auto rows = tv::costaccount::LoadPartIncidental(bid.dm.ADOConn, 1);
    for (const auto& r : rows) got[r.pos + QLatin1Char('/') + r.name] = {qint64(r.contract), qint64(r.subcontract)};
    // The top row 골조공사 holds 300,000,000 / 200,000,000 / 100,000,000 (600,000,000).
    const std::map<QString, std::pair<qint64, qint64>> want = {
        {"1/직접재료비", {300000000, 0}},
        {"1/[소 계]", {300000000, 0}},
        {"2/직접노무비", {200000000, 0}},
        {"2/간접노무비", {0, 0}},
        {"3/산출경비", {100000000, 0}},
        {"3/산재보험료", {12000000, 1000000}},
        {"3/[소 계]", {112000000, 1000000}},
        {"3/[계]", {612000000, 401000000}},
        {"6/[총합계]", {612000000, 401000000}},
        {"7/[도급비계]", {612000000, 401000000}},
        {"7/부가가치세", {0, 0}},
        {"4/일반관리비", {0, 0}},
    };
    for (const auto& [key, amounts] : want) {
        ASSERT_TRUE(got.count(key)) << key.toStdString();
        EXPECT_EQ(got[key], amounts) << key.toStdString();
    }
    // The grid: the base rows' subcontract side reads 0, other zero amounts stay empty.
    tv::grid::GridModel g;
    tv::costaccount::WriteInciGrid(g, rows);
    std::map<QString, std::pair<QString, QString>> shown;
    for (int row = 1; row < g.rowCount(); ++row)
        shown[g.cell(QStringLiteral("qz_Pos"), row) + QLatin1Char('/') + g.cell(QStringLiteral("qz_Name"), row)] = {
            g.cell(QStringLiteral("qz_OriTCost"), row), g.cell(QStringLiteral("qz_TCost"), row)};
    const std::map<QString, std::pair<QString, QString>> texts = {
        {"1/직접재료비", {"300,000,000", "0"}},
        {"2/직접노무비", {"200,000,000", "0"}},
        {"3/산출경비", {"100,000,000", "0"}},
        {"1/[소 계]", {"300,000,000", ""}},
        {"2/간접노무비", {"", ""}},
        {"3/산재보험료", {"12,000,000", "1,000,000"}},
    };
    for (const auto& [key, text] : texts) EXPECT_EQ(shown[key], text) << key.toStdString();
}

}  // namespace

// ---- the statements of assessed bids -------------------------------------------------------

namespace {

using tv::costaccount::AssessedEst2Policy;
using tv::costaccount::AssessedEstPolicy;
using tv::costaccount::AssessedVer5Policy;
using tv::costaccount::AssessedVer6Policy;

const QString kRaised = QStringLiteral(
    "가 최하적용요율보다 적어서 지정요율로 자동계산 되었습니다.\r그 이상의 금액일 경우 직접 입력하십시오.");
const QString kThreePerMille = QStringLiteral("이(가) 적용비율로 계산된 금액보다 3/1000 이상 낮습니다.");

BidSpec AssessedBid(const char* fileVer) {
    BidSpec b = tv::test::PlainCostBid();
    b.Kind(QStringLiteral("1")).FileVer(QString::fromLatin1(fileVer));
    return b;
}

CostStatement EstStatement(OpenedBid& bid, bool secondRate) {
    return CostStatement(bid.dm.ADOConn, bid.info, secondRate ? AssessedEstPolicy() : AssessedEst2Policy(),
                         [secondRate](auto& db, auto& context, auto& rows, auto& sums) {
                             tv::costaccount::LoadEstStatement(db, context, rows, sums, secondRate);
                         });
}

}  // namespace

// Format 5: the rates are floors. Worked by hand on the plain bid: 공사이행보증서발급수수료
// (800,000 + 6,600,000) x 730 / 365 = 14,800,000; [계] 926,601,250; 일반관리비 55,596,075.
TEST(AssessedFloors, RaiseOnlyKeepsHigherAmountsAndTheButtonReplacesThem) {
    BidSpec b = AssessedBid("5");
    SetSundry(b, "산재보험료", [](auto& s) { s.fixedAmount = 12881249; });
    SetSundry(b, "기타경비", [](auto& s) { s.fixedAmount = 50000000; });
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info, AssessedVer5Policy());
    const QString message = s.Activate();
    EXPECT_EQ(Stored(bid, "산재보험료"), 12881250);
    EXPECT_EQ(Stored(bid, "기타경비"), 50000000);
    EXPECT_EQ(Stored(bid, "공사이행보증서발급수수료"), 14800000);
    // [계] 934,201,250 with the higher 기타경비: 일반관리비 56,052,075.
    EXPECT_EQ(Shown(s, "[계]"), 934201250);
    EXPECT_EQ(Shown(s, "일반관리비"), 56052075);
    EXPECT_TRUE(message.contains(QStringLiteral("\r\r산재보험료") + kRaised));
    EXPECT_TRUE(message.contains(QStringLiteral("\r\r공사이행보증서발급수수료가 지정요율로 자동계산 되었습니다.")));
    EXPECT_FALSE(message.contains(QStringLiteral("기타경비")));
    EXPECT_TRUE(s.FormulaTextOf(s.Row(RowOf(s, "공사이행보증서발급수수료")))
                    .endsWith(QStringLiteral(" + 660만원)*공사기간{년}")));
    EXPECT_EQ(StoredMemo(bid, "산재보험료"),
              QStringLiteral("1.기본산식적용 : 12,881,250 \r\n2.합계금액적용 :        0 "));

    const QString all = s.Activate(true);
    EXPECT_EQ(Stored(bid, "기타경비"), 42400000);
    EXPECT_EQ(Shown(s, "[도급비계]"), 1080417057);
    EXPECT_TRUE(all.contains(QStringLiteral("\r\r기타경비가 지정요율로 자동계산 되었습니다.")));
    EXPECT_TRUE(all.startsWith(QStringLiteral("제잡비 적용요율 조정 \r")));
}

TEST(AssessedFloors, TypedAmountsAndTheEditingRule) {
    OpenedBid bid(AssessedBid("5"));
    CostStatement s(bid.dm.ADOConn, bid.info, AssessedVer5Policy());
    s.Activate();
    for (const char* locked : {"직접재료비", "[소 계]", "공사손해보험료", "부가가치세"})
        EXPECT_FALSE(s.CanEdit(RowOf(s, locked))) << locked;
    for (const char* open : {"간접노무비", "기타경비", "일반관리비", "작업부산물"})
        EXPECT_TRUE(s.CanEdit(RowOf(s, open))) << open;
    EXPECT_FALSE(s.ValidateEnteredAmount(RowOf(s, "기타경비"), QStringLiteral("42399999")).stored);
    EXPECT_TRUE(s.ValidateEnteredAmount(RowOf(s, "기타경비"), QStringLiteral("42400000")).stored);
    // A row without a formula text takes the short path: no pass, the totals follow at once, and
    // a one-won correction made before is dropped with the VAT by rate.
    s.ApplyVatCorrection(98219733, 1080417058);
    const QString message = s.CommitAmount(RowOf(s, "작업부산물"), 1000000);
    EXPECT_EQ(message, QString());
    EXPECT_EQ(s.VatCorrection(), 0);
    EXPECT_EQ(Shown(s, "[계]"), 927601250);
    EXPECT_EQ(Shown(s, "일반관리비"), 55596075);
    EXPECT_EQ(Shown(s, "[총합계]"), 983197325);
    EXPECT_EQ(Stored(bid, "부가가치세"), 98319732);
}

// ExceptRate 10 on a direct cost of 800,000,000: the excluded work must reach 80,000,000.
TEST(AssessedFloors, ExcludedWorkMinimum) {
    struct Case {
        const char* name;
        bool ver6;
        bool all;
        qint64 excluded;
        const char* warning;
        bool listed;
    } cases[] = {
        {"Ver5Below", false, false, 79999999, "제요율적용제외공종이 지정요율로 계산된 금액보다 낮습니다.", false},
        {"Ver5AtMinimum", false, false, 80000000, "", false},
        {"Ver5Recompute", false, true, 79999999, "제요율적용제외공종이 지정요율로 계산된 금액보다 낮습니다.", false},
        {"Ver6Within3PerMille", true, false, 79840000, "", false},
        {"Ver6RecomputeWithout", true, true, 79840000, "제요율적용제외공종이 적용비율로 계산된 금액보다 낮습니다.",
         false},
        {"Ver6Beyond3PerMille", true, false, 79680000, "", true},
    };
    for (const Case& c : cases) {
        BidSpec b = AssessedBid(c.ver6 ? "6" : "5");
        b.info.exceptRate = 10;
        b.Rows(QStringLiteral("S5 폐기물처리 | | 식 | 1 | | cost=0 0 0 %1").arg(c.excluded));
        OpenedBid bid(b);
        CostStatement s(bid.dm.ADOConn, bid.info, c.ver6 ? AssessedVer6Policy() : AssessedVer5Policy());
        const QString message = s.Activate(c.all);
        EXPECT_EQ(s.PassWarning(), QString::fromUtf8(c.warning)) << c.name;
        EXPECT_EQ(message.contains(QStringLiteral("제요율적용제외공종") + kThreePerMille), c.listed) << c.name;
        EXPECT_EQ(Shown(s, "제요율적용제외공종"), c.excluded) << c.name;
        const tv::costaccount::StatementRow& row = s.Row(RowOf(s, "제요율적용제외공종"));
        EXPECT_EQ(row.memo, c.ver6 ? QStringLiteral("합계액 대비 10\r(80,000,000원)")
                                   : QStringLiteral("합계액 대비 10% 이상\r(80,000,000원 이상)"))
            << c.name;
        EXPECT_EQ(tv::costaccount::RowHeight(row.size), 35) << c.name;
    }
}

// Format 6 and later: activations only list rows more than 3/1000 below their computed amounts.
TEST(AssessedAppliedRates, ThreePerMilleCheckChangesNoAmount) {
    struct Case {
        qint64 stored;
        bool listed;
    } cases[] = {{997000, false}, {996999, true}, {1200000, false}};
    for (const Case& c : cases) {
        // 800,000,000 x 0.125 % = 1,000,000, after [계] so that no other row depends on it.
        BidSpec b = SettledBid(97732132 + 99700);
        b.Kind(QStringLiteral("1")).FileVer(QStringLiteral("6"));
        b.SundryRows(QStringLiteral("품질관리비 | 0.125 | 4 | | 4 | fixed=%1").arg(c.stored));
        OpenedBid bid(b);
        CostStatement s(bid.dm.ADOConn, bid.info, AssessedVer6Policy());
        const QString message = s.Activate();
        EXPECT_EQ(Stored(bid, "품질관리비"), c.stored);
        EXPECT_EQ(message.isEmpty(), !c.listed) << c.stored << message.toStdString();
        if (c.listed) {
            EXPECT_EQ(message,
                      QStringLiteral("※ 적용비율금액 보다 3/1000 이상 낮은 항목 ※\r\r\r\r품질관리비") + kThreePerMille);
        }
        EXPECT_EQ(StoredMemo(bid, "품질관리비"), QStringLiteral("1.기본산식적용 : 1,000,000 "));
    }
}

TEST(AssessedAppliedRates, RecomputeReplacesEveryDifferingAmount) {
    OpenedBid bid(AssessedBid("6"));
    CostStatement s(bid.dm.ADOConn, bid.info, AssessedVer6Policy());
    const QString first = s.Activate();
    EXPECT_EQ(Stored(bid, "간접노무비"), 0);
    EXPECT_EQ(Shown(s, "[도급비계]"), 880000000);
    EXPECT_TRUE(first.contains(QStringLiteral("\r\r일반관리비") + kThreePerMille));
    const QString all = s.Activate(true);
    for (const auto& [name, amount] : kPlainAmounts) EXPECT_EQ(Shown(s, name), amount) << name.toStdString();
    EXPECT_TRUE(all.startsWith(
        QStringLiteral("※ 적용비율로 재계산된 항목 ※\r\r\r간접노무비가 적용비율로 자동계산 되었습니다.")));
    EXPECT_TRUE(all.endsWith(QStringLiteral("비율에 맞게 부가가치세가 재조정 되었습니다.")));
    // Every typed amount is accepted; the check then names the row.
    EXPECT_TRUE(s.ValidateEnteredAmount(RowOf(s, "기타경비"), QStringLiteral("1000")).stored);
    EXPECT_TRUE(s.CommitAmount(RowOf(s, "기타경비"), 38160000).contains(QStringLiteral("기타경비") + kThreePerMille));
    EXPECT_EQ(Stored(bid, "기타경비"), 38160000);
}

TEST(AssessedAppliedRates, GuaranteeFeeByClosingDate) {
    struct Case {
        const char* closes;
        const char* constCd;
        qint64 fee;
    } cases[] = {
        {"2010-03-11T23:59:59", "2603417-00", 6600000},
        {"2010-03-12T00:00:00", "2603417-00", 4300000},
        {"2009-05-01T10:00:00", "1000322-00", 4300000},
        {"2009-05-01T10:00:00", "1000321-00", 4300000},
        {"", "2603417-00", 6600000},
    };
    for (const Case& c : cases) {
        TBid_Info info;
        info.BidCloseDate = *c.closes ? QDateTime::fromString(QString::fromLatin1(c.closes), Qt::ISODate) : DayZero();
        info.ConstCd = QString::fromLatin1(c.constCd);
        EXPECT_EQ(qint64(tv::costaccount::GuaranteeFeeByCloseDate(info)), c.fee) << c.closes << " " << c.constCd;
    }
    BidSpec b = AssessedBid("6");
    b.info.bidCloseDate = QStringLiteral("2010-03-11 10:00:00");
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info, AssessedVer6Policy());
    s.Activate(true);
    EXPECT_EQ(Stored(bid, "공사이행보증서발급수수료"), 14800000);
    EXPECT_TRUE(s.FormulaTextOf(s.Row(RowOf(s, "공사이행보증서발급수수료"))).contains(QStringLiteral(" + 660만원)")));
}

// Formats 4 and below compute codes 1 to 4 on the sums of the last load: the first activation
// computes 산재보험료 on the direct labour alone (300,000,000 x 3.75 %), the next one on the
// labour subtotal with 간접노무비.
TEST(AssessedOlderFormats, PassOnTheSumsOfTheLastLoad) {
    for (bool secondRate : {true, false}) {
        OpenedBid bid(AssessedBid(secondRate ? "4" : "3"));
        CostStatement s = EstStatement(bid, secondRate);
        s.Activate();
        const std::map<QString, qint64> first = {
            {"간접노무비", 43500000}, {"산재보험료", 11250000},        {"산업안전보건관리비", 13020000},
            {"기타경비", 42400000},   {"공사이행보증서발급수수료", 0}, {"일반관리비", 0},
            {"[총합계]", 910170000},  {"부가가치세", 91017000},        {"[도급비계]", 1001187000}};
        for (const auto& [name, amount] : first) EXPECT_EQ(Shown(s, name), amount) << name.toStdString();
        EXPECT_EQ(s.FormulaTextOf(s.Row(RowOf(s, "공사이행보증서발급수수료"))), QString());
        // A refused labour amount leaves the floors of the other rows as they were.
        EXPECT_FALSE(s.ValidateEnteredAmount(RowOf(s, "간접노무비"), QStringLiteral("1")).stored);
        EXPECT_FALSE(s.ValidateEnteredAmount(RowOf(s, "산재보험료"), QStringLiteral("12881249")).stored);
        const QString second = s.Activate();
        EXPECT_EQ(Stored(bid, "산재보험료"), 12881250);
        EXPECT_EQ(second, QStringLiteral("제잡비 적용요율 조정 \r\r\r산재보험료") + kRaised +
                              QStringLiteral("\r\r비율에 맞게 부가가치세가 재조정 되었습니다."));
        // Memos: stored in format 4; in format 3 only code 3 shows one, kept with the statement.
        const QString safety = s.Row(RowOf(s, "산업안전보건관리비")).memo;
        if (secondRate) {
            EXPECT_EQ(StoredMemo(bid, "산재보험료"),
                      QStringLiteral("1.기본산식적용 : 12,881,250 \r\n2.합계금액적용 :        0 "));
        } else {
            EXPECT_EQ(StoredMemo(bid, "산업안전보건관리비"), QString());
            EXPECT_EQ(s.Row(RowOf(s, "산재보험료")).memo, QString());
            EXPECT_EQ(safety, QStringLiteral("※각 적용산식에 대한 금액\r\n ────────────\r\nⓐ 항목 : 13,020,000  \r\n"
                                             "ⓑ 항목 : 15,624,000  \r\nⓒ 항목 : 13,020,000  "));
            EXPECT_EQ(tv::costaccount::RowHeight(s.Row(RowOf(s, "산업안전보건관리비")).size), 66);
        }
    }
}

TEST(AssessedOlderFormats, ContractStatementIsOnlyShown) {
    BidSpec b = AssessedBid("3");
    b.Kind(QStringLiteral("A1"));
    OpenedBid bid(b);
    CostStatement s = EstStatement(bid, false);
    EXPECT_TRUE(s.ReadOnly());
    EXPECT_EQ(s.Activate(), QString());
    EXPECT_EQ(Stored(bid, "간접노무비"), 0);
    EXPECT_EQ(Stored(bid, "부가가치세"), 80000000);
    for (int row = 1; row < s.RowCount(); ++row) EXPECT_FALSE(s.CanEdit(row)) << s.Row(row).name.toStdString();
}

// Format 6 and later: the net column (without purchase tax) of the formula that wins on the gross
// amounts. 수입자재 carries 50,000,000 of purchase tax: S' = 750,000,000.
TEST(AssessedAppliedRates, NetColumnOfTheWinningFormula) {
    BidSpec b = AssessedBid("6");
    b.PartByCd(1).rows[2].buyTax = 1;
    b.SundryRows("안전관리비 | | 0 | | 4 | fixed=1000000 | est=F");
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info, AssessedVer6Policy());
    s.Activate(true);
    const std::map<QString, qint64> nets = {
        {"간접노무비", 43500000},
        {"산재보험료", 12881250},
        // ⓐ' = 650,000,000 x 1.86 %; ⓒ' the same (no 관급).
        {"산업안전보건관리비", 12090000},
        {"기타경비", 39750000},
        // (750,000 + 4,300,000 x 750 / 800) x 730 / 365.
        {"공사이행보증서발급수수료", 9562500},
        // 6 % of the net sum before the rates after [계]: 867,783,750.
        {"일반관리비", 52067025},
        // 1,000,000 x 517,783,750 / 522,001,250 (net over gross of the labour and expense rows).
        {"안전관리비", 991920},
    };
    for (const auto& [name, net] : nets) EXPECT_EQ(qint64(s.Row(RowOf(s, name)).net), net) << name.toStdString();
    EXPECT_EQ(Shown(s, "공사이행보증서발급수수료"), 10200000);
}

TEST(AssessedAppliedRates, NetColumnWithoutDirectCostOrLabour) {
    BidSpec b = AssessedBid("6");
    for (auto& p : b.parts) p.rows.clear();
    SetSundry(b, "공사손해보험료", [](auto& s) { s.fixedAmount = 500000; });
    OpenedBid bid(b);
    CostStatement s(bid.dm.ADOConn, bid.info, AssessedVer6Policy());
    s.Activate(true);
    EXPECT_EQ(qint64(s.Row(RowOf(s, "공사이행보증서발급수수료")).net), 0);
    EXPECT_EQ(qint64(s.Row(RowOf(s, "공사손해보험료")).net), 0);
    EXPECT_EQ(Shown(s, "공사이행보증서발급수수료"), 8600000);
}

// A typed amount without a formula text in purchase-tax mode: the VAT follows the net sum at once,
// and in format 6 and later the net column is filled again (일반관리비's net moves by 6 %).
TEST(AssessedFloors, ShortPathCarriesTheTypedAmountIntoTheNetVat) {
    for (bool ver6 : {false, true}) {
        BidSpec b = AssessedBid(ver6 ? "6" : "5");
        b.PartByCd(1).rows[2].buyTax = 1;
        b.SundryRows("매입세 | 10 | 6 | | 6 | mark=J");
        OpenedBid bid(b);
        CostStatement s(bid.dm.ADOConn, bid.info, ver6 ? AssessedVer6Policy() : AssessedVer5Policy());
        s.Activate(true);
        const qint64 vat = Stored(bid, "부가가치세");
        EXPECT_EQ(s.CommitAmount(RowOf(s, "작업부산물"), 1000000), QString());
        EXPECT_EQ(Stored(bid, "부가가치세") - vat, ver6 ? 106000 : 100000) << ver6;
    }
}
