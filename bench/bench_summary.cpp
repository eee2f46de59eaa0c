// Every summary table of a bid of 10,000, 100,000 (and with --million 1,000,000) bill rows with an alternative item of
// 2,000 rows and a subcontract of 2,000 bill rows: the three overall views of plain bids, the overall table of assessed
// bids, the part list, and per part its depth, its table and its incidental table down to level 10, each filled into
// its grid. Beside a baseline: the plain SQLite C API running the same weighted GROUP BY sums (per part and kind, once
// per overall table) and reading each part's rows of kinds 0, 7 and 8; once with SQLite's TOTAL, once with the exact
// sums (EXACT_TOTAL) that the tables must form.
#include "BenchSupport.h"
#include "data/OpenBid.h"
#include "data/costaccount/BidTotalVariant.h"
#include "data/costaccount/SummaryTables.h"
#include "platform/db/Connection.h"
#include "support/SummaryBidBuilder.h"

#include <sqlite3.h>

namespace {

using namespace tv::costaccount;

QString SummaryBid(int rows) {
    static std::map<int, QString> written;
    if (auto it = written.find(rows); it != written.end()) return it->second;
    tv::test::BidSpec spec = tv::test::LargeBid(rows, tv::test::PriceMode::Priced);
    QString item;
    for (int i = 0; i < 200; ++i) {
        item += QStringLiteral("G0 대안공종%1 | | 식 | 2\n").arg(i);
        for (int k = 0; k < 9; ++k) item += QStringLiteral("  S0 항목%1 | | m3 | 3 | 1000 200 10\n").arg(k);
    }
    tv::test::AddAlternativeItem(spec, 9001, QStringLiteral("A"), QStringLiteral("대안 공종"), item);
    std::vector<tv::test::SubcontractLine> lines;
    const qint64 firstPart = spec.parts.front().cd;
    for (int i = 1; i <= 2000; ++i) lines.push_back({qint64(100 * i), 1, 500});
    tv::test::AddSubcontract(spec, 1, firstPart, QStringLiteral("가람건설"), lines);
    const QString path =
        tv::bench::ScratchFolder(QStringLiteral("summary")) + QStringLiteral("/summary%1.BID").arg(rows);
    spec.Build().WriteDatabase(path);
    return written[rows] = path;
}

void BM_AllSummaryTables(benchmark::State& state) {
    OpenBid bid(QString(), SummaryBid(int(state.range(0))));
    if (!bid.ConnectAndLoad()) {
        state.SkipWithError("cannot open the bid");
        return;
    }
    const BidTotalVariant& plain = *FindVariant(BidTotalVariants(), QStringLiteral("Tfrm_BidTotal"));
    const BidTotalVariant& assessed = *FindVariant(BidTotalVariants(), QStringLiteral("Tfrm_BidTotal_Est"));
    tv::grid::GridModel overall, overallEst, list, part, inci;
    overall.setColumns(OverallColumns(plain));
    overallEst.setColumns(OverallColumns(assessed));
    list.setColumns(PartListColumns());
    part.setColumns(PartTotalColumns(plain));
    inci.setColumns(InciTotalColumns());
    for (tv::grid::GridModel* g : {&overall, &overallEst, &part, &inci}) SetupTotalGridHeaders(*g);
    tv::db::Connection& c = bid.dm.ADOConn;
    std::size_t rows = 0;
    for (auto _ : state) {
        for (OverallView view : {OverallView::Original, OverallView::Alternative, OverallView::ItemsOnly}) {
            std::vector<SummaryRow> r = LoadProjTotal(c, view);
            DropLoneSeparators(r);
            FillSummaryGrid(overall, r, false);
        }
        FillSummaryGrid(overallEst, LoadProjTotalEst(c), false);
        const std::vector<PartListRow> parts = LoadTotalParts(c);
        FillPartList(list, parts);
        for (const PartListRow& p : parts) {
            benchmark::DoNotOptimize(LoadMaxLevel(c, p.cd, p.cls));
            // As the window reads them: each row into the grid as it is read.
            SummaryGridFiller fillPart(part, true, true);
            ReadPartTotal(c, p.cd, p.cls, 10, fillPart.Sink());
            fillPart.Finish();
            rows += std::size_t(part.rowCount());
            InciGridFiller fillInci(inci);
            ReadInciPartTotal(c, p.cd, p.cls, 10, fillInci.Sink());
            fillInci.Finish();
        }
    }
    benchmark::DoNotOptimize(rows);
    bid.dm.ADOConn.Close();
}

// The pieces of the above, to see where the time goes.
void BM_OverallTables(benchmark::State& state) {
    OpenBid bid(QString(), SummaryBid(int(state.range(0))));
    if (!bid.ConnectAndLoad()) return state.SkipWithError("cannot open the bid");
    for (auto _ : state) {
        for (OverallView view : {OverallView::Original, OverallView::Alternative, OverallView::ItemsOnly})
            benchmark::DoNotOptimize(LoadProjTotal(bid.dm.ADOConn, view));
        benchmark::DoNotOptimize(LoadProjTotalEst(bid.dm.ADOConn));
    }
}

void BM_PartTables(benchmark::State& state) {
    OpenBid bid(QString(), SummaryBid(int(state.range(0))));
    if (!bid.ConnectAndLoad()) return state.SkipWithError("cannot open the bid");
    const std::vector<PartListRow> parts = LoadTotalParts(bid.dm.ADOConn);
    for (auto _ : state)
        for (const PartListRow& p : parts) benchmark::DoNotOptimize(LoadPartTotal(bid.dm.ADOConn, p.cd, p.cls, 10));
}

void BM_IncidentalTables(benchmark::State& state) {
    OpenBid bid(QString(), SummaryBid(int(state.range(0))));
    if (!bid.ConnectAndLoad()) return state.SkipWithError("cannot open the bid");
    const std::vector<PartListRow> parts = LoadTotalParts(bid.dm.ADOConn);
    for (auto _ : state)
        for (const PartListRow& p : parts) benchmark::DoNotOptimize(LoadInciPartTotal(bid.dm.ADOConn, p.cd, p.cls, 10));
}

void Check(int rc, sqlite3* db, benchmark::State& state) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(db));
}

// The baseline on `db`: the GROUP BY sums with `sum` (TOTAL or EXACT_TOTAL) once per overall table, and each
// part's rows of kinds 0, 7 and 8.
void RunBaseline(benchmark::State& state, sqlite3* db, const char* sum) {
    sqlite3_stmt* sums = nullptr;
    sqlite3_stmt* itemSums = nullptr;
    sqlite3_stmt* parts = nullptr;
    sqlite3_stmt* partRows = nullptr;
    const QByteArray sumsSql = QStringLiteral(
                                   "SELECT BP_Cd, BD_Kind, %1(BD_MCost * BD_SumPQty), %1(BD_LCost * BD_SumPQty), "
                                   "%1(BD_ECost * BD_SumPQty), %1(BD_TCost * BD_SumPQty) FROM Bid_Detail "
                                   "WHERE BD_Class = 'S' GROUP BY BP_Cd, BD_Kind")
                                   .arg(QLatin1String(sum))
                                   .toUtf8();
    const QByteArray itemSumsSql = QStringLiteral(
                                       "SELECT AM_Cd, AD_Kind, %1(AD_MCost * AD_SumPQty), %1(AD_LCost * AD_SumPQty), "
                                       "%1(AD_ECost * AD_SumPQty), %1(AD_TCost * AD_SumPQty) FROM Alternative_Detail "
                                       "WHERE AD_Class = 'S' GROUP BY AM_Cd, AD_Kind")
                                       .arg(QLatin1String(sum))
                                       .toUtf8();
    Check(sqlite3_prepare_v2(db, sumsSql.constData(), -1, &sums, nullptr), db, state);
    Check(sqlite3_prepare_v2(db, itemSumsSql.constData(), -1, &itemSums, nullptr), db, state);
    Check(sqlite3_prepare_v2(db, "SELECT BP_Cd FROM Bid_Part", -1, &parts, nullptr), db, state);
    Check(sqlite3_prepare_v2(db,
                             "SELECT BD_Level, BD_Name, BD_Size, BD_Qty, BD_Unit, BD_MCost, BD_LCost, BD_ECost, "
                             "BD_TCost, BD_Memo FROM Bid_Detail WHERE BP_Cd = ? AND BD_Kind IN ('0', '7', '8') "
                             "AND BD_Level <= 10 ORDER BY BD_DetailCd",
                             -1, &partRows, nullptr),
          db, state);
    double total = 0;
    const auto drain = [&](sqlite3_stmt* s) {
        while (sqlite3_step(s) == SQLITE_ROW) total += sqlite3_column_double(s, 5);
        sqlite3_reset(s);
    };
    for (auto _ : state) {
        for (int table = 0; table < 4; ++table) {
            drain(sums);
            drain(itemSums);
        }
        while (sqlite3_step(parts) == SQLITE_ROW) {
            sqlite3_bind_int64(partRows, 1, sqlite3_column_int64(parts, 0));
            drain(partRows);
        }
        sqlite3_reset(parts);
    }
    benchmark::DoNotOptimize(total);
    for (sqlite3_stmt* s : {sums, itemSums, parts, partRows}) sqlite3_finalize(s);
}

void BM_Baseline_GroupBySums(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(SummaryBid(int(state.range(0))).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    RunBaseline(state, db, "TOTAL");
    sqlite3_close(db);
}

// The same with the exact sums that the tables must form (EXACT_TOTAL, on a connection of the program).
void BM_Baseline_ExactGroupBySums(benchmark::State& state) {
    tv::db::Connection c;
    c.Open(SummaryBid(int(state.range(0))));
    RunBaseline(state, c.Handle(), "EXACT_TOTAL");
    c.Close();
}

BENCHMARK(BM_AllSummaryTables)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_GroupBySums)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ExactGroupBySums)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverallTables)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartTables)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncidentalTables)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

TV_BENCH_MAIN()
