// Opening and packing bid files of 10,000, 100,000 (and with --million 1,000,000) bill rows:
// unpacking into the work folder, connecting and loading the bid values, beside `unzip -P` of
// the same file; packing the work copy back into the bid file, beside `zip -P` of the same
// database.
// The open road as the main window walks it (unpack, connect, check the tables, add the missing
// indexes, load the values, recalculate when the bill has no costs yet) on a bid whose prices
// are typed but not yet recalculated, with and without keys and indexes in its tables; and the
// open road followed by the whole-bid recalculation on a consistent bid. Both beside `unzip -P`.
// And a hostile bid file: a member of the database header followed by zeros, refused from its
// packed size.
#include "BenchSupport.h"
#include "app/OpenRoad.h"
#include "data/BidArchive.h"
#include "data/BidInfo.h"
#include "data/BidOpenChecks.h"
#include "data/BidPasswords.h"
#include "data/BidSchema.h"
#include "data/OpenBid.h"
#include "data/u_dm_Main.h"
#include "platform/archive/PasswordZip.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>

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
    state.counters["unpacked_per_packed"] =
        double(QFileInfo(files.database).size()) / double(QFileInfo(files.bid).size());
}

// A bid file whose member is the SQLite header followed by `mb` MB of zeros.
QString ZerosBid(int mb) {
    const QString folder = ScratchFolder(QStringLiteral("zeros"));
    const QString bid = folder + QStringLiteral("/zeros%1.bid").arg(mb);
    if (QFileInfo::exists(bid)) return bid;
    const QString member = folder + QStringLiteral("/zeros.BID");
    {
        QFile f(member);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(QByteArray("SQLite format 3\0", 16));
        const QByteArray zeros(1 << 20, '\0');
        for (int i = 0; i < mb; ++i) f.write(zeros);
    }
    tv::archive::WriteSingleMember(bid, tv::data::BidArchivePassword(), member);
    QFile::remove(member);
    return bid;
}

void BM_Unpack_ZerosBehindHeader(benchmark::State& state) {
    const QString bid = ZerosBid(int(state.range(0)));
    const QString work = ScratchFolder(QStringLiteral("BIDTEMP"));
    for (auto _ : state) {
        QString workFile;
        if (UnpackBidFile(bid, work, workFile) == kUnpackOk) {
            state.SkipWithError("the member was unpacked");
            break;
        }
        state.PauseTiming();
        ClearDir(work + QStringLiteral("/*.*"));
        state.ResumeTiming();
    }
    state.counters["file_KB"] = double(QFileInfo(bid).size()) / 1024;
}

// Unpacks `bidFile`, connects, checks the tables, adds the missing indexes and loads the values; recalculates when
// the bill has no costs yet (as on opening) or with `recalcAll`. False when a step fails.
bool OpenRoad(const QString& bidFile, bool recalcAll, std::unique_ptr<OpenBid>& bid) {
    const QString work = ScratchFolder(QStringLiteral("BIDTEMP"));
    QString workFile;
    if (UnpackBidFile(bidFile, work, workFile) != kUnpackOk) return false;
    bid = std::make_unique<OpenBid>(bidFile, workFile);
    if (!bid->Connect() || !tv::data::CheckBidTables(bid->dm.ADOQry_Main)) return false;
    tv::data::AddMissingBidIndexes(bid->dm.ADOConn);
    bid->LoadInfo();
    if (tv::data::NeedsRecalcOnOpen(bid->dm.ADOQry_Main) && bid->RecalcAll() != 0) return false;
    return !recalcAll || bid->RecalcAll() == 0;
}

void RunOpenRoad(benchmark::State& state, const QString& bidFile, bool recalcAll) {
    const QString work = ScratchFolder(QStringLiteral("BIDTEMP"));
    for (auto _ : state) {
        std::unique_ptr<OpenBid> bid;
        if (!OpenRoad(bidFile, recalcAll, bid)) {
            state.SkipWithError("the open road failed");
            break;
        }
        state.PauseTiming();
        bid.reset();
        ClearDir(work + QStringLiteral("/*.*"));
        state.ResumeTiming();
    }
}

// range(0) rows, range(1) 1 with keys and indexes, 0 without any.
void BM_OpenRoad_RecalcOnOpening(benchmark::State& state) {
    const auto& files =
        tv::bench::LargeBidOnce(int(state.range(0)), tv::test::PriceMode::Entered, true, state.range(1) != 0);
    RunOpenRoad(state, files.bid, false);
}

void BM_OpenRoad_ConsistentThenRecalcAll(benchmark::State& state) {
    RunOpenRoad(state, BidFiles(int(state.range(0))).bid, true);
}

void BM_Baseline_Unzip(benchmark::State& state) {
    const auto& files = BidFiles(int(state.range(0)));
    const QString out = ScratchFolder(QStringLiteral("unzip"));
    const QString password = tv::data::BidArchivePassword();
    for (auto _ : state) {
        if (!RunTool(QStringLiteral("unzip"),
                     {QStringLiteral("-qo"), QStringLiteral("-P"), password, files.bid, QStringLiteral("-d"), out})) {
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
        if (!RunTool(QStringLiteral("zip"),
                     {QStringLiteral("-qj"), QStringLiteral("-P"), password, out, files.database})) {
            state.SkipWithError("zip failed");
            break;
        }
    }
}

#define TV_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_UnpackOpenLoad) TV_SIZES;
BENCHMARK(BM_OpenRoad_RecalcOnOpening)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenRoad_ConsistentThenRecalcAll) TV_SIZES;
BENCHMARK(BM_Unpack_ZerosBehindHeader)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_Unzip) TV_SIZES;
BENCHMARK(BM_SaveBidFile) TV_SIZES;
BENCHMARK(BM_Baseline_Zip) TV_SIZES;
#undef TV_SIZES

}  // namespace

TV_BENCH_MAIN()
