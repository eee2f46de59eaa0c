/*
 * Shows a report printer's pages in a main window while the printer is still making them, with
 * paging, zoom, scrolling keys and a print button that opens the print-option dialog. The
 * printer's pageAvailable signal updates the title, the state and page panels of the status bar,
 * and the next-page button. The buttons and keys share the same paging helpers, so the page panel
 * and the buttons follow each page change they make. PreviewModal keeps both the printer and the
 * window on its stack and blocks in a local event loop until closeEvent emits closed.
 */
#include "dialogs/u_frm_Preview.h"

#include "data/ErrorText.h"
#include "dialogs/u_frm_PrintOption.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Report.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <exception>
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"
#include "platform/shell/ModalRun.h"

using tv::report::PreviewWidget;
using tv::report::PrintResult;
using tv::report::ReportPrinter;

namespace {

// Makes a flat tool button with its caption beside a standard style icon; the fixed 87-pixel width
// gives the bar's buttons one width whatever their caption.
QToolButton* AddButton(QToolBar* bar, const QString& caption, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(bar);
    b->setText(caption);
    b->setIcon(bar->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFixedWidth(87);
    bar->addWidget(b);
    return b;
}

// Moves a scroll bar by a tenth of its range.
void Nudge(QScrollBar* bar, int direction) {
    // The step comes from the scroll range, not the page step: a bar of 0..1000 moves by 100 per
    // key, and a range under 5 rounds the step to 0, so the key moves nothing.
    bar->setValue(bar->value() + direction * qRound((bar->maximum() - bar->minimum()) / 10.0));
}

}  // namespace

Tfrm_Preview::Tfrm_Preview(ReportPrinter* printer, QWidget* parent) : QMainWindow(parent), printer_(printer) {
    setWindowFlag(Qt::Window);
    ToolBar1 = addToolBar(QString());
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    btnPrint = AddButton(ToolBar1, QStringLiteral("프린트"), QStyle::SP_DialogSaveButton);
    btnPrevPage = AddButton(ToolBar1, QStringLiteral("전페이지"), QStyle::SP_ArrowLeft);
    btnNextPage = AddButton(ToolBar1, QStringLiteral("다음페이지"), QStyle::SP_ArrowRight);
    btnZoomIn = AddButton(ToolBar1, QStringLiteral("확대"), QStyle::SP_ArrowUp);
    btnZoomOut = AddButton(ToolBar1, QStringLiteral("축소"), QStyle::SP_ArrowDown);
    btnClose = AddButton(ToolBar1, QStringLiteral("닫기"), QStyle::SP_DialogCloseButton);
    // The preview opens on its first page, so there is no earlier page yet; UpdatePageButtons
    // turns it on once paging moves past page 1.
    btnPrevPage->setEnabled(false);

    QRPreview_Main = new PreviewWidget(this);
    QRPreview_Main->setDocument(&printer_->document());
    QRPreview_Main->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QRPreview_Main->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(QRPreview_Main);
    // The filter sits on the preview widget, its viewport and its inner widget, so the paging and
    // scrolling keys reach FormKeyDown whichever of them has the focus.
    for (QObject* o : {static_cast<QObject*>(QRPreview_Main), static_cast<QObject*>(QRPreview_Main->viewport()),
                       static_cast<QObject*>(QRPreview_Main->widget())})
        o->installEventFilter(this);

    // Each panel keeps its width at least and grows with a longer text ("Page 5253 of 5253").
    const int widths[3] = {100, 100, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(StatusPanels[i]);
    }

    connect(btnPrint, &QToolButton::clicked, this, &Tfrm_Preview::btnPrintClick);
    connect(btnPrevPage, &QToolButton::clicked, this, &Tfrm_Preview::btnPrevPageClick);
    connect(btnNextPage, &QToolButton::clicked, this, &Tfrm_Preview::btnNextPageClick);
    connect(btnZoomIn, &QToolButton::clicked, this, &Tfrm_Preview::btnZoomInClick);
    connect(btnZoomOut, &QToolButton::clicked, this, &Tfrm_Preview::btnZoomOutClick);
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    // Each page the printer finishes updates the title, the status and the next button while
    // Generate is still running.
    connect(printer_, &ReportPrinter::pageAvailable, this, &Tfrm_Preview::QRPreview_MainPageAvailable);

    resize(1024, 768);
    QRPreview_Main->setFocus();
}

void Tfrm_Preview::PreviewModal(tv::report::Report& report, QWidget* parent,
                                const tv::report::PrintSettings* settings) {
    // The printer is declared before the window, so the window is destroyed first and the printer
    // outlives it, as the constructor requires; the settings are copied into it, leaving the
    // caller's struct unchanged.
    ReportPrinter printer;
    if (settings) printer.settings = *settings;
    Tfrm_Preview frm(&printer, parent);
    frm.setWindowModality(Qt::ApplicationModal);
    // Shown before Generate, so pages appear while the report is still being made.
    frm.showMaximized();
    printer.Generate(report);
    QEventLoop loop;
    connect(&frm, &Tfrm_Preview::closed, &loop, &QEventLoop::quit);
    // The window can be closed while Generate runs, before closed is connected to the loop; a loop
    // started then would never quit, so the call returns at once.
    if (!frm.isVisible()) return;
    const tv::shell::ModalRun run([&frm] { return frm.close(); });
    loop.exec();
}

QString Tfrm_Preview::StatusText(int panel) const {
    return panel >= 0 && panel < 3 ? StatusPanels[panel]->text() : QString();
}

void Tfrm_Preview::QRPreview_MainPageAvailable(int page) {
    setWindowTitle(QStringLiteral("미리보기 - ") + QString::number(page) + QStringLiteral(" pages"));
    switch (printer_->state()) {
        case ReportPrinter::State::Ready:
            StatusPanels[0]->setText(QStringLiteral("Ready"));
            break;
        case ReportPrinter::State::Busy:
            StatusPanels[0]->setText(QStringLiteral("Busy"));
            break;
        case ReportPrinter::State::Finished:
            StatusPanels[0]->setText(QStringLiteral("Finished"));
            break;
    }
    QRPreview_Main->refresh();
    ShowPagePosition();
    // No page to go to from the last one made.
    btnNextPage->setEnabled(QRPreview_Main->pageNumber() < QRPreview_Main->pageCount());
}

void Tfrm_Preview::ShowPagePosition() {
    StatusPanels[1]->setText(QStringLiteral("Page ") + QString::number(QRPreview_Main->pageNumber()) +
                             QStringLiteral(" of ") + QString::number(QRPreview_Main->pageCount()));
}

void Tfrm_Preview::UpdatePageButtons() {
    btnPrevPage->setEnabled(QRPreview_Main->pageNumber() > 1);
    btnNextPage->setEnabled(QRPreview_Main->pageNumber() < QRPreview_Main->pageCount());
}

void Tfrm_Preview::btnNextPageClick() {
    QRPreview_Main->setPageNumber(QRPreview_Main->pageNumber() + 1);
    ShowPagePosition();
    UpdatePageButtons();
}

void Tfrm_Preview::btnPrevPageClick() {
    QRPreview_Main->setPageNumber(QRPreview_Main->pageNumber() - 1);
    ShowPagePosition();
    UpdatePageButtons();
}

void Tfrm_Preview::btnZoomInClick() { QRPreview_Main->setZoom(QRPreview_Main->zoom() + 10); }

void Tfrm_Preview::btnZoomOutClick() { QRPreview_Main->setZoom(QRPreview_Main->zoom() - 10); }

void Tfrm_Preview::btnPrintClick() {
    Tfrm_PrintOption dialog(printer_, this);
    if (tv::shell::RunModal(dialog) != QDialog::Accepted) return;
    // A failed print is shown; the preview stays open.
    QString error;
    try {
        // Only PrintResult::Failed falls through to the warning, with the text Print wrote into
        // error; an exception from Print becomes a text through FailureText and is warned about
        // the same way.
        if (printer_->Print(this, &error) != PrintResult::Failed) return;
    } catch (const std::exception& e) {
        error = tv::data::FailureText(e);
    }
    tv::shell::ShowMessage(
        {tv::shell::MsgKind::Warning, error, QStringLiteral("프린트"), tv::shell::MsgButtons::Ok, this});
}

bool Tfrm_Preview::FormKeyDown(QKeyEvent* event) {
    bool taken = false;
    // Alt with an arrow scrolls the view a tenth of the range that way; the paging keys below are
    // checked with or without Alt.
    if (event->modifiers() & Qt::AltModifier) {
        switch (event->key()) {
            case Qt::Key_Left:
                Nudge(QRPreview_Main->horizontalScrollBar(), -1);
                taken = true;
                break;
            case Qt::Key_Right:
                Nudge(QRPreview_Main->horizontalScrollBar(), 1);
                taken = true;
                break;
            case Qt::Key_Up:
                Nudge(QRPreview_Main->verticalScrollBar(), -1);
                taken = true;
                break;
            case Qt::Key_Down:
                Nudge(QRPreview_Main->verticalScrollBar(), 1);
                taken = true;
                break;
            default:
                break;
        }
    }
    switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_PageUp:
            btnPrevPageClick();
            return true;
        case Qt::Key_PageDown:
            btnNextPageClick();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            // Home and End jump to the first or last page, and the viewport is repainted at once
            // instead of at the next paint event.
            QRPreview_Main->setPageNumber(event->key() == Qt::Key_Home ? 1 : QRPreview_Main->pageCount());
            QRPreview_Main->viewport()->repaint();
            ShowPagePosition();
            return true;
        default:
            return taken;
    }
}

void Tfrm_Preview::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event)) QMainWindow::keyPressEvent(event);
}

bool Tfrm_Preview::eventFilter(QObject* watched, QEvent* event) {
    // A key FormKeyDown takes is swallowed here, so the child widget never sees it; other events
    // go on as usual.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event))) return true;
    return QMainWindow::eventFilter(watched, event);
}

void Tfrm_Preview::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // A close the base class ignored emits nothing, so the loop in PreviewModal quits only when
    // the window really closes.
    if (event->isAccepted()) emit closed();
}
