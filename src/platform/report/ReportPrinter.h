#pragma once
// A report's printer object: it generates the pages (reporting each page as it becomes
// available and its state), holds them for the preview, and carries the print settings that
// the print dialogs edit.
#include "platform/report/PageModel.h"
#include "platform/report/Printing.h"

#include <QObject>

namespace tv::report {

class Report;

class ReportPrinter : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, Busy, Finished };

    explicit ReportPrinter(QObject* parent = nullptr);

    // Lays the report out; pageAvailable follows each finished page, the last one after the
    // state has become Finished. An exception from the report's events leaves the state Ready.
    void Generate(Report& report);
    // Takes pages laid out elsewhere.
    void SetDocument(Document doc);

    const Document& document() const { return doc_; }
    int pageCount() const { return doc_.pageCount(); }
    State state() const { return state_; }

    PrintSettings settings;

    // Prints the generated pages with the settings (Printing.h).
    PrintResult Print(QWidget* parent, QString* error) const;

signals:
    void pageAvailable(int pageNumber);

private:
    Document doc_;
    State state_ = State::Ready;
};

}  // namespace tv::report
