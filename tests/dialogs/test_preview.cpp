// The shared preview window: pages, buttons, keys, zoom, captions, printing and the modal run.
#include "dialogs/u_frm_Preview.h"
#include "dialogs/u_frm_PrintOption.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include "DialogCapture.h"
#include "ExternalTools.h"
#include "MessageCapture.h"
#include "Waits.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <type_traits>

using namespace tv::report;

namespace {

// A report of `pages` pages, one detail band each.
std::unique_ptr<Report> PagesReport(int pages) {
    auto r = std::make_unique<Report>();
    r->detail.height = 250;
    r->detail.addLabel("x", {0, 0, 100, 10});
    // The counter lives in a shared pointer so that all three callbacks see the same count after
    // this function returns. beforePrint resets it to 0, so each Generate of the same report
    // starts again at page 1.
    auto n = std::make_shared<int>(0);
    r->beforePrint = [n] { *n = 0; };
    // More data is asked for while fewer than `pages` bands have printed. With pages 3 this
    // answers true at counts 0, 1 and 2 and false at 3, so exactly three detail bands are made.
    r->needData = [n, pages] { return *n < pages; };
    // The pre-increment gives the first band the number 1. It also ties the count that needData
    // checks to the bands that were actually printed.
    r->detail.beforePrint = [n](Band& b) { b["x"].text = QStringLiteral("쪽 %1").arg(++*n); };
    return r;
}

// Member order matters here: frm is declared after printer, so it is destroyed first, before the
// printer it was built on.
struct PreviewFixture : ::testing::Test {
    ReportPrinter printer;
    std::unique_ptr<Tfrm_Preview> frm;

    // The preview is created and shown before Generate runs, so the window is bound to the printer
    // before any page arrives.
    void Open(int pages) {
        frm = std::make_unique<Tfrm_Preview>(&printer);
        frm->resize(900, 700);
        frm->show();
        auto report = PagesReport(pages);
        printer.Generate(*report);
    }
    int Page() const { return frm->QRPreview_Main->pageNumber(); }
    bool Prev() const { return frm->btnPrevPage->isEnabled(); }
    bool Next() const { return frm->btnNextPage->isEnabled(); }
    // Status panel 1 carries the "Page x of y" position text.
    QString Position() const { return frm->StatusText(1); }
};

TEST_F(PreviewFixture, CaptionsFollowThePagesAsTheyAreMade) {
    // The window is built but not shown here. Only its captions are sampled while generation runs.
    frm = std::make_unique<Tfrm_Preview>(&printer);
    std::vector<std::pair<QString, QString>> seen;
    // The lambda captures frm by reference. At each pageAvailable it records the window title and
    // status panel 0 at that moment.
    QObject::connect(&printer, &ReportPrinter::pageAvailable,
                     [&] { seen.emplace_back(frm->windowTitle(), frm->StatusText(0)); });
    auto report = PagesReport(3);
    printer.Generate(*report);
    // There is one signal per page, so three pages give three snapshots. Only the last snapshot
    // reports Finished.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(QString("미리보기 - 1 pages"), QString("Busy")));
    EXPECT_EQ(seen[1], std::make_pair(QString("미리보기 - 2 pages"), QString("Busy")));
    EXPECT_EQ(seen[2], std::make_pair(QString("미리보기 - 3 pages"), QString("Finished")));
    EXPECT_EQ(Position(), "Page 1 of 3");
    EXPECT_EQ(frm->QRPreview_Main->zoom(), 100);

    // Captions and buttons are paired by index, and each of the six buttons is expected to be 87
    // pixels wide.
    const QString captions[] = {"프린트", "전페이지", "다음페이지", "확대", "축소", "닫기"};
    const QToolButton* buttons[] = {frm->btnPrint,  frm->btnPrevPage, frm->btnNextPage,
                                    frm->btnZoomIn, frm->btnZoomOut,  frm->btnClose};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(buttons[i]->text(), captions[i]);
        EXPECT_EQ(buttons[i]->width(), 87);
    }
}

TEST_F(PreviewFixture, PageButtonsMoveAndSetTheirStates) {
    Open(3);
    EXPECT_FALSE(Prev());
    EXPECT_TRUE(Next());
    QTest::mouseClick(frm->btnNextPage, Qt::LeftButton);
    EXPECT_EQ(Page(), 2);
    EXPECT_TRUE(Prev());
    EXPECT_TRUE(Next());
    // The middle page enables both buttons, and the position text follows the page.
    EXPECT_EQ(Position(), "Page 2 of 3");
    QTest::mouseClick(frm->btnNextPage, Qt::LeftButton);
    EXPECT_EQ(Page(), 3);
    EXPECT_FALSE(Next());
    frm->btnNextPageClick();  // beyond the last page: ignored
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(Position(), "Page 3 of 3");
    QTest::mouseClick(frm->btnPrevPage, Qt::LeftButton);
    QTest::mouseClick(frm->btnPrevPage, Qt::LeftButton);
    EXPECT_EQ(Page(), 1);
    EXPECT_FALSE(Prev());
    EXPECT_TRUE(Next());
}

TEST_F(PreviewFixture, OnePageReportOffersNoNextPage) {
    Open(1);
    EXPECT_FALSE(Next());
    EXPECT_FALSE(Prev());
    // A click on the disabled next button neither moves the page nor changes any state.
    QTest::mouseClick(frm->btnNextPage, Qt::LeftButton);
    EXPECT_EQ(Page(), 1);
    EXPECT_FALSE(Next());
    EXPECT_FALSE(Prev());
    EXPECT_EQ(Position(), "Page 1 of 1");
}

// The status panels keep their widths and grow to show their whole text: a long report's
// position (here a large font stands for many pages) is never cut.
TEST_F(PreviewFixture, StatusPanelsGrowToShowTheirText) {
    Open(12);
    // End jumps to page 12, which makes the position text the longest this report can produce.
    QTest::keyClick(frm.get(), Qt::Key_End);
    ASSERT_EQ(Position(), "Page 12 of 12");
    // These are the least widths of panels 0, 1 and 2. Only panels 0 and 1 are also checked to fit
    // their text; panel 2 is checked for its width only.
    const int least[3] = {100, 100, 50};
    for (int size : {12, 40}) {
        SCOPED_TRACE(size);
        QFont font = frm->font();
        font.setPixelSize(size);
        frm->setFont(font);
        // This lets the font change reach the panels and the layout settle before any width is
        // read.
        QApplication::processEvents();
        for (int i = 0; i < 2; ++i) {
            const QLabel* panel = frm->StatusPanels[i];
            // contentsRect leaves out the frame and margins, so the text has to fit the inner
            // width and not merely the widget width.
            EXPECT_GE(panel->width(), least[i]);
            EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()))
                << panel->text().toStdString();
        }
        EXPECT_GE(frm->StatusPanels[2]->width(), least[2]);
    }
}

TEST_F(PreviewFixture, PageKeys) {
    Open(3);
    // Page Up on page 1 changes only the button states
    frm->btnNextPage->setEnabled(false);
    QTest::keyClick(frm.get(), Qt::Key_PageUp);
    EXPECT_EQ(Page(), 1);
    EXPECT_FALSE(Prev());
    EXPECT_TRUE(Next());

    // End and Home move and show the position, the buttons stay as they were
    QTest::keyClick(frm.get(), Qt::Key_End);
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(Position(), "Page 3 of 3");
    // Prev is still disabled from Page Up, which shows that End moved the page without updating
    // the buttons.
    EXPECT_FALSE(Prev());
    EXPECT_TRUE(Next());
    QTest::keyClick(frm.get(), Qt::Key_PageDown);  // on the last page: states only
    EXPECT_EQ(Page(), 3);
    // Page Down on the last page cannot move, but it sets the states for page 3: Prev on, Next
    // off.
    EXPECT_TRUE(Prev());
    EXPECT_FALSE(Next());
    QTest::keyClick(frm.get(), Qt::Key_Home);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Position(), "Page 1 of 3");
    EXPECT_TRUE(Prev());

    // keys reach the window also while the preview control has the focus
    QTest::keyClick(frm->QRPreview_Main, Qt::Key_PageDown);
    EXPECT_EQ(Page(), 2);
    // The Alt modifier on the viewport still lets Page Up go back one page.
    QTest::keyClick(frm->QRPreview_Main->viewport(), Qt::Key_PageUp, Qt::AltModifier);
    EXPECT_EQ(Page(), 1);

    // Escape, sent through the preview control, hides the window and emits closed exactly once.
    QSignalSpy closed(frm.get(), &Tfrm_Preview::closed);
    QTest::keyClick(frm->QRPreview_Main, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(frm->isVisible());
}

TEST_F(PreviewFixture, ZoomStepsAndAltArrowsScroll) {
    Open(2);
    QTest::mouseClick(frm->btnZoomIn, Qt::LeftButton);
    // Zoom moves in steps of 10 from 100: one step in gives 110, and two steps out give 90.
    EXPECT_EQ(frm->QRPreview_Main->zoom(), 110);
    QTest::mouseClick(frm->btnZoomOut, Qt::LeftButton);
    QTest::mouseClick(frm->btnZoomOut, Qt::LeftButton);
    EXPECT_EQ(frm->QRPreview_Main->zoom(), 90);
    // Fifty further steps out would go far below zero, so this checks that zoom stops at kMinZoom.
    for (int i = 0; i < 50; ++i) frm->btnZoomOutClick();
    EXPECT_EQ(frm->QRPreview_Main->zoom(), PreviewWidget::kMinZoom);

    // At 300 percent the page outgrows the viewport on both axes, so both scroll bars get a range.
    // processEvents lets their ranges update before the asserts.
    frm->QRPreview_Main->setZoom(300);
    QApplication::processEvents();
    QScrollBar* v = frm->QRPreview_Main->verticalScrollBar();
    QScrollBar* h = frm->QRPreview_Main->horizontalScrollBar();
    ASSERT_GT(v->maximum(), 100);
    ASSERT_GT(h->maximum(), 100);
    v->setValue(0);
    h->setValue(0);
    // Alt+Down scrolls by a tenth of the vertical range, rounded; a maximum of 1234 would move it
    // to 123.
    QTest::keyClick(frm.get(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(v->value(), qRound(v->maximum() / 10.0));
    QTest::keyClick(frm.get(), Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(frm.get(), Qt::Key_Up, Qt::AltModifier);
    // Down, Down, Up lands back on one tenth, so steps up and down are the same size.
    EXPECT_EQ(v->value(), qRound(v->maximum() / 10.0));
    QTest::keyClick(frm.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(h->value(), qRound(h->maximum() / 10.0));
    QTest::keyClick(frm.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(h->value(), 0);
    // The page number stays at 1, since the Alt arrows scroll only and never turn the page.
    EXPECT_EQ(Page(), 1);
}

// ---- printing from the preview -------------------------------------------------------------

// Runs `act` on the print-option dialog as soon as it runs modally (or gives up after a while).
void WhenPrintOptionRuns(std::function<void(Tfrm_PrintOption*)> act,
                         QDeadlineTimer deadline = QDeadlineTimer(tv::test::kEventWaitMs)) {
    // Tries every 10 ms through a chain of single-shot timers instead of blocking. This lets the
    // caller go on to open the modal dialog, and that dialog's event loop then runs these timers.
    QTimer::singleShot(10, [act, deadline] {
        // activeModalWidget is the print-option dialog only once its modal run has started. Until
        // then, another try is scheduled with the same deadline.
        if (auto* dlg = qobject_cast<Tfrm_PrintOption*>(QApplication::activeModalWidget())) {
            act(dlg);
        } else if (!deadline.hasExpired()) {
            WhenPrintOptionRuns(act, deadline);
        } else {
            ADD_FAILURE() << "the print options did not show";
        }
    });
}

// Answers the print-option dialog: the PDF printer, pages from..to, OK.
void AnswerPrintOption(const QString& from, const QString& to) {
    // This must be set up before the click that opens the dialog, because that click blocks until
    // the dialog closes.
    WhenPrintOptionRuns([from, to](Tfrm_PrintOption* dlg) {
        dlg->cbPrinters->setCurrentIndex(dlg->cbPrinters->findText(PdfPrinterName()));
        // Choosing the range button makes OK take its pages from the from/to edits instead of
        // printing all pages.
        dlg->RangeRb->click();
        dlg->FromEdt->setText(from);
        dlg->ToEdt->setText(to);
        QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    });
}

// Adds a temporary folder for output files, a capture of shown messages, and automatic answers to
// the file-name question.
struct PrintFromPreview : PreviewFixture {
    QTemporaryDir dir;
    tv::test::MessageCapture capture;
    tv::test::DialogCapture dialogs;
    QString pdfPath;  // what the PDF file's name question answers
    void AnswerPdf(const QString& path) {
        pdfPath = path;
        // Every later file-name question gets this path, and pdfPath keeps it for the checks.
        dialogs.AlwaysAnswer(path);
    }
    QStringList Failures() const { return capture.Texts(); }
};

TEST_F(PrintFromPreview, PrintsTheChosenRangeToPdf) {
    Open(3);
    AnswerPdf(dir.filePath("out.pdf"));
    AnswerPrintOption("2", "3");
    // The click blocks in the dialog's modal run. The pending timer answers the dialog, and
    // printing then writes pages 2 and 3 of 3.
    QTest::mouseClick(frm->btnPrint, Qt::LeftButton);
    EXPECT_EQ(tv::test::PdfPageCount(pdfPath), 2);
    EXPECT_TRUE(Failures().isEmpty());
    // The chosen range stays in the printer's settings after printing.
    EXPECT_EQ(printer.settings.firstPage, 2);
    EXPECT_EQ(printer.settings.lastPage, 3);

    // an empty from-page prints from page 1
    AnswerPdf(dir.filePath("out2.pdf"));
    AnswerPrintOption("", "2");
    frm->btnPrintClick();
    EXPECT_EQ(tv::test::PdfPageCount(pdfPath), 2);
}

TEST_F(PrintFromPreview, FailedPrintIsShownAndPreviewStaysOpen) {
    Open(2);
    // The folder does not exist under the temporary directory, so writing the file fails.
    AnswerPdf(dir.filePath("missing/folder/out.pdf"));
    AnswerPrintOption("1", "2");
    frm->btnPrintClick();
    ASSERT_EQ(Failures().size(), 1);
    // The single message shown names the file that could not be written.
    EXPECT_TRUE(Failures()[0].contains("out.pdf")) << Failures()[0].toStdString();
    EXPECT_TRUE(frm->isVisible());

    // a range beyond the last page prints nothing and says so
    capture.shown.clear();
    AnswerPdf(dir.filePath("none.pdf"));
    // Pages 5 to 9 of a 2-page report select no page, so no file is made.
    AnswerPrintOption("5", "9");
    frm->btnPrintClick();
    EXPECT_EQ(Failures().size(), 1);
    EXPECT_FALSE(QFile::exists(pdfPath));

    // cancelling the options prints nothing and shows nothing
    capture.shown.clear();
    // BitBtn2 is the cancel button of the print-option dialog.
    WhenPrintOptionRuns([](Tfrm_PrintOption* dlg) { QTest::mouseClick(dlg->BitBtn2, Qt::LeftButton); });
    frm->btnPrintClick();
    EXPECT_TRUE(Failures().isEmpty());
}

// Finds the visible preview among the top-level windows; a test has no other way to reach the
// window that PreviewModal makes for itself.
Tfrm_Preview* OpenPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<Tfrm_Preview*>(w); p && p->isVisible()) return p;
    return nullptr;
}

TEST(PreviewModal, ReturnsWhenClosedAndPassesReportFailuresOn) {
    auto report = PagesReport(3);
    QString title;
    // This is queued before PreviewModal because that call blocks. The timer fires inside its
    // modal run, once the window is up.
    QTimer::singleShot(0, [&] {
        Tfrm_Preview* p = OpenPreview();
        ASSERT_TRUE(p);
        title = p->windowTitle();
        // Either a maximized test or the maximized window-state flag is accepted.
        EXPECT_TRUE(p->isMaximized() || p->windowState() & Qt::WindowMaximized);
        QTest::mouseClick(p->btnClose, Qt::LeftButton);
    });
    Tfrm_Preview::PreviewModal(*report);
    EXPECT_EQ(title, "미리보기 - 3 pages");
    // Once PreviewModal returns, no visible preview remains.
    EXPECT_EQ(OpenPreview(), nullptr);

    // The band callback now throws on the first page. PreviewModal passes the exception on to the
    // caller and leaves no window open.
    report->detail.beforePrint = [](Band&) { throw std::runtime_error("grid gone"); };
    EXPECT_THROW(Tfrm_Preview::PreviewModal(*report), std::runtime_error);
    EXPECT_EQ(OpenPreview(), nullptr);
}

// Report code finds the byte-safe cut through the preview's header.
static_assert(std::is_same_v<decltype(&SafeCutLength), int (*)(const QString&, int)>);

}  // namespace
