#pragma once
// What the user sees while a database waits for another program's lock (up to five seconds per
// statement): from a fifth of a second on, the hourglass. Nothing of the program runs inside the
// wait, so keys and clicks wait in the queue: when the lock comes, they reach their windows as
// if typed a moment later. When the wait gives up (a question or an error follows, and would
// swallow them), each is refused with a beep and a note beside the caret or the pointer, so that
// nothing typed meanwhile goes silently missing; the close box is refused then too.
#include <QString>

class QWidget;

namespace tv::dialogs {

// Installs the sign for every database connection of the GUI thread (once, at start).
void ShowLockWaits();

// The note shown beside refused input; the note while it is up (nullptr when none).
QString LockWaitNoteText();
QWidget* LockWaitNote();

}  // namespace tv::dialogs
