#pragma once
// What differs between the generations of the reason-paper editor, its proof dialogs and its
// printouts: the list of titles, the headings of the six sections per title, how a paper reaches
// its proofs (links into a pool of the bid, or proofs owned by the paper), the print flow and the
// names of the windows and reports. The editor, the dialogs, the store and the reports read one
// of these; nothing else says what a generation is.
#include "data/ProofSchema.h"

#include <QString>
#include <QStringList>
#include <array>

namespace tv::reason {

inline constexpr int kSectionCount = 6;
inline constexpr int kReasonTextMax = 4000;  // characters of one section

// Headings of the six sections; an empty heading marks a section the title does not use.
using SectionHeadings = std::array<QString, kSectionCount>;

struct ReasonGeneration {
    const char* editorForm;                 // the editor's class name
    tv::data::ProofGeneration proofSchema;  // the tables of its proof database
    const char* proofSaveForm;              // its proof dialogs
    const char* proofSelectForm;
    const char* paperReport;  // the three printouts
    const char* dangaReport;
    const char* imageReport;
    QStringList titles;                 // offered in the list's drop-down, in this order
    int (*titleIndex)(const QString&);  // 1-based place of a title, 0 for any other text
    SectionHeadings (*headings)(int titleIndex);
    // Proofs in one pool, used by a paper through Bid_ProofCon (check column and range line on the
    // proof tab); otherwise each proof belongs to the paper in Bid_Proof.BR_No.
    bool pooledProofs;
    QString proofTabCaption;
    QString proofNameHeader;  // the proof grids' name column
    // Printing: the printer-set dialog first (otherwise paper and breakdown in the preview), and
    // the paper page lists only the proofs linked to it (otherwise all proofs of the paper).
    bool printerSetDialog;
    bool checkedProofsOnly;
};

// The editor of format versions 3 and 4.
const ReasonGeneration& ReasonGenerationFirst();
// The editor of format version 5 and later.
const ReasonGeneration& ReasonGenerationVer5();

// Headings of `title` under `generation`.
SectionHeadings HeadingsOf(const ReasonGeneration& generation, const QString& title);

}  // namespace tv::reason
