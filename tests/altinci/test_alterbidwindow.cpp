// The alternative-bid window wired to its rules: item list, bill and sundry grids, the import,
// the item dialog, deletion, the sundry panel's edits and both printouts.
#include "altinci/RegisterAlterWindows.h"
#include "altinci/u_frm_AlterBid.h"
#include "altinci/u_frm_AlterMaster.h"
#include "bill/rpt_qrpt_BidDetail.h"
#include "bill/rpt_qrpt_BidDetailLME.h"
#include "bill/rpt_qrpt_FirstPage.h"
#include "data/ErrorText.h"
#include "data/altinci/AlterSundry.h"
#include "dialogs/WindowRegistry.h"
#include "platform/grid/GridView.h"
#include "platform/report/Printing.h"
#include "platform/shell/Messages.h"
#include "platform/text/Cp949.h"
#include "support/AlterBidSpec.h"
#include "support/DialogCapture.h"
#include "support/GridTexts.h"
#include "support/MessageCapture.h"
#include "support/OpenedBid.h"

#include "ExternalTools.h"
#include "HeldDatabase.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using tv::grid::GridModel;
using tv::test::MessageCapture;

// The window on a built bid, created by its registered factory in an MDI area.
class AlterWindow : public testing::Test {
protected:
    // Registers the window factories, opens the bid described by `spec`, shows and activates the
    // host window, then builds the window through the factory registered as "Tfrm_AlterBid" and
    // shows it maximized in the MDI area. Its ASSERTs return from Open alone, so a test that calls
    // it goes on even when `w` was not set.
    void Open(const tv::test::BidSpec& spec = tv::test::AlterBidSpec()) {
        RegisterAlterWindows();
        bid_ = std::make_unique<tv::test::OpenedBid>(spec);
        mdi_ = new QMdiArea;
        main_.setCentralWidget(mdi_);
        main_.resize(1400, 900);
        main_.show();
        main_.activateWindow();
        // An inactive host only records a failure, and the window is still built.
        if (!tv::test::WaitForWindowActive(&main_)) ADD_FAILURE() << "host window not active";
        const ChildFormFactory factory = ChildFormFactoryOf(QStringLiteral("Tfrm_AlterBid"));
        ASSERT_TRUE(factory);
        w = dynamic_cast<Tfrm_AlterBid*>(factory(**bid_));
        // dynamic_cast gives null when the factory builds some other widget type, and this
        // assertion stops Open there.
        ASSERT_NE(w, nullptr);
        mdi_->addSubWindow(w);
        w->showMaximized();
        mdi_->setActiveSubWindow(w);
    }
    // Deletes the subwindows, and with them the window each one wraps, while bid_ still exists.
    // The members are destroyed later in reverse order, bid_ before main_, so without this step
    // the window would outlive its bid. mdi_ is null only when Open never ran.
    void TearDown() override {
        if (mdi_)
            for (QMdiSubWindow* s : mdi_->subWindowList()) delete s;
    }

    GridModel& Items() { return w->advcg_AlterMaster->grid(); }
    GridModel& Bill() { return w->advcg_AlterDetail->grid(); }
    GridModel& Sundry() { return w->advcg_SundryExpenses->grid(); }
    // Value and Exec run SQL on the opened bid's database: tests read stored rows with one and
    // plant failing triggers with the other.
    QString Value(const QString& sql) { return bid_->Value(sql); }
    void Exec(const QString& sql) { bid_->Exec(sql); }

    // Runs `act` on the item dialog once it is shown modally.
    static void OnDialog(std::function<void(Tfrm_AlterMaster&)> act) {
        // Zero delay holds the call until an event loop runs, which happens while the dialog
        // opened by the following click is modal. If the active modal widget is not a
        // Tfrm_AlterMaster by then, the test fails and `act` is skipped.
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<Tfrm_AlterMaster*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no item dialog";
                return;
            }
            act(*d);
        });
    }

    // Declared first so it is destroyed last; it owns mdi_ once mdi_ is set as its central widget.
    QMainWindow main_;
    QMdiArea* mdi_ = nullptr;
    std::unique_ptr<tv::test::OpenedBid> bid_;
    // Not owned here: its MDI subwindow owns it, and TearDown frees it.
    Tfrm_AlterBid* w = nullptr;
    // Holds the import files and PDFs, and is removed together with the fixture.
    QTemporaryDir dir_;
};

// Row 0 of each grid is its fixed header, so three item rows are two items, four bill rows are
// three lines and fifteen sundry rows are fourteen entries.
TEST_F(AlterWindow, ShowsTheItemsTheFirstBillAndItsSundryRows) {
    Open();
    EXPECT_EQ(w->windowTitle(), "대안입찰");
    EXPECT_EQ(Items().rowCount(), 3);
    EXPECT_EQ(Items().cell("qz_PartName", 1), "건축");
    EXPECT_EQ(Items().cell("AM_Name", 2), "교량 대안");
    ASSERT_EQ(Bill().rowCount(), 4);
    // Row 1 is a level-1 heading of quantity 1, bold and with an empty qz_TCost. The row-2 line is
    // indented by two spaces and shows its AD_TCost 4500 as 4,500.
    EXPECT_EQ(Bill().cell("qz_Level", 1), "1");
    EXPECT_EQ(Bill().cell("qz_Qty", 1), "1");
    EXPECT_EQ(Bill().cell("qz_TCost", 1), "");
    EXPECT_TRUE(Bill().cellStyle(Bill().columnIndex("AD_Name"), 1).bold);
    EXPECT_EQ(Bill().cell("AD_Name", 2), "  거푸집");
    EXPECT_EQ(Bill().cell("qz_TCost", 2), "4,500");
    EXPECT_EQ(Bill().cell("AD_TCost", 2), "4500");
    EXPECT_FALSE(Bill().cellStyle(Bill().columnIndex("AD_Name"), 2).bold);
    // The highlight follows the current row: it starts on row 1, moves to row 2 and leaves row 1.
    const QColor highlight(208, 237, 249);
    EXPECT_EQ(Bill().cellStyle(Bill().columnIndex("AD_Name"), 1).background, highlight);
    Bill().setCurrentRow(2);
    EXPECT_EQ(Bill().cellStyle(Bill().columnIndex("AD_Name"), 2).background, highlight);
    EXPECT_NE(Bill().cellStyle(Bill().columnIndex("AD_Name"), 1).background, highlight);
    EXPECT_EQ(Sundry().rowCount(), 15);
    EXPECT_EQ(Sundry().cell("qz_SundryPos", 1), "순공사원가/노");
    EXPECT_EQ(Sundry().cell("qz_Formula", 14), "총합계의");
    EXPECT_EQ(Sundry().cell("qz_Rate", 14), "10%");
    EXPECT_TRUE(w->sbtn_SpecPrint->isEnabled());
    EXPECT_TRUE(w->sbtn_DeleteSundryExpenses->isEnabled());

    // Another item: both grids follow.
    Items().setCurrentRow(2);
    // The second item has no bill lines and no sundry rows, so each grid keeps one blank row and
    // the sundry delete button turns off.
    EXPECT_EQ(Bill().rowCount(), 2);
    EXPECT_EQ(Bill().cell("AD_DetailCd", 1), "");
    EXPECT_EQ(Sundry().cell("AD_DetailCd", 1), "");
    EXPECT_FALSE(w->sbtn_DeleteSundryExpenses->isEnabled());
    Items().setCurrentRow(1);
    // Reloading the first item puts the highlight back on its first row.
    EXPECT_EQ(Bill().cellStyle(Bill().columnIndex("AD_Name"), 1).background, highlight);

    // Each click toggles the sundry panel and swaps the button's caption between its open and
    // close texts.
    w->sbtn_SundryExpenses->click();
    EXPECT_TRUE(w->pnl_SundryExpenses->isHidden());
    EXPECT_EQ(w->sbtn_SundryExpenses->text(), "제잡비화면 열기");
    w->sbtn_SundryExpenses->click();
    EXPECT_FALSE(w->pnl_SundryExpenses->isHidden());
    EXPECT_EQ(w->sbtn_SundryExpenses->text(), "제잡비화면 닫기");
}

// Every place and base the lists offer shows whole in its column, as do the rows shown.
TEST_F(AlterWindow, SundryPlacesAndBasesShowWhole) {
    // Codes 1 to 6 give every text the place and base lists offer. Each column must be at least as
    // wide as its widest text, and CutTexts must find no shown cell cut off.
    Open();
    QStringList places, bases;
    for (int code = 1; code <= 6; ++code) {
        places << tv::altinci::AlterSundryPlaceText(QString::number(code));
        bases << tv::altinci::AlterSundryBaseText(code);
    }
    EXPECT_GE(Sundry().columnWidth(Sundry().columnIndex("qz_SundryPos")), w->advcg_SundryExpenses->textsWidth(places));
    EXPECT_GE(Sundry().columnWidth(Sundry().columnIndex("qz_Formula")), w->advcg_SundryExpenses->textsWidth(bases));
    EXPECT_EQ(tv::test::CutTexts(*w->advcg_SundryExpenses), QStringList());
}

TEST_F(AlterWindow, WithoutItemsOnlyAddingIsOffered) {
    // Clearing both lists gives a bid with no items. It keeps one blank item row, only adding is
    // enabled, and modify, import, delete and both prints are disabled.
    tv::test::BidSpec spec = tv::test::AlterBidSpec();
    spec.altMasters.clear();
    spec.altDetails.clear();
    Open(spec);
    EXPECT_EQ(Items().rowCount(), 2);
    EXPECT_TRUE(w->sbtn_Append_AlterMaster->isEnabled());
    for (QToolButton* b : {w->sbtn_Modify_AlterMaster, w->sbtn_Load_AlterBid, w->sbtn_DeleteAlterDetail,
                           w->sbtn_SpecPrint, w->sbtn_FirstPagePrint})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(AlterWindow, ImportReplacesTheBillAndABadFileKeepsIt) {
    Open();
    const QString head = QStringLiteral("h1\nh2\n");
    // Writes the two header lines and then `body`, encoded as CP949, and returns the path for the
    // file dialog to answer.
    auto file = [&](const QString& name, const QString& body) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tv::text::ToCp949(head + body));
        return path;
    };
    MessageCapture boxes;
    tv::test::DialogCapture dialogs;
    // The bad line is the file's fourth, the second after the two header lines, and the message
    // names it. The bill and the 17 stored rows of item 100 stay as they were.
    dialogs.AnswerFile(file("대안입찰내역_나쁨.txt", "01*\t\t기초\t\t식\t2\t\t\t\t\n0101\t\t거푸집\t\tm2\t3\n"));
    w->sbtn_Load_AlterBid->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("4번째 줄")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(Bill().rowCount(), 4);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Alternative_Detail WHERE AM_Cd = 100"), "17");

    // A good file replaces the bill with its heading and one line without another message, and the
    // sundry grid's first row is then code 300.
    dialogs.AnswerFile(
        file("대안입찰내역_좋음.txt", "01*\t\t기초\t\t식\t2\t\t\t\t\n01\t\t거푸집\t\tm2\t3\t100\t0\t0\t100\n"));
    w->sbtn_Load_AlterBid->click();
    EXPECT_EQ(boxes.shown.size(), 1u);
    ASSERT_EQ(Bill().rowCount(), 3);
    EXPECT_EQ(Bill().cell("AD_Name", 2), "  거푸집");
    EXPECT_EQ(Bill().cell("AD_TCost", 1), "600");
    EXPECT_EQ(Sundry().cell("AD_DetailCd", 1), "300");

    // A cancelled file dialog answers an empty path, which shows no message and changes nothing.
    dialogs.AnswerFile({});  // cancelled: nothing happens
    w->sbtn_Load_AlterBid->click();
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(AlterWindow, ItemDialogAddsModifiesAndRefusesBlanks) {
    Open();
    MessageCapture boxes;
    // The dialog opens on the first part. A name of only spaces counts as blank. Each refused save
    // shows one warning and leaves the dialog open: first for the name, then for the empty memo.
    OnDialog([](Tfrm_AlterMaster& d) {
        EXPECT_EQ(d.windowTitle(), "대안입찰 목록정보");
        EXPECT_EQ(d.cb_PartCd->currentIndex(), 0);
        d.edt_Name->setText("   ");
        d.sbtn_Save->click();  // refused, the dialog stays
        EXPECT_TRUE(d.isVisible());
        d.edt_Name->setText("옹벽 대안");
        d.sbtn_Save->click();
        EXPECT_TRUE(d.isVisible());
        d.cb_PartCd->setCurrentIndex(5);
        d.mem_Memo->setPlainText("보강토");
        d.sbtn_Save->click();
    });
    // The click returns once the dialog closes after the third save.
    w->sbtn_Append_AlterMaster->click();
    EXPECT_EQ(boxes.Texts(), QStringList({"대안입찰 명칭을 입력하지 않았습니다.", "메모 항목을 입력하지 않았습니다."}));
    EXPECT_EQ(boxes.shown[0].title, "경고");
    // The new item gets code 400 after items 100 and 300, becomes current, shows the part chosen
    // at index 5 and has no bill lines yet.
    ASSERT_EQ(Items().rowCount(), 4);
    EXPECT_EQ(Items().currentRow(), 3);
    EXPECT_EQ(Items().cell("AM_Cd", 3), "400");
    EXPECT_EQ(Items().cell("qz_PartName", 3), "조경");
    EXPECT_EQ(Bill().cell("AD_DetailCd", 1), "");

    Items().setCurrentRow(1);
    // Modifying keeps the row current and keeps its bill of four rows.
    OnDialog([](Tfrm_AlterMaster& d) {
        EXPECT_EQ(d.edt_Name->text(), "지하주차장 대안");
        d.edt_Name->setText("지하주차장 대안 2");
        d.sbtn_Save->click();
    });
    w->sbtn_Modify_AlterMaster->click();
    EXPECT_EQ(Items().cell("AM_Name", 1), "지하주차장 대안 2");
    EXPECT_EQ(Items().currentRow(), 1);
    EXPECT_EQ(Bill().rowCount(), 4);
}

TEST_F(AlterWindow, FailedItemSaveKeepsTheDialogOpen) {
    Open();
    // A temporary trigger aborts every insert into Alternative_Master, so the save fails inside
    // the dialog.
    Exec(
        "CREATE TEMP TRIGGER no_items BEFORE INSERT ON Alternative_Master BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    MessageCapture boxes;
    bool stayed = false;
    OnDialog([&](Tfrm_AlterMaster& d) {
        d.edt_Name->setText("새 대안");
        d.mem_Memo->setPlainText("메모");
        d.sbtn_Save->click();
        // Read before cancelling: the failed save left the dialog shown.
        stayed = d.isVisible();
        d.sbtn_Cancel->click();
    });
    w->sbtn_Append_AlterMaster->click();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // One error box appears, and the list is unchanged with row 1 still current.
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Error : ")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(Items().rowCount(), 3);
    EXPECT_EQ(Items().currentRow(), 1);
}

TEST_F(AlterWindow, DeletingAnItemAsksFirst) {
    Open();
    MessageCapture boxes;
    // The first question is answered Cancel, so the message is shown and nothing is deleted.
    boxes.answers.push_back(tv::shell::MsgAnswer::Cancel);
    w->sbtn_DeleteAlterDetail->click();
    EXPECT_EQ(boxes.Texts(), QStringList({"대안입찰내역을 지우시겠습니까?"}));
    EXPECT_EQ(Items().rowCount(), 3);
    Items().setCurrentRow(2);  // the list still reloads after a cancelled delete
    EXPECT_EQ(Bill().cell("AD_DetailCd", 1), "");
    Items().setCurrentRow(1);
    EXPECT_EQ(Bill().cell("AD_DetailCd", 1), "100");

    // This click removes the current item 100 with all its Alternative_Detail rows, which leaves
    // item 300 in row 1.
    w->sbtn_DeleteAlterDetail->click();
    EXPECT_EQ(Items().rowCount(), 2);
    EXPECT_EQ(Items().cell("AM_Cd", 1), "300");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Alternative_Detail WHERE AM_Cd = 100"), "0");
    // Deleting the last item leaves one blank row; delete turns off and adding stays on.
    w->sbtn_DeleteAlterDetail->click();
    EXPECT_EQ(Items().cell("AM_Cd", 1), "");
    EXPECT_FALSE(w->sbtn_DeleteAlterDetail->isEnabled());
    EXPECT_TRUE(w->sbtn_Append_AlterMaster->isEnabled());
}

TEST_F(AlterWindow, SundryRowsAreAddedAndRemoved) {
    Open();
    MessageCapture boxes;
    Sundry().setCurrentRow(3);  // 600 (산재보험료 is 500)
    ASSERT_EQ(Sundry().cell("AD_DetailCd", 3), "600");
    // Called directly rather than through the button. The new row goes below the current one,
    // becomes current and takes code 650. Its stored AD_Kind, AD_Class and AD_Level join to 6S1.
    w->sbtn_InsertSundryExpensesClick();
    EXPECT_EQ(Sundry().rowCount(), 16);
    EXPECT_EQ(Sundry().currentRow(), 4);
    EXPECT_EQ(Sundry().cell("AD_DetailCd", 4), "650");
    EXPECT_EQ(
        Value("SELECT AD_Kind || AD_Class || AD_Level FROM Alternative_Detail WHERE AM_Cd = 100 AND AD_DetailCd = 650"),
        "6S1");

    // Answered No, the row stays. The next delete goes ahead, and its question quotes the new
    // row's empty name.
    boxes.answers.push_back(tv::shell::MsgAnswer::No);
    w->sbtn_DeleteSundryExpenses->click();
    EXPECT_EQ(Sundry().rowCount(), 16);
    w->sbtn_DeleteSundryExpenses->click();
    EXPECT_EQ(boxes.Texts().last(), "''를 지우시겠습니까?");
    EXPECT_EQ(Sundry().rowCount(), 15);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Alternative_Detail WHERE AM_Cd = 100 AND AD_DetailCd = 650"), "0");

    // The item without sundry rows: the first added row takes the next code.
    Items().setCurrentRow(2);
    w->sbtn_InsertSundryExpenses->click();
    EXPECT_EQ(Sundry().cell("AD_DetailCd", 1), "100");
    EXPECT_TRUE(w->sbtn_DeleteSundryExpenses->isEnabled());
    // Deleting that row brings back the blank row and turns delete off again.
    w->sbtn_DeleteSundryExpenses->click();
    EXPECT_EQ(Sundry().cell("AD_DetailCd", 1), "");
    EXPECT_FALSE(w->sbtn_DeleteSundryExpenses->isEnabled());
}

TEST_F(AlterWindow, SundryEditsAreStoredAndShownAsStored) {
    Open();
    MessageCapture boxes;
    GridModel& g = Sundry();
    // Typed as a user types: "5%" in the rate cell.
    g.setCurrentCell(g.columnIndex("qz_Rate"), 2);
    // F2 opens the cell editor, which takes focus. Keys then go to the focus widget and Return
    // commits, so the rate 5% is stored in AD_Qty as 5.
    w->advcg_SundryExpenses->setFocus();
    QTest::keyClick(w->advcg_SundryExpenses, Qt::Key_F2);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    for (QChar ch : QString("5%")) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(g.cell("qz_Rate", 2), "5%");
    EXPECT_EQ(Value("SELECT AD_Qty FROM Alternative_Detail WHERE AM_Cd = 100 AND AD_DetailCd = 500"), "5");

    // The cost is shown with thousands separators and stored as a real in both AD_TCost and
    // AD_TPrice.
    EXPECT_TRUE(g.commitEdit(g.columnIndex("qz_TCost"), 2, "1234567"));
    EXPECT_EQ(g.cell("qz_TCost", 2), "1,234,567");
    EXPECT_EQ(
        Value("SELECT AD_TCost || '/' || AD_TPrice FROM Alternative_Detail WHERE AM_Cd = 100 AND AD_DetailCd = 500"),
        "1234567.0/1234567.0");

    // Combo choices are stored at once. Base index 6 is stored as 6, but place index 4 is also
    // stored as 6, so the place list index is not the stored code.
    g.chooseComboItem(g.columnIndex("qz_Formula"), 2, 6);
    EXPECT_EQ(Value("SELECT AD_SumPQty FROM Alternative_Detail WHERE AM_Cd = 100 AND AD_DetailCd = 500"), "6");
    g.chooseComboItem(g.columnIndex("qz_SundryPos"), 2, 4);
    EXPECT_EQ(Value("SELECT AD_SundryPos FROM Alternative_Detail WHERE AM_Cd = 100 AND AD_DetailCd = 500"), "6");
    EXPECT_TRUE(boxes.shown.empty());

    // Text that is not a rate is refused with one message, and the cell keeps 5%.
    EXPECT_FALSE(g.commitEdit(g.columnIndex("qz_Rate"), 2, "abc"));
    EXPECT_EQ(g.cell("qz_Rate", 2), "5%");
    ASSERT_EQ(boxes.shown.size(), 1u);

    // A save that fails says so, and the row shows what the database holds.
    Exec("CREATE TEMP TRIGGER frozen BEFORE UPDATE ON Alternative_Detail BEGIN SELECT RAISE(ABORT, 'locked'); END");
    // With every update aborted, the name edit fails with an error box and the cell shows the
    // stored name again. A failed combo choice likewise shows the stored base text.
    EXPECT_FALSE(g.commitEdit(g.columnIndex("AD_Name"), 2, "바뀐 이름"));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.startsWith("Error : "));
    EXPECT_EQ(g.cell("AD_Name", 2), "산재보험료");
    g.chooseComboItem(g.columnIndex("qz_Formula"), 2, 1);
    EXPECT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(g.cell("qz_Formula", 2), "재료비의");
}

// Another program holds the database: the sundry row's save asks whether to try again; declined,
// nothing is stored and the cell keeps its value; tried again once the hold is gone, it is stored.
TEST_F(AlterWindow, AHeldSundrySaveIsOfferedAgain) {
    Open();
    // Another connection holds the bid file until LetGo is called.
    tv::test::HeldDatabase other(bid_->path);
    ASSERT_TRUE(other.Held());
    QStringList asked;
    // Installs a handler that records each question and declines. SetMessageHandler returns the
    // previous handler, which is restored at the end.
    const auto answer = tv::shell::SetMessageHandler([&](const tv::shell::MessageRequest& r) {
        asked << r.text;
        return tv::shell::MsgAnswer::No;
    });
    GridModel& g = Sundry();
    EXPECT_FALSE(g.commitEdit(g.columnIndex("AD_Name"), 2, "바뀐 이름"));
    QString question = tv::data::HeldWriteQuestion();
    // The question is the held-write text with each carriage return turned into a newline.
    EXPECT_EQ(asked, QStringList{question.replace(u'\r', u'\n')});
    EXPECT_EQ(g.cell("AD_Name", 2), "산재보험료");

    // The handler releases the hold while asking and answers Yes, so one retry stores the edit
    // after exactly one more question.
    tv::shell::SetMessageHandler([&](const tv::shell::MessageRequest& r) {
        asked << r.text;
        other.LetGo();  // the other program lets go
        return tv::shell::MsgAnswer::Yes;
    });
    EXPECT_TRUE(g.commitEdit(g.columnIndex("AD_Name"), 2, "바뀐 이름"));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(g.cell("AD_Name", 2), "바뀐 이름");
    EXPECT_EQ(Value("SELECT AD_Name FROM Alternative_Detail WHERE AM_Cd = 100 AND AD_DetailCd = 500"), "바뀐 이름");
    tv::shell::SetMessageHandler(answer);
}

TEST_F(AlterWindow, PrintoutsOfTheCurrentItem) {
    tv::test::BidSpec spec = tv::test::AlterBidSpec();
    // Input type 0 gives the plain bill report; type 1 in the next test gives the split-price
    // bill.
    spec.InputType("0");
    Open(spec);
    const auto bill = w->MakeSpecReport();
    EXPECT_EQ(bill->SourceKind(), BillDetailReport::kAlterGrid);
    EXPECT_EQ(bill->SectionTitle(), "대안공종 - 지하주차장 대안");
    EXPECT_NE(dynamic_cast<Tqrpt_BidDetail*>(bill.get()), nullptr);
    const QString billPdf = dir_.filePath("bill.pdf");
    QString error;
    // The bill PDF is read back and must hold the section title, a heading and both line names.
    ASSERT_TRUE(tv::report::WritePdf(bill->Layout(), billPdf, &error)) << error.toStdString();
    const QString billText = tv::test::PdfText(billPdf);
    for (const char* want : {"대안공종 - 지하주차장 대안", "지하 구조", "거푸집", "양생"})
        EXPECT_TRUE(billText.contains(QString::fromUtf8(want))) << want << "\n" << billText.toStdString();

    const auto cover = w->MakeFirstPageReport();
    const QString coverPdf = dir_.filePath("cover.pdf");
    ASSERT_TRUE(tv::report::WritePdf(cover->Layout(), coverPdf, &error)) << error.toStdString();
    // Both sides pass through Squeeze, so the spaced-out cover title and the PDF text are compared
    // the same way.
    const QString coverText = tv::test::Squeeze(tv::test::PdfText(coverPdf));
    // (4500 + 700) x 2 + the sundry rows' 10,500
    for (const char* want : {"대 안 입 찰 금 액  산 출 내 역 서 ( 건축 )", "(￦ 20,900)", "이만구백원정"})
        EXPECT_TRUE(coverText.contains(tv::test::Squeeze(QString::fromUtf8(want)))) << want << "\n"
                                                                                    << coverText.toStdString();
}

TEST_F(AlterWindow, SplitPriceBidsPrintTheSplitPriceBill) {
    tv::test::BidSpec spec = tv::test::AlterBidSpec();
    spec.InputType("1");
    Open(spec);
    EXPECT_NE(dynamic_cast<Tqrpt_BidDetailLME*>(w->MakeSpecReport().get()), nullptr);
}

}  // namespace
