#pragma once
// Display texts of bill rows: the number masks, the code labels and the remark rules that the
// bill grid, the same-origin list and the rows of a work type share. The database answers raw
// values; every shown text is made here.
#include "data/BillRow.h"
#include "data/bill/BillVariant.h"
#include "data/u_SysLib.h"

#include <QString>

namespace tv::bill {

// The number masks: the shared FormatFloatMask of the helper unit.
using ::FormatFloatMask;

// A stored value as the hidden grid columns hold it: the shortest text, no separators.
QString PlainNumber(double value);

bool HasFraction(double value);  // the value is not a whole number

QString FormatQty(double qty);                       // "##0" or "##0.0######"
QString FormatPrice(double price, int maxDecimals);  // "##0" or "##0.0" / "##0.0######"
QString FormatCost(double cost);                     // "###,###,###,###,##0"

// "A" 건축, "B" 토목, "C" 설비, "D" 전기, "E" 통신, "F" 조경; any other code unchanged.
QString PartFieldLabel(const QString& partCd);
// Labels of kinds "1" to "5" ("5" as given); empty for any other kind.
QString KindLabel(const QString& kind, const QString& kind5Label);
// The shown assessment work type of an item row: "0" 심사제외, "B" 간접노무비, "C" 경비등합계,
// "D" 일반관리비 (letter case ignored), a number as stored, anything else (missing included)
// 심사제외.
QString WorkTypeLabel(const QString& code);

// A text that reads as a number: blanks, a sign, digits with an optional decimal point and an
// optional exponent.
bool IsNumericText(const QString& text);
// The text reads as a whole number of 0 or more (leading blanks and a sign allowed).
bool ReadsAsWholeNumber(const QString& text, long long* value = nullptr);

// The remark shown for a row. `memoIsNull` tells a missing memo from an empty one.
QString RemarkText(RemarkRule rule, const QString& kind, const QString& memo, bool memoIsNull,
                   const QString& kind5Label);
QString SameOriginRemark(SameOriginMemo rule, const QString& kind, const QString& memo, bool memoIsNull,
                         const QString& kind5Label);

// Two blanks per level below the first before the name (bounded, data/BillRow.h).
using tv::data::IndentedName;

}  // namespace tv::bill
