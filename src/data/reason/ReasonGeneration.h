#pragma once
// What differs between the generations of the reason-paper editor: the list of titles, the
// headings of the six sections per title, and how a paper reaches its proofs (links into a
// pool of the bid, or proofs owned by the paper).
#include <QString>
#include <QStringList>
#include <array>

namespace tv::reason {

inline constexpr int kSectionCount = 6;
inline constexpr int kReasonTextMax = 4000;  // characters of one section

// Headings of the six sections; an empty heading marks a section the title does not use.
using SectionHeadings = std::array<QString, kSectionCount>;

struct ReasonGeneration {
    QStringList titles;                 // offered in the list's drop-down, in this order
    int (*titleIndex)(const QString&);  // 1-based place of a title, 0 for any other text
    SectionHeadings (*headings)(int titleIndex);
    bool pooledProofs;  // proofs in one pool, used by a paper through Bid_ProofCon
};

// The editor of format version 5 and later.
const ReasonGeneration& ReasonGenerationVer5();

// Headings of `title` under `generation`.
SectionHeadings HeadingsOf(const ReasonGeneration& generation, const QString& title);

}  // namespace tv::reason
