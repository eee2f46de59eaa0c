#pragma once
#include <QString>

#include <functional>
#include <memory>

// Reading the first sheet of a workbook, .xlsx or .xls (Excel 97 to 2003), cell by cell.
namespace tv::workbook {

// Uncalculated: a formula whose result the file does not hold (written by a program that does
// not calculate); it reads as "" and 0, and a caller that needs the value refuses it.
enum class CellType { Empty, Number, Text, Boolean, Error, Uncalculated };

struct SheetData;

// Loads the first worksheet (by the workbook's sheet order) of a file into memory; the file
// is closed again when Open returns. The kind of file is told by its content, not by its
// name. Formulas are not calculated: a formula cell holds the result that the program which
// saved the file stored with it (a formula without one is Uncalculated). Rows and columns count
// from 0 (cell A1 is row 0, column 0).
class Reader {
public:
    Reader();
    ~Reader();
    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;

    // Answers false, with a message in `error`, for a missing or unreadable file, a file that
    // is no workbook, a damaged or password-protected workbook, or one without a worksheet.
    // A failed Open leaves the reader empty.
    bool Open(const QString& path, QString* error = nullptr);
    // The rows the used range of the sheet may span (from its first row holding a value to its
    // last), for the next Open: the first value beyond ends the reading and Open answers false
    // with RowLimitExceeded() true. Without a limit a sheet may hold all its rows.
    void SetRowLimit(int maxRows);
    bool RowLimitExceeded() const { return rowLimitExceeded_; }
    // Called during the next Opens with the share of the file read so far, 0 to 100, each
    // value once (a caller shows it and may let its event loop run).
    void SetProgress(std::function<void(int percent)> progress) { progress_ = std::move(progress); }
    void Close();
    bool IsOpen() const;

    QString SheetName() const;

    CellType Type(int row, int col) const;
    // A text cell's text; a number as plain decimal text with up to 15 significant digits
    // ("1234.5", "0.25", "-3"); TRUE or FALSE; an error cell's code ("#DIV/0!"); "" for an
    // empty or missing cell.
    QString Text(int row, int col) const;
    // A number cell's value, 1 or 0 for TRUE or FALSE, 0 for any other cell.
    double Number(int row, int col) const;

    // The used range: cells that hold a value (an empty text counts as no value).
    // -1 when the sheet holds none.
    int FirstRow() const;
    int LastRow() const;
    int FirstColumn() const;
    int LastColumn() const;
    int RowCount() const { return LastRow() + 1; }
    int ColumnCount() const { return LastColumn() + 1; }

    // The first Uncalculated cell, row by row, in columns firstCol to lastCol of rows firstRow
    // and below: the message that names it, or "" when there is none.
    QString UncalculatedMessage(int firstRow = 0, int firstCol = 0, int lastCol = 16383) const;

    // "B7" for row 6, column 1.
    static QString CellName(int row, int col);

private:
    std::unique_ptr<SheetData> data_;
    int rowLimit_ = 1048576;
    bool rowLimitExceeded_ = false;
    std::function<void(int)> progress_;
};

}  // namespace tv::workbook
