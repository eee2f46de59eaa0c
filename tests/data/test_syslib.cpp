/*
 * Tests the number, text and file helpers of u_SysLib against fixed expectations: reading amounts
 * from text, formatting with decimal masks, the amount range and its refusals, truncating and
 * rounding to whole won, cutting text by its CP949 byte length, removing a folder, finding the
 * per-user data folder and looking up reason titles. Most tests walk a local table of cases under
 * SCOPED_TRACE, so a failure names the input that caused it. U, Touch and EnvGuard only prepare
 * inputs, files and environment. TruncWonByTheSteps restates the truncation rule in plain steps
 * and serves as the reference the sweep test compares against.
 */
#include "data/u_SysLib.h"

#include "platform/text/Cp949.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <string>

namespace {

// The case tables hold UTF-8 literals, Korean among them; fromUtf8 decodes them whole before they
// reach the functions under test.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Creates or truncates the file and writes one byte; the result is true only when both the open
// and the one-byte write succeed, so the ASSERTs around it catch a failed setup.
bool Touch(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    // Whether the variable was set is recorded apart from its value, because qgetenv gives an
    // empty array both for an unset variable and for one set to empty, and the two must be
    // restored differently.
    explicit EnvGuard(const char* name) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
    // Puts the old value back, or unsets the variable if it was absent before the test.
    ~EnvGuard() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Points at the caller's string; every caller passes a literal, which outlives the guard.
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace

// ---- ToFloat / ParseAmount ---------------------------------------------------------------------

TEST(SysLibToFloat, ReadsNumbersAndGivesZeroForAnythingElse) {
    // Expected values are long double and compared exactly, so a reader that went through double
    // would fail on texts such as "0.1".
    struct Case {
        const char* text;
        long double value;
    } cases[] = {
        {"", 0},
        {"1,234.5", 1234.5L},
        {"12,34", 1234},  // commas anywhere are dropped
        {" 12 ", 12},
        {"-1,000", -1000},
        {"+7", 7},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"-2.5e-1", -0.25L},
        {".5", 0.5L},
        {"5.", 5},
        {"0.1", 0.1L},  // read at full extended precision, not through double
        {"1234567890123.4567", 1234567890123.4567L},
        {"abc", 0},
        {"1.2.3", 0},
        {"12abc", 0},
        {"Error~!!", 0},
        {".", 0},
        {"-", 0},
        {"1e", 0},
        {"1e+", 0},
        {"- 5", 0},
        {"1 000", 0},
        {"\t5", 0},
        {"   ", 0},
        {",,,", 0},
        {"inf", 0},
        {"-Infinity", 0},
        {"nan", 0},
        {"0x10", 0},
        {"1e5000", 0},  // out of range
        {"-1e5000", 0},
        {"１２", 0},  // full-width digits
    };
    // Each text must give the same value from ToFloat and ParseAmount. In this table commas are
    // dropped anywhere and plain spaces are trimmed at the ends, while a tab, an inner space, a
    // lone sign or point, an exponent without digits, hex, inf, nan, full-width digits and values
    // past the long double range all read as 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToFloat(U(c.text)), c.value);
        EXPECT_EQ(ParseAmount(U(c.text)), c.value);
    }
}

// ---- FormatNumberText ------------------------------------------------------------------------

TEST(SysLibFormatNumberText, IntegerMaskWithoutPointDecimalMaskWithOne) {
    // Each case pairs an input text with the exact text FormatNumberText must show for it.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"1234567", "1,234,567"},
        {"", ""},
        {"abc", ""},
        {"1.2.3", ""},
        {"0", "0"},
        {"-1,234,567", "-1,234,567"},
        {"1,234.50", "1,234.5"},
        {"12.0", "12"},
        {"-0.5", "-0.5"},
        {"1234.5678912", "1,234.567891"},
        {"1234.9999999", "1,235"},
        {"-0.0000001", "0"},  // never "-0"
        {"1e3", "1,000"},
        {"25e-1", "3"},  // integer mask: halves away from zero
        {"35e-1", "4"},
        {"-25e-1", "-3"},
        {"2.5e0", "2.5"},
    };
    // A text without a point takes the integer mask and one with a point the decimal mask. So
    // "25e-1" shows "3" while "2.5e0" shows "2.5", and "1234.5678912" keeps six decimals as
    // "1,234.567891". Unreadable text shows as empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatNumberText(U(c.text)), U(c.shown));
    }
}

// ---- FormatFloatMask ---------------------------------------------------------------------------

TEST(SysLibFormatFloatMask, MasksRoundOnEighteenDigitsAndDropZeros) {
    // minDecimals and maxDecimals bound the digits after the point, and group turns on thousands
    // separators.
    struct Case {
        const char* mask;
        long double value;
        int minDecimals, maxDecimals;
        bool group;
        const char* shown;
    } cases[] = {
        {"##0", 1234567, 0, 0, false, "1234567"},
        {"##0", 0.5L, 0, 0, false, "1"},  // halves away from zero
        {"##0", 2.5L, 0, 0, false, "3"},
        {"##0", -2.5L, 0, 0, false, "-3"},
        {"##0", -0.4L, 0, 0, false, "0"},  // never "-0"
        {"##0", -0.0L, 0, 0, false, "0"},
        {"##0.0", 1234.25L, 1, 1, false, "1234.3"},
        {"##0.0", 12, 1, 1, false, "12.0"},
        {"##0.0", -0.04L, 1, 1, false, "0.0"},
        {"##0.####", 12345.678L, 0, 4, false, "12345.678"},
        {"##0.####", 7, 0, 4, false, "7"},
        {"##0.####", 0.00005L, 0, 4, false, "0.0001"},
        {"##0.####", -0.00004L, 0, 4, false, "0"},
        {"##0.0######", 1234.5L, 1, 7, false, "1234.5"},
        {"##0.0######", 0.25L, 1, 7, false, "0.25"},
        {"##0.0######", 3, 1, 7, false, "3.0"},
        {"##0.0######", 1.00000001L, 1, 7, false, "1.0"},
        {"##0.0######", 1.23456785L, 1, 7, false, "1.2345679"},
        // The double 0.1 + 0.2 is 0.30000000000000004: its 18 digits round away at 7 places.
        {"##0.0######", 0.1 + 0.2, 1, 7, false, "0.3"},
        {"###,###,###,###,##0", 1234567, 0, 0, true, "1,234,567"},
        {"###,###,###,###,##0", -999.5L, 0, 0, true, "-1,000"},
        {"###,###,###,###,##0", 1e15L, 0, 0, true, "1,000,000,000,000,000"},
        {"###,###,###,###,##0", 123456789012345678.0L, 0, 0, true, "123,456,789,012,345,678"},
        // past 18 significant digits the rest reads as zeros
        {"###,###,###,###,##0", 1234567890123456789.0L, 0, 0, true, "1,234,567,890,123,456,790"},
        {"###,###,###,###,##0.0######", 1234567.125L, 1, 7, true, "1,234,567.125"},
        {"###,###,###,###,##0.0######", -1234567.0625L, 1, 7, true, "-1,234,567.0625"},
        {"###,###,###,###,##0.0######", -0.5L, 1, 7, true, "-0.5"},
        {"###,###,###,###,##0.00", 999999999999.75L, 2, 2, true, "999,999,999,999.75"},
        {"###,###,###,###,##0.0######", -1234567, 1, 7, true, "-1,234,567.0"},
        {"###,###,###,###,##0.0######", 0.00000005L, 1, 7, true, "0.0000001"},
        {"###,###,###,###,##0.0######", -0.00000004L, 1, 7, true, "0.0"},
        {"###,###,###,###,###,##0.######", 12345678901234.56789L, 0, 6, true, "12,345,678,901,234.5679"},
        // counts out of order: negative ones read as 0, minDecimals at most maxDecimals
        {"##0", 2.5L, -1, -3, false, "3"},
        {"##0.00", 1.5L, 5, 2, false, "1.50"},
        {"##0", INFINITY, 0, 0, false, ""},
        {"##0.0", -INFINITY, 1, 1, false, ""},
        {"##0", NAN, 0, 0, false, ""},
    };
    // Example: 1.23456785 with at most 7 decimals shows "1.2345679", while the double 0.1 + 0.2
    // loses its trailing noise and shows "0.3". Infinity and NaN give empty text rather than a
    // number.
    for (const auto& c : cases) {
        // The value is printed as a double at 20 digits, enough to tell neighbouring cases apart
        // in a failure message.
        SCOPED_TRACE(testing::Message() << c.mask << " " << std::setprecision(20) << static_cast<double>(c.value));
        EXPECT_EQ(FormatFloatMask(c.value, c.minDecimals, c.maxDecimals, c.group), U(c.shown));
    }
    // Called with only the decimal bounds, so this case relies on grouping being on by default.
    EXPECT_EQ(FormatFloatMask(1234567.5L, 1, 7), U("1,234,567.5"));  // grouped by default
}

// ---- FormatAmount family ---------------------------------------------------------------------

TEST(SysLibFormatAmount, ValueByVariant) {
    // Each case holds one expected text for every FormatAmount variant, so all four are checked on
    // the same value.
    struct Case {
        long double value;
        const char* amount;
        const char* blank;
        const char* quiet;
        const char* zeroAs;  // zero text "-"
    } cases[] = {
        {0, "0", "", "0", "-"},
        {-0.0L, "0", "", "0", "-"},
        {0.00001L, "0", "0", "0", "-"},
        {0.00004L, "0", "0", "0", "-"},
        {-0.00004L, "0", "0", "0", "-"},
        {0.00005L, "0", "0", "0", "-"},  // fixed point 0.5 -> 0 (halves to even)
        {0.00006L, "0.00006", "0.00006", "0.00006", "0.00006"},
        {0.00025L, "0.00025", "0.00025", "0.00025", "0.00025"},  // 2.5 -> 2, still a fraction
        {1, "1", "1", "1", "1"},
        {2.00004L, "2", "2", "2", "2"},
        {2.00005L, "2", "2", "2", "2"},  // 20000.5 -> 20000
        {2.00015L, "2.00015", "2.00015", "2.00015", "2.00015"},
        {2.99995L, "3", "3", "3", "3"},
        {1.23456789L, "1.234568", "1.234568", "1.234568", "1.234568"},
        {1.2345675L, "1.234568", "1.234568", "1.234568", "1.234568"},  // tie at the 7th decimal
        {-1.2345675L, "-1.234568", "-1.234568", "-1.234568", "-1.234568"},
        {1234.5L, "1,234.5", "1,234.5", "1,234.5", "1,234.5"},
        {-1234.5L, "-1,234.5", "-1,234.5", "-1,234.5", "-1,234.5"},
        {1234567, "1,234,567", "1,234,567", "1,234,567", "1,234,567"},
        {-1234567.00004L, "-1,234,567", "-1,234,567", "-1,234,567", "-1,234,567"},
        {123456789012.345678L, "123,456,789,012.345678", "123,456,789,012.345678", "123,456,789,012.345678",
         "123,456,789,012.345678"},
        // 18 significant digits, so only four decimals remain at this size.
        {12345678901234.56789L, "12,345,678,901,234.5679", "12,345,678,901,234.5679", "12,345,678,901,234.5679",
         "12,345,678,901,234.5679"},
        {922337203685477.5L, "922,337,203,685,477.5", "922,337,203,685,477.5", "922,337,203,685,477.5",
         "922,337,203,685,477.5"},
        {-922337203685477.5L, "-922,337,203,685,477.5", "-922,337,203,685,477.5", "-922,337,203,685,477.5",
         "-922,337,203,685,477.5"},
        // Whole amounts up to the edge of the range, and the first one past it.
        {-899999999999999.0L, "-899,999,999,999,999", "-899,999,999,999,999", "-899,999,999,999,999",
         "-899,999,999,999,999"},
        {900000000000000.0L, "900,000,000,000,000", "900,000,000,000,000", "900,000,000,000,000",
         "900,000,000,000,000"},
        {922337203685477.0L, "922,337,203,685,477", "922,337,203,685,477", "922,337,203,685,477",
         "922,337,203,685,477"},
        {922337203685478.0L, "Error~!!", "", "", "Error~!!"},
        {922337203685477.625L, "Error~!!", "", "", "Error~!!"},  // just past the fixed-point range
        {-922337203685477.625L, "Error~!!", "", "", "Error~!!"},
        // x 10,000 gives 2^63 - 0.5, which rounds (halves to even) to 2^63: out of range too.
        {922337203685477.58075L, "Error~!!", "", "", "Error~!!"},
        {-922337203685477.58075L, "Error~!!", "", "", "Error~!!"},
        {1e15L, "Error~!!", "", "", "Error~!!"},
        {-1e15L, "Error~!!", "", "", "Error~!!"},
        {INFINITY, "Error~!!", "", "", "Error~!!"},
        {NAN, "Error~!!", "", "", "Error~!!"},
    };
    // Blank is empty only for an exact zero of either sign and for values out of range, so 0.00001
    // still shows "0". Quiet is empty only out of range. ZeroAs replaces every value whose
    // fixed-point form is zero: 0.00005 x 10,000 = 0.5 halves to even, giving 0 and "-", while
    // 0.00025 gives 2.5, which halves to 2 and keeps the fraction.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(c.value));
        EXPECT_EQ(FormatAmount(c.value), U(c.amount));
        EXPECT_EQ(FormatAmountBlank(c.value), U(c.blank));
        EXPECT_EQ(FormatAmountQuiet(c.value), U(c.quiet));
        EXPECT_EQ(FormatAmountZeroAs(U("-"), c.value), U(c.zeroAs));
    }
    // kErrorText is the text that FormatAmount and FormatAmountZeroAs show out of range.
    EXPECT_EQ(kErrorText, U("Error~!!"));
}

// What is shown reads back as the amount (the VAT dialog steps through this).
TEST(SysLibFormatAmount, ShownAmountsReadBack) {
    // Each shown amount, commas included, must read back through ToFloat exactly, and adding 1
    // before or after formatting must agree, so the shown text can be stepped and read again.
    for (const long double v : {1234567.0L, -98765.0L, 1234.5L, 0.25L, 999999999999.0L}) {
        SCOPED_TRACE(static_cast<double>(v));
        EXPECT_EQ(ToFloat(FormatAmount(v)), v);
        EXPECT_EQ(ToFloat(FormatAmount(v)) + 1, ToFloat(FormatAmount(v + 1)));
    }
}

// The range of amounts: every value inside it is shown by FormatAmount, nothing outside passes,
// and a number too large for any type is out of range rather than 0.
TEST(SysLibAmountRange, ReadsInRangeNumbersAndRefusesTheRest) {
    // kAmountLimit itself is out of range, so one less is the largest whole amount that must still
    // format and pass the range check with either sign.
    const long double below = kAmountLimit - 1;
    EXPECT_NE(FormatAmount(below), kErrorText);
    EXPECT_NE(FormatAmount(-below), kErrorText);
    EXPECT_TRUE(InAmountRange(below));
    EXPECT_TRUE(InAmountRange(-below));
    // The bound of either sign, a huge finite value, infinity and NaN all fall outside the range.
    for (const long double v : {kAmountLimit, -kAmountLimit, 1e308L, (long double)INFINITY, (long double)NAN})
        EXPECT_FALSE(InAmountRange(v)) << double(v);

    using enum AmountRead;
    // Each case gives a text, the outcome ReadAmountText must report for it and the value it must
    // leave behind.
    const struct {
        QString text;
        AmountRead read;
        long double value;
    } cases[] = {
        {U("1,234.5"), Number, 1234.5L},
        {U(" -1e3 "), Number, -1000},
        {U("899,999,999,999,999"), Number, 899999999999999.0L},
        {U(""), NoNumber, 0},  // no number reads as 0, as ToFloat has it
        {U("abc"), NoNumber, 0},
        {U("inf"), NoNumber, 0},
        {U("-inf"), NoNumber, 0},
        {U("nan"), NoNumber, 0},
        {U("900,000,000,000,000"), OutOfRange, 0},
        {U("-900000000000000"), OutOfRange, 0},
        {U("9.15e14"), OutOfRange, 0},
        {U("1e15"), OutOfRange, 0},
        {U("123456789012345678901234567890"), OutOfRange, 0},
        {U("1e400"), OutOfRange, 0},
        {U("-1e5000"), OutOfRange, 0},
        {QString(5001, u'9'), OutOfRange, 0},
    };
    // The value starts at -1, so a reader that forgets to write it is caught. ReadAmountText tells
    // NoNumber apart from OutOfRange. ReadAmount is true for a number and for no number, false
    // only out of range, and both readers leave 0 in every case but Number. A run of 5001 nines
    // overflows every floating type and must still read as OutOfRange, not as no number.
    for (const auto& c : cases) {
        // Only the first 40 characters go into the trace, because one case is 5001 characters
        // long.
        SCOPED_TRACE(c.text.left(40).toStdString());
        long double value = -1;
        EXPECT_EQ(ReadAmountText(c.text, &value), c.read);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(ReadAmount(c.text, &value), c.read != OutOfRange);
        EXPECT_EQ(value, c.value);
    }
    // The user-facing message states the bound grouped, as the first value not allowed.
    EXPECT_EQ(AmountRangeText(), U("숫자의 크기는 900,000,000,000,000 미만이어야 합니다."));
}

// ---- TruncWon / TruncDecimals ----------------------------------------------------------------

TEST(SysLibTruncWon, RoundsUpOnlyFromEnoughNines) {
    // Each case pairs a value with the whole-won result TruncWon must give for it.
    struct Case {
        long double value;
        long double result;
    } cases[] = {
        // nines from the position of "." in the 15-digit text
        {1234.5L, 1234},
        {1234.9999995L, 1235},
        {1234.999995L, 1234},
        {-1234.999995L, -1235},
        {-2.5L, -2},
        {99.99999999L, 100},
        {12345678901.9995L, 12345678901},
        {12345678901.99995L, 12345678902},  // text "12345678902" has no point, the value has a fraction
        {123456789012345.5L, 123456789012345},
        {1000, 1000},
        {1234.9999999L, 1235},
        // integral values unchanged
        {0, 0},
        {-1000, -1000},
        {-123456789012345.0L, -123456789012345.0L},
        {1e18L, 1e18L},
        // six nines for a positive value, five for a negative one
        {0.9999996L, 1},
        {-0.9999996L, -1},
        {0.999995L, 0},
        {-0.999995L, -1},
        {-0.99998L, 0},
        // ten integer digits leave five nines (four for a negative value)
        {1234567890.999993L, 1234567891},
        {1234567890.99998L, 1234567890},
        {-1234567890.9995L, -1234567891},
        {-1234567890.998L, -1234567890},
        {123456789012345.9375L, 123456789012346},
        {-123456789012345.9375L, -123456789012346},
    };
    // Worked example: 1234.9999995 prints with its point at position 5, so six nines are needed,
    // and 0.9999995 reaches 0.999999, giving 1235. By contrast 1234.999995 falls short and stays
    // 1234. For -1234.999995 the minus sign moves the point to position 6, so five nines suffice
    // and the result is -1235.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(20) << static_cast<double>(c.value));
        const long double r = TruncWon(c.value);
        EXPECT_EQ(r, c.result);
        // A zero result must never carry the negative sign.
        EXPECT_FALSE(std::signbit(r) && r == 0);
    }
    // -0.5 truncates to zero, which must not show as "-0".
    EXPECT_FALSE(std::signbit(TruncWon(-0.5L)));  // no "-0" from a truncated fraction
}

namespace {

// The rule step by step, to check the shortcuts of the routine near their bounds.
long double TruncWonByTheSteps(long double value) {
    // 64 bytes is far more than the 15-digit general form of any long double needs.
    char buf[64];
    // 15 significant digits, the width in which the rule counts the position of the point.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    const std::string text(buf, res.ptr);
    const size_t dot = text.find('.');
    // p is the 1-based position of the point, or one past the end when the text has none. Example:
    // 12345678901.99995 rounds at 15 digits to "12345678902", so p = 12 and n = 4, and 0.99995 >=
    // 0.9999 rounds up.
    const int p = int(dot == std::string::npos ? text.size() + 1 : dot + 1);
    const long double whole = std::trunc(value);
    // Integral values come back unchanged, including those whose 15-digit text is in exponent
    // form, such as 1e18.
    if (value == whole) return value;
    // Six nines at most, fewer as the integer part grows, and one fewer for a negative value
    // because the minus sign takes a place in the text.
    int n = std::min(6, 16 - p) - (value < 0 ? 1 : 0);
    if (n < 1) n = 1;
    // The limit is read through ToFloat from "0." followed by n nines, so the model compares
    // against the same long double value the parser yields.
    const long double limit = ToFloat(U("0.") + QString(n, u'9'));
    // A fraction below the limit truncates toward zero; one at or above it moves one unit away
    // from zero.
    if (std::fabs(value - whole) < limit) return whole;
    return value >= 0 ? whole + 1 : whole - 1;
}

}  // namespace

// The sweep compares TruncWon with the step-by-step model at every integer length from 1 to 16
// digits.
TEST(SysLibTruncWon, AgreesWithTheStepsAcrossMagnitudes) {
    const long double fractions[] = {0.5L,     0.9L,     0.99L,     0.999L,    0.9995L,    0.9999L,
                                     0.99995L, 0.99999L, 0.999995L, 0.999999L, 0.9999995L, 0.99999999L};
    // digits 0 gives top 1, so whole parts 0, 1 and 2 are covered as well.
    for (int digits = 0; digits <= 15; ++digits) {
        const long double top = std::pow(10.0L, digits);
        // Whole parts just below, at and just above each power of ten are where the digit count,
        // and so the number of nines needed, changes; the scaled floor adds one value in between.
        for (const long double whole : {top - 1, top, top + 1, std::floor(top * 1.234567L)}) {
            for (const long double f : fractions) {
                // Both signs are tried, because a negative value needs one nine fewer.
                for (const long double v : {whole + f, -(whole + f)}) {
                    SCOPED_TRACE(testing::Message() << std::setprecision(21) << v);
                    EXPECT_EQ(TruncWon(v), TruncWonByTheSteps(v));
                }
            }
        }
    }
}

// TruncDecimals applies the nine count of positive values to negative ones too. So -2.999995 at 0
// decimals has only five nines against the six required and truncates to -2, while TruncWon,
// needing five for a negative value, gives -3.
TEST(SysLibTruncWon, TruncDecimalsUsesThePositiveRuleOnBothSides) {
    struct Case {
        int decimals;
        long double value;
        long double result;
    } cases[] = {
        {1, 1234.56L, 1234.5L}, {1, -1234.56L, -1234.5L}, {1, 2.99999999L, 3}, {1, -2.99999999L, -3},
        {1, 1234.5L, 1234.5L},  {0, 2.999995L, 2},        {0, -2.999995L, -2},  // TruncWon itself gives -3 here
        {2, 12.345L, 12.34L},   {2, 0.999999999L, 1},     {1, 0, 0},
    };
    // Each case truncates the value at its number of decimals and must give the expected result
    // exactly.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decimals << " " << static_cast<double>(c.value));
        EXPECT_EQ(TruncDecimals(c.decimals, c.value), c.result);
    }
    EXPECT_EQ(TruncWon(-2.999995L), -3);
    // -0.01 at one decimal truncates to zero and must come back without a negative sign.
    EXPECT_FALSE(std::signbit(TruncDecimals(1, -0.01L)));
}

// RoundWon gives what the whole-won mask shows, as a number.
TEST(SysLibRoundWon, HalvesAwayFromZeroAsTheMaskShows) {
    // Halves of both signs, a value just under a half, a negative below a half and large amounts,
    // where rounding away from zero differs from rounding to even.
    const long double cases[] = {0.5L, 1.5L, 2.4999L, 2.5L, -0.5L, -2.5L, -0.4L, 123456789012.5L, 999999999999999.5L};
    for (long double v : cases) {
        SCOPED_TRACE(static_cast<double>(v));
        // Each result must be whole, never -0, and must show through the whole-won mask exactly as
        // the unrounded value does, so the stored number matches what the user sees.
        const long double won = RoundWon(v);
        EXPECT_EQ(won, std::trunc(won));
        EXPECT_FALSE(std::signbit(won) && won == 0);
        EXPECT_EQ(FormatFloatMask(won, 0, 0), FormatFloatMask(v, 0, 0));
    }
    // 200000006 is even, so a half-to-even rule would give 200000006; away from zero it must be
    // 200000007, and the same holds for the negative value.
    EXPECT_EQ(RoundWon(200000006.5L), 200000007);
    EXPECT_EQ(RoundWon(-200000006.5L), -200000007);
}

// ---- CutAnsi / SafeCutLength -----------------------------------------------------------------

TEST(SysLibCut, CutAnsiNeverSplitsADoubleByteCharacter) {
    // count is a length in CP949 bytes, and cut is the expected text after cutting to it.
    struct Case {
        const char* text;
        int count;
        const char* cut;
    } cases[] = {
        {"가나다", 3, "가 "},   // the 3rd byte starts 나
        {"가나다", 4, "가나"},  // right after a whole character
        {"A가나", 2, "A "},
        {"A가나", 3, "A가"},
        {"똠방각하", 3, "똠 "},  // UHC syllables with trail bytes below 0x80
        {"똠방각하", 6, "똠방각"},
        {"햏햏", 1, " "},
        {"漢字abc", 5, "漢字a"},
        {"a😀bc", 3, "a😀b"},  // a character CP949 lacks counts as its one '?'
        {"가나", 0, ""},
        {"가나", -3, ""},
        {"가나", 4, "가나"},  // fits exactly
        {"abc", 10, "abc"},   // shorter than the count: whole
        {"", 5, ""},
    };
    // A Hangul or Hanja character counts two bytes, ASCII one, and a character CP949 lacks one, as
    // its single '?'. When the cut falls inside a two-byte character, that character becomes a
    // space, so "가나다" at 3 bytes gives "가 ". A count of zero or less gives empty text.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.count);
        const QString cut = CutAnsi(U(c.text), c.count);
        EXPECT_EQ(cut, U(c.cut));
        // Only a text at least count bytes long must fill the cut to exactly count bytes; shorter
        // texts come back whole.
        if (c.count > 0 && tv::text::Cp949Length(U(c.text)) >= c.count) {
            EXPECT_EQ(tv::text::Cp949Length(cut), c.count);
        }
    }
}

// Each case gives a text, a byte count and the cut length SafeCutLength must answer.
TEST(SysLibCut, SafeCutLengthByParity) {
    struct Case {
        const char* text;
        int count;
        int length;
    } cases[] = {
        {"가나다라마", 20, -1},                          // 10 bytes
        {"가나다라마", 11, -1}, {"가나다라마", 10, 10},  // exactly count bytes is not shorter
        {"가나다라마", 9, 8},   {"A가나다라", 9, 9},    {"A가나다라b", 10, 10}, {"A가나다라b", 2, 1},
        {"A가나다라b", 3, 3},   {"똠방", 3, 2},         {"abc", 2, 2},          {"", 1, -1},
        {"가", 0, 0},           {"가", -5, -5},
    };
    // -1 means the text is shorter than count bytes; exactly count bytes is not shorter. Otherwise
    // the answer is count, or count - 1 when count would end inside a two-byte character, as
    // "가나다라마" at 9 gives 8. A count of zero or less comes back unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.count);
        EXPECT_EQ(SafeCutLength(U(c.text), c.count), c.length);
    }
}

// Only a null string takes the default; a single space counts as text and is kept.
TEST(SysLibText, TextOrDefault) {
    EXPECT_EQ(TextOrDefault(QString(), U("없음")), U("없음"));
    EXPECT_EQ(TextOrDefault(U(" "), U("없음")), U(" "));
    EXPECT_EQ(TextOrDefault(U("공사"), U("없음")), U("공사"));
}

// ---- RemoveFolder ----------------------------------------------------------------------------

TEST(SysLibRemoveFolder, DeletesFilesThenTheFolder) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = base.filePath("BIDTEMP");
    const QString outside = base.filePath("outside.txt");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(Touch(folder + "/work.bid"));
    ASSERT_TRUE(Touch(folder + "/.hidden"));
    ASSERT_TRUE(Touch(folder + "/readonly.txt"));
    // The file itself is read-only, yet it sits in a writable folder, so it must still be deleted.
    ASSERT_TRUE(QFile::setPermissions(folder + "/readonly.txt", QFile::ReadOwner));
    ASSERT_TRUE(Touch(outside));
    // The symbolic link points to a file outside the folder; removal must delete the link and
    // leave its target.
    ASSERT_TRUE(QFile::link(outside, folder + "/link.txt"));

    // The list starts non-empty to show that RemoveFolder only appends, and adds nothing when
    // everything is removed.
    QStringList errors{U("earlier")};
    // The trailing slash on the path is accepted.
    RemoveFolder(folder + "/", errors);
    EXPECT_EQ(errors, QStringList{U("earlier")});
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(outside));  // a link is removed, not followed
}

TEST(SysLibRemoveFolder, ReportsWhatItCouldNotDo) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = base.filePath("MergeTemp");
    // The folder holds a sub-folder with a file, which RemoveFolder does not descend into.
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    ASSERT_TRUE(Touch(folder + "/a.txt"));
    ASSERT_TRUE(Touch(folder + "/sub/kept.txt"));

    QStringList errors{U("SL-01")};
    RemoveFolder(folder, errors);  // plain files go, the sub-folder keeps it
    // The plain file goes, the sub-folder stays, so the folder cannot be removed and SL-03 is
    // appended after the earlier entry.
    EXPECT_EQ(errors, (QStringList{U("SL-01"), U("SL-03")}));
    EXPECT_FALSE(QFileInfo::exists(folder + "/a.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/sub/kept.txt"));

    errors.clear();
    // A missing folder appends SL-03 and an empty path SL-01, each in call order.
    RemoveFolder(base.filePath("missing"), errors);
    RemoveFolder(QString(), errors);
    EXPECT_EQ(errors, (QStringList{U("SL-03"), U("SL-01")}));
}

// The first file that cannot be deleted stops the routine. As root every file can be deleted,
// so the routine runs as an unprivileged effective user in a sticky folder, where only files
// that user owns can go.
TEST(SysLibRemoveFolder, StopsAtTheFirstFileItCannotDelete) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // The base folder is opened to 0755 so that an effective user other than its owner can pass
    // through it.
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString folder = base.filePath("work");
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) ASSERT_TRUE(Touch(folder + "/" + name));
    QStringList errors{U("kept")};

    // As root, the folder becomes sticky and writable by all, and a.txt and c.txt go to uid 65534.
    // In a sticky folder that user may delete only its own files, so in name order a.txt goes,
    // b.txt fails with SL-02 and stops the routine, and c.txt is never tried.
    if (::geteuid() == 0) {
        const uid_t nobody = 65534;
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder + "/a.txt").constData(), nobody, nobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder + "/c.txt").constData(), nobody, nobody), 0);
        if (::seteuid(nobody) != 0) GTEST_SKIP() << "cannot change the effective user";
        // euidaccess checks against the effective user, so a base folder outside that user's reach
        // leads to a skip after root is restored.
        if (::euidaccess(QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK) != 0) {
            ASSERT_EQ(::seteuid(0), 0);
            GTEST_SKIP() << "the temporary folder is out of an unprivileged user's reach";
        }
        RemoveFolder(folder, errors);
        // Root is restored before the checks, so the temporary folder can still be cleaned up if a
        // check fails.
        ASSERT_EQ(::seteuid(0), 0);
        EXPECT_EQ(errors, (QStringList{U("kept"), U("SL-02")}));
        EXPECT_FALSE(QFileInfo::exists(folder + "/a.txt"));  // deleted before the failure
        EXPECT_TRUE(QFileInfo::exists(folder + "/b.txt"));   // the one it could not delete
        EXPECT_TRUE(QFileInfo::exists(folder + "/c.txt"));   // not tried
        EXPECT_TRUE(QFileInfo::exists(folder));
    } else {
        // Not root: a read-only folder blocks deleting any file in it, so the first file fails
        // with SL-02. Write permission is put back afterwards so QTemporaryDir can remove the
        // folder.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        RemoveFolder(folder, errors);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        EXPECT_EQ(errors, (QStringList{U("kept"), U("SL-02")}));
        EXPECT_TRUE(QFileInfo::exists(folder + "/a.txt"));
        EXPECT_TRUE(QFileInfo::exists(folder));
    }
}

// ---- GetWindowsDir ---------------------------------------------------------------------------

TEST(SysLibGetWindowsDir, PerUserFolderCreatedWhenMissing) {
    // The guards restore HOME and the override variable when the test ends, whatever the test
    // sets.
    EnvGuard homeGuard("HOME");
    EnvGuard tenvoraGuard("TENVORA_HOME");
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());

    // The override variable wins over HOME; the trailing slash is dropped from the answer and the
    // folder is created.
    qputenv("TENVORA_HOME", QFile::encodeName(base.filePath("user/tenvora/")));
    EXPECT_EQ(GetWindowsDir(), base.filePath("user/tenvora"));
    EXPECT_TRUE(QFileInfo(base.filePath("user/tenvora")).isDir());

    // Without the override, the folder lies under HOME at .local/share and is created too.
    qunsetenv("TENVORA_HOME");
    qputenv("HOME", QFile::encodeName(base.filePath("home")));
    EXPECT_EQ(GetWindowsDir(), base.filePath("home/.local/share/tenvora"));
    EXPECT_TRUE(QFileInfo(base.filePath("home/.local/share/tenvora")).isDir());

    // When the override names an existing regular file, no folder can be made there and the answer
    // is empty.
    ASSERT_TRUE(Touch(base.filePath("file")));
    qputenv("TENVORA_HOME", QFile::encodeName(base.filePath("file")));
    EXPECT_EQ(GetWindowsDir(), QString());
}

// ---- reason-paper titles ---------------------------------------------------------------------

TEST(SysLibReasonTitles, IndexInEachList) {
    // index7 and index6 are 1-based positions in the seven-title and six-title lists, with 0 for a
    // title absent from that list.
    struct Case {
        const char* title;
        int index7;
        int index6;
    } cases[] = {
        {"장비조합의 변경에 의한 절감", 1, 1},
        {"효율성 높은 장비대체에 의한 절감", 2, 2},
        {"가설재의 대체에 의한 절감", 3, 3},
        {"소요자재의 저가구매에 의한 절감", 4, 4},
        {"숙련공 투입에 의한 노무비 절감", 5, 0},
        {"실적공사비 적용에 의한 절감", 6, 0},
        {"장비투입에 따른 노무량 변경에 의한 노무비 절감", 0, 5},
        {"기타 특별한 사유에 의한 절감", 7, 6},
        {"기타 특별한 사유에 의한 절감 ", 0, 0},  // the title is not trimmed
        {" 기타 특별한 사유에 의한 절감", 0, 0},
        {"", 0, 0},
    };
    // Titles match exactly, so a leading or trailing space gives 0. Some titles belong to only one
    // list, and the last title is the last entry of both lists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(ReasonTitleIndex7(U(c.title)), c.index7);
        EXPECT_EQ(ReasonTitleIndex6(U(c.title)), c.index6);
    }
    // The list sizes pin the highest index each lookup can return.
    EXPECT_EQ(kReasonTitles7.size(), 7);
    EXPECT_EQ(kReasonTitles6.size(), 6);
}
