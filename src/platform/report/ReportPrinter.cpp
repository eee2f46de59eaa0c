/*
 * Lays a report out into the held document and emits pageAvailable per page, or takes a finished
 * document and announces each page at once.
 */
#include "platform/report/ReportPrinter.h"

#include "platform/report/Report.h"

namespace tv::report {

ReportPrinter::ReportPrinter(QObject* parent) : QObject(parent) {}

void ReportPrinter::Generate(Report& report) {
    state_ = State::Busy;
    try {
        report.Layout(doc_, [this](int page, bool last) {
            // Set before the last signal, so a slot handling the final page already sees Finished.
            if (last) state_ = State::Finished;
            emit pageAvailable(page);
        });
    } catch (...) {
        state_ = State::Ready;
        throw;
    }
}

void ReportPrinter::SetDocument(Document doc) {
    doc_ = std::move(doc);
    state_ = State::Finished;
    for (int page = 1; page <= doc_.pageCount(); ++page) emit pageAvailable(page);
}

PrintResult ReportPrinter::Print(QWidget* parent, QString* error) const {
    return PrintDocument(doc_, settings, parent, error);
}

}  // namespace tv::report
