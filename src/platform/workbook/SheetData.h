#pragma once
// The cells of one loaded sheet, shared by the .xlsx and .xls readers.
#include "platform/workbook/Reader.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// The texts a workbook may bring into memory: its shared-string table and the cells' own texts,
// each text counted as its UTF-16 characters and kTextOverhead bytes beside them (the text object
// and its allocation).
inline constexpr std::size_t kMaxTextBytes = std::size_t(256) << 20;
inline constexpr std::size_t kTextOverhead = 48;

// Counts the texts a reader keeps against kMaxTextBytes (or a smaller limit for tests).
class TextBudget {
public:
    explicit TextBudget(std::size_t limit = kMaxTextBytes) : left_(limit), limit_(limit) {}
    // Whether a text of `chars` characters would still fit.
    bool Fits(std::size_t chars) const { return chars <= left_ / 2 && kTextOverhead + 2 * chars <= left_; }
    // Whether `count` texts would fit, however short they are.
    bool FitsCount(std::size_t count) const { return count <= left_ / kTextOverhead; }
    // Takes a text of `chars` characters; false, taking nothing, when it does not fit.
    bool Take(std::size_t chars) {
        if (!Fits(chars)) return false;
        left_ -= kTextOverhead + 2 * chars;
        return true;
    }
    std::size_t Limit() const { return limit_; }

private:
    std::size_t left_, limit_;
};

// Tells Reader's progress callback the share of the reading done, each whole percent once.
class ReadProgress {
public:
    explicit ReadProgress(std::function<void(int)> report = {}) : report_(std::move(report)) {}
    // The bytes the whole reading takes; before the first Add.
    void SetTotal(std::uint64_t total) { total_ = total; }
    void Add(std::uint64_t bytes) { To(done_ + bytes); }
    void To(std::uint64_t done) {
        done_ = done;
        if (!report_ || total_ == 0) return;
        const int percent = int(std::min<std::uint64_t>(100, done_ * 100 / total_));
        if (percent == percent_) return;
        percent_ = percent;
        report_(percent);
    }

private:
    std::function<void(int)> report_;
    std::uint64_t total_ = 0, done_ = 0;
    int percent_ = -1;
};

// 4000000 as "4,000,000"; a size as "256 MB" when it is whole megabytes, else in bytes.
QString Grouped(std::uint64_t n);
QString SizeText(std::uint64_t n);

// The message for a workbook whose texts exceed their budget.
QString TooMuchText(std::size_t limit);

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
    // Visits the stored cells row by row, after Finish.
    template <typename Visit>
    void ForEach(const Visit& visit) const {
        for (const Entry& e : cells_) visit(int(e.key / kSheetColumns), int(e.key % kSheetColumns), e.value);
    }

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
    std::uint64_t maxKey_ = 0;                 // the highest cell stored so far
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

// The parts of an .xlsx package: none may hold more than kMaxPartSize bytes unpacked, nor, past
// kRatioFreeSize, more than kMaxPartRatio times its packed size (XML a spreadsheet program
// writes packs from 5 to 25 times). Checked against the sizes the package states before a part
// is read, and against the bytes that arrive while it is read.
inline constexpr std::uint64_t kMaxPartSize = std::uint64_t(256) << 20;
inline constexpr std::uint64_t kMaxPartRatio = 100;
inline constexpr std::uint64_t kRatioFreeSize = std::uint64_t(1) << 20;

// Both answer false with a message; `data` is filled only on success. `progress` hears of the
// bytes read.
bool ReadXlsx(const QString& path, SheetData* data, QString* error, std::size_t cellEntryLimit = kMaxSheetCellEntries,
              std::size_t textLimit = kMaxTextBytes, ReadProgress* progress = nullptr);
bool ReadXls(const QString& path, SheetData* data, QString* error, std::size_t textLimit = kMaxTextBytes,
             ReadProgress* progress = nullptr);

}  // namespace tv::workbook
