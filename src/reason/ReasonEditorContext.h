#pragma once
// What the tabs of the reason-paper editor share with the editor.
#include "data/reason/ReasonStore.h"
#include "dialogs/CommandScope.h"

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
    QString bidName;                           // on the proof dialogs' pages
    const tv::dialogs::CommandScope& command;  // the editor's
};

// Runs `change` on a grid (moving its current cell, adding or removing rows) without its
// row-change handling. The handler may be the one running: it is only set aside meanwhile.
void Quietly(tv::grid::GridModel& grid, const std::function<void()>& change);

}  // namespace tv::reason
