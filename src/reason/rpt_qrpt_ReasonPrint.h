#pragma once
// The print commands of the reason-paper editors ("선택사유서 인쇄", "세부공종사유서 전체 인쇄") and
// the proof page of the image viewer.
//
// The editor first stores what its focused control holds (commitPending), then the pages are made
// from the proof database, so that what prints is what is stored and printing writes nothing:
//   tv::reason::ReasonPrintInput in{.generation = &ReasonGenerationVer5(), .proof = &dm.ADOConn2,
//       .partCd = item.partCd, .detailCd = item.detailCd, .labels = item.labels, .headings = Headings,
//       .bidName = info.BidName, .commitPending = [this] { CommitPending(); }};
//   tv::reason::PrintSelectedPaper(in, ReasonNo, this);   // MenuItem1Click
//   tv::reason::PrintAllPapers(in, this);                 // MenuItem2Click
#include "platform/report/Printing.h"
#include "reason/rpt_qrpt_ReasonData.h"

#include <functional>

class QMenu;
class QWidget;
struct ReasonProofPage;
namespace tv::report {
class Report;
}

namespace tv::reason {

struct ReasonPrintInput {
    const ReasonGeneration* generation = &ReasonGenerationVer5();
    tv::db::Connection* proof = nullptr;  // the open proof database
    qint64 partCd = 0, detailCd = 0;      // the bill row the editor is open on
    ReasonItemLabels labels;              // the bill row's values, as the editor was given them
    ReasonHeadingsFn headings;            // the section headings of a title
    QString bidName;                      // TBid_Info::BidName, on proof pages
    std::function<void()> commitPending;  // stores pending input of the editor; may be empty
};

// What the printer-set dialog chose; a generation without the dialog previews the paper and the
// breakdown page.
struct ReasonOutputChoice {
    bool danga = true;      // chk_Danga
    bool proof = false;     // chk_Proof
    bool preview = true;    // rdb_View
    int printerIndex = -1;  // -1: each report's default printer
    QString printerName;
    // Set by the commands when the pages go to the PDF-file printer: each output adds its pages
    // here, and the run writes them to one file, asking for its name once.
    tv::report::Document* pdfPages = nullptr;
};

// One report output: previewed (modal) or printed as the choice says. Tests replace it.
using ReasonOutputFn = void (*)(tv::report::Report& report, const QString& caption, const ReasonOutputChoice& choice,
                                QWidget* owner);
extern ReasonOutputFn ReasonOutput;
// The default output: Tfrm_Preview, or the printer (or the pages of the run's PDF file); a failed
// print throws ReasonError.
void OutputReasonReport(tv::report::Report& report, const QString& caption, const ReasonOutputChoice& choice,
                        QWidget* owner);

// Runs Tfrm_PrinterSet modally; false when it was not confirmed.
bool AskReasonOutput(QWidget* owner, ReasonOutputChoice* choice);

// "선택사유서 인쇄": the paper numbered brNo (0, a paper not yet stored: nothing, no dialog).
void PrintSelectedPaper(const ReasonPrintInput& in, qint64 brNo, QWidget* owner);
// "세부공종사유서 전체 인쇄": every stored paper of the bill row, ascending by number (with the
// printer-set dialog first, also when there is none).
void PrintAllPapers(const ReasonPrintInput& in, QWidget* owner);

// The print button's pop-up menu Pm1, owned by `owner`: MenuItem1 "선택사유서 인쇄" prints the paper
// that `currentPaper` answers (its BR_No, 0 when not stored), MenuItem2 "세부공종사유서 전체 인쇄"
// every paper of the row; `input` is asked when an item is chosen. The editor opens it where the
// button was released: Pm1->popup(event->globalPosition().toPoint()).
QMenu* MakeReasonPrintMenu(QWidget* owner, std::function<ReasonPrintInput()> input,
                           std::function<qint64()> currentPaper);

// The pages of one paper as chosen: paper page, breakdown page, proof pages of linked proofs.
void OutputPaper(const ReasonPrintInput& in, const ReasonPaperPrint& paper, const ReasonOutputChoice& choice,
                 QWidget* owner);

// The viewer's print: the proof page of the picture as handed over, previewed.
void PreviewProofPage(const ReasonProofPage& page, QWidget* owner);

}  // namespace tv::reason
