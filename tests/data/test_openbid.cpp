// Ending the open bid: both connections close and the work copy is packed back into the bid
// file; what does not close or pack is answered in the program's words (a held database told
// apart), and the work copy of a bid that was not packed stays and connects again.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/BidArchive.h"
#include "data/OpenBid.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/SampleBid.h"

namespace {

const QString kMemo = QStringLiteral("typed before the close");

QString Memo(tv::db::Connection& c) {
    tv::db::Query q(c);
    q.SetSQL(QStringLiteral("SELECT BI_Memo FROM Bid_Info"));
    q.Open();
    return q.FieldByIndex(0).AsString();
}

QString MemoInFile(const QString& database) {
    tv::db::Connection c;
    c.Open(database);
    const QString memo = Memo(c);
    c.Close();
    return memo;
}

QString MemoInBid(const QString& bidFile) {
    QTemporaryDir dir;
    TBid_File file;
    file.Pause = [](int) {};
    if (file.UnpackBidFile2(bidFile, dir.path()) != kUnpackOk) return QStringLiteral("<cannot unpack>");
    return MemoInFile(file.FindBidFile(dir.path(), true));
}

// A second connection that reads inside a transaction: the connection under test cannot fold its
// log back while it stands, and gives up at once.
class Reader {
public:
    Reader(const QString& database, tv::db::Connection& held) {
        c_.Open(database);
        c_.BeginTrans();
        tv::db::Query q(c_);
        q.SetSQL(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        q.Open();
        sqlite3_busy_timeout(held.Handle(), 0);
    }
    void Release() {
        c_.RollbackTrans();
        c_.Close();
    }

private:
    tv::db::Connection c_;
};

struct CloseCase {
    const char* name;
    bool bidHeld = false;      // the bid database cannot close
    bool proofHeld = false;    // the proof database cannot close
    bool bidFileGone = false;  // the packing cannot write the bid file
    bool packed = false;
};

class CloseAndPackTest : public ::testing::TestWithParam<CloseCase> {};

}  // namespace

TEST_P(CloseAndPackTest, ClosesBothConnectionsAndPacksOrKeepsTheWorkCopy) {
    const CloseCase& c = GetParam();
    QTemporaryDir dir;
    const QString bidFile = dir.filePath(QStringLiteral("bids/공사.bid"));
    const QString work = dir.filePath(QStringLiteral("BIDTEMP/공사.BID"));
    const QString proof = dir.filePath(QStringLiteral("bids/공사.pbd"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(bidFile).path()) && QDir().mkpath(QFileInfo(work).path()));
    const tv::test::BidSpec spec = tv::test::MiniBid();
    spec.WriteBid(bidFile);
    spec.WriteDatabase(work);
    tv::db::CreateDatabaseFile(proof);

    OpenBid bid(bidFile, work);
    ASSERT_TRUE(bid.Connect());
    ASSERT_TRUE(bid.dm.OpenProofDatabase(proof));
    bid.ProofFilePath = proof;
    bid.dm.ADOConn.ExecScript(QStringLiteral("UPDATE Bid_Info SET BI_Memo = '%1'").arg(kMemo));
    bid.dm.ADOConn2.ExecScript(QStringLiteral("CREATE TABLE Written (x); INSERT INTO Written VALUES (1)"));

    std::optional<Reader> bidReader, proofReader;
    if (c.bidHeld) bidReader.emplace(work, bid.dm.ADOConn);
    if (c.proofHeld) proofReader.emplace(proof, bid.dm.ADOConn2);
    if (c.bidFileGone) ASSERT_TRUE(QFile::remove(bidFile));

    const BidCloseResult result = bid.CloseAndPack({.pause = [](int) {}});
    EXPECT_EQ(result.packed, c.packed);
    EXPECT_EQ(result.bidFailure.isEmpty(), !c.bidHeld) << result.bidFailure.toStdString();
    EXPECT_EQ(result.held, c.bidHeld);
    for (const QString& failure : {result.bidFailure, result.proofFailure})
        EXPECT_FALSE(failure.contains(QStringLiteral("database"))) << failure.toStdString();
    EXPECT_EQ(result.proofFailure.isEmpty(), !c.proofHeld) << result.proofFailure.toStdString();
    EXPECT_EQ(result.packFailure.isEmpty(), !c.bidFileGone) << result.packFailure.toStdString();
    EXPECT_FALSE(bid.dm.ADOConn.Connected());
    EXPECT_FALSE(bid.dm.ADOConn2.Connected());
    EXPECT_TRUE(bid.ProofFilePath.isEmpty());
    if (bidReader) bidReader->Release();
    if (proofReader) proofReader->Release();

    // Nothing is lost: the proof database keeps what was written, the work is in the bid file or
    // in the work copy.
    tv::db::Connection proofAfter;
    proofAfter.Open(proof);
    tv::db::Query written(proofAfter);
    written.SetSQL(QStringLiteral("SELECT count(*) FROM Written"));
    written.Open();
    EXPECT_EQ(written.FieldByIndex(0).AsInteger(), 1);
    written.Close();
    proofAfter.Close();
    EXPECT_EQ(QFileInfo::exists(work), !c.packed);
    if (c.packed) {
        EXPECT_EQ(MemoInBid(bidFile), kMemo);
        return;
    }

    // The work copy that stayed connects again; a proof database that does not connect is
    // reported and not taken for connected.
    const QString notDatabase = QFileInfo(proof).absolutePath() + QStringLiteral("/text.pbd");
    {
        QFile text(notDatabase);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("no database, only text\n").repeated(100));
    }
    QString failure, proofFailure;
    ASSERT_TRUE(bid.Reconnect(notDatabase, &failure, &proofFailure)) << failure.toStdString();
    EXPECT_TRUE(bid.dm.ADOConn.Connected());
    EXPECT_FALSE(proofFailure.isEmpty());
    EXPECT_FALSE(bid.dm.ADOConn2.Connected());
    EXPECT_TRUE(bid.ProofFilePath.isEmpty());

    // With the proof database.
    ASSERT_TRUE(bid.Reconnect(proof, &failure, &proofFailure)) << failure.toStdString();
    EXPECT_TRUE(proofFailure.isEmpty()) << proofFailure.toStdString();
    EXPECT_EQ(Memo(bid.dm.ADOConn), kMemo);
    EXPECT_TRUE(bid.dm.ADOConn2.Connected());
    EXPECT_EQ(bid.ProofFilePath, proof);
}

INSTANTIATE_TEST_SUITE_P(
    EveryOutcome, CloseAndPackTest,
    ::testing::Values(CloseCase{.name = "Packed", .packed = true},
                      CloseCase{.name = "BidDatabaseHeldIsNotPacked", .bidHeld = true},
                      CloseCase{.name = "ProofDatabaseHeldStillPacks", .proofHeld = true, .packed = true},
                      CloseCase{.name = "BidFileGoneKeepsTheWorkCopy", .bidFileGone = true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// A work copy that is gone cannot connect again: the program's words say why.
TEST(OpenBidReconnect, AWorkCopyThatIsGoneAnswersWhy) {
    QTemporaryDir dir;
    OpenBid bid(dir.filePath(QStringLiteral("공사.bid")), dir.filePath(QStringLiteral("BIDTEMP/공사.BID")));
    QString failure, proofFailure;
    EXPECT_FALSE(bid.Reconnect(QString(), &failure, &proofFailure));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(failure.contains(QStringLiteral("unable"))) << failure.toStdString();
    EXPECT_FALSE(bid.dm.ADOConn.Connected());
}
