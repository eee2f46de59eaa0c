/*
 * Holds one sheet read from an .xlsx or .xls workbook and answers cell queries from it.
 * Reader::Open checks the first 8 bytes and hands the file to ReadXlsx or ReadXls, which fill a
 * SheetData through Put. It then calls Finish, which sorts the cells and removes duplicates; Find
 * relies on that order. SheetData keeps its cells in a flat vector whose key decodes as row = key
 * / kSheetColumns, col = key % kSheetColumns. The limit messages are built here, so Open can
 * recognise the row limit by comparing texts. A failed Open leaves the reader closed.
 */
#include "platform/workbook/Reader.h"

#include "platform/workbook/SheetData.h"

#include "platform/text/FailureWords.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace tv::workbook {

// ---------------------------------------------------------------- SheetData

namespace {

// Empty text counts as empty, so such a cell neither widens the value rows nor survives Finish.
bool IsEmpty(const CellValue& v) { return v.type == CellType::Empty || (v.type == CellType::Text && v.text.isEmpty()); }

}  // namespace

QString Grouped(std::uint64_t n) {
    QLocale c = QLocale::c();
    // QLocale::c() omits group separators by default; clearing the options turns them on, e.g.
    // 1048576 becomes "1,048,576".
    c.setNumberOptions({});
    return c.toString(qulonglong(n));
}

QString SheetData::Put(int row, int col, CellValue value) {
    if (row < 0 || row >= kSheetRows || col < 0 || col >= kSheetColumns)
        return QStringLiteral("시트가 너무 큽니다: 시트가 담는 %1행 %2열 밖에 셀이 있습니다.")
            .arg(Grouped(kSheetRows), Grouped(kSheetColumns));
    const std::uint64_t key = Key(row, col);
    // An empty cell past the last stored one replaces nothing; in a sheet written in order no
    // empty cell is kept.
    if (IsEmpty(value) && (cells_.empty() || key > maxKey_)) return {};
    if (!IsEmpty(value)) {
        // The limit is on the span of rows that hold values, not on their count; e.g. with
        // rowLimit 1000, values in rows 5 and 1005 give 1000 >= 1000 and fail.
        minValueRow_ = minValueRow_ < 0 ? row : std::min(minValueRow_, row);
        maxValueRow_ = std::max(maxValueRow_, row);
        if (maxValueRow_ - minValueRow_ >= rowLimit) return TooManyRows(rowLimit);
    }
    // Duplicate writes and empty cells that overwrite count too, because duplicates are only
    // removed in Finish.
    if (cells_.size() >= cellLimit_)
        return QStringLiteral("시트가 너무 큽니다: 셀이 %1개를 넘습니다.").arg(Grouped(cellLimit_));
    // `order` records the sequence of writes, so Finish can keep the last write of a cell.
    cells_.push_back({key, std::uint32_t(cells_.size()), std::move(value)});
    maxKey_ = std::max(maxKey_, key);
    return {};
}

QString TooManySharedStrings() {
    return QStringLiteral("통합 문서가 너무 큽니다: 서로 다른 텍스트가 %1개를 넘습니다.")
        .arg(Grouped(kMaxSharedStrings));
}

QString SizeText(std::uint64_t n) {
    // An exact multiple of 2^20 is shown in MB, e.g. 64 MiB as "64 MB"; anything else in bytes.
    return n % (1 << 20) == 0 ? QStringLiteral("%1 MB").arg(Grouped(n >> 20))
                              : QStringLiteral("%1바이트").arg(Grouped(n));
}

QString TooMuchText(std::size_t limit) {
    return QStringLiteral("통합 문서가 너무 큽니다: 텍스트가 메모리를 %1 넘게 차지합니다.").arg(SizeText(limit));
}

QString TooManyRows(int limit) {
    return QStringLiteral("시트가 너무 큽니다: 행이 %1개를 넘습니다.").arg(Grouped(std::size_t(limit)));
}

QString TooManyCellEntries(std::size_t limit) {
    return QStringLiteral("시트가 너무 큽니다: 빈 셀을 포함하여 셀이 %1개를 넘게 나열되어 있습니다.")
        .arg(Grouped(limit));
}

void SheetData::Finish() {
    // Sort by cell, the last write of a cell first, and keep that one.
    std::sort(cells_.begin(), cells_.end(),
              [](const Entry& a, const Entry& b) { return a.key != b.key ? a.key < b.key : a.order > b.order; });
    cells_.erase(
        std::unique(cells_.begin(), cells_.end(), [](const Entry& a, const Entry& b) { return a.key == b.key; }),
        cells_.end());
    // After the sort, unique keeps the first entry of each key, which is the last write; removing
    // empties afterwards lets a later empty write clear an earlier value.
    cells_.erase(std::remove_if(cells_.begin(), cells_.end(), [](const Entry& e) { return IsEmpty(e.value); }),
                 cells_.end());
    cells_.shrink_to_fit();
    firstRow = lastRow = firstCol = lastCol = -1;
    for (const Entry& e : cells_) {
        const int row = int(e.key / kSheetColumns);
        const int col = int(e.key % kSheetColumns);
        // Cells are sorted by key, which orders them by row first, so the first and last rows come
        // from the ends; columns need min and max.
        if (firstRow < 0) firstRow = row;
        lastRow = row;
        firstCol = firstCol < 0 ? col : std::min(firstCol, col);
        lastCol = std::max(lastCol, col);
    }
}

const CellValue* SheetData::Find(int row, int col) const {
    if (row < 0 || row >= kSheetRows || col < 0 || col >= kSheetColumns) return nullptr;
    const std::uint64_t key = Key(row, col);
    const auto it =
        std::lower_bound(cells_.begin(), cells_.end(), key, [](const Entry& e, std::uint64_t k) { return e.key < k; });
    return it != cells_.end() && it->key == key ? &it->value : nullptr;
}

QString DecodeOoxmlEscapes(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Decodes _xHHHH_, e.g. "_x000D_" becomes U+000D; a match needs 7 characters, and hex that
        // does not parse is copied through one character at a time.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// ---------------------------------------------------------------- Reader

Reader::Reader() = default;
Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

// Clamped into range, e.g. 0 becomes 1.
void Reader::SetRowLimit(int maxRows) { rowLimit_ = std::clamp(maxRows, 1, kSheetRows); }

bool Reader::Open(const QString& path, QString* error) {
    Close();
    // Reset so that a flag from an earlier failure does not survive this attempt.
    rowLimitExceeded_ = false;
    const auto fail = [error](const QString& message) {
        if (error) *error = message;
        return false;
    };
    QFile file(path);
    if (!QFileInfo(path).isFile()) return fail(QStringLiteral("파일이 없습니다: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("파일을 읽을 수 없습니다: %1\r(%2)").arg(path, tv::text::FileErrorWords(file)));
    // Eight bytes cover both signatures: "PK" (a zip archive, .xlsx) and the OLE compound-file
    // header (.xls).
    const QByteArray head = file.read(8);
    file.close();

    auto data = std::make_unique<SheetData>();
    data->rowLimit = rowLimit_;
    QString message;
    bool ok = false;
    ReadProgress progress(progress_);
    if (head.startsWith("PK")) {
        ok = ReadXlsx(path, data.get(), &message, kMaxSheetCellEntries, kMaxTextBytes, &progress);
    } else if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) {
        ok = ReadXls(path, data.get(), &message, kMaxTextBytes, &progress);
    } else {
        message = QStringLiteral("엑셀 통합 문서(.xlsx 또는 .xls) 파일이 아닙니다.");
    }
    if (!ok) {
        // The row limit is recognised by exact equality with TooManyRows(rowLimit_), so the
        // readers must report it with that exact text.
        rowLimitExceeded_ = message == TooManyRows(rowLimit_);
        return fail(message);
    }
    // Finish runs before the data is published; on failure the partial data is discarded, and the
    // Close above leaves the reader closed.
    data->Finish();
    data_ = std::move(data);
    return true;
}

void Reader::Close() { data_.reset(); }

bool Reader::IsOpen() const { return bool(data_); }

QString Reader::SheetName() const { return data_ ? data_->name : QString(); }

CellType Reader::Type(int row, int col) const {
    const CellValue* v = data_ ? data_->Find(row, col) : nullptr;
    return v ? v->type : CellType::Empty;
}

QString Reader::Text(int row, int col) const {
    const CellValue* v = data_ ? data_->Find(row, col) : nullptr;
    if (!v) return {};
    switch (v->type) {
        case CellType::Empty:
        case CellType::Uncalculated:
            return {};
        case CellType::Number:
            // Zero is special-cased so that -0.0 shows as "0"; 15 significant digits make 0.1+0.2
            // show as "0.3".
            return v->number == 0 ? QStringLiteral("0") : QString::number(v->number, 'g', 15);
        case CellType::Boolean:
            return v->number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case CellType::Text:
        case CellType::Error:
            return v->text;
    }
    return {};
}

double Reader::Number(int row, int col) const {
    const CellValue* v = data_ ? data_->Find(row, col) : nullptr;
    // Text, errors and other types give 0.
    return v && (v->type == CellType::Number || v->type == CellType::Boolean) ? v->number : 0;
}

QString Reader::UncalculatedMessage(int firstRow, int firstCol, int lastCol) const {
    if (!data_) return {};
    const CellValue* found = nullptr;
    int row = -1, col = -1;
    data_->ForEach([&](int r, int c, const CellValue& v) {
        // Keeps the first match ForEach visits; every later cell returns at once. No last-row
        // bound applies.
        if (found || v.type != CellType::Uncalculated || r < firstRow || c < firstCol || c > lastCol) return;
        found = &v;
        row = r;
        col = c;
    });
    if (!found) return {};
    return QStringLiteral(
               "%1 셀의 수식에 계산된 값이 없습니다: 계산을 하지 않는 프로그램으로 저장된 통합 문서입니다. "
               "엑셀에서 열어 저장한 뒤 다시 시도하십시오.")
        .arg(CellName(row, col));
}

QString Reader::CellName(int row, int col) {
    QString letters;
    // Letters in bijective base 26: col 0 gives "A", 25 gives "Z", and 26 gives "AA" (c=27 gives
    // 'A', then c=1 gives 'A' again); row 0 shows as 1.
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// -1 when nothing is open or the sheet holds no value.
int Reader::FirstRow() const { return data_ ? data_->firstRow : -1; }
int Reader::LastRow() const { return data_ ? data_->lastRow : -1; }
int Reader::FirstColumn() const { return data_ ? data_->firstCol : -1; }
int Reader::LastColumn() const { return data_ ? data_->lastCol : -1; }

}  // namespace tv::workbook
