// The VAT correction dialog: steps of one won, never further than one won from the computed VAT.
#include "data/u_SysLib.h"
#include "dialogs/u_frm_Revision.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>

namespace {

// This is one sequence of presses on a dialog set to a contract of 1234567890 and a VAT of
// 112233445, together with the VAT and button states expected after it.
struct StepCase {
    const char* name;
    QString presses;   // '+' and '-' in order; a press of a disabled button does nothing
    long double tax;   // expected corrected VAT
    bool plus, minus;  // expected button states
};

// gtest uses this to show a case by its name and presses in failure output.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name << " \"" << c.presses.toStdString() << '"'; }

class RevisionSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(RevisionSteps, StaysWithinOneWonAndMovesTheContractAmountAlong) {
    const StepCase& c = GetParam();
    Tfrm_Revision dlg(nullptr);
    dlg.SetAmounts(1234567890, 112233445);
    // Both buttons start enabled, since the VAT sits at the computed value.
    EXPECT_TRUE(dlg.sbtn_Plus->isEnabled());
    EXPECT_TRUE(dlg.sbtn_Minus->isEnabled());
    // Each '+' or '-' clicks the matching button. Clicking a disabled button does nothing, which
    // is why plusTwice ends the same as plus.
    for (QChar p : c.presses) (p == u'+' ? dlg.sbtn_Plus : dlg.sbtn_Minus)->click();
    EXPECT_EQ(dlg.lbl_NewTax->text(), FormatAmount(c.tax));
    EXPECT_EQ(dlg.lbl_OriTax->text(), QStringLiteral("112,233,445"));
    // The contract amount moves by the same amount as the VAT: one plus press gives 1234567891.
    EXPECT_EQ(dlg.ContractAmount(), 1234567890 + (c.tax - 112233445));
    EXPECT_EQ(dlg.sbtn_Plus->isEnabled(), c.plus);
    EXPECT_EQ(dlg.sbtn_Minus->isEnabled(), c.minus);
}

// One won above the computed VAT disables plus, one below disables minus, and returning to the
// computed value enables both again.
INSTANTIATE_TEST_SUITE_P(Sequences, RevisionSteps,
                         ::testing::Values(StepCase{"none", "", 112233445, true, true},
                                           StepCase{"plus", "+", 112233446, false, true},
                                           StepCase{"plusTwice", "++", 112233446, false, true},
                                           StepCase{"plusMinus", "+-", 112233445, true, true},
                                           StepCase{"minusTwice", "--", 112233444, true, false},
                                           StepCase{"minusPlusPlus", "-++", 112233446, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Revision, ButtonsCloseWithTheirResultAndCaptionsReadAsShown) {
    Tfrm_Revision dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("금액보정"));
    EXPECT_EQ(dlg.sbtn_Plus->text(), QStringLiteral("+1 조정"));
    EXPECT_EQ(dlg.sbtn_Minus->text(), QStringLiteral("-1 조정"));
    EXPECT_EQ(dlg.size(), QSize(306, 179));
    dlg.SetAmounts(1000, 100);
    dlg.show();
    // The plus press before Cancel is kept, so Confirm later reports 101 and a total of 1,001.
    dlg.sbtn_Plus->click();
    dlg.sbtn_Cancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    dlg.show();
    dlg.sbtn_Confirm->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.CorrectedTax(), 101);
    EXPECT_EQ(dlg.lbl_TCost->text(), QStringLiteral("1,001"));
}

TEST(Revision, AFractionalVatStillStopsAtOneWon) {
    Tfrm_Revision dlg(nullptr);
    // A fractional VAT moves one won from 100.1 rather than to whole won: plus gives 101.1, two
    // minus presses give 99.1, and each limit disables its button.
    dlg.SetAmounts(1000.1L, 100.1L);
    dlg.sbtn_Plus->click();
    EXPECT_EQ(dlg.lbl_NewTax->text(), QStringLiteral("101.1"));
    EXPECT_FALSE(dlg.sbtn_Plus->isEnabled());
    dlg.sbtn_Minus->click();
    dlg.sbtn_Minus->click();
    EXPECT_EQ(dlg.lbl_NewTax->text(), QStringLiteral("99.1"));
    EXPECT_FALSE(dlg.sbtn_Minus->isEnabled());
}

}  // namespace
