/*
 * Shows the bill rows of the performance-price check in a read-only grid, with an Excel export.
 * The constructor builds the notes, the buttons and the grid, and hooks a style callback that
 * marks any bidder price below the threshold in the column to its right. Description supplies the
 * static column table that FillListRow and ExportList work from. FormShow fills one row per record
 * of bid_.dm.ADOQry_Estimate below the heading row. The global frm_SijJuk points at the live
 * window from construction until FormClose.
 */
#include "dialogs/u_frm_SijJuk.h"

#include "data/OpenBid.h"
#include "data/u_SysLib.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using tv::grid::CellStyle;
using tv::grid::GridModel;

// Set by each new window and cleared only by the window it still points at.
Tfrm_SijJuk* frm_SijJuk = nullptr;

namespace {

// The bidder's price columns; the threshold stands right of each.
bool IsPriceColumn(int col) { return col == 7 || col == 9 || col == 11; }

}  // namespace

Tfrm_SijJuk::Tfrm_SijJuk(QWidget* owner, OpenBid& bid)
    : ListWindow(owner, Description(), QStringLiteral("frm_SijJuk")), bid_(bid) {
    frm_SijJuk = this;
    resize(954, 599);
    // Centres on the primary screen; with no screen the window stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    suiButton1 = AddButton(QStringLiteral("suiButton1"), QStringLiteral("Excel로 저장"));
    btn_Close = AddButton(QStringLiteral("btn_Close"), QStringLiteral("닫 기"));
    btn_Close->setDefault(true);  // Return closes the list, as Esc does
    Label1 =
        new QLabel(QStringLiteral("▶ 재료비단가, 노무비단가, 경비단가 항목은 입찰자가 입력한 단가 입니다."), Panel1);
    Label2 =
        new QLabel(QStringLiteral("▶ 재료비단가(기준), 노무비단가(기준), 경비단가(기준) 항목은 실적단가 3/1000 적용 "
                                  "기준 단가 입니다.(기준단가 이상 작성하여야 합니다.)"),
                   Panel1);
    auto* lines = new QVBoxLayout;
    lines->addWidget(Label1);
    lines->addWidget(Label2);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(suiButton1);
    // The notes take the stretch (factor 1), so the two buttons keep their natural width at the
    // panel's ends.
    buttons->addLayout(lines, 1);
    buttons->addWidget(btn_Close);

    advcg_BidDetail = AddGrid(QStringLiteral("advcg_BidDetail"));
    GridModel& grid = advcg_BidDetail->grid();
    // The lambda captures grid by reference; it stays valid because the grid belongs to
    // advcg_BidDetail, a child of this window. With the columns in Description's order, 7, 9 and
    // 11 are the 재료비, 노무비 and 경비 unit prices, each followed by its threshold.
    grid.onCellStyle = [&grid](int col, int row, CellStyle& style) {  // advcg_BidDetailGetCellColor
        // Row 0 is the heading row, so it never gets the warning style.
        if (row < 1 || !IsPriceColumn(col)) return;
        // For example, a 재료비단가 of 1000 against a 재료비단가(기준) of 1003 turns that cell red and bold;
        // equal values stay plain.
        if (ToFloat(grid.cell(col, row)) < ToFloat(grid.cell(col + 1, row))) {
            style.fontColor = Qt::red;
            style.bold = true;
        }
    };

    connect(suiButton1, &QPushButton::clicked, this, &Tfrm_SijJuk::suiButton1Click);
    connect(btn_Close, &QPushButton::clicked, this, &Tfrm_SijJuk::btn_CloseClick);
}

// Clears the global on destruction as well as on close.
Tfrm_SijJuk::~Tfrm_SijJuk() { FormClose(); }

// Each column reads the check's field of its name, found without regard to case, or the
// field it names.
const ListDescription& Tfrm_SijJuk::Description() {
    // Built on first call and shared by the grid fill and the export.
    static const ListDescription list{
        .title = QStringLiteral("실적단가 3/1000 초과 항목"),
        .columns =
            {
                // name, heading, width, alignment, sheet width, format, value, sheet heading, field
                {QStringLiteral("BP_Name"), QStringLiteral("부문명칭"), 80, kGridCentre, 3072, kListCentred},
                {QStringLiteral("BD_Cd"),
                 QStringLiteral("상세코드"),
                 60,
                 kGridRight,
                 3072,
                 kListNumber,
                 ListValue::Amount,
                 {},
                 QStringLiteral("BD_DETAILCD")},
                {QStringLiteral("BD_Acode"), QStringLiteral("실적공사비코드"), 90, kGridLeft, 3584, kListText},
                {QStringLiteral("BD_Name"), QStringLiteral("명칭"), 150, kGridLeft, 6656, kListText},
                {QStringLiteral("BD_Size"), QStringLiteral("규격"), 110, kGridLeft, 5120, kListText},
                {QStringLiteral("BD_Unit"), QStringLiteral("단위"), 40, kGridLeft, 2048, kListText},
                {QStringLiteral("BD_Qty"), QStringLiteral("수량"), 60, kGridRight, 2560, kListNumber,
                 ListValue::Amount},
                {QStringLiteral("BD_MPrice"), QStringLiteral("재료비단가"), 80, kGridRight, 3840, kListNumber,
                 ListValue::Amount},
                {QStringLiteral("BD_MsPrice"),
                 QStringLiteral("재료비단가(기준)"),
                 100,
                 kGridRight,
                 3840,
                 kListNumber,
                 ListValue::Amount,
                 {},
                 QStringLiteral("MSPRICE")},
                {QStringLiteral("BD_LPrice"), QStringLiteral("노무비단가"), 80, kGridRight, 3840, kListNumber,
                 ListValue::Amount},
                {QStringLiteral("BD_LsPrice"),
                 QStringLiteral("노무비단가(기준)"),
                 100,
                 kGridRight,
                 3840,
                 kListNumber,
                 ListValue::Amount,
                 {},
                 QStringLiteral("LSPRICE")},
                {QStringLiteral("BD_EPrice"), QStringLiteral("경비단가"), 80, kGridRight, 3840, kListNumber,
                 ListValue::Amount},
                {QStringLiteral("BD_EsPrice"),
                 QStringLiteral("경비단가(기준)"),
                 100,
                 kGridRight,
                 3840,
                 kListNumber,
                 ListValue::Amount,
                 {},
                 QStringLiteral("ESPRICE")},
            },
        .exportCaption = QStringLiteral("실적단가 3/1000 초과 항목 -> Excel 파일"),
        .exportMessage = QStringLiteral("데이타를 엑셀파일(Excel file)로 저장하는 중 입니다."),
    };
    return list;
}

// One grid row per record of the open check, from its first record.
void Tfrm_SijJuk::FormShow() {
    tv::db::Query& q = bid_.dm.ADOQry_Estimate;
    // With no open check, the grid is left untouched and beginUpdate is never called.
    if (!q.Active()) return;
    GridModel& grid = advcg_BidDetail->grid();
    grid.beginUpdate();
    // One extra row for the heading row; a check with no records leaves only that row.
    grid.setRowCount(q.RecordCount() + 1);
    try {
        // Rewinds first, so the fill always starts at the first record wherever the query was
        // left.
        q.First();
        // FillListRow gets the same column table that the export uses, so the grid and the sheet
        // match.
        for (int row = 1; !q.Eof(); ++row, q.Next()) FillListRow(grid, row, q, Description().columns);
    } catch (const tv::db::DbError&) {
        // A check without one of the columns: what was read stays.
    }
    // Reached after a DbError as well, because the catch swallows it, so the grid always leaves
    // update mode.
    grid.endUpdate();
}

void Tfrm_SijJuk::suiButton1Click() { ExportList(); }

void Tfrm_SijJuk::btn_CloseClick() { close(); }

void Tfrm_SijJuk::FormClose() {
    // A newer list may already have replaced the global, so only this window's own pointer is
    // cleared.
    if (frm_SijJuk == this) frm_SijJuk = nullptr;
}
