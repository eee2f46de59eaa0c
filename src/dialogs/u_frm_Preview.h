#pragma once
// The shared report preview window and the modal preview of a report.
//
//   tv::report::Report report;                 // bands filled by the report class
//   ...
//   Tfrm_Preview::PreviewModal(report, this);  // returns when the preview is closed
#include "data/u_SysLib.h"  // SafeCutLength belongs with the preview
#include "platform/report/ReportPrinter.h"

#include <QMainWindow>

class QKeyEvent;
class QLabel;
class QToolBar;
class QToolButton;

namespace tv::report {
class PreviewWidget;
class Report;
}  // namespace tv::report

class Tfrm_Preview : public QMainWindow {
    Q_OBJECT
public:
    // Shows the pages of `printer` as they become available; the printer outlives the window.
    explicit Tfrm_Preview(tv::report::ReportPrinter* printer, QWidget* parent = nullptr);

    // Opens a maximised preview, generates the report into it and returns once the user has
    // closed it. `settings` (when given) preset the printer, as the printer-set dialog chose.
    // An exception from the report's events closes the preview and passes on.
    static void PreviewModal(tv::report::Report& report, QWidget* parent = nullptr,
                             const tv::report::PrintSettings* settings = nullptr);

    tv::report::ReportPrinter* Printer() const { return printer_; }
    QString StatusText(int panel) const;

    void btnPrintClick();
    void btnPrevPageClick();
    void btnNextPageClick();
    void btnZoomInClick();
    void btnZoomOutClick();

    QToolBar* ToolBar1 = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrevPage = nullptr;
    QToolButton* btnNextPage = nullptr;
    QToolButton* btnZoomIn = nullptr;
    QToolButton* btnZoomOut = nullptr;
    QToolButton* btnClose = nullptr;
    tv::report::PreviewWidget* QRPreview_Main = nullptr;
    QLabel* StatusPanels[3] = {};

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void QRPreview_MainPageAvailable(int page);
    void ShowPagePosition();
    void UpdatePageButtons();
    bool FormKeyDown(QKeyEvent* event);  // true when the key was taken

    tv::report::ReportPrinter* printer_;
};
