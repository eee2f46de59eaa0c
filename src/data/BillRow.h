#pragma once
// One Bid_Detail row as the bill readers keep it, and the rule that makes an item row's costs
// from its quantity and unit prices.
#include "data/u_SysLib.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <initializer_list>

namespace tv::data {

// The eight amount columns of Bid_Detail: the M L E T unit prices, then the M L E T costs
// (material, labour, expense, total). BillRow::values and BidDetailStore use this order.
inline constexpr int kAmountColumnCount = 8;
inline constexpr const char* kAmountColumns[kAmountColumnCount] = {"BD_MPrice", "BD_LPrice", "BD_EPrice", "BD_TPrice",
                                                                   "BD_MCost",  "BD_LCost",  "BD_ECost",  "BD_TCost"};
enum AmountIndex : int { kMPrice, kLPrice, kEPrice, kTPrice, kMCost, kLCost, kECost, kTCost };
// kAmountColumns as texts; the bill grids name their stored-value columns so too.
inline const std::array<QString, kAmountColumnCount>& AmountColumnNames() {
    static const std::array<QString, kAmountColumnCount> names = [] {
        std::array<QString, kAmountColumnCount> n;
        for (int k = 0; k < kAmountColumnCount; ++k) n[size_t(k)] = QLatin1String(kAmountColumns[k]);
        return n;
    }();
    return names;
}

// ---- levels ----------------------------------------------------------------------------------
// The deepest level a bill row (BD_Level, AD_Level, ID_Level) may have; a bid holding a deeper
// row is refused on opening.
inline constexpr qint64 kMaxBillLevel = 99;
// The name behind two blanks per level below the first, as the bill grids show it; a level
// outside 1 to kMaxBillLevel is indented as the nearer of the two.
inline QString IndentedName(const QString& name, qint64 level) {
    return QString(qsizetype(std::clamp<qint64>(level, 1, kMaxBillLevel) - 1) * 2, u' ') + name;
}

// ---- classes and kinds of bill rows ---------------------------------------------------------
// A class or kind is a code of one character, compared as the database compares its code
// columns (COLLATE NOCASE): an ASCII letter without regard to case, any other character as it
// stands. `code` is the upper-case letter or the digit.
inline bool IsCode(QStringView text, char16_t code) {
    if (text.size() != 1) return false;
    const char16_t c = text.front().unicode();
    return c == code || (c >= u'a' && c <= u'z' && c - (u'a' - u'A') == code);
}

// The class (BD_Class, AD_Class, ID_Class): "G" a group (work-type) row, "S" an item row.
inline bool IsGroupClass(QStringView cls) { return IsCode(cls, u'G'); }
inline bool IsItemClass(QStringView cls) { return IsCode(cls, u'S'); }
inline const QString kGroupClass = QStringLiteral("G");
inline const QString kItemClass = QStringLiteral("S");

// The kind (BD_Kind, AD_Kind, ID_Kind share the codes), tested as a whole one-character text.
enum class RowKind : char16_t {
    Work = u'0',         // ordinary work
    NoPrice = u'1',      // "무대내역"
    GovMaterial = u'2',  // "관급자재내역"
    GovWorkType = u'3',  // "관급자재공종"
    PsWorkType = u'4',   // "미확정 설계 공종(PS)"
    Excluded = u'5',     // "제비율 적용 제외공종"
    Sundry = u'6',       // a sundry-expense row of the cost account
    PsItem = u'7',       // "PS내역"
    Provided = u'8',     // priced like "0"; an incidental row of material provided ("사급")
};
inline bool IsKind(QStringView kind, RowKind k) { return IsCode(kind, char16_t(k)); }
inline QString KindCode(RowKind k) { return QString(QChar(char16_t(k))); }

// A set of kinds; the rules test a kind against it and their SQL lists it, from the one set.
template <std::size_t N>
using KindSet = std::array<RowKind, N>;

template <std::size_t N>
inline bool IsKindIn(const QString& kind, const KindSet<N>& kinds) {
    for (const RowKind k : kinds)
        if (IsKind(kind, k)) return true;
    return false;
}
inline bool IsKindIn(const QString& kind, std::initializer_list<RowKind> kinds) {
    for (const RowKind k : kinds)
        if (IsKind(kind, k)) return true;
    return false;
}

// No price is entered: "1", "2", "3", "4", "7".
inline constexpr KindSet<5> kLockedKinds{RowKind::NoPrice, RowKind::GovMaterial, RowKind::GovWorkType,
                                         RowKind::PsWorkType, RowKind::PsItem};
// Rows the Enter key stops at, and groups whose amounts are their children's sums: "0", "5".
inline constexpr KindSet<2> kEnterTargetKinds{RowKind::Work, RowKind::Excluded};
// Items whose costs follow from their quantity and unit prices: "0", "5", "7", "8".
inline constexpr KindSet<4> kPricedItemKinds{RowKind::Work, RowKind::Excluded, RowKind::PsItem, RowKind::Provided};
// Items whose costs a group's roll-up adds: "0", "7", "8".
inline constexpr KindSet<3> kRolledUpItemKinds{RowKind::Work, RowKind::PsItem, RowKind::Provided};
// The direct costs of a cost statement: "0", "7".
inline constexpr KindSet<2> kDirectCostKinds{RowKind::Work, RowKind::PsItem};
// Items of the bid's own work that a statement totals: "0", "4", "5", "7".
inline constexpr KindSet<4> kStatementItemKinds{RowKind::Work, RowKind::PsWorkType, RowKind::Excluded, RowKind::PsItem};
// Work a statement shows on rows of its own (PS, excluded work): "4", "5".
inline constexpr KindSet<2> kPsAndExcludedKinds{RowKind::PsWorkType, RowKind::Excluded};
// Rows the rates of a cost statement do not apply to: "4", "5", "6".
inline constexpr KindSet<3> kRateExemptKinds{RowKind::PsWorkType, RowKind::Excluded, RowKind::Sundry};
// Material the owner provides: "2", "3".
inline constexpr KindSet<2> kGovKinds{RowKind::GovMaterial, RowKind::GovWorkType};
// A subcontract's provided material: "2", "3", "8".
inline constexpr KindSet<3> kProvidedKinds{RowKind::GovMaterial, RowKind::GovWorkType, RowKind::Provided};
// Rows outside an alternative item's contract amount: "2", "3", "6".
inline constexpr KindSet<3> kOutsideContractKinds{RowKind::GovMaterial, RowKind::GovWorkType, RowKind::Sundry};

inline bool IsSundryKind(const QString& kind) { return IsKind(kind, RowKind::Sundry); }
inline bool IsLockedKind(const QString& kind) { return IsKindIn(kind, kLockedKinds); }
inline bool IsEnterTargetKind(const QString& kind) { return IsKindIn(kind, kEnterTargetKinds); }
inline bool IsRolledUpGroupKind(const QString& kind) { return IsEnterTargetKind(kind); }
inline bool IsPricedItemKind(const QString& kind) { return IsKindIn(kind, kPricedItemKinds); }
// An item row whose costs the program forms from its quantity and unit prices: class "S" and a
// priced kind (the whole-bid recalculation's items).
inline bool IsPricedItem(QStringView cls, const QString& kind) { return IsItemClass(cls) && IsPricedItemKind(kind); }

// Kinds and classes in SQL text: a kind as a literal ('6'), a set as a list for IN (('0', '7')),
// the classes as literals that compare without case whatever collation a file gives its column
// ('S' COLLATE NOCASE). The codes are the program's own, never the user's.
inline QString KindSql(RowKind k) { return QLatin1Char('\'') + KindCode(k) + QLatin1Char('\''); }
template <std::size_t N>
inline QString KindSql(const KindSet<N>& kinds) {
    QString out = QStringLiteral("(");
    for (std::size_t i = 0; i < N; ++i) out += (i ? QStringLiteral(", ") : QString()) + KindSql(kinds[i]);
    return out + QLatin1Char(')');
}
inline const QString kItemClassSql = QStringLiteral("'S' COLLATE NOCASE");
inline const QString kGroupClassSql = QStringLiteral("'G' COLLATE NOCASE");

struct BillRow {
    QString detailCd, bpCd, pCd, cls, kind, sundryPos, acode, name, size, unit, memo;
    qint64 level = 0;
    double qty = 0;
    // BD_SumPQty (an empty one 1), read where a rule needs it.
    double sumPQty = 1;
    std::array<double, kAmountColumnCount> values{};  // in kAmountColumns order
};

// An item row's costs: material, labour and expense each TruncWon(qty * price); the total the
// sum of those three when the split prices were entered, else TruncWon(qty * total price).
// `prices` are M L E T.
inline std::array<long double, 4> ItemCosts(long double qty, const std::array<long double, 4>& prices,
                                            bool splitPrices) {
    std::array<long double, 4> c{TruncWon(qty * prices[0]), TruncWon(qty * prices[1]), TruncWon(qty * prices[2]), 0};
    c[3] = splitPrices ? c[0] + c[1] + c[2] : TruncWon(qty * prices[3]);
    return c;
}

// An item row's unit prices M L E T as the whole-bid recalculation keeps them: the total price
// the sum of the other three when the split prices are entered (the bid's input type), else as
// it stands.
inline std::array<long double, 4> ItemPrices(const std::array<long double, 4>& prices, bool splitPrices) {
    return {prices[0], prices[1], prices[2], splitPrices ? prices[0] + prices[1] + prices[2] : prices[3]};
}

// Whether an alternative item's total cost is the sum of its split costs, as its text import
// prices it: unless it has a total unit price alone.
inline bool AlterItemSplitPrices(const std::array<long double, 4>& prices) {
    return !(prices[0] == 0 && prices[1] == 0 && prices[2] == 0 && prices[3] != 0);
}

}  // namespace tv::data
