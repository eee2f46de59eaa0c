#pragma once
// A picture label that answers a left click (the proof pictures that open the viewer).
#include <QLabel>
#include <QMouseEvent>
#include <functional>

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

}  // namespace tv::reason
