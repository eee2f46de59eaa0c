#pragma once
// How the bill windows ask the user while the proof database is made ready: warnings with Yes
// and No and notices owned by `parent`, and the hourglass around the database work.
#include "data/reason/ProofDb.h"

class QWidget;

namespace tv::bill {

tv::reason::ProofUserHooks ProofPrompts(QWidget* parent);

}  // namespace tv::bill
