#pragma once
// The widget of the column grid: a QTableView over its own GridModel.
//
// Rows are of one height. The fixed rows (the heading row, and for instance the node row of the
// bill's tree page) are drawn as bands of the column header, so they stay in view above the
// scrolling rows; the leading fixed columns are drawn the same way at the left. Hidden columns
// (width 0) cannot be reached or sized by the user.
//
// Figures are never shown cut: the columns of kind Number widen to their widest figure when the
// grid is filled (the declared width is the least), and when a cell's figure grows past what the
// column held. A figure (any text of a number column, and a number in any other column) that
// does not show whole, where the user narrowed its column or where the view's edge cuts its cell,
// shows "###" instead; so does a text holding a number where the view's edge cuts it. Other texts
// are cut at the cell's edge. A cell that does not show its whole text has it in its tool tip.
// No view draws or measures more of a text than ShownCut keeps (GridModel.h).
//
// Input: typing or a double click starts editing a cell that the grid lets edit (Enter too);
// Enter while editing commits the text (validate runs when it changed) and moves the cursor as
// onEnterWhileEditing answers, or else as setEnterMove() says. Combo cells edit in a drop-down
// list, check-box cells toggle on a click or the space bar.
#include "platform/grid/GridModel.h"

#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

namespace tv::grid {

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    GridModel& grid() { return *model_; }
    const GridModel& grid() const { return *model_; }

    void setDefaultRowHeight(int pixels);  // 21 by default
    int defaultRowHeight() const;

    enum class EnterMove {
        Stay,   // the cursor stays in the cell
        Right,  // to the next editable cell of the row
        Down,   // to the next editable cell of the column
    };
    void setEnterMove(EnterMove move) { enterMove_ = move; }

    // Runs after Enter ended an edit (the text is committed); answers where the cursor goes,
    // or nothing to leave it in place. When set, setEnterMove()'s choice is not used.
    std::function<std::optional<CellPos>(int col, int row)> onEnterWhileEditing;
    // Sees every key pressed in the grid (not in an open editor) first; true swallows it.
    std::function<bool(QKeyEvent* event)> onKeyPress;

    bool isEditing() const { return state() == EditingState; }

    // What a cell shows when its column is `width` pixels wide: a figure of a number column that
    // does not fit shows "###", anything else its text (a text may be cut at the edge).
    QString shownText(int col, int row, int width) const;
    // What the cell shows where it stands in the view now: a figure that the view's edge or its
    // column cuts shows "###", as does one out of view.
    QString shownTextInView(int col, int row) const;
    // The cell's whole text where it does not show whole at that width, else empty.
    QString toolTipText(int col, int row, int width) const;
    // The width that shows every figure of a number column whole (0 for other columns).
    int figureWidth(int col) const;

    // The width that shows every text of the column whole, the fixed rows included: each line of
    // a cell in the cell's font.
    int contentWidth(int col) const;
    void autoSizeColumn(int col);
    // autoSizeColumn of each of `cols` in turn, the characters' advances and the rows' faces
    // found once for all of them.
    void autoSizeColumns(const std::vector<int>& cols);
    // The width a cell needs to show each of `texts` whole in the grid's font.
    int textsWidth(const QStringList& texts) const;
    // Widens the column (never narrows it) to show every text of its own cells whole; a cell
    // merged across columns is left to the columns it spans.
    void widenToContent(int col);
    // The height that shows each line of every cell of the row (at least the default row height);
    // a cell merged across rows is left to the rows it spans.
    int contentHeight(int row) const;
    // The column takes the room the other shown columns leave in the view, never less than its
    // width when this is called (-1: none), so that a last text column shows what fits on screen.
    void setFillColumn(int col);

    using QTableView::edit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyboardSearch(const QString&) override {}
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class GridDelegate;
    void applyLayout();
    void syncFixedRows(int extra);
    void followCurrent(int col, int row);
    void enterPressedWhileEditing(int col, int row);
    void editAgain(int col, int row, const QString& text);
    std::optional<CellPos> nextEditable(int col, int row) const;
    void measureFiguresInFont();
    void fitFigures(int first, int last, bool filled);
    int textMargin() const;
    struct Measures;
    int contentWidth(int col, bool ownCellsOnly) const;
    int contentWidth(int col, bool ownCellsOnly, Measures& m) const;
    void fitFillColumn();
    QFont cellFont(int col, int row) const;

    GridModel* model_;
    EnterMove enterMove_ = EnterMove::Stay;
    bool applying_ = false;
    int hiddenTop_ = 0;            // rows hidden at the top of the scrolling part
    std::vector<int> figureSeen_;  // per column, the figure width it was last fitted to
    int fillColumn_ = -1, fillLeast_ = 0;
};

}  // namespace tv::grid
