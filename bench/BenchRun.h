#pragma once
// The run of a benchmark program: a private TENVORA_HOME and a scratch folder for the time the
// benchmarks run, and fixtures that live for the run. Whatever the run wrote goes with it:
// the fixtures are destroyed first (newest first), then both folders are removed.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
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

// What ends with the run, newest first.
inline std::vector<std::function<void()>>& RunEnds() {
    static std::vector<std::function<void()>> ends;
    return ends;
}

// The run's one `T`, made by `make` on first use and destroyed at the end of the run.
template <class T, class Make>
T& RunFixture(Make make) {
    static std::unique_ptr<T> fixture;
    if (!fixture) {
        fixture = make();
        RunEnds().push_back([] { fixture.reset(); });
    }
    return *fixture;
}
template <class T>
T& RunFixture() {
    return RunFixture<T>([] { return std::make_unique<T>(); });
}

// The console report, then per benchmark (its name and the arguments after the first) the
// exponent of growth of the time between successive row counts (the first argument): 1 is
// linear, 2 quadratic.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    // As the library's own console report: colour on a terminal, counters beside each run.
    GrowthReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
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

// Runs the registered benchmarks in the application made by the caller with the growth report,
// then ends the run. The runs of 1,000,000 rows are left out unless --million is given (or a
// --benchmark_filter chooses them).
inline int RunBenchmarks(int argc, char** argv) {
    QTemporaryDir home;
    QTemporaryDir scratch;
    ScratchDir() = &scratch;
    qputenv("TENVORA_HOME", home.path().toUtf8());
    bool million = false, filtered = false;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--million") == 0) {
            million = true;
            continue;
        }
        if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) filtered = true;
        args.push_back(argv[i]);
    }
    static char withoutMillion[] = "--benchmark_filter=-/1000000";
    if (!million && !filtered) args.push_back(withoutMillion);
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    while (!RunEnds().empty()) {
        const std::function<void()> end = std::move(RunEnds().back());
        RunEnds().pop_back();
        end();
    }
    ScratchDir() = nullptr;
    return 0;
}

// Runs the registered benchmarks inside an `App` (QCoreApplication or QApplication).
template <class App>
int Main(int argc, char** argv) {
    App app(argc, argv);
    return RunBenchmarks(argc, argv);
}

}  // namespace tv::bench
