#pragma once
// "내역서인쇄": the rows of one subcontract as the incidental window's detail grid shows them,
// with the main contract's and the subcontract's unit prices and amounts (A4 landscape).
#include "platform/report/Report.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace tv::grid {
class GridModel;
}

class Tqrpt_InciSpec {
public:
    Tqrpt_InciSpec();
    Tqrpt_InciSpec(const Tqrpt_InciSpec&) = delete;
    Tqrpt_InciSpec& operator=(const Tqrpt_InciSpec&) = delete;

    const tv::grid::GridModel* Grid = nullptr;  // the detail grid, rows from 1
    tv::report::Element& qrl_Title() { return report_.columnHeader[QStringLiteral("qrl_Title")]; }
    tv::report::Element& qrl_Footer() { return report_.pageFooter[QStringLiteral("qrl_Footer")]; }

    tv::report::Report& Report() { return report_; }
    tv::report::Document Layout() { return report_.Layout(); }
    void PreviewModal(QWidget* parent = nullptr);

    // A text on one line when shorter than `oneLine` CP949 bytes; else two lines of `perLine`
    // bytes each (one less where a double-byte character would be split).
    static QStringList SplitLines(const QString& text, int oneLine, int perLine);

private:
    tv::report::Report report_;
    int row_ = 0;
    long double mainTotal_ = 0, subTotal_ = 0;
};
