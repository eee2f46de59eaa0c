/*
 * Lists the proofs linked to paper ReasonNo in a grid and shows the picture of the current row.
 * ReasonNo must be set before the dialog is shown, because the list is reloaded on each show.
 * Moving between rows decodes the row's stored image into picture_, which a click on the picture
 * opens in the viewer. A double click or the select button copies the current row's number and
 * name into SelectedProofNo and SelectedProofName and closes with 1.
 */
#include "reason/u_frm_ProofSelect_Ver5.h"

#include "data/reason/ProofImageFile.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "reason/ClickablePicture.h"
#include "reason/u_frm_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using tv::grid::ColumnSpec;
using tv::grid::GridModel;
using tv::grid::GridView;

Tfrm_ProofSelect_Ver5::Tfrm_ProofSelect_Ver5(QWidget* owner, tv::reason::ReasonStore& store)
    : QDialog(owner), store_(store) {
    setObjectName(QLatin1String(store.Generation().proofSelectForm).mid(1));
    setWindowTitle(QStringLiteral("증빙서류 선택"));
    auto* root = new QHBoxLayout(this);
    Img_Proof = tv::reason::ProofPicture(this, [this] { Img_ProofClick(); });
    root->addWidget(Img_Proof);
    auto* right = new QVBoxLayout;
    agrd_Proof = new GridView(this);
    agrd_Proof->setObjectName(QStringLiteral("agrd_Proof"));
    GridModel& g = agrd_Proof->grid();
    // Column 0 is the narrow fixed column and BP_No is hidden at width 0. Cells are read and
    // written by column name.
    g.setColumns({ColumnSpec(QString(), QString(), 15, Qt::AlignLeft, {}, false, true),
                  ColumnSpec(QStringLiteral("BP_No"), QStringLiteral("일련번호"), 0),
                  ColumnSpec(QStringLiteral("BP_ProofName"), QStringLiteral("증빙서류명"), 200),
                  ColumnSpec(QStringLiteral("BP_Memo"), QStringLiteral("비 고"), 200)});
    g.setFixedColumns(1);
    g.onRowChanging = [this](int, int row) { ShowRow(row); };
    connect(agrd_Proof, &QAbstractItemView::doubleClicked, this, [this] { Choose(); });
    right->addWidget(agrd_Proof, 1);
    auto* buttons = new QHBoxLayout;
    sbtn_ProofAdd = new QToolButton(this);
    sbtn_ProofAdd->setObjectName(QStringLiteral("sbtn_ProofAdd"));
    sbtn_ProofAdd->setText(QStringLiteral("선택"));
    sbtn_ProofDelete = new QToolButton(this);
    sbtn_ProofDelete->setObjectName(QStringLiteral("sbtn_ProofDelete"));
    sbtn_ProofDelete->setText(QStringLiteral("취소"));
    buttons->addStretch();
    buttons->addWidget(sbtn_ProofAdd);
    buttons->addWidget(sbtn_ProofDelete);
    right->addLayout(buttons);
    root->addLayout(right, 1);
    connect(sbtn_ProofAdd, &QToolButton::clicked, this, [this] { Choose(); });
    connect(sbtn_ProofDelete, &QToolButton::clicked, this, [this] { done(2); });
}

void Tfrm_ProofSelect_Ver5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Reloaded on every show, so the list always matches the current ReasonNo.
    LoadProofChoices();
}

void Tfrm_ProofSelect_Ver5::LoadProofChoices() {
    GridModel& g = agrd_Proof->grid();
    const auto proofs = store_.LinkedProofs(ReasonNo);
    // Row 0 holds the headers, so n proofs need n + 1 rows, and one data row is always kept. For
    // example, 3 proofs give 4 rows, and no proofs give 2 rows with row 1 empty.
    g.setRowCount(std::max<int>(2, int(proofs.size()) + 1));
    // Rows left over from an earlier show are emptied before the new values are written.
    g.clearRows(1, g.rowCount() - 1);
    for (int k = 0; k < int(proofs.size()); ++k) {
        g.setCell(QStringLiteral("BP_No"), k + 1, QString::number(proofs[k].bpNo));
        g.setCell(QStringLiteral("BP_ProofName"), k + 1, proofs[k].name);
        g.setCell(QStringLiteral("BP_Memo"), k + 1, proofs[k].memo);
    }
    g.setCurrentCell(2, 1);
    // The first row's picture is shown directly after the cursor is placed on it.
    ShowRow(1);
}

void Tfrm_ProofSelect_Ver5::ShowRow(int row) {
    Img_Proof->clear();
    // Cleared first so that the empty row, or a row whose image is missing or fails to decode,
    // leaves no earlier picture behind.
    picture_ = QImage();
    const qint64 no = agrd_Proof->grid().cell(QStringLiteral("BP_No"), row).toLongLong();
    // The empty row has no number, and its blank cell converts to 0.
    if (no <= 0) return;
    if (const auto image = store_.Image(no)) {
        picture_ = tv::reason::DecodeProofImage(image->bytes, image->type);
        if (!picture_.isNull())
            Img_Proof->setPixmap(
                QPixmap::fromImage(picture_).scaled(Img_Proof->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void Tfrm_ProofSelect_Ver5::Choose() {
    const GridModel& g = agrd_Proof->grid();
    const int row = g.currentRow();
    // Cells are copied as text, so choosing the empty row gives two empty strings.
    SelectedProofNo = g.cell(QStringLiteral("BP_No"), row);
    SelectedProofName = g.cell(QStringLiteral("BP_ProofName"), row);
    done(1);
}

void Tfrm_ProofSelect_Ver5::Img_ProofClick() {
    if (!picture_.isNull()) Tfrm_image::Open(this, {.BidName = BidName, .picture = picture_});
}
