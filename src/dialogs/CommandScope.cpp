#include "dialogs/CommandScope.h"

#include "data/ErrorText.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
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

std::optional<QString> CommandScope::Attempt(const std::function<void()>& work, const QString& lead) const {
    const QString operation = QStringLiteral("a command of ") + window_->objectName();
    std::vector<bool> openBefore;
    for (tv::db::Connection* c : connections_) openBefore.push_back(c->InTransaction());
    std::optional<QString> failure;
    try {
        work();
    } catch (const std::exception& e) {
        failure = tv::data::FailureText(e, lead);
    }
    for (std::size_t i = 0; i < connections_.size(); ++i)
        tv::db::EndOperation(*connections_[i], openBefore[i], operation);
    return failure;
}

}  // namespace tv::dialogs
