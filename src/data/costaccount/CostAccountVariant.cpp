#include "data/costaccount/CostAccountVariant.h"
#include "data/costaccount/SingleRateStatement.h"

namespace tv::costaccount {

const std::vector<CostAccountVariant>& CostAccountVariants() {
    static const std::vector<CostAccountVariant> variants = {
        {.className = QStringLiteral("Tfrm_CostAccount_2012"), .policy = PlainPolicy()},
        {.className = QStringLiteral("Tfrm_CostAccount_Total"),
         .policy = SingleRatePolicy(),
         .printLayout = CostReportLayout::Ori,
         .recalcCaption = QString(),
         .ruleLine1 = QString(),
         .ruleLine2 = QString(),
         .columns = SingleRateColumns,
         .writeGrid = WriteSingleRateGrid,
         .printPartName = false,
         .printTitleSuffix = QStringLiteral("( 총 괄 )")},
    };
    return variants;
}

const CostAccountVariant* CostAccountVariantOf(const QString& className) {
    for (const CostAccountVariant& v : CostAccountVariants())
        if (v.className == className) return &v;
    return nullptr;
}

}  // namespace tv::costaccount
