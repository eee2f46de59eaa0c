/*
 * Two helpers for document windows: one creates a grid view under a parent and sets its object
 * name, the other fills a MessageRequest field by field and shows it.
 */
#include "dialogs/FormWidgets.h"

#include "platform/grid/GridView.h"

tv::grid::GridView* NamedGridView(const char* name, QWidget* parent) {
    auto* view = new tv::grid::GridView(parent);
    view->setObjectName(QLatin1String(name));
    return view;
}

tv::shell::MsgAnswer ShowMessageBox(QWidget* parent, tv::shell::MsgKind kind, const QString& text,
                                    tv::shell::MsgButtons buttons, const QString& title) {
    tv::shell::MessageRequest r;
    r.kind = kind;
    r.text = text;
    r.title = title;
    r.buttons = buttons;
    r.parent = parent;
    return tv::shell::ShowMessage(r);
}
