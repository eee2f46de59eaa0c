#include "platform/grid/GridView.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace tv::grid {

namespace {

// What a figure shows where it has no room.
const QString kNoRoom = QStringLiteral("###");

// Whether `text` shows whole in `room` pixels.
bool TextFits(const QFont& font, const QString& text, int room) {
    return text.isEmpty() || std::ceil(QFontMetricsF(font).horizontalAdvance(text)) <= room;
}

// Whether a cell's text is a figure: any text of a number column, and a number in any other
// column (the heading row holds no figures).
bool IsFigure(const GridModel& g, int col, int row, const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?(\d{1,3}(,\d{3})+|\d+)(\.\d+)?\s*%?\s*$)"));
    return (row > 0 || g.fixedRows() == 0) && !text.isEmpty() &&
           (g.isNumberColumn(col) || number.match(text).hasMatch());
}

// What a cell of `text` shows in `room` pixels: "###" for a figure that does not fit, else the
// text, cut at the edge where it is wider.
QString ShownText(const GridModel& g, int col, int row, const QString& text, const QFont& font, int room) {
    return IsFigure(g, col, row, text) && !TextFits(font, text, room) ? kNoRoom : text;
}

bool CutByView(const QRect& rect, int left, int right) { return rect.left() < left || rect.right() > right; }

bool HasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The width of a text's widest line, without the blanks that end it.
int WidestLine(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    }
    return int(std::ceil(widest));
}

// What a cell shows in `rect` (its text `margin` pixels in from the sides, aligned as `align`)
// when the view shows only the pixel columns left..right of it. A figure that does not show
// whole there shows "###" within the part in view, also where the view's edge cuts its cell,
// since a figure without its first or last digits reads as another one; so does a text that holds
// a number, where the view's edge cuts it. `rect` becomes the part in which the text is drawn.
QString ShownInView(const GridModel& g, int col, int row, const QString& text, const QFont& font, QRect& rect,
                    int margin, Qt::Alignment align, int left, int right) {
    const bool figure = IsFigure(g, col, row, text);
    if (!figure && (!CutByView(rect, left, right) || !HasDigit(text))) return text;
    const int room = rect.width() - 2 * margin;
    const int w = figure ? int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) : WidestLine(text, font);
    int x = rect.left() + margin;
    if (w <= room && (align & Qt::AlignRight))
        x += room - w;
    else if (w <= room && (align & Qt::AlignHCenter))
        x += (room - w) / 2;
    // A text wider than its cell shows its start, cut at the cell's edge; a figure shows whole or not.
    if ((!figure || w <= room) && x >= left && x + std::min(w, room) <= right + 1) return text;
    rect.setLeft(std::max(rect.left(), left));
    rect.setRight(std::min(rect.right(), right));
    return kNoRoom;
}

// The text margin of the fixed rows and columns.
constexpr int kHeaderMargin = 3;

// Widths of lines in one font, summed from the advance of each character, which is measured
// once: a column of many distinct texts costs a look-up per character, not a shaping per text.
// A character whose shaped width may depend on its neighbours (marks, controls, surrogates,
// conjoining jamo, scripts shaped in context) has its line measured whole. A character that
// takes its neighbours' script (digits, blanks, punctuation) counts its widest advance among the
// scripts it may stand in, as another script's font may draw it.
class LineWidths {
public:
    explicit LineWidths(const QFont& font) : perChar_(font), whole_(font) {}

    int width(QStringView line) {
        qreal w = 0;
        for (const QChar ch : line) {
            const qreal a = advance(ch);
            if (a < 0) return wholeWidth(line);
            w += a;
        }
        return int(std::ceil(w));
    }

private:
    static constexpr qreal kUnknown = -1, kWhole = -2;

    qreal advance(QChar ch) {
        auto& page = pages_[ch.unicode() >> 8];
        if (!page) {
            page = std::make_unique<std::array<qreal, 256>>();
            page->fill(kUnknown);
        }
        qreal& a = (*page)[ch.unicode() & 0xFF];
        if (a == kUnknown) a = measure(ch);
        return a;
    }

    qreal measure(QChar ch) const {
        const char16_t c = ch.unicode();
        if (ch.isSurrogate() || (c >= 0x1100 && c < 0x1200) || (c >= 0xA960 && c < 0xA980) || c >= 0xD7B0)
            return kWhole;
        switch (ch.category()) {
            case QChar::Mark_NonSpacing:
            case QChar::Mark_SpacingCombining:
            case QChar::Mark_Enclosing:
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Other_PrivateUse:
            case QChar::Other_NotAssigned:
                return kWhole;
            default:
                break;
        }
        switch (ch.script()) {
            case QChar::Script_Latin:
            case QChar::Script_Hangul:
            case QChar::Script_Han:
            case QChar::Script_Hiragana:
            case QChar::Script_Katakana:
            case QChar::Script_Greek:
            case QChar::Script_Cyrillic:
                return perChar_.horizontalAdvance(ch);
            case QChar::Script_Common:
                break;
            default:
                return kWhole;
        }
        // Before and after a letter of each script it may join, its advance in that script's font.
        qreal widest = perChar_.horizontalAdvance(ch);
        for (const char16_t letter : {u'a', u'\uAC00', u'\u4E00', u'\u3042', u'\u30A2', u'\u03B1', u'\u0430'}) {
            const QString base(QChar{letter});
            const qreal alone = perChar_.horizontalAdvance(base);
            widest = std::max(
                {widest, perChar_.horizontalAdvance(base + ch) - alone, perChar_.horizontalAdvance(ch + base) - alone});
        }
        return widest;
    }

    int wholeWidth(QStringView line) {
        const QString text = line.toString();
        auto it = wholeWidths_.constFind(text);
        if (it == wholeWidths_.cend()) it = wholeWidths_.insert(text, whole_.horizontalAdvance(text));
        return *it;
    }

    QFontMetricsF perChar_;
    QFontMetrics whole_;
    std::array<std::unique_ptr<std::array<qreal, 256>>, 256> pages_;
    QHash<QString, int> wholeWidths_;  // lines with a character measured in context
};

// Width of the leading fixed columns that are shown.
int fixedColumnsWidth(const GridModel& g) {
    int w = 0;
    for (int c = 0; c < std::min(g.fixedColumns(), g.columnCount()); ++c) w += std::max(g.columnWidth(c), 0);
    return w;
}

// The column header, drawn as one band per fixed row (horizontal), or the fixed columns drawn
// beside each row (vertical). Spans that lie within the fixed rows are drawn merged.
class FixedHeader : public QHeaderView {
public:
    FixedHeader(Qt::Orientation orientation, GridView* view) : QHeaderView(orientation, view), view_(view) {
        setSectionsClickable(false);
        setHighlightSections(false);
    }

    QSize sizeHint() const override {
        const GridModel& g = view_->grid();
        if (orientation() == Qt::Horizontal) return {length(), view_->defaultRowHeight() * std::max(1, fixedRows(g))};
        return {fixedColumnsWidth(g), length()};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(viewport());
        const QRect area = event->rect();
        const bool horizontal = orientation() == Qt::Horizontal;
        int first = visualIndexAt(horizontal ? area.left() : area.top());
        int last = visualIndexAt(horizontal ? area.right() : area.bottom());
        if (first < 0) first = 0;
        if (last < 0) last = count() - 1;
        if (horizontal)
            paintBands(p, first, last);
        else
            paintFixedColumns(p, first, last);
    }

private:
    static int fixedRows(const GridModel& g) { return std::min(g.fixedRows(), g.rowCount()); }

    void paintBands(QPainter& p, int first, int last) {
        const GridModel& g = view_->grid();
        const int h = view_->defaultRowHeight();
        const int rows = fixedRows(g);
        std::vector<const CellSpan*> done;
        for (int v = first; v <= last; ++v) {
            const int c = logicalIndex(v);
            if (c < 0 || isSectionHidden(c)) continue;
            for (int r = 0; r < rows; ++r) {
                const CellSpan* s = g.spanAt(c, r);
                if (s && s->row + s->rowSpan <= rows) {
                    if (std::find(done.begin(), done.end(), s) != done.end()) continue;
                    done.push_back(s);
                    paintCell(p, spanRect(*s, h), s->col, s->row);
                } else {
                    paintCell(p, QRect(sectionViewportPosition(c), r * h, sectionSize(c), h), c, r);
                }
            }
        }
    }

    QRect spanRect(const CellSpan& s, int h) const {
        int left = INT_MAX, right = INT_MIN;
        for (int c = s.col; c < s.col + s.colSpan; ++c) {
            if (isSectionHidden(c)) continue;
            const int x = sectionViewportPosition(c);
            left = std::min(left, x);
            right = std::max(right, x + sectionSize(c));
        }
        if (left > right) return {};
        return QRect(left, s.row * h, right - left, s.rowSpan * h);
    }

    void paintFixedColumns(QPainter& p, int first, int last) {
        const GridModel& g = view_->grid();
        const int cols = std::min(g.fixedColumns(), g.columnCount());
        for (int v = first; v <= last; ++v) {
            const int r = logicalIndex(v);
            if (r < 0 || isSectionHidden(r)) continue;
            int x = 0;
            for (int c = 0; c < cols; ++c) {
                const int w = g.columnWidth(c);
                if (w <= 0) continue;
                paintCell(p, QRect(x, sectionViewportPosition(r), w, sectionSize(r)), c, r);
                x += w;
            }
        }
    }

    void paintCell(QPainter& p, const QRect& rect, int col, int row) {
        if (rect.isEmpty()) return;
        const GridModel& g = view_->grid();
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = col;
        opt.position = QStyleOptionHeader::Middle;
        p.save();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
        const CellStyle s = g.cellStyle(col, row);
        QFont f = font();
        if (s.bold) f.setBold(true);
        p.setFont(f);
        p.setPen(s.fontColor.isValid() ? s.fontColor : palette().color(QPalette::ButtonText));
        p.setClipRect(rect);
        QRect textRect = rect;
        const QString shown = ShownInView(g, col, row, g.shownCell(col, row), f, textRect, kHeaderMargin, s.alignment,
                                          0, viewport()->width() - 1);
        p.drawText(textRect.adjusted(kHeaderMargin, 0, -kHeaderMargin, 0), int(s.alignment), shown);
        p.restore();
    }

    GridView* view_;
};

// A drop-down list that remembers whether its list was opened, so that a pick from the list
// ends the edit at once while the arrow keys only move the choice.
class GridCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override {
        popupUsed = true;
        QComboBox::showPopup();
    }
    bool popupUsed = false;
};

}  // namespace

// Edit boxes and drop-down lists for the cells; Enter while editing commits and moves.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridView* view) : QStyledItemDelegate(view), view_(view) {}

    // A text wider than its cell is cut at the cell's edge; a figure that does not show whole,
    // in its cell or in the view, shows "###" instead.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideNone;
        const QRect view = view_->viewport()->rect();
        option->text = ShownInView(view_->grid(), index.column(), index.row(), option->text, option->font, option->rect,
                                   view_->textMargin(), option->displayAlignment, view.left(), view.right());
    }

    // The whole text of a cell that does not show it whole.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem opt = option;
        QStyledItemDelegate::initStyleOption(&opt, index);
        int room = opt.rect.width() - 2 * view_->textMargin();
        if (opt.features & QStyleOptionViewItem::HasCheckIndicator)
            room -= view_->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view_) + 4;
        QRect shown = opt.rect;
        const QRect inView = view->viewport()->rect();
        const bool whole =
            ShownInView(view_->grid(), index.column(), index.row(), opt.text, opt.font, shown, view_->textMargin(),
                        opt.displayAlignment, inView.left(), inView.right()) == opt.text;
        if (whole && TextFits(opt.font, opt.text, room)) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(event->globalPos(), opt.text, view->viewport(), opt.rect);
        }
        return true;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const GridModel& g = view_->grid();
        QWidget* editor;
        if (g.column(index.column()).kind == ColumnKind::Combo) {
            auto* box = new GridCombo(parent);
            box->addItems(g.comboItems(index.column()));
            auto* self = const_cast<GridDelegate*>(this);
            connect(box, &QComboBox::activated, self, [self, box] {
                if (!box->popupUsed) return;
                emit self->commitData(box);
                emit self->closeEditor(box, NoHint);
            });
            editor = box;
        } else {
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            // Holds a text of any length whole (QLineEdit cuts at 32,767 characters), so that
            // an edit never stores a cut text.
            line->setMaxLength(std::numeric_limits<int>::max());
            // The text stays where the cell shows it when editing starts.
            const Qt::Alignment cell = g.cellStyle(index.column(), index.row()).alignment;
            line->setAlignment((cell & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
            editor = line;
        }
        editor->setProperty("tvCol", index.column());
        editor->setProperty("tvRow", index.row());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const GridModel& g = view_->grid();
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const int i = box->findText(g.cell(index.column(), index.row()));
            box->setCurrentIndex(i);
            box->setProperty("tvInitial", i);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QString text = g.editText(index.column(), index.row());
            line->setText(text);
            line->setProperty("tvInitial", text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        GridModel& g = view_->grid();
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const int i = box->currentIndex();
            if (i < 0 || i == box->property("tvInitial").toInt()) return;
            box->setProperty("tvInitial", i);
            g.chooseComboItem(index.column(), index.row(), i);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QString text = line->text();
            if (text == line->property("tvInitial").toString()) return;
            line->setProperty("tvInitial", text);
            g.commitEdit(index.column(), index.row(), text);
        }
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                const int col = editor->property("tvCol").toInt();
                const int row = editor->property("tvRow").toInt();
                emit commitData(editor);
                emit closeEditor(editor, NoHint);
                view_->enterPressedWhileEditing(col, row);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    GridView* view_;
};

GridView::GridView(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);  // a text wider than its cell is cut at the cell's edge
    setCornerButtonEnabled(false);
    setEditTriggers(DoubleClicked | AnyKeyPressed | EditKeyPressed);
    horizontalHeader()->setMinimumSectionSize(4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(21);

    connect(model_, &GridModel::gridLayoutChanged, this, &GridView::applyLayout);
    connect(model_, &QAbstractItemModel::modelReset, this, &GridView::applyLayout);
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // Rows added below the hidden ones shift none of them.
        const bool above = first <= std::max(model_->fixedRows(), hiddenTop_);
        syncFixedRows(above ? last - first + 1 : 0);
    });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int, int) { syncFixedRows(0); });
    connect(model_, &GridModel::currentCellChanged, this, &GridView::followCurrent);
    // After the edit that refused it has closed (and Enter has moved on).
    connect(
        model_, &GridModel::entryKept, this,
        [this](int col, int row, const QString& text) {
            QTimer::singleShot(0, this, [this, col, row, text] { editAgain(col, row, text); });
        },
        Qt::DirectConnection);
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                if (topLeft.row() < model_->fixedRows()) horizontalHeader()->viewport()->update();
                if (topLeft.column() < model_->fixedColumns()) verticalHeader()->viewport()->update();
                // A range of rows is a fill; a single row a change.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    fitFigures(topLeft.column(), bottomRight.column(), topLeft.row() != bottomRight.row());
            });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { figureSeen_.assign(model_->columnCount(), 0); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (applying_ || size <= 0) return;
        applying_ = true;
        model_->setColumnWidth(col, size);
        applying_ = false;
        if (col != fillColumn_) fitFillColumn();
    });
    measureFiguresInFont();
    applyLayout();
}

// Figures are measured in the bold face of the view's font, so that they fit in either face;
// each character's advance is looked up, which keeps measuring every figure of a fill cheap.
void GridView::measureFiguresInFont() {
    QFont bold = font();
    bold.setBold(true);
    auto metrics = std::make_shared<const QFontMetricsF>(bold);
    auto ascii = std::make_shared<std::array<qreal, 128>>();
    for (int c = 0; c < 128; ++c) (*ascii)[c] = metrics->horizontalAdvance(QChar(c));
    model_->setFigureMeasure([metrics, ascii](QStringView text) {
        qreal w = 0;
        for (const QChar ch : text) w += ch.unicode() < 128 ? (*ascii)[ch.unicode()] : metrics->horizontalAdvance(ch);
        return int(std::ceil(w));
    });
}

// Widens the shown number columns among first..last to their widest figure: after a fill
// always, after a change only where the column's widest figure grew (a column the user
// narrowed stays so while its figures do).
void GridView::fitFigures(int first, int last, bool filled) {
    const GridModel& g = *model_;
    figureSeen_.resize(g.columnCount(), 0);
    for (int c = std::max(first, 0); c <= last && c < g.columnCount(); ++c) {
        if (!g.isNumberColumn(c)) continue;
        const int need = figureWidth(c);
        const bool grew = need > figureSeen_[c];
        figureSeen_[c] = need;
        if ((filled || grew) && !g.isHiddenColumn(c) && g.columnWidth(c) < need) model_->setColumnWidth(c, need);
    }
}

void GridView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureFiguresInFont();
        fitFigures(0, model_->columnCount() - 1, true);
    }
}

bool GridView::viewportEvent(QEvent* event) {
    const bool done = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize) fitFillColumn();
    return done;
}

// A sideways scroll moves the drawn cells; those the view's edges now cut (or no longer cut) are
// drawn anew, so that no figure shows cut.
void GridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dx == 0) return;
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void GridView::setFillColumn(int col) {
    fillColumn_ = col;
    fillLeast_ = col >= 0 && col < model_->columnCount() ? model_->columnWidth(col) : 0;
    fitFillColumn();
}

void GridView::fitFillColumn() {
    const int col = fillColumn_;
    if (applying_ || col < 0 || col >= model_->columnCount() || isColumnHidden(col)) return;
    int others = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (c != col && !isColumnHidden(c)) others += columnWidth(c);
    const int width = std::max(fillLeast_, viewport()->width() - others);
    if (width != model_->columnWidth(col)) model_->setColumnWidth(col, width);
}

int GridView::textMargin() const { return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1; }

QFont GridView::cellFont(int col, int row) const {
    QFont f = font();
    if (model_->cellStyle(col, row).bold) f.setBold(true);
    return f;
}

QString GridView::shownText(int col, int row, int width) const {
    // the cell's rectangle leaves out the grid line
    const int room = width - (showGrid() ? 1 : 0) - 2 * textMargin();
    return ShownText(*model_, col, row, model_->shownCell(col, row), cellFont(col, row), room);
}

QString GridView::shownTextInView(int col, int row) const {
    const QString text = model_->shownCell(col, row);
    const Qt::Alignment align = model_->cellStyle(col, row).alignment;
    if (row < model_->fixedRows()) {
        const QHeaderView* header = horizontalHeader();
        QRect rect(header->sectionViewportPosition(col), 0, header->sectionSize(col), defaultRowHeight());
        return ShownInView(*model_, col, row, text, cellFont(col, row), rect, kHeaderMargin, align, 0,
                           header->viewport()->width() - 1);
    }
    QRect rect = visualRect(model_->index(row, col));
    return ShownInView(*model_, col, row, text, cellFont(col, row), rect, textMargin(), align, 0,
                       viewport()->width() - 1);
}

QString GridView::toolTipText(int col, int row, int width) const {
    const QString text = model_->shownCell(col, row);
    int room = width - (showGrid() ? 1 : 0) - 2 * textMargin();
    if (model_->hasCheckBox(col, row)) room -= style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 4;
    return TextFits(cellFont(col, row), text, room) ? QString() : text;
}

int GridView::figureWidth(int col) const {
    const int widest = model_->widestFigure(col);
    // the margins, the grid line and a pixel for rounding
    return widest > 0 ? widest + 2 * textMargin() + (showGrid() ? 1 : 0) + 1 : 0;
}

void GridView::setDefaultRowHeight(int pixels) {
    verticalHeader()->setDefaultSectionSize(std::max(pixels, 1));
    updateGeometries();
    horizontalHeader()->viewport()->update();
}

int GridView::defaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void GridView::applyLayout() {
    if (applying_) return;
    applying_ = true;
    const GridModel& g = *model_;
    for (int c = 0; c < g.columnCount(); ++c) {
        const bool hide = g.isHiddenColumn(c) || c < g.fixedColumns();
        setColumnHidden(c, hide);
        if (!hide && columnWidth(c) != g.columnWidth(c)) setColumnWidth(c, g.columnWidth(c));
    }
    syncFixedRows(0);
    clearSpans();
    for (const CellSpan& s : g.spans())
        if (s.row >= g.fixedRows() && s.col >= g.fixedColumns()) setSpan(s.row, s.col, s.rowSpan, s.colSpan);
    horizontalHeader()->setVisible(g.fixedRows() > 0);
    verticalHeader()->setVisible(fixedColumnsWidth(g) > 0);
    updateGeometries();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    applying_ = false;
    followCurrent(g.currentColumn(), g.currentRow());
    fitFillColumn();
}

// Hides the fixed rows from the scrolling part (the header draws them). `extra` rows were just
// inserted, which may have shifted hidden rows down.
void GridView::syncFixedRows(int extra) {
    const int rows = model_->rowCount();
    const int fixed = std::min(model_->fixedRows(), rows);
    const int reach = std::min(rows, std::max(fixed, hiddenTop_) + extra + 1);
    for (int r = 0; r < reach; ++r)
        if (isRowHidden(r) != (r < fixed)) setRowHidden(r, r < fixed);
    hiddenTop_ = fixed;
}

void GridView::followCurrent(int col, int row) {
    if (col < 0 || row < 0) return;
    const QModelIndex index = model_->index(row, col);
    if (!index.isValid()) return;
    if (currentIndex() != index) selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);  // ends an open edit first
    if (current.isValid()) model_->setCurrentCell(current.column(), current.row());
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!index.isValid()) return false;
    const int col = index.column(), row = index.row();
    if (!model_->hasCheckBox(col, row) && !model_->canEdit(col, row)) return false;
    return QTableView::edit(index, trigger, event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    if (onKeyPress && onKeyPress(event)) return;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && state() != EditingState) {
        const QModelIndex index = currentIndex();
        if (index.isValid() && model_->canEdit(index.column(), index.row())) {
            edit(index);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// The cell's editor open again with a kept entry; the cell still holds its text, so committing
// the entry counts as a change.
void GridView::editAgain(int col, int row, const QString& text) {
    if (col >= model_->columnCount() || row >= model_->rowCount() || !model_->canEdit(col, row)) return;
    model_->setCurrentCell(col, row);
    edit(model_->index(row, col));
    for (auto* line : viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (!line->isHidden() && line->property("tvCol").toInt() == col && line->property("tvRow").toInt() == row) {
            line->setText(text);
            line->end(false);
        }
    // A list's pick: shown in the list, taken when the edit ends.
    for (auto* box : viewport()->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly))
        if (!box->isHidden() && box->property("tvCol").toInt() == col && box->property("tvRow").toInt() == row)
            box->setCurrentIndex(box->findText(text));
}

void GridView::enterPressedWhileEditing(int col, int row) {
    const std::optional<CellPos> target = onEnterWhileEditing ? onEnterWhileEditing(col, row) : nextEditable(col, row);
    if (target) model_->setCurrentCell(target->col, target->row);
}

std::optional<CellPos> GridView::nextEditable(int col, int row) const {
    const GridModel& g = *model_;
    switch (enterMove_) {
        case EnterMove::Stay:
            break;
        case EnterMove::Right:
            for (int c = col + 1; c < g.columnCount(); ++c)
                if (!g.isHiddenColumn(c) && g.canEdit(c, row)) return CellPos{c, row};
            break;
        case EnterMove::Down:
            for (int r = row + 1; r < g.rowCount(); ++r)
                if (g.canEdit(col, r)) return CellPos{col, r};
            break;
    }
    return std::nullopt;
}

// What sizing measures with, kept from column to column: the advances in each face and the
// rows' faces.
struct GridView::Measures {
    explicit Measures(const QFont& font) : plain(font) {}
    LineWidths plain;
    std::optional<LineWidths> bold;  // cellFont of a bold cell
    std::optional<std::vector<char>> faces;
};

int GridView::contentWidth(int col) const { return contentWidth(col, false); }

int GridView::contentWidth(int col, bool ownCellsOnly) const {
    Measures m(font());
    return contentWidth(col, ownCellsOnly, m);
}

int GridView::contentWidth(int col, bool ownCellsOnly, Measures& m) const {
    const GridModel& g = *model_;
    if (!m.faces) m.faces = g.rowFaces();
    const std::vector<char>& faces = *m.faces;
    int widest = 0;
    bool boxes = false;
    for (int r = 0; r < g.rowCount(); ++r) {
        QStringView text = g.cellView(col, r);
        QString cut;  // only a text beyond the bounds is copied
        if (text.size() > kShownLineMax) text = cut = ShownCut(text);
        boxes = boxes || g.hasCheckBox(col, r);
        if (text.isEmpty()) continue;
        if (const CellSpan* s = ownCellsOnly ? g.spanAt(col, r) : nullptr; s && s->colSpan > 1) continue;
        LineWidths* widths = &m.plain;
        if (g.isBold(col, r, size_t(r) < faces.size() && faces[r])) {
            if (!m.bold) m.bold.emplace(cellFont(col, r));
            widths = &*m.bold;
        }
        // each line on its own, no list made per cell
        for (const QChar* from = text.begin();;) {
            const QChar* const stop = std::find(from, text.end(), QChar(u'\n'));
            QStringView line(from, stop);
            if (line.endsWith(u'\r')) line.chop(1);
            widest = std::max(widest, widths->width(line));
            if (stop == text.end()) break;
            from = stop + 1;
        }
    }
    if (boxes) widest += style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 4;
    return std::max(widest + 10, figureWidth(col));
}

int GridView::textsWidth(const QStringList& texts) const {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, metrics.horizontalAdvance(t));
    return widest + 10;
}

void GridView::widenToContent(int col) {
    if (col < 0 || col >= model_->columnCount() || model_->isHiddenColumn(col)) return;
    const int width = contentWidth(col, true);
    if (width > model_->columnWidth(col)) model_->setColumnWidth(col, width);
}

int GridView::contentHeight(int row) const {
    const GridModel& g = *model_;
    int lines = 1;
    for (int c = 0; c < g.columnCount(); ++c) {
        if (g.isHiddenColumn(c)) continue;
        if (const CellSpan* s = g.spanAt(c, row); s && s->rowSpan > 1) continue;  // the rows it spans share it
        const QStringView text = g.cellView(c, row).left(kShownTextMax);
        if (!text.isEmpty()) lines = std::max(lines, int(text.count(u'\n')) + 1);
    }
    const int needed = lines * QFontMetrics(font()).lineSpacing() + 6;
    return std::max(defaultRowHeight(), needed);
}

void GridView::autoSizeColumn(int col) { autoSizeColumns({col}); }

void GridView::autoSizeColumns(const std::vector<int>& cols) {
    Measures m(font());
    for (const int col : cols)
        if (col >= 0 && col < model_->columnCount() && !model_->isHiddenColumn(col))
            model_->setColumnWidth(col, contentWidth(col, false, m));
}

}  // namespace tv::grid
