// The unit-price breakdown tab of the reason-paper editor.
#include "data/OpenBid.h"
#include "data/reason/DangaExcel.h"
#include "data/u_SysLib.h"
#include "dialogs/FormWidgets.h"
#include "dialogs/ToolButtons.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"
#include "reason/u_frm_ProofSelect_Ver5.h"
#include "reason/u_frm_ReasonPaper_Ver5.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using tv::grid::ColumnKind;
using tv::grid::ColumnSpec;
using tv::grid::GridModel;
using tv::grid::GridView;

namespace {

enum DangaCol { cMode = 0, cNo, cDetail, cM, cL, cE, cT, cProofName, cBPNo };

bool IsAmountCol(int col) { return col == cM || col == cL || col == cE; }

}  // namespace

QWidget* Tfrm_ReasonPaper_Ver5::BuildDangaTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tbs_Danga"));
    auto* box = new QVBoxLayout(tab);
    agrd_Danga = new GridView(tab);
    agrd_Danga->setObjectName(QStringLiteral("agrd_Danga"));
    GridModel& g = agrd_Danga->grid();
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    g.setColumns({ColumnSpec(QStringLiteral("qz_Mode"), QString(), 15, Qt::AlignLeft, {}, false, true),
                  ColumnSpec(QStringLiteral("BDG_No"), QStringLiteral("일련번호"), 0, Qt::AlignLeft, {}, false, true),
                  ColumnSpec(QStringLiteral("BDG_Detail"), QStringLiteral("내 용"), 400, Qt::AlignLeft, {}, true),
                  ColumnSpec(QStringLiteral("BDG_MCost"), QStringLiteral("재료비"), 100, right, {}, true, false,
                             ColumnKind::Number),
                  ColumnSpec(QStringLiteral("BDG_LCost"), QStringLiteral("노무비"), 100, right, {}, true, false,
                             ColumnKind::Number),
                  ColumnSpec(QStringLiteral("BDG_ECost"), QStringLiteral("경비"), 100, right, {}, true, false,
                             ColumnKind::Number),
                  ColumnSpec(QStringLiteral("BDG_TCost"), QStringLiteral("합계"), 102, right, {}, false, false,
                             ColumnKind::Number),
                  ColumnSpec(QStringLiteral("BDG_ProofName"), QStringLiteral("증빙서류선택"), 137, Qt::AlignLeft, {},
                             true, false, ColumnKind::Combo),
                  ColumnSpec(QStringLiteral("BDG_BPNo"), QString(), 0)});
    g.setFixedColumns(2);
    g.onValidate = [this](int col, int row, QString& text) {
        if (IsAmountCol(col)) {
            text = FormatAmountBlank(ToFloat(text));
            RecomputeDangaTotal(row, col, text);
        }
        dangaDirty_ = true;
        return true;
    };
    g.onComboChange = [this](int col, int row, int index) {
        if (col != cProofName) return;
        agrd_Danga->grid().setCell(cBPNo, row, dangaChoiceNos_.value(index, QStringLiteral(" ")));
        dangaDirty_ = true;
    };
    agrd_Danga->onKeyPress = [this](QKeyEvent* e) { return agrd_DangaKeyDown(e); };

    pmn_Danga = new QMenu(this);
    pmn_Danga->setObjectName(QStringLiteral("pmn_Danga"));
    const std::pair<const char*, const char*> items[] = {
        {"N1", "추가(위로)"}, {"N2", "추가(아래로)"}, {"N3", "삭제"}, {"N4", "전체삭제"}};
    for (const auto& [name, text] : items)
        pmn_Danga->addAction(QString::fromUtf8(text))->setObjectName(QLatin1String(name));
    const auto actions = pmn_Danga->actions();
    connect(actions[0], &QAction::triggered, this, [this] { N1Click(); });
    connect(actions[1], &QAction::triggered, this, [this] { N2Click(); });
    connect(actions[2], &QAction::triggered, this, [this] { N3Click(); });
    connect(actions[3], &QAction::triggered, this, [this] { N4Click(); });
    agrd_Danga->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(agrd_Danga, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmn_Danga->popup(agrd_Danga->viewport()->mapToGlobal(at)); });
    box->addWidget(agrd_Danga, 1);

    auto* buttons = new QHBoxLayout;
    sbtn_ImportFromText = UnfocusedTextButton(buttons, "sbtn_ImportFromText", QStringLiteral("Excel 읽어오기"), tab);
    sbtn_ExportToText = UnfocusedTextButton(buttons, "sbtn_ExportToText", QStringLiteral("Excel 내보내기"), tab);
    SpeedButton3 = UnfocusedTextButton(buttons, "SpeedButton3", QStringLiteral("증빙서류선택"), tab);
    buttons->addStretch();
    box->addLayout(buttons);
    connect(sbtn_ImportFromText, &QToolButton::clicked, this, [this] { sbtn_ImportFromTextClick(); });
    connect(sbtn_ExportToText, &QToolButton::clicked, this, [this] { sbtn_ExportToTextClick(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    ClearDangaGrid();
    return tab;
}

void Tfrm_ReasonPaper_Ver5::RecomputeDangaTotal(int row, int changedCol, const QString& changedText) {
    GridModel& g = agrd_Danga->grid();
    long double sum = 0;
    for (int c : {cM, cL, cE}) sum += ToFloat(c == changedCol ? changedText : g.cell(c, row));
    g.setCell(cT, row, FormatAmountBlank(sum));
}

void Tfrm_ReasonPaper_Ver5::ClearDangaGrid() {
    GridModel& g = agrd_Danga->grid();
    g.setRowCount(2);
    g.clearRows(1, 1);
    g.setCell(cMode, 1, QStringLiteral("-"));
    g.setCell(cNo, 1, QStringLiteral("100"));
    dangaDirty_ = false;
}

void Tfrm_ReasonPaper_Ver5::LoadDangaChoices() {
    const std::vector<tv::reason::ProofChoice> proofs = store_.LinkedProofs(reasonNo_);
    QStringList names{QStringLiteral(" ")};
    dangaChoiceNos_ = QStringList{QStringLiteral(" ")};
    for (const auto& p : proofs) {
        names << p.name;
        dangaChoiceNos_ << QString::number(p.bpNo);
    }
    agrd_Danga->grid().setComboItems(cProofName, names);
}

// A paper without rows shows the cleared grid, so that an import of a heading-only sheet is
// seen as the empty breakdown it stored.
void Tfrm_ReasonPaper_Ver5::LoadDangaGrid() {
    const std::vector<tv::reason::StoredDangaRow> rows = store_.Breakdown(reasonNo_);
    if (rows.empty()) {
        ClearDangaGrid();
        return;
    }
    GridModel& g = agrd_Danga->grid();
    g.beginUpdate();
    g.setRowCount(int(rows.size()) + 1);
    g.clearRows(1, int(rows.size()));
    for (int k = 0; k < int(rows.size()); ++k) {
        const auto& r = rows[k];
        const int row = k + 1;
        g.setCell(cNo, row, QString::number(r.no, 'g', 15));
        g.setCell(cDetail, row, r.row.detail);
        g.setCell(cM, row, FormatAmountBlank(r.row.mCost));
        g.setCell(cL, row, FormatAmountBlank(r.row.lCost));
        g.setCell(cE, row, FormatAmountBlank(r.row.eCost));
        g.setCell(cT, row, FormatAmountBlank(r.row.tCost));
        g.setCell(cProofName, row, r.proofName);
        g.setCell(cBPNo, row, QString::number(r.row.bpNo));
    }
    g.endUpdate();
    g.setCurrentColumn(cDetail);
    dangaDirty_ = false;
}

std::vector<tv::reason::DangaRow> Tfrm_ReasonPaper_Ver5::DangaRows() const {
    const GridModel& g = agrd_Danga->grid();
    std::vector<tv::reason::DangaRow> rows;
    for (int r = 1; r < g.rowCount(); ++r) {
        tv::reason::DangaRow d;
        d.detail = g.cell(cDetail, r);
        d.mCost = double(ToFloat(g.cell(cM, r)));
        d.lCost = double(ToFloat(g.cell(cL, r)));
        d.eCost = double(ToFloat(g.cell(cE, r)));
        d.tCost = double(ToFloat(g.cell(cT, r)));
        d.bpNo = g.cell(cBPNo, r).trimmed().toLongLong();
        rows.push_back(d);
    }
    return rows;
}

bool Tfrm_ReasonPaper_Ver5::SaveDangaGrid() {
    if (reasonNo_ <= 0) return true;
    const std::vector<tv::reason::DangaRow> rows = DangaRows();
    const bool ok = Guarded([&] {
        ProgressGuard progress(this, QStringLiteral("단가산출서 저장"), false);
        progress->SetMessage(QStringLiteral("단가산출서 데이타를 저장하는 중입니다."));
        progress->SetMaximum(int(rows.size()));
        store_.ReplaceBreakdown(reasonNo_, rows, 10);
        progress->SetProgress(int(rows.size()));
    });
    if (ok) dangaDirty_ = false;
    return ok;
}

bool Tfrm_ReasonPaper_Ver5::agrd_DangaKeyDown(QKeyEvent* e) {
    GridModel& g = agrd_Danga->grid();
    if (e->matches(QKeySequence::Cut) || (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ShiftModifier)) {
        ShowMessageBox(this, tv::shell::MsgKind::Warning, QStringLiteral("잘라내기 사용금지!"));
        return true;
    }
    if (e->matches(QKeySequence::Paste)) {
        PasteIntoDanga();
        return true;
    }
    if (e->key() == Qt::Key_Down && g.currentRow() == g.rowCount() - 1) {
        const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        const bool exactlyOne = m == Qt::ShiftModifier || m == Qt::AltModifier || m == Qt::ControlModifier;
        if (exactlyOne) return true;
        g.insertRows(g.rowCount(), 1);
        g.setCurrentRow(g.rowCount() - 1);
        dangaDirty_ = true;
        return true;
    }
    return false;
}

// Pastes a block of tab- and line-separated texts from the current cell on: amounts are
// re-formatted and their row's total recomputed; the total and proof columns refuse it.
void Tfrm_ReasonPaper_Ver5::PasteIntoDanga() {
    GridModel& g = agrd_Danga->grid();
    QString text = QApplication::clipboard()->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n')) text.chop(1);
    const QStringList lines = text.split(u'\n');
    const int top = std::max(1, g.currentRow()), left = std::max(int(cDetail), g.currentColumn());
    for (int i = 0; i < lines.size(); ++i) {
        const int row = top + i;
        if (row >= g.rowCount()) break;
        const QStringList cells = lines[i].split(u'\t');
        for (int j = 0; j < cells.size(); ++j) {
            const int col = left + j;
            if (col > cE) break;
            QString value = cells[j];
            if (IsAmountCol(col)) {
                value = FormatNumberText(value);
                RecomputeDangaTotal(row, col, value);
            }
            g.setCell(col, row, value);
        }
    }
    dangaDirty_ = true;
}

void Tfrm_ReasonPaper_Ver5::N1Click() {
    GridModel& g = agrd_Danga->grid();
    g.insertRows(std::max(1, g.currentRow()), 1);
    dangaDirty_ = true;
}

void Tfrm_ReasonPaper_Ver5::N2Click() {
    GridModel& g = agrd_Danga->grid();
    g.insertRows(std::max(1, g.currentRow()) + 1, 1);
    dangaDirty_ = true;
}

void Tfrm_ReasonPaper_Ver5::N3Click() {
    GridModel& g = agrd_Danga->grid();
    const int row = g.currentRow();
    if (row < 1) return;
    g.clearRows(row, row);
    if (g.rowCount() > 2) g.removeRows(row, 1);
    dangaDirty_ = true;
}

void Tfrm_ReasonPaper_Ver5::N4Click() {
    GridModel& g = agrd_Danga->grid();
    g.setRowCount(2);
    g.clearRows(1, 1);
    dangaDirty_ = true;
}

void Tfrm_ReasonPaper_Ver5::SpeedButton3Click() {
    if (reasonNo_ <= 0) {
        tv::shell::ShowInfo(QStringLiteral("사유서가 저장되지 않았습니다.!"), this);
        return;
    }
    Tfrm_ProofSelect_Ver5 picker(this, store_);
    picker.BidName = bid_.info.BidName;
    picker.ReasonNo = reasonNo_;
    if (tv::shell::RunModal(picker) != 1) return;
    GridModel& g = agrd_Danga->grid();
    const int row = std::max(1, g.currentRow());
    g.setCell(cProofName, row, picker.SelectedProofName);
    g.setCell(cBPNo, row, picker.SelectedProofNo);
    dangaDirty_ = true;
}

QStringList Tfrm_ReasonPaper_Ver5::AskFiles(bool several) {
    return tv::shell::AskFiles({.parent = this,
                                .mode = several ? tv::shell::FileMode::OpenSeveral : tv::shell::FileMode::Open,
                                .filters = {QStringLiteral("JPEG파일 또는 GIF파일만 가능(*.jpg;*.gif)")}});
}

// The workbook to write (`save`) or read: the chosen file; empty when cancelled.
QString Tfrm_ReasonPaper_Ver5::AskExcelFile(bool save, const QString& filter) {
    return tv::shell::AskFile({.parent = this,
                               .mode = save ? tv::shell::FileMode::Save : tv::shell::FileMode::Open,
                               .filters = {filter},
                               .defaultSuffix = QStringLiteral("xlsx")});
}

// Writes what the grid shows: the grid is stored first, then the stored rows are written.
void Tfrm_ReasonPaper_Ver5::sbtn_ExportToTextClick() {
    if (reasonNo_ > 0 && !SaveDangaGrid()) return;
    const QString path = AskExcelFile(true, QStringLiteral("모든 Microsoft Office Excel 파일(*.xlsx)"));
    if (path.isEmpty()) return;
    Guarded(
        [&] {
            ProgressGuard progress(this, QStringLiteral("단가산출 데이타 -> Excel 파일"), false);
            std::vector<tv::reason::DangaRow> rows;
            for (const auto& r : store_.Breakdown(reasonNo_)) rows.push_back(r.row);
            progress->SetMaximum(int(rows.size()));
            progress->SetMessage(QStringLiteral("단가산출 데이타를 엑셀파일(Excel file)로 내보내고 있습니다"));
            QString error;
            if (!tv::reason::WriteDangaWorkbook(rows, path, &error)) throw tv::reason::ReasonError(error);
            progress->SetProgress(int(rows.size()));
        },
        QStringLiteral("저장도중 오류가 발생하였습니다."));
}

// The whole sheet is read and checked before the paper's rows are replaced in both databases.
void Tfrm_ReasonPaper_Ver5::sbtn_ImportFromTextClick() {
    const QString path = AskExcelFile(false, QStringLiteral("모든 Microsoft Office Excel 파일(*.xlsx *.xls)"));
    if (path.isEmpty()) return;
    Guarded([&] {
        if (reasonNo_ <= 0) throw tv::reason::ReasonError(QStringLiteral("사유서가 저장되지 않았습니다.!"));
        const std::vector<tv::reason::DangaRow> rows = tv::reason::ReadDangaWorkbook(path);
        store_.ReplaceBreakdown(reasonNo_, rows, 100);
        LoadDangaGrid();
    });
}
