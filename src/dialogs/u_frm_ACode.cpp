/*
 * Tfrm_ACode is a read-only list of the ACODE table built on ListWindow. The constructor registers
 * the window in the global frm_ACode, builds the button panel and the grid, and connects the
 * buttons. FormShow fills the grid from the bid's ADOQry_Main in A_NO order. Find and Excel export
 * go through ListWindow using the column set of Description. FormClose frees the find dialog and
 * clears the global; the destructor calls FormClose too, so cleanup also runs when the window is
 * destroyed without closing.
 */
#include "dialogs/u_frm_ACode.h"
#include "data/ErrorText.h"

#include "data/OpenBid.h"
#include "data/u_SysLib.h"
#include "dialogs/u_frm_Find.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridView.h"
#include "platform/shell/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>

using tv::grid::GridModel;

Tfrm_ACode* frm_ACode = nullptr;
TfrmFind* frmFind = nullptr;

Tfrm_ACode::Tfrm_ACode(QWidget* owner, OpenBid& bid)
    : ListWindow(owner, Description(), QStringLiteral("frm_ACode")), bid_(bid) {
    // The global is cleared in FormClose only while it still points at this window, so a newer
    // list is not unregistered by an older one.
    frm_ACode = this;
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowState(Qt::WindowMaximized);

    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, QColor(223, 240, 255));
    Panel1->setPalette(palette);
    SpeedButton1 = AddButton(QStringLiteral("SpeedButton1"), QStringLiteral("찾 기"));
    sbtn_ExportToText = AddButton(QStringLiteral("sbtn_ExportToText"), QStringLiteral("Excel로 저장"));
    sbtn_Close = AddButton(QStringLiteral("sbtn_Close"), QStringLiteral("닫 기"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(sbtn_ExportToText);
    buttons->addStretch(1);
    buttons->addWidget(sbtn_Close);

    agrd_ACode = AddGrid(QStringLiteral("agrd_ACode"));

    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrm_ACode::SpeedButton1Click);
    connect(sbtn_ExportToText, &QPushButton::clicked, this, &Tfrm_ACode::sbtn_ExportToTextClick);
    connect(sbtn_Close, &QPushButton::clicked, this, &Tfrm_ACode::sbtn_CloseClick);
}

Tfrm_ACode::~Tfrm_ACode() { FormClose(); }

// The grid's headings are spaced where the sheet's are not.
const ListDescription& Tfrm_ACode::Description() {
    // A function-local static, so it is built once and every caller shares it. The amount columns
    // use AmountBlank, while the text columns use ListValue::Text.
    static const ListDescription list{
        .title = QStringLiteral("건교부실적공사비조회"),
        .columns =
            {
                // name, grid heading, width, alignment, sheet width, format, value, sheet heading
                {QStringLiteral("A_PART"), QStringLiteral("구 분"), 50, kGridCentre, 2560, kListCentred,
                 ListValue::Text, QStringLiteral("구분")},
                {QStringLiteral("A_CODE"), QStringLiteral("공종코드"), 80, kGridLeft, 3072, kListText},
                {QStringLiteral("A_DES"), QStringLiteral("공종명"), 160, kGridLeft, 8960, kListText},
                {QStringLiteral("A_SIZE"), QStringLiteral("규 격"), 120, kGridLeft, 6400, kListText, ListValue::Text,
                 QStringLiteral("규격")},
                {QStringLiteral("A_UNIT"), QStringLiteral("단위"), 50, kGridCentre, 2048, kListText},
                {QStringLiteral("A_MCOST"), QStringLiteral("재료비"), 90, kGridRight, 3584, kListNumber,
                 ListValue::AmountBlank},
                {QStringLiteral("A_LCOST"), QStringLiteral("노무비"), 90, kGridRight, 3584, kListNumber,
                 ListValue::AmountBlank},
                {QStringLiteral("A_ECOST"), QStringLiteral("경비"), 90, kGridRight, 3584, kListNumber,
                 ListValue::AmountBlank},
                {QStringLiteral("A_TCOST"), QStringLiteral("합 계"), 90, kGridRight, 3584, kListNumber,
                 ListValue::AmountBlank, QStringLiteral("합계")},
                {QStringLiteral("A_MEMO"), QStringLiteral("적용조건"), 174, kGridLeft, 8960, kListText},
            },
        .findCaption = QStringLiteral("건교부 실적공사비 자료찾기"),
        .exportCaption = QStringLiteral("건교부실적공사비 데이타 -> Excel 파일"),
        .exportMessage = QStringLiteral("데이타를 엑셀파일(Excel file)로 저장하는 중 입니다."),
        .rowHeight = 45,
    };
    return list;
}

void Tfrm_ACode::FormShow() {
    GridModel& grid = agrd_ACode->grid();
    tv::db::Query& q = bid_.dm.ADOQry_Main;
    bool updating = false;
    try {
        q.Close();
        q.SetSQL(QStringLiteral("SELECT * FROM ACODE ORDER BY A_NO"));
        q.Open();
        // With no records the grid is left as it was, and no update is begun.
        if (q.RecordCount() == 0) return;
        grid.beginUpdate();
        updating = true;
        // Row 0 is the heading, so data takes rows 1..n; e.g. 3 records give 4 rows.
        grid.setRowCount(q.RecordCount() + 1);
        for (int row = 1; !q.Eof(); ++row, q.Next()) FillListRow(grid, row, q, Description().columns);
        grid.endUpdate();
    } catch (const tv::db::DbError& e) {
        // A bid of a format without the table: the list stays empty.
        if (updating) grid.endUpdate();
        // Leaves the heading plus one cleared data row.
        grid.setRowCount(2);
        grid.clearRows(1, 1);
        tv::shell::ShowError(tv::data::DbErrorText(e), this);
    }
}

void Tfrm_ACode::SpeedButton1Click() { ShowFind(frmFind); }

void Tfrm_ACode::sbtn_ExportToTextClick() { ExportList(); }

void Tfrm_ACode::sbtn_CloseClick() { close(); }

// Runs from the destructor as well as on close, so both steps must tolerate running twice.
void Tfrm_ACode::FormClose() {
    FreeFind(frmFind);
    if (frm_ACode == this) frm_ACode = nullptr;
}
