/*
 * Lays out a document window as a tool strip, a stretching client area and a 20-pixel status bar,
 * with sbtn_Close positioned by hand at the strip's right edge and kept there by an event filter
 * on pnl_CoolMenu. Closing runs through closeEvent: while a modal run is open the close is refused
 * and handed to pendingClose_; otherwise FormCloseQuery may veto it, then closed_ is set and
 * FormClose runs before the base handler. ActivateForm and closeEvent both consult closed_, so no
 * hook runs after a close was accepted.
 */
#include "dialogs/u_frm_ChildFrame.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/shell/ModalRun.h"

namespace {

// Size and spot of sbtn_Close; the button layout's right margin reserves 62 + 2*2 + 2 = 68 pixels
// for it.
constexpr int kCloseWidth = 62;
constexpr int kCloseHeight = 24;
constexpr int kCloseTop = 3;
constexpr int kCloseGap = 2;

}  // namespace

Tfrm_ChildFrame::Tfrm_ChildFrame(QWidget* parent)
    : QMdiSubWindow(parent), pendingClose_(this, [] { return tv::shell::OpenModalRuns() > 0; }) {
    setAttribute(Qt::WA_DeleteOnClose);
    QPixmap noIcon(16, 16);
    noIcon.fill(Qt::transparent);
    setWindowIcon(QIcon(noIcon));
    QFont font(QStringLiteral("NanumGothicCoding"));
    font.setPixelSize(12);
    setFont(font);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    clb_Main = new QFrame(body);
    clb_Main->setObjectName(QStringLiteral("clb_Main"));
    clb_Main->setFrameShape(QFrame::StyledPanel);
    clb_Main->setMinimumHeight(29);
    auto* band = new QHBoxLayout(clb_Main);
    band->setContentsMargins(0, 0, 0, 0);

    pnl_CoolMenu = new QWidget(clb_Main);
    pnl_CoolMenu->setObjectName(QStringLiteral("pnl_CoolMenu"));
    // 3 + 24 + 2 = 29 pixels, the same as clb_Main's minimum height.
    pnl_CoolMenu->setMinimumHeight(kCloseTop + kCloseHeight + 2);
    band->addWidget(pnl_CoolMenu);
    // The window's own buttons run from the left; the close button is placed by hand.
    auto* buttons = new QHBoxLayout(pnl_CoolMenu);
    buttons->setContentsMargins(2, kCloseTop, kCloseWidth + 2 * kCloseGap + 2, 2);
    buttons->setSpacing(2);
    // The stretch stays the last item, so AddToolButton can insert before it and the buttons pack
    // from the left.
    buttons->addStretch(1);

    sbtn_Close = new QToolButton(pnl_CoolMenu);
    sbtn_Close->setObjectName(QStringLiteral("sbtn_Close"));
    sbtn_Close->setText(QStringLiteral("닫기"));
    sbtn_Close->setAutoRaise(true);
    sbtn_Close->setCursor(Qt::PointingHandCursor);
    sbtn_Close->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbtn_Close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    sbtn_Close->setFixedSize(kCloseWidth, kCloseHeight);
    connect(sbtn_Close, &QToolButton::clicked, this, &Tfrm_ChildFrame::sbtn_CloseClick);
    // Every resize of pnl_CoolMenu moves sbtn_Close back to the right edge.
    pnl_CoolMenu->installEventFilter(this);
    column->addWidget(clb_Main);

    client_ = new QWidget(body);
    client_->setObjectName(QStringLiteral("ClientArea"));
    column->addWidget(client_, 1);

    stb_Main = new QStatusBar(body);
    stb_Main->setObjectName(QStringLiteral("stb_Main"));
    stb_Main->setFixedHeight(20);
    stb_Main->setSizeGripEnabled(false);
    column->addWidget(stb_Main);

    setWidget(body);
    pnl_CoolMenuResize();
}

Tfrm_ChildFrame::~Tfrm_ChildFrame() = default;

QString Tfrm_ChildFrame::FormClassName() const {
    return formClassName_.isEmpty() ? QString::fromLatin1(metaObject()->className()) : formClassName_;
}

void Tfrm_ChildFrame::SetFormClassName(const QString& name) { formClassName_ = name; }

void Tfrm_ChildFrame::AddToolButton(QWidget* button) {
    auto* buttons = static_cast<QHBoxLayout*>(pnl_CoolMenu->layout());
    button->setParent(pnl_CoolMenu);
    // count() - 1 is the stretch's index: with two buttons added, count is 3 and the new button
    // goes in at index 2.
    buttons->insertWidget(buttons->count() - 1, button);  // before the stretch
    // Keeps the hand-placed close button above any button that reaches under it.
    sbtn_Close->raise();
}

QLabel* Tfrm_ChildFrame::AddStatusPanel(int width) {
    auto* panel = new QLabel(stb_Main);
    if (width > 0) {
        panel->setFixedWidth(width);
        stb_Main->addWidget(panel);
    } else {
        stb_Main->addWidget(panel, 1);
    }
    return panel;
}

void Tfrm_ChildFrame::ActivateForm() {
    // The rollback restores activating_ on return or exception; the guard stops FormActivate from
    // re-entering itself.
    if (activating_ || closed_) return;
    const QScopedValueRollback activating(activating_, true);
    FormActivate();
}

void Tfrm_ChildFrame::sbtn_CloseClick() { close(); }

void Tfrm_ChildFrame::closeEvent(QCloseEvent* event) {
    // With WA_DeleteOnClose the window may see another close while being freed; the hooks already
    // ran, so it is just accepted.
    if (closed_) {  // a second close while being freed
        event->accept();
        return;
    }
    // The hooks do not run now; the pending close comes back here once no modal run is open.
    if (tv::shell::OpenModalRuns() > 0) {
        event->ignore();
        pendingClose_.Request();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Set before FormClose so an ActivateForm reached from FormClose does nothing.
    closed_ = true;
    FormClose();
    QMdiSubWindow::closeEvent(event);
    // If the base handler leaves the event refused, the window stays open and a later close takes
    // the full path again.
    if (!event->isAccepted()) closed_ = false;
}

bool Tfrm_ChildFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnl_CoolMenu && event->type() == QEvent::Resize) pnl_CoolMenuResize();
    // The filter never swallows an event; it only reacts to resizes.
    return QMdiSubWindow::eventFilter(watched, event);
}

void Tfrm_ChildFrame::pnl_CoolMenuResize() {
    // x = panel width - 62 - 2; a 400-pixel panel puts the button at x 336, y 3.
    sbtn_Close->move(pnl_CoolMenu->width() - sbtn_Close->width() - kCloseGap, kCloseTop);
}
