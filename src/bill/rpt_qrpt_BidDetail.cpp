/*
 * Prints a bill grid as a landscape table. BillDetailReport wires the report callbacks: each print
 * run resets a row counter and calls StartPrint, then keeps asking for detail rows, each filled by
 * FillRow from the next grid row. Tqrpt_BidDetail lays out seven columns and, at each print start,
 * resolves grid columns by the source kind. SplitTwoLines splits long names and sizes into two
 * lines by CP949 length. MakeBillReport picks between the plain and the two LME reports by input
 * type and report name.
 */
#include "bill/rpt_qrpt_BidDetail.h"

#include "bill/rpt_qrpt_BidDetailLME.h"
#include "bill/rpt_qrpt_BidDetailLME2.h"
#include "data/BidInfo.h"
#include "data/u_SysLib.h"
#include "dialogs/u_frm_Preview.h"
#include "platform/grid/GridModel.h"
#include "platform/text/Cp949.h"

using tv::report::Band;
using tv::report::Element;
using tv::report::Font;

namespace tv::bill {

TwoLineText SplitTwoLines(const QString& text, int limit) {
    TwoLineText out;
    // Text within the limit fills only single; longer text fills first and second and sets
    // twoLines. The unused fields stay empty, which SetTwoLineCell relies on.
    if (tv::text::Cp949Length(text) <= limit) {
        out.single = text;
        return out;
    }
    out.twoLines = true;
    const tv::text::Cp949Lines lines = tv::text::TwoCp949Lines(text, limit);
    out.first = lines.first;
    out.second = lines.second;
    return out;
}

}  // namespace tv::bill

// ---- BillDetailReport ---------------------------------------------------------------------

BillDetailReport::BillDetailReport(const tv::grid::GridModel& grid, int sourceKind, const QString& sectionTitle,
                                   const TBid_Info& bid)
    : grid_(grid), kind_(sourceKind), title_(sectionTitle), bid_(bid) {
    report_.page.landscape = true;
    report_.page.left = 20;
    report_.page.right = 20;
    report_.page.top = 10;
    report_.page.bottom = 10;
    // Resetting the counter here lets each run, including reprints from the preview, start again
    // from the top.
    report_.beforePrint = [this] {
        counter_ = 0;
        StartPrint();
    };
    // Detail rows start at grid row 1 and row 0 is never printed: a 5-row grid prints rows 1 to 4,
    // and a grid of one row prints none.
    report_.needData = [this] { return counter_ + 1 < grid_.rowCount(); };
    report_.detail.beforePrint = [this](Band& band) {
        ++counter_;
        FillRow(band, counter_);
    };
}

BillDetailReport::~BillDetailReport() = default;

tv::report::Document BillDetailReport::Layout() { return report_.Layout(); }

void BillDetailReport::PreviewModal(QWidget* parent) { Tfrm_Preview::PreviewModal(report_, parent); }

void BillDetailReport::BuildHeadingBand(const QString& titleName, double bandHeight, double rowHeight,
                                        const Font& titleFont) {
    Band& band = report_.columnHeader;
    band.height = bandHeight;
    band.width = kBandWidth;
    // The heading row takes the bottom rowHeight of the band, and the title and page number sit
    // above it; for example 19.8 - 10.0 leaves 9.8.
    const double top = bandHeight - rowHeight;
    band.addLabel(titleName, {0, 0, 200, top}, title_, titleFont);
    band.addPageNumber(QStringLiteral("qrl_Page"), {200, 0, kBandWidth - 200, top}, QStringLiteral("Page : "),
                       Font{tv::report::kFixedKoreanFont, 9}, Qt::AlignRight | Qt::AlignVCenter);
    band.addShape(QStringLiteral("qrs_Heading"), {0, top, kBandWidth, rowHeight}, tv::report::AllSides,
                  QColor(224, 239, 245));
}

void BillDetailReport::BuildFooterBand(const QString& companyName) {
    Band& band = report_.pageFooter;
    band.height = 10.6;
    band.width = kBandWidth;
    // The label starts empty; StartPrint fills it with the bid's company name at each print.
    company_ = &band.addLabel(companyName, {kBandWidth / 2, 0, kBandWidth / 2, band.height}, {},
                              Font{tv::report::kFixedKoreanFont, 9}, Qt::AlignRight | Qt::AlignVCenter);
}

Element& BillDetailReport::AddRule(Band& band, const QString& name, double x, double top, double bottom) {
    Element& e = band.addLine({x, top}, {x, bottom});
    e.name = name;
    return e;
}

// Stacks three labels in one cell: one full height and two half-height ones. After SetTwoLineCell,
// only the full one or only the halves carry text.
BillDetailReport::TwoLineCell BillDetailReport::AddTwoLineCell(const QString& name, double from, double to,
                                                               double height, const Font& font, int limit) {
    TwoLineCell c;
    c.limit = limit;
    c.whole = &AddCell(name, from, to, 0, height, font, Qt::AlignLeft | Qt::AlignVCenter);
    c.upper = &AddCell(name + QStringLiteral("1"), from, to, 0, height / 2, font, Qt::AlignLeft | Qt::AlignVCenter);
    c.lower =
        &AddCell(name + QStringLiteral("2"), from, to, height / 2, height / 2, font, Qt::AlignLeft | Qt::AlignVCenter);
    return c;
}

void BillDetailReport::SetTwoLineCell(const TwoLineCell& cell, const QString& text) {
    const tv::bill::TwoLineText t = tv::bill::SplitTwoLines(text, cell.limit);
    cell.whole->text = t.single;
    cell.upper->text = t.first;
    cell.lower->text = t.second;
}

Element& BillDetailReport::AddCell(const QString& name, double from, double to, double top, double height,
                                   const Font& font, Qt::Alignment align) {
    // Insets each cell by kPad on both sides, so its width is to - from - 2*kPad.
    return report_.detail.addLabel(name, {from + kPad, top, to - from - 2 * kPad, height}, {}, font, align);
}

int BillDetailReport::ColumnOf(const QString& name) const { return grid_.columnIndex(name); }

QString BillDetailReport::Cell(int col, int row) const {
    // A column that ColumnOf did not find (negative index) prints kMissingColumnText instead of
    // reading the grid.
    return col < 0 ? tv::grid::kMissingColumnText : grid_.cell(col, row);
}

void BillDetailReport::StartPrint() {
    if (company_) company_->text = bid_.CoName;
}

// ---- Tqrpt_BidDetail -----------------------------------------------------------------------

namespace {

const Font kHeadingFont{QString::fromLatin1(tv::report::kFixedKoreanFont), 11, true};
const Font kDataFont{QString::fromLatin1(tv::report::kFixedKoreanFont), 9};

}  // namespace

Tqrpt_BidDetail::Tqrpt_BidDetail(const tv::grid::GridModel& sourceGrid, int sourceKind, const QString& sectionTitle,
                                 const TBid_Info& bid)
    : BillDetailReport(sourceGrid, sourceKind, sectionTitle, bid) {
    // Column edges in report units; each column starts where the previous one ends, and the last
    // one runs to the band width.
    const std::vector<Column> columns = {
        {QStringLiteral("명     칭"), 0, 70.1},        {QStringLiteral("규     격"), 70.1, 128.3},
        {QStringLiteral("수  량"), 128.3, 155.6},      {QStringLiteral("단  위"), 155.6, 177.8},
        {QStringLiteral("단    가"), 177.8, 211.7},    {QStringLiteral("금    액"), 211.7, 244.7},
        {QStringLiteral("비  고"), 244.7, kBandWidth},
    };

    constexpr double kHeadingBand = 19.8, kHeadingRow = 10.0, kRow = 9.0;
    BuildHeadingBand(QStringLiteral("QRLabel16"), kHeadingBand, kHeadingRow, kHeadingFont);
    Band& head = report_.columnHeader;
    const double top = kHeadingBand - kHeadingRow;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        head.addLabel(QStringLiteral("qrh_%1").arg(i), {c.from, top, c.to - c.from, kHeadingRow}, c.heading,
                      kHeadingFont, Qt::AlignCenter);
        // Vertical rules go at each column's left edge except the first, spanning only the heading
        // row.
        if (i > 0) AddRule(head, QStringLiteral("qrv_%1").arg(i), c.from, top, kHeadingBand);
    }

    Band& detail = report_.detail;
    detail.height = kRow;
    detail.width = kBandWidth;
    // The detail band draws its left, right and bottom sides; the rules below divide the columns.
    detail.frame = tv::report::LeftSide | tv::report::RightSide | tv::report::BottomSide;
    for (std::size_t i = 1; i < columns.size(); ++i)
        AddRule(detail, QStringLiteral("qdv_%1").arg(i), columns[i].from, 0, kRow);
    auto cell = [&](const char* name, int i, Qt::Alignment align) {
        return &AddCell(QLatin1String(name), columns[i].from, columns[i].to, 0, kRow, kDataFont, align);
    };
    name_ = AddTwoLineCell(QStringLiteral("qrl_Name"), columns[0].from, columns[0].to, kRow, kDataFont, kNameLimit);
    size_ = AddTwoLineCell(QStringLiteral("qrl_Size"), columns[1].from, columns[1].to, kRow, kDataFont, kSizeLimit);
    qty_ = cell("qrl_Qty", 2, Qt::AlignRight | Qt::AlignVCenter);
    unit_ = cell("qrl_Unit", 3, Qt::AlignCenter);
    price_ = cell("qrl_Price", 4, Qt::AlignRight | Qt::AlignVCenter);
    cost_ = cell("qrl_Cost", 5, Qt::AlignRight | Qt::AlignVCenter);
    memo_ = cell("qrl_Memo", 6, Qt::AlignLeft | Qt::AlignVCenter);

    BuildFooterBand(QStringLiteral("QRLabel17"));
}

void Tqrpt_BidDetail::StartPrint() {
    BillDetailReport::StartPrint();
    // The alteration grid reads AD_ columns, and every other kind reads BD_ and qz_ columns.
    const bool bill = kind_ != kAlterGrid;
    cName_ = ColumnOf(bill ? QStringLiteral("BD_Name") : QStringLiteral("AD_Name"));
    cSize_ = ColumnOf(bill ? QStringLiteral("BD_Size") : QStringLiteral("AD_Size"));
    cQty_ = ColumnOf(bill ? QStringLiteral("BD_Qty") : QStringLiteral("AD_Qty"));
    // Only the plain bill grid keeps the stored unit; the assessed grids show it as qz_Unit.
    cUnit_ = ColumnOf(bill ? QStringLiteral("BD_Unit") : QStringLiteral("AD_Unit"));
    // A bill grid without BD_Unit falls back to qz_Unit.
    if (bill && cUnit_ < 0) cUnit_ = ColumnOf(QStringLiteral("qz_Unit"));
    cPrice_ = ColumnOf(bill ? QStringLiteral("qz_TPrice") : QStringLiteral("AD_TPrice"));
    cCost_ = ColumnOf(bill ? QStringLiteral("qz_TCost") : QStringLiteral("AD_TCost"));
    cMemo_ = ColumnOf(bill ? QStringLiteral("BD_Memo") : QStringLiteral("AD_Memo"));
}

void Tqrpt_BidDetail::FillRow(Band&, int row) {
    SetTwoLineCell(name_, Cell(cName_, row));
    SetTwoLineCell(size_, Cell(cSize_, row));
    qty_->text = Cell(cQty_, row);
    unit_->text = Cell(cUnit_, row);
    price_->text = Cell(cPrice_, row);
    cost_->text = Cell(cCost_, row);
    memo_->text = Cell(cMemo_, row);
    // A remark wider than its cell ("제비율 적용 제외공종") prints smaller, within the table.
    memo_->font = tv::report::FitFont(memo_->text, kDataFont, memo_->rect.width());
}

void Tqrpt_BidDetail::Preview(const tv::grid::GridModel& sourceGrid, int sourceKind, const QString& sectionTitle,
                              const TBid_Info& bid, QWidget* parent) {
    // The report lives on the stack for the whole modal preview.
    Tqrpt_BidDetail report(sourceGrid, sourceKind, sectionTitle, bid);
    report.PreviewModal(parent);
}

// ---- choosing the report -------------------------------------------------------------------

std::unique_ptr<BillDetailReport> MakeBillReport(const QString& inputType, const QString& splitPriceReport,
                                                 const tv::grid::GridModel& sourceGrid, int sourceKind,
                                                 const QString& sectionTitle, const TBid_Info& bid) {
    // Only input type "1" uses the LME reports, with the second one chosen when its class name is
    // given.
    if (inputType != QLatin1String("1"))
        return std::make_unique<Tqrpt_BidDetail>(sourceGrid, sourceKind, sectionTitle, bid);
    if (splitPriceReport == QLatin1String("Tqrpt_BidDetailLME2"))
        return std::make_unique<Tqrpt_BidDetailLME2>(sourceGrid, sourceKind, sectionTitle, bid);
    return std::make_unique<Tqrpt_BidDetailLME>(sourceGrid, sourceKind, sectionTitle, bid);
}

void PreviewBillReport(const QString& inputType, const QString& splitPriceReport, const tv::grid::GridModel& sourceGrid,
                       int sourceKind, const QString& sectionTitle, const TBid_Info& bid, QWidget* parent) {
    // The report made here is destroyed once the modal preview returns.
    MakeBillReport(inputType, splitPriceReport, sourceGrid, sourceKind, sectionTitle, bid)->PreviewModal(parent);
}
