/*
 * An MDI child window for alternative bids. On the left is a list of alternative items; on the
 * right, the chosen item's bill sits above an editable grid of its sundry expenses. Moving in the
 * list reloads both right-hand grids. deleting_ silences that reload while the code itself
 * rebuilds the list or moves in it. Database work is wrapped in command_.Run, or for changes in
 * Write and WriteEntry, whose bool result decides whether the grids are updated afterwards. Every
 * grid keeps row 0 as its heading and at least one data row. A blank AD_DetailCd marks a
 * placeholder row.
 */
#include "altinci/u_frm_AlterBid.h"
#include "data/BillRow.h"
#include "dialogs/ToolButtons.h"

#include "altinci/u_frm_AlterMaster.h"
#include "bill/rpt_qrpt_BidDetail.h"
#include "bill/rpt_qrpt_FirstPage.h"
#include "data/OpenBid.h"
#include "data/altinci/AlterSundry.h"
#include "data/altinci/AlterTextFile.h"
#include "data/u_SysLib.h"
#include "dialogs/FormWidgets.h"
#include "dialogs/u_SysLibGrid.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/grid/GridView.h"
#include "platform/grid/RowColours.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using tv::altinci::AlterDetailRow;
using tv::data::IndentedName;
using tv::data::IsGroupClass;
using tv::grid::ColumnKind;
using tv::grid::ColumnSpec;
using tv::grid::GridModel;
using tv::grid::GridView;
using tv::shell::MsgAnswer;
using tv::shell::MsgButtons;
using tv::shell::MsgKind;

namespace {

// The colour HighlightGridRow paints on the current row of the bill grid.
const QColor kHighlight = tv::grid::HighlightColour();
const QString kAddFailed = QStringLiteral("제잡비를 추가하는 도중에 문제가 발생하여 DB에 제잡비를 저장할 수 없습니다.");
const QString kDeleteFailed = QStringLiteral("해당제잡비를 DB에서 지울수 없습니다.");

// A 22 px caption bar shown above each grid.
QLabel* Strip(const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setFixedHeight(22);
    label->setIndent(4);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

// A zero width hides the column. The grid still stores its text, and the name serves as its
// heading.
ColumnSpec Hidden(const char* name) { return ColumnSpec(QLatin1String(name), QLatin1String(name), 0); }

// Every shown column is centred vertically, whatever horizontal alignment it is given.
ColumnSpec Shown(const char* name, const QString& header, int width, Qt::Alignment align = Qt::AlignLeft,
                 bool editable = false, ColumnKind kind = ColumnKind::Text) {
    return ColumnSpec(QLatin1String(name), header, width, align | Qt::AlignVCenter, {}, editable, false, kind);
}

// Plain decimal text of a stored number, as the hidden raw columns hold it.
QString Raw(double v) { return FormatFloatMask(v, 0, 10, false); }
// "###,###,###,###,##0.0######" for a number with a fraction, else "###,###,###,###,##0".
QString QtyText(double v) { return v != std::floor(v) ? FormatFloatMask(v, 1, 7) : FormatFloatMask(v, 0, 0); }
// The grouped whole-number form used for every displayed cost.
QString AmountText(double v) { return FormatFloatMask(v, 0, 0); }

// Widens the place and base columns of the sundry grid so that each of their list's texts
// shows whole, with room for the list's arrow.
void FitSundryLists(GridView& view) {
    // Both lists are measured for codes 1 to 6, from the same text functions that FillSundryRow
    // uses.
    QStringList places, bases;
    for (int code = 1; code <= 6; ++code) {
        places << tv::altinci::AlterSundryPlaceText(QString::number(code));
        bases << tv::altinci::AlterSundryBaseText(code);
    }
    // The width of the scroll bar stands in for the width of the combo's arrow.
    const int arrow = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    GridModel& g = view.grid();
    for (const auto& [column, texts] :
         {std::pair{QStringLiteral("qz_SundryPos"), places}, std::pair{QStringLiteral("qz_Formula"), bases}}) {
        const int c = g.columnIndex(column);
        // A column is only widened, never made narrower than its current width.
        g.setColumnWidth(c, std::max(g.columnWidth(c), view.textsWidth(texts) + arrow));
    }
}

// The placeholder row has no detail code. Editing, combo changes and deletion all refuse such a
// row.
bool BlankRow(const GridModel& g, int row) { return g.cell(QStringLiteral("AD_DetailCd"), row).trimmed().isEmpty(); }

// Pairs each displayed cost column with its hidden raw column, in the order material, labour,
// expense, total. FillSundryRow and the cell validation index the AlterDetailRow costs in this
// same order.
const QString kAmountColumns[4][2] = {{QStringLiteral("qz_MCost"), QStringLiteral("AD_MCost")},
                                      {QStringLiteral("qz_LCost"), QStringLiteral("AD_LCost")},
                                      {QStringLiteral("qz_ECost"), QStringLiteral("AD_ECost")},
                                      {QStringLiteral("qz_TCost"), QStringLiteral("AD_TCost")}};

}  // namespace

// command_ works on the bid's connection, and dm_ refers to the bid's data module. The grids and
// buttons are created here, but data is loaded only on the first show.
Tfrm_AlterBid::Tfrm_AlterBid(OpenBid& bid, QWidget* parent)
    : Tfrm_ChildFrame(parent), openBid_(bid), dm_(bid.dm), command_(this, {&bid.dm.ADOConn}, QString()) {
    SetFormClassName(QStringLiteral("Tfrm_AlterBid"));
    setObjectName(QStringLiteral("frm_AlterBid"));
    setWindowTitle(QStringLiteral("대안입찰"));
    BuildToolStrip();
    BuildPanes();
}

Tfrm_AlterBid::~Tfrm_AlterBid() = default;

// Each entry ties a button pointer to its object name, caption and click handler. The order of the
// table is the order on the strip.
void Tfrm_AlterBid::BuildToolStrip() {
    struct {
        QToolButton** button;
        const char* name;
        const char* caption;
        void (Tfrm_AlterBid::*click)();
    } buttons[] = {
        {&sbtn_Append_AlterMaster, "sbtn_Append_AlterMaster", "목록추가", &Tfrm_AlterBid::sbtn_Append_AlterMasterClick},
        {&sbtn_Modify_AlterMaster, "sbtn_Modify_AlterMaster", "목록수정", &Tfrm_AlterBid::sbtn_Modify_AlterMasterClick},
        {&sbtn_Load_AlterBid, "sbtn_Load_AlterBid", "내역불러오기", &Tfrm_AlterBid::sbtn_Load_AlterBidClick},
        {&sbtn_DeleteAlterDetail, "sbtn_DeleteAlterDetail", "대안입찰 지우기",
         &Tfrm_AlterBid::sbtn_DeleteAlterDetailClick},
        {&sbtn_SundryExpenses, "sbtn_SundryExpenses", "제잡비화면 닫기", &Tfrm_AlterBid::sbtn_SundryExpensesClick},
        {&sbtn_SpecPrint, "sbtn_SpecPrint", "내역서인쇄", &Tfrm_AlterBid::sbtn_SpecPrintClick},
        {&sbtn_FirstPagePrint, "sbtn_FirstPagePrint", "갑지인쇄", &Tfrm_AlterBid::sbtn_FirstPagePrintClick},
    };
    for (const auto& b : buttons) {
        *b.button = StripToolButton(b.name, QString::fromUtf8(b.caption));
        connect(*b.button, &QToolButton::clicked, this, b.click);
        AddToolButton(*b.button);
    }
}

void Tfrm_AlterBid::BuildPanes() {
    auto* root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* main = new QSplitter(Qt::Horizontal, ClientArea());
    main->setObjectName(QStringLiteral("splitter_Main"));
    main->setChildrenCollapsible(false);
    root->addWidget(main);

    // Left: the item list.
    auto* left = new QWidget(main);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    leftColumn->addWidget(Strip(QStringLiteral("대안입찰 목록"), left));
    advcg_AlterMaster = NamedGridView("advcg_AlterMaster", left);
    leftColumn->addWidget(advcg_AlterMaster);
    {
        GridModel& g = advcg_AlterMaster->grid();
        // AM_Cd is the hidden key that CurrentAmCd and the row-change handler read. qz_Fixed is
        // kept as the one fixed column.
        g.setColumns({Shown("qz_Fixed", QString(), 12), Hidden("AM_Cd"), Hidden("AM_PartCd"),
                      Shown("qz_PartName", QStringLiteral("대공종"), 60),
                      Shown("AM_Name", QStringLiteral("대안명칭"), 140),
                      Shown("AM_Memo", QStringLiteral("메모"), 140)});
        g.setFixedColumns(1);
        // Moving to another item reloads the bill and sundry grids, unless deleting_ is set.
        g.onRowChanging = [this](int oldRow, int newRow) { advcg_AlterMasterRowChanging(oldRow, newRow); };
    }

    // Right: the bill over the sundry panel.
    splitter_Detail = new QSplitter(Qt::Vertical, main);
    splitter_Detail->setObjectName(QStringLiteral("splitter_Detail"));
    auto* top = new QWidget(splitter_Detail);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
    topColumn->addWidget(Strip(QStringLiteral("대안입찰 상세내역"), top));
    advcg_AlterDetail = NamedGridView("advcg_AlterDetail", top);
    topColumn->addWidget(advcg_AlterDetail);
    {
        const Qt::Alignment right = Qt::AlignRight;
        GridModel& g = advcg_AlterDetail->grid();
        // The shown qz_ columns hold formatted text. The hidden AD_ columns keep the plain stored
        // values beside them. LoadAlterDetailGrid fills both sets from one row.
        g.setColumns({Shown("qz_Level", QStringLiteral("lv"), 24),
                      Shown("AD_Name", QStringLiteral("명칭"), 200),
                      Shown("AD_Size", QStringLiteral("규격"), 120),
                      Shown("AD_Unit", QStringLiteral("단위"), 40),
                      Shown("qz_Qty", QStringLiteral("수량"), 70, right),
                      Shown("qz_MPrice", QStringLiteral("재료비단가"), 80, right),
                      Shown("qz_LPrice", QStringLiteral("노무비단가"), 80, right),
                      Shown("qz_EPrice", QStringLiteral("경비단가"), 80, right),
                      Shown("qz_TPrice", QStringLiteral("합계단가"), 80, right),
                      Shown("qz_MCost", QStringLiteral("재료비"), 90, right),
                      Shown("qz_LCost", QStringLiteral("노무비"), 90, right),
                      Shown("qz_ECost", QStringLiteral("경비"), 90, right),
                      Shown("qz_TCost", QStringLiteral("합계"), 90, right),
                      Shown("AD_Memo", QStringLiteral("메모"), 80),
                      Hidden("AD_DetailCd"),
                      Hidden("AM_Cd"),
                      Hidden("AD_Class"),
                      Hidden("AD_Kind"),
                      Hidden("AD_SundryPos"),
                      Hidden("AD_Level"),
                      Hidden("AD_Qty"),
                      Hidden("AD_MPrice"),
                      Hidden("AD_LPrice"),
                      Hidden("AD_EPrice"),
                      Hidden("AD_TPrice"),
                      Hidden("AD_MCost"),
                      Hidden("AD_LCost"),
                      Hidden("AD_ECost"),
                      Hidden("AD_TCost"),
                      Hidden("AD_SumPQty")});
        g.onRowChanging = [this](int oldRow, int newRow) { advcg_AlterDetailRowChanging(oldRow, newRow); };
        // Captures the grid by reference; the grid belongs to the view, so it lives as long as the
        // handler. Group-class rows are drawn in bold.
        g.onRowStyle = [&g](int row, tv::grid::RowStyle& style) {
            if (IsGroupClass(g.cell(QStringLiteral("AD_Class"), row))) style.bold = true;
        };
    }

    pnl_SundryExpenses = new QWidget(splitter_Detail);
    pnl_SundryExpenses->setObjectName(QStringLiteral("pnl_SundryExpenses"));
    auto* bottom = new QVBoxLayout(pnl_SundryExpenses);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(Strip(QStringLiteral("제잡비"), pnl_SundryExpenses), 1);
    sbtn_InsertSundryExpenses = StripToolButton("sbtn_InsertSundryExpenses", QStringLiteral("항목추가"));
    sbtn_DeleteSundryExpenses = StripToolButton("sbtn_DeleteSundryExpenses", QStringLiteral("항목삭제"));
    connect(sbtn_InsertSundryExpenses, &QToolButton::clicked, this, &Tfrm_AlterBid::sbtn_InsertSundryExpensesClick);
    connect(sbtn_DeleteSundryExpenses, &QToolButton::clicked, this, &Tfrm_AlterBid::sbtn_DeleteSundryExpensesClick);
    bar->addWidget(sbtn_InsertSundryExpenses);
    bar->addWidget(sbtn_DeleteSundryExpenses);
    bottom->addLayout(bar);
    advcg_SundryExpenses = NamedGridView("advcg_SundryExpenses", pnl_SundryExpenses);
    bottom->addWidget(advcg_SundryExpenses);
    {
        const Qt::Alignment right = Qt::AlignRight;
        GridModel& g = advcg_SundryExpenses->grid();
        // As in the bill grid, the hidden AD_ columns hold the stored values. SundryRowOf rebuilds
        // a row from these columns, not from the edited text.
        g.setColumns({Hidden("AD_DetailCd"),
                      Hidden("AM_Cd"),
                      Hidden("AD_Class"),
                      Hidden("AD_Kind"),
                      Shown("qz_SundryPos", QStringLiteral("잡비 위치"), 110, Qt::AlignLeft, true, ColumnKind::Combo),
                      Shown("AD_Name", QStringLiteral("명칭"), 160, Qt::AlignLeft, true),
                      Shown("AD_Size", QStringLiteral("규격"), 80, Qt::AlignLeft, true),
                      Shown("AD_Unit", QStringLiteral("단위"), 40, Qt::AlignLeft, true),
                      Shown("qz_Formula", QStringLiteral("산출식"), 180, Qt::AlignLeft, true, ColumnKind::Combo),
                      Shown("qz_Rate", QStringLiteral("요율(%)"), 60, right, true),
                      Shown("qz_MCost", QStringLiteral("재료비"), 90, right, true),
                      Shown("qz_LCost", QStringLiteral("노무비"), 90, right, true),
                      Shown("qz_ECost", QStringLiteral("경비"), 90, right, true),
                      Shown("qz_TCost", QStringLiteral("합계금액"), 90, right, true),
                      Shown("AD_Memo", QStringLiteral("메모"), 80, Qt::AlignLeft, true),
                      Hidden("AD_Level"),
                      Hidden("AD_Qty"),
                      Hidden("AD_MCost"),
                      Hidden("AD_LCost"),
                      Hidden("AD_ECost"),
                      Hidden("AD_TCost"),
                      Hidden("AD_SumPQty"),
                      Hidden("AD_SundryPos")});
        g.setHeaderAlignment(Qt::AlignCenter);
        // Places and bases are chosen from fixed lists. Their indices reach the combo change
        // handler.
        g.setComboItems(g.columnIndex(QStringLiteral("qz_SundryPos")), tv::altinci::AlterSundryPlaceItems());
        g.setComboItems(g.columnIndex(QStringLiteral("qz_Formula")), tv::altinci::AlterSundryBaseItems());
        // Run after the items are set. LoadSundryGrid runs it again after autosizing, which could
        // make these columns narrower.
        FitSundryLists(*advcg_SundryExpenses);
        // The placeholder row cannot be edited.
        g.onCanEdit = [&g](int, int row) { return !BlankRow(g, row); };
        g.onComboChange = [this](int col, int row, int index) { advcg_SundryExpensesComboChange(col, row, index); };
        // Returning false refuses the edit. The handler may also rewrite text, which is what the
        // cell then shows.
        g.onValidate = [this](int col, int row, QString& text) {
            return advcg_SundryExpensesCellValidate(col, row, text);
        };
    }
    // The bill gets three parts of the height against one for the sundry panel, and the right side
    // three parts of the width against one for the list.
    splitter_Detail->setStretchFactor(0, 3);
    splitter_Detail->setStretchFactor(1, 1);
    main->setStretchFactor(0, 1);
    main->setStretchFactor(1, 3);
}

// showEvent fires on every show. shown_ makes the data load only the first time.
void Tfrm_AlterBid::showEvent(QShowEvent* event) {
    Tfrm_ChildFrame::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void Tfrm_AlterBid::FormShow() {
    command_.Run([&] {
        LoadAlterMasterGrid();
        // Row 1 holds the first item, or the blank placeholder when there are none. In that case
        // the right-hand grids keep their empty state.
        const QString amCd = advcg_AlterMaster->grid().cell(QStringLiteral("AM_Cd"), 1);
        if (!amCd.trimmed().isEmpty()) {
            LoadAlterDetailGrid(amCd);
            LoadSundryGrid(amCd);
        }
    });
}

// ---- loading ---------------------------------------------------------------------------------------

QString Tfrm_AlterBid::CurrentAmCd() const {
    const GridModel& g = advcg_AlterMaster->grid();
    // currentRow may be 0 or −1 before any selection, so the row is raised to 1. An empty result
    // means there is no item, and every caller then does nothing.
    return g.cell(QStringLiteral("AM_Cd"), std::max(g.currentRow(), 1)).trimmed();
}

// These buttons need an existing item. Append stays enabled so that a first item can be created.
void Tfrm_AlterBid::SetItemButtons(bool enabled) {
    for (QToolButton* b :
         {sbtn_Modify_AlterMaster, sbtn_Load_AlterBid, sbtn_DeleteAlterDetail, sbtn_SpecPrint, sbtn_FirstPagePrint})
        b->setEnabled(enabled);
}

void Tfrm_AlterBid::LoadAlterMasterGrid() {
    const std::vector<tv::altinci::AlterItem> items = tv::altinci::LoadAlterItems(dm_.ADOConn);
    GridModel& g = advcg_AlterMaster->grid();
    // While the list is resized and the current row set, the row-change handler sees deleting_ and
    // skips its reload. The rollback restores the old value even if an exception leaves the
    // function.
    const QScopedValueRollback quiet(deleting_, true);  // no reloads while the list is rebuilt
    g.beginUpdate();
    // One heading row plus the items, with at least one data row. No items gives 2 rows with a
    // blank row 1; three items give 4 rows.
    g.setRowCount(1 + std::max<int>(int(items.size()), 1));
    // Blanks any text left over from the previous load in the data rows.
    g.clearRows(1, g.rowCount() - 1);
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = int(i) + 1;
        g.setCell(QStringLiteral("AM_Cd"), row, QString::number(items[i].amCd));
        g.setCell(QStringLiteral("AM_PartCd"), row, items[i].partCd);
        g.setCell(QStringLiteral("qz_PartName"), row, items[i].partName);
        g.setCell(QStringLiteral("AM_Name"), row, items[i].name);
        g.setCell(QStringLiteral("AM_Memo"), row, items[i].memo);
    }
    g.endUpdate();
    if (g.currentRow() < 1) g.setCurrentRow(1);
    SetItemButtons(!items.empty());
    AutoSizeGridColumns(*advcg_AlterMaster);
}

// Moves the selection without the reload that RowChanging would do. Callers load the right-hand
// grids themselves.
void Tfrm_AlterBid::MoveItemRowQuietly(int row) {
    const QScopedValueRollback quiet(deleting_, true);
    advcg_AlterMaster->grid().setCurrentRow(row);
}

void Tfrm_AlterBid::LoadAlterDetailGrid(const QString& amCd) {
    // An empty code gives an empty result, which leaves one blank data row. The same call with "0"
    // is used when planning a sundry insert.
    const std::vector<AlterDetailRow> rows =
        amCd.trimmed().isEmpty() ? std::vector<AlterDetailRow>{}
                                 : tv::altinci::LoadAlterRows(dm_.ADOConn, amCd.toLongLong(), QStringLiteral("0"));
    GridModel& g = advcg_AlterDetail->grid();
    g.beginUpdate();
    g.setRowCount(1 + std::max<int>(int(rows.size()), 1));
    g.clearRows(1, g.rowCount() - 1);
    static const QString names[] = {
        QStringLiteral("qz_Level"),     QStringLiteral("AD_Name"),   QStringLiteral("AD_Size"),
        QStringLiteral("AD_Unit"),      QStringLiteral("qz_Qty"),    QStringLiteral("qz_MPrice"),
        QStringLiteral("qz_LPrice"),    QStringLiteral("qz_EPrice"), QStringLiteral("qz_TPrice"),
        QStringLiteral("qz_MCost"),     QStringLiteral("qz_LCost"),  QStringLiteral("qz_ECost"),
        QStringLiteral("qz_TCost"),     QStringLiteral("AD_Memo"),   QStringLiteral("AD_DetailCd"),
        QStringLiteral("AM_Cd"),        QStringLiteral("AD_Class"),  QStringLiteral("AD_Kind"),
        QStringLiteral("AD_SundryPos"), QStringLiteral("AD_Level"),  QStringLiteral("AD_Qty"),
        QStringLiteral("AD_MPrice"),    QStringLiteral("AD_LPrice"), QStringLiteral("AD_EPrice"),
        QStringLiteral("AD_TPrice"),    QStringLiteral("AD_MCost"),  QStringLiteral("AD_LCost"),
        QStringLiteral("AD_ECost"),     QStringLiteral("AD_TCost"),  QStringLiteral("AD_SumPQty")};
    // Column indices are looked up once. texts is filled in the order of names, so texts[k] must
    // describe names[k]; for example, texts[14] is AD_DetailCd.
    constexpr int n = int(std::size(names));
    int cols[n];
    for (int k = 0; k < n; ++k) cols[k] = g.columnIndex(names[k]);
    QString texts[n];
    for (size_t i = 0; i < rows.size(); ++i) {
        const AlterDetailRow& r = rows[i];
        const bool group = IsGroupClass(r.cls);
        const double prices[4] = {r.mPrice, r.lPrice, r.ePrice, r.tPrice};
        const double costs[4] = {r.mCost, r.lCost, r.eCost, r.tCost};
        // A group row shows its level and a quantity of "1", with blank prices and costs. An item
        // row shows no level and its own figures.
        texts[0] = group ? QString::number(r.level) : QString();
        texts[1] = IndentedName(r.name, r.level);
        texts[2] = r.size;
        texts[3] = r.unit;
        texts[4] = group ? QStringLiteral("1") : QtyText(r.qty);
        for (int k = 0; k < 4; ++k) {
            texts[5 + k] = group ? QString() : QtyText(prices[k]);
            texts[9 + k] = group ? QString() : AmountText(costs[k]);
        }
        texts[13] = r.memo;
        texts[14] = QString::number(r.detailCd);
        texts[15] = QString::number(r.amCd);
        texts[16] = r.cls;
        texts[17] = r.kind;
        texts[18] = r.sundryPos;
        texts[19] = QString::number(r.level);
        // The raw values are stored for every row, including group rows whose displayed figures
        // are blank.
        texts[20] = Raw(r.qty);
        for (int k = 0; k < 4; ++k) {
            texts[21 + k] = Raw(prices[k]);
            texts[25 + k] = Raw(costs[k]);
        }
        texts[29] = Raw(r.sumPQty);
        g.setCells(int(i) + 1, cols, texts, n);
    }
    g.endUpdate();
    AutoSizeGridColumns(*advcg_AlterDetail);
    // setCurrentRow does not fire a move when row 1 is already current. In that case old is passed
    // as −1, so that row 1 is highlighted without first being cleared.
    const int old = g.currentRow();
    g.setCurrentRow(1);
    // Row 1 may have been current already: no move, so it is highlighted here.
    HighlightGridRow(g, old == 1 ? -1 : old, 1, kHighlight);
}

// In a sundry row, qty holds the rate in percent and sumPQty holds the index of the base in its
// list. SundryRowOf and the edit handlers read and write them the same way. Each cost goes both to
// its displayed column and to its raw column.
void Tfrm_AlterBid::FillSundryRow(int row, const AlterDetailRow& r) {
    GridModel& g = advcg_SundryExpenses->grid();
    g.setCell(QStringLiteral("AD_DetailCd"), row, QString::number(r.detailCd));
    g.setCell(QStringLiteral("AM_Cd"), row, QString::number(r.amCd));
    g.setCell(QStringLiteral("AD_Class"), row, r.cls);
    g.setCell(QStringLiteral("AD_Kind"), row, r.kind);
    g.setCell(QStringLiteral("qz_SundryPos"), row, tv::altinci::AlterSundryPlaceText(r.sundryPos));
    g.setCell(QStringLiteral("AD_Name"), row, r.name);
    g.setCell(QStringLiteral("AD_Size"), row, r.size);
    g.setCell(QStringLiteral("AD_Unit"), row, r.unit);
    g.setCell(QStringLiteral("qz_Formula"), row, tv::altinci::AlterSundryBaseText(int(r.sumPQty)));
    g.setCell(QStringLiteral("qz_Rate"), row, tv::altinci::AlterRateText(r.qty));
    const double costs[4] = {r.mCost, r.lCost, r.eCost, r.tCost};
    for (int k = 0; k < 4; ++k) {
        g.setCell(kAmountColumns[k][0], row, AmountText(costs[k]));
        g.setCell(kAmountColumns[k][1], row, Raw(costs[k]));
    }
    g.setCell(QStringLiteral("AD_Memo"), row, r.memo);
    g.setCell(QStringLiteral("AD_Level"), row, QString::number(r.level));
    g.setCell(QStringLiteral("AD_Qty"), row, Raw(r.qty));
    g.setCell(QStringLiteral("AD_SumPQty"), row, Raw(r.sumPQty));
    g.setCell(QStringLiteral("AD_SundryPos"), row, r.sundryPos);
}

// Rebuilds the stored row from the hidden raw columns, so the text being edited is not included.
// Callers then overwrite just the field that changed.
AlterDetailRow Tfrm_AlterBid::SundryRowOf(int row) const {
    const GridModel& g = advcg_SundryExpenses->grid();
    AlterDetailRow r;
    r.detailCd = g.cell(QStringLiteral("AD_DetailCd"), row).toLongLong();
    r.amCd = g.cell(QStringLiteral("AM_Cd"), row).toLongLong();
    r.cls = g.cell(QStringLiteral("AD_Class"), row);
    r.kind = g.cell(QStringLiteral("AD_Kind"), row);
    r.sundryPos = g.cell(QStringLiteral("AD_SundryPos"), row);
    r.level = g.cell(QStringLiteral("AD_Level"), row).toInt();
    r.name = g.cell(QStringLiteral("AD_Name"), row);
    r.size = g.cell(QStringLiteral("AD_Size"), row);
    r.unit = g.cell(QStringLiteral("AD_Unit"), row);
    r.sumPQty = double(ParseAmount(g.cell(QStringLiteral("AD_SumPQty"), row)));
    r.qty = double(ParseAmount(g.cell(QStringLiteral("AD_Qty"), row)));
    r.mCost = double(ParseAmount(g.cell(QStringLiteral("AD_MCost"), row)));
    r.lCost = double(ParseAmount(g.cell(QStringLiteral("AD_LCost"), row)));
    r.eCost = double(ParseAmount(g.cell(QStringLiteral("AD_ECost"), row)));
    r.tCost = double(ParseAmount(g.cell(QStringLiteral("AD_TCost"), row)));
    r.memo = g.cell(QStringLiteral("AD_Memo"), row);
    return r;
}

// An empty code, or an item with no sundries, leaves one blank placeholder row.
void Tfrm_AlterBid::LoadSundryGrid(const QString& amCd) {
    const std::vector<AlterDetailRow> rows = amCd.trimmed().isEmpty()
                                                 ? std::vector<AlterDetailRow>{}
                                                 : tv::altinci::LoadAlterSundryRows(dm_.ADOConn, amCd.toLongLong());
    GridModel& g = advcg_SundryExpenses->grid();
    g.beginUpdate();
    g.setRowCount(1 + std::max<int>(int(rows.size()), 1));
    g.clearRows(1, g.rowCount() - 1);
    for (size_t i = 0; i < rows.size(); ++i) FillSundryRow(int(i) + 1, rows[i]);
    g.endUpdate();
    // Delete is enabled only when a real sundry row exists.
    sbtn_DeleteSundryExpenses->setEnabled(!rows.empty());
    AutoSizeGridColumns(*advcg_SundryExpenses);
    // AutoSizeGridColumns may have made the combo columns narrower, so they are fitted again.
    FitSundryLists(*advcg_SundryExpenses);
}

// ---- the item list ---------------------------------------------------------------------------------

void Tfrm_AlterBid::advcg_AlterMasterRowChanging(int, int newRow) {
    // Ignores moves made while the list is rebuilt or rows are removed, and moves to the heading
    // row.
    if (deleting_ || newRow < 1) return;
    command_.Run([&] {
        const QString amCd = advcg_AlterMaster->grid().cell(QStringLiteral("AM_Cd"), newRow);
        LoadAlterDetailGrid(amCd);
        LoadSundryGrid(amCd);
    });
}

void Tfrm_AlterBid::advcg_AlterDetailRowChanging(int oldRow, int newRow) {
    HighlightGridRow(advcg_AlterDetail->grid(), oldRow, newRow, kHighlight);
}

// An empty amCd opens the dialog for a new item. WA_DeleteOnClose is turned off so the dialog
// still exists when SavedCode is read; it is then deleted here. saved may be null.
bool Tfrm_AlterBid::RunItemDialog(const QString& amCd, qint64* saved) {
    Tfrm_AlterMaster* dialog = Tfrm_AlterMaster::CreateForItem(this, openBid_, amCd);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool ok = tv::shell::RunModal(*dialog) == QDialog::Accepted;
    if (ok && saved) *saved = dialog->SavedCode();
    delete dialog;
    return ok;
}

void Tfrm_AlterBid::sbtn_Append_AlterMasterClick() {
    qint64 code = 0;
    if (!RunItemDialog(QString(), &code)) return;
    command_.Run([&] {
        LoadAlterMasterGrid();
        GridModel& g = advcg_AlterMaster->grid();
        // Selects the new item by its code. If the code is not in the list, the last row is
        // selected instead.
        int row = g.findRow(g.columnIndex(QStringLiteral("AM_Cd")), QString::number(code));
        if (row < 0) row = g.rowCount() - 1;
        MoveItemRowQuietly(row);
        LoadAlterDetailGrid(QString::number(code));
        LoadSundryGrid(QString::number(code));
    });
}

void Tfrm_AlterBid::sbtn_Modify_AlterMasterClick() {
    const QString amCd = CurrentAmCd();
    if (amCd.isEmpty()) return;
    if (!RunItemDialog(amCd)) return;
    command_.Run([&] {
        GridModel& g = advcg_AlterMaster->grid();
        // The row is taken before the list is rebuilt and is limited to the new row count
        // afterwards. Only the bill is reloaded here.
        const int row = std::max(g.currentRow(), 1);
        LoadAlterMasterGrid();
        MoveItemRowQuietly(std::min(row, g.rowCount() - 1));
        LoadAlterDetailGrid(g.cell(QStringLiteral("AM_Cd"), g.currentRow()));
    });
}

void Tfrm_AlterBid::sbtn_DeleteAlterDetailClick() {
    const QString amCd = CurrentAmCd();
    if (amCd.isEmpty()) return;
    {
        // deleting_ is held through the question, the delete and the row removal, so none of them
        // triggers a reload. Cancelling returns with it restored.
        const QScopedValueRollback quiet(deleting_, true);
        if (ShowMessageBox(this, MsgKind::Warning, QStringLiteral("대안입찰내역을 지우시겠습니까?"),
                           MsgButtons::OkCancel) != MsgAnswer::Ok)
            return;
        if (command_.Write([&] { tv::altinci::DeleteAlterItem(dm_.ADOConn, amCd.toLongLong()); }))
            command_.Run([&] {
                LoadAlterDetailGrid(QString());
                GridModel& g = advcg_AlterMaster->grid();
                const int row = std::max(g.currentRow(), 1);
                // Two rows mean a single data row. It is blanked instead of removed, so the
                // placeholder remains, and the item buttons are turned off.
                if (g.rowCount() <= 2) {
                    g.clearRows(1, 1);
                    SetItemButtons(false);
                } else {
                    g.removeRows(row, 1);
                }
                // The current row is brought back into the data rows after a removal at the end of
                // the list.
                if (g.currentRow() > g.rowCount() - 1 || g.currentRow() < 1) g.setCurrentRow(g.rowCount() - 1);
            });
    }
    // Runs after deleting_ is restored. It also runs when the delete failed, and then reloads
    // whichever item is current.
    command_.Run([&] {
        const QString current = CurrentAmCd();
        LoadAlterDetailGrid(current);
        LoadSundryGrid(current);
    });
}

void Tfrm_AlterBid::sbtn_SundryExpensesClick() {
    // The button's caption names the action that its next click will do.
    const bool show = pnl_SundryExpenses->isHidden();
    pnl_SundryExpenses->setVisible(show);
    sbtn_SundryExpenses->setText(show ? QStringLiteral("제잡비화면 닫기") : QStringLiteral("제잡비화면 열기"));
}

// ---- the import ------------------------------------------------------------------------------------

void Tfrm_AlterBid::sbtn_Load_AlterBidClick() {
    const QString amCd = CurrentAmCd();
    if (amCd.isEmpty()) return;
    // Only files named "대안입찰내역_*.txt" (either case) are offered.
    const QString path = tv::shell::AskFile(
        {.parent = this, .filters = {QStringLiteral("대안입찰 Text 파일 (대안입찰내역_*.txt 대안입찰내역_*.TXT)")}});
    if (path.isEmpty()) return;
    // Imports into the current item, using the bid's SplitPrices setting. The reload that follows
    // runs even if the import failed, so the grids show whatever was stored.
    command_.Write([&] {
        WaitCursor wait;
        tv::altinci::ImportAlterTextFile(dm_.ADOConn, path, amCd.toLongLong(), openBid_.SplitPrices());
    });
    command_.Run([&] {
        WaitCursor wait;
        LoadAlterDetailGrid(amCd);
        LoadSundryGrid(amCd);
    });
}

// ---- printouts -------------------------------------------------------------------------------------

std::unique_ptr<BillDetailReport> Tfrm_AlterBid::MakeSpecReport() const {
    // The bill report reads the displayed bill grid, with a title made from the current item's
    // name.
    const GridModel& g = advcg_AlterMaster->grid();
    const QString name = g.cell(QStringLiteral("AM_Name"), std::max(g.currentRow(), 1));
    return MakeBillReport(openBid_.info.InputType, QString(), advcg_AlterDetail->grid(), BillDetailReport::kAlterGrid,
                          tv::altinci::AlterBillTitle(name), openBid_.info);
}

std::unique_ptr<Tqrpt_FirstPage> Tfrm_AlterBid::MakeFirstPageReport() {
    const GridModel& g = advcg_AlterMaster->grid();
    const int row = std::max(g.currentRow(), 1);
    // The cover total is read from the database for the current item, not summed from the grid.
    const long double total =
        tv::altinci::AlterCoverTotal(dm_.ADOConn, g.cell(QStringLiteral("AM_Cd"), row).toLongLong());
    auto report = std::make_unique<Tqrpt_FirstPage>();
    report->Fill(tv::altinci::AlterCoverTitle(g.cell(QStringLiteral("qz_PartName"), row)), total, openBid_.info);
    return report;
}

void Tfrm_AlterBid::sbtn_SpecPrintClick() {
    if (CurrentAmCd().isEmpty()) return;
    // The report lives only for this call; PreviewModal returns when the preview closes.
    command_.Run([&] { MakeSpecReport()->PreviewModal(this); });
}

void Tfrm_AlterBid::sbtn_FirstPagePrintClick() {
    if (CurrentAmCd().isEmpty()) return;
    command_.Run([&] { MakeFirstPageReport()->PreviewModal(this); });
}

// ---- the sundry panel ------------------------------------------------------------------------------

void Tfrm_AlterBid::sbtn_InsertSundryExpensesClick() {
    const QString amCd = CurrentAmCd();
    if (amCd.isEmpty()) return;
    GridModel& g = advcg_SundryExpenses->grid();
    // With only the placeholder, no codes are passed, current is −1, and the new row fills row 1.
    const bool empty = BlankRow(g, 1);
    std::vector<qint64> codes;
    if (!empty)
        for (int r = 1; r < g.rowCount(); ++r) codes.push_back(g.cell(QStringLiteral("AD_DetailCd"), r).toLongLong());
    // current is a 0-based index into codes. Grid row 3 gives 2.
    const int current = empty ? -1 : std::max(g.currentRow(), 1) - 1;
    tv::altinci::AlterSundryInsertPlan plan;
    const bool added = command_.Write(
        [&] {
            const qint64 item = amCd.toLongLong();
            std::vector<qint64> others;
            // The codes of the item's bill rows are passed to the plan along with the sundry codes
            // and the next free sundry code.
            for (const AlterDetailRow& r : tv::altinci::LoadAlterRows(dm_.ADOConn, item, QStringLiteral("0")))
                others.push_back(r.detailCd);
            plan =
                tv::altinci::PlanSundryInsert(codes, current, tv::altinci::NextSundryCode(dm_.ADOConn, item), others);
            tv::altinci::ApplySundryInsert(dm_.ADOConn, item, plan);
        },
        [this](const QString&) { tv::shell::ShowError(kAddFailed, this); });
    if (!added) return;
    // The new row goes right after the current one; the rows that moved show their new codes.
    const int codeCol = g.columnIndex(QStringLiteral("AD_DetailCd"));
    // The grid gets the same renumbering that the plan applied in the database. A code that cannot
    // be found is skipped.
    for (const auto& [from, to] : plan.moves) {
        const int r = g.findRow(codeCol, QString::number(from));
        if (r > 0) g.setCell(codeCol, r, QString::number(to));
    }
    // The current row's index c sits in grid row c + 1, so the new row goes into c + 2. Current
    // grid row 3 gives c = 2 and a new row 4.
    const int row = empty ? 1 : current + 2;
    if (!empty) g.insertRows(row, 1);
    AlterDetailRow r;
    r.detailCd = plan.newCode;
    r.amCd = amCd.toLongLong();
    // The new row is an item-class sundry at level 1. Its other fields keep AlterDetailRow's
    // defaults.
    r.cls = tv::data::kItemClass;
    r.kind = tv::data::KindCode(tv::data::RowKind::Sundry);
    r.level = 1;
    FillSundryRow(row, r);
    g.setCurrentRow(row);
    sbtn_DeleteSundryExpenses->setEnabled(true);
}

void Tfrm_AlterBid::sbtn_DeleteSundryExpensesClick() {
    GridModel& g = advcg_SundryExpenses->grid();
    const int row = g.currentRow();
    // Nothing is deleted without a selected real row.
    if (row < 1 || BlankRow(g, row)) return;
    if (ShowMessageBox(
            this, MsgKind::Warning,
            QStringLiteral("'") + g.cell(QStringLiteral("AD_Name"), row) + QStringLiteral("'를 지우시겠습니까?"),
            MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const bool deleted = command_.Write(
        [&] {
            tv::altinci::DeleteAlterSundryRow(dm_.ADOConn, g.cell(QStringLiteral("AM_Cd"), row).toLongLong(),
                                              g.cell(QStringLiteral("AD_DetailCd"), row).toLongLong());
        },
        [this](const QString&) { tv::shell::ShowError(kDeleteFailed, this); });
    if (!deleted) return;
    // The last data row is blanked rather than removed, so the placeholder remains.
    if (g.rowCount() <= 2) {
        g.clearRows(1, 1);
        sbtn_DeleteSundryExpenses->setEnabled(false);
    } else {
        g.removeRows(row, 1);
    }
}

// WriteEntry gets the cell and the new text along with the database update. On failure, its
// callback reloads the row from the database. After a success the row is reloaded as well, so
// every cell shows what was stored.
bool Tfrm_AlterBid::SaveSundryRow(int col, int row, const QString& text, const AlterDetailRow& r) {
    const bool saved = command_.WriteEntry(
        advcg_SundryExpenses->grid(), col, row, text, [&] { tv::altinci::UpdateAlterSundryRow(dm_.ADOConn, r); },
        [&] { RefreshSundryRow(row); });
    if (saved) RefreshSundryRow(row);
    return saved;
}

// Reads all sundry rows of the item and refills only the one whose code matches. If none matches,
// the row keeps what it shows.
void Tfrm_AlterBid::RefreshSundryRow(int row) {
    GridModel& g = advcg_SundryExpenses->grid();
    const qint64 code = g.cell(QStringLiteral("AD_DetailCd"), row).toLongLong();
    try {
        for (const AlterDetailRow& r :
             tv::altinci::LoadAlterSundryRows(dm_.ADOConn, g.cell(QStringLiteral("AM_Cd"), row).toLongLong()))
            if (r.detailCd == code) {
                FillSundryRow(row, r);
                return;
            }
    } catch (const std::exception&) {
        // The row keeps what it shows; the failure was reported by the save.
    }
}

// A place choice becomes its place code, and an index with no place is ignored. A base choice
// stores the index itself in sumPQty, inside the list's range.
void Tfrm_AlterBid::advcg_SundryExpensesComboChange(int col, int row, int index) {
    GridModel& g = advcg_SundryExpenses->grid();
    if (BlankRow(g, row)) return;
    AlterDetailRow r = SundryRowOf(row);
    if (col == g.columnIndex(QStringLiteral("qz_SundryPos"))) {
        const QString place = tv::altinci::AlterSundryPlaceOfItem(index);
        if (place.isEmpty()) return;
        r.sundryPos = place;
    } else if (col == g.columnIndex(QStringLiteral("qz_Formula"))) {
        if (index < 0 || index >= tv::altinci::AlterSundryBaseItems().size()) return;
        r.sumPQty = index;
    } else {
        return;
    }
    // The cell's current text is passed with the changed row.
    SaveSundryRow(col, row, g.cell(col, row), r);
}

namespace {

// A number, but one outside the range of amounts.
bool IsNumberOutOfRange(const QString& text) {
    // Used only after a parse has failed, to choose between the range message and the not-a-number
    // message.
    long double value = 0;
    return !ReadAmount(text, &value);
}

}  // namespace

// Copies the stored row, replaces the edited field, and saves. Returning true accepts the text.
// The list columns are accepted here unchanged, because their change handler has already saved
// them.
bool Tfrm_AlterBid::advcg_SundryExpensesCellValidate(int col, int row, QString& text) {
    GridModel& g = advcg_SundryExpenses->grid();
    if (BlankRow(g, row)) return false;
    const QString name = g.column(col).name;
    AlterDetailRow r = SundryRowOf(row);
    auto refuse = [&](const QString& message) {
        tv::shell::ShowError(message, this);
        return false;
    };
    if (name == QLatin1String("qz_Rate")) {
        double rate = 0;
        if (!tv::altinci::ParseAlterRate(text, &rate))
            return refuse(IsNumberOutOfRange(QString(text).remove(u'%'))
                              ? AmountRangeText()
                              : QStringLiteral("요율은 숫자로 입력하십시오."));
        r.qty = rate;
    } else if (name == QLatin1String("AD_Name")) {
        r.name = text;
    } else if (name == QLatin1String("AD_Size")) {
        r.size = text;
    } else if (name == QLatin1String("AD_Unit")) {
        r.unit = text;
    } else if (name == QLatin1String("AD_Memo")) {
        r.memo = text;
    } else {
        // k is the cost column being edited. A value of 4 means the column is not a cost column.
        int k = 0;
        while (k < 4 && name != kAmountColumns[k][0]) ++k;
        if (k == 4) return true;  // the list columns save in their change handler
        double amount = 0;
        if (!tv::altinci::ParseAlterAmount(text, &amount))
            return refuse(IsNumberOutOfRange(text) ? AmountRangeText() : QStringLiteral("금액은 숫자로 입력하십시오."));
        // The cost is written to the field that matches k, in the order of kAmountColumns.
        double* costs[4] = {&r.mCost, &r.lCost, &r.eCost, &r.tCost};
        *costs[k] = amount;
    }
    if (!SaveSundryRow(col, row, text, r)) return false;
    // The edited cell shows what is stored, as the row's other cells already do.
    text = g.cell(col, row);
    return true;
}
