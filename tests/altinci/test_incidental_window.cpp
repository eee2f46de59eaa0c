// The incidental window's wiring: loading on show, part and subcontract changes, price entry
// with its refusal, the commands through the subcontract dialog, delete, the workbook commands
// and the printouts.
#include "IncidentalWindowFixture.h"
#include "altinci/RegisterIncidentalWindows.h"
#include "app/u_frm_Main.h"
#include "data/altinci/IncidentalStore.h"
#include "data/altinci/IncidentalWorkbook.h"
#include "dialogs/WindowRegistry.h"
#include "dialogs/u_frm_Preview.h"
#include "support/GridTexts.h"

#include <gtest/gtest.h>
#include <QTimer>
#include <QToolButton>

using namespace incitest;
using tv::test::MessageCapture;

// RegisterIncidentalWindows is called before the lookup so that the factory for the class name
// exists; the test then checks that the factory builds the concrete window type and gives it its
// Korean title.
TEST(IncidentalWindow, RegisteredUnderItsClassName) {
    RegisterIncidentalWindows();
    const ChildFormFactory factory = ChildFormFactoryOf(QStringLiteral("Tfrm_IncidentalBid"));
    ASSERT_TRUE(factory);
    InciBid bid;
    // The factory is given the open bid and returns a raw pointer, which the unique_ptr here takes
    // over and deletes at the end of the test.
    std::unique_ptr<Tfrm_ChildFrame> w(factory(*bid.open));
    EXPECT_NE(dynamic_cast<Tfrm_IncidentalBid*>(w.get()), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("부대입찰 관리"));
}

// "부대입찰내역 작성" of a real main window opens the window, and brings it to the front again.
TEST(IncidentalWindow, MainWindowCommandOpensItOnce) {
    InciBid bid(PresetSpec());
    RegisterIncidentalWindows();
    Tfrm_XQB_Bid_Main main;
    main.show();
    // The open bid is moved into the main window, so only `bid.info` is used after this line.
    main.AdoptBid(std::move(bid.open));
    main.ApplyBidMenuState(BidMenuStateOf(bid.info));
    main.mmi_MakeIncidental->trigger();
    ASSERT_EQ(main.ChildForms().size(), 1);
    auto* w = dynamic_cast<Tfrm_IncidentalBid*>(main.ChildForms().front());
    ASSERT_TRUE(w);
    // Nine grid rows, as in the show test below: one header row plus the eight detail codes that
    // the status bar counts.
    EXPECT_EQ(w->advcg_InciDetail->grid().rowCount(), 9);
    // A second trigger must not add a child form; the count stays at one.
    main.mmi_MakeIncidental->trigger();
    EXPECT_EQ(main.ChildForms().size(), 1);
    // The children are closed while `main` is still alive, before it goes out of scope.
    main.CloseAllChildren();
}

// Row 0 of each grid is a header, so data starts at row 1: three list rows are two subcontracts,
// and nine detail rows are the eight codes in "갯수:8".
TEST(IncidentalWindow, ShowLoadsTheFirstPartItsSubcontractsAndTheFirstRows) {
    WindowBid w;
    EXPECT_EQ(w.Parts().rowCount(), 3);
    EXPECT_EQ(w.List().cell(QStringLiteral("IM_Cd"), 1), QStringLiteral("1"));
    EXPECT_EQ(w.List().rowCount(), 3);
    EXPECT_EQ(w.Detail().rowCount(), 9);
    EXPECT_EQ(w.window->stb_Panel0->text(), QStringLiteral("갯수:8"));
}

TEST(IncidentalWindow, PartAndSubcontractChangesLoadTheirRows) {
    WindowBid w;
    // List row 2 is the second subcontract, so the detail grid reloads with one header row and its
    // three codes.
    w.List().setCurrentRow(2);
    EXPECT_EQ(w.Detail().rowCount(), 4);  // subcontract 2: 100, 200, 300
    w.Detail().setCurrentRow(3);
    // Row 3 is code 300, and selecting it fills the second status panel with that row's ratio.
    EXPECT_EQ(w.window->stb_Panel1->text(), QStringLiteral("하도급비율: 30%"));
    // Changing the part reloads both the subcontract list and the detail grid from that part's
    // first subcontract.
    w.Parts().setCurrentRow(2);
    EXPECT_EQ(w.List().cell(QStringLiteral("IM_CoName"), 1), QStringLiteral("터전토건"));
    // The two leading spaces in the name are part of the shown text, so the comparison keeps them.
    EXPECT_EQ(w.Detail().cell(QStringLiteral("ID_Name"), 1), QStringLiteral("  터파기"));
}

TEST(IncidentalWindow, TypedPriceIsStoredAndShown) {
    WindowBid w;
    const int r = w.DetailRow(QStringLiteral("300"));
    // Type reports whether the grid accepted the text; the shown price gets a thousands separator,
    // and the row amount follows the new price (1,100 gives 5,500).
    EXPECT_TRUE(WindowBid::Type(w.Detail(), "qz_TPrice", r, QStringLiteral("1100")));
    EXPECT_EQ(w.Detail().cell(QStringLiteral("qz_TPrice"), r), QStringLiteral("1,100"));
    EXPECT_EQ(w.Detail().cell(QStringLiteral("qz_TCost"), r), QStringLiteral("5,500"));
    // The store is read back here, not the grid: after the edit, code 100 of subcontract 1 holds
    // 9,200.
    EXPECT_EQ(w.Cost(QStringLiteral("1"), 100), 9200);
    // A ten-digit price is still accepted, and CutTexts returning nothing shows that no cell text
    // was clipped right after the edit.
    EXPECT_TRUE(WindowBid::Type(w.Detail(), "qz_TPrice", r, QStringLiteral("3000000000")));
    EXPECT_EQ(tv::test::CutTexts(*w.window->advcg_InciDetail), QStringList());  // amounts widen at once
    // The price cell of code 400 is read-only, so typing into that row is not possible.
    EXPECT_FALSE(
        w.Detail().canEdit(w.Detail().columnIndex(QStringLiteral("qz_TPrice")), w.DetailRow(QStringLiteral("400"))));
}

TEST(IncidentalWindow, RefusedSundryAmountShowsTheMessageAndKeepsTheCell) {
    WindowBid w;
    MessageCapture boxes;
    // Code 1000 is the sundry row; 326 is refused there, so Type returns false.
    const int r = w.DetailRow(QStringLiteral("1000"));
    EXPECT_FALSE(WindowBid::Type(w.Detail(), "qz_TPrice", r, QStringLiteral("326")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Error);
    EXPECT_EQ(boxes.shown[0].text, tv::altinci::SundryRefusedText());
    // The refusal leaves both the shown cell and the stored cost at 40,000.
    EXPECT_EQ(w.Detail().cell(QStringLiteral("qz_TPrice"), r), QStringLiteral("40,000"));
    EXPECT_EQ(w.Cost(QStringLiteral("1"), 1000), 40000);
}

TEST(IncidentalWindow, DeleteAsksThenRemovesTheSubcontractAndShowsTheNext) {
    WindowBid w;
    MessageCapture boxes;
    // Only the first question is answered No, and nothing is removed. The second click takes the
    // capture's default answer, and the subcontract is deleted.
    boxes.answers = {tv::shell::MsgAnswer::No};
    w.window->sbtn_DeleteInciBid->click();
    EXPECT_EQ(w.Codes(QStringLiteral("1")).size(), 8);
    w.window->sbtn_DeleteInciBid->click();
    // Both clicks ask the same question, whichever answer is given.
    EXPECT_EQ(boxes.Texts(), QStringList(2, QStringLiteral("선택하신 부대입찰 정보를 지우시겠습니까?")));
    EXPECT_TRUE(w.Codes(QStringLiteral("1")).isEmpty());
    // After the delete, subcontract 2 becomes the first data row and is loaded: four detail rows,
    // which is three codes, as "갯수:3" shows.
    EXPECT_EQ(w.List().cell(QStringLiteral("IM_Cd"), 1), QStringLiteral("2"));
    EXPECT_EQ(w.Detail().rowCount(), 4);
    EXPECT_EQ(w.window->stb_Panel0->text(), QStringLiteral("갯수:3"));
    // The part's last subcontract: the status bar counts the emptied grid.
    w.Detail().setCurrentRow(3);
    // Selecting row 3 first fills the second panel, so its empty text after the last delete shows
    // that the delete clears it.
    EXPECT_FALSE(w.window->stb_Panel1->text().isEmpty());
    w.window->sbtn_DeleteInciBid->click();
    // With the part's last subcontract gone, row 1 of both grids reads empty and the count drops
    // to 0.
    EXPECT_EQ(w.List().cell(QStringLiteral("IM_Cd"), 1), QString());
    EXPECT_EQ(w.Detail().cell(QStringLiteral("ID_Name"), 1), QString());
    EXPECT_EQ(w.window->stb_Panel0->text(), QStringLiteral("갯수:0"));
    EXPECT_EQ(w.window->stb_Panel1->text(), QString());
}

// "물량분기": a new subcontract split in the dialog, then listed last and shown.
TEST(IncidentalWindow, NewSubcontractFromTheDialogIsListedAndShown) {
    WindowBid w;
    // The callback acts for the user inside the modal dialog, and the value it returns, the
    // dialog's own result, is taken as the outcome.
    w.dialogs.OnModal<Tfrm_MakeIncidentalBid>([&](Tfrm_MakeIncidentalBid& d) {
        d.show();
        EXPECT_TRUE(d.SelectNode(QStringLiteral("200")));
        tv::grid::GridModel& g = d.advcg_BidDetail->grid();
        const int r = g.findRow(g.columnIndex(QStringLiteral("BD_DetailCd")), QStringLiteral("400"));
        // Quantity 2.5 at price 1,900 on code 400 gives 2.5 × 1,900 = 4,750, the figure read back
        // below for code 100 of the new subcontract and shown in the detail grid.
        EXPECT_TRUE(WindowBid::Type(g, "qz_Qty", r, QStringLiteral("2.5")));
        EXPECT_TRUE(WindowBid::Type(g, "qz_DspTPrice", r, QStringLiteral("1900")));
        // Cell c3 of the information grid's row 1 holds the company name that the list then shows
        // as IM_CoName.
        WindowBid::Type(d.advcg_InciInfo->grid(), "c3", 1, QStringLiteral("(주)새벽철강"));
        d.sbtn_Close->click();
        return d.result();
    });
    w.window->sbtn_MakeInciBid->click();
    // The new subcontract takes code 6, and its detail holds codes 100, 200 and 400.
    EXPECT_EQ(w.Codes(QStringLiteral("6")), (QList<int>{100, 200, 400}));
    EXPECT_EQ(w.Cost(QStringLiteral("6"), 100), 4750);
    EXPECT_EQ(w.List().rowCount(), 4);
    // With a header and three subcontracts there are four rows, and the new one is current at the
    // last row, 3.
    EXPECT_EQ(w.List().currentRow(), 3);
    EXPECT_EQ(w.List().cell(QStringLiteral("IM_CoName"), 3), QStringLiteral("(주)새벽철강"));
    EXPECT_EQ(w.Detail().cell(QStringLiteral("qz_TCost"), 3), QStringLiteral("4,750"));
}

TEST(IncidentalWindow, EditReloadsTheSubcontract) {
    WindowBid w;
    w.dialogs.OnModal<Tfrm_MakeIncidentalBid>([&](Tfrm_MakeIncidentalBid& d) {
        d.show();
        d.SelectNode(QStringLiteral("200"));
        tv::grid::GridModel& g = d.advcg_BidDetail->grid();
        const int r = g.findRow(g.columnIndex(QStringLiteral("BD_DetailCd")), QStringLiteral("300"));
        EXPECT_TRUE(WindowBid::Type(g, "qz_Qty", r, QStringLiteral("6")));
        d.sbtn_Close->click();
        return d.result();
    });
    // The edit works on the current subcontract, the first one, so besides the reloaded row 300
    // its list row's earnest money is recomputed.
    w.window->sbtn_EditInciBid->click();
    const int r = w.DetailRow(QStringLiteral("300"));
    EXPECT_EQ(w.Detail().cell(QStringLiteral("qz_Qty"), r), QStringLiteral("6"));
    EXPECT_EQ(w.Detail().cell(QStringLiteral("qz_TCost"), r), QStringLiteral("5,400"));
    EXPECT_EQ(w.List().cell(QStringLiteral("qz_EarnestMoney"), 1), QStringLiteral("9,100"));
}

TEST(IncidentalWindow, ExportRefusesAWrongNameThenWritesTheWorkbookAndImportReadsIt) {
    WindowBid w;
    MessageCapture boxes;
    const QString good = w.dir.filePath(QStringLiteral("부대입찰내역_거푸집.xlsx"));
    // Two file answers are queued: the first name is refused with a message and the dialog asks
    // again, and the second name is written.
    w.dialogs.AnswerFile(w.dir.filePath(QStringLiteral("내역.xlsx")));
    w.dialogs.AnswerFile(good);
    w.window->sbtn_ExportToExcelClick();
    EXPECT_EQ(boxes.Texts(), QStringList{tv::altinci::WorkbookNameRefusedText()});
    EXPECT_TRUE(QFile::exists(good));
    ASSERT_EQ(w.dialogs.asked.size(), 2u);
    // Both requests are save dialogs, each suggesting the same name prefix.
    for (const tv::shell::FileRequest& r : w.dialogs.asked) {
        EXPECT_EQ(r.mode, tv::shell::FileMode::Save);
        EXPECT_EQ(r.fileName, QStringLiteral("부대입찰내역_"));
    }

    w.dialogs.AnswerFile(good);
    // The workbook came from subcontract 1, and subcontract 2 has different rows, so the import is
    // refused with an error and nothing changes.
    w.List().setCurrentRow(2);  // subcontract 2 has other rows: refused, nothing changes
    const QString before = w.Dump();
    w.window->sbtn_ImportFromExcelClick();
    ASSERT_EQ(w.dialogs.asked.size(), 3u);
    // The import's request is the third one and opens a file rather than saving one.
    EXPECT_EQ(w.dialogs.asked[2].mode, tv::shell::FileMode::Open);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("Error : 부대입찰내역의 행이 하도급 내역의 행 수(")))
        << boxes.shown[1].text.toStdString();
    EXPECT_EQ(w.Dump(), before);
    EXPECT_EQ(w.Detail().rowCount(), 4);
}

// A sheet that would leave the subcontract unlisted: No takes nothing, Yes deletes the subcontract.
TEST(IncidentalWindow, ImportThatLeavesNoListedRowAsksToDeleteTheSubcontract) {
    WindowBid w;
    MessageCapture boxes;
    const QString sheet = w.dir.filePath(QStringLiteral("부대입찰내역_2.xlsx"));
    const QString setQty =
        QStringLiteral("UPDATE Incidental_Detail SET ID_Qty = %1 WHERE IM_Cd = 2 AND BD_DetailCd = 300");
    // The sheet is exported while code 300 of subcontract 2 has quantity 0, and the quantity is
    // then put back to 3, so importing the sheet would leave that subcontract with no listed row.
    w.Exec(setQty.arg(0));
    ASSERT_TRUE(tv::altinci::ExportIncidental(w.dm, w.info.BidName, QStringLiteral("2"), sheet));
    w.Exec(setQty.arg(3));
    w.List().setCurrentRow(2);
    const QString before = w.Dump();
    // One answer for each of the two imports below: No keeps everything as it was, and Yes deletes
    // the subcontract.
    boxes.answers = {tv::shell::MsgAnswer::No, tv::shell::MsgAnswer::Yes};
    w.dialogs.AnswerFile(sheet);
    w.window->sbtn_ImportFromExcelClick();
    EXPECT_EQ(w.Dump(), before);
    // After the No, subcontract 2 is still listed at row 2.
    EXPECT_EQ(w.List().cell(QStringLiteral("IM_Cd"), 2), QStringLiteral("2"));

    w.dialogs.AnswerFile(sheet);
    w.window->sbtn_ImportFromExcelClick();
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const auto& box : boxes.shown) {
        EXPECT_EQ(box.kind, tv::shell::MsgKind::Question);
        EXPECT_TRUE(box.text.startsWith(tv::altinci::SubcontractEmptiedError().Text())) << box.text.toStdString();
    }
    // After the Yes, subcontract 2 is removed from both the detail store and the master table, and
    // the list keeps only subcontract 1.
    EXPECT_TRUE(w.Codes(QStringLiteral("2")).isEmpty());
    EXPECT_EQ(w.Value(QStringLiteral("SELECT COUNT(*) FROM Incidental_Master WHERE IM_Cd = 2")), QStringLiteral("0"));
    EXPECT_EQ(w.List().rowCount(), 2);
    EXPECT_EQ(w.List().cell(QStringLiteral("IM_Cd"), 1), QStringLiteral("1"));
}

TEST(IncidentalWindow, PrintButtonsPreviewTheirReports) {
    WindowBid w;
    QStringList captions;
    for (QToolButton* b : {w.window->sbtn_SpecPrint, w.window->sbtn_PrintInciList, w.window->sbtn_PrintPromiseDoc}) {
        // The zero timer is posted before each click and fires while the preview is shown. It
        // records the title of any visible preview and closes it, which lets the click return.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<Tfrm_Preview*>(top); p && p->isVisible()) {
                    captions << p->windowTitle();
                    p->close();
                }
        });
        b->click();
    }
    // Each of the three buttons opened exactly one preview of one page.
    EXPECT_EQ(captions, QStringList(3, QStringLiteral("미리보기 - 1 pages")));
}
