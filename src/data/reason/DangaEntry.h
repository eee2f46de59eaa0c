#pragma once
// The amounts entered (typed or pasted) into a breakdown grid, 단가산출서: 재료비, 노무비 and 경비
// of a row, whose 합계 the row shows; and the rows the grid hands the store.
#include "data/EntryResult.h"
#include "data/reason/ReasonStore.h"

#include <array>

namespace tv::reason {

// A row's amounts as the grid shows them: 재료비, 노무비, 경비, 합계.
using DangaTexts = std::array<QString, 4>;

// The caption of amount k of DangaTexts.
QString DangaAmountName(int k);
// An amount as the grid shows it: FormatAmountBlank, but "Error~!!" for a figure too large to
// show, so that it is never taken for 0.
QString DangaAmountText(long double value);

// `text` entered into amount k (0 재료비, 1 노무비, 2 경비) of grid row `row` (counted from 1),
// whose amounts `shown` holds: taken when it is an amount (blank is 0) and the row's 합계 stays
// within the range of amounts; then shownText is the cell's text and `shown` holds it and the new
// 합계. Otherwise refused, naming the cell and the bound, and `shown` stays.
tv::data::EntryResult EnterDangaAmount(int row, int k, const QString& text, DangaTexts& shown);

// The row for the store from what grid row `row` shows; ReasonError naming the cell of an amount
// whose text is no amount within the range (a figure shown as "Error~!!").
DangaRow DangaRowOf(int row, const QString& detail, const DangaTexts& shown, qint64 bpNo);

}  // namespace tv::reason
