#pragma once
// The first tab of the reason-paper editor, "사유서 내용": six sections, each a heading over a
// text of at most kReasonTextMax characters; 1 to 3 in the left column, 4 to 6 in the right.
// A section the paper's title does not use has no heading and is read-only. The tab knows which
// texts were changed since they were shown or stored; the editor stores them.
#include "data/reason/ReasonStore.h"

#include <QWidget>
#include <array>

class QLabel;
class QPlainTextEdit;

namespace tv::reason {

class ReasonPaperTexts : public QWidget {
public:
    explicit ReasonPaperTexts(QWidget* parent);

    std::array<QLabel*, kSectionCount> pnl_Reason{};
    std::array<QPlainTextEdit*, kSectionCount> Mm_Reason{};

    // The section (1 to 6) whose text `w` is or lies in; 0 for none.
    int SectionOf(const QWidget* w) const;

    // No headings, no texts.
    void Clear();
    // Headings and states of the sections; an unused section's text is emptied on screen only
    // (stored when the texts are next written).
    void SetHeadings(const SectionHeadings& headings);
    // Texts as stored: none of them is changed afterwards.
    void ShowTexts(const ReasonTexts& texts);
    ReasonTexts Texts() const;
    QString Text(int section) const;
    // The text of an editable section was changed since it was shown or stored.
    bool Changed(int section) const;
    void MarkStored(int section);
    void MarkAllStored();
    // The first text takes the focus when it can.
    void FocusFirst();
};

}  // namespace tv::reason
