#pragma once
// The printed bill with split prices: material, labour, expense and total, each cell with the
// unit price above a rule and the amount below, then the remark and the assessment work type.
// With a bill grid every level-2 row after the first printed row starts a new page.
#include "bill/rpt_qrpt_BidDetail.h"

#include <QStringList>
#include <array>

class Tqrpt_BidDetailLME : public BillDetailReport {
public:
    Tqrpt_BidDetailLME(const tv::grid::GridModel& sourceGrid, int sourceKind, const QString& sectionTitle,
                       const TBid_Info& bid);

    static void Preview(const tv::grid::GridModel& sourceGrid, int sourceKind, const QString& sectionTitle,
                        const TBid_Info& bid, QWidget* parent = nullptr);

    static constexpr double kWideRemark = 27.0;  // the remark column without "심사공종"

protected:
    // What tells the two split-price reports apart.
    struct Shape {
        double detailHeight = 0;
        int nameLimit = 0, sizeLimit = 0;
        // Column edges: name, size, quantity, unit, four prices, remark, assessment work type.
        std::array<double, 11> edges{};
        QStringList remarkHeading;  // one line, or two lines one above the other
        QString remarkColumn;       // of a bill grid
    };
    static const Shape& LmeShape();

    Tqrpt_BidDetailLME(const Shape& shape, const tv::grid::GridModel& sourceGrid, int sourceKind,
                       const QString& sectionTitle, const TBid_Info& bid);

    void StartPrint() override;
    void FillRow(tv::report::Band& detail, int row) override;

private:
    enum Col { kName, kSize, kQty, kUnit, kM, kL, kE, kT, kRemark, kGJ, kCount };

    const Shape& shape_;
    TwoLineCell name_, size_;
    tv::report::Element *qty_ = nullptr, *unit_ = nullptr, *remark_ = nullptr, *gj_ = nullptr;
    std::array<tv::report::Element*, 4> price_{}, cost_{};
    // Widened or hidden when BidKind has no assessment work types.
    std::vector<tv::report::Element*> remarkHeadings_;
    tv::report::Element *gjHeading_ = nullptr, *gjHeadRule_ = nullptr, *gjRule_ = nullptr;
    tv::report::Element* constInfo_ = nullptr;

    bool fillGJ_ = false;
    int cName_ = -1, cSize_ = -1, cQty_ = -1, cUnit_ = -1, cRemark_ = -1, cGJ_ = -1, cLevel_ = -1;
    std::array<int, 4> cPrice_{}, cCost_{};
};
