#pragma once
// The cells of one loaded sheet, shared by the .xlsx and .xls readers.
#include "platform/workbook/Reader.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tv::workbook {

inline constexpr int kSheetRows = 1048576;
inline constexpr int kSheetColumns = 16384;

struct CellValue {
    CellType type = CellType::Empty;
    double number = 0;
    QString text;  // Text and Error cells
};

struct SheetData {
    QString name;

    // Stores a cell; a later value for the same cell replaces an earlier one. Cells outside
    // the sheet are the caller's to refuse.
    void Put(int row, int col, CellValue value);
    // Sorts the cells for lookup and computes the used range; call once after the last Put.
    void Finish();

    const CellValue* Find(int row, int col) const;

    int firstRow = -1, lastRow = -1, firstCol = -1, lastCol = -1;

private:
    struct Entry {
        std::uint64_t key;
        std::uint32_t order;
        CellValue value;
    };
    static std::uint64_t Key(int row, int col) { return std::uint64_t(row) * kSheetColumns + std::uint64_t(col); }
    std::vector<Entry> cells_;
};

// Decodes the _xHHHH_ escapes of Office Open XML text (control characters and a literal
// "_x" written as _x005F_x).
QString DecodeOoxmlEscapes(const QString& text);

// Both answer false with a message; `data` is filled only on success.
bool ReadXlsx(const QString& path, SheetData* data, QString* error);
bool ReadXls(const QString& path, SheetData* data, QString* error);

}  // namespace tv::workbook
