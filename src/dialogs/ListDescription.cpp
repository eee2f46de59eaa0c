/*
 * Turns a ListDescription into grid column specs, and copies one query record into a grid row,
 * both in the columns' order.
 */
#include "dialogs/ListDescription.h"

#include "data/u_SysLib.h"
#include "platform/db/Query.h"

std::vector<tv::grid::ColumnSpec> GridColumns(const ListDescription& list) {
    std::vector<tv::grid::ColumnSpec> columns;
    columns.reserve(list.columns.size());
    for (const ListColumn& column : list.columns)
        columns.emplace_back(
            column.name, column.header, column.gridWidth, column.alignment, QColor(), false, false,
            column.value == ListValue::Text ? tv::grid::ColumnKind::Text : tv::grid::ColumnKind::Number);
    return columns;
}

void FillListRow(tv::grid::GridModel& grid, int row, const tv::db::Query& query,
                 const std::vector<ListColumn>& columns) {
    for (const ListColumn& column : columns) {
        const tv::db::Field field = query.FieldByName(column.Field());
        switch (column.value) {
            case ListValue::Text:
                grid.setCell(column.name, row, field.AsString());
                break;
            case ListValue::Amount:
                // Amount reads the field as a float and AmountBlank reads it as currency, so the
                // two formatters receive different types.
                grid.setCell(column.name, row, FormatAmountQuiet(field.AsFloat()));
                break;
            case ListValue::AmountBlank:
                grid.setCell(column.name, row, FormatAmountBlank(field.AsCurrency()));
                break;
        }
    }
}
