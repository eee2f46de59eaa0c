#include "dialogs/u_frm_ACode.h"

#include "data/u_SysLib.h"
#include "data/OpenBid.h"
#include "dialogs/u_frm_Find.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridView.h"
#include "platform/shell/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using tv::grid::ColumnSpec;
using tv::grid::GridModel;

Tfrm_ACode* frm_ACode = nullptr;
TfrmFind* frmFind = nullptr;

namespace {

const QString kFindCaption = QStringLiteral("건교부 실적공사비 자료찾기");
const QString kExportCaption = QStringLiteral("건교부실적공사비 데이타 -> Excel 파일");
const QString kExportMessage = QStringLiteral("데이타를 엑셀파일(Excel file)로 저장하는 중 입니다.");

const char* const kTextFields[] = {"A_PART", "A_CODE", "A_DES", "A_SIZE", "A_UNIT", "A_MEMO"};
const char* const kAmountFields[] = {"A_MCOST", "A_LCOST", "A_ECOST", "A_TCOST"};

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

Tfrm_ACode::Tfrm_ACode(QWidget* owner, OpenBid& bid) : QDialog(owner), bid_(bid) {
    frm_ACode = this;
    setObjectName(QStringLiteral("frm_ACode"));
    setWindowTitle(QStringLiteral("건교부실적공사비조회"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowState(Qt::WindowMaximized);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, QColor(223, 240, 255));
    Panel1->setPalette(palette);
    SpeedButton1 = boldButton(QStringLiteral("SpeedButton1"), QStringLiteral("찾 기"), Panel1);
    sbtn_ExportToText = boldButton(QStringLiteral("sbtn_ExportToText"), QStringLiteral("Excel로 저장"), Panel1);
    sbtn_Close = boldButton(QStringLiteral("sbtn_Close"), QStringLiteral("닫 기"), Panel1);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(sbtn_ExportToText);
    buttons->addStretch(1);
    buttons->addWidget(sbtn_Close);

    agrd_ACode = new tv::grid::GridView(this);
    agrd_ACode->setObjectName(QStringLiteral("agrd_ACode"));
    agrd_ACode->setDefaultRowHeight(45);
    GridModel& grid = agrd_ACode->grid();
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid.setColumns({{QStringLiteral("A_PART"), QStringLiteral("구 분"), 50, centre},
                     {QStringLiteral("A_CODE"), QStringLiteral("공종코드"), 80, left},
                     {QStringLiteral("A_DES"), QStringLiteral("공종명"), 160, left},
                     {QStringLiteral("A_SIZE"), QStringLiteral("규 격"), 120, left},
                     {QStringLiteral("A_UNIT"), QStringLiteral("단위"), 50, centre},
                     {QStringLiteral("A_MCOST"), QStringLiteral("재료비"), 90, right},
                     {QStringLiteral("A_LCOST"), QStringLiteral("노무비"), 90, right},
                     {QStringLiteral("A_ECOST"), QStringLiteral("경비"), 90, right},
                     {QStringLiteral("A_TCOST"), QStringLiteral("합 계"), 90, right},
                     {QStringLiteral("A_MEMO"), QStringLiteral("적용조건"), 174, left}});
    grid.setHeaderAlignment(Qt::AlignCenter);
    grid.onCanEdit = [](int, int) { return false; };  // agrd_ACodeCanEditCell

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(agrd_ACode, 1);

    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrm_ACode::SpeedButton1Click);
    connect(sbtn_ExportToText, &QPushButton::clicked, this, &Tfrm_ACode::sbtn_ExportToTextClick);
    connect(sbtn_Close, &QPushButton::clicked, this, &Tfrm_ACode::sbtn_CloseClick);
}

Tfrm_ACode::~Tfrm_ACode() {
    FormClose();
}

const std::vector<TListColumn>& Tfrm_ACode::ExportColumns() {
    static const std::vector<TListColumn> columns{
        {QStringLiteral("A_PART"), QStringLiteral("구분"), 2560, kListCentred},
        {QStringLiteral("A_CODE"), QStringLiteral("공종코드"), 3072, kListText},
        {QStringLiteral("A_DES"), QStringLiteral("공종명"), 8960, kListText},
        {QStringLiteral("A_SIZE"), QStringLiteral("규격"), 6400, kListText},
        {QStringLiteral("A_UNIT"), QStringLiteral("단위"), 2048, kListText},
        {QStringLiteral("A_MCOST"), QStringLiteral("재료비"), 3584, kListNumber},
        {QStringLiteral("A_LCOST"), QStringLiteral("노무비"), 3584, kListNumber},
        {QStringLiteral("A_ECOST"), QStringLiteral("경비"), 3584, kListNumber},
        {QStringLiteral("A_TCOST"), QStringLiteral("합계"), 3584, kListNumber},
        {QStringLiteral("A_MEMO"), QStringLiteral("적용조건"), 8960, kListText},
    };
    return columns;
}

void Tfrm_ACode::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_ && !event->spontaneous()) {
        loaded_ = true;
        FormShow();
    }
}

void Tfrm_ACode::FormShow() {
    GridModel& grid = agrd_ACode->grid();
    tv::db::Query& q = bid_.dm.ADOQry_Main;
    bool updating = false;
    try {
        q.Close();
        q.SetSQL(QStringLiteral("SELECT * FROM ACODE ORDER BY A_NO"));
        q.Open();
        if (q.RecordCount() == 0) return;
        grid.beginUpdate();
        updating = true;
        grid.setRowCount(q.RecordCount() + 1);
        for (int row = 1; !q.Eof(); ++row, q.Next()) {
            for (const char* field : kTextFields)
                grid.setCell(QLatin1String(field), row, q.FieldByName(QLatin1String(field)).AsString());
            for (const char* field : kAmountFields)
                grid.setCell(QLatin1String(field), row,
                             FormatAmountBlank(q.FieldByName(QLatin1String(field)).AsCurrency()));
        }
        grid.endUpdate();
    } catch (const tv::db::DbError& e) {
        // A bid of a format without the table: the list stays empty.
        if (updating) grid.endUpdate();
        grid.setRowCount(2);
        grid.clearRows(1, 1);
        tv::shell::ShowError(QString::fromUtf8(e.what()), this);
    }
}

void Tfrm_ACode::SpeedButton1Click() {
    // Owned by the list so that it takes input while the list runs modally.
    if (!frmFind) frmFind = new TfrmFind(this);
    frmFind->ShowFor(kFindCaption, agrd_ACode);
}

void Tfrm_ACode::sbtn_ExportToTextClick() {
    ExportGridList(this, agrd_ACode->grid(), {kExportCaption, kExportMessage, ExportColumns(), {}});
}

void Tfrm_ACode::sbtn_CloseClick() {
    close();
}

void Tfrm_ACode::done(int result) {
    FormClose();
    QDialog::done(result);
}

void Tfrm_ACode::FormClose() {
    if (frmFind) {
        TfrmFind* find = frmFind;
        frmFind = nullptr;
        delete find;
    }
    if (frm_ACode == this) frm_ACode = nullptr;
}
