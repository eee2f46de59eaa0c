// The proof tab of the reason-paper editor: the pool, links, range, add, edit, delete.
#include "ReasonWindowFixture.h"
#include "reason/u_frm_ProofSave_Ver5.h"
#include "support/DialogCapture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace reasonwin;
using tv::shell::MsgAnswer;

namespace {

// Title given to every paper these tests create.
const QString kTitle1 = QStringLiteral("장비조합의 변경에 의한 절감");

// Writes the bytes under the bid's directory and returns the path, for answering file dialogs.
QString WriteFile(ReasonBid& bid, const QString& name, const QByteArray& bytes) {
    const QString path = bid.dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Opens the editor on row kReasonRowA at page index 2, the proof tab, and processes events so the
// tab's handlers have run.
struct ProofEditor : Editor {
    explicit ProofEditor(ReasonBid& bid,
                         const tv::reason::ReasonGeneration& generation = tv::reason::ReasonGenerationVer5())
        : Editor(bid, tv::test::kReasonRowA, generation) {
        w->PageControl1->setCurrentIndex(2);
        QApplication::processEvents();
    }
};

QStringList Links(ReasonBid& bid) { return bid.ProofRows(ReasonBid::kLinks); }

// Which paper has which proof ("BR_No|BP_No"): the links of a pool, the owners otherwise.
QStringList Given(ReasonBid& bid, const tv::reason::ReasonGeneration& g) {
    // Without a pool, the owner is kept in Bid_Proof.BR_No, and BR_No 0 rows are left out as owned
    // by no paper.
    return g.pooledProofs ? Links(bid)
                          : bid.ProofRows(QStringLiteral(
                                "SELECT BR_No, BP_No FROM Bid_Proof WHERE BR_No <> 0 ORDER BY BR_No, BP_No"));
}

// The proof tab's commands in each generation.
class ProofCommands : public ::testing::TestWithParam<const tv::reason::ReasonGeneration& (*)()> {
protected:
    // g is declared before bid, so it is set first; bid's initializer reads g.proofSchema and
    // relies on this order.
    const tv::reason::ReasonGeneration& g = GetParam()();
    ReasonBid bid{tv::test::ReasonBidSpec(), g.proofSchema};
};

// Two files stored as proofs given to the paper; the others counted as cancelled, a broken
// picture with its own message, which names the cause.
TEST_P(ProofCommands, MultipleAddStoresJpegAndGifAndCountsTheRest) {
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    tv::test::MessageCapture boxes;
    ProofEditor e(bid, g);
    tv::test::DialogCapture dialogs;
    // Only a.jpg and b.gif are stored. c.png holds JPEG bytes yet is not stored, and neither it
    // nor x.jpeg gets a message of its own; both count among the three cancelled.
    dialogs.files.push_back({WriteFile(bid, QStringLiteral("a.jpg"), tv::test::JpegBytes()),
                             WriteFile(bid, QStringLiteral("b.gif"), tv::test::GifBytes()),
                             WriteFile(bid, QStringLiteral("c.png"), tv::test::JpegBytes()),
                             WriteFile(bid, QStringLiteral("x.jpeg"), tv::test::JpegBytes()),
                             WriteFile(bid, QStringLiteral("broken.jpg"), QByteArray("no picture"))});
    e->tbs_Proof->SpeedButton4->click();
    EXPECT_EQ(boxes.Texts(),
              (QStringList{QStringLiteral("broken.jpg 파일저장중 오류가 발생하였습니다.\n이미지를 읽을 수 없습니다."),
                           QStringLiteral("2 개의 파일을 등록 하였고 \n3 개의 파일이 취소(또는 실패) 되었습니다.")}));
    // Names are stored without their extension, with the picture type in capitals, numbered 1 and
    // 2 in the order added.
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BP_No, BP_ProofName, BP_ImageType FROM Bid_Proof ORDER BY BP_No")),
              (QStringList{"1|a|JPG", "2|b|GIF"}));
    EXPECT_EQ(Given(bid, g), (QStringList{"1|1", "1|2"}));
    // The heading row plus the two stored proofs. The last one added becomes current and its
    // picture is shown.
    EXPECT_EQ(e.proofs().rowCount(), 3);
    // The link check box is asserted only when proofs are pooled.
    if (g.pooledProofs) EXPECT_TRUE(e.proofs().isChecked(1, 2));
    EXPECT_EQ(e.proofs().currentRow(), 2);
    EXPECT_FALSE(e->tbs_Proof->Img_Proof->pixmap().isNull());
}

TEST(ProofTab, CheckBoxesLinkAndUnlinkOneProof) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddProof(1, QStringLiteral("a"));
    // Proof 2 holds bytes that do not decode as a picture.
    bid.AddProof(2, QStringLiteral("b"), QByteArray("undecodable"));
    bid.Link(1, 1);
    ProofEditor e(bid);
    EXPECT_TRUE(e.proofs().isChecked(1, 1));
    EXPECT_FALSE(e.proofs().isChecked(1, 2));
    e.proofs().clickCheckBox(1, 2);
    // Checking proof 2 adds its link, and unchecking proof 1 removes its link, leaving one link.
    e.proofs().clickCheckBox(1, 1);
    EXPECT_EQ(Links(bid), QStringList{"1|2"});
    e.proofs().setCurrentRow(2);  // an undecodable picture shows empty
    EXPECT_TRUE(e->tbs_Proof->Img_Proof->pixmap().isNull());
}

TEST(ProofTab, RangeLinksExistingProofsAndARefusedRangeChangesNothing) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    for (qint64 no : {1, 3, 5}) bid.AddProof(no, QStringLiteral("p%1").arg(no));
    bid.Link(1, 5);
    tv::test::MessageCapture boxes;
    ProofEditor e(bid);
    // A start of 5 past an end of 3 is refused under the titled message. The start is reset to the
    // end, the box stays unchecked and the links are untouched.
    e->tbs_Proof->edt_S->setValue(5);
    e->tbs_Proof->edt_E->setValue(3);
    e->tbs_Proof->chk_YN->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("사용유무 첵크 확인"));
    EXPECT_EQ(e->tbs_Proof->edt_S->value(), 3);
    EXPECT_FALSE(e->tbs_Proof->chk_YN->isChecked());
    EXPECT_EQ(Links(bid), QStringList{"1|5"});

    e->tbs_Proof->edt_S->setValue(1);
    e->tbs_Proof->edt_E->setValue(4);
    e->tbs_Proof->chk_YN->click();
    // Only existing proofs in 1 to 4 are linked, and 2 and 4 do not exist. Proof 5 lies outside
    // the range but keeps its earlier link.
    EXPECT_EQ(Links(bid), (QStringList{"1|1", "1|3", "1|5"}));
    EXPECT_TRUE(e.proofs().isChecked(1, 2));
}

// Add through the dialog, edit the name without a new file, delete with the question.
TEST_P(ProofCommands, AddEditAndDeleteThroughTheDialogs) {
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    tv::test::MessageCapture boxes;
    ProofEditor e(bid, g);
    tv::test::DialogCapture dialogs;
    dialogs.AnswerFile(WriteFile(bid, QStringLiteral("견적.gif"), tv::test::GifBytes()));
    // The save dialog is modal, so the script runs from the timer inside its loop. Saving with no
    // picture chosen gives the one message; the second save stores the proof.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<Tfrm_ProofSave_Ver5*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->sbtn_Save->click();  // no name yet
        d->sbtn_ImageOpen->click();
        d->edt_PTitle->setText(QStringLiteral("견적서"));
        d->sbtn_Save->click();
    });
    e->tbs_Proof->sbtn_ProofAdd->click();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("저장할 증빙서류(이미지)를 선택하여 주십시요!")});
    EXPECT_EQ(
        bid.ProofRows(QStringLiteral("SELECT BP_No, BP_ProofName, BP_ImageType, length(BP_Image) FROM Bid_Proof")),
        QStringList{QStringLiteral("1|견적서|GIF|%1").arg(tv::test::GifBytes().size())});
    EXPECT_EQ(Given(bid, g), QStringList{"1|1"});
    EXPECT_EQ(e.proofs().cell(QStringLiteral("BP_ProofName"), 1), QStringLiteral("견적서"));

    // The edit dialog opens with the stored name. Saving a new name without choosing a file keeps
    // the picture and its type.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<Tfrm_ProofSave_Ver5*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->edt_PTitle->text(), QStringLiteral("견적서"));
        d->edt_PTitle->setText(QStringLiteral("수정된 견적서"));
        d->sbtn_Save->click();
    });
    e->tbs_Proof->sbtn_ProofAlter->click();
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BP_ProofName, BP_ImageType, length(BP_Image) FROM Bid_Proof")),
              QStringList{QStringLiteral("수정된 견적서|GIF|%1").arg(tv::test::GifBytes().size())});

    boxes.shown.clear();
    // Deleting removes the proof and the record of its being given to the paper.
    e->tbs_Proof->sbtn_ProofDelete->click();  // Yes
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("선택한 증빙서류를 정말로 삭제하시겠습니까?")});
    EXPECT_TRUE(bid.ProofRows(QStringLiteral("SELECT BP_No FROM Bid_Proof")).isEmpty());
    EXPECT_TRUE(Given(bid, g).isEmpty());
    EXPECT_EQ(e.proofs().rowCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Generations, ProofCommands,
                         ::testing::Values(&tv::reason::ReasonGenerationVer5, &tv::reason::ReasonGenerationFirst),
                         [](const auto& info) { return std::string(info.param().editorForm); });

// No paper is stored here. Both add commands are refused with the same message, so it appears
// twice.
TEST(ProofTab, AddingNeedsAStoredPaper) {
    ReasonBid bid;
    tv::test::MessageCapture boxes;
    ProofEditor e(bid);
    e->tbs_Proof->sbtn_ProofAdd->click();
    e->tbs_Proof->SpeedButton4->click();
    EXPECT_EQ(boxes.Texts(), QStringList(2, QStringLiteral("사유서가 저장되지 않아 증빙서류를 추가할 수 없습니다.!")));
}

}  // namespace
