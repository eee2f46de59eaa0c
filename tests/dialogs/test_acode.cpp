// The performance-cost list on built bids, driven offscreen: what it shows, its find dialog
// and its Excel export.
#include "data/BidInfo.h"
#include "data/u_dm_Main.h"
#include "dialogs/u_frm_ACode.h"
#include "dialogs/u_frm_Find.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/grid/GridView.h"
#include "platform/workbook/Reader.h"
#include "support/BidBuilder.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DialogCapture.h"
#include "MessageCapture.h"
#include "Waits.h"

#include <memory>

namespace listexport_test {
// The tests here read bold, horizontal alignment, value, cell type and column widths from this
// JSON dump, keyed by sheet name and then by "cells" (A1-style keys) or "widths" (column letters).
// They use Reader only for text, cell type and the last row.
QJsonObject DumpListWorkbook(const QString& path);  // test_listexport.cpp
}

using tv::grid::GridModel;
using tv::test::AcodeRow;
using tv::test::BidSpec;

namespace {

using tv::test::OpenedBid;

// Format 5 with three ACODE rows, stored out of number order.
BidSpec AcodeBid(std::vector<AcodeRow> rows) {
    // The row text gives the bid one item tagged acode=A01, while the ACODE table is whatever the
    // caller passes. So AcodeBid({}) yields a format-5 bid whose table is present but empty.
    BidSpec spec;
    spec.FileVer("5").Part(1, "A", "건축공사").Rows(R"(
        G0 공종1 | | 식 | 1
          S0 거푸집 | 합판 3회 | m2 | 3 | 1000 200 0 | acode=A01
    )");
    spec.acodes = std::move(rows);
    return spec;
}

// The leading numbers run 3, 1, 2 so the list must sort by them. The zero amounts check blanking:
// every figure of B07, A01's material cost and A02's expense are zero.
std::vector<AcodeRow> ThreeRows() {
    return {
        {3, "B 토목", "B07", "터파기", "토사", "m3", 0, 0, 0, 0, ""},
        {1, "A 건축", "A01", "거푸집", "합판 3회", "m2", 0, 1234, 5.5, 1239.5, "층고 3.5m 이하"},
        {2, "A 건축", "A02", "철근 가공조립", "D13", "톤", 1234567.25, 98000, 0, 1332567.25, "현장가공"},
    };
}

// Records each progress window as it closes.
class ProgressLog : public QObject {
public:
    // The filter is app-wide and lives only as long as this object, so each ProgressLog counts
    // only the exports made while it is in scope.
    ProgressLog() { qApp->installEventFilter(this); }
    ~ProgressLog() override { qApp->removeEventFilter(this); }
    int shown = 0;
    QStringList captions, messages;
    QList<int> maxima;

protected:
    // Caption, message and bar maximum are read on Close, while the progress window still exists.
    // Returning false lets every event through unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* p = qobject_cast<Tfrm_Progress*>(watched)) {
            if (event->type() == QEvent::Show) ++shown;
            if (event->type() == QEvent::Close) {
                captions << p->windowTitle();
                messages << p->Message();
                maxima << p->gg_Main->maximum();
            }
        }
        return false;
    }
};

// Every file dialog shown while the stub lives gets this path. With an empty path the export test
// expects one dialog, no progress window and no file.
struct SaveDialogStub : tv::test::DialogCapture {
    explicit SaveDialogStub(const QString& path) { AlwaysAnswer(path); }
};

// Cells are read across the columns of one row; row 0 is the heading row.
QStringList RowTexts(const GridModel& g, int row) {
    QStringList cells;
    for (int c = 0; c < g.columnCount(); ++c) cells << g.cell(c, row);
    return cells;
}

// boxes collects every message box for the whole test, and mainWindow is shown first so it can own
// the list. TearDown destroys the list before the fixture's own members go.
class ACodeTest : public ::testing::Test {
protected:
    tv::test::MessageCapture boxes;
    QWidget mainWindow;
    std::unique_ptr<Tfrm_ACode> list;

    void SetUp() override { mainWindow.show(); }
    void TearDown() override { list.reset(); }

    // Opens the list as the main window does (owner, shown) without a nested event loop.
    Tfrm_ACode& Open(OpenedBid& bid) {
        // Tests call list.reset() before opening again, so the old list and its find dialog are
        // gone first.
        list = std::make_unique<Tfrm_ACode>(&mainWindow, *bid);
        list->show();
        // EXPECT rather than ASSERT because the function must still return the reference.
        EXPECT_TRUE(tv::test::WaitForWindowExposed(list.get()));
        return *list;
    }
    GridModel& Grid() { return list->agrd_ACode->grid(); }
};

}  // namespace

TEST_F(ACodeTest, ShowsTheTableInNumberOrderWithBlankZeroAmounts) {
    OpenedBid bid(AcodeBid(ThreeRows()));
    Tfrm_ACode& w = Open(bid);
    // The global frm_ACode points at the list while it is open; later tests check that it is
    // cleared when the list goes.
    EXPECT_EQ(frm_ACode, &w);
    EXPECT_EQ(w.windowTitle(), "건교부실적공사비조회");
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.SpeedButton1->text(), "찾 기");
    EXPECT_EQ(w.sbtn_ExportToText->text(), "Excel로 저장");
    EXPECT_EQ(w.sbtn_Close->text(), "닫 기");
    EXPECT_TRUE(w.sbtn_Close->font().bold());
    EXPECT_EQ(w.Panel1->palette().color(QPalette::Window), QColor(223, 240, 255));
    EXPECT_EQ(w.agrd_ACode->defaultRowHeight(), 45);

    GridModel& g = Grid();
    EXPECT_EQ(RowTexts(g, 0), (QStringList{"구 분", "공종코드", "공종명", "규 격", "단위", "재료비", "노무비", "경비",
                                           "합 계", "적용조건"}));
    const int widths[] = {50, 80, 160, 120, 50, 90, 90, 90, 90, 174};
    // the amount columns widen where a figure needs more
    for (int c = 0; c < 10; ++c) EXPECT_EQ(g.columnWidth(c), std::max(widths[c], w.agrd_ACode->figureWidth(c))) << c;
    EXPECT_EQ(g.column(0).alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(g.column(2).alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(g.column(8).alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // One heading row plus three data rows, ordered by the leading number: A01 (1), A02 (2), B07
    // (3).
    ASSERT_EQ(g.rowCount(), 4);
    // Amounts get thousands separators and keep their own decimals: 1234 shows as "1,234" and 5.5
    // as "5.5". A zero amount shows as an empty cell.
    EXPECT_EQ(RowTexts(g, 1), (QStringList{"A 건축", "A01", "거푸집", "합판 3회", "m2", "", "1,234", "5.5", "1,239.5",
                                           "층고 3.5m 이하"}));
    EXPECT_EQ(RowTexts(g, 2), (QStringList{"A 건축", "A02", "철근 가공조립", "D13", "톤", "1,234,567.25", "98,000", "",
                                           "1,332,567.25", "현장가공"}));
    EXPECT_EQ(RowTexts(g, 3), (QStringList{"B 토목", "B07", "터파기", "토사", "m3", "", "", "", "", ""}));
    // Checked on the first data row: no column accepts editing.
    for (int c = 0; c < 10; ++c) EXPECT_FALSE(g.canEdit(c, 1));
    EXPECT_TRUE(boxes.shown.empty());
}

// Without the table (format 3) the list shows its heading and one empty row; an empty table
// the same, and its export holds the headings and one row of empty cells.
TEST_F(ACodeTest, EmptyOrMissingTableShowsOneEmptyRow) {
    // Each case gets its own capture, so the message count below belongs to that case only.
    for (bool tablePresent : {true, false}) {
        SCOPED_TRACE(tablePresent ? "empty table" : "no table");
        tv::test::MessageCapture capture;
        BidSpec spec = AcodeBid({});
        // Format 3 without the later tables means the bid has no ACODE table at all.
        if (!tablePresent) spec.FileVer("3").laterTables = false;
        OpenedBid bid(spec);
        Open(bid);
        // Both cases give the heading row plus one row of empty cells.
        ASSERT_EQ(Grid().rowCount(), 2);
        EXPECT_EQ(RowTexts(Grid(), 1), QStringList(10, QString()));
        EXPECT_EQ(capture.shown.size(), tablePresent ? 0u : 1u);  // the database's own message

        QTemporaryDir out;
        const QString path = out.filePath("빈목록.xlsx");
        SaveDialogStub dialog(path);
        list->sbtn_ExportToText->click();
        tv::workbook::Reader r;
        ASSERT_TRUE(r.Open(path));
        EXPECT_EQ(r.Text(0, 0), "구분");
        EXPECT_EQ(r.Text(0, 9), "적용조건");
        // LastRow stays 0 even though row 1 (J2) exists with a null value. The dump shows that
        // cell and no A3.
        EXPECT_EQ(r.LastRow(), 0);  // row 1 holds empty (formatted) cells only
        const QJsonObject cells = listexport_test::DumpListWorkbook(path)["Sheet1"].toObject()["cells"].toObject();
        EXPECT_TRUE(cells.contains("J2"));
        EXPECT_TRUE(cells["J2"].toObject()["value"].isNull());
        EXPECT_FALSE(cells.contains("A3"));
        // Reset inside the loop so the second case opens a fresh list.
        list.reset();
    }
}

TEST_F(ACodeTest, FindDialogIsTheListsOwnAndGoesWithIt) {
    OpenedBid bid(AcodeBid(ThreeRows()));
    Tfrm_ACode& w = Open(bid);
    // The find dialog does not exist until the first click.
    EXPECT_EQ(frmFind, nullptr);
    w.SpeedButton1->click();
    QPointer<TfrmFind> find = frmFind;
    ASSERT_TRUE(find);
    // The list creates its own find dialog rather than using the shared one, and aims it at this
    // list's grid.
    EXPECT_NE(static_cast<Tfrm_Find*>(find.data()), Tfrm_Find::Shared());
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->windowTitle(), "건교부 실적공사비 자료찾기");
    EXPECT_EQ(find->TargetGrid(), &Grid());

    find->where->button(0)->setChecked(true);
    find->findtext->setText("D13");
    find->ButtonFindFirst->click();
    // "D13" is the spec of A02, so the match lands in data row 2, column 3.
    EXPECT_EQ(Grid().currentRow(), 2);
    EXPECT_EQ(Grid().currentColumn(), 3);
    find->findtext->setText("없는공종");
    find->ButtonFindFirst->click();
    // A failed search leaves the selection as it was and shows exactly one message box.
    EXPECT_EQ(boxes.Texts(), QStringList{"찾는 문자열이 없습니다."});

    w.SpeedButton1->click();  // a second click reuses the instance
    EXPECT_EQ(frmFind, find.data());

    // Closing clears both globals and deletes the find dialog; the QPointer turns null once it is
    // deleted.
    w.sbtn_Close->click();  // closing the list frees its find dialog
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(find);
    EXPECT_EQ(frmFind, nullptr);
    EXPECT_EQ(frm_ACode, nullptr);
    list.reset();

    Tfrm_ACode& again = Open(bid);
    again.SpeedButton1->click();
    ASSERT_NE(frmFind, nullptr);
    EXPECT_EQ(frmFind->TargetGrid(), &Grid());
    frmFind->where->button(0)->setChecked(true);
    frmFind->findtext->setText("터파기");
    frmFind->ButtonFindFirst->click();
    EXPECT_EQ(Grid().currentRow(), 3);
    // Destroying the list without closing it also deletes the dialog and clears frmFind.
    list.reset();  // destroyed without a close: still frees the dialog
    EXPECT_EQ(frmFind, nullptr);
}

// Run modally as the main window runs it: loaded on show, Escape closes it and its find dialog.
TEST_F(ACodeTest, ModalRunEndsWithEscape) {
    OpenedBid bid(AcodeBid(ThreeRows()));
    Tfrm_ACode w(&mainWindow, *bid);
    int rows = 0;
    bool findShown = false;
    // A zero-delay timer fires inside exec()'s own event loop, after the list has loaded and
    // shown. The rows are counted there, and Escape is pressed from there.
    QTimer::singleShot(0, &w, [&] {
        rows = w.agrd_ACode->grid().rowCount();
        w.SpeedButton1->click();
        findShown = frmFind && frmFind->isVisible();
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    // Escape ends the run with Rejected, and the find dialog goes with the list.
    EXPECT_EQ(w.exec(), QDialog::Rejected);
    EXPECT_EQ(rows, 4);
    EXPECT_TRUE(findShown);
    EXPECT_EQ(frmFind, nullptr);
    EXPECT_EQ(frm_ACode, nullptr);
}

TEST_F(ACodeTest, ExportWritesTheListAsShown) {
    OpenedBid bid(AcodeBid(ThreeRows()));
    Tfrm_ACode& w = Open(bid);
    QTemporaryDir out;
    const QString path = out.filePath("실적공사비.xlsx");
    {
        // Cancel: nothing written, no progress.
        SaveDialogStub cancel("");
        ProgressLog progress;
        w.sbtn_ExportToText->click();
        EXPECT_EQ(cancel.asked.size(), 1u);
        EXPECT_EQ(progress.shown, 0);
        EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
    SaveDialogStub dialog(path);
    ProgressLog progress;
    w.sbtn_ExportToText->click();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(progress.captions, QStringList{"건교부실적공사비 데이타 -> Excel 파일"});
    EXPECT_EQ(progress.messages, QStringList{"데이타를 엑셀파일(Excel file)로 저장하는 중 입니다."});
    // The progress maximum is 4, the grid's row count including the heading.
    EXPECT_EQ(progress.maxima, QList<int>{4});
    // The list is enabled again after the export finishes.
    EXPECT_TRUE(w.isEnabled());

    tv::workbook::Reader r;
    ASSERT_TRUE(r.Open(path));
    const QStringList headings{"구분",   "공종코드", "공종명", "규격", "단위",
                               "재료비", "노무비",   "경비",   "합계", "적용조건"};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(r.Text(0, c), headings[c]);
    for (int row = 1; row <= 3; ++row)
        for (int c = 0; c < 10; ++c) EXPECT_EQ(r.Text(row, c), Grid().cell(c, row)) << row << "," << c;
    EXPECT_EQ(r.Text(1, 6), "1,234");
    // Figures are written as text cells, not numbers, so "1,234" keeps its comma.
    EXPECT_EQ(r.Type(1, 6), tv::workbook::CellType::Text);
    EXPECT_EQ(r.Text(1, 5), "");  // zero material cost: an empty text cell
    EXPECT_EQ(r.LastRow(), 3);

    const QJsonObject sheet = listexport_test::DumpListWorkbook(path)["Sheet1"].toObject();
    const QJsonObject cells = sheet["cells"].toObject();
    const char* const columns = "ABCDEFGHIJ";
    const QString align[] = {"center", "", "", "", "", "right", "right", "right", "right", ""};
    const int widths[] = {2560, 3072, 8960, 6400, 2048, 3584, 3584, 3584, 3584, 8960};
    for (int c = 0; c < 10; ++c) {
        const QString col(QChar(columns[c]));
        SCOPED_TRACE(col.toStdString());
        const QJsonObject heading = cells[col + "1"].toObject();
        EXPECT_TRUE(heading["bold"].toBool());
        EXPECT_EQ(heading["h"].toString(), "center");
        const QJsonObject data = cells[col + "3"].toObject();
        EXPECT_FALSE(data["bold"].toBool());
        EXPECT_EQ(data["h"].toString(), align[c]);
        // Empty cells have a null value; any cell with a value must be a string ("s").
        if (!data["value"].isNull()) {
            EXPECT_EQ(data["type"].toString(), "s");
        }
        // Expected width is widths[c]/256 + 5/7. For column A that is 2560/256 + 0.714 ≈ 10.71,
        // within 0.01.
        EXPECT_NEAR(sheet["widths"].toObject()[col].toDouble(), widths[c] / 256.0 + 5.0 / 7, 0.01);
    }
    // F3 is A02's material cost, written as its grid text with separators and decimals.
    EXPECT_EQ(cells["F3"].toObject()["value"].toString(), "1,234,567.25");
}
