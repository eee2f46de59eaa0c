// The proof-image viewer: the zoom of wheel, list and slider, the symmetric resize and the
// rotations as tables; the window's wiring offscreen, its print and its life.
#include "ReasonFixture.h"
#include "Waits.h"
#include "reason/ImageViewRules.h"
#include "reason/u_frm_image.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using tv::reason::BandHandle;
using tv::reason::ImageZoom;
using tv::test::OutputCapture;

namespace {

// ---- zoom -----------------------------------------------------------------------------------------

TEST(ImageZoom, WheelDownZoomsInByATenthAndTheSliderPullsBackPast200Once) {
    // Each wheel step down multiplies the zoom by 1.1 and rounds for the text: 110, 121, 133, 146,
    // 161, 177, 195. The next step would give 214, but passing 200 the zoom is pulled back to 200
    // once, and later steps go on from 2.0 (220, 242). The slider stops at its maximum of 200
    // while the text and scale keep rising.
    ImageZoom z;
    const int steps[] = {110, 121, 133, 146, 161, 177, 195, 200, 220, 242};
    const int sliders[] = {110, 121, 133, 146, 161, 177, 195, 200, 200, 200};
    for (int i = 0; i < 10; ++i) {
        z.WheelDown();
        EXPECT_EQ(z.text(), QStringLiteral("%1%").arg(steps[i])) << i + 1;
        EXPECT_EQ(z.slider(), sliders[i]) << i + 1;
        EXPECT_EQ(ImageZoom::Percent(z.scale()), steps[i]) << i + 1;
    }
    // Sixty more steps must saturate rather than overflow: the scale never exceeds 20.0, and the
    // text settles at the upper bound.
    for (int i = 0; i < 60; ++i) {
        z.WheelDown();
        EXPECT_LE(z.scale(), 20.0f);
    }
    EXPECT_EQ(z.text(), "2000%");
}

// A step up divides by 1.1: 100 / 1.1 = 90.9, shown as 91%. Forty more steps must stop at the
// lower bound, where text, slider and scale all agree on 20.
TEST(ImageZoom, WheelUpZoomsOutDownTo20) {
    ImageZoom z;
    z.WheelUp();
    EXPECT_EQ(z.text(), "91%");
    for (int i = 0; i < 40; ++i) z.WheelUp();
    EXPECT_EQ(z.text(), "20%");
    EXPECT_EQ(z.slider(), 20);
    EXPECT_FLOAT_EQ(z.scale(), 0.2f);
}

// Each case starts from a fresh zoom at 100%. An entry that is not a number between 1 and 2000
// leaves the current zoom showing, which for a fresh zoom is 100%. Entries beyond the slider's 20
// to 200 range first land on the nearer slider end, as the single 400 and the 10 show. Repeating
// the entry then reaches it.
TEST(ImageZoom, ListAndSliderEntries) {
    struct Case {
        const char* name;
        std::vector<const char*> texts;  // list texts in turn
        int slider;                      // a slider move after them, 0 for none
        const char* text;
        int position;
        float scale;
    } cases[] = {
        {"400 at slider 100 ends at 200", {"  400%"}, 0, "200%", 200, 2.0f},
        {"400 again gives 400", {"  400%", "  400%"}, 0, "400%", 200, 4.0f},
        {"25", {"    25%"}, 0, "25%", 25, 0.25f},
        {"1600 twice", {"1600%", "1600%"}, 0, "1600%", 200, 16.0f},
        {"typed without blanks", {"150"}, 0, "150%", 150, 1.5f},
        {"10 ends at the slider's 20", {"10"}, 0, "20%", 20, 0.2f},
        {"no number", {"abc"}, 0, "100%", 100, 1.0f},
        {"zero", {"0"}, 0, "100%", 100, 1.0f},
        {"negative", {"-5"}, 0, "100%", 100, 1.0f},
        {"above 2000", {"2001"}, 0, "100%", 100, 1.0f},
        {"nothing left", {" % "}, 0, "100%", 100, 1.0f},
        {"no number shows the current zoom", {"  300%", "  300%", "x"}, 0, "300%", 200, 3.0f},
        {"slider", {}, 150, "150%", 150, 1.5f},
        {"slider below its range", {}, 5, "20%", 20, 0.2f},
        {"slider after 400", {"  400%", "  400%"}, 120, "120%", 120, 1.2f},
    };
    // A slider value of 0 in a case means no slider move, so the list entries alone decide the
    // result.
    for (const Case& c : cases) {
        ImageZoom z;
        for (const char* t : c.texts) z.ScaleComboChange(QString::fromLatin1(t));
        if (c.slider) z.MagnChange(c.slider);
        EXPECT_EQ(z.text(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(z.slider(), c.position) << c.name;
        EXPECT_FLOAT_EQ(z.scale(), c.scale) << c.name;
    }
}

// ---- resize and rotation ----------------------------------------------------------------------------

TEST(RubberbandResizing, CtrlMakesAHandleDragSymmetricAboutTheCentre) {
    // The old band is 100 wide and 60 high. With Ctrl, a handle's move is mirrored on the opposite
    // side. For example, right +30 gives 230, so left becomes 150 - 80 = 70. A drag past the
    // centre collapses to 4 units about the centre (148 to 152, or 128 to 132). Without Ctrl, or
    // for a move, the proposal passes through unchanged.
    const QRectF old(QPointF(100, 100), QPointF(200, 160));  // centre 150, 130
    struct Case {
        const char* name;
        BandHandle handle;
        bool ctrl;
        QRectF proposed, result;
    } cases[] = {
        {"right +30",
         BandHandle::Right,
         true,
         {QPointF(100, 100), QPointF(230, 160)},
         {QPointF(70, 100), QPointF(230, 160)}},
        {"left -10",
         BandHandle::Left,
         true,
         {QPointF(90, 100), QPointF(200, 160)},
         {QPointF(90, 100), QPointF(210, 160)}},
        {"top +10",
         BandHandle::Top,
         true,
         {QPointF(100, 110), QPointF(200, 160)},
         {QPointF(100, 110), QPointF(200, 150)}},
        {"bottom +5",
         BandHandle::Bottom,
         true,
         {QPointF(100, 100), QPointF(200, 165)},
         {QPointF(100, 95), QPointF(200, 165)}},
        {"corner",
         BandHandle::BottomRight,
         true,
         {QPointF(100, 100), QPointF(210, 180)},
         {QPointF(90, 80), QPointF(210, 180)}},
        {"past the centre: 4 wide",
         BandHandle::Right,
         true,
         {QPointF(100, 100), QPointF(0, 160)},
         {QPointF(148, 100), QPointF(152, 160)}},
        {"top past the centre: 4 high",
         BandHandle::TopLeft,
         true,
         {QPointF(100, 300), QPointF(200, 160)},
         {QPointF(100, 128), QPointF(200, 132)}},
        {"without Ctrl",
         BandHandle::Right,
         false,
         {QPointF(100, 100), QPointF(230, 160)},
         {QPointF(100, 100), QPointF(230, 160)}},
        {"moving",
         BandHandle::Move,
         true,
         {QPointF(110, 100), QPointF(210, 160)},
         {QPointF(110, 100), QPointF(210, 160)}},
    };
    // RubberbandResizing gets the old band, the proposed band, the handle being dragged and the
    // Ctrl flag.
    for (const Case& c : cases)
        EXPECT_EQ(tv::reason::RubberbandResizing(old, c.proposed, c.handle, c.ctrl), c.result) << c.name;
}

// Six distinct pixels show the direction of a turn.
QImage Corners() {
    // Red is 40 * x, green 100 * y and blue a constant 7. No two of the six pixels share a colour,
    // so any wrong turn or mirror moves a recognisable pixel.
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgb(40 * x, 100 * y, 7));
    return image;
}

// A tolerance of 1e-9 absorbs floating error from the transforms while still catching any
// misplaced pixel.
void ExpectNear(QPointF got, QPointF want) {
    EXPECT_NEAR(got.x(), want.x(), 1e-9);
    EXPECT_NEAR(got.y(), want.y(), 1e-9);
}

// Pixel centres are used so that rounding at pixel edges cannot hide an off-by-one in the mapping.
TEST(PictureRotation, QuarterTurnIsClockwiseAndFourReturnThePicture) {
    const QSize size(3, 2);  // w x h
    auto centre = [](int x, int y) { return QPointF(x + 0.5, y + 0.5); };
    // A quarter turn is mapped into a 2 x 3 target, so height and width swap.
    const QTransform quarter = tv::reason::TurnedPicture(size, QRectF(0, 0, 2, 3), 1);
    const QTransform half = tv::reason::TurnedPicture(size, QRectF(0, 0, 3, 2), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(x).arg(y).toStdString());
            // Clockwise means pixel (x, y) lands at (h - 1 - y, x) with h = 2. For example, the
            // top-left (0, 0) goes to (1, 0), the top right of the turned picture. A half turn
            // maps (x, y) to (2 - x, 1 - y).
            ExpectNear(quarter.map(centre(x, y)), centre(2 - 1 - y, x));
            ExpectNear(half.map(centre(x, y)), centre(2 - x, 1 - y));
        }
    const QRectF plain(0, 0, 3, 2);
    // Four quarter turns must act exactly as none, checked on the corners and on an interior
    // point.
    for (QPointF p : {QPointF(0, 0), QPointF(3, 2), QPointF(1.5, 0.25)})
        ExpectNear(tv::reason::TurnedPicture(size, plain, 4).map(p), tv::reason::TurnedPicture(size, plain, 0).map(p));
    // stretched into a location elsewhere: the picture's top left corner goes to the top right
    const QTransform placed = tv::reason::TurnedPicture(size, QRectF(100, 50, 40, 90), 1);
    // The picture is stretched into 40 x 90 at (100, 50) and turned once. Its (0, 0) goes to the
    // top right (140, 50), and its far corner (3, 2) goes to the bottom left (100, 140).
    ExpectNear(placed.map(QPointF(0, 0)), QPointF(140, 50));
    ExpectNear(placed.map(QPointF(3, 2)), QPointF(100, 140));

    const QRectF loc(QPointF(100, 100), QPointF(200, 160));
    // Turning the location keeps its centre (150, 130) and swaps width and height: 100 x 60
    // becomes 60 x 100, spanning 120 to 180 and 80 to 180.
    EXPECT_EQ(tv::reason::QuarterTurnLocation(loc), QRectF(QPointF(120, 80), QPointF(180, 180)));
    QRectF r = loc;
    // Four turns of the location must return the exact rectangle, so no drift may build up.
    for (int i = 0; i < 4; ++i) r = tv::reason::QuarterTurnLocation(r);
    EXPECT_EQ(r, loc);
}

// ---- the window -----------------------------------------------------------------------------------

ReasonProofPage EditorPage(const QImage& picture) {
    // Every field is filled, so print tests can find each one on the page. The EstimateGJ of 3 is
    // what appears in the work-type line.
    return {.BidName = QStringLiteral("누리별 청사 신축공사"),
            .EstimateGJ = QStringLiteral("3"),
            .ItemName = QStringLiteral("거푸집"),
            .ItemSize = QStringLiteral("합판 3회"),
            .ItemUnit = QStringLiteral("M2"),
            .ReasonTitle = QStringLiteral("가설재의 대체에 의한 절감"),
            .ProofName = QStringLiteral("견적서"),
            .picture = picture};
}

// A move carries no button of its own but reports the left button as held, so a press, move and
// release sequence reads as a drag. A release reports no buttons held.
void SendMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::KeyboardModifiers mods = {}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The global position is derived from the target widget, so handlers that use either local or
    // global coordinates see consistent values.
    QMouseEvent e(type, pos, target->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(target, &e);
}

// Pressing, moving and releasing all carry the same modifiers, so Ctrl stays held for the whole
// drag.
void Drag(QWidget* target, QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}) {
    SendMouse(target, QEvent::MouseButtonPress, from, mods);
    SendMouse(target, QEvent::MouseMove, to, mods);
    SendMouse(target, QEvent::MouseButtonRelease, to, mods);
}

// dy is the vertical angle delta; 120 is one wheel notch. The tests use -120 to zoom in and 120 to
// zoom out.
void Wheel(QWidget* target, int dy) {
    const QPointF pos(10, 10);
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

// The owner widget is the viewer's parent. QPointer turns null if the viewer deletes itself, so
// TearDown's delete is then a no-op on a null pointer.
struct ViewerFixture : ::testing::Test {
    QWidget owner;
    QPointer<Tfrm_image> viewer;

    // Open hands back the viewer, and the tests only go on once it has been exposed on screen.
    void Open(const ReasonProofPage& page) {
        viewer = Tfrm_image::Open(&owner, page);
        ASSERT_TRUE(tv::test::WaitForWindowExposed(viewer));
    }
    void TearDown() override { delete viewer.data(); }
    QWidget* Viewport() { return viewer->ImgView->viewport(); }
    // The scene over the picture's location, one pixel per unit, against the middle of each
    // 100 x 100 block of the expected picture.
    void ExpectShown(const QImage& expected) {
        // The location must have the expected picture's size, so the render is one pixel per scene
        // unit.
        const QRectF loc = viewer->Layer()->Location();
        ASSERT_EQ(loc.size(), QSizeF(expected.size()));
        // The image is pre-filled with white so that any area the scene leaves unpainted shows up
        // as a mismatch.
        QImage shown(expected.size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        QPainter p(&shown);
        viewer->ImgView->scene()->render(&p, QRectF(QPointF(0, 0), loc.size()), loc);
        p.end();
        // Corners() scaled to 300 x 200 makes each source pixel a 100 x 100 block. Sampling block
        // middles avoids the blended pixels at block edges.
        for (int y = 50; y < expected.height(); y += 100)
            for (int x = 50; x < expected.width(); x += 100)
                EXPECT_EQ(QColor(shown.pixel(x, y)), QColor(expected.pixel(x, y))) << x << "," << y;
    }
};

// frm_image holds the viewer most recently opened.
TEST_F(ViewerFixture, OpensWithThePictureLayerCentredOnTheViewportAndSelected) {
    Open(EditorPage(tv::test::TestPicture(300, 200)));
    EXPECT_EQ(frm_image, viewer.data());
    EXPECT_EQ(viewer->windowTitle(), "원본이미지 보기");
    EXPECT_TRUE(viewer->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(viewer->isModal());
    QStringList entries;
    for (int i = 0; i < viewer->ScaleCombo->count(); ++i) entries << viewer->ScaleCombo->itemText(i);
    // The list entries are padded with leading blanks, while the current text shows the zoom
    // without padding.
    EXPECT_EQ(entries, QStringList({"    25%", "    50%", "    75%", "  100%", "  200%", "  300%", "  400%", "  800%",
                                    "1600%"}));
    EXPECT_EQ(viewer->ScaleCombo->currentText(), "100%");
    EXPECT_EQ(viewer->Magn->minimum(), 20);
    EXPECT_EQ(viewer->Magn->maximum(), 200);
    EXPECT_EQ(viewer->Magn->value(), 100);
    ASSERT_TRUE(viewer->Layer());
    EXPECT_EQ(viewer->SelectedLayer(), viewer->Layer());
    EXPECT_TRUE(viewer->RubberbandVisible());
    // FormShow lays the scene out again at the maximised size, so the centring is checked against
    // the final viewport.
    viewer->FormShow();  // built again at the window's final size
    const QRectF loc = viewer->Layer()->Location();
    EXPECT_EQ(loc.size(), QSizeF(300, 200));
    const QRect vp = Viewport()->rect();
    // The centre is taken from the integer midpoint of the viewport's inclusive rect. The scene
    // point under it must equal the centre of the picture's location.
    const QPointF centre =
        viewer->ImgView->mapToScene(QPoint((vp.left() + vp.right()) / 2, (vp.top() + vp.bottom()) / 2));
    EXPECT_EQ(loc.center(), centre);
    EXPECT_EQ(viewer->Image1->pixmap().size(), QSize(131, 113));
}

// The wheel, the list and the slider each update the other two and the view's transform. m11 is
// the horizontal scale the view applies.
TEST_F(ViewerFixture, WheelListAndSliderZoomTheView) {
    Open(EditorPage(tv::test::TestPicture(300, 200)));
    Wheel(Viewport(), -120);  // down zooms in
    EXPECT_FLOAT_EQ(viewer->Scale(), 1.1f);
    EXPECT_NEAR(viewer->ImgView->transform().m11(), 1.1, 1e-6);
    EXPECT_EQ(viewer->ScaleCombo->currentText(), "110%");
    EXPECT_EQ(viewer->Magn->value(), 110);
    Wheel(Viewport(), 120);
    EXPECT_EQ(viewer->ScaleCombo->currentText(), "100%");

    // As in the ImageZoom table, a first pick of 400 from 100 lands on the slider's 200.
    viewer->ScaleCombo->setCurrentIndex(6);  // "  400%"
    EXPECT_EQ(viewer->ScaleCombo->currentText(), "200%");
    EXPECT_EQ(viewer->Magn->value(), 200);
    // Picking the same index again would not count as a change, so the index is cleared first to
    // make the second pick of 400 take effect.
    viewer->ScaleCombo->setCurrentIndex(-1);
    viewer->ScaleCombo->setCurrentIndex(6);
    EXPECT_EQ(viewer->ScaleCombo->currentText(), "400%");
    // The cursor sits after the digits of "400%", just before the sign, so typing edits the
    // number.
    EXPECT_EQ(viewer->ScaleCombo->lineEdit()->cursorPosition(), 3);  // before the "%"
    EXPECT_NEAR(viewer->ImgView->transform().m11(), 4.0, 1e-6);

    viewer->Magn->setValue(50);
    EXPECT_EQ(viewer->ScaleCombo->currentText(), "50%");
    EXPECT_NEAR(viewer->ImgView->transform().m11(), 0.5, 1e-6);
}

// The picture is Corners() scaled up, so ExpectShown can tell its orientation from block colours.
TEST_F(ViewerFixture, ClickSelectsRotatesAndCtrlResizesSymmetrically) {
    const QImage picture = Corners().scaled(300, 200);
    Open(EditorPage(picture));
    const QRectF start = viewer->Layer()->Location();

    // a press outside every layer removes the selection; the rotations then do nothing
    SendMouse(Viewport(), QEvent::MouseButtonPress, QPointF(2, 2));
    // A press and release at (2, 2) land on the empty canvas outside the centred picture.
    SendMouse(Viewport(), QEvent::MouseButtonRelease, QPointF(2, 2));
    EXPECT_EQ(viewer->SelectedLayer(), nullptr);
    EXPECT_FALSE(viewer->RubberbandVisible());
    // With no layer selected, neither rotation button changes the turns or the location.
    QTest::mouseClick(viewer->Button1, Qt::LeftButton);
    QTest::mouseClick(viewer->Button2, Qt::LeftButton);
    EXPECT_EQ(viewer->Layer()->QuarterTurns(), 0);
    EXPECT_EQ(viewer->Layer()->Location(), start);

    // a press on the picture selects it
    const QPointF middle = viewer->BandRectOnViewport().center();
    // With nothing selected, the band's viewport rect is empty.
    EXPECT_TRUE(viewer->BandRectOnViewport().isEmpty());
    // The press point is derived from the picture's scene centre, so it is on the picture whatever
    // the viewport size.
    const QPointF onPicture = viewer->ImgView->mapFromScene(start.center());
    SendMouse(Viewport(), QEvent::MouseButtonPress, onPicture);
    SendMouse(Viewport(), QEvent::MouseButtonRelease, onPicture);
    EXPECT_EQ(viewer->SelectedLayer(), viewer->Layer());
    (void)middle;

    // the view shows the picture turned; the picture itself stays as handed over
    QTest::mouseClick(viewer->Button1, Qt::LeftButton);
    // Rotation turns the location about its centre.
    EXPECT_EQ(viewer->Layer()->Location(), tv::reason::QuarterTurnLocation(start));
    ExpectShown(picture.transformed(QTransform().rotate(90)));
    // After both buttons the view matches the picture turned by 270 degrees. The layer's bitmap
    // stays the original, with rotation kept only in the view.
    QTest::mouseClick(viewer->Button2, Qt::LeftButton);
    ExpectShown(picture.transformed(QTransform().rotate(270)));
    EXPECT_EQ(viewer->Layer()->Bitmap(), picture);

    // Ctrl and the right handle 30 to the right: 30 wider on each side
    const QRectF before = viewer->Layer()->Location();
    const QRectF band = viewer->BandRectOnViewport();
    // The right handle sits at the middle of the band's right edge.
    const QPointF handle(band.right(), band.center().y());
    Drag(Viewport(), handle, handle + QPointF(30, 0), Qt::ControlModifier);
    const QRectF after = viewer->Layer()->Location();
    // At 100% one viewport pixel is one scene unit, so a 30-pixel drag with Ctrl widens the band
    // by 60. The 1.0 tolerance allows for rounding in the mapping, and the height stays unchanged.
    EXPECT_NEAR(after.width(), before.width() + 60, 1.0);
    EXPECT_NEAR(after.center().x(), before.center().x(), 0.5);
    EXPECT_EQ(after.height(), before.height());

    // a drag inside the band moves the picture
    const QPointF inside = viewer->BandRectOnViewport().center();
    // Starting inside the band, rather than on a handle, moves the band without changing its size.
    Drag(Viewport(), inside, inside + QPointF(10, 5));
    EXPECT_NEAR(viewer->Layer()->Location().left(), after.left() + 10, 1.0);
    EXPECT_NEAR(viewer->Layer()->Location().top(), after.top() + 5, 1.0);
    EXPECT_EQ(viewer->Layer()->Location().size(), after.size());
}

TEST_F(ViewerFixture, PrintsTheProofPageOfThePictureAsHandedOver) {
    // OutputCapture collects outputs instead of sending them to a printer or preview.
    OutputCapture captured;
    const QImage picture = Corners().scaled(300, 200);
    Open(EditorPage(picture));
    // The picture is turned before printing, yet the printed image still equals the picture as
    // handed over.
    QTest::mouseClick(viewer->Button1, Qt::LeftButton);  // rotation does not print
    QTest::mouseClick(viewer->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(captured.outputs.size(), 1u);
    EXPECT_EQ(captured.outputs[0].caption, "증빙자료인쇄");
    EXPECT_TRUE(captured.outputs[0].choice.preview);
    const auto& doc = captured.outputs[0].doc;
    ASSERT_EQ(doc.images.size(), 1u);
    EXPECT_EQ(doc.images[0], picture);
    const QStringList texts = tv::test::AllTexts(doc);
    for (const char* t :
         {"누리별 청사 신축공사", "제 3 공종", "거푸집", "합판 3회", "M2", "가설재의 대체에 의한 절감", "견적서"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;

    // opened from a proof dialog: the picture and the construction name only
    captured.outputs.clear();
    // A page with only the bid name and picture prints the work-type line with an empty number
    // between the two blanks. No proof name is printed.
    Tfrm_image* plain =
        Tfrm_image::Open(&owner, {.BidName = QStringLiteral("누리별 청사 신축공사"), .picture = picture});
    QTest::mouseClick(plain->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(captured.outputs.size(), 1u);
    const QStringList plainTexts = tv::test::AllTexts(captured.outputs[0].doc);
    EXPECT_TRUE(plainTexts.contains("제  공종"));
    EXPECT_TRUE(plainTexts.contains("누리별 청사 신축공사"));
    EXPECT_FALSE(plainTexts.contains("견적서"));
}

// Both viewers share one owner, and frm_image points to the second.
TEST_F(ViewerFixture, SeveralViewersEachFreeItselfAndGoWithTheirOwner) {
    auto* ownerOfTwo = new QWidget;
    QPointer<Tfrm_image> first = Tfrm_image::Open(ownerOfTwo, EditorPage(tv::test::TestPicture(50, 50)));
    QPointer<Tfrm_image> second = Tfrm_image::Open(ownerOfTwo, EditorPage(tv::test::TestPicture(60, 40)));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(frm_image, second.data());
    QTest::mouseClick(second->sbtn_Close, Qt::LeftButton);
    // Closing schedules the viewer's deletion. Posted deferred deletes are flushed so that it is
    // actually freed before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    // frm_image is cleared when its viewer goes, even though the first viewer is still alive.
    EXPECT_EQ(frm_image, nullptr);
    ASSERT_FALSE(first.isNull());
    // Deleting the owner takes the remaining viewer with it as a child.
    delete ownerOfTwo;
    EXPECT_TRUE(first.isNull());
}

// An 8,000 x 8,000 picture: the view paints only what it exposes, the box holds a thumbnail, and
// the print stores the picture at no more than 300 dpi.
TEST_F(ViewerFixture, AVeryLargePictureOpensZoomsRotatesAndPrints) {
    // A single flat colour makes any painted pixel checkable; a blue of 200 at the viewport centre
    // proves the picture was drawn.
    OutputCapture captured;
    QImage big(8000, 8000, QImage::Format_RGB32);
    big.fill(QColor(30, 90, 200));
    Open(EditorPage(big));
    EXPECT_EQ(viewer->Layer()->Location().size(), QSizeF(8000, 8000));
    const QImage shot = viewer->ImgView->viewport()->grab().toImage();
    const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    EXPECT_EQ(centre.blue(), 200);
    // Twelve steps out give 100 / 1.1^12 = 31.9, shown as 32%.
    for (int i = 0; i < 12; ++i) Wheel(Viewport(), 120);
    EXPECT_EQ(viewer->ScaleCombo->currentText(), "32%");
    // A repaint at the smaller zoom must still complete for the large picture.
    viewer->ImgView->viewport()->grab();
    QTest::mouseClick(viewer->Button1, Qt::LeftButton);
    EXPECT_EQ(viewer->Layer()->QuarterTurns(), 1);
    EXPECT_EQ(viewer->Layer()->Bitmap().size(), QSize(8000, 8000));
    QTest::mouseClick(viewer->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(captured.outputs.size(), 1u);
    ASSERT_EQ(captured.outputs[0].doc.images.size(), 1u);
    // 169 / 25.4 inches at 300 dpi is 1996.06, rounded up to 1997 pixels, so the printed image
    // must be no wider than that.
    EXPECT_LE(captured.outputs[0].doc.images[0].width(), qCeil(169 / 25.4 * 300));
}

}  // namespace
