// The base of the document windows: close button placement, freeing on close, activation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "dialogs/u_frm_ChildFrame.h"

namespace {

// Overrides the three hooks to count them. keepOpen refuses a close, and reenter calls
// ActivateForm from inside FormActivate.
class CountingForm : public Tfrm_ChildFrame {
public:
    int activations = 0;
    int closes = 0;
    bool keepOpen = false;
    bool reenter = false;

protected:
    void FormActivate() override {
        ++activations;
        if (reenter) ActivateForm();  // e.g. a message box whose closing re-activates
    }
    bool FormCloseQuery() override { return !keepOpen; }
    void FormClose() override { ++closes; }
};

// Closing frees a form only when posted DeferredDelete events run, so tests flush them before
// checking a QPointer.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The area is shown so that sub-windows get real geometry.
struct Host {
    QMdiArea area;
    Host() {
        area.resize(1000, 600);
        area.show();
    }
    CountingForm* Add() {
        auto* form = new CountingForm;
        area.addSubWindow(form);
        form->show();
        return form;
    }
};

}  // namespace

TEST(ChildFrame, CloseButtonStaysTwoPixelsFromTheRightEdge) {
    Host host;
    CountingForm* form = host.Add();
    auto* own = new QPushButton(QStringLiteral("인쇄"));
    form->AddToolButton(own);
    EXPECT_EQ(form->sbtn_Close->text(), QStringLiteral("닫기"));

    // Widths shrink and grow, so the button must follow the right edge both ways.
    for (int width : {800, 430, 1000, 300}) {
        form->resize(width, 400);
        // Lets the resize and the button's repositioning take effect before measuring.
        QCoreApplication::processEvents();
        SCOPED_TRACE(width);
        EXPECT_EQ(form->sbtn_Close->x() + form->sbtn_Close->width(), form->pnl_CoolMenu->width() - 2);
        EXPECT_EQ(form->sbtn_Close->y(), 3);
        EXPECT_LT(own->geometry().right(), form->sbtn_Close->x());  // own buttons stay left of it
    }
    EXPECT_EQ(form->stb_Main->height(), 20);
    EXPECT_GE(form->clb_Main->height(), 29);
}

TEST(ChildFrame, ClosedWindowFreesItselfWhicheverWayItCloses) {
    Host host;
    // By its close button.
    QPointer<CountingForm> byButton = host.Add();
    QTest::mouseClick(byButton->sbtn_Close, Qt::LeftButton);
    // Just after the click the form still exists but already reports closed. FormClose ran once,
    // and the deletion waits for the flush.
    EXPECT_TRUE(byButton && byButton->IsClosed());
    EXPECT_EQ(byButton->closes, 1);
    FlushDeletes();
    EXPECT_FALSE(byButton);

    // By its close box (a plain close).
    QPointer<CountingForm> byBox = host.Add();
    EXPECT_TRUE(byBox->close());
    FlushDeletes();
    EXPECT_FALSE(byBox);
    // Freeing the form also removes its MDI sub-window.
    EXPECT_TRUE(host.area.subWindowList().isEmpty());
}

TEST(ChildFrame, RefusedCloseKeepsTheWindow) {
    Host host;
    QPointer<CountingForm> form = host.Add();
    form->keepOpen = true;
    // FormCloseQuery returning false makes close() return false; FormClose is not run and nothing
    // is freed.
    EXPECT_FALSE(form->close());
    FlushDeletes();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->IsClosed());
    EXPECT_EQ(form->closes, 0);
    form->keepOpen = false;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(form->closes, 1);
}

TEST(ChildFrame, ActivationNeverRunsInsideItselfNorAfterClose) {
    Host host;
    CountingForm* form = host.Add();
    // Reset, since adding and showing the form may already have activated it.
    form->activations = 0;
    form->reenter = true;
    form->ActivateForm();
    // The nested ActivateForm from inside FormActivate is ignored, so one call counts once.
    EXPECT_EQ(form->activations, 1);
    form->ActivateForm();
    EXPECT_EQ(form->activations, 2);

    form->close();
    form->ActivateForm();
    // After close, ActivateForm no longer reaches FormActivate.
    EXPECT_EQ(form->activations, 2);
}

TEST(ChildFrame, StatusPanelsAreAddedByDerivedWindows) {
    Host host;
    CountingForm* form = host.Add();
    QLabel* fixed = form->AddStatusPanel(120);
    // Without a width, the panel takes the remaining room, so it ends up wider than zero.
    QLabel* rest = form->AddStatusPanel();
    fixed->setText(QStringLiteral("[입찰공고 번호]"));
    QCoreApplication::processEvents();
    EXPECT_EQ(fixed->width(), 120);
    EXPECT_GT(rest->width(), 0);
    // The name defaults to the base class until a derived window sets its own.
    EXPECT_EQ(form->FormClassName(), QStringLiteral("Tfrm_ChildFrame"));
    form->SetFormClassName(QStringLiteral("Tfrm_Bid"));
    EXPECT_EQ(form->FormClassName(), QStringLiteral("Tfrm_Bid"));
}
