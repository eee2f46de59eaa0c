/*
 * Runs a window's commands so that a failure turns into text and the window's connections are
 * settled after each attempt. Run, Try and both Write overloads go through Attempt. Attempt notes
 * each connection's transaction state, runs the work, words any std::exception with the given
 * lead, and then calls EndOperation on every connection. The Write calls loop in WriteUntilDone,
 * which retries a held failure while the user answers yes. Failures reach the user as an error box
 * over window_, or through the caller's callback.
 */
#include "dialogs/CommandScope.h"

#include "data/ErrorText.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/grid/GridModel.h"
#include "platform/shell/Messages.h"

#include <QWidget>
#include <exception>

namespace tv::dialogs {

CommandScope::CommandScope(QWidget* window, std::initializer_list<tv::db::Connection*> connections, QString lead)
    : window_(window), connections_(connections), lead_(std::move(lead)) {}

CommandScope::CommandScope(QWidget* window, std::initializer_list<tv::db::Connection*> connections)
    : CommandScope(window, connections, tv::data::ErrorLead()) {}

// A lead passed by the caller overrides the scope's; an empty optional falls back to lead_.
bool CommandScope::Run(const std::function<void()>& work, const std::optional<QString>& lead) const {
    const std::optional<QString> failure = Attempt(work, lead.value_or(lead_));
    if (failure) tv::shell::ShowError(*failure, window_);
    return !failure;
}

std::optional<QString> CommandScope::Try(const std::function<void()>& work) const { return Attempt(work, lead_); }

bool CommandScope::Write(const std::function<void()>& work, const std::optional<QString>& lead) const {
    QString failure;
    const Outcome outcome = WriteUntilDone(work, lead.value_or(lead_), &failure);
    if (outcome == Outcome::Failed) tv::shell::ShowError(failure, window_);
    return outcome == Outcome::Done;
}

bool CommandScope::Write(const std::function<void()>& work,
                         const std::function<void(const QString& failure)>& failed) const {
    QString failure;
    // An empty lead leaves a non-database failure's text bare, because the callback words its own
    // box.
    const Outcome outcome = WriteUntilDone(work, QString(), &failure);
    if (outcome == Outcome::Failed) failed(failure);
    return outcome == Outcome::Done;
}

bool CommandScope::WriteEntry(tv::grid::GridModel& grid, int col, int row, const QString& text,
                              const std::function<void()>& work, const std::function<void()>& putRight) const {
    QString failure;
    const Outcome outcome = WriteUntilDone(work, lead_, &failure);
    if (outcome == Outcome::Done) return true;
    // putRight runs through Run, so it gets its own transaction bookkeeping and may show a box of
    // its own, and it runs before the entry is kept or the error is shown.
    if (putRight) Run(putRight);
    if (outcome == Outcome::Held)
        grid.keepEntry(col, row, text);
    else
        tv::shell::ShowError(failure, window_);
    return false;
}

bool CommandScope::WriteRuleEntry(tv::grid::GridModel& grid, int col, int row, QString& text,
                                  const std::function<tv::data::EntryResult()>& enter,
                                  tv::data::EntryResult* result) const {
    tv::data::EntryResult out;
    // out is copied to the caller only after WriteEntry returned true, so a failed or abandoned
    // write leaves result untouched.
    if (!WriteEntry(grid, col, row, text, [&] { out = enter(); })) return false;
    if (result) *result = out;
    if (out.stored) {
        text = out.shownText;
        return true;
    }
    // Not stored and no message means the rule left the entry alone, so text stays as typed and
    // the call succeeds.
    if (out.error.isEmpty()) return true;
    tv::shell::ShowError(out.error, window_);
    return false;
}

CommandScope::Outcome CommandScope::WriteUntilDone(const std::function<void()>& work, const QString& lead,
                                                   QString* failure) const {
    for (;;) {
        bool held = false;
        const std::optional<QString> text = Attempt(work, lead, &held);
        if (!text) return Outcome::Done;
        if (!held) {
            *failure = *text;
            return Outcome::Failed;
        }
        if (!AskWriteAgain(window_)) return Outcome::Held;
    }
}

std::optional<QString> CommandScope::Attempt(const std::function<void()>& work, const QString& lead, bool* held) const {
    const QString operation = QStringLiteral("a command of ") + window_->objectName();
    std::vector<bool> openBefore;
    // openBefore[i] pairs with connections_[i] and lets EndOperation know whether a transaction
    // was already open before this attempt.
    for (tv::db::Connection* c : connections_) openBefore.push_back(c->InTransaction());
    std::optional<QString> failure;
    try {
        work();
    } catch (const std::exception& e) {
        failure = tv::data::FailureText(e, lead);
        if (held) *held = tv::data::IsHeldFailure(e);
    }
    // This loop is reached when the work returns or throws a std::exception, so each retry is
    // settled on every connection as well.
    for (std::size_t i = 0; i < connections_.size(); ++i)
        tv::db::EndOperation(*connections_[i], openBefore[i], operation);
    return failure;
}

bool AskWriteAgain(QWidget* parent) {
    return tv::shell::ShowMessage({.kind = tv::shell::MsgKind::Warning,
                                   .text = tv::data::HeldWriteQuestion(),
                                   .buttons = tv::shell::MsgButtons::YesNo,
                                   .parent = parent}) == tv::shell::MsgAnswer::Yes;
}

}  // namespace tv::dialogs
