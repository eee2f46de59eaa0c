// The reason papers, texts, breakdowns, proofs and links in the two databases.
#include "data/reason/ReasonStore.h"
#include "platform/db/DbError.h"
#include "support/LibraryText.h"
#include "support/ReasonBid.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using tv::reason::DangaRow;
using tv::reason::ReasonError;
using tv::reason::ReasonStore;
using tv::reason::ReasonTexts;
using tv::test::ReasonBid;

namespace {

// InsertPaper returns the new paper's number. The second paper belongs to another row
// (kReasonRowB, shown as 200 in the third field) yet gets 2. So numbers count over the whole
// table, not per row.
TEST(ReasonStore, FirstPaperIsOneAndNumbersRunOverTheWholeTable) {
    ReasonBid bid;
    ReasonStore store(bid.dm);
    EXPECT_EQ(
        store.InsertPaper(1, tv::test::kReasonRowA, QStringLiteral("1"), QStringLiteral("가설재의 대체에 의한 절감")),
        1);
    EXPECT_EQ(store.InsertPaper(1, tv::test::kReasonRowB, QStringLiteral("1"),
                                QStringLiteral("기타 특별한 사유에 의한 절감")),
              2);
    EXPECT_EQ(bid.Papers(), (QStringList{QStringLiteral("1|1|100|1|가설재의 대체에 의한 절감||||||"),
                                         QStringLiteral("2|1|200|1|기타 특별한 사유에 의한 절감||||||")}));
    // Every successful write must leave the bid database's copy in step with the proof database.
    EXPECT_TRUE(bid.Mirrored());
    ASSERT_EQ(store.Papers(1, tv::test::kReasonRowA).size(), 1u);
    EXPECT_EQ(store.Papers(1, tv::test::kReasonRowA)[0].brNo, 1);
}

// Out of step (a paper only in the bid database, breakdown rows of a deleted paper): the new
// number lies above every number in use, and both databases receive the same one.
TEST(ReasonStore, NewPaperNumberLiesAboveEveryNumberInUse) {
    // The proof database holds paper 1 and a breakdown row for paper 7. The bid database also
    // holds a stray paper 5.
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    // Exec writes to the bid database; ADOConn2 is the proof database, as ProofRows shows.
    bid.Exec(QStringLiteral(
        "INSERT INTO Bid_ReasonPaper (BR_No, BP_Cd, BD_DetailCd, BR_Title) VALUES (5, 1, 100, 'stray')"));
    bid.dm.ADOConn2.ExecScript(QStringLiteral("INSERT INTO Bid_DanGa (BR_No, BDG_No) VALUES (7, 10)"));
    ReasonStore store(bid.dm);
    // The highest number in use is 7 (from the breakdown), above 5 and 1, so the new paper is 7 +
    // 1 = 8.
    EXPECT_EQ(store.InsertPaper(1, tv::test::kReasonRowA, QStringLiteral("1"), QStringLiteral("t")), 8);
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BR_No FROM Bid_ReasonPaper ORDER BY BR_No")),
              (QStringList{"1", "8"}));
    // The stray paper 5 stays in the bid database; the store neither copies nor removes it.
    EXPECT_EQ(bid.BidRows(QStringLiteral("SELECT BR_No FROM Bid_ReasonPaper ORDER BY BR_No")),
              (QStringList{"1", "5", "8"}));
}

TEST(ReasonStore, TextsAndTitleReachBothDatabases) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("장비조합의 변경에 의한 절감"));
    ReasonStore store(bid.dm);
    // This single text is overwritten by WriteTexts below. WriteTexts replaces all six texts, so
    // the read-back equals t, including its empty ones.
    store.WriteText(1, 2, QStringLiteral("설계 내용은 한글로"));
    store.UpdateTitle(1, QStringLiteral("가설재의 대체에 의한 절감"));
    ReasonTexts t;
    t[0] = QStringLiteral("가");
    t[5] = QStringLiteral("바");
    store.WriteTexts(1, t);
    const auto p = store.ReadPaper(1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title, QStringLiteral("가설재의 대체에 의한 절감"));
    EXPECT_EQ(p->reasons, t);
    EXPECT_TRUE(bid.Mirrored());
    // An unknown number reads as an empty result, not an error.
    EXPECT_FALSE(store.ReadPaper(99));
}

// Proof 1 has no paper and is shared through links; proof 2 is stored with BR_No 1 as its owner.
// Deleting paper 1 removes its row, its breakdown, the proof it owns and its own links. It keeps
// proof 1 and paper 2's link to proof 1.
TEST(ReasonStore, DeletingAPaperKeepsThePoolAndOtherPapersLinks) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    bid.AddPaper(2, tv::test::kReasonRowA, QStringLiteral("b"));
    bid.AddDanga(1, 10, QStringLiteral("x"), 1, 2, 3);
    bid.AddDanga(2, 10, QStringLiteral("y"), 1, 2, 3);
    bid.AddProof(1, QStringLiteral("pool"));
    bid.dm.ADOConn2.ExecScript(
        QStringLiteral("INSERT INTO Bid_Proof (BP_No, BR_No, BP_ProofName) VALUES (2, 1, 'owned')"));
    bid.Link(1, 1);
    bid.Link(2, 1);
    ReasonStore(bid.dm).DeletePaper(1);
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BR_No FROM Bid_ReasonPaper")), QStringList{"2"});
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BR_No FROM Bid_DanGa")), QStringList{"2"});
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BP_No FROM Bid_Proof")), QStringList{"1"});
    EXPECT_EQ(bid.ProofRows(ReasonBid::kLinks), QStringList{"2|1"});
    EXPECT_TRUE(bid.Mirrored());
}

// Rows take the keys step, 2 x step and 3 x step (10, 20, 30). Running the replacement twice
// yields the same three rows, not six. Amounts keep five decimals exactly, and an all-empty row is
// stored too.
TEST(ReasonStore, BreakdownKeepsAmountsAsEnteredAndKeysFollowTheStep) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    ReasonStore store(bid.dm);
    const std::vector<DangaRow> rows = {{QStringLiteral("합판"), 1000.12345, 0, 0, 1000.12345, 0},
                                        {QString(), 0, 0, 0, 0, 0},
                                        {QStringLiteral("못"), 10, 20, 30.5, 60.5, 3}};
    store.ReplaceBreakdown(1, rows, 10);
    store.ReplaceBreakdown(1, rows, 10);
    EXPECT_EQ(bid.Danga(),
              (QStringList{QStringLiteral("1|10|합판|1000.12345|0|0|1000.12345|0"), QStringLiteral("1|20||0|0|0|0|0"),
                           QStringLiteral("1|30|못|10|20|30.5|60.5|3")}));
    EXPECT_TRUE(bid.Mirrored());
    // With step 100 a single row gets key 100, and the earlier rows are gone.
    store.ReplaceBreakdown(1, {rows[0]}, 100);
    EXPECT_EQ(bid.Danga(), QStringList{QStringLiteral("1|100|합판|1000.12345|0|0|1000.12345|0")});
    // Paper 0 is refused with ReasonError.
    EXPECT_THROW(store.ReplaceBreakdown(0, rows, 10), ReasonError);
}

// A row shows its proof's name only while the proof is linked to the paper; the number stays.
TEST(ReasonStore, BreakdownNamesOnlyLinkedProofs) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    bid.AddProof(1, QStringLiteral("견적서"));
    bid.AddProof(2, QStringLiteral("사진"));
    bid.Link(1, 1);
    bid.AddDanga(1, 10, QStringLiteral("linked"), 1, 0, 0, 1);
    bid.AddDanga(1, 20, QStringLiteral("unlinked"), 1, 0, 0, 2);
    const auto rows = ReasonStore(bid.dm).Breakdown(1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].proofName, QStringLiteral("견적서"));
    EXPECT_EQ(rows[1].proofName, QString());
    // The unlinked row keeps citing proof 2 by number even though no name is shown.
    EXPECT_EQ(rows[1].row.bpNo, 2);
    // Only proof 1, the linked one, counts as citable for paper 1.
    ASSERT_EQ(ReasonStore(bid.dm).LinkedProofs(1).size(), 1u);
}

// Each AddProof also links the new proof to the given paper, which is why link 1|1 remains after
// proof 2 is deleted.
TEST(ReasonStore, ProofNumberIsNotGivenAgainWhileABreakdownRowCitesIt) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    ReasonStore store(bid.dm);
    const tv::reason::ProofImage jpg{tv::test::JpegBytes(), QStringLiteral("JPG")};
    EXPECT_EQ(store.AddProof(1, QStringLiteral("첫째"), {}, jpg), 1);
    EXPECT_EQ(store.AddProof(1, QStringLiteral("둘째"), {}, jpg), 2);
    store.ReplaceBreakdown(1, {{QStringLiteral("r"), 1, 0, 0, 1, 2}}, 10);
    // Deleting the proof removes it and its link, but the breakdown row still cites 2.
    store.DeleteProof(2);
    EXPECT_EQ(bid.ProofRows(ReasonBid::kLinks), QStringList{"1|1"});  // no orphan link
    // 3, not 2: the next number lies above every proof number and every number a breakdown row
    // cites.
    EXPECT_EQ(store.AddProof(1, QStringLiteral("셋째"), {}, jpg), 3);
    // The row cites 2, which no longer names a proof, so it shows no name.
    EXPECT_EQ(store.Breakdown(1)[0].proofName, QString());
    store.ReplaceBreakdown(1, {}, 10);
    store.DeleteProof(3);
    // Now only proof 1 exists and nothing is cited, so the next number is 1 + 1 = 2.
    EXPECT_EQ(store.AddProof(1, QStringLiteral("넷째"), {}, jpg), 2);  // nothing cites 2 or 3 any more
}

// Pool lists every proof in number order, each with a flag for whether the given paper links it.
// Paper 1 links proof 2; paper 2 links proof 1.
TEST(ReasonStore, PoolListsEveryProofWithTheLinksOfOnePaper) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    bid.AddProof(1, QStringLiteral("a"));
    bid.AddProof(2, QStringLiteral("b"), tv::test::GifBytes(), QStringLiteral("GIF"));
    bid.Link(1, 2);
    bid.Link(2, 1);
    ReasonStore store(bid.dm);
    const auto pool = store.Pool(1);
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_FALSE(pool[0].linked);
    EXPECT_TRUE(pool[1].linked);
    EXPECT_EQ(store.Image(2)->bytes, tv::test::GifBytes());
    store.SetLink(1, 1, true);
    // Linking twice leaves one link row, and unlinking 1|2 leaves paper 2's link alone.
    store.SetLink(1, 1, true);
    store.SetLink(1, 2, false);
    EXPECT_EQ(bid.ProofRows(ReasonBid::kLinks), (QStringList{"1|1", "2|1"}));
}

// Paper 0 (a list row not stored) and a number without a paper take no proof and no link.
TEST(ReasonStore, ProofsAndLinksBelongToStoredPapersOnly) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    bid.AddProof(1, QStringLiteral("p"));
    ReasonStore store(bid.dm);
    const tv::reason::ProofImage jpg{tv::test::JpegBytes(), QStringLiteral("JPG")};
    // 0 stands for a list row not yet stored, and 2 for a number with no paper. Each refusal must
    // also leave no transaction open on the proof database.
    for (qint64 paper : {0, 2}) {
        SCOPED_TRACE(paper);
        EXPECT_THROW(store.SetLink(paper, 1, true), ReasonError);
        EXPECT_THROW(store.SetLinkRange(paper, 1, 1, true), ReasonError);
        EXPECT_THROW(store.AddProof(paper, QStringLiteral("q"), {}, jpg), ReasonError);
        EXPECT_FALSE(bid.dm.ADOConn2.InTransaction());
    }
    EXPECT_TRUE(bid.ProofRows(ReasonBid::kLinks).isEmpty());
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BP_No FROM Bid_Proof")), QStringList{"1"});
    store.SetLink(1, 1, true);
    EXPECT_EQ(bid.ProofRows(ReasonBid::kLinks), QStringList{"1|1"});
}

// The list's index only speeds the list up: a proof database that cannot take it (here a
// table holds its name) still lists the pool, and the store answers false without throwing.
TEST(ReasonStore, PoolIsListedWhenItsIndexCannotBeMade) {
    ReasonBid bid;
    bid.AddProof(1, QStringLiteral("a"));
    ReasonStore store(bid.dm);
    // The first call makes the index. The second finds it already made and still answers true.
    EXPECT_TRUE(store.PreparePoolIndex());
    EXPECT_TRUE(store.PreparePoolIndex());  // made once
    bid.dm.ADOConn2.ExecScript(
        QStringLiteral("DROP INDEX IX_Bid_Proof_List; CREATE TABLE IX_Bid_Proof_List (x INTEGER)"));
    // A table now holds the index's name, so making the index fails. The store answers false and
    // closes its transaction.
    EXPECT_FALSE(store.PreparePoolIndex());
    EXPECT_FALSE(bid.dm.ADOConn2.InTransaction());
    // Pool(0) asks for no paper's links, and it still lists the proof without the index.
    ASSERT_EQ(store.Pool(0).size(), 1u);
    EXPECT_EQ(store.Pool(0)[0].name, QStringLiteral("a"));
}

TEST(ReasonStore, EditingNameAndMemoKeepsThePicture) {
    ReasonBid bid;
    bid.AddProof(1, QStringLiteral("a"), tv::test::GifBytes(), QStringLiteral("GIF"));
    ReasonStore store(bid.dm);
    // Passing no image changes only the name and memo; the stored picture and its type stay.
    store.UpdateProof(1, QStringLiteral("새 이름"), QStringLiteral("비고"), nullptr);
    EXPECT_EQ(store.Image(1)->bytes, tv::test::GifBytes());
    EXPECT_EQ(store.Image(1)->type, QStringLiteral("GIF"));
    const tv::reason::ProofImage jpg{tv::test::JpegBytes(), QStringLiteral("JPG")};
    store.UpdateProof(1, QStringLiteral("새 이름"), QString(), &jpg);
    EXPECT_EQ(store.Image(1)->type, QStringLiteral("JPG"));
    // An empty memo is stored as empty, as the field after the separator shows.
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BP_ProofName, BP_Memo FROM Bid_Proof")),
              QStringList{QStringLiteral("새 이름|")});
}

// One range change on paper 1. last before first must be refused, and links lists paper 1's proofs
// afterwards.
struct RangeCase {
    const char* name;
    qint64 first, last;
    bool linked;
    QStringList links;  // of paper 1 afterwards
};

class LinkRange : public ::testing::TestWithParam<RangeCase> {};

// Pool 1, 2, 3, 5, 6 (no 4); paper 1 starts linked to 1 and 5.
TEST_P(LinkRange, ChangesTheLinksOfTheRangeOnly) {
    const RangeCase& c = GetParam();
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    for (qint64 no : {1, 2, 3, 5, 6}) bid.AddProof(no, QStringLiteral("p%1").arg(no));
    bid.Link(1, 1);
    bid.Link(1, 5);
    bid.Link(2, 3);
    ReasonStore store(bid.dm);
    // A reversed range must throw before anything changes, so links stays at 1 and 5.
    if (c.last < c.first)
        EXPECT_THROW(store.SetLinkRange(1, c.first, c.last, c.linked), ReasonError);
    else
        store.SetLinkRange(1, c.first, c.last, c.linked);
    // Proof 4 does not exist, so 3 to 5 links only 3 (5 was already linked). Unlinking 3 to 5
    // removes only 5. Paper 2's link to 3 is untouched in every case.
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BP_No FROM Bid_ProofCon WHERE BR_No = 1 ORDER BY BP_No")), c.links);
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BP_No FROM Bid_ProofCon WHERE BR_No = 2")), QStringList{"3"});
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkRange,
                         ::testing::Values(RangeCase{"link_3_to_5_skips_the_gap", 3, 5, true, {"1", "3", "5"}},
                                           RangeCase{"unlink_3_to_5", 3, 5, false, {"1"}},
                                           RangeCase{"link_all", 1, 6, true, {"1", "2", "3", "5", "6"}},
                                           RangeCase{"refused_range_changes_nothing", 5, 3, true, {"1", "5"}},
                                           RangeCase{"refused_unlink_changes_nothing", 6, 5, false, {"1", "5"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LengthCase {
    const char* name;
    std::function<void(ReasonStore&)> run;
};

class TooLong : public ::testing::TestWithParam<LengthCase> {};

// The tables are captured before the call and compared after it. Each refusal must come before any
// statement runs on either database.
TEST_P(TooLong, IsRefusedBeforeAnythingIsStored) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    bid.AddProof(1, QStringLiteral("p"));
    const QStringList papers = bid.Papers(), proofs = bid.ProofRows(QStringLiteral("SELECT * FROM Bid_Proof")),
                      danga = bid.Danga();
    ReasonStore store(bid.dm);
    EXPECT_THROW(GetParam().run(store), ReasonError);
    EXPECT_EQ(bid.Papers(), papers);
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT * FROM Bid_Proof")), proofs);
    EXPECT_EQ(bid.Danga(), danga);
    EXPECT_TRUE(bid.Mirrored());
}

// The lambdas capture nothing, so they use this constant at namespace scope.
const tv::reason::ProofImage kJpg{tv::test::JpegBytes(), QStringLiteral("JPG")};

// Each case is one character longer than a length limit: 51, 201, 101, 4001 or 201. Lengths count
// QString characters, so 51 Korean characters count as 51.
INSTANTIATE_TEST_SUITE_P(
    Cases, TooLong,
    ::testing::Values(
        LengthCase{"proof_name_51", [](ReasonStore& s) { s.AddProof(1, QString(51, u'가'), {}, kJpg); }},
        LengthCase{"proof_memo_201",
                   [](ReasonStore& s) { s.UpdateProof(1, QStringLiteral("p"), QString(201, u'x'), nullptr); }},
        LengthCase{"title_101", [](ReasonStore& s) { s.UpdateTitle(1, QString(101, u't')); }},
        LengthCase{"new_paper_title_101",
                   [](ReasonStore& s) { s.InsertPaper(1, 100, QStringLiteral("1"), QString(101, u't')); }},
        LengthCase{"text_4001", [](ReasonStore& s) { s.WriteText(1, 1, QString(4001, u'x')); }},
        LengthCase{"detail_201",
                   [](ReasonStore& s) {
                       s.ReplaceBreakdown(1, {{QString(201, u'x'), 0, 0, 0, 0, 0}}, 10);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// breakBid alters the bid database so that only the store's statement there fails. A unique index
// on the detail code collides with paper 1's row. Added CHECK columns refuse the title or the
// detail 'bad', and a renamed Bid_DanGa makes the delete fail.
struct FailureCase {
    const char* name;
    const char* breakBid;  // run on the bid database to make its part fail
    std::function<void(ReasonStore&)> run;
};

class SecondDatabaseFails : public ::testing::TestWithParam<FailureCase> {};

// A failure on the bid database rolls back what already ran on the proof database.
TEST_P(SecondDatabaseFails, LeavesBothDatabasesAsTheyWere) {
    const FailureCase& c = GetParam();
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("장비조합의 변경에 의한 절감"), {QStringLiteral("원래")});
    bid.AddDanga(1, 10, QStringLiteral("원래 행"), 1, 2, 3);
    const QStringList papers = bid.Papers(), danga = bid.Danga(), bidPapers = bid.BidRows(ReasonBid::kPapers);
    bid.Exec(QLatin1String(c.breakBid));
    ReasonStore store(bid.dm);
    // The failure surfaces as the database's DbError, not ReasonError. Both transactions end, and
    // the proof database's rows and the bid database's papers match the snapshot.
    EXPECT_THROW(c.run(store), tv::db::DbError);
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
    EXPECT_FALSE(bid.dm.ADOConn2.InTransaction());
    EXPECT_EQ(bid.Papers(), papers);
    EXPECT_EQ(bid.Danga(), danga);
    EXPECT_EQ(bid.BidRows(ReasonBid::kPapers), bidPapers);
}

// Each operation runs proof-database statements before the bid statement that fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondDatabaseFails,
    ::testing::Values(
        FailureCase{"insert_paper", "CREATE UNIQUE INDEX u_t ON Bid_ReasonPaper (BD_DetailCd)",
                    [](ReasonStore& s) { s.InsertPaper(1, 100, QStringLiteral("1"), QStringLiteral("t")); }},
        FailureCase{"update_title", "ALTER TABLE Bid_ReasonPaper ADD COLUMN x CHECK (BR_Title <> 'bad')",
                    [](ReasonStore& s) { s.UpdateTitle(1, QStringLiteral("bad")); }},
        FailureCase{"delete_paper", "ALTER TABLE Bid_DanGa RENAME TO Gone", [](ReasonStore& s) { s.DeletePaper(1); }},
        FailureCase{"replace_breakdown", "ALTER TABLE Bid_DanGa ADD COLUMN x CHECK (BDG_Detail <> 'bad')",
                    [](ReasonStore& s) {
                        s.ReplaceBreakdown(1, {{QStringLiteral("bad"), 0, 0, 0, 0, 0}}, 10);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The bid database's commit fails after the proof database's has succeeded (the commit hook
// stands in for a full disk): the change stands, the copies are made again from the proof
// database at once, and when that fails too the error says that the change is kept.
TEST(ReasonStore, FailedSecondCommitKeepsTheChangeAndRebuildsTheCopies) {
    // The counter says how many commits on the bid connection fail. 1 fails the change's own
    // commit and lets the rebuild commit. 1000 fails both, so the store must throw
    // CopyBehindError.
    struct Case {
        const char* name;
        int failingCommits;
        bool behind;
    } cases[] = {{"the copies are made again", 1, false}, {"the copies stay behind", 1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReasonBid bid;
        bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("원래 제목"));
        const QStringList bidPapers = bid.BidRows(ReasonBid::kPapers);
        int left = c.failingCommits;
        // A commit hook that returns nonzero turns the commit into a rollback. The captureless
        // lambda converts to the function pointer SQLite takes and counts down left on each
        // commit.
        sqlite3_commit_hook(
            bid.dm.ADOConn.Handle(), [](void* n) { return (*static_cast<int*>(n))-- > 0 ? 1 : 0; }, &left);
        ReasonStore store(bid.dm);
        try {
            store.UpdateTitle(1, QStringLiteral("새 제목"));
            EXPECT_FALSE(c.behind);
        } catch (const tv::reason::CopyBehindError& e) {
            EXPECT_TRUE(c.behind);
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("변경 내용은 사유서 파일에 저장되었습니다. 입찰 파일의 사본은 저장하지 못하여 "
                               "다음에 공사를 열 때 사유서 파일에 맞춰집니다.\r")))
                << e.what();
            // The message must hold no word that EnglishWordIn reports.
            EXPECT_EQ(tv::test::EnglishWordIn(QString::fromUtf8(e.what())), QString()) << e.what();
        }
        // The hook is removed before the checks below, so their own reads and commits are not
        // refused.
        sqlite3_commit_hook(bid.dm.ADOConn.Handle(), nullptr, nullptr);
        EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
        EXPECT_FALSE(bid.dm.ADOConn2.InTransaction());
        // The proof database keeps the new title whether or not the copies were rebuilt.
        EXPECT_EQ(store.ReadPaper(1)->title, QStringLiteral("새 제목"));
        // When the rebuild also failed, the bid database still holds the papers it had before the
        // change.
        if (c.behind)
            EXPECT_EQ(bid.BidRows(ReasonBid::kPapers), bidPapers);
        else
            EXPECT_TRUE(bid.Mirrored());
    }
}

}  // namespace

// ---- the proof model of each generation --------------------------------------------------------

// Papers 1 and 2 of one row; proofs 1 and 2 added for paper 1, proof 3 for paper 2; paper 2's
// breakdown cites proofs 1 and 3. Then proof 3 is deleted, then paper 1, and a proof is added.
struct ProofModelCase {
    const char* name;
    const tv::reason::ReasonGeneration& (*generation)();
    QStringList owners;      // BP_No|BR_No after the adds
    QStringList listOf2;     // BP_No|linked of the proof tab's list for paper 2
    QStringList citable2;    // what paper 2's breakdown may cite
    QStringList citedNames;  // what paper 2's rows show for proofs 1 and 3
    QStringList afterPaperDelete;
    qint64 nextProof;  // the number the next proof of paper 2 gets
};

class ProofModel : public ::testing::TestWithParam<ProofModelCase> {};

TEST_P(ProofModel, FollowsTheGeneration) {
    const ProofModelCase& c = GetParam();
    const tv::reason::ReasonGeneration& g = c.generation();
    // The proof database is made with the generation's own schema, and the store is told the same
    // generation.
    ReasonBid bid(tv::test::ReasonBidSpec(), g.proofSchema);
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    bid.AddPaper(2, tv::test::kReasonRowA, QStringLiteral("b"));
    ReasonStore store(bid.dm, g);
    const tv::reason::ProofImage jpg{tv::test::JpegBytes(), QStringLiteral("JPG")};
    EXPECT_EQ(store.AddProof(1, QStringLiteral("가"), {}, jpg), 1);
    EXPECT_EQ(store.AddProof(1, QStringLiteral("나"), {}, jpg), 2);
    EXPECT_EQ(store.AddProof(2, QStringLiteral("다"), {}, jpg), 3);
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BP_No, BR_No FROM Bid_Proof ORDER BY BP_No")), c.owners);
    QStringList list, citable;
    // linked is printed as 0 or 1 to match the expected lists.
    for (const auto& p : store.Pool(2)) list << QStringLiteral("%1|%2").arg(p.bpNo).arg(int(p.linked));
    for (const auto& p : store.LinkedProofs(2)) citable << QString::number(p.bpNo);
    EXPECT_EQ(list, c.listOf2);
    EXPECT_EQ(citable, c.citable2);
    // Paper 2's breakdown cites proofs 1 and 3. Proof 1 is neither linked to nor owned by paper 2,
    // so its row shows no name in either generation.
    store.ReplaceBreakdown(2, {{QStringLiteral("r"), 1, 0, 0, 1, 1}, {QStringLiteral("s"), 1, 0, 0, 1, 3}}, 10);
    QStringList names;
    for (const auto& r : store.Breakdown(2)) names << r.proofName;
    EXPECT_EQ(names, c.citedNames);

    store.DeleteProof(3);
    store.DeletePaper(1);
    // After proof 3 and paper 1 are deleted, the breakdown of paper 2 still cites 1 and 3. That
    // keeps the next number at 4 even when no proofs remain.
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BP_No FROM Bid_Proof ORDER BY BP_No")), c.afterPaperDelete);
    EXPECT_EQ(store.AddProof(2, QStringLiteral("라"), {}, jpg), c.nextProof);
    EXPECT_TRUE(bid.Mirrored());
}

// Ver5 stores added proofs with paper 0, while First stores them with the adding paper. This gives
// the two cases' owners, lists and leftovers.
INSTANTIATE_TEST_SUITE_P(
    Generations, ProofModel,
    ::testing::Values(
        // a pool: every proof listed with the paper's links, a deleted paper's proofs stay
        ProofModelCase{"Ver5",
                       &tv::reason::ReasonGenerationVer5,
                       {"1|0", "2|0", "3|0"},
                       {"1|0", "2|0", "3|1"},
                       {"3"},
                       {"", "다"},
                       {"1", "2"},
                       4},
        // owned proofs: only the paper's own listed and citable, deleted with their paper; the
        // number cited by paper 2's breakdown is not given again
        ProofModelCase{
            "First", &tv::reason::ReasonGenerationFirst, {"1|1", "2|1", "3|2"}, {"3|0"}, {"3"}, {"", "다"}, {}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// In the first generation, proofs belong to one paper, so both link calls are refused. The
// database here is built with the Ver3 proof schema.
TEST(ProofModel, OwnedProofsHaveNoLinks) {
    ReasonBid bid(tv::test::ReasonBidSpec(), tv::data::ProofGeneration::Ver3);
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("a"));
    ReasonStore store(bid.dm, tv::reason::ReasonGenerationFirst());
    EXPECT_THROW(store.SetLink(1, 1, true), ReasonError);
    EXPECT_THROW(store.SetLinkRange(1, 1, 2, true), ReasonError);
}
