/*
 * Drives the reason-paper printouts. The commands check for an open proof database, settle the
 * output choice (the printer-set dialog or the fixed first-generation choice), store pending
 * input, load the papers and call OutputPaper for each. OutputPaper builds the paper page, then
 * the breakdown page and one page per proof when chosen, and sends each report through the
 * replaceable ReasonOutput hook. When a run prints to the PDF printer rather than previewing, a
 * PdfRun gathers every output's pages through choice.pdfPages and writes one file after the last
 * paper.
 */
#include "reason/rpt_qrpt_ReasonPrint.h"

#include "data/reason/ReasonStore.h"
#include "dialogs/u_frm_Preview.h"
#include "dialogs/u_frm_PrinterSet.h"
#include "platform/shell/ModalDialog.h"
#include "reason/rpt_qrpt_ReasonReports.h"

#include <QAction>
#include <QMenu>
#include <cstdint>
#include <stdexcept>

namespace tv::reason {

// Starts out pointing at OutputReasonReport. Every report in this file goes out through this
// pointer, so replacing it redirects all of them.
ReasonOutputFn ReasonOutput = &OutputReasonReport;

namespace {

// Only the printer index and name carry over; every other print setting keeps its default.
tv::report::PrintSettings SettingsOf(const ReasonOutputChoice& choice) {
    tv::report::PrintSettings settings;
    settings.printerIndex = choice.printerIndex;
    settings.printerName = choice.printerName;
    return settings;
}

// Appends the pages of `doc` to `into`, with the fonts and pictures they use.
void AppendPages(tv::report::Document& into, const tv::report::Document& doc) {
    // The first appended document sets the page size; later documents do not change it.
    if (into.pages.empty()) into.pageSize = doc.pageSize;
    // Items refer to fonts and images by index into their own document's tables. After the tables
    // are appended, each ref is shifted by the count already present: with 3 fonts in `into`, a
    // text item with ref 1 becomes 4.
    const auto fontBase = std::uint32_t(into.fonts.size()), imageBase = std::uint32_t(into.images.size());
    into.fonts.insert(into.fonts.end(), doc.fonts.begin(), doc.fonts.end());
    into.images.insert(into.images.end(), doc.images.begin(), doc.images.end());
    // Each page is copied by value, so its refs can be shifted without touching `doc`.
    for (tv::report::Page page : doc.pages) {
        for (tv::report::Item& it : page.items)
            if (it.kind == tv::report::Item::Kind::Text)
                it.ref += fontBase;
            else if (it.kind == tv::report::Item::Kind::Image)
                it.ref += imageBase;
        into.pages.push_back(std::move(page));
    }
}

// A run printed to the PDF-file printer goes into one file: the outputs gather their pages, and
// the file's name is asked once, at the end.
class PdfRun {
public:
    explicit PdfRun(ReasonOutputChoice& choice)
        : active_(!choice.preview && tv::report::IsPdfPrinter(tv::report::ResolvePrinter(SettingsOf(choice)))) {
        if (active_) choice.pdfPages = &pages_;
    }
    void Write(QWidget* owner) {
        // Nothing is written when the run is inactive or gathered no page. An empty file name from
        // the dialog counts as a cancel and also writes nothing.
        if (!active_ || pages_.pages.empty()) return;
        const QString path = tv::report::AskPdfFileName(owner, tv::report::PdfPrinterName(), QString());
        if (path.isEmpty()) return;
        QString error;
        if (!tv::report::WritePdf(pages_, path, &error)) throw ReasonError(error);
    }

private:
    bool active_;
    tv::report::Document pages_;
};

}  // namespace

void OutputReasonReport(tv::report::Report& report, const QString& caption, const ReasonOutputChoice& choice,
                        QWidget* owner) {
    const tv::report::PrintSettings settings = SettingsOf(choice);
    // Index -1 means no printer was chosen, so the preview gets no settings and uses its own.
    const bool chosen = choice.printerIndex != -1;
    if (choice.preview) {
        Tfrm_Preview::PreviewModal(report, owner, chosen ? &settings : nullptr);
        return;
    }
    const tv::report::Document doc = report.Layout();
    // In a PDF run the laid-out pages are kept for the single file written at the end instead of
    // being printed now.
    if (choice.pdfPages) {
        AppendPages(*choice.pdfPages, doc);
        return;
    }
    QString error;
    // Only a Failed result throws; any other result returns without error.
    if (tv::report::PrintDocument(doc, settings, owner, &error) == tv::report::PrintResult::Failed)
        throw ReasonError(caption + QStringLiteral(": ") + error);
}

bool AskReasonOutput(QWidget* owner, ReasonOutputChoice* choice) {
    Tfrm_PrinterSet dialog(owner);
    // Only a result of 1 counts as confirmed; on any other result the choice is left untouched.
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
    // The unnamed fields keep their defaults: printerIndex -1, so each report uses its default
    // printer, and pdfPages null.
    return ReasonOutputChoice{.danga = true, .proof = false, .preview = true};
}

void Commit(const ReasonPrintInput& in) {
    if (in.commitPending) in.commitPending();
}

void RequireProof(const ReasonPrintInput& in) {
    if (!in.proof || !in.generation) throw ReasonError(QStringLiteral("인쇄할 사유서 파일이 열려 있지 않습니다."));
}

}  // namespace

void OutputPaper(const ReasonPrintInput& in, const ReasonPaperPrint& paper, const ReasonOutputChoice& choice,
                 QWidget* owner) {
    {
        // Each report lives in its own scope, so it is destroyed after its output and before the
        // next one is built.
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
        // With checkedProofsOnly, a proof not linked to the paper gets no page.
        if (in.generation->checkedProofsOnly && !p.Check) continue;
        // Without a proof connection the page still goes out with a null picture, which Fill shows
        // as an empty frame.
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
    // Pending edits are stored only after the dialog is confirmed, so a cancelled dialog stores
    // nothing, and what loads next is what was just stored.
    Commit(in);
    const ReasonPaperPrint paper = LoadReasonPaper(*in.proof, *in.generation, brNo, in.headings);
    // A paper deleted in the meantime comes back with BR_No 0, and nothing prints.
    if (paper.BR_No == 0) return;
    // The PdfRun is built after the choice is final and before any output, so pdfPages is set for
    // every page. It must stay alive until Write.
    PdfRun pdf(choice);
    OutputPaper(in, paper, choice, owner);
    pdf.Write(owner);
}

void PrintAllPapers(const ReasonPrintInput& in, QWidget* owner) {
    RequireProof(in);
    ReasonOutputChoice choice = FirstGenerationChoice();
    if (in.generation->printerSetDialog && !AskReasonOutput(owner, &choice)) return;
    Commit(in);
    PdfRun pdf(choice);
    for (const ReasonPaperPrint& paper :
         LoadReasonPapers(*in.proof, *in.generation, in.partCd, in.detailCd, in.headings))
        OutputPaper(in, paper, choice, owner);
    pdf.Write(owner);
}

QMenu* MakeReasonPrintMenu(QWidget* owner, std::function<ReasonPrintInput()> input,
                           std::function<qint64()> currentPaper) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("Pm1"));
    QAction* selected = menu->addAction(QStringLiteral("선택사유서 인쇄"));
    selected->setObjectName(QStringLiteral("MenuItem1"));
    QAction* all = menu->addAction(QStringLiteral("세부공종사유서 전체 인쇄"));
    all->setObjectName(QStringLiteral("MenuItem2"));
    // `input` and `currentPaper` are called when the item is triggered, so printing uses the
    // editor's state at that moment, not when the menu was built.
    QObject::connect(selected, &QAction::triggered, menu,
                     [owner, input, currentPaper] { PrintSelectedPaper(input(), currentPaper(), owner); });
    QObject::connect(all, &QAction::triggered, menu, [owner, input] { PrintAllPapers(input(), owner); });
    return menu;
}

void PreviewProofPage(const ReasonProofPage& page, QWidget* owner) {
    // The proof page takes all its text from `page`. The default choice previews it with the
    // default printer.
    Tfrm_Rep_Image report(ReasonGenerationFirst());
    report.Fill(page);
    ReasonOutput(report.Report(), Tfrm_Rep_Image::Caption(), ReasonOutputChoice{}, owner);
}

}  // namespace tv::reason
