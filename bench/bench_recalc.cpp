// Whole-bid recalculation of bids of 10,000, 100,000 (and with --million 1,000,000) bill rows:
//   - on a bid with every price typed in and no amounts yet, so that every bill row is written
//     (each run on a fresh copy), beside the plain SQLite C API reading every bill row and
//     writing each back in one transaction, with the same journal settings as the program's
//     connections;
//   - on a consistent bid, which writes nothing, beside the plain reading of every bill row
//     with its amounts.
#include "BenchSupport.h"
#include "data/BidInfo.h"
#include "data/OpenBid.h"

#include <sqlite3.h>
#include <QFile>

namespace {

// The bid database of `rows` bill rows with every price typed in.
QString BidDatabase(int rows) { return tv::bench::LargeBidOnce(rows, tv::test::PriceMode::Entered).database; }

void Check(int rc, sqlite3* db, benchmark::State& state) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(db));
}

void RunRecalcAll(benchmark::State& state, const QString& path) {
    OpenBid bid(QString(), path);
    if (!bid.ConnectAndLoad()) {
        state.SkipWithError("cannot open the bid");
        return;
    }
    for (auto _ : state) {
        if (bid.RecalcAll() != 0) state.SkipWithError("RecalcAll failed");
    }
    bid.dm.ADOConn.Close();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every run on a fresh copy of the bid whose amounts are still empty.
void BM_RecalcAll(benchmark::State& state) {
    const QString pristine = BidDatabase(int(state.range(0)));
    const QString path = tv::bench::ScratchFolder(QStringLiteral("recalc")) + QStringLiteral("/work.BID");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(pristine, path);
        OpenBid bid(QString(), path);
        if (!bid.ConnectAndLoad()) {
            state.SkipWithError("cannot open the bid");
            break;
        }
        state.ResumeTiming();
        if (bid.RecalcAll() != 0) state.SkipWithError("RecalcAll failed");
        state.PauseTiming();
        bid.dm.ADOConn.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RecalcAll_Consistent(benchmark::State& state) {
    RunRecalcAll(state, tv::bench::LargeBidOnce(int(state.range(0)), tv::test::PriceMode::Priced).database);
}

void BM_Baseline_ReadAll(benchmark::State& state) {
    const QString path = tv::bench::LargeBidOnce(int(state.range(0)), tv::test::PriceMode::Priced).database;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* read = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "SELECT BP_Cd, BD_DetailCd, BD_Kind, BD_Class, BD_MCost, BD_LCost, BD_ECost, BD_TCost, "
                             "BD_MPrice, BD_LPrice, BD_EPrice, BD_TPrice, BD_Level, BD_Qty "
                             "FROM Bid_Detail ORDER BY BP_Cd, BD_DetailCd DESC",
                             -1, &read, nullptr),
          db, state);
    double sum = 0;
    for (auto _ : state) {
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int c = 4; c < 14; ++c) sum += sqlite3_column_double(read, c);
            benchmark::DoNotOptimize(sqlite3_column_text(read, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(read, 3));
        }
        sqlite3_reset(read);
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(read);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Baseline_ReadAndWriteBack(benchmark::State& state) {
    // On a copy, so that the bid of the recalculation keeps its empty amounts.
    const QString path = tv::bench::ScratchFolder(QStringLiteral("recalc")) + QStringLiteral("/baseline.BID");
    QFile::remove(path);
    QFile::copy(BidDatabase(int(state.range(0))), path);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "SELECT BP_Cd, BD_DetailCd, BD_MPrice, BD_LPrice, BD_EPrice, BD_TPrice, BD_Qty "
                             "FROM Bid_Detail ORDER BY BP_Cd, BD_DetailCd DESC",
                             -1, &read, nullptr),
          db, state);
    Check(sqlite3_prepare_v2(db,
                             "UPDATE Bid_Detail SET BD_TPrice = ?, BD_MCost = ?, BD_LCost = ?, BD_ECost = ?, "
                             "BD_TCost = ? WHERE BP_Cd = ? AND BD_DetailCd = ?",
                             -1, &write, nullptr),
          db, state);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) {
            const double q = sqlite3_column_double(read, 6);
            const double m = sqlite3_column_double(read, 2), l = sqlite3_column_double(read, 3),
                         e = sqlite3_column_double(read, 4), t = sqlite3_column_double(read, 5);
            sqlite3_bind_double(write, 1, t);
            sqlite3_bind_double(write, 2, q * m);
            sqlite3_bind_double(write, 3, q * l);
            sqlite3_bind_double(write, 4, q * e);
            sqlite3_bind_double(write, 5, q * (m + l + e));
            sqlite3_bind_int64(write, 6, sqlite3_column_int64(read, 0));
            sqlite3_bind_int64(write, 7, sqlite3_column_int64(read, 1));
            Check(sqlite3_step(write), db, state);
            sqlite3_reset(write);
        }
        sqlite3_reset(read);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, state);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define TV_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_RecalcAll) TV_SIZES;
BENCHMARK(BM_Baseline_ReadAndWriteBack) TV_SIZES;
BENCHMARK(BM_RecalcAll_Consistent) TV_SIZES;
BENCHMARK(BM_Baseline_ReadAll) TV_SIZES;
#undef TV_SIZES

}  // namespace

TV_BENCH_MAIN()
