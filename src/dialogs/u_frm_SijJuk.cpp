#include "dialogs/u_frm_SijJuk.h"

#include "data/u_SysLib.h"
#include "data/OpenBid.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

using tv::grid::CellStyle;
using tv::grid::GridModel;

Tfrm_SijJuk* frm_SijJuk = nullptr;

namespace {

const QString kExportCaption = QStringLiteral("실적단가 3/1000 초과 항목 -> Excel 파일");
const QString kExportMessage = QStringLiteral("데이타를 엑셀파일(Excel file)로 저장하는 중 입니다.");

struct FieldColumn {
    const char* column;
    const char* field;
    bool amount;
};

const FieldColumn kFields[] = {
    {"BP_Name", "BP_NAME", false},     {"BD_Cd", "BD_DETAILCD", true},    {"BD_Acode", "BD_ACODE", false},
    {"BD_Name", "BD_NAME", false},     {"BD_Size", "BD_SIZE", false},     {"BD_Unit", "BD_UNIT", false},
    {"BD_Qty", "BD_QTY", true},        {"BD_MPrice", "BD_MPRICE", true},  {"BD_MsPrice", "MSPRICE", true},
    {"BD_LPrice", "BD_LPRICE", true},  {"BD_LsPrice", "LSPRICE", true},   {"BD_EPrice", "BD_EPRICE", true},
    {"BD_EsPrice", "ESPRICE", true},
};

// The bidder's price columns; the threshold stands right of each.
bool IsPriceColumn(int col) { return col == 7 || col == 9 || col == 11; }

QPushButton* boldButton(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

Tfrm_SijJuk::Tfrm_SijJuk(QWidget* owner, OpenBid& bid) : QDialog(owner), bid_(bid) {
    frm_SijJuk = this;
    setObjectName(QStringLiteral("frm_SijJuk"));
    setWindowTitle(QStringLiteral("실적단가 3/1000 초과 항목"));
    resize(954, 599);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    suiButton1 = boldButton(QStringLiteral("suiButton1"), QStringLiteral("Excel로 저장"), Panel1);
    btn_Close = boldButton(QStringLiteral("btn_Close"), QStringLiteral("닫 기"), Panel1);
    Label1 = new QLabel(QStringLiteral("▶ 재료비단가, 노무비단가, 경비단가 항목은 입찰자가 입력한 단가 입니다."), Panel1);
    Label2 = new QLabel(QStringLiteral("▶ 재료비단가(기준), 노무비단가(기준), 경비단가(기준) 항목은 실적단가 3/1000 적용 "
                                       "기준 단가 입니다.(기준단가 이상 작성하여야 합니다.)"),
                        Panel1);
    auto* lines = new QVBoxLayout;
    lines->addWidget(Label1);
    lines->addWidget(Label2);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(suiButton1);
    buttons->addLayout(lines, 1);
    buttons->addWidget(btn_Close);

    advcg_BidDetail = new tv::grid::GridView(this);
    advcg_BidDetail->setObjectName(QStringLiteral("advcg_BidDetail"));
    GridModel& grid = advcg_BidDetail->grid();
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid.setColumns({{QStringLiteral("BP_Name"), QStringLiteral("부문명칭"), 80, centre},
                     {QStringLiteral("BD_Cd"), QStringLiteral("상세코드"), 60, right},
                     {QStringLiteral("BD_Acode"), QStringLiteral("실적공사비코드"), 90, left},
                     {QStringLiteral("BD_Name"), QStringLiteral("명칭"), 150, left},
                     {QStringLiteral("BD_Size"), QStringLiteral("규격"), 110, left},
                     {QStringLiteral("BD_Unit"), QStringLiteral("단위"), 40, left},
                     {QStringLiteral("BD_Qty"), QStringLiteral("수량"), 60, right},
                     {QStringLiteral("BD_MPrice"), QStringLiteral("재료비단가"), 80, right},
                     {QStringLiteral("BD_MsPrice"), QStringLiteral("재료비단가(기준)"), 100, right},
                     {QStringLiteral("BD_LPrice"), QStringLiteral("노무비단가"), 80, right},
                     {QStringLiteral("BD_LsPrice"), QStringLiteral("노무비단가(기준)"), 100, right},
                     {QStringLiteral("BD_EPrice"), QStringLiteral("경비단가"), 80, right},
                     {QStringLiteral("BD_EsPrice"), QStringLiteral("경비단가(기준)"), 100, right}});
    grid.setHeaderAlignment(Qt::AlignCenter);            // advcg_BidDetailGetAlignment
    grid.onCanEdit = [](int, int) { return false; };      // advcg_BidDetailCanEditCell
    grid.onCellStyle = [&grid](int col, int row, CellStyle& style) {  // advcg_BidDetailGetCellColor
        if (row < 1 || !IsPriceColumn(col)) return;
        if (ToFloat(grid.cell(col, row)) < ToFloat(grid.cell(col + 1, row))) {
            style.fontColor = Qt::red;
            style.bold = true;
        }
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(advcg_BidDetail, 1);

    connect(suiButton1, &QPushButton::clicked, this, &Tfrm_SijJuk::suiButton1Click);
    connect(btn_Close, &QPushButton::clicked, this, &Tfrm_SijJuk::btn_CloseClick);
}

Tfrm_SijJuk::~Tfrm_SijJuk() {
    FormClose();
}

const std::vector<TListColumn>& Tfrm_SijJuk::ExportColumns() {
    static const std::vector<TListColumn> columns{
        {QStringLiteral("BP_Name"), QStringLiteral("부문명칭"), 3072, kListCentred},
        {QStringLiteral("BD_Cd"), QStringLiteral("상세코드"), 3072, kListNumber},
        {QStringLiteral("BD_Acode"), QStringLiteral("실적공사비코드"), 3584, kListText},
        {QStringLiteral("BD_Name"), QStringLiteral("명칭"), 6656, kListText},
        {QStringLiteral("BD_Size"), QStringLiteral("규격"), 5120, kListText},
        {QStringLiteral("BD_Unit"), QStringLiteral("단위"), 2048, kListText},
        {QStringLiteral("BD_Qty"), QStringLiteral("수량"), 2560, kListNumber},
        {QStringLiteral("BD_MPrice"), QStringLiteral("재료비단가"), 3840, kListNumber},
        {QStringLiteral("BD_MsPrice"), QStringLiteral("재료비단가(기준)"), 3840, kListNumber},
        {QStringLiteral("BD_LPrice"), QStringLiteral("노무비단가"), 3840, kListNumber},
        {QStringLiteral("BD_LsPrice"), QStringLiteral("노무비단가(기준)"), 3840, kListNumber},
        {QStringLiteral("BD_EPrice"), QStringLiteral("경비단가"), 3840, kListNumber},
        {QStringLiteral("BD_EsPrice"), QStringLiteral("경비단가(기준)"), 3840, kListNumber},
    };
    return columns;
}

void Tfrm_SijJuk::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_ && !event->spontaneous()) {
        loaded_ = true;
        FormShow();
    }
}

// One grid row per record of the open check, from its first record.
void Tfrm_SijJuk::FormShow() {
    tv::db::Query& q = bid_.dm.ADOQry_Estimate;
    if (!q.Active()) return;
    GridModel& grid = advcg_BidDetail->grid();
    grid.beginUpdate();
    grid.setRowCount(q.RecordCount() + 1);
    try {
        q.First();
        for (int row = 1; !q.Eof(); ++row, q.Next()) {
            for (const FieldColumn& f : kFields) {
                const tv::db::Field field = q.FieldByName(QLatin1String(f.field));
                grid.setCell(QLatin1String(f.column), row,
                             f.amount ? FormatAmountQuiet(field.AsFloat()) : field.AsString());
            }
        }
    } catch (const tv::db::DbError&) {
        // A check without one of the columns: what was read stays.
    }
    grid.endUpdate();
}

void Tfrm_SijJuk::suiButton1Click() {
    ExportGridList(this, advcg_BidDetail->grid(), {kExportCaption, kExportMessage, ExportColumns(), {}});
}

void Tfrm_SijJuk::btn_CloseClick() {
    close();
}

void Tfrm_SijJuk::done(int result) {
    FormClose();
    QDialog::done(result);
}

void Tfrm_SijJuk::FormClose() {
    if (frm_SijJuk == this) frm_SijJuk = nullptr;
}
