// A write the user asked for while another program holds the database, in each family of
// windows: the program asks whether to try again; stopped, nothing is stored and the entry stays
// where the user made it (the dialog keeps what was typed, the row stays listed); tried again once
// the other program has let go, it is stored.
#include "test_openroad_support.h"

#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>

#include "HeldDatabase.h"
#include "altinci/u_frm_AlterBid.h"
#include "altinci/u_frm_AlterMaster.h"
#include "altinci/u_frm_IncidentalBid.h"
#include "altinci/u_frm_MakeIncidentalBid.h"
#include "app/ProgramWindows.h"
#include "bill/u_frm_Bid.h"
#include "costaccount/u_frm_CostAccount_2012.h"
#include "data/ErrorText.h"
#include "data/bill/BillLoader.h"
#include "dialogs/u_frm_Revision.h"
#include "platform/grid/GridView.h"
#include "platform/text/Cp949.h"
#include "reason/ReasonPaperProof.h"
#include "reason/u_frm_ProofSave_Ver5.h"
#include "reason/u_frm_ReasonPaper_Ver5.h"
#include "support/AlterBidSpec.h"
#include "support/CostAccountBid.h"
#include "support/IncidentalBid.h"
#include "support/ReasonBid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace roadtest;
using tv::shell::MsgAnswer;

namespace {

// What a case's write does around its two tries.
struct HeldWriteSteps {
    // The other program takes the database the write goes to.
    std::function<void()> hold;
    // After the first try: asked once, nothing stored.
    std::function<void()> stopped;
    // Points at the test body's own DialogCapture, which outlives the write; a case registers its
    // modal handlers and its file-question answers on it before the click that raises them.
    tv::test::DialogCapture* dialogs;
};

// One parameter of the suite: the bid to build, the main-menu command that opens the window, the
// write to run in it, and the query that tells whether the write was stored.
struct HeldWriteCase {
    // Becomes the generated test's name (see the instantiation at the end), so each entry needs a
    // distinct name made of identifier characters.
    const char* name;
    // Called once per test to build the bid file the main window opens.
    tv::test::BidSpec (*spec)();
    // The main menu's command that opens the document window the user works in.
    void (Tfrm_XQB_Bid_Main::*open)();
    // The user's write, tried while held (the question answered No), then again (Yes, once the
    // other program has let go); between the two `steps.stopped` runs and the entry is checked.
    std::function<void(QWidget& window, const HeldWriteSteps& steps)> write;
    // A value of the bid that the write changes, and what it is once stored.
    const char* storedSql;
    // Compared with the query's value as a long long after the retry, and must differ from the
    // value read just before the first try, or the test fails.
    QVariant stored;
    // When true, the value is read over ADOConn2 and the proof file is held; otherwise ADOConn and
    // the work file are used.
    bool proofDatabase = false;  // the write goes to the reason papers' proof database
};

// An incidental bid with one subcontract master (imCd 1) whose detail tree is a level-1 item 100
// with one child 300 (quantity 5); the subcontract cases find their row by BD_DetailCd 300.
tv::test::BidSpec SubcontractSpec() {
    tv::test::BidSpec spec = tv::test::IncidentalBidSpec();
    spec.FillCompany();
    spec.incMasters = {{.imCd = 1, .bpCd = 1, .coName = QStringLiteral("(주)대들보건설")}};
    spec.incDetails = {
        {.detailCd = 100, .imCd = 1, .cls = QStringLiteral("G"), .level = 1, .name = QStringLiteral("공종1")},
        {.detailCd = 300, .imCd = 1, .pCd = 100, .level = 2, .name = QStringLiteral("거푸집"), .qty = 5}};
    return spec;
}

// A reason bid with one reason paper, number 1, on kReasonRowA; ReasonPaperDeleted expects BR_No
// "1" in list row 1 until the deletion is stored.
tv::test::BidSpec ReasonSpec() {
    tv::test::BidSpec spec = tv::test::ReasonBidSpec();
    tv::test::ReasonPaperRow paper;
    // The comma operator sets the four fields one after another.
    paper.brNo = 1, paper.bpCd = 1, paper.detailCd = tv::test::kReasonRowA, paper.estimateGJ = "1";
    paper.title = "거푸집 사유";
    spec.reasonPapers = {paper};
    spec.FillCompany();  // the part writers too
    return spec;
}

tv::test::BidSpec CostSpec() {
    tv::test::BidSpec spec = tv::test::PlainCostBid();
    spec.FillCompany();
    return spec;
}

// The reason-paper editor of the bill's first assessed row (심사공종, 사유서 등록), shown while
// `use` works in it.
void InReasonEditor(QWidget& window, const HeldWriteSteps& steps,
                    const std::function<void(Tfrm_ReasonPaper_Ver5&)>& use) {
    // The handler must be registered before the click below, because that click runs the editor
    // modally and returns only after the handler does; the editor is shown and activated so its
    // own buttons work, and done(0) ends its modal run.
    steps.dialogs->OnModal<Tfrm_ReasonPaper_Ver5>([&](Tfrm_ReasonPaper_Ver5& editor) -> std::optional<int> {
        editor.show();
        EXPECT_TRUE(tv::test::WaitForWindowActive(&editor));
        use(editor);
        editor.done(0);
        return 0;
    });
    // The cast holds only for the bill window, which both reason cases open through
    // mmi_MakeBidClick.
    auto& bill = static_cast<BillWindow&>(window);
    QTabBar* bar = bill.pgc_Main->tabBar();
    // Switching to the assessment page by clicking its tab before the reason-input button is
    // pressed.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tv::bill::kAssessmentPage).center());
    bill.sbtn_ReasonInput->click();
}

// Every write follows one order: hold, the action (answered No), stopped plus a check that the
// entry is still there, then the same action again (answered Yes after release).
const HeldWriteCase kHeldWrites[] = {
    {.name = "AlternativeItemSaved",
     .spec = tv::test::AlterBidSpec,
     .open = &Tfrm_XQB_Bid_Main::mmi_AlterBidClick,
     .write =
         [](QWidget& window, const HeldWriteSteps& steps) {
             // Name and memo are typed before the hold, so the only write that meets the held
             // database is the save.
             steps.dialogs->OnModal<Tfrm_AlterMaster>([&](Tfrm_AlterMaster& d) -> std::optional<int> {
                 d.edt_Name->setText(QStringLiteral("지붕 대안"));
                 d.mem_Memo->setPlainText(QStringLiteral("경량 지붕"));
                 steps.hold();
                 d.sbtn_Save->click();
                 steps.stopped();
                 // The refused save leaves the dialog unaccepted, so it is still open with its
                 // text for the second save.
                 EXPECT_EQ(d.result(), QDialog::Rejected);
                 EXPECT_EQ(d.edt_Name->text(), QStringLiteral("지붕 대안"));
                 EXPECT_EQ(d.mem_Memo->toPlainText(), QStringLiteral("경량 지붕"));
                 d.sbtn_Save->click();
                 // The result after the second save becomes the modal result of the append
                 // button's run.
                 return d.result();
             });
             static_cast<Tfrm_AlterBid&>(window).sbtn_Append_AlterMaster->click();
         },
     .storedSql = "SELECT COUNT(*) FROM Alternative_Master WHERE AM_Name = '지붕 대안'",
     .stored = 1},
    {.name = "SubcontractDeleted",
     .spec = SubcontractSpec,
     .open = &Tfrm_XQB_Bid_Main::mmi_MakeIncidentalClick,
     .write =
         [](QWidget& window, const HeldWriteSteps& steps) {
             // The subcontract window opened on SubcontractSpec, where master 1 is selected.
             auto& w = static_cast<Tfrm_IncidentalBid&>(window);
             steps.hold();
             w.sbtn_DeleteInciBid->click();
             steps.stopped();
             // The refused delete keeps master 1 selected; after the stored delete no subcontract
             // is selected.
             EXPECT_EQ(w.CurrentSubcontract(), QStringLiteral("1"));
             w.sbtn_DeleteInciBid->click();
             EXPECT_EQ(w.CurrentSubcontract(), QString());
         },
     .storedSql = "SELECT COUNT(*) FROM Incidental_Master",
     .stored = 0},
    {.name = "SubcontractWorkbookImported",
     .spec = SubcontractSpec,
     .open = &Tfrm_XQB_Bid_Main::mmi_MakeIncidentalClick,
     .write =
         [](QWidget& window, const HeldWriteSteps& steps) {
             // The workbook holds the price 0; the price typed after it is what the import replaces.
             auto& w = static_cast<Tfrm_IncidentalBid&>(window);
             // The directory and the workbook in it are removed when the lambda returns, after
             // both imports have read it.
             QTemporaryDir dir;
             const QString sheet = dir.filePath(QStringLiteral("부대입찰내역_거푸집.xlsx"));
             // Every file question gets this path: the export writes the workbook there and each
             // import reads it back.
             steps.dialogs->AlwaysAnswer(sheet);
             w.sbtn_ExportToExcel->click();
             tv::grid::GridModel& g = w.advcg_InciDetail->grid();
             const int row = g.findRow(g.columnIndex(QStringLiteral("BD_DetailCd")), QStringLiteral("300"));
             // The 700 is only committed to the grid, not stored, so seeing it still there proves
             // the refused import changed nothing on screen.
             ASSERT_TRUE(g.commitEdit(g.columnIndex(QStringLiteral("qz_TPrice")), row, QStringLiteral("700")));
             steps.hold();
             w.sbtn_ImportFromExcel->click();
             steps.stopped();
             EXPECT_EQ(g.cell(QStringLiteral("qz_TPrice"), row), QStringLiteral("700"));
             w.sbtn_ImportFromExcel->click();
             // Three questions: one for the export and one for each of the two import clicks.
             EXPECT_EQ(steps.dialogs->asked.size(), 3u);  // the file is asked once per click
         },
     .storedSql = "SELECT CAST(ID_TPrice AS INTEGER) FROM Incidental_Detail WHERE BD_DetailCd = 300",
     .stored = 0},
    {.name = "ProvidedMaterialMarked",
     .spec = SubcontractSpec,
     .open = &Tfrm_XQB_Bid_Main::mmi_MakeIncidentalClick,
     .write =
         [](QWidget& window, const HeldWriteSteps& steps) {
             // The edit dialog, with the provided-material box checked, marks the double-clicked
             // row; the refused mark leaves ID_Remark empty, the stored one shows "사급".
             steps.dialogs->OnModal<Tfrm_MakeIncidentalBid>([&](Tfrm_MakeIncidentalBid& d) -> std::optional<int> {
                 d.show();
                 d.SelectNode(QStringLiteral("200"));
                 d.cb_ProvCheck->setChecked(true);
                 const tv::grid::GridModel& g = d.advcg_BidDetail->grid();
                 const int row = g.findRow(g.columnIndex(QStringLiteral("BD_DetailCd")), QStringLiteral("300"));
                 steps.hold();
                 // The slot is called directly with the row index rather than through a mouse
                 // double-click.
                 d.advcg_BidDetailDblClick(row);
                 steps.stopped();
                 EXPECT_EQ(g.cell(QStringLiteral("ID_Remark"), row), QString());
                 d.advcg_BidDetailDblClick(row);
                 EXPECT_EQ(g.cell(QStringLiteral("ID_Remark"), row), QStringLiteral("사급"));
                 return 0;
             });
             static_cast<Tfrm_IncidentalBid&>(window).sbtn_EditInciBid->click();
         },
     .storedSql = "SELECT CAST(ID_Kind AS INTEGER) FROM Incidental_Detail WHERE BD_DetailCd = 300",
     .stored = 8},
    {.name = "AlternativeBillImported",
     .spec = tv::test::AlterBidSpec,
     .open = &Tfrm_XQB_Bid_Main::mmi_AlterBidClick,
     .write =
         [](QWidget& window, const HeldWriteSteps& steps) {
             // Imports a tab-separated bill text file into the alternative window; the refused
             // import leaves the grid's row count as it was, the retry leaves 3 rows.
             auto& w = static_cast<Tfrm_AlterBid&>(window);
             QTemporaryDir dir;
             const QString file = dir.filePath(QStringLiteral("대안입찰내역_지하.txt"));
             // The file is written in CP949: two header lines, then a group row marked "01*" and
             // one item row under it.
             WriteFile(file, tv::text::ToCp949(QStringLiteral("h1\nh2\n01*\t\t기초\t\t식\t2\t\t\t\t\n"
                                                              "01\t\t거푸집\t\tm2\t3\t100\t0\t0\t100\n")));
             steps.dialogs->AlwaysAnswer(file);
             const tv::grid::GridModel& bill = w.advcg_AlterDetail->grid();
             const int rows = bill.rowCount();
             steps.hold();
             w.sbtn_Load_AlterBid->click();
             steps.stopped();
             EXPECT_EQ(bill.rowCount(), rows);
             w.sbtn_Load_AlterBid->click();
             EXPECT_EQ(bill.rowCount(), 3);
         },
     .storedSql = "SELECT COUNT(*) FROM Alternative_Detail WHERE AM_Cd = 100",
     .stored = 16},
    {.name = "ReasonPaperDeleted",
     .spec = ReasonSpec,
     .open = &Tfrm_XQB_Bid_Main::mmi_MakeBidClick,
     .write =
         [](QWidget& window, const HeldWriteSteps& steps) {
             // The editor's list shows paper 1 in row 1 until the delete is stored, then that cell
             // is empty.
             InReasonEditor(window, steps, [&](Tfrm_ReasonPaper_Ver5& editor) {
                 tv::grid::GridModel& list = editor.agrd_Resonpaper->grid();
                 steps.hold();
                 editor.sbtn_Delete->click();
                 steps.stopped();
                 EXPECT_EQ(list.cell(QStringLiteral("BR_No"), 1), QStringLiteral("1"));
                 editor.sbtn_Delete->click();
                 EXPECT_EQ(list.cell(QStringLiteral("BR_No"), 1), QString());
             });
         },
     .storedSql = "SELECT COUNT(*) FROM Bid_ReasonPaper",
     .stored = 0},
    {.name = "ProofAdded",
     .spec = ReasonSpec,
     .open = &Tfrm_XQB_Bid_Main::mmi_MakeBidClick,
     .write =
         [](QWidget& window, const HeldWriteSteps& steps) {
             // The picture must exist before the image-open button asks for it, since the same
             // answered path is then shown in edt_ImgPath.
             QTemporaryDir dir;
             const QString picture = dir.filePath(QStringLiteral("영수증.jpg"));
             WriteFile(picture, tv::test::JpegBytes());
             steps.dialogs->AlwaysAnswer(picture);
             // Registered before InReasonEditor runs, because the proof dialog opens from inside
             // the reason editor's own modal run.
             steps.dialogs->OnModal<Tfrm_ProofSave_Ver5>([&](Tfrm_ProofSave_Ver5& d) -> std::optional<int> {
                 d.sbtn_ImageOpen->click();
                 d.edt_PTitle->setText(QStringLiteral("자재 영수증"));
                 steps.hold();
                 d.sbtn_Save->click();
                 steps.stopped();
                 // Result 0 after the refused save: the dialog stayed open, and title and picture
                 // path are kept for the retry.
                 EXPECT_EQ(d.result(), 0);
                 EXPECT_EQ(d.edt_PTitle->text(), QStringLiteral("자재 영수증"));
                 EXPECT_EQ(d.edt_ImgPath->text(), picture);
                 d.sbtn_Save->click();
                 return d.result();
             });
             InReasonEditor(window, steps,
                            [](Tfrm_ReasonPaper_Ver5& editor) { editor.tbs_Proof->sbtn_ProofAdd->click(); });
         },
     .storedSql = "SELECT COUNT(*) FROM Bid_Proof WHERE BP_ProofName = '자재 영수증'",
     .stored = 1,
     .proofDatabase = true},
    {.name = "VatCorrected",
     .spec = CostSpec,
     .open = &Tfrm_XQB_Bid_Main::mmi_CostAccountClick,
     .write =
         [](QWidget& window, const HeldWriteSteps& steps) {
             // The plus button changes the proposed tax; the label text is kept so the refused
             // confirm can be shown to leave it unchanged.
             steps.dialogs->OnModal<Tfrm_Revision>([&](Tfrm_Revision& d) -> std::optional<int> {
                 d.sbtn_Plus->click();
                 const QString corrected = d.lbl_NewTax->text();
                 steps.hold();
                 d.sbtn_Confirm->click();
                 steps.stopped();
                 EXPECT_EQ(d.result(), QDialog::Rejected);
                 EXPECT_EQ(d.lbl_NewTax->text(), corrected);
                 d.sbtn_Confirm->click();
                 return d.result();
             });
             // The cost-account window for CostSpec; the revision button runs the dialog handled
             // above.
             static_cast<CostAccountWindow&>(window).sbtn_Revision->click();
         },
     .storedSql = "SELECT CAST(BD_TCost AS INTEGER) FROM Bid_Detail WHERE BD_Kind = '6' AND BD_Name = '부가가치세'",
     .stored = 97732133},
};

// Parameterized over kHeldWrites; RegisterProgramWindows makes the main menu's commands create the
// program's real windows.
class HeldWriteTest : public RoadTest, public ::testing::WithParamInterface<HeldWriteCase> {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        RegisterProgramWindows();
    }
};

}  // namespace

TEST_P(HeldWriteTest, AsksToTryAgainKeepsTheEntryAndStoresItOnceLetGo) {
    const HeldWriteCase& c = GetParam();
    // Start gives the main window the test drives.
    Tfrm_XQB_Bid_Main& main = Start();
    // The bid file is built from the case's spec and opened; the later checks need its connection.
    main.OpenBidFile(MakeBid(QStringLiteral("held.bid"), c.spec()));
    ASSERT_TRUE(main.BidConnected());
    (main.*c.open)();
    ASSERT_FALSE(main.ChildForms().isEmpty());
    // The window that command opened is the last child form; the write casts it to its own window
    // class.
    QPointer<QWidget> window = main.ChildForms().constLast();

    // Only messages with exactly this text are treated as the held-write question; every other
    // message keeps the answer of the handler below.
    const QString question = AsShown(tv::data::HeldWriteQuestion());
    // Empty until hold() takes the file; reset() lets it go.
    std::optional<tv::test::HeldDatabase> held;
    int asked = 0;
    // Setting an empty handler returns the one installed before, which is kept so it can still see
    // every message and be put back at the end.
    const tv::shell::MessageHandler below = tv::shell::SetMessageHandler({});
    tv::shell::SetMessageHandler([&](const tv::shell::MessageRequest& r) {
        // The handler below runs first for every message, so it still records it even when its
        // answer is overridden.
        const MsgAnswer given = below(r);
        if (r.text != question) return given;
        // First ask: No, with the file still held so stopped() can see that; second ask: the hold
        // is dropped first, so the retry finds the file free.
        if (++asked == 1) return MsgAnswer::No;
        held.reset();  // the other program lets go
        return MsgAnswer::Yes;
    });
    // Read on the program's own connection, as it reads while the other program holds the file.
    const auto value = [&] {
        // Over the program's own connection: a read that still works while the file is held, so
        // stopped() can compare values before the release.
        tv::db::Query q(c.proofDatabase ? main.Bid()->dm.ADOConn2 : main.Bid()->dm.ADOConn);
        q.SetSQL(QString::fromUtf8(c.storedSql));
        q.Open();
        // The first column of the first row: a count, price or kind, depending on the case.
        return q.FieldByIndex(0).Value();
    };
    // Set by hold(), just before the first try, so it reflects what the window had already stored.
    QVariant before;
    tv::test::DialogCapture dialogs;
    const HeldWriteSteps steps{.hold =
                                   [&] {
                                       before = value();
                                       // Cleared here so the error check at the end sees only
                                       // messages from the held write onward.
                                       messages.shown.clear();
                                       // The proof database for the proof case, the work file
                                       // otherwise; ASSERT_TRUE inside a lambda returns only from
                                       // the lambda.
                                       held.emplace(c.proofDatabase ? main.Bid()->ProofFilePath : main.WorkFilePath());
                                       ASSERT_TRUE(held->Held());
                                   },
                               .stopped =
                                   [&] {
                                       // One question asked, the file still held, and the value
                                       // unchanged: the refused try stored nothing.
                                       EXPECT_EQ(asked, 1);
                                       EXPECT_TRUE(held);
                                       EXPECT_EQ(value(), before);
                                   },
                               .dialogs = &dialogs};
    // The write runs with the steps and the dialog capture; the handler above answers the question
    // it raises.
    c.write(*window, steps);
    // The handler below is put back before the checks, so a failing check leaves no handler of
    // this test installed.
    tv::shell::SetMessageHandler(below);

    // The retry asked again and the second answer released the file.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(held);
    EXPECT_EQ(value().toLongLong(), c.stored.toLongLong());
    // Guards against a case whose value was already the stored one before the write.
    EXPECT_NE(before.toLongLong(), c.stored.toLongLong());
    // Neither try may have shown an error; the message text is added to a failure.
    for (const tv::shell::MessageRequest& r : messages.shown)
        EXPECT_NE(r.kind, tv::shell::MsgKind::Error) << r.text.toStdString();
}

// One test per window family, each named after its case.
INSTANTIATE_TEST_SUITE_P(EachWindowFamily, HeldWriteTest, ::testing::ValuesIn(kHeldWrites),
                         [](const ::testing::TestParamInfo<HeldWriteCase>& info) {
                             return std::string(info.param.name);
                         });
