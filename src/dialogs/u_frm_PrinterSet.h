#pragma once
// Printer and print items of the reason-paper printouts, asked before they print.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class Tfrm_PrinterSet : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_PrinterSet(QWidget* parent = nullptr);

    static constexpr int kCancelled = 2;  // the result of 취소

    void FormShow();      // runs when the dialog first shows
    void BitBtn2Click();  // 확인

    // Results, readable after the modal run.
    int PrinterIndex() const { return printerIndex_; }  // into tv::report::PrinterNames(); -1: no choice
    QString PrinterName() const { return printerName_; }
    bool PrintDanga() const;
    bool PrintProof() const;
    bool PreviewFirst() const;  // 미리보기 rather than 바로인쇄

    QComboBox* cb_Printers = nullptr;
    QCheckBox* suiCheckBox1 = nullptr;
    QCheckBox* chk_Danga = nullptr;
    QCheckBox* chk_Proof = nullptr;
    QRadioButton* rdb_View = nullptr;
    QRadioButton* rdb_Print = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList printers_;
    int printerIndex_ = -1;
    QString printerName_;
    bool shown_ = false;
};
