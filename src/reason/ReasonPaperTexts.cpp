/*
 * Builds kSectionCount headed text boxes for the reason texts, laid out three to a column.
 * SetHeadings decides which sections are used: a section with an empty heading has a read-only,
 * greyed box. Each box's document modified flag marks unstored edits: ShowTexts and the mark
 * methods clear it, typing sets it, and Changed reports it only for editable boxes. Sections are
 * numbered from 1 in SectionOf, Text, Changed and MarkStored.
 */
#include "reason/ReasonPaperTexts.h"

#include "dialogs/PlainTextBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace tv::reason {

ReasonPaperTexts::ReasonPaperTexts(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tbs_Reason"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kSectionCount; ++i) {
        auto* heading = new QLabel(this);
        heading->setObjectName(QStringLiteral("pnl_Reason%1").arg(i + 1));
        heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
        auto* memo = new tv::dialogs::PlainTextBox(this);
        memo->setObjectName(QStringLiteral("Mm_Reason%1").arg(i + 1));
        // Tab moves the focus to the next box instead of typing a tab.
        memo->setTabChangesFocus(true);
        // At most kReasonTextMax characters: typing or pasting past it is cut back.
        connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
            // characterCount counts one more character than the plain text holds, hence the minus
            // one.
            if (memo->document()->characterCount() - 1 <= kReasonTextMax) return;
            const QString text = memo->toPlainText().left(kReasonTextMax);
            // The blocker stops the shortening from running this handler again; the document stays
            // marked modified, so the cut text counts as an edit.
            const QSignalBlocker block(memo);
            memo->setPlainText(text);
            memo->document()->setModified(true);
            memo->moveCursor(QTextCursor::End);
        });
        pnl_Reason[i] = heading;
        Mm_Reason[i] = memo;
        // e.g. i = 4 puts the heading at row 2 and the box at row 3 of column 1.
        const int row = (i % 3) * 2, col = i / 3;
        grid->addWidget(heading, row, col);
        grid->addWidget(memo, row + 1, col);
    }
    // With every heading empty, all boxes start read-only until headings are given.
    SetHeadings({});
}

int ReasonPaperTexts::SectionOf(const QWidget* w) const {
    // Walking up the parents also finds the box that owns an inner widget; anything outside the
    // boxes gives 0.
    for (; w && w != this; w = w->parentWidget())
        for (int i = 0; i < kSectionCount; ++i)
            if (w == Mm_Reason[i]) return i + 1;
    return 0;
}

void ReasonPaperTexts::Clear() {
    for (int i = 0; i < kSectionCount; ++i) {
        // Blocked so clearing does not run the length check; the headings lose their text but the
        // boxes keep their read-only state.
        const QSignalBlocker block(Mm_Reason[i]);
        Mm_Reason[i]->setPlainText(QString());
        Mm_Reason[i]->document()->setModified(false);
        pnl_Reason[i]->clear();
    }
}

void ReasonPaperTexts::SetHeadings(const SectionHeadings& headings) {
    for (int i = 0; i < kSectionCount; ++i) {
        QPlainTextEdit* memo = Mm_Reason[i];
        const bool used = !headings[i].isEmpty();
        pnl_Reason[i]->setText(headings[i]);
        memo->setReadOnly(!used);
        QPalette p = memo->palette();
        p.setColor(QPalette::Base, palette().color(used ? QPalette::Base : QPalette::Button));
        memo->setPalette(p);
        // An unused section loses its text but keeps its modified flag, which Changed ignores
        // while the box is read-only.
        if (!used) {
            const QSignalBlocker block(memo);
            const bool modified = memo->document()->isModified();
            memo->setPlainText(QString());
            memo->document()->setModified(modified);
        }
    }
}

void ReasonPaperTexts::ShowTexts(const ReasonTexts& texts) {
    for (int i = 0; i < kSectionCount; ++i) {
        const QSignalBlocker block(Mm_Reason[i]);
        Mm_Reason[i]->setPlainText(texts[i]);
        Mm_Reason[i]->document()->setModified(false);
    }
}

ReasonTexts ReasonPaperTexts::Texts() const {
    ReasonTexts texts;
    for (int i = 0; i < kSectionCount; ++i) texts[i] = Mm_Reason[i]->toPlainText();
    return texts;
}

// Sections count from 1, so section 1 is Mm_Reason[0].
QString ReasonPaperTexts::Text(int section) const { return Mm_Reason[section - 1]->toPlainText(); }

bool ReasonPaperTexts::Changed(int section) const {
    const QPlainTextEdit* memo = Mm_Reason[section - 1];
    // A read-only box never counts as changed, whatever its flag says.
    return memo->document()->isModified() && !memo->isReadOnly();
}

void ReasonPaperTexts::MarkStored(int section) { Mm_Reason[section - 1]->document()->setModified(false); }

void ReasonPaperTexts::MarkAllStored() {
    for (QPlainTextEdit* m : Mm_Reason) m->document()->setModified(false);
}

void ReasonPaperTexts::FocusFirst() {
    if (Mm_Reason[0]->isEnabled()) Mm_Reason[0]->setFocus();
}

}  // namespace tv::reason
