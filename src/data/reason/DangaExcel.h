#pragma once
// The breakdown workbook of a reason paper: the first sheet, headings in row 0, one row per
// breakdown row (text, material, labour, expense, total), every cell a text cell.
#include "data/reason/ReasonStore.h"

#include <QString>
#include <vector>

namespace tv::reason {

// Writes `rows` to an .xlsx file (through a temporary file). False with the reason in `error`.
bool WriteDangaWorkbook(const std::vector<DangaRow>& rows, const QString& path, QString* error = nullptr);

// The rows of a breakdown a workbook may bring: some twenty printed pages.
inline constexpr int kDangaMaxRows = 1000;

// Reads every row of the first sheet after its first used row (the headings): column 0 the
// text, columns 1 to 4 the amounts (a blank cell is 0), the total taken as it stands; no proof.
// Empty rows inside the used range are blank rows. Throws ReasonError when the file is no
// workbook, holds more than kDangaMaxRows rows (refused while it is read), a text is longer than
// its column, or amount cells hold a text that is no number ("inf", "nan") or a number outside the
// range of amounts (naming each such cell), before anything is stored.
std::vector<DangaRow> ReadDangaWorkbook(const QString& path);

}  // namespace tv::reason
