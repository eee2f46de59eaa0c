/*
 * Turns what a breakdown grid row shows into checked amounts: EnterDangaAmount checks one typed
 * cell against the row's other two amounts and rewrites the cell and its 합계 together, and
 * DangaRowOf reads all four shown texts back into a DangaRow for the store.
 */
#include "data/reason/DangaEntry.h"

#include "data/AmountEntry.h"
#include "data/u_SysLib.h"

namespace tv::reason {

namespace {

QString CellName(int row, int k) { return QStringLiteral("단가산출서 %1행 ").arg(row) + DangaAmountName(k); }

}  // namespace

QString DangaAmountName(int k) {
    static const char16_t* const kNames[] = {u"재료비", u"노무비", u"경비", u"합계"};
    return QString::fromUtf16(kNames[k]);
}

QString DangaAmountText(long double value) { return value == 0 ? QString() : FormatAmount(value); }

tv::data::EntryResult EnterDangaAmount(int row, int k, const QString& text, DangaTexts& shown) {
    long double value = 0;
    if (QString refused = tv::data::ReadEnteredAmount(CellName(row, k), text, &value); !refused.isEmpty())
        return {false, {}, refused};
    // The 합계 is recomputed from the entry and the other two shown amounts, never from the old 합계:
    // entering 500 as 노무비 beside 1000 and 200 gives 1700.
    long double sum = value;
    for (int j = 0; j < 3; ++j) {
        if (j == k) continue;
        long double other = 0;
        if (QString refused = tv::data::ReadEnteredAmount(CellName(row, j), shown[j], &other); !refused.isEmpty())
            return {false, {}, refused};
        sum += other;
    }
    if (!InAmountRange(sum)) return {false, {}, tv::data::SumOutOfRangeText(CellName(row, k), DangaAmountName(3), sum)};
    // Written only after every read and the range check have passed, so a refusal leaves `shown`
    // untouched.
    shown[k] = DangaAmountText(value);
    shown[3] = DangaAmountText(sum);
    return {true, shown[k], {}};
}

DangaRow DangaRowOf(int row, const QString& detail, const DangaTexts& shown, qint64 bpNo) {
    DangaRow d{.detail = detail, .bpNo = bpNo};
    double* const amounts[] = {&d.mCost, &d.lCost, &d.eCost, &d.tCost};
    for (int k = 0; k < 4; ++k) {
        long double value = 0;
        if (QString refused = tv::data::ReadEnteredAmount(CellName(row, k), shown[k], &value); !refused.isEmpty())
            throw ReasonError(refused);
        *amounts[k] = double(value);
    }
    return d;
}

}  // namespace tv::reason
