/*
 * Asks which printer and which items the reason-paper printout uses before it prints, and whether
 * to preview it first or print at once. The printer list is filled on the first show with the
 * default printer selected. OK records the chosen index and name and accepts, while 취소 ends the
 * dialog with kCancelled. The getters read the item and mode choices straight from the check and
 * radio boxes.
 */
#include "dialogs/u_frm_PrinterSet.h"

#include "platform/report/Printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrm_PrinterSet::Tfrm_PrinterSet(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("프린터 설정"));

    auto* printerLabel = new QLabel(QStringLiteral("프린터"), this);
    QFont bold = printerLabel->font();
    bold.setBold(true);
    printerLabel->setFont(bold);
    cb_Printers = new QComboBox(this);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(cb_Printers, 1);

    auto* items = new QGroupBox(QStringLiteral("인쇄 항목 설정"), this);
    suiCheckBox1 = new QCheckBox(QStringLiteral("사유서내용"), items);
    chk_Danga = new QCheckBox(QStringLiteral("단가산출서"), items);
    chk_Proof = new QCheckBox(QStringLiteral("증빙서류"), items);
    suiCheckBox1->setChecked(true);
    // The reason-paper content is always printed: it stays checked and locked, and no getter reads
    // it.
    suiCheckBox1->setEnabled(false);
    chk_Danga->setChecked(true);
    chk_Proof->setChecked(true);
    auto* itemsLayout = new QHBoxLayout(items);
    itemsLayout->addWidget(suiCheckBox1);
    itemsLayout->addWidget(chk_Danga);
    itemsLayout->addWidget(chk_Proof);

    auto* mode = new QGroupBox(QStringLiteral("인쇄 설정"), this);
    rdb_View = new QRadioButton(QStringLiteral("미리보기"), mode);
    rdb_Print = new QRadioButton(QStringLiteral("바로인쇄"), mode);
    // Printing at once is the default, so PreviewFirst is true only when 미리보기 is picked.
    rdb_Print->setChecked(true);
    auto* modeLayout = new QHBoxLayout(mode);
    modeLayout->addWidget(rdb_View);
    modeLayout->addWidget(rdb_Print);

    BitBtn2 = new QPushButton(QStringLiteral("확인"), this);
    BitBtn3 = new QPushButton(QStringLiteral("취소"), this);
    BitBtn2->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(printerRow);
    layout->addWidget(items);
    layout->addWidget(mode);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_PrinterSet::BitBtn2Click);
    // kCancelled (2) differs from Accepted (1) and from Rejected (0), which Escape or the close
    // box still give through reject, so a caller can tell this button apart.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(kCancelled); });
}

void Tfrm_PrinterSet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Filled on the first show only; a later show keeps the user's choice.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfrm_PrinterSet::FormShow() {
    printers_ = tv::report::PrinterNames();
    cb_Printers->clear();
    cb_Printers->addItems(printers_);
    cb_Printers->setCurrentIndex(tv::report::DefaultPrinterIndex());
}

void Tfrm_PrinterSet::BitBtn2Click() {
    printerIndex_ = cb_Printers->currentIndex();
    // An index of -1 from an empty combo gives an empty name through QStringList::value.
    printerName_ = printers_.value(printerIndex_);
    accept();
}

bool Tfrm_PrinterSet::PrintDanga() const { return chk_Danga->isChecked(); }
bool Tfrm_PrinterSet::PrintProof() const { return chk_Proof->isChecked(); }
bool Tfrm_PrinterSet::PreviewFirst() const { return rdb_View->isChecked(); }
