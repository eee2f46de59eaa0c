/*
 * Keeps a table of text cells for Qt item views and serves them through the QAbstractTableModel
 * interface. Each row packs its cell texts into one QString after a block of end offsets; per-cell
 * colour, bold, alignment and check boxes sit in a per-row vector that exists only while some cell
 * has settings, and merged spans sit in one grid-wide list. Row insertion, removal and column
 * resets raise restructuring_, which makes the setCurrent* calls no-ops, and then call
 * normalizeCurrent to pull the current cell back inside the rows below the fixed ones. Caches held
 * alongside the cells are the findRow hash index, each number column's widest figure and the last
 * find position. Every write that alters the text or the look goes through cellChanged, which
 * stays silent while beginUpdate/endUpdate are nested.
 */
#include "platform/grid/GridModel.h"

#include <QBrush>
#include <QFont>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace tv::grid {

// Per-cell settings, kept only for the cells that have any.
struct GridModel::CellAttrs {
    // The column this entry belongs to; a row's vector is searched linearly for it.
    int col = 0;
    QColor background;
    Qt::Alignment alignment;
    bool bold = false;
    qint8 check = -1;  // -1 no box, 0 clear, 1 ticked
    // An entry with no colour, no alignment, no bold and no box is removed by dropEmptyAttrs.
    bool empty() const { return !background.isValid() && !alignment && !bold && check < 0; }
};

// One row: `buf` holds `n` cell end offsets (32 bits in two QChars each) followed by the cell
// texts back to back. A row never written has n == 0 and reads as empty.
struct GridModel::Row {
    // Example: cells "ab", "", "c" give n = 3, the ends 2, 2, 3 in six QChars, then "abc", so nine
    // QChars in all.
    QString buf;
    // May be below the column count; cells at or past n read as empty in rowText.
    int n = 0;
    // Null while no cell of the row has settings, so a plain row carries only a pointer.
    std::unique_ptr<std::vector<CellAttrs>> attrs;
};

namespace {

// Joins the high and low halves; the QChars 0x0001 and 0x0002 give 0x10002, which is 65538.
inline quint32 endAt(const QChar* d, int c) { return (quint32(d[2 * c].unicode()) << 16) | d[2 * c + 1].unicode(); }

// Splits v into the high 16 bits for the first QChar and the low 16 bits for the second, the
// layout endAt reads.
inline void putEnd(QChar* d, int c, quint32 v) {
    d[2 * c] = QChar(char16_t(v >> 16));
    d[2 * c + 1] = QChar(char16_t(v & 0xFFFF));
}

// A shared default spec that lets column() return a reference for any index; its width of 64 means
// an out-of-range column is not reported hidden.
const ColumnSpec& noColumn() {
    static const ColumnSpec spec;
    return spec;
}

}  // namespace

// ---- packed rows ---------------------------------------------------------------------------

static QStringView rowText(const QString& buf, int n, int c) {
    // The cell starts where cell c-1 ends (0 for cell 0), and the texts start after the 2n offset
    // QChars. With the "ab","","c" row, cell 2 has s = 2 and end 3, which is the view at offset 8
    // of length 1, "c".
    if (c >= n) return {};
    const QChar* d = buf.constData();
    const quint32 s = c ? endAt(d, c - 1) : 0;
    return QStringView(d + 2 * n + s, qsizetype(endAt(d, c) - s));
}

// Gives the row room for `n` cells.
static void widenRow(QString& buf, int& have, int n) {
    // The offset block grows by two QChars per cell, so the texts must move right and a new buffer
    // is built. The new cells take the old total as their end, which makes them empty. Example:
    // have = 2, total = 5, n = 4 gives a buffer of 8 + 5 = 13 QChars.
    if (n <= have) return;
    const QChar* d = buf.constData();
    const quint32 total = have ? endAt(d, have - 1) : 0;
    QString wide;
    wide.resize(2 * qsizetype(n) + total);
    QChar* o = wide.data();
    if (have) std::memcpy(o, d, sizeof(QChar) * 2 * have);
    for (int c = have; c < n; ++c) putEnd(o, c, total);
    if (total) std::memcpy(o + 2 * n, d + 2 * have, sizeof(QChar) * total);
    buf = std::move(wide);
    have = n;
}

// Writes cell c; answers false when it already held the text.
static bool writeRow(QString& buf, int n, int c, QStringView text) {
    // Needs c < n; setCell widens the row first.
    const QChar* cd = buf.constData();
    const qsizetype base = 2 * qsizetype(n);
    const quint32 s = c ? endAt(cd, c - 1) : 0;
    const quint32 e = endAt(cd, c);
    const qsizetype oldLen = e - s;
    // An unchanged text returns early so that no change signal is sent.
    if (oldLen == text.size() && QStringView(cd + base + s, oldLen) == text) return false;
    const qsizetype delta = text.size() - oldLen;
    const qsizetype size = buf.size();
    const qsizetype tail = base + e;
    if (delta > 0) {
        const qsizetype need = size + delta;
        // Reserves half as much again, so repeated growth of the same row does not reallocate on
        // each write.
        if (buf.capacity() < need) buf.reserve(need + need / 2);
        buf.resize(need);
    }
    QChar* d = buf.data();
    // Moves the texts after cell c by delta. When growing, this runs after the resize; when
    // shrinking, it runs before the resize so the tail is still inside the buffer. Example: ends
    // 2,3 ("ab","c") with cell 0 set to "xyz" gives delta 1 and tail 4 + 2 = 6, so "c" moves from
    // 6 to 7.
    if (delta != 0 && size > tail) std::memmove(d + tail + delta, d + tail, sizeof(QChar) * (size - tail));
    if (delta < 0) buf.resize(size + delta);
    if (!text.isEmpty()) std::memcpy(d + base + s, text.data(), sizeof(QChar) * text.size());
    // Every end from cell c on shifts by delta; in the example the ends become 3,4.
    if (delta != 0)
        for (int k = c; k < n; ++k) putEnd(d, k, quint32(qint64(endAt(d, k)) + delta));
    return true;
}

// ---- construction and columns ----------------------------------------------------------------

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) { rows_.resize(2); }

// Defined here, where CellAttrs and Row are complete types, which the unique_ptr and vector
// destructors require.
GridModel::~GridModel() = default;

// Raises restructuring_ so that views reacting to the reset cannot move the current cell. It
// rebuilds the name map, clamps negative widths to 0, empties every row together with its
// settings, and drops the spans and the findRow index. It then writes the headers into row 0
// whatever fixedRows_ is.
void GridModel::setColumns(std::vector<ColumnSpec> columns) {
    restructuring_ = true;
    beginResetModel();
    columns_ = std::move(columns);
    // Combo lists are per column, so they are reset to one empty list per new column.
    comboItems_.assign(columns_.size(), {});
    columnByName_.clear();
    for (int c = 0; c < int(columns_.size()); ++c) {
        if (columns_[c].width < 0) columns_[c].width = 0;
        // When two columns share a name, the first one keeps it.
        if (!columnByName_.contains(columns_[c].name)) columnByName_.insert(columns_[c].name, c);
    }
    // Assigning a fresh Row also drops the row's attrs, so styles and boxes go too.
    for (Row& r : rows_) r = Row{};
    dropKeyIndex();
    spans_.clear();
    // Set to 0 rather than -1, since every cell is now empty and there is nothing to measure.
    widestFigure_.assign(columns_.size(), 0);
    if (!rows_.empty()) {
        Row& head = rows_.front();
        // Widened to all columns at once so that writeRow's precondition c < n holds for each
        // header.
        widenRow(head.buf, head.n, int(columns_.size()));
        for (int c = 0; c < int(columns_.size()); ++c) writeRow(head.buf, head.n, c, columns_[c].header);
    }
    // Forces normalizeCurrent to choose firstSelectableColumn in the new column set.
    curCol_ = -1;
    endResetModel();
    restructuring_ = false;
    // A find-next after new columns finds nothing until a new find-first.
    findActive_ = false;
    normalizeCurrent();
    emit gridLayoutChanged();
}

const ColumnSpec& GridModel::column(int col) const {
    return col >= 0 && col < int(columns_.size()) ? columns_[col] : noColumn();
}

int GridModel::columnIndex(const QString& name) const { return columnByName_.value(name, -1); }

// Negative widths are clamped to 0, which hides the column; the signal is sent only when the width
// changes.
void GridModel::setColumnWidth(int col, int width) {
    if (col < 0 || col >= int(columns_.size())) return;
    width = std::max(width, 0);
    if (columns_[col].width == width) return;
    columns_[col].width = width;
    emit gridLayoutChanged();
}

int GridModel::columnWidth(int col) const { return column(col).width; }

bool GridModel::isHiddenColumn(int col) const { return column(col).width <= 0; }

// Marking the column fixed also keeps it from being current, edited or searched; normalizeCurrent
// moves the current cell off it.
void GridModel::hideColumn(int col) {
    if (col < 0 || col >= int(columns_.size())) return;
    columns_[col].fixed = true;
    columns_[col].width = 0;
    normalizeCurrent();
    emit gridLayoutChanged();
}

void GridModel::setColumnFixed(int col, bool fixed) {
    if (col < 0 || col >= int(columns_.size()) || columns_[col].fixed == fixed) return;
    columns_[col].fixed = fixed;
    normalizeCurrent();
    emit gridLayoutChanged();
}

bool GridModel::isFixedColumn(int col) const {
    // Fixed either by position, being among the first fixedCols_, or by its own flag.
    return col >= 0 && col < int(columns_.size()) && (col < fixedCols_ || columns_[col].fixed);
}

// The isNumberColumn test also guards the cache index, since out-of-range columns read as Text. A
// value of -1 triggers one full scan from row 1. Row 0 is skipped even when the grid has no fixed
// rows.
int GridModel::widestFigure(int col) const {
    if (!isNumberColumn(col)) return 0;
    int& widest = widestFigure_[col];
    if (widest < 0) {
        widest = 0;
        for (int r = 1; r < rowCount(); ++r) {
            const QStringView text = cellView(col, r);
            if (!text.isEmpty()) widest = std::max(widest, measureFigure_ ? measureFigure_(text) : int(text.size()));
        }
    }
    return widest;
}

void GridModel::setFigureMeasure(std::function<int(QStringView text)> measure) {
    measureFigure_ = std::move(measure);
    staleFigures();
}

// Can only raise the cached width, so a narrower figure written over the widest one leaves it
// unchanged. While the cache is stale (-1), the next widestFigure scan covers this text anyway.
void GridModel::noteFigure(int col, QStringView text) {
    int& widest = widestFigure_[col];
    if (widest < 0 || text.isEmpty()) return;
    widest = std::max(widest, measureFigure_ ? measureFigure_(text) : int(text.size()));
}

// Marks each number column for a full rescan at its next widestFigure call.
void GridModel::staleFigures() {
    for (int c = 0; c < columnCount(); ++c)
        if (isNumberColumn(c)) widestFigure_[c] = -1;
}

void GridModel::setComboItems(int col, const QStringList& items) {
    if (col >= 0 && col < int(comboItems_.size())) comboItems_[col] = items;
}

QStringList GridModel::comboItems(int col) const {
    return col >= 0 && col < int(comboItems_.size()) ? comboItems_[col] : QStringList();
}

// ---- rows ----------------------------------------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

// A valid parent gets 0 because the table is flat.
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

// Growing or shrinking goes through insertRows/removeRows at the end, so spans, the current row
// and caches adjust the same way.
void GridModel::setRowCount(int rows) {
    rows = std::max(rows, 0);
    const int have = rowCount();
    if (rows > have) {
        insertRows(have, rows - have);
    } else if (rows < have) {
        removeRows(rows, have - rows);
    }
}

// row may equal rowCount(), which appends. The new rows are empty, so figure widths need no
// update. Row numbers below the insertion shift, so the findRow index is dropped and spans, the
// current row and the last find position move down by count.
bool GridModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || count <= 0 || row < 0 || row > rowCount()) return false;
    restructuring_ = true;
    beginInsertRows({}, row, row + count - 1);
    std::vector<Row> fresh(count);
    rows_.insert(rows_.begin() + row, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    dropKeyIndex();
    for (CellSpan& s : spans_)
        if (s.row >= row) s.row += count;
    if (curRow_ >= row) curRow_ += count;
    endInsertRows();
    restructuring_ = false;
    if (findLast_ && findLast_->row >= row) findLast_->row += count;
    normalizeCurrent();
    // Spans moved, so the layout is announced; without spans nothing the view lays out has
    // changed.
    if (!spans_.empty()) emit gridLayoutChanged();
    return true;
}

// count is clipped to the rows that exist. Removed rows may have held the widest figure, so number
// columns are rescanned later.
bool GridModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || count <= 0 || row < 0 || row >= rowCount()) return false;
    count = std::min(count, rowCount() - row);
    restructuring_ = true;
    beginRemoveRows({}, row, row + count - 1);
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
    dropKeyIndex();
    const bool hadSpans = !spans_.empty();
    // Spans touching the removed range at all are dropped. Example: row 3, count 2 removes rows
    // 3..4, and a span at row 2 with rowSpan 2 covers 3 and is dropped.
    std::erase_if(spans_, [&](const CellSpan& s) { return s.row < row + count && s.row + s.rowSpan > row; });
    for (CellSpan& s : spans_)
        if (s.row >= row + count) s.row -= count;
    // In the same example, current row 6 becomes 4 and current row 4 becomes 3. If that row is now
    // past the end, normalizeCurrent clamps it.
    if (curRow_ >= row + count) {
        curRow_ -= count;
    } else if (curRow_ >= row) {
        curRow_ = row;  // the row that takes the removed one's place
    }
    endRemoveRows();
    restructuring_ = false;
    staleFigures();
    // A match at or below the removed rows is forgotten, so the next findNext starts from the
    // first cell.
    if (findLast_ && findLast_->row >= row) findLast_.reset();
    normalizeCurrent();
    if (hadSpans) emit gridLayoutChanged();
    return true;
}

// The range is clamped to the grid. Only texts are emptied and attrs stay, and one dataChanged
// covers the whole range.
void GridModel::clearRows(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first > last) return;
    for (int r = first; r <= last; ++r) {
        rows_[r].buf = QString();
        rows_[r].n = 0;
    }
    dropKeyIndex();
    staleFigures();
    if (updateDepth_ == 0 && !columns_.empty()) emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

// findRow starts at fixedRows_, so the index built for the old count is dropped.
void GridModel::setFixedRows(int rows) {
    rows = std::max(rows, 0);
    if (rows == fixedRows_) return;
    fixedRows_ = rows;
    dropKeyIndex();
    normalizeCurrent();
    emit gridLayoutChanged();
}

void GridModel::setFixedColumns(int cols) {
    cols = std::max(cols, 0);
    if (cols == fixedCols_) return;
    fixedCols_ = cols;
    normalizeCurrent();
    emit gridLayoutChanged();
}

// ---- cells ---------------------------------------------------------------------------------

bool GridModel::validCell(int col, int row) const {
    return col >= 0 && col < int(columns_.size()) && row >= 0 && row < int(rows_.size());
}

// An unknown name reads kMissingColumnText, so a missing column is not mistaken for an empty cell.
QString GridModel::cell(const QString& column, int row) const {
    const int col = columnIndex(column);
    if (col < 0) return kMissingColumnText;
    return cell(col, row);
}

void GridModel::setCell(const QString& column, int row, const QString& text) {
    const int col = columnIndex(column);
    if (col < 0) {
        qWarning("GridModel: no column %s", qPrintable(column));
        return;
    }
    setCell(col, row, text);
}

// Points into the row buffer, which the next write to this row may reallocate or move.
QStringView GridModel::cellView(int col, int row) const {
    if (!validCell(col, row)) return {};
    const Row& r = rows_[row];
    return rowText(r.buf, r.n, col);
}

QString GridModel::cell(int col, int row) const { return cellView(col, row).toString(); }

QString GridModel::shownCell(int col, int row) const { return ShownCut(cellView(col, row)); }

// A text within the line bound is also within the text bound, so it returns whole. Otherwise only
// the first kShownTextMax characters are kept, and each of their lines is cut to kShownLineMax.
// Example: one line of 5000 characters yields its first 1024.
QString ShownCut(QStringView text) {
    if (text.size() <= kShownLineMax) return text.toString();
    text = text.left(kShownTextMax);
    QString out;
    out.reserve(text.size());
    for (qsizetype from = 0;;) {
        const qsizetype end = text.indexOf(u'\n', from);
        out += text.mid(from, (end < 0 ? text.size() : end) - from).left(kShownLineMax);
        if (end < 0) break;
        out += u'\n';
        from = end + 1;
    }
    return out;
}

// An empty text into a cell past the row's packed cells returns at once, so a never-written row
// stays without a buffer.
void GridModel::setCell(int col, int row, const QString& text) {
    if (!validCell(col, row)) return;
    Row& r = rows_[row];
    if (r.n <= col) {
        if (text.isEmpty()) return;
        widenRow(r.buf, r.n, int(columns_.size()));
    }
    if (!writeRow(r.buf, r.n, col, text)) return;
    // The findRow index is dropped only when it covers this column.
    if (col == keyCol_) dropKeyIndex();
    // Row 0 is left out of the figure width, as in widestFigure.
    if (row > 0 && columns_[col].kind == ColumnKind::Number) noteFigure(col, text);
    cellChanged(col, row);
}

// Collects a view of every cell, with the new texts in place of the old, and packs them into a new
// buffer in one pass. The old buffer is replaced only after the copy, so the views into it stay
// valid until then. A row with no texts that is given only empty ones finds nothing changed and
// stays unpacked.
void GridModel::setCells(int row, const int* cols, const QString* texts, int count) {
    if (row < 0 || row >= int(rows_.size())) return;
    Row& r = rows_[row];
    const int n = int(columns_.size());
    // The row's texts, the new ones in place of the old.
    QVarLengthArray<QStringView, 64> cells(n);
    for (int c = 0; c < n; ++c) cells[c] = rowText(r.buf, r.n, c);
    QVarLengthArray<int, 64> changed;
    for (int k = 0; k < count; ++k) {
        const int c = cols[k];
        if (c < 0 || c >= n || cells[c] == QStringView(texts[k])) continue;
        cells[c] = texts[k];
        changed.append(c);
    }
    if (changed.isEmpty()) return;
    qsizetype total = 0;
    for (const QStringView t : cells) total += t.size();
    // Uninitialized is enough because the loop writes every offset and every text, which fill
    // exactly 2n + total QChars.
    QString buf(2 * qsizetype(n) + total, Qt::Uninitialized);
    QChar* d = buf.data();
    quint32 end = 0;
    for (int c = 0; c < n; ++c) {
        if (!cells[c].isEmpty()) std::memcpy(d + 2 * n + end, cells[c].data(), sizeof(QChar) * cells[c].size());
        end += quint32(cells[c].size());
        putEnd(d, c, end);
    }
    r.buf = std::move(buf);
    r.n = n;
    for (const int c : changed) {
        if (c == keyCol_) dropKeyIndex();
        // cells[c] here points into the caller's texts[k], not into the replaced buffer.
        if (row > 0 && columns_[c].kind == ColumnKind::Number) noteFigure(c, cells[c]);
        cellChanged(c, row);
    }
}

// Indexes the column on first use, or when another column was indexed, by mapping each text hash
// to its first row.
int GridModel::findRow(int col, QStringView text) const {
    if (col < 0 || col >= int(columns_.size())) return -1;
    const int from = std::max(fixedRows_, 0);
    if (col != keyCol_) {
        keyRows_.clear();
        keyRows_.reserve(qsizetype(rows_.size()));
        // Rows are inserted bottom up so that QHash::insert's overwrite leaves the lowest row.
        // Example: rows 1..3 reading "a","b","a" map the hash of "a" to row 1.
        for (int r = int(rows_.size()) - 1; r >= from; --r) keyRows_.insert(qHash(cellView(col, r)), r);
        keyCol_ = col;
    }
    const auto it = keyRows_.constFind(qHash(text));
    if (it == keyRows_.cend()) return -1;
    // A different text at the indexed row means a hash collision. Any row with an equal text has
    // the same hash and so lies after that first row, which makes the scan from there complete.
    if (cellView(col, *it) == text) return *it;
    // Another text of the same hash comes first: scan from that row on.
    for (int r = *it + 1; r < int(rows_.size()); ++r)
        if (cellView(col, r) == text) return r;
    return -1;
}

void GridModel::dropKeyIndex() const {
    keyCol_ = -1;
    keyRows_.clear();
}

// Calls nest; only the outermost endUpdate ends the quiet period.
void GridModel::beginUpdate() { ++updateDepth_; }

void GridModel::endUpdate() {
    // An extra endUpdate at depth 0 is ignored.
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    // Trims buffers left with more than 16 spare QChars by writeRow's growth reserve.
    for (Row& r : rows_)
        if (r.buf.capacity() - r.buf.size() > 16) r.buf.squeeze();
    // One dataChanged over the whole grid replaces the per-cell signals held back during the
    // update.
    if (!rows_.empty() && !columns_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::cellChanged(int col, int row) {
    if (updateDepth_ == 0) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }
}

// ---- looks ---------------------------------------------------------------------------------

GridModel::CellAttrs* GridModel::attrs(int col, int row, bool create) {
    // A linear search of the row's entries. With create, a missing vector or entry is added. The
    // returned pointer is invalidated by a later push_back or erase on the same row.
    if (!validCell(col, row)) return nullptr;
    Row& r = rows_[row];
    if (!r.attrs) {
        if (!create) return nullptr;
        r.attrs = std::make_unique<std::vector<CellAttrs>>();
    }
    for (CellAttrs& a : *r.attrs)
        if (a.col == col) return &a;
    if (!create) return nullptr;
    r.attrs->push_back(CellAttrs{});
    r.attrs->back().col = col;
    return &r.attrs->back();
}

// Never creates an entry, so reading the look of a plain cell allocates nothing.
const GridModel::CellAttrs* GridModel::attrs(int col, int row) const {
    if (!validCell(col, row) || !rows_[row].attrs) return nullptr;
    for (const CellAttrs& a : *rows_[row].attrs)
        if (a.col == col) return &a;
    return nullptr;
}

// Runs after a setting is cleared; it removes the cell's entry if nothing is left in it, and frees
// the vector when no entry remains.
void GridModel::dropEmptyAttrs(int col, int row) {
    Row& r = rows_[row];
    if (!r.attrs) return;
    std::erase_if(*r.attrs, [col](const CellAttrs& a) { return a.col == col && a.empty(); });
    if (r.attrs->empty()) r.attrs.reset();
}

// An entry is created only for a valid colour, so clearing a cell with no entry does nothing.
void GridModel::setCellColor(int col, int row, const QColor& color) {
    CellAttrs* a = attrs(col, row, color.isValid());
    if (!a || a->background == color) return;
    a->background = color;
    dropEmptyAttrs(col, row);
    cellChanged(col, row);
}

void GridModel::setCellBold(int col, int row, bool bold) {
    CellAttrs* a = attrs(col, row, bold);
    if (!a || a->bold == bold) return;
    a->bold = bold;
    dropEmptyAttrs(col, row);
    cellChanged(col, row);
}

void GridModel::setCellAlignment(int col, int row, Qt::Alignment alignment) {
    CellAttrs* a = attrs(col, row, alignment != Qt::Alignment());
    if (!a || a->alignment == alignment) return;
    a->alignment = alignment;
    dropEmptyAttrs(col, row);
    cellChanged(col, row);
}

// Only row 0 is repainted.
void GridModel::setHeaderAlignment(Qt::Alignment alignment) {
    headerAlignment_ = alignment;
    if (updateDepth_ == 0 && !rows_.empty() && !columns_.empty())
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
}

// Layers in order: the column's colour and alignment (the header alignment on a heading row), then
// the cell's own settings, then onRowStyle (bold only adds, colours replace), then onCellStyle.
// Missing alignment parts default last.
CellStyle GridModel::cellStyle(int col, int row) const {
    CellStyle s;
    if (!validCell(col, row)) return s;
    const ColumnSpec& spec = columns_[col];
    s.background = spec.color;
    // Row 0 counts as a heading only while there are fixed rows; hooks are never run for it.
    const bool heading = row == 0 && fixedRows_ > 0;
    s.alignment = heading ? headerAlignment_ : spec.alignment;
    if (const CellAttrs* a = attrs(col, row)) {
        if (a->background.isValid()) s.background = a->background;
        if (a->alignment) s.alignment = a->alignment;
        s.bold = a->bold;
    }
    if (!heading && onRowStyle) {
        RowStyle r;
        onRowStyle(row, r);
        if (r.bold) s.bold = true;
        if (r.background.isValid()) s.background = r.background;
        if (r.fontColor.isValid()) s.fontColor = r.fontColor;
    }
    if (!heading && onCellStyle) onCellStyle(col, row, s);
    // Example: a cell set to AlignRight alone gets AlignVCenter added; an empty alignment becomes
    // AlignLeft | AlignVCenter.
    if (!(s.alignment & Qt::AlignHorizontal_Mask)) s.alignment |= Qt::AlignLeft;
    if (!(s.alignment & Qt::AlignVertical_Mask)) s.alignment |= Qt::AlignVCenter;
    return s;
}

// One 0 or 1 per row; row 0 stays 0 when it is a heading, matching cellStyle.
std::vector<char> GridModel::rowFaces() const {
    std::vector<char> faces;
    if (!onRowStyle) return faces;
    faces.assign(rows_.size(), 0);
    for (int r = fixedRows_ > 0 ? 1 : 0; r < int(rows_.size()); ++r) {
        RowStyle s;
        onRowStyle(r, s);
        faces[r] = s.bold;
    }
    return faces;
}

bool GridModel::isBold(int col, int row, bool rowBold) const {
    // onCellStyle may change bold, so the full style is built. Otherwise the row's face or the
    // cell's own bold decides it without calling onRowStyle again.
    if (onCellStyle) return cellStyle(col, row).bold;
    if (rowBold) return true;
    const CellAttrs* a = attrs(col, row);
    return a && a->bold;
}

// ---- check boxes ---------------------------------------------------------------------------

void GridModel::setCheckBox(int col, int row, bool checked) {
    // Always creates an entry; qint8(checked) stores 0 or 1. The entry then holds a box, so it is
    // never empty and is not dropped.
    CellAttrs* a = attrs(col, row, true);
    if (!a || a->check == qint8(checked)) return;
    a->check = qint8(checked);
    cellChanged(col, row);
}

// After the box goes, an entry with no other setting is freed.
void GridModel::removeCheckBox(int col, int row) {
    CellAttrs* a = attrs(col, row, false);
    if (!a || a->check < 0) return;
    a->check = -1;
    dropEmptyAttrs(col, row);
    cellChanged(col, row);
}

bool GridModel::hasCheckBox(int col, int row) const {
    const CellAttrs* a = attrs(col, row);
    return a && a->check >= 0;
}

bool GridModel::isChecked(int col, int row) const {
    const CellAttrs* a = attrs(col, row);
    return a && a->check > 0;
}

// ---- merged cells --------------------------------------------------------------------------

void GridModel::mergeCells(int col, int row, int colSpan, int rowSpan) {
    // The span is clipped to the grid, and every span overlapping the new area is removed. A 1x1
    // request therefore only splits. Example: merging (1,1,2,2) and then (2,2,1,1) leaves no span.
    if (!validCell(col, row) || colSpan < 1 || rowSpan < 1) return;
    colSpan = std::min(colSpan, columnCount() - col);
    rowSpan = std::min(rowSpan, rowCount() - row);
    std::erase_if(spans_, [&](const CellSpan& s) {
        return s.col < col + colSpan && col < s.col + s.colSpan && s.row < row + rowSpan && row < s.row + s.rowSpan;
    });
    if (colSpan > 1 || rowSpan > 1) spans_.push_back({col, row, colSpan, rowSpan});
    emit gridLayoutChanged();
}

void GridModel::splitAllCells() {
    if (spans_.empty()) return;
    spans_.clear();
    emit gridLayoutChanged();
}

// Spans never overlap after mergeCells, so the first match is the only one.
const CellSpan* GridModel::spanAt(int col, int row) const {
    for (const CellSpan& s : spans_)
        if (col >= s.col && col < s.col + s.colSpan && row >= s.row && row < s.row + s.rowSpan) return &s;
    return nullptr;
}

// ---- current cell --------------------------------------------------------------------------

int GridModel::firstSelectableColumn() const {
    // Returns the first non-fixed visible column, else the first non-fixed hidden one, else -1.
    // hideColumn marks a column fixed, so only a width set to 0 leaves a hidden column selectable.
    int fallback = -1;
    for (int c = 0; c < columnCount(); ++c) {
        if (isFixedColumn(c)) continue;
        if (!isHiddenColumn(c)) return c;
        if (fallback < 0) fallback = c;
    }
    return fallback;
}

// Pulls the row into fixedRows_..rowCount()-1, or sets -1 when no row lies below the fixed ones.
// Example: fixedRows_ 1 with one row gives -1; row 0 with three rows gives 1. It emits
// currentCellChanged even when nothing moved, and never runs onRowChanging.
void GridModel::normalizeCurrent() {
    int r = curRow_;
    if (rowCount() <= fixedRows_) {
        r = -1;
    } else if (r < fixedRows_) {
        r = fixedRows_;
    } else if (r >= rowCount()) {
        r = rowCount() - 1;
    }
    int c = curCol_;
    if (c < 0 || c >= columnCount() || isFixedColumn(c)) c = firstSelectableColumn();
    curRow_ = r;
    curCol_ = c;
    emit currentCellChanged(c, r);
}

// Ignored while the rows are restructured. The signal goes out before onRowChanging, whose old row
// may be -1.
void GridModel::setCurrentRow(int row) {
    if (restructuring_ || row == curRow_ || row < fixedRows_ || row >= rowCount()) return;
    const int old = curRow_;
    curRow_ = row;
    emit currentCellChanged(curCol_, curRow_);
    if (onRowChanging) onRowChanging(old, row);
}

void GridModel::setCurrentColumn(int col) {
    if (restructuring_ || col == curCol_ || col < 0 || col >= columnCount() || isFixedColumn(col)) return;
    curCol_ = col;
    emit currentCellChanged(curCol_, curRow_);
}

// When the row stays put, only the column moves. Otherwise the column is set quietly, so the row
// move sends one signal carrying both.
void GridModel::setCurrentCell(int col, int row) {
    if (restructuring_) return;
    const bool rowMoves = row != curRow_ && row >= fixedRows_ && row < rowCount();
    if (!rowMoves) {
        setCurrentColumn(col);
        return;
    }
    if (col != curCol_ && col >= 0 && col < columnCount() && !isFixedColumn(col)) curCol_ = col;
    setCurrentRow(row);
}

// ---- input ---------------------------------------------------------------------------------

bool GridModel::canEdit(int col, int row) const {
    // Heading rows, fixed columns, read-only and check columns are refused before onCanEdit is
    // asked.
    if (!validCell(col, row) || row < fixedRows_ || isFixedColumn(col)) return false;
    const ColumnSpec& spec = columns_[col];
    if (!spec.editable || spec.kind == ColumnKind::Check) return false;
    return !onCanEdit || onCanEdit(col, row);
}

// The hook may rewrite what the editor starts with; the cell itself is unchanged.
QString GridModel::editText(int col, int row) const {
    QString text = cell(col, row);
    if (onGetEditText && validCell(col, row)) onGetEditText(col, row, text);
    return text;
}

// The unchanged test runs before onValidate, so the hook never sees an entry equal to the cell.
// The copy lets the hook change the text that is finally written.
bool GridModel::commitEdit(int col, int row, const QString& text) {
    if (!validCell(col, row)) return false;
    QString entry = text;
    if (cellView(col, row) == entry) return false;
    if (onValidate && !onValidate(col, row, entry)) return false;
    setCell(col, row, entry);
    return true;
}

void GridModel::keepEntry(int col, int row, const QString& text) {
    if (validCell(col, row)) emit entryKept(col, row, text);
}

void GridModel::chooseComboItem(int col, int row, int index) {
    if (!validCell(col, row)) return;
    // Copied so the chosen text stays valid while commitEdit and the hooks run.
    const QStringList items = comboItems(col);
    if (index < 0 || index >= items.size()) return;
    const QString text = items.at(index);
    // A text already in the cell skips the commit but still runs onComboChange; a refused commit
    // runs nothing.
    if (cellView(col, row) != text && !commitEdit(col, row, text)) return;
    if (onComboChange) onComboChange(col, row, index);
}

void GridModel::clickCheckBox(int col, int row) {
    // Only existing boxes toggle, and never in fixed rows or columns.
    if (!hasCheckBox(col, row) || row < fixedRows_ || isFixedColumn(col)) return;
    const bool checked = !isChecked(col, row);
    setCheckBox(col, row, checked);
    if (onCheckBoxClick) onCheckBoxClick(col, row, checked);
}

// ---- find ----------------------------------------------------------------------------------

std::optional<CellPos> GridModel::search(std::optional<CellPos> after) const {
    // Matches compare whole cells or contain the text, under the case option. The scope picks the
    // columns and rows, and the order is column by column or row by row. The position after is
    // excluded, so the search resumes just past the last match.
    const Qt::CaseSensitivity cs = findOptions_.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool whole = findOptions_.wholeCell;
    const QString& text = findText_;
    // An empty text is part of no cell; as a whole it matches the empty cells.
    if (text.isEmpty() && !whole) return std::nullopt;
    auto matches = [&](int c, int r) {
        const QStringView v = cellView(c, r);
        return whole ? v.compare(text, cs) == 0 : v.contains(text, cs);
    };

    std::vector<int> cols;
    int firstRow = fixedRows_, lastRow = rowCount() - 1;
    switch (findOptions_.scope) {
        case FindScope::Grid:
            for (int c = 0; c < columnCount(); ++c)
                if (!isFixedColumn(c)) cols.push_back(c);
            break;
        case FindScope::CurrentColumn:
            if (curCol_ >= 0 && !isFixedColumn(curCol_)) cols.push_back(curCol_);
            break;
        // No current row below the fixed ones gives lastRow = firstRow - 1, an empty range.
        case FindScope::CurrentRow:
            for (int c = 0; c < columnCount(); ++c)
                if (!isFixedColumn(c)) cols.push_back(c);
            if (curRow_ >= fixedRows_)
                firstRow = lastRow = curRow_;
            else
                lastRow = firstRow - 1;
            break;
    }

    if (!findOptions_.rowByRow) {
        for (int c : cols) {
            // Example: after (2,5) skips columns 0 and 1, scans column 2 from row 6, and later
            // columns from firstRow.
            if (after && c < after->col) continue;
            int r = firstRow;
            if (after && c == after->col) r = std::max(r, after->row + 1);
            for (; r <= lastRow; ++r)
                if (matches(c, r)) return CellPos{c, r};
        }
    } else {
        // Starts on the match's row; on that row only columns right of the match are checked.
        for (int r = after ? std::max(firstRow, after->row) : firstRow; r <= lastRow; ++r) {
            for (int c : cols) {
                if (after && r == after->row && c <= after->col) continue;
                if (matches(c, r)) return CellPos{c, r};
            }
        }
    }
    return std::nullopt;
}

// Stores the text and options that each later findNext reuses.
std::optional<CellPos> GridModel::findFirst(const QString& text, const FindOptions& options) {
    findText_ = text;
    findOptions_ = options;
    findActive_ = true;
    findLast_ = search(std::nullopt);
    return findLast_;
}

// After a miss findLast_ is empty, so the next search starts from the first cell again.
std::optional<CellPos> GridModel::findNext() {
    if (!findActive_) return std::nullopt;
    findLast_ = search(findLast_);
    return findLast_;
}

// ---- QAbstractItemModel --------------------------------------------------------------------

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // A single-role multiData call, so both paths share one role switch.
    QModelRoleData data(role);
    multiData(index, QModelRoleDataSpan(data));
    return data.data();
}

// An invalid index clears every requested role. The style is built at most once per call, and only
// when a style role is asked for.
void GridModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    const int col = index.column(), row = index.row();
    const bool valid = index.isValid() && validCell(col, row);
    std::optional<CellStyle> style;
    auto styled = [&]() -> const CellStyle& {
        if (!style) style = cellStyle(col, row);
        return *style;
    };
    for (QModelRoleData& rd : roleDataSpan) {
        if (!valid) {
            rd.clearData();
            continue;
        }
        switch (rd.role()) {
            case Qt::DisplayRole:
                // Views get the ShownCut text, and editors get the full text through EditRole.
                rd.setData(shownCell(col, row));
                break;
            case Qt::EditRole:
                rd.setData(cell(col, row));
                break;
            case Qt::BackgroundRole:
                if (styled().background.isValid())
                    rd.setData(QBrush(styled().background));
                else
                    rd.clearData();
                break;
            case Qt::ForegroundRole:
                if (styled().fontColor.isValid())
                    rd.setData(QBrush(styled().fontColor));
                else
                    rd.clearData();
                break;
            case Qt::FontRole:
                if (styled().bold) {
                    QFont f;
                    f.setBold(true);
                    rd.setData(f);
                } else {
                    rd.clearData();
                }
                break;
            case Qt::TextAlignmentRole:
                // Always set, since cellStyle fills in both alignment parts.
                rd.setData(int(styled().alignment));
                break;
            case Qt::CheckStateRole:
                if (hasCheckBox(col, row))
                    rd.setData(int(isChecked(col, row) ? Qt::Checked : Qt::Unchecked));
                else
                    rd.clearData();
                break;
            default:
                rd.clearData();
                break;
        }
    }
}

// Edits go through commitEdit, so onValidate runs. A check-state change toggles through
// clickCheckBox only when it differs, so onCheckBoxClick runs as it does for a click.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    const int col = index.column(), row = index.row();
    if (role == Qt::EditRole) return commitEdit(col, row, value.toString());
    if (role == Qt::CheckStateRole && hasCheckBox(col, row)) {
        const bool want = value.toInt() == Qt::Checked;
        if (want != isChecked(col, row)) clickCheckBox(col, row);
        return true;
    }
    return false;
}

// Cells of fixed rows or columns stay selectable but are never editable or checkable. onCanEdit is
// not asked here.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    const int col = index.column(), row = index.row();
    if (!index.isValid() || !validCell(col, row)) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (row < fixedRows_ || isFixedColumn(col)) return f;
    const ColumnSpec& spec = columns_[col];
    if (spec.editable && spec.kind != ColumnKind::Check) f |= Qt::ItemIsEditable;
    if (hasCheckBox(col, row)) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Headers are read from row 0, where setColumns wrote them; an out-of-range section reads as
    // empty.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return cell(section, 0);
    return {};
}

}  // namespace tv::grid
