#pragma once
// The reason-paper editor opened on row 100 of a built bid, as the bill window opens it.
#include <QStringList>

#include "MessageCapture.h"
#include "Waits.h"
#include "data/reason/ReasonGeneration.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "reason/ReasonPaperDanga.h"
#include "reason/ReasonPaperProof.h"
#include "reason/ReasonPaperTexts.h"
#include "reason/u_frm_ReasonPaper_Ver5.h"
#include "support/ReasonBid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

namespace reasonwin {

using tv::grid::GridModel;
using tv::test::ReasonBid;

inline void Type(QWidget* widget, const QString& text) {
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

struct Editor {
    explicit Editor(ReasonBid& bid, qint64 detailCd = tv::test::kReasonRowA,
                    const tv::reason::ReasonGeneration& generation = tv::reason::ReasonGenerationVer5(),
                    QWidget* owner = nullptr) {
        w = std::make_unique<Tfrm_ReasonPaper_Ver5>(
            owner, *bid.open,
            tv::reason::ReasonItem{.partCd = 1, .detailCd = detailCd, .estimateGJ = QStringLiteral("1")}, generation);
        w->setWindowState(Qt::WindowNoState);
        w->resize(1200, 800);
        w->show();
        w->activateWindow();
        if (!tv::test::WaitForWindowActive(w.get())) ADD_FAILURE() << "editor not active";
    }
    ~Editor() {
        if (w && w->isVisible()) w->done(0);
    }
    Tfrm_ReasonPaper_Ver5* operator->() { return w.get(); }
    GridModel& list() { return w->agrd_Resonpaper->grid(); }
    GridModel& danga() { return w->tbs_Danga->agrd_Danga->grid(); }
    GridModel& proofs() { return w->tbs_Proof->agrd_Proof->grid(); }
    QPlainTextEdit* memo(int section) { return w->tbs_Reason->Mm_Reason[section - 1]; }
    // Gives a control the focus as a click would.
    void Focus(QWidget* widget) {
        if (!w->isActiveWindow()) {
            w->activateWindow();
            if (!tv::test::WaitForWindowActive(w.get())) ADD_FAILURE() << "editor not active again";
        }
        widget->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Picks a title in the list's drop-down for `row`.
    void PickTitle(int row, int index) {
        list().setCurrentCell(2, row);
        list().chooseComboItem(2, row, index);
    }
    // A mouse click on a cell of the paper list.
    void ClickList(int row, int col = 2) {
        tv::grid::GridView* view = w->agrd_Resonpaper;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(list().index(row, col)).center());
        QApplication::processEvents();
    }

    std::unique_ptr<Tfrm_ReasonPaper_Ver5> w;
};

}  // namespace reasonwin

// A generation passed to a table of cases prints as its editor (found by argument-dependent
// lookup on the function's return type).
namespace tv::reason {
inline void PrintTo(const ReasonGeneration& (*generation)(), std::ostream* os) { *os << generation().editorForm; }
}  // namespace tv::reason
