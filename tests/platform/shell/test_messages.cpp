// Real message boxes, driven offscreen: caption, text and the button answered.
#include "platform/shell/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tv::shell;

namespace {

struct Seen {
    QString title;
    QString text;
};

// Shows the box and presses `button` in it once it is up.
MsgAnswer ShowAndPress(const MessageRequest& request, QMessageBox::StandardButton button, Seen* seen) {
    QTimer::singleShot(0, [=] {
        (void)QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen->title = box->windowTitle();
        seen->text = box->text();
        box->button(button)->click();
    });
    return ShowMessage(request);
}

}  // namespace

TEST(MessageBoxes, CaptionIsTheProgramTitleUnlessGiven) {
    const QString displayName = QGuiApplication::applicationDisplayName();
    SetApplicationTitle(QStringLiteral("입찰내역작성"));
    // The title stays out of the display name, which some window systems add to every caption.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);

    Seen seen;
    EXPECT_EQ(ShowAndPress({MsgKind::Information, QStringLiteral("첫줄\r\n둘째줄"), QString()}, QMessageBox::Ok, &seen),
              MsgAnswer::Ok);
    EXPECT_EQ(seen.title, QStringLiteral("입찰내역작성"));
    EXPECT_EQ(seen.text, QStringLiteral("첫줄\n둘째줄"));

    EXPECT_EQ(ShowAndPress({MsgKind::Question, QStringLiteral("저장할까요?"), QStringLiteral("확인"), MsgButtons::YesNo},
                           QMessageBox::No, &seen),
              MsgAnswer::No);
    EXPECT_EQ(seen.title, QStringLiteral("확인"));

    SetApplicationTitle(QString());
    EXPECT_EQ(ApplicationTitle(), displayName);
}
