/*
 * Routes every message box through ShowMessage. ShowMessage normalizes line breaks, fills a
 * missing title from ApplicationTitle, and then either hands the request to an installed
 * MessageHandler or builds a QMessageBox in ShowBox. The handler and the application title live in
 * function-local statics, so SetMessageHandler and SetApplicationTitle change what every later
 * call sees. ShowBox maps the request's kind and buttons onto Qt icons and standard buttons,
 * relabels the buttons and widens the box to fit its caption. It runs the box inside a ModalRun so
 * that a program close can reject it, and maps the pressed button back to a MsgAnswer.
 */
#include "platform/shell/Messages.h"
#include "platform/shell/ModalRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <utility>

namespace tv::shell {
namespace {

// Room for a title bar's icon and buttons beside the caption.
constexpr int kTitleBarButtons = 140;

// Created on first use and empty until SetMessageHandler installs a handler; while empty,
// ShowMessage falls through to ShowBox.
MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}

QString& Title() {
    static QString title;
    return title;
}

// The answer given when no box can be shown: Ok for the two sets that start with Ok, Yes for YesNo
// and YesNoCancel.
MsgAnswer FirstAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel:
            return MsgAnswer::Ok;
        default:
            return MsgAnswer::Yes;
    }
}

MsgAnswer ShowBox(const MessageRequest& r) {
    // With a QCoreApplication or no application at all, no widget can exist, so the box is skipped
    // and the first button answers; for example, YesNoCancel gives Yes.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return FirstAnswer(r.buttons);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (r.kind) {
        case MsgKind::Plain:
            icon = QMessageBox::NoIcon;
            break;
        case MsgKind::Information:
            icon = QMessageBox::Information;
            break;
        case MsgKind::Warning:
            icon = QMessageBox::Warning;
            break;
        case MsgKind::Error:
            icon = QMessageBox::Critical;
            break;
        case MsgKind::Question:
            icon = QMessageBox::Question;
            break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (r.buttons) {
        case MsgButtons::Ok:
            buttons = QMessageBox::Ok;
            break;
        case MsgButtons::OkCancel:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MsgButtons::YesNo:
            buttons = QMessageBox::Yes | QMessageBox::No;
            break;
        case MsgButtons::YesNoCancel:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
    }
    QWidget* parent = r.parent ? r.parent : QApplication::activeWindow();
    QMessageBox box(icon, r.title, r.text, buttons, parent);
    // Korean captions whether or not Qt's own translation is installed.
    const std::pair<QMessageBox::StandardButton, const char16_t*> captions[] = {{QMessageBox::Ok, u"확인"},
                                                                                {QMessageBox::Cancel, u"취소"},
                                                                                {QMessageBox::Yes, u"예"},
                                                                                {QMessageBox::No, u"아니오"}};
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf16(caption));
    // A box with a short text is as wide as its caption and the title bar's buttons, which would
    // cut the caption otherwise.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // Example: a caption 200 pixels wide in the box's font gives a spacer 340 wide. The spacer
        // spans every column of a new last row, so the grid is at least that wide.
        const int width = box.fontMetrics().horizontalAdvance(r.title) + kTitleBarButtons;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // One of the modal runs; ended by a close of the program, it answers Cancel.
    const ModalRun run([open = QPointer<QMessageBox>(&box)] {
        // The guard skips a box that is already destroyed.
        if (open) open->done(QDialog::Rejected);
        // True because a message box never refuses to end, so EndModalRuns goes on to the next
        // run.
        return true;
    });
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        // Cancel and any other result, such as the Rejected set by the ModalRun's end, answer
        // Cancel.
        default:
            return MsgAnswer::Cancel;
    }
}

}  // namespace

MsgAnswer ShowMessage(const MessageRequest& request) {
    // A copy, so the caller's request stays as it was.
    MessageRequest r = request;
    // "\r\n" is replaced first so that the pair becomes one "\n" and not two.
    r.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (r.title.isEmpty()) r.title = ApplicationTitle();
    // The handler gets the request after normalization, with the title already filled in.
    if (Handler()) return Handler()(r);
    return ShowBox(r);
}

void ShowInfo(const QString& text, QWidget* parent, const QString& title) {
    ShowMessage({MsgKind::Information, text, title, MsgButtons::Ok, parent});
}

void ShowError(const QString& text, QWidget* parent, const QString& title) {
    ShowMessage({MsgKind::Error, text, title, MsgButtons::Ok, parent});
}

bool AskYesNo(const QString& text, QWidget* parent, const QString& title) {
    // Only Yes is true; No, and Cancel from a box ended by a program close, both give false.
    return ShowMessage({MsgKind::Question, text, title, MsgButtons::YesNo, parent}) == MsgAnswer::Yes;
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    // The old handler is answered so that a test can put it back afterwards.
    MessageHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void SetApplicationTitle(const QString& title) { Title() = title; }

// An empty stored title falls back, so setting an empty title brings back the display name.
QString ApplicationTitle() { return Title().isEmpty() ? QGuiApplication::applicationDisplayName() : Title(); }

}  // namespace tv::shell
