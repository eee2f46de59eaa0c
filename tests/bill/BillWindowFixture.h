#pragma once
// Bill windows driven as a user drives them: a built bid opened as the program opens it, the window created by its
// registered factory and shown maximised in an MDI area (what the main window's "입찰내역작성" does), keys typed into
// whatever has the focus.
#include "bill/RegisterBillWindows.h"
#include "bill/u_frm_Bid.h"
#include "data/BidInfo.h"
#include "data/bill/BillFixture.h"
#include "data/u_dm_Main.h"
#include "dialogs/WindowRegistry.h"
#include "platform/grid/GridView.h"
#include "support/BidBuilder.h"
#include "support/MdiHost.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <array>
#include <memory>

namespace billwin {

// The five windows, in the order of the variant tables of the tests.
inline const QString kWindows[] = {QStringLiteral("Tfrm_Bid"), QStringLiteral("Tfrm_Bid_Est_Ver2"),
                                   QStringLiteral("Tfrm_Bid_Est"), QStringLiteral("Tfrm_Bid_Est_Ver5"),
                                   QStringLiteral("Tfrm_Bid_Est_Ver6")};

// A bid kind and format version that open each window.
inline tv::test::BidSpec& ForWindow(tv::test::BidSpec& spec, const QString& window) {
    if (window == QLatin1String("Tfrm_Bid")) return spec.Kind(QStringLiteral("0")).FileVer(QStringLiteral("6.5"));
    spec.Kind(QStringLiteral("1"));
    if (window == QLatin1String("Tfrm_Bid_Est_Ver2")) return spec.FileVer(QStringLiteral("2.5"));
    if (window == QLatin1String("Tfrm_Bid_Est")) return spec.FileVer(QStringLiteral("4"));
    if (window == QLatin1String("Tfrm_Bid_Est_Ver5")) return spec.FileVer(QStringLiteral("5"));
    return spec.FileVer(QStringLiteral("6.5"));
}

using billtest::Stored;

using OpenedBid = billtest::BillBid;

inline void ExpectStored(const Stored& actual, const Stored& expected, const std::string& what) {
    static const char* const names[8] = {"MPrice", "LPrice", "EPrice", "TPrice", "MCost", "LCost", "ECost", "TCost"};
    for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-6) << what << " " << names[k];
}

// An MDI frame that hosts the bill windows as the main window does.
class Host : public tv::test::MdiHost {
public:
    Host() { RegisterBillWindows(); }
    BillWindow* Open(const QString& className, ::OpenBid& bid) { return MdiHost::Open<BillWindow>(className, bid); }
};

// ---- acting as a user -------------------------------------------------------------------------

inline void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

// Digits and signs, typed key by key into whatever has the focus.
inline void Type(const QString& text) {
    for (QChar ch : text) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

// Hangul and other text that QTest::keyClicks refuses.
inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Clicks the tab of a page.
inline void ClickPage(BillWindow& w, int page) {
    QTabBar* bar = w.pgc_Main->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

// Clicks a cell of a grid view (scrolled into view first).
inline void ClickCell(tv::grid::GridView& view, int col, int row, bool twice = false) {
    const QModelIndex index = view.grid().index(row, col);
    view.scrollTo(index);
    const QPoint at = view.visualRect(index).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
}

inline void ClickCell(tv::grid::GridView& view, const QString& column, int row, bool twice = false) {
    ClickCell(view, view.grid().columnIndex(column), row, twice);
}

// Clicks the tree node with this text.
inline void ClickNode(BillWindow& w, const QString& text) {
    const QList<QTreeWidgetItem*> found = w.tv_Main->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) {
        ADD_FAILURE() << "no node " << text.toStdString();
        return;
    }
    QTreeWidgetItem* item = found.front();
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    w.tv_Main->scrollToItem(item);
    QTest::mouseClick(w.tv_Main->viewport(), Qt::LeftButton, {}, w.tv_Main->visualItemRect(item).center());
}

// The bill-grid row showing the row named `name` (indentation ignored); -1 when none.
inline int RowOf(BillWindow& w, const QString& name) {
    const tv::grid::GridModel& g = w.advcg_BidDetail->grid();
    for (int r = g.fixedRows(); r < g.rowCount(); ++r)
        if (g.cell(QStringLiteral("BD_Name"), r).trimmed() == name) return r;
    return -1;
}

// Puts the cursor on a cell of the bill grid by a click, then types `text` and presses Enter.
inline void EnterPrice(BillWindow& w, const QString& name, const QString& column, const QString& text) {
    const int row = RowOf(w, name);
    ASSERT_GE(row, 0) << name.toStdString();
    ClickCell(*w.advcg_BidDetail, column, row);
    ASSERT_EQ(w.advcg_BidDetail->grid().currentRow(), row);
    Type(text);
    ASSERT_TRUE(w.advcg_BidDetail->isEditing()) << name.toStdString() << " " << column.toStdString();
    Press(Qt::Key_Return);
}

}  // namespace billwin
