#pragma once
// The rules of the proof-image viewer without widgets: the zoom shared by the wheel, the zoom
// list and the slider; the symmetric resize with Ctrl; the rotations of a picture.
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

namespace tv::reason {

// The zoom of the view with the list text and the slider position that show it. The slider
// holds 20 to 200 and every change of its position zooms to it, also a change made by the wheel
// or the list: a zoom above 200 % reached while the slider stood lower is pulled back to 200 %.
class ImageZoom {
public:
    static constexpr int kSliderMin = 20, kSliderMax = 200;
    static constexpr float kWheelStep = 1.1f, kMinScale = 0.2f, kMaxScale = 20.0f;

    float scale() const { return scale_; }
    QString text() const { return text_; }  // ScaleCombo
    int slider() const { return slider_; }  // Magn

    void WheelDown();  // zooms in
    void WheelUp();    // zooms out
    // The list's text changed (an entry chosen or a character typed). Blanks and "%" are
    // dropped; 1 to 2000 zooms to it, another number or text shows the current zoom again.
    void ScaleComboChange(const QString& text);
    // The user moved the slider.
    void MagnChange(int position);

    // The scale times 100, rounded with halves to the even number.
    static int Percent(float scale);

private:
    void SetSlider(int position);  // clamps; a change runs the slider's handling
    void SliderChanged();
    void Show(int percent);

    float scale_ = 1.0f;
    QString text_ = QStringLiteral("100%");
    int slider_ = 100;
};

// The rubber band's handles; Move is a drag of the whole band.
enum class BandHandle { Move, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// The resize hook: with Ctrl held while a handle is dragged, the resize is symmetric about the
// old location's centre, each half-size at least 2; otherwise the proposed location stands.
QRectF RubberbandResizing(const QRectF& oldLocation, const QRectF& proposed, BandHandle handle, bool ctrl);

// A picture turned by `quarterTurns` quarter turns clockwise and stretched into `location` (its
// place after the turns): the transform from the picture's own pixel coordinates to the
// location. One quarter turn takes the pixel at x, y of a picture h rows high to h - 1 - y, x.
// The view turns what it shows; the picture itself is never turned.
QTransform TurnedPicture(const QSize& picture, const QRectF& location, int quarterTurns);
// The location after a quarter turn: the same centre, width and height swapped.
QRectF QuarterTurnLocation(const QRectF& location);

}  // namespace tv::reason
