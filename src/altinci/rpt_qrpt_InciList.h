#pragma once
// "하도급 사항 인쇄": the subcontracts of one part with the main contract's value of their work,
// the amounts to be contracted, the bid price and the two ratios (A4 landscape). Amounts are
// printed in won.
#include "platform/report/Report.h"

#include <QString>
#include <vector>

class OpenBid;
class QWidget;

class Tqrpt_InciList {
public:
    explicit Tqrpt_InciList(OpenBid& bid);
    Tqrpt_InciList(const Tqrpt_InciList&) = delete;
    Tqrpt_InciList& operator=(const Tqrpt_InciList&) = delete;

    QString BP_Cd;  // the part

    tv::report::Report& Report() { return report_; }
    // Reads the part's subcontracts and lays the pages out; database errors pass to the caller.
    tv::report::Document Layout() { return report_.Layout(); }
    void PreviewModal(QWidget* parent = nullptr);

private:
    OpenBid& bid_;
    tv::report::Report report_;
    struct Row;
    std::vector<Row>* rows_ = nullptr;
    size_t next_ = 0;
    long double totalB_ = 0, totalC_ = 0, bidPrice_ = 0;
};
