/*
 * Merges unit prices from an older bid file into the bid open on the data module, in a dialog with
 * the open bid on the left ("Main Bid") and the chosen file on the right ("Sub Bid"). Choosing a
 * part on either side reloads that side's detail rows and matches the older rows against the open
 * ones. Matched older rows get a ticked check box and a tinted row. "단가갱신" copies the prices of
 * the ticked rows into the open rows in memory. "저장" writes them with a whole-bid recalculation in
 * one transaction, and closing recalculates again before releasing the older file. With "따라가기"
 * checked, the side that last took focus drags the other side to the same part or detail code.
 */
#include "bill/u_frm_MergeBid.h"

#include "data/BillRow.h"
#include "data/ErrorText.h"
#include "data/RowChecks.h"

#include "data/OpenBid.h"
#include "data/u_SysLib.h"
#include "dialogs/WindowRegistry.h"
#include "dialogs/u_SysLibGrid.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/grid/RowColours.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>

using tv::bill::MergeGeneration;
using tv::bill::MergePart;
using tv::bill::MergeRow;
using tv::data::IsGroupClass;
using tv::grid::ColumnSpec;
using tv::grid::GridView;

namespace {

// Row highlight, the tint of older rows that have a match, and the backgrounds of the open and
// older halves.
const QColor kHighlight = tv::grid::HighlightColour();
const QColor kMatched(255, 201, 147);
const QColor kOpenColour(194, 219, 245);
const QColor kOldColour(255, 214, 172);

// The eight price and amount columns. Index k means the same column here, in the detail headers,
// in MergeRow::values and in ValueText(k, …), so all four must keep this order.
const char* const kValueColumns[8] = {"BD_MPrice", "BD_LPrice", "BD_EPrice", "BD_TPrice",
                                      "BD_MCost",  "BD_LCost",  "BD_ECost",  "BD_TCost"};

// Builds one half of the dialog: a panel filled with `colour`, a centred title, and a vertical
// splitter with `part` above `detail`. The splitter takes both grids as its children.
QWidget* TitledHalf(const QString& name, const QString& title, const QColor& colour, GridView* part, GridView* detail,
                    QWidget* parent) {
    auto* half = new QWidget(parent);
    half->setObjectName(name);
    half->setAutoFillBackground(true);
    QPalette pal = half->palette();
    pal.setColor(QPalette::Window, colour);
    half->setPalette(pal);
    auto* box = new QVBoxLayout(half);
    box->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, half);
    label->setAlignment(Qt::AlignCenter);
    box->addWidget(label);
    auto* split = new QSplitter(Qt::Vertical, half);
    split->addWidget(part);
    split->addWidget(detail);
    // Extra height goes to the detail grid; the part grid keeps its size.
    split->setStretchFactor(1, 1);
    box->addWidget(split, 1);
    return half;
}

}  // namespace

// The grids are configured before they are placed. SetupDetailGrid reads generation_, so
// generation_ must already be initialised here, which the member order guarantees.
Tfrm_MergeBid::Tfrm_MergeBid(QWidget* owner, OpenBid& bid, const MergeGeneration& generation)
    : QDialog(owner), bid_(bid), command_(this, {&bid.dm.ADOConn}, QString()), generation_(generation) {
    setWindowTitle(QStringLiteral("Bid Data 병합"));
    resize(964, 589);

    auto* top = new QHBoxLayout;
    sbtn_OpenOldBid = new QPushButton(QStringLiteral("불러오기"), this);
    sbtn_Save = new QPushButton(QStringLiteral("저장"), this);
    sbtn_UpdatePrice = new QPushButton(QStringLiteral("단가갱신"), this);
    cb_Sync = new QCheckBox(QStringLiteral("따라가기"), this);
    auto* label1 =
        new QLabel(QStringLiteral("* 병합작업 화면을 닫으면 기존에 작업중이던 작업화면은 모두 닫힙니다."), this);
    label1->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
    sbtn_Close = new QPushButton(QStringLiteral("닫기"), this);
    sbtn_OpenOldBid->setObjectName(QStringLiteral("sbtn_OpenOldBid"));
    sbtn_Save->setObjectName(QStringLiteral("sbtn_Save"));
    sbtn_UpdatePrice->setObjectName(QStringLiteral("sbtn_UpdatePrice"));
    sbtn_Close->setObjectName(QStringLiteral("sbtn_Close"));
    cb_Sync->setObjectName(QStringLiteral("cb_Sync"));
    // Keeps these buttons from becoming the dialog's default button, so Enter pressed in a grid
    // does not click one of them.
    for (QPushButton* b : {sbtn_OpenOldBid, sbtn_Save, sbtn_UpdatePrice, sbtn_Close}) b->setAutoDefault(false);
    // Save becomes available only after "단가갱신" has copied prices into the open rows.
    sbtn_Save->setEnabled(false);
    top->addWidget(sbtn_OpenOldBid);
    top->addWidget(sbtn_Save);
    top->addWidget(sbtn_UpdatePrice);
    top->addWidget(cb_Sync);
    top->addWidget(label1, 1);
    top->addWidget(sbtn_Close);
    top->addSpacing(10);

    advcg_BidPart1 = new GridView;
    advcg_BidDetail1 = new GridView;
    advcg_BidPart2 = new GridView;
    advcg_BidDetail2 = new GridView;
    advcg_BidPart1->setObjectName(QStringLiteral("advcg_BidPart1"));
    advcg_BidDetail1->setObjectName(QStringLiteral("advcg_BidDetail1"));
    advcg_BidPart2->setObjectName(QStringLiteral("advcg_BidPart2"));
    advcg_BidDetail2->setObjectName(QStringLiteral("advcg_BidDetail2"));
    SetupPartGrid(*advcg_BidPart1);
    SetupPartGrid(*advcg_BidPart2);
    SetupDetailGrid(*advcg_BidDetail1, false);
    SetupDetailGrid(*advcg_BidDetail2, true);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    pnl_Bid1 = TitledHalf(QStringLiteral("pnl_Bid1"), QStringLiteral("Main Bid"), kOpenColour, advcg_BidPart1,
                          advcg_BidDetail1, splitter);
    pnl_Bid2 = TitledHalf(QStringLiteral("pnl_Bid2"), QStringLiteral("Sub Bid"), kOldColour, advcg_BidPart2,
                          advcg_BidDetail2, splitter);
    splitter->addWidget(pnl_Bid1);
    splitter->addWidget(pnl_Bid2);
    splitter->setSizes({482, 482});

    stb_Main = new QStatusBar(this);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(top);
    main->addWidget(splitter, 1);
    main->addWidget(stb_Main);

    // The filter records which half last took focus (tag1_/tag2_). Only that half may drive the
    // other when following is on.
    for (GridView* v : {advcg_BidPart1, advcg_BidDetail1, advcg_BidPart2, advcg_BidDetail2})
        v->installEventFilter(this);

    connect(sbtn_OpenOldBid, &QPushButton::clicked, this, [this] { sbtn_OpenOldBidClick(); });
    connect(sbtn_UpdatePrice, &QPushButton::clicked, this, [this] { sbtn_UpdatePriceClick(); });
    connect(sbtn_Save, &QPushButton::clicked, this, [this] { sbtn_SaveClick(); });
    connect(sbtn_Close, &QPushButton::clicked, this, [this] { sbtn_CloseClick(); });

    // A new open part reloads its rows and rematches the older rows against them.
    advcg_BidPart1->grid().onRowChanging = [this](int oldRow, int newRow) {
        auto& g = advcg_BidPart1->grid();
        const QString cd = g.cell(QStringLiteral("BP_Cd"), newRow);
        // Following runs only when the change came from this side. The other side's own handler
        // sees a zero tag and does not follow back, so the two sides cannot bounce between each
        // other.
        if (cb_Sync->isChecked() && tag1_ == 1) Follow(*advcg_BidPart2, QStringLiteral("BP_Cd"), cd);
        LoadOpenDetails(cd);
        HighlightGridRow(*advcg_BidPart1, oldRow, newRow, kHighlight);
        MatchOldBidRows();
        // LoadOpenDetails has just replaced openRows_ with fresh rows, so any prices copied before
        // are gone and there is nothing to save.
        sbtn_Save->setEnabled(false);
    };
    advcg_BidPart2->grid().onRowChanging = [this](int oldRow, int newRow) {
        auto& g = advcg_BidPart2->grid();
        const QString cd = g.cell(QStringLiteral("BP_Cd"), newRow);
        if (cb_Sync->isChecked() && tag2_ == 1) Follow(*advcg_BidPart1, QStringLiteral("BP_Cd"), cd);
        LoadOldDetails(cd);
        MatchOldBidRows();
        HighlightGridRow(*advcg_BidPart2, oldRow, newRow, kHighlight);
    };
    // Moves the other detail grid to the row with the same BD_DetailCd. This happens only when
    // following is on, `from` is the focused side, and both part grids currently show the same
    // part code.
    auto followDetail = [this](GridView& from, GridView& to, int tag, int row) {
        if (!cb_Sync->isChecked() || tag != 1) return;
        const QString p1 = advcg_BidPart1->grid().cell(QStringLiteral("BP_Cd"), advcg_BidPart1->grid().currentRow());
        const QString p2 = advcg_BidPart2->grid().cell(QStringLiteral("BP_Cd"), advcg_BidPart2->grid().currentRow());
        // Detail codes are compared only within one part. When the parts differ, a matching code
        // would point at an unrelated row.
        if (p1 != p2) return;
        Follow(to, QStringLiteral("BD_DetailCd"), from.grid().cell(QStringLiteral("BD_DetailCd"), row));
    };
    advcg_BidDetail1->grid().onRowChanging = [this, followDetail](int, int row) {
        followDetail(*advcg_BidDetail1, *advcg_BidDetail2, tag1_, row);
    };
    advcg_BidDetail2->grid().onRowChanging = [this, followDetail](int, int row) {
        followDetail(*advcg_BidDetail2, *advcg_BidDetail1, tag2_, row);
    };
}

Tfrm_MergeBid::~Tfrm_MergeBid() = default;

// Part grid layout: a header row and one blank data row until parts are shown. Each column given
// width 0 holds data for code only and is hidden.
void Tfrm_MergeBid::SetupPartGrid(GridView& view) {
    const Qt::Alignment centre = Qt::AlignHCenter;
    std::vector<ColumnSpec> cols = {
        {QString(), QString(), 14},
        {QStringLiteral("BP_Cd"), QStringLiteral("부분코드"), 0},
        {QStringLiteral("qz_PartName"), QStringLiteral("부문")},
        {QStringLiteral("BP_Name"), QStringLiteral("부분명칭"), 160},
        {QStringLiteral("BP_Alter1YN"), QStringLiteral("대안가능"), 64, centre},
        {QStringLiteral("BP_Alter2YN"), QStringLiteral("대안존재"), 64, centre},
        {QStringLiteral("BP_ChgrName"), QStringLiteral("담당자 이름")},
        {QStringLiteral("BP_ChgrTel"), QStringLiteral("담당자 연락처")},
        {QStringLiteral("BP_Level"), QStringLiteral("집계레벨"), 0},
        {QStringLiteral("BP_Memo"), QStringLiteral("메모")},
    };
    auto& g = view.grid();
    g.setColumns(std::move(cols));
    g.setFixedRows(1);
    g.setRowCount(2);
    for (int c = 0; c < g.columnCount(); ++c)
        if (g.column(c).width == 0) g.hideColumn(c);
}

// Detail grid layout. The older grid (`older` true) gets a check column "갱신" after the six hidden
// code columns and hides its memo column. BD_ACode is added only for generations that read it.
void Tfrm_MergeBid::SetupDetailGrid(GridView& view, bool older) {
    const Qt::Alignment right = Qt::AlignRight;
    const bool acode = generation_.readsACode;
    std::vector<ColumnSpec> cols = {
        {QStringLiteral("BD_DetailCd"), QStringLiteral("상세코드"), 0},
        {QStringLiteral("BP_Cd"), QStringLiteral("부분코드"), 0},
        {QStringLiteral("BD_PCd"), QStringLiteral("부모코드"), 0},
        {QStringLiteral("BD_Class"), QStringLiteral("공종/내역구분"), 0},
        {QStringLiteral("BD_Kind"), QStringLiteral("종류"), 0},
        {QStringLiteral("BD_SundryPos"), QStringLiteral("잡비위치"), 0},
    };
    if (older)
        cols.emplace_back(QStringLiteral("qz_Check"), QStringLiteral("갱신"), 30, Qt::AlignHCenter, QColor(), false,
                          false, tv::grid::ColumnKind::Check);
    cols.emplace_back(QStringLiteral("BD_Level"), QStringLiteral("lv"), 30, Qt::AlignHCenter);
    cols.emplace_back(QStringLiteral("BD_Name"), QStringLiteral("명칭"), 160);
    cols.emplace_back(QStringLiteral("BD_Size"), QStringLiteral("규격"), 100);
    cols.emplace_back(QStringLiteral("BD_Unit"), QStringLiteral("단위"), 40);
    const auto number = tv::grid::ColumnKind::Number;
    cols.emplace_back(QStringLiteral("BD_Qty"), QStringLiteral("수량"), 64, right, QColor(), false, false, number);
    const char* const headers[8] = {"재료비단가", "노무비단가", "경비단가", "합계단가",
                                    "재료비",     "노무비",     "경비",     "합계"};
    for (int k = 0; k < 8; ++k)
        cols.emplace_back(QLatin1String(kValueColumns[k]), QString::fromUtf8(headers[k]), 72, right, QColor(), false,
                          false, number);
    // A width of 0 makes the loop below hide the memo on the older side.
    cols.emplace_back(QStringLiteral("BD_Memo"), QStringLiteral("메모"), older ? 0 : 80);
    // qz_ExistRowIndex holds the match text that MatchOldBidRows writes; the row style tints any
    // older row where it is not empty.
    cols.emplace_back(QStringLiteral("qz_ExistRowIndex"), QString(), 0);
    if (acode) cols.emplace_back(QStringLiteral("BD_ACode"), QString(), 0);
    auto& g = view.grid();
    g.setColumns(std::move(cols));
    g.setFixedRows(1);
    g.setRowCount(2);
    for (int c = 0; c < g.columnCount(); ++c)
        if (g.column(c).width == 0) g.hideColumn(c);
    // The same for each cell of a row: asked once per row where columns are sized; the columns
    // are found once.
    const int cls = g.columnIndex(QStringLiteral("BD_Class")),
              exist = g.columnIndex(QStringLiteral("qz_ExistRowIndex"));
    // Group-class rows are drawn bold on both sides. On the older side, rows with a match also get
    // the matched tint. The lambda holds a reference to the grid owned by `view`.
    g.onRowStyle = [&g, older, cls, exist](int row, tv::grid::RowStyle& style) {
        if (IsGroupClass(g.cellView(cls, row))) style.bold = true;
        if (older && !g.cellView(exist, row).isEmpty()) style.background = kMatched;
    };
}

// Setting the row count to 1 first drops every data row. Going back to 2 leaves one blank row
// under the header, which is what an empty list shows.
void Tfrm_MergeBid::ShowParts(GridView& view, const std::vector<MergePart>& parts) {
    auto& g = view.grid();
    g.setRowCount(1);
    g.setRowCount(2);
    if (parts.empty()) return;
    // Row r shows parts[r-1]. Row 1 is highlighted after filling.
    g.setRowCount(int(parts.size()) + 1);
    for (size_t i = 0; i < parts.size(); ++i) {
        const int r = int(i) + 1;
        const MergePart& p = parts[i];
        g.setCell(QStringLiteral("BP_Cd"), r, p.bpCd);
        g.setCell(QStringLiteral("qz_PartName"), r, p.partName);
        g.setCell(QStringLiteral("BP_Name"), r, p.name);
        g.setCell(QStringLiteral("BP_Alter1YN"), r, p.alterYN);
        g.setCell(QStringLiteral("BP_ChgrName"), r, p.chgrName);
        g.setCell(QStringLiteral("BP_ChgrTel"), r, p.chgrTel);
        g.setCell(QStringLiteral("BP_Level"), r, p.level);
        g.setCell(QStringLiteral("BP_Memo"), r, p.memo);
    }
    AutoSizeGridColumns(view);
    HighlightGridRow(view, 0, 1, kHighlight);
}

// Fills the detail grid from `rows`, with row r showing rows[r-1], and leaves the current column
// on the name. `older` does not change the fill.
void Tfrm_MergeBid::ShowDetails(GridView& view, const std::vector<MergeRow>& rows, bool older) {
    auto& g = view.grid();
    g.setRowCount(1);
    g.setRowCount(2);
    if (!rows.empty()) {
        g.setRowCount(int(rows.size()) + 1);
        // The columns found once; each row written at once.
        const char* const names[] = {"BD_DetailCd",  "BP_Cd",    "BD_PCd",  "BD_Class", "BD_Kind",
                                     "BD_SundryPos", "BD_Level", "BD_Name", "BD_Size",  "BD_Unit",
                                     "BD_Qty",       "BD_Memo",  "BD_ACode"};
        // Thirteen text columns followed by the eight value columns, 21 in all. The slot k of cols
        // and texts belong together.
        constexpr int kCount = int(std::size(names)) + 8;
        int cols[kCount];
        for (int k = 0; k < int(std::size(names)); ++k) cols[k] = g.columnIndex(QLatin1String(names[k]));
        for (int k = 0; k < 8; ++k) cols[int(std::size(names)) + k] = g.columnIndex(QLatin1String(kValueColumns[k]));
        // Slot 12 is BD_ACode. Setting it to -1 when the generation does not read it makes
        // setCells skip it, since that grid has no such column.
        if (!generation_.readsACode) cols[12] = -1;  // BD_ACode
        // texts lives outside the loop, so a value text left unchanged below still holds the
        // previous row's text.
        QString texts[kCount];
        // A value text depends on the value and on whether the row is a group row only: where
        // both are those of the row before, its text stands.
        const MergeRow* before = nullptr;
        // One update for the whole fill: the views repaint once, not for each of its cells.
        g.beginUpdate();
        for (size_t i = 0; i < rows.size(); ++i) {
            const MergeRow& m = rows[i];
            const bool group = IsGroupClass(m.cls);
            texts[0] = m.detailCd;
            texts[1] = m.bpCd;
            texts[2] = m.pCd;
            texts[3] = m.cls;
            texts[4] = m.kind;
            texts[5] = m.sundryPos;
            texts[6] = m.LevelText();
            texts[7] = m.NameText();
            texts[8] = m.size;
            texts[9] = m.unit;
            texts[10] = m.QtyText();
            texts[11] = m.memo;
            texts[12] = m.acode;
            // For example, rows 5 and 6 are both not group rows and both have BD_MPrice 1500.0.
            // Their bit patterns are equal, so row 6 reuses row 5's text. If row 6 were a group
            // row, its text would be made again. Values that compare equal but differ in bits,
            // such as 0.0 and -0.0, are also made again.
            const bool same = before && IsGroupClass(before->cls) == group;
            for (int k = 0; k < 8; ++k)
                if (!same ||
                    std::bit_cast<quint64>(m.values[size_t(k)]) != std::bit_cast<quint64>(before->values[size_t(k)]))
                    texts[13 + k] = m.ValueText(k, generation_);
            before = &m;
            g.setCells(int(i) + 1, cols, texts, kCount);
        }
        g.endUpdate();
    }
    AutoSizeGridColumns(view);
    g.setCurrentColumn(g.columnIndex(QStringLiteral("BD_Name")));
    (void)older;
}

// Reads the open bid's rows of part `bpCd`. An empty code or a database error leaves the grid with
// its single blank row.
void Tfrm_MergeBid::LoadOpenDetails(const QString& bpCd) {
    WaitCursor wait;
    openPart_ = bpCd;
    openRows_.clear();
    if (!bpCd.isEmpty()) {
        try {
            tv::bill::LoadMergeDetails(bid_.dm.ADOQry_Main, bpCd, generation_, openRows_);
        } catch (const tv::db::DbError&) {
            openRows_.clear();
        }
    }
    ShowDetails(*advcg_BidDetail1, openRows_, false);
}

// As LoadOpenDetails, but for the older file. Nothing is read while no file is open.
void Tfrm_MergeBid::LoadOldDetails(const QString& bpCd) {
    WaitCursor wait;
    oldRows_.clear();
    if (source_.IsOpen() && !bpCd.isEmpty()) {
        try {
            source_.LoadDetails(bpCd, generation_, oldRows_);
        } catch (const tv::db::DbError&) {
            oldRows_.clear();
        }
    }
    ShowDetails(*advcg_BidDetail2, oldRows_, true);
}

// matches_ is indexed by older row (grid row r is index r-1). Every check box is removed first, so
// only rows with a nonempty match list carry a ticked box and a qz_ExistRowIndex text.
void Tfrm_MergeBid::MatchOldBidRows() {
    matches_ = tv::bill::MatchOldBidRows(openRows_, oldRows_, generation_);
    auto& g = advcg_BidDetail2->grid();
    const int check = g.columnIndex(QStringLiteral("qz_Check"));
    const int exist = g.columnIndex(QStringLiteral("qz_ExistRowIndex"));
    g.beginUpdate();
    for (int r = 1; r < g.rowCount(); ++r) {
        g.removeCheckBox(check, r);
        const size_t i = size_t(r - 1);
        const bool matched = i < matches_.size() && !matches_[i].empty();
        if (matched) g.setCheckBox(check, r, true);
        g.setCell(exist, r, matched ? tv::bill::ExistRowIndexText(matches_[i]) : QString());
    }
    g.endUpdate();
    // Repaints the whole viewport so the row tints, which depend on qz_ExistRowIndex, follow the
    // new matches.
    advcg_BidDetail2->viewport()->update();
}

// Moves `other` to the first data row whose `column` equals `value`. setCurrentRow is skipped when
// that row is already current, so no row change fires.
void Tfrm_MergeBid::Follow(GridView& other, const QString& column, const QString& value) {
    auto& g = other.grid();
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(column, r) == value) {
            if (g.currentRow() != r) g.setCurrentRow(r);
            return;
        }
    // No such row on the other side: it stays where it is.
}

// Everything here runs on the first show only. A failed read of the open bid's parts is shown as
// an empty part list.
void Tfrm_MergeBid::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    {
        WaitCursor wait;
        std::vector<MergePart> parts;
        try {
            parts = tv::bill::LoadMergeParts(bid_.dm.ADOQry_Main);
        } catch (const tv::db::DbError&) {
        }
        ShowParts(*advcg_BidPart1, parts);
        LoadOpenDetails(parts.empty() ? QString() : parts.front().bpCd);
        advcg_BidPart1->grid().setCurrentColumn(advcg_BidPart1->grid().columnIndex(QStringLiteral("BP_Name")));
    }
    // The file choice opens at once, so the older half is filled as soon as the dialog appears.
    sbtn_OpenOldBidClick();
}

// Opens an older bid file as the right half. A cancelled file choice changes nothing.
void Tfrm_MergeBid::sbtn_OpenOldBidClick() {
    const QString file = tv::shell::AskFile({.parent = this, .filters = {QStringLiteral("Bid Data (*.bid)")}});
    if (file.isEmpty()) return;
    using R = tv::bill::MergeSource;
    // Open reports one of several outcomes. Each failure has its own message, and anything not
    // listed gets the general open error.
    const R::OpenResult result = source_.Open(file, generation_);
    stb_Main->clearMessage();
    if (result != R::Opened) {
        switch (result) {
            case R::BackupFailed:
                tv::shell::ShowError(tv::bill::kMergeMsgBackupCopy, this);
                break;
            case R::FolderFailed:
                tv::shell::ShowError(tv::bill::kMergeMsgBackupFolder, this);
                break;
            case R::Unreadable:
                tv::shell::ShowError(tv::bill::MergeUnreadableText(source_.Cause()), this);
                break;
            default:
                tv::shell::ShowError(tv::bill::kMergeMsgOpenError, this);
                break;
        }
        // The older half is emptied: nothing of a file that did not open stays on screen.
        oldRows_.clear();
        ShowParts(*advcg_BidPart2, {});
        ShowDetails(*advcg_BidDetail2, oldRows_, true);
        MatchOldBidRows();
        return;
    }
    WaitCursor wait;
    std::vector<MergePart> parts;
    try {
        parts = tv::bill::LoadMergeParts(source_.Query);
    } catch (const tv::db::DbError&) {
    }
    ShowParts(*advcg_BidPart2, parts);
    LoadOldDetails(parts.empty() ? QString() : parts.front().bpCd);
    MatchOldBidRows();
    // Rows the file holds but that will not be merged are counted in the status bar and named in a
    // warning.
    if (source_.LeftOutCount() > 0) {
        stb_Main->showMessage(QStringLiteral("병합하지 않는 행 : %1개").arg(source_.LeftOutCount()));
        tv::shell::MessageRequest box;
        box.kind = tv::shell::MsgKind::Warning;
        box.text = tv::bill::MergeLeftOutText(source_.LeftOutCount(), source_.LeftOutFirst());
        box.parent = this;
        tv::shell::ShowMessage(box);
    }
}

// Copies prices from each older row into its matched open rows, but only for ticked rows. The
// result changes openRows_ only; nothing reaches the database until Save.
void Tfrm_MergeBid::sbtn_UpdatePriceClick() {
    auto& old = advcg_BidDetail2->grid();
    const int check = old.columnIndex(QStringLiteral("qz_Check"));
    std::vector<bool> ticked(oldRows_.size(), false);
    for (size_t i = 0; i < oldRows_.size(); ++i)
        ticked[i] = old.hasCheckBox(check, int(i) + 1) && old.isChecked(check, int(i) + 1);
    const int count = tv::bill::ApplyMergePrices(openRows_, oldRows_, matches_, ticked);
    auto& g = advcg_BidDetail1->grid();
    g.beginUpdate();
    // Only open rows marked changed are rewritten, and only in their eight value columns.
    for (size_t i = 0; i < openRows_.size(); ++i)
        if (openRows_[i].changed)
            for (int k = 0; k < 8; ++k)
                g.setCell(QLatin1String(kValueColumns[k]), int(i) + 1, openRows_[i].ValueText(k, generation_));
    g.endUpdate();
    tv::shell::ShowInfo(tv::bill::MergeCountMessage(count), this);
    // Save is enabled even when the count is 0.
    sbtn_Save->setEnabled(true);
}

// The rows and the whole-bid recalculation of what they make, in one transaction; the rows whose
// sums would leave the range of amounts are left out and named. Not saved, the copied prices stay
// on screen for another try. The gauge goes over the rows the search for those rows reads, then
// over the recalculation's.
void Tfrm_MergeBid::sbtn_SaveClick() {
    std::vector<tv::bill::MergeRefusal> refused;
    const bool saved = command_.Write([&] {
        const WaitCursor wait;
        refused.clear();
        ProgressGuard progress(this, QStringLiteral("병합한 단가 저장"));
        // For example, 200 open rows and 800 rows to recalculate give total 1000. The search for
        // refused rows moves the gauge up to 20% at most. The recalculation then starts from 20%
        // and runs to 100%.
        const qint64 searched = qint64(openRows_.size());
        const qint64 total = searched + bid_.dm.RecalcRowCount();
        qint64 done = 0;
        progress->SetMaximum(100);
        progress->SetProgress(0);
        progress->SetMessage(QStringLiteral("자동 계산 수행중."));
        progress.PumpNow();
        // Advances the gauge by one row but never past `last`, so neither phase overruns its
        // share. max(total, 1) avoids dividing by zero when there are no rows.
        const auto step = [&](qint64 last) {
            done = std::min(done + 1, last);
            progress->SetProgress(int(done * 100 / std::max<qint64>(total, 1)));
            progress.Pump();
        };
        tv::bill::MergeRecalc recalc;
        recalc.splitPrices = bid_.SplitPrices();
        bool searching = false;  // the gauge starts again when a refused attempt is searched
        recalc.step = [&] {
            if (!searching) {
                searching = true;
                done = 0;
                progress->SetMessage(QStringLiteral("범위를 벗어나는 합계를 찾는 중."));
            }
            step(searched);
        };
        // Puts the gauge at the end of the search share and lets each recalculated row advance it.
        recalc.run = [&] {
            searching = false;
            done = searched;
            progress->SetMessage(QStringLiteral("자동 계산 수행중."));
            bid_.RecalcAll(WindowRecalcReport(this, [&] { step(total); }));
        };
        tv::bill::SaveMergedRows(bid_.dm.ADOConn, openRows_, recalc, &refused);
    });
    // Refused rows are reported only when the write went through; a failed write is reported by
    // command_.
    if (saved && !refused.empty())
        tv::shell::ShowMessage(
            {.kind = tv::shell::MsgKind::Warning, .text = tv::bill::MergeRefusedText(refused), .parent = this});
}

// Every way of closing ends with result 8. done ignores the code it is given.
void Tfrm_MergeBid::sbtn_CloseClick() { done(8); }

void Tfrm_MergeBid::done(int) {
    FormClose();
    QDialog::done(8);
}

// Runs once, guarded by closed_, even when done is reached more than once. It recalculates the
// whole bid and then finishes the older file.
void Tfrm_MergeBid::FormClose() {
    if (closed_) return;
    closed_ = true;
    {
        int answer = -1;
        EventPump pump;
        try {
            const WaitCursor wait;
            answer = bid_.RecalcAll(WindowRecalcReport(this, [&pump] { pump.Pump(); }));
        } catch (const tv::data::RangeFault& e) {
            // Nothing of the run was written; the row it would have put out of range is named.
            tv::shell::ShowError(tv::data::FailureText(e), this);
            answer = 0;
        } catch (const tv::db::DbError&) {
            answer = -1;
        }
        // The general recalculation message appears for any nonzero answer, including a database
        // error (-1).
        if (answer != 0) {
            tv::shell::MessageRequest box;
            box.text = tv::bill::kMergeMsgRecalc;
            box.parent = this;
            tv::shell::ShowMessage(box);
        }
    }
    if (!source_.Finish()) tv::shell::ShowError(tv::bill::kMergeMsgFinishError, this);
}

// Focus only records the leading side; the event is still passed on.
bool Tfrm_MergeBid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == advcg_BidPart1 || watched == advcg_BidDetail1) {
            tag1_ = 1;
            tag2_ = 0;
        } else if (watched == advcg_BidPart2 || watched == advcg_BidDetail2) {
            tag1_ = 0;
            tag2_ = 1;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Registers one modal dialog per merge generation under that generation's class name. Each factory
// builds the dialog for its own generation.
void RegisterMergeWindows() {
    for (const MergeGeneration& g : tv::bill::MergeGenerations())
        RegisterModalForm(g.className,
                          [&g](QWidget* owner, OpenBid& bid) -> QDialog* { return new Tfrm_MergeBid(owner, bid, g); });
}
