#pragma once
// The alternative-bid text file "대안입찰내역_*.txt": two header lines, then one bill row per line
// with its fields separated by TAB (code, -, name, size, unit, quantity, material, labour and
// expense unit price, total unit price), in CP949 or UTF-8.
//
// The import reads and checks the whole file first; only then are the item's rows replaced
// (bill and sundry rows, in one transaction), so that a bad file leaves the item as it was.
#include "data/altinci/AlterBid.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tv::db {
class Connection;
}

namespace tv::altinci {

// Limits of a file: its size, its lines (two header lines besides), the bytes of one line, the
// level of a code (the summary tables list levels 1 to 10) and the characters of a name, size
// or unit (a text column).
inline constexpr qint64 kAlterFileMaxBytes = qint64(64) << 20;
inline constexpr int kAlterMaxRows = 100000;
inline constexpr int kAlterLineMaxBytes = 8192;
inline constexpr int kAlterMaxLevel = 10;
inline constexpr int kAlterTextMax = 255;

// Field n (from 1) of a line split at TAB; a line with fewer fields answers its last one.
QString TabField(const QStringList& fields, int n);
// Doubled quotes become single ones, then one quote at each end is removed where present.
QString Unquote(const QString& text);
// "G" for a code ending with "*", else "S".
QString RowClassOfCode(const QString& code);
// A group code of length L gives (L - 1) div 2, an item code L div 2 + 1.
int LevelOfCode(const QString& code);

// The bill rows of the file's text for item `amCd`, with codes 100, 200, ... in line order,
// amounts and multipliers, before the roll-up. Throws AlterError naming the line for an empty
// text, a line with too few fields (an item line needs all ten, a group line six), a code of
// level 0 or above kAlterMaxLevel, a name, size or unit longer than kAlterTextMax, or a
// quantity or unit price that is no number or out of range. An item line with a total unit price
// and no material, labour or expense price is priced by its total, unless `splitPrices` (the bid's
// InputType is "1"): then it is refused, as its amount would stand in none of the three columns.
std::vector<AlterDetailRow> ParseAlterText(const QString& text, qint64 amCd, bool splitPrices);
// Reads the file (CP949 or UTF-8), parses it and rolls it up. Throws AlterError for a file
// beyond the limits above, in UTF-16, or whose numbers, amounts, multipliers or total leave the
// range of amounts (InAmountRange).
std::vector<AlterDetailRow> ReadAlterTextFile(const QString& path, qint64 amCd, bool splitPrices);
// Replaces every row of the item by `bill` and the fourteen standard sundry rows, in one
// transaction. Throws AlterError when the item does not exist, DbError on a database failure
// (then nothing is changed).
void StoreAlterBill(tv::db::Connection& db, qint64 amCd, const std::vector<AlterDetailRow>& bill);
// ReadAlterTextFile, then StoreAlterBill; answers the number of bill rows stored.
int ImportAlterTextFile(tv::db::Connection& db, const QString& path, qint64 amCd, bool splitPrices);

}  // namespace tv::altinci
