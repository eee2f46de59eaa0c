#pragma once
// Printing a page model: the printer list, print settings, printing to a system printer and
// writing PDF files.
#include "platform/report/PageModel.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace tv::report {

// The printer that writes a PDF file, listed after the system printers.
QString PdfPrinterName();

// The printers a report can go to: the system printers in the system's order, then the
// PDF-file printer.
QStringList PrinterNames();
// Index of the system default printer; the first printer when there is no default.
int DefaultPrinterIndex();
bool IsPdfPrinter(int index);
// Whether the printer makes several copies in one job (else the pages are sent again).
bool SupportsMultipleCopies(int index);

struct PrintSettings {
    int printerIndex = -1;  // into PrinterNames(); -1: the default printer
    QString printerName;    // wins over the index while it is still listed
    int copies = 1;
    int firstPage = 0;  // 0: from the first page
    int lastPage = 0;   // 0: to the last page
};

// The printer index the settings stand for, in today's printer list.
int ResolvePrinter(const PrintSettings& settings);

enum class PrintResult { Printed, Cancelled, Failed };

// Prints the page range of the settings, `copies` times. The PDF-file printer asks for the file
// name through AskPdfFileName (an empty answer cancels). On failure `error` gets the reason.
PrintResult PrintDocument(const Document& doc, const PrintSettings& settings, QWidget* parent, QString* error);

// Writes pages first..last (1-based, 0 for the ends) to a PDF file, all or nothing.
bool WritePdf(const Document& doc, const QString& path, QString* error, int firstPage = 0, int lastPage = 0,
              int copies = 1);

// Asks where to write a PDF file (a save question of tv::shell::AskFile); "" cancels.
QString AskPdfFileName(QWidget* parent, const QString& caption, const QString& suggestion);

}  // namespace tv::report
