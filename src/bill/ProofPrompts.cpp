/*
 * Builds the proof database's user hooks from message boxes owned by parent: ask shows a Yes/No
 * warning and reports Yes, warn and inform show single-Ok boxes, and busy turns a wait cursor on
 * and off.
 */
#include "bill/ProofPrompts.h"

#include "dialogs/u_frm_Progress.h"
#include "platform/shell/Messages.h"

#include <memory>
#include <optional>

namespace tv::bill {

tv::reason::ProofUserHooks ProofPrompts(QWidget* parent) {
    tv::reason::ProofUserHooks user;
    const auto show = [parent](tv::shell::MsgKind kind, tv::shell::MsgButtons buttons, const QString& text) {
        tv::shell::MessageRequest r;
        r.kind = kind;
        r.buttons = buttons;
        r.text = text;
        r.parent = parent;
        return tv::shell::ShowMessage(r);
    };
    user.ask = [show](const QString& text) {
        return show(tv::shell::MsgKind::Warning, tv::shell::MsgButtons::YesNo, text) == tv::shell::MsgAnswer::Yes;
    };
    user.warn = [show](const QString& text) { show(tv::shell::MsgKind::Warning, tv::shell::MsgButtons::Ok, text); };
    user.inform = [show](const QString& text) {
        show(tv::shell::MsgKind::Information, tv::shell::MsgButtons::Ok, text);
    };
    // The optional sits behind a shared pointer so every copy of the busy hook uses one cursor.
    // True constructs it and false destroys it.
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
