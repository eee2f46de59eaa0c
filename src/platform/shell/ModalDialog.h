#pragma once
// Dialogs run modally as one of the program's modal runs (ModalRun.h). Every modal dialog of the
// program runs through RunModal, so tests replace one handler to drive and answer them; a message
// box runs in ShowMessage, which has a handler of its own (Messages.h).
#include <functional>
#include <optional>

class QDialog;
class QString;

namespace tv::shell {

// Answers the dialog's result in place of its run, or nothing to let it run.
using ModalHandler = std::function<std::optional<int>(QDialog& dialog)>;

// QDialog::exec inside a ModalRun whose end is EndDialog. Answers exec's result (or the
// installed handler's).
int RunModal(QDialog& dialog);

// Installs a handler asked before each run (tests); answers the one it replaces.
ModalHandler SetModalHandler(ModalHandler handler);

// A dialog that refuses to end because what the user entered in it could not be stored says so
// (true while that holds, false once it is stored), so that a close does not drop the entry.
void SetEntryNotStored(QDialog& dialog, bool notStored);

// Ends the dialog for a close of its window or the program: rejected (with its own checks), and
// one that still stands closed without them. One whose entry could not be stored is closed only
// when the user gives the entry up (EntryGiveUpQuestion); false when it stays.
bool EndDialog(QDialog& dialog);

// The question before a close drops what was entered in the dialog titled `title`.
QString EntryGiveUpQuestion(const QString& title);

}  // namespace tv::shell
