#include "dialogs/u_frm_Progress.h"

#include "platform/shell/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// What runs while the window paints itself inside the work: the window system's paint and
// expose events and posted events, never user input, timers or sockets, so that nothing of the
// program runs inside the caller.
constexpr QEventLoop::ProcessEventsFlags kPaintOnly =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
constexpr int kExposeWaitMs = 500;  // the longest wait for the window system to show a new window
constexpr int kStepPaintMs = 50;    // the shortest time between two paints of the gauge by steps

QPointer<QWidget>& MainFormRef() {
    static QPointer<QWidget> mainForm;
    return mainForm;
}

qint64 MonotonicMs() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
}

}  // namespace

void SetApplicationMainForm(QWidget* mainForm) { MainFormRef() = mainForm; }

QWidget* ApplicationMainForm() { return MainFormRef(); }

// ---- WaitCursor ------------------------------------------------------------------------------

WaitCursor::WaitCursor() : set_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (set_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    if (set_) QGuiApplication::restoreOverrideCursor();
}

// ---- EventPump ------------------------------------------------------------------------------

EventPump::EventPump(int intervalMs) : intervalMs_(intervalMs), clock_(MonotonicMs) { last_ = clock_(); }

void EventPump::SetClock(std::function<qint64()> clockMs) {
    clock_ = std::move(clockMs);
    last_ = clock_();
}

bool EventPump::Due() const { return clock_() - last_ >= intervalMs_; }

bool EventPump::Pump() {
    if (!Due()) return false;
    PumpNow();
    return true;
}

void EventPump::PumpNow() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    last_ = clock_();
}

RecalcReport WindowRecalcReport(QWidget* parent, std::function<void()> step) {
    RecalcReport report;
    report.error = [parent](const QString& text) { tv::shell::ShowError(text, parent); };
    report.step = std::move(step);
    return report;
}

// ---- LongWork -------------------------------------------------------------------------------

LongWork::LongWork(QWidget* window, bool hourglass) : window_(window) {
    // A window disabled by someone else stays so; only what this scope disabled is undone.
    if (window_ && !window_->testAttribute(Qt::WA_ForceDisabled)) {
        window_->setEnabled(false);
        disabled_ = true;
    }
    if (hourglass) hourglass_.emplace();
}

LongWork::~LongWork() {
    hourglass_.reset();
    if (disabled_ && window_) window_->setEnabled(true);
}

// ---- Tfrm_Progress ---------------------------------------------------------------------------

Tfrm_Progress::Tfrm_Progress(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus),
      owner_(owner),
      activeBefore_(QApplication::activeWindow()) {
    setAttribute(Qt::WA_DeleteOnClose);
    // It takes no input: the window the user works in stays the active one.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::WaitCursor);
    setFixedSize(426, 87);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* gaugePanel = new QFrame(this);
    gaugePanel->setFrameShape(QFrame::Panel);
    gaugePanel->setFrameShadow(QFrame::Sunken);
    gaugePanel->setFixedHeight(46);
    auto* gaugeLayout = new QVBoxLayout(gaugePanel);
    gaugeLayout->setContentsMargins(2, 2, 2, 2);
    gg_Main = new QProgressBar(gaugePanel);
    gg_Main->setObjectName(QStringLiteral("gg_Main"));
    gg_Main->setRange(0, 100);
    gg_Main->setValue(0);
    gg_Main->setFixedHeight(42);
    QPalette gauge = gg_Main->palette();
    gauge.setColor(QPalette::Highlight, QColor(192, 192, 192));
    gg_Main->setPalette(gauge);
    gaugeLayout->addWidget(gg_Main);
    column->addWidget(gaugePanel);

    pnl_Info = new QFrame(this);
    pnl_Info->setObjectName(QStringLiteral("pnl_Info"));
    pnl_Info->setFixedHeight(41);
    auto* infoLayout = new QVBoxLayout(pnl_Info);
    infoLayout->setContentsMargins(8, 4, 8, 4);
    edt_Message = new QLineEdit(pnl_Info);
    edt_Message->setObjectName(QStringLiteral("edt_Message"));
    edt_Message->setReadOnly(true);
    edt_Message->setFrame(false);
    edt_Message->setFocusPolicy(Qt::NoFocus);
    QPalette face = edt_Message->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    edt_Message->setPalette(face);
    infoLayout->addWidget(edt_Message);
    column->addWidget(pnl_Info);
    connect(edt_Message, &QLineEdit::textChanged, this, &Tfrm_Progress::edt_MessageChange);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    PaintNow();  // on screen before the caller's work starts
}

Tfrm_Progress::~Tfrm_Progress() { EnableOwner(); }

void Tfrm_Progress::SetMessage(const QString& text) {
    if (edt_Message->text() == text)
        edt_MessageChange();
    else
        edt_Message->setText(text);
}

QString Tfrm_Progress::Message() const { return edt_Message->text(); }

void Tfrm_Progress::SetMaximum(int maximum) {
    gg_Main->setMaximum(qMax(maximum, 0));
    RepaintGauge(true);
}

void Tfrm_Progress::StepIt() { SetProgress(gg_Main->value() + 1); }

void Tfrm_Progress::SetProgress(int value) {
    value = qBound(gg_Main->minimum(), value, gg_Main->maximum());
    if (value == gg_Main->value()) return;
    // The bar would repaint itself at every step that moves it by a pixel; it is marked for
    // the next turn of the event loop instead, and RepaintGauge paints it now when due.
    gg_Main->setUpdatesEnabled(false);
    gg_Main->setValue(value);
    gg_Main->setUpdatesEnabled(true);
    RepaintGauge(false);
}

int Tfrm_Progress::Progress() const { return gg_Main->value(); }

void Tfrm_Progress::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void Tfrm_Progress::Finish() {
    finished_ = true;
    close();
}

// Only Finish closes the window: a close the user asks for (the close box, the window menu, a
// key of the window manager) is refused.
void Tfrm_Progress::closeEvent(QCloseEvent* event) {
    if (!finished_) {
        event->ignore();
        return;
    }
    EnableOwner();
    QDialog::closeEvent(event);
}

void Tfrm_Progress::reject() {
    if (finished_) QDialog::reject();  // QDialog's close runs it
}

void Tfrm_Progress::FormActivate() {
    if (owner_ && !ownerDisabled_ && !owner_->testAttribute(Qt::WA_ForceDisabled)) {
        owner_->setEnabled(false);
        ownerDisabled_ = true;
    }
    // Disabling the owner disabled this window with it; it shows the work all the same.
    setEnabled(true);
}

void Tfrm_Progress::EnableOwner() {
    if (ownerDisabled_ && owner_) owner_->setEnabled(true);
    ownerDisabled_ = false;
}

// The work keeps the thread busy, so the new text is painted here and now.
void Tfrm_Progress::edt_MessageChange() { PaintNow(); }

// Paints the window and hands it to the window system at once. A new window is exposed a moment
// after show() (until then nothing paints): the first call waits for that, a bounded time, letting
// only window-system events run. Later calls paint this window alone, so the caller's windows
// are not repainted at every step of its work.
void Tfrm_Progress::PaintNow() {
    if (!isVisible()) return;
    if (!exposeAwaited_) {
        exposeAwaited_ = true;
        QCoreApplication::processEvents(kPaintOnly);
        QElapsedTimer clock;
        clock.start();
        while (!IsExposed() && clock.elapsed() < kExposeWaitMs) {
            QThread::msleep(2);
            QCoreApplication::processEvents(kPaintOnly);
        }
        // A window system that activated it all the same gives the activation back.
        if (QApplication::activeWindow() == this && activeBefore_ && activeBefore_->isVisible()) {
            activeBefore_->activateWindow();
            QCoreApplication::processEvents(kPaintOnly);
        }
    }
    repaint();
}

bool Tfrm_Progress::IsExposed() const { return windowHandle() && windowHandle()->isExposed(); }

// Repaints the gauge alone when its shown percentage changes: a step at once when the last
// step painted it at least a pump interval ago (the first step at once), a quicker step at the
// next turn of the event loop; a new range at once.
void Tfrm_Progress::RepaintGauge(bool range) {
    const int span = gg_Main->maximum() - gg_Main->minimum();
    const int percent = span > 0 ? int(qint64(gg_Main->value() - gg_Main->minimum()) * 100 / span) : 0;
    if (percent == paintedPercent_ || !isVisible()) return;
    if (!range) {
        if (!stepClock_.isValid())
            stepClock_.start();
        else if (stepClock_.elapsed() < kStepPaintMs)
            return;
        else
            stepClock_.restart();
    }
    paintedPercent_ = percent;
    gg_Main->repaint();
}

// ---- ProgressGuard --------------------------------------------------------------------------

ProgressGuard::ProgressGuard(QWidget* owner, const QString& caption, bool disableMainForm)
    : work_(disableMainForm ? ApplicationMainForm() : nullptr) {
    window_ = new Tfrm_Progress(owner);
    window_->setWindowTitle(caption);
}

ProgressGuard::~ProgressGuard() {
    if (window_) {
        window_->Finish();
        delete window_.data();  // freed now rather than at the next turn of the event loop
    }
}
