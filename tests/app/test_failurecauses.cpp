// Every failure of the archive and of the database that the opening and the close of a bid can
// meet, provoked on real files: the text the user is shown names its cause in Korean and holds
// none of the libraries' own texts.
#include "app/OpenRoad.h"
#include "data/BidArchive.h"
#include "data/BidPasswords.h"
#include "data/ErrorText.h"
#include "platform/archive/PasswordZip.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/SampleBid.h"

#include "FileSizeLimit.h"
#include "HeldDatabase.h"
#include "LibraryText.h"
#include "WrongPassword.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>
#include <optional>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // These ASSERTs leave only WriteFile on failure; the calling case goes on and fails at its own
    // checks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class FailureCausesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The work folder sits inside the temporary folder and must be prepared before any
        // unpacking, so a failed PrepareWorkDir stops the test here rather than in every case.
        work_ = dir_.filePath(QStringLiteral("BIDTEMP"));
        bids_ = dir_.filePath(QStringLiteral("bids"));
        src_ = dir_.filePath(QStringLiteral("src"));
        QDir().mkpath(bids_);
        QDir().mkpath(src_);
        ASSERT_TRUE(PrepareWorkDir(work_));
        // A pause hook that returns at once, so any pause the archive road asks for costs no time
        // in the test.
        hooks_.pause = [](int) {};
    }

    QString Bid(const QString& name) const { return bids_ + QLatin1Char('/') + name; }

    // A sound bid file.
    QString MakeBid(const QString& name) const {
        tv::test::MiniBid().WriteBid(Bid(name));
        return Bid(name);
    }

    // A bid file of one member `member` holding `bytes`.
    QString Pack(const QString& name, const QString& member, const QByteArray& bytes) const {
        const QString file = src_ + QLatin1Char('/') + member;
        WriteFile(file, bytes);
        // The member is added to the bid file with the bid password. A second Pack on the same
        // name therefore adds a second member (see "several members").
        EXPECT_TRUE(tv::archive::ReplaceMember(Bid(name), tv::data::BidArchivePassword(), file,
                                               QStringLiteral("?")));  // keeps what stands there
        return Bid(name);
    }

    // What the opening shows for the bid file, which must be refused.
    QString Opening(const QString& bid) {
        QString workFile, cause;
        const int result = UnpackBidFile(bid, work_, workFile, hooks_, &cause);
        // Every case that goes through Opening must be refused. The result code and the cause
        // words together make the shown text.
        EXPECT_NE(result, kUnpackOk);
        return UnpackFailureText(result, cause);
    }

    // The work copy of a sound bid, unpacked.
    QString WorkCopy() {
        QString workFile;
        // Always unpacks a fresh "work.bid". The close cases therefore pack back into
        // Bid("work.bid"), which the loop removes again after each case.
        EXPECT_EQ(UnpackBidFile(MakeBid(QStringLiteral("work.bid")), work_, workFile, hooks_), kUnpackOk);
        return workFile;
    }

    // The text of the database failure `work` meets on the work copy, as a command shows it.
    QString DatabaseFailure(const std::function<void(tv::db::Connection&)>& work, const QString& path) {
        tv::db::Connection c;
        try {
            c.Open(path);
            work(c);
        } catch (const tv::db::DbError& e) {
            return tv::data::ErrorText(e);
        }
        // Reached when neither Open nor `work` threw, which counts as a failure of the case.
        ADD_FAILURE() << "no database failure";
        return {};
    }

    // What the close shows when the work copy cannot be packed back into `bid`.
    QString Closing(const QString& workFile, const QString& bid, bool diskFull = false) {
        QString error;
        {
            std::optional<tv::test::FileSizeLimit> full;
            // The size limit lives only inside this block, so it covers SaveBidFile alone.
            // SaveFailedText and the cleanup after the case run without it.
            if (diskFull) full.emplace(256);
            EXPECT_FALSE(SaveBidFile(workFile, bid, hooks_, &error));
        }
        return SaveFailedText(error);
    }

    QTemporaryDir dir_;
    QString work_, bids_, src_;
    ArchiveHooks hooks_;
};

TEST_F(FailureCausesTest, EveryCauseOfTheOpeningAndTheCloseInKorean) {
    const QString damaged = QStringLiteral("입찰 파일이 손상되었거나 잘려 있어 읽을 수 없습니다.");
    // The database bytes are built once and shared by several cases.
    const QByteArray database = [this] {
        const QString path = src_ + QStringLiteral("/db.BID");
        tv::test::MiniBid().WriteDatabase(path);
        return ReadAll(path);
    }();
    // The first row of a bid's table damaged: its pages no longer read as a table.
    const auto corrupted = [&] {
        QByteArray bytes = database;
        // Bytes before 4104 stay as they were, so the header and first page still read and Open
        // succeeds. From 4104, every 97th byte becomes 0xa5 (4104, 4201, 4298, …), so the failure
        // only comes when the query reads the table.
        for (qsizetype i = 4096 + 8; i < bytes.size(); i += 97) bytes[i] = char(0xa5);
        return bytes;
    };
    const struct {
        const char* title;
        std::function<QString()> shown;
        // A substring check, so the shown text may carry more around these words.
        QString cause;  // the Korean words that must stand in it
    } cases[] = {
        // The opening: the archive.
        {"a truncated bid file",
         [&] {
             const QString bid = MakeBid(QStringLiteral("cut.bid"));
             // The file keeps only its first half. For example, 10,000 bytes become 5,000, and
             // everything the archive keeps at its end is cut away.
             WriteFile(bid, ReadAll(bid).left(ReadAll(bid).size() / 2));
             return Opening(bid);
         },
         damaged},
        {"an empty file",
         [&] {
             WriteFile(Bid(QStringLiteral("zero.bid")), {});
             return Opening(Bid(QStringLiteral("zero.bid")));
         },
         damaged},
        {"no zip at all",
         [&] {
             // Text repeated 100 times gives a file of some size that holds no ZIP structure at
             // all.
             WriteFile(Bid(QStringLiteral("text.bid")), QByteArray("a letter, not a bid\n").repeated(100));
             return Opening(Bid(QStringLiteral("text.bid")));
         },
         QStringLiteral("압축(ZIP) 파일이 아니거나 잘려 있습니다")},
        {"another password",
         [&] {
             const QString bid = Bid(QStringLiteral("pw.bid"));
             const QString file = src_ + QStringLiteral("/x.BID");
             WriteFile(file, database);
             // The archive is written with the password "other" while the opening reads with
             // BidArchivePassword, so decryption is refused.
             EXPECT_TRUE(tv::test::WriteRefusingPassword(bid, tv::data::BidArchivePassword(), [&] {
                 tv::archive::WriteSingleMember(bid, QStringLiteral("other"), file);
             }));
             return Opening(bid);
         },
         QStringLiteral("입찰 파일의 암호가 맞지 않아 풀 수 없습니다.")},
        // Damaged before the database's first bytes, as read with another password that passed
        // the header's check.
        {"a member damaged at its start",
         [&] {
             const QString bid = MakeBid(QStringLiteral("damaged.bid"));
             QByteArray bytes = ReadAll(bid);
             // From byte 80 to the middle, every 7th byte is flipped with 0x5a (80, 87, 94, …).
             // This damages the member's data after the archive header.
             for (qsizetype i = 80; i < bytes.size() / 2; i += 7) bytes[i] = char(bytes[i] ^ 0x5a);
             WriteFile(bid, bytes);
             return Opening(bid);
         },
         QStringLiteral("입찰 파일의 암호가 맞지 않거나 파일이 손상되어 풀 수 없습니다.")},
        {"a member that is no database",
         [&] { return Opening(Pack(QStringLiteral("letter.bid"), QStringLiteral("x.BID"), "a letter")); },
         QStringLiteral("입찰 파일 안의 자료가 입찰 자료의 형식이 아닙니다.")},
        {"a member too large",
         [&] {
             const QString bid = Pack(QStringLiteral("large.bid"), QStringLiteral("x.BID"), database);
             QByteArray bytes = ReadAll(bid);
             // In the ZIP format, offset 22 of a local file header holds the uncompressed size,
             // and the single member's header starts at byte 0. Both this and the central
             // directory entry must claim 0xF0000000 bytes.
             qToLittleEndian(quint32(0xF0000000), bytes.data() + 22);  // the size the headers state
             // The central directory entry begins at the last "PK\x01\x02" signature, and its
             // uncompressed size lies 24 bytes further on.
             qToLittleEndian(quint32(0xF0000000), bytes.data() + bytes.lastIndexOf("PK\x01\x02") + 24);
             WriteFile(bid, bytes);
             return Opening(bid);
         },
         QStringLiteral("입찰 파일 안의 입찰 자료가 너무 커서 풀지 않았습니다.")},
        {"several members",
         [&] {
             Pack(QStringLiteral("two.bid"), QStringLiteral("x.BID"), database);
             // The second Pack adds y.BID beside the x.BID written by the first, giving one
             // archive with two *.BID members.
             return Opening(Pack(QStringLiteral("two.bid"), QStringLiteral("y.BID"), database));
         },
         QStringLiteral("입찰 파일 안에 입찰 자료(*.BID)가 여러 개 있습니다.")},
        {"no member", [&] { return Opening(Pack(QStringLiteral("notes.bid"), QStringLiteral("notes.txt"), "notes")); },
         QStringLiteral("입찰 파일 안에 입찰 자료(*.BID)가 없습니다.")},
        {"an empty member", [&] { return Opening(Pack(QStringLiteral("hollow.bid"), QStringLiteral("x.BID"), {})); },
         QStringLiteral("입찰 파일 안의 입찰 자료가 비어 있습니다.")},
        {"no file", [&] { return Opening(Bid(QStringLiteral("gone.bid"))); },
         QStringLiteral("입찰 파일을 열거나 읽을 수 없습니다.")},
        // The opening: the database.
        {"a database whose pages are damaged",
         [&] {
             const QString path = src_ + QStringLiteral("/corrupt.BID");
             WriteFile(path, corrupted());
             return DatabaseFailure(
                 [](tv::db::Connection& c) { c.ExecScript(QStringLiteral("SELECT count(*) FROM Bid_Detail")); }, path);
         },
         QStringLiteral("입찰 자료가 손상되어 처리하지 못했습니다.")},
        {"a database file that is none",
         [&] {
             const QString path = src_ + QStringLiteral("/none.BID");
             // The file begins with the 16-byte SQLite magic string, but the rest of its header
             // and its page are filler. It claims to be a database yet cannot be read as one.
             WriteFile(path, QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x7f'));
             return DatabaseFailure([](tv::db::Connection&) {}, path);
         },
         QStringLiteral("입찰 자료가 손상되어 처리하지 못했습니다.")},
        {"a database another program holds",
         [&] {
             const QString path = WorkCopy();
             // Another connection holds the work copy, so the UPDATE cannot take its write lock.
             tv::test::HeldDatabase other(path);
             EXPECT_TRUE(other.Held());
             return DatabaseFailure(
                 [](tv::db::Connection& c) { c.ExecScript(QStringLiteral("UPDATE Bid_Info SET BI_BidName = 'x'")); },
                 path);
         },
         QStringLiteral("입찰 자료를 다른 작업이 사용하고 있어 처리하지 못했습니다.")},
        {"a database that takes no writes",
         [&] {
             return DatabaseFailure(
                 [](tv::db::Connection& c) {
                     // With query_only on, the connection refuses every write, so the UPDATE fails
                     // though the file itself is writable.
                     c.ExecScript(QStringLiteral("PRAGMA query_only = ON"));
                     c.ExecScript(QStringLiteral("UPDATE Bid_Info SET BI_BidName = 'x'"));
                 },
                 WorkCopy());
         },
         QStringLiteral("입찰 자료에 쓸 수 없습니다.")},
        {"a full disk under the database",
         [&] {
             const QString path = WorkCopy();
             // The file may grow by at most 4096 bytes, far less than the 1,048,576-byte blob
             // inserted below, so the write runs out of room.
             const tv::test::FileSizeLimit full(QFileInfo(path).size() + 4096);
             return DatabaseFailure(
                 [](tv::db::Connection& c) {
                     c.ExecScript(
                         QStringLiteral("CREATE TABLE Filler (V BLOB); "
                                        "INSERT INTO Filler VALUES (zeroblob(1048576));"));
                 },
                 path);
         },
         QStringLiteral("입찰 자료를 디스크에 읽거나 쓰지 못했습니다.")},
        // The close.
        {"the work database held at its close",
         [&] {
             tv::db::Connection c;
             c.Open(WorkCopy());
             c.ExecScript(QStringLiteral("UPDATE Bid_Info SET BI_BidName = 'x'"));
             // The holder opens after the UPDATE, so the update is already in place and only the
             // close meets the held database.
             tv::test::HeldDatabase other(c.Path());
             EXPECT_TRUE(other.Held());
             try {
                 c.Close();
             } catch (const tv::db::DbError& e) {
                 // Close failures go through CauseWords wrapped in SaveFailedText, the same text
                 // the close road shows.
                 return SaveFailedText(tv::data::CauseWords(e));
             }
             ADD_FAILURE() << "the close went through";
             return QString();
         },
         QStringLiteral("입찰 자료를 다른 작업이 사용하고 있어 처리하지 못했습니다.")},
        {"the work copy held while it is packed",
         [&] {
             const QString workFile = WorkCopy();
             tv::db::Connection c;
             c.Open(workFile);
             tv::db::Query q(c);
             // Automatic checkpoints are turned off, so the update below stays in the write-ahead
             // log instead of reaching the database file. Packing must then still fold it in while
             // the other holder blocks it.
             q.SetSQL(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
             q.Open();
             q.Close();
             c.ExecScript(QStringLiteral("UPDATE Bid_Info SET BI_BidName = 'x'"));
             tv::test::HeldDatabase other(workFile);
             EXPECT_TRUE(other.Held());
             return Closing(workFile, Bid(QStringLiteral("work.bid")));
         },
         QStringLiteral("작업 중인 입찰 자료를 다른 작업이 아직 사용하고 있어 정리하지 못했습니다.")},
        {"the bid file gone",
         [&] {
             const QString workFile = WorkCopy();
             // The bid file is removed after unpacking, so the close finds nothing to pack into.
             QFile::remove(Bid(QStringLiteral("work.bid")));
             return Closing(workFile, Bid(QStringLiteral("work.bid")));
         },
         QStringLiteral("입찰 파일이 없습니다: ")},
        {"no new bid file can be written beside it",
         [&] {
             const QString workFile = WorkCopy();
             // A folder takes the name "work.bid.part", the name the new archive is written under
             // beside the bid file, so writing it fails.
             QDir().mkpath(Bid(QStringLiteral("work.bid.part")));
             return Closing(workFile, Bid(QStringLiteral("work.bid")));
         },
         QStringLiteral("입찰 파일을 쓰지 못했습니다.")},
        {"a full disk under the bid file", [&] { return Closing(WorkCopy(), Bid(QStringLiteral("work.bid")), true); },
         QStringLiteral("입찰 파일을 쓰지 못했습니다.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The capture takes the libraries' own log texts while the case runs, keeping them out of
        // the shown text that is checked.
        const tv::test::LogCapture log;  // the libraries' texts go there
        const QString shown = c.shown();
        EXPECT_TRUE(shown.contains(c.cause)) << shown.toStdString();
        // No English word of the libraries may reach the user; the helper returns an empty string
        // when it finds none.
        EXPECT_EQ(tv::test::EnglishWordIn(shown), QString()) << shown.toStdString();
        // Each case starts with an empty bids folder, an empty work folder and no recovery folder.
        // Without this, names such as "work.bid" and left work copies would carry into the next
        // case.
        QDir(bids_).removeRecursively();
        QDir().mkpath(bids_);
        ClearDir(work_ + QStringLiteral("/*.*"));
        QDir(RecoveryDirOf(work_)).removeRecursively();
    }
}

}  // namespace
