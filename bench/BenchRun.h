#pragma once
// The run of a benchmark program: a private TENVORA_HOME and a scratch folder for the time the
// benchmarks run, and fixtures that live for the run. Whatever the run wrote goes with it:
// the fixtures are destroyed first (newest first), then both folders are removed.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>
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

// Runs the registered benchmarks in the application made by the caller, then ends the run.
inline int RunBenchmarks(int argc, char** argv) {
    QTemporaryDir home;
    QTemporaryDir scratch;
    ScratchDir() = &scratch;
    qputenv("TENVORA_HOME", home.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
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
