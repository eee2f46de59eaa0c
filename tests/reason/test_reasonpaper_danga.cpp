// The breakdown tab of the reason-paper editor: entry, keys, paste, the proof picker and the
// workbook exchange.
#include "ReasonWindowFixture.h"
#include "data/reason/DangaExcel.h"
#include "data/u_SysLib.h"
#include "reason/u_frm_ProofSelect_Ver5.h"
#include "support/DialogCapture.h"
#include "support/ExternalTools.h"

#include <QClipboard>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace reasonwin;

namespace {

// Title given to every paper these tests create; only the number and row key differ between
// papers.
const QString kTitle1 = QStringLiteral("장비조합의 변경에 의한 절감");

// Opens the editor on row kReasonRowA and switches the page control to index 1, the breakdown tab.
// processEvents lets the tab change's handlers run before a test touches the grid.
struct DangaEditor : Editor {
    explicit DangaEditor(ReasonBid& bid,
                         const tv::reason::ReasonGeneration& generation = tv::reason::ReasonGenerationVer5())
        : Editor(bid, tv::test::kReasonRowA, generation) {
        w->PageControl1->setCurrentIndex(1);
        QApplication::processEvents();
    }
    // Leaves the grid for the list, which stores the breakdown.
    void Leave() { Focus(w->agrd_Resonpaper); }
    // Returns columns 2 to 8 of one grid row as the displayed text, so thousands separators and
    // blanks are compared exactly as shown.
    QStringList Row(int row) {
        QStringList cells;
        for (int c = 2; c <= 8; ++c) cells << danga().cell(c, row);
        return cells;
    }
};

// A fresh paper's grid has one entry row; amounts are reformatted and totalled as they are
// committed, but reach the bid only when focus leaves the grid.
TEST(BreakdownTab, TypedAmountsAreFormattedAndStoredOnLeavingTheGrid) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    DangaEditor e(bid);
    // Before anything is entered, the first entry row shows "-" in column 0.
    EXPECT_EQ(e.danga().cell(0, 1), QStringLiteral("-"));
    e.danga().commitEdit(2, 1, QStringLiteral("합판 구매"));
    e.danga().commitEdit(3, 1, QStringLiteral("1,234.5"));
    e.danga().commitEdit(4, 1, QStringLiteral("7"));
    // Committing an empty value clears the 7, so column 4 shows blank and counts as 0 in the total
    // and in the stored record.
    e.danga().commitEdit(4, 1, QString());
    e.danga().commitEdit(5, 1, QStringLiteral("1000"));
    // Worked total: 1234.5 + 0 + 1000 = 2234.5, shown with a separator as 2,234.5; "1000" typed
    // plain is shown as 1,000.
    EXPECT_EQ(e.Row(1), (QStringList{QStringLiteral("합판 구매"), QStringLiteral("1,234.5"), QString(),
                                     QStringLiteral("1,000"), QStringLiteral("2,234.5"), QString(), QString()}));
    e.Leave();
    // Stored fields: paper 1, row number 10, the detail, then the amounts and the total without
    // separators, and a trailing 0.
    EXPECT_EQ(bid.Danga(), QStringList{QStringLiteral("1|10|합판 구매|1234.5|0|1000|2234.5|0")});
    EXPECT_TRUE(bid.Mirrored());
}

// Row counts here include the heading row, as the import test shows three rows giving a count of
// 4. A fresh paper therefore starts at 2.
TEST(BreakdownTab, KeysAddRowsAndCutIsRefused) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    tv::test::MessageCapture boxes;
    DangaEditor e(bid);
    e.Focus(e->tbs_Danga->agrd_Danga);
    e.danga().setCurrentCell(2, 1);
    // Ctrl+Down leaves the count at 2, so this chord adds no row.
    QTest::keyClick(e->tbs_Danga->agrd_Danga, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(e.danga().rowCount(), 2);
    // Plain Down on the last row appends a row and moves onto it.
    QTest::keyClick(e->tbs_Danga->agrd_Danga, Qt::Key_Down);
    EXPECT_EQ(e.danga().rowCount(), 3);
    EXPECT_EQ(e.danga().currentRow(), 2);
    // Ctrl+Shift+Down appends another row.
    QTest::keyClick(e->tbs_Danga->agrd_Danga, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.danga().rowCount(), 4);
    QTest::keyClick(e->tbs_Danga->agrd_Danga, Qt::Key_X, Qt::ControlModifier);
    // Ctrl+X is refused with a message, and that message is the only one shown in the whole test.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("잘라내기 사용금지!")});
}

// Types into whatever has the focus (the grid, then the editor it opens), as the keyboard does.
void TypeKeys(const QString& text) {
    // Focus is re-read for every character, so the first key opens the cell's editor and the rest
    // go into it. toLatin1 limits this to Latin-1 text; here it is only digits.
    for (const QChar ch : text) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

// Returns a marker instead of crashing when no line edit has focus, so a missing editor shows up
// as a failed comparison.
QString EditorText() {
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return line ? line->text() : QStringLiteral("<no editor>");
}

// A typed amount that would take the row's total past the range of amounts is refused naming
// the cell; the entry stays in the cell's editor, the row as it was, and nothing is stored.
TEST(BreakdownTab, ARefusedTypedAmountStaysInItsEditor) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    // The stored row holds 450,000,000,000,000 in column 3 and zeros elsewhere, so its total is
    // already near the top of the range.
    bid.AddDanga(1, 10, QStringLiteral("못"), 450000000000000, 0, 0);
    const QStringList stored = bid.Danga();
    tv::test::MessageCapture boxes;
    DangaEditor e(bid);
    auto* view = e->tbs_Danga->agrd_Danga;
    e.Focus(view);
    e.danga().setCurrentCell(4, 1);
    // 450,000,000,000,000 + 460,000,000,000,000 = 910,000,000,000,000, the total the refusal
    // names.
    TypeKeys(QStringLiteral("460000000000000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The editor may reopen after the keypress has been handled, so the test waits for it rather
    // than checking at once.
    ASSERT_TRUE(tv::test::WaitFor([&] { return view->isEditing(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("단가산출서 1행 노무비: 합계 910,000,000,000,000은(는) 범위를 "
                                                        "벗어납니다. ") +
                                         AmountRangeText()});
    // The refusal names row 1's labour column, and focus is left on that cell, index (1, 4).
    EXPECT_EQ(view->currentIndex(), e.danga().index(1, 4));
    EXPECT_EQ(EditorText(), QStringLiteral("460000000000000"));
    // Columns 3 to 6 are unchanged: the stored amount, blank for the two zero amounts, and the old
    // total.
    EXPECT_EQ(e.Row(1).mid(1, 4), (QStringList{QStringLiteral("450,000,000,000,000"), QString(), QString(),
                                               QStringLiteral("450,000,000,000,000")}));
    // Escape drops the refused entry, so leaving the grid must find the rows exactly as they were
    // loaded.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    e.Leave();
    EXPECT_EQ(bid.Danga(), stored);
}

// A pasted block with an amount refused pastes nothing; the refused text waits in its cell's
// editor.
TEST(BreakdownTab, ARefusedPasteWritesNothingAndKeepsTheText) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddDanga(1, 10, QStringLiteral("못"), 10, 20, 30);
    tv::test::MessageCapture boxes;
    DangaEditor e(bid);
    auto* view = e->tbs_Danga->agrd_Danga;
    e.Focus(view);
    e.danga().setCurrentCell(2, 1);
    // Tab separates cells and newline ends a row. Pasted at column 2, the three values land in
    // columns 2, 3 and 4. 1e400 lies past what a double holds, so it is out of range.
    QApplication::clipboard()->setText(QStringLiteral("철근\t5\t1e400\n"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(tv::test::WaitFor([&] { return view->isEditing(); }));
    EXPECT_EQ(boxes.Texts(),
              QStringList{QStringLiteral("단가산출서 1행 노무비: 값 \"1e400\"은(는) 범위를 벗어납니다. ") +
                          AmountRangeText() + QStringLiteral("\n붙여넣기를 하지 않았습니다.")});
    // Focus moves to the cell that would have received the refused value, column 4, not the cell
    // where the paste started.
    EXPECT_EQ(view->currentIndex(), e.danga().index(1, 4));
    EXPECT_EQ(EditorText(), QStringLiteral("1e400"));
    EXPECT_EQ(e.Row(1).mid(0, 5), (QStringList{QStringLiteral("못"), QStringLiteral("10"), QStringLiteral("20"),
                                               QStringLiteral("30"), QStringLiteral("60")}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// One paste: the column it starts in, the clipboard text, and the expected row afterwards; name
// becomes the test's suffix.
struct PasteCase {
    const char* name;
    int col;
    QString clip;
    QStringList row;  // columns 2 to 8 afterwards
};

class BreakdownPaste : public ::testing::TestWithParam<PasteCase> {};

// The row starts as "못", 10, 20, 30 (total 60).
TEST_P(BreakdownPaste, IsCheckedCellByCell) {
    const PasteCase& c = GetParam();
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddDanga(1, 10, QStringLiteral("못"), 10, 20, 30);
    DangaEditor e(bid);
    e.Focus(e->tbs_Danga->agrd_Danga);
    // The paste starts at column c.col of row 1, the stored row.
    e.danga().setCurrentCell(c.col, 1);
    QApplication::clipboard()->setText(c.clip);
    QTest::keyClick(e->tbs_Danga->agrd_Danga, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.Row(1), c.row);
}

// Worked cases. Pasting labour gives 10 + 1234.5 + 30 = 1274.5. A three-cell block from column 2
// replaces the detail and two amounts, giving 5 + 6 + 30 = 41. Pasting into column 6, the total,
// is ignored, so the row stays at 60. A block starting in column 5 keeps only the 7, because 8 and
// 9 fall beyond the amount columns, giving 10 + 20 + 7 = 37.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakdownPaste,
    ::testing::Values(PasteCase{"labour_recomputes_the_total",
                                4,
                                QStringLiteral("1234.5"),
                                {QStringLiteral("못"), QStringLiteral("10"), QStringLiteral("1,234.5"),
                                 QStringLiteral("30"), QStringLiteral("1,274.5"), QString(), QStringLiteral("0")}},
                      PasteCase{"text_and_two_amounts",
                                2,
                                QStringLiteral("철근\t5\t6\n"),
                                {QStringLiteral("철근"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("30"),
                                 QStringLiteral("41"), QString(), QStringLiteral("0")}},
                      PasteCase{"total_refuses",
                                6,
                                QStringLiteral("999"),
                                {QStringLiteral("못"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                                 QStringLiteral("60"), QString(), QStringLiteral("0")}},
                      PasteCase{"past_the_amounts_is_cut",
                                5,
                                QStringLiteral("7\t8\t9"),
                                {QStringLiteral("못"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("7"),
                                 QStringLiteral("37"), QString(), QStringLiteral("0")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Stored rows are numbered 100 and 200; saving renumbers every row of the paper by tens in grid
// order.
TEST(BreakdownTab, RowsInsertedAboveKeepTheirPlaceWhenStored) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddDanga(1, 100, QStringLiteral("a"), 1, 0, 0);
    bid.AddDanga(1, 200, QStringLiteral("b"), 2, 0, 0);
    DangaEditor e(bid);
    e.Focus(e->tbs_Danga->agrd_Danga);
    e.danga().setCurrentRow(2);
    // The menu's first action inserts an empty row above the current one. The new row becomes row
    // 2, and "b" moves to row 3.
    e->tbs_Danga->pmn_Danga->actions()[0]->trigger();  // 추가(위로)
    e.danga().commitEdit(2, 2, QStringLiteral("new"));
    e.Leave();
    // 100 and 200 become 10 and 30, and the inserted row takes 20 between them.
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BDG_No, BDG_Detail FROM Bid_DanGa ORDER BY BDG_No")),
              (QStringList{"10|a", "20|new", "30|b"}));
}

// The picker lists the proofs given to the paper (linked, or owned); the choice goes into the
// row and is stored.
class ProofPicker : public ::testing::TestWithParam<const tv::reason::ReasonGeneration& (*)()> {};

TEST_P(ProofPicker, FillsTheRow) {
    // The parameter is a function returning the generation, so each instance builds its bid with
    // that generation's proof schema.
    const tv::reason::ReasonGeneration& g = GetParam()();
    ReasonBid bid(tv::test::ReasonBidSpec(), g.proofSchema);
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddProof(1, QStringLiteral("견적서"));
    bid.AddProof(2, QStringLiteral("사진"));
    // Gives proof 2 to paper 1, as a link when proofs are pooled and as ownership otherwise.
    bid.Give(1, 2, g.pooledProofs);
    DangaEditor e(bid, g);
    // Column 7's list holds a blank entry and only the proof given to this paper, not proof 1.
    EXPECT_EQ(e.danga().comboItems(7), (QStringList{" ", "사진"}));
    // The picker is modal, so the timer fires inside its event loop once the button below opens
    // it. The add button picks its current row and closes the picker.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<Tfrm_ProofSelect_Ver5*>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->agrd_Proof->grid().rowCount(), 2);
        picker->sbtn_ProofAdd->click();
    });
    e->tbs_Danga->SpeedButton3->click();
    // The choice fills column 7 with the proof's name and column 8 with its number.
    EXPECT_EQ(e.Row(1).mid(5), (QStringList{"사진", "2"}));
    e.Focus(e->tbs_Danga->agrd_Danga);
    e.Leave();
    EXPECT_EQ(bid.ProofRows(QStringLiteral("SELECT BDG_BPNo FROM Bid_DanGa")), QStringList{"2"});
}

// Both generations run the same test, each named after its editor form.
INSTANTIATE_TEST_SUITE_P(Generations, ProofPicker,
                         ::testing::Values(&tv::reason::ReasonGenerationVer5, &tv::reason::ReasonGenerationFirst),
                         [](const auto& info) { return std::string(info.param().editorForm); });

// Export writes what the grid shows (pending edits are stored first); read back with openpyxl.
TEST(BreakdownTab, ExportWritesWhatTheGridShows) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddDanga(1, 10, QStringLiteral("저장된 행"), 1, 2, 3);
    DangaEditor e(bid);
    // The edit is committed to the grid but not stored; export must store it before writing.
    e.danga().commitEdit(3, 1, QStringLiteral("1,500"));
    const QString path = bid.dir.filePath(QStringLiteral("단가산출서.xlsx"));
    tv::test::DialogCapture dialogs;
    // The save dialog is answered with this path, so no window waits for a user.
    dialogs.AnswerFile(path);
    e->tbs_Danga->sbtn_ExportToText->click();
    const QJsonObject book = tv::test::RunPython(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({"rows": [[c.value for c in r] for r in ws.iter_rows(max_col=5)]}))
)"),
                                                 {path});
    const QJsonArray rows = book[QStringLiteral("rows")].toArray();
    // A heading row plus the one data row.
    ASSERT_EQ(rows.size(), 2);
    // Cells come back as text. The total is recomputed from the edit: 1500 + 2 + 3 = 1505.
    EXPECT_EQ(rows[1].toArray().toVariantList(),
              (QVariantList{QStringLiteral("저장된 행"), QStringLiteral("1500"), QStringLiteral("2"),
                            QStringLiteral("3"), QStringLiteral("1505")}));
}

TEST(BreakdownTab, ImportReplacesTheRowsAndAHeadingOnlySheetClearsThem) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddDanga(1, 10, QStringLiteral("old"), 1, 2, 3, 5);
    tv::test::MessageCapture boxes;
    tv::test::DialogCapture dialogs;
    DangaEditor e(bid);
    const QString three = bid.dir.filePath(QStringLiteral("three.xlsx"));
    // Rows are written as detail, three amounts, total and a trailing 0. The middle row is empty.
    ASSERT_TRUE(tv::reason::WriteDangaWorkbook(
        {{QStringLiteral("가"), 1, 2, 3, 99, 0}, {}, {QStringLiteral("다"), 0, 0, 4, 4, 0}}, three));
    dialogs.AnswerFile(three);
    e->tbs_Danga->sbtn_ImportFromText->click();
    // Import renumbers by hundreds and keeps the sheet's total as given: 99, not 1 + 2 + 3 = 6.
    // The empty sheet row becomes a row of zeros with no detail.
    EXPECT_EQ(bid.Danga(), (QStringList{QStringLiteral("1|100|가|1|2|3|99|0"), QStringLiteral("1|200||0|0|0|0|0"),
                                        QStringLiteral("1|300|다|0|0|4|4|0")}));
    EXPECT_TRUE(bid.Mirrored());
    // The three imported rows plus the heading row.
    EXPECT_EQ(e.danga().rowCount(), 4);

    const QString headings = bid.dir.filePath(QStringLiteral("headings.xlsx"));
    // A sheet with only headings deletes every stored row and leaves the grid with one empty entry
    // row.
    ASSERT_TRUE(tv::reason::WriteDangaWorkbook({}, headings));
    dialogs.AnswerFile(headings);
    e->tbs_Danga->sbtn_ImportFromText->click();
    EXPECT_TRUE(bid.Danga().isEmpty());
    EXPECT_EQ(e.danga().rowCount(), 2);
    EXPECT_TRUE(e.danga().cell(2, 1).isEmpty());
    e.Focus(e->tbs_Danga->agrd_Danga);
    e.Leave();  // the cleared grid stores nothing until something is entered
    EXPECT_TRUE(bid.Danga().isEmpty());

    const QString bad = bid.dir.filePath(QStringLiteral("bad.xlsx"));
    // A 201-character detail makes the import fail; it shows a message starting "Error : " and
    // stores nothing.
    ASSERT_TRUE(tv::reason::WriteDangaWorkbook({{QString(201, u'x'), 0, 0, 0, 0, 0}}, bad));
    dialogs.AnswerFile(bad);
    e->tbs_Danga->sbtn_ImportFromText->click();
    EXPECT_TRUE(boxes.Texts().value(0).startsWith(QStringLiteral("Error : ")));
    EXPECT_TRUE(bid.Danga().isEmpty());
}

// Visiting the tab of a paper without rows, or of one with rows, and leaving it, or closing the
// window from it, stores nothing.
TEST(BreakdownTab, VisitingTheTabStoresNothing) {
    ReasonBid bid;
    bid.AddPaper(1, tv::test::kReasonRowA, kTitle1);
    bid.AddPaper(2, tv::test::kReasonRowA, kTitle1);
    bid.AddDanga(2, 7, QStringLiteral("둘"), 1, 2, 3);  // a save would renumber it 10
    DangaEditor e(bid);
    e.Focus(e->tbs_Danga->agrd_Danga);
    e.Leave();
    // Switches to paper 2, whose row was stored with number 7, then leaves the tab and comes back.
    e.list().setCurrentRow(2);
    e->PageControl1->setCurrentIndex(0);
    e->PageControl1->setCurrentIndex(1);
    e.Focus(e->tbs_Danga->agrd_Danga);
    // Closing the window from the grid is also a path that must not store.
    e->sbtn_Close->click();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(bid.Danga(), QStringList{QStringLiteral("2|7|둘|1|2|3|6|0")});
    EXPECT_TRUE(bid.Mirrored());
}

}  // namespace
