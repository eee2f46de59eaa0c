// The bill window's Excel exchange of one part (part 2 holds about a fifth of the bill rows), on
// bids of 25,000 and 50,000 bill rows, split-price entry:
//   - the export of the part shown ("Excel 내보내기": rows gathered, workbook written), the
//     baseline;
//   - the import of the same workbook ("Excel 읽어오기": workbook read and compared with the bid,
//     every item row priced and stored, the whole bid recalculated), each run on the bid as the
//     previous run left it.
// Both run from the window's buttons with their progress windows; the questions are answered (the
// workbook's path, overwrite: yes) and any other box fails the run. The growth exponent between
// sizes prints at the end.
#include "BillWindowBench.h"
#include "WidgetBenchMain.h"
#include "platform/grid/GridView.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QToolButton>
#include <map>
#include <memory>

namespace {

const QString kPart = QStringLiteral("2");

struct Fixture : tv::bench::BillWindowBid {
    QString workbook;
    int partRows = 0;

    explicit Fixture(int rows) : BillWindowBid(rows) {
        workbook = dir.filePath(QStringLiteral("입찰내역_large.xlsx"));
        window->LoadPartDetails(kPart);
        QCoreApplication::processEvents();
        partRows = window->advcg_BidDetail->grid().rowCount() - 1;
    }
};

// One fixture per bid size, for the run.
Fixture& F(int rows) {
    static std::map<int, std::unique_ptr<Fixture>> made;
    std::unique_ptr<Fixture>& f = made[rows];
    if (!f) {
        f = std::make_unique<Fixture>(rows);
        tv::bench::RunEnds().push_back([rows] { made.erase(rows); });
    }
    return *f;
}

// The file question answered with `path`, the overwrite question with Yes and the list of prices
// below their standard (after the import) closed; any other box is a failure of the run.
struct Answers {
    int boxes = 0;
    QString first;
    tv::shell::FileHandler previousFiles;
    tv::shell::MessageHandler previousBoxes;
    tv::shell::ModalHandler previousModal;
    explicit Answers(const QString& path) {
        previousFiles = tv::shell::SetFileHandler(
            [path](const tv::shell::FileRequest&) { return std::optional<QStringList>(QStringList{path}); });
        previousBoxes = tv::shell::SetMessageHandler([this](const tv::shell::MessageRequest& r) {
            if (r.kind == tv::shell::MsgKind::Question) return tv::shell::MsgAnswer::Yes;
            if (boxes++ == 0) first = r.text;
            return tv::shell::MsgAnswer::Ok;
        });
        previousModal = tv::shell::SetModalHandler([](QDialog&) { return std::optional<int>(0); });
    }
    ~Answers() {
        tv::shell::SetFileHandler(std::move(previousFiles));
        tv::shell::SetMessageHandler(std::move(previousBoxes));
        tv::shell::SetModalHandler(std::move(previousModal));
    }
};

void Run(benchmark::State& state, QToolButton* BillWindow::*button) {
    Fixture& f = F(int(state.range(0)));
    for (auto _ : state) {
        Answers answers(f.workbook);
        (f.window->*button)->click();
        if (answers.boxes > 0) {
            state.SkipWithError(("a box was shown: " + answers.first.toStdString()).c_str());
            break;
        }
    }
    state.counters["rows"] = f.partRows;
}

// The export writes the workbook that the import reads.
void BM_Baseline_Export(benchmark::State& state) { Run(state, &BillWindow::sbtn_ExportToText); }
void BM_Import(benchmark::State& state) {
    Fixture& f = F(int(state.range(0)));
    if (!QFileInfo::exists(f.workbook)) {
        Answers answers(f.workbook);
        f.window->sbtn_ExportToText->click();
    }
    Run(state, &BillWindow::sbtn_ImportFromText);
}

#define TV_SIZES ->Arg(25000)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_Baseline_Export) TV_SIZES;
BENCHMARK(BM_Import) TV_SIZES;
#undef TV_SIZES

}  // namespace

TV_WIDGET_BENCH_MAIN()
