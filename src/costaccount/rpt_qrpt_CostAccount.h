#pragma once
// The printed cost statement ("공 사 원 가 계 산 서"), laid out from the rows of a cost-account
// grid on A4 portrait pages. One class serves the four report layouts; their differences are one
// row each of the geometry table (CostReportGeometry).
//
// The grid's columns are read by name: qz_Pos, qz_DetailCd, qz_Name, qz_TCost and, when the grid
// has more than 8 columns, qz_TargetID2 and qz_Ratio2; the incidental layout reads qz_OriTCost
// and qz_TCost. Line 0 holds [계] as "순 공 사 원 가", each group prints its caption and
// [소 계] above its rows, the rows after [계] follow. A text wider than its column wraps, and
// its line grows by the lines it adds. A statement longer than a page goes on on the next page
// under the repeated page header.
//
// A print handler needs one call, e.g. the cost-account window of plain bids:
//   Tqrpt_CostAccount::Preview(tv::costaccount::CostReportLayout::Ver5, grid, bid.info,
//                              QStringLiteral("( 입찰자용 )"), this);
#include "data/costaccount/CostReportLayout.h"
#include "platform/report/Report.h"

#include <QString>
#include <vector>

class QWidget;
class TBid_Info;

namespace tv::grid {
class GridModel;
}

namespace tv::costaccount {

// Millimetres from the detail band's left edge, and points.
struct CostReportGeometry {
    const char* name;  // the report class this layout stands for
    double pitch;      // from one line's top to the next
    double headerX;    // group captions
    double rowNameX;   // names of the group rows
    bool formula;      // formula text and rate of the expense rows
    double formulaX, formulaSize, formulaDy;
    double rateX, rateSize;
    double amountX[2], amountWidth;  // qz_TCost (Inci: qz_OriTCost, qz_TCost)
    int amounts;
    double materialRule;            // the rule under the material caption, below its line's top
    std::vector<double> verticals;  // column rules from the top of the statement to its last line
    double ratioX, ratioWidth;      // Inci: subcontract to contract ratio on the last row
};

const CostReportGeometry& CostReportGeometryOf(CostReportLayout layout);

}  // namespace tv::costaccount

class Tqrpt_CostAccount {
public:
    using CostReportLayout = tv::costaccount::CostReportLayout;
    using CostReportGeometry = tv::costaccount::CostReportGeometry;

    // Shared by the layouts.
    static constexpr double kPageHeader = 27.0, kTitleBand = 14.3;
    static constexpr double kDetailTop = 10.0 + kPageHeader + kTitleBand;  // on the first page
    static constexpr double kLead = 10.0;                                  // from the detail band's top to line 0
    static constexpr double kTemplateX = 7.0, kTemplateWidth = 165.0;
    static constexpr double kRule = 3.7;                             // dotted line below a line's top
    static constexpr double kCaptionX = 10.0;                        // "순 공 사 원 가" and the rows after [계]
    static constexpr double kHeaderRuleIn = 7.0, kRowRuleIn = 15.0;  // rules start further in
    static constexpr double kSolidAbove = 1.0;  // the solid line after the expense rows, above the line's top

    // One printed line of the statement, in print order (line n is lines[n]).
    struct Line {
        enum class Kind { NetCost, Header, GroupRow, After, Empty };
        Kind kind = Kind::Empty;
        int group = 0;  // 1 material, 2 labour, 3 expense (Header, GroupRow)
        QString name;
        QString amounts[2];  // Inci: contract and subcontract amount
        QString formula, rate;
        bool expense = false;     // name in 10 point
        bool solidAbove = false;  // the first line after the expense rows
        bool solidUnder = false;  // one of the last two grid rows
        bool bold = false;        // the last grid row, printed after [계]
        bool last = false;        // printed from the last grid row
        QString ratio;            // Inci, last row: "#0.###" + " %"
    };

    // `grid` and `bid` must outlive the report; they are read when the pages are laid out.
    Tqrpt_CostAccount(CostReportLayout layout, const tv::grid::GridModel& grid, const TBid_Info& bid);
    Tqrpt_CostAccount(const Tqrpt_CostAccount&) = delete;
    Tqrpt_CostAccount& operator=(const Tqrpt_CostAccount&) = delete;

    CostReportLayout layout() const { return layout_; }
    const CostReportGeometry& geometry() const { return tv::costaccount::CostReportGeometryOf(layout_); }

    // qrl_Title ("공 사 원 가 계 산 서"), qrl_partname, qrl_constName (BidName at layout time).
    // Throws std::out_of_range for another name.
    tv::report::Element& Label(const QString& name);
    void SetPartName(const QString& caption);
    void SwitchOffPartName();
    // Appends `text` to the title as it stands.
    void ExtendTitle(const QString& text);

    // Whether expense rows print their formula text and rate: a layout with them, on a grid of
    // more than 8 columns.
    static bool FormulaColumns(CostReportLayout layout, const tv::grid::GridModel& grid);
    // The printed lines of a grid in this layout.
    static std::vector<Line> StatementLines(CostReportLayout layout, const tv::grid::GridModel& grid);

    tv::report::Report& Report() { return report_; }
    tv::report::Document Layout() { return report_.Layout(); }
    // Shows the pages in the shared preview window; returns when it is closed.
    void PreviewModal(QWidget* parent = nullptr);
    static void Preview(CostReportLayout layout, const tv::grid::GridModel& grid, const TBid_Info& bid,
                        const QString& partName, QWidget* parent = nullptr);

private:
    void BuildPageHeader();
    void BuildTitle();
    void FillDetail(tv::report::Band& band);
    void FillLine(tv::report::Band& band, const Line& line, int index);

    CostReportLayout layout_;
    const tv::grid::GridModel& grid_;
    const TBid_Info& bid_;
    tv::report::Report report_;
    std::vector<Line> lines_;
    bool formulas_ = false;
    int next_ = -1;  // -1: the lead above line 0
};
