/*
 * Makes text-only QToolButtons. The other two makers start from TextToolButton: one takes no focus
 * and is added to a layout row, the other is flat (auto-raise) with a minimum height.
 */
#include "dialogs/ToolButtons.h"

#include <QBoxLayout>
#include <QToolButton>

QToolButton* TextToolButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// `row` must not be null; the button is added at the end of it.
QToolButton* UnfocusedTextButton(QBoxLayout* row, const char* name, const QString& caption, QWidget* parent) {
    auto* b = TextToolButton(name, caption, parent);
    b->setFocusPolicy(Qt::NoFocus);
    row->addWidget(b);
    return b;
}

QToolButton* StripToolButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = TextToolButton(name, caption, parent);
    b->setAutoRaise(true);
    b->setMinimumHeight(24);
    return b;
}
