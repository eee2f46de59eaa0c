#pragma once
// The column grid of every window: a widget-free table of text cells addressed by column name.
//
// Numbering follows the grids of the windows: rows and columns count from 0, row 0 is the
// heading row (it holds the column headers as cells; a grid without fixed rows has none, its
// row 0 is a row like the others), and the first fixedRows() rows and the first fixedColumns()
// columns are fixed: they stay in view, take no input and are never searched. A column may also be marked fixed on its
// own; a column of width 0 is hidden.
//
// Cells are stored row by row, each row one packed buffer; styles, check boxes and spans are
// kept sparsely, so a grid of 100,000 rows costs little more than its text.
//
// A new grid has two rows (the heading row and one empty row), one fixed row and no columns.
// Loading many cells: wrap the writes in beginUpdate()/endUpdate() so that views repaint once.
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tv::grid {

// What a read of a column the grid lacks answers.
inline const QString kMissingColumnText = QStringLiteral("Error~!!");

// What a view shows of a cell at most, wider and taller than any cell on a screen: the first
// kShownTextMax characters, each line of them cut to kShownLineMax. A view draws, measures and
// shows in a tool tip no more, so that a text of millions of characters costs no more than that.
inline constexpr qsizetype kShownTextMax = 4096;
inline constexpr qsizetype kShownLineMax = 1024;
// `text` cut so; a text within both bounds comes back whole.
QString ShownCut(QStringView text);

enum class ColumnKind {
    Text,   // an edit box
    Combo,  // a drop-down list of the column's items, no free text
    Check,  // cells may carry a check box (see setCheckBox); no text editing
    // An edit box holding figures: never shown cut. The view widens the column to its widest
    // figure and shows "###" (the figure in the tool tip) where the user narrows it below that.
    Number,
};

struct ColumnSpec {
    ColumnSpec() = default;
    ColumnSpec(QString name, QString header, int width = 64, Qt::Alignment alignment = Qt::AlignLeft, QColor color = {},
               bool editable = false, bool fixed = false, ColumnKind kind = ColumnKind::Text)
        : name(std::move(name)),
          header(std::move(header)),
          width(width),
          alignment(alignment),
          color(color),
          editable(editable),
          fixed(fixed),
          kind(kind) {}

    QString name;
    QString header;                           // the text of row 0
    int width = 64;                           // in pixels; 0 hides the column
    Qt::Alignment alignment = Qt::AlignLeft;  // of the rows below the heading row
    QColor color;                             // background of the column; invalid: the view's
    bool editable = false;                    // takes input (narrowed by onCanEdit)
    bool fixed = false;                       // never edited or searched; auto-size skips it
    ColumnKind kind = ColumnKind::Text;
};

struct CellPos {
    int col = -1;
    int row = -1;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

// How a cell is drawn. The grid fills it from the column, the cell's own settings and the
// onCellStyle hook.
struct CellStyle {
    QColor background;  // invalid: the view's base colour
    QColor fontColor;   // invalid: the view's text colour
    bool bold = false;
    Qt::Alignment alignment;  // always carries a vertical part
};

// A row's own look, the same for each of its cells (a group row's bold face and text colour, a
// marked row's colour).
struct RowStyle {
    QColor background;  // invalid: the cell's own
    QColor fontColor;   // invalid: the cell's own
    bool bold = false;
};

struct CellSpan {
    int col = 0;
    int row = 0;
    int colSpan = 1;
    int rowSpan = 1;
};

enum class FindScope { Grid, CurrentColumn, CurrentRow };

struct FindOptions {
    bool matchCase = false;
    bool wholeCell = false;  // the whole cell text must match, else a part of it
    bool rowByRow = false;   // each row left to right; else each column top to bottom
    FindScope scope = FindScope::Grid;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // ---- columns -------------------------------------------------------------------------
    // Replaces the columns; keeps the row count, empties every cell and writes the headers
    // into row 0.
    void setColumns(std::vector<ColumnSpec> columns);
    const ColumnSpec& column(int col) const;
    int columnIndex(const QString& name) const;  // -1 when the grid has no such column
    void setColumnWidth(int col, int width);
    int columnWidth(int col) const;
    bool isHiddenColumn(int col) const;  // width 0
    void hideColumn(int col);            // marks the column fixed and gives it width 0
    void setColumnFixed(int col, bool fixed);
    bool isFixedColumn(int col) const;  // one of the first fixedColumns() or marked
    bool isNumberColumn(int col) const { return column(col).kind == ColumnKind::Number; }
    // The widest figure below the heading row of a number column (0 for other columns), as
    // the figure measure answers. Kept as cells are written; after rows are removed or emptied it is
    // found again, once, at the next call. A figure overwritten by a narrower one may still count.
    int widestFigure(int col) const;
    // How wide a figure is; by default its length. Every number column is measured anew.
    void setFigureMeasure(std::function<int(QStringView text)> measure);
    void setComboItems(int col, const QStringList& items);
    QStringList comboItems(int col) const;

    // ---- rows ----------------------------------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    void setRowCount(int rows);  // new rows are empty
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    void clearRows(int first, int last);  // empties the texts; styles and boxes stay
    void setFixedRows(int rows);
    int fixedRows() const { return fixedRows_; }
    void setFixedColumns(int cols);
    int fixedColumns() const { return fixedCols_; }

    // ---- cells ---------------------------------------------------------------------------
    // A read of a column the grid lacks answers kMissingColumnText; a write to one is ignored.
    // Rows outside the grid read as empty and ignore writes.
    QString cell(const QString& column, int row) const;
    void setCell(const QString& column, int row, const QString& text);
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    QStringView cellView(int col, int row) const;  // valid until the row is next written
    QString shownCell(int col, int row) const;     // the text as views show it (ShownCut)
    // Writes cells of one row at once, as setCell on each in turn: cols[k] takes texts[k];
    // columns the grid lacks are skipped. The row is packed once for all of them.
    void setCells(int row, const int* cols, const QString* texts, int count);
    // The first row below the fixed rows whose cell in `col` reads `text`; -1 when none. The
    // first search of a column indexes it; the index lasts until a cell of that column is
    // written or rows are added, removed, emptied or fixed anew.
    int findRow(int col, QStringView text) const;

    void beginUpdate();
    void endUpdate();

    // ---- looks ---------------------------------------------------------------------------
    void setCellColor(int col, int row, const QColor& color);  // invalid: the column's colour
    void setCellBold(int col, int row, bool bold);
    void setCellAlignment(int col, int row, Qt::Alignment alignment);  // 0: the column's
    void setHeaderAlignment(Qt::Alignment alignment);                  // row 0; centred by default
    CellStyle cellStyle(int col, int row) const;
    // Each row's bold face from onRowStyle (none on the heading row); empty without the hook.
    std::vector<char> rowFaces() const;
    // cellStyle(col, row).bold, the row's face from rowFaces given.
    bool isBold(int col, int row, bool rowBold) const;

    // ---- check boxes ---------------------------------------------------------------------
    void setCheckBox(int col, int row, bool checked);  // adds a box or sets its state
    void removeCheckBox(int col, int row);
    bool hasCheckBox(int col, int row) const;
    bool isChecked(int col, int row) const;

    // ---- merged cells --------------------------------------------------------------------
    void mergeCells(int col, int row, int colSpan, int rowSpan);
    void splitAllCells();
    const std::vector<CellSpan>& spans() const { return spans_; }
    const CellSpan* spanAt(int col, int row) const;  // the span covering the cell, if any

    // ---- current cell --------------------------------------------------------------------
    // The current row is a row below the fixed rows (-1 while the grid has none). Moving it,
    // by code or by the user, runs onRowChanging once the move is made. Inserting or removing
    // rows, or a new row count, moves it without the event: it follows its row, or takes the
    // row that takes a removed one's place.
    int currentRow() const { return curRow_; }
    int currentColumn() const { return curCol_; }
    void setCurrentRow(int row);
    void setCurrentColumn(int col);
    void setCurrentCell(int col, int row);  // the column first, then the row

    // ---- input ---------------------------------------------------------------------------
    bool canEdit(int col, int row) const;  // column, fixed rows and columns, then onCanEdit
    QString editText(int col, int row) const;
    // Ends an edit with the given text: when it differs from the cell, onValidate may alter or
    // refuse it, and the cell takes the final text. Answers whether the cell was written.
    bool commitEdit(int col, int row, const QString& text);
    // An entry that onValidate could not take for now (its store was held) and that stays for
    // another try: the view opens the cell's editor again with it.
    void keepEntry(int col, int row, const QString& text);
    // The user picked item `index` of a combo cell: commits its text, then runs onComboChange.
    void chooseComboItem(int col, int row, int index);
    // The user clicked a check box: toggles it and runs onCheckBoxClick.
    void clickCheckBox(int col, int row);

    // ---- find ----------------------------------------------------------------------------
    // Find-first starts before the first cell; find-next continues after the last match with
    // the text and options of the last find-first. The search never wraps; after a miss the
    // next find-next starts again from the first cell. Fixed rows and columns are skipped;
    // hidden columns that are not fixed are searched. The current column or row of a
    // restricted search is the one at the time of each call. An empty text finds nothing,
    // or with wholeCell the empty cells.
    std::optional<CellPos> findFirst(const QString& text, const FindOptions& options);
    std::optional<CellPos> findNext();

    // ---- hooks (all optional) ------------------------------------------------------------
    std::function<bool(int col, int row)> onCanEdit;
    std::function<void(int col, int row, QString& text)> onGetEditText;
    // Runs when an edit ends with a changed text; may alter the text; false keeps the old one.
    std::function<bool(int col, int row, QString& text)> onValidate;
    // The look of a whole row, such as a group row's bold face: runs when a cell below the heading
    // row is drawn, before onCellStyle, and once per row when columns are sized; what it sets
    // stands over the column's and the cell's own settings.
    std::function<void(int row, RowStyle& style)> onRowStyle;
    // Runs when a cell below the heading row is drawn; may change the style. For what differs
    // from cell to cell in a row (a row's own look is onRowStyle's).
    std::function<void(int col, int row, CellStyle& style)> onCellStyle;
    std::function<void(int oldRow, int newRow)> onRowChanging;
    std::function<void(int col, int row, int index)> onComboChange;
    std::function<void(int col, int row, bool checked)> onCheckBoxClick;

    // ---- QAbstractItemModel --------------------------------------------------------------
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentCellChanged(int col, int row);
    void entryKept(int col, int row, const QString& text);
    // Widths, hidden or fixed columns, fixed rows or spans changed.
    void gridLayoutChanged();

private:
    struct CellAttrs;
    struct Row;

    bool validCell(int col, int row) const;
    CellAttrs* attrs(int col, int row, bool create);
    const CellAttrs* attrs(int col, int row) const;
    void dropEmptyAttrs(int col, int row);
    void cellChanged(int col, int row);
    void normalizeCurrent();
    int firstSelectableColumn() const;
    std::optional<CellPos> search(std::optional<CellPos> after) const;
    void noteFigure(int col, QStringView text);
    void staleFigures();
    void dropKeyIndex() const;

    std::vector<ColumnSpec> columns_;
    QHash<QString, int> columnByName_;
    std::vector<QStringList> comboItems_;
    std::vector<Row> rows_;
    std::vector<CellSpan> spans_;
    int fixedRows_ = 1;
    int fixedCols_ = 0;
    Qt::Alignment headerAlignment_ = Qt::AlignCenter;
    int curRow_ = -1;
    int curCol_ = -1;
    int updateDepth_ = 0;
    bool restructuring_ = false;  // between begin and end of a row or reset change

    std::function<int(QStringView)> measureFigure_;
    mutable std::vector<int> widestFigure_;  // per column; -1: to be found again

    // findRow's index: hash of a cell text to the first row holding a text of that hash.
    mutable int keyCol_ = -1;
    mutable QHash<size_t, int> keyRows_;

    QString findText_;
    FindOptions findOptions_;
    bool findActive_ = false;
    std::optional<CellPos> findLast_;
};

}  // namespace tv::grid
