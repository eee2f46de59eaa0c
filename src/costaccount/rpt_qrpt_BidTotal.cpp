/*
 * Prints a grid model as a banded report. SummaryReport ties the report to the grid: before
 * printing, a row counter is reset to one above the first data row. needData asks for another
 * detail while a next row exists, and each detail band advances the counter and copies that row's
 * cells into its labels. BuildColumns builds the column heading band and the detail band from one
 * column list. Group headings span runs of adjacent columns that share a group. The report classes
 * differ only in page header, columns and footer; Tqrpt_PartTotal_Inci also adds a summary band.
 */
#include "costaccount/rpt_qrpt_BidTotal.h"

#include "data/BidInfo.h"
#include "dialogs/u_frm_Preview.h"
#include "platform/grid/GridModel.h"

#include <algorithm>

using tv::report::AllSides;
using tv::report::Band;
using tv::report::Element;
using tv::report::Font;

namespace {

// Column widths below are fixed in mm. The landscape reports' widths add up to 267 and
// Tqrpt_ProjTotal's to 180, which match BandWidth only for a 297 by 210 mm paper with these
// margins.
constexpr double kRowHeight = 6;  // mm, a heading row and a detail row
constexpr double kPad = 0.8;      // text inset from the cell's frame
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

const QColor kPlainHeading(224, 239, 245);
const QColor kGridHeading(242, 242, 242);

Font TitleFont(bool underline = false) {
    Font f;
    f.size = 12;
    f.bold = true;
    f.underline = underline;
    return f;
}

// A framed cell: the frame on the rect, the text inset.
Element& AddCell(Band& band, const QString& name, double x, double y, double w, double h, const QString& text,
                 Qt::Alignment align, const QColor& fill = {}) {
    // The frame is named after the label plus "_Frame", so the cell's two elements never share a
    // name. The text is narrowed by kPad on each side, so a 27.5 mm cell holds 25.9 mm of text.
    band.addShape(name + QStringLiteral("_Frame"), QRectF(x, y, w, h), AllSides, fill);
    return band.addLabel(name, QRectF(x + kPad, y, w - 2 * kPad, h), text, Font(), align);
}

// "Page :" and the page number at the right of a band.
void AddPageNumber(Band& band, double right, double y, const QString& prefix) {
    // The number box is 40 mm wide and ends at `right`.
    band.addPageNumber(QStringLiteral("qrs_PageNumber"), QRectF(right - 40, y, 40, 5), prefix, Font(), kRight);
}

}  // namespace

// ---- SummaryReport -----------------------------------------------------------------------------

SummaryReport::SummaryReport(const tv::grid::GridModel& grid, bool landscape) : grid_(grid) {
    report_.page.landscape = landscape;
    report_.page.left = 15;
    report_.page.right = 15;
    report_.page.top = 10;
    report_.page.bottom = 10;
    firstRow_ = grid.fixedRows();
    // The counter starts one above the first data row because the detail band increments it before
    // reading. With one fixed row it starts at 0 and the first detail prints row 1. Resetting it
    // here lets a second print start again from the top.
    report_.beforePrint = [this] { counter_ = firstRow_ - 1; };
    // With one fixed row and rowCount 4, details print rows 1, 2 and 3, then needData turns false.
    report_.needData = [this] { return counter_ + 1 < grid_.rowCount(); };
}

SummaryReport::~SummaryReport() = default;

void SummaryReport::PreviewModal(QWidget* parent) { Tfrm_Preview::PreviewModal(report_, parent); }

double SummaryReport::BandWidth() const {
    return report_.page.paper().width() - report_.page.left - report_.page.right;
}

QString SummaryReport::Cell(const Column& column, int row) const {
    // A non-negative index wins over the column name. A column with neither prints empty cells,
    // like the unit-price and memo columns of Tqrpt_PartTotal_Inci.
    if (column.sourceIndex >= 0) return grid_.cell(column.sourceIndex, row);
    if (column.source.isEmpty()) return {};
    return grid_.cell(column.source, row);
}

void SummaryReport::BuildColumns(const std::vector<Column>& columns, const QColor& fill, double headingTop) {
    // The list is kept because the detail band reads it at print time through Cell.
    columns_ = columns;
    // If any column has a group, the heading takes two rows and ungrouped columns span both.
    const bool twoRows =
        std::any_of(columns.begin(), columns.end(), [](const Column& c) { return !c.group.isEmpty(); });
    const double headingHeight = twoRows ? 2 * kRowHeight : kRowHeight;
    Band& head = report_.columnHeader;
    head.height = headingTop + headingHeight;
    double x = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        const QString name = QStringLiteral("qrl_Head%1").arg(i);
        if (c.group.isEmpty()) {
            AddCell(head, name, x, headingTop, c.width, headingHeight, c.heading, kCentre, fill);
        } else {
            AddCell(head, name, x, headingTop + kRowHeight, c.width, kRowHeight, c.heading, kCentre, fill);
            // A group heading is drawn only at the first column of a run; its span is the sum of
            // widths of the adjacent columns with the same group. In Trep_BidTotal_1 each group's
            // span is 17.5 + 17.5 = 35. The same group in two separate runs gets two headings.
            if (i == 0 || columns[i - 1].group != c.group) {
                double span = 0;
                for (size_t j = i; j < columns.size() && columns[j].group == c.group; ++j) span += columns[j].width;
                AddCell(head, QStringLiteral("qrl_Group%1").arg(i), x, headingTop, span, kRowHeight, c.group, kCentre,
                        fill);
            }
        }
        x += c.width;
    }

    Band& detail = report_.detail;
    detail.height = kRowHeight;
    std::vector<Element*> cells;
    x = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        // The detail cell is named after the column's name, else its source column, else qrl_Cell
        // with its index.
        const QString name = !columns[i].name.isEmpty()     ? columns[i].name
                             : !columns[i].source.isEmpty() ? columns[i].source
                                                            : QStringLiteral("qrl_Cell%1").arg(i);
        cells.push_back(&AddCell(detail, name, x, 0, columns[i].width, kRowHeight, QString(), columns[i].align));
        x += columns[i].width;
    }
    // Runs once per detail row, advancing the counter before filling every cell from that grid
    // row.
    detail.beforePrint = [this, cells](Band&) {
        ++counter_;
        for (size_t i = 0; i < cells.size(); ++i) cells[i]->text = Cell(columns_[i], counter_);
    };
}

// ---- Tqrpt_ProjTotal ---------------------------------------------------------------------------

Tqrpt_ProjTotal::Tqrpt_ProjTotal(const tv::grid::GridModel& grid, const QString& title, const TBid_Info& bid)
    : SummaryReport(grid, false) {
    report_.pageHeader.height = 12;
    report_.pageHeader.addLabel(QStringLiteral("qrl_Title"), QRectF(0, 2, BandWidth(), 7), title, TitleFont(), kLeft);
    BuildColumns({{QStringLiteral("명  칭"), {}, QStringLiteral("qz_Name"), -1, 70, kLeft},
                  {QStringLiteral("재 료 비"), {}, QStringLiteral("qz_MCost"), -1, 27.5, kRight},
                  {QStringLiteral("노 무 비"), {}, QStringLiteral("qz_LCost"), -1, 27.5, kRight},
                  {QStringLiteral("경 비"), {}, QStringLiteral("qz_ECost"), -1, 27.5, kRight},
                  {QStringLiteral("합 계"), {}, QStringLiteral("qz_TCost"), -1, 27.5, kRight}},
                 kPlainHeading);
    report_.pageFooter.height = 8;
    // The footer shows the bid name followed by the construction code in parentheses.
    report_.pageFooter.addLabel(QStringLiteral("qrl_ConstInfo"), QRectF(0, 2, BandWidth(), 5),
                                bid.BidName + QStringLiteral("( ") + bid.ConstCd + QStringLiteral(" )"), Font(), kLeft);
}

// ---- Tqrpt_PartTotal and Tqrpt_PartTotalLME ----------------------------------------------------

namespace {

// "Page :" and the number, the title line (left) and the right line above the headings.
void BuildPartHeader(tv::report::Report& r, double width, const QString& title, const QString& rightLine) {
    r.pageHeader.height = 16;
    AddPageNumber(r.pageHeader, width, 0, QStringLiteral("Page :"));
    r.pageHeader.addLabel(QStringLiteral("qrl_Title"), QRectF(0, 7, width * 0.7, 7), title, TitleFont(), kLeft);
    // Only a null string omits the right line: Tqrpt_PartTotal_Inci passes QString() for that. An
    // empty but non-null string still adds an empty label.
    if (!rightLine.isNull())
        r.pageHeader.addLabel(QStringLiteral("qrl_Right"), QRectF(width * 0.7, 7, width * 0.3, 7), rightLine, Font(),
                              kRight);
}

}  // namespace

Tqrpt_PartTotal::Tqrpt_PartTotal(const tv::grid::GridModel& grid, const QString& title, const QString& rightLine,
                                 const QString& company)
    : SummaryReport(grid, true) {
    BuildPartHeader(report_, BandWidth(), title, rightLine);
    BuildColumns({{QStringLiteral("명  칭"), {}, QStringLiteral("qz_Name"), -1, 80, kLeft},
                  {QStringLiteral("규  격"), {}, QStringLiteral("qz_Size"), -1, 60, kLeft},
                  {QStringLiteral("수량"), {}, QStringLiteral("qz_Qty"), -1, 25, kRight},
                  {QStringLiteral("단위"), {}, QStringLiteral("qz_Unit"), -1, 15, kCentre},
                  {QStringLiteral("합계"), {}, QStringLiteral("qz_TCost"), -1, 40, kRight},
                  {QStringLiteral("비고"), {}, QStringLiteral("qz_Memo"), -1, 47, kLeft}},
                 kPlainHeading);
    report_.pageFooter.height = 8;
    report_.pageFooter.addLabel(QStringLiteral("qrl_Company"), QRectF(0, 2, BandWidth(), 5), company, Font(), kRight);
}

Tqrpt_PartTotalLME::Tqrpt_PartTotalLME(const tv::grid::GridModel& grid, const QString& title, const QString& rightLine,
                                       const TBid_Info& bid)
    : SummaryReport(grid, true) {
    BuildPartHeader(report_, BandWidth(), title, rightLine);
    BuildColumns({{QStringLiteral("명  칭"), {}, QStringLiteral("qz_Name"), -1, 60, kLeft},
                  {QStringLiteral("규  격"), {}, QStringLiteral("qz_Size"), -1, 40, kLeft},
                  {QStringLiteral("수량"), {}, QStringLiteral("qz_Qty"), -1, 18, kRight},
                  {QStringLiteral("단위"), {}, QStringLiteral("qz_Unit"), -1, 12, kCentre},
                  {QStringLiteral("재료비"), {}, QStringLiteral("qz_MCost"), -1, 25, kRight},
                  {QStringLiteral("노무비"), {}, QStringLiteral("qz_LCost"), -1, 25, kRight},
                  {QStringLiteral("경비"), {}, QStringLiteral("qz_ECost"), -1, 25, kRight},
                  {QStringLiteral("합계"), {}, QStringLiteral("qz_TCost"), -1, 27, kRight},
                  {QStringLiteral("비고"), {}, QStringLiteral("qz_Memo"), -1, 35, kLeft}},
                 kPlainHeading);
    report_.pageFooter.height = 8;
    report_.pageFooter.addLabel(QStringLiteral("qrl_ConstInfo"), QRectF(0, 2, BandWidth() * 0.6, 5),
                                bid.BidName + QStringLiteral("( ") + bid.ConstCd + QStringLiteral(" )"), Font(), kLeft);
    report_.pageFooter.addLabel(QStringLiteral("qrl_Company"), QRectF(BandWidth() * 0.6, 2, BandWidth() * 0.4, 5),
                                bid.CoName, Font(), kRight);
}

// ---- Tqrpt_PartTotal_Inci ----------------------------------------------------------------------

Tqrpt_PartTotal_Inci::Tqrpt_PartTotal_Inci(const tv::grid::GridModel& grid, const QString& title)
    : SummaryReport(grid, true) {
    BuildPartHeader(report_, BandWidth(), title, QString());
    const QString contract = QStringLiteral("도 급 금 액");
    const QString sub = QStringLiteral("하 도 급 금 액");
    BuildColumns({{QStringLiteral("명  칭"), {}, QStringLiteral("qz_Name"), -1, 65, kLeft},
                  {QStringLiteral("규  격"), {}, QStringLiteral("BD_Size"), -1, 45, kLeft},
                  {QStringLiteral("수량"), {}, QStringLiteral("qz_Qty"), -1, 20, kRight},
                  {QStringLiteral("단위"), {}, QStringLiteral("BD_Unit"), -1, 14, kCentre},
                  {QStringLiteral("합계단가"), contract, {}, -1, 25, kRight},
                  {QStringLiteral("합계"), contract, QStringLiteral("BD_TCost"), -1, 30, kRight},
                  {QStringLiteral("합계단가"), sub, {}, -1, 25, kRight},
                  {QStringLiteral("합계"), sub, QStringLiteral("qz_TCost"), -1, 30, kRight},
                  {QStringLiteral("비고"), {}, {}, -1, 13, kLeft}},
                 kPlainHeading);
    Band& s = report_.summary;
    s.height = kRowHeight;
    // The label spans the first four columns, 65 + 45 + 20 + 14 = 144 mm. The following cells sit
    // at 144, 169, 199, 224 and 254, under the heading columns, and end at 267.
    AddCell(s, QStringLiteral("qrl_Sum"), 0, 0, 144, kRowHeight, QStringLiteral("합  계"), kCentre);
    AddCell(s, QStringLiteral("qrl_SumBlank1"), 144, 0, 25, kRowHeight, QString(), kRight);
    Element& contractSum = AddCell(s, QStringLiteral("qrl_ContractSum"), 169, 0, 30, kRowHeight, QString(), kRight);
    AddCell(s, QStringLiteral("qrl_SumBlank2"), 199, 0, 25, kRowHeight, QString(), kRight);
    Element& subSum = AddCell(s, QStringLiteral("qrl_SubSum"), 224, 0, 30, kRowHeight, QString(), kRight);
    AddCell(s, QStringLiteral("qrl_SumBlank3"), 254, 0, 13, kRowHeight, QString(), kRight);
    // The totals are read from the grid when the summary band prints, not when the report is
    // built.
    s.beforePrint = [this, &contractSum, &subSum](Band&) {
        contractSum.text = ContractTotal();
        subSum.text = SubcontractTotal();
    };
}

int Tqrpt_PartTotal_Inci::TotalRow() const {
    // The total row is the first data row with an empty BD_Level and the name "계". Without such a
    // row TotalRow gives -1, and both totals print empty.
    for (int r = grid_.fixedRows(); r < grid_.rowCount(); ++r)
        if (grid_.cell(QStringLiteral("BD_Level"), r).isEmpty() &&
            grid_.cell(QStringLiteral("qz_Name"), r) == QStringLiteral("계"))
            return r;
    return -1;
}

QString Tqrpt_PartTotal_Inci::ContractTotal() const {
    const int r = TotalRow();
    return r < 0 ? QString() : grid_.cell(QStringLiteral("BD_TCost"), r);
}

QString Tqrpt_PartTotal_Inci::SubcontractTotal() const {
    const int r = TotalRow();
    return r < 0 ? QString() : grid_.cell(QStringLiteral("qz_TCost"), r);
}

// ---- Trep_BidTotal_1 ---------------------------------------------------------------------------

std::unique_ptr<Trep_BidTotal_1> Trep_BidTotal_1::CreateForGrid(const QString& title, const tv::grid::GridModel& grid,
                                                                const TBid_Info& bid) {
    // Only constructs the report; the grid must outlive it because grid_ refers to it.
    return std::make_unique<Trep_BidTotal_1>(title, grid, bid);
}

Trep_BidTotal_1::Trep_BidTotal_1(const QString& title, const tv::grid::GridModel& grid, const TBid_Info& bid)
    : SummaryReport(grid, true) {
    const double w = BandWidth();
    Band& h = report_.pageHeader;
    h.height = 22;
    AddPageNumber(h, w, 0, QStringLiteral("Page : "));
    h.addLabel(QStringLiteral("qrl_Title"), QRectF(0, 6, w, 8), title, TitleFont(true), kCentre);
    h.addLabel(QStringLiteral("qrl_ConstName"), QRectF(0, 16, w, 5), bid.BidName, Font(), kLeft);

    // Columns are read by position. When the grid has a qz_Level column anywhere, positions count
    // from 1, otherwise from 0.
    const int first = grid.columnIndex(QStringLiteral("qz_Level")) >= 0 ? 1 : 0;
    const QString groups[] = {QStringLiteral("재료비"), QStringLiteral("노무비"), QStringLiteral("경  비"),
                              QStringLiteral("합  계")};
    const char* const prices[] = {"qrl_MPrice", "qrl_LPrice", "qrl_EPrice", "qrl_TPrice"};
    const char* const costs[] = {"qrl_MCost", "qrl_LCost", "qrl_ECost", "qrl_TCost"};
    std::vector<Column> cols = {{QStringLiteral("명 칭"), {}, {}, first + 0, 45, kLeft, QStringLiteral("qrl_Des")},
                                {QStringLiteral("규 격"), {}, {}, first + 1, 32, kLeft, QStringLiteral("qrl_Size")},
                                {QStringLiteral("수량"), {}, {}, first + 2, 15, kRight, QStringLiteral("qrl_Qty")},
                                {QStringLiteral("단위"), {}, {}, first + 3, 10, kCentre, QStringLiteral("qrl_Unit")}};
    // Group g takes its unit price from position first + 4 + 2g and its amount from first + 5 +
    // 2g. Group 0 reads 4 and 5 and group 3 reads 10 and 11, so the memo follows at first + 12.
    for (int g = 0; g < 4; ++g) {
        cols.push_back(
            {QStringLiteral("단 가"), groups[g], {}, first + 4 + 2 * g, 17.5, kRight, QLatin1String(prices[g])});
        cols.push_back(
            {QStringLiteral("금 액"), groups[g], {}, first + 5 + 2 * g, 17.5, kRight, QLatin1String(costs[g])});
    }
    cols.push_back({QStringLiteral("비 고"), {}, {}, first + 12, 25, kLeft, QStringLiteral("qrl_Bigo")});
    BuildColumns(cols, kGridHeading);
}
