#pragma once
// The split-price bill of the assessed windows: as Tqrpt_BidDetailLME, with narrower name and
// size columns, a lower detail band and the performance-cost code (BD_Acode) in place of the
// remark.
#include "bill/rpt_qrpt_BidDetailLME.h"

class Tqrpt_BidDetailLME2 : public Tqrpt_BidDetailLME {
public:
    Tqrpt_BidDetailLME2(const tv::grid::GridModel& sourceGrid, int sourceKind, const QString& sectionTitle,
                        const TBid_Info& bid);

    static void Preview(const tv::grid::GridModel& sourceGrid, int sourceKind, const QString& sectionTitle,
                        const TBid_Info& bid, QWidget* parent = nullptr);

private:
    static const Shape& Lme2Shape();
};
