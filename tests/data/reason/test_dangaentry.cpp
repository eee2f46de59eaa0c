// The amounts entered into a breakdown row: each within the range of amounts, and the row's total
// too, which is formed from them; the row handed to the store from what the grid shows.
#include "data/reason/DangaEntry.h"
#include "data/u_SysLib.h"

#include <gtest/gtest.h>

using tv::reason::DangaTexts;
using tv::reason::EnterDangaAmount;

namespace {

// The closing sentence of every refusal in these cases, naming the limit an amount must stay
// below; each expected message ends with it.
const QString kBound = QStringLiteral("숫자의 크기는 900,000,000,000,000 미만이어야 합니다.");

// One typed entry: before and after are the four texts the grid shows (three parts, then the total
// at index 3), and k is the part typed into (0, 1 or 2, whose names the refusals give).
struct DangaCase {
    const char* name;
    DangaTexts before;
    int k;
    QString text;
    // Where a refusal is expected, the row's texts must come back unchanged.
    QString refusal;  // empty: taken
    DangaTexts after;
};

class DangaEntry : public ::testing::TestWithParam<DangaCase> {};

TEST_P(DangaEntry, TakesAnAmountWhoseRowTotalStaysInRange) {
    const DangaCase& c = GetParam();
    DangaTexts shown = c.before;
    // Row 2 is passed in, so every refusal names row 2; on success the function rewrites the part
    // it was given and the total in shown.
    const tv::data::EntryResult out = EnterDangaAmount(2, c.k, c.text, shown);
    EXPECT_EQ(out.stored, c.refusal.isEmpty());
    EXPECT_EQ(out.error, c.refusal);
    EXPECT_EQ(shown, c.after);
    // The returned text is the one the grid now shows, formatted with separators, so 1234.5 is
    // shown as 1,234.5.
    if (out.stored) EXPECT_EQ(out.shownText, c.after[c.k]);
}

// Half the limit, so two of these in one row reach the limit exactly.
const QString k450 = QStringLiteral("450,000,000,000,000");

// Traces: 1,000 + 1,234.5 + 30 = 2,264.5; a blank part counts as 0 and stays blank; 450 trillion
// plus 449,999,999,999,999 gives a total just under the limit, but 450 plus 460 trillion gives 910
// trillion and is refused by its total; a part that itself equals the limit is refused and quoted
// as typed; an unreadable text in any cell refuses the entry, even one made into another cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, DangaEntry,
    ::testing::Values(
        DangaCase{"labour_makes_the_total",
                  {"1,000", "", "30", "1,030"},
                  1,
                  "1234.5",
                  {},
                  {"1,000", "1,234.5", "30", "2,264.5"}},
        DangaCase{"blank_is_zero", {"1,000", "5", "", "1,005"}, 1, "", {}, {"1,000", "", "", "1,000"}},
        DangaCase{"parts_up_to_the_bound",
                  {k450, "", "", k450},
                  1,
                  "449999999999999",
                  {},
                  {k450, "449,999,999,999,999", "", "899,999,999,999,999"}},
        DangaCase{"total_past_the_bound",
                  {k450, "", "", k450},
                  1,
                  "460000000000000",
                  QStringLiteral("단가산출서 2행 노무비: 합계 910,000,000,000,000은(는) 범위를 벗어납니다. ") + kBound,
                  {k450, "", "", k450}},
        DangaCase{"part_past_the_bound",
                  {"", "", "", ""},
                  0,
                  "900000000000000",
                  QStringLiteral("단가산출서 2행 재료비: 값 \"900000000000000\"은(는) 범위를 벗어납니다. ") + kBound,
                  {"", "", "", ""}},
        DangaCase{
            "no_number",
            {"1", "", "", "1"},
            2,
            "abc",
            QStringLiteral("단가산출서 2행 경비: 값 \"abc\"은(는) 숫자가 아닙니다. 금액은 숫자로 입력하십시오. ") +
                kBound,
            {"1", "", "", "1"}},
        DangaCase{"another_cell_shows_no_amount",
                  {"Error~!!", "", "", ""},
                  1,
                  "5",
                  QStringLiteral(
                      "단가산출서 2행 재료비: 값 \"Error~!!\"은(는) 숫자가 아닙니다. 금액은 숫자로 입력하십시오. ") +
                      kBound,
                  {"Error~!!", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A figure too large to show is shown as "Error~!!", which the store is never handed as 0.
TEST(DangaEntryRow, AFigureTooLargeToShowIsRefusedNotStoredAsZero) {
    EXPECT_EQ(tv::reason::DangaAmountText(0), QString());
    // A figure of 1e15 is past the limit and is shown as the marker text, not as digits.
    EXPECT_EQ(tv::reason::DangaAmountText(1e15L), QStringLiteral("Error~!!"));
    const DangaTexts shown{"1,234.5", "", "Error~!!", "1,234.5"};
    try {
        // The marker in column 2 must throw and name row 3 and that column.
        tv::reason::DangaRowOf(3, QStringLiteral("합판"), shown, 7);
        ADD_FAILURE() << "taken";
    } catch (const tv::reason::ReasonError& e) {
        EXPECT_TRUE(e.Text().startsWith(QStringLiteral("단가산출서 3행 경비: 값 \"Error~!!\"은(는) 숫자가 아닙니다.")))
            << e.what();
    }
    // A blank part reads as 0, and the last argument is carried into the row as given.
    const tv::reason::DangaRow row =
        tv::reason::DangaRowOf(3, QStringLiteral("합판"), {"1,234.5", "", "0.25", "1,234.75"}, 7);
    EXPECT_EQ(row, (tv::reason::DangaRow{QStringLiteral("합판"), 1234.5, 0, 0.25, 1234.75, 7}));
}

}  // namespace
