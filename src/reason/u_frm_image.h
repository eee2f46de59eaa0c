#pragma once
// "원본이미지 보기": one proof picture at full size in a zoomable view with a picture layer and a
// rubber band that moves and resizes it; rotation, zoom by wheel, list and slider; its print.
// Non-modal, several at once, each freeing itself on closing. An editor opens one with
//   Tfrm_image::Open(this, Tfrm_Rep_Image::PageOf(labels, info.BidName, title, proofName, picture));
// a proof dialog with the picture (and the construction name) only:
//   Tfrm_image::Open(this, {.BidName = info.BidName, .picture = picture});
//
// Large pictures: the layer paints only the part of its picture that the view exposes, from the
// picture itself (no second full-size copy as a pixmap), turned as it is drawn, and the side box
// shows a thumbnail scaled once; so an 8,000 x 8,000 picture opens, scrolls and turns without
// holding the program up.
#include "reason/ImageViewRules.h"
#include "reason/rpt_qrpt_ReasonReports.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QStatusBar;
class QGraphicsScene;
class QGraphicsRectItem;
class Tfrm_image;

namespace tv::reason {

// A bitmap layer: a picture stretched into a location in bitmap coordinates, scaled with the
// view, and turned by quarter turns as it is drawn (the picture is never turned itself, so a
// turn of a large picture costs nothing).
class PictureLayer : public QGraphicsItem {
public:
    explicit PictureLayer(const QImage& bitmap);
    QRectF boundingRect() const override { return location_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QRectF Location() const { return location_; }
    void SetLocation(const QRectF& location);
    const QImage& Bitmap() const { return bitmap_; }
    int QuarterTurns() const { return turns_; }  // 0 to 3, clockwise
    void Turn(int quarterTurns);

private:
    QImage bitmap_;
    QRectF location_;
    int turns_ = 0;
};

// The view of the layers; it hands mouse and wheel events to the window and draws the rubber
// band over the selected layer.
class ImageLayerView : public QGraphicsView {
public:
    ImageLayerView(Tfrm_image* form, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    Tfrm_image* form_;
};

}  // namespace tv::reason

class Tfrm_image : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_image(QWidget* owner);
    ~Tfrm_image() override;

    // Creates a viewer owned by `owner`, hands it the picture and the texts of its proof page,
    // shows it maximised without waiting and makes it frm_image.
    static Tfrm_image* Open(QWidget* owner, const ReasonProofPage& page);

    // Set by the caller before showing (empty when not set).
    QString EstimateGJ, ItemName, ItemSize, ItemUnit, ReasonTitle, ProofName;
    QString BidName;                         // TBid_Info::BidName of the open bid
    void SetPicture(const QImage& picture);  // Image1
    const QImage& Picture() const { return picture_; }

    void FormShow();
    void EnsureRubberband(tv::reason::PictureLayer* layer);
    void ScaleComboChange(const QString& text);
    void MagnChange(int position);
    void ImgViewMouseWheelDown();
    void ImgViewMouseWheelUp();
    void Button1Click();  // Rotate 90°
    void Button2Click();  // Rotate 180°
    void SpeedButton1Click();
    void sbtn_CloseClick();

    // The view's mouse: a press selects the picture layer or, outside every layer, removes the
    // selection; a drag moves the band or resizes it by a handle.
    void ImgViewMouseDown(QMouseEvent* event);
    void ImgViewMouseMove(QMouseEvent* event);
    void ImgViewMouseUp(QMouseEvent* event);
    void ImgViewResized();

    tv::reason::PictureLayer* SelectedLayer() const { return selected_; }
    tv::reason::PictureLayer* Layer() const { return layer_; }
    bool RubberbandVisible() const { return bandVisible_; }
    float Scale() const { return zoom_.scale(); }
    // The handle under a point of the viewport, or Move inside the band; false when neither.
    bool HitBand(const QPointF& viewportPos, tv::reason::BandHandle* handle) const;
    QRectF BandRectOnViewport() const;

    tv::reason::ImageLayerView* ImgView = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QComboBox* ScaleCombo = nullptr;
    QSlider* Magn = nullptr;
    QPushButton* sbtn_Close = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowZoom();  // the list, the slider and the view after a zoom rule ran

    QImage picture_;
    QGraphicsScene* scene_ = nullptr;
    QGraphicsRectItem* base_ = nullptr;
    tv::reason::PictureLayer* layer_ = nullptr;
    tv::reason::PictureLayer* selected_ = nullptr;
    bool bandVisible_ = false;
    tv::reason::ImageZoom zoom_;
    bool syncing_ = false;
    bool untouched_ = false;  // nothing moved or zoomed since the view was built

    struct Drag {
        bool active = false;
        tv::reason::BandHandle handle = tv::reason::BandHandle::Move;
        QPointF start;       // scene
        QRectF oldLocation;  // at the press
    } drag_;
};

// The viewer opened last; cleared when it closes.
extern Tfrm_image* frm_image;
