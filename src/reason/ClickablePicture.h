#pragma once
// A picture label that answers a left click (the proof pictures that open the viewer).
#include <QLabel>
#include <QMouseEvent>
#include <functional>
#include <utility>

namespace tv::reason {

class ClickablePicture : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && onClick) onClick();
    }
};

// The picture panel of the proof dialogs: "Img_Proof", at least 240 pixels square, centred.
inline ClickablePicture* ProofPicture(QWidget* parent, std::function<void()> onClick) {
    auto* picture = new ClickablePicture(parent);
    picture->onClick = std::move(onClick);
    picture->setObjectName(QStringLiteral("Img_Proof"));
    picture->setMinimumSize(240, 240);
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}

}  // namespace tv::reason
