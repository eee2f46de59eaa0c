#include "DbTestUtil.h"
#include "platform/db/LockWait.h"
#include "platform/db/Transaction.h"

#include <gmock/gmock.h>
#include <sqlite3.h>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <vector>

namespace tv::db::test {
namespace {

using ::testing::HasSubstr;

class ConnectionTest : public DbFolder {
protected:
    // The one value of a one-row, one-column query.
    static QString Scalar(Connection& c, const QString& sql) {
        Query q(c);
        q.SetSQL(sql);
        q.Open();
        return q.FieldByIndex(0).AsString();
    }
};

TEST_F(ConnectionTest, OpenFailsOnWhatIsNoDatabaseAndLeavesNothingBehind) {
    WriteFile("text.txt", "Tenvora is not a database.\nSecond line of plain text.\n");
    WriteFile("short.txt", "hi");
    WriteFile("empty.bid", {});  // SQLite would write an empty database into it
    QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    jet.append(4096 - jet.size(), '\x5a');
    WriteFile("jet.bid", jet);
    QDir(dir_.path()).mkdir("folder");
    const QStringList before = Files();

    for (const QString& name : {QString("missing.bid"), QString("text.txt"), QString("short.txt"), QString("empty.bid"),
                                QString("jet.bid"), QString("folder"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        Connection c;
        EXPECT_THROW(c.Open(name.isEmpty() ? QString() : PathOf(name), "pw"), DbError);
        EXPECT_FALSE(c.Connected());
        EXPECT_TRUE(c.Path().isEmpty());
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(QFileInfo(PathOf("empty.bid")).size(), 0);
    }

    Connection c;
    try {
        c.Open(PathOf("text.txt"));
        FAIL() << "opened a text file";
    } catch (const DbError& e) {
        EXPECT_THAT(e.what(), HasSubstr("not a database"));
        EXPECT_EQ(e.code(), SQLITE_NOTADB);
    }
}

void AnswerOne(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 1); }

// Defensive: SQL cannot rewrite the schema behind SQLite's back. The file's own schema is not
// trusted: its views may call innocuous functions only, while the program's SQL calls any.
// The program's schema scripts still run.
TEST_F(ConnectionTest, OpensDefensiveAndDoesNotTrustTheFilesSchema) {
    const QString path = NewDb("x.bid", "CREATE TABLE t(a); CREATE VIEW v AS SELECT tv_any() AS x;");
    Connection c;
    c.Open(path);
    EXPECT_EQ(Scalar(c, "PRAGMA trusted_schema"), "0");
    c.ExecScript("PRAGMA writable_schema = ON");
    EXPECT_THROW(c.ExecScript("UPDATE sqlite_master SET sql = 'CREATE TABLE t(a, b)' WHERE name = 't'"), DbError);
    EXPECT_EQ(Scalar(c, "SELECT sql FROM sqlite_master WHERE name = 't'"), "CREATE TABLE t(a)");

    ASSERT_EQ(
        sqlite3_create_function_v2(c.Handle(), "tv_any", 0, SQLITE_UTF8, nullptr, AnswerOne, nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_EQ(Scalar(c, "SELECT tv_any()"), "1");
    try {
        Scalar(c, "SELECT x FROM v");
        FAIL() << "the file's view ran a function that is not innocuous";
    } catch (const DbError& e) {
        EXPECT_THAT(e.what(), HasSubstr("unsafe use of tv_any"));
    }

    c.ExecScript(
        "CREATE TABLE u(a TEXT COLLATE NOCASE, PRIMARY KEY (a)); CREATE INDEX u_a ON u(a); "
        "INSERT INTO u VALUES ('x'); DROP TABLE u;");
    c.Close();
}

TEST_F(ConnectionTest, OpensPathsWithSemicolonsAndReconnects) {
    const QString empty = NewDb("empty.bid");  // an empty database, not a zero-byte file
    const QString odd = NewDb("a;b file:x.bid", "CREATE TABLE t(a); INSERT INTO t VALUES ('odd');");
    const QString plain = NewDb("plain.bid", "CREATE TABLE t(a); INSERT INTO t VALUES ('plain');");

    Connection c;
    c.Open(empty);
    EXPECT_EQ(Scalar(c, "SELECT count(*) FROM sqlite_master"), "0");
    c.Open(odd);
    EXPECT_EQ(c.Path(), odd);
    EXPECT_EQ(Scalar(c, "SELECT a FROM t"), "odd");
    c.Open(plain);  // the second open drops the first connection
    EXPECT_EQ(Scalar(c, "SELECT a FROM T"), "plain");
    c.Close();
    EXPECT_FALSE(c.Connected());
}

TEST_F(ConnectionTest, RunsWalWhileOpenAndLeavesOneFileAfterClose) {
    const QString path = NewDb("work.bid", "CREATE TABLE t(name TEXT, amount REAL)");
    {
        Connection c;
        c.Open(path);
        EXPECT_EQ(Scalar(c, "PRAGMA journal_mode"), "wal");
        EXPECT_EQ(Scalar(c, "PRAGMA synchronous"), "1");  // NORMAL
        EXPECT_EQ(Scalar(c, "PRAGMA foreign_keys"), "0");
        Query q(c);
        q.SetSQL("INSERT INTO t VALUES (:p_Name, :p_Amount)");
        q.SetParam("p_Name", QString::fromUtf8("철근 가공조립"));
        q.SetParam("p_Amount", 1000.5);
        q.ExecSQL();
        EXPECT_TRUE(Files().contains("work.bid-wal"));
        c.Close();
        EXPECT_EQ(Files(), QStringList{"work.bid"});
        c.Close();  // no-op

        c.Open(path);
        q.SetSQL("UPDATE t SET amount = amount * 2");
        q.ExecSQL();
    }  // the destructor closes too
    EXPECT_EQ(Files(), QStringList{"work.bid"});

    // Back in rollback-journal mode: header bytes 18 and 19 are 1 (2 would mean WAL).
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.read(20);
    EXPECT_EQ(header.left(16), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(header[18], 1);
    EXPECT_EQ(header[19], 1);
    f.close();

    Connection c;
    c.Open(path);
    Query q(c);
    q.SetSQL("SELECT name, amount FROM t");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("name").AsString(), QString::fromUtf8("철근 가공조립"));
    EXPECT_EQ(q.FieldByName("amount").AsString(), "2001");
}

// A commit that fills the WAL leaves the copy into the database file to a worker: the file takes
// the pages meanwhile, writes go on, and Close, right after such a commit too, folds everything.
TEST_F(ConnectionTest, LargeCommitIsFoldedInTheBackgroundWhileWritesGoOn) {
    const QString path = NewDb("work.bid", "CREATE TABLE t(n INTEGER, b BLOB)");
    const qint64 bigRows = kCheckpointPages + 200;  // a page each
    auto count = [](Connection& c) {
        Query q(c);
        q.SetSQL("SELECT COUNT(*) FROM t");
        q.Open();
        return q.FieldByIndex(0).AsInteger();
    };
    auto bigCommit = [&](Connection& c) {
        c.BeginTrans();
        c.ExecScript(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
                                    "INSERT INTO t SELECT n, randomblob(3000) FROM s")
                         .arg(bigRows));
        c.CommitTrans();
    };
    {
        Connection c;
        c.Open(path);
        const qint64 before = QFileInfo(path).size();
        bigCommit(c);
        for (int i = 0; i < 50; ++i) c.ExecScript(QStringLiteral("INSERT INTO t VALUES (-1, x'00')"));
        c.WaitForCheckpoint();
        EXPECT_LT(before, 16 * 4096);
        EXPECT_GE(QFileInfo(path).size(), bigRows * 4096);  // copied in before Close
        EXPECT_EQ(count(c), bigRows + 50);
        bigCommit(c);
        c.Close();  // while the worker may still copy
        EXPECT_EQ(Files(), QStringList{"work.bid"});
    }
    Connection c;
    c.Open(path);
    EXPECT_EQ(count(c), 2 * bigRows + 50);
    Query q(c);
    q.SetSQL("PRAGMA integrity_check");
    q.Open();
    EXPECT_EQ(q.FieldByIndex(0).AsString(), "ok");
}

TEST_F(ConnectionTest, CloseReportsAWalItCouldNotFoldBackAndLosesNothing) {
    const QString path = NewDb("held.bid", "CREATE TABLE t(a)");
    Connection c;
    c.Open(path);
    c.ExecScript("INSERT INTO t VALUES (7)");

    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT a FROM t", -1, &read, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);  // holds a read snapshot on the WAL

    EXPECT_THROW(c.Close(), DbError);
    EXPECT_FALSE(c.Connected());
    sqlite3_finalize(read);
    sqlite3_close(reader);

    c.Open(path);
    EXPECT_EQ(Scalar(c, "SELECT a FROM t"), "7");
}

// A statement that waits for another connection's lock tells the installed hooks while it waits
// and once when it goes on: after the lock was let go, with the statement done; after five
// seconds, with the statement failed as busy.
TEST_F(ConnectionTest, WaitForAnotherConnectionsLockIsToldWhileItLastsAndWhenItEnds) {
    const QString path = NewDb("held.pbd", "CREATE TABLE t(a)");
    Connection c;
    c.Open(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);

    std::vector<int> waited;
    std::vector<bool> ended;
    bool letGo = true;
    const LockWaitHooks previous =
        SetLockWaitHooks({.waiting =
                              [&](int ms) {
                                  waited.push_back(ms);
                                  if (letGo && waited.size() == 3)
                                      sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                                  EXPECT_TRUE(ended.empty());
                              },
                          .ended = [&](bool gaveUp) { ended.push_back(gaveUp); }});

    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    c.ExecScript("INSERT INTO t VALUES (1)");
    EXPECT_EQ(waited.size(), 3u);
    EXPECT_TRUE(std::is_sorted(waited.begin(), waited.end()));
    EXPECT_EQ(ended, std::vector<bool>{false});
    EXPECT_EQ(Scalar(c, "SELECT count(*) FROM t"), "1");
    EXPECT_EQ(ended.size(), 1u);  // a statement that did not wait tells nothing

    waited.clear();
    ended.clear();
    letGo = false;
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        c.BeginTrans();
        ADD_FAILURE() << "the lock was taken";
    } catch (const DbError& e) {
        EXPECT_EQ(e.failure(), DbFailure::Busy);
    }
    EXPECT_FALSE(c.InTransaction());
    ASSERT_FALSE(waited.empty());
    EXPECT_LT(waited.back(), 5000);
    EXPECT_EQ(ended, std::vector<bool>{true});
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    SetLockWaitHooks(previous);
}

TEST_F(ConnectionTest, TransactionsCommitRollBackAndRefuseNesting) {
    const QString path = NewDb("tx.bid", "CREATE TABLE t(a)");
    Connection c;
    c.Open(path);
    c.RollbackTrans();  // none open: no-op
    EXPECT_THROW(c.CommitTrans(), DbError);

    c.BeginTrans();
    EXPECT_TRUE(c.InTransaction());
    c.ExecScript("INSERT INTO t VALUES (1)");
    EXPECT_THROW(c.BeginTrans(), DbError);
    EXPECT_TRUE(c.InTransaction());  // the open transaction is untouched
    c.RollbackTrans();
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(Scalar(c, "SELECT count(*) FROM t"), "0");

    c.BeginTrans();
    c.ExecScript("INSERT INTO t VALUES (2); INSERT INTO t VALUES (3);");
    c.CommitTrans();
    EXPECT_FALSE(c.InTransaction());

    c.BeginTrans();  // left open at close: rolled back
    c.ExecScript("DELETE FROM t");
    c.Close();
    c.Open(path);
    EXPECT_EQ(Scalar(c, "SELECT group_concat(a) FROM t"), "2,3");
}

// The scope ends its transaction on every way out: committed only by Commit, rolled back by an
// early return or an exception (also one from the commit itself).
TEST_F(ConnectionTest, TransactionScopeEndsWithItsOperation) {
    const QString path = NewDb("scope.bid", "CREATE TABLE t(a UNIQUE)");
    Connection c;
    c.Open(path);
    const auto run = [&](int value, bool commit, bool fail) {
        Transaction t(c);
        c.ExecScript(QStringLiteral("INSERT INTO t VALUES (%1)").arg(value));
        if (fail) throw DbError("failed");
        if (!commit) return;  // an early return
        t.Commit();
    };
    run(1, true, false);
    EXPECT_FALSE(c.InTransaction());
    run(2, false, false);
    EXPECT_FALSE(c.InTransaction());
    EXPECT_THROW(run(3, true, true), DbError);
    EXPECT_FALSE(c.InTransaction());
    {
        Transaction outer(c);
        EXPECT_THROW(Transaction inner(c), DbError);  // no nesting, and the outer one stays
        EXPECT_TRUE(c.InTransaction());
        c.ExecScript("INSERT INTO t VALUES (4)");
        {
            // A savepoint of the outer one: undoes only its own work, or hands it to the outer.
            Transaction inner(c, Transaction::Nesting::Savepoint);
            c.ExecScript("INSERT INTO t VALUES (5)");
        }
        {
            Transaction inner(c, Transaction::Nesting::Savepoint);
            c.ExecScript("INSERT INTO t VALUES (6)");
            inner.Commit();
        }
        EXPECT_TRUE(c.InTransaction());
        outer.Commit();
    }
    {
        // A deferred constraint failing at COMMIT: the scope still rolls back.
        c.ExecScript(
            "CREATE TABLE p(k PRIMARY KEY); CREATE TABLE ch(k REFERENCES p(k) DEFERRABLE INITIALLY DEFERRED);"
            "PRAGMA foreign_keys = ON");
        Transaction t(c);
        c.ExecScript("INSERT INTO ch VALUES (9)");
        EXPECT_THROW(t.Commit(), DbError);
    }
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(Scalar(c, "SELECT group_concat(a) FROM t"), "1,4,6");
}

// An operation that leaves a transaction open: the handler hears of it and the transaction is
// rolled back; one that was open before the operation is not its to end.
TEST_F(ConnectionTest, TransactionLeftOpenByAnOperationIsReportedAndRolledBack) {
    const QString path = NewDb("left.bid", "CREATE TABLE t(a)");
    Connection c;
    c.Open(path);
    QStringList heard;
    auto before = SetTransactionLeftOpenHandler([&heard](const QString& operation) { heard << operation; });

    EXPECT_FALSE(EndOperation(c, false, "clean"));
    c.BeginTrans();
    c.ExecScript("INSERT INTO t VALUES (1)");
    EXPECT_FALSE(EndOperation(c, true, "inside another"));
    EXPECT_TRUE(c.InTransaction());
    EXPECT_TRUE(EndOperation(c, false, "leaky"));
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(heard, QStringList{"leaky"});
    EXPECT_EQ(Scalar(c, "SELECT count(*) FROM t"), "0");

    SetTransactionLeftOpenHandler(std::move(before));
}

TEST_F(ConnectionTest, ScriptErrorsCarrySqliteText) {
    Connection c;
    EXPECT_THROW(c.ExecScript("SELECT 1"), DbError);  // closed
    c.Open(NewDb("s.bid"));
    try {
        c.ExecScript("CREATE TABLE t(a); INSERT INTO nope VALUES (1);");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_THAT(e.what(), HasSubstr("no such table: nope"));
        EXPECT_EQ(e.code(), SQLITE_ERROR);
    }
}

TEST_F(ConnectionTest, CreateDatabaseFileMakesANewFileOnly) {
    const QString path = PathOf("new.pbd");
    CreateDatabaseFile(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(16), QByteArray("SQLite format 3\0", 16));
    f.close();
    Connection c;
    c.Open(path);
    EXPECT_EQ(Scalar(c, "SELECT count(*) FROM sqlite_master"), "0");
    c.Close();

    WriteFile("taken.txt", "keep me");
    EXPECT_THROW(CreateDatabaseFile(PathOf("taken.txt")), DbError);
    EXPECT_EQ(Files(), (QStringList{"new.pbd", "taken.txt"}));
    QFile taken(PathOf("taken.txt"));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "keep me");
    EXPECT_THROW(CreateDatabaseFile(PathOf("no/such/folder.pbd")), DbError);
    EXPECT_EQ(Files(), (QStringList{"new.pbd", "taken.txt"}));
}

// A write mark moves with every row written, by this connection or another, and never matches
// a mark of an earlier open.
TEST_F(ConnectionTest, WriteMarkMovesWithEveryWrite) {
    const QString path = NewDb("w.bid", "CREATE TABLE t (k INTEGER);");
    Connection c;
    c.Open(path);
    Connection::WriteMark mark = c.Writes();
    EXPECT_EQ(c.Writes(), mark);
    Scalar(c, "SELECT COUNT(*) FROM t");
    EXPECT_EQ(c.Writes(), mark);  // reading writes nothing
    c.ExecScript("INSERT INTO t VALUES (1)");
    EXPECT_FALSE(c.Writes() == mark);
    mark = c.Writes();
    {
        Connection other;
        other.Open(path);
        other.ExecScript("UPDATE t SET k = 2");
    }
    EXPECT_FALSE(c.Writes() == mark);
    mark = c.Writes();
    c.Close();
    c.Open(path);
    EXPECT_FALSE(c.Writes() == mark);
    c.Close();
    EXPECT_THROW(c.Writes(), DbError);
}

// The worker that a large commit starts holds the file while it copies. A step that needs the file
// alone, taken at once after such a commit, waits for it inside the layer: none is ever answered
// "database is locked".
TEST_F(ConnectionTest, StepsThatNeedTheFileAloneWaitForTheBackgroundCheckpoint) {
    const QString path = NewDb("work.bid", "CREATE TABLE t(n INTEGER, b BLOB)");
    struct Step {
        const char* name;
        std::function<void(Connection&, int)> run;
    };
    const Step steps[] = {
        {"leaving WAL by a script",
         [](Connection& c, int) { c.ExecScript("PRAGMA journal_mode=DELETE; PRAGMA journal_mode=WAL"); }},
        {"leaving WAL by a query",
         [](Connection& c, int) {
             Query q(c);
             q.SetSQL("PRAGMA journal_mode=DELETE");
             q.OpenForward();
             EXPECT_EQ(q.FieldByIndex(0).AsString(), "delete");
             q.SetSQL("PRAGMA journal_mode=WAL");
             q.Open();
         }},
        {"VACUUM", [](Connection& c, int) { c.ExecScript("VACUUM"); }},
        {"a copy of the file",
         [this](Connection& c, int i) {
             Query q(c);
             q.SetSQL("VACUUM INTO :p_Path");
             q.SetParam("p_Path", PathOf(QStringLiteral("copy%1.bid").arg(i)));
             q.ExecSQL();
         }},
        {"an exclusive transaction", [](Connection& c, int) { c.ExecScript("BEGIN EXCLUSIVE; COMMIT"); }},
    };
    Connection c;
    c.Open(path);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (int i = 0; i < 6; ++i) {
            c.BeginTrans();
            c.ExecScript(QStringLiteral("DELETE FROM t; WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                                        "WHERE n < %1) INSERT INTO t SELECT n, zeroblob(3000) FROM s")
                             .arg(kCheckpointPages + 100));
            c.CommitTrans();
            try {
                step.run(c, i);
            } catch (const DbError& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
    EXPECT_EQ(Scalar(c, "SELECT count(*) FROM t"), QString::number(kCheckpointPages + 100));
    EXPECT_EQ(Scalar(c, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace tv::db::test
