#include "costaccount/CostAccountPartPanel.h"

#include "data/costaccount/BidTotalVariant.h"
#include "data/costaccount/SummaryTables.h"
#include "platform/grid/GridView.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

using tv::costaccount::PartClass;

namespace {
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
    for (const char* hidden : {"qz_Cd", "qz_Class1"}) g.hideColumn(g.columnIndex(QLatin1String(hidden)));
    g.onCellStyle = [this](int, int row, tv::grid::CellStyle& style) {
        const QString cls = advcg_BidPart->grid().cell(QStringLiteral("qz_Class1"), row);
        if (cls == QLatin1String("2")) style.background = kAlternativePart;
        if (cls == QLatin1String("3")) style.background = kAlternativeItem;
    };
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
    if (g.currentRow() == first) {
        if (onChosen && Code(first) != 0) onChosen(first);
    } else {
        g.setCurrentRow(first);
    }
}

bool CostAccountPartPanel::Filled() const { return Code(advcg_BidPart->grid().fixedRows()) != 0; }

qint64 CostAccountPartPanel::Code(int row) const {
    return advcg_BidPart->grid().cell(QStringLiteral("qz_Cd"), row).trimmed().toLongLong();
}

bool CostAccountPartPanel::IsItem(int row) const {
    return advcg_BidPart->grid().cell(QStringLiteral("qz_Class1"), row) == QLatin1String("3");
}

QString CostAccountPartPanel::Name(int row) const { return advcg_BidPart->grid().cell(QStringLiteral("qz_Name"), row); }

int CostAccountPartPanel::CurrentRow() const { return advcg_BidPart->grid().currentRow(); }

int CostAccountPartPanel::LeastWidth() const {
    const tv::grid::GridView& view = *advcg_BidPart;
    const int names = view.grid().columnIndex(QStringLiteral("qz_Name"));
    const int beginning = std::min(view.columnWidth(names), 8 * view.fontMetrics().averageCharWidth());
    return 2 * view.frameWidth() + view.horizontalHeader()->sectionPosition(names) + beginning +
           view.verticalScrollBar()->sizeHint().width();
}
