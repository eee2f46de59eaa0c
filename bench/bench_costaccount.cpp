// The cost statement of a bid of 100,000 bill rows (the window activations and the baseline also
// 10,000, and with --million 1,000,000) with the sample's sundry rows: the first
// activation of each cost-account window (one scan of the bill, load, pass, load, VAT hold, in
// one transaction) and one typed amount after it (write, load, pass, load: nothing else was
// written since the activation, so its sums stand), beside a baseline: one plain SQLite query
// computing the statement's group sums.
#include "BenchSupport.h"
#include "data/OpenBid.h"
#include "data/costaccount/CostAccountVariant.h"
#include "data/costaccount/CostStatement.h"
#include "data/costaccount/OverallStatement.h"

#include <sqlite3.h>

namespace {

QString BidDatabase(int rows) { return tv::bench::LargeBidOnce(rows, tv::test::PriceMode::Priced).database; }

void BM_Activate(benchmark::State& state) {
    OpenBid bid(QString(), BidDatabase(int(state.range(0))));
    if (!bid.ConnectAndLoad()) {
        state.SkipWithError("cannot open the bid");
        return;
    }
    // The second argument picks the window: its policy and loader.
    const tv::costaccount::CostAccountVariant& v = tv::costaccount::CostAccountVariants().at(size_t(state.range(1)));
    state.SetLabel(v.className.toStdString());
    // A new statement each time: the first activation of a window, which scans the bill (a
    // statement reactivated with nothing written in between reuses its sums).
    for (auto _ : state) {
        tv::costaccount::CostStatement statement(bid.dm.ADOConn, bid.info, v.policy, v.loader);
        benchmark::DoNotOptimize(statement.Activate());
    }
    bid.dm.ADOConn.Close();
}

void BM_TypedAmount(benchmark::State& state) {
    OpenBid bid(QString(), BidDatabase(int(state.range(0))));
    if (!bid.ConnectAndLoad()) {
        state.SkipWithError("cannot open the bid");
        return;
    }
    tv::costaccount::CostStatement statement(bid.dm.ADOConn, bid.info);
    statement.Activate();
    int row = -1;
    for (int r = 1; r < statement.RowCount() && row < 0; ++r)
        if (statement.CanEdit(r)) row = r;
    if (row < 0) {
        state.SkipWithError("no row takes a typed amount");
        return;
    }
    long double amount = 1000000;
    for (auto _ : state) {
        amount += 1000;
        benchmark::DoNotOptimize(statement.CommitAmount(row, amount));
    }
    bid.dm.ADOConn.Close();
}

// One activation of each window family built on the statement: the window's policy and loader,
// a part-by-part window on the main part.
const char* const kWindowClasses[] = {"Tfrm_CostAccount_2012", "Tfrm_CostAccount_Total", "Tfrm_CostAccount"};

void BM_ActivateWindow(benchmark::State& state) {
    const QString className = QLatin1String(kWindowClasses[state.range(1)]);
    const tv::costaccount::CostAccountVariant* v = FindVariant(tv::costaccount::CostAccountVariants(), className);
    OpenBid bid(QString(), BidDatabase(int(state.range(0))));
    if (!v || !bid.ConnectAndLoad()) {
        state.SkipWithError("cannot open the bid");
        return;
    }
    state.SetLabel(className.toStdString());
    for (auto _ : state) {
        tv::costaccount::CostStatement statement(bid.dm.ADOConn, bid.info, v->policy, v->loader);
        if (v->partList) statement.SetScope(bid.info.MainBP_Cd.toLongLong());
        benchmark::DoNotOptimize(statement.Activate());
    }
    bid.dm.ADOConn.Close();
}

// The overall page of the part-by-part window: every part's VAT brought up to date (RecalcVat),
// the statement of all parts read with RecalcVat's scan; arg 1: 0 both, 1 RecalcVat alone, 2 the
// read alone (with its own scan).
void BM_OverallPage(benchmark::State& state) {
    OpenBid bid(QString(), BidDatabase(int(state.range(0))));
    if (!bid.ConnectAndLoad()) {
        state.SkipWithError("cannot open the bid");
        return;
    }
    using tv::costaccount::OverallView;
    const int part = int(state.range(1));
    for (auto _ : state) {
        std::optional<tv::costaccount::BillScan> scan;
        if (part != 2) scan = tv::costaccount::RecalcVat(bid.dm.ADOConn, bid.info, OverallView::Original);
        if (part == 1) continue;
        tv::costaccount::CostStatement overall(bid.dm.ADOConn, bid.info, tv::costaccount::PlainPolicy(),
                                               tv::costaccount::OverallLoader(OverallView::Original, std::move(scan)));
        overall.SetScope(-1);
        overall.Load(false);
        benchmark::DoNotOptimize(overall.RowCount());
    }
    bid.dm.ADOConn.Close();
}

void BM_Baseline_GroupSums(benchmark::State& state) {
    const QString path = BidDatabase(int(state.range(0)));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* sums = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT TOTAL(CASE WHEN BD_Kind IN ('0','7') THEN BD_MCost END),"
            " TOTAL(CASE WHEN BD_Kind IN ('0','7') THEN BD_LCost END),"
            " TOTAL(CASE WHEN BD_Kind IN ('0','7') THEN BD_ECost END),"
            " TOTAL(CASE WHEN BD_Kind IN ('0','7') THEN BD_TCost END),"
            " TOTAL(CASE WHEN BD_Kind = '4' THEN BD_TCost END), TOTAL(CASE WHEN BD_Kind = '5' THEN BD_TCost END),"
            " TOTAL(CASE WHEN BD_Kind = '6' AND BD_SundryPos = '1' THEN BD_TCost END),"
            " TOTAL(CASE WHEN BD_Kind = '6' AND BD_SundryPos = '2' THEN BD_TCost END),"
            " TOTAL(CASE WHEN BD_Kind = '6' AND BD_SundryPos = '3' THEN BD_TCost END),"
            " TOTAL(CASE WHEN BD_Kind IN ('0','4','5','6','7') THEN BD_TCost END)"
            " FROM Bid_Detail WHERE BD_Class = 'S'",
            -1, &sums, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    double total = 0;
    for (auto _ : state) {
        while (sqlite3_step(sums) == SQLITE_ROW)
            for (int c = 0; c < 10; ++c) total += sqlite3_column_double(sums, c);
        sqlite3_reset(sums);
    }
    benchmark::DoNotOptimize(total);
    sqlite3_finalize(sums);
    sqlite3_close(db);
}

BENCHMARK(BM_Baseline_GroupSums)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Activate)
    ->ArgsProduct({{100000}, benchmark::CreateDenseRange(0, int(tv::costaccount::CostAccountVariants().size()) - 1, 1)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedAmount)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverallPage)->ArgsProduct({{100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivateWindow)->ArgsProduct({{10000, 100000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace

TV_BENCH_MAIN()
