/*
 * Turns stored reason papers into plain print records. LoadReasonPapers and LoadReasonPaper open a
 * ProofReader on the proof connection for the given generation and read each paper. PaperPrint
 * then builds the record: it fills the six sections from the headings callback, formats the
 * breakdown amounts and copies the proof pool. LoadProofImage reads one proof's picture bytes
 * apart from any paper.
 */
#include "reason/rpt_qrpt_ReasonData.h"

#include "data/reason/ReasonStore.h"
#include "data/u_SysLib.h"
#include "platform/db/Query.h"

namespace tv::reason {

namespace {

ReasonPaperPrint PaperPrint(const ProofReader& read, bool pooled, qint64 brNo, const Paper& stored,
                            const ReasonHeadingsFn& headings) {
    ReasonPaperPrint paper;
    paper.BR_No = brNo;
    paper.Title = stored.title;
    // Without a headings callback every name is empty, so all six sections come out unused, with
    // empty heading and text.
    const std::array<QString, 6> names = headings ? headings(paper.Title) : std::array<QString, 6>{};
    for (int i = 0; i < 6; ++i) {
        ReasonSection& s = paper.sections[i];
        s.heading = names[i];
        // A section counts as used only when its heading is non-empty. The stored text of an
        // unused section is dropped, so it prints blank even while the store still holds text.
        s.used = !names[i].isEmpty();
        s.text = s.used ? stored.reasons[i] : QString();
    }
    for (const StoredDangaRow& r : read.Breakdown(brNo)) {
        // Each amount is rounded to currency first and only then formatted, so the printed figure
        // matches the rounded stored value.
        const auto amount = [](double v) { return FormatAmountBlank(tv::db::RoundCurrency(v)); };
        paper.danga.push_back(
            {r.row.detail, amount(r.row.mCost), amount(r.row.lCost), amount(r.row.eCost), amount(r.row.tCost)});
    }
    // A paper without rows shows the cleared grid's one row, and prints it.
    if (paper.danga.empty()) paper.danga.emplace_back();
    // The first generation's proofs are the paper's own, each printed as linked.
    for (const PoolProof& p : read.Pool(brNo)) paper.proofs.push_back({p.bpNo, p.name, p.memo, p.linked || !pooled});
    return paper;
}

}  // namespace

std::vector<ReasonPaperPrint> LoadReasonPapers(tv::db::Connection& proof, const ReasonGeneration& generation,
                                               qint64 partCd, qint64 detailCd, const ReasonHeadingsFn& headings) {
    const ProofReader read(proof, generation);
    std::vector<ReasonPaperPrint> papers;
    // A header whose paper ReadPaper cannot return is skipped, so the result may hold fewer papers
    // than headers.
    for (const PaperHeader& h : read.Papers(partCd, detailCd))
        if (const std::optional<Paper> stored = read.ReadPaper(h.brNo))
            papers.push_back(PaperPrint(read, generation.pooledProofs, h.brNo, *stored, headings));
    return papers;
}

ReasonPaperPrint LoadReasonPaper(tv::db::Connection& proof, const ReasonGeneration& generation, qint64 brNo,
                                 const ReasonHeadingsFn& headings) {
    const ProofReader read(proof, generation);
    const std::optional<Paper> stored = read.ReadPaper(brNo);
    // A missing paper yields a default record; callers test its BR_No of 0 to print nothing.
    return stored ? PaperPrint(read, generation.pooledProofs, brNo, *stored, headings) : ReasonPaperPrint{};
}

QImage LoadProofImage(tv::db::Connection& proof, qint64 bpNo) {
    // Only the picture's bytes are read; the generation does not matter.
    const std::optional<ProofImage> stored = ProofReader(proof, ReasonGenerationVer5()).Image(bpNo);
    QImage image;
    // A failed loadFromData leaves the image null, as a missing proof does, so callers see one
    // null state for both.
    if (stored) image.loadFromData(stored->bytes);
    return image;
}

}  // namespace tv::reason
