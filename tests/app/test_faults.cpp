// Faults on the road, on real files: a bid file or its folder gone while the bid is open, a
// packing killed half-way, damaged or foreign files. Each ends with a clear message, and the
// newest work (the previous archive or the work copy) stays on disk and can be packed back.
//
// Every case here fails for root too: nothing relies on permissions.
#include "test_openroad_support.h"

#include "ChildProcess.h"

#include <QAction>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/types.h>
#include <csignal>

#include "LibraryText.h"
#include "data/BidPasswords.h"
#include "data/BidSchema.h"
#include "data/ErrorText.h"
#include "data/u_SysLib.h"
#include "platform/archive/PasswordZip.h"
#include "platform/db/DbError.h"

using namespace roadtest;
using tv::shell::MsgAnswer;
using tv::shell::MsgKind;

namespace {

const QString kMemoSql = QStringLiteral("SELECT BI_Memo FROM Bid_Info");

QString MemoInBid(const QString& bid) { return ValueInBid(bid, kMemoSql).toString(); }

void SetMemo(Tfrm_XQB_Bid_Main& w, const QString& memo) {
    ExecOnOpenBid(w.Bid(), QStringLiteral("UPDATE Bid_Info SET BI_Memo = '%1'").arg(memo));
}

class FaultTest : public RoadTest {};

}  // namespace

// The folder of the open bid, with its proof database, is removed, then another bid is opened: the
// bid that stays open says that its proof database did not connect again.
TEST_F(FaultTest, ProofDatabaseThatDoesNotConnectAgainIsReported) {
    const QString folder = Bids() + QStringLiteral("/gone");
    const QString a = MakeBid(QStringLiteral("gone/a.bid"));
    const QString b = MakeBid(QStringLiteral("b.bid"));
    Tfrm_XQB_Bid_Main& w = Start();
    w.OpenBidFile(a);
    ASSERT_TRUE(w.BidConnected());
    const QString proof = folder + QStringLiteral("/a.pbd");
    tv::db::CreateDatabaseFile(proof);
    ASSERT_TRUE(w.Bid()->dm.OpenProofDatabase(proof));
    w.Bid()->ProofFilePath = proof;
    ASSERT_TRUE(QDir(folder).removeRecursively());

    w.OpenBidFile(b);
    ASSERT_TRUE(w.BidConnected());
    EXPECT_EQ(w.BidFilePath(), a);
    EXPECT_TRUE(w.Bid()->ProofFilePath.isEmpty());
    EXPECT_FALSE(w.Bid()->dm.ADOConn2.Connected());
    QString databaseText;
    try {
        tv::db::Connection gone;
        gone.Open(proof);
    } catch (const tv::db::DbError& e) {
        databaseText = tv::data::CauseWords(e);
    }
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().kind, MsgKind::Error);
    EXPECT_EQ(messages.shown.back().text, AsShown(ProofNotReopenedText(proof, databaseText)));
}

// The folder of the open bid is removed, then another bid is opened: the open bid cannot be
// packed back, so it stays open and the other is not opened. Closing fails the same way and
// leaves the work copy, which the next start offers to pack back: declined it stays, accepted
// while the folder is still gone it stays, accepted once the folder is back it is packed.
TEST_F(FaultTest, BidFolderGoneWhileOpen) {
    const QString folder = Bids() + QStringLiteral("/stick");
    const QString a = MakeBid(QStringLiteral("stick/a.bid"));
    const QString b = MakeBid(QStringLiteral("b.bid"));
    Tfrm_XQB_Bid_Main& w = Start();
    w.OpenBidFile(a);
    ASSERT_TRUE(w.BidConnected());
    const QString status = w.StatusText();
    const QString work = w.WorkFilePath();
    SetMemo(w, QStringLiteral("work on a"));
    ASSERT_TRUE(QDir(folder).removeRecursively());

    w.OpenBidFile(b);
    EXPECT_EQ(Shown(), AsShown({SaveFailedText(w.LastPackError()), PreviousBidKeptOpenText(a)}));
    EXPECT_TRUE(w.LastPackError().contains(QStringLiteral("입찰 파일"))) << w.LastPackError().toStdString();
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Plain);
    EXPECT_EQ(w.BidFilePath(), a);
    EXPECT_EQ(w.WorkFilePath(), work);
    ASSERT_TRUE(w.BidConnected());
    EXPECT_EQ(w.StatusText(), status);
    EXPECT_TRUE(w.mmi_MergeBid->isEnabled());
    EXPECT_EQ(ValueOnOpenBid(kMemoSql).toString(), QStringLiteral("work on a"));
    EXPECT_FALSE(QFileInfo::exists(home.WorkDir() + QStringLiteral("/b.BID")));

    // The work goes on in the bid that stayed open; closing cannot pack it either.
    SetMemo(w, QStringLiteral("more work on a"));
    messages.shown.clear();
    w.close();
    EXPECT_EQ(Shown(), AsShown({SaveFailedText(w.LastPackError()), WorkCopyKeptText(work)}));
    EXPECT_EQ(ValueInDatabase(work, kMemoSql).toString(), QStringLiteral("more work on a"));
    std::vector<LeftWorkCopy> left = FindLeftWorkCopies(home.WorkDir());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].workFilePath, work);
    EXPECT_EQ(left[0].bidFilePath, a);

    // The next start: declined.
    messages.shown.clear();
    messages.answers = {MsgAnswer::No};
    QString question = AsShown(RecoveryQuestionText(left[0]));
    EXPECT_TRUE(question.contains(QStringLiteral("새로 만듭니다")));
    Start();
    EXPECT_EQ(Shown(), (QStringList{question, AsShown(WorkCopyKeptText(work))}));
    EXPECT_EQ(messages.shown[0].buttons, tv::shell::MsgButtons::YesNo);
    EXPECT_EQ(FindLeftWorkCopies(home.WorkDir()).size(), 1u);

    // Accepted while the folder is still gone: it stays.
    messages.shown.clear();
    messages.answers = {MsgAnswer::Yes};
    Start();
    EXPECT_EQ(Shown(), (QStringList{question, AsShown(SaveFailedText(window->LastPackError())),
                                    AsShown(WorkCopyKeptText(work))}));
    EXPECT_EQ(ValueInDatabase(work, kMemoSql).toString(), QStringLiteral("more work on a"));

    // Accepted with the folder back: the bid file is made anew from the work.
    ASSERT_TRUE(QDir().mkpath(folder));
    messages.shown.clear();
    messages.answers = {MsgAnswer::Yes};
    // The question states the work copy's last change, which the read of its database above moved on.
    left = FindLeftWorkCopies(home.WorkDir());
    ASSERT_EQ(left.size(), 1u);
    question = AsShown(RecoveryQuestionText(left[0]));
    Start();
    EXPECT_EQ(Shown(), (QStringList{question, AsShown(RecoveredText(left[0]))}));
    EXPECT_EQ(MemoInBid(a), QStringLiteral("more work on a"));
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());

    // And opens as any bid.
    messages.shown.clear();
    window->OpenBidFile(a);
    EXPECT_TRUE(window->BidConnected());
    window->close();
    EXPECT_EQ(Shown(), QStringList());
}

// The bid file is deleted while it is open: closing reports the failure and keeps the work
// copy; the next start writes the bid file anew from it.
TEST_F(FaultTest, BidFileDisappearsWhileOpen) {
    const QString bid = MakeBid(QStringLiteral("a.bid"));
    Tfrm_XQB_Bid_Main& w = Start();
    w.OpenBidFile(bid);
    const QString work = w.WorkFilePath();
    SetMemo(w, QStringLiteral("priced"));
    ASSERT_TRUE(QFile::remove(bid));

    w.close();
    EXPECT_EQ(Shown(), AsShown({SaveFailedText(w.LastPackError()), WorkCopyKeptText(work)}));
    EXPECT_EQ(ValueInDatabase(work, kMemoSql).toString(), QStringLiteral("priced"));
    EXPECT_FALSE(QFileInfo::exists(bid));

    const std::vector<LeftWorkCopy> left = FindLeftWorkCopies(home.WorkDir());
    ASSERT_EQ(left.size(), 1u);
    messages.shown.clear();
    messages.answers = {MsgAnswer::Yes};
    const QStringList expected = AsShown({RecoveryQuestionText(left[0]), RecoveredText(left[0])});
    Start();
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(MemoInBid(bid), QStringLiteral("priced"));
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
    EXPECT_TRUE(Names(home.WorkDir()).isEmpty());
}

// Files that are no bid of ours, and bids refused at the opening. The bid open before is packed
// back first; the refused file stays byte for byte as it was; afterwards no bid is open, nothing
// is left in the work folder, and the same name is not refused as "open".
TEST_F(FaultTest, RefusedFilesAreLeftAsTheyWereAndSayWhy) {
    const QString password = tv::data::BidArchivePassword();
    const QString src = home.Path() + QStringLiteral("/src");
    const QString good = MakeBid(QStringLiteral("good.bid"));

    QByteArray damagedBytes = ReadAll(good);
    for (int i = 40; i < damagedBytes.size() - 40; i += 7) damagedBytes[i] = char(damagedBytes[i] ^ 0x5a);
    WriteFile(Bids() + QStringLiteral("/damaged.bid"), damagedBytes);

    const auto pack = [&](const QString& name, const QString& member, const QByteArray& bytes) {
        WriteFile(src + QLatin1Char('/') + member, bytes);
        QString error;
        EXPECT_TRUE(tv::archive::WriteSingleMember(Bids() + QLatin1Char('/') + name, password,
                                                   src + QLatin1Char('/') + member, &error))
            << error.toStdString();
        return Bids() + QLatin1Char('/') + name;
    };
    const QString notSqlite = pack(QStringLiteral("text.bid"), QStringLiteral("text.BID"),
                                   QByteArray("this is no database, only text\n").repeated(200));
    const QString noMember = pack(QStringLiteral("notes.bid"), QStringLiteral("notes.txt"), "a bid file's notes");
    const QString emptyMember = pack(QStringLiteral("empty.bid"), QStringLiteral("empty.BID"), {});
    WriteFile(Bids() + QStringLiteral("/zero.bid"), {});
    // The mini bid (not yet recalculated) changed by a script.
    const auto withSchema = [&](const QString& name, const QString& script) {
        const QString database = src + QLatin1Char('/') + name + QStringLiteral(".BID");
        tv::test::MiniBid().WriteDatabase(database);
        tv::db::Connection c;
        c.Open(database);
        c.ExecScript(script);
        c.Close();
        const QString bid = Bids() + QLatin1Char('/') + name + QStringLiteral(".bid");
        EXPECT_TRUE(tv::archive::WriteSingleMember(bid, password, database));
        return bid;
    };
    // Schemas that would run SQL of their own: the recalculation on opening would fire the
    // trigger and empty the bill.
    const QString trigger =
        withSchema(QStringLiteral("trigger"),
                   QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON Bid_Detail BEGIN DELETE FROM Bid_Detail; END;"));
    const QString view =
        withSchema(QStringLiteral("view"), QStringLiteral("ALTER TABLE Bid_Part RENAME TO Parts; "
                                                          "CREATE VIEW Bid_Part AS SELECT * FROM Parts;"));
    // A bill row the close would spread through its group and the sundry rows.
    const QString infinite =
        withSchema(QStringLiteral("infinite"),
                   QStringLiteral("UPDATE Bid_Detail SET BD_Qty = 9e999 WHERE BP_Cd = 1 AND BD_DetailCd = 211"));
    // Bids refused after the table check: Bid_Info alone, with a member of another kind beside
    // it in the archive; no Bid_Info row; a format version that is no number; a group whose
    // recalculated cost (2 x 3 x 1.6e14) would leave the range.
    QString onlyBidInfo;
    for (const QString& table : tv::data::AllBidTables())
        if (table != QLatin1String("Bid_Info")) onlyBidInfo += QStringLiteral("DROP TABLE %1;").arg(table);
    const QString bidInfoAlone = withSchema(QStringLiteral("bidinfo"), onlyBidInfo);
    WriteFile(src + QStringLiteral("/readme.txt"), "notes beside the database");
    EXPECT_TRUE(tv::archive::ReplaceMember(bidInfoAlone, password, src + QStringLiteral("/readme.txt"),
                                           QStringLiteral("*.txt")));
    const QString noInfoRow = withSchema(QStringLiteral("noinforow"), QStringLiteral("DELETE FROM Bid_Info"));
    const QString oddVersion =
        withSchema(QStringLiteral("odd"), QStringLiteral("UPDATE Bid_Info SET BI_FileVer = 'abc'"));
    const QString outOfRange =
        withSchema(QStringLiteral("range"),
                   QStringLiteral("UPDATE Bid_Detail SET BD_MPrice = 1.6e14 WHERE BD_Name = '철근콘크리트'"));
    // A priced bid (no recalculation on opening) whose item (its class in lower case) has a price
    // times its quantity out of the range beside a stored cost of 0; an item above the top level.
    const QString costOut =
        withSchema(QStringLiteral("costout"),
                   QStringLiteral("UPDATE Bid_Detail SET BD_TCost = 1 WHERE BP_Cd = 1 AND BD_DetailCd = 100; "
                                  "UPDATE Bid_Detail SET BD_Class = 's', BD_Qty = 60, BD_MPrice = 8e14, BD_MCost = 0, "
                                  "BD_TCost = 0 WHERE BP_Cd = 1 AND BD_DetailCd = 211"));
    const QString levelBelow =
        withSchema(QStringLiteral("levelbelow"),
                   QStringLiteral("UPDATE Bid_Detail SET BD_Level = -3 WHERE BP_Cd = 1 AND BD_DetailCd = 211"));

    const QString damagedArchive = QStringLiteral("입찰 파일이 손상되었거나 잘려 있어 읽을 수 없습니다.");
    const QString notDatabase = QStringLiteral("입찰 파일 안의 자료가 입찰 자료의 형식이 아닙니다.");
    struct Box {
        MsgKind kind;
        QString text;  // the box's text or its beginning
    };
    const struct {
        const char* title;
        QString file;
        std::vector<Box> boxes;
    } cases[] = {
        {"a damaged archive",
         Bids() + QStringLiteral("/damaged.bid"),
         {{MsgKind::Plain, UnpackFailureText(kUnpackError, damagedArchive)}}},
        {"an empty file",
         Bids() + QStringLiteral("/zero.bid"),
         {{MsgKind::Plain, UnpackFailureText(kUnpackError, damagedArchive)}}},
        {"a member that is no SQLite database",
         notSqlite,
         {{MsgKind::Plain, UnpackFailureText(kUnpackNotDatabase, notDatabase)}}},
        {"no *.BID member",
         noMember,
         {{MsgKind::Plain,
           UnpackFailureText(kUnpackNotOneFile, QStringLiteral("입찰 파일 안에 입찰 자료(*.BID)가 없습니다."))}}},
        {"an empty member",
         emptyMember,
         {{MsgKind::Plain,
           UnpackFailureText(kUnpackEmpty, QStringLiteral("입찰 파일 안의 입찰 자료가 비어 있습니다."))}}},
        {"a bid with a trigger",
         trigger,
         {{MsgKind::Warning, DamagedRowsText(QStringLiteral(
                                 "자료에 트리거 「wipe」이(가) 있습니다. 입찰 자료에는 트리거가 있을 수 없습니다."))}}},
        {"a view in place of a table",
         view,
         {{MsgKind::Warning, DamagedRowsText(QStringLiteral(
                                 "표 Bid_Part의 자리에 뷰(view)이(가) 있습니다. 입찰 자료의 표는 보통의 표여야 "
                                 "합니다."))}}},
        {"an infinite quantity",
         infinite,
         {{MsgKind::Warning,
           DamagedRowsText(
               QStringLiteral("입찰내역(Bid_Detail) 부분코드 1, 상세코드 211 「거푸집」: 수량 값 무한대은(는) "
                              "범위를 벗어납니다. ") +
               AmountRangeText())}}},
        {"Bid_Info alone beside another member",
         bidInfoAlone,
         {{MsgKind::Warning, kMsgDamagedTables},
          {MsgKind::Error,
           QStringLiteral(
               "Error : 입찰 자료에 실적공사비(ACODE), 사유서(Bid_ReasonPaper), 단가산출서(Bid_DanGa), "
               "공종별조사금액(Bid_EstimateInfo), 대안입찰내역(Alternative_Detail), "
               "대안공종(Alternative_Master), 입찰내역(Bid_Detail), 부분(Bid_Part), "
               "부대입찰내역(Incidental_Detail), 하도급(Incidental_Master), 일련번호(QZ_Loop) 표가 없습니다.")}}},
        {"no Bid_Info row",
         noInfoRow,
         {{MsgKind::Error,
           QStringLiteral(
               "Error : 입찰 자료가 손상되어 처리하지 못했습니다.\r입찰 정보(Bid_Info)에 자료가 없습니다.")}}},
        {"a format version that is no number",
         oddVersion,
         {{MsgKind::Error,
           QStringLiteral(
               "Error : 입찰 자료가 손상되어 처리하지 못했습니다.\r입찰 정보의 파일 버전(BI_FileVer)이 숫자가 "
               "아닙니다: abc")}}},
        {"a recalculation that would leave the range",
         outOfRange,
         {{MsgKind::Warning,
           RecalcRefusedText(QStringLiteral("입찰내역(Bid_Detail) 부분코드 1, 상세코드 100 「공종1」"))}}},
        {"an item whose price times its quantity leaves the range",
         costOut,
         {{MsgKind::Warning,
           DamagedRowsText(
               QStringLiteral("입찰내역(Bid_Detail) 부분코드 1, 상세코드 211 「거푸집」: 수량과 단가로 계산한 "
                              "금액이 범위를 벗어납니다. ") +
               AmountRangeText())}}},
        {"an item of level -3",
         levelBelow,
         {{MsgKind::Warning,
           DamagedRowsText(
               QStringLiteral("입찰내역(Bid_Detail) 부분코드 1, 상세코드 211 「거푸집」: 레벨 -3은(는) 1보다 작을 수 "
                              "없습니다."))}}},
    };
    const auto sha1 = [](const QString& file) {
        return QCryptographicHash::hash(ReadAll(file), QCryptographicHash::Sha1).toHex().toStdString();
    };
    std::vector<std::string> before;
    for (const auto& c : cases) before.push_back(sha1(c.file));
    Tfrm_XQB_Bid_Main& w = Start();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        w.OpenBidFile(good);
        ASSERT_TRUE(w.BidConnected());
        const QString memo = QStringLiteral("work %1").arg(++n);
        SetMemo(w, memo);
        messages.shown.clear();

        w.OpenBidFile(c.file);
        ASSERT_EQ(messages.shown.size(), c.boxes.size()) << Shown().join(u'|').toStdString();
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_TRUE(Shown()[i].startsWith(AsShown(c.boxes[i].text))) << Shown()[i].toStdString();
            EXPECT_EQ(messages.shown[i].kind, c.boxes[i].kind) << i;
        }
        EXPECT_FALSE(w.BidConnected());
        EXPECT_TRUE(w.BidFilePath().isEmpty());
        EXPECT_TRUE(w.WorkFilePath().isEmpty());
        EXPECT_EQ(w.CurrentMenuState(), NoBidMenuState());
        EXPECT_FALSE(w.mmi_MergeBid->isEnabled());
        EXPECT_EQ(w.StatusText(), QStringLiteral("선택된 입찰공고 정보가 없습니다."));
        EXPECT_EQ(sha1(c.file), before[&c - cases]);
        EXPECT_EQ(MemoInBid(good), memo);
        EXPECT_TRUE(Names(home.WorkDir()).isEmpty());
        EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
    }
    // The names are not kept as "open": a second try answers the same.
    messages.shown.clear();
    w.OpenBidFile(notSqlite);
    EXPECT_EQ(Shown(), QStringList{AsShown(UnpackFailureText(kUnpackNotDatabase, notDatabase))});
    EXPECT_EQ(
        AsShown(kMsgConnectFailed).section(u'\n', 1),
        QStringLiteral(
            "또는 나라장터 일반자료실 80번 게시물에 등록된 입찰내역작성프로그램을 다운받아 사용하시기 바랍니다. "));
    // After the program ends no file was written: what was refused was never opened.
    w.close();
    for (const auto& c : cases) EXPECT_EQ(sha1(c.file), before[&c - cases]) << c.title;
}

// A bid without its bill table: the table check warns, the opening stops with the error at the
// first step that reads the bill (no merge is offered into it), and the bid stays open and is
// packed back at close.
TEST_F(FaultTest, MissingBillTableWarnsAndEndsTheRoadWithTheBidOpen) {
    const QString database = home.Path() + QStringLiteral("/src/nobill.BID");
    QDir().mkpath(QFileInfo(database).absolutePath());
    tv::test::MiniBid().WriteDatabase(database);
    {
        tv::db::Connection c;
        c.Open(database);
        c.ExecScript(QStringLiteral("DROP TABLE Bid_Detail"));
        c.Close();
    }
    const QString bid = Bids() + QStringLiteral("/nobill.bid");
    ASSERT_TRUE(tv::archive::WriteSingleMember(bid, tv::data::BidArchivePassword(), database));

    Tfrm_XQB_Bid_Main& w = Start();
    w.OpenBidFile(MakeBid(QStringLiteral("before.bid")));  // the merge enabled for it
    ASSERT_TRUE(w.mmi_MergeBid->isEnabled());
    messages.shown.clear();
    w.OpenBidFile(bid);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(messages.shown[0].text, AsShown(kMsgDamagedTables));
    EXPECT_EQ(messages.shown[1].kind, MsgKind::Error);
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("Error : 입찰 자료에 입찰내역(Bid_Detail) 표가 없습니다."));
    EXPECT_TRUE(w.BidConnected());
    EXPECT_EQ(w.BidFilePath(), bid);
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.mmi_Show->menuAction()->isEnabled());
    EXPECT_FALSE(w.mmi_MergeBid->isEnabled());

    SetMemo(w, QStringLiteral("kept"));
    messages.shown.clear();
    w.close();
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(MemoInBid(bid), QStringLiteral("kept"));
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
}

// A bid written with the archive password, read with another one set.
TEST_F(FaultTest, WrongArchivePassword) {
    const QString bid = MakeBid(QStringLiteral("a.bid"));
    const QByteArray before = ReadAll(bid);
    home.SetSetting(QStringLiteral("Bid/ArchivePassword"), QStringLiteral("not-the-password"));
    Tfrm_XQB_Bid_Main& w = Start();
    w.OpenBidFile(bid);
    EXPECT_EQ(Shown(), QStringList{AsShown(UnpackFailureText(
                           kUnpackError, QStringLiteral("입찰 파일의 암호가 맞지 않아 풀 수 없습니다.")))});
    EXPECT_FALSE(w.BidConnected());
    EXPECT_TRUE(w.BidFilePath().isEmpty());
    EXPECT_EQ(ReadAll(bid), before);
    EXPECT_TRUE(Names(home.WorkDir()).isEmpty());

    home.SetSetting(QStringLiteral("Bid/ArchivePassword"), QString());
    messages.shown.clear();
    w.OpenBidFile(bid);
    EXPECT_TRUE(w.BidConnected());
    w.close();
    EXPECT_EQ(Shown(), QStringList());
}

// ---- a packing killed half-way --------------------------------------------------------------

namespace {

const QString kChildName = QStringLiteral("killed-packing");
const char* const kChildBidVariable = "TV_KILLED_PACKING_BID";
const QString kChildMemo = QStringLiteral("priced before the kill");

// Run as a child process by the test below: opens the bid, changes it and closes the program,
// which packs the work back; the parent kills it while it packs.
void ChildOpensChangesAndCloses() {
    const QString bid = qEnvironmentVariable(kChildBidVariable);
    ASSERT_FALSE(bid.isEmpty()) << "run by FaultTest.KilledPackingIsOfferedAtTheNextStart";
    tv::test::MessageCapture messages;
    tv::test::DialogCapture dialogs;  // the close road's check list closes at once
    dialogs.OnModal<Tfrm_SijJuk>([](Tfrm_SijJuk&) { return int(QDialog::Rejected); });
    {
        Tfrm_XQB_Bid_Main w;
        w.show();
        w.OpenBidFile(bid);
        ASSERT_TRUE(w.BidConnected());
        SetMemo(w, kChildMemo);
        w.close();
    }
}
const tv::test::ChildEntry kChild(kChildName, ChildOpensChangesAndCloses);

}  // namespace

// The program is killed (SIGKILL) while it packs a large bid back. The bid file is intact (or
// already the new one), the work copy is left, and the next start offers it and packs it back.
TEST_F(FaultTest, KilledPackingIsOfferedAtTheNextStart) {
    const QString bid = MakeBid(QStringLiteral("large.bid"), tv::test::LargeBid(60000, tv::test::PriceMode::Priced));
    const QByteArray before = ReadAll(bid);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TENVORA_HOME"), home.Path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QLatin1String(kChildBidVariable), bid);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), tv::test::ChildArguments(kChildName));
    ASSERT_TRUE(child.waitForStarted());

    // Packing has begun once the new archive is being written beside the bid file.
    const QStringList packing{QStringLiteral("large.bid.part*")};
    bool killed = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 240000 && child.state() != QProcess::NotRunning) {
        if (!QDir(Bids()).entryList(packing, QDir::Files | QDir::Hidden).isEmpty()) {
            ::kill(pid_t(child.processId()), SIGKILL);
            killed = true;
            break;
        }
        child.waitForFinished(1);
    }
    child.waitForFinished(60000);
    const QByteArray output = child.readAll();
    ASSERT_TRUE(killed) << "the child ended before it was seen packing:\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The bid file is the previous archive, or (killed after the rename) already the new one.
    const QByteArray after = ReadAll(bid);
    EXPECT_TRUE(after == before || MemoInBid(bid) == kChildMemo);
    std::vector<LeftWorkCopy> left = FindLeftWorkCopies(home.WorkDir());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].bidFilePath, bid);
    EXPECT_EQ(ValueInDatabase(left[0].workFilePath, kMemoSql).toString(), kChildMemo);

    // The next start (the read above changed the copy's time).
    messages.answers = {MsgAnswer::Yes};
    left = FindLeftWorkCopies(home.WorkDir());
    ASSERT_EQ(left.size(), 1u);
    const QString question = AsShown(RecoveryQuestionText(left[0]));
    Start();
    EXPECT_EQ(Shown(), (QStringList{question, AsShown(RecoveredText(left[0]))}));
    EXPECT_EQ(MemoInBid(bid), kChildMemo);
    EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
    // The killed writer's temporary files beside the bid file went with the next packing.
    EXPECT_EQ(Names(Bids()), QStringList{QStringLiteral("large.bid")});
}
