// An amount entered into a cell: taken within the range of amounts, refused otherwise with the
// cell, the entry and the bound named.
#include "data/AmountEntry.h"
#include "data/u_SysLib.h"

#include <gtest/gtest.h>

namespace {

// Both refusal messages end with this bound, so every refusal states it.
const QString kBound = QStringLiteral("숫자의 크기는 900,000,000,000,000 미만이어야 합니다.");

TEST(AmountEntry, TakesAnAmountAndRefusesTheRestNamingTheCell) {
    // %1 is filled with the entry as typed, after the cell name given to ReadEnteredAmount.
    const QString tooLarge = QStringLiteral("시공능력평가액: 값 \"%1\"은(는) 범위를 벗어납니다. ") + kBound;
    const QString noNumber =
        QStringLiteral("시공능력평가액: 값 \"%1\"은(는) 숫자가 아닙니다. 금액은 숫자로 입력하십시오. ") + kBound;
    const QString thirty = QStringLiteral("123456789012345678901234567890");
    // Empty and blank entries are taken as 0, and thousands separators and exponents are read. The
    // bound is exclusive on both signs: 899,999,999,999,999 is taken, but 900,000,000,000,000 and
    // 9.15e14 are refused. Overflowing text such as 1e400 or thirty digits counts as too large,
    // and inf counts as no number. A 5001-digit entry is quoted as its first 40 characters plus an
    // ellipsis.
    const struct {
        QString text;
        QString refusal;  // empty: taken
        // The value expected afterwards. A refused entry must leave 0, not the untouched starting
        // value.
        long double value;
    } cases[] = {
        {QString(), {}, 0},
        {QStringLiteral("  "), {}, 0},
        {QStringLiteral("899,999,999,999,999"), {}, 899999999999999.0L},
        {QStringLiteral("-899999999999999.5"), {}, -899999999999999.5L},
        {QStringLiteral("1.5e3"), {}, 1500},
        {QStringLiteral("900000000000000"), tooLarge.arg(QStringLiteral("900000000000000")), 0},
        {QStringLiteral("-900,000,000,000,000"), tooLarge.arg(QStringLiteral("-900,000,000,000,000")), 0},
        {QStringLiteral("9.15e14"), tooLarge.arg(QStringLiteral("9.15e14")), 0},
        {QStringLiteral("1e15"), tooLarge.arg(QStringLiteral("1e15")), 0},
        {QStringLiteral("-1e20"), tooLarge.arg(QStringLiteral("-1e20")), 0},
        {QStringLiteral("1.23e29"), tooLarge.arg(QStringLiteral("1.23e29")), 0},
        {QStringLiteral("1e400"), tooLarge.arg(QStringLiteral("1e400")), 0},
        {thirty, tooLarge.arg(thirty), 0},
        {QString(5001, u'9'), tooLarge.arg(QString(40, u'9') + QStringLiteral("…")), 0},
        {QStringLiteral("abc"), noNumber.arg(QStringLiteral("abc")), 0},
        {QStringLiteral("inf"), noNumber.arg(QStringLiteral("inf")), 0},
        {QStringLiteral("Error~!!"), noNumber.arg(QStringLiteral("Error~!!")), 0},
    };
    for (const auto& c : cases) {
        // The trace is cut to 40 characters so the 5001-digit case stays readable.
        SCOPED_TRACE(c.text.left(40).toStdString());
        // Starting at -1 shows that every case writes the value, including the refused ones.
        long double value = -1;
        EXPECT_EQ(tv::data::ReadEnteredAmount(QStringLiteral("시공능력평가액"), c.text, &value), c.refusal);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
