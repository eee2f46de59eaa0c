/*
 * A tab that edits a paper's breakdown rows in a grid whose data rows start at 1. Amounts that are
 * typed or pasted go through EnterDangaAmount, which returns the shown text and the row's updated
 * total. changed_ records unsaved edits: Enter reloads the grid only while it is false, and a
 * successful save or load clears it. Saving, importing and choosing a proof all need a stored
 * paper (paper_ > 0).
 */
#include "reason/ReasonPaperDanga.h"

#include "data/reason/DangaEntry.h"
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

namespace tv::reason {

ReasonPaperDanga::ReasonPaperDanga(const ReasonEditorContext& context, QWidget* parent)
    : QWidget(parent), ctx_(context) {
    setObjectName(QStringLiteral("tbs_Danga"));
    auto* box = new QVBoxLayout(this);
    agrd_Danga = new GridView(this);
    agrd_Danga->setObjectName(QStringLiteral("agrd_Danga"));
    GridModel& g = agrd_Danga->grid();
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // Columns are addressed through the c... constants, so their order here must match them. The
    // last column holds the proof number that goes with the proof name.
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
    // shown starts with the row's current texts, and EnterDangaAmount updates it. On refusal the
    // cell keeps what it showed and the editor keeps the entry. On success the cell shows the
    // normalized text and the total cell shows shown[3]. Any other column is accepted as typed.
    g.onValidate = [this](int col, int row, QString& text) {
        if (IsAmountCol(col)) {
            DangaTexts shown = RowAmounts(row);
            const tv::data::EntryResult out = EnterDangaAmount(row, col - cM, text, shown);
            if (!out.stored) {
                RefuseEntry(col, row, text, out.error);
                return false;
            }
            text = out.shownText;
            agrd_Danga->grid().setCell(cT, row, shown[3]);
        }
        changed_ = true;
        return true;
    };
    // choiceNos_ runs parallel to the combo's names from LoadDangaChoices, with index 0 as the
    // blank choice. An index out of its range writes " ".
    g.onComboChange = [this](int col, int row, int index) {
        if (col != cProofName) return;
        agrd_Danga->grid().setCell(cBPNo, row, choiceNos_.value(index, QStringLiteral(" ")));
        changed_ = true;
    };
    // Returning true tells the grid the key was handled here.
    agrd_Danga->onKeyPress = [this](QKeyEvent* e) { return agrd_DangaKeyDown(e); };

    pmn_Danga = new QMenu(this);
    pmn_Danga->setObjectName(QStringLiteral("pmn_Danga"));
    const std::pair<const char*, const char*> items[] = {
        {"N1", "추가(위로)"}, {"N2", "추가(아래로)"}, {"N3", "삭제"}, {"N4", "전체삭제"}};
    for (const auto& [name, text] : items)
        pmn_Danga->addAction(QString::fromUtf8(text))->setObjectName(QLatin1String(name));
    // actions() lists the entries in the order they were added, so indexes 0 to 3 are N1 to N4.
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
    sbtn_ImportFromText = UnfocusedTextButton(buttons, "sbtn_ImportFromText", QStringLiteral("Excel 읽어오기"), this);
    sbtn_ExportToText = UnfocusedTextButton(buttons, "sbtn_ExportToText", QStringLiteral("Excel 내보내기"), this);
    SpeedButton3 = UnfocusedTextButton(buttons, "SpeedButton3", QStringLiteral("증빙서류선택"), this);
    buttons->addStretch();
    box->addLayout(buttons);
    connect(sbtn_ImportFromText, &QToolButton::clicked, this, [this] { sbtn_ImportFromTextClick(); });
    connect(sbtn_ExportToText, &QToolButton::clicked, this, [this] { sbtn_ExportToTextClick(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    // A new tab starts with one blank data row and changed_ false.
    ClearDangaGrid();
}

DangaTexts ReasonPaperDanga::RowAmounts(int row) const {
    const GridModel& g = agrd_Danga->grid();
    // The three amounts come first and the total last, at index 3, which is the layout
    // EnterDangaAmount and the paste code update.
    return {g.cell(cM, row), g.cell(cL, row), g.cell(cE, row), g.cell(cT, row)};
}

// The entry stays in the cell's editor for correction; the cell keeps what it showed.
void ReasonPaperDanga::RefuseEntry(int col, int row, const QString& text, const QString& message) {
    tv::shell::ShowError(message, window());
    agrd_Danga->grid().keepEntry(col, row, text);
}

void ReasonPaperDanga::ClearDangaGrid() {
    GridModel& g = agrd_Danga->grid();
    // Row 0 plus one cleared data row, marked "-" and numbered 100.
    g.setRowCount(2);
    g.clearRows(1, 1);
    g.setCell(cMode, 1, QStringLiteral("-"));
    g.setCell(cNo, 1, QStringLiteral("100"));
    changed_ = false;
}

void ReasonPaperDanga::Load() {
    LoadDangaChoices();
    LoadDangaGrid();
}

void ReasonPaperDanga::Enter() {
    if (agrd_Danga->isEnabled()) agrd_Danga->setFocus();
    // Choices are reloaded every time because the linked proofs may have changed. Unsaved grid
    // edits are kept when returning to the tab.
    ctx_.command.Run([&] {
        LoadDangaChoices();
        if (!changed_) LoadDangaGrid();
    });
}

void ReasonPaperDanga::LoadDangaChoices() {
    const std::vector<ProofChoice> proofs = ctx_.store.LinkedProofs(paper_);
    QStringList names{QStringLiteral(" ")};
    choiceNos_ = QStringList{QStringLiteral(" ")};
    for (const auto& p : proofs) {
        names << p.name;
        choiceNos_ << QString::number(p.bpNo);
    }
    agrd_Danga->grid().setComboItems(cProofName, names);
}

// A paper without rows shows the cleared grid, so that an import of a heading-only sheet is
// seen as the empty breakdown it stored.
void ReasonPaperDanga::LoadDangaGrid() {
    const std::vector<StoredDangaRow> rows = ctx_.store.Breakdown(paper_);
    if (rows.empty()) {
        ClearDangaGrid();
        return;
    }
    GridModel& g = agrd_Danga->grid();
    // All the cell writes fall between beginUpdate and endUpdate.
    g.beginUpdate();
    g.setRowCount(int(rows.size()) + 1);
    g.clearRows(1, int(rows.size()));
    for (int k = 0; k < int(rows.size()); ++k) {
        const auto& r = rows[k];
        const int row = k + 1;
        // 'g' with 15 digits shows whole numbers without decimals, so 100 gives "100" and 12.5
        // gives "12.5".
        g.setCell(cNo, row, QString::number(r.no, 'g', 15));
        g.setCell(cDetail, row, r.row.detail);
        g.setCell(cM, row, DangaAmountText(r.row.mCost));
        g.setCell(cL, row, DangaAmountText(r.row.lCost));
        g.setCell(cE, row, DangaAmountText(r.row.eCost));
        g.setCell(cT, row, DangaAmountText(r.row.tCost));
        g.setCell(cProofName, row, r.proofName);
        g.setCell(cBPNo, row, QString::number(r.row.bpNo));
    }
    g.endUpdate();
    g.setCurrentColumn(cDetail);
    changed_ = false;
}

std::vector<DangaRow> ReasonPaperDanga::DangaRows() const {
    const GridModel& g = agrd_Danga->grid();
    std::vector<DangaRow> rows;
    for (int r = 1; r < g.rowCount(); ++r)
        rows.push_back(DangaRowOf(r, g.cell(cDetail, r), RowAmounts(r), g.cell(cBPNo, r).trimmed().toLongLong()));
    return rows;
}

bool ReasonPaperDanga::SaveDangaGrid() {
    // With no stored paper there is nothing to write, and that counts as success.
    if (paper_ <= 0) return true;
    const bool ok = ctx_.command.Write([&] {
        const std::vector<DangaRow> rows = DangaRows();
        ProgressGuard progress(window(), QStringLiteral("단가산출서 저장"), false);
        progress->SetMessage(QStringLiteral("단가산출서 데이타를 저장하는 중입니다."));
        progress->SetMaximum(int(rows.size()));
        ctx_.store.ReplaceBreakdown(paper_, rows, 10);
        progress->SetProgress(int(rows.size()));
    });
    // changed_ is cleared only when Write reports success, so a failed save keeps the edits marked
    // as unsaved.
    if (ok) changed_ = false;
    return ok;
}

bool ReasonPaperDanga::agrd_DangaKeyDown(QKeyEvent* e) {
    GridModel& g = agrd_Danga->grid();
    // Both Cut and Shift+Delete are refused with a warning and consumed.
    if (e->matches(QKeySequence::Cut) || (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ShiftModifier)) {
        ShowMessageBox(window(), tv::shell::MsgKind::Warning, QStringLiteral("잘라내기 사용금지!"));
        return true;
    }
    if (e->matches(QKeySequence::Paste)) {
        PasteIntoDanga();
        return true;
    }
    // Down on the last row appends a row and moves to it. If exactly one of Shift, Alt or Ctrl is
    // held, the key is swallowed and nothing happens. With none or several held, the row is added.
    if (e->key() == Qt::Key_Down && g.currentRow() == g.rowCount() - 1) {
        const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
        const bool exactlyOne = m == Qt::ShiftModifier || m == Qt::AltModifier || m == Qt::ControlModifier;
        if (exactlyOne) return true;
        g.insertRows(g.rowCount(), 1);
        g.setCurrentRow(g.rowCount() - 1);
        changed_ = true;
        return true;
    }
    // Any other key is left to the grid.
    return false;
}

// Pastes a block of tab- and line-separated texts from the current cell on: amounts are taken
// as typed ones are, and their row's total recomputed; the total and proof columns refuse it.
// An amount refused refuses the whole block: nothing is pasted, and its cell's editor holds it.
void ReasonPaperDanga::PasteIntoDanga() {
    GridModel& g = agrd_Danga->grid();
    QString text = QApplication::clipboard()->text();
    // Line ends are normalized, and one trailing newline is dropped so that a copied block does
    // not paste an empty last line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n')) text.chop(1);
    const QStringList lines = text.split(u'\n');
    // Pasting never starts above row 1 or left of the detail column.
    const int top = std::max(1, g.currentRow()), left = std::max(int(cDetail), g.currentColumn());
    struct Pasted {
        int col, row;
        QString text;
    };
    std::vector<Pasted> pasted;
    for (int i = 0; i < lines.size(); ++i) {
        const int row = top + i;
        // Lines past the last row are dropped; no rows are added for them.
        if (row >= g.rowCount()) break;
        const QStringList cells = lines[i].split(u'\t');
        // shown carries each amount already taken in this row, so later amounts and the total see
        // the earlier pasted ones.
        DangaTexts shown = RowAmounts(row);
        bool amounts = false;
        for (int j = 0; j < cells.size(); ++j) {
            const int col = left + j;
            if (col > cE) break;
            QString value = cells[j];
            if (IsAmountCol(col)) {
                const tv::data::EntryResult out = EnterDangaAmount(row, col - cM, value, shown);
                if (!out.stored) {
                    // Returning before any setCell is what makes the paste all or nothing.
                    RefuseEntry(col, row, value, out.error + QStringLiteral("\n붙여넣기를 하지 않았습니다."));
                    return;
                }
                value = out.shownText;
                amounts = true;
            }
            pasted.push_back({col, row, value});
        }
        // The total is written after the row's cells, from the final shown.
        if (amounts) pasted.push_back({cT, row, shown[3]});
    }
    for (const Pasted& p : pasted) g.setCell(p.col, p.row, p.text);
    changed_ = true;
}

void ReasonPaperDanga::N1Click() {
    GridModel& g = agrd_Danga->grid();
    // With no current data row the insert lands at row 1; N2Click does the same one row lower.
    g.insertRows(std::max(1, g.currentRow()), 1);
    changed_ = true;
}

void ReasonPaperDanga::N2Click() {
    GridModel& g = agrd_Danga->grid();
    g.insertRows(std::max(1, g.currentRow()) + 1, 1);
    changed_ = true;
}

void ReasonPaperDanga::N3Click() {
    GridModel& g = agrd_Danga->grid();
    const int row = g.currentRow();
    // Row 0 is not a data row. The row is cleared first and removed only while another data row
    // remains, so the grid always keeps one.
    if (row < 1) return;
    g.clearRows(row, row);
    if (g.rowCount() > 2) g.removeRows(row, 1);
    changed_ = true;
}

void ReasonPaperDanga::N4Click() {
    GridModel& g = agrd_Danga->grid();
    // Like ClearDangaGrid without the "-" and 100 texts, and the tab is marked changed because the
    // stored rows still differ.
    g.setRowCount(2);
    g.clearRows(1, 1);
    changed_ = true;
}

void ReasonPaperDanga::SpeedButton3Click() {
    if (paper_ <= 0) {
        tv::shell::ShowInfo(QStringLiteral("사유서가 저장되지 않았습니다.!"), window());
        return;
    }
    Tfrm_ProofSelect_Ver5 picker(window(), ctx_.store);
    picker.BidName = ctx_.bidName;
    picker.ReasonNo = paper_;
    // Any result other than 1 counts as cancelled, and the grid is left unchanged.
    if (tv::shell::RunModal(picker) != 1) return;
    GridModel& g = agrd_Danga->grid();
    // With no current data row the choice goes to row 1.
    const int row = std::max(1, g.currentRow());
    g.setCell(cProofName, row, picker.SelectedProofName);
    g.setCell(cBPNo, row, picker.SelectedProofNo);
    changed_ = true;
}

// The workbook to write (`save`) or read: the chosen file; empty when cancelled.
QString ReasonPaperDanga::AskExcelFile(bool save, const QString& filter) {
    return tv::shell::AskFile({.parent = window(),
                               .mode = save ? tv::shell::FileMode::Save : tv::shell::FileMode::Open,
                               .filters = {filter},
                               .defaultSuffix = QStringLiteral("xlsx")});
}

// Writes what the grid shows: the grid is stored first, then the stored rows are written.
void ReasonPaperDanga::sbtn_ExportToTextClick() {
    // A failed save stops the export, so the exported rows never lag behind what the grid shows.
    if (paper_ > 0 && !SaveDangaGrid()) return;
    const QString path = AskExcelFile(true, QStringLiteral("모든 Microsoft Office Excel 파일(*.xlsx)"));
    if (path.isEmpty()) return;
    ctx_.command.Run(
        [&] {
            ProgressGuard progress(window(), QStringLiteral("단가산출 데이타 -> Excel 파일"), false);
            std::vector<DangaRow> rows;
            for (const auto& r : ctx_.store.Breakdown(paper_)) rows.push_back(r.row);
            progress->SetMaximum(int(rows.size()));
            progress->SetMessage(QStringLiteral("단가산출 데이타를 엑셀파일(Excel file)로 내보내고 있습니다"));
            QString error;
            // The writer's message is thrown inside Run, so it goes through the command's error
            // handling with the given caption.
            if (!WriteDangaWorkbook(rows, path, &error)) throw ReasonError(error);
            progress->SetProgress(int(rows.size()));
        },
        QStringLiteral("저장도중 오류가 발생하였습니다."));
}

// The whole sheet is read and checked before the paper's rows are replaced in both databases.
void ReasonPaperDanga::sbtn_ImportFromTextClick() {
    const QString path = AskExcelFile(false, QStringLiteral("모든 Microsoft Office Excel 파일(*.xlsx *.xls)"));
    if (path.isEmpty()) return;
    ctx_.command.Run([&] {
        // The check runs inside Run so its message takes the same error path as a read failure.
        if (paper_ <= 0) throw ReasonError(QStringLiteral("사유서가 저장되지 않았습니다.!"));
        const std::vector<DangaRow> rows = ReadDangaWorkbook(path);
        ctx_.store.ReplaceBreakdown(paper_, rows, 100);
        // Reloading from the store shows exactly what was stored and clears changed_.
        LoadDangaGrid();
    });
}

}  // namespace tv::reason
