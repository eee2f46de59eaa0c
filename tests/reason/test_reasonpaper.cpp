// The reason-paper editor: the list of papers, the six texts and when they are stored.
#include "ReasonWindowFixture.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>

#include "Waits.h"
#include "dialogs/WindowRegistry.h"
#include "reason/RegisterReasonWindows.h"

using namespace reasonwin;
using tv::shell::MsgAnswer;

namespace {

const QString kTitle1 = QStringLiteral("장비조합의 변경에 의한 절감");
const QString kTitle3 = QStringLiteral("가설재의 대체에 의한 절감");
const QString kOld7 = QStringLiteral("숙련공 투입에 의한 노무비 절감");

QStringList Texts(ReasonBid& bid, tv::db::Connection& c, qint64 brNo) {
    return ReasonBid::Rows(
        c, QStringLiteral("SELECT BR_Title, BR_Reason1, BR_Reason2, BR_Reason3, BR_Reason4, BR_Reason5, "
                          "BR_Reason6 FROM Bid_ReasonPaper WHERE BR_No = %1")
               .arg(brNo));
}

TEST(ReasonEditor, RowWithoutPapersOpensEmptyAndKeepsTypedTextUntilATitleIsPicked) {
    ReasonBid bid;
    tv::test::MessageCapture boxes;
    Editor e(bid);
    EXPECT_EQ(e.list().rowCount(), 2);
    EXPECT_EQ(e->ReasonNo(), 0);
    EXPECT_TRUE(e->tbs_Reason->pnl_Reason[0]->text().isEmpty());
    EXPECT_TRUE(e.memo(1)->isReadOnly());

    e->SpeedButton2->click();  // 추가: headings of the first title until one is picked
    EXPECT_EQ(e->tbs_Reason->pnl_Reason[0]->text(), QStringLiteral("절감(초과)사유"));
    e.Focus(e.memo(1));
    Type(e.memo(1), QStringLiteral("장비 조합"));
    e.Focus(e.memo(2));  // no paper yet: told, and the text stays on screen
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("사유서명을 먼저 선택하여 주십시요!!")});
    EXPECT_EQ(e.memo(1)->toPlainText(), QStringLiteral("장비 조합"));
    EXPECT_TRUE(bid.Papers().isEmpty());

    e.PickTitle(1, 0);
    e.Focus(e.memo(3));  // leaving the list stores the paper and the text typed before
    EXPECT_EQ(e->ReasonNo(), 1);
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{kTitle1 + QStringLiteral("|장비 조합|||||")});
    EXPECT_TRUE(bid.Mirrored());
}

// Hangul typed into sections, stored on leaving one and on Esc; read back after reopening.
TEST(ReasonEditor, TextsAreStoredOnLeavingAndOnEscAndComeBack) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1, {QStringLiteral("처음")});
    tv::test::MessageCapture boxes;
    {
        Editor e(bid);
        EXPECT_EQ(e.memo(1)->toPlainText(), QStringLiteral("처음"));
        e.Focus(e.memo(1));
        QTest::keyClick(e.memo(1), Qt::Key_End, Qt::ControlModifier);
        Type(e.memo(1), QStringLiteral(" 추가"));
        e.Focus(e.memo(2));
        EXPECT_EQ(Texts(bid, bid.dm.ADOConn, 1).value(0).section(u'|', 1, 1), QStringLiteral("처음 추가"));
        Type(e.memo(2), QStringLiteral("설계"));
        QTest::keyClick(e.memo(2), Qt::Key_Escape);
        EXPECT_FALSE(e->isVisible());
    }
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{kTitle1 + QStringLiteral("|처음 추가|설계||||")});
    EXPECT_TRUE(bid.Mirrored());
    EXPECT_TRUE(boxes.shown.empty());
    Editor again(bid);
    EXPECT_EQ(again.memo(2)->toPlainText(), QStringLiteral("설계"));
}

TEST(ReasonEditor, CloseButtonStoresTheFocusedText) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    Editor e(bid);
    e.Focus(e.memo(6));
    Type(e.memo(6), QStringLiteral("현장"));
    e->sbtn_Close->click();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{kTitle1 + QStringLiteral("||||||현장")});
}

// A focus change to another window (a message box, a popup) is no leave; coming back and
// moving to another section is.
TEST(ReasonEditor, FocusTakenByAnotherWindowIsNoLeave) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    Editor e(bid);
    e.Focus(e.memo(1));
    Type(e.memo(1), QStringLiteral("가"));
    QWidget other;
    auto* field = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(tv::test::WaitForWindowActive(&other));
    field->setFocus(Qt::ActiveWindowFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{kTitle1 + QStringLiteral("||||||")});
    other.hide();
    e->activateWindow();
    ASSERT_TRUE(tv::test::WaitForWindowActive(e.w.get()));
    e.Focus(e.memo(1));
    e.Focus(e.memo(2));
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{kTitle1 + QStringLiteral("|가|||||")});
}

// A paper whose title is not one of its generation's shows its stored texts in read-only
// sections; entering and leaving them, or closing, keeps them.
struct ForeignTitle {
    const char* name;
    const tv::reason::ReasonGeneration& (*generation)();
    QString title;
};

class ReadOnlySection : public ::testing::TestWithParam<ForeignTitle> {};

TEST_P(ReadOnlySection, NeverOverwritesTheStoredText) {
    const ForeignTitle& c = GetParam();
    ReasonBid bid(tv::test::ReasonBidSpec(), c.generation().proofSchema);
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1, {QStringLiteral("a")});
    bid.AddPaper(2, tv::test::kReasonRowA, c.title, {QStringLiteral("옛 사유"), QStringLiteral("옛 설계")});
    {
        Editor e(bid, tv::test::kReasonRowA, c.generation());
        e.list().setCurrentRow(2);
        EXPECT_TRUE(e.memo(1)->isReadOnly());
        EXPECT_EQ(e.memo(1)->toPlainText(), QStringLiteral("옛 사유"));
        e.Focus(e.memo(1));
        Type(e.memo(1), QStringLiteral("x"));
        e.Focus(e.memo(2));
        e->sbtn_Close->click();
    }
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 2), QStringList{c.title + QStringLiteral("|옛 사유|옛 설계||||")});
}

INSTANTIATE_TEST_SUITE_P(Generations, ReadOnlySection,
                         ::testing::Values(ForeignTitle{"Ver5", &tv::reason::ReasonGenerationVer5, kOld7},
                                           ForeignTitle{
                                               "First", &tv::reason::ReasonGenerationFirst,
                                               QStringLiteral("장비투입에 따른 노무량 변경에 의한 노무비 절감")}),
                         [](const auto& info) { return std::string(info.param.name); });

// Picking a title for a stored paper empties the sections it does not use and writes all six
// texts: title 3 drops section 6; the first generation's title 5 uses sections 1 to 3 only.
struct PickCase {
    const char* name;
    const tv::reason::ReasonGeneration& (*generation)();
    int index;  // in the drop-down
    QString title;
    int firstUnused;
    QString heading4;
    QString texts;
};

class TitlePick : public ::testing::TestWithParam<PickCase> {};

TEST_P(TitlePick, WritesTheSixTexts) {
    const PickCase& c = GetParam();
    ReasonBid bid(tv::test::ReasonBidSpec(), c.generation().proofSchema);
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1,
                 {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                  QStringLiteral("5"), QStringLiteral("6")});
    Editor e(bid, tv::test::kReasonRowA, c.generation());
    e.PickTitle(1, c.index);
    EXPECT_TRUE(e.memo(c.firstUnused)->isReadOnly());
    EXPECT_EQ(e->tbs_Reason->pnl_Reason[3]->text(), c.heading4);
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{kTitle1 + c.texts});
    e.Focus(e.memo(1));  // leaving the list stores the title
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{c.title + c.texts});
    EXPECT_TRUE(bid.Mirrored());
}

INSTANTIATE_TEST_SUITE_P(Generations, TitlePick,
                         ::testing::Values(PickCase{"Ver5", &tv::reason::ReasonGenerationVer5, 2, kTitle3, 6,
                                                    QStringLiteral("대체 가설재선정사유"),
                                                    QStringLiteral("|1|2|3|4|5|")},
                                           PickCase{"First", &tv::reason::ReasonGenerationFirst, 4,
                                                    QStringLiteral("숙련공 투입에 의한 노무비 절감"), 4, QString(),
                                                    QStringLiteral("|1|2|3|||")}),
                         [](const auto& info) { return std::string(info.param.name); });

// Picking a title for such a paper stores what was shown: title 1 uses all six sections.
TEST(ReasonEditor, PickingATitleForAPaperOfAnotherTitleKeepsItsTexts) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    const QStringList old{QStringLiteral("옛 1"), QStringLiteral("옛 2"), QStringLiteral("옛 3"),
                          QStringLiteral("옛 4"), QStringLiteral("옛 5"), QStringLiteral("옛 6")};
    bid.AddPaper(2, tv::test::kReasonRowA, kOld7, old);
    Editor e(bid);
    e.list().setCurrentRow(2);
    EXPECT_TRUE(e.memo(4)->isReadOnly());
    e.PickTitle(2, 0);
    EXPECT_FALSE(e.memo(4)->isReadOnly());
    EXPECT_EQ(e.memo(6)->toPlainText(), QStringLiteral("옛 6"));
    e.Focus(e.memo(1));
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 2), QStringList{kTitle1 + QLatin1Char('|') + old.join(u'|')});
    EXPECT_TRUE(bid.Mirrored());
}

TEST(ReasonEditor, UntitledAddedRowIsDroppedWhenAnotherRowIsChosen) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    Editor e(bid);
    e->SpeedButton2->click();
    EXPECT_EQ(e.list().rowCount(), 3);
    e.list().setCurrentRow(1);
    EXPECT_EQ(e.list().rowCount(), 2);
    EXPECT_EQ(e->ReasonNo(), 1);
    e->SpeedButton2->click();
    e.PickTitle(2, 1);
    e.list().setCurrentRow(1);  // a titled row is stored when left
    EXPECT_EQ(e.list().rowCount(), 3);
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BR_No, BR_Title FROM Bid_ReasonPaper ORDER BY BR_No")),
              (QStringList{QStringLiteral("1|") + kTitle1, QStringLiteral("2|효율성 높은 장비대체에 의한 절감")}));
    EXPECT_TRUE(bid.Mirrored());
}

TEST(ReasonEditor, DeleteAsksThenRemovesThePaperFromBothDatabases) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddDanga(1, 10, QStringLiteral("행"), 1, 2, 3);
    tv::test::MessageCapture boxes;
    Editor e(bid);
    boxes.answers = {MsgAnswer::No};
    e->sbtn_Delete->click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("선택한 사유서를 정말로 삭제하시겠습니까?")});
    EXPECT_EQ(bid.Papers().size(), 1);
    e->sbtn_Delete->click();  // Yes
    EXPECT_TRUE(bid.Papers().isEmpty());
    EXPECT_TRUE(bid.Danga().isEmpty());
    EXPECT_TRUE(bid.Mirrored());
    EXPECT_EQ(e.list().rowCount(), 2);
    EXPECT_EQ(e->ReasonNo(), 0);
}

// Random input around a new paper before its title is picked: the title cell's drop-down open,
// sections typed into and left, the window behind taking the activation and giving it back, a
// click on the list. One question for the title; once one is picked every text is stored.
TEST(ReasonEditor, TypingBeforeATitleIsPickedAsksOnceAndLosesNothing) {
    ReasonBid bid;
    tv::test::MessageCapture boxes;
    QWidget behind;  // the bill window
    behind.resize(400, 300);
    behind.show();
    Editor e(bid, tv::test::kReasonRowA, tv::reason::ReasonGenerationVer5(), &behind);
    e->SpeedButton2->click();
    EXPECT_TRUE(e->agrd_Resonpaper->isEditing());
    e.Focus(e.memo(1));
    Type(e.memo(1), QStringLiteral("가"));
    e.Focus(e.memo(2));
    Type(e.memo(2), QStringLiteral("나"));
    behind.activateWindow();
    ASSERT_TRUE(tv::test::WaitForWindowActive(&behind));
    e.Focus(e.memo(3));
    Type(e.memo(3), QStringLiteral("다"));
    e.ClickList(1);
    e.Focus(e.memo(1));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("사유서명을 먼저 선택하여 주십시요!!")});
    EXPECT_TRUE(bid.Papers().isEmpty());
    e.PickTitle(1, 0);
    e.Focus(e.memo(4));
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{kTitle1 + QStringLiteral("|가|나|다|||")});
    EXPECT_TRUE(bid.Mirrored());
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// Text typed on a new row without a title, then a click on another paper: one question, and
// the row stays current with its text until a title is picked.
TEST(ReasonEditor, UntitledRowWithTextStaysWhenAnotherPaperIsClicked) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    tv::test::MessageCapture boxes;
    Editor e(bid);
    e->SpeedButton2->click();
    e.Focus(e.memo(1));
    Type(e.memo(1), QStringLiteral("새 글"));
    e.ClickList(1);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("사유서명을 먼저 선택하여 주십시요!!")});
    EXPECT_EQ(e.list().currentRow(), 2);
    EXPECT_EQ(e.list().rowCount(), 3);
    EXPECT_EQ(e.memo(1)->toPlainText(), QStringLiteral("새 글"));
    e.PickTitle(2, 2);
    e.ClickList(1);
    EXPECT_EQ(e.list().currentRow(), 1);
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 2), QStringList{kTitle3 + QStringLiteral("|새 글|||||")});
    EXPECT_TRUE(bid.Mirrored());
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// A header the bid database refuses (title 3): each try says what failed, never that a title
// is missing; clicking another paper keeps the row and its text; no proof can be linked to it.
// With another title it is stored with its text.
TEST(ReasonEditor, AFailedHeaderSaveKeepsTheRowAndItsText) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddProof(1, QStringLiteral("견적서"));
    bid.Exec(QStringLiteral("ALTER TABLE Bid_ReasonPaper ADD COLUMN x CHECK (BR_Title <> '") + kTitle3 +
             QStringLiteral("')"));
    tv::test::MessageCapture boxes;
    Editor e(bid);
    e->SpeedButton2->click();
    e.PickTitle(2, 2);
    e.Focus(e.memo(1));  // leaving the list tries the header
    Type(e.memo(1), QStringLiteral("사유"));
    e.Focus(e.memo(2));  // leaving the text tries it again
    e.ClickList(1);      // and so does leaving the row
    ASSERT_EQ(boxes.shown.size(), 3u);
    for (const auto& box : boxes.shown)
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("저장도중 오류가 발생하였습니다.")));
    EXPECT_EQ(e.list().currentRow(), 2);
    EXPECT_EQ(e.list().rowCount(), 3);
    EXPECT_EQ(e.list().cell(QStringLiteral("BR_Title"), 2), kTitle3);
    EXPECT_EQ(e.memo(1)->toPlainText(), QStringLiteral("사유"));

    e.proofs().clickCheckBox(1, 1);
    ASSERT_EQ(boxes.shown.size(), 4u);
    EXPECT_EQ(boxes.shown[3].text, QStringLiteral("Error : 사유서가 저장되지 않았습니다.!"));
    EXPECT_FALSE(e.proofs().isChecked(1, 1));
    EXPECT_TRUE(bid.ProofRows(ReasonBid::kLinks).isEmpty());

    e.PickTitle(2, 0);
    e.ClickList(1);
    EXPECT_EQ(e.list().currentRow(), 1);
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 2), QStringList{kTitle1 + QStringLiteral("|사유|||||")});
    EXPECT_TRUE(bid.Mirrored());
    EXPECT_EQ(boxes.shown.size(), 4u);
}

// The index of the proof list cannot be written: the papers are listed all the same.
TEST(ReasonEditor, ListsThePapersWhenTheProofListIndexCannotBeWritten) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1, {QStringLiteral("사유")});
    bid.dm.ADOConn2.ExecScript(QStringLiteral("CREATE TABLE IX_Bid_Proof_List (x INTEGER)"));
    tv::test::MessageCapture boxes;
    Editor e(bid);
    EXPECT_EQ(e.list().cell(QStringLiteral("BR_No"), 1), QStringLiteral("1"));
    EXPECT_EQ(e->ReasonNo(), 1);
    EXPECT_EQ(e.memo(1)->toPlainText(), QStringLiteral("사유"));
    EXPECT_TRUE(boxes.shown.empty());
}

// A failing bid database: the message, and neither database holds the text.
TEST(ReasonEditor, FailureInTheBidDatabaseLeavesBothAsTheyWere) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    tv::test::MessageCapture boxes;
    Editor e(bid);
    bid.Exec(QStringLiteral("ALTER TABLE Bid_ReasonPaper ADD COLUMN x CHECK (BR_Reason1 <> '실패')"));
    e.Focus(e.memo(1));
    Type(e.memo(1), QStringLiteral("실패"));
    e.Focus(e.memo(2));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("저장도중 오류가 발생하였습니다.")));
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{kTitle1 + QStringLiteral("||||||")});
    EXPECT_FALSE(bid.dm.ADOConn2.InTransaction());
}

}  // namespace

namespace {

// Choosing another paper in the list stores the text typed into the paper left, even when
// the focus never left its section.
TEST(ReasonEditor, ChoosingAnotherPaperStoresThePendingText) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddPaper(2, tv::test::kReasonRowA, kTitle3, {QStringLiteral("둘")});
    Editor e(bid);
    e.Focus(e.memo(3));
    Type(e.memo(3), QStringLiteral("변경"));
    e.list().setCurrentRow(2);
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{kTitle1 + QStringLiteral("|||변경|||")});
    EXPECT_EQ(e.memo(1)->toPlainText(), QStringLiteral("둘"));
    EXPECT_TRUE(bid.Mirrored());
}

TEST(ReasonEditor, SectionTakesAtMost4000Characters) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    Editor e(bid);
    e.Focus(e.memo(1));
    e.memo(1)->insertPlainText(QString(4010, u'가'));
    EXPECT_EQ(e.memo(1)->toPlainText().size(), 4000);
    e->sbtn_Close->click();
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT length(BR_Reason1) FROM Bid_ReasonPaper")), QStringList{"4000"});
}

// An empty clipboard (no window owns it) pasted into a section pastes nothing; the text stays.
TEST(ReasonEditor, EmptyClipboardPastesNothingIntoASection) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1, {QStringLiteral("처음")});
    Editor e(bid);
    QApplication::clipboard()->setMimeData(new QMimeData);
    for (int section = 1; section <= 6; ++section) {
        e.Focus(e.memo(section));
        QTest::keyClick(e.memo(section), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(e.memo(section), Qt::Key_Insert, Qt::ShiftModifier);
    }
    e->sbtn_Close->click();
    EXPECT_EQ(Texts(bid, bid.dm.ADOConn2, 1), QStringList{kTitle1 + QStringLiteral("|처음|||||")});
}

// Text of a paper without a title: the first close keeps the window open with the message.
TEST(ReasonEditor, CloseWithTextThatCannotBeStoredAsksForATitleFirst) {
    ReasonBid bid;
    tv::test::MessageCapture boxes;
    Editor e(bid);
    e->SpeedButton2->click();
    e.Focus(e.memo(1));
    Type(e.memo(1), QStringLiteral("제목 없음"));
    QTest::keyClick(e.memo(1), Qt::Key_Escape);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(boxes.Texts().value(0), QStringLiteral("사유서명을 먼저 선택하여 주십시요!!"));
    e.PickTitle(1, 0);
    e->sbtn_Close->click();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BR_No, BR_Reason1 FROM Bid_ReasonPaper")),
              QStringList{QStringLiteral("1|제목 없음")});
    EXPECT_TRUE(bid.Mirrored());
}

// The bill window opens the editor by its class name (one per generation) on the row it hands
// over; the header and the status line show the row's values.
TEST(ReasonEditor, IsRegisteredAndShowsTheRowItIsGiven) {
    ReasonBid bid;
    RegisterReasonWindows();
    const tv::reason::ReasonItem item{.partCd = 1,
                                      .detailCd = tv::test::kReasonRowA,
                                      .estimateGJ = QStringLiteral("1"),
                                      .statusText = QStringLiteral("[1공종]      [명칭] : 거푸집"),
                                      .labels = {.EstimateGJ = QStringLiteral("1"),
                                                 .Name = QStringLiteral("거푸집"),
                                                 .Size = QStringLiteral("합판 3회"),
                                                 .Unit = QStringLiteral("M2"),
                                                 .Qty = QStringLiteral("120"),
                                                 .MPrice = QStringLiteral("1,000"),
                                                 .LPrice = QStringLiteral("2,000"),
                                                 .EPrice = QStringLiteral("300"),
                                                 .TPrice = QStringLiteral("3,300"),
                                                 .MCost = QStringLiteral("120,000"),
                                                 .LCost = QStringLiteral("240,000"),
                                                 .ECost = QStringLiteral("36,000"),
                                                 .TCost = QStringLiteral("396,000")}};
    const std::pair<const char*, QString> shown[] = {
        {"lbl_EstimateGJ", "1"}, {"lbl_Name", "거푸집"},   {"lbl_Size", "합판 3회"}, {"lbl_Unit", "M2"},
        {"lbl_Qty", "120"},      {"lbl_MPrice", "1,000"},  {"lbl_LPrice", "2,000"},  {"lbl_EPrice", "300"},
        {"lbl_TPrice", "3,300"}, {"lbl_MCost", "120,000"}, {"lbl_LCost", "240,000"}, {"lbl_ECost", "36,000"},
        {"lbl_TCost", "396,000"}};
    for (const char* className : {"Tfrm_ReasonPaper_Ver5", "Tfrm_ReasonPaper"}) {
        SCOPED_TRACE(className);
        const ReasonEditorFactory factory = ReasonEditorFactoryOf(QLatin1String(className));
        ASSERT_TRUE(factory);
        std::unique_ptr<QDialog> editor(factory(nullptr, *bid.open, item));
        ASSERT_TRUE(qobject_cast<Tfrm_ReasonPaper_Ver5*>(editor.get()));
        EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("stb_Main"))->text(),
                  QStringLiteral("[1공종]      [명칭] : 거푸집"));
        for (const auto& [name, text] : shown) {
            const auto* label = editor->findChild<QLabel*>(QLatin1String(name));
            ASSERT_TRUE(label) << name;
            EXPECT_EQ(label->text(), text) << name;
        }
        EXPECT_EQ(editor->objectName(), QLatin1String(className).mid(1));
        UnregisterForm(QLatin1String(className));
    }
}

// What the editor takes from its generation: the titles, the proof tab and what it lists for
// a paper (proof 1 is paper 1's, proof 2 paper 2's, paper 3 has none).
struct GenerationCase {
    const char* name;
    const tv::reason::ReasonGeneration& (*generation)();
    int titles;
    QString proofTab;
    bool checkColumnAndRange;
    QStringList proofsOfPaper1;
    QStringList proofsOfPaper3;
};

class EditorGeneration : public ::testing::TestWithParam<GenerationCase> {};

TEST_P(EditorGeneration, ShowsItsTitlesAndTheProofsOfThePaper) {
    const GenerationCase& c = GetParam();
    const tv::reason::ReasonGeneration& g = c.generation();
    ReasonBid bid(tv::test::ReasonBidSpec(), g.proofSchema);
    bid.AddPaper(1, tv::test::kReasonRowA, QStringLiteral("장비조합의 변경에 의한 절감"));
    bid.AddPaper(2, tv::test::kReasonRowA, QStringLiteral("가설재의 대체에 의한 절감"));
    bid.AddProof(1, QStringLiteral("가"));
    bid.AddProof(2, QStringLiteral("나"));
    bid.Give(1, 1, g.pooledProofs);
    bid.Give(2, 2, g.pooledProofs);
    bid.AddPaper(3, tv::test::kReasonRowA, QStringLiteral("가설재의 대체에 의한 절감"));
    Editor e(bid, tv::test::kReasonRowA, g);
    auto listed = [&e] {
        QStringList names;
        for (int row = 1; row < e.proofs().rowCount(); ++row)
            if (const QString name = e.proofs().cell(QStringLiteral("BP_ProofName"), row); !name.isEmpty())
                names << name;
        return names;
    };
    EXPECT_EQ(e.list().comboItems(2).size(), c.titles);
    EXPECT_EQ(e->PageControl1->tabText(2), c.proofTab);
    EXPECT_EQ(e.proofs().columnIndex(QStringLiteral("BP_Check")) >= 0, c.checkColumnAndRange);
    EXPECT_EQ(e->tbs_Proof->chk_YN != nullptr, c.checkColumnAndRange);
    EXPECT_EQ(listed(), c.proofsOfPaper1);
    e.list().setCurrentRow(3);  // the proofs of the paper before do not stay on the tab
    EXPECT_EQ(listed(), c.proofsOfPaper3);
}

INSTANTIATE_TEST_SUITE_P(Generations, EditorGeneration,
                         ::testing::Values(GenerationCase{"Ver5",
                                                          &tv::reason::ReasonGenerationVer5,
                                                          6,
                                                          QStringLiteral("증빙자료관리(이미지파일)"),
                                                          true,
                                                          {"가", "나"},
                                                          {"가", "나"}},
                                           GenerationCase{"First",
                                                          &tv::reason::ReasonGenerationFirst,
                                                          7,
                                                          QStringLiteral("증빙서류관리(이미지파일)"),
                                                          false,
                                                          {"가"},
                                                          {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
