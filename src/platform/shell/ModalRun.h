#pragma once
// The modal windows and nested event loops that run now. Code that waits for one is on the stack
// until its loop returns, and then goes on with its window and what that window works on; so
// nothing that ends them may run while a run is open. Every modal run of the program opens a
// ModalRun for as long as its loop runs (RunModal in ModalDialog.h does so for a dialog,
// ShowMessage in Messages.h for a box); a close of the program ends the open runs and waits until
// none is left.
#include <functional>

class QObject;

namespace tv::shell {

class ModalRun {
public:
    // `end` asks the run to end (closes its window) and answers false when the window stays (it
    // holds what the user chose to keep); empty for a run that ends by itself or whose window is
    // ended otherwise.
    explicit ModalRun(std::function<bool()> end = {});
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

private:
    friend bool EndModalRuns();
    std::function<bool()> end_;
};

// The runs open now (nested ones each count).
int OpenModalRuns();

// Asks every open run to end, innermost first; stops at a run whose window stays and answers
// false. The loops return once control is back in them.
bool EndModalRuns();

// Calls `then` once, from the event loop, after the next run ends (at once when none is open);
// nothing when `context` is gone by then.
void WhenModalRunEnds(QObject* context, std::function<void()> then);

}  // namespace tv::shell
