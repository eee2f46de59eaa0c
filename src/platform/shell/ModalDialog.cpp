/*
 * Runs dialogs through RunModal, which first asks an installed ModalHandler and otherwise executes
 * the dialog inside a ModalRun whose end is EndDialog. EndDialog rejects the dialog through its
 * own checks. A dialog that still stands after that and carries the flag set by SetEntryNotStored
 * is closed only after the user agrees through AskYesNo.
 */
#include "platform/shell/ModalDialog.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <utility>

#include "platform/shell/Messages.h"
#include "platform/shell/ModalRun.h"

namespace tv::shell {
namespace {

// The name of the dynamic property on the dialog that holds the flag.
constexpr char kEntryNotStored[] = "tvEntryNotStored";

ModalHandler& Handler() {
    static ModalHandler handler;
    return handler;
}

}  // namespace

int RunModal(QDialog& dialog) {
    if (Handler())
        if (const std::optional<int> result = Handler()(dialog)) return *result;
    // A dialog that is already destroyed counts as ended.
    const ModalRun run([open = QPointer<QDialog>(&dialog)] { return !open || EndDialog(*open); });
    return dialog.exec();
}

ModalHandler SetModalHandler(ModalHandler handler) { return std::exchange(Handler(), std::move(handler)); }

void SetEntryNotStored(QDialog& dialog, bool notStored) { dialog.setProperty(kEntryNotStored, notStored); }

bool EndDialog(QDialog& dialog) {
    const QPointer<QDialog> open = &dialog;
    if (open->isVisible()) open->reject();
    // A QPointer is used because reject may destroy the dialog; a dialog still visible after
    // reject was kept by its own checks.
    if (!open || !open->isVisible()) return true;
    if (open->property(kEntryNotStored).toBool()) {
        // The dialog itself is the parent, so the question box shows over it; "No" keeps the
        // dialog and stops EndModalRuns.
        if (!AskYesNo(EntryGiveUpQuestion(open->windowTitle()), open)) return false;
        // Given up: closed past the dialog's own storing.
        if (open) open->QDialog::done(QDialog::Rejected);
        return true;
    }
    open->done(QDialog::Rejected);
    return true;
}

QString EntryGiveUpQuestion(const QString& title) {
    return QStringLiteral(
               "「%1」에 입력한 내용을 저장하지 못했습니다.\r\r"
               "입력한 내용을 버리고 닫으시겠습니까?\r"
               "[아니오]를 누르면 닫지 않고 입력한 내용을 그대로 둡니다.")
        .arg(title);
}

}  // namespace tv::shell
