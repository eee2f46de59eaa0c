#pragma once
// The main of a benchmark program that needs widgets: an offscreen QApplication unless the
// caller chose a platform.
#include <QApplication>
#include <benchmark/benchmark.h>

#define TV_WIDGET_BENCH_MAIN()                                                                      \
    int main(int argc, char** argv) {                                                               \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv);                                                               \
        benchmark::Initialize(&argc, argv);                                                         \
        benchmark::RunSpecifiedBenchmarks();                                                        \
        benchmark::Shutdown();                                                                      \
        return 0;                                                                                   \
    }
