// Report engine: laying out a 20,000-row detail report (8 columns, 30 rows a page) and drawing
// it to PDF, beside a baseline that draws the same texts and rules straight onto PDF pages
// without the engine; and a 2,000-page PDF with the process's peak memory.
#include "WidgetBenchMain.h"
#include "platform/report/Painter.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace tv::report;

namespace {

// The column count is also the stride of `Rows::cells` and sets the size of `kEdges`; both layouts
// and the PDF baseline loop over this many cells a row.
constexpr int kColumns = 8;
// The baselines place row r at 32 + (r % 30) * 5.6 mm, so row 29 of a page starts at 194.4 mm and
// ends at 200 mm.
constexpr double kRowHeight = 5.6;  // 30 rows in the 170 mm body
// Column c spans kEdges[c] to kEdges[c + 1] mm: column 0 is 70 wide and column 1 is 50. The last
// edge, 257, is the full body width, the same width as the header's fill shape; the baselines add
// a 20 mm left offset.
const double kEdges[kColumns + 1] = {0, 70, 120, 140, 155, 185, 215, 240, 257};

struct Rows {
    std::vector<QString> cells;  // row-major
    int count = 0;
    // The product is formed in size_t, so row 2, column 3 reads cells[19].
    const QString& at(int row, int col) const { return cells[std::size_t(row) * kColumns + col]; }
};

// Builds each row count's table once and caches it. std::map never moves its nodes, so the
// references that earlier benchmarks and report callbacks hold stay valid when later counts are
// added.
const Rows& Data(int count) {
    static std::map<int, Rows> cache;
    Rows& r = cache[count];
    // A new map entry has count 0, so any positive count is filled on the first call only.
    if (r.count == count) return r;
    r.count = count;
    r.cells.reserve(std::size_t(count) * kColumns);
    const QString units[] = {"M", "M2", "EA", "식", "TON"};
    for (int i = 0; i < count; ++i) {
        r.cells.push_back(QStringLiteral("철근콘크리트 구조물 공사 %1").arg(i));
        r.cells.push_back(QStringLiteral("규격 D%1 × %2").arg(10 + i % 30).arg(i % 7));
        r.cells.push_back(QString::number(1 + i % 97) + QStringLiteral(".5"));
        r.cells.push_back(units[i % 5]);
        // * and % bind left to right, so row 20000 gives 140000 % 90000 = 50000 and the text
        // "51000".
        r.cells.push_back(QString::number(1000 + i * 7 % 90000));
        r.cells.push_back(QString::number(15000 + i * 13 % 900000));
        r.cells.push_back(QString::number(i * 31 % 100000));
        // The last column is empty unless i is a multiple of 3, so rows 0, 3, 6 and so on carry
        // the text.
        r.cells.push_back(i % 3 ? QString() : QStringLiteral("주요자재"));
    }
    return r;
}

// Holds `data` by reference in the callbacks, so the Rows must outlive every Layout call on the
// returned report.
std::unique_ptr<Report> MakeReport(const Rows& data) {
    auto r = std::make_unique<Report>();
    r->page.landscape = true;
    r->columnHeader.height = 12;
    r->columnHeader.addLabel("title", {0, 0, 150, 6}, "내역서");
    r->columnHeader.addPageNumber("page", {200, 0, 57, 6}, "Page : ", {}, Qt::AlignRight | Qt::AlignVCenter);
    r->columnHeader.addShape("fill", {0, 6, 257, 6}, AllSides, QColor(224, 239, 245));
    r->pageFooter.height = 8;
    r->pageFooter.addLabel("co", {150, 0, 107, 8}, "주식회사 테스트", {}, Qt::AlignRight | Qt::AlignVCenter);
    r->detail.height = kRowHeight;
    r->detail.frame = LeftSide | RightSide | BottomSide;
    for (int c = 0; c < kColumns; ++c) {
        // Each label is named by its column index and sized from kEdges, at the band's full row
        // height.
        Element& e = r->detail.addLabel(QString::number(c), {kEdges[c], 0, kEdges[c + 1] - kEdges[c], kRowHeight});
        if (c >= 4 && c <= 6) e.align = Qt::AlignRight | Qt::AlignVCenter;
        // The last column gets no rule of its own; the detail band's frame draws its right side
        // and every row's bottom.
        if (c < kColumns - 1) e.frame = RightSide;
    }
    // One counter shared by the three callbacks below.
    auto row = std::make_shared<int>(0);
    // Resetting here lets one report be laid out many times; BM_EngineLayout depends on this.
    r->beforePrint = [row] { *row = 0; };
    r->needData = [row, &data] { return *row < data.count; };
    r->detail.beforePrint = [row, &data](Band& b) {
        // Indexing elements by c works only because the detail band's labels were added in column
        // order and nothing else was added to it.
        for (int c = 0; c < kColumns; ++c) b.elements[std::size_t(c)].text = data.at(*row, c);
        ++*row;
    };
    return r;
}

// ru_maxrss is the process's high-water mark in kilobytes on Linux, so it never falls between
// readings.
long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Counts the reserved item slots of every page, not any heap memory the items own, such as their
// texts.
std::size_t ModelBytes(const Document& doc) {
    std::size_t bytes = 0;
    for (const Page& p : doc.pages) bytes += p.items.capacity() * sizeof(Item);
    return bytes;
}

// Runs first so that its peak memory is its own.
void BM_Pdf2000Pages(benchmark::State& state) {
    // 60,000 rows at 30 a page make 2,000 pages.
    const Rows& data = Data(60000);
    QTemporaryDir dir;
    const long before = PeakRssKb();
    int pages = 0;
    std::size_t model = 0;
    for (auto _ : state) {
        auto report = MakeReport(data);
        const Document doc = report->Layout();
        pages = doc.pageCount();
        model = ModelBytes(doc);
        QString error;
        if (!WritePdf(doc, dir.filePath("big.pdf"), &error)) state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["pages"] = pages;
    state.counters["model_MB"] = double(model) / (1 << 20);
    state.counters["peak_rss_MB"] = double(PeakRssKb()) / 1024;
    // Because peak RSS never drops, this growth is accurate only if nothing earlier raised the
    // peak.
    state.counters["rss_growth_MB"] = double(PeakRssKb() - before) / 1024;
    // Read after the loop while `dir`, and so the file, still exists.
    state.counters["pdf_MB"] = double(QFileInfo(dir.filePath("big.pdf")).size()) / (1 << 20);
}
BENCHMARK(BM_Pdf2000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EngineLayout(benchmark::State& state) {
    const Rows& data = Data(20000);
    // Built once, so the loop below times Layout alone.
    auto report = MakeReport(data);
    int pages = 0;
    for (auto _ : state) {
        const Document doc = report->Layout();
        pages = doc.pageCount();
        benchmark::DoNotOptimize(doc.pages.data());
    }
    state.counters["pages"] = pages;
    // The counter is multiplied by the iteration count and divided by elapsed time, giving rows
    // per second.
    state.counters["rows_per_s"] = benchmark::Counter(20000, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EngineLayout)->Unit(benchmark::kMillisecond);

// Baseline for the layout: the same items pushed into pages by a hand-written loop.
void BM_BaselineLayout(benchmark::State& state) {
    const Rows& data = Data(20000);
    for (auto _ : state) {
        Document doc;
        doc.pageSize = QSizeF(297, 210);
        doc.fonts.push_back(Font{});
        for (int row = 0; row < data.count; ++row) {
            // 20,000 rows make 667 pages, the last holding 20 rows.
            if (row % 30 == 0) doc.pages.emplace_back();
            auto& items = doc.pages.back().items;
            const float y = float(32 + (row % 30) * kRowHeight);
            for (int c = 0; c < kColumns; ++c) {
                Item it;
                it.kind = Item::Kind::Text;
                it.x = float(20 + kEdges[c]);
                it.y = y;
                it.w = float(kEdges[c + 1] - kEdges[c]);
                it.h = float(kRowHeight);
                it.text = data.at(row, c);
                items.push_back(std::move(it));
                // Each cell also gets a vertical rule at its right edge, so a full page holds 480
                // items.
                Item line;
                line.kind = Item::Kind::Line;
                line.x = float(20 + kEdges[c + 1]);
                line.y = y;
                line.h = float(kRowHeight);
                items.push_back(line);
            }
        }
        benchmark::DoNotOptimize(doc.pages.data());
    }
}
BENCHMARK(BM_BaselineLayout)->Unit(benchmark::kMillisecond);

void BM_EnginePdf(benchmark::State& state) {
    const Rows& data = Data(20000);
    QTemporaryDir dir;
    for (auto _ : state) {
        auto report = MakeReport(data);
        const Document doc = report->Layout();
        QString error;
        if (!WritePdf(doc, dir.filePath("engine.pdf"), &error)) state.SkipWithError(error.toStdString().c_str());
    }
}
BENCHMARK(BM_EnginePdf)->Unit(benchmark::kMillisecond)->Iterations(2);

// Baseline: the same texts and rules drawn straight onto PDF pages, no page model.
void BM_BaselinePdf(benchmark::State& state) {
    const Rows& data = Data(20000);
    QTemporaryDir dir;
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath("baseline.pdf"));
        // Zero margins put page coordinates at the sheet's corner, as the mm offsets assume.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&writer);
        // Converts millimetres to device units; at 1200 dpi k is about 47.24, so 20 mm becomes
        // about 945 units.
        const double k = writer.logicalDpiX() / 25.4;
        QFont font(kFixedKoreanFont);
        font.setPointSizeF(9);
        p.setFont(font);
        for (int row = 0; row < data.count; ++row) {
            if (row % 30 == 0) {
                // The writer starts with one page, so a new page is added only from row 30 on.
                if (row) writer.newPage();
                p.drawText(QRectF(20 * k, 10 * k, 150 * k, 6 * k), Qt::AlignLeft | Qt::AlignVCenter, "내역서");
                p.drawText(QRectF(220 * k, 10 * k, 57 * k, 6 * k), Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("Page : %1").arg(row / 30 + 1));
            }
            const double y = 32 + (row % 30) * kRowHeight;
            for (int c = 0; c < kColumns; ++c) {
                const QRectF cell((20 + kEdges[c]) * k, y * k, (kEdges[c + 1] - kEdges[c]) * k, kRowHeight * k);
                p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, data.at(row, c));
                p.drawLine(cell.topRight(), cell.bottomRight());
            }
            // The bottom rule runs from 20 to 277 mm, the 20 mm offset plus the 257 mm body width.
            p.drawLine(QPointF(20 * k, (y + kRowHeight) * k), QPointF(277 * k, (y + kRowHeight) * k));
        }
    }
}
BENCHMARK(BM_BaselinePdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

TV_WIDGET_BENCH_MAIN()
