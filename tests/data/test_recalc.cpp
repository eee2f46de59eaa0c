// The whole-bid recalculation on small bids from the builder and on the sample bid, checked in
// the database afterwards.
#include "data/BidInfo.h"
#include "data/OpenBid.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/BidBuilder.h"
#include "support/OpenedBid.h"
#include "support/SampleBid.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <array>
#include <map>
#include <vector>

// The case table names only the fields each case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using tv::test::BidSpec;
using tv::test::BuiltBid;
using tv::test::OptNum;
using tv::test::PriceMode;

namespace {

constexpr OptNum N = std::nullopt;
// M L E T unit prices, then M L E T costs.
using Values = std::array<OptNum, 8>;

struct Expect {
    QString name;
    Values v;
    qint64 part = 1;
};

struct RecalcCase {
    const char* title;
    QString inputType;
    QString rows;  // part 1 (empty: no bill row)
    std::vector<Expect> expect;
    int result = 0;
    QString trigger;       // SQL run on the written file before opening
    QStringList messages;  // "<text>@<row name>": the row's detail code is appended
    bool sundryOnly = false;
};

// Amounts are kept to four decimals: compared as their texts at four decimals.
std::string ValuesText(const Values& v) {
    QStringList parts;
    for (const OptNum& x : v) parts << (x ? QString::number(*x, 'f', 4) : QStringLiteral("NULL"));
    return parts.join(QLatin1Char(' ')).toStdString();
}

class RecalcTest : public ::testing::Test {
protected:
    // The recalculation of the open bid with its input type; reported rows go to messages_.
    int Recalc() {
        RecalcReport report;
        report.error = [this](const QString& text) { messages_ << text; };
        return bid_->open->RecalcAll(report);
    }

    // Writes the bid, runs `sql` on the file, opens it and loads its values.
    BuiltBid Open(const BidSpec& spec, const QString& sql = {}) {
        bid_ = std::make_unique<tv::test::OpenedBid>(spec, [&sql](tv::db::Connection& c) {
            if (!sql.isEmpty()) c.ExecScript(sql);
        });
        return bid_->built;
    }

    Values Stored(qint64 part, qint64 code) {
        tv::db::Query q(bid_->dm.ADOConn);
        q.SetSQL(
            QStringLiteral("SELECT BD_MPrice, BD_LPrice, BD_EPrice, BD_TPrice, BD_MCost, BD_LCost, BD_ECost, "
                           "BD_TCost FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_BD_DetailCd"));
        q.SetParam(QStringLiteral("p_BP_Cd"), part);
        q.SetParam(QStringLiteral("p_BD_DetailCd"), code);
        q.Open();
        Values v;
        if (q.Eof()) return v;
        for (int i = 0; i < 8; ++i)
            if (!q.FieldByIndex(i).IsNull()) v[size_t(i)] = q.FieldByIndex(i).AsFloat();
        return v;
    }

    std::unique_ptr<tv::test::OpenedBid> bid_;
    QStringList messages_;
};

// A group takes the plain sums of its children's unit prices and TruncWon(qty x their cost sums).
const QString kExample = QStringLiteral(R"(
    G0 A | | 식 | 2
      S0 B | | m3 | 3 | 1000.5 200 0
      S5 C | | 식 | 1 | 10 0 5
)");

const std::vector<RecalcCase>& Cases() {
    static const std::vector<RecalcCase> cases = {
        {.title = "worked example, split prices",
         .inputType = "1",
         .rows = kExample,
         .expect = {{"A", {1010.5, 200, 5, 1215.5, 6022, 1200, 10, 7232}},
                    {"B", {1000.5, 200, 0, 1200.5, 3001, 600, 0, 3601}},
                    {"C", {10, 0, 5, 15, 10, 0, 5, 15}}}},
        {.title = "total price entry keeps T and costs the total from it",
         .inputType = "2",
         .rows = "S0 D | | m | 1.5 | T=1000",
         .expect = {{"D", {N, N, N, 1000, 0, 0, 0, 1500}}}},
        {.title = "a fraction close enough to one counts as one won",
         .inputType = "1",
         .rows = "S0 E | | | 3 | 0.3333333 0 0",
         .expect = {{"E", {0.3333333, 0, 0, 0.3333333, 1, 0, 0, 1}}}},
        {.title = "a group of kind 5 is rolled up with split prices",
         .inputType = "1",
         .rows = "G5 F | | | 2\n  S5 G | | | 3 | 10 20 30",
         .expect = {{"F", {10, 20, 30, 60, 60, 120, 180, 360}}, {"G", {10, 20, 30, 60, 30, 60, 90, 180}}}},
        {.title = "a group of kind 5 is rolled up with total prices",
         .inputType = "2",
         .rows = "G5 F | | | 2\n  S5 G | | | 3 | T=100",
         .expect = {{"F", {0, 0, 0, 100, 0, 0, 0, 600}}, {"G", {N, N, N, 100, 0, 0, 0, 300}}}},
        {.title = "items of kinds 1 to 4 keep their values and do not count",
         .inputType = "1",
         .rows = R"(
            G0 O | | | 1
              S0 P | | | 2 | 10 0 0
              S1 Q | | | 1
              S2 R | | | 1 | 7 0 0
        )",
         .expect = {{"O", {10, 0, 0, 10, 20, 0, 0, 20}},
                    {"P", {10, 0, 0, 10, 20, 0, 0, 20}},
                    {"Q", {N, N, N, N, N, N, N, N}},
                    {"R", {7, 0, 0, 7, 7, 0, 0, 7}}}},
        // Rows run in descending code: L's sums must end at its PS group K and not reach I.
        {.title = "groups of kinds 3 and 4 are not written and keep their children's sums",
         .inputType = "1",
         .rows = R"(
            G0 H | | | 1
              G0 I | | | 1
                S0 J | | | 1 | 100 0 0
              G4 K | | | 1
                S7 L | | | 1 | 50 0 0
              G3 M | | | 1
                S2 N | | | 10 | 98400 0 0
        )",
         .expect = {{"H", {100, 0, 0, 100, 100, 0, 0, 100}},
                    {"I", {100, 0, 0, 100, 100, 0, 0, 100}},
                    {"J", {100, 0, 0, 100, 100, 0, 0, 100}},
                    {"K", {N, N, N, N, N, N, N, N}},
                    {"L", {50, 0, 0, 50, 50, 0, 0, 50}},
                    {"M", {N, N, N, N, N, N, N, N}},
                    {"N", {98400, 0, 0, 98400, 984000, 0, 0, 984000}}}},
        {.title = "a group at the deepest level takes zero sums",
         .inputType = "1",
         .rows = "G0 T | | | 1\n  G0 U | | | 3",
         .expect = {{"T", {0, 0, 0, 0, 0, 0, 0, 0}}, {"U", {0, 0, 0, 0, 0, 0, 0, 0}}}},
        {.title = "empty prices read as 0",
         .inputType = "1",
         .rows = "S0 S | | | 2",
         .expect = {{"S", {N, N, N, 0, 0, 0, 0, 0}}}},
        {.title = "a bid without bill rows answers -1", .inputType = "1", .result = -1},
        {.title = "sundry-expense rows are not touched",
         .inputType = "1",
         .expect = {{"간접노무비", {N, N, N, N, N, N, N, N}}},
         .sundryOnly = true},
        {.title = "a failed update is reported and the run goes on",
         .inputType = "1",
         .rows = kExample,
         .expect = {{"A", {1010.5, 200, 5, 1215.5, 6022, 1200, 10, 7232}},
                    {"B", {1000.5, 200, 0, 1200.5, N, N, N, N}},
                    {"C", {10, 0, 5, 15, 10, 0, 5, 15}}},
         .trigger = "CREATE TRIGGER t BEFORE UPDATE ON Bid_Detail WHEN old.BD_Name = 'B' "
                    "BEGIN SELECT RAISE(ABORT, 'locked'); END;",
         .messages = {"Update Error~!!1,@B"}},
        {.title = "a row above the top level is reported and skipped",
         .inputType = "1",
         .rows = "G0 V | | | 1\n  S0 W | | | 2 | 5 0 0\nS0 X | | | 1 | 9 0 0",
         .expect = {{"V", {5, 0, 0, 5, 10, 0, 0, 10}},
                    {"W", {5, 0, 0, 5, 10, 0, 0, 10}},
                    {"X", {9, 0, 0, 9, N, N, N, N}}},
         .trigger = "UPDATE Bid_Detail SET BD_Level = 0 WHERE BD_Name = 'X';",
         .messages = {"Error~!!1,@X"}},
    };
    return cases;
}

TEST_F(RecalcTest, SmallBids) {
    for (const RecalcCase& c : Cases()) {
        SCOPED_TRACE(c.title);
        messages_.clear();
        BidSpec spec;
        spec.InputType(c.inputType).Mode(PriceMode::Entered).Part(1, QStringLiteral("A"), QStringLiteral("건축공사"));
        if (!c.rows.isEmpty()) spec.Rows(c.rows);
        if (c.sundryOnly) {
            tv::test::SundryRow sundry;
            sundry.name = QStringLiteral("간접노무비");
            sundry.rate = 14.6;
            sundry.baseCode = 2;
            sundry.place = QStringLiteral("2");
            spec.Sundry(sundry);
        }
        const BuiltBid built = Open(spec, c.trigger);

        EXPECT_EQ(Recalc(), c.result);
        EXPECT_FALSE(bid_->dm.ADOConn.InTransaction());
        for (const Expect& e : c.expect) {
            const tv::test::DetailRecord* row = built.Find(e.name, e.part);
            ASSERT_NE(row, nullptr) << e.name.toStdString();
            EXPECT_EQ(ValuesText(Stored(e.part, row->detailCd)), ValuesText(e.v)) << e.name.toStdString();
        }
        QStringList expected;
        for (const QString& m : c.messages) {
            const qsizetype at = m.indexOf(QLatin1Char('@'));
            expected << m.left(at) + QString::number(built.Find(m.mid(at + 1))->detailCd);
        }
        EXPECT_EQ(messages_.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        bid_->dm.ADOConn.Close();
    }
}

// An error that makes SQLite roll the transaction back ends the run: nothing stays written.
TEST_F(RecalcTest, LostTransactionEndsTheRunWithNothingWritten) {
    BidSpec spec;
    spec.Mode(PriceMode::Entered).Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(kExample);
    const BuiltBid built =
        Open(spec, QStringLiteral("CREATE TRIGGER t BEFORE UPDATE ON Bid_Detail WHEN old.BD_Name = 'A' "
                                  "BEGIN SELECT RAISE(ROLLBACK, 'disk gone'); END;"));
    EXPECT_THROW(Recalc(), tv::db::DbError);
    EXPECT_FALSE(bid_->dm.ADOConn.InTransaction());
    EXPECT_EQ(ValuesText(Stored(1, built.Find(QStringLiteral("C"))->detailCd)), ValuesText({10, 0, 5, 15, N, N, N, N}));
    EXPECT_TRUE(messages_.isEmpty());
}

// A caller's own transaction is joined, not committed.
TEST_F(RecalcTest, JoinsTheCallersTransaction) {
    BidSpec spec;
    spec.Mode(PriceMode::Entered).Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(kExample);
    const BuiltBid built = Open(spec);
    bid_->dm.ADOConn.BeginTrans();
    EXPECT_EQ(Recalc(), 0);
    EXPECT_TRUE(bid_->dm.ADOConn.InTransaction());
    bid_->dm.ADOConn.RollbackTrans();
    EXPECT_EQ(ValuesText(Stored(1, built.Find(QStringLiteral("A"))->detailCd)), ValuesText({N, N, N, N, N, N, N, N}));
}

TEST_F(RecalcTest, ClosedDatabaseThrows) {
    Tdm_Main dm;
    EXPECT_THROW(dm.RecalcAll(true), tv::db::DbError);
}

// The sample bid with every price typed in and no cost yet: the recalculation gives exactly
// what the priced sample holds, and the sums of the sample's check figures.
TEST_F(RecalcTest, SampleBidRecalculatedEqualsThePricedSample) {
    const BuiltBid priced = tv::test::SampleBid({.mode = PriceMode::Priced}).Build();
    const BuiltBid built = Open(tv::test::SampleBid({.mode = PriceMode::Entered}));
    ASSERT_EQ(Recalc(), 0);
    EXPECT_TRUE(messages_.isEmpty());

    ASSERT_EQ(priced.details.size(), built.details.size());
    for (const tv::test::DetailRecord& d : priced.details) {
        const Values want = {d.mPrice, d.lPrice, d.ePrice, d.tPrice, d.mCost, d.lCost, d.eCost, d.tCost};
        EXPECT_EQ(ValuesText(Stored(d.bpCd, d.detailCd)), ValuesText(want))
            << "part " << d.bpCd << " row " << d.detailCd << " " << d.name.toStdString();
    }

    // Check figures at the file prices: item rows of kinds 0 and 7, unweighted and weighted by
    // BD_SumPQty; excluded work (kind 5); the PS items (kind 4, never recalculated).
    tv::db::Query q(bid_->dm.ADOConn);
    q.SetSQL(QStringLiteral(
        "SELECT SUM(BD_MCost), SUM(BD_LCost), SUM(BD_ECost), SUM(BD_MCost*BD_SumPQty), SUM(BD_LCost*BD_SumPQty), "
        "SUM(BD_ECost*BD_SumPQty) FROM Bid_Detail WHERE BD_Class = 'S' AND BD_Kind IN ('0', '7')"));
    q.Open();
    const double want[6] = {5517586560.0, 3887491585.0, 986140644.0, 5592506990.0, 3915546847.0, 986987715.0};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(q.FieldByIndex(i).AsFloat(), want[i]) << i;
    q.SetSQL(QStringLiteral("SELECT SUM(BD_TCost) FROM Bid_Detail WHERE BD_Class = 'S' AND BD_Kind = :p_Kind"));
    q.SetParam(QStringLiteral("p_Kind"), QStringLiteral("5"));
    q.Open();
    EXPECT_DOUBLE_EQ(q.FieldByIndex(0).AsFloat(), 259422120.0);
    q.SetParam(QStringLiteral("p_Kind"), QStringLiteral("4"));
    q.Open();
    EXPECT_DOUBLE_EQ(q.FieldByIndex(0).AsFloat(), 168000000.0);
}

// A consistent bid is read and nothing written; a changed price writes its row and the groups
// above it that are rolled up, and no other row.
TEST_F(RecalcTest, WritesOnlyTheRowsWhoseAmountsChange) {
    const BuiltBid built = Open(tv::test::SampleBid({.mode = PriceMode::Priced}));
    sqlite3* db = bid_->dm.ADOConn.Handle();
    const int before = sqlite3_total_changes(db);
    ASSERT_EQ(Recalc(), 0);
    EXPECT_EQ(sqlite3_total_changes(db) - before, 0);

    // An item deep in part 1 under groups of kind 0 only.
    std::map<qint64, const tv::test::DetailRecord*> byCode;
    for (const tv::test::DetailRecord& d : built.details)
        if (d.bpCd == 1) byCode[d.detailCd] = &d;
    const tv::test::DetailRecord* item = nullptr;
    std::vector<qint64> path;
    for (const auto& [code, d] : byCode) {
        if (d->cls != QLatin1String("S") || d->kind != QLatin1String("0") || d->level < 3) continue;
        std::vector<qint64> up{code};
        bool rolledUp = true;
        for (qint64 p = d->pCd; p != 0 && rolledUp; p = byCode.at(p)->pCd) {
            rolledUp = byCode.at(p)->kind == QLatin1String("0");
            up.push_back(p);
        }
        if (rolledUp) {
            item = d;
            path = up;
            break;
        }
    }
    ASSERT_NE(item, nullptr);
    bid_->dm.ADOConn.ExecScript(QStringLiteral("UPDATE Bid_Detail SET BD_MPrice = BD_MPrice + 1000 "
                                               "WHERE BP_Cd = 1 AND BD_DetailCd = %1")
                                    .arg(item->detailCd));
    const int changed = sqlite3_total_changes(db);
    ASSERT_EQ(Recalc(), 0);
    EXPECT_EQ(sqlite3_total_changes(db) - changed, int(path.size()));
    EXPECT_EQ(Stored(1, item->detailCd)[4], OptNum(double(TruncWon(item->qty * (*item->mPrice + 1000)))));
}

// As issued (kinds 0 and 5 unpriced): their rows come out as zeros, the locked kinds keep their
// amounts and the PS items of kind 7 are costed from their own prices.
TEST_F(RecalcTest, SampleBidAsIssued) {
    const BuiltBid priced = tv::test::SampleBid({.mode = PriceMode::Priced}).Build();
    const BuiltBid built = Open(tv::test::SampleBid());
    ASSERT_EQ(Recalc(), 0);
    int kind0 = 0, kind7 = 0;
    for (const tv::test::DetailRecord& d : priced.details) {
        if (d.cls != QLatin1String("S")) continue;
        const Values stored = Stored(d.bpCd, d.detailCd);
        if (d.kind == QLatin1String("0") || d.kind == QLatin1String("5")) {
            ++kind0;
            EXPECT_EQ(stored[7], OptNum(0)) << d.detailCd;
        } else if (d.kind != QLatin1String("6")) {
            kind7 += d.kind == QLatin1String("7");
            const Values want = {d.mPrice, d.lPrice, d.ePrice, d.tPrice, d.mCost, d.lCost, d.eCost, d.tCost};
            EXPECT_EQ(ValuesText(stored), ValuesText(want)) << d.detailCd << " " << d.name.toStdString();
        }
    }
    EXPECT_GT(kind0, 300);
    EXPECT_EQ(kind7, 3);
}

}  // namespace
