// The titles and section headings of the reason papers of both generations.
#include "data/reason/ReasonGeneration.h"

#include <gtest/gtest.h>

using tv::reason::HeadingsOf;
using tv::reason::ReasonGenerationFirst;
using tv::reason::ReasonGenerationVer5;

namespace {

// One title and the six headings HeadingsOf must give for it under one generation. The first three
// are either the three fixed headings or all empty; last supplies the other three.
struct HeadingCase {
    const char* name;
    QString title;
    std::array<QString, 3> last;  // sections 4 to 6; sections 1 to 3 follow from whether any is used
    bool used;
    // The generations are reached through accessor functions, so a pointer to one is stored. It
    // defaults to Ver5, and only the first-generation cases name theirs.
    const tv::reason::ReasonGeneration& (*generation)() = &ReasonGenerationVer5;
};

class Headings : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(Headings, FollowTheTitle) {
    const HeadingCase& c = GetParam();
    // h is indexed from 0 to 5 below, so SectionHeadings holds at least six headings.
    const tv::reason::SectionHeadings h = HeadingsOf(c.generation(), c.title);
    // The first three headings do not depend on which title is chosen, only on whether the
    // generation knows the title. A title it doesn't know leaves all six empty.
    const std::array<QString, 3> first =
        c.used ? std::array<QString, 3>{QStringLiteral("절감(초과)사유"), QStringLiteral("설계내용"),
                                        QStringLiteral("변경내용")}
               : std::array<QString, 3>{};
    // Each index is streamed into the failure message, so a mismatch names its heading.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h[i], first[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h[i + 3], c.last[i]) << i + 3;
}

// Under Ver5, titles 3 and 4 have only two of the last three headings. Title 6 has none of them
// but still the first three. An older title is unknown to Ver5, and so is a title with a leading
// space, so the lookup compares the exact text without trimming. An empty title gives nothing. In
// the first generation, the older title and the two others after title 4 have only the fixed
// headings. The Ver5 title about labour through equipment is unknown there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Headings,
    ::testing::Values(
        HeadingCase{"title1",
                    QStringLiteral("장비조합의 변경에 의한 절감"),
                    {QStringLiteral("조합장비 선정사유"), QStringLiteral("변경내용의 현장작업 여건과의 부합성"),
                     QStringLiteral("변경장비 반입에 따른 현장여건 현황")},
                    true},
        HeadingCase{
            "title2",
            QStringLiteral("효율성 높은 장비대체에 의한 절감"),
            {QStringLiteral("효율성 높은 장비 선정사유"), QStringLiteral("효율성 높은 장비의 현장작업 여건과의 부합성"),
             QStringLiteral("효율성 높은 장비의 반입에 따른 현장여건 현황")},
            true},
        HeadingCase{"title3",
                    QStringLiteral("가설재의 대체에 의한 절감"),
                    {QStringLiteral("대체 가설재선정사유"), QStringLiteral("대체 가설재의 현장작업 여건과의 부합성"),
                     QString()},
                    true},
        HeadingCase{"title4",
                    QStringLiteral("소요자재의 저가구매에 의한 절감"),
                    {QStringLiteral("저가구매 현황"), QStringLiteral("저가 구매 자재의 구매내용 및 설계내용과 부합성"),
                     QString()},
                    true},
        HeadingCase{"title5",
                    QStringLiteral("장비투입에 따른 노무량 변경에 의한 노무비 절감"),
                    {QStringLiteral("투입장비 선정사유"), QStringLiteral("투입장비의 현장작업 여건과의 부합성"),
                     QStringLiteral("투입장비의 반입에 따른 현장여건 현황")},
                    true},
        HeadingCase{"title6", QStringLiteral("기타 특별한 사유에 의한 절감"), {}, true},
        HeadingCase{"older_title", QStringLiteral("숙련공 투입에 의한 노무비 절감"), {}, false},
        HeadingCase{"untrimmed_title", QStringLiteral(" 가설재의 대체에 의한 절감"), {}, false},
        HeadingCase{"empty", QString(), {}, false},
        // The first generation: seven titles, sections 4 to 6 for titles 1 to 4 only.
        HeadingCase{"first_title1",
                    QStringLiteral("장비조합의 변경에 의한 절감"),
                    {QStringLiteral("조합장비 선정사유"), QStringLiteral("변경내용의 현장작업 여건과의 부합성"),
                     QStringLiteral("변경장비 반입에 따른 현장여건 현황")},
                    true,
                    &ReasonGenerationFirst},
        HeadingCase{"first_title4",
                    QStringLiteral("소요자재의 저가구매에 의한 절감"),
                    {QStringLiteral("저가구매 현황"), QStringLiteral("저가 구매 자재의 구매내용 및 설계내용과 부합성"),
                     QString()},
                    true,
                    &ReasonGenerationFirst},
        HeadingCase{"first_title5", QStringLiteral("숙련공 투입에 의한 노무비 절감"), {}, true, &ReasonGenerationFirst},
        HeadingCase{"first_title6", QStringLiteral("실적공사비 적용에 의한 절감"), {}, true, &ReasonGenerationFirst},
        HeadingCase{"first_title7", QStringLiteral("기타 특별한 사유에 의한 절감"), {}, true, &ReasonGenerationFirst},
        HeadingCase{"first_newer_title",
                    QStringLiteral("장비투입에 따른 노무량 변경에 의한 노무비 절감"),
                    {},
                    false,
                    &ReasonGenerationFirst}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
