#pragma once
// Print options of the preview: printer, page range and copies, written into the report's
// printer object on OK.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tv::report {
class ReportPrinter;
}

class Tfrm_PrintOption : public QDialog {
    Q_OBJECT
public:
    Tfrm_PrintOption(tv::report::ReportPrinter* printer, QWidget* parent = nullptr);

    void FormShow();          // runs when the dialog first shows
    void cbPrintersChange();  // the printer test of the chosen printer
    void AllPagesRbClick();
    void BitBtn3Click();  // 초기화
    void BitBtn1Click();  // 확인

    QComboBox* cbPrinters = nullptr;
    QRadioButton* AllPagesRb = nullptr;
    QRadioButton* RangeRb = nullptr;
    QLineEdit* FromEdt = nullptr;
    QLineEdit* ToEdt = nullptr;
    QSpinBox* CopiesSe = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QLabel* StatusLbl = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FromEdtChange(QLineEdit* edit);

    tv::report::ReportPrinter* printer_;
    QStringList printers_;  // the printer list as the dialog showed it
    bool shown_ = false;
};
