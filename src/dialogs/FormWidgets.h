#pragma once
// Small building blocks the document windows share: named grids and their message boxes.
#include "platform/shell/Messages.h"

#include <QString>

class QWidget;
namespace tv::grid {
class GridView;
}

// A grid view named `name` (its object name).
tv::grid::GridView* NamedGridView(const char* name, QWidget* parent = nullptr);

// A box of `kind` over `parent`, with `title` or else the program's; answers the button pressed.
tv::shell::MsgAnswer ShowMessageBox(QWidget* parent, tv::shell::MsgKind kind, const QString& text,
                                    tv::shell::MsgButtons buttons = tv::shell::MsgButtons::Ok,
                                    const QString& title = {});
