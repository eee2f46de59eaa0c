// Opening and packing bid files of 10,000 and 100,000 bill rows: unpacking into the work
// folder, connecting and loading the bid values, beside `unzip -P` of the same file; packing
// the work copy back into the bid file, beside `zip -P` of the same database.
#include "BenchSupport.h"
#include "data/BidPasswords.h"
#include "data/BidArchive.h"
#include "data/BidInfo.h"
#include "data/u_dm_Main.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

using tv::bench::ScratchFolder;

// The priced bid of `rows` bill rows: its database and the bid file holding it.
const tv::bench::LargeBidFiles& BidFiles(int rows) {
    return tv::bench::LargeBidOnce(rows, tv::test::PriceMode::Priced, true);
}

bool RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void BM_UnpackOpenLoad(benchmark::State& state) {
    const auto& files = BidFiles(int(state.range(0)));
    const QString work = ScratchFolder(QStringLiteral("BIDTEMP"));
    Tdm_Main dm;
    TBid_Info info;
    for (auto _ : state) {
        QString workFile;
        if (UnpackBidFile(files.bid, work, workFile) != kUnpackOk || !dm.OpenBidDatabase(workFile)) {
            state.SkipWithError("cannot open the bid");
            break;
        }
        LoadBidInfo(info, dm, workFile);
        state.PauseTiming();
        dm.ADOConn.Close();
        ClearDir(work + QStringLiteral("/*.*"));
        state.ResumeTiming();
    }
    state.counters["MB"] = double(QFileInfo(files.database).size()) / 1e6;
}

void BM_Baseline_Unzip(benchmark::State& state) {
    const auto& files = BidFiles(int(state.range(0)));
    const QString out = ScratchFolder(QStringLiteral("unzip"));
    const QString password = tv::data::BidArchivePassword();
    for (auto _ : state) {
        if (!RunTool(QStringLiteral("unzip"), {QStringLiteral("-qo"), QStringLiteral("-P"), password, files.bid,
                                               QStringLiteral("-d"), out})) {
            state.SkipWithError("unzip failed");
            break;
        }
    }
}

void BM_SaveBidFile(benchmark::State& state) {
    const auto& files = BidFiles(int(state.range(0)));
    const QString work = ScratchFolder(QStringLiteral("BIDTEMP"));
    const QString bid = ScratchFolder(QStringLiteral("bids")) + QStringLiteral("/large.bid");
    QFile::remove(bid);
    QFile::copy(files.bid, bid);
    const QString workFile = work + QStringLiteral("/large.BID");
    for (auto _ : state) {
        state.PauseTiming();
        ClearDir(work + QStringLiteral("/*.*"));
        QFile::copy(files.database, workFile);
        state.ResumeTiming();
        if (!SaveBidFile(workFile, bid)) {
            state.SkipWithError("SaveBidFile failed");
            break;
        }
    }
}

void BM_Baseline_Zip(benchmark::State& state) {
    const auto& files = BidFiles(int(state.range(0)));
    const QString out = ScratchFolder(QStringLiteral("zip")) + QStringLiteral("/large.zip");
    const QString password = tv::data::BidArchivePassword();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        if (!RunTool(QStringLiteral("zip"), {QStringLiteral("-qj"), QStringLiteral("-P"), password, out, files.database})) {
            state.SkipWithError("zip failed");
            break;
        }
    }
}

BENCHMARK(BM_UnpackOpenLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_Unzip)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveBidFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_Zip)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TV_BENCH_MAIN()
