#include "data/reason/ReasonGeneration.h"

#include "data/u_SysLib.h"

namespace tv::reason {

namespace {

SectionHeadings HeadingsVer5(int n) {
    SectionHeadings h;
    if (n < 1 || n > 6) return h;
    h[0] = QStringLiteral("절감(초과)사유");
    h[1] = QStringLiteral("설계내용");
    h[2] = QStringLiteral("변경내용");
    switch (n) {
        case 1:
            h[3] = QStringLiteral("조합장비 선정사유");
            h[4] = QStringLiteral("변경내용의 현장작업 여건과의 부합성");
            h[5] = QStringLiteral("변경장비 반입에 따른 현장여건 현황");
            break;
        case 2:
            h[3] = QStringLiteral("효율성 높은 장비 선정사유");
            h[4] = QStringLiteral("효율성 높은 장비의 현장작업 여건과의 부합성");
            h[5] = QStringLiteral("효율성 높은 장비의 반입에 따른 현장여건 현황");
            break;
        case 3:
            h[3] = QStringLiteral("대체 가설재선정사유");
            h[4] = QStringLiteral("대체 가설재의 현장작업 여건과의 부합성");
            break;
        case 4:
            h[3] = QStringLiteral("저가구매 현황");
            h[4] = QStringLiteral("저가 구매 자재의 구매내용 및 설계내용과 부합성");
            break;
        case 5:
            h[3] = QStringLiteral("투입장비 선정사유");
            h[4] = QStringLiteral("투입장비의 현장작업 여건과의 부합성");
            h[5] = QStringLiteral("투입장비의 반입에 따른 현장여건 현황");
            break;
        default:
            break;
    }
    return h;
}

}  // namespace

const ReasonGeneration& ReasonGenerationVer5() {
    static const ReasonGeneration g{kReasonTitles6, &ReasonTitleIndex6, &HeadingsVer5, true};
    return g;
}

SectionHeadings HeadingsOf(const ReasonGeneration& generation, const QString& title) {
    return generation.headings(generation.titleIndex(title));
}

}  // namespace tv::reason
