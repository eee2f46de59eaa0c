/*
 * Builds the proofs tab: a clickable picture on the left and, on the right, a grid of proofs with
 * delete, add, alter and multi-add buttons, plus a range line when the generation pools proofs.
 * The grid is filled from ctx_.store.Pool(paper_) into rows 1 and up, row 0 being the header. Each
 * change of the current row reads that row's image by its BP_No and decodes it into proofImage_,
 * which the label shows scaled and the alter dialog and viewer reuse. Link changes, deletions and
 * additions are written at once through ctx_.command.Write, and the grid is put back or reloaded
 * to match.
 */
#include "reason/ReasonPaperProof.h"

#include "data/reason/ProofImageFile.h"
#include "dialogs/FormWidgets.h"
#include "dialogs/ToolButtons.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"
#include "reason/ClickablePicture.h"
#include "reason/u_frm_ProofSave_Ver5.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using tv::grid::ColumnKind;
using tv::grid::ColumnSpec;
using tv::grid::GridModel;
using tv::grid::GridView;

namespace tv::reason {

namespace {

// Shown by both add buttons while paper_ is 0 or less, since a new proof needs a stored paper to
// belong to.
const QString kNoPaper = QStringLiteral("사유서가 저장되지 않아 증빙서류를 추가할 수 없습니다.!");

}  // namespace

// ClearProofGrid runs last because it needs the grid and its columns to exist; every button and
// grid hook is wired before it.
ReasonPaperProof::ReasonPaperProof(const ReasonEditorContext& context, QWidget* parent)
    : QWidget(parent), ctx_(context) {
    setObjectName(QStringLiteral("tbs_Proof"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* picture = new ClickablePicture(this);
    // onPictureClick is checked at click time, so the editor may set it after construction; an
    // unset one makes the click do nothing.
    picture->onClick = [this] {
        if (onPictureClick) onPictureClick();
    };
    Img_Proof = picture;
    Img_Proof->setObjectName(QStringLiteral("Img_Proof"));
    Img_Proof->setMinimumSize(280, 280);
    Img_Proof->setAlignment(Qt::AlignCenter);
    left->addWidget(Img_Proof, 1);
    left->addWidget(new QLabel(QStringLiteral("※ 이미지를 클릭하면 원본크기\n이미지로 보실 수 있습니다."), this));
    root->addLayout(left);

    auto* right = new QVBoxLayout;
    agrd_Proof = new GridView(this);
    agrd_Proof->setObjectName(QStringLiteral("agrd_Proof"));
    GridModel& g = agrd_Proof->grid();
    // Pooled proofs have a check column of the paper's links; owned proofs no editable cell.
    std::vector<ColumnSpec> columns{ColumnSpec(QString(), QString(), 15, Qt::AlignLeft, {}, false, true)};
    // The check column takes index 1, which is why onCanEdit, setCheckBox and removeCheckBox all
    // use column 1.
    if (ctx_.generation.pooledProofs)
        columns.push_back(ColumnSpec(QStringLiteral("BP_Check"), QStringLiteral("사용유무"), 60, Qt::AlignCenter, {},
                                     true, false, ColumnKind::Check));
    // With owned proofs the BP_No column has width 0: hidden, yet its cells are still read to find
    // each row's proof.
    columns.push_back(ColumnSpec(QStringLiteral("BP_No"), QStringLiteral("일련번호"),
                                 ctx_.generation.pooledProofs ? 60 : 0, Qt::AlignRight | Qt::AlignVCenter));
    columns.push_back(ColumnSpec(QStringLiteral("BP_ProofName"), ctx_.generation.proofNameHeader, 250));
    columns.push_back(ColumnSpec(QStringLiteral("BP_Memo"), QStringLiteral("비 고"), 250));
    g.setColumns(columns);
    // Keeps column 0, the narrow unnamed one, fixed.
    g.setFixedColumns(1);
    // Only the check cell of a listed proof is editable, and only for a stored paper; the blank
    // row's empty BP_No reads as 0, so it never is.
    g.onCanEdit = [this](int col, int row) {
        return ctx_.generation.pooledProofs && col == 1 && paper_ > 0 &&
               agrd_Proof->grid().cell(QStringLiteral("BP_No"), row).toLongLong() > 0;
    };
    g.onCheckBoxClick = [this](int, int row, bool checked) { agrd_ProofCheckBoxClick(row, checked); };
    // Each move to another row reloads the picture, so the picture always follows the current row.
    g.onRowChanging = [this](int, int row) { ctx_.command.Run([&] { ShowProofOfRow(row); }); };
    right->addWidget(agrd_Proof, 1);

    auto* buttons = new QHBoxLayout;
    sbtn_ProofDelete = UnfocusedTextButton(buttons, "sbtn_ProofDelete", QStringLiteral("삭제"), this);
    sbtn_ProofAdd = UnfocusedTextButton(buttons, "sbtn_ProofAdd", QStringLiteral("추가"), this);
    sbtn_ProofAlter = UnfocusedTextButton(buttons, "sbtn_ProofAlter", QStringLiteral("수정"), this);
    SpeedButton4 = UnfocusedTextButton(buttons, "SpeedButton4", QStringLiteral("다수선택 추가"), this);
    buttons->addWidget(new QLabel(QStringLiteral("※ 다수선택 추가시 증빙서류명은\n파일명으로 등록됩니다."), this));
    buttons->addStretch();
    right->addLayout(buttons);

    // Without pooling, edt_S, edt_E and chk_YN stay null and nothing connects to them.
    if (ctx_.generation.pooledProofs) BuildProofRange(right);
    root->addLayout(right, 1);

    connect(sbtn_ProofDelete, &QToolButton::clicked, this, [this] { sbtn_ProofDeleteClick(); });
    connect(sbtn_ProofAdd, &QToolButton::clicked, this, [this] { sbtn_ProofAddClick(); });
    connect(sbtn_ProofAlter, &QToolButton::clicked, this, [this] { sbtn_ProofAlterClick(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    ClearProofGrid();
}

// The line that links or unlinks a range of pool proofs.
void ReasonPaperProof::BuildProofRange(QVBoxLayout* right) {
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("일련번호"), this));
    edt_S = new QSpinBox(this);
    edt_S->setObjectName(QStringLiteral("edt_S"));
    edt_E = new QSpinBox(this);
    edt_E->setObjectName(QStringLiteral("edt_E"));
    // Both ends accept 1 to 99999 and start as the range 1 to 2.
    for (QSpinBox* s : {edt_S, edt_E}) s->setRange(1, 99999);
    edt_S->setValue(1);
    edt_E->setValue(2);
    chk_YN = new QCheckBox(this);
    chk_YN->setObjectName(QStringLiteral("chk_YN"));
    range->addWidget(edt_S);
    range->addWidget(new QLabel(QStringLiteral("번 부터"), this));
    range->addWidget(edt_E);
    range->addWidget(new QLabel(QStringLiteral("번 까지 사용유무"), this));
    range->addWidget(chk_YN);
    range->addStretch();
    right->addLayout(range);
    // clicked comes only from the user, so the box set back by chk_YNClick does not start another
    // range write.
    connect(chk_YN, &QCheckBox::clicked, this, [this](bool checked) { chk_YNClick(checked); });
}

void ReasonPaperProof::Clear() {
    ClearProofGrid();
    ClearProofImage();
}

// The blank row left by ClearProofGrid gives an empty name.
QString ReasonPaperProof::CurrentProofName() const {
    const GridModel& g = agrd_Proof->grid();
    return g.cell(QStringLiteral("BP_ProofName"), g.currentRow());
}

void ReasonPaperProof::ClearProofGrid() {
    GridModel& g = agrd_Proof->grid();
    // Two rows: the header row 0 and one blank row 1, whose cells are cleared.
    g.setRowCount(2);
    g.clearRows(1, 1);
    // The blank row must show no check box, because it stands for no proof.
    if (ctx_.generation.pooledProofs) g.removeCheckBox(1, 1);
}

void ReasonPaperProof::ClearProofImage() {
    Img_Proof->clear();
    proofImage_ = QImage();
}

// Lists the pool without pictures; only the current row's picture is read.
void ReasonPaperProof::LoadProofGrid() {
    const std::vector<PoolProof> pool = ctx_.store.Pool(paper_);
    GridModel& g = agrd_Proof->grid();
    // An empty pool leaves the blank row and no picture rather than a grid with only a header.
    if (pool.empty()) {
        ClearProofGrid();
        ClearProofImage();
        return;
    }
    // Keeps the current row in range, e.g. row 7 with a pool of 3 becomes row 3, and row 0 becomes
    // row 1.
    const int keep = std::clamp(g.currentRow(), 1, int(pool.size()));
    g.beginUpdate();
    // One row per proof plus the header, so pool[k] goes to row k + 1.
    g.setRowCount(int(pool.size()) + 1);
    for (int k = 0; k < int(pool.size()); ++k) {
        const int row = k + 1;
        g.setCell(QStringLiteral("BP_No"), row, QString::number(pool[k].bpNo));
        g.setCell(QStringLiteral("BP_ProofName"), row, pool[k].name);
        g.setCell(QStringLiteral("BP_Memo"), row, pool[k].memo);
        // The check shows whether the pool proof is linked to this paper.
        if (ctx_.generation.pooledProofs) g.setCheckBox(1, row, pool[k].linked);
    }
    g.endUpdate();
    Quietly(g, [&] { g.setCurrentCell(2, keep); });  // the picture is read once, below
    ShowProofOfRow(keep);
}

void ReasonPaperProof::ShowProofOfRow(int row) {
    // Clearing first means a row with no number, no stored image or an image that fails to decode
    // shows an empty picture.
    ClearProofImage();
    const qint64 no = agrd_Proof->grid().cell(QStringLiteral("BP_No"), row).toLongLong();
    if (no <= 0) return;
    // proofImage_ keeps the decoded image at full size; only the label gets the scaled copy.
    if (const auto image = ctx_.store.Image(no)) proofImage_ = DecodeProofImage(image->bytes, image->type);
    if (!proofImage_.isNull())
        Img_Proof->setPixmap(
            QPixmap::fromImage(proofImage_).scaled(Img_Proof->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ReasonPaperProof::agrd_ProofCheckBoxClick(int row, bool checked) {
    GridModel& g = agrd_Proof->grid();
    const qint64 no = g.cell(QStringLiteral("BP_No"), row).toLongLong();
    // A failed write puts the box back, so the grid never shows a link the store lacks.
    if (!ctx_.command.Write([&] { ctx_.store.SetLink(paper_, no, checked); })) g.setCheckBox(1, row, !checked);
}

// A refused range changes no link: the box is put back without running this again.
void ReasonPaperProof::chk_YNClick(bool checked) {
    const int first = edt_S->value(), last = edt_E->value();
    // A start above the end, e.g. 5 to 3, is refused, and the start is moved to the end, here 3.
    if (last < first) {
        ShowMessageBox(window(), tv::shell::MsgKind::Information,
                       QStringLiteral("사용유무를 첵크 할 일련번호의 시작번호가 끝번호보다 큽니다."),
                       tv::shell::MsgButtons::Ok, QStringLiteral("사용유무 첵크 확인"));
        edt_S->setValue(last);
        const QSignalBlocker block(chk_YN);
        chk_YN->setChecked(!checked);
        return;
    }
    // On a failure the error message is shown and the grid is left as it was.
    const bool stored = ctx_.command.Write(
        [&] {
            WaitCursor wait;
            ctx_.store.SetLinkRange(paper_, first, last, checked);
        },
        [this](const QString&) {
            tv::shell::ShowError(QStringLiteral("사용유무 첵크 중 오류발생"), window(),
                                 QStringLiteral("사용유무 첵크 오류"));
        });
    // After a stored range the whole grid is reloaded so every check in the range shows its new
    // state.
    if (stored)
        ctx_.command.Run([&] {
            WaitCursor wait;
            LoadProofGrid();
        });
}

void ReasonPaperProof::sbtn_ProofAddClick() {
    if (paper_ <= 0) {
        tv::shell::ShowInfo(kNoPaper, window());
        return;
    }
    Tfrm_ProofSave_Ver5 dialog(window(), ctx_.store);
    dialog.BidName = ctx_.bidName;
    // ProofNo 0 opens the dialog for a new proof of this paper.
    dialog.ProofNo = 0;
    dialog.ReasonNo = paper_;
    // Only a result of 1 means the dialog stored something; any other leaves the grid untouched.
    if (tv::shell::RunModal(dialog) != 1) return;
    ctx_.command.Run([&] {
        LoadProofGrid();
        GridModel& g = agrd_Proof->grid();
        // The new proof is looked up by the number the dialog stored it under; if it is not
        // listed, the row LoadProofGrid chose stays current.
        const int row = g.findRow(g.columnIndex(QStringLiteral("BP_No")), QString::number(dialog.StoredProofNo()));
        if (row > 0) {
            g.setCurrentRow(row);
            ShowProofOfRow(row);
        }
    });
}

void ReasonPaperProof::sbtn_ProofAlterClick() {
    GridModel& g = agrd_Proof->grid();
    const int row = g.currentRow();
    const qint64 no = g.cell(QStringLiteral("BP_No"), row).toLongLong();
    // The blank row and a header row have no number, so there is nothing to alter.
    if (no <= 0) {
        tv::shell::ShowInfo(QStringLiteral("수정 할 증빙서류를 선택하세요!"), window());
        return;
    }
    Tfrm_ProofSave_Ver5 dialog(window(), ctx_.store);
    dialog.BidName = ctx_.bidName;
    dialog.ProofNo = no;
    dialog.ReasonNo = paper_;
    // The dialog starts from the picture, name and memo now shown, so an unchanged field keeps its
    // stored value.
    dialog.SetPicture(proofImage_);
    dialog.edt_PTitle->setText(g.cell(QStringLiteral("BP_ProofName"), row));
    dialog.Mm_Memo->setPlainText(g.cell(QStringLiteral("BP_Memo"), row));
    if (tv::shell::RunModal(dialog) != 1) return;
    // LoadProofGrid keeps the current row, so the altered proof stays selected.
    ctx_.command.Run([&] { LoadProofGrid(); });
}

// The proof and all its links go in one transaction; breakdown rows keep its number, which is
// never given to another proof while they cite it.
void ReasonPaperProof::sbtn_ProofDeleteClick() {
    GridModel& g = agrd_Proof->grid();
    const int row = g.currentRow();
    const qint64 no = g.cell(QStringLiteral("BP_No"), row).toLongLong();
    // The blank row has nothing to delete.
    if (no <= 0) return;
    if (ShowMessageBox(window(), tv::shell::MsgKind::Question,
                       QStringLiteral("선택한 증빙서류를 정말로 삭제하시겠습니까?"),
                       tv::shell::MsgButtons::YesNo) != tv::shell::MsgAnswer::Yes)
        return;
    // A failed delete leaves the row in the grid.
    if (!ctx_.command.Write([&] { ctx_.store.DeleteProof(no); })) return;
    // Two rows are the header and the deleted proof; removing it would leave no data row, so the
    // tab goes back to the blank row.
    if (g.rowCount() == 2) {
        ClearProofGrid();
        ClearProofImage();
        return;
    }
    // Other rows are taken out of the grid without reading the pool again; the picture then
    // follows whichever row is current.
    g.removeRows(row, 1);
    ctx_.command.Run([&] { ShowProofOfRow(g.currentRow()); });
}

bool ReasonPaperProof::AddProofFile(const QString& path) {
    const QString type = ImageTypeOfPath(path);
    // Other types return false with no message and are counted as cancelled by the caller.
    if (type != QLatin1String("JPG") && type != QLatin1String("GIF")) return false;
    const QString fileName = QFileInfo(path).fileName();
    QString error;
    const ProofImage image = ReadProofFile(path, &error);
    // A held write the user stopped trying is not added, without a message of its own.
    bool failed = image.type.isEmpty();
    const bool ok =
        !failed &&
        ctx_.command.Write([&] { ctx_.store.AddProof(paper_, fileName.left(fileName.size() - 4), QString(), image); },
                           [&](const QString& failure) {
                               error = failure;
                               failed = true;
                           });
    // A read failure or a reported write failure gets one message naming the file.
    if (failed) {
        // The cause follows the message on a line of its own.
        QString text = fileName + QStringLiteral(" 파일저장중 오류가 발생하였습니다.");
        if (!error.isEmpty()) text += QLatin1Char('\r') + error;
        ShowMessageBox(window(), tv::shell::MsgKind::Warning, text, tv::shell::MsgButtons::Ok, QStringLiteral("알림"));
    }
    // True only when the write succeeded.
    return ok;
}

void ReasonPaperProof::SpeedButton4Click() {
    if (paper_ <= 0) {
        tv::shell::ShowInfo(kNoPaper, window());
        return;
    }
    // The dialog lets several JPEG or GIF files be chosen at once; choosing none does nothing.
    const QStringList files = AskFiles(true);
    if (files.isEmpty()) return;
    int added = 0, cancelled = 0;
    // Each file is added on its own, so one failure does not stop the rest; every file counts as
    // added or cancelled.
    for (const QString& f : files) (AddProofFile(f) ? added : cancelled) += 1;
    QString text;
    // With at least one file chosen, one of the three summaries always applies.
    if (added > 0 && cancelled > 0)
        text = QString::number(added) + QStringLiteral(" 개의 파일을 등록 하였고 ") + QStringLiteral("\r\n") +
               QString::number(cancelled) + QStringLiteral(" 개의 파일이 취소(또는 실패) 되었습니다.");
    else if (cancelled > 0)
        text = QString::number(cancelled) + QStringLiteral(" 개의 파일이 취소(또는 실패) 되었습니다.");
    else
        text = QString::number(added) + QStringLiteral(" 개의 파일을 등록하였습니다.");
    ShowMessageBox(window(), tv::shell::MsgKind::Warning, text, tv::shell::MsgButtons::Ok, QStringLiteral("알림"));
    // After the reload the last listed row becomes current and its picture is shown.
    ctx_.command.Run([&] {
        LoadProofGrid();
        GridModel& g = agrd_Proof->grid();
        g.setCurrentRow(g.rowCount() - 1);
        ShowProofOfRow(g.rowCount() - 1);
    });
}

// several chooses between one file and many; the filter limits the choice to .jpg and .gif.
QStringList ReasonPaperProof::AskFiles(bool several) {
    return tv::shell::AskFiles({.parent = window(),
                                .mode = several ? tv::shell::FileMode::OpenSeveral : tv::shell::FileMode::Open,
                                .filters = {QStringLiteral("JPEG파일 또는 GIF파일만 가능(*.jpg;*.gif)")}});
}

}  // namespace tv::reason
