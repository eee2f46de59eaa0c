// Bill reports: laying out the printed bill of a 20,000-row part (the rows of a large bid of the
// sample's shape in one bill grid) into the page model, beside a baseline that paints the same
// texts and rules on plain pages (QPicture) with fixed rows per page and no engine; and the
// same to a PDF file, beside the baseline painted straight onto PDF pages.
#include "WidgetBenchMain.h"
#include "bill/rpt_qrpt_BidDetail.h"
#include "bill/rpt_qrpt_BidDetailLME.h"
#include "data/BidInfo.h"
#include "data/bill/BillLoader.h"
#include "data/bill/BillVariant.h"
#include "data/u_SysLib.h"
#include "platform/grid/GridModel.h"
#include "platform/report/Printing.h"
#include "support/SampleBid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>
#include <deque>

namespace {

// Count of bill rows the fixture writes and the layouts and baseline read. Grid row 0 stays empty,
// so rows run 1..kRows. The rows_per_s counters report kRows per iteration.
constexpr int kRows = 20000;

// Grid and bid header that Data builds; every benchmark here reads them without changing them.
struct Fixture {
    tv::grid::GridModel grid;
    TBid_Info bid;
};

// The bill grid of Tfrm_Bid (split prices) holding kRows bill rows.
const Fixture& Data() {
    // Data returns the reference that RunFixture gives back for what this lambda builds.
    return tv::bench::RunFixture<Fixture>([] {
        auto fx = std::make_unique<Fixture>();
        // Priced sample of kRows rows. The built details may hold kind "6" records, which the loop
        // below leaves out of the grid.
        tv::test::BidSpec spec = tv::test::LargeBid(kRows, tv::test::PriceMode::Priced);
        spec.FillCompany();
        const tv::test::BuiltBid built = spec.Build();
        const tv::bill::BillVariant& variant = *FindVariant(tv::bill::BillVariants(), QStringLiteral("Tfrm_Bid"));
        tv::bill::SetupDetailGrid(variant, fx->grid, QStringLiteral("1"));
        // One row more than kRows because writing starts at row 1 (++row before each write) and
        // row 0 is never filled.
        fx->grid.setRowCount(kRows + 1);
        // The bulk writes sit between beginUpdate and endUpdate; the two calls must stay paired
        // around the loop.
        fx->grid.beginUpdate();
        int row = 0;
        for (const tv::test::DetailRecord& r : built.details) {
            // Skips kind "6" records, and every record once kRows rows are written. It uses
            // continue, not break, so the loop still walks the remaining records. If fewer than
            // kRows records qualify, the last grid rows stay empty.
            if (r.kind == QLatin1String("6") || row == kRows) continue;
            tv::bill::DetailRowValues v;
            v.detailCd = QString::number(r.detailCd);
            v.cls = r.cls;
            v.kind = r.kind;
            v.name = r.name;
            v.size = r.size;
            v.unit = r.unit;
            v.level = r.level;
            v.qty = r.qty;
            // Four prices (M, L, E, T), then the four costs in the same order. A missing value is
            // written as 0.
            v.values = {r.mPrice.value_or(0), r.lPrice.value_or(0), r.ePrice.value_or(0), r.tPrice.value_or(0),
                        r.mCost.value_or(0),  r.lCost.value_or(0),  r.eCost.value_or(0),  r.tCost.value_or(0)};
            tv::bill::RowDisplay d;
            d.memo = r.memo;
            // Pre-increment, so the first record lands on row 1 and the last possible one on row
            // kRows.
            tv::bill::WriteDetailRow(fx->grid, ++row, v, d);
        }
        fx->grid.endUpdate();
        fx->bid.BidName = spec.info.bidName;
        fx->bid.ConstCd = spec.info.constCd;
        fx->bid.CoName = spec.info.coName;
        // Only these four header fields are set; the page texts use BidName, ConstCd and CoName.
        fx->bid.BidKind = QStringLiteral("0");
        return fx;
    });
}

void BM_LayoutBidDetail(benchmark::State& state) {
    const Fixture& f = Data();
    // The report is built once outside the timed loop, so only Layout is measured.
    Tqrpt_BidDetail report(f.grid, 1, QStringLiteral("건축공사"), f.bid);
    int pages = 0;
    for (auto _ : state) {
        const tv::report::Document doc = report.Layout();
        // Keeps the page count of the last iteration for the counter below.
        pages = doc.pageCount();
        // Uses the pages buffer so the layout result cannot be dropped as unused.
        benchmark::DoNotOptimize(doc.pages.data());
    }
    state.counters["pages"] = pages;
    // kIsIterationInvariantRate multiplies kRows by the iteration count and divides by the elapsed
    // time, giving rows laid out per second.
    state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LayoutBidDetail)->Unit(benchmark::kMillisecond);

void BM_LayoutLME(benchmark::State& state) {
    const Fixture& f = Data();
    // Same measurement as BM_LayoutBidDetail, on the LME report over the same grid and header.
    Tqrpt_BidDetailLME report(f.grid, 1, QStringLiteral("건축공사"), f.bid);
    int pages = 0;
    for (auto _ : state) {
        const tv::report::Document doc = report.Layout();
        pages = doc.pageCount();
        benchmark::DoNotOptimize(doc.pages.data());
    }
    state.counters["pages"] = pages;
    state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LayoutLME)->Unit(benchmark::kMillisecond);

// The texts and rules of the split-price bill painted row by row: 11 rows of 13.2 mm a page,
// the heading and footer texts on each page, no level breaks, no two-line cuts.
const double kEdges[] = {0, 63.5, 100.8, 117.2, 132.0, 158.5, 184.7, 211.4, 237.9, 249.0, 267.2};

// Paints rows 1..kRows onto p, with k in device dots per mm. newPage is called before each page
// after the first, and the page count is returned. With 20,000 rows at 11 a page that is 1,819
// pages (1,818 full, 2 rows on the last).
template <class NewPage>
int PaintBaseline(QPainter& p, double k, NewPage newPage) {
    const Fixture& f = Data();
    const auto& g = f.grid;
    const int cName = g.columnIndex("BD_Name"), cSize = g.columnIndex("BD_Size"), cQty = g.columnIndex("qz_Qty"),
              cUnit = g.columnIndex("qz_Unit"), cMemo = g.columnIndex("BD_Memo");
    const int cPrice[4] = {g.columnIndex("qz_MPrice"), g.columnIndex("qz_LPrice"), g.columnIndex("qz_EPrice"),
                           g.columnIndex("qz_TPrice")};
    const int cCost[4] = {g.columnIndex("BD_MCost"), g.columnIndex("BD_LCost"), g.columnIndex("BD_ECost"),
                          g.columnIndex("BD_TCost")};
    QFont small(tv::report::kFixedKoreanFont), cost(tv::report::kFixedKoreanFont);
    small.setPointSizeF(8);
    cost.setPointSizeF(9);
    // Eleven rows of 13.2 mm from 33 mm end at 178.2 mm, above the footer texts at 189.4 mm.
    constexpr double kRow = 13.2, kTop = 33.0;
    constexpr int kPerPage = 11;
    // Rectangle of column col inset 0.8 mm on each side. For col 2: x = 20 + 100.8 + 0.8 = 121.6
    // mm, width = 117.2 − 100.8 − 1.6 = 14.8 mm.
    auto cell = [&](int col, double top, double h) {
        return QRectF((20 + kEdges[col] + 0.8) * k, top * k, (kEdges[col + 1] - kEdges[col] - 1.6) * k, h * k);
    };
    int pages = 0;
    for (int row = 1; row <= kRows; ++row) {
        // Slots run 0..10, so rows 1, 12, 23, … each open a page.
        const int slot = (row - 1) % kPerPage;
        if (slot == 0) {
            // The caller already has the first page open, so newPage is skipped for row 1.
            if (row > 1) newPage();
            ++pages;
            p.setFont(small);
            p.drawText(QRectF(20 * k, 10 * k, 200 * k, 9.8 * k), Qt::AlignLeft | Qt::AlignVCenter, "건축공사");
            p.drawText(QRectF(220 * k, 10 * k, 67.2 * k, 9.8 * k), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("Page : %1").arg(pages));
            p.drawText(QRectF(20 * k, 189.4 * k, 133.6 * k, 10.6 * k), Qt::AlignLeft | Qt::AlignVCenter,
                       f.bid.BidName + "( " + f.bid.ConstCd + " )");
            p.drawText(QRectF(153.6 * k, 189.4 * k, 133.6 * k, 10.6 * k), Qt::AlignRight | Qt::AlignVCenter,
                       f.bid.CoName);
        }
        // Slot 10, for example, starts at 33 + 132 = 165 mm.
        const double top = kTop + slot * kRow;
        p.setFont(small);
        p.drawText(cell(0, top, kRow), Qt::AlignLeft | Qt::AlignVCenter, g.cell(cName, row));
        p.drawText(cell(1, top, kRow), Qt::AlignLeft | Qt::AlignVCenter, g.cell(cSize, row));
        p.drawText(cell(2, top, kRow), Qt::AlignRight | Qt::AlignVCenter, g.cell(cQty, row));
        p.drawText(cell(3, top, kRow), Qt::AlignCenter, g.cell(cUnit, row));
        p.drawText(cell(8, top, kRow), Qt::AlignLeft | Qt::AlignVCenter, g.cell(cMemo, row));
        // Prices fill the upper half of columns 4–7 in the small font; costs fill the lower half
        // in 9 pt, formatted through FormatNumberText.
        for (int i = 0; i < 4; ++i)
            p.drawText(cell(4 + i, top, kRow / 2), Qt::AlignRight | Qt::AlignVCenter, g.cell(cPrice[i], row));
        p.setFont(cost);
        for (int i = 0; i < 4; ++i)
            p.drawText(cell(4 + i, top + kRow / 2, kRow / 2), Qt::AlignRight | Qt::AlignVCenter,
                       FormatNumberText(g.cell(cCost[i], row)));
        // A vertical rule at each of the 11 edges spans the row, then a rule closes the row at its
        // bottom. A half-height rule splits price from cost between edges 4 and 8.
        for (double x : kEdges) p.drawLine(QPointF((20 + x) * k, top * k), QPointF((20 + x) * k, (top + kRow) * k));
        p.drawLine(QPointF(20 * k, (top + kRow) * k), QPointF(287.2 * k, (top + kRow) * k));
        p.drawLine(QPointF((20 + kEdges[4]) * k, (top + kRow / 2) * k),
                   QPointF((20 + kEdges[8]) * k, (top + kRow / 2) * k));
    }
    return pages;
}

// Baseline of the layout: the same texts painted on plain in-memory pages.
void BM_BaselinePaintPages(benchmark::State& state) {
    // Called before the timed loop, so any work on the first call of Data falls outside the
    // measured iterations.
    Data();
    int pages = 0;
    for (auto _ : state) {
        // deque::emplace_back leaves existing elements in place, so the picture the painter is on
        // keeps its address; a vector could reallocate it.
        std::deque<QPicture> out(1);  // a painter's device must not move
        QPainter painter(&out.back());
        // Dots per mm of the picture device; every mm coordinate in PaintBaseline is multiplied by
        // it.
        const double k = out.back().logicalDpiX() / 25.4;
        // For each new page, the lambda ends painting on the current picture, appends a fresh one
        // and begins on that.
        pages = PaintBaseline(painter, k, [&] {
            painter.end();
            out.emplace_back();
            painter.begin(&out.back());
        });
        // Ends the last page; the earlier pages were ended inside the lambda.
        painter.end();
        benchmark::DoNotOptimize(out.back());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_BaselinePaintPages)->Unit(benchmark::kMillisecond);

void BM_PdfLME(benchmark::State& state) {
    const Fixture& f = Data();
    // The PDF is written inside this temporary directory, which is removed with it.
    QTemporaryDir dir;
    for (auto _ : state) {
        // Built inside the loop here, so construction, layout and writing are all timed.
        Tqrpt_BidDetailLME report(f.grid, 1, QStringLiteral("건축공사"), f.bid);
        QString error;
        if (!tv::report::WritePdf(report.Layout(), dir.filePath("lme.pdf"), &error))
            state.SkipWithError(error.toStdString().c_str());
    }
}
// Only two iterations, since each writes the whole bill to a file.
BENCHMARK(BM_PdfLME)->Unit(benchmark::kMillisecond)->Iterations(2);

// Baseline of the PDF: the same texts painted straight onto PDF pages.
void BM_BaselinePdf(benchmark::State& state) {
    Data();
    QTemporaryDir dir;
    for (auto _ : state) {
        // Each iteration writes baseline.pdf anew.
        QPdfWriter writer(dir.filePath("baseline.pdf"));
        // A4 landscape with no margins, so mm coordinates start at the page's top-left corner. The
        // page is 297 mm wide, and the right rule at 287.2 mm fits.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&writer);
        // The painter ends when it goes out of scope at the end of the iteration, before the
        // writer does, since it was declared after it.
        PaintBaseline(p, writer.logicalDpiX() / 25.4, [&] { writer.newPage(); });
    }
}
BENCHMARK(BM_BaselinePdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

TV_WIDGET_BENCH_MAIN()
