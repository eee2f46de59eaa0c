/*
 * Keeps three tables from class name to factory: document windows, modal dialogs and reason-paper
 * editors. Each table is a function-local static built on its first use, so registering from other
 * units' start-up code does not depend on the order in which static objects are initialised. A
 * lookup of an unknown name returns a default-constructed, empty std::function, which callers can
 * test before calling.
 */
#include "dialogs/WindowRegistry.h"

#include <QHash>

namespace {

QHash<QString, ChildFormFactory>& ChildFactories() {
    static QHash<QString, ChildFormFactory> factories;
    return factories;
}

QHash<QString, ModalFormFactory>& ModalFactories() {
    static QHash<QString, ModalFormFactory> factories;
    return factories;
}

QHash<QString, ReasonEditorFactory>& ReasonEditorFactories() {
    static QHash<QString, ReasonEditorFactory> factories;
    return factories;
}

}  // namespace

void RegisterChildForm(const QString& className, ChildFormFactory factory) {
    if (factory)
        ChildFactories().insert(className, std::move(factory));
    else
        ChildFactories().remove(className);
}

void RegisterModalForm(const QString& className, ModalFormFactory factory) {
    if (factory)
        ModalFactories().insert(className, std::move(factory));
    else
        ModalFactories().remove(className);
}

void RegisterReasonEditor(const QString& className, ReasonEditorFactory factory) {
    if (factory)
        ReasonEditorFactories().insert(className, std::move(factory));
    else
        ReasonEditorFactories().remove(className);
}

ChildFormFactory ChildFormFactoryOf(const QString& className) { return ChildFactories().value(className); }

ModalFormFactory ModalFormFactoryOf(const QString& className) { return ModalFactories().value(className); }

ReasonEditorFactory ReasonEditorFactoryOf(const QString& className) { return ReasonEditorFactories().value(className); }

// Removes the name from all three tables, whichever of them held it.
void UnregisterForm(const QString& className) {
    ChildFactories().remove(className);
    ModalFactories().remove(className);
    ReasonEditorFactories().remove(className);
}
