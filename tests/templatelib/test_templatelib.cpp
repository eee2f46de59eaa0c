// The template library libTenvoraImg.so and the copying of a proof-database template out of it.
#include "data/ProofSchema.h"
#include "data/TemplateLib.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "templatelib/TenvoraImg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using tv::data::ProofGeneration;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file look
// the same to the caller.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only when every byte was written.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Whether the library is mapped into this process.
bool LibraryMapped() { return ReadAll(QStringLiteral("/proc/self/maps")).contains("libTenvoraImg.so"); }

// Lists the user tables in sqlite_master rowid order, which follows the order the tables were
// created in. SQLite's internal tables are left out by the LIKE test.
QStringList Tables(tv::db::Connection& c) {
    tv::db::Query q(c);
    q.SetSQL(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next()) out << q.FieldByName(QStringLiteral("name")).AsString();
    return out;
}

// "name type" of every column in stored order.
QStringList Columns(tv::db::Connection& c, const QString& table) {
    tv::db::Query q(c);
    q.SetSQL(QStringLiteral("SELECT name, type FROM pragma_table_info(:p_Table) ORDER BY cid"));
    q.SetParam(QStringLiteral("p_Table"), table);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next())
        out << q.FieldByName(QStringLiteral("name")).AsString() + QLatin1Char(' ') +
                   q.FieldByName(QStringLiteral("type")).AsString();
    return out;
}

// Returns whatever ExecSQL reports. A failing statement throws DbError, which the constraint tests
// rely on.
int Exec(tv::db::Connection& c, const QString& sql) {
    tv::db::Query q(c);
    q.SetSQL(sql);
    return q.ExecSQL();
}

// Reads only the first column of the first row, as text.
QString Scalar(tv::db::Connection& c, const QString& sql) {
    tv::db::Query q(c);
    q.SetSQL(sql);
    q.Open();
    return q.FieldByIndex(0).AsString();
}

// The proof database's tables as the program's statements use them.
const QStringList kBasicInfo{"ConstCD TEXT", "EmCd INTEGER", "CoRegNo TEXT"};
// Each entry is "name type" in stored column order. These lists are compared with both the written
// file and ProofTableColumnNames.
const QStringList kReasonPaper{"BP_Cd INTEGER",   "BD_DetailCd INTEGER", "BR_EstimateGJ TEXT", "BR_Title TEXT",
                               "BR_Reason1 TEXT", "BR_Reason2 TEXT",     "BR_Reason3 TEXT",    "BR_Reason4 TEXT",
                               "BR_Reason5 TEXT", "BR_Reason6 TEXT",     "BR_No INTEGER"};
const QStringList kDanGa{"BDG_Detail TEXT", "BDG_MCost REAL", "BDG_LCost REAL",   "BDG_ECost REAL", "BDG_TCost REAL",
                         "BDG_No REAL",     "BR_No INTEGER",  "BDG_BPNo INTEGER", "BDG_Cd INTEGER"};
const QStringList kProof{"BR_No INTEGER",     "BP_ProofName TEXT", "BP_Image BLOB",
                         "BP_ImageType TEXT", "BP_Memo TEXT",      "BP_No INTEGER"};
const QStringList kProofCon{"BR_No INTEGER", "BP_No INTEGER"};

// Each test gets a fresh temporary folder. TearDown restores the default library folder, so a test
// that points it elsewhere does not affect later tests.
class TemplateLib : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override { SetTemplateLibFolder({}); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Hidden and system entries are listed too, so that a leftover temporary or journal file would
    // make the comparison fail.
    QStringList Entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir_;
};

// ---- the library's own interface ------------------------------------------------------------

TEST_F(TemplateLib, LibraryAnswersItsResourcesByTypeAndNameIgnoringCase) {
    // The library must sit next to the test executable, because that folder is where it is looked
    // up by default.
    ASSERT_TRUE(QFileInfo(TemplateLibPath()).isFile()) << TemplateLibPath().toStdString();
    EXPECT_EQ(QFileInfo(TemplateLibPath()).absolutePath(), QCoreApplication::applicationDirPath());
    QLibrary lib(TemplateLibPath());
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    const auto resource = reinterpret_cast<TenvoraImg_ResourceFn>(lib.resolve(TENVORAIMG_RESOURCE_SYMBOL));
    ASSERT_NE(resource, nullptr);

    const QByteArray svg = ReadAll(QStringLiteral(TV_BID_ICON_SVG));
    ASSERT_FALSE(svg.isEmpty());
    struct Case {
        const char* type;
        const char* name;
        bool found;
    };
    // Type and name are compared without regard to case. A shortened name, an unknown version, a
    // known name under the wrong type, an unknown type and an empty name all fail.
    const Case cases[] = {
        {"MDB", "Template", true},  {"mdb", "TEMPLATE", true},   {"MDB", "template_ver5", true},
        {"ICON", "FILEICON", true}, {"Icon", "FileIcon", true},  {"MDB", "Template_Ver6", false},
        {"MDB", "Templat", false},  {"ICON", "Template", false}, {"RCDATA", "Template", false},
        {"MDB", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.name);
        // The size starts at 99, so each miss checks that the function writes 0 rather than
        // leaving the size as it was.
        size_t size = 99;
        const unsigned char* data = resource(c.type, c.name, &size);
        EXPECT_EQ(data != nullptr, c.found);
        if (!c.found) {
            EXPECT_EQ(size, 0u);
            continue;
        }
        const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
        // The icon must equal the SVG file exactly. Database templates must begin with SQLite's
        // 16-byte header, whose terminating NUL is part of the comparison.
        if (QByteArray(c.type).toUpper() == "ICON")
            EXPECT_EQ(bytes, svg);
        else
            EXPECT_TRUE(bytes.startsWith(QByteArray("SQLite format 3", 16)));
    }
    // A null type or name returns nothing. A null size pointer is still allowed when the resource
    // exists.
    EXPECT_EQ(resource(nullptr, "Template", nullptr), nullptr);
    EXPECT_EQ(resource("MDB", nullptr, nullptr), nullptr);
    EXPECT_NE(resource("MDB", "Template", nullptr), nullptr);  // size may be left out
    size_t v3 = 0, v5 = 0;
    // The two generations are separate resources, and the Ver5 template is the larger one.
    EXPECT_NE(resource("MDB", "Template", &v3), resource("MDB", "Template_Ver5", &v5));
    EXPECT_LT(v3, v5);
    // After unloading, the library must no longer appear in the process's memory maps.
    EXPECT_TRUE(lib.unload());
    EXPECT_FALSE(LibraryMapped());
}

// Reading a resource through ReadTemplateLibResource loads the library only for the copy. The
// bytes stay valid after the library is unmapped.
TEST_F(TemplateLib, ResourceIsCopiedOutAndTheLibraryFreedAtOnce) {
    QByteArray icon;
    QString error;
    ASSERT_TRUE(ReadTemplateLibResource(kTemplateLibIcon, QStringLiteral("FILEICON"), &icon, &error))
        << error.toStdString();
    EXPECT_EQ(icon, ReadAll(QStringLiteral(TV_BID_ICON_SVG)));
    EXPECT_FALSE(LibraryMapped());
}

// ---- written templates -------------------------------------------------------------------------

struct GenerationCase {
    const char* name;  // the template's name
    ProofGeneration generation;
    QStringList tables;
};

// Runs the written-template tests once per template generation, using the TemplateLib fixture.
class WrittenTemplate : public TemplateLib, public ::testing::WithParamInterface<GenerationCase> {};

TEST_P(WrittenTemplate, HoldsExactlyTheProofTablesAndColumnsInOrder) {
    const GenerationCase& g = GetParam();
    // The file name has a space and non-ASCII letters, to exercise path handling.
    const QString pbd = Path(QStringLiteral("공사 1.pbd"));
    QString error;
    ASSERT_TRUE(WriteProofTemplate(QLatin1String(g.name), pbd, &error)) << error.toStdString();
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("공사 1.pbd")});  // no temporary left behind

    QByteArray resource;
    ASSERT_TRUE(ReadTemplateLibResource(kTemplateLibMdb, QLatin1String(g.name), &resource));
    // The written file must match the library's resource byte for byte, so the copy adds and drops
    // nothing.
    EXPECT_EQ(ReadAll(pbd), resource);  // byte for byte
    EXPECT_FALSE(LibraryMapped());

    tv::db::Connection c;
    // The template starts with a plain SQLite header, and the test expects it to open even when a
    // password is given.
    c.Open(pbd, QStringLiteral("any password"));
    EXPECT_EQ(Tables(c), g.tables);
    EXPECT_EQ(tv::data::ProofTables(g.generation), g.tables);
    const std::pair<const char*, QStringList> expected[] = {{"Bid_BasicInfo", kBasicInfo},
                                                            {"Bid_ReasonPaper", kReasonPaper},
                                                            {"Bid_DanGa", kDanGa},
                                                            {"Bid_Proof", kProof},
                                                            {"Bid_ProofCon", kProofCon}};
    for (const auto& [table, columns] : expected) {
        SCOPED_TRACE(table);
        const QString t = QLatin1String(table);
        // A table that this generation lacks must be absent from the file. Bid_ProofCon is absent
        // in the Ver3 template.
        EXPECT_EQ(Columns(c, t), g.tables.contains(t) ? columns : QStringList());
        QStringList names;
        for (const QString& col : columns) names << col.section(QLatin1Char(' '), 0, 0);
        // The schema's column names are checked for every table, including tables that this
        // generation lacks.
        EXPECT_EQ(tv::data::ProofTableColumnNames(t), names);
    }
    // A fresh template holds no rows.
    for (const QString& t : g.tables) EXPECT_EQ(Scalar(c, QStringLiteral("SELECT COUNT(*) FROM ") + t), "0");
    c.Close();
    // Closing must leave no write-ahead log beside the file.
    EXPECT_FALSE(QFile::exists(pbd + QStringLiteral("-wal")));
}

// What the bill windows and the reason-paper editor rely on when they fill a new file.
TEST_P(WrittenTemplate, KeysDefaultsAndCollationOfTheProofTables) {
    const GenerationCase& g = GetParam();
    const QString pbd = Path(QStringLiteral("b.pbd"));
    ASSERT_TRUE(WriteProofTemplate(QLatin1String(g.name), pbd));
    tv::db::Connection c;
    c.Open(pbd);

    // Identity row: one per construction number, compared without regard to case; 16-bit revisions.
    Exec(c, QStringLiteral("INSERT INTO Bid_BasicInfo (ConstCD, EmCd, CoRegNo) VALUES ('ab-1', 32767, '1234567890')"));
    // A ConstCD that differs only in case violates uniqueness. The lookup below finds the first
    // row by the other case, and 32767 is stored unchanged.
    EXPECT_THROW(Exec(c, QStringLiteral("INSERT INTO Bid_BasicInfo (ConstCD, EmCd) VALUES ('AB-1', 1)")),
                 tv::db::DbError);
    EXPECT_EQ(Scalar(c, QStringLiteral("SELECT EmCd FROM Bid_BasicInfo WHERE ConstCD = 'AB-1'")), "32767");

    // A new paper's texts default to empty; a paper number is unique.
    Exec(c, QStringLiteral("INSERT INTO Bid_ReasonPaper (BR_No, BP_Cd, BD_DetailCd, BR_EstimateGJ, BR_Title) "
                           "VALUES (1, 10, 20, '1', '제목')"));
    // Reason columns that are not given default to an empty string, not NULL.
    EXPECT_EQ(Scalar(c, QStringLiteral("SELECT BR_Reason6 IS NOT NULL AND BR_Reason6 = '' FROM Bid_ReasonPaper")), "1");
    // A second paper with BR_No 1 is rejected.
    EXPECT_THROW(Exec(c, QStringLiteral("INSERT INTO Bid_ReasonPaper (BR_No) VALUES (1)")), tv::db::DbError);

    // Breakdown rows are numbered by the database; BDG_BPNo defaults to 0.
    Exec(c, QStringLiteral("INSERT INTO Bid_DanGa (BDG_No, BR_No, BDG_Detail, BDG_TCost) VALUES (1, 1, 'a', 1500.5)"));
    Exec(c, QStringLiteral("INSERT INTO Bid_DanGa (BDG_No, BR_No, BDG_Detail) VALUES (2, 1, 'b')"));
    // BDG_Cd is numbered 1 and 2 by the database. BDG_BPNo defaults to 0 and BDG_MCost to 0, which
    // reads back as "0.0" from the REAL column.
    EXPECT_EQ(Scalar(c, QStringLiteral("SELECT group_concat(BDG_Cd || ':' || BDG_BPNo || ':' || BDG_MCost, ',') "
                                       "FROM (SELECT * FROM Bid_DanGa ORDER BY BDG_No)")),
              "1:0:0.0,2:0:0.0");

    // Proofs: unique number, image bytes kept, a pool proof without paper stores 0.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
    tv::db::Query ins(c);
    ins.SetSQL(
        QStringLiteral("INSERT INTO Bid_Proof (BP_No, BP_ProofName, BP_Image, BP_ImageType, BP_Memo) "
                       "VALUES (:BP_No, '견적서', :BP_Image, 'JPG', '')"));
    ins.SetParam(QStringLiteral("BP_No"), 7);
    ins.SetParam(QStringLiteral("BP_Image"), jpeg);
    ins.ExecSQL();
    // Running the same insert again repeats BP_No 7, which must fail.
    EXPECT_THROW(ins.ExecSQL(), tv::db::DbError);
    tv::db::Query read(c);
    read.SetSQL(QStringLiteral("SELECT BR_No, BP_Image FROM Bid_Proof WHERE BP_No = 7"));
    read.Open();
    // A proof inserted without BR_No stores 0 rather than NULL.
    EXPECT_EQ(read.FieldByName(QStringLiteral("BR_No")).IsNull(), false);
    EXPECT_EQ(read.FieldByName(QStringLiteral("BR_No")).AsInteger(), 0);
    EXPECT_EQ(read.FieldByName(QStringLiteral("BP_Image")).Value().toByteArray(), jpeg);

    // Only the Ver5 template has the link table. A repeated pair of paper and proof is refused,
    // and the editor's query returns proof 7 in its first column.
    if (g.generation == ProofGeneration::Ver5) {
        // One link per pair of paper and proof; the editor's statements on the links run.
        Exec(c, QStringLiteral("INSERT INTO Bid_ProofCon (BR_No, BP_No) VALUES (1, 7)"));
        EXPECT_THROW(Exec(c, QStringLiteral("INSERT INTO Bid_ProofCon (BR_No, BP_No) VALUES (1, 7)")), tv::db::DbError);
        EXPECT_EQ(Scalar(c, QStringLiteral("SELECT A.BP_No, (Select Count(*) From Bid_ProofCon Where "
                                           "BR_No = 1 And BP_No = A.BP_No) FROM Bid_Proof A "
                                           "WHERE BP_No in (Select BP_No From Bid_ProofCon Where BR_No = 1)")),
                  "7");
    } else {
        // In the Ver3 template the link table does not exist, so any query on it throws.
        EXPECT_THROW(Scalar(c, QStringLiteral("SELECT COUNT(*) FROM Bid_ProofCon")), tv::db::DbError);
    }
    c.Close();
}

// Each instantiation is named after its template, such as Template or Template_Ver5.
INSTANTIATE_TEST_SUITE_P(
    Generations, WrittenTemplate,
    ::testing::Values(GenerationCase{"Template",
                                     ProofGeneration::Ver3,
                                     {"Bid_BasicInfo", "Bid_ReasonPaper", "Bid_DanGa", "Bid_Proof"}},
                      GenerationCase{"Template_Ver5",
                                     ProofGeneration::Ver5,
                                     {"Bid_BasicInfo", "Bid_ReasonPaper", "Bid_DanGa", "Bid_Proof", "Bid_ProofCon"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- failures ----------------------------------------------------------------------------------

TEST_F(TemplateLib, MissingOrForeignLibraryWritesNothing) {
    const QString pbd = Path(QStringLiteral("x.pbd"));
    // An empty folder stands for one without the library. The error must say the library is
    // missing and name the folder.
    QTemporaryDir libDir;
    SetTemplateLibFolder(libDir.path());
    QString error;
    EXPECT_FALSE(WriteProofTemplate(kProofTemplate, pbd, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing"))) << error.toStdString();
    EXPECT_TRUE(error.contains(libDir.path())) << error.toStdString();
    EXPECT_TRUE(Entries().isEmpty());

    // A damaged file under the library's name: it fails to load, nothing is written.
    ASSERT_TRUE(WriteAll(libDir.filePath(QStringLiteral("libTenvoraImg.so")), QByteArray(4096, 'x')));
    error.clear();
    EXPECT_FALSE(WriteProofTemplate(kProofTemplate, pbd, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Cannot load"))) << error.toStdString();
    EXPECT_TRUE(Entries().isEmpty());

    // The library is looked up in the chosen folder only, never elsewhere by name.
    SetTemplateLibFolder({});
    // With the default folder restored, the same call finds the real library and succeeds.
    EXPECT_TRUE(WriteProofTemplate(kProofTemplate, pbd, &error)) << error.toStdString();
}

TEST_F(TemplateLib, UnknownTemplateNameWritesNothing) {
    const QString pbd = Path(QStringLiteral("x.pbd"));
    // Each name must fail: an unknown generation, an empty name, the icon's name, a name with an
    // embedded NUL after "Template", a name with a non-ASCII letter, and "Template" with a
    // trailing space. The embedded NUL and the trailing space make sure the whole name is compared
    // exactly.
    const QString names[] = {
        QStringLiteral("Template_Ver6"), QString(),
        QStringLiteral("FILEICON"),      QStringLiteral("Template") + QChar(0) + QStringLiteral("x"),
        QStringLiteral("Templäte"),      QStringLiteral("Template ")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        EXPECT_FALSE(WriteProofTemplate(name, pbd, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(Entries().isEmpty()) << Entries().join(',').toStdString();
    }
    QString error;
    EXPECT_FALSE(WriteProofTemplate(QStringLiteral("Template_Ver6"), pbd, &error));
    // The error quotes the name that was asked for.
    EXPECT_TRUE(error.contains(QStringLiteral("\"Template_Ver6\""))) << error.toStdString();
}

TEST_F(TemplateLib, TargetThatCannotTakeTheTemplate) {
    QString error;
    // An empty target path fails. A target in a folder that does not exist fails with an error
    // that mentions the folder.
    EXPECT_FALSE(WriteProofTemplate(kProofTemplate, QString(), &error));
    EXPECT_FALSE(WriteProofTemplate(kProofTemplate, Path(QStringLiteral("no/such/x.pbd")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("folder"))) << error.toStdString();
    // A directory with the target's name is refused in both target modes, and the directory is
    // left in place.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("d.pbd")));
    for (TemplateTarget mode : {TemplateTarget::NewFile, TemplateTarget::Replace})
        EXPECT_FALSE(WriteProofTemplate(kProofTemplate, Path(QStringLiteral("d.pbd")), &error, mode));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("d.pbd"))).isDir());
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("d.pbd")});
}

// ---- an existing file at the target --------------------------------------------------------------

TEST_F(TemplateLib, ExistingFileIsKeptUnlessReplacingWasAsked) {
    const QString pbd = Path(QStringLiteral("old.pbd"));
    const QByteArray old("not a proof database");
    ASSERT_TRUE(WriteAll(pbd, old));
    QString error;
    // The default mode creates a new file only, so an existing file is refused with "exists" and
    // its bytes stay as they were.
    EXPECT_FALSE(WriteProofTemplate(kProofTemplateVer5, pbd, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("exists"))) << error.toStdString();
    EXPECT_EQ(ReadAll(pbd), old);

    // A failed replacement (unknown template) leaves the old file as it was.
    EXPECT_FALSE(WriteProofTemplate(QStringLiteral("Template_Ver6"), pbd, &error, TemplateTarget::Replace));
    EXPECT_EQ(ReadAll(pbd), old);

    // Replacing overwrites the old bytes with the template exactly and leaves no other entries in
    // the folder. The new file must open as a database that has the Ver5 link table.
    ASSERT_TRUE(WriteProofTemplate(kProofTemplateVer5, pbd, &error, TemplateTarget::Replace)) << error.toStdString();
    QByteArray resource;
    ASSERT_TRUE(ReadTemplateLibResource(kTemplateLibMdb, kProofTemplateVer5, &resource));
    EXPECT_EQ(ReadAll(pbd), resource);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("old.pbd")});
    tv::db::Connection c;
    EXPECT_NO_THROW(c.Open(pbd));
    EXPECT_TRUE(Tables(c).contains(QStringLiteral("Bid_ProofCon")));

    // Replace also creates a file that is not there yet.
    EXPECT_TRUE(WriteProofTemplate(kProofTemplate, Path(QStringLiteral("new.pbd")), &error, TemplateTarget::Replace));
}

// A proof database left by a crash keeps rows in its write-ahead log. Replacing it must not let
// SQLite play that log into the fresh template.
TEST_F(TemplateLib, ReplacedDatabaseTakesNothingFromTheOldJournal) {
    const QString src = Path(QStringLiteral("src.pbd"));
    ASSERT_TRUE(WriteProofTemplate(kProofTemplate, src));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(src.toUtf8().constData(), &db), SQLITE_OK);
    // WAL mode with automatic checkpoints off keeps the inserted row in the -wal file, not in the
    // main database file.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                           "INSERT INTO Bid_BasicInfo (ConstCD, EmCd) VALUES ('OLD', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The state after a crash: the database and its log, copied while the connection held them.
    const QString pbd = Path(QStringLiteral("crashed.pbd"));
    // The files are copied while the connection still holds them open, as a crash would leave
    // them. A stale rollback journal is written beside them as well.
    ASSERT_TRUE(QFile::copy(src, pbd));
    ASSERT_TRUE(QFile::copy(src + QStringLiteral("-wal"), pbd + QStringLiteral("-wal")));
    ASSERT_TRUE(WriteAll(pbd + QStringLiteral("-journal"), QByteArray(512, '\x01')));
    // Closing only now matters, because closing the connection could checkpoint and remove its log
    // before the copies were made.
    sqlite3_close(db);
    {
        // A copy of the crashed pair shows the row, read through the log.
        const QString probe = Path(QStringLiteral("probe.pbd"));
        ASSERT_TRUE(QFile::copy(pbd, probe));
        ASSERT_TRUE(QFile::copy(pbd + QStringLiteral("-wal"), probe + QStringLiteral("-wal")));
        tv::db::Connection check;
        check.Open(probe);
        ASSERT_EQ(Scalar(check, QStringLiteral("SELECT COUNT(*) FROM Bid_BasicInfo")), "1");
    }
    QString error;
    // After replacing, both stale side files must be gone and the table must be empty, so nothing
    // from the old log reaches the new database.
    ASSERT_TRUE(WriteProofTemplate(kProofTemplate, pbd, &error, TemplateTarget::Replace)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(pbd + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(pbd + QStringLiteral("-journal")));
    tv::db::Connection c;
    c.Open(pbd);
    EXPECT_EQ(Scalar(c, QStringLiteral("SELECT COUNT(*) FROM Bid_BasicInfo")), "0");
}

}  // namespace
