#pragma once
// Dialogs run modally as one of the program's modal runs (ModalRun.h).
class QDialog;

namespace tv::shell {

// QDialog::exec inside a ModalRun whose end rejects the dialog, and closes it without its checks
// when it refuses. Answers exec's result.
int RunModal(QDialog& dialog);

}  // namespace tv::shell
