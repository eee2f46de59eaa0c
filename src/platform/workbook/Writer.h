#pragma once
#include <QString>
#include <QtGlobal>

#include <deque>
#include <optional>
#include <vector>

// Writing .xlsx workbooks: sheets, text, number and formula cells, cell formats, merged
// ranges, column widths and row heights. The workbook is built in memory and written by
// Save, through a temporary file that replaces the target only when complete.
namespace tv::workbook {

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };
enum class Border { None, Thin };

// A colour as 0xRRGGBB.
using Rgb = quint32;
inline constexpr Rgb kGrey25 = 0xC0C0C0;  // colour 22 of the Excel 97 palette (25 % grey)

// Number format codes as Excel reads them.
// General for numbers, negatives with a minus sign, zero as an empty cell, text unchanged.
inline constexpr char kGeneralZeroBlank[] = "General;-General;\"\";@";

// The same code with a comma where the second semicolon belongs, as older exports spelt it.
// Taken literally Excel reads three sections, the zero section being "@"; AddFormat writes
// it as kGeneralZeroBlank.
inline constexpr char kGeneralZeroBlankMisspelt[] = "General;-General,\"\";@";

struct CellFormat {
    QString fontName;     // empty: the workbook's default font
    double fontSize = 0;  // points; 0: the default size (11)
    bool bold = false;
    std::optional<Rgb> fontColour;  // none: automatic
    std::optional<Rgb> fillColour;  // solid fill; none: no fill
    Border left = Border::None;
    Border right = Border::None;
    Border top = Border::None;
    Border bottom = Border::None;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    QString numberFormat;  // an Excel format code such as "#,##0"; empty: General

    CellFormat& SetBorders(Border b) {
        left = right = top = bottom = b;
        return *this;
    }
    bool operator==(const CellFormat&) const = default;
};

// One worksheet. Rows and columns count from 0 (row 0, column 0 is cell A1). Format numbers
// are those that Writer::AddFormat answered; 0 is the default format. A later write to the
// same cell replaces the earlier one. A cell outside the sheet (negative, or beyond row
// 1,048,576 or column 16,384), an unknown format number, a text longer than 32,767 characters
// or a number that is not finite makes Save fail with a message naming the cell.
class Sheet {
public:
    const QString& Name() const { return name_; }

    void WriteText(int row, int col, const QString& text, int format = 0);
    void WriteNumber(int row, int col, double value, int format = 0);
    // An empty cell that carries a format (borders, fill).
    void WriteBlank(int row, int col, int format);
    // A formula such as "SUM(C8:C19)" (a leading '=' is allowed). `cachedValue` is the
    // result stored with it, which readers that do not calculate show.
    void WriteFormula(int row, int col, const QString& formula, int format = 0, double cachedValue = 0);
    // Merges the range into one cell holding `text`; every cell of it takes `format`.
    void MergeCells(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text, int format = 0);

    // Width of columns firstCol..lastCol in 1/256 of a character (2048 = 8 characters).
    void SetColumnWidth(int firstCol, int lastCol, int width256);
    // Height of one row in points (340 twips = 17 points).
    void SetRowHeight(int row, double points);
    // Sets the width of each column of the range that holds cells to its longest text
    // (Korean characters count twice, as they are twice as wide), plus one character, at
    // most 255 characters. Merged ranges do not count. Columns without cells keep their width.
    void FitColumnWidths(int firstCol, int lastCol);

private:
    friend class Writer;
    enum class Kind : quint8 { Text, Number, Blank, Formula };
    struct Cell {
        int row;
        int col;
        Kind kind;
        int format;
        double number;
        QString text;
    };
    struct Merge {
        int firstRow, firstCol, lastRow, lastCol;
        QString text;
        int format;
    };
    struct ColumnWidth {
        int firstCol, lastCol;
        int width256;
    };
    struct RowHeight {
        int row;
        double points;
    };

    explicit Sheet(const QString& name) : name_(name) {}
    void Add(Cell cell);
    void Fail(int row, int col, const QString& why);

    QString name_;
    std::vector<Cell> cells_;
    std::vector<Merge> merges_;
    std::vector<ColumnWidth> widths_;
    std::vector<RowHeight> heights_;
    QString error_;  // the first bad write, reported by Save
};

class Writer {
public:
    // An empty workbook: one sheet named "Sheet1" and only the default format 0.
    Writer();

    // Back to an empty workbook as the constructor makes it.
    void Clear();

    // Appends a cell format and answers its number: 1 for the first, then 2, 3, ...
    // Formats belong to the workbook and serve every sheet.
    int AddFormat(const CellFormat& format);
    const CellFormat& Format(int number) const { return formats_.at(number); }
    int FormatCount() const { return int(formats_.size()); }  // the default format included

    // Appends a sheet. An empty name gives "Sheet<n>", n its position from 1. A name is made
    // legal for Excel: the characters []:*?/\ become '_', a leading or trailing apostrophe is
    // dropped, it is cut to 31 characters, and a name that another sheet already has (letter
    // case aside) gets " (2)", " (3)", ... at its end.
    Sheet& AddSheet(const QString& name = {});
    void RenameSheet(int index, const QString& name);
    Sheet& SheetAt(int index) { return sheets_.at(index); }
    const Sheet& SheetAt(int index) const { return sheets_.at(index); }
    int SheetCount() const { return int(sheets_.size()); }

    // Writes the workbook to `path` (an .xlsx file). It is written to a temporary file in the
    // same folder, flushed to disk and renamed over `path`, so an older file of that name is
    // replaced only by a complete workbook and stays as it was on any failure. A symbolic link
    // at `path` is followed; the new file keeps an older file's permissions. Fails, with a
    // message in `error`, when the folder is missing or cannot be written, when `path` is a
    // folder or a file that may not be written, and on any bad cell (see Sheet).
    bool Save(const QString& path, QString* error = nullptr) const;

private:
    QString LegalSheetName(const QString& wanted, int ownIndex) const;

    std::vector<CellFormat> formats_;
    std::deque<Sheet> sheets_;  // a deque keeps references to sheets valid while sheets are added
};

// Tells, without changing anything, whether Save could replace or create the file at `path`:
// the folder exists and takes new files, and a file already there may be written. Answers
// false with a message otherwise.
bool CheckWritable(const QString& path, QString* error = nullptr);

}  // namespace tv::workbook
