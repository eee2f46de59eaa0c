/*
 * Builds the proof-picture viewer: a scene holding a white base square and one PictureLayer with
 * the picture, shown through ImageLayerView, which hands every mouse, wheel and resize event to
 * Tfrm_image. Each non-spontaneous show runs FormShow, which rebuilds the scene, centres the layer
 * on the viewport and selects it, so the dashed band appears. A press picks a handle with HitBand
 * in viewport pixels, and each move recomputes the layer's scene location from its location at the
 * press. ImageZoom holds the zoom, and ShowZoom copies it to the list, the slider and the view
 * transform, with syncing_ muting the signals this raises.
 */
#include "reason/u_frm_image.h"

#include "reason/rpt_qrpt_ReasonPrint.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

// Open sets this; closeEvent and the destructor clear it only while it still points to their
// window, so closing an older viewer leaves a newer one in place.
Tfrm_image* frm_image = nullptr;

using tv::reason::BandHandle;
using tv::reason::PictureLayer;

namespace {

// The scene always spans at least this square, because the scene rect later becomes the bounding
// rect of all items, the base included.
constexpr int kBaseSize = 700;
// Handles are drawn 2 * kGrip = 8 pixels square; HitBand accepts a point within kGrip + 1 = 5
// pixels of an edge or centre line.
constexpr double kGrip = 4;  // half the size of a handle, viewport pixels
constexpr int kThumbWidth = 131, kThumbHeight = 113;

}  // namespace

namespace tv::reason {

// ---- picture layer ------------------------------------------------------------------------------

PictureLayer::PictureLayer(const QImage& bitmap) : bitmap_(bitmap) {
    // With this flag Qt fills option->exposedRect with the area really exposed, which paint uses
    // to draw only that part of a large picture.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

void PictureLayer::SetLocation(const QRectF& location) {
    // Must come before the change, since boundingRect returns location_; the scene's index and the
    // repaint of the old area depend on it.
    prepareGeometryChange();
    location_ = location;
}

void PictureLayer::Turn(int quarterTurns) {
    // Keeps turns_ in 0..3 even for negative turns: turns_ 1, Turn(-2) gives (1 - 2) % 4 = -1,
    // then +4 = 3, % 4 = 3.
    turns_ = ((turns_ + quarterTurns) % 4 + 4) % 4;
    update();
}

void PictureLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    if (bitmap_.isNull() || location_.isEmpty()) return;
    // Only the exposed part, taken from the matching part of the picture.
    const QRectF target = option->exposedRect.intersected(location_);
    if (target.isEmpty()) return;
    // TurnedPicture maps bitmap coordinates into the location, turns included; its inverse takes
    // the exposed scene area back to bitmap pixels, clipped to the bitmap so drawImage reads only
    // existing pixels.
    const QTransform toLocation = TurnedPicture(bitmap_.size(), location_, turns_);
    const QRectF source = toLocation.inverted().mapRect(target).intersected(QRectF(bitmap_.rect()));
    if (source.isEmpty()) return;
    painter->save();
    // Combined with the painter's transform, so the view's zoom still applies.
    painter->setTransform(toLocation, true);
    // Bilinear sampling for pictures of ordinary size; a very large one is sampled plainly.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, qint64(bitmap_.width()) * bitmap_.height() <= 16'000'000);
    // Source and target are the same rect because the painter already maps bitmap coordinates onto
    // the scene.
    painter->drawImage(source, bitmap_, source);
    painter->restore();
}

// ---- view ---------------------------------------------------------------------------------------

ImageLayerView::ImageLayerView(Tfrm_image* form, QWidget* parent) : QGraphicsView(parent), form_(form) {
    setBackgroundBrush(Qt::white);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);  // the picture stays centred as the window grows
    // The band is drawn in drawForeground over the viewport and moves with every change, so the
    // whole viewport is repainted each time.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

// The base class handlers are not called, so scene items get no mouse events; all selecting and
// dragging is done by the window.
void ImageLayerView::mousePressEvent(QMouseEvent* event) { form_->ImgViewMouseDown(event); }
void ImageLayerView::mouseMoveEvent(QMouseEvent* event) { form_->ImgViewMouseMove(event); }
void ImageLayerView::mouseReleaseEvent(QMouseEvent* event) { form_->ImgViewMouseUp(event); }

void ImageLayerView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    form_->ImgViewResized();
}

void ImageLayerView::wheelEvent(QWheelEvent* event) {
    // Only the vertical wheel counts, and each event is one zoom step whatever its size; accept
    // keeps the wheel from scrolling the view.
    const int dy = event->angleDelta().y();
    if (dy < 0)
        form_->ImgViewMouseWheelDown();
    else if (dy > 0)
        form_->ImgViewMouseWheelUp();
    event->accept();
}

void ImageLayerView::drawForeground(QPainter* painter, const QRectF&) {
    if (!form_->RubberbandVisible()) return;
    const QRectF band = form_->BandRectOnViewport();
    painter->save();
    // Drawn in viewport pixels, so the band's line and its handles keep their size at any zoom.
    painter->resetTransform();
    QPen pen(Qt::black, 1, Qt::DashLine);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(band);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::white);
    const double xs[3] = {band.left(), band.center().x(), band.right()};
    const double ys[3] = {band.top(), band.center().y(), band.bottom()};
    for (double x : xs)
        for (double y : ys)
            if (x != xs[1] || y != ys[1]) painter->drawRect(QRectF(x - kGrip, y - kGrip, 2 * kGrip, 2 * kGrip));
    painter->restore();
}

}  // namespace tv::reason

// ---- window -------------------------------------------------------------------------------------

Tfrm_image::Tfrm_image(QWidget* owner) : QWidget(owner, Qt::Window) {
    // Each viewer frees itself when closed, which is why frm_image must be cleared on closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("원본이미지 보기"));

    scene_ = new QGraphicsScene(this);
    ImgView = new tv::reason::ImageLayerView(this, this);
    ImgView->setScene(scene_);

    auto* panel = new QWidget(this);
    panel->setFixedWidth(169);
    Image1 = new QLabel(panel);
    Image1->setFixedSize(kThumbWidth, kThumbHeight);
    Image1->setAlignment(Qt::AlignCenter);
    SpeedButton1 = new QPushButton(QStringLiteral("인 쇄"), panel);

    auto* rotation = new QGroupBox(QStringLiteral("이미지 회전"), panel);
    Button1 = new QPushButton(QStringLiteral("Rotate 90°"), rotation);
    Button2 = new QPushButton(QStringLiteral("Rotate 180°"), rotation);
    auto* rotationLayout = new QVBoxLayout(rotation);
    rotationLayout->addWidget(Button1);
    rotationLayout->addWidget(Button2);

    auto* zoom = new QGroupBox(QStringLiteral("이미지 축소,확대"), panel);
    auto* scaleLabel = new QLabel(QStringLiteral("Scale:"), zoom);
    ScaleCombo = new QComboBox(zoom);
    ScaleCombo->setEditable(true);
    ScaleCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const char* entry :
         {"    25%", "    50%", "    75%", "  100%", "  200%", "  300%", "  400%", "  800%", "1600%"})
        ScaleCombo->addItem(QString::fromLatin1(entry));
    // With no entry chosen, the edit text set next is what shows as the starting zoom.
    ScaleCombo->setCurrentIndex(-1);
    ScaleCombo->setEditText(QStringLiteral("100%"));
    auto* hint = new QLabel(QStringLiteral("※ 마우스휠 다운,업"), zoom);
    Magn = new QSlider(Qt::Horizontal, zoom);
    Magn->setRange(tv::reason::ImageZoom::kSliderMin, tv::reason::ImageZoom::kSliderMax);
    // Set before the signals are connected, so MagnChange does not run here.
    Magn->setValue(100);
    auto* zoomLayout = new QVBoxLayout(zoom);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(scaleLabel);
    scaleRow->addWidget(ScaleCombo, 1);
    zoomLayout->addLayout(scaleRow);
    zoomLayout->addWidget(hint);
    zoomLayout->addWidget(Magn);

    sbtn_Close = new QPushButton(QStringLiteral("닫 기"), panel);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(Image1, 0, Qt::AlignHCenter);
    panelLayout->addWidget(SpeedButton1);
    panelLayout->addWidget(rotation);
    panelLayout->addWidget(zoom);
    panelLayout->addStretch(1);
    panelLayout->addWidget(sbtn_Close);

    StatusBar1 = new QStatusBar(this);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(ImgView, 1);
    body->addWidget(panel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);

    // editTextChanged fires on every keystroke as well as on choosing an entry.
    connect(ScaleCombo, &QComboBox::editTextChanged, this, &Tfrm_image::ScaleComboChange);
    connect(Magn, &QSlider::valueChanged, this, &Tfrm_image::MagnChange);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_image::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfrm_image::Button2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tfrm_image::SpeedButton1Click);
    connect(sbtn_Close, &QPushButton::clicked, this, &Tfrm_image::sbtn_CloseClick);
    resize(1024, 768);
}

Tfrm_image::~Tfrm_image() {
    if (frm_image == this) frm_image = nullptr;
}

Tfrm_image* Tfrm_image::Open(QWidget* owner, const ReasonProofPage& page) {
    auto* viewer = new Tfrm_image(owner);
    // The picture and texts must be set before showMaximized, whose show event runs FormShow with
    // them.
    viewer->SetPicture(page.picture);
    viewer->BidName = page.BidName;
    viewer->EstimateGJ = page.EstimateGJ;
    viewer->ItemName = page.ItemName;
    viewer->ItemSize = page.ItemSize;
    viewer->ItemUnit = page.ItemUnit;
    viewer->ReasonTitle = page.ReasonTitle;
    viewer->ProofName = page.ProofName;
    frm_image = viewer;
    viewer->showMaximized();
    return viewer;
}

void Tfrm_image::SetPicture(const QImage& picture) {
    picture_ = picture;
    // The box shows a thumbnail made once, not the picture scaled at every paint.
    Image1->setPixmap(picture.isNull()
                          ? QPixmap()
                          : QPixmap::fromImage(picture.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation)));
}

void Tfrm_image::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, keep the user's moves, turns and zoom
    // instead of rebuilding.
    if (!event->spontaneous()) FormShow();
}

void Tfrm_image::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && frm_image == this) frm_image = nullptr;
}

void Tfrm_image::FormShow() {
    EnsureRubberband(nullptr);
    bandVisible_ = false;
    // The selection and layer pointers are dropped before the clear deletes the items they point
    // to.
    selected_ = nullptr;
    scene_->clear();  // every layer
    layer_ = nullptr;
    zoom_ = tv::reason::ImageZoom();
    // ShowZoom marks the view as touched; the flag is set back to true at the end of FormShow.
    ShowZoom();

    base_ = scene_->addRect(QRectF(0, 0, kBaseSize, kBaseSize), Qt::NoPen, QBrush(Qt::white));
    scene_->setSceneRect(QRectF(0, 0, kBaseSize, kBaseSize));

    auto* layer = new PictureLayer(picture_);
    // Until addItem the scene does not own the layer, so a throw before it would leak it; it is
    // deleted and the throw passed on.
    try {
        const QRect vp = ImgView->viewport()->rect();
        const QPointF centre = ImgView->mapToScene(QPoint((vp.left() + vp.right()) / 2, (vp.top() + vp.bottom()) / 2));
        // The picture goes at its natural size around the viewport centre: a 400 x 300 picture
        // around (350, 350) gets the location (150, 200) to (550, 500).
        const double hw = picture_.width() / 2.0, hh = picture_.height() / 2.0;
        layer->SetLocation(
            QRectF(QPointF(centre.x() - hw, centre.y() - hh), QPointF(centre.x() + hw, centre.y() + hh)));
        scene_->addItem(layer);
    } catch (...) {
        delete layer;
        throw;
    }
    layer_ = layer;
    // The scene rect takes in the base and the layer, so scroll bars cover a picture wider than
    // the base square.
    scene_->setSceneRect(scene_->itemsBoundingRect());
    EnsureRubberband(layer_);
    untouched_ = true;
}

void Tfrm_image::ImgViewResized() {
    // Until the user acts, the picture stays in the middle of the view as the window takes its
    // final size (a maximised window may get it after it was built).
    if (untouched_ && layer_) ImgView->centerOn(layer_->Location().center());
}

void Tfrm_image::EnsureRubberband(PictureLayer* layer) {
    // Selecting the layer already selected changes nothing; otherwise the old band is hidden and
    // repainted, and a null layer leaves no band.
    if (layer == selected_) return;
    if (bandVisible_) {
        bandVisible_ = false;
        ImgView->viewport()->update();
    }
    selected_ = layer;
    if (!layer) return;
    bandVisible_ = true;
    ImgView->viewport()->update();
}

QRectF Tfrm_image::BandRectOnViewport() const {
    if (!selected_) return {};
    const QRectF loc = selected_->Location();
    return QRectF(ImgView->mapFromScene(loc.topLeft()), ImgView->mapFromScene(loc.bottomRight())).normalized();
}

bool Tfrm_image::HitBand(const QPointF& p, BandHandle* handle) const {
    if (!bandVisible_ || !selected_) return false;
    const QRectF r = BandRectOnViewport();
    // The corners are tried before the edges and the inside test last, so on a band only a few
    // pixels wide a corner wins over an edge or a move.
    auto near = [](double a, double b) { return std::abs(a - b) <= kGrip + 1; };
    const bool l = near(p.x(), r.left()), rt = near(p.x(), r.right()), cxn = near(p.x(), r.center().x());
    const bool t = near(p.y(), r.top()), b = near(p.y(), r.bottom()), cyn = near(p.y(), r.center().y());
    struct Hit {
        bool on;
        BandHandle h;
    } hits[] = {{l && t, BandHandle::TopLeft},      {rt && t, BandHandle::TopRight}, {l && b, BandHandle::BottomLeft},
                {rt && b, BandHandle::BottomRight}, {l && cyn, BandHandle::Left},    {rt && cyn, BandHandle::Right},
                {t && cxn, BandHandle::Top},        {b && cxn, BandHandle::Bottom}};
    for (const Hit& h : hits)
        if (h.on) {
            *handle = h.h;
            return true;
        }
    if (r.contains(p)) {
        *handle = BandHandle::Move;
        return true;
    }
    return false;
}

void Tfrm_image::ImgViewMouseDown(QMouseEvent* event) {
    // Any press counts as acting, so later resizes no longer recentre the picture.
    untouched_ = false;
    if (event->button() != Qt::LeftButton) return;
    const QPointF pos = event->position();
    BandHandle handle = BandHandle::Move;
    if (!HitBand(pos, &handle)) {
        const QPointF scenePos = ImgView->mapToScene(pos.toPoint());
        if (layer_ && layer_->Location().contains(scenePos)) {
            // A press on the picture outside a visible band selects the layer and starts moving it
            // in the same press.
            EnsureRubberband(layer_);  // PictureLayerMouseDown
            handle = BandHandle::Move;
        } else {
            EnsureRubberband(nullptr);
            drag_.active = false;
            ImgView->viewport()->releaseMouse();
            return;
        }
    }
    drag_.active = true;
    drag_.handle = handle;
    drag_.start = ImgView->mapToScene(pos.toPoint());
    // selected_ is set here: HitBand succeeds only with a selection, and the other path has just
    // selected layer_.
    drag_.oldLocation = selected_->Location();
}

void Tfrm_image::ImgViewMouseMove(QMouseEvent* event) {
    if (!drag_.active || !selected_) return;
    // The offset is taken from the press and applied to the location at the press, so errors do
    // not add up over moves; at 200% zoom a 10-pixel mouse move gives 5 scene units.
    const QPointF d = ImgView->mapToScene(event->position().toPoint()) - drag_.start;
    QRectF r = drag_.oldLocation;
    switch (drag_.handle) {
        case BandHandle::Move:
            r.translate(d);
            break;
        case BandHandle::Left:
            r.setLeft(r.left() + d.x());
            break;
        case BandHandle::Right:
            r.setRight(r.right() + d.x());
            break;
        case BandHandle::Top:
            r.setTop(r.top() + d.y());
            break;
        case BandHandle::Bottom:
            r.setBottom(r.bottom() + d.y());
            break;
        case BandHandle::TopLeft:
            r.setTopLeft(r.topLeft() + d);
            break;
        case BandHandle::TopRight:
            r.setTopRight(r.topRight() + d);
            break;
        case BandHandle::BottomLeft:
            r.setBottomLeft(r.bottomLeft() + d);
            break;
        case BandHandle::BottomRight:
            r.setBottomRight(r.bottomRight() + d);
            break;
    }
    r = tv::reason::RubberbandResizing(drag_.oldLocation, r, drag_.handle,
                                       event->modifiers().testFlag(Qt::ControlModifier));
    // The band keeps at least 1 by 1.
    if (r.width() < 1) {
        if (r.left() != drag_.oldLocation.left())
            r.setLeft(r.right() - 1);
        else
            r.setRight(r.left() + 1);
    }
    if (r.height() < 1) {
        if (r.top() != drag_.oldLocation.top())
            r.setTop(r.bottom() - 1);
        else
            r.setBottom(r.top() + 1);
    }
    selected_->SetLocation(r);
    ImgView->viewport()->update();
}

void Tfrm_image::ImgViewMouseUp(QMouseEvent*) {
    if (!drag_.active) return;
    drag_.active = false;
    // The scroll range takes in where the picture went.
    if (selected_) scene_->setSceneRect(scene_->sceneRect().united(selected_->Location()));
}

void Tfrm_image::ShowZoom() {
    untouched_ = false;
    {
        // While set, the list's and slider's change signals return early, so setting them does not
        // apply the zoom again; the rollback clears it at the end of the block.
        const QScopedValueRollback syncing(syncing_, true);
        ScaleCombo->setEditText(zoom_.text());
        if (QLineEdit* edit = ScaleCombo->lineEdit())
            edit->setCursorPosition(std::max(0, int(zoom_.text().size()) - 1));
        Magn->setValue(zoom_.slider());
    }
    // The view transform is replaced, not combined; quarter turns live in the layer, so zoom alone
    // sets it.
    ImgView->setTransform(QTransform::fromScale(zoom_.scale(), zoom_.scale()));
    ImgView->viewport()->update();
}

void Tfrm_image::ScaleComboChange(const QString& text) {
    // Ignores the change ShowZoom itself makes to the list.
    if (syncing_) return;
    zoom_.ScaleComboChange(text);
    ShowZoom();
}

void Tfrm_image::MagnChange(int position) {
    // Ignores the change ShowZoom itself makes to the slider.
    if (syncing_) return;
    zoom_.MagnChange(position);
    ShowZoom();
}

void Tfrm_image::ImgViewMouseWheelDown() {
    zoom_.WheelDown();
    ShowZoom();
}

void Tfrm_image::ImgViewMouseWheelUp() {
    zoom_.WheelUp();
    ShowZoom();
}

void Tfrm_image::Button1Click() {
    if (!selected_) return;
    selected_->Turn(1);
    // A quarter turn also takes a new location from QuarterTurnLocation; the half turn below keeps
    // the location.
    selected_->SetLocation(tv::reason::QuarterTurnLocation(selected_->Location()));
    ImgView->viewport()->update();
}

void Tfrm_image::Button2Click() {
    if (!selected_) return;
    selected_->Turn(2);
    ImgView->viewport()->update();
}

void Tfrm_image::SpeedButton1Click() {
    ReasonProofPage page{.BidName = BidName,
                         .EstimateGJ = EstimateGJ,
                         .ItemName = ItemName,
                         .ItemSize = ItemSize,
                         .ItemUnit = ItemUnit,
                         .ReasonTitle = ReasonTitle,
                         .ProofName = ProofName,
                         .picture = picture_};  // as handed over: no rotation, move or zoom
    // Prints through PreviewProofPage with this window as parent.
    tv::reason::PreviewProofPage(page, this);
}

// close() runs closeEvent, which clears frm_image, and the delete-on-close attribute then frees
// the window.
void Tfrm_image::sbtn_CloseClick() { close(); }
