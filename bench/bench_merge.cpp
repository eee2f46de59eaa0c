// The merge of prices from an older bid on one part of 5,000 to 100,000 bill rows, the older
// bid priced and the open one as issued, the same rows in both:
//   - the rows of both parts read and matched (what every part change of the window runs),
//     beside reading both parts' rows alone;
//   - the window shown on the two bids (the open dialog answered with the older file), part
//     rows, match marks and all;
//   - the save of prices copied into every item of a part of 30,000 and 100,000 rows in nested
//     groups, leaving out none, about 1,000 or every item (their sums pass the bound), beside
//     the write of the same rows and one whole-bid recalculation (the least a save does), each
//     on a fresh copy of the bid.
#include "BenchRun.h"
#include "bill/u_frm_MergeBid.h"
#include "data/BidDetailStore.h"
#include "data/OpenBid.h"
#include "data/bill/BillMerge.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"
#include "support/BidBuilder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QApplication>
#include <QFile>
#include <map>
#include <memory>

namespace {

using tv::bill::MergeGeneration;

// One part of `rows` bill rows: groups of 49 items each; every 7th item name repeats across
// groups, so that some older rows match several open rows.
tv::test::BidSpec PartOf(int rows, tv::test::PriceMode mode) {
    tv::test::BidSpec s;
    s.FileVer(QStringLiteral("6.5")).Mode(mode).Part(1, QStringLiteral("A"), QStringLiteral("건축공사"));
    QString text;
    text.reserve(rows * 60);
    for (int i = 0; i < rows; ++i) {
        if (i % 50 == 0) {
            text += QStringLiteral("G0 공종%1 | | 식 | 1\n").arg(i / 50);
            continue;
        }
        const QString name = i % 7 == 0 ? QStringLiteral("거푸집 %1").arg(i % 49) : QStringLiteral("항목 %1").arg(i);
        text += QStringLiteral("  S0 %1 | 규격 %2 | m2 | %3 | 1000.5 200 %4\n")
                    .arg(name)
                    .arg(i % 13)
                    .arg(1 + i % 5)
                    .arg(i % 3);
    }
    s.Rows(text);
    return s;
}

struct Bids {
    QString open, older, olderBid;
    explicit Bids(int rows) {
        const QString folder = tv::bench::ScratchFolder(QStringLiteral("merge%1").arg(rows));
        open = folder + QStringLiteral("/open.BID");
        older = folder + QStringLiteral("/older.BID");
        olderBid = folder + QStringLiteral("/older.bid");
        PartOf(rows, tv::test::PriceMode::AsIssued).WriteDatabase(open);
        const tv::test::BuiltBid built = PartOf(rows, tv::test::PriceMode::Priced).Build();
        built.WriteDatabase(older);
        built.WriteBid(olderBid);
    }
};

const Bids& BidsOf(int rows) {
    static std::map<int, std::unique_ptr<Bids>> made;
    auto& b = made[rows];
    if (!b) b = std::make_unique<Bids>(rows);
    return *b;
}

// The page faults of the process so far that found their page in memory.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Both databases connected, each with its query, and the rows of each side kept from read to
// read as the window keeps them.
struct Readers {
    tv::db::Connection open, older;
    tv::db::Query qo{open}, qd{older};
    std::vector<tv::bill::MergeRow> openRows, oldRows;
    explicit Readers(const Bids& b) {
        open.Open(b.open);
        older.Open(b.older);
        Open();  // the files' pages cached before the first timed read
        Older();
    }
    const std::vector<tv::bill::MergeRow>& Open() {
        tv::bill::LoadMergeDetails(qo, QStringLiteral("1"), MergeGeneration::Ver6, openRows);
        return openRows;
    }
    const std::vector<tv::bill::MergeRow>& Older() {
        tv::bill::LoadMergeDetails(qd, QStringLiteral("1"), MergeGeneration::Ver6, oldRows);
        return oldRows;
    }
};

void BM_Merge_ReadAndMatch(benchmark::State& state) {
    Readers r(BidsOf(int(state.range(0))));
    size_t matched = 0;
    for (auto _ : state) {
        const auto& openRows = r.Open();
        const auto& oldRows = r.Older();
        const auto matches = tv::bill::MatchOldBidRows(openRows, oldRows, MergeGeneration::Ver6);
        matched = 0;
        for (const auto& m : matches) matched += m.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["matches"] = double(matched);
}
BENCHMARK(BM_Merge_ReadAndMatch)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The matching alone, on rows read once.
void BM_Merge_MatchOnly(benchmark::State& state) {
    Readers r(BidsOf(int(state.range(0))));
    const auto& openRows = r.Open();
    const auto& oldRows = r.Older();
    for (auto _ : state) benchmark::DoNotOptimize(tv::bill::MatchOldBidRows(openRows, oldRows, MergeGeneration::Ver6));
}
BENCHMARK(BM_Merge_MatchOnly)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Baseline_ReadBothParts(benchmark::State& state) {
    Readers r(BidsOf(int(state.range(0))));
    const long faultsBefore = MinorFaults();
    for (auto _ : state) {
        const auto& openRows = r.Open();
        const auto& oldRows = r.Older();
        benchmark::DoNotOptimize(openRows.data());
        benchmark::DoNotOptimize(oldRows.data());
    }
    // Pages the reads took from the system anew: none once the rows' room is kept.
    state.counters["faults"] = double(MinorFaults() - faultsBefore) / double(state.iterations());
}
BENCHMARK(BM_Baseline_ReadBothParts)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The window made and shown, the older bid opened in it and matched, then closed without the
// recalculation of its closing (the bid stays as it is; the older file is let go).
void BM_Merge_ShowWindow(benchmark::State& state) {
    const Bids& b = BidsOf(int(state.range(0)));
    OpenBid bid(tv::bench::ScratchFolder(QStringLiteral("window")) + QStringLiteral("/open.bid"), b.open);
    if (!bid.Connect()) {
        state.SkipWithError("open bid does not connect");
        return;
    }
    bid.LoadInfo();
    tv::shell::SetFileHandler([&b](const tv::shell::FileRequest&) { return std::optional(QStringList{b.olderBid}); });
    tv::shell::SetMessageHandler([](const tv::shell::MessageRequest&) { return tv::shell::MsgAnswer::Ok; });
    int shown = 0;
    for (auto _ : state) {
        auto w = std::make_unique<Tfrm_MergeBid>(nullptr, bid, MergeGeneration::Ver6);
        w->show();
        QCoreApplication::processEvents();
        shown = w->advcg_BidDetail2->grid().rowCount() - 1;
        state.PauseTiming();
        w->Source().Finish();
        w->hide();
        w.reset();
        state.ResumeTiming();
    }
    tv::shell::SetFileHandler({});
    tv::shell::SetMessageHandler({});
    state.counters["rows"] = shown;
}
BENCHMARK(BM_Merge_ShowWindow)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the save ----------------------------------------------------------------------------------

// A part of about `rows` rows: groups of ten groups (quantity 2) of 49 items each, every name its
// own; the open bid as issued.
QString SaveBid(int rows) {
    static std::map<int, QString> made;
    QString& path = made[rows];
    if (!path.isEmpty()) return path;
    tv::test::BidSpec s;
    s.FileVer(QStringLiteral("6.5"))
        .Mode(tv::test::PriceMode::AsIssued)
        .Part(1, QStringLiteral("A"), QStringLiteral("건축공사"));
    QString text;
    int n = 0;
    for (int t = 1; n < rows; ++t) {
        text += QStringLiteral("G0 공종%1 | | 식 | 1\n").arg(t);
        ++n;
        for (int m = 1; m <= 10; ++m) {
            text += QStringLiteral("  G0 세부%1-%2 | | 식 | 2\n").arg(t).arg(m);
            for (int i = 1; i <= 49; ++i)
                text += QStringLiteral("    S0 항목%1-%2-%3 | 규격 | m2 | 1\n").arg(t).arg(m).arg(i);
            n += 50;
        }
    }
    s.Rows(text);
    path = tv::bench::ScratchFolder(QStringLiteral("save%1").arg(rows)) + QStringLiteral("/pristine.BID");
    s.WriteDatabase(path);
    return path;
}

// The copied material price of item `i` of middle group `m` (both 0-based): none left out; the
// items of one middle group in each of the first 22 groups 1.2e14 (each such group keeps three
// of them: 1,012 are left out); every item above 4.5e14, which the group's quantity takes past
// the bound.
double SavePrice(int scenario, int m, int i) {
    if (scenario == 0) return 1000 + i % 100;
    if (scenario == 1) return m % 10 == 5 && m < 220 ? 1.2e14 : 1000 + i % 100;
    return 4.6e14 + 1e9 * double((i * 7919 + m * 31) % 1000);
}

// The work copy of the bid and its part's rows with the scenario's prices copied in.
struct SaveRun {
    QString path;
    std::unique_ptr<OpenBid> bid;
    std::vector<tv::bill::MergeRow> rows;

    SaveRun(int size, int scenario) {
        path = tv::bench::ScratchFolder(QStringLiteral("save")) + QStringLiteral("/work.BID");
        QFile::remove(path);
        QFile::copy(SaveBid(size), path);
        bid = std::make_unique<OpenBid>(QString(), path);
        if (!bid->ConnectAndLoad()) return;
        rows = tv::bill::LoadMergeDetails(bid->dm.ADOQry_Main, QStringLiteral("1"), MergeGeneration::Ver6);
        int m = -1, i = 0;
        for (tv::bill::MergeRow& r : rows) {
            if (r.level == 2) {
                ++m;
                i = 0;
            }
            if (!tv::data::IsItemClass(r.cls)) continue;
            const double price = SavePrice(scenario, m, i++);
            const double cost = double(TruncWon(r.qty * (long double)price));
            r.values = {price, 0, 0, price, cost, 0, 0, cost};
            r.changed = true;
        }
    }
    ~SaveRun() { bid->dm.ADOConn.Close(); }
};

void BM_Merge_Save(benchmark::State& state) {
    size_t leftOut = 0, written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<SaveRun>(int(state.range(0)), int(state.range(1)));
        if (run->rows.empty()) {
            state.SkipWithError("cannot open the bid");
            break;
        }
        std::vector<tv::bill::MergeRefusal> refused;
        const tv::bill::MergeRecalc recalc{.run = [&] { run->bid->RecalcAll(); },
                                           .splitPrices = run->bid->SplitPrices()};
        state.ResumeTiming();
        written = size_t(tv::bill::SaveMergedRows(run->bid->dm.ADOConn, run->rows, recalc, &refused));
        state.PauseTiming();
        leftOut = 0;
        for (const auto& r : refused) leftOut += size_t(r.rows.size());
        run.reset();
        state.ResumeTiming();
    }
    state.counters["leftOut"] = double(leftOut);
    state.counters["written"] = double(written);
}
BENCHMARK(BM_Merge_Save)
    ->ArgsProduct({{30000, 100000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The changed rows of the first scenario written and the whole bid recalculated, in one
// transaction: what every save does at the least.
void BM_Baseline_WriteAndRecalc(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<SaveRun>(int(state.range(0)), 0);
        if (run->rows.empty()) {
            state.SkipWithError("cannot open the bid");
            break;
        }
        state.ResumeTiming();
        {
            tv::db::Transaction transaction(run->bid->dm.ADOConn);
            tv::data::BidDetailStore store(run->bid->dm.ADOConn);
            for (const tv::bill::MergeRow& r : run->rows)
                if (r.changed) store.SetAmounts(r.bpCd.toLongLong(), r.detailCd.toLongLong(), r.values);
            run->bid->RecalcAll();
            transaction.Commit();
        }
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Baseline_WriteAndRecalc)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return tv::bench::Main<QApplication>(argc, argv);
}
