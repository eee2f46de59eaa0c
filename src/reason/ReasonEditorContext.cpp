/*
 * Quietly moves the grid's onRowChanging handler into a guard that restores it when `change`
 * returns or throws.
 */
#include "reason/ReasonEditorContext.h"

#include "platform/grid/GridModel.h"

#include <utility>

namespace tv::reason {

void Quietly(tv::grid::GridModel& grid, const std::function<void()>& change) {
    struct Pause {
        tv::grid::GridModel& g;
        std::function<void(int, int)> hook = std::exchange(g.onRowChanging, {});
        ~Pause() { g.onRowChanging = std::move(hook); }
    } pause{grid};
    change();
}

}  // namespace tv::reason
