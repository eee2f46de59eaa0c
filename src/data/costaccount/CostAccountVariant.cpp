/*
 * Holds the one table of cost-account window variants. The table is built on the first call and
 * returned by reference for the rest of the program. A bid opens the first entry whose `serves`
 * rule it meets, so within each bid kind the entries with an extra version or type condition come
 * before the one with none: Tfrm_CostAccount_Total closes the Plain entries and
 * Tfrm_CostAccount_Est_Ver6 closes the Assessed ones. Each entry sets only the fields that differ
 * from CostAccountVariant's defaults. Those defaults give the plain loader, PlainView, the Ver5
 * print layout and the default captions and rule lines.
 */
#include "data/costaccount/CostAccountVariant.h"
#include "data/costaccount/CostStatementLoaders.h"
#include "data/costaccount/SingleRateStatement.h"

#include "data/costaccount/CostAccountAssessed.h"

namespace tv::costaccount {

namespace {
using enum BidKindRule;
const QString kFloorRuleLine1 = QStringLiteral("※ 적용 방식 : 1.적용산식 * 최하요율 또는 ");
const QString kFloorRuleLine2 =
    QStringLiteral("2.합계금액(재료비+직접노무비+산출경비) * 합계액대비율 중 높은 금액 적용");
}  // namespace

const std::vector<CostAccountVariant>& CostAccountVariants() {
    // A function-local static, so the table is built once, on the first call. Est2 and Est wrap
    // LoadEstStatement in lambdas that fix its secondRate flag, to fit the four-argument loader.
    static const std::vector<CostAccountVariant> variants = {
        {.className = QStringLiteral("Tfrm_CostAccount_2012"),
         .serves = {.kind = Plain, .fromVer = 6.5},
         .policy = PlainPolicy()},
        {.className = QStringLiteral("Tfrm_CostAccount"),
         .serves = {.kind = Plain, .costAccountType = "1"},
         .policy = SingleRatePolicy(),
         .loader = LoadScopeStatement,
         .pageCaption = QStringLiteral("부분별 원가계산"),
         .printLayout = CostReportLayout::Ori,
         .recalcCaption = QString(),
         .ruleLine1 = QString(),
         .ruleLine2 = QString(),
         .view = PartView(),
         .writeGrid = WriteSingleRateGrid,
         .printPartName = false,
         .partList = true,
         .overallPage = true},
        {.className = QStringLiteral("Tfrm_CostAccount_Total"),
         .serves = {.kind = Plain},
         .policy = SingleRatePolicy(),
         .loader = LoadTotalStatement,
         .printLayout = CostReportLayout::Ori,
         .recalcCaption = QString(),
         .ruleLine1 = QString(),
         .ruleLine2 = QString(),
         .view = SingleRateView(),
         .writeGrid = WriteSingleRateGrid,
         .printPartName = false,
         .printTitleSuffix = QStringLiteral("( 총 괄 )")},
        {.className = QStringLiteral("Tfrm_CostAccount_Est2"),
         .serves = {.kind = Assessed, .belowVer = 4},
         .policy = AssessedEst2Policy(),
         .loader = [](auto& db, auto& context, auto& rows,
                      auto& sums) { LoadEstStatement(db, context, rows, sums, false); },
         .printLayout = CostReportLayout::Ori,
         .ruleLine1 = QString(),
         .ruleLine2 = QString(),
         .view = Est2View()},
        {.className = QStringLiteral("Tfrm_CostAccount_Est"),
         .serves = {.kind = Assessed, .exactVer = 4},
         .policy = AssessedEstPolicy(),
         .loader = [](auto& db, auto& context, auto& rows,
                      auto& sums) { LoadEstStatement(db, context, rows, sums, true); },
         .printLayout = CostReportLayout::Ori2,
         .ruleLine1 = QStringLiteral("※ 법정경비 적용 방식 : 1.적용산식 * 최하요율 또는 "),
         .ruleLine2 = kFloorRuleLine2,
         .view = EstView()},
        {.className = QStringLiteral("Tfrm_CostAccount_Est_Ver5"),
         .serves = {.kind = Assessed, .exactVer = 5},
         .policy = AssessedVer5Policy(),
         .ruleLine1 = kFloorRuleLine1,
         .ruleLine2 = kFloorRuleLine2},
        {.className = QStringLiteral("Tfrm_CostAccount_Est_Ver6"),
         .serves = {.kind = Assessed},
         .policy = AssessedVer6Policy(),
         .recalcCaption = QStringLiteral("적용비율로 재계산"),
         .ruleLine1 = kFloorRuleLine1,
         .ruleLine2 = kFloorRuleLine2},
    };
    return variants;
}

}  // namespace tv::costaccount
