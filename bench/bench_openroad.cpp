// Opening a large bid as the user meets it, beside `unzip -P` of the same file:
//   - the main window's open road: from the .bid path through OpenBidFile (unpack, connect, the
//     table check, indexes, values, version checks, menu state, notice, status line and the
//     recalculation on opening) to the open bid, on a priced bid and on one whose prices are
//     typed but not yet recalculated;
//   - the whole program: from the start of a process that runs the program's own start-up road
//     with the bid on its command line to the first bill window on screen (the "입찰 내역 작성"
//     button pressed once the bid is open), with the process's peak memory.
// 10,000 and 100,000 bill rows; with --million also 1,000,000. The network steps meet a
// refused connection on 127.0.0.1. The growth exponent between sizes prints at the end.
#include "BenchSupport.h"
#include "app/ProgramWindows.h"
#include "app/Startup.h"
#include "app/u_frm_Main.h"
#include "data/BidArchive.h"
#include "data/BidPasswords.h"
#include "platform/shell/Messages.h"
#include "platform/shell/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

using tv::bench::ScratchFolder;

const QString kRefusedServer = QStringLiteral("http://127.0.0.1:9");
const char* kChildFlag = "--program-child";

// The bid file of `rows` bill rows, company and part writers filled (so that no dialog asks for
// them), priced or with prices typed only.
QString BidFile(int rows, bool priced) {
    static std::map<std::pair<int, bool>, QString> written;
    const auto key = std::make_pair(rows, priced);
    if (auto it = written.find(key); it != written.end()) return it->second;
    const QString path = ScratchFolder(QStringLiteral("bids")) +
                         QStringLiteral("/large%1%2.bid").arg(rows).arg(priced ? "" : "-entered");
    tv::test::BidSpec spec =
        tv::test::LargeBid(rows, priced ? tv::test::PriceMode::Priced : tv::test::PriceMode::Entered);
    spec.FillCompany();
    spec.WriteBid(path);
    return written[key] = path;
}

// A per-user folder of its own for one run of the program, the notice server refused.
std::unique_ptr<QTemporaryDir> FreshHome() {
    auto home = std::make_unique<QTemporaryDir>(ScratchFolder(QStringLiteral("homes")) + QStringLiteral("/XXXXXX"));
    qputenv("TENVORA_HOME", home->path().toUtf8());
    tv::shell::Settings().SetValue(QStringLiteral("Server/Address"), kRefusedServer);
    return home;
}

// Every box counts as a failure of the run; it is answered with its first button.
struct MessageCount {
    int shown = 0;
    QString first;
    tv::shell::MessageHandler previous;
    MessageCount() {
        previous = tv::shell::SetMessageHandler([this](const tv::shell::MessageRequest& r) {
            if (shown++ == 0) first = r.text;
            return r.buttons == tv::shell::MsgButtons::YesNo || r.buttons == tv::shell::MsgButtons::YesNoCancel
                       ? tv::shell::MsgAnswer::No
                       : tv::shell::MsgAnswer::Ok;
        });
    }
    ~MessageCount() { tv::shell::SetMessageHandler(std::move(previous)); }
};

// ---- the main window's open road -------------------------------------------------------------

std::unique_ptr<Tfrm_XQB_Bid_Main> StartedMainWindow() {
    auto w = std::make_unique<Tfrm_XQB_Bid_Main>();
    w->show();
    w->activateWindow();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();  // the first activation
    return w;
}

void RunMainWindowOpen(benchmark::State& state, bool priced) {
    const int rows = int(state.range(0));
    const QString bid = BidFile(rows, priced);
    MessageCount messages;
    for (auto _ : state) {
        state.PauseTiming();
        const auto home = FreshHome();
        auto w = StartedMainWindow();
        state.ResumeTiming();
        w->OpenBidFile(bid);
        QCoreApplication::processEvents();  // the status line and the notice painted
        state.PauseTiming();
        const bool open = w->Bid() && !w->StatusText().isEmpty();
        w.reset();  // without the close road: nothing is packed back
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!open || messages.shown > 0) {
            state.SkipWithError(("the bid did not open: " + messages.first.toStdString()).c_str());
            break;
        }
    }
    state.counters["rows"] = rows;
}

void BM_MainWindowOpen_Priced(benchmark::State& state) { RunMainWindowOpen(state, true); }
void BM_MainWindowOpen_RecalcOnOpening(benchmark::State& state) { RunMainWindowOpen(state, false); }

// ---- the whole program -----------------------------------------------------------------------

// In the child: once the open road has shown the notice window, the bill button is pressed; the
// first paint inside the bill window that follows prints "shown <peak KB>" and ends the process
// at once (no close road, nothing packed back).
class FirstBillWindow : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !pressed_ && watched->inherits("Tfrm_Broadcasting")) {
            pressed_ = true;
            std::printf("open\n");
            std::fflush(stdout);
            QTimer::singleShot(0, [] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* main = qobject_cast<Tfrm_XQB_Bid_Main*>(top)) main->sbtn_MakeBid->click();
                armed_ = true;
            });
        } else if (event->type() == QEvent::Paint && armed_ && watched->isWidgetType() && InChildForm(watched)) {
            std::printf("shown %ld\n", PeakKb());
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    // The process's peak resident memory (VmHWM; getrusage would keep the parent's peak across
    // the exec).
    static long PeakKb() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
        return 0;
    }
    static bool InChildForm(QObject* o) {
        for (; o; o = o->parent())
            if (o->inherits("Tfrm_ChildFrame")) return true;
        return false;
    }
    bool pressed_ = false;
    static inline bool armed_ = false;
};

// The program's main with the bid on its command line, as main.cpp runs it.
int ProgramChild(int argc, char** argv, const QString& bid) {
    int exitCode = 0;
    {
        QCoreApplication core(argc, argv);
        if (!MainUnitInit({bid}, &exitCode)) return exitCode;
    }
    QApplication app(argc, argv);
    RegisterProgramWindows();
    FirstBillWindow watch;
    app.installEventFilter(&watch);
    tv::shell::SetMessageHandler([](const tv::shell::MessageRequest& r) {
        std::printf("message %s\n", r.text.toUtf8().constData());
        std::fflush(stdout);
        std::_Exit(3);
        return tv::shell::MsgAnswer::Ok;
    });
    return ProgramMain(app);
}

void RunProgram(benchmark::State& state, bool priced) {
    const int rows = int(state.range(0));
    const QString bid = BidFile(rows, priced);
    double peakKb = 0, openMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto home = FreshHome();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProgram(QCoreApplication::applicationFilePath());
        p.setArguments({QLatin1String(kChildFlag), bid});
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        p.start();
        QByteArray out;
        double open = 0;
        while (!out.contains("shown") && p.waitForReadyRead(120000)) {
            out += p.readAllStandardOutput();
            if (open == 0 && out.startsWith("open\n")) open = double(clock.elapsed());
        }
        openMs += open;
        state.PauseTiming();
        p.waitForFinished(10000);
        state.ResumeTiming();
        const qsizetype shown = out.indexOf("shown ");
        if (!out.startsWith("open\n") || shown < 0) {
            state.SkipWithError(("the program did not show the bill: " + out.trimmed().toStdString()).c_str());
            break;
        }
        peakKb = std::max(peakKb, out.mid(shown + 6).trimmed().toDouble());
    }
    state.counters["rows"] = rows;
    state.counters["peakMB"] = peakKb / 1024.0;
    // From the process start to the open bid (the notice shown), before the bill button.
    state.counters["openMs"] = state.iterations() > 0 ? openMs / double(state.iterations()) : 0;
}

void BM_Program_Priced(benchmark::State& state) { RunProgram(state, true); }
void BM_Program_RecalcOnOpening(benchmark::State& state) { RunProgram(state, false); }

// ---- baseline --------------------------------------------------------------------------------

void BM_Baseline_Unzip(benchmark::State& state) {
    const int rows = int(state.range(0));
    const QString bid = BidFile(rows, true);
    const QString out = ScratchFolder(QStringLiteral("unzip"));
    const QString password = tv::data::BidArchivePassword();
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("unzip"),
                {QStringLiteral("-qo"), QStringLiteral("-P"), password, bid, QStringLiteral("-d"), out});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            state.SkipWithError("unzip failed");
            break;
        }
    }
    state.counters["rows"] = rows;
}

#define TV_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_Baseline_Unzip) TV_SIZES;
BENCHMARK(BM_MainWindowOpen_Priced) TV_SIZES;
BENCHMARK(BM_MainWindowOpen_RecalcOnOpening) TV_SIZES;
BENCHMARK(BM_Program_Priced) TV_SIZES;
BENCHMARK(BM_Program_RecalcOnOpening) TV_SIZES;
#undef TV_SIZES

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && qstrcmp(argv[1], kChildFlag) == 0)
        return ProgramChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterProgramWindows();
    return tv::bench::RunBenchmarks(argc, argv);
}
