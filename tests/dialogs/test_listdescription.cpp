// A list description read into a grid: the grid's columns, what each column shows of its
// field, and which field it reads.
#include "dialogs/ListDescription.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/grid/GridModel.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using tv::grid::GridModel;

namespace {

// One record of every kind of value, on a real database.
class ListDescriptionTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the query goes before the connection and the
    // temporary folder goes last. TearDown also drops the query before closing the database
    // explicitly.
    QTemporaryDir dir;
    tv::db::Connection db;
    std::unique_ptr<tv::db::Query> query;

    void SetUp() override {
        const QString path = dir.filePath(QStringLiteral("list.db"));
        tv::db::CreateDatabaseFile(path);
        db.Open(path);
        query = std::make_unique<tv::db::Query>(db);
        // One record whose fields cover text, NULL, zero, a fraction, a zero and a fraction for
        // the blank rule, and a number stored as text.
        query->SetSQL(
            QStringLiteral("SELECT 'A01' AS CODE, NULL AS NOTE, 0 AS ZERO, 1234567.25 AS COST, "
                           "0 AS BLANK_ZERO, 1239.5 AS BLANK_COST, '2.50' AS TEXT_NUMBER"));
        query->Open();
    }
    void TearDown() override {
        query.reset();
        db.Close();
    }
};

}  // namespace

TEST_F(ListDescriptionTest, GridShowsEachFieldByItsValueRule) {
    ListDescription list;
    // Each entry gives name, grid heading, grid width and alignment first; the loop below checks
    // that these four reach the grid column. The eighth value is the export heading and the ninth
    // the field to read. Entries without a field read the one matching their name, as Code reading
    // CODE shows.
    list.columns = {
        {"Code", "코 드", 80, kGridLeft, 3072, kListText, ListValue::Text, "코드"},  // CODE, without regard to case
        {"Note", "비고", 120, kGridCentre, 2048, kListCentred},
        {"Zero", "영", 60, kGridRight, 2048, kListNumber, ListValue::Amount},
        {"Cost", "금액", 90, kGridRight, 3584, kListNumber, ListValue::Amount},
        {"Blank", "빈 영", 60, kGridRight, 2048, kListNumber, ListValue::AmountBlank, {}, "BLANK_ZERO"},
        {"BlankCost", "빈 금액", 90, kGridRight, 3584, kListNumber, ListValue::AmountBlank, {}, "BLANK_COST"},
        {"Raw", "원문", 60, kGridLeft, 2048, kListText, ListValue::Text, {}, "TEXT_NUMBER"},
    };
    GridModel grid;
    grid.setColumns(GridColumns(list));
    grid.setRowCount(2);
    // Fills row 1 from the query's current record, one cell per column, in list order.
    FillListRow(grid, 1, *query, list.columns);

    ASSERT_EQ(grid.columnCount(), 7);
    for (int c = 0; c < grid.columnCount(); ++c) {
        const ListColumn& want = list.columns[size_t(c)];
        SCOPED_TRACE(want.name.toStdString());
        EXPECT_EQ(grid.column(c).name, want.name);
        EXPECT_EQ(grid.cell(c, 0), want.header);  // the grid's heading, not the sheet's
        EXPECT_EQ(grid.columnWidth(c), want.gridWidth);
        EXPECT_EQ(grid.column(c).alignment, want.alignment);
        EXPECT_FALSE(grid.column(c).editable);
    }
    // ExportHeader gives the eighth value when it is set (코드) and otherwise falls back to the grid
    // heading (비고).
    EXPECT_EQ(list.columns[0].ExportHeader(), "코드");
    EXPECT_EQ(list.columns[1].ExportHeader(), "비고");

    QStringList row;
    for (int c = 0; c < grid.columnCount(); ++c) row << grid.cell(c, 1);
    // Amount shows 0 as "0" and adds thousands separators; AmountBlank shows 0 as an empty cell;
    // Text keeps "2.50" as stored; NULL becomes an empty cell.
    EXPECT_EQ(row, (QStringList{"A01", "", "0", "1,234,567.25", "", "1,239.5", "2.50"}));
}

// A field the query lacks stops the row there: the columns before it keep their cells.
TEST_F(ListDescriptionTest, MissingFieldThrowsAfterTheColumnsBeforeIt) {
    const std::vector<ListColumn> columns{{"CODE", "코드", 80, kGridLeft, 3072, kListText},
                                          {"NO_SUCH", "없음", 80, kGridLeft, 2048, kListText},
                                          {"COST", "금액", 90, kGridRight, 3584, kListNumber, ListValue::Amount}};
    GridModel grid;
    grid.setColumns(GridColumns({.columns = columns}));
    grid.setRowCount(2);
    // NO_SUCH is the second of three columns, so CODE is written before the throw and COST is
    // never reached.
    EXPECT_THROW(FillListRow(grid, 1, *query, columns), tv::db::DbError);
    EXPECT_EQ(grid.cell(QStringLiteral("CODE"), 1), "A01");
    EXPECT_EQ(grid.cell(QStringLiteral("COST"), 1), "");
}
