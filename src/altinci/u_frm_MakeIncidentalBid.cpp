/*
 * Runs the subcontract dialog, which has two pages. The first is a fixed 4 by 9 grid of captions
 * and values for the subcontract; the second shows the part's bill as a tree beside a split grid,
 * where quantities and prices for the chosen node are entered. CreateForNew stores a new
 * subcontract first, so both ways in work on an existing imCd_. Showing the dialog builds the tree
 * and the information grid once, and each show or later activation refills the three choice boxes
 * from text files. Closing goes through done(): it ends a pending edit, then FormClose stores the
 * information values or offers to drop a subcontract without rows. The dialog stays open when
 * either step fails.
 */
#include "altinci/u_frm_MakeIncidentalBid.h"

#include "data/AmountEntry.h"
#include "data/BillRow.h"
#include "data/ErrorText.h"
#include "data/OpenBid.h"
#include "data/altinci/IncidentalGrids.h"
#include "data/altinci/IncidentalStore.h"
#include "data/altinci/IncidentalView.h"
#include "data/u_SysLib.h"
#include "dialogs/FormWidgets.h"
#include "dialogs/u_SysLibGrid.h"
#include "platform/grid/GridView.h"
#include "platform/shell/Folders.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"
#include "platform/text/Cp949.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

using namespace tv::altinci;
using tv::data::IsGroupClass;
using tv::grid::GridModel;
using tv::grid::GridView;
using tv::shell::MsgAnswer;
using tv::shell::MsgButtons;
using tv::shell::MsgKind;

namespace {

// Cells of the information grid (column, row).
struct Cell {
    // The column comes first, then the row, in the order GridModel::setCell takes them here.
    int col, row;
};
// Captions sit in columns 0 and 2 and values in columns 1 and 3, across rows 0 to 8. kPartAmount
// and kContract share row 5, which is read-only.
constexpr Cell kCoName{3, 1}, kReprName{1, 2}, kLicKind{3, 2}, kParValue{1, 3}, kSelectMethod{3, 3}, kGongJong{1, 4},
    kUnit{3, 4}, kPartAmount{1, 5}, kContract{3, 5}, kProvided{1, 6}, kExcept{3, 6}, kRemark{1, 7}, kMemo{1, 8};

bool Is(int col, int row, Cell c) { return col == c.col && row == c.row; }

// The amount of an amount cell of the information grid; the refusal names its caption.
QString ReadInfoAmount(Cell c, const QString& text, long double* value) {
    // Any cell other than kParValue gets the excluded-material caption, and callers pass only
    // kParValue or kExcept. The returned refusal is empty when the amount was read.
    const QString name =
        Is(c.col, c.row, kParValue) ? QStringLiteral("시공능력평가액") : QStringLiteral("내역서외 관급자재금액");
    return tv::data::ReadEnteredAmount(name, text, value);
}

}  // namespace

Tfrm_MakeIncidentalBid* Tfrm_MakeIncidentalBid::CreateForNew(QWidget* owner, OpenBid& bid, long double partAmount,
                                                             const QString& bpCd) {
    // The new subcontract is stored before the dialog exists; FormClose may delete it again if the
    // dialog ends without rows.
    const QString im = InsertSubcontract(bid.dm, bpCd);
    return new Tfrm_MakeIncidentalBid(owner, bid, partAmount, im, bpCd);
}

Tfrm_MakeIncidentalBid* Tfrm_MakeIncidentalBid::CreateForEdit(QWidget* owner, OpenBid& bid, long double partAmount,
                                                              const QString& imCd, const QString& bpCd) {
    return new Tfrm_MakeIncidentalBid(owner, bid, partAmount, imCd, bpCd);
}

Tfrm_MakeIncidentalBid::Tfrm_MakeIncidentalBid(QWidget* owner, OpenBid& bid, long double partAmount,
                                               const QString& imCd, const QString& bpCd)
    : QDialog(owner), bid_(bid), command_(this, {&bid.dm.ADOConn}), partAmount_(partAmount), imCd_(imCd), bpCd_(bpCd) {
    setObjectName(QStringLiteral("frm_MakeIncidentalBid"));
    setWindowTitle(QStringLiteral("부대입찰 내역 만들기"));
    // Sizable: the split grid's columns need more room than the first size gives.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(844, 618);
    resize(844, 618);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    sbtn_Close = new QToolButton(this);
    sbtn_Close->setObjectName(QStringLiteral("sbtn_Close"));
    sbtn_Close->setText(QStringLiteral("닫기"));
    bar->addWidget(sbtn_Close);
    bar->addSpacing(2);
    layout->addLayout(bar);
    // done is overridden below, so this button runs FormClose and the close can be refused.
    connect(sbtn_Close, &QToolButton::clicked, this, [this] { done(kClosed); });

    pgc_Main = new QTabWidget(this);
    layout->addWidget(pgc_Main, 1);

    // Page "부대입찰 기초정보".
    advcg_InciInfo = new GridView;
    advcg_InciInfo->setObjectName(QStringLiteral("advcg_InciInfo"));
    pgc_Main->addTab(advcg_InciInfo, QStringLiteral("부대입찰 기초정보"));
    GridModel& info = advcg_InciInfo->grid();
    info.setColumns({tv::grid::ColumnSpec(QStringLiteral("c0"), {}, 110, Qt::AlignRight),
                     tv::grid::ColumnSpec(QStringLiteral("c1"), {}, 195, Qt::AlignLeft, {}, true),
                     tv::grid::ColumnSpec(QStringLiteral("c2"), {}, 110, Qt::AlignRight),
                     tv::grid::ColumnSpec(QStringLiteral("c3"), {}, 195, Qt::AlignLeft, {}, true)});
    // There are nine rows and no fixed rows, so the captions are ordinary cells that onCanEdit
    // keeps out of editing.
    info.setRowCount(9);
    info.setFixedRows(0);
    advcg_InciInfo->setDefaultRowHeight(40);
    info.onCanEdit = [](int col, int row) {
        // Columns 0 and 2 are captions. Row 0 holds the notice code and bid name, and row 5 the
        // part and contract amounts, none of which are typed.
        if (col == 0 || col == 2 || row == 0 || row == 5) return false;
        // (1,1) is the closing date, and kProvided is computed from the data.
        if (Is(col, row, {1, 1}) || Is(col, row, kProvided)) return false;
        // These three cells are changed through their combo boxes, which write into the cells.
        if (Is(col, row, kLicKind) || Is(col, row, kSelectMethod) || Is(col, row, kGongJong)) return false;
        return true;
    };
    // Only the two amount cells are checked. amountRefused_ records the outcome so that done() can
    // see a refusal raised by the edit its setFocus ends.
    info.onValidate = [this](int col, int row, QString& text) {
        if (!Is(col, row, kParValue) && !Is(col, row, kExcept)) return true;
        long double value = 0;
        const QString refused = ReadInfoAmount({col, row}, text, &value);
        amountRefused_ = !refused.isEmpty();
        if (amountRefused_) {
            tv::shell::ShowError(refused, this);
            advcg_InciInfo->grid().keepEntry(col, row, text);  // kept for correction
            return false;
        }
        // An accepted amount is rewritten in FormatAmount's form.
        text = FormatAmount(value);
        return true;
    };
    info.onCellStyle = [](int col, int, tv::grid::CellStyle& style) {
        if (col == 2) style.bold = true;
    };
    cb_LicKind2 = new QComboBox;
    cb_SelectMethod2 = new QComboBox;
    cb_GongJong2 = new QComboBox;
    const std::pair<QComboBox*, Cell> lists[] = {
        {cb_LicKind2, kLicKind}, {cb_SelectMethod2, kSelectMethod}, {cb_GongJong2, kGongJong}};
    for (const auto& [box, cell] : lists) {
        box->setEditable(true);
        // The cell is copied into c so the lambda can capture a plain value, because a C++17
        // lambda cannot capture a structured binding.
        const Cell c = cell;
        connect(box, &QComboBox::currentTextChanged, this,
                [this, c](const QString& text) { advcg_InciInfo->grid().setCell(c.col, c.row, text); });
    }

    // Page "부대입찰 내역정보".
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* split = new QSplitter(page);
    tv_Main = new QTreeWidget(split);
    tv_Main->setObjectName(QStringLiteral("tv_Main"));
    tv_Main->setHeaderHidden(true);
    advcg_BidDetail = new GridView(split);
    advcg_BidDetail->setObjectName(QStringLiteral("advcg_BidDetail"));
    split->setStretchFactor(1, 1);
    pageLayout->addWidget(split, 1);
    auto* provRow = new QHBoxLayout;
    // The hint is visible only while the box is checked, and double-clicks toggle rows only while
    // it is checked.
    cb_ProvCheck = new QCheckBox(QStringLiteral("더블클릭으로 사급자재 설정"), page);
    lbl_ProvHint = new QLabel(QStringLiteral("내역을 더블클릭해서 사급자재로 설정할 수 있습니다."), page);
    lbl_ProvHint->setVisible(false);
    provRow->addWidget(cb_ProvCheck);
    provRow->addWidget(lbl_ProvHint, 1);
    pageLayout->addLayout(provRow);
    connect(cb_ProvCheck, &QCheckBox::toggled, lbl_ProvHint, &QLabel::setVisible);
    pgc_Main->addTab(page, QStringLiteral("부대입찰 내역정보"));
    // Returning to the information page refreshes the amounts that the split page changes.
    connect(pgc_Main, &QTabWidget::currentChanged, this, &Tfrm_MakeIncidentalBid::pgc_MainChange);

    GridModel& g = advcg_BidDetail->grid();
    SetupSplitGrid(g);
    // The lambdas hold &g, which is the grid of advcg_BidDetail, a child of this dialog.
    g.onCanEdit = [&g](int col, int row) { return SplitCellEditable(g, col, row); };
    g.onValidate = [this](int col, int row, QString& text) { return advcg_BidDetailCellValidate(col, row, text); };
    g.onRowStyle = [&g](int row, tv::grid::RowStyle& style) {
        const RowLook look = SplitLook(g, row);
        style.bold = look.bold;
        style.fontColor = ToneColour(look.tone);
    };
    // Unlike the window's detail grid, this grid shows the ratio on every row.
    g.onRowChanging = [this, &g](int oldRow, int newRow) {
        HighlightGridRow(g, oldRow, newRow, kHighlight);
        stb_Panel1->setText(QStringLiteral("하도급비율:") + g.cell(QStringLiteral("qz_Ratio"), newRow));
    };
    {
        // Wide enough for the split grid's columns beside the tree, where the screen has room.
        constexpr int kTree = 200;
        for (int c = 0; c < g.columnCount(); ++c) advcg_BidDetail->widenToContent(c);  // headings whole
        // The needed width is the scroll bar plus 4 plus every column; a 17-pixel bar and 900 of
        // columns give 921 beside the 200-pixel tree.
        int columns = advcg_BidDetail->verticalScrollBar()->sizeHint().width() + 4;
        for (int c = 0; c < g.columnCount(); ++c) columns += std::max(0, g.columnWidth(c));
        split->setSizes({kTree, columns});
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const int room = screen ? screen->availableGeometry().width() - 16 : width();
        // The upper bound std::max(width(), room) is never below the lower bound. With columns of
        // 921 the wish is 200 + 921 + 24 = 1145; a 1920-wide screen gives a room of 1904, so 1145
        // is used. Smaller wishes stay at 844.
        resize(std::clamp(kTree + columns + 24, width(), std::max(width(), room)), height());
    }
    // advcg_BidDetailKeyPress returns true only after showing its warning.
    advcg_BidDetail->onKeyPress = [this](QKeyEvent* e) { return advcg_BidDetailKeyPress(e); };
    connect(advcg_BidDetail, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { advcg_BidDetailDblClick(index.row()); });
    // Changing the tree selection reloads the split grid; LoadInciTree blocks this signal while it
    // rebuilds.
    connect(tv_Main, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { tv_MainChange(item); });

    auto* status = new QStatusBar(this);
    stb_Panel0 = new QLabel(status);
    stb_Panel1 = new QLabel(status);
    status->addWidget(stb_Panel0, 1);
    status->addWidget(stb_Panel1, 1);
    layout->addWidget(status);
}

void Tfrm_MakeIncidentalBid::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The tree is built only while it is empty, so a second show keeps it and its selection.
    // LoadInciInfo fills the grid once and refreshes the choice lists on every show.
    if (tv_Main->topLevelItemCount() == 0) LoadInciTree();
    LoadInciInfo();
}

void Tfrm_MakeIncidentalBid::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // infoLoaded_ keeps this from running before the boxes are placed in the grid; after that,
    // every activation rereads the three files.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && infoLoaded_) LoadChoiceLists();
}

void Tfrm_MakeIncidentalBid::LoadInciTree() {
    command_.Run([&] {
        // Each node's parent is an index into the earlier nodes (negative for a top-level node).
        // The code needs parents to come first, so items[parent] already exists.
        const std::vector<InciTreeNode> nodes = tv::altinci::LoadInciTree(bid_.dm, bpCd_);
        std::vector<QTreeWidgetItem*> items;
        // Signals are blocked so that clearing and rebuilding the tree do not run tv_MainChange
        // for the passing current items.
        const QSignalBlocker block(tv_Main);
        tv_Main->clear();
        for (const InciTreeNode& n : nodes) {
            auto* item = n.parent < 0 ? new QTreeWidgetItem(tv_Main) : new QTreeWidgetItem(items[size_t(n.parent)]);
            item->setText(0, n.text);
            // UserRole holds the detail code that SelectNode and tv_MainChange match on; UserRole
            // + 1 holds the node class that marks the sundry node.
            item->setData(0, Qt::UserRole, n.detailCd);
            item->setData(0, Qt::UserRole + 1, n.nodeClass);
            items.push_back(item);
        }
        tv_Main->expandAll();
    });
}

void Tfrm_MakeIncidentalBid::LoadInciInfo() {
    // infoLoaded_ is set before loading, so a failed LoadMaster is not tried again on the next
    // show.
    if (!infoLoaded_) {
        infoLoaded_ = true;
        GridModel& g = advcg_InciInfo->grid();
        const std::pair<Cell, const char16_t*> captions[] = {
            {{0, 0}, u"입찰공고코드"},   {{2, 0}, u"       공사명칭(입찰공고명칭)"},
            {{0, 1}, u"입찰마감일"},     {{2, 1}, u"하수급업체명"},
            {{0, 2}, u"업체대표자"},     {{2, 2}, u"면허종류"},
            {{0, 3}, u"시공능력평가액"}, {{2, 3}, u"선정방법"},
            {{0, 4}, u"공사종류"},       {{2, 4}, u"물량"},
            {{0, 5}, u"입찰금액"},       {{2, 5}, u"계약금액"},
            {{0, 6}, u"지급자재금액"},   {{2, 6}, u"       내역서외 관급자재금액"},
            {{0, 7}, u"비고"},           {{0, 8}, u"메모\n      (내역서외\n 관급자재내역)"}};
        for (const auto& [c, text] : captions) g.setCell(c.col, c.row, QString::fromUtf16(text));
        // Captions whole, the memo's three lines included.
        for (int col : {0, 2}) advcg_InciInfo->widenToContent(col);
        for (int row = 0; row < g.rowCount(); ++row)
            advcg_InciInfo->setRowHeight(row, advcg_InciInfo->contentHeight(row));
        // The remark and memo value cells are merged starting at (1,7) and (1,8).
        g.mergeCells(1, 7, 3, 1);
        g.mergeCells(1, 8, 3, 1);
        g.setCell(1, 0, bid_.info.BidNotiCd);
        g.setCell(3, 0, bid_.info.BidName);
        // The yyyy-M-d format writes the month and day without leading zeros.
        g.setCell(1, 1, bid_.info.BidCloseDate.toString(QStringLiteral("yyyy-M-d")));
        g.setCell(kPartAmount.col, kPartAmount.row, FormatAmount(partAmount_));
        command_.Run([&] {
            const MasterValues m = LoadMaster(bid_.dm, imCd_);
            g.setCell(kCoName.col, kCoName.row, m.coName);
            g.setCell(kReprName.col, kReprName.row, m.reprName);
            g.setCell(kLicKind.col, kLicKind.row, m.licKind);
            g.setCell(kParValue.col, kParValue.row, FormatWon(m.parValue));
            g.setCell(kSelectMethod.col, kSelectMethod.row, m.selectMethod);
            g.setCell(kGongJong.col, kGongJong.row, m.gongJong);
            g.setCell(kUnit.col, kUnit.row, m.unit);
            // The contract and provided amounts come from their own calls on imCd_, not from m.
            g.setCell(kContract.col, kContract.row, FormatWon(ContractAmount(bid_.dm, imCd_)));
            g.setCell(kProvided.col, kProvided.row, FormatWon(ProvidedAmount(bid_.dm, imCd_)));
            g.setCell(kExcept.col, kExcept.row, FormatWon(m.exceptMoney));
            g.setCell(kRemark.col, kRemark.row, m.remark);
            g.setCell(kMemo.col, kMemo.row, m.memo);
        });
        const std::pair<QComboBox*, Cell> lists[] = {
            {cb_LicKind2, kLicKind}, {cb_SelectMethod2, kSelectMethod}, {cb_GongJong2, kGongJong}};
        for (const auto& [box, cell] : lists) {
            // The cell is read before the box is placed and written back afterwards, so it keeps
            // the stored text under the box.
            const QString kept = g.cell(cell.col, cell.row);
            advcg_InciInfo->setIndexWidget(g.index(cell.row, cell.col), box);
            g.setCell(cell.col, cell.row, kept);
        }
    }
    LoadChoiceLists();
}

// The three lists from the program's Data folder; the cells keep their texts.
void Tfrm_MakeIncidentalBid::LoadChoiceLists() {
    GridModel& g = advcg_InciInfo->grid();
    const QString folder = tv::shell::ProgramFolder() + QStringLiteral("/Data/");
    const std::tuple<QComboBox*, Cell, const char*> lists[] = {{cb_LicKind2, kLicKind, "LicKind.txt"},
                                                               {cb_SelectMethod2, kSelectMethod, "SelectMethod.txt"},
                                                               {cb_GongJong2, kGongJong, "GongJong.txt"}};
    for (const auto& [box, cell, file] : lists) {
        const QString kept = g.cell(cell.col, cell.row);
        // Signals are blocked so that clear() and setCurrentText do not emit currentTextChanged
        // and overwrite the cell; the text read above stays the value.
        const QSignalBlocker block(box);
        box->clear();
        QString text;
        if (!tv::text::ReadTextFile(folder + QLatin1String(file), &text)) {
            // Told once: the box itself deactivates the dialog and its end activates it again.
            if (!missing_.contains(QLatin1String(file))) {
                missing_.insert(QLatin1String(file));
                tv::shell::ShowError(
                    tv::data::ErrorLead() + folder + QLatin1String(file) + QStringLiteral(" 파일을 읽을 수 없습니다."),
                    this);
            }
            continue;
        }
        QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        box->addItems(lines);
        // The box is editable, so a text that is not in the list is still shown.
        box->setCurrentText(kept);
    }
}

// The walk is pre-order over the whole tree. The sundry node matches by its class when detailCd is
// kSundryNode, and any other node by its detail code. The first match becomes current, which
// reloads the split grid through currentItemChanged.
bool Tfrm_MakeIncidentalBid::SelectNode(const QString& detailCd) {
    for (QTreeWidgetItemIterator it(tv_Main); *it; ++it) {
        const bool sundry = (*it)->data(0, Qt::UserRole + 1).toString() == kSundryNode;
        if ((sundry && detailCd == kSundryNode) || (*it)->data(0, Qt::UserRole).toString() == detailCd) {
            tv_Main->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void Tfrm_MakeIncidentalBid::tv_MainChange(QTreeWidgetItem* item) {
    if (!item) return;
    const bool sundry = item->data(0, Qt::UserRole + 1).toString() == kSundryNode;
    // node_ holds kSundryNode for the sundry node and the detail code for any other node.
    node_ = sundry ? kSundryNode : item->data(0, Qt::UserRole).toString();
    GridModel& g = advcg_BidDetail->grid();
    command_.Run([&] {
        const int n = LoadSplitGrid(bid_.dm, g, bpCd_, imCd_, node_);
        stb_Panel0->setText(QStringLiteral("갯수:") + QString::number(n));
        AutoSizeGridColumns(*advcg_BidDetail);
        // Row 3 is selected only when the grid has that row.
        if (g.rowCount() > 3) g.setCurrentRow(3);
    });
}

void Tfrm_MakeIncidentalBid::pgc_MainChange(int page) {
    // Only the information page, page 0, is refreshed, because entries on the split page change
    // the contract and provided amounts.
    if (page != 0) return;
    command_.Run([&] {
        GridModel& g = advcg_InciInfo->grid();
        g.setCell(kContract.col, kContract.row, FormatFloatMask(ContractAmount(bid_.dm, imCd_), 0, 4, false));
        g.setCell(kProvided.col, kProvided.row, FormatFloatMask(ProvidedAmount(bid_.dm, imCd_), 0, 4, false));
    });
}

bool Tfrm_MakeIncidentalBid::advcg_BidDetailCellValidate(int col, int row, QString& text) {
    GridModel& g = advcg_BidDetail->grid();
    const QString name = g.column(col).name;
    // The Enter call is chosen by column: quantity or displayed price. Any other column is
    // accepted unchanged.
    std::function<EntryResult()> enter;
    if (name == QLatin1String("qz_Qty"))
        enter = [&] { return EnterSplitQuantity(bid_.dm, g, bpCd_, imCd_, row, text); };
    else if (name == QLatin1String("qz_DspTPrice"))
        enter = [&] { return EnterSplitPrice(bid_.dm, g, bpCd_, imCd_, row, text); };
    else
        return true;
    // A refused or failed entry leaves the ratio panel as it was.
    if (!command_.WriteRuleEntry(g, col, row, text, enter)) return false;
    stb_Panel1->setText(QStringLiteral("하도급비율:") + g.cell(QStringLiteral("qz_Ratio"), row));
    return true;
}

bool Tfrm_MakeIncidentalBid::advcg_BidDetailKeyPress(QKeyEvent* event) {
    GridModel& g = advcg_BidDetail->grid();
    const int row = g.currentRow();
    // Only a digit typed into qz_DspTPrice on a non-group row whose ID_Qty is not above 0 is
    // stopped; every other key passes on with false.
    if (row < 0 || g.currentColumn() != g.columnIndex(QStringLiteral("qz_DspTPrice"))) return false;
    if (event->text().isEmpty() || !event->text().at(0).isDigit()) return false;
    if (IsGroupClass(g.cell(QStringLiteral("BD_Class"), row))) return false;
    if (ToFloat(g.cell(QStringLiteral("ID_Qty"), row)) > 0) return false;
    ShowMessageBox(this, MsgKind::Warning,
                   QStringLiteral("물량 분기를 하지 않으셨습니다.\n물량 분기를 먼저 하신후 단가를 입력하십시요"));
    // Returning true means the key is taken, so the digit does not reach the cell.
    return true;
}

void Tfrm_MakeIncidentalBid::advcg_BidDetailDblClick(int row) {
    if (!cb_ProvCheck->isChecked()) return;
    command_.Write([&] {
        // The viewport is repainted only when ToggleProvidedRow reports a change.
        if (ToggleProvidedRow(bid_.dm, advcg_BidDetail->grid(), bpCd_, imCd_, row))
            advcg_BidDetail->viewport()->update();
    });
}

// Stores the subcontract's values, or drops a subcontract without rows when the user says so.
// False when that could not be done (the dialog then keeps what was typed).
bool Tfrm_MakeIncidentalBid::FormClose() {
    bool hasRows = false;
    // A failed read returns false, so the dialog stays open.
    if (!command_.Run([&] { hasRows = HasNonSundryRows(bid_.dm, imCd_); })) return false;
    if (hasRows) {
        const GridModel& g = advcg_InciInfo->grid();
        auto text = [&g](Cell c) { return g.cell(c.col, c.row); };
        // A figure shown as "Error~!!" is no amount: the close is refused rather than storing 0.
        long double amounts[2] = {};
        // When k is 0 the loop reads kParValue, and when it is 1 it reads kExcept; the first
        // refusal is shown and stops the close.
        for (int k = 0; k < 2; ++k) {
            const Cell c = k == 0 ? kParValue : kExcept;
            if (const QString refused = ReadInfoAmount(c, text(c), &amounts[k]); !refused.isEmpty()) {
                tv::shell::ShowError(refused, this);
                return false;
            }
        }
        MasterValues m;
        m.imCd = imCd_;
        m.bpCd = bpCd_;
        m.coName = text(kCoName);
        m.reprName = text(kReprName);
        m.licKind = text(kLicKind);
        // The amounts are stored as double, narrowed from the long double values read above.
        m.parValue = double(amounts[0]);
        m.selectMethod = text(kSelectMethod);
        m.gongJong = text(kGongJong);
        m.unit = text(kUnit);
        m.exceptMoney = double(amounts[1]);
        m.remark = text(kRemark);
        m.memo = text(kMemo);
        // The dialog closes only when the save is stored.
        return command_.Write([&] { SaveMaster(bid_.dm, m); });
    }
    const MsgAnswer a =
        ShowMessageBox(this, MsgKind::Question, DeleteUnlistedQuestion(QStringLiteral("부대입찰 내역이 없습니다.")),
                       MsgButtons::YesNo);
    // No keeps the subcontract without rows and lets the dialog close; Yes closes it only when the
    // delete is stored.
    return a != MsgAnswer::Yes || command_.Write([&] { DeleteSubcontract(bid_.dm, imCd_); });
}

void Tfrm_MakeIncidentalBid::done(int result) {
    // A call made while another close is in progress returns at once.
    if (closing_) return;
    bool close = false;
    {
        // QScopedValueRollback resets closing_ when this block ends, before QDialog::done runs.
        const QScopedValueRollback closing(closing_, true);
        // The flag is cleared before the focus move. If ending the edit runs onValidate on a bad
        // amount, the flag is set again and FormClose is skipped.
        amountRefused_ = false;
        advcg_InciInfo->setFocus();  // ends an edit in progress
        close = !amountRefused_ && FormClose();
        // The entry is marked as not stored exactly when the dialog stays open.
        tv::shell::SetEntryNotStored(*this, !close);
    }
    // The result passed in reaches QDialog::done only after FormClose succeeded.
    if (close) QDialog::done(result);
}
