/*
 * Turns text entered into a cell into an amount, or into a refusal that names the cell, the
 * trimmed text and the range of amounts; an empty answer means the value was taken.
 */
#include "data/AmountEntry.h"

#include "data/u_SysLib.h"

namespace tv::data {

QString ReadEnteredAmount(const QString& where, const QString& text, long double* value) {
    *value = 0;
    if (text.trimmed().isEmpty()) return {};
    switch (ReadAmountText(text, value)) {
        case AmountRead::Number:
            return {};
        case AmountRead::OutOfRange:
            return where + QStringLiteral(": 값 \"%1\"은(는) 범위를 벗어납니다. ").arg(QuotedText(text.trimmed())) +
                   AmountRangeText();
        case AmountRead::NoNumber:
            // Text that is not a number breaks out of the switch to the shared message below.
            break;
    }
    return where +
           QStringLiteral(": 값 \"%1\"은(는) 숫자가 아닙니다. 금액은 숫자로 입력하십시오. ")
               .arg(QuotedText(text.trimmed())) +
           AmountRangeText();
}

QString SumOutOfRangeText(const QString& where, const QString& sumName, long double sum) {
    return where + QStringLiteral(": %1 %2은(는) 범위를 벗어납니다. ").arg(sumName, FormatFloatMask(sum, 0, 4)) +
           AmountRangeText();
}

}  // namespace tv::data
