#pragma once
// The cells of one loaded sheet, shared by the .xlsx and .xls readers.
#include "platform/workbook/Reader.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv::workbook {

// The limits of a sheet the readers accept: Excel's own rows and columns, and stored cells
// enough for 200,000 rows of 20 columns.
inline constexpr int kSheetRows = 1048576;
inline constexpr int kSheetColumns = 16384;
inline constexpr std::size_t kMaxSheetCells = 4000000;
// The distinct texts of a workbook's shared-string table.
inline constexpr std::size_t kMaxSharedStrings = 4 * kMaxSheetCells;
// The cell entries (<c> elements) of an .xlsx sheet, empty ones included: bounds the work a
// sheet's part can cause, however well it compresses.
inline constexpr std::size_t kMaxSheetCellEntries = 4 * kMaxSheetCells;

struct CellValue {
    CellType type = CellType::Empty;
    double number = 0;
    QString text;  // Text and Error cells
};

struct SheetData {
    explicit SheetData(std::size_t cellLimit = kMaxSheetCells) : cellLimit_(cellLimit) {}

    QString name;

    // Stores a cell; a later value for the same cell replaces an earlier one. An empty cell (no
    // value, or an empty text) is kept only where it may replace a cell stored before it.
    // Answers the message for a cell outside the sheet or beyond the limit of stored cells,
    // an empty text when the cell is taken.
    QString Put(int row, int col, CellValue value);
    // Sorts the cells for lookup and computes the used range; call once after the last Put.
    void Finish();

    const CellValue* Find(int row, int col) const;

    int firstRow = -1, lastRow = -1, firstCol = -1, lastCol = -1;
    // The rows the used range may span; Put refuses the first value beyond (TooManyRows).
    int rowLimit = kSheetRows;

private:
    struct Entry {
        std::uint64_t key;
        std::uint32_t order;
        CellValue value;
    };
    static std::uint64_t Key(int row, int col) { return std::uint64_t(row) * kSheetColumns + std::uint64_t(col); }
    std::vector<Entry> cells_;
    std::size_t cellLimit_;
    std::uint64_t maxKey_ = 0;  // the highest cell stored so far
    int minValueRow_ = -1, maxValueRow_ = -1;  // rows of the values stored so far
};

// The message for a workbook whose shared-string table holds more than kMaxSharedStrings texts.
QString TooManySharedStrings();
// The message for a sheet whose used range spans more than `limit` rows.
QString TooManyRows(int limit);
// The message for an .xlsx sheet of more than `limit` cell entries.
QString TooManyCellEntries(std::size_t limit);

// Decodes the _xHHHH_ escapes of Office Open XML text (control characters and a literal
// "_x" written as _x005F_x).
QString DecodeOoxmlEscapes(const QString& text);

// Both answer false with a message; `data` is filled only on success.
bool ReadXlsx(const QString& path, SheetData* data, QString* error, std::size_t cellEntryLimit = kMaxSheetCellEntries);
bool ReadXls(const QString& path, SheetData* data, QString* error);

}  // namespace tv::workbook
