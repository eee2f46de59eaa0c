#pragma once
// The main of a benchmark program that needs widgets: the run of BenchRun.h inside an offscreen
// QApplication unless the caller chose a platform.
#include "BenchRun.h"

#include <QApplication>

#define TV_WIDGET_BENCH_MAIN()                                                                       \
    int main(int argc, char** argv) {                                                                \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        return tv::bench::Main<QApplication>(argc, argv);                                            \
    }
