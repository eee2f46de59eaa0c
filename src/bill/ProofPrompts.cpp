#include "bill/ProofPrompts.h"

#include "dialogs/u_frm_Progress.h"
#include "platform/shell/Messages.h"

#include <memory>
#include <optional>

namespace tv::bill {

ProofUserHooks ProofPrompts(QWidget* parent) {
    ProofUserHooks user;
    user.ask = [parent](const QString& text) {
        tv::shell::MessageRequest r;
        r.kind = tv::shell::MsgKind::Warning;
        r.buttons = tv::shell::MsgButtons::YesNo;
        r.text = text;
        r.parent = parent;
        return tv::shell::ShowMessage(r) == tv::shell::MsgAnswer::Yes;
    };
    user.warn = [parent](const QString& text) {
        tv::shell::MessageRequest r;
        r.kind = tv::shell::MsgKind::Warning;
        r.text = text;
        r.parent = parent;
        tv::shell::ShowMessage(r);
    };
    user.inform = [parent](const QString& text) {
        tv::shell::MessageRequest r;
        r.kind = tv::shell::MsgKind::Information;
        r.text = text;
        r.parent = parent;
        tv::shell::ShowMessage(r);
    };
    auto wait = std::make_shared<std::optional<WaitCursor>>();
    user.busy = [wait](bool on) {
        if (on)
            wait->emplace();
        else
            wait->reset();
    };
    return user;
}

}  // namespace tv::bill
