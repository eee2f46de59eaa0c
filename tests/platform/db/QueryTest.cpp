/*
 * Tests a Query class against a small SQLite file with table t, whose rows k = 1..3 are created
 * fresh for each test. The tests cover named parameters, the binding of each value type, and how a
 * field reads back as text, integer, float and currency. They also cover static and forward-only
 * reads, ExecSQL row counts, reuse of one statement, SQLite error text and codes, the Jet-style
 * SQL functions, and closing a connection that still has queries. Each test makes Query objects on
 * the fixture's conn_, calls SetSQL, then any parameter setters, then Open, OpenForward or
 * ExecSQL, and every failure arrives as DbError.
 */
#include "DbTestUtil.h"

#include <gmock/gmock.h>
#include <sqlite3.h>
#include <QDate>
#include <QDateTime>
#include <cmath>

namespace tv::db::test {
namespace {

using ::testing::HasSubstr;

class QueryTest : public DbFolder {
protected:
    // Row 2's amount is NULL and name compares without case; the NULL, IIF and NOCASE cases below
    // depend on both.
    void SetUp() override {
        conn_.Open(NewDb("q.bid",
                         "CREATE TABLE t(k INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE, amount REAL);"
                         "INSERT INTO t VALUES (1, 'one', 1.5), (2, 'two', NULL), (3, 'three', 3.25);"));
    }

    // Opens sql on q with the given parameters.
    void Run(Query& q, const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {}) {
        // SetSQL must come before the values: setting the SQL drops values set earlier, even when
        // the text is the same.
        q.SetSQL(sql);
        for (const auto& [name, value] : params) q.SetParam(name, value);
        q.Open();
    }

    // Every Query in a test runs on this one connection, so closing it affects them all.
    Connection conn_;
};

// Each case spells the parameter differently in the SQL and in SetParam, sometimes with a leading
// colon. Text inside a quoted literal or after a -- comment is not a parameter. A name set twice
// keeps its last value. Example: ':p_a + :P_A * :p_A' with the value 2 gives 2 + 2*2 = 6.
TEST_F(QueryTest, ParametersMatchWithoutRegardToCase) {
    struct Case {
        const char* sql;
        std::vector<std::pair<QString, QVariant>> params;
        const char* expected;  // field 0 as text
    };
    const Case cases[] = {
        {"SELECT name FROM t WHERE k = :P_K", {{"p_k", 2}}, "two"},
        {"SELECT :p_a + :P_A * :p_A", {{":P_a", 2}}, "6"},                            // one value, every spelling
        {"SELECT name FROM T WHERE NAME = :p_Name", {{"P_NAME", "THREE"}}, "three"},  // NOCASE column
        {"SELECT ':p_x' || :p_X", {{"p_x", "!"}}, ":p_x!"},                           // a literal stays as written
        {"SELECT \"k\" || ':P_Q' FROM t WHERE k = :p_Q -- :p_Other\n", {{"p_q", 1}}, "1:P_Q"},
        {"SELECT :p_Late", {{"p_late", 1}, {"P_LATE", "set twice"}}, "set twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Query q(conn_);
        Run(q, c.sql, c.params);
        // Asserted first, so that FieldByIndex reads a real row.
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByIndex(0).AsString(), c.expected);
    }
}

// A name that appears only in a comment counts as unknown. Open reports the unset parameter in
// lower case, although the SQL spells it p_K.
TEST_F(QueryTest, ParameterMistakesAreErrors) {
    Query q(conn_);
    q.SetSQL("SELECT name FROM t WHERE k = :p_K -- :p_Comment");
    try {
        q.SetParam("p_Other", 1);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_THAT(e.what(), HasSubstr("p_Other"));
    }
    EXPECT_THROW(q.SetParam("p_Comment", 1), DbError);
    try {
        q.Open();  // p_K never set
        FAIL();
    } catch (const DbError& e) {
        EXPECT_THAT(e.what(), HasSubstr("p_k"));
    }
    q.SetParam("p_k", 1);
    q.Open();
    EXPECT_EQ(q.FieldByName("name").AsString(), "one");

    // After this the value of p_K is gone, so Open fails until p_K is set again, here by position.
    q.SetSQL(q.SQL());  // same text: the statement is kept, the values are not
    EXPECT_THROW(q.Open(), DbError);
    EXPECT_THROW(q.ParamIndex("p_Other"), DbError);
    EXPECT_THROW(q.SetParamAt(1, 1), DbError);  // the text has one parameter
    q.SetParamAt(q.ParamIndex("P_K"), 2);
    q.Open();
    EXPECT_EQ(q.FieldByName("name").AsString(), "two");

    // A bare ? has no name and cannot run. A QStringList, or an unsigned value of 2^63 (one past
    // the largest qint64), cannot be bound.
    q.SetSQL("SELECT ?");
    EXPECT_THROW(q.Open(), DbError);
    q.SetSQL("SELECT :p_v");
    q.SetParam("p_v", QVariant(QStringList{"a"}));
    EXPECT_THROW(q.Open(), DbError);
    q.SetParam("p_v", QVariant::fromValue(quint64(1) << 63));
    EXPECT_THROW(q.Open(), DbError);
}

// For each value, the SQL reads back both SQLite's storage class and the text. A null QString
// binds as empty text, not NULL, and an empty QByteArray is still a blob. A QDate binds as text at
// midnight, and an invalid QDateTime binds as NULL.
TEST_F(QueryTest, BindsEachValueTypeAsStated) {
    struct Case {
        QVariant value;
        const char* type;  // SQLite's typeof
        QString text;      // AsString of the value read back
    };
    const QDateTime when(QDate(2024, 5, 1), QTime(10, 30, 5));
    const Case cases[] = {
        {QString::fromUtf8("가나다"), "text", QString::fromUtf8("가나다")},
        {QString(), "text", ""},
        {true, "integer", "1"},
        {false, "integer", "0"},
        {42, "integer", "42"},
        {qint64(1) << 40, "integer", "1099511627776"},
        {2.5, "real", "2.5"},
        {QByteArray("ab"), "blob", "ab"},
        {QByteArray(), "blob", ""},
        {QVariant(), "null", ""},
        {when, "text", "2024-05-01 10:30:05"},
        {QDate(2024, 5, 1), "text", "2024-05-01 00:00:00"},
        {QDateTime(), "null", ""},
    };
    Query q(conn_);
    for (const Case& c : cases) {
        // typeName() is null for an invalid QVariant, and the guard keeps that null out of
        // SCOPED_TRACE.
        SCOPED_TRACE(c.value.typeName() ? c.value.typeName() : "null");
        Run(q, "SELECT typeof(:p_v), :p_v", {{"p_v", c.value}});
        EXPECT_EQ(q.FieldByIndex(0).AsString(), c.type);
        EXPECT_EQ(q.FieldByIndex(1).AsString(), c.text);
    }
}

// Every expression is read twice, once through Open and once through OpenForward, and both must
// agree. Reals print in their shortest form: 1000000.0 gives "1000000" and -0.0 gives "0".
// AsInteger truncates toward zero (-2.7 gives -2) and saturates (1e20 gives INT64_MAX). Text
// converts by its leading number: ' 3.75 ' gives 3 and 3.75, while 'abc' and 'nan' give 0.
TEST_F(QueryTest, FieldsReadNullAsEmptyAndNumbersAsShortestText) {
    struct Case {
        const char* expr;
        const char* asString;
        qint64 asInteger;
        double asFloat;
    };
    const Case cases[] = {
        {"NULL", "", 0, 0},
        {"12", "12", 12, 12},
        {"2.5", "2.5", 2, 2.5},
        {"1234.5", "1234.5", 1234, 1234.5},
        {"0.1", "0.1", 0, 0.1},
        {"1000000.0", "1000000", 1000000, 1000000},
        {"-2.7", "-2.7", -2, -2.7},
        {"-0.0", "0", 0, 0},
        {"1e20", "100000000000000000000", INT64_MAX, 1e20},
        {"-7.0", "-7", -7, -7},
        {"999999999999999.0", "999999999999999", 999999999999999, 999999999999999.0},
        {"1e15", "1000000000000000", 1000000000000000, 1e15},
        {"12345678901234.5", "12345678901234.5", 12345678901234, 12345678901234.5},
        {"'12'", "12", 12, 12},
        {"' 3.75 '", " 3.75 ", 3, 3.75},
        {"'abc'", "abc", 0, 0},
        {"'nan'", "nan", 0, 0},
        {"''", "", 0, 0},
    };
    Query q(conn_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        for (const bool forward : {false, true}) {
            q.SetSQL(QStringLiteral("SELECT %1 AS v").arg(c.expr));
            forward ? q.OpenForward() : q.Open();
            const Field f = q.FieldByName("v");
            EXPECT_EQ(f.IsNull(), QByteArray(c.expr) == "NULL") << forward;
            // IsNumber is false for NULL and for every quoted literal, even one that holds digits.
            EXPECT_EQ(f.IsNumber(), c.expr[0] != 'N' && c.expr[0] != '\'') << forward;
            EXPECT_EQ(f.AsString(), c.asString) << forward;
            EXPECT_EQ(f.AsInteger(), c.asInteger) << forward;
            EXPECT_EQ(f.AsFloat(), c.asFloat) << forward;
        }
    }
}

// Ties go to the even last digit. For example, 0.03125 * 10000 = 312.5 rounds to 312, giving
// 0.0312, while 937.5 rounds to 938, giving 0.0938. A result of ±0.00004 comes out as plain 0.
// AsCurrency applies the same rounding to fields, reads NULL as 0 and converts text first.
TEST_F(QueryTest, CurrencyRoundsToFourDecimalsHalvesToEven) {
    // k/32 scaled by 10000 is exactly x.5 in binary, so these are true halves.
    const std::pair<double, double> cases[] = {
        {0.03125, 0.0312},   {0.09375, 0.0938}, {0.15625, 0.1562},       {0.21875, 0.2188},
        {-0.03125, -0.0312}, {1.03125, 1.0312}, {1234.56789, 1234.5679}, {123456789.12345678, 123456789.1235},
        {2.5, 2.5},          {0.00004, 0.0},    {-0.00004, 0.0},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        const double r = RoundCurrency(value);
        EXPECT_EQ(r, expected);
        EXPECT_FALSE(std::signbit(r) && r == 0);  // no negative zero
    }
    Query q(conn_);
    Run(q, "SELECT 0.09375 AS a, NULL AS b, '0.21875' AS c");
    EXPECT_EQ(q.FieldByName("a").AsCurrency(), 0.0938);
    EXPECT_EQ(q.FieldByName("b").AsCurrency(), 0.0);
    EXPECT_EQ(q.FieldByName("c").AsCurrency(), 0.2188);
}

// Before Open, the query reports no rows and Eof, and reading a field throws. Field names match
// without regard to case.
TEST_F(QueryTest, WalksAStaticResult) {
    Query q(conn_);
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.FieldByName("k"), DbError);  // not open

    Run(q, "SELECT k AS BD_DetailCd, name, amount, k AS name FROM t ORDER BY k");
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldCount(), 4);
    EXPECT_EQ(q.FieldName(0), "BD_DetailCd");
    EXPECT_TRUE(q.HasField("bd_detailcd"));
    EXPECT_FALSE(q.HasField("BD_PCd"));
    QStringList seen;
    for (q.First(); !q.Eof(); q.Next())
        seen << q.FieldByName("bd_DETAILCD").AsString() + "=" + q.FieldByName("NAME").AsString();
    EXPECT_EQ(seen, (QStringList{"1=one", "2=two", "3=three"}));  // the first "name" wins
    // RecNo is zero-based, so the third row is 2. It stays there even though Eof is true.
    EXPECT_EQ(q.RecNo(), 2);                                      // past the end it stays on the last row
    EXPECT_EQ(q.FieldByIndex(2).AsFloat(), 3.25);
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.First();
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("amount").AsString(), "1.5");
    try {
        q.FieldByName("BD_Missing");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_THAT(e.what(), HasSubstr("BD_Missing"));
    }
    // The result has four fields, so index 4 is one past the end.
    EXPECT_THROW(q.FieldByIndex(4), DbError);

    Run(q, "SELECT name, amount FROM t WHERE k > 99");
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_TRUE(q.Eof());
    // An empty result reads each field as NULL instead of throwing, but an unknown name still
    // throws.
    EXPECT_TRUE(q.FieldByName("Amount").IsNull());  // an empty result reads NULL
    EXPECT_EQ(q.FieldByName("name").AsString(), "");
}

// A forward-only read gives the rows and field values of a static one, in the same order.
TEST_F(QueryTest, ForwardReadMatchesTheStaticResult) {
    const QString sql = "SELECT k, name, amount, k * 2 AS twice FROM t ORDER BY k DESC";
    // Each row becomes one string built from every Field accessor, Value's text and type id, and
    // RecNo. Any difference between the two read modes then shows up as a string mismatch.
    const auto rows = [](Query& q, QStringList* out) {
        for (; !q.Eof(); q.Next()) {
            QStringList fields;
            for (int i = 0; i < q.FieldCount(); ++i) {
                const Field f = q.FieldByIndex(i);
                fields << f.AsString() + "," + QString::number(f.AsInteger()) + "," +
                              QString::number(f.AsFloat(), 'g', 17) + "," + (f.IsNull() ? "null" : "") + "," +
                              f.Value().toString() + "," + QString::number(f.Value().typeId());
            }
            *out << fields.join('|') + "@" + QString::number(q.RecNo());
        }
    };
    Query staticQ(conn_), forward(conn_);
    Run(staticQ, sql);
    forward.SetSQL(sql);
    forward.OpenForward();
    // A forward read counts only the rows it has reached: 1 after opening and 3 after the loop.
    // First is allowed only before the cursor moves.
    EXPECT_EQ(forward.RecordCount(), 1);  // the rows read so far
    forward.First();                      // allowed on the first row
    QStringList a, b;
    rows(staticQ, &a);
    rows(forward, &b);
    EXPECT_EQ(b, a);
    EXPECT_EQ(forward.RecordCount(), 3);
    EXPECT_TRUE(forward.FieldByName("NAME").IsNull());  // past the end: NULL
    EXPECT_THROW(forward.First(), DbError);
    forward.Next();
    EXPECT_TRUE(forward.Eof());

    // Every type of value reads as a static result's does.
    const QString types =
        "SELECT 7, -2.75, 0.0, -0.0, 'text', ' 12 ', '3.5e2', X'3132', NULL, 1e300, 9007199254740993 "
        "UNION ALL SELECT NULL, 'x', 12, 2.5, X'', '', NULL, -1, 'ä', 0, -4";
    Query typesStatic(conn_), typesForward(conn_);
    Run(typesStatic, types);
    typesForward.SetSQL(types);
    typesForward.OpenForward();
    QStringList c, d;
    rows(typesStatic, &c);
    rows(typesForward, &d);
    EXPECT_EQ(d, c);

    // A parameterised forward read with no rows is at Eof straight away, counts 0 rows and reads
    // NULL.
    forward.SetSQL("SELECT name FROM t WHERE k > :p_k");
    forward.SetParam("p_k", 99);
    forward.OpenForward();
    EXPECT_TRUE(forward.Eof());
    EXPECT_EQ(forward.RecordCount(), 0);
    EXPECT_TRUE(forward.FieldByName("name").IsNull());
}

// A failing row ends the read with SQLite's error; the query and the connection go on working,
// also after a read left half-way.
TEST_F(QueryTest, ForwardReadFailsCleanly) {
    Query q(conn_);
    // INT('abc') fails on row 2, so row 1 reads and the first Next throws. After the throw Eof is
    // true, and OpenForward starts again from row 1.
    q.SetSQL("SELECT k, INT(CASE WHEN k = 2 THEN 'abc' ELSE k END) AS v FROM t ORDER BY k");
    q.OpenForward();
    EXPECT_EQ(q.FieldByName("v").AsInteger(), 1);
    EXPECT_THROW(q.Next(), DbError);
    EXPECT_TRUE(q.Eof());
    q.OpenForward();  // runs again from the start
    EXPECT_EQ(q.FieldByName("k").AsInteger(), 1);
    q.Close();
    EXPECT_FALSE(q.Active());

    // A write on the same connection succeeds while left is half-way through its rows. Once left
    // is closed, the connection closes without an error.
    Query left(conn_);
    left.SetSQL("SELECT k FROM t ORDER BY k");
    left.OpenForward();
    Query write(conn_);
    write.SetSQL("UPDATE t SET amount = 9 WHERE k = 3");
    EXPECT_EQ(write.ExecSQL(), 1);
    left.Close();
    EXPECT_NO_THROW(conn_.Close());  // folds the WAL back: no statement is left running
}

// ExecSQL returns only the changes made by the statement itself. A SELECT, CREATE or DROP gives 0,
// even right after an INSERT. The second UPDATE touches 4 rows because of the row inserted first.
TEST_F(QueryTest, ExecSqlAnswersTheRowsItChanged) {
    struct Step {
        const char* sql;
        int expected;
    };
    const Step steps[] = {
        {"INSERT INTO t (name, amount) VALUES ('four', 4)", 1},
        {"UPDATE t SET amount = 0 WHERE k > 99", 0},
        {"SELECT * FROM t", 0},  // rows are run through and dropped
        {"UPDATE t SET amount = IFNULL(amount, 0) + 1", 4},
        {"CREATE TABLE u(a)", 0},
        {"INSERT INTO u SELECT k FROM t WHERE k <= 2", 2},
        {"DELETE FROM t WHERE k IN (SELECT a FROM u)", 2},
        {"DROP TABLE u", 0},
    };
    Query q(conn_);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.sql);
        q.SetSQL(s.sql);
        EXPECT_EQ(q.ExecSQL(), s.expected);
    }
}

// The same SQL text is set on each pass, inside one transaction. Key k is 1 + i % 3, so the last
// writes are i = 198 for k = 1 (99), i = 199 for k = 2 (99.5) and i = 197 for k = 3 (98.5).
TEST_F(QueryTest, RunsOneStatementManyTimesWithNewValues) {
    Query q(conn_);
    conn_.BeginTrans();
    for (int i = 0; i < 200; ++i) {
        q.SetSQL("UPDATE t SET amount = :p_Amount WHERE k = :p_K");
        q.SetParam("p_Amount", i * 0.5);
        q.SetParam("p_K", 1 + i % 3);
        EXPECT_EQ(q.ExecSQL(), 1);
    }
    conn_.CommitTrans();
    Run(q, "SELECT amount FROM t ORDER BY k");
    QStringList amounts;
    for (; !q.Eof(); q.Next()) amounts << q.FieldByIndex(0).AsString();
    EXPECT_EQ(amounts, (QStringList{"99", "99.5", "98.5"}));  // the last value of each row

    // The same by position: the SQL set once, values kept between runs until set again.
    q.SetSQL("UPDATE t SET amount = :p_Amount WHERE k = :p_K OR k = :P_k + 10");
    // p_K appears twice in the SQL in two spellings, yet it gets one index. With key 1 or 2, the +
    // 10 arm matches no row, so each run changes one row. The amount set once is reused by both
    // runs.
    const int amount = q.ParamIndex(":P_AMOUNT"), key = q.ParamIndex("p_k");
    EXPECT_NE(amount, key);
    q.SetParamAt(amount, 7.25);
    for (int k = 1; k <= 2; ++k) {
        q.SetParamAt(key, k);
        EXPECT_EQ(q.ExecSQL(), 1);
    }
    Run(q, "SELECT amount FROM t ORDER BY k");
    amounts.clear();
    for (; !q.Eof(); q.Next()) amounts << q.FieldByIndex(0).AsString();
    EXPECT_EQ(amounts, (QStringList{"7.25", "7.25", "98.5"}));
}

// The static result is read in full at Open, so after aux's updates First still shows the old
// amount of 1.5. The new amounts are 10, 20 and 30, which sum to 60.
TEST_F(QueryTest, ResultStaysReadableWhileItsTableChanges) {
    Query main(conn_), aux(conn_);
    Run(main, "SELECT k, amount FROM t ORDER BY k");
    conn_.BeginTrans();
    for (main.First(); !main.Eof(); main.Next()) {
        aux.SetSQL("UPDATE t SET amount = :p_A WHERE k = :p_K");
        aux.SetParam("p_a", main.FieldByName("k").AsInteger() * 10);
        aux.SetParam("p_k", main.FieldByName("k").AsInteger());
        aux.ExecSQL();
    }
    conn_.CommitTrans();
    main.First();
    EXPECT_EQ(main.FieldByName("amount").AsString(), "1.5");  // the result as it was read
    Run(main, "SELECT sum(amount) FROM t");
    EXPECT_EQ(main.FieldByIndex(0).AsInteger(), 60);
}

// Message and code come from SQLite, including the extended primary-key code. Two statements, or
// text with no statement, count as SQLITE_MISUSE. After every failure the query is inactive.
TEST_F(QueryTest, ErrorsCarrySqliteTextAndCode) {
    struct Case {
        const char* sql;
        const char* message;
        int code;
    };
    const Case cases[] = {
        {"SELEC name FROM t", "syntax error", SQLITE_ERROR},
        {"SELECT nope FROM t", "no such column: nope", SQLITE_ERROR},
        {"INSERT INTO t (k) VALUES (1)", "UNIQUE constraint failed: t.k", SQLITE_CONSTRAINT_PRIMARYKEY},
        {"UPDATE t SET amount = 1; DELETE FROM t", "more than one statement", SQLITE_MISUSE},
        {"   -- nothing\n", "no statement", SQLITE_MISUSE},
        {"SELECT INT('abc')", "Data type mismatch", SQLITE_ERROR},
    };
    Query q(conn_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        q.SetSQL(c.sql);
        try {
            q.ExecSQL();
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
            EXPECT_EQ(e.code(), c.code);
        }
        EXPECT_FALSE(q.Active());
    }
    // The sum counts NULL amounts. Only row 2 has one, so the rejected UPDATE ran no part of
    // itself.
    Run(q, "SELECT count(*), sum(amount IS NULL) FROM t");  // nothing ran, the query still works
    EXPECT_EQ(q.FieldByIndex(0).AsString() + "," + q.FieldByIndex(1).AsString(), "3,1");
}

// Each expression runs on row 2 alone, where amount is NULL, so COUNT(*) is 1 and the result is
// 'Y'. INT floors and keeps a real as a real. INT('10') > INT('9') compares numbers, not text.
// OUTSIDE(bound, values…) gives 1 when any value is text, a blob, or has a magnitude above the
// bound on either side. NULL values and an empty list give 0.
TEST_F(QueryTest, JetFunctionsFollowJet) {
    const std::pair<const char*, const char*> cases[] = {
        {"IIF(NULL, 'y', 'n')", "n"},        // a NULL condition is false
        {"IIF(amount > 2, 'y', 'n')", "n"},  // amount is NULL in row 2
        {"IIF(COUNT(*) = 0, 'N', 'Y')", "Y"},
        {"INT(2.5)", "2"},
        {"INT(-2.5)", "-3"},  // floors, where CAST truncates
        {"typeof(INT(-2.5))", "real"},
        {"INT(7)", "7"},
        {"INT('10') > INT('9')", "1"},
        {"INT(NULL) IS NULL", "1"},
        // text and blobs, and numbers beyond the bound either way, are outside; NULL is not
        {"OUTSIDE(10, NULL, 10, -10.0, 0)", "0"},
        {"OUTSIDE(10, 1, 10.5)", "1"},
        {"OUTSIDE(10, -11)", "1"},
        {"OUTSIDE(10, '5')", "1"},
        {"OUTSIDE(10, x'05')", "1"},
        {"OUTSIDE(10, 9e999)", "1"},
        {"OUTSIDE(10)", "0"},
    };
    Query q(conn_);
    for (const auto& [expr, expected] : cases) {
        SCOPED_TRACE(expr);
        Run(q, QStringLiteral("SELECT %1 FROM t WHERE k = 2").arg(expr));
        EXPECT_EQ(q.FieldByIndex(0).AsString(), expected);
    }
}

// Closing the connection makes q inactive and makes Open throw, and only q.bid remains in the
// folder. Reopening the same path lets q run again.
TEST_F(QueryTest, ClosingTheConnectionClosesItsQueries) {
    Query q(conn_);
    Run(q, "SELECT name FROM t WHERE k = :p_k", {{"p_k", 3}});
    const QString path = conn_.Path();
    conn_.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_THROW(q.Open(), DbError);  // not connected
    EXPECT_EQ(Files(), QStringList{"q.bid"});
    conn_.Open(path);
    q.SetParam("p_k", 3);
    q.Open();
    EXPECT_EQ(q.FieldByName("name").AsString(), "three");

    // When a Query's connection is destroyed, the Query becomes inactive and Open throws DbError.
    auto gone = std::make_unique<Connection>();
    gone->Open(path);
    Query orphan(*gone);
    orphan.SetSQL("SELECT 1");
    orphan.Open();
    gone.reset();
    EXPECT_FALSE(orphan.Active());
    EXPECT_THROW(orphan.Open(), DbError);
}

}  // namespace
}  // namespace tv::db::test
