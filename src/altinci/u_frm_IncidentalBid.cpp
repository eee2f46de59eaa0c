/*
 * Drives the incidental-bid window, where three grids cascade from part to subcontract to detail
 * rows: each load selects row 1 and then loads the next grid for that row. While a grid is
 * refilled its row-changing hook is detached, so the explicit load that follows is the only one.
 * Once the hook is restored, a row the user picks loads the next grid through it. Data work runs
 * inside command_, which is built on the bid's connection: Run wraps reads and Write wraps
 * changes. Subcontracts are created and edited in Tfrm_MakeIncidentalBid, and afterwards the list
 * is reloaded with the affected code selected.
 */
#include "altinci/u_frm_IncidentalBid.h"

#include "altinci/rpt_qrpt_InciList.h"
#include "altinci/rpt_qrpt_InciSpec.h"
#include "altinci/rpt_qrpt_PromiseDoc.h"
#include "altinci/u_frm_MakeIncidentalBid.h"
#include "data/BillRow.h"
#include "data/ErrorText.h"
#include "data/OpenBid.h"
#include "data/altinci/IncidentalGrids.h"
#include "data/altinci/IncidentalStore.h"
#include "data/altinci/IncidentalView.h"
#include "data/altinci/IncidentalWorkbook.h"
#include "data/u_SysLib.h"
#include "dialogs/FormWidgets.h"
#include "dialogs/ToolButtons.h"
#include "dialogs/u_SysLibGrid.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/grid/GridView.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"

#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

using namespace tv::altinci;
using tv::data::IsItemClass;
using tv::grid::GridModel;
using tv::grid::GridView;
using tv::shell::MsgAnswer;
using tv::shell::MsgButtons;
using tv::shell::MsgKind;

namespace {

// Save mode offers only .xlsx names with the workbook prefix and sets xlsx as the default suffix;
// open mode also accepts .xls. Callers treat an empty result as a cancel.
QString RunFileDialog(QWidget* parent, bool save, const QString& proposed) {
    const QString filter = save ? QStringLiteral("부대입찰내역 엑셀 파일 (부대입찰내역_*.xlsx)")
                                : QStringLiteral("부대입찰 엑셀 파일 (부대입찰내역_*.xlsx 부대입찰내역_*.xls)");
    tv::shell::FileRequest request;
    request.parent = parent;
    request.mode = save ? tv::shell::FileMode::Save : tv::shell::FileMode::Open;
    request.filters = {filter};
    request.fileName = proposed;
    if (save) request.defaultSuffix = QStringLiteral("xlsx");
    return tv::shell::AskFile(request);
}

// Group rows bold, kinds "1" to "4" red, "6" blue.
void StyleDetail(GridModel& g, int row, tv::grid::RowStyle& style) {
    // DetailLook picks bold and a tone from the row's cells; ToneColour turns that tone into the
    // font colour.
    const RowLook look = DetailLook(g, row);
    style.bold = look.bold;
    style.fontColor = ToneColour(look.tone);
}

}  // namespace

Tfrm_IncidentalBid::Tfrm_IncidentalBid(OpenBid& bid, QWidget* parent)
    : Tfrm_ChildFrame(parent), bid_(bid), command_(this, {&bid.dm.ADOConn}) {
    SetFormClassName(QStringLiteral("Tfrm_IncidentalBid"));
    setObjectName(QStringLiteral("frm_IncidentalBid"));
    setWindowTitle(QStringLiteral("부대입찰 관리"));
    resize(1000, 535);

    sbtn_MakeInciBid = TextToolButton("sbtn_MakeInciBid", QStringLiteral("물량분기"));
    sbtn_EditInciBid = TextToolButton("sbtn_EditInciBid", QStringLiteral("물량조정 및 업체설정"));
    sbtn_DeleteInciBid = TextToolButton("sbtn_DeleteInciBid", QStringLiteral("부대입찰내역 지우기"));
    sbtn_ExportToExcel = TextToolButton("sbtn_ExportToExcel", QStringLiteral("Excel 내보내기"));
    sbtn_ImportFromExcel = TextToolButton("sbtn_ImportFromExcel", QStringLiteral("Excel 불러오기"));
    sbtn_SpecPrint = TextToolButton("sbtn_SpecPrint", QStringLiteral("내역서인쇄"));
    sbtn_PrintInciList = TextToolButton("sbtn_PrintInciList", QStringLiteral("하도급 사항 인쇄"));
    sbtn_PrintPromiseDoc = TextToolButton("sbtn_PrintPromiseDoc", QStringLiteral("확약서"));
    // The table order is the order in which the buttons are added to the tool bar, and each button
    // is connected to its own click slot.
    const std::pair<QToolButton*, void (Tfrm_IncidentalBid::*)()> buttons[] = {
        {sbtn_MakeInciBid, &Tfrm_IncidentalBid::sbtn_MakeInciBidClick},
        {sbtn_EditInciBid, &Tfrm_IncidentalBid::sbtn_EditInciBidClick},
        {sbtn_DeleteInciBid, &Tfrm_IncidentalBid::sbtn_DeleteInciBidClick},
        {sbtn_ExportToExcel, &Tfrm_IncidentalBid::sbtn_ExportToExcelClick},
        {sbtn_ImportFromExcel, &Tfrm_IncidentalBid::sbtn_ImportFromExcelClick},
        {sbtn_SpecPrint, &Tfrm_IncidentalBid::sbtn_SpecPrintClick},
        {sbtn_PrintInciList, &Tfrm_IncidentalBid::sbtn_PrintInciListClick},
        {sbtn_PrintPromiseDoc, &Tfrm_IncidentalBid::sbtn_PrintPromiseDocClick}};
    for (const auto& [button, click] : buttons) {
        AddToolButton(button);
        connect(button, &QToolButton::clicked, this, click);
    }

    // The left column holds the part grid above the subcontract grid in a vertical splitter; the
    // detail grid takes the right side of the horizontal splitter.
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, ClientArea());
    auto* left = new QSplitter(Qt::Vertical, split);
    advcg_BidPart = NamedGridView("advcg_BidPart", left);
    advcg_InciList = NamedGridView("advcg_InciList", left);
    advcg_InciDetail = NamedGridView("advcg_InciDetail", split);
    left->setSizes({158, 300});
    split->setSizes({318, 682});
    layout->addWidget(split);
    // Panel 0 shows the detail row count and panel 1 the subcontract ratio of the current item
    // row.
    stb_Panel0 = AddStatusPanel(150);
    stb_Panel1 = AddStatusPanel(0);

    SetupPartGrid(advcg_BidPart->grid());
    SetupListGrid(advcg_InciList->grid());
    GridModel& d = advcg_InciDetail->grid();
    SetupDetailGrid(d);
    advcg_BidPart->grid().onRowChanging = [this](int o, int n) { advcg_BidPartRowChanging(o, n); };
    advcg_InciList->grid().onRowChanging = [this](int o, int n) { advcg_InciListRowChanging(o, n); };
    d.onRowChanging = [this](int o, int n) { advcg_InciDetailRowChanging(o, n); };
    // Only the qz_TPrice column is editable, and only on rows that DetailRowEditable accepts. d is
    // the grid owned by advcg_InciDetail, so the lambdas capture it by reference for as long as
    // the view exists.
    d.onCanEdit = [&d](int col, int row) {
        return col == d.columnIndex(QStringLiteral("qz_TPrice")) && DetailRowEditable(d, row);
    };
    d.onValidate = [this](int col, int row, QString& text) { return advcg_InciDetailCellValidate(col, row, text); };
    d.onRowStyle = [&d](int row, tv::grid::RowStyle& style) { StyleDetail(d, row, style); };
}

void Tfrm_IncidentalBid::showEvent(QShowEvent* event) {
    Tfrm_ChildFrame::showEvent(event);
    // showEvent fires on every show; shown_ limits the initial load to the first one, so showing
    // the window again does not reload the grids.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfrm_IncidentalBid::FormShow() {
    command_.Run([&] { LoadBidPartGrid(); });
}

QString Tfrm_IncidentalBid::CurrentPart() const {
    const GridModel& g = advcg_BidPart->grid();
    // Row 0 is not a data row here, so a current row of 0 or -1 falls back to row 1. Callers treat
    // an empty code as no selection.
    return g.cell(QStringLiteral("BP_Cd"), std::max(1, g.currentRow())).trimmed();
}

QString Tfrm_IncidentalBid::CurrentSubcontract() const {
    const GridModel& g = advcg_InciList->grid();
    return g.cell(QStringLiteral("IM_Cd"), std::max(1, g.currentRow())).trimmed();
}

void Tfrm_IncidentalBid::LoadBidPartGrid() {
    GridModel& g = advcg_BidPart->grid();
    // The hook is detached while the grid is refilled and row 1 is selected, so that change does
    // not run advcg_BidPartRowChanging and load the list a second time. The list is loaded
    // explicitly at the end instead.
    const auto keep = std::exchange(g.onRowChanging, nullptr);
    LoadPartGrid(bid_.dm, g);
    AutoSizeGridColumns(*advcg_BidPart);
    g.setCurrentRow(1);
    g.onRowChanging = keep;
    // The highlight moves from row 0 to row 1, which is the row just made current.
    HighlightGridRow(g, 0, 1, kHighlight);
    LoadInciListGrid(CurrentPart());
}

void Tfrm_IncidentalBid::LoadInciListGrid(const QString& bpCd) {
    GridModel& g = advcg_InciList->grid();
    const auto keep = std::exchange(g.onRowChanging, nullptr);
    LoadListGrid(bid_.dm, g, bpCd);
    AutoSizeGridColumns(*advcg_InciList);
    g.setCurrentRow(1);
    g.onRowChanging = keep;
    HighlightGridRow(g, 0, 1, kHighlight);
    // The cascade continues: the detail grid follows the subcontract in row 1, or gets empty codes
    // when the list has none.
    LoadInciDetailGrid(bpCd, CurrentSubcontract());
}

void Tfrm_IncidentalBid::LoadInciDetailGrid(const QString& bpCd, const QString& imCd) {
    GridModel& g = advcg_InciDetail->grid();
    const auto keep = std::exchange(g.onRowChanging, nullptr);
    // n is the count shown in panel 0.
    const int n = LoadDetailGrid(bid_.dm, g, bpCd.trimmed(), imCd.trimmed());
    g.setCurrentRow(1);
    g.onRowChanging = keep;
    stb_Panel0->setText(QStringLiteral("갯수:") + QString::number(n));
    // When either code is empty there is no subcontract to show, so the ratio panel is cleared and
    // the columns are not resized.
    if (bpCd.trimmed().isEmpty() || imCd.trimmed().isEmpty()) {
        stb_Panel1->clear();  // no row to give a ratio of
        return;
    }
    AutoSizeGridColumns(*advcg_InciDetail);
    HighlightGridRow(g, 0, 1, kHighlight);
}

void Tfrm_IncidentalBid::ReloadList(const QString& imCd, bool last) {
    GridModel& g = advcg_InciList->grid();
    LoadInciListGrid(CurrentPart());
    // rowCount() - 1 is the last data row. With four data rows (rowCount 5) and last set, row 4 is
    // chosen; an imCd found at row 2 overrides that. When the choice is row 1, it is already
    // current after the reload and its details are already loaded, so setCurrentRow is skipped.
    int row = last ? g.rowCount() - 1 : 1;
    if (!imCd.isEmpty()) {
        const int found = g.findRow(g.columnIndex(QStringLiteral("IM_Cd")), imCd);
        if (found > 0) row = found;
    }
    if (row != g.currentRow()) g.setCurrentRow(row);  // loads its rows
}

void Tfrm_IncidentalBid::advcg_BidPartRowChanging(int oldRow, int newRow) {
    // The part code is read from newRow rather than through CurrentPart(), so the list follows the
    // row being moved to.
    command_.Run([&] {
        HighlightGridRow(advcg_BidPart->grid(), oldRow, newRow, kHighlight);
        LoadInciListGrid(advcg_BidPart->grid().cell(QStringLiteral("BP_Cd"), newRow));
    });
}

void Tfrm_IncidentalBid::advcg_InciListRowChanging(int oldRow, int newRow) {
    command_.Run([&] {
        HighlightGridRow(advcg_InciList->grid(), oldRow, newRow, kHighlight);
        // Likewise the subcontract code comes from newRow; the part is still the current one.
        LoadInciDetailGrid(CurrentPart(), advcg_InciList->grid().cell(QStringLiteral("IM_Cd"), newRow));
    });
}

void Tfrm_IncidentalBid::advcg_InciDetailRowChanging(int oldRow, int newRow) {
    GridModel& g = advcg_InciDetail->grid();
    HighlightGridRow(g, oldRow, newRow, kHighlight);
    // The ratio is shown only for item-class rows; on any other row panel 1 keeps its previous
    // text.
    if (IsItemClass(g.cell(QStringLiteral("ID_Class"), newRow)))
        stb_Panel1->setText(QStringLiteral("하도급비율:") + g.cell(QStringLiteral("qz_Ratio"), newRow));
}

bool Tfrm_IncidentalBid::advcg_InciDetailCellValidate(int col, int row, QString& text) {
    GridModel& g = advcg_InciDetail->grid();
    // Columns other than qz_TPrice are accepted unchanged.
    if (g.column(col).name != QLatin1String("qz_TPrice")) return true;
    // WriteRuleEntry runs EnterDetailPrice as a write, and its result decides whether the typed
    // text is accepted.
    return command_.WriteRuleEntry(g, col, row, text,
                                   [&] { return EnterDetailPrice(bid_.dm, g, CurrentPart(), row, text); });
}

void Tfrm_IncidentalBid::sbtn_MakeInciBidClick() {
    command_.Run([&] {
        const QString bp = CurrentPart();
        // With no part row, no subcontract is created.
        if (bp.isEmpty()) return;
        std::unique_ptr<Tfrm_MakeIncidentalBid> dialog(
            Tfrm_MakeIncidentalBid::CreateForNew(this, bid_, PartAmount(bid_.dm, bp), bp));
        // The list is reloaded only for the dialog's own kClosed result, and it then selects the
        // last row.
        if (tv::shell::RunModal(*dialog) == Tfrm_MakeIncidentalBid::kClosed) ReloadList({}, true);
    });
}

void Tfrm_IncidentalBid::sbtn_EditInciBidClick() {
    command_.Run([&] {
        const QString bp = CurrentPart();
        const QString im = CurrentSubcontract();
        if (bp.isEmpty() || im.isEmpty()) return;
        std::unique_ptr<Tfrm_MakeIncidentalBid> dialog(
            Tfrm_MakeIncidentalBid::CreateForEdit(this, bid_, PartAmount(bid_.dm, bp), im, bp));
        // The list is reloaded whatever the dialog returned, with the edited subcontract selected
        // again.
        tv::shell::RunModal(*dialog);
        ReloadList(im);
    });
}

void Tfrm_IncidentalBid::sbtn_DeleteInciBidClick() {
    const QString im = CurrentSubcontract();
    if (im.isEmpty()) return;
    if (ShowMessageBox(this, MsgKind::Warning, QStringLiteral("선택하신 부대입찰 정보를 지우시겠습니까?"),
                       MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // The list is reloaded only when the delete was stored; a failed write leaves the grids as
    // they were.
    if (command_.Write([&] { DeleteSubcontract(bid_.dm, im); })) command_.Run([&] { ReloadList({}); });
}

void Tfrm_IncidentalBid::sbtn_ExportToExcelClick() {
    command_.Run([&] {
        const QString im = CurrentSubcontract();
        if (im.isEmpty()) return;
        QString path;
        // The dialog is shown again until a name passes IsIncidentalWorkbookName or the user
        // cancels.
        for (;;) {
            path = RunFileDialog(this, true, kWorkbookPrefix);
            if (path.isEmpty()) return;
            if (IsIncidentalWorkbookName(path)) break;
            tv::shell::ShowError(WorkbookNameRefusedText(), this);
        }
        QString error;
        bool saved = false;
        {
            // The progress window lives only in this block, so it is gone before any error is
            // shown. Its maximum is the detail grid's rows less row 0, clamped at 0: 121 grid rows
            // give 120 steps.
            ProgressGuard progress(this, QString());
            progress->SetMaximum(std::max(0, advcg_InciDetail->grid().rowCount() - 1));
            // Each callback advances the bar by one step, and Pump is called after each step.
            saved = ExportIncidental(bid_.dm, bid_.info.BidName, im, path, &error, [&progress] {
                progress->StepIt();
                progress.Pump();
            });
        }
        // error holds the reason given by ExportIncidental, shown after ErrorLead.
        if (!saved) tv::shell::ShowError(tv::data::ErrorLead() + error, this);
    });
}

void Tfrm_IncidentalBid::sbtn_ImportFromExcelClick() {
    command_.Run([&] {
        const QString path = RunFileDialog(this, false, {});
        if (path.isEmpty()) return;
        const QString bp = CurrentPart();
        const QString im = CurrentSubcontract();
        QString emptied;
        // SubcontractEmptiedError is caught inside the write lambda, so Write itself sees no
        // exception; the error's text is kept for the question below.
        command_.Write([&] {
            WaitCursor wait;
            try {
                ImportIncidental(bid_.dm, bp, im, path);
            } catch (const SubcontractEmptiedError& e) {
                emptied = e.Text();
            }
        });
        // A sheet that would leave the subcontract unlisted takes it away, or is not taken.
        if (!emptied.isEmpty() &&
            ShowMessageBox(this, MsgKind::Question,
                           DeleteUnlistedQuestion(emptied + QStringLiteral("\n'아니오'를 누르시면 불러오지 않습니다.")),
                           MsgButtons::YesNo) == MsgAnswer::Yes &&
            command_.Write([&] { DeleteSubcontract(bid_.dm, im); })) {
            // This branch is reached only when the sheet emptied the subcontract, the user
            // answered Yes and the delete was stored; short-circuit evaluation runs the Write only
            // after a Yes. The list then selects row 1.
            ReloadList({});
            return;
        }
        // In every other case, including a No or a failed delete, the list is reloaded with the
        // same subcontract selected.
        ReloadList(im);
    });
}

void Tfrm_IncidentalBid::sbtn_SpecPrintClick() {
    command_.Run([&] {
        // The title and footer read the current rows with the same fallback to row 1 as
        // CurrentPart; the report prints the detail grid as it stands.
        const GridModel& parts = advcg_BidPart->grid();
        const GridModel& list = advcg_InciList->grid();
        Tqrpt_InciSpec report;
        report.qrl_Title().text =
            QStringLiteral("부대입찰 - ") + parts.cell(QStringLiteral("BP_Name"), std::max(1, parts.currentRow()));
        report.qrl_Footer().text = list.cell(QStringLiteral("IM_CoName"), std::max(1, list.currentRow()));
        report.Grid = &advcg_InciDetail->grid();
        report.PreviewModal(this);
    });
}

void Tfrm_IncidentalBid::sbtn_PrintInciListClick() {
    command_.Run([&] {
        Tqrpt_InciList report(bid_);
        // The report is limited to the current part's code.
        report.BP_Cd = CurrentPart();
        report.PreviewModal(this);
    });
}

void Tfrm_IncidentalBid::sbtn_PrintPromiseDocClick() {
    command_.Run([&] {
        Tqrpt_PromiseDoc report(bid_);
        report.PreviewModal(this);
    });
}
