// The editor's and the proof dialogs' joins to the printouts and the image viewer.
#include "PrinterSetAnswer.h"
#include "ReasonFixture.h"
#include "ReasonWindowFixture.h"
#include "data/reason/ReasonStore.h"
#include "reason/u_frm_ProofSave_Ver5.h"
#include "reason/u_frm_ProofSelect_Ver5.h"
#include "reason/u_frm_image.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>

using namespace reasonwin;
using tv::test::AllTexts;
using tv::test::AnswerPrinterSet;
using tv::test::OutputCapture;

namespace {

// Paper titles shared by the tests below; kTitle3 is used for two papers on different rows to show
// that the print-all test selects papers by row and not by title.
const QString kTitle1 = QStringLiteral("장비조합의 변경에 의한 절감");
const QString kTitle3 = QStringLiteral("가설재의 대체에 의한 절감");

// Finds the popup menu's action by its object name; it returns null when no action has that name,
// and the callers trigger it without checking.
QAction* MenuItem(Editor& e, const char* name) { return e->Pm1->findChild<QAction*>(QLatin1String(name)); }

// The viewer opened by a click, closed with the test.
struct OpenedViewer {
    // A QPointer turns null if the viewer is deleted elsewhere, so the destructor deletes only a
    // viewer that still exists.
    QPointer<Tfrm_image> viewer;
    explicit OpenedViewer(QWidget* picture) {
        // Clears the global viewer pointer before the click, so a viewer left over from an earlier
        // click cannot be mistaken for the one this click opens.
        frm_image = nullptr;
        QTest::mouseClick(picture, Qt::LeftButton);
        viewer = frm_image;
    }
    ~OpenedViewer() { delete viewer.data(); }
};

// The generation's print flow: Ver5 asks the printer-set dialog (answered: paper only), the
// first generation previews paper and breakdown without it.
struct PrintCase {
    // Used as the test-name suffix by the instantiation's name generator.
    const char* name;
    const tv::reason::ReasonGeneration& (*generation)();
    // How many times the printer-set dialog is expected to be shown: 1 for Ver5, 0 for the first
    // generation.
    int dialogs;
    // Output captions expected from the capture, in print order.
    QStringList captions;
};

class EditorPrint : public ::testing::TestWithParam<PrintCase> {};

TEST_P(EditorPrint, PrintSelectedPrintsTheCurrentPaperWithTheTextTypedLast) {
    const PrintCase& c = GetParam();
    ReasonBid bid(tv::test::ReasonBidSpec(), c.generation().proofSchema);
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    OutputCapture captured;
    Editor e(bid, tv::test::kReasonRowA, c.generation());
    // Focus comes first so the typed text goes into memo 1. The text is never saved, so the
    // printout can only contain it if printing reads the editor's current text.
    e.Focus(e.memo(1));
    Type(e.memo(1), QStringLiteral("미저장 사유"));
    int shown = 0;
    // The canned answer is registered only when a dialog is expected; danga and proof false means
    // paper only.
    if (c.dialogs) AnswerPrinterSet({.danga = false, .proof = false}, &shown);
    MenuItem(e, "MenuItem1")->trigger();
    EXPECT_EQ(shown, c.dialogs);
    EXPECT_EQ(captured.Captions(), c.captions);
    // ASSERT rather than EXPECT, so the check below never indexes an empty output list.
    ASSERT_FALSE(captured.outputs.empty());
    EXPECT_TRUE(AllTexts(captured.outputs[0].doc).join('\n').contains(QStringLiteral("미저장 사유")));
}

INSTANTIATE_TEST_SUITE_P(
    Generations, EditorPrint,
    ::testing::Values(PrintCase{"Ver5", &tv::reason::ReasonGenerationVer5, 1, {QStringLiteral("사유서출력")}},
                      PrintCase{"First",
                                &tv::reason::ReasonGenerationFirst,
                                0,
                                {QStringLiteral("사유서출력"), QStringLiteral("단가산출서 인쇄")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditorWiring, PrintAllPrintsEveryPaperOfTheRow) {
    ReasonBid bid;
    // Row B's paper must not be printed, so exactly two outputs are expected, in the order the row
    // A papers were added.
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1, {QStringLiteral("첫 사유")});
    bid.AddPaper(2, tv::test::kReasonRowA, kTitle3, {QStringLiteral("둘째 사유")});
    bid.AddPaper(3, tv::test::kReasonRowB, kTitle3, {QStringLiteral("다른 행")});
    OutputCapture captured;
    Editor e(bid);
    int shown = 0;
    AnswerPrinterSet({.danga = false, .proof = false}, &shown);
    MenuItem(e, "MenuItem2")->trigger();
    ASSERT_EQ(captured.outputs.size(), 2u);
    EXPECT_TRUE(AllTexts(captured.outputs[0].doc).join('\n').contains(QStringLiteral("첫 사유")));
    EXPECT_TRUE(AllTexts(captured.outputs[1].doc).join('\n').contains(QStringLiteral("둘째 사유")));
}

TEST(EditorWiring, ProofPictureClickOpensTheViewerOnItsPage) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddProof(1, QStringLiteral("견적서"));
    bid.Link(1, 1);
    Editor e(bid);
    // Index 2 selects the page holding the proof picture; the events are processed so the page is
    // handled before the click.
    e->PageControl1->setCurrentIndex(2);
    QApplication::processEvents();
    OpenedViewer v(e->tbs_Proof->Img_Proof);
    ASSERT_TRUE(v.viewer);
    EXPECT_FALSE(v.viewer->Picture().isNull());
    EXPECT_EQ(v.viewer->ProofName, QStringLiteral("견적서"));
    EXPECT_EQ(v.viewer->ReasonTitle, kTitle1);
    EXPECT_EQ(v.viewer->BidName, bid.info.BidName);
}

TEST(DialogWiring, PictureClickOpensTheViewerOnThePictureShown) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddProof(1, QStringLiteral("견적서"));
    bid.Link(1, 1);
    tv::reason::ReasonStore store(bid.dm);
    const QString name = QStringLiteral("누리별 청사 신축공사");

    // The save dialog gets its picture set directly, while the select dialog must find the proof
    // linked to reason 1 through the store.
    Tfrm_ProofSave_Ver5 save(nullptr, store);
    save.BidName = name;
    save.SetPicture(tv::test::TestPicture(40, 30));
    Tfrm_ProofSelect_Ver5 select(nullptr, store);
    select.BidName = name;
    select.ReasonNo = 1;
    select.show();
    QApplication::processEvents();
    // Each pass opens its own viewer and deletes it at the end of the pass, so the second click
    // starts from a cleared pointer.
    for (QLabel* picture : {save.Img_Proof, select.Img_Proof}) {
        OpenedViewer v(picture);
        // The window's object name tells which of the two dialogs failed to open a viewer.
        ASSERT_TRUE(v.viewer) << picture->window()->objectName().toStdString();
        EXPECT_FALSE(v.viewer->Picture().isNull());
        EXPECT_EQ(v.viewer->BidName, name);
    }
}

}  // namespace
