#include "dialogs/LockWaitSign.h"

#include "dialogs/u_frm_Progress.h"
#include "platform/db/LockWait.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace tv::dialogs {

namespace {

constexpr int kSignAfterMs = 200;   // shorter waits show nothing
constexpr int kNoteStaysMs = 4000;  // the note after the wait

// What runs while the input of a wait that gave up is refused: the window system's events and
// posted events, never timers or sockets.
constexpr QEventLoop::ProcessEventsFlags kRefuseEvents =
    QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;

bool IsInput(const QEvent& e) {
    switch (e.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            return e.spontaneous();  // the close box; the program's own closing is no input
        default:
            return false;
    }
}

// What the user tried: a key, a click, the wheel or the close box (moves and releases only go).
bool IsAttempt(const QEvent& e) {
    switch (e.type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::Drop:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

// Where the note goes: under the caret of the widget that has the focus for a key, beside the
// pointer otherwise.
QPoint NotePlace(const QEvent& e) {
    if (e.type() == QEvent::KeyPress)
        if (QWidget* focus = QApplication::focusWidget()) {
            QInputMethodQueryEvent query(Qt::ImCursorRectangle);
            QApplication::sendEvent(focus, &query);
            const QRect caret = query.value(Qt::ImCursorRectangle).toRect();
            return focus->mapToGlobal(caret.isValid() ? caret.bottomLeft() : QPoint(0, focus->height())) + QPoint(0, 4);
        }
    return QCursor::pos() + QPoint(16, 16);
}

// The note beside refused input; it stays a moment after the wait so that it can be read.
QPointer<QLabel>& Note() {
    static QPointer<QLabel> note;
    return note;
}

class WaitSign : public QObject {
public:
    WaitSign() { QApplication::instance()->installEventFilter(this); }
    ~WaitSign() override { QApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* target, QEvent* e) override {
        if (!IsInput(*e)) return false;
        if (IsAttempt(*e)) Refuse(*e);
        e->ignore();
        return true;
    }

private:
    static void Refuse(const QEvent& e) {
        QApplication::beep();
        QPointer<QLabel>& note = Note();
        if (!note) {
            note = new QLabel(LockWaitNoteText(), nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
            note->setObjectName(QStringLiteral("LockWaitNote"));
            note->setAttribute(Qt::WA_ShowWithoutActivating);
            note->setForegroundRole(QPalette::ToolTipText);
            note->setBackgroundRole(QPalette::ToolTipBase);
            note->setAutoFillBackground(true);
            note->setFrameShape(QFrame::Box);
            note->setMargin(4);
            note->adjustSize();
        }
        QPoint place = NotePlace(e);
        if (const QScreen* screen = QApplication::screenAt(place)) {
            const QRect room = screen->availableGeometry();
            place.setX(qMin(place.x(), room.right() - note->width()));
            place.setY(qMin(place.y(), room.bottom() - note->height()));
        }
        note->move(place);
        note->show();
    }
};

bool OnGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<const QApplication*>(app) && QThread::currentThread() == app->thread();
}

// The hourglass of the wait in progress on the GUI thread.
std::optional<WaitCursor>& Hourglass() {
    static std::optional<WaitCursor> cursor;
    return cursor;
}

void Waiting(int waitedMs) {
    if (waitedMs >= kSignAfterMs && !Hourglass() && OnGuiThread()) Hourglass().emplace();
}

void Ended(bool gaveUp) {
    if (!OnGuiThread()) return;
    const bool shown = Hourglass().has_value();
    Hourglass().reset();
    if (!gaveUp || !shown) return;
    {
        const WaitSign refuse;
        QCoreApplication::processEvents(kRefuseEvents);
    }
    if (QLabel* note = Note()) QTimer::singleShot(kNoteStaysMs, note, &QObject::deleteLater);
}

}  // namespace

void ShowLockWaits() { tv::db::SetLockWaitHooks({.waiting = Waiting, .ended = Ended}); }

QString LockWaitNoteText() {
    return QStringLiteral(
        "다른 프로그램이 사용 중인 파일을 기다리는 동안에는 입력을 받지 않습니다.\n"
        "잠시 후 다시 입력하십시오.");
}

QWidget* LockWaitNote() { return Note(); }

}  // namespace tv::dialogs
