#include "platform/shell/ModalDialog.h"

#include <QDialog>
#include <QPointer>
#include <utility>

#include "platform/shell/ModalRun.h"

namespace tv::shell {
namespace {

ModalHandler& Handler() {
    static ModalHandler handler;
    return handler;
}

}  // namespace

int RunModal(QDialog& dialog) {
    if (Handler())
        if (const std::optional<int> result = Handler()(dialog)) return *result;
    const ModalRun run([open = QPointer<QDialog>(&dialog)] {
        if (open && open->isVisible()) open->reject();
        if (open && open->isVisible()) open->done(QDialog::Rejected);
    });
    return dialog.exec();
}

ModalHandler SetModalHandler(ModalHandler handler) { return std::exchange(Handler(), std::move(handler)); }

}  // namespace tv::shell
