#include "reason/rpt_qrpt_ReasonData.h"

#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace tv::reason {

namespace {

void FillSections(ReasonPaperPrint& paper, const tv::db::Query& q, const ReasonHeadingsFn& headings) {
    const std::array<QString, 6> names = headings ? headings(paper.Title) : std::array<QString, 6>{};
    for (int i = 0; i < 6; ++i) {
        ReasonSection& s = paper.sections[i];
        s.heading = names[i];
        s.used = !names[i].isEmpty();
        s.text = s.used ? q.FieldByName(QStringLiteral("BR_Reason%1").arg(i + 1)).AsString() : QString();
    }
}

void LoadDanga(tv::db::Connection& proof, ReasonPaperPrint& paper) {
    tv::db::Query q(proof);
    q.SetSQL(
        QStringLiteral("SELECT BDG_Detail, BDG_MCost, BDG_LCost, BDG_ECost, BDG_TCost FROM Bid_DanGa "
                       "WHERE BR_No = :BR_No ORDER BY BDG_No, BDG_Cd"));
    q.SetParam(QStringLiteral("BR_No"), paper.BR_No);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        ReasonDangaLine& l = paper.danga.emplace_back();
        l.Detail = q.FieldByName(QStringLiteral("BDG_Detail")).AsString();
        l.MCost = FormatAmountBlank(q.FieldByName(QStringLiteral("BDG_MCost")).AsCurrency());
        l.LCost = FormatAmountBlank(q.FieldByName(QStringLiteral("BDG_LCost")).AsCurrency());
        l.ECost = FormatAmountBlank(q.FieldByName(QStringLiteral("BDG_ECost")).AsCurrency());
        l.TCost = FormatAmountBlank(q.FieldByName(QStringLiteral("BDG_TCost")).AsCurrency());
    }
    // A paper without rows shows the cleared grid's one row, and prints it.
    if (paper.danga.empty()) paper.danga.emplace_back();
}

void LoadProofs(tv::db::Connection& proof, const ReasonGeneration& generation, ReasonPaperPrint& paper) {
    tv::db::Query q(proof);
    if (generation.pooledProofs)
        q.SetSQL(
            QStringLiteral("SELECT p.BP_No, p.BP_ProofName, p.BP_Memo, "
                           "(SELECT COUNT(*) FROM Bid_ProofCon c WHERE c.BP_No = p.BP_No AND c.BR_No = :BR_No) "
                           "AS BP_Check FROM Bid_Proof p ORDER BY p.BP_No"));
    else
        q.SetSQL(
            QStringLiteral("SELECT BP_No, BP_ProofName, BP_Memo, 1 AS BP_Check FROM Bid_Proof "
                           "WHERE BR_No = :BR_No ORDER BY BP_No"));
    q.SetParam(QStringLiteral("BR_No"), paper.BR_No);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        ReasonProofLine& l = paper.proofs.emplace_back();
        l.BP_No = q.FieldByName(QStringLiteral("BP_No")).AsInteger();
        l.ProofName = q.FieldByName(QStringLiteral("BP_ProofName")).AsString();
        l.Memo = q.FieldByName(QStringLiteral("BP_Memo")).AsString();
        l.Check = q.FieldByName(QStringLiteral("BP_Check")).AsInteger() > 0;
    }
}

std::vector<ReasonPaperPrint> Load(tv::db::Connection& proof, const ReasonGeneration& generation, const QString& where,
                                   const std::vector<std::pair<QString, qint64>>& params,
                                   const ReasonHeadingsFn& headings) {
    tv::db::Query q(proof);
    q.SetSQL(QStringLiteral("SELECT * FROM Bid_ReasonPaper WHERE ") + where + QStringLiteral(" ORDER BY BR_No"));
    for (const auto& [name, value] : params) q.SetParam(name, value);
    q.Open();
    std::vector<ReasonPaperPrint> papers;
    for (q.First(); !q.Eof(); q.Next()) {
        ReasonPaperPrint& p = papers.emplace_back();
        p.BR_No = q.FieldByName(QStringLiteral("BR_No")).AsInteger();
        p.Title = q.FieldByName(QStringLiteral("BR_Title")).AsString();
        FillSections(p, q, headings);
    }
    q.Close();
    for (ReasonPaperPrint& p : papers) {
        LoadDanga(proof, p);
        LoadProofs(proof, generation, p);
    }
    return papers;
}

}  // namespace

std::vector<ReasonPaperPrint> LoadReasonPapers(tv::db::Connection& proof, const ReasonGeneration& generation,
                                               qint64 partCd, qint64 detailCd, const ReasonHeadingsFn& headings) {
    return Load(proof, generation, QStringLiteral("BP_Cd = :BP_Cd AND BD_DetailCd = :BD_DetailCd"),
                {{QStringLiteral("BP_Cd"), partCd}, {QStringLiteral("BD_DetailCd"), detailCd}}, headings);
}

ReasonPaperPrint LoadReasonPaper(tv::db::Connection& proof, const ReasonGeneration& generation, qint64 brNo,
                                 const ReasonHeadingsFn& headings) {
    std::vector<ReasonPaperPrint> papers =
        Load(proof, generation, QStringLiteral("BR_No = :BR_No"), {{QStringLiteral("BR_No"), brNo}}, headings);
    return papers.empty() ? ReasonPaperPrint{} : std::move(papers.front());
}

QImage LoadProofImage(tv::db::Connection& proof, qint64 bpNo) {
    tv::db::Query q(proof);
    q.SetSQL(QStringLiteral("SELECT BP_Image FROM Bid_Proof WHERE BP_No = :BP_No"));
    q.SetParam(QStringLiteral("BP_No"), bpNo);
    q.Open();
    if (q.Eof()) return {};
    const QByteArray bytes = q.FieldByName(QStringLiteral("BP_Image")).Value().toByteArray();
    QImage image;
    image.loadFromData(bytes);
    return image;
}

}  // namespace tv::reason
