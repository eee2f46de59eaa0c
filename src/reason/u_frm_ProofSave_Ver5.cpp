/*
 * Registers a proof picture with its name and memo, or edits a stored one. The caller sets ProofNo
 * (0 for a new proof), ReasonNo and, for an edit, the shown picture before exec(). Opening a file
 * reads and checks it into image_, shows its decoded picture and puts its path in the read-only
 * path box. That path is then the only sign that a new file was chosen. Saving checks the inputs,
 * writes through a command scope and closes with 1, leaving the stored proof's number in stored_;
 * cancelling closes with 2.
 */
#include "reason/u_frm_ProofSave_Ver5.h"

#include "data/ErrorText.h"
#include "data/reason/ProofImageFile.h"
#include "dialogs/CommandScope.h"
#include "dialogs/PlainTextBox.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"
#include "reason/ClickablePicture.h"
#include "reason/u_frm_image.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

Tfrm_ProofSave_Ver5::Tfrm_ProofSave_Ver5(QWidget* owner, tv::reason::ReasonStore& store)
    : QDialog(owner), store_(store) {
    // The object name is the generation's form name without its first character.
    setObjectName(QLatin1String(store.Generation().proofSaveForm).mid(1));
    setWindowTitle(QStringLiteral("증빙서류(이미지파일) 등록"));
    auto* root = new QHBoxLayout(this);
    Img_Proof = tv::reason::ProofPicture(this, [this] { Img_ProofClick(); });
    root->addWidget(Img_Proof);
    auto* right = new QVBoxLayout;
    auto* open = new QGroupBox(QStringLiteral("이미지파일열기"), this);
    auto* openRow = new QHBoxLayout(open);
    sbtn_ImageOpen = new QToolButton(open);
    sbtn_ImageOpen->setObjectName(QStringLiteral("sbtn_ImageOpen"));
    sbtn_ImageOpen->setText(QStringLiteral("열 기"));
    edt_ImgPath = new QLineEdit(open);
    edt_ImgPath->setObjectName(QStringLiteral("edt_ImgPath"));
    // Read-only, so only sbtn_ImageOpenClick fills it; saving treats an empty path as meaning no
    // new file was opened.
    edt_ImgPath->setReadOnly(true);
    openRow->addWidget(sbtn_ImageOpen);
    openRow->addWidget(edt_ImgPath, 1);
    right->addWidget(open);
    auto* name = new QGroupBox(QStringLiteral("증빙서류명칭"), this);
    edt_PTitle = new QLineEdit(name);
    edt_PTitle->setObjectName(QStringLiteral("edt_PTitle"));
    (new QVBoxLayout(name))->addWidget(edt_PTitle);
    right->addWidget(name);
    auto* memo = new QGroupBox(QStringLiteral("비 고"), this);
    Mm_Memo = new tv::dialogs::PlainTextBox(memo);
    Mm_Memo->setObjectName(QStringLiteral("Mm_Memo"));
    (new QVBoxLayout(memo))->addWidget(Mm_Memo);
    right->addWidget(memo, 1);
    auto* buttons = new QHBoxLayout;
    sbtn_Save = new QToolButton(this);
    sbtn_Save->setObjectName(QStringLiteral("sbtn_Save"));
    sbtn_Save->setText(QStringLiteral("저 장"));
    sbtn_Cancel = new QToolButton(this);
    sbtn_Cancel->setObjectName(QStringLiteral("sbtn_Cancel"));
    sbtn_Cancel->setText(QStringLiteral("취 소"));
    buttons->addStretch();
    buttons->addWidget(sbtn_Save);
    buttons->addWidget(sbtn_Cancel);
    right->addLayout(buttons);
    root->addLayout(right, 1);
    connect(sbtn_ImageOpen, &QToolButton::clicked, this, [this] { sbtn_ImageOpenClick(); });
    connect(sbtn_Save, &QToolButton::clicked, this, [this] { sbtn_SaveClick(); });
    connect(sbtn_Cancel, &QToolButton::clicked, this, [this] { done(2); });
}

void Tfrm_ProofSave_Ver5::SetPicture(const QImage& picture) {
    picture_ = picture;
    // Cleared first so that a null picture leaves the label empty instead of keeping the previous
    // one. A shown picture is scaled to the label's minimum size with its proportions kept.
    Img_Proof->clear();
    if (!picture.isNull())
        Img_Proof->setPixmap(QPixmap::fromImage(picture).scaled(Img_Proof->minimumSize(), Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation));
}

// A file that is no JPEG or GIF of its name, or too large, is refused with the reason.
void Tfrm_ProofSave_Ver5::sbtn_ImageOpenClick() {
    const QString path =
        tv::shell::AskFile({.parent = this, .filters = {QStringLiteral("JPEG파일 또는 GIF파일만 가능(*.jpg;*.gif)")}});
    // An empty path means the file dialog was cancelled; nothing changes.
    if (path.isEmpty()) return;
    QString error;
    tv::reason::ProofImage image = tv::reason::ReadProofFile(path, &error);
    // A refused file comes back with an empty type and the reason in error; the previously opened
    // file, its path and its picture stay as they were.
    if (image.type.isEmpty()) {
        tv::shell::ShowError(tv::data::ErrorLead() + error, this);
        return;
    }
    image_ = image;
    edt_ImgPath->setText(path);
    SetPicture(tv::reason::DecodeProofImage(image_.bytes, image_.type));
    edt_PTitle->setFocus();
}

void Tfrm_ProofSave_Ver5::sbtn_SaveClick() {
    // A new proof needs a file, while an edit may keep its stored picture.
    if (ProofNo == 0 && edt_ImgPath->text().isEmpty()) {
        tv::shell::ShowInfo(QStringLiteral("저장할 증빙서류(이미지)를 선택하여 주십시요!"), this);
        return;
    }
    if (edt_PTitle->text().isEmpty()) {
        tv::shell::ShowInfo(QStringLiteral("증빙서류명을 입력하여 주십시요!"), this);
        edt_PTitle->setFocus();
        return;
    }
    // The editor that opened the dialog checks the connections after its command.
    const tv::dialogs::CommandScope command(this, {}, QStringLiteral("증빙서류 등록 중 오류가 발생하였습니다."));
    // Not saved: what was typed stays in the dialog.
    const bool saved = command.Write([&] {
        // An edit without a new file leaves the stored picture as it is.
        if (ProofNo == 0)
            stored_ = store_.AddProof(ReasonNo, edt_PTitle->text(), Mm_Memo->toPlainText(), image_);
        else {
            store_.UpdateProof(ProofNo, edt_PTitle->text(), Mm_Memo->toPlainText(),
                               edt_ImgPath->text().isEmpty() ? nullptr : &image_);
            // For an edit the stored number is the proof's own, so StoredProofNo is valid after
            // either path.
            stored_ = ProofNo;
        }
    });
    // Only a successful write closes the dialog with 1.
    if (saved) done(1);
}

void Tfrm_ProofSave_Ver5::Img_ProofClick() {
    // The viewer opens only when a picture is shown, whether set by SetPicture or decoded from an
    // opened file.
    if (!picture_.isNull()) Tfrm_image::Open(this, {.BidName = BidName, .picture = picture_});
}
