// The bid builder's fixtures, checked against the sample data's own figures and read back
// through the database and archive layers.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "data/BidPasswords.h"
#include "data/u_SysLib.h"
#include "platform/archive/PasswordZip.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/SampleBid.h"

#include "ExternalTools.h"

using namespace tv::test;
using tv::db::Connection;
using tv::db::Query;

namespace {

// Fixture that writes each bid as a numbered database file in a temporary directory and queries it
// through one shared connection. Open closes whatever bid was open before, so a test can open
// several bids in turn and always reads the newest.
class BidBuilderTest : public ::testing::Test {
protected:
    // Writes `bid` as a new database and opens it on conn.
    void Open(const BidSpec& bid) {
        // The connection is released first so it can be opened again on the next file; every test
        // after the first Open reuses it.
        conn.Close();
        // The counter gives each file its own name (bid1.BID, bid2.BID, ...) because writing
        // refuses an existing path, as WritingIsDeterministic checks.
        const QString path = dir.filePath(QStringLiteral("bid%1.BID").arg(++count));
        bid.WriteDatabase(path);
        conn.Open(path);
    }
    // Runs a query expected to yield exactly one row and returns its first column as a double.
    // With no row it records a failure and returns -1, so the caller's own expectation fails as
    // well instead of reading a missing record.
    double Value(const QString& sql, const QVariant& param = {}) {
        Query q(conn);
        q.SetSQL(sql);
        // Only a valid QVariant is bound as :p_1; the default argument leaves the SQL without
        // parameters.
        if (param.isValid()) q.SetParam(QStringLiteral("p_1"), param);
        q.Open();
        // A query yielding several rows fails here too, though the first row's value is still
        // returned.
        EXPECT_EQ(q.RecordCount(), 1) << sql.toStdString();
        return q.RecordCount() ? q.FieldByIndex(0).AsFloat() : -1;
    }
    // One Bid_Detail row by name.
    DetailRecord Row(const QString& name) {
        // Scans every detail record in read order and returns the first whose name matches
        // exactly, so with duplicate names the earliest wins. A missing name records a failure and
        // yields a default record, whose optional prices and costs are empty.
        for (const DetailRecord& d : ReadDetailRecords(conn))
            if (d.name == name) return d;
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }

    // Holds every file a test writes and is deleted with the fixture.
    QTemporaryDir dir;
    Connection conn;
    int count = 0;
};

}  // namespace

// Counts, order, parent links and stored amounts of the sample bid as written unpriced.
TEST_F(BidBuilderTest, SampleBidAsIssuedHoldsTheSampleData) {
    Open(SampleBid());
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Bid_Part")), 4);
    // Kind '6' marks sundry rows; everything else is a bill row.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BD_Kind <> '6'")), 476);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BD_Class = 'G'")), 69);
    // The two class counts 69 + 407 add up to the 476 bill rows above.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BD_Class = 'S' AND BD_Kind <> '6'")), 407);
    // All 19 sundry rows of part 1 carry detail codes above its last bill row, so they follow the
    // bill.
    EXPECT_EQ(
        Value(QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BD_Kind = '6' AND BP_Cd = 1 AND BD_DetailCd > "
                             "(SELECT MAX(BD_DetailCd) FROM Bid_Detail WHERE BP_Cd = 1 AND BD_Kind <> '6')")),
        19);

    const std::vector<DetailRecord> rows = ReadDetailRecords(conn);
    // An empty list means the rows read back are in valid bill order.
    EXPECT_EQ(BillOrderErrors(rows), QStringList());
    // The first row is top-level (parent code 0) and the second, code 200, hangs under it through
    // pCd = 100.
    const DetailRecord first = rows.front();
    EXPECT_EQ(first.name, QStringLiteral("공통가설공사"));
    EXPECT_EQ(first.detailCd, 100);
    EXPECT_EQ(first.pCd, 0);
    EXPECT_FALSE(first.tCost.has_value());  // opening the bid recalculates it
    EXPECT_EQ(rows.at(1).detailCd, 200);
    EXPECT_EQ(rows.at(1).pCd, 100);

    // Each named item row is checked for its part, depth, parent group and summed quantity.
    const struct {
        const char* row;
        const char* group;
        qint64 part;
        int level;
        double sumPQty;
    } named[] = {
        {"알루미늄 창틀", "알루미늄창 AW-1 (1개소당)", 1, 4, 24},
        {"커튼월 프레임", "알루미늄 커튼월 CW-1", 1, 4, 1},
        {"주철 그레이팅", "집수정 (1개소당)", 2, 3, 14},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.row);
        const DetailRecord r = Row(QString::fromUtf8(n.row));
        const DetailRecord g = Row(QString::fromUtf8(n.group));
        EXPECT_EQ(r.bpCd, n.part);
        EXPECT_EQ(r.level, n.level);
        // The parent link is by detail code: the item's pCd must equal the detailCd of the group
        // row found by name.
        EXPECT_EQ(r.pCd, g.detailCd);
        EXPECT_EQ(r.sumPQty, n.sumPQty);
    }

    // As issued: ordinary items unpriced, government-supplied items priced with their costs.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BD_Kind IN ('0','5') AND BD_Class = 'S' "
                                   "AND (BD_MPrice IS NOT NULL OR BD_TCost IS NOT NULL)")),
              0);
    // The kind-'2' material costs of part 1 sum to the same figure stored as part 1's BP_GovSupp
    // below.
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(BD_MCost) FROM Bid_Detail WHERE BD_Kind = '2' AND BP_Cd = 1")),
              860723200);
    // Indexed by part code minus one; part 3 holds no such items, hence 0.
    const double govSupp[] = {860723200, 136772000, 0, 139124000};
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(Value(QStringLiteral("SELECT BP_GovSupp FROM Bid_Part WHERE BP_Cd = :p_1"), p), govSupp[p - 1]);

    // Survey amounts and performance-cost codes.
    const struct {
        const char* gj;
        double total;
    } survey[] = {{"4", 2338025754}, {"7", 205890350}, {"33", 7258523}};
    for (const auto& s : survey)
        EXPECT_EQ(Value(QStringLiteral("SELECT BE_TSCOST FROM Bid_EstimateInfo WHERE BE_EstimateGJ = :p_1"),
                        QString::fromUtf8(s.gj)),
                  s.total)
            << s.gj;
    // 35 estimate rows, 35 ACODE rows, and all 35 A_NO values distinct within 1..35, so each
    // number appears once.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Bid_EstimateInfo")), 35);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM ACODE")), 35);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(DISTINCT A_NO) FROM ACODE WHERE A_NO BETWEEN 1 AND 35")), 35);
}

// Priced: the sums that README's "Bases at the file prices" gives, and group rows formed as the
// whole-bid recalculation forms them.
TEST_F(BidBuilderTest, PricedBidsCarryTheRecalculatedAmounts) {
    SampleOptions priced;
    priced.mode = PriceMode::Priced;
    Open(SampleBid(priced));
    // Shared FROM/WHERE suffix: item rows of kinds '0' and '7'.
    const QString items = QStringLiteral(" FROM Bid_Detail WHERE BD_Class = 'S' AND BD_Kind IN ('0','7')");
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(BD_MCost)") + items), 5517586560.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(BD_LCost)") + items), 3887491585.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(BD_ECost)") + items), 986140644.0);
    // The total is the sum of the three parts: 5517586560 + 3887491585 + 986140644 = 10391218789.
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(BD_TCost)") + items), 10391218789.0);
    // Weighted by BD_SumPQty these sums differ from the plain ones, so some items have a summed
    // quantity other than 1.
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(BD_MCost * BD_SumPQty)") + items), 5592506990.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(BD_LCost * BD_SumPQty)") + items), 3915546847.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(BD_ECost * BD_SumPQty)") + items), 986987715.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(BD_TCost) FROM Bid_Detail WHERE BD_Class = 'S' AND BD_Kind = '4'")),
              168000000.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT SUM(BD_TCost) FROM Bid_Detail WHERE BD_Class = 'S' AND BD_Kind = '5'")),
              259422120.0);
    // Every group row of kind '0' or '5' receives a total when priced.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BD_Class = 'G' AND BD_Kind IN ('0','5') "
                                   "AND BD_TCost IS NULL")),
              0);

    // The mini bid, priced: group 100 = 2 x {110, 120} (split prices); group 210 counts its own
    // item only, not the PS item 221 of its sibling 220, which stays unwritten.
    Open(MiniBid().Mode(PriceMode::Priced));
    const DetailRecord a = Row(QStringLiteral("공종1"));
    // The group's totals are the sums of its split figures: 1010.5 + 200 + 5 = 1215.5 and 6022 +
    // 1200 + 10 = 7232.
    EXPECT_EQ(std::vector<double>({*a.mPrice, *a.lPrice, *a.ePrice, *a.tPrice}),
              std::vector<double>({1010.5, 200, 5, 1215.5}));
    EXPECT_EQ(std::vector<double>({*a.mCost, *a.lCost, *a.eCost, *a.tCost}),
              std::vector<double>({6022, 1200, 10, 7232}));
    EXPECT_EQ(Row(QStringLiteral("철근콘크리트")).tCost, 3601.0);
    EXPECT_EQ(Row(QStringLiteral("세부공종")).tCost, 100.0);
    EXPECT_EQ(Row(QStringLiteral("공종2")).tCost, 100.0);
    // A group row can stay without a total: its tCost optional is empty, not zero.
    EXPECT_FALSE(Row(QStringLiteral("무대기계설비 (미확정설계)")).tCost.has_value());
    EXPECT_EQ(Row(QStringLiteral("무대 상부기계")).tCost, 50.0);
    EXPECT_EQ(Row(QStringLiteral("레미콘")).tCost, 984000.0);

    // Total-price entry: an item's total cost is TruncWon(qty x total unit price).
    BidSpec total = MiniBid().Mode(PriceMode::Priced).InputType(QStringLiteral("2"));
    Open(total);
    // Total cost 1500 against a total unit price of 1000: the cost follows quantity times the
    // total unit price.
    EXPECT_EQ(Row(QStringLiteral("되메우기")).tCost, 1500.0);
    EXPECT_EQ(Row(QStringLiteral("되메우기")).tPrice, 1000.0);
}

TEST_F(BidBuilderTest, VersionsKindsAndLayouts) {
    // oldLayout writes Bid_Info without the kind columns; laterTables says whether the four later
    // tables exist.
    const struct {
        const char* fileVer;
        const char* kind;
        bool oldLayout;
        bool laterTables;
        bool forced;  // a version-4 file that lacks the later tables
    } cases[] = {{"3", "0", true, false, false}, {"2.5", "1", true, false, false}, {"4", "A0", false, true, false},
                 {"4", "0", false, false, true}, {"6.5", "1", false, true, false}, {"7.0", "A1", false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileVer);
        SampleOptions o;
        o.fileVer = QLatin1String(c.fileVer);
        o.bidKind = QLatin1String(c.kind);
        BidSpec bid = SampleBid(o).OldInfoLayout(c.oldLayout);
        // Set after construction, overriding what the version chose, so this version-4 file is
        // written without the later tables.
        if (c.forced) bid.laterTables = false;
        Open(bid);
        Query q(conn);
        q.SetSQL(QStringLiteral("SELECT * FROM Bid_Info"));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("BI_FileVer")).AsString(), QLatin1String(c.fileVer));
        // Both kind columns exist exactly when the layout is not the old one.
        EXPECT_EQ(q.HasField(QStringLiteral("BI_BidKind")), !c.oldLayout);
        EXPECT_EQ(q.HasField(QStringLiteral("BI_CostAccountType")), !c.oldLayout);
        if (!c.oldLayout) {
            EXPECT_EQ(q.FieldByName(QStringLiteral("BI_BidKind")).AsString(), QLatin1String(c.kind));
        }
        // The four later tables appear together or not at all.
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                       "('Bid_EstimateInfo','ACODE','Bid_ReasonPaper','Bid_DanGa')")),
                  c.laterTables ? 4 : 0);
        // Sundry rows carry their work-type marks only in assessed bids; the tax mark always.
        const bool assessed = QByteArray(c.kind) != "0" && QByteArray(c.kind) != "A0";
        // Outside assessed bids the mark is a null QString, not "B".
        EXPECT_EQ(Row(QStringLiteral("간접노무비")).estimateGJ, assessed ? QStringLiteral("B") : QString());
        EXPECT_EQ(Row(QStringLiteral("부가가치세")).estimateGJ, QStringLiteral("H"));
        // The insurance total is the same for every version and kind.
        EXPECT_EQ(Row(QStringLiteral("공사손해보험료")).tCost, 40280000.0);
    }
}

TEST_F(BidBuilderTest, CompactRowsKeepEmptyTextsApartFromNull) {
    BidSpec bid;
    // Indentation nests rows under the group; a bare "acode=" writes an empty text, while leaving
    // the key out writes NULL.
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
            G0 공종 | | 식
              S0 없음 | | m | 1 | 10 - 5
              S0 빈칸 | | m | 1 | | acode=
              S0 코드 | | m | 1 | | acode=A1 | std=9 - 1
        )"));
    Open(bid.Mode(PriceMode::Entered));
    EXPECT_TRUE(Row(QStringLiteral("없음")).acode.isNull());
    EXPECT_FALSE(Row(QStringLiteral("없음")).lPrice.has_value());
    // In "10 - 5" the dash leaves the labour price unwritten, and the total adds the rest: 10 + 5
    // = 15.
    EXPECT_EQ(Row(QStringLiteral("없음")).tPrice, 15.0);
    EXPECT_FALSE(Row(QStringLiteral("빈칸")).acode.isNull());
    EXPECT_TRUE(Row(QStringLiteral("빈칸")).acode.isEmpty());
    // "std=9 - 1" gives a standard total of 9 + 1 = 10.
    EXPECT_EQ(Row(QStringLiteral("코드")).tsPrice, 10.0);
    // Indented under the first group, the row gets parent code 100 and level 2.
    EXPECT_EQ(Row(QStringLiteral("코드")).pCd, 100);
    EXPECT_EQ(Row(QStringLiteral("코드")).level, 2);

    // A class letter other than the known ones is rejected while parsing.
    EXPECT_THROW(ParseRows(QStringLiteral("X0 wrong class")), std::invalid_argument);
    BidSpec broken;
    // Explicit codes 200 then 150 run backwards, which Build rejects.
    broken.Part(1, QStringLiteral("A"), QStringLiteral("x"))
        .Rows(QStringLiteral("S0 a | | | 1 | | code=200\nS0 b | | | 1 | | code=150"));
    EXPECT_THROW(broken.Build(), std::runtime_error);
}

TEST_F(BidBuilderTest, LargeBidHasExactlyTheRowsAskedForInBillOrder) {
    const BuiltBid built = LargeBid(10000).Build();
    // Exactly the requested bill rows, with 19 sundry rows on top of them.
    EXPECT_EQ(built.BillRowCount(), 10000);
    EXPECT_EQ(built.SundryRowCount(), 19);
    const QString path = dir.filePath(QStringLiteral("large.BID"));
    built.WriteDatabase(path);
    conn.Open(path);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BD_Kind <> '6'")), 10000);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(DISTINCT BP_Cd) FROM Bid_Detail")), 4);
    EXPECT_EQ(BillOrderErrors(ReadDetailRecords(conn)), QStringList());
}

// The same description writes the same bytes (makebid's output is reproducible).
TEST_F(BidBuilderTest, WritingIsDeterministic) {
    // One built bid written twice must give identical bytes.
    const BuiltBid built = SampleBid().Build();
    const QString a = dir.filePath(QStringLiteral("a.BID")), b = dir.filePath(QStringLiteral("b.BID"));
    built.WriteDatabase(a);
    built.WriteDatabase(b);
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fa.readAll() == fb.readAll());
    // A third write to an existing path throws instead of replacing the file.
    EXPECT_THROW(built.WriteDatabase(a), std::exception);  // never overwrites
}

TEST_F(BidBuilderTest, WriteBidPacksAnArchiveThatOpens) {
    // The out subdirectory is not created here before writing.
    const QString bidPath = dir.filePath(QStringLiteral("out/mini.bid"));
    MiniBid().WriteBid(bidPath);

    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    // The member is pulled out with the archive password; its name is the archive's base name with
    // an upper-case .BID extension.
    const tv::archive::ExtractOutcome out = tv::archive::ExtractMember(bidPath, QStringLiteral("venka"), work);
    ASSERT_EQ(out.result, tv::archive::ExtractResult::Ok);
    EXPECT_EQ(QFileInfo(out.filePath).fileName(), QStringLiteral("mini.BID"));
    conn.Open(out.filePath);
    Query q(conn);
    q.SetSQL(QStringLiteral("SELECT * FROM Bid_Info"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("BI_ConstCd")).AsString(), QStringLiteral("C24001_01"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("BI_FileVer")).AsString(), QStringLiteral("5"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("BI_IncidentYN")).AsString(), QStringLiteral("a"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("BI_ConDay")).AsFloat(), 300.0);

    // The external integrity check runs last, so the in-process checks above still run when unzip
    // is missing.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) GTEST_SKIP() << "unzip is not installed";
    // -t tests every member with the given password; exit code 0 means all of them passed.
    const ToolRun test = RunTool(unzip, {QStringLiteral("-P"), QStringLiteral("venka"), QStringLiteral("-t"), bidPath});
    ASSERT_TRUE(test.finished);
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
}

TEST_F(BidBuilderTest, PasswordsComeFromTheSettingsWithTheAgencyDefaults) {
    // With no settings file, both passwords are the built-in defaults.
    EXPECT_EQ(tv::data::BidArchivePassword(), QStringLiteral("venka"));
    EXPECT_EQ(tv::data::BidDatabasePassword(), QStringLiteral("pavlek"));

    const QString ini = QDir(GetWindowsDir()).filePath(QStringLiteral("Tenvora.ini"));
    // The settings file must not exist beforehand, so the test never replaces or deletes a real
    // one.
    ASSERT_FALSE(QFile::exists(ini));
    // The destructor removes the file when the test leaves this scope, including an early return
    // from a failed ASSERT.
    struct Remove {
        QString path;
        ~Remove() { QFile::remove(path); }
    } cleanup{ini};
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("Bid/ArchivePassword"), QStringLiteral("z9-비번"));
    }
    EXPECT_EQ(tv::data::BidArchivePassword(), QStringLiteral("z9-비번"));
    // Only the archive password is overridden; the database password keeps its default.
    EXPECT_EQ(tv::data::BidDatabasePassword(), QStringLiteral("pavlek"));

    const QString bidPath = dir.filePath(QStringLiteral("set.bid"));
    MiniBid().WriteBid(bidPath);
    // WriteBid packs the archive with the password from the settings, so the default no longer
    // opens it.
    EXPECT_TRUE(tv::archive::VerifyArchive(bidPath, QStringLiteral("z9-비번")));
    EXPECT_FALSE(tv::archive::VerifyArchive(bidPath, QStringLiteral("venka")));
}
