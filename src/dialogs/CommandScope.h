#pragma once
// How a window runs a command. The command's work runs inside the scope: a failure it raises
// is shown in one error box (tv::shell::ShowError), worded by tv::data::FailureText, and a
// transaction that the command leaves open on one of the window's connections is reported and
// rolled back (tv::db::EndOperation), so that none outlives its command. A write that a held
// database refused (another program's lock) is offered again: AskWriteAgain.
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QWidget;
namespace tv::db {
class Connection;
}
namespace tv::grid {
class GridModel;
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
    // As Run, for a write that leaves nothing done when it fails: when a held database refused
    // it, asks whether to try again and runs it again while the user says so. False when it did
    // not run through (after the box of any other failure, or when the user stopped trying).
    bool Write(const std::function<void()>& work) const;
    bool Write(const std::function<void()>& work, const QString& lead) const;
    // As Write, for the entry `text` of a grid cell that `work` stores: when the user stops
    // trying, the entry stays in the cell's editor (GridModel::keepEntry).
    bool WriteEntry(tv::grid::GridModel& grid, int col, int row, const QString& text,
                    const std::function<void()>& work) const;
    // As Write, for a window that shows a failure its own way: answers the text of a failure of
    // any other cause; nothing when the work ran through, or when a held database refused it and
    // the user stopped trying (`gaveUp` is then set).
    std::optional<QString> TryWrite(const std::function<void()>& work, bool* gaveUp) const;

private:
    enum class Outcome { Done, Failed, Held };
    Outcome WriteUntilDone(const std::function<void()>& work, const QString& lead) const;
    std::optional<QString> TryWrite(const std::function<void()>& work, const QString& lead, bool* gaveUp) const;
    std::optional<QString> Attempt(const std::function<void()>& work, const QString& lead, bool* held = nullptr) const;

    QWidget* window_;
    std::vector<tv::db::Connection*> connections_;
    QString lead_;
};

// The question after a write that a held database refused (what was typed stays); true to try
// again.
bool AskWriteAgain(QWidget* parent);

}  // namespace tv::dialogs
