// The basic-information dialog on built bids: what it shows, what typing and closing write.
#include "data/BidInfo.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "dialogs/u_frm_BidInfo.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/grid/GridView.h"
#include "platform/report/Report.h"
#include "support/BidBuilder.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "LibraryText.h"
#include "MessageCapture.h"

using tv::grid::GridView;

namespace {

// Company empty but the registration number; parts A, B and X, the third without job title.
tv::test::BidSpec Fixture(const QString& kind = QStringLiteral("1")) {
    // Callers that pass another kind switch the dialog's mode;
    // ContractStatementCannotBeEditedButCloses passes "A1" and then finds no company or maker cell
    // editable.
    tv::test::BidSpec s;
    s.info.bidKind = kind;
    s.info.fileVer = QStringLiteral("5");
    // Stored as ten bare digits. ShowsTheBidAndTheParts expects the dialog to show it as
    // 123-45-67890, and a successful close writes it back as digits.
    s.info.coRegNo = QStringLiteral("1234567890");
    s.Part(1, QStringLiteral("A"), QStringLiteral("건축공사"))
        .Part(2, QStringLiteral("B"), QStringLiteral("토목공사"))
        .Part(3, QStringLiteral("X"), QStringLiteral("기타공사"));
    // Only the third part's job title is empty. That is why every close in
    // MissingItemsKeepItOpen... reports "X작성자 직책", and why tests that must close cleanly first set
    // it to "주임".
    const QString grades[] = {QStringLiteral("과장"), QStringLiteral("대리"), QString()};
    for (int i = 0; i < 3; ++i) {
        // PartByCd looks parts up by code, so index i = 0, 1, 2 maps to the codes 1, 2, 3 given to
        // Part() above.
        auto& p = s.PartByCd(i + 1);
        p.makerGrade = grades[i];
        // The old names 작성1..작성3 are what the database queries compare with to tell whether a
        // close wrote a part.
        p.makerName = QStringLiteral("작성%1").arg(i + 1);
        p.makerTel = QStringLiteral("010-000-000%1").arg(i + 1);
        p.chgrName = QStringLiteral("담당%1").arg(i + 1);
    }
    return s;
}

// Boxes arrive with their line breaks as "\n".
// Types into a cell as a user does: open the editor, replace its text, press Enter.
void Type(GridView* view, int col, int row, const QString& text) {
    view->setFocus();
    // The grid takes (column, row) but model()->index takes (row, column), so the two calls use
    // the same cell with their arguments swapped.
    view->grid().setCurrentCell(col, row);
    view->edit(view->model()->index(row, col));
    QLineEdit* editor = nullptr;
    // Takes the last visible line edit rather than any child, since an editor from an earlier cell
    // can stay in the viewport until deferred deletion runs.
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    // A fatal assertion inside a void helper only returns from Type; the calling test goes on and
    // fails later on its own checks.
    ASSERT_NE(editor, nullptr) << "no editor at " << col << "," << row;
    editor->selectAll();
    // Clearing the selected text first makes the typed text replace the cell, and an empty text
    // leaves the cell empty.
    QTest::keyClick(editor, Qt::Key_Delete);
    // Each character goes in as its own key click, so the editor's key handling (such as a mask)
    // sees it as typed, instead of a direct setText.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    // Return commits the entry and triggers the dialog's move to the next cell, which
    // EnterWalksThroughBothGrids checks.
    QTest::keyClick(editor, Qt::Key_Return);
    // Deletes the closed editor now, so the next Type call cannot find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Company cells: name (1,0), representative (3,0), registration number (1,1), address (1,2). The
// default number passes the check; RegistrationNumberIsChecked... passes bad ones.
void FillCompany(Tfrm_BidInfo& dlg, const QString& regNo = QStringLiteral("123-45-67890")) {
    Type(dlg.advcg_CoInfo, 1, 0, QStringLiteral("한빛건설"));
    Type(dlg.advcg_CoInfo, 3, 0, QStringLiteral("홍길동"));
    Type(dlg.advcg_CoInfo, 1, 1, regNo);
    Type(dlg.advcg_CoInfo, 1, 2, QStringLiteral("대전시 유성구 1"));
}

TEST(BidInfoDialog, ShowsTheBidAndTheParts) {
    tv::test::OpenedBid bid(Fixture());
    Tfrm_BidInfo dlg(nullptr, *bid);
    dlg.show();
    const auto& b = dlg.advcg_BidInfo->grid();
    // Fixture does not set the date, the project number or the client phone, so these expectations
    // rest on BidSpec's own defaults.
    EXPECT_EQ(b.cell(1, 3), QStringLiteral("2026년 04월 21일 AM 10:00"));
    EXPECT_EQ(b.cell(3, 3), QStringLiteral("재/노/경 단가 입력"));
    EXPECT_EQ(b.cell(3, 0), QStringLiteral("2603417-00"));
    EXPECT_EQ(dlg.advcg_DemInfo->grid().cell(3, 3), QStringLiteral("031-000-5678"));
    const auto& m = dlg.advcg_MakerInfo->grid();
    ASSERT_EQ(m.rowCount(), 3);
    // Row 1 is part B (토목공사) and gets the prefix 토목. Part X gets the prefix "X", as the
    // missing-items message shows.
    EXPECT_EQ(m.cell(0, 1), QStringLiteral("토목작성자 직책"));
    EXPECT_EQ(m.cell(5, 0), QStringLiteral("건축작성자 연락처"));
    EXPECT_EQ(m.cell(4, 2), QStringLiteral("3"));
    EXPECT_EQ(dlg.advcg_ChgrInfo->grid().cell(0, 2), QStringLiteral("X담당자명"));
    EXPECT_EQ(dlg.advcg_ChgrInfo->grid().cell(1, 0), QStringLiteral("담당1"));
    // Opening reformats the number with dashes even in the in-memory bid info. The database keeps
    // the digits until a close writes it back as digits again.
    EXPECT_EQ(dlg.advcg_CoInfo->grid().cell(1, 1), QStringLiteral("123-45-67890"));
    EXPECT_EQ(bid.info.CoRegNo, QStringLiteral("123-45-67890"));
    // Value columns such as the maker phone at 6 are editable; label column 0 never is.
    EXPECT_TRUE(m.canEdit(6, 0));
    EXPECT_FALSE(m.canEdit(0, 0));
    EXPECT_FALSE(dlg.advcg_BidInfo->isEnabled());
}

TEST(BidInfoDialog, EmptyRegistrationCellOpensWithThePrompt) {
    tv::test::BidSpec s = Fixture();
    s.info.coRegNo = QString();
    tv::test::OpenedBid bid(s);
    Tfrm_BidInfo dlg(nullptr, *bid);
    dlg.show();
    dlg.advcg_CoInfo->grid().setCurrentCell(1, 1);
    dlg.advcg_CoInfo->edit(dlg.advcg_CoInfo->model()->index(1, 1));
    // A plain findChild is enough here, because this is the first editor ever opened on this view.
    auto* editor = dlg.advcg_CoInfo->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // An empty number does not open an empty editor; the editor holds the prompt text.
    EXPECT_EQ(editor->text(), QStringLiteral("왼쪽입력예와 같은 형식으로 입력해주십시요"));
}

TEST(BidInfoDialog, MissingItemsKeepItOpenAndWriteOnlyUpToTheFirstIncompletePart) {
    tv::test::OpenedBid bid(Fixture());
    tv::test::MessageCapture boxes;
    Tfrm_BidInfo dlg(nullptr, *bid);
    dlg.show();
    // Names are changed for parts 1 and 3 but not the missing grade of part 3, so later closes
    // show how far writing gets.
    Type(dlg.advcg_MakerInfo, 3, 0, QStringLiteral("새작성1"));
    Type(dlg.advcg_MakerInfo, 3, 2, QStringLiteral("새작성3"));

    // With company fields missing, the close writes nothing, not even part 1, which is complete.
    dlg.sbtn_Close->click();  // company still empty: nothing written at all
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("입력사항누락"));
    // The company items come first in the list (name, address, representative), then the part
    // items; the registration number is absent because it is stored.
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("▷ 회사명\n▷ 주소\n▷ 대표자명\n▷ X작성자 직책\n")));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BP_MakerName FROM Bid_Part WHERE BP_Cd = 1")), QStringLiteral("작성1"));

    FillCompany(dlg);
    // Now only part X is incomplete. The company and part 1 are written, but part 3 is not, since
    // writing stops at the first part that still lacks an item.
    dlg.close();  // the close box goes the same way
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text,
              QStringLiteral("다음과 같은 항목이 누락 또는 잘못 입력되었습니다.  \n\n▷ X작성자 직책\n\n"
                             "위 항목을 입력한 후 닫기 버튼을 눌러 저장하십시오.  "));
    EXPECT_TRUE(dlg.isVisible());
    // The typed 123-45-67890 is stored without its dashes.
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BI_CoRegNo FROM Bid_Info")), QStringLiteral("1234567890"));
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BI_CoName FROM Bid_Info")), QStringLiteral("한빛건설"));
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BP_MakerName FROM Bid_Part WHERE BP_Cd = 1")),
              QStringLiteral("새작성1"));
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BP_MakerName FROM Bid_Part WHERE BP_Cd = 3")), QStringLiteral("작성3"));

    Type(dlg.advcg_MakerInfo, 1, 2, QStringLiteral("부장"));
    dlg.sbtn_Close->click();
    // The count stays at 2, so this close showed no box.
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), Tfrm_BidInfo::kCloseResult);
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BP_MakerName || '/' || BP_MakerGrade FROM Bid_Part WHERE BP_Cd = 3")),
              QStringLiteral("새작성3/부장"));
    // After a successful close, the in-memory bid info holds the plain digits again.
    EXPECT_EQ(bid.info.CoRegNo, QStringLiteral("1234567890"));
    EXPECT_EQ(bid.info.CoName, QStringLiteral("한빛건설"));
}

TEST(BidInfoDialog, RegistrationNumberIsCheckedByLengthWithoutDashes) {
    // typed goes through FillCompany. stored is the database value expected when the close is
    // refused, and is checked only then. An empty message means the close must succeed.
    struct Case {
        QString typed, stored, message;
    } cases[] = {
        {QStringLiteral("123-45-67890"), QStringLiteral("9999999999"), {}},
        {QStringLiteral("12345-678"), QStringLiteral("0000000000"), QStringLiteral("▷ 사업자번호의 형식 오류")},
        {QStringLiteral(" - "), QStringLiteral("0000000000"), QStringLiteral("▷ 사업자번호")},
    };
    for (const Case& c : cases) {
        tv::test::BidSpec s = Fixture();
        // Ten zeros differ from any typed value, so a refused close that still wrote would be
        // seen.
        s.info.coRegNo = QStringLiteral("0000000000");
        // Filling part X's grade leaves the registration number as the only thing that can be
        // missing.
        s.PartByCd(3).makerGrade = QStringLiteral("주임");
        tv::test::OpenedBid bid(s);
        tv::test::MessageCapture boxes;
        Tfrm_BidInfo dlg(nullptr, *bid);
        dlg.show();
        FillCompany(dlg, c.typed);
        dlg.sbtn_Close->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_EQ(bid.Value(QStringLiteral("SELECT BI_CoRegNo FROM Bid_Info")), QStringLiteral("1234567890"));
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.typed.toStdString();
            // Bracketing with "\n\n" and "\n" matches a whole item line. "▷ 사업자번호" alone does not
            // match inside "▷ 사업자번호의 형식 오류\n", because "의" follows it.
            EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("\n\n") + c.message + u'\n'));
            EXPECT_EQ(bid.Value(QStringLiteral("SELECT BI_CoRegNo FROM Bid_Info")), c.stored);
            // A refused registration number also keeps the company name from being written.
            EXPECT_EQ(bid.Value(QStringLiteral("SELECT BI_CoName FROM Bid_Info")), QString());
            EXPECT_TRUE(dlg.isVisible());
        }
    }
}

// A number stored with its separators (another tool writes it so) shows through the mask as
// it is, passes the check untouched, and is stored as digits.
TEST(BidInfoDialog, StoredRegistrationNumberShowsThroughTheMaskWithOrWithoutSeparators) {
    for (const QString& stored : {QStringLiteral("1234567890"), QStringLiteral("123-45-67890")}) {
        SCOPED_TRACE(stored.toStdString());
        tv::test::BidSpec s = Fixture();
        s.info.coRegNo = stored;
        s.PartByCd(3).makerGrade = QStringLiteral("주임");
        tv::test::OpenedBid bid(s);
        tv::test::MessageCapture boxes;
        Tfrm_BidInfo dlg(nullptr, *bid);
        dlg.show();
        // A stored number with or without dashes shows the same through the mask.
        EXPECT_EQ(dlg.advcg_CoInfo->grid().cell(1, 1), QStringLiteral("123-45-67890"));
        // The registration cell is left untouched; only the other three company cells are typed.
        Type(dlg.advcg_CoInfo, 1, 0, QStringLiteral("한빛건설"));
        Type(dlg.advcg_CoInfo, 3, 0, QStringLiteral("홍길동"));
        Type(dlg.advcg_CoInfo, 1, 2, QStringLiteral("대전시 유성구 1"));
        dlg.sbtn_Close->click();
        EXPECT_EQ(boxes.Texts(), QStringList());
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(bid.Value(QStringLiteral("SELECT BI_CoRegNo FROM Bid_Info")), QStringLiteral("1234567890"));
    }
}

TEST(BidInfoDialog, TextsWithQuotationMarksAreStoredAsTyped) {
    tv::test::BidSpec s = Fixture();
    s.PartByCd(3).makerGrade = QStringLiteral("주임");
    tv::test::OpenedBid bid(s);
    tv::test::MessageCapture boxes;
    Tfrm_BidInfo dlg(nullptr, *bid);
    dlg.show();
    FillCompany(dlg);
    // This overwrites the name FillCompany typed, with quotes and "--" that must reach the
    // database unchanged.
    Type(dlg.advcg_CoInfo, 1, 0, QStringLiteral("한빛'건설\" --"));
    // Leading and trailing spaces are kept as well; column 1 of row 0 is part 1's job title.
    Type(dlg.advcg_MakerInfo, 1, 0, QStringLiteral(" O'Neil "));
    dlg.sbtn_Close->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BI_CoName FROM Bid_Info")), QStringLiteral("한빛'건설\" --"));
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BP_MakerGrade FROM Bid_Part WHERE BP_Cd = 1")),
              QStringLiteral(" O'Neil "));
}

TEST(BidInfoDialog, WithoutMakerTelColumnTheTelephoneIsNeitherAskedNorWritten) {
    tv::test::BidSpec s = Fixture();
    s.PartByCd(3).makerGrade = QStringLiteral("주임");
    for (auto& p : s.parts) p.makerTel = QString();
    // The callback runs on the built database before the dialog opens, so the dialog sees a
    // Bid_Part without BP_MakerTel.
    tv::test::OpenedBid bid(
        s, [](tv::db::Connection& c) { c.ExecScript(QStringLiteral("ALTER TABLE Bid_Part DROP COLUMN BP_MakerTel")); });
    tv::test::MessageCapture boxes;
    Tfrm_BidInfo dlg(nullptr, *bid);
    dlg.show();
    EXPECT_FALSE(dlg.HasMakerTel());
    EXPECT_FALSE(dlg.advcg_MakerInfo->grid().canEdit(6, 0));
    FillCompany(dlg);
    // Enter after the name goes to the next row's job title.
    Type(dlg.advcg_MakerInfo, 3, 0, QStringLiteral("새이름"));
    // With no phone column, Enter after the name skips (6,0) and lands on the next row's job title
    // at (1,1).
    EXPECT_EQ(dlg.advcg_MakerInfo->grid().currentRow(), 1);
    EXPECT_EQ(dlg.advcg_MakerInfo->grid().currentColumn(), 1);
    dlg.sbtn_Close->click();
    // On failure, all captured box texts are printed, joined by '|'.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Texts().join(u'|').toStdString();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BP_MakerName FROM Bid_Part WHERE BP_Cd = 1")), QStringLiteral("새이름"));
}

TEST(BidInfoDialog, ContractStatementCannotBeEditedButCloses) {
    tv::test::OpenedBid bid(Fixture(QStringLiteral("A1")));
    tv::test::MessageCapture boxes;
    Tfrm_BidInfo dlg(nullptr, *bid);
    dlg.show();
    // Columns 0..3 of the company grid and 0..6 of the maker grid are all read-only for this kind.
    for (int col = 0; col < 4; ++col) EXPECT_FALSE(dlg.advcg_CoInfo->grid().canEdit(col, 0));
    for (int col = 0; col < 7; ++col) EXPECT_FALSE(dlg.advcg_MakerInfo->grid().canEdit(col, 0));
    EXPECT_EQ(bid.info.CoRegNo, QStringLiteral("123-45-67890"));
    dlg.sbtn_Close->click();
    // The close needs no missing-item check, even though the company fields and part X's grade are
    // empty.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), Tfrm_BidInfo::kCloseResult);
    // The number is still written back as digits, while the empty grade stays empty.
    EXPECT_EQ(bid.info.CoRegNo, QStringLiteral("1234567890"));
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BP_MakerGrade FROM Bid_Part WHERE BP_Cd = 3")), QString());
}

TEST(BidInfoDialog, DatabaseFailureRollsBackAndKeepsTheDialogOpen) {
    tv::test::BidSpec s = Fixture();
    s.PartByCd(3).makerGrade = QStringLiteral("주임");
    tv::test::OpenedBid bid(s, [](tv::db::Connection& c) {
        // The trigger aborts any update of part 2's row. The save fails after the company and part
        // 1 may already have been updated inside the transaction.
        c.ExecScript(
            QStringLiteral("CREATE TRIGGER Fail BEFORE UPDATE ON Bid_Part WHEN NEW.BP_Cd = 2 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    });
    tv::test::MessageCapture boxes;
    Tfrm_BidInfo dlg(nullptr, *bid);
    dlg.show();
    FillCompany(dlg);
    Type(dlg.advcg_MakerInfo, 3, 0, QStringLiteral("새작성1"));
    dlg.sbtn_Close->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Error);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("저장하지 못했습니다.")))
        << boxes.shown[0].text.toStdString();
    // The test expects EnglishWordIn to find no word in the box text, so the trigger's own message
    // does not show through.
    EXPECT_EQ(tv::test::EnglishWordIn(boxes.shown[0].text), QString()) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(dlg.isVisible());
    // Everything is rolled back: company name, part 1, the in-memory name, and no transaction is
    // left open.
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BI_CoName FROM Bid_Info")), QString());
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT BP_MakerName FROM Bid_Part WHERE BP_Cd = 1")), QStringLiteral("작성1"));
    EXPECT_EQ(bid.info.CoName, QString());
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
}

// A proof database beside the bid: only the open bid's own gets the number (one with a trigger
// is no proof database), and it is not left connected, so the reason-paper command still
// checks it on first use.
TEST(BidInfoDialog, ProofDatabaseGetsTheNumberOnlyWhenItBelongsToTheBid) {
    // emCd and trigger shape the proof database; expected is its CoRegNo after the close. ConstCD
    // 2603417-00 equals the project number shown at cell(3,0) of the bid grid.
    struct Case {
        QString emCd;
        QString expected;
        QString trigger;
    } cases[] = {{QStringLiteral("1"), QStringLiteral("1234567890")},
                 {QStringLiteral("2"), QStringLiteral("old")},
                 {QStringLiteral("1"), QStringLiteral("old"),
                  QStringLiteral("CREATE TRIGGER t AFTER UPDATE ON Bid_BasicInfo BEGIN SELECT 1; END;")}};
    for (const Case& c : cases) {
        tv::test::BidSpec s = Fixture();
        s.PartByCd(3).makerGrade = QStringLiteral("주임");
        tv::test::OpenedBid bid(s);
        // The proof file sits in the same directory as the bid.
        const QString pbd = bid.dir.filePath(QStringLiteral("공사.pbd"));
        tv::test::BidSpec().WriteDatabase(pbd);  // any SQLite file, then the identity table
        {
            // The block closes this connection before the dialog opens, so the file is not held.
            tv::db::Connection p;
            p.Open(pbd);
            p.ExecScript(QStringLiteral("CREATE TABLE Bid_BasicInfo (ConstCD TEXT, EmCd INTEGER, CoRegNo TEXT); "
                                        "INSERT INTO Bid_BasicInfo VALUES ('2603417-00', ") +
                         c.emCd + QStringLiteral(", 'old');") + c.trigger);
            p.Close();
        }
        tv::test::MessageCapture boxes;
        Tfrm_BidInfo dlg(nullptr, *bid);
        dlg.show();
        FillCompany(dlg);
        dlg.sbtn_Close->click();
        EXPECT_TRUE(boxes.shown.empty());
        // The dialog neither remembers the proof file path nor keeps ADOConn2 connected.
        EXPECT_TRUE(bid->ProofFilePath.isEmpty());
        EXPECT_FALSE(bid.dm.ADOConn2.Connected());
        // A fresh connection reads what the close left in the file.
        tv::db::Connection p;
        p.Open(pbd);
        tv::db::Query q(p);
        q.SetSQL(QStringLiteral("SELECT CoRegNo FROM Bid_BasicInfo"));
        q.Open();
        EXPECT_EQ(q.FieldByIndex(0).AsString(), c.expected) << c.emCd.toStdString();
    }
}

TEST(BidInfoDialog, EnterWalksThroughBothGrids) {
    tv::test::OpenedBid bid(Fixture());
    Tfrm_BidInfo dlg(nullptr, *bid);
    dlg.show();
    auto& co = dlg.advcg_CoInfo->grid();
    auto& maker = dlg.advcg_MakerInfo->grid();
    // The company grid walks (1,0) → (3,0) → (1,1). Type then jumps straight to the address at
    // (1,2), whose Enter moves into the maker grid at (1,0).
    Type(dlg.advcg_CoInfo, 1, 0, QStringLiteral("a"));
    EXPECT_EQ(tv::grid::CellPos({co.currentColumn(), co.currentRow()}), tv::grid::CellPos({3, 0}));
    Type(dlg.advcg_CoInfo, 3, 0, QStringLiteral("b"));
    EXPECT_EQ(tv::grid::CellPos({co.currentColumn(), co.currentRow()}), tv::grid::CellPos({1, 1}));
    Type(dlg.advcg_CoInfo, 1, 2, QStringLiteral("c"));
    EXPECT_EQ(tv::grid::CellPos({maker.currentColumn(), maker.currentRow()}), tv::grid::CellPos({1, 0}));
    Type(dlg.advcg_MakerInfo, 3, 0, QStringLiteral("d"));
    // The maker name at column 3 leads to the phone at column 6 on the same row. The last phone,
    // (6,2), wraps back to the company name.
    EXPECT_EQ(tv::grid::CellPos({maker.currentColumn(), maker.currentRow()}), tv::grid::CellPos({6, 0}));
    Type(dlg.advcg_MakerInfo, 6, 2, QStringLiteral("e"));
    EXPECT_EQ(tv::grid::CellPos({co.currentColumn(), co.currentRow()}), tv::grid::CellPos({1, 0}));
}

TEST(BidInfoDialog, PrintLaysOutEveryItem) {
    tv::test::OpenedBid bid(Fixture());
    Tfrm_BidInfo dlg(nullptr, *bid);
    dlg.show();
    const auto rows = dlg.PrintRows();
    // Five sections, each with a one-row heading before its rows, for example 3 maker rows, one
    // per part.
    ASSERT_EQ(rows.size(), 1u + 3 + 1 + 3 + 1 + 5 + 1 + 4 + 1 + 3);
    EXPECT_EQ(rows[0].size(), 1u);
    EXPECT_EQ(rows[0][0].text, QStringLiteral("입찰 업체 정보"));
    EXPECT_EQ(rows[2][1].span, 5);
    EXPECT_EQ(rows[5][0].text, QStringLiteral("건축작성자 직책"));
    EXPECT_EQ(rows[5].size(), 6u);
    EXPECT_EQ(rows[11][1].text, QStringLiteral("한별시 복합문화센터 신축공사"));
    tv::report::Report report;
    dlg.BuildPrintReport(report);
    const tv::report::Document doc = report.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList texts;
    for (const auto& item : doc.pages[0].items)
        if (item.kind == tv::report::Item::Kind::Text) texts << item.text;
    // Printed values are indented by two spaces.
    EXPECT_TRUE(texts.contains(QStringLiteral("  X담당자명")));
    EXPECT_TRUE(texts.contains(QStringLiteral("  123-45-67890")));
}

}  // namespace
