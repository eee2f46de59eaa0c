// Drawing the page model: pixels on an image, PDF files read back with poppler, the PDF-file
// printer, and the preview control.
#include "platform/report/Painter.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include "DialogCapture.h"
#include "ExternalTools.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace tv::report;
using tv::test::PdfText;
using tv::test::Squeeze;
using tv::test::ToolOutput;

namespace {

// Three pages of Hangul text: page n holds "쪽 n" in its detail rows.
Report ThreePages() {
    Report r;
    r.page.landscape = true;
    r.columnHeader.height = 12;
    r.columnHeader.addLabel("t", {0, 0, 200, 10}, "입 찰 금 액  산 출 내 역 서 ( 총 괄 )",
                            {kFixedKoreanFont, 16, true});
    r.pageFooter.height = 10;
    r.pageFooter.addPageNumber("p", {0, 0, 257, 10}, "Page : ", {}, Qt::AlignRight | Qt::AlignVCenter);
    r.detail.height = 150;
    r.detail.addLabel("x", {0, 0, 200, 10});
    // Held in a shared_ptr so the count outlives this function and both lambdas, and any copy of
    // the Report, work on one counter. It is never reset, so a Report from here yields its three
    // rows only on its first Layout; a second Layout would find the count at 3 and get no rows.
    auto n = std::make_shared<int>(0);
    // Polled before each detail row: it is true while fewer than three rows have printed, so
    // layout stops after the third.
    r.needData = [n] { return *n < 3; };
    // The count is raised before it is formatted, so the rows read 쪽 1, 쪽 2 and 쪽 3. At 150 high,
    // with the header and footer, each row fills its own page, which gives the three pages the
    // tests assert.
    r.detail.beforePrint = [n](Band& b) { b["x"].text = QStringLiteral("쪽 %1 공사명: 서울 도로 포장공사").arg(++*n); };
    return r;
}

// Fixture for tests that write PDFs. Files go into a temporary folder removed with the fixture.
// DialogCapture supplies the file name that printing to the PDF printer asks for.
struct PdfHook : ::testing::Test {
    QTemporaryDir dir;
    tv::test::DialogCapture dialogs;
    QString pdfAnswer;  // what the PDF file's name question answers
    // Every later question gets this same answer. An empty path is the answer that cancels
    // printing.
    void AnswerPdf(const QString& path) {
        pdfAnswer = path;
        dialogs.AlwaysAnswer(path);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(PdfHook, HangulPdfReadsBackWithEmbeddedFont) {
    Report r = ThreePages();
    const Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 3);
    const QString path = Path("보고서.pdf");
    QString error;
    // WritePdf reports failure through its return value, with the reason in error.
    ASSERT_TRUE(WritePdf(doc, path, &error)) << error.toStdString();

    const QString text = PdfText(path);
    // Pages are split at the form feeds the extracted text puts between pages. SkipEmptyParts
    // drops the empty piece after the last feed, so at least three pieces must remain.
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    for (int p = 1; p <= 3; ++p) {
        // Both the page and the expected text go through Squeeze, so they are compared in the same
        // form. The footer check compares the squeezed page with a plain literal.
        const QString page = Squeeze(pages[p - 1]);
        EXPECT_TRUE(page.contains(Squeeze("입 찰 금 액  산 출 내 역 서 ( 총 괄 )"))) << page.toStdString();
        EXPECT_TRUE(page.contains(Squeeze(QStringLiteral("쪽 %1 공사명: 서울 도로 포장공사").arg(p))))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Page:%1").arg(p))) << page.toStdString();
    }
    // The Hangul face must appear in the font list, and each of its lines must carry the yes flag
    // pdffonts prints for an embedded font.
    const QString fonts = ToolOutput("pdffonts", {path});
    EXPECT_TRUE(fonts.contains("NanumGothicCoding")) << fonts.toStdString();
    for (const QString& line : fonts.split('\n'))
        if (line.contains("NanumGothicCoding")) {
            EXPECT_TRUE(line.contains(" yes ")) << line.toStdString();
        }
    const QString info = ToolOutput("pdfinfo", {path});
    // pdfinfo gives the size in points, width first. Width is expected near 841.9 and height near
    // 595.3, which checks the landscape turn as well as the paper size.
    const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 841.9, 0.6);  // A4 landscape in points
    EXPECT_NEAR(size.captured(2).toDouble(), 595.3, 0.6);
}

TEST_F(PdfHook, PdfPrinterPrintsRangeAndCopiesOrCancels) {
    Report r = ThreePages();
    const Document doc = r.Layout();
    const QStringList printers = PrinterNames();
    ASSERT_FALSE(printers.isEmpty());
    EXPECT_EQ(printers.last(), PdfPrinterName());
    // IsPdfPrinter takes the printer's index in the list, not its name.
    EXPECT_TRUE(IsPdfPrinter(printers.size() - 1));

    PrintSettings s;
    s.printerName = PdfPrinterName();
    s.firstPage = 2;
    s.lastPage = 0;  // to the end
    s.copies = 2;
    AnswerPdf(Path("range.pdf"));
    QString error;
    ASSERT_EQ(PrintDocument(doc, s, nullptr, &error), PrintResult::Printed) << error.toStdString();
    // pdfAnswer is the file the name question was answered with, so it is where the printer wrote.
    const QStringList pages = PdfText(pdfAnswer).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4);  // 2, 3, 2, 3
    EXPECT_TRUE(Squeeze(pages[0]).contains("쪽2"));
    EXPECT_TRUE(Squeeze(pages[1]).contains("쪽3"));
    EXPECT_TRUE(Squeeze(pages[2]).contains("쪽2"));

    // an empty answer cancels and writes nothing
    AnswerPdf({});
    // The same settings with an empty answer give Cancelled instead of Printed or Failed.
    EXPECT_EQ(PrintDocument(doc, s, nullptr, &error), PrintResult::Cancelled);

    // a range outside the document fails with a reason
    s.firstPage = 5;
    AnswerPdf(Path("none.pdf"));
    error.clear();
    // The document has three pages, so a range starting at page 5 must fail with a reason. The
    // check after this shows the answered file is never created.
    EXPECT_EQ(PrintDocument(doc, s, nullptr, &error), PrintResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(pdfAnswer));
}

TEST_F(PdfHook, UnwritablePdfFailsAndKeepsTheOldFile) {
    Report r = ThreePages();
    const Document doc = r.Layout();
    QString error;
    // A folder that does not exist makes the write fail, with a reason in error.
    EXPECT_FALSE(WritePdf(doc, Path("no/such/folder/x.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());

    // A file is written first, so the end of the test can show that a failed write leaves it
    // unchanged rather than truncated.
    const QString path = Path("old.pdf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // Pages 7 to 9 do not exist in a three-page document.
    EXPECT_FALSE(WritePdf(doc, path, &error, 7, 9));  // nothing to write
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

// Blanks in a PDF read back as blanks in both report fonts, and each word lies where the layout
// puts it.
TEST_F(PdfHook, PdfBlanksReadAsBlanksWhereTheLinePutsThem) {
    // Single and double blanks together, so the check covers runs of blanks as well as lone ones.
    const QString text = QStringLiteral("공 사 원 가  합계 1,234");
    Report r;
    // With zero margins, label coordinates in mm equal page coordinates, which the position checks
    // below rely on.
    r.page.left = 0;
    r.page.top = 0;
    r.detail.height = 40;
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    double y = 0;
    // Six labels, two families by three alignments, each 6 mm tall and stacked from the top. Label
    // i lies between 6·i and 6·i+6 mm, so the vertical span is 0 to 36 mm.
    for (const char* family : {kKoreanFont, kFixedKoreanFont})
        for (Qt::Alignment a : aligns) {
            r.detail.addLabel({}, {20, y, 150, 6}, text, {family, 12}, a | Qt::AlignVCenter);
            y += 6;
        }
    const Document doc = r.Layout();
    const QString path = Path("blanks.pdf");
    QString error;
    ASSERT_TRUE(WritePdf(doc, path, &error)) << error.toStdString();

    const QString read = PdfText(path);
    EXPECT_FALSE(read.contains(QChar(1)));
    // Each of the six labels must give back the spaced words with their blanks in place.
    EXPECT_EQ(read.count(QStringLiteral("공 사 원 가")), 6) << read.toStdString();

    // the first and last words of each line: left-, right- and centre-aligned in the label
    const QString boxes = ToolOutput("pdftotext", {"-bbox", path, "-"});
    const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>");
    std::vector<double> starts(6, -1), ends(6, -1);  // by label, from the 6 mm lines they lie on
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const auto w = m.next();
        // Converts a captured coordinate from points to mm: 72 pt × 25.4 / 72 = 25.4 mm.
        const auto mm = [&](int n) { return w.captured(n).toDouble() * 25.4 / 72; };
        // Picks the label from the word's top edge. A word with yMin 14 mm gives int(14 / 6) = 2,
        // the third label.
        const int line = int(mm(2) / 6);
        ASSERT_LT(line, 6) << w.captured(0).toStdString();
        // "공" is the first word of each line and "1,234" the last, so these give the line's left
        // and right ink edges.
        if (w.captured(4) == "공") starts[line] = mm(1);
        if (w.captured(4) == "1,234") ends[line] = mm(3);
    }
    for (int i = 0; i < 6; ++i) {
        // This takes page items to be in the order the labels were added.
        const double width = TextWidth(text, doc.fonts[doc.pages[0].items[i].ref]);
        // The box runs from x 20 to 170, with its centre at 95. For a text 60 mm wide:
        // left-aligned starts at 20, right-aligned at 110, centred at 65 and ends at 125.
        const double left = aligns[i % 3] == Qt::AlignLeft    ? 20
                            : aligns[i % 3] == Qt::AlignRight ? 170 - width
                                                              : 95 - width / 2;
        EXPECT_NEAR(starts[i], left, 0.3) << i;
        EXPECT_NEAR(ends[i], left + width, 0.3) << i;
    }
}

TEST(Painter, DrawsFillsLinesAndTextAtScale) {
    Report r;
    r.page.left = 0;
    r.page.top = 0;
    r.detail.height = 100;
    // A filled box with no border sides; its colour is probed below.
    r.detail.addShape("fill", {10, 10, 50, 20}, NoSides, QColor(224, 239, 245));
    r.detail.addLine({0, 50}, {100, 50}, LineStyle::Solid, 0.5);
    r.detail.addLabel("t", {10, 60, 80, 20}, "한글 출력", {kFixedKoreanFont, 36}, Qt::AlignLeft | Qt::AlignTop);
    const Document doc = r.Layout();

    for (double k : {2.0, 4.0}) {  // pixels per mm
        // A portrait A4 page at k pixels per mm: at k = 2 the image is 420 × 594 pixels.
        QImage img(int(210 * k), int(297 * k), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            PaintPage(p, doc, 0, k);
        }
        // The point (30, 20) mm lies inside the filled box, which spans 10–60 by 10–30 mm.
        EXPECT_EQ(img.pixelColor(int(30 * k), int(20 * k)), QColor(224, 239, 245));
        // The point (50, 50) mm lies on the 0.5 mm line across y = 50, so it must be dark.
        EXPECT_LT(qGray(img.pixel(int(50 * k), int(50 * k))), 100);
        // the text's ink spans about its point size: 36 pt = 12.7 mm
        int top = -1, bottom = -1;
        // Scans the label's box (10–90 by 60–80 mm) for dark pixels, keeping the first and last
        // rows with ink.
        for (int y = int(60 * k); y < int(80 * k); ++y)
            for (int x = int(10 * k); x < int(90 * k); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        ASSERT_GE(top, 0) << "no ink for Hangul at scale " << k;
        // Rows are turned back into mm. At k = 4, ink in rows 240 to 279 gives 40 / 4 = 10 mm,
        // inside the bounds.
        const double inkMm = (bottom - top + 1) / k;
        // The lower bound allows for glyph ink that is shorter than the full 12.7 mm of the point
        // size.
        EXPECT_GT(inkMm, 7.0) << k;
        EXPECT_LT(inkMm, 13.5) << k;
    }
}

TEST(PreviewControl, PagesAndZoom) {
    Report r = ThreePages();
    const Document doc = r.Layout();
    PreviewWidget w;
    w.resize(800, 600);
    w.setDocument(&doc);
    EXPECT_EQ(w.pageNumber(), 1);
    EXPECT_EQ(w.zoom(), 100);
    int changes = 0;
    QObject::connect(&w, &PreviewWidget::pageChanged, [&] { ++changes; });
    // Page 3 exists, but 4 and 0 are outside the three pages. They are ignored, so the page stays
    // 3 and only one change is signalled.
    w.setPageNumber(3);
    w.setPageNumber(4);
    w.setPageNumber(0);
    EXPECT_EQ(w.pageNumber(), 3);
    EXPECT_EQ(changes, 1);

    const int width100 = w.widget()->width();
    w.setZoom(200);
    // 24 pixels of the content width are treated as fixed and the rest as scaling with zoom. At
    // 100% a width of 524 predicts 1024 at 200%, within 2 pixels.
    EXPECT_NEAR(w.widget()->width() - 24, 2 * (width100 - 24), 2);
    // Zoom values outside the allowed range are clamped to kMaxZoom or kMinZoom.
    w.setZoom(1000);
    EXPECT_EQ(w.zoom(), PreviewWidget::kMaxZoom);
    w.setZoom(-5);
    EXPECT_EQ(w.zoom(), PreviewWidget::kMinZoom);

    w.setZoom(100);
    const QImage shot = w.widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // At 100% the point (40, 40) of the grabbed content must be white.
    EXPECT_EQ(shot.pixelColor(40, 40), QColor(Qt::white));
}

}  // namespace
