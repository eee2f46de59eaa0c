#pragma once
// What the reason-paper printouts print: the bill row's values, the paper with its six
// sections, its breakdown lines and its proof rows, as plain records. The row's values are the
// editor's input; LoadReasonPapers reads the papers from the proof database through the
// store's reader.
#include "data/reason/ReasonGeneration.h"
#include "data/reason/ReasonItem.h"

#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace tv::db {
class Connection;
}

namespace tv::reason {

struct ReasonSection {
    QString heading;   // pnl_Reason<n>
    QString text;      // Mm_Reason<n>
    bool used = true;  // false: a section the title does not use (its memo is read-only)
};

// One row of agrd_Danga below its header, as displayed.
struct ReasonDangaLine {
    QString Detail, MCost, LCost, ECost, TCost;
};

// One row of agrd_Proof below its header. An empty row (BP_No 0) ends the proof pages.
struct ReasonProofLine {
    qint64 BP_No = 0;
    QString ProofName, Memo;
    bool Check = false;  // BP_Check: linked to the paper (Ver5)
};

struct ReasonPaperPrint {
    qint64 BR_No = 0;  // 0: a paper not yet stored
    QString Title;     // BR_Title
    std::array<ReasonSection, 6> sections;
    std::vector<ReasonDangaLine> danga;
    std::vector<ReasonProofLine> proofs;
};

// The headings of the six sections for a title; an empty heading marks a section the title does
// not use.
using ReasonHeadingsFn = std::function<std::array<QString, 6>(const QString& title)>;

// The papers of one bill row (BP_Cd, BD_DetailCd) from the proof database, ascending by BR_No,
// each as the editor shows it after selecting it: headings from `headings`, the texts of used
// sections, the breakdown rows ascending by BDG_No with amounts as displayed (separators, empty
// for zero; one empty row when the paper has none), and the proof rows ascending by BP_No (the
// paper's own for the first generation, the whole pool with its links for Ver5). Throws
// tv::db::DbError.
std::vector<ReasonPaperPrint> LoadReasonPapers(tv::db::Connection& proof, const ReasonGeneration& generation,
                                               qint64 partCd, qint64 detailCd, const ReasonHeadingsFn& headings);
// One paper by its number; BR_No stays 0 when there is none.
ReasonPaperPrint LoadReasonPaper(tv::db::Connection& proof, const ReasonGeneration& generation, qint64 brNo,
                                 const ReasonHeadingsFn& headings);
// The picture of a proof; a null image when the proof has none or its bytes are no picture.
QImage LoadProofImage(tv::db::Connection& proof, qint64 bpNo);

}  // namespace tv::reason
