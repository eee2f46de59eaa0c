#pragma once
// The text tool buttons of the document windows' button strips.
#include <QString>

class QToolButton;
class QWidget;

// A text button named `name` (its object name).
QToolButton* TextToolButton(const char* name, const QString& caption, QWidget* parent = nullptr);

// A flat text button named `name` (its object name), at least 24 pixels high.
QToolButton* StripToolButton(const char* name, const QString& caption, QWidget* parent = nullptr);
