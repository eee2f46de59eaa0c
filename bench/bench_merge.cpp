// The merge of prices from an older bid on one part of 5,000 to 100,000 bill rows, the older
// bid priced and the open one as issued, the same rows in both:
//   - the rows of both parts read and matched (what every part change of the window runs),
//     beside reading both parts' rows alone;
//   - the window shown on the two bids (the open dialog answered with the older file), part
//     rows, match marks and all.
#include "BenchRun.h"
#include "bill/u_frm_MergeBid.h"
#include "data/OpenBid.h"
#include "data/bill/BillMerge.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"
#include "support/BidBuilder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QApplication>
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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return tv::bench::Main<QApplication>(argc, argv);
}
