#pragma once
// The text tool buttons of the document windows' button strips.
#include <QString>

class QBoxLayout;
class QToolButton;
class QWidget;

// A text button named `name` (its object name).
QToolButton* TextToolButton(const char* name, const QString& caption, QWidget* parent = nullptr);

// A text button that takes no focus (the focus stays in the editor it acts on), added to `row`.
QToolButton* UnfocusedTextButton(QBoxLayout* row, const char* name, const QString& caption, QWidget* parent);

// A flat text button named `name` (its object name), at least 24 pixels high.
QToolButton* StripToolButton(const char* name, const QString& caption, QWidget* parent = nullptr);
