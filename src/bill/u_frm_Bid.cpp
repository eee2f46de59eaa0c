/*
 * Runs the bill window of an open bid. The window has a tool strip, a left tab control with the
 * part grid, the work-type tree and, in assessed variants, the assessment summary, and a right
 * pane that stacks the bill grid over the assessment detail, with an optional same-origin list
 * below. Reading rows is left to loader_, totals and reason and same-origin lists to assessment_,
 * and storing typed prices to entry_. Each handler runs its work through command_. A tab change
 * picks the grid shown on the right, reloads it and sets which tool buttons are enabled. The first
 * showEvent starts the first load through FormShow.
 */
#include "bill/u_frm_Bid.h"
#include "data/BillRow.h"
#include "data/ErrorText.h"
#include "dialogs/ToolButtons.h"

#include "bill/BillExcelCommands.h"
#include "bill/ProofPrompts.h"
#include "bill/rpt_qrpt_BidDetail.h"
#include "bill/rpt_qrpt_FirstPage.h"
#include "data/OpenBid.h"
#include "data/reason/ProofDb.h"
#include "data/reason/ReasonItem.h"
#include "data/u_dm_Main.h"
#include "dialogs/WindowRegistry.h"
#include "dialogs/u_SysLibGrid.h"
#include "dialogs/u_frm_Find.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/db/Transaction.h"
#include "platform/grid/GridView.h"
#include "platform/grid/RowColours.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

using tv::data::KindSql;
using tv::data::kItemClassSql;
using tv::data::kStatementItemKinds;
using tv::data::RowKind;

using namespace tv::bill;
using tv::grid::GridModel;
using tv::grid::GridView;

namespace {

// Background of the heading strips: the detail heading, the reason-list strip and the same-origin
// heading.
const QColor kSkyBlue(166, 202, 240);
// Background of the three-line note panel under the assessment summary.
const QColor kCream = tv::grid::CreamColour();
constexpr int kListPanelHeight = 180;  // pnl_SameCode and pnl_Reason while they list rows
constexpr int kGaugeSteps = 20;        // the gauge of a part load moves in 5 % steps

// The progress window of a part load. It shows at once and closes on every way out. The
// event loop runs at most every 250 ms while the rows are filled; only from its first run on
// are the bill window and the main window disabled, so that nothing runs inside the load. A
// load that ends sooner lets nothing run and leaves the windows as they are.
class PartLoadProgress {
public:
    // The progress window has no parent, so it is a top-level window of its own; the owner is only
    // kept so that it can be disabled once the event loop first runs.
    PartLoadProgress(QWidget* owner, const QString& caption)
        : ownerWindow_(owner), window_(new Tfrm_Progress(nullptr)) {
        window_->setWindowTitle(caption);
    }
    // QPointer is null if the progress window was deleted elsewhere, so the window is finished and
    // freed here only while it still exists.
    ~PartLoadProgress() {
        if (window_) {
            window_->Finish();
            delete window_.data();
        }
    }
    // Copying is deleted because the destructor frees the window; two copies would free it twice.
    PartLoadProgress(const PartLoadProgress&) = delete;
    PartLoadProgress& operator=(const PartLoadProgress&) = delete;

    // Lets callers write progress->SetMessage(...) and reach the window directly.
    Tfrm_Progress* operator->() const { return window_; }

    // Called once per filled row, but it returns at once until pump_ says an interval has passed,
    // so most calls cost only that check.
    void Pump() {
        if (!pump_.Due()) return;
        // The two LongWork guards are created together on the first due pump only, and they last
        // until this object is destroyed. A load that never reaches a due pump creates neither.
        if (!mainForm_) {
            mainForm_.emplace(ApplicationMainForm());
            owner_.emplace(ownerWindow_);
        }
        pump_.Pump();
    }

private:
    // 250 ms between runs of the event loop while rows are filled.
    static constexpr int kPumpIntervalMs = 250;
    QWidget* ownerWindow_;
    QPointer<Tfrm_Progress> window_;
    EventPump pump_{kPumpIntervalMs};
    // Stays empty until the first due pump; its engaged state is what marks that the windows have
    // already been taken.
    std::optional<LongWork> mainForm_;
    std::optional<LongWork> owner_;
};

// True when any cell of the row has non-blank text. The grids are sized to two rows even when
// empty, so this test on row 1 tells a loaded grid from an empty one.
bool RowHasText(const GridModel& grid, int row) {
    for (int c = 0; c < grid.columnCount(); ++c)
        if (!grid.cellView(c, row).trimmed().isEmpty()) return true;
    return false;
}

// A fixed-height caption strip in a colour. setAutoFillBackground is needed, or the Window colour
// set in the palette is never painted.
QLabel* Strip(const QString& caption, int height, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setFixedHeight(height);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
    label->setIndent(4);
    return label;
}

// Names each grid view, so that its object name matches the name used for it elsewhere in the
// window.
GridView* Grid(const char* name, QWidget* parent) {
    auto* view = new GridView(parent);
    view->setObjectName(QLatin1String(name));
    return view;
}

// Scrolls the current cell's row into view; the grid stays scrolled sideways as it is.
void KeepCurrentRowInView(GridView& view) {
    // Builds the index from the model's current row and column. An invalid index (no current cell)
    // leaves the view untouched.
    const GridModel& g = view.grid();
    const QModelIndex current = g.index(g.currentRow(), g.currentColumn());
    if (!current.isValid()) return;
    // scrollTo may also scroll sideways to reach the cell, so the horizontal position is saved
    // first and put back afterwards.
    QScrollBar* sideways = view.horizontalScrollBar();
    const int x = sideways->value();
    view.scrollTo(current);
    sideways->setValue(x);
}

// Rows just loaded show from the left edge: level, code and name in view.
void ShowLeftEdge(GridView& view) { view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->minimum()); }

// Moves the highlight of the given grid from row `from` to row `to` in the common highlight
// colour.
void Highlight(GridModel& grid, int from, int to) { HighlightGridRow(grid, from, to, HighlightColor()); }

}  // namespace

// ---- construction ------------------------------------------------------------------------------

BillWindow::BillWindow(const BillVariant& variant, OpenBid& bid, QWidget* parent)
    : Tfrm_ChildFrame(parent),
      v_(variant),
      openBid_(bid),
      dm_(bid.dm),
      bid_(bid.info),
      command_(this, {&bid.dm.ADOConn}, QString()),
      loader_(variant, bid.dm),
      assessment_(variant, bid.dm),
      entry_(variant, bid.dm) {
    // The object name and the form class name both come from the variant, so each bill variant is
    // registered under its own class name.
    setObjectName(v_.className);
    SetFormClassName(v_.className);
    setWindowTitle(v_.layout.caption);
    BuildToolStrip();
    BuildPanes();
    // Must follow both builders: the detail grid's hooks use advcg_BidDetail from BuildPanes and
    // rb_Vertical from BuildToolStrip.
    WireDetailGrid();
    // Status panel 0 holds row counts and row details that SetStatus writes.
    stb_Panel = AddStatusPanel(0);
    stb_Panel->setObjectName(QStringLiteral("stb_Panel"));
    stb_Panel->setMinimumWidth(50);
}

BillWindow::~BillWindow() = default;

// Builds the tool strip: the entry-direction choice, search, Excel import and export, the prints
// and, for some variants, the reason-paper button.
void BillWindow::BuildToolStrip() {
    Panel1 = new QFrame;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* direction = new QHBoxLayout(Panel1);
    direction->setContentsMargins(4, 0, 4, 0);
    direction->addWidget(new QLabel(QStringLiteral("입력방향 :"), Panel1));
    rb_Horizon = new QRadioButton(QStringLiteral("좌우(↔)"), Panel1);
    rb_Horizon->setObjectName(QStringLiteral("rb_Horizon"));
    // Left-right entry is the default; the Enter handler reads rb_Vertical on each key press.
    rb_Horizon->setChecked(true);
    rb_Vertical = new QRadioButton(QStringLiteral("상하(↕)"), Panel1);
    rb_Vertical->setObjectName(QStringLiteral("rb_Vertical"));
    direction->addWidget(rb_Horizon);
    direction->addWidget(rb_Vertical);
    AddToolButton(Panel1);

    sbtn_Search = StripToolButton("sbtn_Search", QStringLiteral("찾기"));
    connect(sbtn_Search, &QToolButton::clicked, this, &BillWindow::sbtn_SearchClick);
    AddToolButton(sbtn_Search);

    sbtn_ImportFromText = StripToolButton("sbtn_ImportFromText", QStringLiteral("Excel 읽어오기"));
    sbtn_ExportToText = StripToolButton("sbtn_ExportToText", QStringLiteral("Excel 내보내기"));
    connect(sbtn_ImportFromText, &QToolButton::clicked, this, &BillWindow::sbtn_ImportFromTextClick);
    connect(sbtn_ExportToText, &QToolButton::clicked, this, &BillWindow::sbtn_ExportToTextClick);
    AddToolButton(sbtn_ImportFromText);
    AddToolButton(sbtn_ExportToText);

    sbtn_SpecPrint = StripToolButton("sbtn_SpecPrint", QStringLiteral("내역서인쇄"));
    connect(sbtn_SpecPrint, &QToolButton::clicked, this, &BillWindow::sbtn_SpecPrintClick);
    AddToolButton(sbtn_SpecPrint);
    // Variants with split cover buttons get a total button and a part button instead of the single
    // cover button. The buttons not built stay unset, and ApplyButtons skips them.
    if (v_.layout.splitCoverButtons) {
        sbtn_FirstPagePrint_Total = StripToolButton("sbtn_FirstPagePrint_Total", QStringLiteral("총괄갑지인쇄"));
        sbtn_FirstPagePrint_Part = StripToolButton("sbtn_FirstPagePrint_Part", QStringLiteral("대공종갑지인쇄"));
        connect(sbtn_FirstPagePrint_Total, &QToolButton::clicked, this, &BillWindow::sbtn_FirstPagePrint_TotalClick);
        connect(sbtn_FirstPagePrint_Part, &QToolButton::clicked, this, &BillWindow::sbtn_FirstPagePrint_PartClick);
        AddToolButton(sbtn_FirstPagePrint_Total);
        AddToolButton(sbtn_FirstPagePrint_Part);
    } else {
        sbtn_FirstPagePrint = StripToolButton("sbtn_FirstPagePrint", QStringLiteral("갑지인쇄"));
        connect(sbtn_FirstPagePrint, &QToolButton::clicked, this, &BillWindow::sbtn_FirstPagePrintClick);
        AddToolButton(sbtn_FirstPagePrint);
    }
    if (v_.layout.reasonButton) {
        // Enabled on the assessment page only (ApplyButtons).
        sbtn_ReasonInput = StripToolButton("sbtn_ReasonInput", QStringLiteral("사유서 등록"));
        sbtn_ReasonInput->setEnabled(false);
        connect(sbtn_ReasonInput, &QToolButton::clicked, this, &BillWindow::sbtn_ReasonInputClick);
        AddToolButton(sbtn_ReasonInput);
    }
}

// Lays out the splitter with the tab control on the left and the detail pane on the right.
// Optional panels are built only when the variant's layout asks for them, and their pointers are
// what later code tests before use.
void BillWindow::BuildPanes() {
    auto* root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    splitter_Main = new QSplitter(Qt::Horizontal, ClientArea());
    splitter_Main->setObjectName(QStringLiteral("splitter_Main"));
    // Neither side can be dragged shut, so the part list and the bill grid always keep some width.
    splitter_Main->setChildrenCollapsible(false);
    root->addWidget(splitter_Main);

    // Left pane: the part list, the work-type tree and (assessed) the assessment work types.
    pgc_Main = new QTabWidget(splitter_Main);
    pgc_Main->setObjectName(QStringLiteral("pgc_Main"));
    advcg_BidPart = Grid("advcg_BidPart", pgc_Main);
    SetupPartGrid(advcg_BidPart->grid());
    // Tabs are added in the order part grid, tree, assessment, so a tab index names the page.
    // value() gives an empty caption when the variant lists fewer captions.
    pgc_Main->addTab(advcg_BidPart, v_.layout.pageCaptions.value(0));
    tv_Main = new QTreeWidget(pgc_Main);
    tv_Main->setObjectName(QStringLiteral("tv_Main"));
    tv_Main->setHeaderHidden(true);
    tv_Main->setColumnCount(1);
    // The tree only selects nodes; its labels are never edited.
    tv_Main->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv_Main->setIconSize(QSize(16, 16));
    pgc_Main->addTab(tv_Main, v_.layout.pageCaptions.value(1));
    if (v_.layout.hasAssessmentPage()) {
        auto* page = new QWidget(pgc_Main);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        advcg_EstimateGJ = Grid("advcg_EstimateGJ", page);
        GridModel& g = advcg_EstimateGJ->grid();
        g.setColumns(v_.grids.summary);
        // An empty summary keeps two rows, so row 1 exists for RowHasText and the row lookups on
        // it.
        g.setRowCount(2);
        column->addWidget(advcg_EstimateGJ, 1);
        if (v_.layout.assessmentNotePanel) {
            Panel2 = new QFrame(page);
            Panel2->setObjectName(QStringLiteral("Panel2"));
            // Fixed at 55 pixels, which fits the three bold note lines below.
            Panel2->setFixedHeight(55);
            Panel2->setAutoFillBackground(true);
            QPalette p = Panel2->palette();
            p.setColor(QPalette::Window, kCream);
            Panel2->setPalette(p);
            auto* lines = new QVBoxLayout(Panel2);
            lines->setContentsMargins(6, 3, 6, 3);
            lines->setSpacing(1);
            for (const QString& text : {QStringLiteral("심사공종별 부적정공종(조사금액 기준 110%초과 "),
                                        QStringLiteral("또는 65%미만)을 확인하신후 사유서 및 단가산출"),
                                        QStringLiteral("서를 등록하여 주십시요.")}) {
                auto* label = new QLabel(text, Panel2);
                QFont bold = label->font();
                bold.setBold(true);
                label->setFont(bold);
                lines->addWidget(label);
            }
            column->addWidget(Panel2);
        }
        pgc_Main->addTab(page, v_.layout.pageCaptions.value(2));
    }

    // Right pane: the bill grid (or the assessment view) under its heading, the same-origin
    // list below.
    pnl_BidDetail = new QWidget(splitter_Main);
    pnl_BidDetail->setObjectName(QStringLiteral("pnl_BidDetail"));
    auto* right = new QVBoxLayout(pnl_BidDetail);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    lbl_DetailHeading = Strip(QStringLiteral("입찰 내역 상세부분"), 22, kSkyBlue, pnl_BidDetail);
    right->addWidget(lbl_DetailHeading);

    // The stack shows either the bill grid or the assessment detail. pgc_MainChange picks the page
    // with setCurrentWidget.
    stk_Detail = new QStackedWidget;
    stk_Detail->setObjectName(QStringLiteral("stk_Detail"));
    advcg_BidDetail = Grid("advcg_BidDetail", stk_Detail);
    // The columns of the bill grid depend on the bid's InputType.
    SetupDetailGrid(v_, advcg_BidDetail->grid(), bid_.InputType);
    // 비고 ends the shown columns: it takes the room left beside them (kind labels show whole).
    advcg_BidDetail->setFillColumn(advcg_BidDetail->grid().columnIndex(QStringLiteral("BD_Memo")));
    stk_Detail->addWidget(advcg_BidDetail);
    // Assessed variants add the assessment detail grid, placed in a panel of its own when that
    // panel also has to hold the reason list.
    if (v_.assessed) {
        QWidget* host = stk_Detail;
        if (v_.layout.estDetailPanel) {
            pnl_BidDetail_Est = new QWidget(stk_Detail);
            pnl_BidDetail_Est->setObjectName(QStringLiteral("pnl_BidDetail_Est"));
            host = pnl_BidDetail_Est;
        }
        advcg_BidDetail_Est = Grid("advcg_BidDetail_Est", host);
        GridModel& g = advcg_BidDetail_Est->grid();
        g.setColumns(v_.grids.estDetail);
        g.setRowCount(2);
        if (pnl_BidDetail_Est) {
            auto* column = new QVBoxLayout(pnl_BidDetail_Est);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(advcg_BidDetail_Est, 1);
            if (v_.layout.reasonList) {
                pnl_Reason = new QWidget(pnl_BidDetail_Est);
                pnl_Reason->setObjectName(QStringLiteral("pnl_Reason"));
                auto* list = new QVBoxLayout(pnl_Reason);
                list->setContentsMargins(0, 0, 0, 0);
                list->setSpacing(0);
                list->addWidget(Strip(QStringLiteral("사유서 목록"), 15, kSkyBlue, pnl_Reason));
                agrd_Resonpaper = Grid("agrd_Resonpaper", pnl_Reason);
                GridModel& r = agrd_Resonpaper->grid();
                r.setColumns(ReasonListColumns());
                // One fixed column keeps the first column in view while the reason list scrolls
                // sideways.
                r.setFixedColumns(1);
                r.setRowCount(2);
                list->addWidget(agrd_Resonpaper, 1);
                column->addWidget(pnl_Reason);
                // The reason list starts hidden at height 0 and is shown only once
                // LoadReasonPaperTitles finds titles.
                SetReasonPanelHeight(0);
            }
            stk_Detail->addWidget(pnl_BidDetail_Est);
        } else {
            stk_Detail->addWidget(advcg_BidDetail_Est);
        }
    }

    // With a same-origin list, a vertical splitter holds the detail stack above and the list
    // below. Otherwise the stack fills the right pane alone.
    if (v_.layout.sameOriginList) {
        splitter_Detail = new QSplitter(Qt::Vertical, pnl_BidDetail);
        splitter_Detail->setObjectName(QStringLiteral("splitter_Detail"));
        splitter_Detail->addWidget(stk_Detail);
        pnl_SameCode = new QWidget(splitter_Detail);
        pnl_SameCode->setObjectName(QStringLiteral("pnl_SameCode"));
        auto* column = new QVBoxLayout(pnl_SameCode);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* heading = new QFrame(pnl_SameCode);  // Panel6
        heading->setObjectName(QStringLiteral("Panel6"));
        heading->setFixedHeight(v_.layout.sameOriginHeadingHeight);
        heading->setAutoFillBackground(true);
        QPalette p = heading->palette();
        p.setColor(QPalette::Window, kSkyBlue);
        heading->setPalette(p);
        auto* lines = new QVBoxLayout(heading);
        lines->setContentsMargins(4, 1, 4, 1);
        lines->setSpacing(1);
        auto* title = new QLabel(QStringLiteral("동일산출근거가 적용된 목록(더블클릭)"), heading);
        title->setObjectName(QStringLiteral("Label3"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        lines->addWidget(title);
        if (v_.layout.sameOriginNotes) {
            for (const QString& text :
                 {QStringLiteral("적정성 심사세부기준 [별표2] 주)제3항제4호에 따라 산출내역서상 동일한 세부공종(부적정 "
                                 "공종상의 동일한 "),
                  QStringLiteral("세부공종 포함)을 대상으로 평가한다.")}) {
                auto* note = new QLabel(text, heading);
                QPalette red = note->palette();
                red.setColor(QPalette::WindowText, QColor(255, 0, 0));
                note->setPalette(red);
                lines->addWidget(note);
            }
        }
        column->addWidget(heading);
        agrd_SameCode = Grid("agrd_SameCode", pnl_SameCode);
        GridModel& s = agrd_SameCode->grid();
        s.setColumns(SameOriginColumns());
        // Six fixed columns stay in view while the rest of the same-origin list scrolls.
        s.setFixedColumns(6);
        s.setRowCount(2);
        column->addWidget(agrd_SameCode, 1);
        splitter_Detail->setChildrenCollapsible(false);
        right->addWidget(splitter_Detail, 1);
        connect(agrd_SameCode, &QAbstractItemView::doubleClicked, this, &BillWindow::agrd_SameCodeDblClick);
        // Starts hidden. LoadSameOriginCodeRows opens it only when rows match.
        SetSameCodePanelHeight(0);
    } else {
        right->addWidget(stk_Detail, 1);
    }
    // Extra width goes to the right pane only. The widths set here are provisional; showEvent sets
    // them again once the real width is known.
    splitter_Main->setStretchFactor(0, 0);
    splitter_Main->setStretchFactor(1, 1);
    splitter_Main->setSizes({v_.layout.leftPaneWidth, 800});

    // Handlers of the other grids and of the page control and the tree.
    advcg_BidPart->grid().onRowChanging = [this](int o, int n) { advcg_BidPartRowChanging(o, n); };
    if (advcg_EstimateGJ)
        advcg_EstimateGJ->grid().onRowChanging = [this](int o, int n) { advcg_EstimateGJRowChanging(o, n); };
    if (advcg_BidDetail_Est)
        advcg_BidDetail_Est->grid().onRowChanging = [this](int o, int n) { advcg_BidDetail_EstRowChanging(o, n); };
    connect(pgc_Main, &QTabWidget::currentChanged, this, &BillWindow::pgc_MainChange);
    // The tree's item arguments are dropped; tv_MainChange reads the current item itself.
    connect(tv_Main, &QTreeWidget::currentItemChanged, this, [this] { tv_MainChange(); });
}

// The entry rules of the bill grid: which cells take input, how a typed price is stored and
// rolled up, where Enter goes and how rows look.
void BillWindow::WireDetailGrid() {
    GridModel& g = advcg_BidDetail->grid();
    // Whether a cell takes input is decided per row by RowTakesInput, which also takes the bid
    // kind, so contract and bid statements may differ.
    g.onCanEdit = [this, &g](int, int row) { return RowTakesInput(v_, g, row, bid_.BidKind); };
    g.onValidate = [this](int col, int row, QString& text) { return advcg_BidDetailCellValidate(col, row, text); };
    // Font weight and colour of each row come from DetailRowLook, mapped through the variant's
    // tone colours.
    g.onRowStyle = [this, &g](int row, tv::grid::RowStyle& style) {
        const RowLook look = DetailRowLook(v_, g, row);
        style.bold = look.bold;
        style.fontColor = ToneColour(v_, look.tone);
    };
    g.onRowChanging = [this](int o, int n) { advcg_BidDetailRowChanging(o, n); };
    // Where Enter moves while editing: the target cell comes from EnterTarget, using the direction
    // chosen with the radio buttons at the moment the key is pressed.
    advcg_BidDetail->onEnterWhileEditing = [this, &g](int col, int row) {
        return EnterTarget(v_, g, rb_Vertical->isChecked() ? EntryDirection::Vertical : EntryDirection::Horizontal, col,
                           row);
    };
}

// ---- cells -------------------------------------------------------------------------------------

QString BillWindow::GetPartCell(const QString& column, int row) const {
    return advcg_BidPart->grid().cell(column, row);
}
QString BillWindow::GetDetailCell(const QString& column, int row) const {
    return advcg_BidDetail->grid().cell(column, row);
}
QString BillWindow::GetEstimateGJCell(const QString& column, int row) const {
    // Without an assessment summary grid, the marker text for a missing column is returned instead
    // of a cell.
    return advcg_EstimateGJ ? advcg_EstimateGJ->grid().cell(column, row) : tv::grid::kMissingColumnText;
}
QString BillWindow::GetEstDetailCell(const QString& column, int row) const {
    return advcg_BidDetail_Est ? advcg_BidDetail_Est->grid().cell(column, row) : tv::grid::kMissingColumnText;
}

// ---- opening and activation --------------------------------------------------------------------

void BillWindow::showEvent(QShowEvent* event) {
    // The base handler runs first. shown_ lets the sizing and the first load happen on the first
    // show only, not each time the window is shown again.
    Tfrm_ChildFrame::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The width may still be 0 before layout. Raising the total to leftPaneWidth + 1 keeps the
    // right size at least 1. For example, width 0 with a 250-pixel left pane gives sizes 250 and
    // 1.
    const int total = std::max(splitter_Main->width(), v_.layout.leftPaneWidth + 1);
    splitter_Main->setSizes({v_.layout.leftPaneWidth, total - v_.layout.leftPaneWidth});
    FormShow();
}

// First load, in order: the opening buttons, the tree, the part list, the direct construction
// cost, the highlight on row 1, then the details of the first part when its code is not blank.
void BillWindow::FormShow() {
    command_.Run([&] {
        ApplyButtons(ButtonsAtOpening(v_, IsContract()));
        BuildWorkTypeTree();
        LoadBidParts();
        // Loaded before any assessment summary, which is computed against directConstCost_.
        if (v_.loading.directConstCost) directConstCost_ = LoadDirectConstructionCost();
        Highlight(advcg_BidPart->grid(), 0, 1);
        const QString first = GetPartCell(QStringLiteral("BP_Cd"), 1);
        if (!first.trimmed().isEmpty()) LoadPartDetails(first);
    });
}

// On reactivation the assessment page is reloaded, so its totals and reason status reflect changes
// made in other windows.
void BillWindow::FormActivate() {
    if (isVisible() && ActivePage() == kAssessmentPage) pgc_MainChange(kAssessmentPage);
}

// ---- loading and navigation ----------------------------------------------------------------------

int BillWindow::ActivePage() const { return pgc_Main->currentIndex(); }

// Only the part and tree pages reset the bill grid. The highlight moves to the first data row: row
// 1 on the part page and row 2 on the tree page, matching the counts in LoadPartDetails and
// LoadNodeDetails.
void BillWindow::ResetDetailGridForPage(int page) {
    if (page != kPartPage && page != kTreePage) return;
    GridModel& g = advcg_BidDetail->grid();
    const int old = g.currentRow();
    tv::bill::ResetDetailGridForPage(g, page);
    Highlight(g, old, page == kPartPage ? 1 : 2);
}

// Rebuilds the tree from the loader's nodes. A node's parent index must be lower than its own,
// because items_[node.parent] is read while items_ is still being filled.
void BillWindow::BuildWorkTypeTree() {
    nodes_ = loader_.BuildWorkTypeTree();
    // The blocker keeps clearing and refilling the tree from firing tv_MainChange, which would
    // load details for each transient selection.
    const QSignalBlocker block(tv_Main);
    tv_Main->clear();
    items_.clear();
    items_.reserve(nodes_.size());
    const QIcon withChildren = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem*> top;
    for (size_t k = 0; k < nodes_.size(); ++k) {
        const WorkTypeTreeNode& node = nodes_[k];
        auto* item = node.parent >= 0 ? new QTreeWidgetItem(items_[size_t(node.parent)]) : new QTreeWidgetItem;
        item->setText(0, node.text);
        // The node index stored on each item is how NodeData finds the node again.
        item->setData(0, Qt::UserRole, int(k));
        item->setIcon(0, node.hasChildren ? withChildren : leaf);
        if (node.parent < 0) top << item;
        items_.push_back(item);
    }
    // Only parentless items are added here; the rest are already attached through their parent's
    // constructor.
    tv_Main->addTopLevelItems(top);
}

// Gives null for an index outside the built items.
QTreeWidgetItem* BillWindow::TreeItem(int index) const {
    return index >= 0 && index < int(items_.size()) ? items_[size_t(index)] : nullptr;
}

// Maps a tree item back to its node's data through the stored index. A null item or an index out
// of range gives null.
const TQZNodeData* BillWindow::NodeData(const QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    const int k = item->data(0, Qt::UserRole).toInt();
    return k >= 0 && k < int(nodes_.size()) ? &nodes_[size_t(k)].data : nullptr;
}

const TQZNodeData* BillWindow::SelectedNodeData() const { return NodeData(tv_Main->currentItem()); }

void BillWindow::LoadBidParts() { loader_.LoadBidParts(advcg_BidPart->grid()); }

// Loads a part's rows into the bill grid behind a progress window. The inner block ends the
// progress object, closing its window and releasing any disabled windows, before the status line,
// highlight and same-origin list are updated.
void BillWindow::LoadPartDetails(const QString& partCode) {
    const WaitCursor wait;
    GridModel& g = advcg_BidDetail->grid();
    {
        // Closed on every way out, a failed statement included. Shown before the grid is
        // cleared, so that showing it does not repaint the emptied window first.
        PartLoadProgress progress(this, QStringLiteral("입찰내역 데이타 불러오기"));
        ResetDetailGridForPage(ActivePage());
        progress->SetMessage(v_.loading.partLoadMessage);
        // Every stride-th filled row moves the gauge. stride stays 1 until the row count is known.
        int done = 0, stride = 1;
        LoadProgress hooks;
        hooks.rowsRead = [&](int rows) {
            if (rows <= 0) return;
            progress->SetMaximum(rows);
            progress->SetMessage(QStringLiteral("입찰내역 데이타를 그리드(grid)에 나타내고 있습니다"));
            // About twenty gauge moves per load. For example, 1000 rows give stride 50, while 7
            // rows give 7/20 = 0, raised to 1 so that every row moves it.
            stride = std::max(1, rows / kGaugeSteps);
        };
        hooks.rowFilled = [&] {
            if (++done % stride == 0) progress->SetProgress(done);
            // Called for every row, but the event loop runs only when the 250 ms interval has
            // passed.
            progress.Pump();
        };
        const int n = loader_.LoadPartDetails(g, partCode, &hooks);
        // An empty part leaves the status line, highlight and same-origin list as they were;
        // returning here still closes the progress window.
        if (n == 0) {
            ShowLeftEdge(*advcg_BidDetail);
            return;
        }
        progress->SetProgress(n);
        progress->SetMessage(QStringLiteral("[") + QString::number(n) +
                             QStringLiteral("] 건의 데이타를 나타내었습니다."));
    }
    // The count leaves out the one heading row of the part page's layout.
    SetStatus(CountStatusText(g.rowCount() - 1));
    Highlight(g, 0, 1);
    LoadSameOriginCodeRows(g.currentRow());
    ShowLeftEdge(*advcg_BidDetail);
    // When the variant does not focus here, advcg_BidPartRowChanging focuses the grid instead, so
    // a row change in the part list moves focus once either way.
    if (v_.loading.focusDetailAfterPartLoad) advcg_BidDetail->setFocus();
}

// Loads the rows under a tree node with no progress window. The count and highlight assume the
// tree page's two heading rows.
void BillWindow::LoadNodeDetails(const QString& partCode, const QString& nodeKey) {
    const WaitCursor wait;
    ResetDetailGridForPage(ActivePage());
    GridModel& g = advcg_BidDetail->grid();
    loader_.LoadNodeDetails(g, partCode, nodeKey);
    SetStatus(CountStatusText(g.rowCount() - 2));
    Highlight(g, 0, 2);
    LoadSameOriginCodeRows(g.currentRow());
    ShowLeftEdge(*advcg_BidDetail);
}

QString BillWindow::FindParentCode(const QString& detailCode) {
    return loader_.FindParentCode(advcg_BidDetail->grid(), detailCode);
}

// The tree's signals are not blocked here, so a found node fires tv_MainChange and reloads the
// bill grid before the caller looks for a row in it. A code that is not found changes nothing.
void BillWindow::SelectTreeNodeByCode(const QString& detailCode, const QString& partCode) {
    const int k = FindTreeNode(nodes_, detailCode, partCode);
    if (k >= 0) tv_Main->setCurrentItem(items_[size_t(k)]);
}

// Handles a tab change: hides the same-origin list, resets the bill grid, reloads the direct cost,
// sets the buttons for the page, then loads the page's data and brings its grid to the front of
// the stack.
void BillWindow::pgc_MainChange(int page) {
    command_.Run([&] {
        if (v_.layout.sameOriginList) SetSameCodePanelHeight(0);
        ResetDetailGridForPage(page);
        if (v_.loading.directConstCost) directConstCost_ = LoadDirectConstructionCost();
        ApplyButtons(ButtonsForPage(v_, page, IsContract()));
        if (page == kPartPage) {
            const GridModel& parts = advcg_BidPart->grid();
            // The part page reloads the current part's rows, but only when the part list has data
            // in row 1.
            if (RowHasText(parts, 1)) LoadPartDetails(parts.cell(QStringLiteral("BP_Cd"), parts.currentRow()));
            stk_Detail->setCurrentWidget(advcg_BidDetail);
        } else if (page == kTreePage) {
            if (!items_.empty()) {
                {
                    // The first node is selected with signals blocked, so its rows are loaded
                    // once, by the explicit call below, rather than a second time through
                    // tv_MainChange.
                    const QSignalBlocker block(tv_Main);
                    tv_Main->setCurrentItem(items_.front());
                }
                // Key "p" loads the whole of the first node's part, as tv_MainChange does for a
                // part-class node.
                LoadNodeDetails(nodes_.front().data.PartCode, QStringLiteral("p"));
            }
            stk_Detail->setCurrentWidget(advcg_BidDetail);
        } else if (page == kAssessmentPage && advcg_EstimateGJ) {
            LoadEstimateGJSummary();
            const GridModel& summary = advcg_EstimateGJ->grid();
            if (RowHasText(summary, 1)) {
                // Depending on the variant, the details come from the first summary row or from
                // the row the summary was left on.
                const int row = v_.loading.estDetailsOfFirstRow ? 1 : summary.currentRow();
                LoadEstimateGJDetails(summary.cell(QStringLiteral("BD_EstimateGJ"), row));
            }
            stk_Detail->setCurrentWidget(pnl_BidDetail_Est ? pnl_BidDetail_Est : advcg_BidDetail_Est);
            if (v_.loading.estDetailCurrentColumn >= 0)
                advcg_BidDetail_Est->grid().setCurrentColumn(v_.loading.estDetailCurrentColumn);
            // Older files may lack the survey amounts and reason papers: the summary then shows
            // neither shares of the survey amount nor reason status, which the user is told once.
            if (v_.assessment.surveyTest && !surveyNoticeShown_ && !assessment_.HasEstimateTables()) {
                surveyNoticeShown_ = true;
                tv::shell::ShowInfo(
                    QStringLiteral("이 입찰내역 파일에는 심사공종별 조사금액과 사유서 자료가 없습니다.\r"
                                   "조사금액대비 비율과 사유서 필요 여부는 표시되지 않습니다."),
                    this);
            }
        }
    });
}

void BillWindow::tv_MainChange() {
    command_.Run([&] {
        const TQZNodeData* node = SelectedNodeData();
        if (!node) return;
        // A node of class "p" loads its whole part with key "p"; any other node loads the rows
        // under its DetailCode.
        LoadNodeDetails(node->PartCode, node->NodeClass == QLatin1String("p") ? QStringLiteral("p") : node->DetailCode);
    });
}

void BillWindow::advcg_BidPartRowChanging(int oldRow, int newRow) {
    command_.Run([&] {
        // The highlight moves before the reload, so the part list marks the new row even if
        // loading fails inside command_.
        Highlight(advcg_BidPart->grid(), oldRow, newRow);
        LoadPartDetails(GetPartCell(QStringLiteral("BP_Cd"), newRow));
        // The inverse of the flag tested in LoadPartDetails, so the grid takes focus once per row
        // change either way.
        if (!v_.loading.focusDetailAfterPartLoad) advcg_BidDetail->setFocus();
    });
}

void BillWindow::advcg_BidDetailRowChanging(int oldRow, int newRow) {
    command_.Run([&] {
        GridModel& g = advcg_BidDetail->grid();
        Highlight(g, oldRow, newRow);
        // The status line shows the new row's details as RowStatusText gives them for the current
        // page.
        SetStatus(RowStatusText(v_, g, newRow, ActivePage()));
        LoadSameOriginCodeRows(newRow);
    });
}

// A typed unit price: stored with its amounts and every ancestor's sums, all or nothing. On a
// failure the cell keeps its text and the error is shown; when a held database refused it, the
// user may try again, or keep the entry in the cell's editor for later.
bool BillWindow::advcg_BidDetailCellValidate(int col, int row, QString& text) {
    // The write mark is taken before anything is stored, so SameOriginRowsWritten can tell which
    // writes this entry made. Without a connection an empty mark is used.
    const tv::db::Connection::WriteMark before =
        dm_.ADOConn.Connected() ? dm_.ADOConn.Writes() : tv::db::Connection::WriteMark{};
    GridModel& g = advcg_BidDetail->grid();
    EntryResult r;
    // A false return rejects the entry and keeps the text in the cell. r records whether anything
    // was stored and which rows changed.
    if (!command_.WriteRuleEntry(
            g, col, row, text, [&] { return entry_.Commit(g, col, row, text, ActivePage()); }, &r))
        return false;
    // On the tree page ancestors outside the grid are written too: then nothing is kept.
    if (r.stored && ActivePage() == kPartPage) assessment_.SameOriginRowsWritten(g, r.rows, before);
    return true;
}

// ---- assessment ------------------------------------------------------------------------------------

long double BillWindow::LoadDirectConstructionCost() { return assessment_.LoadDirectConstructionCost(); }

void BillWindow::LoadEstimateGJSummary() {
    // The summary is computed against directConstCost_, so that value must be loaded first, as
    // FormShow and pgc_MainChange do.
    if (advcg_EstimateGJ) assessment_.LoadEstimateGJSummary(advcg_EstimateGJ->grid(), directConstCost_);
}

void BillWindow::LoadEstimateGJDetails(const QString& code) {
    if (!advcg_BidDetail_Est) return;
    GridModel& g = advcg_BidDetail_Est->grid();
    // The reason titles are loaded only when the detail grid received rows and a reason list
    // exists.
    if (assessment_.LoadEstimateGJDetails(g, code) > 0 && agrd_Resonpaper) LoadReasonPaperTitles(g.currentRow());
}

void BillWindow::LoadReasonPaperTitles(int row) {
    if (!agrd_Resonpaper) return;
    const int n = assessment_.LoadReasonPaperTitles(advcg_BidDetail_Est->grid(), row, agrd_Resonpaper->grid());
    // The reason list opens at the common list height when titles were found and is hidden
    // otherwise.
    SetReasonPanelHeight(n > 0 ? kListPanelHeight : 0);
}

void BillWindow::LoadSameOriginCodeRows(int row) {
    if (!agrd_SameCode) return;
    const int n = assessment_.LoadSameOriginCodeRows(advcg_BidDetail->grid(), row, agrd_SameCode->grid());
    // The same-origin list opens at the common list height when matching rows were found and is
    // hidden otherwise.
    SetSameCodePanelHeight(n > 0 ? kListPanelHeight : 0);
}

// Reloads the assessment page and puts both grids back on the rows they showed, because reloading
// the page moves their current rows.
void BillWindow::ReloadAssessmentPage() {
    if (!advcg_EstimateGJ || ActivePage() != kAssessmentPage) return;
    const int summaryRow = advcg_EstimateGJ->grid().currentRow();
    const int estRow = advcg_BidDetail_Est->grid().currentRow();
    pgc_MainChange(kAssessmentPage);
    command_.Run([&] {
        advcg_EstimateGJ->grid().setCurrentRow(summaryRow);
        advcg_BidDetail_Est->grid().setCurrentRow(estRow);
    });
}

void BillWindow::advcg_EstimateGJRowChanging(int, int newRow) {
    command_.Run([&] {
        // A move in the summary loads the detail rows of that row's assessment work type.
        LoadEstimateGJDetails(GetEstimateGJCell(QStringLiteral("BD_EstimateGJ"), newRow));
        if (v_.assessment.focusDetailsOnSummaryMove) advcg_BidDetail_Est->setFocus();
    });
}

void BillWindow::advcg_BidDetail_EstRowChanging(int, int newRow) {
    command_.Run([&] { LoadReasonPaperTitles(newRow); });
}

// Jumps to the double-clicked row of the same-origin list in the bill grid; on the tree page
// through its parent's node first. A row that is not found leaves the current row as it is.
void BillWindow::agrd_SameCodeDblClick() {
    // Rows above fixedRows are headings, so a double click there does nothing. The assessment page
    // has no bill grid to move in, so it returns too.
    command_.Run([&] {
        const GridModel& same = agrd_SameCode->grid();
        const int r = same.currentRow();
        if (r < same.fixedRows()) return;
        const QString detail = same.cell(QStringLiteral("BD_DetailCd"), r);
        const QString parent = same.cell(QStringLiteral("BD_PCd"), r);
        const QString part = same.cell(QStringLiteral("BP_Cd"), r);
        const int page = ActivePage();
        if (page == kAssessmentPage) return;
        // On the tree page the parent node is selected first; that reloads the bill grid with the
        // rows under it, so that FindDetailRow can find the clicked row.
        if (page == kTreePage) SelectTreeNodeByCode(parent, part);
        GridModel& g = advcg_BidDetail->grid();
        const int row = FindDetailRow(g, detail);
        if (row >= 0) g.setCurrentRow(row);
    });
}

void BillWindow::SetSameCodePanelHeight(int height) {
    // The height is recorded even when the variant has no same-origin panel.
    sameCodeHeight_ = height;
    if (!pnl_SameCode) return;
    pnl_SameCode->setVisible(height > 0);
    if (height > 0) {
        // The splitter total is raised to at least height + 1, so the bill grid above keeps at
        // least one pixel. For example, a 100-pixel splitter with a 180-pixel list gives sizes 1
        // and 180.
        const int total = std::max(splitter_Detail->height(), height + 1);
        splitter_Detail->setSizes({total - height, height});
        // The bill grid is shorter now: the row being priced stays in view.
        KeepCurrentRowInView(*advcg_BidDetail);
    }
}

void BillWindow::SetReasonPanelHeight(int height) {
    reasonHeight_ = height;
    if (!pnl_Reason) return;
    // A fixed height of 0 together with hiding takes the reason list out of the layout altogether.
    pnl_Reason->setFixedHeight(height);
    pnl_Reason->setVisible(height > 0);
}

// ---- tool buttons and status line ------------------------------------------------------------------

void BillWindow::ApplyButtons(const PageButtons& b) {
    // Each field is optional: an unset field leaves its buttons as they are. The print setting
    // covers every print button that was built.
    if (b.print) {
        for (QToolButton* button :
             {sbtn_SpecPrint, sbtn_FirstPagePrint, sbtn_FirstPagePrint_Total, sbtn_FirstPagePrint_Part})
            if (button) button->setEnabled(*b.print);
    }
    if (b.exportExcel) sbtn_ExportToText->setEnabled(*b.exportExcel);
    if (b.importExcel) sbtn_ImportFromText->setEnabled(*b.importExcel);
    if (b.reasonInput && sbtn_ReasonInput) sbtn_ReasonInput->setEnabled(*b.reasonInput);
}

// Makes the proof database ready (first use in a run), then opens the reason-paper editor for
// the selected row of the assessment list and reloads the page when it closes.
void BillWindow::sbtn_ReasonInputClick() {
    // Runs only on the assessment page, and only for variants with a proof template and reason
    // settings.
    if (v_.proof.templateName.isEmpty() || !v_.proof.reason || ActivePage() != kAssessmentPage) return;
    command_.Run([&] {
        // When the proof database is not Ready (for instance, the prompts were declined), nothing
        // opens.
        if (tv::reason::PrepareProofDatabase(openBid_, v_.proof.templateName, ProofPrompts(this)) !=
            tv::reason::ProofReady::Ready)
            return;
        // The editor form comes from the variant's reason settings; an unknown form name gives no
        // factory and nothing opens.
        const ReasonEditorFactory factory = ReasonEditorFactoryOf(QString::fromLatin1(v_.proof.reason->editorForm));
        if (!factory) return;
        // The row as the assessment list shows it.
        const int row = advcg_BidDetail_Est->grid().currentRow();
        // Every field is read from the current row of the assessment detail grid through
        // GetEstDetailCell.
        const auto cell = [&](const char* column) { return GetEstDetailCell(QLatin1String(column), row); };
        const QString gj = cell("qz_EstimateGJ");
        // Part and detail codes are read as integers, and the status line reads "[gj공종]" followed
        // by name, size and unit.
        const tv::reason::ReasonItem item{.partCd = cell("BP_Cd").toLongLong(),
                                          .detailCd = cell("BD_DetailCd").toLongLong(),
                                          .estimateGJ = gj,
                                          .statusText = QStringLiteral("[") + gj +
                                                        QStringLiteral("공종]      [명칭] : ") + cell("BD_Name") +
                                                        QStringLiteral("    [규격] : ") + cell("BD_Size") +
                                                        QStringLiteral("    [단위] : ") + cell("qz_Unit"),
                                          .labels = {.EstimateGJ = gj,
                                                     .Name = cell("BD_Name"),
                                                     .Size = cell("BD_Size"),
                                                     .Unit = cell("qz_Unit"),
                                                     .Qty = cell("BD_Qty"),
                                                     .MPrice = cell("BD_MPrice"),
                                                     .LPrice = cell("BD_LPrice"),
                                                     .EPrice = cell("BD_EPrice"),
                                                     .TPrice = cell("BD_TPrice"),
                                                     .MCost = cell("BD_MCost"),
                                                     .LCost = cell("BD_LCost"),
                                                     .ECost = cell("BD_ECost"),
                                                     .TCost = cell("BD_TCost")}};
        // The QPointer becomes null if the dialog deletes itself, so the delete below frees only a
        // dialog that is still alive.
        QPointer<QDialog> editor = factory(this, openBid_, item);
        if (!editor) return;
        tv::shell::RunModal(*editor);
        delete editor.data();  // nothing when it freed itself on closing
        // Reloaded after the editor closes, so the summary and reason list show what was
        // registered.
        ReloadAssessmentPage();
    });
}

void BillWindow::sbtn_ExportToTextClick() {
    // Export works on the part page only. The part's name is taken from the current row of the
    // part list.
    if (ActivePage() != kPartPage) return;
    const GridModel& parts = advcg_BidPart->grid();
    const QString partName = parts.cell(QStringLiteral("BP_Name"), parts.currentRow());
    command_.Run([&] { tv::bill::ExportPartToExcel(this, v_, advcg_BidDetail->grid(), bid_, partName); });
}

void BillWindow::sbtn_ImportFromTextClick() {
    if (ActivePage() != kPartPage) return;
    // Variants that set the flag refuse import for contract statements.
    if (v_.loading.contractDisablesImport && IsContract()) return;
    command_.Run([&] { tv::bill::ImportPartFromExcel(this, v_, openBid_, advcg_BidDetail->grid()); });
}

void BillWindow::SetStatus(const QString& text) { stb_Panel->setText(text); }

QString BillWindow::StatusText() const { return stb_Panel->text(); }

// Contract or bid is decided by the bid kind alone.
bool BillWindow::IsContract() const { return IsContractStatement(bid_.BidKind); }

// BP_Name of the part, or its field when the name is blank.
QString BillWindow::PartNameOf(const QString& partCode) const {
    const GridModel& parts = advcg_BidPart->grid();
    for (int r = parts.fixedRows(); r < parts.rowCount(); ++r) {
        if (parts.cell(QStringLiteral("BP_Cd"), r) != partCode) continue;
        const QString name = parts.cell(QStringLiteral("BP_Name"), r);
        return name.trimmed().isEmpty() ? parts.cell(QStringLiteral("qz_PartName"), r) : name;
    }
    return {};
}

void BillWindow::sbtn_SearchClick() {
    // On the assessment page the search runs in the assessment detail grid; elsewhere it runs in
    // the bill grid.
    GridView* target = ActivePage() == kAssessmentPage && advcg_BidDetail_Est ? advcg_BidDetail_Est : advcg_BidDetail;
    Tfrm_Find::Shared()->ShowFor(QStringLiteral("내역서 자료찾기"), target);
}

// ---- prints ----------------------------------------------------------------------------------------

std::optional<QString> BillWindow::SpecPrintTitle() const {
    // The title is the current part's name on the part page and the node's text on the tree page.
    // No title is given for the assessment page or when no node is selected, and then nothing is
    // printed.
    const int page = ActivePage();
    if (page == kPartPage) return GetPartCell(QStringLiteral("BP_Name"), advcg_BidPart->grid().currentRow());
    if (page != kTreePage) return std::nullopt;
    const TQZNodeData* node = SelectedNodeData();
    if (!node) return std::nullopt;
    QString title = tv_Main->currentItem()->text(0);
    // For assessed bids with InputType "1", the part's name follows in parentheses: node text A
    // and part name B give "A(B)".
    if (v_.assessed && bid_.InputType == QLatin1String("1")) {
        const GridModel& parts = advcg_BidPart->grid();
        for (int r = parts.fixedRows(); r < parts.rowCount(); ++r)
            if (parts.cell(QStringLiteral("BP_Cd"), r) == node->PartCode) {
                title += u'(' + parts.cell(QStringLiteral("BP_Name"), r) + u')';
                break;
            }
    }
    return title;
}

std::optional<BillWindow::CoverJob> BillWindow::CoverPrintJob(CoverScope scope) {
    const int page = ActivePage();
    // The assessment page prints a cover only when the variant allows it on every page.
    if (page == kAssessmentPage && !v_.reports.coverOnEveryPage) return std::nullopt;
    tv::db::Query& q = dm_.ADOQry_Main;
    CoverJob job;
    // Unassessed bids add up item rows, each cost times its multiplier, and sundry rows. Assessed
    // bids add up all item rows except government material and government work-type kinds, and
    // scope plays no part there.
    if (!v_.assessed) {
        // Items priced by their whole-bid multiplier (an empty one counts 1), and the
        // sundry-expense rows.
        const QString items = QStringLiteral(
                                  "SELECT EXACT_TOTAL(BD_TCost * IFNULL(BD_SumPQty, 1)) FROM Bid_Detail "
                                  "WHERE BD_Class = %1 AND BD_Kind IN %2")
                                  .arg(kItemClassSql, KindSql(kStatementItemKinds));
        const QString sundry = QStringLiteral(
                                   "SELECT EXACT_TOTAL(BD_TCost) FROM Bid_Detail "
                                   "WHERE BD_Class = %1 AND BD_Kind = %2")
                                   .arg(kItemClassSql, KindSql(RowKind::Sundry));
        // The whole-bid cover adds items and sundry rows without a part filter.
        if (scope == CoverScope::Bid) {
            q.SetSQL(QStringLiteral("SELECT (%1) + (%2) AS TOTALCOST").arg(items, sundry));
            job.title = Tqrpt_FirstPage::CoverTitle(bid_.BidKind, QStringLiteral("총 괄"));
        } else {
            QString part;
            // The part comes from the part list's current row, or from the selected tree node on
            // the tree page; with no node there is no job.
            if (page == kPartPage) {
                part = GetPartCell(QStringLiteral("BP_Cd"), advcg_BidPart->grid().currentRow());
            } else {
                const TQZNodeData* node = SelectedNodeData();
                if (!node) return std::nullopt;
                part = node->PartCode;
            }
            // The part filter is added to each subquery's WHERE clause, so items and sundry rows
            // are both limited to the part.
            const QString inPart = QStringLiteral(" AND BP_Cd = :p_BP_Cd");
            // Sundry rows count toward a part's total only when CostAccountType is "1".
            const bool withSundry = bid_.CostAccountType == QLatin1String("1");
            q.SetSQL(withSundry
                         ? QStringLiteral("SELECT (%1) + (%2) AS qz_SumTCost").arg(items + inPart, sundry + inPart)
                         : QStringLiteral("SELECT (%1) AS qz_SumTCost").arg(items + inPart));
            q.SetParam(QStringLiteral("p_BP_Cd"), part);
            // The title names the part whose amount is printed.
            job.title = Tqrpt_FirstPage::CoverTitle(bid_.BidKind, PartNameOf(part));
        }
    } else {
        q.SetSQL(QStringLiteral("SELECT EXACT_TOTAL(BD_TCost) AS TOTALCOST FROM Bid_Detail "
                                "WHERE BD_Class = %1 AND BD_Kind <> %2 AND BD_Kind <> %3")
                     .arg(kItemClassSql, KindSql(RowKind::GovMaterial), KindSql(RowKind::GovWorkType)));
        job.title = Tqrpt_FirstPage::CoverTitle(bid_.BidKind);
    }
    q.Open();
    // The total is read by column index, so the different column aliases of the three queries do
    // not matter.
    job.total = q.FieldByIndex(0).AsFloat();
    return job;
}

void BillWindow::sbtn_SpecPrintClick() {
    // Try returns the failure text instead of showing it, so it can be shown here in a plain
    // message box.
    const std::optional<QString> failure = command_.Try([&] {
        const std::optional<QString> title = SpecPrintTitle();
        if (!title) return;
        PreviewBillReport(bid_.InputType, v_.reports.splitPriceReport, advcg_BidDetail->grid(),
                          BillDetailReport::kBillGrid, *title, bid_, this);
    });
    // A failure shows its text in a plain box.
    if (failure) tv::shell::ShowMessage({.text = *failure, .parent = this});
}

void BillWindow::sbtn_FirstPagePrintClick() {
    command_.Run([&] {
        // No job, as on the assessment page or with no tree node selected, means no preview.
        if (const std::optional<CoverJob> job = CoverPrintJob(CoverScope::Bid))
            Tqrpt_FirstPage::Preview(job->title, job->total, bid_, this);
    });
}

// The total cover button prints the same whole-bid cover as the single cover button.
void BillWindow::sbtn_FirstPagePrint_TotalClick() { sbtn_FirstPagePrintClick(); }

void BillWindow::sbtn_FirstPagePrint_PartClick() {
    command_.Run([&] {
        // The part cover uses the current part's total and its name in the title.
        if (const std::optional<CoverJob> job = CoverPrintJob(CoverScope::Part))
            Tqrpt_FirstPage::Preview(job->title, job->total, bid_, this);
    });
}
