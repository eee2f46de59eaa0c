/*
 * Shows a modal, read-only grid of survey amounts for the open bid and saves them to an Excel
 * workbook. The constructor builds a fixed-height button panel above the grid. The grid is filled
 * only on the first show: if the bid database has no survey table, a warning is shown and the grid
 * stays empty. The export does not read the grid; it loads the lines from the database again,
 * writes the workbook and then opens it. Every variant is registered under its className, which is
 * also the window's object name.
 */
#include "costaccount/u_frm_EstimateCost.h"

#include "data/BidInfo.h"
#include "data/ErrorText.h"
#include "data/OpenBid.h"
#include "dialogs/CommandScope.h"
#include "dialogs/ListExport.h"
#include "dialogs/WindowRegistry.h"
#include "platform/grid/GridView.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Messages.h"
#include "platform/workbook/Writer.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using tv::shell::MessageRequest;
using tv::shell::MsgAnswer;
using tv::shell::MsgButtons;
using tv::shell::MsgKind;

namespace {

// Turning off auto-default keeps Enter in the dialog from pressing either panel button.
QPushButton* PanelButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setAutoDefault(false);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

}  // namespace

EstimateCostWindow::EstimateCostWindow(const tv::costaccount::EstimateCostVariant& variant, QWidget* owner,
                                       OpenBid& bid)
    : QDialog(owner), v_(variant), bid_(bid) {
    setObjectName(v_.className);
    setWindowTitle(QStringLiteral("공종별조사금액"));
    resize(717, 735);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(36);
    auto* panel = new QHBoxLayout(Panel1);
    sbtn_ExportToText = PanelButton("sbtn_ExportToText", QStringLiteral("Excel로 저장"), Panel1);
    sbtn_Close = PanelButton("sbtn_Close", QStringLiteral("닫 기"), Panel1);
    panel->addWidget(sbtn_ExportToText);
    panel->addStretch();
    panel->addWidget(sbtn_Close);
    root->addWidget(Panel1);
    agrd_EstimateCost = new tv::grid::GridView(this);
    agrd_EstimateCost->setObjectName(QStringLiteral("agrd_EstimateCost"));
    agrd_EstimateCost->setDefaultRowHeight(22);
    tv::costaccount::SetupSurveyGrid(agrd_EstimateCost->grid());
    root->addWidget(agrd_EstimateCost, 1);
    connect(sbtn_Close, &QPushButton::clicked, this, &EstimateCostWindow::sbtn_CloseClick);
    connect(sbtn_ExportToText, &QPushButton::clicked, this, &EstimateCostWindow::sbtn_ExportToTextClick);
    // Centring uses rect() after resize(), so it places the 717×735 window in the primary screen's
    // available area; without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

EstimateCostWindow::~EstimateCostWindow() = default;

void EstimateCostWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // After the first show, showing the window again leaves the grid as it is instead of loading
    // it a second time.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void EstimateCostWindow::FormShow() {
    tv::dialogs::CommandScope(this, {&bid_.dm.ADOConn}).Run([&] {
        // The return inside this lambda leaves only the lambda, so a bid without a survey table
        // ends with the warning and an empty grid.
        if (!tv::costaccount::HasSurveyTable(bid_.dm.ADOConn)) {
            tv::shell::ShowMessage({MsgKind::Warning, QStringLiteral("이 입찰파일에는 공종별조사금액이 없습니다."),
                                    QString(), MsgButtons::Ok, this});
            return;
        }
        tv::costaccount::FillSurveyGrid(agrd_EstimateCost->grid(),
                                        tv::costaccount::LoadSurveyLines(bid_.dm.ADOConn, v_));
    });
}

void EstimateCostWindow::sbtn_CloseClick() { close(); }

void EstimateCostWindow::sbtn_ExportToTextClick() {
    ListExport dialog(this);
    if (!dialog.AskPath(tv::costaccount::kSurveyWorkbookName)) return;
    const QString path = dialog.Path();
    // The overwrite question is asked only for an existing file. The write check comes after the
    // Yes, so a workbook held open elsewhere is refused before anything is written.
    if (QFileInfo::exists(path)) {
        const MsgAnswer answer = tv::shell::ShowMessage(
            {MsgKind::Question, QStringLiteral("같은 이름의 파일이 존재합니다.\r\r덮어쓰시겠습니까?"),
             QStringLiteral("Excel 파일 덮어쓰기"), MsgButtons::YesNo, this});
        if (answer != MsgAnswer::Yes) return;
        if (!tv::workbook::CheckWritable(path)) {
            tv::shell::ShowMessage({MsgKind::Warning,
                                    QStringLiteral("같은 이름의 파일이 실행 중입니다.\r\r엑셀을 종료하거나, 해당파일을 "
                                                   "닫고 다시 시도하십시오."),
                                    QStringLiteral("쓰기방지오류"), MsgButtons::Ok, this});
            return;
        }
    }
    QString error;
    bool written = false;
    // A throw from either the load or the write leaves written false and puts its text in error.
    // Both kinds of failure then reach the same message under kExcelSaveFailed.
    try {
        written = tv::costaccount::WriteSurveyWorkbook(tv::costaccount::LoadSurveyLines(bid_.dm.ADOConn, v_), bid_.info,
                                                       path, &error);
    } catch (const std::exception& e) {
        error = tv::data::FailureText(e);
    }
    if (!written) {
        tv::shell::ShowError(tv::data::LeadAndCause(kExcelSaveFailed, error), this);
        return;
    }
    // The file is opened only after WriteSurveyWorkbook reports success.
    tv::shell::OpenLocalFile(path);
}

void RegisterEstimateCostWindows() {
    for (const tv::costaccount::EstimateCostVariant& v : tv::costaccount::EstimateCostVariants())
        RegisterModalForm(v.className, [&v](QWidget* owner, OpenBid& bid) -> QDialog* {
            return new EstimateCostWindow(v, owner, bid);
        });
}
