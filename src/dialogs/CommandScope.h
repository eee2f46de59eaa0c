#pragma once
// How a window runs a command. The command's work runs inside the scope: a failure it raises
// is shown in one error box (tv::shell::ShowError), worded by tv::data::FailureText, and a
// transaction that the command leaves open on one of the window's connections is reported and
// rolled back (tv::db::EndOperation), so that none outlives its command.
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QWidget;
namespace tv::db {
class Connection;
}

namespace tv::dialogs {

class CommandScope {
public:
    // `lead` goes before the text of a failure other than a database error: "Error : " for a
    // window whose rule texts are details of an error, empty for one whose rule texts are the
    // whole message.
    CommandScope(QWidget* window, std::initializer_list<tv::db::Connection*> connections, QString lead);
    // With the lead "Error : ".
    CommandScope(QWidget* window, std::initializer_list<tv::db::Connection*> connections);

    // Runs `work`; on a failure shows its text in an error box over the window. Answers whether
    // the work ran through.
    bool Run(const std::function<void()>& work) const;
    // As Run, with `lead` in place of the scope's.
    bool Run(const std::function<void()>& work, const QString& lead) const;
    // As Run, but answers the failure's text instead of showing it (for a window that puts its
    // view right before the box); nothing when the work ran through.
    std::optional<QString> Try(const std::function<void()>& work) const;

private:
    std::optional<QString> Attempt(const std::function<void()>& work, const QString& lead) const;

    QWidget* window_;
    std::vector<tv::db::Connection*> connections_;
    QString lead_;
};

}  // namespace tv::dialogs
