/*
 * Supplies the second Shape of the split-price bill and the constructor and preview that use it.
 * All building and filling comes from Tqrpt_BidDetailLME.
 */
#include "bill/rpt_qrpt_BidDetailLME2.h"

// This is static like LmeShape, because the base keeps a reference to it. The two heading lines
// share the 13.2 mm row at 6.6 mm each, and the code column is 250.8 - 228.6 = 22.2 mm wide.
const Tqrpt_BidDetailLME::Shape& Tqrpt_BidDetailLME2::Lme2Shape() {
    static const Shape shape{10.6,
                             34,
                             20,
                             {0, 56.4, 90.5, 107.4, 122.8, 149.2, 175.4, 202.1, 228.6, 250.8, kBandWidth},
                             {QStringLiteral("실적공사비"), QStringLiteral("코드")},
                             QStringLiteral("BD_Acode")};
    return shape;
}

Tqrpt_BidDetailLME2::Tqrpt_BidDetailLME2(const tv::grid::GridModel& sourceGrid, int sourceKind,
                                         const QString& sectionTitle, const TBid_Info& bid)
    : Tqrpt_BidDetailLME(Lme2Shape(), sourceGrid, sourceKind, sectionTitle, bid) {}

void Tqrpt_BidDetailLME2::Preview(const tv::grid::GridModel& sourceGrid, int sourceKind, const QString& sectionTitle,
                                  const TBid_Info& bid, QWidget* parent) {
    Tqrpt_BidDetailLME2 report(sourceGrid, sourceKind, sectionTitle, bid);
    report.PreviewModal(parent);
}
