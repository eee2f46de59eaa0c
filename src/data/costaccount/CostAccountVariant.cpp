#include "data/costaccount/CostAccountVariant.h"

namespace tv::costaccount {

const std::vector<CostAccountVariant>& CostAccountVariants() {
    static const std::vector<CostAccountVariant> variants = {
        {.className = QStringLiteral("Tfrm_CostAccount_2012"), .policy = PlainPolicy()},
    };
    return variants;
}

const CostAccountVariant* CostAccountVariantOf(const QString& className) {
    for (const CostAccountVariant& v : CostAccountVariants())
        if (v.className == className) return &v;
    return nullptr;
}

}  // namespace tv::costaccount
