// The proof database beside the bid file and the "사유서 등록" button of the assessed windows.
#include "BillWindowFixture.h"
#include "MessageCapture.h"
#include "bill/ProofPrompts.h"
#include "data/RowChecks.h"
#include "data/SchemaCheck.h"
#include "data/TemplateLib.h"
#include "data/reason/ProofDb.h"
#include "data/reason/ReasonItem.h"
#include "data/u_SysLib.h"
#include "platform/db/DbError.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

#include <sqlite3.h>

using namespace billwin;
using tv::reason::PrepareProofDatabase;
using tv::reason::ProofReady;
using tv::shell::MsgAnswer;

namespace {

const QString kCreateError = QStringLiteral("사유서파일 생성시 오류가 발생하였습니다.");
const QString kTail = QStringLiteral(
    "다시 파일을 생성하시겠습니까?\r"
    "(※사유서(pbd)파일은 bid파일과 같은 경로에 같은 파일명으로 존재하여야합니다. )\r"
    "(※파일을 새로생성 할 경우 기존의 증빙서류이미지는 모두 없어집니다.)\r"
    "(기존 파일은 지우지 않고 같은 폴더에 다른 이름으로 보관합니다.)");

// An assessed bid of `fileVer` with two reason papers and three breakdown rows.
tv::test::BidSpec ProofBid(const QString& fileVer, bool withPapers = true) {
    tv::test::BidSpec bid;
    bid.Kind(QStringLiteral("1"))
        .FileVer(fileVer)
        .InputType(QStringLiteral("1"))
        .Mode(tv::test::PriceMode::Priced)
        .FillCompany();
    bid.info.constCd = QStringLiteral("2603417-00");
    bid.info.emCd = QStringLiteral("1");
    bid.info.coRegNo = QStringLiteral("1234567890");
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        S0 거푸집 | 합판 3회 | m2 | 2.5 | 1234.5 100 0 | gj=1
        S0 철근 | D13 | 톤 | 3 | 1234 0 0 | gj=1
    )"));
    if (withPapers) {
        tv::test::ReasonPaperRow p1;
        p1.brNo = 1, p1.bpCd = 1, p1.detailCd = 100, p1.estimateGJ = "1", p1.title = "거푸집 사유";
        p1.reasons[0] = "자재 구매가";
        p1.reasons[5] = "끝줄";
        tv::test::ReasonPaperRow p2 = p1;
        p2.brNo = 2, p2.detailCd = 200, p2.title = "철근 사유";
        bid.reasonPapers = {p1, p2};
        bid.danga = {{1, 1, "합판", 1000.12345, 0, 0, 1000.12345, 7},
                     {1, 2, "못", 10, 20, 30, 60, 0},
                     {2, 1, "철근", 0.5, 0, 0, 0.5, 0}};
    }
    return bid;
}

// A box text as the message layer hands it on: CR line breaks as "\n".
QString Shown(QString text) { return text.replace(u'\r', u'\n'); }

QStringList Rows(tv::db::Connection& c, const QString& sql) {
    tv::db::Query q(c);
    q.SetSQL(sql);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next()) {
        QStringList cells;
        for (int i = 0; i < q.FieldCount(); ++i) cells << q.FieldByIndex(i).AsString();
        out << cells.join(u'|');
    }
    return out;
}

const QString kPapers = QStringLiteral(
    "SELECT BR_No, BP_Cd, BD_DetailCd, BR_EstimateGJ, BR_Title, BR_Reason1, BR_Reason6 FROM Bid_ReasonPaper ORDER BY "
    "BR_No");
const QString kDanGa = QStringLiteral(
    "SELECT BR_No, BDG_No, BDG_Detail, BDG_MCost, BDG_LCost, BDG_ECost, BDG_TCost FROM Bid_DanGa ORDER BY BR_No, "
    "BDG_No");

bool HasTable(tv::db::Connection& c, const QString& table) {
    return !Rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(table))
                .isEmpty();
}

// A proof database of its own at `path` with identity (constCd, emCd) and one paper.
void WriteForeignProof(const QString& path, const QString& constCd, int emCd) {
    ASSERT_TRUE(WriteProofTemplate(kProofTemplateVer5, path));
    tv::db::Connection c;
    c.Open(path);
    tv::db::Query q(c);
    q.SetSQL("INSERT INTO Bid_BasicInfo (ConstCD, EmCd, CoRegNo) VALUES (:c, :e, 'old')");
    q.SetParam("c", constCd);
    q.SetParam("e", emCd);
    q.ExecSQL();
    q.SetSQL(
        "INSERT INTO Bid_ReasonPaper (BR_No, BP_Cd, BD_DetailCd, BR_EstimateGJ, BR_Title) VALUES (9, 1, 200, '1', "
        "'파일 사유')");
    q.ExecSQL();
    q.SetSQL("INSERT INTO Bid_DanGa (BR_No, BDG_No, BDG_Detail, BDG_TCost) VALUES (9, 1, '파일 단가', 5)");
    q.ExecSQL();
    q.Close();
    c.Close();
}

// The files kept beside `pbd` when it was replaced ("공사.<time>.pbd").
QStringList KeptFiles(const QString& pbd) {
    const QFileInfo info(pbd);
    return info.dir().entryList({info.completeBaseName() + QStringLiteral(".*.") + info.suffix()}, QDir::Files);
}

struct ProofFixture : ::testing::Test {
    std::unique_ptr<OpenedBid> bid;
    QString bidPath, pbd;
    tv::test::MessageCapture boxes;

    void Open(const QString& fileVer, bool withPapers = true) {
        bid = std::make_unique<OpenedBid>(ProofBid(fileVer, withPapers));
        bidPath = bid->dir.filePath(QStringLiteral("공사.bid"));
        pbd = bid->dir.filePath(QStringLiteral("공사.pbd"));
    }
    ProofReady Prepare(const QString& templateName = kProofTemplateVer5) {
        return PrepareProofDatabase(**bid, templateName, tv::bill::ProofPrompts(nullptr));
    }
    void TearDown() override { SetTemplateLibFolder({}); }
};

}  // namespace

TEST(ProofDb, PathAndIdentity) {
    EXPECT_EQ(tv::reason::ProofPathOf("/a/공사.bid"), "/a/공사.pbd");
    EXPECT_EQ(tv::reason::ProofPathOf("/a/x.BID"), "/a/x.pbd");
    EXPECT_EQ(tv::reason::ProofPathOf(".bid"), "");
    TBid_Info info;
    info.ConstCd = "2603417-00";
    info.EmCd = "03";
    EXPECT_TRUE(tv::reason::ProofBelongsToBid("2603417-00", "3", info));  // the file stores EmCd as a number
    EXPECT_FALSE(tv::reason::ProofBelongsToBid("2603417-00", "4", info));
    EXPECT_FALSE(tv::reason::ProofBelongsToBid("2603417-01", "3", info));
    info.EmCd = "x";
    EXPECT_TRUE(tv::reason::ProofBelongsToBid("2603417-00", "x", info));
}

// First use without a file: the template of the format, the identity row and the copies, with
// the question only when the bid database holds papers.
TEST_F(ProofFixture, CreatesTheFileFromTheBidDatabase) {
    struct Case {
        QString fileVer, templateName;
        bool papers;
        bool ver5Table;
    } cases[] = {{"4", kProofTemplate, false, false}, {"5", kProofTemplateVer5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileVer.toStdString());
        boxes.shown.clear();
        Open(c.fileVer, c.papers);
        const QStringList papers = Rows(bid->dm.ADOConn, kPapers);
        QStringList danga = Rows(bid->dm.ADOConn, kDanGa);
        ASSERT_EQ(Prepare(c.templateName), ProofReady::Ready);
        EXPECT_EQ(bid->open->ProofFilePath, pbd);
        EXPECT_EQ(bid->dm.ADOConn2.Path(), pbd);
        if (c.papers) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text,
                      Shown(QStringLiteral("기존에 사유서 데이타가 있는데 사유서 파일이 없습니다.\r"
                                           "사유서 파일을 다시 생성하시겠습니까?\r") +
                            kTail.section(u'\r', 1, 2)));
            EXPECT_EQ(boxes.shown[0].buttons, tv::shell::MsgButtons::YesNo);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        EXPECT_EQ(HasTable(bid->dm.ADOConn2, "Bid_ProofCon"), c.ver5Table);
        EXPECT_EQ(Rows(bid->dm.ADOConn2, "SELECT ConstCD, EmCd, CoRegNo FROM Bid_BasicInfo"),
                  QStringList{"2603417-00|1|1234567890"});
        EXPECT_EQ(Rows(bid->dm.ADOConn2, kPapers), papers);
        QStringList proofDanga = Rows(bid->dm.ADOConn2, kDanGa);
        if (c.papers) {
            // Amounts pass with four decimals.
            EXPECT_EQ(danga.front(), "1|1|합판|1000.12345|0|0|1000.12345");
            EXPECT_EQ(proofDanga.takeFirst(), "1|1|합판|1000.1235|0|0|1000.1235");
            danga.removeFirst();
        }
        EXPECT_EQ(proofDanga, danga);
        // Later uses in the run check nothing.
        boxes.shown.clear();
        EXPECT_EQ(Prepare(c.templateName), ProofReady::Ready);
        EXPECT_TRUE(boxes.shown.empty());
        bid->dm.ADOConn2.Close();
    }
}

// Papers but no file, answered No; a bid whose EmCd is no integer; a missing template library.
TEST_F(ProofFixture, DeclinedOrFailedCreationLeavesNothing) {
    Open("5");
    boxes.answers = {MsgAnswer::No};
    EXPECT_EQ(Prepare(), ProofReady::Declined);
    EXPECT_TRUE(bid->open->ProofFilePath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pbd));

    bid->info.EmCd = "";
    boxes.shown.clear();
    EXPECT_EQ(Prepare(), ProofReady::Failed);
    EXPECT_EQ(boxes.Texts().back(), kCreateError);
    EXPECT_EQ(boxes.shown.back().kind, tv::shell::MsgKind::Warning);
    EXPECT_TRUE(bid->open->ProofFilePath.isEmpty());
    EXPECT_FALSE(bid->dm.ADOConn2.Connected());
    EXPECT_FALSE(QFileInfo::exists(pbd));

    bid->info.EmCd = "1";
    QTemporaryDir empty;
    SetTemplateLibFolder(empty.path());
    EXPECT_EQ(Prepare(), ProofReady::Failed);
    EXPECT_EQ(boxes.Texts().back(), kCreateError);
    EXPECT_FALSE(QFileInfo::exists(pbd));
    EXPECT_EQ(Rows(bid->dm.ADOConn, kPapers).size(), 2);
}

// A file of the open bid is the master: the bid database's copies become its rows, and the
// company number follows the bid.
TEST_F(ProofFixture, FileOfTheBidReplacesTheCopies) {
    Open("6.5");
    WriteForeignProof(pbd, "2603417-00", 1);
    EXPECT_EQ(Prepare(), ProofReady::Ready);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Rows(bid->dm.ADOConn, kPapers), QStringList{"9|1|200|1|파일 사유||"});
    EXPECT_EQ(Rows(bid->dm.ADOConn, kDanGa), QStringList{"9|1|파일 단가|0|0|0|5"});
    EXPECT_EQ(Rows(bid->dm.ADOConn2, "SELECT CoRegNo FROM Bid_BasicInfo"), QStringList{"1234567890"});
    bid->dm.ADOConn2.Close();
}

// A row of the file that the bid's opening would refuse is not carried into the bid: the warning
// names its paper and row, the sound rows are carried, and the file keeps every row.
TEST_F(ProofFixture, RowsOutOfRangeStayInTheFileAndAreNamed) {
    Open("6.5");
    WriteForeignProof(pbd, "2603417-00", 1);
    {
        tv::db::Connection c;
        c.Open(pbd);
        // Codes apart from the ones the bid's copy numbers: each row is named by its own.
        c.ExecScript(
            "INSERT INTO Bid_DanGa (BR_No, BDG_No, BDG_Detail, BDG_MCost, BDG_LCost, BDG_TCost, BDG_Cd) "
            "VALUES (9, 2, 'edge', 450000000000000, 460000000000000, 910000000000000, 7);"
            "INSERT INTO Bid_DanGa (BR_No, BDG_No, BDG_Detail, BDG_MCost, BDG_TCost, BDG_Cd) "
            "VALUES (9, 3, 'big', 900000000000000, 900000000000000, 8);");
        c.Close();
    }
    EXPECT_EQ(Prepare(), ProofReady::Ready);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Warning);
    for (const QString& fault :
         {QStringLiteral(
              "Bid_DanGa 사유서번호 9, 단가산출코드 7 「edge」: 합계 값 910000000000000은(는) 범위를 벗어납니다. "),
          QStringLiteral(
              "Bid_DanGa 사유서번호 9, 단가산출코드 8 「big」: 재료비 값 900000000000000은(는) 범위를 벗어납니다. ")})
        EXPECT_TRUE(boxes.shown[0].text.contains(fault + AmountRangeText())) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("사유서 파일은 그대로 두었습니다")));
    EXPECT_EQ(Rows(bid->dm.ADOConn, kDanGa), QStringList{"9|1|파일 단가|0|0|0|5"});
    EXPECT_EQ(Rows(bid->dm.ADOConn2, kDanGa),
              (QStringList{"9|1|파일 단가|0|0|0|5", "9|2|edge|450000000000000|460000000000000|0|910000000000000",
                           "9|3|big|900000000000000|0|0|900000000000000"}));
    EXPECT_EQ(tv::data::BidRowsFault(bid->dm.ADOConn), QString());
    bid->dm.ADOConn2.Close();
}

// A rebuild that fails part-way keeps the old copies whole and lets the next use start over.
TEST_F(ProofFixture, FailedRebuildRollsBack) {
    Open("5");
    WriteForeignProof(pbd, "2603417-00", 1);
    {
        tv::db::Connection c;
        c.Open(pbd);
        c.ExecScript("DROP TABLE Bid_DanGa");
        c.Close();
    }
    const QStringList papers = Rows(bid->dm.ADOConn, kPapers), danga = Rows(bid->dm.ADOConn, kDanGa);
    EXPECT_THROW(Prepare(), tv::db::DbError);
    EXPECT_EQ(Rows(bid->dm.ADOConn, kPapers), papers);
    EXPECT_EQ(Rows(bid->dm.ADOConn, kDanGa), danga);
    EXPECT_TRUE(bid->open->ProofFilePath.isEmpty());
    EXPECT_FALSE(bid->dm.ADOConn2.Connected());

    // A bid database without the copy tables (format 3): the same, and no file is left.
    tv::test::BidSpec old = ProofBid("3", false);
    old.laterTables = false;
    bid = std::make_unique<OpenedBid>(old, nullptr, true, QStringLiteral("old.bid"));
    bidPath = bid->dir.filePath(QStringLiteral("old.bid"));
    EXPECT_THROW(Prepare(kProofTemplate), tv::db::DbError);
    EXPECT_TRUE(bid->open->ProofFilePath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(bid->dir.filePath(QStringLiteral("old.pbd"))));
}

// Another bid's file (construction number or revision differs): asked; No leaves it untouched,
// Yes replaces it with the bid database's papers.
TEST_F(ProofFixture, FileOfAnotherBidIsAskedFor) {
    struct Case {
        QString constCd;
        int emCd;
        MsgAnswer answer;
    } cases[] = {{"9999999-00", 1, MsgAnswer::No}, {"2603417-00", 2, MsgAnswer::No}, {"9999999-00", 1, MsgAnswer::Yes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constCd.toStdString() + " " + std::to_string(c.emCd));
        Open("5");
        WriteForeignProof(pbd, c.constCd, c.emCd);
        boxes.shown.clear();
        boxes.answers = {c.answer};
        const QStringList papers = Rows(bid->dm.ADOConn, kPapers);
        const ProofReady r = Prepare();
        ASSERT_EQ(boxes.shown.size(), c.answer == MsgAnswer::No ? 1u : 2u);
        EXPECT_EQ(boxes.shown[0].text,
                  Shown("(" + pbd + ") 경로에 있는 파일은 현재공사의 사유서파일이 아닙니다.\r" + kTail));
        EXPECT_EQ(Rows(bid->dm.ADOConn, kPapers), papers);
        if (c.answer == MsgAnswer::No) {
            EXPECT_TRUE(KeptFiles(pbd).isEmpty());
            EXPECT_EQ(r, ProofReady::Declined);
            EXPECT_TRUE(bid->open->ProofFilePath.isEmpty());
            EXPECT_FALSE(bid->dm.ADOConn2.Connected());
            tv::db::Connection file;
            file.Open(pbd);
            EXPECT_EQ(Rows(file, "SELECT ConstCD, EmCd, CoRegNo FROM Bid_BasicInfo"),
                      QStringList{c.constCd + "|" + QString::number(c.emCd) + "|old"});  // company number untouched
            EXPECT_EQ(Rows(file, kPapers), QStringList{"9|1|200|1|파일 사유||"});
            file.Close();
        } else {
            EXPECT_EQ(r, ProofReady::Ready);
            EXPECT_EQ(Rows(bid->dm.ADOConn2, "SELECT ConstCD FROM Bid_BasicInfo"), QStringList{"2603417-00"});
            EXPECT_EQ(Rows(bid->dm.ADOConn2, kPapers), papers);
            bid->dm.ADOConn2.Close();
            // The other bid's file is kept beside the new one, and the user is told where.
            const QStringList kept = KeptFiles(pbd);
            ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
            EXPECT_EQ(boxes.shown[1].kind, tv::shell::MsgKind::Information);
            EXPECT_TRUE(boxes.shown[1].text.contains(bid->dir.filePath(kept[0]))) << boxes.shown[1].text.toStdString();
            tv::db::Connection file;
            file.Open(bid->dir.filePath(kept[0]));
            EXPECT_EQ(Rows(file, "SELECT ConstCD FROM Bid_BasicInfo"), QStringList{c.constCd});
            EXPECT_EQ(Rows(file, kPapers), QStringList{"9|1|200|1|파일 사유||"});
            file.Close();
        }
    }
}

// A file that is no database: asked; No keeps it byte for byte, Yes replaces it.
TEST_F(ProofFixture, CorruptFileIsAskedFor) {
    Open("5");
    const QByteArray junk("not a proof database, but someone's file");
    {
        QFile f(pbd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    boxes.answers = {MsgAnswer::No};
    EXPECT_EQ(Prepare(), ProofReady::Declined);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, Shown("(" + pbd + ") 경로는 사유서 파일형식에 맞지않아 열 수 없습니다. \r" + kTail));
    {
        QFile f(pbd);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), junk);
    }
    EXPECT_TRUE(bid->open->ProofFilePath.isEmpty());
    EXPECT_EQ(Rows(bid->dm.ADOConn, kPapers).size(), 2);

    boxes.answers = {MsgAnswer::Yes};
    EXPECT_EQ(Prepare(), ProofReady::Ready);
    EXPECT_EQ(Rows(bid->dm.ADOConn2, kPapers), Rows(bid->dm.ADOConn, kPapers));
    bid->dm.ADOConn2.Close();
    // The replaced file stays beside the new one, byte for byte.
    const QStringList kept = KeptFiles(pbd);
    ASSERT_EQ(kept.size(), 1);
    QFile f(bid->dir.filePath(kept[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);
}

// A proof database that another program holds locked, or a path that cannot be read, is no
// damaged file: the user is told which and may try again; nothing is replaced or renamed.
TEST_F(ProofFixture, LockedOrUnreadableFileIsLeftAlone) {
    // Another program's connection holds the file exclusively: in rollback-journal mode it cannot
    // be read, in WAL mode it can but cannot be written.
    for (const char* mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        Open("5");
        WriteForeignProof(pbd, "2603417-00", 1);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(pbd).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, (QByteArray("PRAGMA journal_mode=") + mode + "; BEGIN EXCLUSIVE;").constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);

        QStringList asked;
        tv::reason::ProofUserHooks user;
        user.ask = [&](const QString& text) {
            asked << text;
            // The other program lets go while the question is shown; the user tries again.
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            return true;
        };
        EXPECT_EQ(PrepareProofDatabase(**bid, kProofTemplateVer5, user), ProofReady::Ready);
        sqlite3_close(other);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], "(" + pbd +
                                ") 사유서 파일을 다른 프로그램이 사용하고 있어 열 수 없습니다.\r"
                                "다시 시도하시겠습니까?");
        EXPECT_EQ(Rows(bid->dm.ADOConn, kPapers), QStringList{"9|1|200|1|파일 사유||"});
        EXPECT_EQ(Rows(bid->dm.ADOConn2, "SELECT CoRegNo FROM Bid_BasicInfo"), QStringList{"1234567890"});
        EXPECT_TRUE(KeptFiles(pbd).isEmpty());
        bid->dm.ADOConn2.Close();
    }

    // A folder where the file should be does not open; No leaves it as it is.
    Open("5");
    ASSERT_TRUE(QDir().mkdir(pbd));
    boxes.shown.clear();
    boxes.answers = {MsgAnswer::No};
    EXPECT_EQ(Prepare(), ProofReady::Declined);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(
        boxes.shown[0].text.startsWith(Shown("(" + pbd + ") 사유서 파일을 디스크에서 읽지 못해 열 수 없습니다.")))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].buttons, tv::shell::MsgButtons::YesNo);
    EXPECT_TRUE(QFileInfo(pbd).isDir());
    EXPECT_TRUE(KeptFiles(pbd).isEmpty());
    EXPECT_TRUE(bid->open->ProofFilePath.isEmpty());
    EXPECT_FALSE(bid->dm.ADOConn2.Connected());
    EXPECT_EQ(Rows(bid->dm.ADOConn, kPapers).size(), 2);
}

// A file of the bid's own identity that defines a trigger (or a view in place of a table) runs
// SQL of its own on our writes: it is asked for as no proof database, and No leaves it untouched.
TEST_F(ProofFixture, FileWithATriggerOrViewIsNoProofDatabase) {
    const char* scripts[] = {
        "CREATE TRIGGER wipe AFTER UPDATE ON Bid_BasicInfo BEGIN DELETE FROM Bid_ReasonPaper; END;",
        "DROP TABLE Bid_Proof; CREATE VIEW Bid_Proof AS SELECT * FROM Bid_DanGa;",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        Open("5");
        WriteForeignProof(pbd, "2603417-00", 1);
        {
            tv::db::Connection c;
            c.Open(pbd);
            c.ExecScript(QString::fromUtf8(script));
            c.Close();
        }
        boxes.shown.clear();
        boxes.answers = {MsgAnswer::No};
        EXPECT_EQ(Prepare(), ProofReady::Declined);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  Shown("(" + pbd + ") 경로는 사유서 파일형식에 맞지않아 열 수 없습니다. \r" + kTail));
        EXPECT_FALSE(bid->dm.ADOConn2.Connected());
        EXPECT_EQ(Rows(bid->dm.ADOConn, kPapers).size(), 2);
        {
            tv::db::Connection file;
            file.Open(pbd);
            EXPECT_EQ(Rows(file, "SELECT CoRegNo FROM Bid_BasicInfo"), QStringList{"old"});
            EXPECT_EQ(Rows(file, kPapers), QStringList{"9|1|200|1|파일 사유||"});
            file.Close();
        }

        boxes.answers = {MsgAnswer::Yes};
        EXPECT_EQ(Prepare(), ProofReady::Ready);
        EXPECT_TRUE(tv::data::IsPlainProofSchema(bid->dm.ADOConn2));
        EXPECT_EQ(Rows(bid->dm.ADOConn2, kPapers), Rows(bid->dm.ADOConn, kPapers));
        bid->dm.ADOConn2.Close();
    }
}

namespace {

// Stands in for a reason-paper editor: records the row it was given when it runs.
struct FakeEditor : QDialog {
    FakeEditor(QWidget* owner, const tv::reason::ReasonItem& item) : QDialog(owner), item_(item) {}
    static inline tv::reason::ReasonItem seen;
    int exec() override {
        seen = item_;
        return Accepted;
    }
    static void Register() {
        RegisterReasonEditor("Tfrm_ReasonPaper_Ver5",
                             [](QWidget* owner, OpenBid&, const tv::reason::ReasonItem& item) -> QDialog* {
                                 return new FakeEditor(owner, item);
                             });
    }

private:
    tv::reason::ReasonItem item_;
};

}  // namespace

// The button: enabled on the assessment page; the first press makes the proof database ready,
// then the editor opens.
TEST(ProofButton, PreparesTheDatabaseThenOpensTheEditor) {
    OpenedBid bid(ProofBid("5"));
    tv::test::MessageCapture boxes;
    Host host;
    BillWindow* w = host.Open("Tfrm_Bid_Est_Ver5", *bid);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->sbtn_ReasonInput->isEnabled());
    ClickPage(*w, 2);
    ASSERT_TRUE(w->sbtn_ReasonInput->isEnabled());
    UnregisterForm("Tfrm_ReasonPaper_Ver5");

    boxes.shown.clear();
    w->sbtn_ReasonInput->click();
    EXPECT_EQ(bid->ProofFilePath, bid.dir.filePath(QStringLiteral("공사.pbd")));
    EXPECT_TRUE(bid.dm.ADOConn2.Connected());

    FakeEditor::Register();
    boxes.shown.clear();
    w->sbtn_ReasonInput->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(FakeEditor::seen.detailCd,
              w->GetEstDetailCell("BD_DetailCd", w->advcg_BidDetail_Est->grid().currentRow()).toLongLong());
    EXPECT_EQ(FakeEditor::seen.partCd, 1);
    EXPECT_EQ(FakeEditor::seen.estimateGJ,
              w->GetEstDetailCell("qz_EstimateGJ", w->advcg_BidDetail_Est->grid().currentRow()));
    UnregisterForm("Tfrm_ReasonPaper_Ver5");
    bid.dm.ADOConn2.Close();
}
