// The cost-account window as the main window opens it: the wiring of activation, typed amounts,
// the recompute button, the VAT correction and failures. The statement's arithmetic is tested
// with the statement itself.
#include "CostAccountWindowFixture.h"
#include "HeldDatabase.h"
#include "Waits.h"
#include "costaccount/CostAccountPartPanel.h"
#include "data/ErrorText.h"
#include "dialogs/WindowRegistry.h"
#include "dialogs/u_frm_Preview.h"
#include "dialogs/u_frm_Revision.h"
#include "platform/db/Connection.h"
#include "platform/grid/GridView.h"
#include "platform/report/Printing.h"
#include "platform/shell/Messages.h"
#include "support/CostAccountBid.h"
#include "support/DialogCapture.h"
#include "support/ExternalTools.h"
#include "support/GridTexts.h"
#include "support/PartCostBid.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using costwin::CostAccountWindowTest;
using tv::test::BidSpec;
using tv::test::OpenedBid;

namespace {

// Row 0 holds the headings (the ratio heading is read from row 0 elsewhere), so the scan starts at
// row 1. It returns the first row whose qz_Name matches exactly, and -1 when no row matches.
int RowOf(CostAccountWindow& w, const QString& name) {
    const tv::grid::GridModel& g = w.advcg_CostAccount_Tot->grid();
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(QStringLiteral("qz_Name"), r) == name) return r;
    return -1;
}

// Returns the amount as the grid formats it, with thousands separators, e.g. "1,075,053,457", so
// expected values here are written that way.
QString Shown(CostAccountWindow& w, const QString& name) {
    return w.advcg_CostAccount_Tot->grid().cell(QStringLiteral("qz_TCost"), RowOf(w, name));
}

// Reads the stored amount of the kind-'6' row with that name, cast to an integer and returned as
// text. It does not filter by part, so in by-part bids the per-part query in the first-VAT-row
// test is used instead. A NULL amount comes back as an empty string, which the failed-activation
// test relies on.
QString Stored(OpenedBid& bid, const QString& name) {
    return bid.Value(
        QStringLiteral("SELECT CAST(BD_TCost AS INTEGER) FROM Bid_Detail WHERE BD_Kind = '6' AND BD_Name = '%1'")
            .arg(name));
}

// Prints with the window's print button, writes the previewed pages to the PDF file `name` and
// reads its text back without blanks; false with `error` set when no preview came up.
bool PrintedText(CostAccountWindow& w, const QString& name, QString* text, QString* error) {
    // The PDF lands in the directory named by TENVORA_HOME, so each caller passes its own file
    // name to keep the printouts apart.
    const QString pdf = QDir(qEnvironmentVariable("TENVORA_HOME")).filePath(name);
    bool previewed = false;
    // The zero-delay handler is queued before the click so that it runs inside the event loop the
    // print button starts. The result is only meaningful if the handler has run by the time the
    // click returns.
    QTimer::singleShot(0, [&] {
        // Every visible preview found is written to the same file and closed, and `previewed`
        // keeps the result of the last write.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<Tfrm_Preview*>(top); p && p->isVisible()) {
                // A failed write also reports false, with `error` filled in by WritePdf, so "no
                // preview" and "unwritable PDF" both fail the caller's ASSERT with that text.
                previewed = tv::report::WritePdf(p->Printer()->document(), pdf, error);
                // Closing the preview is what lets the click, and so this helper, return.
                p->close();
            }
    });
    QTest::mouseClick(w.sbtn_Print, Qt::LeftButton);
    // The PDF text is squeezed of blanks, so callers searching it must squeeze any expected text
    // that contains spaces.
    if (previewed) *text = tv::test::Squeeze(tv::test::PdfText(pdf));
    return previewed;
}

// The user types `text` into the amount cell of `name` and ends the edit; the reload follows.
bool TypeAmount(CostAccountWindow& w, const QString& name, const QString& text) {
    // The edit goes straight to the model's commitEdit, not through a cell editor. The return
    // value is whether the model accepted the text: false for refused entries such as "12a".
    tv::grid::GridModel& g = w.advcg_CostAccount_Tot->grid();
    const bool written = g.commitEdit(g.columnIndex(QStringLiteral("qz_TCost")), RowOf(w, name), text);
    // The short wait lets the reload that follows an accepted amount finish before callers read
    // the grid or the database.
    QTest::qWait(20);
    return written;
}

TEST_F(CostAccountWindowTest, ActivationStoresTheStatementAndReportsTheChangedRows) {
    OpenedBid& bid = Build(tv::test::PlainCostBid());
    ASSERT_TRUE(Open());
    // 43,500,000 is 300,000,000 x 14.5 %, the figure the below-floor case in the window table
    // checks against.
    EXPECT_EQ(Stored(bid, "간접노무비"), QStringLiteral("43500000"));
    EXPECT_EQ(Shown(*w, "[도급비계]"), QStringLiteral("1,075,053,457"));
    // The first activation reports in exactly one message box: a rate-adjustment heading followed
    // by the line that the VAT was readjusted.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("제잡비 적용요율 조정 \n")));
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QStringLiteral("비율에 맞게 부가가치세가 재조정 되었습니다.")));
    // Back from another document window: the cycle runs again and finds nothing to report.
    auto* other = new Tfrm_ChildFrame;
    host.Mdi()->addSubWindow(other);
    other->show();
    host.Mdi()->setActiveSubWindow(other);
    // While the window is inactive the row is spoiled directly in the database. The reactivation
    // must write it back to the statement's 12,881,250.
    bid.Exec(QStringLiteral("UPDATE Bid_Detail SET BD_TCost = 1 WHERE BD_Name = '산재보험료'"));
    host.Mdi()->setActiveSubWindow(w);
    EXPECT_EQ(Stored(bid, "산재보험료"), QStringLiteral("12881250"));
    // The second activation adds exactly one more message, for two in all.
    EXPECT_EQ(boxes.shown.size(), 2u);
    // Every store made on activation must have ended its transaction.
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
}

TEST_F(CostAccountWindowTest, RecomputeButtonListsEveryRowThatDiffered) {
    OpenedBid& bid = Build(tv::test::PlainCostBid());
    ASSERT_TRUE(Open());
    // Clearing the boxes leaves only what the recompute button reports.
    boxes.shown.clear();
    // Both rows are set to 1 behind the window's back, so both differ from the statement when the
    // button is pressed.
    bid.Exec(QStringLiteral("UPDATE Bid_Detail SET BD_TCost = 1 WHERE BD_Name IN ('산재보험료', '기타경비')"));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    // One message lists every differing row, each as its own paragraph after a blank line.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("\n\n산재보험료가 지정요율로 자동계산 되었습니다.")));
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("\n\n기타경비가 지정요율로 자동계산 되었습니다.")));
    EXPECT_EQ(Stored(bid, "기타경비"), QStringLiteral("42400000"));
}

TEST_F(CostAccountWindowTest, TypedAmountIsStoredAndTheStatementReloaded) {
    OpenedBid& bid = Build(tv::test::PlainCostBid());
    ASSERT_TRUE(Open());
    boxes.shown.clear();
    tv::grid::GridModel& g = w->advcg_CostAccount_Tot->grid();
    const int amount = g.columnIndex(QStringLiteral("qz_TCost"));
    // Computed rows such as 간접노무비 and the name column are read-only. Only the amount cell of an
    // entry row such as 작업부산물 takes typing.
    EXPECT_FALSE(g.canEdit(amount, RowOf(*w, "간접노무비")));
    EXPECT_FALSE(g.canEdit(g.columnIndex(QStringLiteral("qz_Name")), RowOf(*w, "작업부산물")));
    EXPECT_TRUE(g.canEdit(amount, RowOf(*w, "작업부산물")));

    // A fractional amount is still accepted, with a warning. The fraction is dropped, not rounded:
    // 1000000.9 is stored as 1,000,000, not 1,000,001.
    EXPECT_TRUE(TypeAmount(*w, "작업부산물", QStringLiteral("1000000.9")));
    // ASSERT_GE, because the reload after the amount may report more messages after the warning.
    ASSERT_GE(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("금액에 소수점이 들어갔습니다.\n소수점 이하는 무시됩니다."));
    EXPECT_EQ(Stored(bid, "작업부산물"), QStringLiteral("1000000"));
    EXPECT_EQ(Shown(*w, "작업부산물"), QStringLiteral("1,000,000"));
    // 일반관리비 follows the new [계] in the same reload: 923,001,250 x 6 %.
    EXPECT_EQ(Shown(*w, "일반관리비"), QStringLiteral("55,380,075"));

    boxes.shown.clear();
    // A non-numeric entry is refused with exactly one message, and both the shown and the stored
    // amounts stay at the previous 1,000,000.
    EXPECT_FALSE(TypeAmount(*w, "작업부산물", QStringLiteral("12a")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("금액은 숫자로 입력하십시오."));
    EXPECT_EQ(Shown(*w, "작업부산물"), QStringLiteral("1,000,000"));
    EXPECT_EQ(Stored(bid, "작업부산물"), QStringLiteral("1000000"));
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
}

// Another program holds the database: the typed amount's store asks whether to try again;
// declined, nothing is stored, the statement shows what is and the cell's editor opens again with
// the typed amount; tried again once the hold is gone, it is stored.
TEST_F(CostAccountWindowTest, AHeldTypedAmountIsOfferedAgain) {
    OpenedBid& bid = Build(tv::test::PlainCostBid());
    ASSERT_TRUE(Open());
    // The stored and shown amounts are captured before the hold, to prove the declined store
    // changed neither.
    const QString stored = Stored(bid, "작업부산물");
    const QString shown = Shown(*w, "작업부산물");
    tv::test::HeldDatabase other(bid.path);
    ASSERT_TRUE(other.Held());
    QStringList asked;
    // The handler stands in for every message box. It declines the first question, then releases
    // the hold and agrees to everything after. SetMessageHandler returns the previous handler,
    // which is restored at the end of the test.
    const auto answer = tv::shell::SetMessageHandler([&](const tv::shell::MessageRequest& r) {
        asked << r.text;
        if (asked.size() == 1) return tv::shell::MsgAnswer::No;
        other.LetGo();  // the other program lets go
        return tv::shell::MsgAnswer::Yes;
    });
    tv::grid::GridModel& g = w->advcg_CostAccount_Tot->grid();
    QString kept;
    // entryKept hands back the typed text when the store is declined, so the cell's editor can
    // reopen with it. Only this row's text is captured.
    QObject::connect(&g, &tv::grid::GridModel::entryKept, w, [&](int, int row, const QString& text) {
        if (row == RowOf(*w, "작업부산물")) kept = text;
    });
    EXPECT_TRUE(TypeAmount(*w, "작업부산물", QStringLiteral("2000000")));
    // The kept entry arrives after the edit returns, so the test polls for it rather than reading
    // it at once.
    ASSERT_TRUE(tv::test::WaitFor([&] { return !kept.isEmpty(); }));
    QString question = tv::data::HeldWriteQuestion();
    // QString::replace changes `question` itself. The carriage returns become line feeds here, and
    // the later comparison with the second question uses the same converted text.
    EXPECT_EQ(asked, QStringList{question.replace(u'\r', u'\n')});
    EXPECT_EQ(kept, QStringLiteral("2000000"));
    EXPECT_EQ(Stored(bid, "작업부산물"), stored);
    EXPECT_EQ(Shown(*w, "작업부산물"), shown);

    // Retyping the kept text triggers the handler's second call, which releases the hold and
    // answers Yes.
    EXPECT_TRUE(TypeAmount(*w, "작업부산물", kept));
    // The store after the retry is awaited, because it completes only once the database is free.
    ASSERT_TRUE(tv::test::WaitFor([&] { return Stored(bid, "작업부산물") == QStringLiteral("2000000"); }));
    ASSERT_GE(asked.size(), 2);  // then what the pass that follows the amount reports
    EXPECT_EQ(asked[1], question);
    EXPECT_EQ(Shown(*w, "작업부산물"), QStringLiteral("2,000,000"));
    tv::shell::SetMessageHandler(answer);
}

TEST_F(CostAccountWindowTest, PasteIsRefused) {
    ASSERT_TRUE(Open(tv::test::PlainCostBid()));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    // A Ctrl+V key press handed to the grid is reported as handled, which is how the grid swallows
    // a paste.
    EXPECT_TRUE(w->advcg_CostAccount_Tot->onKeyPress(&paste));
}

TEST_F(CostAccountWindowTest, VatCorrectionByOneWonIsStoredAndKept) {
    OpenedBid& bid = Build(tv::test::PlainCostBid());
    ASSERT_TRUE(Open());
    // Starts true, so the check fails if the correction dialog never appears.
    bool plusEnabledAfterClick = true;
    tv::test::DialogCapture dialogs;
    // DialogCapture runs this lambda in place of the user whenever a Tfrm_Revision opens modally,
    // and returns its result as the dialog's.
    dialogs.OnModal<Tfrm_Revision>([&](Tfrm_Revision& d) {
        d.sbtn_Plus->click();
        // After one click the plus button is disabled, so the correction is limited to a single
        // won up.
        plusEnabledAfterClick = d.sbtn_Plus->isEnabled();
        d.sbtn_Confirm->click();
        return d.result();
    });
    QTest::mouseClick(w->sbtn_Revision, Qt::LeftButton);
    EXPECT_FALSE(plusEnabledAfterClick);
    // The VAT by rate, 97,732,132, is stored as 97,732,133, and [도급비계] rises by the same won.
    EXPECT_EQ(Stored(bid, "부가가치세"), QStringLiteral("97732133"));
    EXPECT_EQ(Shown(*w, "[도급비계]"), QStringLiteral("1,075,053,458"));
    // A new window on the same bid holds it.
    delete w;
    CostAccountWindow* again = Open();
    ASSERT_TRUE(again);
    EXPECT_EQ(Shown(*again, "부가가치세"), QStringLiteral("97,732,133"));
    // The dialog opens from the VAT by rate.
    QString opened;
    // The dialog is rejected after its label is read, so nothing is stored by this opening.
    dialogs.OnModal<Tfrm_Revision>([&](Tfrm_Revision& d) {
        opened = d.lbl_NewTax->text();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(again->sbtn_Revision, Qt::LeftButton);
    // The dialog's new-tax label shows the VAT by rate, not the stored corrected amount.
    EXPECT_EQ(opened, QStringLiteral("97,732,132"));
    EXPECT_EQ(Stored(bid, "부가가치세"), QStringLiteral("97732133"));
}

TEST_F(CostAccountWindowTest, NoVatRowToCorrect) {
    BidSpec spec = tv::test::PlainCostBid();
    // Dropping the last sundry row leaves the bid without the VAT row, as the expected message
    // shows.
    spec.sundry.pop_back();
    ASSERT_TRUE(Open(spec));
    boxes.shown.clear();
    QTest::mouseClick(w->sbtn_Revision, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The expected message ends in a blank, so the comparison is exact, trailing space included.
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("금액보정할 부가가치세가 없습니다. "));
}

TEST_F(CostAccountWindowTest, FailedActivationShowsTheErrorAndWhatIsStored) {
    // The trigger makes SQLite silently skip every update of the 산재보험료 row, so the activation's
    // stores cannot all take effect.
    OpenedBid& bid = Build(tv::test::PlainCostBid(), [](tv::db::Connection& c) {
        c.ExecScript(
            QStringLiteral("CREATE TRIGGER lost BEFORE UPDATE ON Bid_Detail WHEN OLD.BD_Name = '산재보험료' "
                           "BEGIN SELECT RAISE(IGNORE); END;"));
    });
    ASSERT_TRUE(Open());
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The failure is shown as an Error-kind message whose text begins with "Error : ".
    EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Error);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Error : ")));
    // Neither the stored nor the shown 간접노무비 has a value after the failed activation, and no
    // transaction is left open.
    EXPECT_EQ(Stored(bid, "간접노무비"), QString());
    EXPECT_EQ(Shown(*w, "간접노무비"), QString());
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
}

}  // namespace

namespace {

// A bill in groups of 0.5 and 1.5: the screen and the printout show whole won, the rates taken
// from them, and the sums that add up the rows above them (HalfWonCostBid).
TEST_F(CostAccountWindowTest, HalfWonSumsShowAndPrintAsWholeWon) {
    ASSERT_TRUE(Open(tv::test::HalfWonCostBid()));
    const tv::grid::GridModel& g = w->advcg_CostAccount_Tot->grid();
    // The pattern matches any digit, dot, digit, so any decimal fraction in an amount or memo cell
    // fails the check, with the column and row name in the output.
    const QRegularExpression fraction(QStringLiteral("\\d\\.\\d"));
    for (int r = 1; r < g.rowCount(); ++r)
        for (const char* column : {"qz_TCost", "qz_Memo"})
            EXPECT_FALSE(g.cell(QLatin1String(column), r).contains(fraction))
                << column << " " << g.cell(QStringLiteral("qz_Name"), r).toStdString();
    // Each figure must appear both in the grid and in the printed text.
    const std::pair<const char*, const char*> shown[] = {
        {"직접노무비", "200,000,007"}, {"간접노무비", "29,000,001"}, {"제요율적용제외공종", "500,001"},
        {"[계]", "635,737,521"},       {"[총합계]", "674,381,773"},  {"부가가치세", "67,438,177"},
        {"[도급비계]", "741,819,950"}};
    QString text, error;
    ASSERT_TRUE(PrintedText(*w, QStringLiteral("halfwon.pdf"), &text, &error)) << error.toStdString();
    for (const auto& [name, amount] : shown) {
        EXPECT_EQ(Shown(*w, QString::fromUtf8(name)), QLatin1String(amount)) << name;
        EXPECT_TRUE(text.contains(QLatin1String(amount))) << amount;
    }
    // No thousands-grouped number followed by a fraction may appear anywhere in the printout.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral(",\\d{3}\\.\\d")))) << text.toStdString();
}

TEST_F(CostAccountWindowTest, PrintShowsTheStatementOfTheGrid) {
    ASSERT_TRUE(Open(tv::test::PlainCostBid()));
    QString text, error;
    ASSERT_TRUE(PrintedText(*w, QStringLiteral("statement.pdf"), &text, &error)) << error.toStdString();
    // Squeeze is applied to the expected texts too, because the printed text has had its blanks
    // removed.
    for (const QString& want :
         {QStringLiteral("공사원가계산서"), QStringLiteral("(입찰자용)"), Shown(*w, "[도급비계]")})
        EXPECT_TRUE(text.contains(tv::test::Squeeze(want))) << want.toStdString() << "\n" << text.toStdString();
}

}  // namespace

namespace {

TEST_F(CostAccountWindowTest, PartListChoosesThePartOrItemShown) {
    OpenedBid& bid = Build(tv::test::PartCostBid());
    // The added alternative item appears as the list's last row, whose qz_Class2 is 대안공종.
    tv::test::AddAlternativeItem(bid);
    ASSERT_TRUE(Open(QStringLiteral("Tfrm_CostAccount")));
    ASSERT_TRUE(w->partPanel);
    // Opening the by-part window puts the focus on its part list.
    EXPECT_EQ(w->focusWidget(), w->partPanel->advcg_BidPart);
    tv::grid::GridModel& list = w->partPanel->advcg_BidPart->grid();
    ASSERT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.cell(QStringLiteral("qz_Class2"), 3), QStringLiteral("대안공종"));
    EXPECT_EQ(list.columnWidth(list.columnIndex(QStringLiteral("qz_Class2"))), 0);  // no part open to an alternative
    // The window opens on the first part.
    EXPECT_EQ(Shown(*w, "[총합계]"), QStringLiteral("600,000,000"));
    // Choosing a list row changes the statement before setCurrentRow returns, so the total is
    // checked straight away.
    list.setCurrentRow(3);
    // The item: 30,000,000 x 3, its VAT stored in its own row.
    EXPECT_EQ(Shown(*w, "[총합계]"), QStringLiteral("90,000,000"));
    // The item's VAT, 10 % of 90,000,000, is written to Alternative_Detail rather than Bid_Detail.
    EXPECT_EQ(
        bid.Value(QStringLiteral(
            "SELECT CAST(AD_TCost AS INTEGER) FROM Alternative_Detail WHERE AM_Cd = 7 AND AD_Name = '부가가치세'")),
        QStringLiteral("9000000"));
    list.setCurrentRow(2);
    EXPECT_EQ(Shown(*w, "[총합계]"), QStringLiteral("200,000,000"));
    EXPECT_TRUE(boxes.shown.empty());
}

// On a screen 1024 wide the statement of a part (and its incidental view) shows its names beside
// their amounts, a long sundry name too, and the part list its part column.
TEST_F(CostAccountWindowTest, PartStatementShowsNamesAndAmountsTogetherAt1024) {
    BidSpec spec = tv::test::PartCostBid();
    spec.SundryRows(R"(
        하도급대금 및 건설기계대여대금 지급보증서 발급수수료 | 0.081 | 4 |   | 3
    )");
    OpenedBid& bid = Build(spec);
    tv::test::MdiHost narrow({1024, 768});
    auto* win = narrow.Open<CostAccountWindow>(QStringLiteral("Tfrm_CostAccount"), *bid.open);
    ASSERT_TRUE(win);
    // A column counts as shown when its left edge is not scrolled off (x >= 0) and its right edge
    // fits inside the viewport's width.
    const auto shown = [](const tv::grid::GridView& view, const char* column) {
        const int c = view.grid().columnIndex(QLatin1String(column));
        const int x = view.columnViewportPosition(c);
        return x >= 0 && x + view.columnWidth(c) <= view.viewport()->width();
    };
    EXPECT_TRUE(shown(*win->partPanel->advcg_BidPart, "qz_PartName"));
    EXPECT_TRUE(shown(*win->advcg_CostAccount_Tot, "qz_Name"));
    EXPECT_TRUE(shown(*win->advcg_CostAccount_Tot, "qz_TCost"));
    // Button 1 of the incidental group switches the window to its incidental grid, which is then
    // checked the same way.
    win->rg_IncidentalButtons->button(1)->click();
    EXPECT_TRUE(shown(*win->advcg_CostAccount_InciPart, "qz_Name"));
    EXPECT_TRUE(shown(*win->advcg_CostAccount_InciPart, "qz_TCost"));
}

TEST_F(CostAccountWindowTest, OverallPageShowsTheChosenViewAndPrintsIt) {
    OpenedBid& bid = Build(tv::test::PartCostBid());
    tv::test::AddAlternativeItem(bid);
    // Marking part 2 as alternative gives the overall page its choice between views.
    bid.Exec(QStringLiteral("UPDATE Bid_Part SET BP_AlterYN = 'Y' WHERE BP_Cd = 2"));
    ASSERT_TRUE(Open(QStringLiteral("Tfrm_CostAccount")));
    ASSERT_TRUE(w->advcg_CostAccountTot_Ori);
    // Reads the [도급비계] amount of the overall grid, or an empty string if that row is absent.
    const auto overall = [&] {
        const tv::grid::GridModel& g = w->advcg_CostAccountTot_Ori->grid();
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cell(QStringLiteral("qz_Name"), r) == QStringLiteral("[도급비계]"))
                return g.cell(QStringLiteral("qz_TCost"), r);
        return QString();
    };
    // Page 1 is the overall page. It shows the alternative choice and disables the VAT correction.
    w->pgc_CostAccount->setCurrentIndex(1);
    EXPECT_TRUE(w->rg_Alternative->isVisibleTo(w));
    EXPECT_FALSE(w->sbtn_Revision->isEnabled());
    // Every part: 800,000,000 and part 1's VAT.
    EXPECT_EQ(overall(), QStringLiteral("860,000,000"));
    // Part 1 and the item: 690,000,000 and the VAT of both.
    w->rg_AlternativeButtons->button(1)->click();
    // 600,000,000 + 90,000,000 = 690,000,000, plus VATs of 60,000,000 and 9,000,000, gives
    // 759,000,000.
    EXPECT_EQ(overall(), QStringLiteral("759,000,000"));

    QString text, error;
    ASSERT_TRUE(PrintedText(*w, QStringLiteral("overall.pdf"), &text, &error)) << error.toStdString();
    // These texts contain no blanks, so they are searched unsqueezed.
    for (const QString& want : {QStringLiteral("공사원가계산서(총괄)"), QStringLiteral("대안입찰(원안부분+대안공종)"),
                                QStringLiteral("759,000,000")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();

    // Back on page 0, the choice is hidden and the first part's statement shows again.
    w->pgc_CostAccount->setCurrentIndex(0);
    EXPECT_FALSE(w->rg_Alternative->isVisibleTo(w));
    EXPECT_EQ(Shown(*w, "[총합계]"), QStringLiteral("600,000,000"));
    EXPECT_TRUE(boxes.shown.empty());
}

// Page 1 brings each part's first VAT row up to date and writes nothing else: part 2's 부가가치세
// two won off its 10 % of 200,000,000 is rewritten, its second code-5 row stays empty; part 1's
// 부가가치세 one won off is kept by page 0 and page 1.
TEST_F(CostAccountWindowTest, OverallPageWritesOnlyTheFirstVatRowOfEachPart) {
    BidSpec spec = tv::test::PartCostBid();
    // Part 1's VAT is fixed one won above 10 % of its 600,000,000.
    for (auto& s : spec.sundry)
        if (s.name == QStringLiteral("부가가치세")) s.fixedAmount = 60000001;
    // Part 2 gets two code-5 rows: the VAT, fixed two won over 20,000,000, and a second row with
    // no amount.
    spec.SundryRows(R"(
        부가가치세 | 10 | 5 | | 6 | part=2 | fixed=20000002
        공사보험료 | 1  | 5 | | 6 | part=2
    )");
    OpenedBid& bid = Build(spec);
    ASSERT_TRUE(Open(QStringLiteral("Tfrm_CostAccount")));
    // Unlike Stored, this query filters by part, and IFNULL turns a NULL amount into the text
    // "empty".
    const auto stored = [&](const char* name, int part) {
        return bid.Value(QStringLiteral("SELECT IFNULL(CAST(BD_TCost AS INTEGER), 'empty') FROM Bid_Detail WHERE "
                                        "BD_Kind = '6' AND BP_Cd = %1 AND BD_Name = '%2'")
                             .arg(part)
                             .arg(QString::fromUtf8(name)));
    };
    EXPECT_EQ(stored("부가가치세", 1), QStringLiteral("60000001"));
    w->pgc_CostAccount->setCurrentIndex(1);
    EXPECT_EQ(stored("부가가치세", 1), QStringLiteral("60000001"));
    EXPECT_EQ(stored("부가가치세", 2), QStringLiteral("20000000"));
    EXPECT_EQ(stored("공사보험료", 2), QStringLiteral("empty"));
    const tv::grid::GridModel& g = w->advcg_CostAccountTot_Ori->grid();
    QString vat;
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(QStringLiteral("qz_Name"), r) == QStringLiteral("부가가치세"))
            vat = g.cell(QStringLiteral("qz_TCost"), r);
    // The overall VAT adds part 1's kept 60,000,001 and part 2's rewritten 20,000,000.
    EXPECT_EQ(vat, QStringLiteral("80,000,001"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CostAccountWindowTest, ItemsViewWithoutItemsIsRefusedAndThePageKept) {
    OpenedBid& bid = Build(tv::test::PartCostBid());
    // Part 2 is marked alternative, but the bid has no alternative item.
    bid.Exec(QStringLiteral("UPDATE Bid_Part SET BP_AlterYN = 'Y' WHERE BP_Cd = 2"));
    ASSERT_TRUE(Open(QStringLiteral("Tfrm_CostAccount")));
    w->pgc_CostAccount->setCurrentIndex(1);
    const auto figures = [&] {
        const tv::grid::GridModel& g = w->advcg_CostAccountTot_Ori->grid();
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r)
            out << g.cell(QStringLiteral("qz_Name"), r) + u'|' + g.cell(QStringLiteral("qz_TCost"), r);
        return out;
    };
    // The snapshot is taken after part 1's view, so the refused switch can be compared against it.
    w->rg_AlternativeButtons->button(1)->click();  // part 1 alone
    const QStringList shown = figures();
    // Button 2 asks for the items view, which fails with a VAT error naming the missing work item.
    w->rg_AlternativeButtons->button(2)->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("Error : 부가가치세 계산을 하는 도중 문제가 발생하였습니다.\n대공종이 없습니다."));
    EXPECT_EQ(figures(), shown);
    // The ticked button is that of the figures shown, and so is the printed caption.
    EXPECT_EQ(w->rg_AlternativeButtons->checkedId(), 1);
    QString text, error;
    ASSERT_TRUE(PrintedText(*w, QStringLiteral("kept.pdf"), &text, &error)) << error.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("대안입찰(원안부분+대안공종)"))) << text.toStdString();
}

TEST_F(CostAccountWindowTest, IncidentalViewOfThePartAndBackOnANewChoice) {
    BidSpec b = tv::test::PartCostBid();
    // With incidentYN "A", the window offers the incidental view. The master ties incidental work
    // of 400,000,000 to part 1.
    b.info.incidentYN = QStringLiteral("A");
    b.incMasters.push_back({.imCd = 1, .bpCd = 1, .coName = QStringLiteral("하도급사")});
    b.incDetails.push_back(
        {.detailCd = 200, .imCd = 1, .level = 2, .name = QStringLiteral("철근콘크리트"), .tCost = 400000000});
    ASSERT_TRUE(Open(b, QStringLiteral("Tfrm_CostAccount")));
    ASSERT_TRUE(w->rg_Incidental->isVisibleTo(w));
    w->rg_IncidentalButtons->button(1)->click();
    EXPECT_TRUE(w->advcg_CostAccount_InciPart->isVisibleTo(w));
    EXPECT_FALSE(w->advcg_CostAccount_Tot->isVisibleTo(w));
    const tv::grid::GridModel& inci = w->advcg_CostAccount_InciPart->grid();
    // The incidental grid ends with [도급비계]. Its original column holds 600,000,000 + 60,000,000 =
    // 660,000,000.
    const int last = inci.rowCount() - 1;
    EXPECT_EQ(inci.cell(QStringLiteral("qz_Name"), last), QStringLiteral("[도급비계]"));
    // Part 1 with its VAT of 60,000,000; the item given away for 400,000,000.
    EXPECT_EQ(inci.cell(QStringLiteral("qz_OriTCost"), last), QStringLiteral("660,000,000"));
    EXPECT_EQ(inci.cell(QStringLiteral("qz_TCost"), last), QStringLiteral("400,000,000"));

    QString text, error;
    ASSERT_TRUE(PrintedText(*w, QStringLiteral("inci.pdf"), &text, &error)) << error.toStdString();
    for (const QString& want : {QStringLiteral("660,000,000"), QStringLiteral("400,000,000")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();

    // Choosing part 2 in the list leaves the incidental view for part 2's normal statement.
    w->partPanel->advcg_BidPart->grid().setCurrentRow(2);
    EXPECT_TRUE(w->advcg_CostAccount_Tot->isVisibleTo(w));
    EXPECT_FALSE(w->advcg_CostAccount_InciPart->isVisibleTo(w));
    EXPECT_EQ(Shown(*w, "[총합계]"), QStringLiteral("200,000,000"));
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace

namespace {

// Every cost-account window on the small bid of its kind and format, as the main window's
// dispatch chooses it: the first activation, the VAT correction on it, a refused and an accepted
// amount, and the printout. Worked by hand from the bids of CostAccountBid.h and PartCostBid.h.
struct WindowCase {
    // Used as the test's name and as the name of its PDF file.
    const char* name;
    // The class the main window's dispatch must choose for the bid.
    const char* className;
    std::function<BidSpec()> bid;
    // The heading of the qz_Ratio2 column, read from grid row 0.
    const char* ratioHeader;
    // Whether the recompute button is visible on this window.
    bool recalcButton;
    // First activation: the stored VAT and 간접노무비, the shown [도급비계].
    const char* vat;
    // An empty string means no 간접노무비 amount is stored after activation.
    const char* labour;
    const char* total;
    // The VAT corrected by one won up, and [도급비계] with it.
    const char* correctedVat;
    const char* correctedTotal;
    // A refused and an accepted amount; [도급비계] after the accepted one.
    const char* editRow;
    // The refused text must be turned down with the `refusal` message as an Error-kind box.
    const char* refused;
    const char* refusal;
    // Also compared with the stored integer, so it must be a whole number with no separators.
    const char* accepted;
    const char* acceptedTotal;
    const char* printed;  // beside the title
};

// The refusal for text that is not a number.
const char* const kNoNumber = "금액은 숫자로 입력하십시오.";
// The refusal for an amount below a row's rate floor.
const char* const kBelowFloor = "지정하는 요율보다 적은 금액입니다\n지정요율 이상의 금액으로 직접 입력하십시오";

// Starts from the plain bid and sets only its kind and file version, which steer the dispatch.
BidSpec PlainBidOf(const char* kind, const char* fileVer) {
    BidSpec b = tv::test::PlainCostBid();
    b.Kind(QString::fromUtf8(kind)).FileVer(QString::fromUtf8(fileVer));
    return b;
}

// Keeps the plain bid's own kind, sets file version 6 and cost-account type "2", and the table
// expects dispatch to Tfrm_CostAccount_Total.
BidSpec OlderPlainCostBid() {
    BidSpec b = tv::test::PlainCostBid();
    b.FileVer(QStringLiteral("6"));
    b.info.costAccountType = QStringLiteral("2");
    return b;
}

// Each accepted total is the new [총합계] plus its 10 % VAT, truncated to the won. In Plain2012,
// 978,381,325 gives a VAT of 97,838,132 and a total of 1,076,219,457. The one-won correction does
// not survive the accepted amount.
const WindowCase kWindowCases[] = {
    // 작업부산물 1,000,000: [총합계] 978,381,325, VAT 97,838,132.
    {"Plain2012", "Tfrm_CostAccount_2012", [] { return PlainBidOf("0", "6.5"); }, "법정요율", true, "97732132",
     "43500000", "1,075,053,457", "97732133", "1,075,053,458", "작업부산물", "12a", kNoNumber, "1000000",
     "1,076,219,457", "공사원가계산서(입찰자용)"},
    // Guarantee fee (800,000 + 6,600,000) x 2; 기타경비 50,000,000 raises [계] to 934,201,250.
    {"AssessedVer5", "Tfrm_CostAccount_Est_Ver5", [] { return PlainBidOf("1", "5"); }, "최하요율", true, "98219732",
     "43500000", "1,080,417,057", "98219733", "1,080,417,058", "기타경비", "42399999", kBelowFloor, "50000000",
     "1,089,278,657", "(입찰자용)"},
    // Activations write no rate row: [총합계] 800,000,000 and its VAT only.
    {"AssessedVer6", "Tfrm_CostAccount_Est_Ver6", [] { return PlainBidOf("1", "6"); }, "적용비율", true, "80000000", "",
     "880,000,000", "80000001", "880,000,001", "기타경비", "12a", kNoNumber, "40000000", "924,000,000", "(입찰자용)"},
    // Codes 1 to 4 on the loaded sums: 산재보험료 11,250,000 first; after the typed 50,000,000
    // the pass raises it to 12,881,250: [총합계] 919,401,250, VAT 91,940,125.
    {"AssessedFormat4", "Tfrm_CostAccount_Est", [] { return PlainBidOf("1", "4"); }, "최하요율", true, "91017000",
     "43500000", "1,001,187,000", "91017001", "1,001,187,001", "기타경비", "42399999", kBelowFloor, "50000000",
     "1,011,341,375", "(입찰자용)"},
    {"AssessedFormat3", "Tfrm_CostAccount_Est2", [] { return PlainBidOf("1", "3"); }, "최하요율", true, "91017000",
     "43500000", "1,001,187,000", "91017001", "1,001,187,001", "기타경비", "42399999", kBelowFloor, "50000000",
     "1,011,341,375", "(입찰자용)"},
    // Activation writes only the VAT of [총합계] 800,000,000. 간접노무비 43,500,000 raises 산재보험료
    // 12,881,250, 산업안전보건관리비 13,020,000 and 기타경비 42,400,000: [총합계] 911,801,250, VAT
    // 91,180,125. 43,499,999 is below 300,000,000 x 14.5 %.
    {"PlainOlderTotal", "Tfrm_CostAccount_Total", OlderPlainCostBid, "요율", false, "80000000", "", "880,000,000",
     "80000001", "880,000,001", "간접노무비", "43499999", kBelowFloor, "43500000", "1,002,981,375",
     "공사원가계산서(총괄)"},
    // The first part alone: [총합계] 600,000,000. 간접노무비 29,000,000 raises 산재보험료 8,587,500,
    // 산업안전보건관리비 9,300,000 and 기타경비 31,800,000: [총합계] 678,687,500, VAT 67,868,750.
    {"PlainOlderByPart", "Tfrm_CostAccount", tv::test::PartCostBid, "최하요율", false, "60000000", "", "660,000,000",
     "60000001", "660,000,001", "간접노무비", "28999999", kBelowFloor, "29000000", "746,556,250",
     "공사원가계산서(건축공사)"},
};

class EveryCostAccountWindow : public CostAccountWindowTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EveryCostAccountWindow, ActivationCorrectionEditsAndPrint) {
    const WindowCase& c = GetParam();
    OpenedBid& bid = Build(c.bid());
    // The class is asked of the dispatch first and checked against the case, so a bid that opens
    // the wrong window fails before any figure is compared.
    const QString className = DispatchedClass();
    ASSERT_EQ(className, QString::fromUtf8(c.className));
    ASSERT_TRUE(Open(className));
    EXPECT_EQ(w->advcg_CostAccount_Tot->grid().cell(QStringLiteral("qz_Ratio2"), 0), QString::fromUtf8(c.ratioHeader));
    EXPECT_EQ(w->SpeedButton1->isVisibleTo(w), c.recalcButton);
    EXPECT_EQ(Stored(bid, "부가가치세"), QString::fromUtf8(c.vat));
    EXPECT_EQ(Stored(bid, "간접노무비"), QString::fromUtf8(c.labour));
    EXPECT_EQ(Shown(*w, "[도급비계]"), QString::fromUtf8(c.total));

    tv::test::DialogCapture dialogs;
    // Every case applies the same one-won correction, so correctedVat is always vat plus one.
    dialogs.OnModal<Tfrm_Revision>([](Tfrm_Revision& d) {
        d.sbtn_Plus->click();
        d.sbtn_Confirm->click();
        return d.result();
    });
    QTest::mouseClick(w->sbtn_Revision, Qt::LeftButton);
    EXPECT_EQ(Stored(bid, "부가가치세"), QString::fromUtf8(c.correctedVat));
    EXPECT_EQ(Shown(*w, "[도급비계]"), QString::fromUtf8(c.correctedTotal));

    // A refused amount leaves the row and the corrected VAT as they were, shown and stored.
    const QString row = QString::fromUtf8(c.editRow);
    const QString before = Stored(bid, row);
    const QString shownBefore = Shown(*w, row);
    boxes.shown.clear();
    EXPECT_FALSE(TypeAmount(*w, row, QString::fromUtf8(c.refused)));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Error);
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.refusal));
    EXPECT_EQ(Stored(bid, row), before);
    EXPECT_EQ(Shown(*w, row), shownBefore);
    EXPECT_EQ(Stored(bid, "부가가치세"), QString::fromUtf8(c.correctedVat));

    EXPECT_TRUE(TypeAmount(*w, row, QString::fromUtf8(c.accepted)));
    // The accepted text is compared as stored, which is why the table writes it as a plain
    // integer.
    EXPECT_EQ(Stored(bid, row), QString::fromUtf8(c.accepted));
    EXPECT_EQ(Shown(*w, "[도급비계]"), QString::fromUtf8(c.acceptedTotal));
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());

    QString text, error;
    // Each case prints to its own PDF file named after the case.
    ASSERT_TRUE(PrintedText(*w, QStringLiteral("%1.pdf").arg(c.name), &text, &error)) << error.toStdString();
    for (const QString& want : {QString::fromUtf8(c.printed), QString::fromUtf8(c.acceptedTotal)})
        EXPECT_TRUE(text.contains(tv::test::Squeeze(want))) << want.toStdString() << "\n" << text.toStdString();
}

// Each instance is named from the case's `name`, so failures read as
// CostAccountWindow/EveryCostAccountWindow...Plain2012 and so on.
INSTANTIATE_TEST_SUITE_P(CostAccountWindow, EveryCostAccountWindow, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Names, rates and headings show whole; the single-rate (by-part) statement's rows are as tall
// as their text, the others keep at least the height the statement gives a formula and memo.
TEST_F(CostAccountWindowTest, TextsShowWholeAndRowsFitTheirText) {
    struct Case {
        const char* window;
        BidSpec (*bid)();
        bool singleRate;
    };
    for (const Case& c : {Case{"Tfrm_CostAccount_2012", tv::test::PlainCostBid, false},
                          Case{"Tfrm_CostAccount", tv::test::PartCostBid, true}}) {
        SCOPED_TRACE(c.window);
        BidSpec spec = c.bid();
        // The bid's sundry rows are replaced with a set that includes a long name, so clipped text
        // would show.
        spec.sundry.clear();
        spec.SundryRows(R"(
            간접노무비                       | 14.5  | 2 |   | 2
            산재보험료                       | 3.56  | 1 |   | 3
            산업안전보건관리비               | 1.86  | 3 |   | 3
            하도급대금 지급보증서 발급수수료 | 0.081 | 4 |   | 3
            일반관리비                       | 6     | 9 |   | 4
            부가가치세                       | 10    | 5 |   | 6 | mark=H
        )");
        ASSERT_TRUE(Open(spec, QString::fromUtf8(c.window)));
        tv::grid::GridView& view = *w->advcg_CostAccount_Tot;
        const tv::grid::GridModel& g = view.grid();
        ASSERT_GE(RowOf(*w, "하도급대금 지급보증서 발급수수료"), 1);
        // CutTexts lists the texts that do not fit their cells, so an empty list means nothing is
        // clipped.
        EXPECT_EQ(tv::test::CutTexts(view), QStringList());
        // Only the by-part window has a part panel, so its list is checked only there.
        if (w->partPanel) {
            EXPECT_EQ(tv::test::CutTexts(*w->partPanel->advcg_BidPart), QStringList());
        }
        // The single-rate statement shows a rate as "3.56% 이상".
        if (c.singleRate) {
            EXPECT_EQ(g.cell(QStringLiteral("qz_Ratio2"), RowOf(*w, "산재보험료")), QStringLiteral("3.56% 이상"));
        }

        const int code3 = RowOf(*w, "산업안전보건관리비");
        // The statement's height for this row must exceed the view's default. Otherwise the next
        // check could not tell the two windows apart.
        const int statementHeight = tv::costaccount::RowHeight(w->Statement().Row(code3).size);
        ASSERT_GT(statementHeight, view.defaultRowHeight());
        // The single-rate window keeps the default height for this row, while the other takes the
        // statement's taller height. Every row must still fit its content.
        EXPECT_EQ(view.rowHeight(code3), c.singleRate ? view.defaultRowHeight() : statementHeight);
        for (int r = 1; r < g.rowCount(); ++r) EXPECT_GE(view.rowHeight(r), view.contentHeight(r)) << r;
    }
}

TEST_F(CostAccountWindowTest, ExcludedWorkWarningFollowsTheList) {
    BidSpec spec = tv::test::PlainCostBid();
    spec.Kind(QStringLiteral("1")).FileVer(QStringLiteral("5"));
    // With a 10 % rate, the memo shows a floor of 80,000,000, and the excluded row's 79,999,999
    // sits one won under it.
    spec.info.exceptRate = 10;
    spec.Rows(QStringLiteral("S5 폐기물처리 | | 식 | 1 | | cost=0 0 0 79999999"));
    ASSERT_TRUE(Open(spec, QStringLiteral("Tfrm_CostAccount_Est_Ver5")));
    // The rate-adjustment message comes first, then the warning about the excluded work.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("제잡비 적용요율 조정 \n")));
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("제요율적용제외공종이 지정요율로 계산된 금액보다 낮습니다."));
    EXPECT_EQ(w->advcg_CostAccount_Tot->grid().cell(QStringLiteral("qz_Memo"), RowOf(*w, "제요율적용제외공종")),
              QStringLiteral("합계액 대비 10% 이상\n(80,000,000원 이상)"));
}

// The format-3 window draws its rate column left-aligned and the memo of a code-3 row in the
// window-text colour; the format-4 window right-aligned and in red.
TEST_F(CostAccountWindowTest, RateAlignmentAndMemoColourFollowTheFormat) {
    struct Case {
        const char* fileVer;
        Qt::Alignment rate;
        bool redMemo;
    };
    for (const Case& c : {Case{"4", Qt::AlignRight, true}, Case{"3", Qt::AlignLeft, false}}) {
        SCOPED_TRACE(c.fileVer);
        Build(PlainBidOf("1", c.fileVer));
        ASSERT_TRUE(Open(DispatchedClass()));
        const tv::grid::GridModel& g = w->advcg_CostAccount_Tot->grid();
        int code3 = -1;
        // The row's index in the statement is used as its grid row.
        for (int r = 1; r < w->Statement().RowCount() && code3 < 0; ++r)
            if (w->Statement().Row(r).hasBaseCode && w->Statement().Row(r).baseCode == 3) code3 = r;
        ASSERT_GE(code3, 1);
        // Only the horizontal alignment bits are compared.
        EXPECT_EQ(g.cellStyle(g.columnIndex(QStringLiteral("qz_Ratio2")), code3).alignment & Qt::AlignHorizontal_Mask,
                  c.rate);
        EXPECT_EQ(g.cellStyle(g.columnIndex(QStringLiteral("qz_Memo")), code3).fontColor == QColor(Qt::red), c.redMemo);
    }
}

TEST_F(CostAccountWindowTest, ContractStatementOffersNoCorrectionRecomputeOrTyping) {
    BidSpec spec = tv::test::PlainCostBid();
    // Kind "A1" with format 3 opens Tfrm_CostAccount_Est2 in its read-only form.
    spec.Kind(QStringLiteral("A1")).FileVer(QStringLiteral("3"));
    OpenedBid& bid = Build(spec);
    ASSERT_TRUE(Open(QStringLiteral("Tfrm_CostAccount_Est2")));
    EXPECT_FALSE(w->sbtn_Revision->isVisible());
    EXPECT_FALSE(w->SpeedButton1->isVisible());
    EXPECT_TRUE(w->sbtn_Print->isVisible());
    // The correction, the recompute button and Label1 are hidden, while print stays available.
    EXPECT_FALSE(w->Label1->isVisible());
    tv::grid::GridModel& g = w->advcg_CostAccount_Tot->grid();
    EXPECT_FALSE(g.canEdit(g.columnIndex(QStringLiteral("qz_TCost")), RowOf(*w, "기타경비")));
    // The stored VAT stays at 10 % of 800,000,000, and opening shows no message.
    EXPECT_EQ(Stored(bid, "부가가치세"), QStringLiteral("80000000"));
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
