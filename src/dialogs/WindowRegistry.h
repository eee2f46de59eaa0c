#pragma once
// Windows are reached by class name through a registry that the units owning them fill at
// start-up: document windows (MDI children based on Tfrm_ChildFrame) and modal dialogs.
#include <QString>
#include <functional>

class OpenBid;
class QDialog;
class QWidget;
class Tfrm_ChildFrame;
namespace tv::reason {
struct ReasonItem;
}

// Creates a document window on the open bid, not yet shown and without parent; the main window
// puts it into its MDI area.
using ChildFormFactory = std::function<Tfrm_ChildFrame*(OpenBid& bid)>;
// Creates a modal window on the open bid, owned by `owner`; the main window runs it and frees
// it afterwards.
using ModalFormFactory = std::function<QDialog*(QWidget* owner, OpenBid& bid)>;
// Creates a reason-paper editor on one bill row of the open bid, owned by `owner`; the bill
// window runs it and frees it afterwards.
using ReasonEditorFactory = std::function<QDialog*(QWidget* owner, OpenBid& bid, const tv::reason::ReasonItem& item)>;

// Registering a name again replaces its factory; an empty factory removes it.
void RegisterChildForm(const QString& className, ChildFormFactory factory);
void RegisterModalForm(const QString& className, ModalFormFactory factory);
void RegisterReasonEditor(const QString& className, ReasonEditorFactory factory);
ChildFormFactory ChildFormFactoryOf(const QString& className);  // empty when not registered
ModalFormFactory ModalFormFactoryOf(const QString& className);
ReasonEditorFactory ReasonEditorFactoryOf(const QString& className);
void UnregisterForm(const QString& className);

template <class T>
void RegisterChildForm(const QString& className) {
    RegisterChildForm(className, [](OpenBid& bid) { return static_cast<Tfrm_ChildFrame*>(new T(bid)); });
}

template <class T>
void RegisterModalForm(const QString& className) {
    RegisterModalForm(className, [](QWidget* owner, OpenBid& bid) { return static_cast<QDialog*>(new T(owner, bid)); });
}
