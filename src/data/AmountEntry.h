#pragma once
// An amount entered as text into a cell (typed or pasted): taken when it is a number within the
// range of amounts, else refused with the cell named, before anything is stored.
#include <QString>

namespace tv::data {

// Reads `text` entered into the cell named `where` ("단가산출서 2행 재료비", "시공능력평가액"): a
// blank text is 0, a number within the range of amounts (InAmountRange) is itself. Answers the
// refusal, which names the cell, the text and the bound; empty when `value` took the amount.
QString ReadEnteredAmount(const QString& where, const QString& text, long double* value);
// The refusal of an entry into the cell named `where` that makes the sum `sumName` of its row
// leave the range of amounts.
QString SumOutOfRangeText(const QString& where, const QString& sumName, long double sum);

}  // namespace tv::data
