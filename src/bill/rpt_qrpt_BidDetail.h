#pragma once
// The printed bill: the rows of a bill grid (or of the alternative-bid grid) on A4 landscape
// pages, one detail band per grid row from row 1 to the last, under a column heading that
// repeats on every page and above a page footer.
//
// BillDetailReport holds what the three bill reports share (row feeding, the heading and
// page-number line, the two-line name and size cells); Tqrpt_BidDetail prints one unit price
// and one amount per row, Tqrpt_BidDetailLME and Tqrpt_BidDetailLME2 the split prices.
//
// A print handler needs one call:
//   PreviewBillReport(BidInfo->InputType, variant.reports.splitPriceReport, grid, 1, title,
//                     *BidInfo, this);
#include "platform/report/Report.h"

#include <QString>
#include <memory>
#include <vector>

class QWidget;
class TBid_Info;

namespace tv::grid {
class GridModel;
}

namespace tv::bill {

// A name or size over at most two print lines of `limit` CP949 bytes: one line when it fits,
// else the two lines of tv::text::TwoCp949Lines.
struct TwoLineText {
    bool twoLines = false;
    QString single;  // the text when it fits one line
    QString first, second;
};
TwoLineText SplitTwoLines(const QString& text, int limit);

}  // namespace tv::bill

// ---- the bill reports ----------------------------------------------------------------------
class BillDetailReport {
public:
    enum : int { kBillGrid = 1, kAlterGrid = 2 };  // SourceKind: BD_/qz_ or AD_ columns

    virtual ~BillDetailReport();
    BillDetailReport(const BillDetailReport&) = delete;
    BillDetailReport& operator=(const BillDetailReport&) = delete;

    // The bands, built by the constructor; the grid and the bid values are read while the
    // pages are laid out. The section title is the column header's label QRLabel16 (QRLabel2
    // in the split-price reports), the company the page footer's QRLabel17 (QRLabel25).
    tv::report::Report& Report() { return report_; }
    tv::report::Document Layout();
    // Shows the pages in the shared preview window; returns when it is closed. Exceptions from
    // the layout pass on.
    void PreviewModal(QWidget* parent = nullptr);

    int SourceKind() const { return kind_; }
    const QString& SectionTitle() const { return title_; }

protected:
    // `grid` and `bid` must outlive the report.
    BillDetailReport(const tv::grid::GridModel& grid, int sourceKind, const QString& sectionTitle,
                     const TBid_Info& bid);

    struct Column {
        QString heading;
        double from = 0, to = 0;
    };
    // A name or size cell: one line in the middle label, or two in the upper and lower ones.
    struct TwoLineCell {
        tv::report::Element* whole = nullptr;
        tv::report::Element* upper = nullptr;
        tv::report::Element* lower = nullptr;
        int limit = 0;
    };

    // Column heading band: the section title label `titleName` and "Page :" with the page number
    // over a shaded heading row of `rowHeight` mm at the band's bottom; the headings are added
    // by the caller.
    void BuildHeadingBand(const QString& titleName, double bandHeight, double rowHeight,
                          const tv::report::Font& titleFont);
    // The page footer band with the company label `companyName` on the right.
    void BuildFooterBand(const QString& companyName);
    // A vertical rule from `top` to `bottom` at x in the band, named name.
    tv::report::Element& AddRule(tv::report::Band& band, const QString& name, double x, double top, double bottom);
    TwoLineCell AddTwoLineCell(const QString& name, double from, double to, double height, const tv::report::Font& font,
                               int limit);
    static void SetTwoLineCell(const TwoLineCell& cell, const QString& text);
    tv::report::Element& AddCell(const QString& name, double from, double to, double top, double height,
                                 const tv::report::Font& font, Qt::Alignment align);

    // Column index of a name, -1 when the grid lacks it; a read of -1 answers "Error~!!".
    int ColumnOf(const QString& name) const;
    QString Cell(int col, int row) const;

    // Printing starts: the row counter is back at 0 and the company label shows CoName.
    virtual void StartPrint();
    // Fills the detail band from grid row `row` (1 for the first printed row).
    virtual void FillRow(tv::report::Band& detail, int row) = 0;

    static constexpr double kBandWidth = 267.2;
    static constexpr double kPad = 0.8;  // text inset from the cell's rules

    tv::report::Report report_;
    const tv::grid::GridModel& grid_;
    const int kind_;
    const QString title_;
    const TBid_Info& bid_;
    tv::report::Element* company_ = nullptr;  // page footer, right

private:
    int counter_ = 0;
};

// One unit price and one amount per row.
class Tqrpt_BidDetail : public BillDetailReport {
public:
    Tqrpt_BidDetail(const tv::grid::GridModel& sourceGrid, int sourceKind, const QString& sectionTitle,
                    const TBid_Info& bid);

    static void Preview(const tv::grid::GridModel& sourceGrid, int sourceKind, const QString& sectionTitle,
                        const TBid_Info& bid, QWidget* parent = nullptr);

    static constexpr int kNameLimit = 42;
    static constexpr int kSizeLimit = 34;

protected:
    void StartPrint() override;
    void FillRow(tv::report::Band& detail, int row) override;

private:
    TwoLineCell name_, size_;
    tv::report::Element *qty_ = nullptr, *unit_ = nullptr, *price_ = nullptr, *cost_ = nullptr, *memo_ = nullptr;
    int cName_ = -1, cSize_ = -1, cQty_ = -1, cUnit_ = -1, cPrice_ = -1, cCost_ = -1, cMemo_ = -1;
};

// The report of the bill print ("내역서인쇄"): InputType "1" takes the window's split-price report
// (`splitPriceReport` "Tqrpt_BidDetailLME2" for it, anything else Tqrpt_BidDetailLME), any other
// input type Tqrpt_BidDetail.
std::unique_ptr<BillDetailReport> MakeBillReport(const QString& inputType, const QString& splitPriceReport,
                                                 const tv::grid::GridModel& sourceGrid, int sourceKind,
                                                 const QString& sectionTitle, const TBid_Info& bid);
// MakeBillReport, then its modal preview.
void PreviewBillReport(const QString& inputType, const QString& splitPriceReport, const tv::grid::GridModel& sourceGrid,
                       int sourceKind, const QString& sectionTitle, const TBid_Info& bid, QWidget* parent = nullptr);
