// Real message boxes, driven offscreen: caption, text and the button answered.
#include "Waits.h"
#include "platform/shell/Messages.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <map>

using namespace tv::shell;

namespace {

struct Seen {
    QString title;
    QString text;
    std::map<int, QString> buttons;  // standard button -> caption
    int width = 0;
};

// Shows the box and presses `button` in it once it is up.
MsgAnswer ShowAndPress(const MessageRequest& request, QMessageBox::StandardButton button, Seen* seen) {
    QTimer::singleShot(0, [=] {
        (void)tv::test::WaitFor(
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->width = box->width();
        seen->buttons.clear();
        for (QAbstractButton* b : box->buttons()) seen->buttons[box->standardButton(b)] = b->text();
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

    EXPECT_EQ(
        ShowAndPress({MsgKind::Question, QStringLiteral("저장할까요?"), QStringLiteral("확인"), MsgButtons::YesNo},
                     QMessageBox::No, &seen),
        MsgAnswer::No);
    EXPECT_EQ(seen.title, QStringLiteral("확인"));

    SetApplicationTitle(QString());
    EXPECT_EQ(ApplicationTitle(), displayName);
}

// A box with a short text is wide enough for its caption beside the title bar's buttons.
TEST(MessageBoxes, AShortTextLeavesTheCaptionWhole) {
    Seen seen;
    const QString title = QStringLiteral("입찰내역 작성 프로그램 - 병합");
    ShowAndPress({MsgKind::Information, QStringLiteral("바뀐갯수 : 3"), title}, QMessageBox::Ok, &seen);
    EXPECT_EQ(seen.title, title);
    EXPECT_GE(seen.width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);
}

// The buttons of every box read Korean, whether or not Qt's own translation is installed, and
// answer as pressed.
TEST(MessageBoxes, ButtonsAreKorean) {
    using B = QMessageBox;
    const struct {
        MsgButtons buttons;
        std::map<int, QString> captions;
        QMessageBox::StandardButton press;
        MsgAnswer answer;
    } cases[] = {
        {MsgButtons::Ok, {{B::Ok, "확인"}}, B::Ok, MsgAnswer::Ok},
        {MsgButtons::OkCancel, {{B::Ok, "확인"}, {B::Cancel, "취소"}}, B::Cancel, MsgAnswer::Cancel},
        {MsgButtons::YesNo, {{B::Yes, "예"}, {B::No, "아니오"}}, B::No, MsgAnswer::No},
        {MsgButtons::YesNoCancel, {{B::Yes, "예"}, {B::No, "아니오"}, {B::Cancel, "취소"}}, B::Yes, MsgAnswer::Yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.buttons));
        Seen seen;
        EXPECT_EQ(
            ShowAndPress({MsgKind::Question, QStringLiteral("저장할까요?"), QString(), c.buttons}, c.press, &seen),
            c.answer);
        EXPECT_EQ(seen.buttons, c.captions);
    }
}
