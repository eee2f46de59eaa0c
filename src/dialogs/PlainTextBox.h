#pragma once
// The program's multi-line text box. Data without a single format (what an empty clipboard
// offers when no window owns it) is ignored: Qt 6.4's own text box crashes on it. Single-line
// boxes (QLineEdit, and the spin boxes, combo boxes and grid editors built on it) paste only
// the clipboard's text and need nothing of this.
#include <QPlainTextEdit>

namespace tv::dialogs {

class PlainTextBox : public QPlainTextEdit {
public:
    explicit PlainTextBox(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace tv::dialogs
