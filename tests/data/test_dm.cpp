// The data module's connections: what opens, what fails, and that a failure leaves the
// connection closed.
#include "data/u_dm_Main.h"
#include "platform/db/DbError.h"
#include "support/SampleBid.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

// Pairs an open call with the connection it must change, so one loop checks both databases the
// same way.
struct Target {
    const char* name;
    std::function<bool(Tdm_Main&, const QString&)> open;
    std::function<tv::db::Connection&(Tdm_Main&)> conn;
};

// The bid database is checked through ADOConn and the proof database through ADOConn2; a wrong
// pairing would test the other connection.
const Target kTargets[] = {
    {"bid database", [](Tdm_Main& dm, const QString& p) { return dm.OpenBidDatabase(p); },
     [](Tdm_Main& dm) -> tv::db::Connection& { return dm.ADOConn; }},
    {"proof database", [](Tdm_Main& dm, const QString& p) { return dm.OpenProofDatabase(p); },
     [](Tdm_Main& dm) -> tv::db::Connection& { return dm.ADOConn2; }},
};

TEST(DataModule, OpenAnswersAndLeavesAFailedConnectionClosed) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.BID"));
    const QString semicolon = dir.filePath(QStringLiteral("a;b.BID"));
    tv::test::MiniBid().WriteDatabase(good);
    QFile::copy(good, semicolon);
    const QString text = dir.filePath(QStringLiteral("notes.BID"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is not empty and holds only text, so opening must fail on its content rather
        // than on a missing or empty file.
        f.write("this is no database, only some text that is long enough to fill a header");
    }
    const QString missing = dir.filePath(QStringLiteral("missing.BID"));
    const QString empty = dir.filePath(QStringLiteral("empty.pbd"));  // as a failed write leaves it
    QFile(empty).open(QIODevice::WriteOnly);

    struct Case {
        QString path;
        bool ok;
    };
    // Good and the semicolon path must open; missing, text, empty and a null QString must fail.
    const Case cases[] = {{good, true},   {missing, false},  {text, false},
                          {empty, false}, {semicolon, true}, {QString(), false}};

    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.name);
        // One Tdm_Main serves every case of a target, so a case that leaves a stale open
        // connection shows up in the next case's check.
        Tdm_Main dm;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            // Start from an open connection: a failure must not leave the previous one open.
            ASSERT_TRUE(t.open(dm, good));
            EXPECT_EQ(t.open(dm, c.path), c.ok);
            // After a failure, Connected must be false even though the good file was open just
            // before.
            EXPECT_EQ(t.conn(dm).Connected(), c.ok);
            if (c.ok) {
                // Canonical paths are compared, so a difference in how the connection stores the
                // path does not fail the check.
                EXPECT_EQ(QFileInfo(t.conn(dm).Path()).canonicalFilePath(), QFileInfo(c.path).canonicalFilePath());
            }
        }
        // Checked after all cases have run, so no failed open in the loop created the missing file
        // or wrote into the empty one.
        EXPECT_FALSE(QFileInfo::exists(missing)) << "a missing path must not be created";
        EXPECT_EQ(QFileInfo(empty).size(), 0) << "a zero-byte file must not be made a database";
    }
}

TEST(DataModule, QueriesRunOnTheirConnections) {
    QTemporaryDir dir;
    const QString bid = dir.filePath(QStringLiteral("bid.BID"));
    const QString proof = dir.filePath(QStringLiteral("bid.pbd"));
    tv::test::MiniBid().WriteDatabase(bid);
    tv::db::CreateDatabaseFile(proof);
    {
        tv::db::Connection c;
        c.Open(proof);
        c.ExecScript(QStringLiteral("CREATE TABLE Bid_Proof (BP_No INTEGER); INSERT INTO Bid_Proof VALUES (7);"));
        c.Close();
    }
    Tdm_Main dm;
    ASSERT_TRUE(dm.OpenBidDatabase(bid));
    ASSERT_TRUE(dm.OpenProofDatabase(proof));

    for (tv::db::Query* q : {&dm.ADOQry_Main, &dm.ADOQry_Aux1, &dm.ADOQry_Estimate}) {
        q->SetSQL(QStringLiteral("SELECT BI_ConstCd FROM Bid_Info"));
        q->Open();
        EXPECT_EQ(q->FieldByName(QStringLiteral("BI_ConstCd")).AsString(), QStringLiteral("C24001_01"));
    }
    for (tv::db::Query* q : {&dm.AdQry_Proof, &dm.AdQry_Proof2}) {
        q->SetSQL(QStringLiteral("SELECT BP_No FROM Bid_Proof"));
        q->Open();
        EXPECT_EQ(q->FieldByName(QStringLiteral("BP_No")).AsInteger(), 7);
    }
    // Reopening drops the connection first; its queries are closed with it.
    ASSERT_TRUE(dm.OpenBidDatabase(bid));
    // A query left inactive after a reopen must be opened again before its fields are read.
    EXPECT_FALSE(dm.ADOQry_Main.Active());
}

}  // namespace
