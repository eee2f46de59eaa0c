/*
 * Keeps the proof-image viewer's zoom in step and computes its geometry. Every zoom input ends in
 * SetSlider, which clamps the position to 20–200. Only a real change of position runs
 * SliderChanged, and SliderChanged rewrites scale_ from the slider. The rubber-band and turning
 * functions are pure geometry on rectangles and transforms.
 */
#include "reason/ImageViewRules.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

namespace tv::reason {

int ImageZoom::Percent(float scale) {
    // nearbyint rounds halves to the even number in the default rounding mode
    return static_cast<int>(std::nearbyint(scale * 100.0f));
}

void ImageZoom::Show(int percent) { text_ = QString::number(percent) + QLatin1Char('%'); }

void ImageZoom::WheelDown() {
    // At scale 1.9 with the slider at 190, a wheel step gives 2.09, which Percent turns into 209,
    // clamped to 200. The position changed, so SliderChanged pulls the scale back to 2.0. From
    // slider 200 at scale 2.0, the step gives 2.2 and the clamp leaves the position unchanged, so
    // 220% stays.
    scale_ = std::min(scale_ * kWheelStep, kMaxScale);
    const int p = Percent(scale_);
    Show(p);
    SetSlider(p);
}

void ImageZoom::WheelUp() {
    // At the smallest scale the position is 20, so the slider follows all the way down.
    scale_ = std::max(scale_ / kWheelStep, kMinScale);
    const int p = Percent(scale_);
    Show(p);
    SetSlider(p);
}

void ImageZoom::ScaleComboChange(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char('%')).remove(QLatin1Char(' '));
    if (digits.isEmpty()) return;
    bool ok = false;
    int n = digits.toInt(&ok);
    if (!ok) n = -1;
    // For example, "50 %" becomes 50, so the scale is 0.5 and the slider 50. "abc" or "3000" keeps
    // the scale and shows its current percent again.
    if (n >= 1 && n <= 2000)
        scale_ = n / 100.0f;
    else
        n = Percent(scale_);
    Show(n);
    SetSlider(n);
}

void ImageZoom::MagnChange(int position) { SetSlider(position); }

void ImageZoom::SetSlider(int position) {
    position = std::clamp(position, kSliderMin, kSliderMax);
    if (position == slider_) return;
    slider_ = position;
    SliderChanged();
}

void ImageZoom::SliderChanged() {
    int n = slider_;
    if (n >= 1 && n <= 2000)
        scale_ = n / 100.0f;
    else
        n = Percent(scale_);
    Show(n);
}

QRectF RubberbandResizing(const QRectF& oldLocation, const QRectF& proposed, BandHandle handle, bool ctrl) {
    // Each dragged edge sets a half-size measured from the old centre, and a corner sets both.
    // Example: old (0,0)-(100,100) with the right edge dragged to 80 gives hw = 30, so the result
    // is (20,0)-(80,100).
    if (handle == BandHandle::Move || !ctrl) return proposed;
    const double cx = (oldLocation.left() + oldLocation.right()) / 2;
    const double cy = (oldLocation.top() + oldLocation.bottom()) / 2;
    double hw = oldLocation.width() / 2, hh = oldLocation.height() / 2;
    const bool left = handle == BandHandle::Left || handle == BandHandle::TopLeft || handle == BandHandle::BottomLeft;
    const bool right =
        handle == BandHandle::Right || handle == BandHandle::TopRight || handle == BandHandle::BottomRight;
    const bool top = handle == BandHandle::Top || handle == BandHandle::TopLeft || handle == BandHandle::TopRight;
    const bool bottom =
        handle == BandHandle::Bottom || handle == BandHandle::BottomLeft || handle == BandHandle::BottomRight;
    if (left) hw = cx - proposed.left();
    if (right) hw = proposed.right() - cx;
    if (top) hh = cy - proposed.top();
    if (bottom) hh = proposed.bottom() - cy;
    hw = std::max(hw, 2.0);
    hh = std::max(hh, 2.0);
    return QRectF(QPointF(cx - hw, cy - hh), QPointF(cx + hw, cy + hh));
}

QTransform TurnedPicture(const QSize& picture, const QRectF& location, int quarterTurns) {
    // Turn counts are normalized to 0–3, so -1 becomes 3 and 5 becomes 1.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    // The location before the turns, centred on the origin.
    const bool sideways = turns % 2 != 0;
    // On an odd turn the box the picture is stretched into has its sides swapped, so after
    // rotating it fills the location.
    const double w = sideways ? location.height() : location.width();
    const double h = sideways ? location.width() : location.height();
    QTransform t;
    // Applied to a point, the steps run in reverse: scale into a w × h box, centre it on the
    // origin, rotate, then move it to the location's centre.
    t.translate(location.center().x(), location.center().y());
    t.rotate(90.0 * turns);
    t.translate(-w / 2, -h / 2);
    // An empty picture skips scaling, which avoids dividing by a zero width or height.
    if (!picture.isEmpty()) t.scale(w / picture.width(), h / picture.height());
    return t;
}

QRectF QuarterTurnLocation(const QRectF& location) {
    const QPointF c = location.center();
    const double hw = location.width() / 2, hh = location.height() / 2;
    // The half-width and half-height trade places around the same centre.
    return QRectF(QPointF(c.x() - hh, c.y() - hw), QPointF(c.x() + hh, c.y() + hw));
}

}  // namespace tv::reason
