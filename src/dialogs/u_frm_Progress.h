#pragma once
// Progress window of long operations, and the helpers that keep the program quiet while one
// runs on the GUI thread.
//
//   ProgressGuard progress(this, "Bid File 저장");        // shows the window, disables owner
//   progress->SetMessage("...");                           // painted at once
//   progress->SetMaximum(rows.size());
//   for (...) { ...; progress->StepIt(); progress.Pump(); }
//   // leaving the scope (also by an exception) closes it and enables the owner again
//
// The window is painted before its constructor returns and again whenever its message changes;
// its gauge when the shown percentage changes, at most every 50 ms (quicker steps are painted
// at the next turn of the event loop). That painting lets no user input, timer or socket event
// run. While the work runs the
// main window is disabled too (no command or timer handler of it runs inside the work) and the
// event loop runs at most every 50 ms.
#include "data/u_dm_Main.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QProgressBar;
class QWidget;

// The program's main window, disabled during long work; set by the main window at creation.
void SetApplicationMainForm(QWidget* mainForm);
QWidget* ApplicationMainForm();

// The hourglass for one scope (none while no QGuiApplication exists).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool set_ = false;
};

// Lets the event loop run during a long loop, at most once per interval.
class EventPump {
public:
    explicit EventPump(int intervalMs = 50);
    // Processes pending events when the interval has passed since the last run (or since the
    // pump was made); true when it did.
    bool Pump();
    // Processes pending events now, whatever the interval (a window just shown paints).
    void PumpNow();
    // Whether the next Pump would process events.
    bool Due() const;
    // Milliseconds of a monotonic clock; replaceable for tests.
    void SetClock(std::function<qint64()> clockMs);

private:
    int intervalMs_;
    std::function<qint64()> clock_;
    qint64 last_ = 0;
};

// What a whole-bid recalculation run from a window tells it: each row it could not compute in
// an error box owned by `parent` (nullptr: the active window), and `step` after every row.
RecalcReport WindowRecalcReport(QWidget* parent, std::function<void()> step);

// Disables a window for the time of a long operation (and shows the hourglass when asked);
// enables it again when it goes out of scope, unless it was disabled before.
class LongWork {
public:
    explicit LongWork(QWidget* window = ApplicationMainForm(), bool hourglass = false);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    void Pump() { pump_.Pump(); }
    void PumpNow() { pump_.PumpNow(); }

private:
    QPointer<QWidget> window_;
    bool disabled_ = false;
    std::optional<WaitCursor> hourglass_;
    EventPump pump_;
};

class Tfrm_Progress : public QDialog {
    Q_OBJECT
public:
    // owner: the calling window, disabled while this one is shown; nullptr stands for the
    // application, which disables nothing. Visible from its creation on until its caller ends it
    // with Finish. Nothing else closes it: the close box and Escape are refused (none of the work
    // it shows can stop half-way without losing what it wrote or leaving its window
    // half-filled), so its caller never reaches a window that is gone.
    explicit Tfrm_Progress(QWidget* owner = nullptr);
    ~Tfrm_Progress() override;

    void SetMessage(const QString& text);  // edt_Message, painted before this returns
    QString Message() const;
    void SetMaximum(int maximum);
    void StepIt();                // progress + 1
    void SetProgress(int value);  // direct value (the archive work passes 0..100)
    int Progress() const;
    void Pump() { pump_.Pump(); }
    void PumpNow() { pump_.PumpNow(); }

    QWidget* Owner() const { return owner_; }

    QProgressBar* gg_Main = nullptr;
    QWidget* pnl_Info = nullptr;
    QLineEdit* edt_Message = nullptr;

    // The work has ended: closes the window, which frees itself.
    void Finish();
    void reject() override;  // Escape: refused until Finish, as the close box

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void EnableOwner();
    void edt_MessageChange();
    void RepaintGauge(bool range);
    void PaintNow();
    bool IsExposed() const;

    QPointer<QWidget> owner_;
    QPointer<QWidget> activeBefore_;  // the active window when it opened
    bool ownerDisabled_ = false;
    int paintedPercent_ = -1;
    QElapsedTimer stepClock_;  // since the last paint of the gauge by a step
    bool exposeAwaited_ = false;
    bool finished_ = false;
    EventPump pump_;
};

// Shows a Tfrm_Progress for one scope and closes it on every way out of the scope, errors
// included; with disableMainForm the main window is disabled meanwhile as well.
class ProgressGuard {
public:
    ProgressGuard(QWidget* owner, const QString& caption, bool disableMainForm = true);
    ~ProgressGuard();
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;

    Tfrm_Progress* Window() const { return window_; }
    Tfrm_Progress* operator->() const { return window_; }
    void Pump() { work_.Pump(); }
    void PumpNow() { work_.PumpNow(); }

private:
    LongWork work_;
    QPointer<Tfrm_Progress> window_;
};
