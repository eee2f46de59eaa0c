/*
 * Lets the user choose a printer, a page range and a number of copies for the preview's report
 * printer, and writes them into its settings only on OK; cancel leaves them untouched. The first
 * show fills the printer list, selects the default printer, presets the range to 1..pageCount and
 * asks whether that printer supports multiple copies. The page edits keep digits only, and the
 * range edits are enabled only while Pages is checked.
 */
#include "dialogs/u_frm_PrintOption.h"

#include "platform/report/Printing.h"
#include "platform/report/ReportPrinter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Falls back to page 1 when the text is not a number: an empty edit gives 1, and "12" gives 12.
int PageNumberOf(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 1;
}

}  // namespace

Tfrm_PrintOption::Tfrm_PrintOption(tv::report::ReportPrinter* printer, QWidget* parent)
    : QDialog(parent), printer_(printer) {
    setWindowTitle(QStringLiteral("Select the printer"));

    cbPrinters = new QComboBox(this);
    auto* printerRow = new QHBoxLayout;
    auto* printerLabel = new QLabel(QStringLiteral("프린터"), this);
    printerLabel->setBuddy(cbPrinters);
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(cbPrinters, 1);

    auto* range = new QGroupBox(QStringLiteral(" 인쇄 범위 "), this);
    AllPagesRb = new QRadioButton(range);
    RangeRb = new QRadioButton(QStringLiteral("Pages"), range);
    FromEdt = new QLineEdit(range);
    ToEdt = new QLineEdit(range);
    auto* fromLabel = new QLabel(QStringLiteral("&from"), range);
    auto* toLabel = new QLabel(QStringLiteral("&to"), range);
    fromLabel->setBuddy(FromEdt);
    toLabel->setBuddy(ToEdt);
    // All pages is the default, so the range edits start disabled until Pages is checked.
    AllPagesRb->setChecked(true);
    FromEdt->setEnabled(false);
    ToEdt->setEnabled(false);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(RangeRb);
    rangeRow->addWidget(fromLabel);
    rangeRow->addWidget(FromEdt);
    rangeRow->addWidget(toLabel);
    rangeRow->addWidget(ToEdt);
    auto* rangeLayout = new QVBoxLayout(range);
    rangeLayout->addWidget(AllPagesRb);
    rangeLayout->addLayout(rangeRow);

    auto* copies = new QGroupBox(QStringLiteral(" Copies "), this);
    CopiesSe = new QSpinBox(copies);
    // The spin box itself limits copies to 1..99, so BitBtn1Click writes its value as it is.
    CopiesSe->setRange(1, 99);
    CopiesSe->setValue(1);
    auto* copiesLayout = new QFormLayout(copies);
    copiesLayout->addRow(QStringLiteral("Number of &copies:"), CopiesSe);

    BitBtn1 = new QPushButton(QStringLiteral("확인"), this);
    BitBtn2 = new QPushButton(QStringLiteral("취소"), this);
    BitBtn3 = new QPushButton(QStringLiteral("초기화"), this);
    BitBtn1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);

    StatusLbl = new QLabel(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(printerRow);
    layout->addWidget(range);
    layout->addWidget(copies);
    layout->addLayout(buttons);
    layout->addWidget(StatusLbl);

    connect(cbPrinters, &QComboBox::activated, this, &Tfrm_PrintOption::cbPrintersChange);
    // A switch toggles both buttons, so AllPagesRbClick runs twice; it only reads RangeRb, so both
    // runs agree.
    connect(AllPagesRb, &QRadioButton::toggled, this, &Tfrm_PrintOption::AllPagesRbClick);
    connect(RangeRb, &QRadioButton::toggled, this, &Tfrm_PrintOption::AllPagesRbClick);
    connect(FromEdt, &QLineEdit::textChanged, this, [this] { FromEdtChange(FromEdt); });
    connect(ToEdt, &QLineEdit::textChanged, this, [this] { FromEdtChange(ToEdt); });
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_PrintOption::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfrm_PrintOption::BitBtn3Click);
}

void Tfrm_PrintOption::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs on the first show only; a later show keeps the printer, range and copies the
    // user chose.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfrm_PrintOption::FormShow() {
    StatusLbl->setText(QStringLiteral("Please wait..."));
    printers_ = tv::report::PrinterNames();
    CopiesSe->setValue(1);
    cbPrinters->clear();
    cbPrinters->addItems(printers_);
    cbPrinters->setCurrentIndex(tv::report::DefaultPrinterIndex());
    const int count = printer_->pageCount();
    AllPagesRb->setText(QStringLiteral("All ") + QString::number(count) + QStringLiteral(" pages"));
    FromEdt->setText(QStringLiteral("1"));
    ToEdt->setText(QString::number(count));
    StatusLbl->repaint();  // "Please wait..." stands while the printer is asked
    cbPrintersChange();
}

void Tfrm_PrintOption::cbPrintersChange() {
    // The test asks a printer of its own: the report's printer keeps its settings until OK.
    StatusLbl->setText(tv::report::SupportsMultipleCopies(cbPrinters->currentIndex())
                           ? QStringLiteral("Printer supports multiple copies")
                           : QStringLiteral("Printer does not supports multiple copies"));
}

void Tfrm_PrintOption::AllPagesRbClick() {
    FromEdt->setEnabled(RangeRb->isChecked());
    ToEdt->setEnabled(FromEdt->isEnabled());
}

void Tfrm_PrintOption::FromEdtChange(QLineEdit* edit) {
    const QString text = edit->text();
    for (const QChar c : text) {
        // Any character outside 0..9 empties the whole edit, so "12a" becomes empty and a minus
        // sign is never kept; the clear fires textChanged again with an empty text, which passes
        // the loop.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            edit->clear();
            return;
        }
    }
}

void Tfrm_PrintOption::BitBtn3Click() {
    // Resets only the printer choice to the default; the range and copies stay as set.
    cbPrinters->setCurrentIndex(tv::report::DefaultPrinterIndex());
    cbPrintersChange();
}

void Tfrm_PrintOption::BitBtn1Click() {
    tv::report::PrintSettings& s = printer_->settings;
    if (RangeRb->isChecked()) {
        s.firstPage = PageNumberOf(FromEdt->text());
        // A cleared edit becomes page 1, so From empty with To 5 gives 1..5; the numbers are
        // otherwise written as typed.
        s.lastPage = PageNumberOf(ToEdt->text());
    } else {
        // all pages, also after an earlier print of a range
        s.firstPage = 0;
        s.lastPage = 0;
    }
    s.printerIndex = cbPrinters->currentIndex();
    // QStringList::value gives an empty name for an index outside the list, such as -1 when no
    // printer is listed.
    s.printerName = printers_.value(s.printerIndex);
    s.copies = CopiesSe->value();
    accept();
}
