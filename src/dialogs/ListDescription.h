#pragma once
// A read-only list stated once: each column with what the grid shows and what the Excel export
// writes of it, and the texts of the list's window, find dialog and export. The grid columns,
// the sheet columns and the reading of a query row into the grid all come from it.
//
//   const ListDescription list{
//       .title = QStringLiteral("목록"),
//       .columns = {{"CODE", "코 드", 80, kGridLeft, 3072, kListText, ListValue::Text, "코드"},
//                   {"COST", "금액", 90, kGridRight, 3584, kListNumber, ListValue::Amount}},
//       .exportCaption = ..., .exportMessage = ...};
//   grid.setColumns(GridColumns(list));
//   FillListRow(grid, row, query, list.columns);
//   ExportGridList(owner, grid, list);
#include "dialogs/ListExport.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <utility>
#include <vector>

namespace tv::db {
class Query;
}

// Alignments of the grid's rows.
inline constexpr Qt::Alignment kGridLeft = Qt::AlignLeft | Qt::AlignVCenter;
inline constexpr Qt::Alignment kGridCentre = Qt::AlignCenter;
inline constexpr Qt::Alignment kGridRight = Qt::AlignRight | Qt::AlignVCenter;

// What a grid cell shows of its query field.
enum class ListValue {
    Text,         // the field's text
    Amount,       // its number as FormatAmountQuiet writes it: zero as "0"
    AmountBlank,  // its currency value as FormatAmountBlank writes it: zero as an empty cell
};

struct ListColumn {
    ListColumn(QString name, QString header, int gridWidth, Qt::Alignment alignment, int exportWidth, int exportFormat,
               ListValue value = ListValue::Text, QString exportHeader = {}, QString field = {})
        : name(std::move(name)),
          header(std::move(header)),
          gridWidth(gridWidth),
          alignment(alignment),
          exportWidth(exportWidth),
          exportFormat(exportFormat),
          value(value),
          exportHeader(std::move(exportHeader)),
          field(std::move(field)) {}

    QString name;    // the grid's column name
    QString header;  // the grid's heading
    int gridWidth;   // in pixels
    Qt::Alignment alignment;
    int exportWidth;   // of the sheet column, in 1/256 of a character
    int exportFormat;  // of the sheet's rows below the heading: kListText, kListNumber, kListCentred
    ListValue value;
    QString exportHeader;  // the sheet's heading; empty: the grid's
    QString field;         // the query field read into the column; empty: the name

    const QString& ExportHeader() const { return exportHeader.isEmpty() ? header : exportHeader; }
    const QString& Field() const { return field.isEmpty() ? name : field; }
};

// Every member has an initializer, so that a designated initializer names only what a list has.
struct ListDescription {
    QString title{};  // of the window
    std::vector<ListColumn> columns{};
    QString findCaption{};    // of the find dialog; empty where the list has none
    QString exportCaption{};  // of the export's progress window
    QString exportMessage{};  // its message line
    QString proposedName{};   // of the export's save dialog; empty: none
    int rowHeight = 0;        // of the grid's rows in pixels; 0: the view's default
};

// The grid's columns in order, read-only; the amounts are number columns.
std::vector<tv::grid::ColumnSpec> GridColumns(const ListDescription& list);

// Fills grid row `row` from the current record of `query`, column by column in order. A field
// the query lacks throws DbError; the columns before it keep what they were given.
void FillListRow(tv::grid::GridModel& grid, int row, const tv::db::Query& query,
                 const std::vector<ListColumn>& columns);
