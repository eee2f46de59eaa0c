#include "platform/shell/ModalDialog.h"

#include <QDialog>
#include <QPointer>

#include "platform/shell/ModalRun.h"

namespace tv::shell {

int RunModal(QDialog& dialog) {
    const ModalRun run([open = QPointer<QDialog>(&dialog)] {
        if (open && open->isVisible()) open->reject();
        if (open && open->isVisible()) open->done(QDialog::Rejected);
    });
    return dialog.exec();
}

}  // namespace tv::shell
