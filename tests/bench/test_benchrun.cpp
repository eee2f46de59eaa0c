// A benchmark run leaves nothing in the temporary folder: its scratch folder, its per-user
// folder and the folders its fixtures made all go at the end of the run.
#include "BenchRun.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kChildName = QStringLiteral("bench-run");

void Touch(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1) ADD_FAILURE() << "cannot write " << path.toStdString();
}

bool fixtureGone = false;

// A fixture of the run with a temporary folder of its own, as the bid fixtures have; it must go
// within the run, while the application (which its windows need) still stands.
struct Fixture {
    QTemporaryDir dir;
    Fixture() { Touch(dir.filePath(QStringLiteral("fixture.bin"))); }
    ~Fixture() { fixtureGone = true; }
};

void BM_Writes(benchmark::State& state) {
    const Fixture& f = tv::bench::RunFixture<Fixture>();
    for (auto _ : state) {
        Touch(tv::bench::ScratchFolder(QStringLiteral("part")) + QStringLiteral("/scratch.bin"));
        Touch(QDir(qEnvironmentVariable("TENVORA_HOME")).filePath(QStringLiteral("home.bin")));
    }
    state.counters["fixture"] = QFile::exists(f.dir.filePath(QStringLiteral("fixture.bin")));
}

const tv::test::ChildEntry kRun(kChildName, [] {
    benchmark::RegisterBenchmark("BM_Writes", BM_Writes)->Iterations(2);
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    tv::bench::RunBenchmarks(1, argv);
    EXPECT_TRUE(fixtureGone) << "the fixture outlived the run";
});

}  // namespace

TEST(BenchRun, LeavesNothingInTheTemporaryFolder) {
    QTemporaryDir tmp, runtime;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    // Qt's own runtime folder stays out of the folder watched.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), tv::test::ChildArguments(kChildName));
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("fixture=1"))) << output.toStdString();
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}
