// A subcontract holding every row of a part of about 20,000 bill rows (part 2 of a bid of
// 100,000 rows):
//   - loading the incidental window's detail grid, beside reading the same rows with the plain
//     SQLite C API;
//   - exporting the rows to a workbook, beside libxlsxwriter writing the same cells;
//   - importing that workbook back, beside one plain UPDATE per row in one transaction.
#include "BenchSupport.h"
#include "data/OpenBid.h"
#include "data/altinci/IncidentalGrids.h"
#include "data/altinci/IncidentalWorkbook.h"
#include "platform/grid/GridModel.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <memory>
#include <vector>

namespace {

// Size of the whole generated bid; part 2 (kPart) is the slice the incidental subcontract holds,
// kSub names that subcontract.
constexpr int kRows = 100000;
const QString kPart = QStringLiteral("2");
const QString kSub = QStringLiteral("1");

// Holds one generated bid, opened through the program's OpenBid, with one subcontract whose detail
// rows are a copy of part 2's bill rows; path and workbook are the files every benchmark below
// reads or writes.
struct Fixture {
    QString path, workbook;
    std::unique_ptr<OpenBid> bid;
    int rows = 0;

    Fixture() {
        path = tv::bench::ScratchFolder(QStringLiteral("inci")) + QStringLiteral("/large.BID");
        tv::test::LargeBid(kRows, tv::test::PriceMode::Priced).WriteDatabase(path);
        bid = std::make_unique<OpenBid>(QString(), path);
        bid->ConnectAndLoad();
        // The master row takes code 1, and each detail row is tied to it by the literal 1 in its
        // second column. Quantities are stored as they stand for class 'G' rows and multiplied out
        // for the others: a row with BD_Qty 3 and BD_SumPQty 2 is stored with 6.
        bid->dm.ADOConn.ExecScript(QStringLiteral(
            "INSERT INTO Incidental_Master VALUES (1, 2, '(주)대들보건설', '김대들', '철근콘크리트공사업', 0, "
            "'지명경쟁', '골조공사', '1식', 0, '', '');"
            "INSERT INTO Incidental_Detail SELECT BD_DetailCd, 1, BD_PCd, BD_Class, BD_Kind, BD_SundryPos, BD_Level, "
            "BD_Name, BD_Size, BD_Unit, CASE WHEN BD_Class = 'G' THEN BD_Qty ELSE BD_Qty * BD_SumPQty END, "
            "COALESCE(BD_TPrice, 0), COALESCE(BD_TCost, 0), '', BD_Memo FROM Bid_Detail WHERE BP_Cd = 2;"));
        workbook = tv::bench::ScratchFolder(QStringLiteral("inci")) + QStringLiteral("/부대입찰내역_bench.xlsx");
    }
};

// Every benchmark reaches the bid and its file paths through this accessor rather than building a
// Fixture of its own.
Fixture& F() { return tv::bench::RunFixture<Fixture>(); }

void BM_LoadDetailGrid(benchmark::State& state) {
    Fixture& f = F();
    // The grid's columns are set up once, outside the timed loop, so each iteration measures only
    // the reload of the rows into the same grid.
    tv::grid::GridModel grid;
    tv::altinci::SetupDetailGrid(grid);
    // rows keeps the count of the last load and is reported as a counter.
    for (auto _ : state) f.rows = tv::altinci::LoadDetailGrid(f.bid->dm, grid, kPart, kSub);
    state.counters["rows"] = f.rows;
}
BENCHMARK(BM_LoadDetailGrid)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Baseline_ReadRows(benchmark::State& state) {
    Fixture& f = F();
    sqlite3* db = nullptr;
    // A separate read-only connection, so the baseline shares no cache or statement with the
    // program's connection.
    sqlite3_open_v2(f.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Incidental_Detail WHERE IM_Cd = ?1 ORDER BY BD_DetailCd", -1, &read, nullptr);
    int rows = 0;
    for (auto _ : state) {
        std::vector<QString> texts;
        std::vector<double> numbers;
        // Rewinding and rebinding IM_Cd = 1 each pass reruns the same prepared query without
        // preparing it again.
        sqlite3_reset(read);
        sqlite3_bind_int64(read, 1, 1);
        rows = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            ++rows;
            // Every column goes through a QString or a double, so the baseline pays the same text
            // conversion the grid load pays; integer and NULL columns are read as doubles.
            for (int c = 0; c < sqlite3_column_count(read); ++c) {
                if (sqlite3_column_type(read, c) == SQLITE_TEXT)
                    texts.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, c))));
                else
                    numbers.push_back(sqlite3_column_double(read, c));
            }
        }
        benchmark::DoNotOptimize(texts.data());
    }
    state.counters["rows"] = rows;
    sqlite3_finalize(read);
    sqlite3_close(db);
}
BENCHMARK(BM_Baseline_ReadRows)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Export(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state)
        if (!tv::altinci::ExportIncidental(f.bid->dm, f.bid->info.BidName, kSub, f.workbook))
            state.SkipWithError("export failed");
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same cells (texts and numbers of the twelve columns, the legend sheet aside) written with
// libxlsxwriter straight from SQLite.
void BM_Baseline_XlsxWriter(benchmark::State& state) {
    Fixture& f = F();
    const QString out = tv::bench::ScratchFolder(QStringLiteral("inci")) + QStringLiteral("/baseline.xlsx");
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* read = nullptr;
    // The twelve ID_ columns in workbook order, read straight from the copied detail rows of
    // subcontract 1.
    sqlite3_prepare_v2(db,
                       "SELECT ID_Class, ID_Kind, ID_SundryPos, ID_Level, ID_Name, ID_Size, ID_Unit, ID_Qty, "
                       "ID_TPrice, ID_TCost, ID_Remark, ID_Memo FROM Incidental_Detail WHERE IM_Cd = 1 "
                       "ORDER BY BD_DetailCd",
                       -1, &read, nullptr);
    for (auto _ : state) {
        // A new workbook per iteration; workbook_close at the end of the pass is what writes the
        // file to disk.
        lxw_workbook* wb = workbook_new(out.toUtf8().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "data");
        sqlite3_reset(read);
        int r = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            // Rows start at index 1, leaving row 0 of the sheet unwritten.
            ++r;
            for (int c = 0; c < 12; ++c) {
                if (sqlite3_column_type(read, c) == SQLITE_TEXT)
                    worksheet_write_string(ws, r, c, reinterpret_cast<const char*>(sqlite3_column_text(read, c)),
                                           nullptr);
                else if (sqlite3_column_type(read, c) != SQLITE_NULL)
                    worksheet_write_number(ws, r, c, sqlite3_column_double(read, c), nullptr);
            }
        }
        workbook_close(wb);
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
}
BENCHMARK(BM_Baseline_XlsxWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Import(benchmark::State& state) {
    Fixture& f = F();
    // Produces the workbook first if the export benchmark has not run, so the import always has a
    // file to read.
    if (!QFile::exists(f.workbook)) tv::altinci::ExportIncidental(f.bid->dm, f.bid->info.BidName, kSub, f.workbook);
    for (auto _ : state) tv::altinci::ImportIncidental(f.bid->dm, kPart, kSub, f.workbook);
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3);

// One plain UPDATE of the twelve values per row, in one transaction.
void BM_Baseline_UpdateRows(benchmark::State& state) {
    Fixture& f = F();
    // The program's connection is closed before the raw connection opens the file for writing and
    // takes BEGIN IMMEDIATE below.
    f.bid->dm.ADOConn.Close();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // WAL with synchronous NORMAL, so one commit per iteration carries the write cost rather than
    // a sync per row.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    std::vector<qint64> codes;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT BD_DetailCd FROM Incidental_Detail WHERE IM_Cd = 1", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) codes.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db,
                       "UPDATE Incidental_Detail SET ID_Class = ?1, ID_Kind = ?2, ID_SundryPos = ?3, ID_Level = ?4, "
                       "ID_Name = ?5, ID_Size = ?6, ID_Unit = ?7, ID_Qty = ?8, ID_TPrice = ?9, ID_TCost = ?10, "
                       "ID_Remark = ?11, ID_Memo = ?12 WHERE IM_Cd = 1 AND BD_DetailCd = ?13",
                       -1, &s, nullptr);
    for (auto _ : state) {
        // One transaction around all rows; without it each UPDATE would commit on its own.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qint64 code : codes) {
            // SQLITE_STATIC fits because every bound text is a string literal that lives for the
            // whole run.
            sqlite3_bind_text(s, 1, "S", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 2, "0", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 3, "", -1, SQLITE_STATIC);
            sqlite3_bind_int64(s, 4, 3);
            sqlite3_bind_text(s, 5, "거푸집", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 6, "합판 3회", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 7, "m2", -1, SQLITE_STATIC);
            // Columns 8, 9 and 10 get 1.5 times their index: 12, 13.5 and 15, the same values on
            // every row.
            for (int k = 8; k <= 10; ++k) sqlite3_bind_double(s, k, 1.5 * k);
            sqlite3_bind_text(s, 11, "", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 12, "", -1, SQLITE_STATIC);
            sqlite3_bind_int64(s, 13, code);
            sqlite3_step(s);
            // Reset after each step so the statement can be bound and run again for the next code.
            sqlite3_reset(s);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}
BENCHMARK(BM_Baseline_UpdateRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

TV_BENCH_MAIN()
