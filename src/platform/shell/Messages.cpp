#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <utility>

namespace tv::shell {
namespace {

MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}

QString& Title() {
    static QString title;
    return title;
}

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
    switch (RunModal(box)) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
    }
}

}  // namespace

MsgAnswer ShowMessage(const MessageRequest& request) {
    MessageRequest r = request;
    r.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (r.title.isEmpty()) r.title = ApplicationTitle();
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
    return ShowMessage({MsgKind::Question, text, title, MsgButtons::YesNo, parent}) == MsgAnswer::Yes;
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    MessageHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void SetApplicationTitle(const QString& title) { Title() = title; }

QString ApplicationTitle() { return Title().isEmpty() ? QGuiApplication::applicationDisplayName() : Title(); }

}  // namespace tv::shell
