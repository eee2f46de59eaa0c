/*
 * Overrides both paste checks of QPlainTextEdit so that data offering no format is refused before
 * the base class sees it; any other data goes to the base class unchanged.
 */
#include "dialogs/PlainTextBox.h"

#include <QMimeData>

namespace tv::dialogs {

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextBox::canInsertFromMimeData(const QMimeData* source) const {
    return source && !source->formats().isEmpty() && QPlainTextEdit::canInsertFromMimeData(source);
}

void PlainTextBox::insertFromMimeData(const QMimeData* source) {
    if (source && !source->formats().isEmpty()) QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace tv::dialogs
