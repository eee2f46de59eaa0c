#pragma once
// The picker of one of the proofs linked to a paper, for a breakdown row. exec() answers 1
// when a row was chosen (SelectedProofNo and SelectedProofName, both empty for the empty
// row), 2 when cancelled.
#include "data/reason/ReasonStore.h"

#include <QDialog>

class QLabel;
class QToolButton;
namespace tv::grid {
class GridView;
}

class Tfrm_ProofSelect_Ver5 : public QDialog {
    Q_OBJECT
public:
    Tfrm_ProofSelect_Ver5(QWidget* owner, tv::reason::ReasonStore& store);

    qint64 ReasonNo = 0;
    QString SelectedProofNo;
    QString SelectedProofName;

    QLabel* Img_Proof = nullptr;
    tv::grid::GridView* agrd_Proof = nullptr;
    QToolButton* sbtn_ProofAdd = nullptr;     // 선택
    QToolButton* sbtn_ProofDelete = nullptr;  // 취소

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadProofChoices();
    void ShowRow(int row);
    void Choose();

    tv::reason::ReasonStore& store_;
};
