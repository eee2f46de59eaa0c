// The open bid's values as LoadBidInfo reads them from Bid_Info of a built bid.
#include "data/BidInfo.h"
#include "data/OpenBid.h"
#include "data/u_dm_Main.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "support/BidBuilder.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <functional>

using tv::test::BidSpec;

namespace {

// Fixture that writes each bid to a new numbered file, optionally damages it with SQL, opens it
// through Tdm_Main and loads info_. info_ is reused across loads, so a value a later file does not
// supply keeps the earlier one.
class BidInfoTest : public ::testing::Test {
protected:
    // Writes the bid (and runs `sql` on it), connects and loads it into info_.
    void Load(const BidSpec& spec, const QString& sql = {}) {
        const QString path = dir_.filePath(QStringLiteral("bid%1.BID").arg(++count_));
        spec.WriteDatabase(path);
        // The edit runs on its own connection, closed before dm_ opens the file, so deleted rows
        // or dropped columns are seen as a damaged bid.
        if (!sql.isEmpty()) {
            tv::db::Connection c;
            c.Open(path);
            c.ExecScript(sql);
            c.Close();
        }
        // A failing ASSERT here returns from Load only, and info_ then keeps its earlier values.
        ASSERT_TRUE(dm_.OpenBidDatabase(path));
        path_ = path;
        // The path is passed so LoadBidInfo can record it as WorkFile.
        LoadBidInfo(info_, dm_, path);
    }
    // The smallest usable bid: one part holding one item.
    static BidSpec Spec() {
        BidSpec spec;
        spec.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral("S0 a | | | 1 | 1 2 3"));
        return spec;
    }

    QTemporaryDir dir_;
    Tdm_Main dm_;
    TBid_Info info_;
    QString path_;
    int count_ = 0;
};

TEST(BidInfo, NewObject) {
    // BidCloseDate defaults to the time of construction, so it is checked against a moment taken
    // just before, with one second of slack.
    const QDateTime before = QDateTime::currentDateTime();
    TBid_Info info;
    EXPECT_TRUE(info.FileVer.isEmpty());
    EXPECT_TRUE(info.BidKind.isEmpty());
    EXPECT_EQ(info.CostAccountType, QStringLiteral("1"));
    EXPECT_EQ(info.ConDay, 0);
    EXPECT_GE(info.BidCloseDate, before.addSecs(-1));
    EXPECT_FALSE(info.IsAlterBid());
    EXPECT_FALSE(info.IsIncidentalBid());
}

TEST_F(BidInfoTest, ReadsEveryField) {
    BidSpec spec = Spec();
    spec.FillCompany();
    spec.info.memo = QStringLiteral("메모");
    Load(spec);
    const tv::test::BidInfoValues& v = spec.info;
    // "6.5", input type "1" and ConDay 600 come from the builder's defaults, not from this test's
    // changes.
    EXPECT_EQ(info_.FileVer, QStringLiteral("6.5"));
    EXPECT_EQ(info_.ConstCd, v.constCd);
    EXPECT_EQ(info_.BidNotiCd, v.bidNotiCd);
    EXPECT_EQ(info_.EmCd, v.emCd);
    EXPECT_EQ(info_.BidName, v.bidName);
    EXPECT_EQ(info_.InputType, QStringLiteral("1"));
    EXPECT_EQ(info_.BidCloseDate, QDateTime(QDate(2026, 4, 21), QTime(10, 0)));
    EXPECT_EQ(info_.AlterYN, QStringLiteral("N"));
    EXPECT_EQ(info_.IncidentYN, v.incidentYN);
    EXPECT_EQ(info_.OrderOrg, v.orderOrg);
    EXPECT_EQ(info_.MainDept, v.mainDept);
    EXPECT_EQ(info_.ChgrName, v.chgrName);
    EXPECT_EQ(info_.ChgrTel, v.chgrTel);
    EXPECT_EQ(info_.DemName, v.demName);
    EXPECT_EQ(info_.DemDept, v.demDept);
    EXPECT_EQ(info_.DemChgrName, v.demChgrName);
    EXPECT_EQ(info_.DemChgrTel, v.demChgrTel);
    EXPECT_EQ(info_.CoName, v.coName);
    EXPECT_EQ(info_.CoAddress, v.coAddress);
    EXPECT_EQ(info_.CoRegNo, v.coRegNo);
    EXPECT_EQ(info_.CoChiefName, v.coChiefName);
    EXPECT_EQ(info_.Memo, v.memo);
    EXPECT_EQ(info_.WorkFile, path_);
    EXPECT_EQ(info_.MainBP_Cd, QStringLiteral("1"));
    EXPECT_EQ(info_.CostAccountType, QStringLiteral("1"));
    EXPECT_EQ(info_.BidKind, QStringLiteral("0"));
    EXPECT_EQ(info_.ConDay, 600);
}

TEST_F(BidInfoTest, Variants) {
    struct Case {
        const char* title;
        std::function<void(BidSpec&)> change;
        std::function<void(const TBid_Info&)> check;
    };
    // Each case changes a fresh Spec, loads it into a new file and checks the loaded values.
    const Case cases[] = {
        {"empty texts and date",
         [](BidSpec& s) {
             s.info.bidName = QString();
             s.info.bidCloseDate = QString();
         },
         [](const TBid_Info& i) {
             // Null texts come back as empty strings and a null close date as DayZero.
             EXPECT_EQ(i.BidName, QString(""));
             EXPECT_EQ(i.CoName, QString(""));
             EXPECT_EQ(i.BidCloseDate, DayZero());
         }},
        {"old layout, main part 0",
         [](BidSpec& s) {
             // Without the kind columns both values are derived from the main part: "0" gives type
             // "1" and kind "0", "3" gives "2" and "1".
             s.OldInfoLayout();
             s.info.mainBpCd = QStringLiteral("0");
         },
         [](const TBid_Info& i) {
             EXPECT_EQ(i.CostAccountType, QStringLiteral("1"));
             EXPECT_EQ(i.BidKind, QStringLiteral("0"));
         }},
        {"old layout, another main part",
         [](BidSpec& s) {
             s.OldInfoLayout();
             s.info.mainBpCd = QStringLiteral("3");
         },
         [](const TBid_Info& i) {
             EXPECT_EQ(i.CostAccountType, QStringLiteral("2"));
             EXPECT_EQ(i.BidKind, QStringLiteral("1"));
         }},
        {"kind columns as stored",
         [](BidSpec& s) {
             // With the new layout the stored values are taken unchanged, even a kind like "A0".
             s.info.costAccountType = QStringLiteral("2");
             s.Kind(QStringLiteral("A0"));
         },
         [](const TBid_Info& i) {
             EXPECT_EQ(i.CostAccountType, QStringLiteral("2"));
             EXPECT_EQ(i.BidKind, QStringLiteral("A0"));
         }},
        {"incidental a", [](BidSpec& s) { s.info.incidentYN = QStringLiteral("a"); },
         [](const TBid_Info& i) { EXPECT_TRUE(i.IsIncidentalBid()); }},
        {"incidental A", [](BidSpec& s) { s.info.incidentYN = QStringLiteral("A"); },
         [](const TBid_Info& i) { EXPECT_TRUE(i.IsIncidentalBid()); }},
        {"not incidental", [](BidSpec& s) { s.info.incidentYN = QStringLiteral("N"); },
         [](const TBid_Info& i) { EXPECT_FALSE(i.IsIncidentalBid()); }},
        {"a part open to an alternative bid", [](BidSpec& s) { s.PartByCd(1).alterYN = QStringLiteral("Y"); },
         [](const TBid_Info& i) {
             EXPECT_EQ(i.AlterYN, QStringLiteral("Y"));
             EXPECT_TRUE(i.IsAlterBid());
         }},
        {"a part marked in lower case", [](BidSpec& s) { s.PartByCd(1).alterYN = QStringLiteral("y"); },
         [](const TBid_Info& i) { EXPECT_EQ(i.AlterYN, QStringLiteral("Y")); }},
        {"only an alternative item",
         [](BidSpec& s) {
             s.altMasters.push_back(
                 {.amCd = 100, .partCd = QStringLiteral("A"), .name = QStringLiteral("대안"), .memo = {}});
         },
         [](const TBid_Info& i) { EXPECT_EQ(i.AlterYN, QStringLiteral("Y")); }},
        {"total price entry", [](BidSpec& s) { s.InputType(QStringLiteral("2")); },
         [](const TBid_Info& i) { EXPECT_EQ(i.InputType, QStringLiteral("2")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        BidSpec spec = Spec();
        c.change(spec);
        Load(spec);
        c.check(info_);
    }
}

// Below format 5 ConDay is not read: a format-4 bid keeps the value of the bid before it.
TEST_F(BidInfoTest, ConDayOnlyFromFormat5) {
    BidSpec v5 = Spec();
    // Traced: format 5 reads 300, format 4 skips its own 600 and keeps 300 from the previous load,
    // and the default 6.5 reads 450.5.
    v5.FileVer(QStringLiteral("5"));
    v5.info.conDay = 300;
    Load(v5);
    EXPECT_EQ(info_.ConDay, 300);
    BidSpec v4 = Spec();
    v4.FileVer(QStringLiteral("4"));
    v4.info.conDay = 600;
    Load(v4);
    EXPECT_EQ(info_.FileVer, QStringLiteral("4"));
    EXPECT_EQ(info_.ConDay, 300);
    BidSpec v65 = Spec();
    v65.info.conDay = 450.5;
    Load(v65);
    EXPECT_EQ(info_.ConDay, 450.5L);
}

TEST_F(BidInfoTest, Failures) {
    // A Bid_Info the program cannot take is refused in the user's words.
    const struct {
        QString fileVer, sql, fault;
    } refused[] = {
        {QStringLiteral("6.5"), QStringLiteral("DELETE FROM Bid_Info;"),
         QStringLiteral("입찰 정보(Bid_Info)에 자료가 없습니다.")},
        {QStringLiteral("abc"), {}, QStringLiteral("입찰 정보의 파일 버전(BI_FileVer)이 숫자가 아닙니다: abc")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.fault.toStdString());
        BidSpec spec = Spec();
        spec.FileVer(c.fileVer);
        try {
            Load(spec, c.sql);
            ADD_FAILURE() << "not refused";
        } catch (const tv::data::BidInfoError& e) {
            // The message is a fixed prefix, a carriage return, then the specific fault.
            EXPECT_EQ(e.Text(), QStringLiteral("입찰 자료가 손상되어 처리하지 못했습니다.\r") + c.fault);
        }
    }

    // A missing column surfaces as a database error, not as a refused Bid_Info.
    EXPECT_THROW(Load(Spec(), QStringLiteral("ALTER TABLE Bid_Info DROP COLUMN BI_BidKind;")), tv::db::DbError);

    // Not connected: nothing happens.
    dm_.ADOConn.Close();
    TBid_Info fresh;
    LoadBidInfo(fresh, dm_, QStringLiteral("/x"));
    EXPECT_TRUE(fresh.WorkFile.isEmpty());
}

// The open bid fills its values from its own work database.
TEST_F(BidInfoTest, OpenBidLoadsItsValues) {
    Load(Spec());
    // Closing dm_ makes OpenBid connect to the work file by itself.
    dm_.ADOConn.Close();
    // The first path is the bid file as the user sees it, the second the work database it is
    // loaded from.
    OpenBid bid(QStringLiteral("/bids/공사.bid"), path_);
    ASSERT_TRUE(bid.ConnectAndLoad());
    EXPECT_EQ(bid.info.ConstCd, QStringLiteral("2603417-00"));
    EXPECT_EQ(bid.info.WorkFile, path_);
    EXPECT_EQ(bid.BidFilePath(), QStringLiteral("/bids/공사.bid"));
}

}  // namespace
