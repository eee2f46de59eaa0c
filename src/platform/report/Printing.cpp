/*
 * Sends a laid-out Document to a system printer or into a PDF file, picked from a printer list
 * that always ends with a PDF-file entry. Both routes clamp the page range with Range and draw
 * through PaintRange. PaintRange repeats the range for copies that the device does not make
 * itself. The PDF route paints into memory, patches the text maps with MapBlanksToSpace and writes
 * the result through a QSaveFile, so the target file is replaced only when every step succeeded.
 */
#include "platform/report/Printing.h"

#include "platform/report/Painter.h"
#include "platform/shell/FileDialogs.h"
#include "platform/text/FailureWords.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace tv::report {

namespace {

// The paper is always A4, turned to landscape when the document's page is wider than high; margins
// are zero because the model places everything from the paper's corner.
QPageLayout LayoutOf(const Document& doc) {
    const bool landscape = doc.pageSize.width() > doc.pageSize.height();
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Clamps the range to the document; false when no page is left.
bool Range(const Document& doc, int first, int last, int* from, int* to, QString* error) {
    *from = first <= 0 ? 1 : first;
    *to = (last <= 0 || last > doc.pageCount()) ? doc.pageCount() : last;
    // Example: a 5-page document with first 7 and last 0 gives 7..5 and fails; an empty document
    // gives 1..0 and fails as well.
    if (*from > *to) {
        if (error) *error = QStringLiteral("%1쪽에서 %2쪽 사이에 인쇄할 쪽이 없습니다.").arg(*from).arg(*to);
        return false;
    }
    return true;
}

// Paints pages from..to `rounds` times; false when the device refuses a page.
bool PaintRange(QPainter& painter, QPagedPaintDevice& device, const Document& doc, int from, int to, int rounds) {
    // Device pixels per millimetre, so the model's millimetres land at their true size on the
    // paper.
    const double k = device.logicalDpiX() / 25.4;
    bool first = true;
    for (int round = 0; round < rounds; ++round) {
        for (int page = from; page <= to; ++page) {
            // Every page except the very first, across all rounds, opens a new sheet: pages 2..3
            // in two rounds print 2, 3, 2, 3 with three newPage calls, which gives collated
            // copies.
            if (!first && !device.newPage()) return false;
            first = false;
            PaintPage(painter, doc, page - 1, k);
        }
    }
    return true;
}

}  // namespace

QString AskPdfFileName(QWidget* parent, const QString& caption, const QString& suggestion) {
    return tv::shell::AskFile({.parent = parent,
                               .mode = tv::shell::FileMode::Save,
                               .title = caption,
                               .filters = {QStringLiteral("PDF (*.pdf)")},
                               .fileName = suggestion});
}

QString PdfPrinterName() { return QStringLiteral("PDF 파일로 인쇄"); }

QStringList PrinterNames() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    // The PDF entry comes last, which IsPdfPrinter relies on.
    names << PdfPrinterName();
    return names;
}

int DefaultPrinterIndex() {
    const QStringList names = PrinterNames();
    const int i = names.indexOf(QPrinterInfo::defaultPrinterName());
    // An empty or unlisted default name falls back to index 0, which is the PDF entry when the
    // system has no printers.
    return i >= 0 && !QPrinterInfo::defaultPrinterName().isEmpty() ? i : 0;
}

// PrinterNames is rebuilt on each call.
bool IsPdfPrinter(int index) { return index == PrinterNames().size() - 1; }

bool SupportsMultipleCopies(int index) {
    const QStringList names = PrinterNames();
    if (index < 0 || index >= names.size() || IsPdfPrinter(index)) return false;
    QPrinter printer(QPrinterInfo::printerInfo(names[index]));
    // Two copies are requested and read back; only a printer that reports the support and keeps
    // the count qualifies.
    printer.setCopyCount(2);
    return printer.supportsMultipleCopies() && printer.copyCount() >= 2;
}

int ResolvePrinter(const PrintSettings& settings) {
    const QStringList names = PrinterNames();
    // A stored name wins while that printer is still listed; after it comes a valid index, and -1
    // or a stale index falls back to the default printer.
    if (!settings.printerName.isEmpty()) {
        const int i = names.indexOf(settings.printerName);
        if (i >= 0) return i;
    }
    if (settings.printerIndex >= 0 && settings.printerIndex < names.size()) return settings.printerIndex;
    return DefaultPrinterIndex();
}

namespace {

// The Nanum fonts give the blank the glyph of the control codes, and Qt's PDF text layer maps a
// glyph back to the first code that uses it: every blank reads as U+0001. No report prints that
// code, so the text maps (uncompressed, as Qt writes them) answer U+0020 for it instead; the
// patch keeps every byte offset.
void MapBlanksToSpace(QByteArray& pdf) {
    // Each begin…end block of both map kinds is scanned line by line, starting from the line after
    // its begin marker.
    for (const char* kind : {"bfrange", "bfchar"}) {
        const QByteArray begin = QByteArray("begin") + kind, end = QByteArray("end") + kind;
        const int sources = qstrcmp(kind, "bfrange") == 0 ? 2 : 1;  // codes before the mapped text
        for (qsizetype at = pdf.indexOf(begin); at >= 0; at = pdf.indexOf(begin, at)) {
            const qsizetype stop = pdf.indexOf(end, at);
            // A block without an end marker stops the whole scan.
            if (stop < 0) return;
            qsizetype line = pdf.indexOf('\n', at) + 1;
            while (line > 0 && line < stop) {
                qsizetype next = pdf.indexOf('\n', line);
                if (next < 0 || next > stop) next = stop;
                qsizetype pos = line;
                // Skips the source codes, one '>' on a bfchar line and two on a bfrange line, so
                // only the mapped text is patched.
                for (int skip = 0; skip < sources && pos >= 0; ++skip) {
                    pos = pdf.indexOf('>', pos);
                    if (pos >= 0) ++pos;
                }
                while (pos >= 0 && pos < next) {
                    pos = pdf.indexOf("<0001>", pos);
                    if (pos < 0 || pos >= next) break;
                    pdf.replace(pos, 6, "<0020>");
                    pos += 6;
                }
                line = next + 1;
            }
            // The next search starts at this block's end marker.
            at = stop;
        }
    }
}

}  // namespace

bool WritePdf(const Document& doc, const QString& path, QString* error, int firstPage, int lastPage, int copies) {
    int from = 0, to = 0;
    if (!Range(doc, firstPage, lastPage, &from, &to, error)) return false;
    // QSaveFile replaces the file at path only on commit, so a failed write leaves an existing
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("파일을 쓰지 못했습니다: %1\r(%2)")
                         .arg(QDir::toNativeSeparators(path), tv::text::FileErrorWords(file));
        return false;
    }
    bool ok = false;
    // The PDF is made in memory because its bytes are patched before they reach the file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in this block only, so it is gone before its bytes are taken below.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Tenvora"));
        writer.setPageLayout(LayoutOf(doc));
        QPainter painter;
        if (painter.begin(&writer)) {
            // A copy count below 1 still writes the range once.
            ok = PaintRange(painter, writer, doc, from, to, std::max(1, copies));
            // end() runs even when a page failed, and a failing end() also fails the write.
            ok = painter.end() && ok;
        }
    }
    if (ok) {
        QByteArray pdf = buffer.buffer();
        MapBlanksToSpace(pdf);
        ok = file.write(pdf) == pdf.size();
    }
    if (!ok) {
        // Drops what was written so far; an existing file at path stays untouched.
        file.cancelWriting();
        if (error) *error = QStringLiteral("파일을 쓰지 못했습니다: %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("파일을 쓰지 못했습니다: %1\r(%2)")
                         .arg(QDir::toNativeSeparators(path), tv::text::FileErrorWords(file));
        return false;
    }
    return true;
}

PrintResult PrintDocument(const Document& doc, const PrintSettings& settings, QWidget* parent, QString* error) {
    int from = 0, to = 0;
    if (!Range(doc, settings.firstPage, settings.lastPage, &from, &to, error)) return PrintResult::Failed;
    // Copies are held to 1..99.
    const int copies = std::clamp(settings.copies, 1, 99);
    const int index = ResolvePrinter(settings);
    // The PDF entry asks for a file name; an empty answer counts as a cancel, not a failure.
    if (IsPdfPrinter(index)) {
        const QString path = AskPdfFileName(parent, PdfPrinterName(), QString());
        if (path.isEmpty()) return PrintResult::Cancelled;
        return WritePdf(doc, path, error, from, to, copies) ? PrintResult::Printed : PrintResult::Failed;
    }

    const QString name = PrinterNames().value(index);
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    // Full page puts the painter's origin at the paper's corner, which matches the zero margins of
    // LayoutOf.
    printer.setFullPage(true);
    printer.setPageLayout(LayoutOf(doc));
    printer.setDocName(QStringLiteral("Tenvora"));
    int rounds = copies;
    // A printer that makes copies itself gets one pass with collated copies; otherwise PaintRange
    // sends the range `copies` times.
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        printer.setCollateCopies(true);
        rounds = 1;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = QStringLiteral("%1 프린터로 인쇄할 수 없습니다.").arg(name);
        return PrintResult::Failed;
    }
    const bool ok = PaintRange(painter, printer, doc, from, to, rounds);
    // Cancels the print run before the painter ends.
    if (!ok) printer.abort();
    painter.end();
    // Either a refused page or a printer left in the Error or Aborted state counts as failure.
    if (!ok || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        if (error) *error = QStringLiteral("%1 프린터로 인쇄하지 못했습니다.").arg(name);
        return PrintResult::Failed;
    }
    return PrintResult::Printed;
}

}  // namespace tv::report
