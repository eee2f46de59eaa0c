// The bid database schema: tables per format version, column order (rows are inserted by
// position), names in any letter case, text codes compared without regard to case, and the
// check that a file holds nothing but such a schema.
#include <gtest/gtest.h>
#include <QSet>
#include <QTemporaryDir>

#include "data/BidSchema.h"
#include "data/ProofSchema.h"
#include "data/SchemaCheck.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

using tv::db::Connection;
using tv::db::Query;

namespace {

// Each Create closes the connection and opens a newly made file. Every check in a test therefore
// runs on the most recently created database.
class SchemaTest : public ::testing::Test {
protected:
    // A new database holding the schema of `fileVer`, opened on conn.
    void Create(double fileVer, bool withKindColumns = true, bool withIndexes = true) {
        conn.Close();
        // Incrementing `count` gives each Create in one test a new file name, so a database is
        // never written over.
        const QString path = dir.filePath(QStringLiteral("db%1.BID").arg(++count));
        tv::db::CreateDatabaseFile(path);
        conn.Open(path);
        // The schema script varies with the format version, with whether the two kind columns
        // exist, and with whether keys and indexes are made.
        conn.ExecScript(tv::data::BidSchemaScript(fileVer, withKindColumns, withIndexes));
    }
    QStringList Columns(const QString& table) {
        Query q(conn);
        q.SetSQL(QStringLiteral("SELECT name FROM pragma_table_info(:p_Table) ORDER BY cid"));
        q.SetParam(QStringLiteral("p_Table"), table);
        q.Open();
        QStringList names;
        for (q.First(); !q.Eof(); q.Next()) names << q.FieldByName(QStringLiteral("name")).AsString();
        return names;
    }
    // Returns the first column of the first row as an integer. The given SQL must yield at least
    // one row.
    qint64 Scalar(const QString& sql) {
        Query q(conn);
        q.SetSQL(sql);
        q.Open();
        return q.FieldByIndex(0).AsInteger();
    }

    // `dir` is declared before `conn`, so `conn` is destroyed first and closes before the
    // temporary directory and its files are removed.
    QTemporaryDir dir;
    Connection conn;
    int count = 0;
};

// Tables that exist from format 4 onward.
const QStringList kLaterTables{"Bid_EstimateInfo", "ACODE", "Bid_ReasonPaper", "Bid_DanGa"};
const QStringList kEveryVersionTables{
    "Bid_Info",           "Bid_Part",          "Bid_Detail",        "Alternative_Master",
    "Alternative_Detail", "Incidental_Master", "Incidental_Detail", "QZ_Loop"};

// Upper-cases every name into a set, so comparisons ignore both letter case and order.
QSet<QString> Upper(const QStringList& names) {
    QSet<QString> s;
    for (const QString& n : names) s.insert(n.toUpper());
    return s;
}

}  // namespace

TEST_F(SchemaTest, TablesFollowTheFormatVersion) {
    const struct {
        double fileVer;
        bool later;
    } cases[] = {{2.5, false}, {3, false}, {3.9, false}, {4, true}, {5, true}, {6.5, true}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileVer);
        Create(c.fileVer);
        Query q(conn);
        q.SetSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        q.Open();
        QStringList present;
        for (q.First(); !q.Eof(); q.Next()) present << q.FieldByIndex(0).AsString();

        QStringList expected = kEveryVersionTables;
        if (c.later) expected += kLaterTables;
        EXPECT_EQ(Upper(present), Upper(expected));
        // RequiredBidTables must name the same tables the script creates for that version.
        EXPECT_EQ(Upper(tv::data::RequiredBidTables(c.fileVer)), Upper(expected));
        // Each required table answers "SELECT *", as the opening's check reads them.
        for (const QString& t : tv::data::RequiredBidTables(c.fileVer)) {
            Query all(conn);
            all.SetSQL(QStringLiteral("SELECT * FROM %1").arg(t));
            // Opening each table fails if the table is missing or cannot be read under that name.
            EXPECT_NO_THROW(all.Open()) << t.toStdString();
        }
    }
    // Bid_Info comes first among the required tables.
    EXPECT_EQ(tv::data::RequiredBidTables(6.5).front(), QStringLiteral("Bid_Info"));
}

// Compares whole ordered lists, so a column that is added, dropped or moved fails the test.
TEST_F(SchemaTest, ColumnsStandInTheirFixedOrder) {
    const QStringList infoHead{"BI_FileVer",    "BI_ConstCd",      "BI_BidNotiCd",  "BI_EmCd",        "BI_BidName",
                               "BI_InputType",  "BI_BidCloseDate", "BI_IncidentYN", "BI_OrderOrg",    "BI_MainDept",
                               "BI_ChgrName",   "BI_ChgrTel",      "BI_DemName",    "BI_DemDept",     "BI_DemChgrName",
                               "BI_DemChgrTel", "BI_CoName",       "BI_CoAddress",  "BI_CoChiefName", "BI_CoRegNo",
                               "BI_Memo",       "BI_MainBP_Cd",    "BI_ConDay"};
    const struct {
        const char* table;
        QStringList columns;
    } cases[] = {
        {"Bid_Info", infoHead + QStringList{"BI_CostAccountType", "BI_BidKind", "BI_ExceptRate"}},
        {"Bid_Part",
         {"BP_Cd", "BP_PartCd", "BP_Name", "BP_Level", "BP_AlterYN", "BP_GovSupp", "BP_ChgrName", "BP_ChgrTel",
          "BP_MakerGrade", "BP_MakerName", "BP_MakerTel", "BP_Memo"}},
        {"Bid_Detail", {"BP_Cd",      "BD_DetailCd",   "BD_PCd",       "BD_Level",   "BD_Class",   "BD_Kind",
                        "BD_Name",    "BD_Size",       "BD_Unit",      "BD_Qty",     "BD_SumPQty", "BD_MPrice",
                        "BD_LPrice",  "BD_EPrice",     "BD_TPrice",    "BD_MCost",   "BD_LCost",   "BD_ECost",
                        "BD_TCost",   "BD_MsPrice",    "BD_LsPrice",   "BD_EsPrice", "BD_TSPRICE", "BD_Acode",
                        "BD_OriCode", "BD_EstimateGJ", "BD_SundryPos", "BD_DRate",   "BD_BuyTax",  "BD_Memo"}},
        {"Bid_EstimateInfo", {"BE_EstimateGJ", "BE_MSCOST", "BE_LSCOST", "BE_ESCOST", "BE_TSCOST"}},
        {"ACODE",
         {"A_NO", "A_PART", "A_CODE", "A_DES", "A_SIZE", "A_UNIT", "A_MCOST", "A_LCOST", "A_ECOST", "A_TCOST",
          "A_MEMO"}},
        {"Bid_ReasonPaper",
         {"BR_No", "BP_Cd", "BD_DetailCd", "BR_EstimateGJ", "BR_Title", "BR_Reason1", "BR_Reason2", "BR_Reason3",
          "BR_Reason4", "BR_Reason5", "BR_Reason6"}},
        {"QZ_Loop", {"QL_Num"}},
    };
    Create(6.5);
    for (const auto& c : cases) EXPECT_EQ(Columns(QLatin1String(c.table)), c.columns) << c.table;

    // Bid_DanGa: the program's columns in order; its own key beside them.
    QStringList danga = Columns(QStringLiteral("Bid_DanGa"));
    // removeAll returns how many entries it removed. Exactly one BDG_Cd must exist, in any
    // position, and the remaining columns must match in order.
    EXPECT_EQ(danga.removeAll(QStringLiteral("BDG_Cd")), 1);
    EXPECT_EQ(danga, (QStringList{"BR_No", "BDG_No", "BDG_Detail", "BDG_MCost", "BDG_LCost", "BDG_ECost", "BDG_TCost",
                                  "BDG_BPNo"}));

    // The older layout lacks exactly the two kind columns.
    Create(3, false);
    EXPECT_EQ(Columns(QStringLiteral("Bid_Info")), infoHead + QStringList{"BI_ExceptRate"});
}

// Table and column names are written here in other letter cases. SQLite matches identifiers
// without regard to case, so all of them reach the same tables.
TEST_F(SchemaTest, NamesInOtherLetterCaseReachTheSameTables) {
    Create(5);
    Query q(conn);
    q.SetSQL(
        QStringLiteral("INSERT INTO BID_DETAIL (BP_CD, BD_DETAILCD, BD_QTY, BD_ACODE, BD_TSPRICE) "
                       "VALUES (1, 100, 2.5, 'A01', 300)"));
    EXPECT_EQ(q.ExecSQL(), 1);
    q.SetSQL(QStringLiteral("INSERT INTO Bid_Danga (BR_No, BDG_No, BDG_Detail) VALUES (1, 1, '자재')"));
    EXPECT_EQ(q.ExecSQL(), 1);
    q.SetSQL(QStringLiteral("INSERT INTO qz_loop (ql_num) VALUES (1), (2), (3)"));
    EXPECT_EQ(q.ExecSQL(), 3);

    q.SetSQL(QStringLiteral("SELECT BD_Qty, bd_acode, BD_TsPrice FROM Bid_Detail WHERE BP_Cd = 1"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("BD_QTY")).AsFloat(), 2.5);
    EXPECT_EQ(q.FieldByName(QStringLiteral("BD_Acode")).AsString(), QStringLiteral("A01"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("BD_TSPRICE")).AsFloat(), 300.0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Bid_DanGa")), 1);
    // BDG_Cd was not given in the insert, yet it holds 1.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT BDG_Cd FROM BID_DANGA")), 1);  // numbered on insert
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MAX(QL_Num) FROM QZ_Loop")), 3);
}

// Rows inserted with a value list and no column list land in the columns of the given names.
TEST_F(SchemaTest, InsertByPositionLandsInTheNamedColumns) {
    struct Case {
        const char* table;
        QList<std::pair<const char*, QVariant>> values;  // in the order of the value list
    };
    const Case cases[] = {
        {"Alternative_Master", {{"AM_Cd", 100}, {"AM_PartCd", "A"}, {"AM_Name", "대안 1"}, {"AM_Memo", "메모"}}},
        {"Alternative_Detail",
         {{"AD_DetailCd", 200}, {"AM_Cd", 100},      {"AD_Class", "S"},   {"AD_Kind", "6"},    {"AD_SundryPos", "3"},
          {"AD_Level", 2},      {"AD_Name", "이름"}, {"AD_Size", "규격"}, {"AD_Unit", "식"},   {"AD_SumPQty", 4.0},
          {"AD_Qty", 2.5},      {"AD_MPrice", 11.5}, {"AD_LPrice", 12.0}, {"AD_EPrice", 13.0}, {"AD_TPrice", 36.5},
          {"AD_MCost", 21.0},   {"AD_LCost", 22.0},  {"AD_ECost", 23.0},  {"AD_TCost", 66.0},  {"AD_Memo", "비고"}}},
        {"Incidental_Master",
         {{"IM_Cd", 1},
          {"BP_Cd", 2},
          {"IM_CoName", "하수급"},
          {"IM_ReprName", "대표"},
          {"IM_LicKind", "면허"},
          {"IM_ParValue", 1.5e9},
          {"IM_SelectMethod", "선정"},
          {"IM_GongJong", "공종"},
          {"IM_Unit", "물량"},
          {"IM_ExceptMoney", 7.0},
          {"IM_Remark", "비고"},
          {"IM_Memo", "메모"}}},
        {"Incidental_Detail",
         {{"BD_DetailCd", 300},
          {"IM_Cd", 1},
          {"BD_PCd", 100},
          {"ID_Class", "S"},
          {"ID_Kind", "0"},
          {"ID_SundryPos", "2"},
          {"ID_Level", 3},
          {"ID_Name", "이름"},
          {"ID_Size", "규격"},
          {"ID_Unit", "m3"},
          {"ID_Qty", 4.25},
          {"ID_TPrice", 1000.0},
          {"ID_TCost", 4250.0},
          {"ID_Remark", "비고"},
          {"ID_Memo", "메모"}}},
    };
    Create(6.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        QStringList marks;
        // One named placeholder per value, :p_0 onward. With no column list, values fill columns
        // by position, so the list must cover every column.
        for (int i = 0; i < c.values.size(); ++i) marks << QStringLiteral(":p_%1").arg(i);
        Query ins(conn);
        ins.SetSQL(
            QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(QLatin1String(c.table), marks.join(QLatin1Char(','))));
        for (int i = 0; i < c.values.size(); ++i) ins.SetParam(QStringLiteral("p_%1").arg(i), c.values[i].second);
        ASSERT_EQ(ins.ExecSQL(), 1);

        Query q(conn);
        q.SetSQL(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(c.table)));
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        // The row has exactly as many fields as values were given, so the value list accounts for
        // every column.
        EXPECT_EQ(q.FieldCount(), c.values.size());
        for (const auto& [column, value] : c.values) {
            const tv::db::Field f = q.FieldByName(QLatin1String(column));
            // Strings are compared as text. Numbers, including whole numbers, are compared as
            // doubles.
            if (value.typeId() == QMetaType::QString)
                EXPECT_EQ(f.AsString(), value.toString()) << column;
            else
                EXPECT_EQ(f.AsFloat(), value.toDouble()) << column;
        }
    }
}

TEST_F(SchemaTest, TextCodesCompareWithoutRegardToCase) {
    Create(6.5);
    // Codes are stored in lower case. Each query below searches for them in upper case, or the
    // reverse.
    conn.ExecScript(QStringLiteral(
        "INSERT INTO Bid_Info (BI_FileVer, BI_IncidentYN, BI_BidKind) VALUES ('6.5', 'a', 'a1');"
        "INSERT INTO Bid_Part (BP_Cd, BP_PartCd, BP_AlterYN) VALUES (1, 'a', 'y');"
        "INSERT INTO Bid_Detail (BP_Cd, BD_DetailCd, BD_Class, BD_Kind, BD_Acode, BD_OriCode, BD_EstimateGJ) "
        "  VALUES (1, 100, 'g', '0', 'a01', 'xqb00101', 'c');"
        "INSERT INTO Bid_EstimateInfo (BE_EstimateGJ) VALUES ('B');"
        "INSERT INTO ACODE (A_NO, A_CODE) VALUES (1, 'A01');"));
    const char* const matches[] = {
        "SELECT COUNT(*) FROM Bid_Info WHERE BI_IncidentYN = 'A' AND BI_BidKind = 'A1'",
        "SELECT COUNT(*) FROM Bid_Part WHERE BP_PartCd = 'A' AND BP_AlterYN = 'Y'",
        "SELECT COUNT(*) FROM Bid_Detail WHERE BD_Class = 'G' AND BD_EstimateGJ = 'C'",
        "SELECT COUNT(*) FROM Bid_Detail WHERE BD_OriCode LIKE 'XQB0%'",
        "SELECT COUNT(*) FROM Bid_Detail d INNER JOIN ACODE a ON a.A_CODE = d.BD_Acode",
        "SELECT COUNT(*) FROM Bid_EstimateInfo WHERE BE_EstimateGJ IN ('b')",
    };
    // Each query must count exactly one row, which shows that =, LIKE, the join and IN all match
    // across letter case.
    for (const char* sql : matches) EXPECT_EQ(Scalar(QLatin1String(sql)), 1) << sql;
    // A text key is unique without regard to case, as in the agency's files.
    EXPECT_THROW(conn.ExecScript(QStringLiteral("INSERT INTO Bid_EstimateInfo (BE_EstimateGJ) VALUES ('b')")),
                 tv::db::DbError);
}

namespace {

// A file without keys or indexes gets one on each key and hot path its tables have; a file
// with them gets none, and a second run adds nothing.
TEST_F(SchemaTest, MissingKeyIndexesAreAdded) {
    struct Case {
        double fileVer;
        bool withIndexes;
        int created;
    };
    // Keys of 10 tables (7 before format 4) and 3 hot paths (2 before format 4).
    for (const Case c : {Case{6.5, false, 13}, Case{3.0, false, 9}, Case{6.5, true, 0}, Case{3.0, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.fileVer << (c.withIndexes ? " with" : " without") << " indexes");
        Create(c.fileVer, true, c.withIndexes);
        EXPECT_EQ(tv::data::AddMissingBidIndexes(conn), c.created);
        // A second run finds every index in place and adds nothing.
        EXPECT_EQ(tv::data::AddMissingBidIndexes(conn), 0);
        // A row's update by its key, the children of a row and its same-origin rows are found
        // through an index on the columns asked for.
        const std::pair<QString, QString> plans[] = {
            {"UPDATE Bid_Detail SET BD_TCost = 1 WHERE BP_Cd = 1 AND BD_DetailCd = 2", "(BP_Cd=? AND BD_DetailCd=?)"},
            {"SELECT * FROM Bid_Detail WHERE BP_Cd = 1 AND BD_PCd = 2", "(BP_Cd=? AND BD_PCd=?)"},
            {"SELECT * FROM Bid_Detail WHERE BP_Cd = 1 AND BD_OriCode = 'a' ORDER BY +BD_DetailCd",
             "(BP_Cd=? AND BD_OriCode=?)"},
            {"SELECT * FROM Bid_Part WHERE BP_Cd = 1", "SEARCH Bid_Part USING"},
        };
        for (const auto& [sql, step] : plans) {
            Query q(conn);
            q.SetSQL(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            q.Open();
            QStringList detail;
            for (; !q.Eof(); q.Next()) detail << q.FieldByName(QStringLiteral("detail")).AsString();
            EXPECT_TRUE(detail.join(u'\n').contains(step)) << detail.join(u'\n').toStdString();
        }
    }
}

}  // namespace

// A trigger anywhere, or anything but a table under one of the program's table names, makes
// the file no database of the program; what its own writes never reach does not.
TEST_F(SchemaTest, PlainSchemaHasNoTriggerAndOnlyTablesUnderTheProgramsNames) {
    struct Case {
        const char* name;
        // The script runs on a fresh full bid schema of format 5.
        const char* script;  // run on a full bid schema of format version 5
        const char* fault;   // nullptr: plain
    };
    // Extra tables, indexes and views under other names pass, and so does a missing table. Any
    // trigger fails, even one on an extra table, and so does a view standing in a bid table's
    // place under a differently cased name.
    const Case cases[] = {
        {"the schema as made", "", nullptr},
        {"an extra table, index and view",
         "CREATE TABLE Notes(a); CREATE INDEX Notes_a ON Notes(a); CREATE VIEW Parts AS SELECT * FROM Bid_Part;",
         nullptr},
        {"a missing table", "DROP TABLE ACODE;", nullptr},
        {"a trigger that empties the bill",
         "CREATE TRIGGER wipe AFTER UPDATE ON Bid_Detail BEGIN DELETE FROM Bid_Detail; END;",
         "자료에 트리거 「wipe」이(가) 있습니다. 입찰 자료에는 트리거가 있을 수 없습니다."},
        {"a trigger on an extra table",
         "CREATE TABLE Notes(a); CREATE TRIGGER t AFTER INSERT ON Notes BEGIN SELECT 1; END;",
         "자료에 트리거 「t」이(가) 있습니다. 입찰 자료에는 트리거가 있을 수 없습니다."},
        {"a view in place of the bill", "DROP TABLE Bid_Detail; CREATE VIEW bid_detail AS SELECT * FROM Bid_Part;",
         "표 bid_detail의 자리에 뷰(view)이(가) 있습니다. 입찰 자료의 표는 보통의 표여야 합니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Create(5.0);
        conn.ExecScript(QString::fromUtf8(c.script));
        // The fault text and IsPlainBidSchema must agree: there is an empty fault exactly when the
        // schema is plain.
        EXPECT_EQ(tv::data::BidSchemaFault(conn), c.fault ? QString::fromUtf8(c.fault) : QString());
        EXPECT_EQ(tv::data::IsPlainBidSchema(conn), c.fault == nullptr);
    }
    // The proof database's names are its own: a view named after one of them passes for a bid.
    Create(5.0);
    // Bid_ProofCon is a proof table name, so a view under it leaves the bid check plain but fails
    // the proof check.
    conn.ExecScript(QStringLiteral("CREATE VIEW Bid_ProofCon AS SELECT 1 AS x"));
    EXPECT_TRUE(tv::data::IsPlainBidSchema(conn));
    EXPECT_FALSE(tv::data::IsPlainProofSchema(conn));
}
