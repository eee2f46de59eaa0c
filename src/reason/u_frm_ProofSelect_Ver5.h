#pragma once
// The picker of one of the proofs linked to a paper, for a breakdown row. exec() answers 1
// when a row was chosen (SelectedProofNo and SelectedProofName, both empty for the empty
// row), 2 when cancelled.
#include "data/reason/ReasonStore.h"

#include <QDialog>
#include <QImage>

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

    QString BidName;              // TBid_Info::BidName, shown by the viewer
    QLabel* Img_Proof = nullptr;  // a click opens the picture in the viewer
    tv::grid::GridView* agrd_Proof = nullptr;
    QToolButton* sbtn_ProofAdd = nullptr;     // 선택
    QToolButton* sbtn_ProofDelete = nullptr;  // 취소

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadProofChoices();
    void ShowRow(int row);
    void Choose();

    void Img_ProofClick();

    tv::reason::ReasonStore& store_;
    QImage picture_;  // the picture shown
};
