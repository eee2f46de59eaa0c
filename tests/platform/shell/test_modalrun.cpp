// The register of modal runs: nested runs count while their loops run, and ending them closes
// every one, innermost first, also a dialog that refuses its own close once.
#include "platform/shell/ModalDialog.h"
#include "platform/shell/ModalRun.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

using namespace tv::shell;

namespace {

// A dialog that refuses the first close, as a window with unsaved input does.
class RefusingDialog : public QDialog {
public:
    using QDialog::QDialog;
    int refusals = 0;
    void done(int result) override {
        if (refusals++ == 0) return;
        QDialog::done(result);
    }
};

}  // namespace

TEST(ModalRuns, EndingClosesEveryRunInnermostFirstAndTheLoopsReturn) {
    QDialog outer;
    RefusingDialog inner(&outer);
    QStringList order, returned;
    QObject::connect(&outer, &QDialog::finished, [&] { order << QStringLiteral("outer"); });
    QObject::connect(&inner, &QDialog::finished, [&] { order << QStringLiteral("inner"); });
    int runsInside = -1;
    int innerResult = -1;

    // Inside the inner dialog's loop: a plain nested loop whose end quits it, then the end of all.
    auto insideInner = [&] {
        QEventLoop wait;
        const ModalRun run([&wait] {
            wait.quit();
            return true;
        });
        QTimer::singleShot(0, &wait, [&] {
            runsInside = OpenModalRuns();
            EndModalRuns();
        });
        wait.exec();
        returned << QStringLiteral("loop");
    };
    QTimer::singleShot(0, &outer, [&] {
        QTimer::singleShot(0, &inner, insideInner);
        innerResult = RunModal(inner);
        returned << QStringLiteral("inner");
    });
    EXPECT_EQ(OpenModalRuns(), 0);
    const int outerResult = RunModal(outer);
    returned << QStringLiteral("outer");

    EXPECT_EQ(runsInside, 3);
    EXPECT_EQ(order, (QStringList{QStringLiteral("inner"), QStringLiteral("outer")}));
    EXPECT_EQ(returned, (QStringList{QStringLiteral("loop"), QStringLiteral("inner"), QStringLiteral("outer")}));
    EXPECT_EQ(innerResult, QDialog::Rejected);
    EXPECT_EQ(outerResult, QDialog::Rejected);
    EXPECT_EQ(inner.refusals, 2);
    EXPECT_EQ(OpenModalRuns(), 0);
}

// An installed handler answers a dialog's result in place of its run (no run opens); when it
// answers nothing the dialog runs as one of the modal runs.
TEST(ModalRuns, TheHandlerAnswersInPlaceOfTheRunOrLetsItRun) {
    std::optional<int> answer = 7;
    int asked = 0;
    ModalHandler previous = SetModalHandler([&](QDialog&) {
        ++asked;
        EXPECT_EQ(OpenModalRuns(), 0);
        return answer;
    });
    QDialog dialog;
    EXPECT_EQ(RunModal(dialog), 7);
    EXPECT_FALSE(dialog.isVisible());

    answer = std::nullopt;
    int runsDuring = 0;
    QTimer::singleShot(0, [&] {
        runsDuring = OpenModalRuns();
        dialog.done(3);
    });
    EXPECT_EQ(RunModal(dialog), 3);
    EXPECT_EQ(runsDuring, 1);
    EXPECT_EQ(asked, 2);
    SetModalHandler(std::move(previous));
}
