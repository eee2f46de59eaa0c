#pragma once
// The third tab of the reason-paper editor: the proofs with the picture of the current one.
// Pooled proofs (the whole pool, a check column and a range line for the links of the paper
// shown) or the paper's own proofs, as the generation says. Every change is stored at once.
#include "reason/ReasonEditorContext.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

namespace tv::grid {
class GridView;
}

namespace tv::reason {

class ReasonPaperProof : public QWidget {
public:
    ReasonPaperProof(const ReasonEditorContext& context, QWidget* parent);

    QLabel* Img_Proof = nullptr;
    tv::grid::GridView* agrd_Proof = nullptr;
    QToolButton* sbtn_ProofDelete = nullptr;
    QToolButton* sbtn_ProofAdd = nullptr;
    QToolButton* sbtn_ProofAlter = nullptr;
    QToolButton* SpeedButton4 = nullptr;  // 다수선택 추가
    // The range line, pooled proofs only.
    QSpinBox* edt_S = nullptr;
    QSpinBox* edt_E = nullptr;
    QCheckBox* chk_YN = nullptr;

    // A click on the picture; the editor opens the viewer.
    std::function<void()> onPictureClick;

    // The paper whose links (or own proofs) the tab shows; 0 for one not stored.
    void SetPaper(qint64 brNo) { paper_ = brNo; }
    // One empty row, no picture.
    void Clear();
    // The list for the paper, the current row's picture.
    void LoadProofGrid();
    // The name of the current proof row, and the picture shown.
    QString CurrentProofName() const;
    const QImage& Picture() const { return proofImage_; }

private:
    void BuildProofRange(QVBoxLayout* right);
    void ClearProofGrid();
    void ClearProofImage();
    void ShowProofOfRow(int row);
    void agrd_ProofCheckBoxClick(int row, bool checked);
    void chk_YNClick(bool checked);
    void sbtn_ProofAddClick();
    void sbtn_ProofAlterClick();
    void sbtn_ProofDeleteClick();
    void SpeedButton4Click();
    bool AddProofFile(const QString& path);
    QStringList AskFiles(bool several);

    ReasonEditorContext ctx_;
    qint64 paper_ = 0;
    QImage proofImage_;  // the picture shown, kept for the viewer
};

}  // namespace tv::reason
