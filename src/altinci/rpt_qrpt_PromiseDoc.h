#pragma once
// "확약서": the pledge letter that goes with the incidental bid, with one signature block per
// subcontractor of the bid (A4 portrait).
#include "data/altinci/IncidentalStore.h"
#include "platform/report/Report.h"

#include <QDate>
#include <vector>

class OpenBid;
class QWidget;

class Tqrpt_PromiseDoc {
public:
    explicit Tqrpt_PromiseDoc(OpenBid& bid);
    Tqrpt_PromiseDoc(const Tqrpt_PromiseDoc&) = delete;
    Tqrpt_PromiseDoc& operator=(const Tqrpt_PromiseDoc&) = delete;

    QDate PrintDate = QDate::currentDate();

    // The fixed lines of the letter below the bid name; the first begins with the close date.
    static QStringList LetterLines(const QDateTime& closeDate);

    tv::report::Report& Report() { return report_; }
    tv::report::Document Layout() { return report_.Layout(); }
    void PreviewModal(QWidget* parent = nullptr);

private:
    OpenBid& bid_;
    tv::report::Report report_;
    std::vector<tv::altinci::MasterValues> rows_;
    size_t next_ = 0;
};
