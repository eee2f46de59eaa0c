// The print commands of the reason-paper editors: what each generation outputs, the printer-set
// dialog of Ver5, the pending input stored first, nothing written, and the default output's
// preview and direct print.
#include "PrinterSetAnswer.h"
#include "ReasonFixture.h"
#include "dialogs/u_frm_Preview.h"
#include "dialogs/u_frm_PrinterSet.h"
#include "reason/rpt_qrpt_ReasonReports.h"

#include "DialogCapture.h"
#include "ExternalTools.h"
#include "platform/report/Printing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using tv::reason::ReasonGenerationFirst;
using tv::reason::ReasonGenerationVer5;
using tv::reason::ReasonPrintInput;
using tv::test::AllTexts;
using tv::test::AnswerPrinterSet;
using tv::test::DialogAnswer;
using tv::test::OutputCapture;
using tv::test::ProofDb;

namespace {

// These captions identify each output: the paper, its breakdown and a proof page.
const QString kPaper = QStringLiteral("사유서출력");
const QString kDanga = QStringLiteral("단가산출서 인쇄");
const QString kImage = QStringLiteral("증빙자료인쇄");

// Each test gets a fresh proof database and output capture. commits counts how often the pending
// input is stored.
struct CommandFixture : ::testing::Test {
    ProofDb db;
    OutputCapture captured;
    qint64 paper1 = 0, paper2 = 0;
    int commits = 0;

    void SetUp() override {
        // Both papers belong to part 1, row 10. The third paper is in part 2, so the row's
        // print-all must leave it out.
        paper1 = db.AddPaper(1, 10, QStringLiteral("장비조합의 변경에 의한 절감"), {QStringLiteral("첫 사유")});
        paper2 = db.AddPaper(1, 10, QStringLiteral("가설재의 대체에 의한 절감"), {QStringLiteral("둘째 사유")});
        db.AddPaper(2, 10, QStringLiteral("다른 부분"));
        db.AddDanga(paper1, 1, QStringLiteral("레미콘"), 100);
        db.AddDanga(paper2, 1, QStringLiteral("강관비계"), 200);
        // pool: proof 1 unchecked, proofs 2 and 3 linked to paper 1 (a checked row after an
        // unchecked one prints)
        db.AddProof(0, QStringLiteral("미사용 증빙"), QString(), tv::test::TestPicture(20, 20));
        // Only proofs b and c are linked to paper 1, so it prints exactly two proof pages, b
        // first.
        const qint64 b = db.AddProof(0, QStringLiteral("견적서"), QString(), tv::test::TestPicture(30, 20));
        const qint64 c = db.AddProof(0, QStringLiteral("계약서"), QString(), tv::test::TestPicture(20, 30));
        db.Link(paper1, b);
        db.Link(paper1, c);
    }

    // The returned input refers to the generation and the database connection rather than owning
    // them, so both must outlive the call.
    ReasonPrintInput Input(const tv::reason::ReasonGeneration& g) {
        return {.generation = &g,
                .proof = &db.conn,
                .partCd = 1,
                .detailCd = 10,
                .labels = tv::test::TestLabels(),
                .headings = tv::test::TestHeadings,
                .bidName = QStringLiteral("누리별 청사 신축공사"),
                .commitPending = [this] { ++commits; }};
    }
};

// The first generation shows no dialog. It previews the paper and then its breakdown, after
// storing pending input once.
TEST_F(CommandFixture, FirstGenerationPreviewsThePaperAndItsBreakdown) {
    const qint64 before = db.TotalChanges();
    tv::reason::PrintSelectedPaper(Input(ReasonGenerationFirst()), paper2, nullptr);
    EXPECT_EQ(captured.Captions(), QStringList({kPaper, kDanga}));
    for (const auto& o : captured.outputs) EXPECT_TRUE(o.choice.preview);
    EXPECT_TRUE(AllTexts(captured.outputs[0].doc).contains("둘째 사유"));
    EXPECT_TRUE(AllTexts(captured.outputs[1].doc).contains("강관비계"));
    EXPECT_EQ(commits, 1);
    // The change counter is unchanged, so storing and printing issue no writes to this database.
    EXPECT_EQ(db.TotalChanges(), before);  // printing writes nothing
}

// Paper number 0 means not yet stored. Neither generation stores pending input, asks anything or
// outputs anything.
TEST_F(CommandFixture, APaperNotYetStoredPrintsNothingAndAsksNothing) {
    for (const tv::reason::ReasonGeneration* g : {&ReasonGenerationFirst(), &ReasonGenerationVer5()})
        tv::reason::PrintSelectedPaper(Input(*g), 0, nullptr);
    EXPECT_TRUE(captured.outputs.empty());
    EXPECT_EQ(commits, 0);
}

// Ver5 asks the printer-set dialog once per run. The dialog's choices decide whether the breakdown
// and the proof pages follow the paper, and whether the output is previewed.
TEST_F(CommandFixture, Ver5OutputsWhatThePrinterSetDialogChose) {
    struct Case {
        const char* name;
        DialogAnswer answer;
        QStringList captions;
    } cases[] = {
        {"all pages", {.danga = true, .proof = true}, {kPaper, kDanga, kImage, kImage}},
        {"paper only", {.danga = false, .proof = false}, {kPaper}},
        {"proofs, no breakdown", {.danga = false, .proof = true, .preview = true}, {kPaper, kImage, kImage}},
        {"cancelled", {.confirm = false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        captured.outputs.clear();
        int shown = 0;
        // AnswerPrinterSet arranges the dialog's answer for the next run and counts the times it
        // is shown.
        AnswerPrinterSet(c.answer, &shown);
        tv::reason::PrintSelectedPaper(Input(ReasonGenerationVer5()), paper1, nullptr);
        // Even a cancelled dialog counts as shown; cancelling simply outputs nothing.
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(captured.Captions(), c.captions);
        for (const auto& o : captured.outputs) EXPECT_EQ(o.choice.preview, c.answer.preview);
    }
    // the proof pages of the last run: the linked proofs in order, with their pictures
    ASSERT_EQ(captured.outputs.size(), 0u);
    int shown = 0;
    // The default answer includes both the breakdown and the proofs, giving paper, breakdown and
    // two proof pages.
    AnswerPrinterSet({}, &shown);
    tv::reason::PrintSelectedPaper(Input(ReasonGenerationVer5()), paper1, nullptr);
    ASSERT_EQ(captured.outputs.size(), 4u);
    const QStringList proof1 = AllTexts(captured.outputs[2].doc), proof2 = AllTexts(captured.outputs[3].doc);
    EXPECT_TRUE(proof1.contains("견적서"));
    EXPECT_TRUE(proof2.contains("계약서"));
    for (const QStringList& t : {proof1, proof2}) {
        EXPECT_TRUE(t.contains("누리별 청사 신축공사"));
        EXPECT_TRUE(t.contains("제 3 공종"));
        EXPECT_TRUE(t.contains("장비조합의 변경에 의한 절감"));
    }
    EXPECT_EQ(captured.outputs[2].doc.images.size(), 1u);
    // Proof b's 30 x 20 picture is passed through at its own size.
    EXPECT_EQ(captured.outputs[2].doc.images[0].size(), QSize(30, 20));
}

TEST_F(CommandFixture, PrintAllStoresPendingInputFirstAndPrintsEveryPaperOfTheRow) {
    // the editor stores the text still being typed when asked to
    auto in = Input(ReasonGenerationFirst());
    // The stored text is replaced inside commitPending. The printout shows the new text, so
    // storing runs before the papers are loaded.
    in.commitPending = [this] {
        ++commits;
        db.Exec(QStringLiteral("UPDATE Bid_ReasonPaper SET BR_Reason1 = '방금 고친 사유' WHERE BR_No = :no"),
                {{"no", paper2}});
    };
    tv::reason::PrintAllPapers(in, nullptr);
    // Printing every paper stores pending input once, not once per paper.
    EXPECT_EQ(commits, 1);
    // The papers print in order, each followed by its breakdown.
    EXPECT_EQ(captured.Captions(), QStringList({kPaper, kDanga, kPaper, kDanga}));
    EXPECT_TRUE(AllTexts(captured.outputs[0].doc).contains("첫 사유"));
    EXPECT_TRUE(AllTexts(captured.outputs[2].doc).contains("방금 고친 사유"));
    // both breakdown pages carry the same work-type line as the selected paper's
    for (int i : {1, 3})
        EXPECT_TRUE(AllTexts(captured.outputs[i].doc).contains("○ 부적정(또는 심사대상) 공종명 : 제 3 공종"));
}

// Row 99 has no papers.
TEST_F(CommandFixture, PrintAllOfARowWithoutPapersStillAsksInVer5) {
    auto in = Input(ReasonGenerationVer5());
    in.detailCd = 99;
    int shown = 0;
    AnswerPrinterSet({}, &shown);
    tv::reason::PrintAllPapers(in, nullptr);
    // Ver5 shows the dialog before finding that there is nothing to print. The first generation
    // outputs nothing and shows no dialog.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(captured.outputs.empty());
    in.generation = &ReasonGenerationFirst();
    tv::reason::PrintAllPapers(in, nullptr);
    EXPECT_TRUE(captured.outputs.empty());
}

// The editor's proof grid as records: the walk stops at the first row without a number, even
// when checked rows follow.
TEST_F(CommandFixture, ProofPagesStopAtTheFirstRowWithoutANumber) {
    // LoadReasonPaper lists all three proofs in the pool, the unchecked one included.
    tv::reason::ReasonPaperPrint paper =
        tv::reason::LoadReasonPaper(db.conn, ReasonGenerationVer5(), paper1, tv::test::TestHeadings);
    ASSERT_EQ(paper.proofs.size(), 3u);
    // The inserted line is checked but has number 0, and sits before proof c, so only b is
    // printed.
    paper.proofs.insert(paper.proofs.begin() + 2, tv::reason::ReasonProofLine{.BP_No = 0, .Check = true});
    tv::reason::OutputPaper(Input(ReasonGenerationVer5()), paper, {.danga = false, .proof = true}, nullptr);
    EXPECT_EQ(captured.Captions(), QStringList({kPaper, kImage}));
    EXPECT_TRUE(AllTexts(captured.outputs[1].doc).contains("견적서"));
}

// The menu reads the input and the current paper number each time an item is triggered, so
// changing `current` afterwards takes effect.
TEST_F(CommandFixture, PrintMenuItemsRunTheirCommands) {
    QWidget editor;
    qint64 current = paper2;
    QMenu* menu = tv::reason::MakeReasonPrintMenu(
        &editor, [this] { return Input(ReasonGenerationFirst()); }, [&current] { return current; });
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "선택사유서 인쇄");
    EXPECT_EQ(items[1]->text(), "세부공종사유서 전체 인쇄");
    // The first generation prints paper 2 with its breakdown: two outputs.
    items[0]->trigger();
    ASSERT_EQ(captured.outputs.size(), 2u);
    EXPECT_TRUE(AllTexts(captured.outputs[0].doc).contains("둘째 사유"));
    captured.outputs.clear();
    current = 0;
    // With no stored paper selected, the first item prints nothing. The second item still prints
    // both papers of the row.
    items[0]->trigger();
    EXPECT_TRUE(captured.outputs.empty());
    items[1]->trigger();
    EXPECT_EQ(captured.outputs.size(), 4u);
}

// ---- the default output -------------------------------------------------------------------------

TEST(ReasonOutput, PreviewShowsThePagesAndDirectPrintGoesToTheChosenPrinter) {
    // The report is filled with just two fields, enough for one page.
    Tfrm_Rep_Image report(ReasonGenerationVer5());
    report.Fill({.BidName = QStringLiteral("누리별 청사 신축공사"), .ProofName = QStringLiteral("견적서")});

    QString caption;
    // The timer fires once OutputReasonReport runs an event loop while its preview is open. It
    // reads the title and closes the preview, so the call can return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<Tfrm_Preview*>(w); p && p->isVisible()) {
                caption = p->windowTitle();
                p->close();
            }
    });
    tv::reason::OutputReasonReport(report.Report(), Tfrm_Rep_Image::Caption(), {.preview = true}, nullptr);
    EXPECT_EQ(caption, "미리보기 - 1 pages");

    // The file is written under the TENVORA_HOME directory.
    const QString path = QDir(qEnvironmentVariable("TENVORA_HOME")).filePath(QStringLiteral("direct1.pdf"));
    tv::test::DialogCapture dialogs;
    dialogs.AnswerFile(path);
    // The PDF printer's index is looked up by name, because direct printing goes to the chosen
    // printer.
    const int pdf = int(tv::report::PrinterNames().indexOf(tv::report::PdfPrinterName()));
    tv::reason::OutputReasonReport(report.Report(), Tfrm_Rep_Image::Caption(),
                                   {.preview = false, .printerIndex = pdf, .printerName = tv::report::PdfPrinterName()},
                                   nullptr);
    // Printing to the PDF printer asks for a file name exactly once, in save mode.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].mode, tv::shell::FileMode::Save);
    // The extracted text and the expected name pass through the same Squeeze before comparing.
    EXPECT_TRUE(tv::test::Squeeze(tv::test::PdfText(path)).contains(tv::test::Squeeze("누리별 청사 신축공사")));
}

// A paper with its breakdown and two proof pages, and then every paper of the row, printed to
// the PDF-file printer: each run is one file, named once.
TEST(ReasonOutput, ARunToThePdfPrinterIsOneFileNamedOnce) {
    // Paper 1 has a breakdown line and two linked proofs. Paper 2 has neither.
    ProofDb db;
    const qint64 paper = db.AddPaper(1, 10, QStringLiteral("장비조합의 변경에 의한 절감"), {QStringLiteral("첫 사유")});
    db.AddPaper(1, 10, QStringLiteral("가설재의 대체에 의한 절감"), {QStringLiteral("둘째 사유")});
    db.AddDanga(paper, 1, QStringLiteral("레미콘"), 100);
    db.Link(paper, db.AddProof(0, QStringLiteral("견적서"), QString(), tv::test::TestPicture(30, 20)));
    db.Link(paper, db.AddProof(0, QStringLiteral("계약서"), QString(), tv::test::TestPicture(20, 30)));
    const ReasonPrintInput in{.generation = &ReasonGenerationVer5(),
                              .proof = &db.conn,
                              .partCd = 1,
                              .detailCd = 10,
                              .labels = tv::test::TestLabels(),
                              .headings = tv::test::TestHeadings,
                              .bidName = QStringLiteral("누리별 청사 신축공사")};
    const QString path = QDir(qEnvironmentVariable("TENVORA_HOME")).filePath(QStringLiteral("papers.pdf"));
    tv::test::DialogCapture dialogs;
    // The same file is answered for every dialog, so each run overwrites it and the page count
    // reflects that run only.
    dialogs.AlwaysAnswer(path);

    int shown = 0;
    AnswerPrinterSet({.pdfPrinter = true}, &shown);
    tv::reason::PrintSelectedPaper(in, paper, nullptr);
    EXPECT_EQ(dialogs.asked.size(), 1u);
    // Four pages: the paper, its breakdown and the two proof pages, all in one file.
    EXPECT_EQ(tv::test::PdfPageCount(path), 4);
    const QString text = tv::test::Squeeze(tv::test::PdfText(path));
    for (const char* t : {"첫 사유", "레미콘", "견적서", "계약서"})
        EXPECT_TRUE(text.contains(tv::test::Squeeze(QString::fromUtf8(t)))) << t;

    // `shown` is the same counter as before, so 2 at the end means one dialog per run.
    AnswerPrinterSet({.proof = false, .pdfPrinter = true}, &shown);
    tv::reason::PrintAllPapers(in, nullptr);
    EXPECT_EQ(dialogs.asked.size(), 2u);
    // The second paper prints a breakdown page even without breakdown lines, giving two pages per
    // paper.
    EXPECT_EQ(tv::test::PdfPageCount(path), 4);  // two papers, each with its breakdown
    EXPECT_TRUE(tv::test::Squeeze(tv::test::PdfText(path)).contains(tv::test::Squeeze("둘째 사유")));
    EXPECT_EQ(shown, 2);
}

}  // namespace
