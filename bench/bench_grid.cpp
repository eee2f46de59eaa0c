// Column grid: loading 100,000 rows x 30 columns into the grid model, its memory, a search
// over every cell and painting the view page by page, each beside a baseline measured in the
// same run: a plain std::vector<QString> of the same cells, and a QTableView over a minimal
// model of that vector.
#include "WidgetBenchMain.h"
#include "platform/grid/GridView.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <memory>

using namespace tv::grid;

namespace {

// 100,000 rows by 30 columns gives 3,000,000 cells per load. Row 0 is never filled.
constexpr int kRows = 100000;
constexpr int kCols = 30;

// Texts of the kinds a bill row holds: keys, names, units, formatted and plain numbers, empties.
const std::vector<QString>& Pool() {
    // Built once on first use; 997 texts picked by i % 8, one kind per remainder.
    static std::vector<QString> pool = [] {
        std::vector<QString> p;
        const QString names[] = {"철근콘크리트 구조물 공사", "거푸집 설치 및 해체", "레미콘 타설", "이형철근 가공조립",
                                 "비계 설치"};
        for (int i = 0; i < 997; ++i) {
            switch (i % 8) {
                case 0:
                    p.push_back(QString::number(100000 + i * 37));
                    break;
                case 1:
                    p.push_back(names[i % 5] + QString(" %1").arg(i));
                    break;
                case 2:
                    p.push_back(QStringLiteral("D%1 × %2").arg(10 + i % 30).arg(i % 7));
                    break;
                case 3:
                    p.push_back(i % 3 ? QStringLiteral("M3") : QStringLiteral("식"));
                    break;
                case 4:
                    // English grouping, e.g. i = 4 gives 4 × 98765 = "395,060".
                    p.push_back(QLocale(QLocale::English).toString(qlonglong(i) * 98765));
                    break;
                case 5:
                    // One decimal place, e.g. i = 5 gives "62.5".
                    p.push_back(QString::number(i * 12.5, 'f', 1));
                    break;
                case 6:
                    // Every eighth pool entry is empty, so empty cells are spread through the
                    // grid.
                    p.push_back(QString());
                    break;
                default:
                    p.push_back(QString::number(i % 9));
                    break;
            }
        }
        return p;
    }();
    return pool;
}

// A fresh copy, as a query hands each field over.
QString CellText(int row, int col) {
    // Index (row × 31 + col × 7) mod 997: row 1 col 0 reads entry 31, row 2 col 1 reads entry 69.
    // The same cell always gets the same text, so the grid and the vector hold equal contents.
    const QString& s = Pool()[std::size_t(row * 31 + col * 7) % Pool().size()];
    // Copies the characters into a new string instead of sharing the pool entry.
    return QString(s.constData(), s.size());
}

std::vector<ColumnSpec> Columns() {
    std::vector<ColumnSpec> cols;
    // Columns 12 to 19 hold figures, as the amounts of a bill.
    for (int c = 0; c < kCols; ++c) {
        // Columns 12–19 are right-aligned and of kind Number.
        const bool figures = c >= 12 && c < 20;
        // Width 0 for columns 0–5 and 22–29, 90 for the others. The QTableView baseline hides the
        // width-0 columns.
        cols.push_back({QString("col%1").arg(c),
                        QString("열 %1").arg(c),
                        c < 6 || c > 21 ? 0 : 90,
                        figures ? Qt::AlignRight : Qt::AlignLeft,
                        {},
                        c >= 12 && c < 16,
                        false,
                        figures ? ColumnKind::Number : ColumnKind::Text});
    }
    return cols;
}

void Fill(GridModel& g) {
    // kRows + 1 rows so rows 1..kRows hold data. The writes sit between beginUpdate and endUpdate.
    g.setRowCount(kRows + 1);
    g.beginUpdate();
    for (int r = 1; r <= kRows; ++r)
        for (int c = 0; c < kCols; ++c) g.setCell(c, r, CellText(r, c));
    g.endUpdate();
}

double HeapMB() {
    // glibc mallinfo2: uordblks is the bytes in use from the heap arena, hblkhd the bytes in
    // mmapped blocks. The sum is divided by 1 MiB.
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1 << 20);
}

// ---- loading and memory ----------------------------------------------------------------------

void BM_GridLoad(benchmark::State& state) {
    double heap = 0;
    for (auto _ : state) {
        const double before = HeapMB();
        auto g = std::make_unique<GridModel>();
        g->setColumns(Columns());
        Fill(*g);
        // Measured before the grid is freed, so it shows what the loaded grid holds.
        heap = HeapMB() - before;
        // Freeing the grid is kept out of the timed part.
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = heap;
    state.counters["cells"] = double(kRows) * kCols;
}
BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond);

// The same load into the widget's grid, which also measures every figure to widen the number
// columns: against BM_GridLoad, what fitting the figures costs.
void BM_GridViewLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto view = std::make_unique<GridView>();
        view->grid().setColumns(Columns());
        Fill(view->grid());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridViewLoad)->Unit(benchmark::kMillisecond);

void BM_BaselineVectorLoad(benchmark::State& state) {
    double heap = 0;
    for (auto _ : state) {
        const double before = HeapMB();
        // Same layout as the grid, index r × kCols + c; row 0's 30 slots stay default-constructed.
        auto cells = std::make_unique<std::vector<QString>>(std::size_t(kRows + 1) * kCols);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 0; c < kCols; ++c) (*cells)[std::size_t(r) * kCols + c] = CellText(r, c);
        heap = HeapMB() - before;
        state.PauseTiming();
        cells.reset();
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = heap;
    state.counters["cells"] = double(kRows) * kCols;
}
BENCHMARK(BM_BaselineVectorLoad)->Unit(benchmark::kMillisecond);

// ---- reading every cell and searching ----------------------------------------------------------

struct Loaded {
    // Both stores are filled once with equal cells and shared by the read, search and scroll
    // benchmarks.
    GridModel grid;
    std::vector<QString> cells;
    Loaded() {
        grid.setColumns(Columns());
        Fill(grid);
        cells.resize(std::size_t(kRows + 1) * kCols);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 0; c < kCols; ++c) cells[std::size_t(r) * kCols + c] = CellText(r, c);
    }
};

Loaded& Data() {
    // Static local built on the first call, before the timed loop of the first benchmark that
    // reaches it.
    static Loaded loaded;
    return loaded;
}

void BM_GridReadAll(benchmark::State& state) {
    const GridModel& g = Data().grid;
    for (auto _ : state) {
        qsizetype total = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 0; c < kCols; ++c) total += g.cell(c, r).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_GridReadAll)->Unit(benchmark::kMillisecond);

void BM_BaselineVectorReadAll(benchmark::State& state) {
    const std::vector<QString>& cells = Data().cells;
    for (auto _ : state) {
        qsizetype total = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 0; c < kCols; ++c) total += QString(cells[std::size_t(r) * kCols + c]).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BaselineVectorReadAll)->Unit(benchmark::kMillisecond);

// A text that is nowhere: every cell is compared, column by column, case ignored.
void BM_GridFindMiss(benchmark::State& state) {
    GridModel& g = Data().grid;
    // Default options (an empty {}), searching the whole grid for a text that no cell holds.
    for (auto _ : state) benchmark::DoNotOptimize(g.findFirst("없는글자", {}));
}
BENCHMARK(BM_GridFindMiss)->Unit(benchmark::kMillisecond);

void BM_BaselineVectorFindMiss(benchmark::State& state) {
    const std::vector<QString>& cells = Data().cells;
    const QString text = "없는글자";
    for (auto _ : state) {
        bool found = false;
        // Column outer, row inner, stopping at the first hit. With no hit, all 3,000,000 cells are
        // compared.
        for (int c = 0; c < kCols && !found; ++c)
            for (int r = 1; r <= kRows && !found; ++r)
                found = cells[std::size_t(r) * kCols + c].contains(text, Qt::CaseInsensitive);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BaselineVectorFindMiss)->Unit(benchmark::kMillisecond);

// ---- painting page by page -------------------------------------------------------------------

class VectorModel : public QAbstractTableModel {
public:
    // Holds a reference to the vector, which must outlive the model; Data's static does.
    explicit VectorModel(const std::vector<QString>& cells) : cells_(cells) {}
    int rowCount(const QModelIndex& = {}) const override { return kRows; }
    int columnCount(const QModelIndex& = {}) const override { return kCols; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // Model row i reads vector row i + 1, since row 0 of the vector is empty.
        return cells_[std::size_t(i.row() + 1) * kCols + i.column()];
    }

private:
    const std::vector<QString>& cells_;
};

// Scrolls one page down per iteration (back to the top at the end) and paints the rows.
void ScrollPages(benchmark::State& state, QTableView& view) {
    // Shown and given a pass of the event loop before timing, so the view is laid out and the
    // scroll bar has its range.
    view.resize(1280, 800);
    view.show();
    QApplication::processEvents();
    // Each iteration renders the viewport into this one image.
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = view.verticalScrollBar();
    int pages = 0;
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        // Moves one pageStep down and wraps to the top once past the maximum, so any number of
        // iterations stays in range.
        bar->setValue(next > bar->maximum() ? 0 : next);
        view.viewport()->render(&image);
        ++pages;
    }
    // Reports the scroll bar's pageStep as the rows per page.
    state.counters["rows_per_page"] = bar->pageStep();
    // kIsRate divides the page count by the elapsed seconds.
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}

void BM_GridViewScroll(benchmark::State& state) {
    GridView view;
    view.grid().setColumns(Columns());
    Fill(view.grid());
    // Rows whose column 3 text is one character long are drawn bold. The hook is set after Fill.
    view.grid().onRowStyle = [&view](int row, RowStyle& s) {
        if (view.grid().cellView(3, row).size() == 1) s.bold = true;
    };
    ScrollPages(state, view);
}
BENCHMARK(BM_GridViewScroll)->Unit(benchmark::kMillisecond);

void BM_BaselineTableViewScroll(benchmark::State& state) {
    VectorModel model(Data().cells);
    QTableView view;
    view.setModel(&model);
    // Fixed 21-pixel rows, no row header, width-0 columns hidden and the others at the spec
    // widths, matching the grid view's visible columns.
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(21);
    view.verticalHeader()->hide();
    const auto cols = Columns();
    for (int c = 0; c < kCols; ++c) {
        if (cols[c].width == 0)
            view.setColumnHidden(c, true);
        else
            view.setColumnWidth(c, cols[c].width);
    }
    ScrollPages(state, view);
}
BENCHMARK(BM_BaselineTableViewScroll)->Unit(benchmark::kMillisecond);

}  // namespace

TV_WIDGET_BENCH_MAIN()
