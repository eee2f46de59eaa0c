#pragma once
// "금액보정": steps the corrected VAT, and the contract amount with it, by one won, never further
// than one won from the VAT as computed. The dialog only computes and shows; the caller sets the
// three labels (FormatAmount texts, lbl_NewTax the same as lbl_OriTax), runs it modally and
// reads lbl_NewTax and lbl_TCost back with ToFloat, in its Store or on Accepted.
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class Tfrm_Revision : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Revision(QWidget* owner = nullptr);

    // Sets lbl_TCost, lbl_OriTax and lbl_NewTax (the computed VAT) as the callers do.
    void SetAmounts(long double contractAmount, long double vat);
    long double ContractAmount() const;  // lbl_TCost read back
    long double CorrectedTax() const;    // lbl_NewTax read back

    // Runs on 확인 (when set): the dialog is accepted when it answers true and stays, with its
    // amounts, when false.
    std::function<bool()> Store;

    QLabel* lbl_TCost = nullptr;
    QLabel* lbl_OriTax = nullptr;
    QLabel* lbl_NewTax = nullptr;
    QPushButton* sbtn_Plus = nullptr;
    QPushButton* sbtn_Minus = nullptr;
    QPushButton* sbtn_Confirm = nullptr;
    QPushButton* sbtn_Cancel = nullptr;

public slots:
    void sbtn_PlusClick();
    void sbtn_MinusClick();
    void sbtn_ConfirmClick();
    void sbtn_CancelClick();

private:
    void Step(int delta);
    // The corrected VAT minus the computed one, in won (amounts compared at four decimals).
    qint64 Offset() const;
};
