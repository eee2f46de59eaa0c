// The environment CTest gives every test: offscreen windows, the sample data and, in a sanitizer
// build, the options under which undefined behaviour ends the process.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <limits>

#include "ChildProcess.h"

#if defined(__SANITIZE_ADDRESS__)
#define TV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV_SANITIZED 1
#endif
#endif

namespace {

// CTest starts each test itself; a program run by hand is given what its caller sets.
bool StartedByCTest() {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(::getppid()));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "ctest";
}

const QString kOverflowChild = QStringLiteral("integer-overflow");

// Overflows a signed integer: a report that the sanitizer build would let pass without
// halt_on_error.
const tv::test::ChildEntry kOverflow(kOverflowChild, [] {
    volatile int largest = std::numeric_limits<int>::max();
    volatile int one = 1;
    const int sum = largest + one;
    std::printf("%d\n", sum);
});

}  // namespace

TEST(TestEnvironment, EveryTestGetsItsWholeEnvironment) {
    if (!StartedByCTest()) GTEST_SKIP() << "run by hand: the environment is the caller's";
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "offscreen");
    const QString data = qEnvironmentVariable("TENVORA_TEST_DATA");
    EXPECT_TRUE(QFileInfo(QDir(data).filePath(QStringLiteral("bill-items.csv"))).isFile()) << data.toStdString();
#ifdef TV_SANITIZED
    const QStringList options = qEnvironmentVariable("UBSAN_OPTIONS").split(QLatin1Char(':'));
    EXPECT_TRUE(options.contains(QStringLiteral("halt_on_error=1"))) << options.join(':').toStdString();
    EXPECT_TRUE(options.contains(QStringLiteral("print_stacktrace=1"))) << options.join(':').toStdString();
    const QStringList suppressions = options.filter(QStringLiteral("suppressions="));
    ASSERT_EQ(suppressions.size(), 1);
    EXPECT_TRUE(QFileInfo(suppressions.front().section(QLatin1Char('='), 1)).isFile());
#endif
}

// Undefined behaviour in our own code ends the process with its report, even where the build
// lets it recover (null arguments), so a test that meets it fails.
TEST(TestEnvironment, UndefinedBehaviourEndsTheProcess) {
#ifndef TV_SANITIZED
    GTEST_SKIP() << "not a sanitizer build";
#else
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), tv::test::ChildArguments(kOverflowChild));
    ASSERT_TRUE(child.waitForFinished(-1));
    const QByteArray report = child.readAllStandardError();
    EXPECT_NE(child.exitCode(), 0);
    EXPECT_TRUE(report.contains("runtime error: signed integer overflow")) << report.toStdString();
    EXPECT_TRUE(report.contains("test_testenvironment.cpp")) << report.toStdString();
#endif
}
