#include "data/costaccount/CostAccountVariant.h"
#include "data/costaccount/CostStatementLoaders.h"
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
        {.className = QStringLiteral("Tfrm_CostAccount"),
         .policy = SingleRatePolicy(),
         .loader = LoadScopeStatement,
         .pageCaption = QStringLiteral("부분별 원가계산"),
         .printLayout = CostReportLayout::Ori,
         .recalcCaption = QString(),
         .ruleLine1 = QString(),
         .ruleLine2 = QString(),
         .columns = PartStatementColumns,
         .writeGrid = WriteSingleRateGrid,
         .printPartName = false,
         .partList = true,
         .overallPage = true},
    };
    return variants;
}

const CostAccountVariant* CostAccountVariantOf(const QString& className) {
    for (const CostAccountVariant& v : CostAccountVariants())
        if (v.className == className) return &v;
    return nullptr;
}

}  // namespace tv::costaccount
