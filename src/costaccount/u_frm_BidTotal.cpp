/*
 * A child window with the summary tables of an open bid. One tab shows the overall table; the
 * other shows the part list, with the selected part's totals or its incidental totals beside it.
 * Every handler runs its work through command_.Run. FormActivate loads the overall table, the part
 * list and the first part. A change of list row or level reloads the part side, while the radio
 * choices switch the overall view or the part view; the choices exist only for variants with
 * viewChoices. Printing builds a SummaryReport chosen by variant, tab and view.
 * RegisterBidTotalWindows registers one factory per variant.
 */
#include "costaccount/u_frm_BidTotal.h"
#include "costaccount/CostAccountPartPanel.h"
#include "dialogs/ToolButtons.h"

#include "costaccount/rpt_qrpt_BidTotal.h"
#include "data/BidInfo.h"
#include "data/OpenBid.h"
#include "data/u_dm_Main.h"
#include "dialogs/WindowRegistry.h"
#include "dialogs/u_SysLibGrid.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/grid/GridView.h"
#include "platform/grid/RowColours.h"
#include "platform/shell/Messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using tv::costaccount::BidTotalVariant;
using tv::costaccount::PartClass;
using tv::grid::GridModel;
using tv::grid::GridView;

namespace {

// The current-row colour of every grid, then the part list's background for alternative parts and
// for alternative items.
const QColor kHighlight = tv::grid::HighlightColour();
const QColor kAlternativePart(255, 239, 232);
const QColor kAlternativeItem(242, 254, 226);

// Used as the tab text, and in print titles and the radio item.
const QString kOverallCaption = QStringLiteral("총괄집계(공종집계)");
const QString kIncidentalCaption = QStringLiteral("부대입찰내역");

// Each button's id is its item position, so idClicked hands the handlers the choice's index. The
// first item starts checked, and the button group, owned by the box, is returned through
// `buttons`.
QGroupBox* RadioGroup(const char* name, const QStringList& items, QButtonGroup*& buttons) {
    auto* box = new QGroupBox;
    box->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 0);
    buttons = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        buttons->addButton(b, i);
        layout->addWidget(b);
    }
    buttons->button(0)->setChecked(true);
    return box;
}

GridView* Grid(const char* name, QWidget* parent) {
    auto* g = new GridView(parent);
    g->setObjectName(QLatin1String(name));
    g->setDefaultRowHeight(21);
    return g;
}

}  // namespace

// dm_ and bid_ refer into the open bid, and command_ is given its connection.
BidTotalWindow::BidTotalWindow(const BidTotalVariant& variant, OpenBid& bid, QWidget* parent)
    : Tfrm_ChildFrame(parent),
      v_(variant),
      openBid_(bid),
      dm_(bid.dm),
      bid_(bid.info),
      command_(this, {&bid.dm.ADOConn}) {
    setObjectName(v_.className);
    SetFormClassName(v_.className);
    setWindowTitle(QStringLiteral("집계표"));
    BuildToolStrip();
    BuildPages();
}

BidTotalWindow::~BidTotalWindow() = default;

void BidTotalWindow::BuildToolStrip() {
    // The radio groups exist only for variants with view choices; the incidental choice starts
    // hidden and pgc_BidTotalChange shows it on the part tab.
    if (v_.viewChoices) {
        rg_Alternative = RadioGroup("rg_Alternative",
                                    {QStringLiteral("원안(원안부분+대안부분)"),
                                     QStringLiteral("대안(원안부분+대안공종)"), QStringLiteral("대안공종(대안공종)")},
                                    alternativeButtons);
        rg_Incidental =
            RadioGroup("rg_Incidental", {QStringLiteral("원입찰내역"), kIncidentalCaption}, incidentalButtons);
        connect(alternativeButtons, &QButtonGroup::idClicked, this, &BidTotalWindow::rg_AlternativeClick);
        connect(incidentalButtons, &QButtonGroup::idClicked, this, &BidTotalWindow::rg_IncidentalClick);
        AddToolButton(rg_Alternative);
        AddToolButton(rg_Incidental);
        rg_Incidental->hide();
    }
    sbtn_Print = StripToolButton("sbtn_Print", QStringLiteral("인쇄"));
    connect(sbtn_Print, &QToolButton::clicked, this, &BidTotalWindow::sbtn_PrintClick);
    AddToolButton(sbtn_Print);
}

void BidTotalWindow::BuildPages() {
    auto* root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);
    pgc_BidTotal = new QTabWidget(ClientArea());
    pgc_BidTotal->setObjectName(QStringLiteral("pgc_BidTotal"));
    root->addWidget(pgc_BidTotal);

    auto* overall = new QWidget;
    auto* overallLayout = new QVBoxLayout(overall);
    overallLayout->setContentsMargins(0, 0, 0, 0);
    advcg_BidTotal_All = Grid("advcg_BidTotal_All", overall);
    advcg_BidTotal_All->grid().setColumns(tv::costaccount::OverallColumns(v_));
    overallLayout->addWidget(advcg_BidTotal_All);
    pgc_BidTotal->addTab(overall, kOverallCaption);

    auto* parts = split_ = new QSplitter(Qt::Horizontal);
    // Once the user drags the splitter, the window stops fitting it: FitPartSplit and YieldNames
    // both check splitMoved_.
    connect(parts, &QSplitter::splitterMoved, this, [this] { splitMoved_ = true; });
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("공사부분"), left));
    advcg_BidPart = Grid("advcg_BidPart", left);
    advcg_BidPart->grid().setColumns(tv::costaccount::PartListColumns());
    // The code and class columns stay in the model, because PartCode and PartClassOf read them.
    for (const char* hidden : {"qz_Cd", "qz_Class1"})
        advcg_BidPart->grid().hideColumn(advcg_BidPart->grid().columnIndex(QLatin1String(hidden)));
    leftLayout->addWidget(advcg_BidPart);
    parts->addWidget(left);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(new QLabel(QStringLiteral("집계 레벨"), right));
    cb_SumLevel = new QComboBox(right);
    cb_SumLevel->setObjectName(QStringLiteral("cb_SumLevel"));
    // Item index i stands for level i + 1; SumLevel and LoadMaxLevel keep that offset.
    for (int i = 1; i <= 10; ++i) cb_SumLevel->addItem(QString::number(i));
    levelRow->addWidget(cb_SumLevel);
    levelRow->addStretch();
    rightLayout->addLayout(levelRow);
    advcg_BidTotal_Part = Grid("advcg_BidTotal_Part", right);
    advcg_BidTotal_Part->grid().setColumns(tv::costaccount::PartTotalColumns(v_));
    rightLayout->addWidget(advcg_BidTotal_Part);
    // Shares the right pane with the part table; ShowPartGrid and rg_IncidentalClick keep exactly
    // one of the two visible.
    advcg_InciBidTotal_Part = Grid("advcg_InciBidTotal_Part", right);
    advcg_InciBidTotal_Part->grid().setColumns(tv::costaccount::InciTotalColumns());
    rightLayout->addWidget(advcg_InciBidTotal_Part);
    advcg_InciBidTotal_Part->hide();
    parts->addWidget(right);
    parts->setStretchFactor(1, 1);
    pgc_BidTotal->addTab(parts, QStringLiteral("부분별 집계(공정집계)"));
    pgc_BidTotal->setCurrentIndex(kPartPage);

    // The summary grids only highlight the new row.
    for (GridView* g : {advcg_BidTotal_All, advcg_BidTotal_Part, advcg_InciBidTotal_Part}) {
        GridModel* model = &g->grid();
        model->onRowChanging = [model](int oldRow, int newRow) {
            HighlightGridRow(*model, oldRow, newRow, kHighlight);
        };
    }
    GridModel& list = advcg_BidPart->grid();
    // The part list instead loads the part that becomes current.
    list.onRowChanging = [this](int oldRow, int newRow) { advcg_BidPartRowChanging(oldRow, newRow); };
    list.onCellStyle = [this](int, int row, tv::grid::CellStyle& style) {
        // The current row is skipped so the class colours do not paint over its highlight.
        if (row == advcg_BidPart->grid().currentRow()) return;
        const PartClass cls = PartClassOf(row);
        if (cls == PartClass::Alternative) style.background = kAlternativePart;
        if (cls == PartClass::Item) style.background = kAlternativeItem;
    };

    connect(pgc_BidTotal, &QTabWidget::currentChanged, this, &BidTotalWindow::pgc_BidTotalChange);
    // The new index is ignored; cb_SumLevelChange reads the level from the combo.
    connect(cb_SumLevel, &QComboBox::currentIndexChanged, this, [this] { cb_SumLevelChange(); });
}

// ---- loading ---------------------------------------------------------------------------------

void BidTotalWindow::LoadProjTotal(int view) {
    // The view index is the checked alternative choice. Variants without choices load the estimate
    // table instead.
    std::vector<tv::costaccount::SummaryRow> rows =
        v_.viewChoices ? tv::costaccount::LoadProjTotal(dm_.ADOConn, static_cast<tv::costaccount::OverallView>(view))
                       : tv::costaccount::LoadProjTotalEst(dm_.ADOConn);
    tv::costaccount::DropLoneSeparators(rows);
    GridModel& g = advcg_BidTotal_All->grid();
    tv::costaccount::SetupTotalGridHeaders(g);
    tv::costaccount::FillSummaryGrid(g, rows, false);
    AutoSizeGridColumns(*advcg_BidTotal_All);
}

void BidTotalWindow::LoadTotalParts() {
    GridModel& g = advcg_BidPart->grid();
    tv::costaccount::FillPartList(g, tv::costaccount::LoadTotalParts(dm_.ADOConn));
    // Each column is widened to its content, so headings and names show whole.
    for (int c = 0; c < g.columnCount(); ++c) advcg_BidPart->widenToContent(c);  // headings and names whole
}

void BidTotalWindow::LoadMaxLevel(const QString& code, PartClass cls) {
    const int depth = tv::costaccount::LevelListValue(tv::costaccount::LoadMaxLevel(dm_.ADOConn, code, cls));
    // Blocked so that setting the level does not fire cb_SumLevelChange and load the table once
    // more; the callers load it right after. A depth of 4 selects index 3, shown as "4".
    const QSignalBlocker block(cb_SumLevel);
    cb_SumLevel->setCurrentIndex(depth - 1);
}

int BidTotalWindow::SumLevel() const { return cb_SumLevel->currentIndex() + 1; }

void BidTotalWindow::LoadPartTotal(const QString& code, PartClass cls) {
    WaitCursor wait;
    GridModel& g = advcg_BidTotal_Part->grid();
    // The headers are reset first, and Finish must follow the read before the columns are sized.
    tv::costaccount::SetupTotalGridHeaders(g);
    // The rows go into the grid as they are read (a large part's table is not held twice).
    tv::costaccount::SummaryGridFiller fill(g, true, true);
    tv::costaccount::ReadPartTotal(dm_.ADOConn, code, cls, SumLevel(), fill.Sink());
    fill.Finish();
    AutoSizeGridColumns(*advcg_BidTotal_Part);
    YieldNames(*advcg_BidTotal_Part);
}

void BidTotalWindow::LoadInciPartTotal(const QString& code, PartClass cls) {
    WaitCursor wait;
    GridModel& g = advcg_InciBidTotal_Part->grid();
    tv::costaccount::SetupTotalGridHeaders(g);
    tv::costaccount::InciGridFiller fill(g);
    tv::costaccount::ReadInciPartTotal(dm_.ADOConn, code, cls, SumLevel(), fill.Sink());
    fill.Finish();
    AutoSizeGridColumns(*advcg_InciBidTotal_Part);
    YieldNames(*advcg_InciBidTotal_Part);
}

void BidTotalWindow::YieldNames(GridView& table) {
    // Beside the list at its least width, the names and sizes give way to the totals.
    if (split_ && !splitMoved_ && split_->width() > 0) {
        const int room = split_->width() - split_->handleWidth() - PartListLeastWidth(*advcg_BidPart);
        YieldTextColumns(table, {QStringLiteral("qz_Size"), QStringLiteral("BD_Size"), QStringLiteral("qz_Name")},
                         QStringLiteral("qz_TCost"), room);
    }
    FitPartSplit();
}

QString BidTotalWindow::PartCode(int row) const { return advcg_BidPart->grid().cell(QStringLiteral("qz_Cd"), row); }

PartClass BidTotalWindow::PartClassOf(int row) const {
    // Values 1 to 3 map to part classes; anything else, an empty cell included (toInt gives 0), is
    // Original.
    const int cls = advcg_BidPart->grid().cell(QStringLiteral("qz_Class1"), row).toInt();
    return cls >= 1 && cls <= 3 ? static_cast<PartClass>(cls) : PartClass::Original;
}

// True only with the second incidental choice checked; variants without choices have no buttons
// and answer false.
bool BidTotalWindow::IncidentalView() const { return incidentalButtons && incidentalButtons->checkedId() == 1; }

void BidTotalWindow::ShowPartGrid() {
    advcg_InciBidTotal_Part->hide();
    advcg_BidTotal_Part->show();
    FitPartSplit();
}

void BidTotalWindow::resizeEvent(QResizeEvent* event) {
    Tfrm_ChildFrame::resizeEvent(event);
    FitPartSplit();
}

void BidTotalWindow::FitPartSplit() {
    if (!split_ || splitMoved_) return;
    // The split is fitted to whichever right-hand table is shown.
    const GridView& shown = advcg_InciBidTotal_Part->isHidden() ? *advcg_BidTotal_Part : *advcg_InciBidTotal_Part;
    ::FitPartSplit(*split_, *advcg_BidPart, shown);
}

// An empty incidental grid tells rg_IncidentalClick to load it again. Emptying it on a change of
// part or level is what keeps it from showing another part's totals.
void BidTotalWindow::EmptyInciGrid() {
    GridModel& g = advcg_InciBidTotal_Part->grid();
    tv::costaccount::SetupTotalGridHeaders(g);
    tv::costaccount::FillInciGrid(g, {});
}

// ---- handlers ----------------------------------------------------------------------------------

void BidTotalWindow::FormActivate() {
    command_.Run([&] {
        if (v_.viewChoices) {
            // Without alternative parts the choice and the class columns are hidden for good; the
            // flag keeps pgc_BidTotalChange from showing the choice again.
            if (tv::costaccount::CountAlternativeParts(dm_.ADOConn) == 0) {
                alternativeHiddenForGood_ = true;
                rg_Alternative->hide();
                advcg_BidPart->grid().hideColumn(advcg_BidPart->grid().columnIndex(QStringLiteral("qz_Class2")));
                advcg_BidTotal_All->grid().hideColumn(
                    advcg_BidTotal_All->grid().columnIndex(QStringLiteral("qz_Class")));
            }
            // Only an IncidentYN of "N" takes away the incidental choice.
            incidentalAllowed_ = bid_.IncidentYN != QLatin1String("N");
            if (!incidentalAllowed_) rg_Incidental->hide();
            // The overall table is rebuilt with the first view and the part table with the
            // first part: the choices go back to their first items with them.
            alternativeButtons->button(0)->setChecked(true);
            incidentalButtons->button(0)->setChecked(true);
            ShowPartGrid();
        }
        LoadProjTotal(0);
        LoadTotalParts();
        GridModel& list = advcg_BidPart->grid();
        {
            const int old = list.currentRow();
            auto handler = std::exchange(list.onRowChanging, nullptr);
            list.setCurrentRow(list.fixedRows());
            list.onRowChanging = std::move(handler);
            HighlightGridRow(list, old == list.currentRow() ? -1 : old, list.currentRow(), kHighlight);
        }
        // The part table gets its headers even when the first part has no code and nothing is
        // loaded.
        tv::costaccount::SetupTotalGridHeaders(advcg_BidTotal_Part->grid());
        EmptyInciGrid();
        const int first = list.fixedRows();
        const QString code = PartCode(first);
        if (!code.trimmed().isEmpty()) {
            LoadMaxLevel(code, PartClassOf(first));
            LoadPartTotal(code, PartClassOf(first));
        }
    });
}

void BidTotalWindow::pgc_BidTotalChange(int page) {
    command_.Run([&] {
        if (v_.viewChoices) {
            // Each tab shows only its own radio choice, subject to the hidden-for-good and
            // incidental-allowed flags.
            if (page == kOverallPage) {
                rg_Alternative->setVisible(!alternativeHiddenForGood_);
                rg_Incidental->hide();
            } else {
                rg_Alternative->hide();
                rg_Incidental->setVisible(incidentalAllowed_);
            }
        }
        // The part list is reloaded when its first row has no code.
        if (page == kPartPage && PartCode(advcg_BidPart->grid().fixedRows()).trimmed().isEmpty()) LoadTotalParts();
    });
}

void BidTotalWindow::rg_AlternativeClick(int index) {
    command_.Run([&] { LoadProjTotal(index); });
}

void BidTotalWindow::rg_IncidentalClick(int index) {
    command_.Run([&] {
        // The part table keeps its rows, so going back needs no reload.
        if (index == 0) {
            ShowPartGrid();
            return;
        }
        GridModel& g = advcg_InciBidTotal_Part->grid();
        const int row = advcg_BidPart->grid().currentRow();
        // Loaded only when empty, so switching back and forth for one part reads the database
        // once.
        if (g.cell(QStringLiteral("qz_Name"), g.fixedRows()).isEmpty() && row >= 0)
            LoadInciPartTotal(PartCode(row), PartClassOf(row));
        advcg_BidTotal_Part->hide();
        advcg_InciBidTotal_Part->show();
        FitPartSplit();
    });
}

void BidTotalWindow::advcg_BidPartRowChanging(int oldRow, int newRow) {
    command_.Run([&] {
        // A new part always starts in the part-table view, with the incidental table emptied for
        // it.
        if (v_.viewChoices) {
            ShowPartGrid();
            incidentalButtons->button(0)->setChecked(true);
            EmptyInciGrid();
        }
        const QString code = PartCode(newRow);
        if (!code.trimmed().isEmpty()) {
            LoadMaxLevel(code, PartClassOf(newRow));
            LoadPartTotal(code, PartClassOf(newRow));
        }
        HighlightGridRow(advcg_BidPart->grid(), oldRow, newRow, kHighlight);
    });
}

void BidTotalWindow::cb_SumLevelChange() {
    command_.Run([&] {
        const int row = advcg_BidPart->grid().currentRow();
        if (row < 0 || PartCode(row).trimmed().isEmpty()) return;
        // The level reloads whichever view is showing.
        if (IncidentalView()) {
            LoadInciPartTotal(PartCode(row), PartClassOf(row));
            return;
        }
        if (v_.viewChoices) EmptyInciGrid();
        LoadPartTotal(PartCode(row), PartClassOf(row));
    });
}

std::unique_ptr<SummaryReport> BidTotalWindow::MakePrintReport() {
    const GridModel& list = advcg_BidPart->grid();
    const int part = list.currentRow();
    // Empty when the list has no current row.
    const auto partCell = [&](const char* column) {
        return part < 0 ? QString() : list.cell(QLatin1String(column), part);
    };
    // Grid-report variants print either tab through Trep_BidTotal_1.
    if (v_.gridReport) {
        if (pgc_BidTotal->currentIndex() == kPartPage)
            return Trep_BidTotal_1::CreateForGrid(
                QStringLiteral("부 분 별 집 계 표(") + partCell("qz_PartName") + QStringLiteral(")"),
                advcg_BidTotal_Part->grid(), bid_);
        return Trep_BidTotal_1::CreateForGrid(QStringLiteral("총 괄 집 계 표"), advcg_BidTotal_All->grid(), bid_);
    }
    if (pgc_BidTotal->currentIndex() == kOverallPage) {
        // The checked view's name prefixes the title only while the alternative choice is shown in
        // the window.
        const QString title = rg_Alternative->isVisibleTo(this) ? alternativeButtons->checkedButton()->text() +
                                                                      QStringLiteral(" - ") + kOverallCaption
                                                                : kOverallCaption;
        return std::make_unique<Tqrpt_ProjTotal>(advcg_BidTotal_All->grid(), title, bid_);
    }
    // The class prefixes the title only when its column is shown, that is, when the bid has
    // alternative parts.
    const bool classShown = !list.isHiddenColumn(list.columnIndex(QStringLiteral("qz_Class2")));
    const QString partTitle =
        (classShown ? partCell("qz_Class2") + QStringLiteral(" - ") : QString()) + partCell("qz_Name");
    if (IncidentalView())
        return std::make_unique<Tqrpt_PartTotal_Inci>(advcg_InciBidTotal_Part->grid(),
                                                      kIncidentalCaption + QStringLiteral(" - ") + partTitle);
    // InputType "1" prints the material, labour and expense version with the maker's grade and
    // name; every other value prints the plain part report.
    if (bid_.InputType != QLatin1String("1"))
        return std::make_unique<Tqrpt_PartTotal>(advcg_BidTotal_Part->grid(), partTitle, QStringLiteral("직책/성명"),
                                                 bid_.CoName);
    return std::make_unique<Tqrpt_PartTotalLME>(
        advcg_BidTotal_Part->grid(), partTitle,
        partCell("qz_MakerGrade") + QStringLiteral("/") + partCell("qz_MakerName"), bid_);
}

void BidTotalWindow::sbtn_PrintClick() {
    // The report is a temporary that lasts until the preview closes.
    command_.Run([&] { MakePrintReport()->PreviewModal(this); });
}

void RegisterBidTotalWindows() {
    // One factory is registered under each variant's className.
    for (const tv::costaccount::BidTotalVariant& v : tv::costaccount::BidTotalVariants())
        RegisterChildForm(v.className, [&v](OpenBid& bid) -> Tfrm_ChildFrame* { return new BidTotalWindow(v, bid); });
}
