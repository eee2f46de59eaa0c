/*
 * Builds the split-price bill on the bands of BillDetailReport and fills it row by row. The
 * constructor lays out the heading row, the detail band and the footer from a Shape of column
 * edges, heights and byte limits. StartPrint then adapts that layout to the bid: it shows or hides
 * the assessment work type and widens the remark. It also turns each grid column name into an
 * index once, so FillRow only reads cells by index. The element pointers kept by the constructor
 * are what StartPrint and FillRow change.
 */
#include "bill/rpt_qrpt_BidDetailLME.h"

#include "data/BidInfo.h"
#include "data/u_SysLib.h"
#include "platform/grid/GridModel.h"

using tv::report::Band;
using tv::report::Element;
using tv::report::Font;

namespace {

const Font kTitleFont{QString::fromLatin1(tv::report::kFixedKoreanFont), 11, true};
const Font kHeadingFont{QString::fromLatin1(tv::report::kFixedKoreanFont), 10};
const Font kSmallFont{QString::fromLatin1(tv::report::kFixedKoreanFont), 8};  // texts and unit prices
const Font kCostFont{QString::fromLatin1(tv::report::kFixedKoreanFont), 9};   // amounts

// The heading row sits at the bottom of the heading band, with its top at 23.0 - 13.2 = 9.8 mm.
constexpr double kHeadingBand = 23.0, kHeadingRow = 13.2;

// True when text equals either code, used for the plain and A-prefixed forms of one BidKind.
bool Is(const QString& text, const char* a, const char* b) {
    return text == QLatin1String(a) || text == QLatin1String(b);
}

}  // namespace

// The Shape is a function-local static, so the reference kept in shape_ stays valid for as long as
// any report lives. Its edges give, e.g., a name column of 63.5 mm and a remark column of 249.0 -
// 237.9 = 11.1 mm.
const Tqrpt_BidDetailLME::Shape& Tqrpt_BidDetailLME::LmeShape() {
    static const Shape shape{13.2,
                             38,
                             22,
                             {0, 63.5, 100.8, 117.2, 132.0, 158.5, 184.7, 211.4, 237.9, 249.0, kBandWidth},
                             {QStringLiteral("비고")},
                             QStringLiteral("BD_Memo")};
    return shape;
}

Tqrpt_BidDetailLME::Tqrpt_BidDetailLME(const tv::grid::GridModel& sourceGrid, int sourceKind,
                                       const QString& sectionTitle, const TBid_Info& bid)
    : Tqrpt_BidDetailLME(LmeShape(), sourceGrid, sourceKind, sectionTitle, bid) {}

Tqrpt_BidDetailLME::Tqrpt_BidDetailLME(const Shape& shape, const tv::grid::GridModel& sourceGrid, int sourceKind,
                                       const QString& sectionTitle, const TBid_Info& bid)
    : BillDetailReport(sourceGrid, sourceKind, sectionTitle, bid), shape_(shape) {
    const auto& x = shape_.edges;
    // Indexed by Col; the remark slot is left empty because its heading lines come from the Shape.
    const QString headings[kCount] = {
        QStringLiteral("명  칭"),   QStringLiteral("규  격"), QStringLiteral("수량"),
        QStringLiteral("단위"),     QStringLiteral("재료비"), QStringLiteral("직접노무비"),
        QStringLiteral("산출경비"), QStringLiteral("합계"),   QString(),
        QStringLiteral("심사공종"),
    };

    BuildHeadingBand(QStringLiteral("QRLabel2"), kHeadingBand, kHeadingRow, kTitleFont);
    Band& head = report_.columnHeader;
    const double top = kHeadingBand - kHeadingRow;
    // Each heading cell spans x[i] to x[i+1], so the last one ends at x[kCount], the band width.
    // Rules go only at the inner edges, where i > 0.
    for (int i = 0; i < kCount; ++i) {
        const QRectF cell(x[i], top, x[i + 1] - x[i], kHeadingRow);
        if (i == kRemark) {
            const int lines = int(shape_.remarkHeading.size());
            // The remark heading row is shared evenly by its lines. With two lines in the 13.2 mm
            // row, each is 6.6 mm high and the second starts at 9.8 + 6.6 = 16.4 mm.
            for (int l = 0; l < lines; ++l) {
                const double h = kHeadingRow / lines;
                remarkHeadings_.push_back(&head.addLabel(QStringLiteral("qrh_Remark%1").arg(l),
                                                         {cell.x(), top + l * h, cell.width(), h},
                                                         shape_.remarkHeading[l], kHeadingFont, Qt::AlignCenter));
            }
        } else {
            Element& e =
                head.addLabel(QStringLiteral("qrh_%1").arg(i), cell, headings[i], kHeadingFont, Qt::AlignCenter);
            // The assessment work type's heading and its rules are kept so that StartPrint can
            // hide them.
            if (i == kGJ) gjHeading_ = &e;
        }
        if (i > 0) {
            Element& rule = AddRule(head, QStringLiteral("qrv_%1").arg(i), x[i], top, kHeadingBand);
            if (i == kGJ) gjHeadRule_ = &rule;
        }
    }

    const double h = shape_.detailHeight;
    Band& detail = report_.detail;
    detail.height = h;
    detail.width = kBandWidth;
    // The frame draws the outer left, right and bottom edges of each row, so only the inner rules
    // x[1] to x[9] are added below.
    detail.frame = tv::report::LeftSide | tv::report::RightSide | tv::report::BottomSide;
    for (int i = 1; i < kCount; ++i) {
        Element& rule = AddRule(detail, QStringLiteral("qdv_%1").arg(i), x[i], 0, h);
        if (i == kGJ) gjRule_ = &rule;
    }
    name_ = AddTwoLineCell(QStringLiteral("qrl_Name"), x[kName], x[kName + 1], h, kSmallFont, shape_.nameLimit);
    size_ = AddTwoLineCell(QStringLiteral("qrl_Size"), x[kSize], x[kSize + 1], h, kSmallFont, shape_.sizeLimit);
    qty_ =
        &AddCell(QStringLiteral("qrl_Qty"), x[kQty], x[kQty + 1], 0, h, kSmallFont, Qt::AlignRight | Qt::AlignVCenter);
    unit_ = &AddCell(QStringLiteral("qrl_Unit"), x[kUnit], x[kUnit + 1], 0, h, kSmallFont, Qt::AlignCenter);
    // Each price column is split at half height, with the unit price above, the amount below in
    // the larger font, and a horizontal rule between them. With the 13.2 mm row each half is 6.6
    // mm.
    static const char* const kPriceNames[4] = {"M", "L", "E", "T"};
    for (int k = 0; k < 4; ++k) {
        const int c = kM + k;
        const QString n = QLatin1String(kPriceNames[k]);
        price_[k] = &AddCell(QStringLiteral("qrl_%1Price").arg(n), x[c], x[c + 1], 0, h / 2, kSmallFont,
                             Qt::AlignRight | Qt::AlignVCenter);
        cost_[k] = &AddCell(QStringLiteral("qrl_%1Cost").arg(n), x[c], x[c + 1], h / 2, h / 2, kCostFont,
                            Qt::AlignRight | Qt::AlignVCenter);
        detail.addLine({x[c], h / 2}, {x[c + 1], h / 2}).name = QStringLiteral("qdh_%1").arg(n);
    }
    remark_ = &AddCell(QStringLiteral("qrl_Remark"), x[kRemark], x[kRemark + 1], 0, h, kSmallFont,
                       Qt::AlignLeft | Qt::AlignVCenter);
    gj_ = &AddCell(QStringLiteral("qrl_EstimateGJ"), x[kGJ], x[kGJ + 1], 0, h, kSmallFont,
                   Qt::AlignLeft | Qt::AlignVCenter);

    BuildFooterBand(QStringLiteral("QRLabel25"));
    // The bid name and construction code go on the left half of the footer, opposite the company
    // label.
    constInfo_ = &report_.pageFooter.addLabel(QStringLiteral("qrl_ConstInfo"), {0, 0, kBandWidth / 2, 10.6}, {},
                                              Font{QString::fromLatin1(tv::report::kFixedKoreanFont), 9});
}

// This runs before each print, and it sets every visibility and width from the Shape and the bid
// rather than adjusting the previous state. A second print with another BidKind therefore restores
// the column.
void Tqrpt_BidDetailLME::StartPrint() {
    BillDetailReport::StartPrint();
    constInfo_->text = bid_.BidName + QStringLiteral("( ") + bid_.ConstCd + QStringLiteral(" )");

    // Plain bids and their contracts have no assessment work types: the remark takes the room.
    const auto& x = shape_.edges;
    // BidKind "0" or "A0" hides the assessment work type, and the remark takes kWideRemark
    // instead: 237.9 + 27 = 264.9 mm in this shape, instead of ending at 249.0.
    const bool withGJ = !Is(bid_.BidKind, "0", "A0");
    for (Element* e : {gjHeading_, gjHeadRule_, gjRule_, gj_}) e->visible = withGJ;
    const double remarkWidth = withGJ ? x[kRemark + 1] - x[kRemark] : kWideRemark;
    for (Element* e : remarkHeadings_) e->rect.setWidth(remarkWidth);
    // The text label is narrower than its heading by the padding on both sides: 27 - 2 × 0.8 =
    // 25.4 mm when widened, 11.1 - 1.6 = 9.5 mm otherwise.
    remark_->rect.setWidth(remarkWidth - 2 * kPad);

    // Any source kind other than kAlterGrid reads the bill grid's columns.
    const bool bill = kind_ != kAlterGrid;
    // Only bill grids of BidKind "1" or "A1" fill the assessment work type. Other kinds that show
    // the column leave it blank.
    fillGJ_ = bill && Is(bid_.BidKind, "1", "A1");
    static const char* const kBillPrices[4] = {"qz_MPrice", "qz_LPrice", "qz_EPrice", "qz_TPrice"};
    static const char* const kBillCosts[4] = {"BD_MCost", "BD_LCost", "BD_ECost", "BD_TCost"};
    static const char* const kAltPrices[4] = {"AD_MPrice", "AD_LPrice", "AD_EPrice", "AD_TPrice"};
    static const char* const kAltCosts[4] = {"AD_MCost", "AD_LCost", "AD_ECost", "AD_TCost"};
    cName_ = ColumnOf(bill ? QStringLiteral("BD_Name") : QStringLiteral("AD_Name"));
    cSize_ = ColumnOf(bill ? QStringLiteral("BD_Size") : QStringLiteral("AD_Size"));
    cQty_ = ColumnOf(bill ? QStringLiteral("qz_Qty") : QStringLiteral("AD_Qty"));
    cUnit_ = ColumnOf(bill ? QStringLiteral("qz_Unit") : QStringLiteral("AD_Unit"));
    for (int k = 0; k < 4; ++k) {
        cPrice_[k] = ColumnOf(QLatin1String(bill ? kBillPrices[k] : kAltPrices[k]));
        cCost_[k] = ColumnOf(QLatin1String(bill ? kBillCosts[k] : kAltCosts[k]));
    }
    cRemark_ = ColumnOf(bill ? shape_.remarkColumn : QStringLiteral("AD_Memo"));
    // These two are looked up in either grid, but they are read only when bill or fillGJ_ holds.
    // An alternative-bid grid lacking them therefore never prints the -1 error text.
    cGJ_ = ColumnOf(QStringLiteral("qz_EstimateGJ"));
    cLevel_ = ColumnOf(QStringLiteral("BD_Level"));
}

void Tqrpt_BidDetailLME::FillRow(Band& detail, int row) {
    // The level cell is read only for bill grids, where cLevel_ points at BD_Level.
    const bool bill = kind_ != kAlterGrid;
    // Every level-2 section after the first printed row begins a page.
    if (bill && row > 1 && Cell(cLevel_, row) == QLatin1String("2")) detail.newPageBefore = true;

    SetTwoLineCell(name_, Cell(cName_, row));
    SetTwoLineCell(size_, Cell(cSize_, row));
    qty_->text = Cell(cQty_, row);
    unit_->text = Cell(cUnit_, row);
    for (int k = 0; k < 4; ++k) {
        price_[k]->text = Cell(cPrice_[k], row);
        // The stored amount with separators, whatever the grid shows.
        cost_[k]->text = bill ? FormatNumberText(Cell(cCost_[k], row)) : Cell(cCost_[k], row);
    }
    remark_->text = Cell(cRemark_, row);
    // The font is chosen for the width StartPrint set, 9.5 or 25.4 mm of text in this shape.
    remark_->font = tv::report::FitFont(remark_->text, kSmallFont, remark_->rect.width());
    // Written on every row, so a cell left blank carries no text over from an earlier row.
    gj_->text = fillGJ_ ? Cell(cGJ_, row) : QString();
}

void Tqrpt_BidDetailLME::Preview(const tv::grid::GridModel& sourceGrid, int sourceKind, const QString& sectionTitle,
                                 const TBid_Info& bid, QWidget* parent) {
    // The report lives on this stack frame until PreviewModal returns at the window's close.
    Tqrpt_BidDetailLME report(sourceGrid, sourceKind, sectionTitle, bid);
    report.PreviewModal(parent);
}
