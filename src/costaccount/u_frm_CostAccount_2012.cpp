/*
 * Shows a bid's cost statement (원가계산) in an editable grid, and for some variants a part list
 * beside it, a read-only overall page and an incidental-bid view. The constructor builds the
 * toolbar and pages from the CostAccountVariant and wires the grid's edit, validation and
 * colouring callbacks to statement_. Activation or a part choice scopes statement_ and runs a
 * cycle through its Activate, and ShowStatement redraws the grid from it. A typed amount is
 * validated in place but committed on a zero timer after the editor closes, and the VAT correction
 * goes through Tfrm_Revision. Database work runs through command_, which covers the bid's
 * connection.
 */
#include "costaccount/u_frm_CostAccount_2012.h"
#include "costaccount/CostAccountPartPanel.h"
#include "costaccount/rpt_qrpt_CostAccount.h"
#include "data/costaccount/IncidentalStatement.h"
#include "data/costaccount/OverallStatement.h"
#include "data/costaccount/SingleRateStatement.h"

#include "data/ErrorText.h"
#include "data/OpenBid.h"
#include "data/u_SysLib.h"
#include "dialogs/u_frm_Progress.h"
#include "dialogs/u_frm_Revision.h"
#include "platform/db/Transaction.h"
#include "platform/grid/GridView.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using tv::costaccount::CostStatement;
using tv::data::EntryResult;

namespace {

// Warning for the VAT correction when the statement has no VAT row or no contract-total row.
const QString kNoVatText = QStringLiteral("금액보정할 부가가치세가 없습니다. ");
// Shown once the correction dialog has closed after its write reported a failure; it starts with
// ErrorLead().
const QString kCorrectionFailedText =
    tv::data::ErrorLead() +
    QStringLiteral("금액보정중 오류가 발생하였습니다. \r부가가치세 및 도급금액은 원래대로 되돌려집니다.");

// Widens every shown column to its texts, so that no name, rate or heading is cut.
void FitColumns(tv::grid::GridView& view) {
    for (int c = 0; c < view.grid().columnCount(); ++c) view.widenToContent(c);
}

// A text-only, auto-raised tool button parented to the given widget, which then owns it; the
// object name is the one the toolbar code refers to.
QToolButton* FlatButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

// statement_ is built from the variant's policy and loader on the bid's connection, and command_
// covers that same connection. Every later load, commit and correction goes through these two
// members.
CostAccountWindow::CostAccountWindow(const tv::costaccount::CostAccountVariant& variant, OpenBid& bid, QWidget* parent)
    : Tfrm_ChildFrame(parent),
      v_(variant),
      bid_(bid),
      command_(this, {&bid.dm.ADOConn}),
      statement_(std::make_unique<CostStatement>(bid.dm.ADOConn, bid.info, variant.policy, variant.loader)) {
    setObjectName(variant.className);
    SetFormClassName(variant.className);
    resize(variant.view.size);

    sbtn_Print = FlatButton("sbtn_Print", QStringLiteral("인쇄"), pnl_CoolMenu);
    sbtn_Revision = FlatButton("sbtn_Revision", QStringLiteral("부가가치세 금액보정"), pnl_CoolMenu);
    SpeedButton1 = FlatButton("SpeedButton1", variant.recalcCaption, pnl_CoolMenu);
    AddToolButton(sbtn_Print);
    AddToolButton(sbtn_Revision);
    AddToolButton(SpeedButton1);
    SpeedButton1->setVisible(!variant.recalcCaption.isEmpty());

    // Two red fixed-width lines. Label1 spans both columns, while Label2 sits in column 1 alone,
    // so the second line starts at least 96 px in from the first, plus the 8 px left margin.
    auto* rule = new QWidget(pnl_CoolMenu);
    auto* ruleLayout = new QGridLayout(rule);
    ruleLayout->setContentsMargins(8, 0, 0, 0);
    ruleLayout->setSpacing(0);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Label1 = new QLabel(variant.ruleLine1, rule);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(variant.ruleLine2, rule);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {Label1, Label2}) {
        l->setFont(fixed);
        l->setStyleSheet(QStringLiteral("color: red"));
    }
    ruleLayout->addWidget(Label1, 0, 0, 1, 2);
    ruleLayout->setColumnMinimumWidth(0, 96);
    ruleLayout->addWidget(Label2, 1, 1);
    AddToolButton(rule);
    // The block of rule lines is hidden only when both lines are empty.
    rule->setVisible(!variant.ruleLine1.isEmpty() || !variant.ruleLine2.isEmpty());
    // A statement that is only shown offers no correction and no recompute.
    sbtn_Revision->setVisible(!statement_->ReadOnly());
    // The recompute button needs both an editable statement and a caption. This decides its final
    // visibility.
    SpeedButton1->setVisible(!statement_->ReadOnly() && !variant.recalcCaption.isEmpty());

    pgc_CostAccount = new QTabWidget(ClientArea());
    pgc_CostAccount->setObjectName(QStringLiteral("pgc_CostAccount"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    pgc_CostAccount->addTab(page, variant.pageCaption);
    // Created on the page; in the part-list layout it is moved into the right pane below.
    advcg_CostAccount_Tot = new tv::grid::GridView(page);
    advcg_CostAccount_Tot->setObjectName(QStringLiteral("advcg_CostAccount_Tot"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // Part-list layout: the panel on the left, and on the right a caption over the statement grid
    // and the hidden incidental grid, which takes the statement grid's place when 부대입찰내역 is
    // chosen.
    if (variant.partList) {
        auto* splitter = split_ = new QSplitter(Qt::Horizontal, page);
        partPanel = new CostAccountPartPanel(splitter);
        auto* right = new QWidget(splitter);
        auto* rightLayout = new QVBoxLayout(right);
        rightLayout->setContentsMargins(0, 0, 0, 0);
        rightLayout->addWidget(new QLabel(QStringLiteral("  원가 계산"), right));
        advcg_CostAccount_Tot->setParent(right);
        rightLayout->addWidget(advcg_CostAccount_Tot);
        advcg_CostAccount_InciPart = new tv::grid::GridView(right);
        advcg_CostAccount_InciPart->setObjectName(QStringLiteral("advcg_CostAccount_InciPart"));
        advcg_CostAccount_InciPart->grid().setColumns(tv::costaccount::InciStatementColumns());
        advcg_CostAccount_InciPart->grid().setHeaderAlignment(Qt::AlignCenter);
        advcg_CostAccount_InciPart->hide();
        rightLayout->addWidget(advcg_CostAccount_InciPart);
        rg_Incidental = new QWidget(pnl_CoolMenu);
        rg_Incidental->setObjectName(QStringLiteral("rg_Incidental"));
        auto* inciRadios = new QHBoxLayout(rg_Incidental);
        rg_IncidentalButtons = new QButtonGroup(rg_Incidental);
        const QString inciItems[] = {QStringLiteral("원입찰내역"), QStringLiteral("부대입찰내역")};
        for (int i = 0; i < 2; ++i) {
            auto* b = new QRadioButton(inciItems[i], rg_Incidental);
            rg_IncidentalButtons->addButton(b, i);
            inciRadios->addWidget(b);
        }
        rg_IncidentalButtons->button(0)->setChecked(true);
        AddToolButton(rg_Incidental);
        // Hidden only when IncidentYN, trimmed and uppercased, equals "N". For example " n " hides
        // the radios, while an empty value shows them.
        rg_Incidental->setVisible(bid.info.IncidentYN.trimmed().toUpper() != QLatin1String("N"));
        connect(rg_IncidentalButtons, &QButtonGroup::idClicked, this, [this](int id) { ShowIncidentalView(id == 1); });
        splitter->addWidget(partPanel);
        splitter->addWidget(right);
        // Stretch goes to the right pane alone, so resizing the window leaves the part list's
        // width as it is.
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
        // Once the user drags the splitter, FitPartSplit stops setting the pane widths for the
        // rest of the window's life.
        connect(splitter, &QSplitter::splitterMoved, this, [this] { splitMoved_ = true; });
        pageLayout->addWidget(splitter);
        partPanel->onChosen = [this](int row) { ChoosePart(row); };
    } else {
        pageLayout->addWidget(advcg_CostAccount_Tot);
    }
    auto* clientLayout = new QVBoxLayout(ClientArea());
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(pgc_CostAccount);

    // Columns come from the variant's view, and widths are looked up by column name.
    tv::grid::GridModel& g = advcg_CostAccount_Tot->grid();
    g.setColumns(variant.view.columns());
    g.setHeaderAlignment(Qt::AlignCenter);
    for (const auto& [column, width] : variant.view.widths) g.setColumnWidth(g.columnIndex(column), width);
    advcg_CostAccount_Tot->setDefaultRowHeight(tv::costaccount::RowHeight(tv::costaccount::RowSize::Line));
    const int amountCol = g.columnIndex(QStringLiteral("qz_TCost"));
    const int memoCol = g.columnIndex(QStringLiteral("qz_Memo"));
    // Only the qz_TCost column can be edited, and only on rows the statement allows.
    g.onCanEdit = [this, amountCol](int col, int row) { return col == amountCol && statement_->CanEdit(row); };
    g.onValidate = [this](int col, int row, QString& text) { return ValidateCell(col, row, text); };
    // Rows whose base code is 3 get the variant's memo colour in the qz_Memo column. An invalid
    // colour turns this off, and row 0 and rows past the statement are left alone.
    g.onCellStyle = [this, memoCol, colour = variant.view.code3Memo](int col, int row, tv::grid::CellStyle& style) {
        if (!colour.isValid() || col != memoCol || row < 1 || row >= statement_->RowCount()) return;
        const tv::costaccount::StatementRow& r = statement_->Row(row);
        if (r.hasBaseCode && r.baseCode == 3) style.fontColor = colour;
    };
    // Paste is refused.
    advcg_CostAccount_Tot->onKeyPress = [](QKeyEvent* e) { return e->matches(QKeySequence::Paste); };

    // The overall page is added second, so it is tab index 1; the tab handler and PrintStatement
    // test for that index. The tab handler is connected only here, together with rg_Alternative,
    // which it uses unconditionally.
    if (variant.overallPage) {
        auto* overallPage = new QWidget;
        overallPage->setObjectName(QStringLiteral("TabSheet2"));
        advcg_CostAccountTot_Ori = new tv::grid::GridView(overallPage);
        advcg_CostAccountTot_Ori->setObjectName(QStringLiteral("advcg_CostAccountTot_Ori"));
        advcg_CostAccountTot_Ori->grid().setColumns(tv::costaccount::OverallStatementColumns());
        advcg_CostAccountTot_Ori->grid().setHeaderAlignment(Qt::AlignCenter);
        auto* overallLayout = new QVBoxLayout(overallPage);
        overallLayout->setContentsMargins(0, 0, 0, 0);
        overallLayout->addWidget(advcg_CostAccountTot_Ori);
        pgc_CostAccount->addTab(overallPage, QStringLiteral("총괄 원가계산"));
        rg_Alternative = new QWidget(pnl_CoolMenu);
        rg_Alternative->setObjectName(QStringLiteral("rg_Alternative"));
        auto* radios = new QHBoxLayout(rg_Alternative);
        rg_AlternativeButtons = new QButtonGroup(rg_Alternative);
        const QString items[] = {QStringLiteral("원안(원안부분+대안부분)"), QStringLiteral("대안(원안부분+대안공종)"),
                                 QStringLiteral("대안공종(대안공종)")};
        for (int i = 0; i < 3; ++i) {
            auto* b = new QRadioButton(items[i], rg_Alternative);
            rg_AlternativeButtons->addButton(b, i);
            radios->addWidget(b);
        }
        // The first view (원안) is checked by default. The radios stay hidden until the overall page
        // finds alternative parts.
        rg_AlternativeButtons->button(0)->setChecked(true);
        AddToolButton(rg_Alternative);
        rg_Alternative->hide();
        connect(pgc_CostAccount, &QTabWidget::currentChanged, this, &CostAccountWindow::pgc_CostAccountChange);
        // Any radio click reloads the overall table for the newly checked view.
        connect(rg_AlternativeButtons, &QButtonGroup::idClicked, this, [this] { LoadCostAccountOverall(); });
    }

    connect(sbtn_Print, &QToolButton::clicked, this, &CostAccountWindow::sbtn_PrintClick);
    connect(sbtn_Revision, &QToolButton::clicked, this, &CostAccountWindow::sbtn_RevisionClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &CostAccountWindow::SpeedButton1Click);
}

CostAccountWindow::~CostAccountWindow() = default;

// Without a part list, every activation reloads the statement without a full recompute. With one,
// activation fills the list only if it has not been filled yet.
void CostAccountWindow::FormActivate() {
    if (!partPanel) {
        RunCycle(false);
        return;
    }
    // A part list loads its first part once; later loads follow the user's choice.
    if (partPanel->Filled()) return;
    command_.Run([&] { partPanel->Fill(bid_.dm.ADOConn); });
    partPanel->advcg_BidPart->setFocus();
}

void CostAccountWindow::pgc_CostAccountChange(int page) {
    // Overall page: the alternative radios show only when the bid has alternative parts, the
    // correction is disabled and the incidental radios are hidden.
    if (page == 1) {
        command_.Run([&] { rg_Alternative->setVisible(tv::costaccount::CountAlternativeParts(bid_.dm.ADOConn) > 0); });
        sbtn_Revision->setEnabled(false);
        if (rg_Incidental) rg_Incidental->hide();
        LoadCostAccountOverall();
        return;
    }
    // Back on the statement page, the correction and the incidental radios return, and the part
    // list is filled again.
    rg_Alternative->hide();
    sbtn_Revision->setEnabled(true);
    if (rg_Incidental) rg_Incidental->setVisible(bid_.info.IncidentYN.trimmed().toUpper() != QLatin1String("N"));
    if (!partPanel) return;
    command_.Run([&] { partPanel->Fill(bid_.dm.ADOConn); });
}

// View 0 whenever the radios are hidden. checkedId() gives -1 when no radio is checked, which is
// clamped to 0 as well. isVisibleTo(this) judges visibility relative to this window, so the answer
// does not depend on whether the window itself is currently shown.
int CostAccountWindow::OverallViewChosen() const {
    return rg_Alternative->isVisibleTo(this) ? std::max(0, rg_AlternativeButtons->checkedId()) : 0;
}

// RecalcVat must return a bill scan; without one the scope error is shown and nothing loads. A
// fresh single-rate statement is loaded and replaces overall_ only once its load has finished, so
// a failed load keeps the previous table and statement.
void CostAccountWindow::LoadCostAccountOverall() {
    using tv::costaccount::OverallView;
    const auto view = static_cast<OverallView>(OverallViewChosen());
    bool loaded = false;
    command_.Run([&] {
        WaitCursor wait;
        std::optional<tv::costaccount::BillScan> scan = tv::costaccount::RecalcVat(bid_.dm.ADOConn, bid_.info, view);
        if (!scan) {
            tv::shell::ShowError(tv::costaccount::NoScopeMessage(), this);
            return;
        }
        auto overall = std::make_unique<CostStatement>(bid_.dm.ADOConn, bid_.info, tv::costaccount::SingleRatePolicy(),
                                                       tv::costaccount::OverallLoader(view, std::move(scan)));
        overall->SetScope(-1);  // reads every part and item of the view, writes nothing
        overall->Load(false);
        overall_ = std::move(overall);
        loaded = true;
    });
    if (!loaded) {
        // The grid keeps the figures it shows, and the choice goes back to their variant.
        if (rg_Alternative->isVisibleTo(this)) rg_AlternativeButtons->button(overallShown_)->setChecked(true);
        return;
    }
    // Records the view actually shown, so that a later failed load can check that radio again.
    overallShown_ = int(view);
    overall_->WriteGrid(advcg_CostAccountTot_Ori->grid());
    FitColumns(*advcg_CostAccountTot_Ori);
}

// False when the window has no incidental radios, which is the case in every layout without a part
// list.
bool CostAccountWindow::IncidentalChoice() const {
    return rg_IncidentalButtons && rg_IncidentalButtons->checkedId() == 1;
}

// Swaps which grid is visible, then loads the current part's subcontract rows. An item row leaves
// rows empty, so an empty table is written. If the load fails, the incidental grid stays visible
// with its earlier rows.
void CostAccountWindow::ShowIncidentalView(bool incidental) {
    advcg_CostAccount_Tot->setVisible(!incidental);
    advcg_CostAccount_InciPart->setVisible(incidental);
    if (!incidental) return;
    const int row = partPanel->CurrentRow();
    std::vector<tv::costaccount::InciStatementRow> rows;
    const bool loaded = command_.Run([&] {
        // Subcontracts are given from parts of the bill only.
        if (!partPanel->IsItem(row)) rows = tv::costaccount::LoadPartIncidental(bid_.dm.ADOConn, partPanel->Code(row));
    });
    if (!loaded) return;
    tv::costaccount::WriteInciGrid(advcg_CostAccount_InciPart->grid(), rows);
    FitColumns(*advcg_CostAccount_InciPart);
    FitPartSplit();
}

void CostAccountWindow::resizeEvent(QResizeEvent* event) {
    Tfrm_ChildFrame::resizeEvent(event);
    FitPartSplit();
}

// Does nothing without a splitter or after a user drag. Otherwise it measures whichever grid is
// visible against the part list and passes them to the free FitPartSplit.
void CostAccountWindow::FitPartSplit() {
    if (!split_ || splitMoved_) return;
    const tv::grid::GridView& shown =
        advcg_CostAccount_InciPart->isVisibleTo(this) ? *advcg_CostAccount_InciPart : *advcg_CostAccount_Tot;
    ::FitPartSplit(*split_, *partPanel->advcg_BidPart, shown);
}

// The incidental view is reset before the new scope is set, so the part's own statement is what
// the cycle shows. SetScope receives the row's code and whether it is an item.
void CostAccountWindow::ChoosePart(int row) {
    // A new choice shows its statement.
    if (rg_IncidentalButtons && IncidentalChoice()) {
        rg_IncidentalButtons->button(0)->setChecked(true);
        ShowIncidentalView(false);
    }
    statement_->SetScope(partPanel->Code(row), partPanel->IsItem(row));
    RunCycle(false);
}

void CostAccountWindow::SpeedButton1Click() { RunCycle(true); }

// recalcAll is true only from SpeedButton1. A failure text from Activate goes to ShowFailure; on
// success the grid is redrawn before any message box appears.
void CostAccountWindow::RunCycle(bool recalcAll) {
    QString message;
    const std::optional<QString> failure = command_.Try([&] {
        WaitCursor wait;
        message = statement_->Activate(recalcAll);
    });
    if (failure) {
        ShowFailure(*failure);
        return;
    }
    ShowStatement();
    ShowPassMessages(message);
}

void CostAccountWindow::ShowPassMessages(const QString& message) {
    // Copied first: a box may let another activation run.
    const QString warning = statement_->PassWarning();
    if (!message.isEmpty()) tv::shell::ShowInfo(message, this);
    if (!warning.isEmpty()) tv::shell::ShowInfo(warning, this);
}

// The reload is best effort: an exception from Load is swallowed, so the grid shows whatever the
// statement still holds and the original failure text is the error shown.
void CostAccountWindow::ShowFailure(const QString& text) {
    try {
        statement_->Load(false);
    } catch (const std::exception&) {
    }
    ShowStatement();
    tv::shell::ShowError(text, this);
}

// The variant's writer fills the grid, and then the columns and rows are fitted. Row 0 is skipped
// by the height loop.
void CostAccountWindow::ShowStatement() {
    tv::grid::GridView& view = *advcg_CostAccount_Tot;
    v_.writeGrid(*statement_, view.grid());
    FitColumns(view);
    // A row is as tall as the statement makes it for its formula and memo, and never lower than
    // its text; a grid that shows neither has rows as tall as their text.
    const bool textHigh = v_.view.textHighRows;
    for (int row = 1; row < statement_->RowCount(); ++row) {
        const int text = view.contentHeight(row);
        // Example: a row whose text needs 18 px and whose statement size asks for 40 px gets 40,
        // unless the view uses text-high rows, in which case it gets 18.
        view.setRowHeight(row, textHigh ? text : std::max(text, tv::costaccount::RowHeight(statement_->Row(row).size)));
    }
    FitPartSplit();
}

bool CostAccountWindow::ValidateCell(int col, int row, QString& text) {
    // A box shown from here may end the edit a second time.
    if (validating_) return false;
    const QScopedValueRollback validating(validating_, true);
    // A validation error is shown even when the statement still accepts the entry; only
    // check.stored decides whether the edit is kept.
    const EntryResult check = statement_->ValidateEnteredAmount(row, text);
    if (!check.error.isEmpty()) tv::shell::ShowError(check.error, this);
    if (!check.stored) return false;
    const QString typed = text;
    // The cell shows the statement's formatted text, and the amount is parsed from that text
    // rather than from what was typed. The typed text is kept so it can be restored in the editor
    // if the commit fails.
    text = check.shownText;
    const long double amount = ToFloat(check.shownText);
    // The statement is reloaded after the editor has closed.
    QTimer::singleShot(0, this, [this, col, row, amount, typed] { CommitTypedAmount(col, row, amount, typed); });
    return true;
}

// Not stored: the statement shows what is, and a typed amount the user stopped trying waits in
// its cell's editor.
void CostAccountWindow::CommitTypedAmount(int col, int row, long double amount, const QString& typed) {
    QString message;
    // WriteEntry runs the commit. Its second callback reloads and redraws, and a false result
    // means no store happened, so no further redraw or message follows here.
    const bool stored = command_.WriteEntry(
        advcg_CostAccount_Tot->grid(), col, row, typed,
        [&] {
            WaitCursor wait;
            message = statement_->CommitAmount(row, amount);
        },
        [&] {
            statement_->Load(false);
            ShowStatement();
        });
    if (!stored) return;
    ShowStatement();
    ShowPassMessages(message);
}

// Needs both the VAT row and the contract-total row. The dialog opens with each amount plus the
// current correction; for example a total of 1,000,000, VAT of 100,000 and a correction of 30 give
// 1,000,030 and 100,030.
void CostAccountWindow::sbtn_RevisionClick() {
    const int vat = statement_->VatRow();
    const int total = statement_->ContractTotalRow();
    if (vat < 0 || total < 0) {
        tv::shell::ShowMessage({.kind = tv::shell::MsgKind::Warning, .text = kNoVatText, .parent = this});
        return;
    }
    const long double correction = statement_->VatCorrection();
    Tfrm_Revision dialog(this);
    dialog.SetAmounts(statement_->Row(total).amount + correction, statement_->Row(vat).amount + correction);
    // A correction a held database refused stays in the dialog, to be confirmed again; one that
    // failed otherwise closes it, nothing changed.
    bool failed = false;
    // Store returns true, closing the dialog, when the write succeeds or its failure callback has
    // set failed. Otherwise it returns false and the dialog stays open.
    dialog.Store = [&] {
        return command_.Write([&] { statement_->ApplyVatCorrection(dialog.CorrectedTax(), dialog.ContractAmount()); },
                              [&](const QString&) { failed = true; }) ||
               failed;
    };
    // A cancelled dialog with no failure changes nothing. Both a failure and an acceptance end by
    // redrawing the grid from the statement.
    if (tv::shell::RunModal(dialog) != QDialog::Accepted && !failed) return;
    if (failed) tv::shell::ShowError(kCorrectionFailedText, this);
    ShowStatement();
}

void CostAccountWindow::sbtn_PrintClick() { PrintStatement(); }

// Three reports: the overall page, titled ( 총 괄 ) and carrying the view's caption when the
// alternative radios show; the incidental view in the Inci layout without a part name; otherwise
// the statement in the variant's layout, with its suffix and the current part's name added to the
// title.
void CostAccountWindow::PrintStatement() {
    const auto print = [&] {
        if (advcg_CostAccountTot_Ori && pgc_CostAccount->currentIndex() == 1) {
            Tqrpt_CostAccount report(v_.printLayout, advcg_CostAccountTot_Ori->grid(), bid_.info);
            report.ExtendTitle(QStringLiteral("( 총 괄 )"));
            if (rg_Alternative->isVisibleTo(this))
                report.SetPartName(tv::costaccount::OverallPrintCaption(
                    static_cast<tv::costaccount::OverallView>(OverallViewChosen())));
            else
                report.SwitchOffPartName();
            report.PreviewModal(this);
            return;
        }
        if (IncidentalChoice()) {
            Tqrpt_CostAccount report(tv::costaccount::CostReportLayout::Inci, advcg_CostAccount_InciPart->grid(),
                                     bid_.info);
            report.SwitchOffPartName();
            report.PreviewModal(this);
            return;
        }
        Tqrpt_CostAccount report(v_.printLayout, advcg_CostAccount_Tot->grid(), bid_.info);
        if (v_.printPartName)
            report.SetPartName(v_.printCaption);
        else
            report.SwitchOffPartName();
        if (!v_.printTitleSuffix.isEmpty()) report.ExtendTitle(v_.printTitleSuffix);
        if (partPanel)
            report.ExtendTitle(QStringLiteral("( ") + partPanel->Name(partPanel->CurrentRow()) + QStringLiteral(" )"));
        report.PreviewModal(this);
    };
    command_.Run(print, QString());  // a printing failure shows its text as it stands
}
