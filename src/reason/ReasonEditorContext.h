#pragma once
// What the tabs of the reason-paper editor share with the editor.
#include "data/reason/ReasonStore.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tv::grid {
class GridModel;
}

namespace tv::reason {

struct ReasonEditorContext {
    ReasonStore& store;
    const ReasonGeneration& generation;
    QString bidName;  // on the proof dialogs' pages
    // The editor's command scope: runs `work`, shows a failure as `lead` followed by its text;
    // false after a failure.
    std::function<bool(const std::function<void()>& work, const QString& lead)> guarded;

    bool Guarded(const std::function<void()>& work, const QString& lead = QStringLiteral("Error : ")) const {
        return guarded(work, lead);
    }
};

// Runs `change` on a grid (moving its current cell, adding or removing rows) without its
// row-change handling. The handler may be the one running: it is only set aside meanwhile.
void Quietly(tv::grid::GridModel& grid, const std::function<void()>& change);

}  // namespace tv::reason
