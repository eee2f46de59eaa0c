#include "reason/rpt_qrpt_ReasonPrint.h"

#include "dialogs/u_frm_Preview.h"
#include "dialogs/u_frm_PrinterSet.h"
#include "platform/shell/ModalDialog.h"
#include "reason/rpt_qrpt_ReasonReports.h"

#include <QAction>
#include <QMenu>
#include <stdexcept>

namespace tv::reason {

ReasonOutputFn ReasonOutput = &OutputReasonReport;

void OutputReasonReport(tv::report::Report& report, const QString& caption, const ReasonOutputChoice& choice,
                        QWidget* owner) {
    tv::report::PrintSettings settings;
    settings.printerIndex = choice.printerIndex;
    settings.printerName = choice.printerName;
    const bool chosen = choice.printerIndex != -1;
    if (choice.preview) {
        Tfrm_Preview::PreviewModal(report, owner, chosen ? &settings : nullptr);
        return;
    }
    const tv::report::Document doc = report.Layout();
    QString error;
    if (tv::report::PrintDocument(doc, settings, owner, &error) == tv::report::PrintResult::Failed)
        throw std::runtime_error((caption + QStringLiteral(": ") + error).toStdString());
}

bool AskReasonOutput(QWidget* owner, ReasonOutputChoice* choice) {
    Tfrm_PrinterSet dialog(owner);
    if (tv::shell::RunModal(dialog) != 1) return false;
    choice->printerIndex = dialog.PrinterIndex();
    choice->printerName = dialog.PrinterName();
    choice->danga = dialog.PrintDanga();
    choice->proof = dialog.PrintProof();
    choice->preview = dialog.PreviewFirst();
    return true;
}

namespace {

// Without the printer-set dialog: the paper and its breakdown in the preview, nothing else.
ReasonOutputChoice FirstGenerationChoice() {
    return ReasonOutputChoice{.danga = true, .proof = false, .preview = true};
}

void Commit(const ReasonPrintInput& in) {
    if (in.commitPending) in.commitPending();
}

void RequireProof(const ReasonPrintInput& in) {
    if (!in.proof || !in.generation) throw std::invalid_argument("no proof database or generation to print from");
}

}  // namespace

void OutputPaper(const ReasonPrintInput& in, const ReasonPaperPrint& paper, const ReasonOutputChoice& choice,
                 QWidget* owner) {
    {
        Tfrm_rep_ReasonPaper report(*in.generation);
        report.Fill(in.labels, paper);
        ReasonOutput(report.Report(), Tfrm_rep_ReasonPaper::Caption(), choice, owner);
    }
    if (choice.danga) {
        Tfrm_rep_Danga report(*in.generation);
        report.Fill(in.labels, paper);
        ReasonOutput(report.Report(), Tfrm_rep_Danga::Caption(), choice, owner);
    }
    if (!choice.proof) return;
    for (const ReasonProofLine& p : paper.proofs) {
        if (p.BP_No == 0) break;  // the grid's empty row ends the walk
        if (in.generation->checkedProofsOnly && !p.Check) continue;
        const QImage picture = in.proof ? LoadProofImage(*in.proof, p.BP_No) : QImage();
        const ReasonProofPage page = Tfrm_Rep_Image::PageOf(in.labels, in.bidName, paper.Title, p.ProofName, picture);
        Tfrm_Rep_Image report(*in.generation);
        report.Fill(page);
        ReasonOutput(report.Report(), Tfrm_Rep_Image::Caption(), choice, owner);
    }
}

void PrintSelectedPaper(const ReasonPrintInput& in, qint64 brNo, QWidget* owner) {
    if (brNo <= 0) return;
    RequireProof(in);
    ReasonOutputChoice choice = FirstGenerationChoice();
    if (in.generation->printerSetDialog && !AskReasonOutput(owner, &choice)) return;
    Commit(in);
    const ReasonPaperPrint paper = LoadReasonPaper(*in.proof, *in.generation, brNo, in.headings);
    if (paper.BR_No == 0) return;
    OutputPaper(in, paper, choice, owner);
}

void PrintAllPapers(const ReasonPrintInput& in, QWidget* owner) {
    RequireProof(in);
    ReasonOutputChoice choice = FirstGenerationChoice();
    if (in.generation->printerSetDialog && !AskReasonOutput(owner, &choice)) return;
    Commit(in);
    for (const ReasonPaperPrint& paper :
         LoadReasonPapers(*in.proof, *in.generation, in.partCd, in.detailCd, in.headings))
        OutputPaper(in, paper, choice, owner);
}

QMenu* MakeReasonPrintMenu(QWidget* owner, std::function<ReasonPrintInput()> input,
                           std::function<qint64()> currentPaper) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("Pm1"));
    QAction* selected = menu->addAction(QStringLiteral("선택사유서 인쇄"));
    selected->setObjectName(QStringLiteral("MenuItem1"));
    QAction* all = menu->addAction(QStringLiteral("세부공종사유서 전체 인쇄"));
    all->setObjectName(QStringLiteral("MenuItem2"));
    QObject::connect(selected, &QAction::triggered, menu,
                     [owner, input, currentPaper] { PrintSelectedPaper(input(), currentPaper(), owner); });
    QObject::connect(all, &QAction::triggered, menu, [owner, input] { PrintAllPapers(input(), owner); });
    return menu;
}

void PreviewProofPage(const ReasonProofPage& page, QWidget* owner) {
    Tfrm_Rep_Image report(ReasonGenerationFirst());
    report.Fill(page);
    ReasonOutput(report.Report(), Tfrm_Rep_Image::Caption(), ReasonOutputChoice{}, owner);
}

}  // namespace tv::reason
