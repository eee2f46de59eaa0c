#pragma once
// Adds a proof to the pool (ProofNo 0, linked to ReasonNo at once) or edits one. exec()
// answers 1 when stored, 2 when cancelled.
#include "data/reason/ReasonStore.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class Tfrm_ProofSave_Ver5 : public QDialog {
    Q_OBJECT
public:
    Tfrm_ProofSave_Ver5(QWidget* owner, tv::reason::ReasonStore& store);

    qint64 ProofNo = 0;
    qint64 ReasonNo = 0;
    // The picture shown before a file is opened (an edit).
    void SetPicture(const QImage& picture);

    QString BidName;              // TBid_Info::BidName, shown by the viewer
    QLabel* Img_Proof = nullptr;  // a click opens the picture in the viewer
    QToolButton* sbtn_ImageOpen = nullptr;
    QLineEdit* edt_ImgPath = nullptr;
    QLineEdit* edt_PTitle = nullptr;
    QPlainTextEdit* Mm_Memo = nullptr;
    QToolButton* sbtn_Save = nullptr;
    QToolButton* sbtn_Cancel = nullptr;

    qint64 StoredProofNo() const { return stored_; }

private:
    void sbtn_ImageOpenClick();
    void sbtn_SaveClick();

    void Img_ProofClick();

    tv::reason::ReasonStore& store_;
    QImage picture_;                // the picture shown
    tv::reason::ProofImage image_;  // the opened file
    qint64 stored_ = 0;
};
