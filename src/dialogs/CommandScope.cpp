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

bool CommandScope::Run(const std::function<void()>& work) const { return Run(work, lead_); }

bool CommandScope::Run(const std::function<void()>& work, const QString& lead) const {
    const std::optional<QString> failure = Attempt(work, lead);
    if (failure) tv::shell::ShowError(*failure, window_);
    return !failure;
}

std::optional<QString> CommandScope::Try(const std::function<void()>& work) const { return Attempt(work, lead_); }

bool CommandScope::Write(const std::function<void()>& work) const { return Write(work, lead_); }

bool CommandScope::Write(const std::function<void()>& work, const QString& lead) const {
    return WriteUntilDone(work, lead) == Outcome::Done;
}

bool CommandScope::WriteEntry(tv::grid::GridModel& grid, int col, int row, const QString& text,
                              const std::function<void()>& work) const {
    const Outcome outcome = WriteUntilDone(work, lead_);
    if (outcome == Outcome::Held) grid.keepEntry(col, row, text);
    return outcome == Outcome::Done;
}

std::optional<QString> CommandScope::TryWrite(const std::function<void()>& work, bool* gaveUp) const {
    return TryWrite(work, lead_, gaveUp);
}

std::optional<QString> CommandScope::TryWrite(const std::function<void()>& work, const QString& lead,
                                              bool* gaveUp) const {
    for (;;) {
        bool held = false;
        std::optional<QString> failure = Attempt(work, lead, &held);
        if (!failure || !held) return failure;
        if (!AskWriteAgain(window_)) {
            if (gaveUp) *gaveUp = true;
            return std::nullopt;
        }
    }
}

CommandScope::Outcome CommandScope::WriteUntilDone(const std::function<void()>& work, const QString& lead) const {
    bool gaveUp = false;
    const std::optional<QString> failure = TryWrite(work, lead, &gaveUp);
    if (failure) {
        tv::shell::ShowError(*failure, window_);
        return Outcome::Failed;
    }
    return gaveUp ? Outcome::Held : Outcome::Done;
}

std::optional<QString> CommandScope::Attempt(const std::function<void()>& work, const QString& lead, bool* held) const {
    const QString operation = QStringLiteral("a command of ") + window_->objectName();
    std::vector<bool> openBefore;
    for (tv::db::Connection* c : connections_) openBefore.push_back(c->InTransaction());
    std::optional<QString> failure;
    try {
        work();
    } catch (const std::exception& e) {
        failure = tv::data::FailureText(e, lead);
        if (held) *held = tv::data::IsHeldFailure(e);
    }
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
