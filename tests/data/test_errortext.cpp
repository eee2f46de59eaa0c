// Database failures reach the user in the program's words; the database's own text stays out.
#include "data/ErrorText.h"
#include "data/RuleError.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "support/LibraryText.h"
#include "support/SampleBid.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

QString FailureOf(const std::function<void(tv::db::Connection&)>& work, const QString& path) {
    tv::db::Connection db;
    db.Open(path);
    db.ExecScript(
        QStringLiteral("CREATE TABLE IF NOT EXISTS T (K INTEGER PRIMARY KEY, V TEXT NOT NULL);"
                       "INSERT OR IGNORE INTO T VALUES (1, 'a');"));
    try {
        work(db);
    } catch (const tv::db::DbError& e) {
        return tv::data::DbErrorText(e);
    }
    return {};
}

TEST(ErrorText, RealDatabaseFailuresInTheProgramsWords) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    tv::test::MiniBid().WriteDatabase(path);
    const struct {
        const char* name;
        std::function<void(tv::db::Connection&)> work;
        QString words, detail;
    } cases[] = {
        {"duplicate key",
         [](tv::db::Connection& db) { db.ExecScript(QStringLiteral("INSERT INTO T VALUES (1, 'b')")); },
         QStringLiteral("같은 코드의 자료가 이미 있거나"), QStringLiteral("UNIQUE constraint failed")},
        {"empty required value",
         [](tv::db::Connection& db) { db.ExecScript(QStringLiteral("INSERT INTO T VALUES (2, NULL)")); },
         QStringLiteral("같은 코드의 자료가 이미 있거나"), QStringLiteral("NOT NULL")},
        {"transaction inside a transaction",
         [](tv::db::Connection& db) {
             db.BeginTrans();
             db.BeginTrans();
         },
         QStringLiteral("앞의 작업이 끝나지 않은 채"), QStringLiteral("A transaction is already open")},
        {"unknown table", [](tv::db::Connection& db) { db.ExecScript(QStringLiteral("SELECT * FROM Nowhere")); },
         QStringLiteral("입찰 자료를 처리하지 못했습니다."), QStringLiteral("no such table")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tv::test::LogCapture log;
        const QString text = FailureOf(c.work, path);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error : ") + c.words)) << text.toStdString();
        EXPECT_FALSE(text.contains(c.detail)) << text.toStdString();
        EXPECT_TRUE(log.Text().contains(c.detail)) << log.Text().toStdString();
        EXPECT_EQ(tv::test::EnglishWordIn(text), QString()) << text.toStdString();
    }
}

// A rule's failure keeps its words; every other failure is worded in Korean, without a library's
// own text.
TEST(ErrorText, OtherFailuresInTheProgramsWords) {
    const tv::data::RuleError rule("엑셀 파일을 읽지 못했습니다.");
    EXPECT_EQ(tv::data::FailureText(rule), QStringLiteral("엑셀 파일을 읽지 못했습니다."));
    EXPECT_EQ(tv::data::ErrorText(rule), QStringLiteral("Error : 엑셀 파일을 읽지 못했습니다."));
    EXPECT_EQ(tv::data::ErrorText(std::bad_alloc()), QStringLiteral("Error : 메모리가 부족하여 처리하지 못했습니다."));
    EXPECT_EQ(tv::data::FailureText(std::out_of_range("no report element x")),
              QStringLiteral("작업을 처리하지 못했습니다."));
    EXPECT_EQ(tv::data::CauseWords(std::out_of_range("no report element x")),
              QStringLiteral("작업을 처리하지 못했습니다."));
    // Extended codes are read by their kind: a failed write is a disk problem.
    const tv::db::DbError write("disk I/O error", 778 /* SQLITE_IOERR_WRITE */);
    EXPECT_TRUE(tv::data::ErrorText(write).startsWith(QStringLiteral("Error : 입찰 자료를 디스크에")));
    // A command's own lead is followed by the program's words.
    const tv::db::DbError full("database or disk is full", 13 /* SQLITE_FULL */);
    EXPECT_EQ(
        tv::data::FailureText(full, QStringLiteral("저장도중 오류가 발생하였습니다.")),
        QStringLiteral("저장도중 오류가 발생하였습니다.\r입찰 자료를 디스크에 읽거나 쓰지 못했습니다. 디스크 공간과 "
                       "작업 폴더를 확인하십시오."));
    EXPECT_EQ(tv::data::CauseWords(full),
              QStringLiteral("입찰 자료를 디스크에 읽거나 쓰지 못했습니다. 디스크 공간과 작업 폴더를 확인하십시오."));
}

// A lead and its cause are joined by one separator: a sentence's line break, none after a lead
// that ends in a space or a line break of its own, none around an empty side.
TEST(ErrorText, OneSeparatorBetweenLeadAndCause) {
    const struct {
        const char* lead;
        const char* joined;
    } cases[] = {
        {"삭제도중 오류가 발생하였습니다.", "삭제도중 오류가 발생하였습니다.\r중단"},
        {"Error : ", "Error : 중단"},
        {"공사기초정보를 저장하지 못했습니다.\r", "공사기초정보를 저장하지 못했습니다.\r중단"},
        {"", "중단"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lead);
        EXPECT_EQ(tv::data::FailureText(tv::data::RuleError("중단"), QString::fromUtf8(c.lead)),
                  QString::fromUtf8(c.joined));
    }
    EXPECT_EQ(tv::data::LeadAndCause(QStringLiteral("저장도중 오류가 발생하였습니다."), QString()),
              QStringLiteral("저장도중 오류가 발생하였습니다."));
}

// A held database is all said in the program's words (no English under them); it, and only it,
// is a failure that another try may get past.
TEST(ErrorText, AHeldDatabaseInKoreanOnly) {
    const tv::db::DbError held("database is locked", 5 /* SQLITE_BUSY */);
    EXPECT_EQ(
        tv::data::ErrorText(held),
        QStringLiteral("Error : 입찰 자료를 다른 작업이 사용하고 있어 처리하지 못했습니다. 잠시 후 다시 하십시오."));
    EXPECT_TRUE(tv::data::IsHeldFailure(held));
    EXPECT_TRUE(tv::data::IsHeldFailure(tv::db::DbError("database is locked", 517 /* SQLITE_BUSY_SNAPSHOT */)));
    EXPECT_FALSE(tv::data::IsHeldFailure(tv::db::DbError("disk I/O error", 10)));
    EXPECT_FALSE(tv::data::IsHeldFailure(tv::data::RuleError(QStringLiteral("중단"))));
    EXPECT_FALSE(tv::data::HeldWriteQuestion().contains(QStringLiteral("locked")));
}

}  // namespace
