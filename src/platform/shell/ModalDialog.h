#pragma once
// Dialogs run modally as one of the program's modal runs (ModalRun.h). Every modal dialog of the
// program runs through RunModal, so tests replace one handler to drive and answer them.
#include <functional>
#include <optional>

class QDialog;

namespace tv::shell {

// Answers the dialog's result in place of its run, or nothing to let it run.
using ModalHandler = std::function<std::optional<int>(QDialog& dialog)>;

// QDialog::exec inside a ModalRun whose end rejects the dialog, and closes it without its checks
// when it refuses. Answers exec's result (or the installed handler's).
int RunModal(QDialog& dialog);

// Installs a handler asked before each run (tests); answers the one it replaces.
ModalHandler SetModalHandler(ModalHandler handler);

}  // namespace tv::shell
