/*
 * Shows the bid's parts in one grid, tints rows by their class code, and calls onChosen when the
 * current row moves to a row that has a part code. Fill reloads the list from the database, widens
 * every column to its content and then makes sure the window hears about the first data row. If
 * the grid already stands there, onChosen is called directly; otherwise moving the current row
 * there goes through onRowChanging. The free functions share a splitter's width between a part
 * list and the table beside it, and narrow text columns so that a grid fits a given width.
 */
#include "costaccount/CostAccountPartPanel.h"

#include "data/costaccount/BidTotalVariant.h"
#include "data/costaccount/SummaryTables.h"
#include "platform/grid/GridView.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

using tv::costaccount::PartClass;

namespace {
// Row tints for qz_Class1 values "2" and "3"; rows of any other class keep the grid's own
// background.
const QColor kAlternativePart(255, 239, 232);
const QColor kAlternativeItem(242, 254, 226);
}  // namespace

CostAccountPartPanel::CostAccountPartPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("공사부분"), this));
    advcg_BidPart = new tv::grid::GridView(this);
    advcg_BidPart->setObjectName(QStringLiteral("advcg_BidPart"));
    layout->addWidget(advcg_BidPart);
    tv::grid::GridModel& g = advcg_BidPart->grid();
    g.setColumns(tv::costaccount::PartListColumns());
    // These columns stay in the model because Code, IsItem and the row tinting read them.
    for (const char* hidden : {"qz_Cd", "qz_Class1"}) g.hideColumn(g.columnIndex(QLatin1String(hidden)));
    g.onCellStyle = [this](int, int row, tv::grid::CellStyle& style) {
        const QString cls = advcg_BidPart->grid().cell(QStringLiteral("qz_Class1"), row);
        if (cls == QLatin1String("2")) style.background = kAlternativePart;
        if (cls == QLatin1String("3")) style.background = kAlternativeItem;
    };
    // A row whose code reads as 0 (a blank or non-numeric qz_Cd) raises no onChosen call.
    g.onRowChanging = [this](int, int row) {
        if (onChosen && Code(row) != 0) onChosen(row);
    };
}

void CostAccountPartPanel::Fill(tv::db::Connection& db) {
    tv::grid::GridModel& g = advcg_BidPart->grid();
    tv::costaccount::FillPartList(g, tv::costaccount::LoadTotalParts(db));
    if (tv::costaccount::CountAlternativeParts(db) == 0) g.hideColumn(g.columnIndex(QStringLiteral("qz_Class2")));
    for (int c = 0; c < g.columnCount(); ++c) advcg_BidPart->widenToContent(c);  // headings and names whole
    const int first = g.fixedRows();
    // onChosen is called directly here because the current row is already on the first data row;
    // otherwise setCurrentRow moves it there through onRowChanging.
    if (g.currentRow() == first) {
        if (onChosen && Code(first) != 0) onChosen(first);
    } else {
        g.setCurrentRow(first);
    }
}

// An empty list, or one whose first data row has no code, counts as not filled.
bool CostAccountPartPanel::Filled() const { return Code(advcg_BidPart->grid().fixedRows()) != 0; }

qint64 CostAccountPartPanel::Code(int row) const {
    // toLongLong gives 0 for empty or unparsable text, which is why 0 stands for "no part on the
    // row".
    return advcg_BidPart->grid().cell(QStringLiteral("qz_Cd"), row).trimmed().toLongLong();
}

bool CostAccountPartPanel::IsItem(int row) const {
    return advcg_BidPart->grid().cell(QStringLiteral("qz_Class1"), row) == QLatin1String("3");
}

QString CostAccountPartPanel::Name(int row) const { return advcg_BidPart->grid().cell(QStringLiteral("qz_Name"), row); }

int CostAccountPartPanel::CurrentRow() const { return advcg_BidPart->grid().currentRow(); }

// The scroll bar's width is always counted, whether or not it shows. With frame 1, scroll bar 17,
// header 400 and no row header the result is 2 + 17 + 400 = 419.
int WholeGridWidth(const tv::grid::GridView& view) {
    int width =
        2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width() + view.horizontalHeader()->length();
    if (view.verticalHeader()->isVisible()) width += view.verticalHeader()->width();
    return width;
}

void FitPartSplit(QSplitter& split, const tv::grid::GridView& list, const tv::grid::GridView& shown) {
    const int room = split.width() - split.handleWidth();
    // Before the splitter has been laid out its width can be 0, and there is then nothing to
    // share.
    if (room <= 0) return;
    // With room 1000, a table needing 700 and a least width of 250, the list gets max(250, 300) =
    // 300 and the table 700. If the table needs 900, the list keeps 250 and the table gets 750 and
    // scrolls. The right side is clamped to 0 when the least width exceeds the room.
    const int left = std::max(PartListLeastWidth(list), room - WholeGridWidth(shown));
    split.setSizes({left, std::max(0, room - left)});
}

void YieldTextColumns(tv::grid::GridView& view, const QStringList& yielding, const QString& last, int room) {
    tv::grid::GridModel& g = view.grid();
    const int lastCol = g.columnIndex(last);
    if (lastCol < 0 || room <= 0) return;
    const QHeaderView& header = *view.horizontalHeader();
    // Whole width minus header length leaves the frames, scroll bar and row header. Adding the
    // right edge of `last` gives the width needed through that column, and subtracting room gives
    // the pixels still to be taken away.
    int excess =
        WholeGridWidth(view) - header.length() + header.sectionPosition(lastCol) + header.sectionSize(lastCol) - room;
    // No column is narrowed below the width of these six syllables.
    const int least = view.textsWidth({QStringLiteral("가나다라마바")});
    for (const QString& name : yielding) {
        const int c = g.columnIndex(name);
        // The loop stops as soon as enough width has been given up, so later columns in `yielding`
        // keep their width.
        if (excess <= 0) return;
        if (c < 0 || g.isHiddenColumn(c)) continue;
        // A column gives up at most its width above the least width, and never more than the
        // remaining excess. For example, a 200-pixel column with least 80 and excess 50 becomes
        // 150, and the excess drops to 0.
        const int give = std::min(excess, std::max(0, g.columnWidth(c) - least));
        g.setColumnWidth(c, g.columnWidth(c) - give);
        excess -= give;
    }
}

int PartListLeastWidth(const tv::grid::GridView& view) {
    const int names = view.grid().columnIndex(QStringLiteral("qz_Name"));
    // Only the start of the names is kept: the column width or eight average characters, whichever
    // is smaller.
    const int beginning = std::min(view.columnWidth(names), 8 * view.fontMetrics().averageCharWidth());
    return 2 * view.frameWidth() + view.horizontalHeader()->sectionPosition(names) + beginning +
           view.verticalScrollBar()->sizeHint().width();
}
