#pragma once
// The program's message boxes, in place of the platform's message-box calls. Every box of the
// program goes through ShowMessage, so tests replace one handler to read and answer them.
#include <QString>
#include <functional>

class QWidget;

namespace tv::shell {

enum class MsgKind { Plain, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    MsgKind kind = MsgKind::Plain;
    QString text;
    QString title;  // empty: ApplicationTitle()
    MsgButtons buttons = MsgButtons::Ok;
    QWidget* parent = nullptr;  // null: the active window
};

using MessageHandler = std::function<MsgAnswer(const MessageRequest&)>;

// Shows the box modally (or hands it to the installed handler) and answers the button pressed.
// Line breaks "\r\n" and "\r" become "\n". Without a GUI application nothing is shown and the
// answer is the first button's.
MsgAnswer ShowMessage(const MessageRequest& request);

// Shorthands for the common boxes.
void ShowInfo(const QString& text, QWidget* parent = nullptr, const QString& title = {});
void ShowError(const QString& text, QWidget* parent = nullptr, const QString& title = {});
bool AskYesNo(const QString& text, QWidget* parent = nullptr, const QString& title = {});

// Installs a handler in place of the real boxes (tests); answers the one it replaces.
MessageHandler SetMessageHandler(MessageHandler handler);

// The program's title, the caption of boxes without their own. Unlike the application's
// display name, which some window systems append to every window caption, it stays out of
// the captions. Until set: the application's display name.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

}  // namespace tv::shell
