// The progress window, its guard and the event pump of long work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

#include "Waits.h"
#include "dialogs/u_frm_Progress.h"
#include "support/CloseBox.h"

namespace {

void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A main window with a document-like child, registered as the program's main window.
struct Windows {
    QMainWindow main;
    QWidget* form;
    Windows() : form(new QWidget(&main)) {
        main.setCentralWidget(form);
        main.show();
        SetApplicationMainForm(&main);
    }
    ~Windows() { SetApplicationMainForm(nullptr); }
};

}  // namespace

TEST(Progress, OwnerIsDisabledWhileShownAndEnabledOnClose) {
    Windows w;
    QPointer<Tfrm_Progress> progress = new Tfrm_Progress(w.form);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(w.form->isEnabled());
    EXPECT_TRUE(progress->isEnabled());  // the window itself still shows the work
    EXPECT_TRUE(w.main.isEnabled());     // a window of its own does not touch the main window
    EXPECT_EQ(progress->Progress(), 0);

    progress->Finish();
    EXPECT_TRUE(w.form->isEnabled());
    FlushDeletes();
    EXPECT_FALSE(progress);
}

TEST(Progress, ApplicationOwnerDisablesNothing) {
    Windows w;
    QPointer<Tfrm_Progress> progress = new Tfrm_Progress(nullptr);
    EXPECT_TRUE(w.main.isEnabled());
    EXPECT_TRUE(w.form->isEnabled());
    progress->Finish();
    FlushDeletes();
    EXPECT_FALSE(progress);
}

TEST(Progress, GuardClosesTheWindowAndEnablesEverythingWhenTheWorkFails) {
    Windows w;
    QPointer<Tfrm_Progress> seen;
    try {
        ProgressGuard progress(w.form, QStringLiteral("Bid File 저장"));
        seen = progress.Window();
        EXPECT_EQ(progress->windowTitle(), QStringLiteral("Bid File 저장"));
        EXPECT_FALSE(w.form->isEnabled());
        EXPECT_FALSE(w.main.isEnabled());  // no command or timer of the main window meanwhile
        progress->SetMaximum(3);
        progress->StepIt();
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(seen);  // closed and freed on the way out
    EXPECT_TRUE(w.form->isEnabled());
    EXPECT_TRUE(w.main.isEnabled());
}

// The close box and Escape are refused while the work runs, before and after its window has let
// the event loop run: the caller's steps reach the same window, and its own close ends it.
TEST(Progress, TheUserCannotCloseItWhileTheWorkRuns) {
    Windows w;
    QPointer<Tfrm_Progress> seen;
    {
        ProgressGuard progress(w.form, QStringLiteral("Bid File 저장"));
        seen = progress.Window();
        progress->SetMaximum(3);
        EXPECT_FALSE(tv::test::PressCloseBox(*progress.Window()));
        EXPECT_FALSE(progress->close());
        QTest::keyClick(progress.Window(), Qt::Key_Escape);
        FlushDeletes();
        QCoreApplication::processEvents();
        ASSERT_TRUE(seen);
        EXPECT_TRUE(seen->isVisible());
        EXPECT_FALSE(w.form->isEnabled());
        progress->StepIt();
        EXPECT_EQ(progress->Progress(), 1);
    }
    FlushDeletes();
    EXPECT_FALSE(seen);
    EXPECT_TRUE(w.form->isEnabled());
    EXPECT_TRUE(w.main.isEnabled());
}

TEST(Progress, NestedWorkLeavesTheMainWindowDisabledUntilTheOuterEnds) {
    Windows w;
    {
        ProgressGuard outer(&w.main, QStringLiteral("Bid File 불러오기"));
        EXPECT_FALSE(w.main.isEnabled());
        {
            ProgressGuard inner(w.form, QStringLiteral("Excel"));
            EXPECT_FALSE(w.form->isEnabled());
        }
        EXPECT_FALSE(w.main.isEnabled());
    }
    EXPECT_TRUE(w.main.isEnabled());
    EXPECT_TRUE(w.form->isEnabled());

    // A window that someone else disabled stays disabled.
    w.form->setEnabled(false);
    { ProgressGuard progress(w.form, QString(), false); }
    EXPECT_FALSE(w.form->isEnabled());
    w.form->setEnabled(true);
}

TEST(Progress, MessageIsPaintedBeforeTheCallReturns) {
    Windows w;
    ProgressGuard progress(w.form, QStringLiteral("Excel"));
    QCoreApplication::processEvents();
    PaintCounter counter;
    progress->edt_Message->installEventFilter(&counter);
    progress->SetMessage(QStringLiteral("데이타를 엑셀파일(Excel file)로 저장하는 중 입니다."));
    EXPECT_GT(counter.paints, 0);  // without a turn of the event loop
    EXPECT_EQ(progress->Message(), QStringLiteral("데이타를 엑셀파일(Excel file)로 저장하는 중 입니다."));
    EXPECT_FALSE(progress->edt_Message->hasFocus());
    EXPECT_EQ(progress->edt_Message->focusPolicy(), Qt::NoFocus);

    progress->SetMaximum(4);
    progress->StepIt();
    progress->StepIt();
    EXPECT_EQ(progress->Progress(), 2);
    progress->SetProgress(100);
    EXPECT_EQ(progress->Progress(), 4);
}

// Counts the paints of the progress windows.
class ProgressPaints : public QObject {
public:
    ProgressPaints() { qApp->installEventFilter(this); }
    ~ProgressPaints() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<Tfrm_Progress*>(static_cast<QWidget*>(watched)->window()))
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The window is on screen and painted before the work that opened it starts, and a new gauge
// position is painted at once, without a turn of the event loop; no timer of the program runs
// inside the work meanwhile, and the window the user works in stays the active one.
TEST(Progress, PaintsBeforeTheWorkStartsAndRunsNoTimer) {
    Windows w;
    w.main.activateWindow();
    ASSERT_TRUE(tv::test::WaitForWindowActive(&w.main));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    QTest::qSleep(5);  // the timer is due

    ProgressPaints counter;
    ProgressGuard progress(w.form, QStringLiteral("입찰내역 데이타 불러오기"));
    ASSERT_NE(progress->windowHandle(), nullptr);
    EXPECT_TRUE(progress->windowHandle()->isExposed());
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(QApplication::activeWindow(), &w.main);

    counter.paints = 0;
    progress->SetMaximum(10);
    progress->SetProgress(5);
    EXPECT_GT(counter.paints, 0);
    counter.paints = 0;
    progress->SetProgress(5);  // the same position paints nothing again
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(ticks, 0);
}

// Steps quicker than the paints of the gauge: whatever a step left unpainted is painted at the
// next turn of the event loop, so the gauge ends on the last position.
TEST(Progress, QuickStepsEndWithTheLastPositionPainted) {
    Windows w;
    ProgressGuard progress(w.form, QStringLiteral("Bid File 불러오기"));
    struct GaugePaints : QObject {
        QProgressBar* gauge = nullptr;
        int paints = 0, lastPainted = -1;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == gauge && event->type() == QEvent::Paint) {
                ++paints;
                lastPainted = gauge->value();
            }
            return QObject::eventFilter(watched, event);
        }
    } seen;
    seen.gauge = progress->gg_Main;
    progress->gg_Main->installEventFilter(&seen);
    progress->SetMaximum(100);
    for (int percent = 1; percent <= 100; ++percent) progress->SetProgress(percent);
    EXPECT_GT(seen.paints, 0);  // the first step at once
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.lastPainted, 100);
    EXPECT_EQ(progress->Progress(), 100);
}

TEST(Progress, PumpLetsTheEventLoopRunAtMostEveryFiftyMilliseconds) {
    qint64 now = 1000;
    EventPump pump;
    pump.SetClock([&] { return now; });
    int handled = 0;
    auto post = [&] { QTimer::singleShot(0, [&] { ++handled; }); };

    post();
    EXPECT_FALSE(pump.Pump());
    now += 49;
    EXPECT_FALSE(pump.Pump());
    EXPECT_EQ(handled, 0);
    now += 1;
    EXPECT_TRUE(pump.Pump());
    EXPECT_EQ(handled, 1);

    post();
    now += 10;
    EXPECT_FALSE(pump.Pump());
    EXPECT_EQ(handled, 1);
    now += 40;
    EXPECT_TRUE(pump.Pump());
    EXPECT_EQ(handled, 2);
}

TEST(Progress, LongWorkWithHourglassRestoresTheCursor) {
    Windows w;
    {
        LongWork work(&w.main, true);
        EXPECT_FALSE(w.main.isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w.main.isEnabled());
}
