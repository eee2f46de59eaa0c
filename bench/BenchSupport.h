#pragma once
// What the benchmark programs over large bids share: a scratch folder for the run, the large
// bids written into it once per run, and the main() that sets both up with a private
// TENVORA_HOME, and the report of growth between sizes. Header-only: each program includes it
// once and ends with TV_BENCH_MAIN().
#include "support/SampleBid.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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

// The console report, then per benchmark (its name and the arguments after the first) the
// exponent of growth of the time between successive row counts (the first argument): 1 is
// linear, 2 quadratic.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations == 0 || r.run_type != Run::RT_Iteration) continue;
            const std::string& args = r.run_name.args;
            const std::size_t slash = args.find('/');
            const double rows = std::atof(args.substr(0, slash).c_str());
            if (rows <= 0) continue;
            const std::string key =
                r.run_name.function_name + (slash == std::string::npos ? std::string() : args.substr(slash));
            times_[key].emplace_back(rows, r.GetAdjustedRealTime());
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, points] : times_) {
            for (std::size_t i = 1; i < points.size(); ++i) {
                const auto [n0, t0] = points[i - 1];
                const auto [n1, t1] = points[i];
                if (n1 <= n0 || t0 <= 0 || t1 <= 0) continue;
                std::printf("growth %-44s %8.0f -> %8.0f rows: exponent %.2f\n", name.c_str(), n0, n1,
                            std::log(t1 / t0) / std::log(n1 / n0));
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::vector<std::pair<double, double>>> times_;
};

// Runs the registered benchmarks with the growth report. The runs of 1,000,000 rows are left
// out unless --million is given (or a --benchmark_filter chooses them).
inline void RunBenchmarks(int& argc, char** argv) {
    bool million = false, filtered = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--million") == 0) {
            million = true;
            continue;
        }
        if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) filtered = true;
        argv[kept++] = argv[i];
    }
    static char withoutMillion[] = "--benchmark_filter=-/1000000";
    std::vector<char*> args(argv, argv + kept);
    if (!million && !filtered) args.push_back(withoutMillion);
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    argc = kept;
}

// Runs the registered benchmarks with a private TENVORA_HOME and scratch folder, both removed
// at the end.
inline int Main(int argc, char** argv) {
    QTemporaryDir home;
    QTemporaryDir scratch;
    ScratchDir() = &scratch;
    qputenv("TENVORA_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    RunBenchmarks(argc, argv);
    ScratchDir() = nullptr;
    return 0;
}

}  // namespace tv::bench

#define TV_BENCH_MAIN() \
    int main(int argc, char** argv) { return tv::bench::Main(argc, argv); }
