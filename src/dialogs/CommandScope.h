#pragma once
// How a window runs a command. The command's work runs inside the scope: a failure it raises
// is shown in one error box (tv::shell::ShowError), worded by tv::data::FailureText, and a
// transaction that the command leaves open on one of the window's connections is reported and
// rolled back (tv::db::EndOperation), so that none outlives its command. A write that a held
// database refused (another program's lock) is offered again: AskWriteAgain.
#include "data/EntryResult.h"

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

    // Runs `work`; on a failure shows its text in an error box over the window, led by `lead`
    // when one is given, else by the scope's. Answers whether the work ran through.
    bool Run(const std::function<void()>& work, const std::optional<QString>& lead = {}) const;
    // As Run, but answers the failure's text instead of showing it (for a window that puts its
    // view right before the box); nothing when the work ran through.
    std::optional<QString> Try(const std::function<void()>& work) const;
    // The road of a write the user asked for, which leaves nothing done when it fails: as Run,
    // but when a held database refused it, asks whether to try again (AskWriteAgain) and runs it
    // again while the user says so. False when it did not run through (after the box of any
    // other failure, or when the user stopped trying).
    bool Write(const std::function<void()>& work, const std::optional<QString>& lead = {}) const;
    // As Write, for a command whose failure box has words of its own: the text of another
    // failure (FailureText without a lead) goes to `failed` in place of the scope's box.
    bool Write(const std::function<void()>& work, const std::function<void(const QString& failure)>& failed) const;
    // As Write, for the entry `text` of a grid cell that `work` stores: when it did not run
    // through, `putRight` (when given) puts the window's view right first, as a command of the
    // scope; then the failure is shown or, when the user stopped trying, the entry stays in the
    // cell's editor (GridModel::keepEntry).
    bool WriteEntry(tv::grid::GridModel& grid, int col, int row, const QString& text, const std::function<void()>& work,
                    const std::function<void()>& putRight = {}) const;
    // As WriteEntry, for an entry rule that answers what the entry came to (`enter`): a value the
    // rule refused shows its message and is not taken (false); a stored one leaves what the cell
    // shows in `text`; one the rule left alone (no message) is taken as typed. `result` (when
    // given) takes the rule's answer.
    bool WriteRuleEntry(tv::grid::GridModel& grid, int col, int row, QString& text,
                        const std::function<tv::data::EntryResult()>& enter,
                        tv::data::EntryResult* result = nullptr) const;

private:
    enum class Outcome { Done, Failed, Held };
    // Runs `work` until it runs through, fails otherwise, or the user stops trying; `failure`
    // takes the text of another failure.
    Outcome WriteUntilDone(const std::function<void()>& work, const QString& lead, QString* failure) const;
    std::optional<QString> Attempt(const std::function<void()>& work, const QString& lead, bool* held = nullptr) const;

    QWidget* window_;
    std::vector<tv::db::Connection*> connections_;
    QString lead_;
};

// The question after a write that a held database refused (what was typed stays); true to try
// again.
bool AskWriteAgain(QWidget* parent);

}  // namespace tv::dialogs
