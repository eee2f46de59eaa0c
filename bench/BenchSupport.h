#pragma once
// What the benchmark programs over large bids share: a scratch folder for the run, the large
// bids written into it once per run, and the main() that sets both up with a private
// TENVORA_HOME. Header-only: each program includes it once and ends with TV_BENCH_MAIN().
#include "support/SampleBid.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <tuple>

namespace tv::bench {

// The run's scratch folder; set by Main() for the time the benchmarks run.
inline QTemporaryDir*& ScratchDir() {
    static QTemporaryDir* dir = nullptr;
    return dir;
}

// The folder `name` in the scratch folder, created when missing.
inline QString ScratchFolder(const QString& name) {
    const QString path = ScratchDir()->filePath(name);
    QDir().mkpath(path);
    return path;
}

struct LargeBidFiles {
    QString database;  // the bid database, unpacked
    QString bid;       // the same database packed into a bid file; empty unless asked for
};

// A LargeBid of `rows` bill rows priced as `mode`, written once per run into a scratch folder
// of its own as "large.BID", and with `packed` also as the bid file "large.bid"; without
// `withIndexes` its tables have neither keys nor indexes.
inline const LargeBidFiles& LargeBidOnce(int rows, tv::test::PriceMode mode, bool packed = false,
                                         bool withIndexes = true) {
    static std::map<std::tuple<int, int, bool, bool>, LargeBidFiles> written;
    const auto key = std::make_tuple(rows, int(mode), packed, withIndexes);
    auto it = written.find(key);
    if (it != written.end()) return it->second;
    const QString folder = ScratchFolder(
        QStringLiteral("large%1-%2%3%4").arg(rows).arg(int(mode)).arg(packed ? "p" : "").arg(withIndexes ? "" : "n"));
    LargeBidFiles f;
    f.database = folder + QStringLiteral("/large.BID");
    tv::test::BidSpec spec = tv::test::LargeBid(rows, mode);
    spec.withIndexes = withIndexes;
    const tv::test::BuiltBid built = spec.Build();
    built.WriteDatabase(f.database);
    if (packed) {
        f.bid = folder + QStringLiteral("/large.bid");
        built.WriteBid(f.bid);
    }
    return written[key] = f;
}

// Runs the registered benchmarks with a private TENVORA_HOME and scratch folder, both removed
// at the end.
inline int Main(int argc, char** argv) {
    QTemporaryDir home;
    QTemporaryDir scratch;
    ScratchDir() = &scratch;
    qputenv("TENVORA_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ScratchDir() = nullptr;
    return 0;
}

}  // namespace tv::bench

#define TV_BENCH_MAIN() \
    int main(int argc, char** argv) { return tv::bench::Main(argc, argv); }
