// The printed cost statement: laying out a long statement (the three groups, N expense rate
// rows with formula and rate, the rows after [계]) into the page model, beside a baseline that
// paints the same texts and rules on plain pages (QPicture) at a fixed pitch with no engine.
#include "WidgetBenchMain.h"
#include "costaccount/rpt_qrpt_CostAccount.h"
#include "data/BidInfo.h"
#include "platform/grid/GridModel.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPicture>
#include <deque>
#include <map>
#include <memory>

using tv::costaccount::CostReportGeometry;
using tv::costaccount::CostReportGeometryOf;
using tv::costaccount::CostReportLayout;

namespace {

// One statement line as texts. pos is the group; detailCd is a code or the marker "s" or "_". Only
// expense rows fill formula and rate.
struct Row {
    QString pos, detailCd, name, amount, formula, rate;
};

// Returns six opening rows, expenseRows rate rows and seven closing rows: 46 gives 59 rows, 1000
// gives 1013. The amounts are fixed texts that do not follow expenseRows.
std::vector<Row> Statement(int expenseRows) {
    std::vector<Row> rows = {
        {"1", "0", "직접재료비", "400,000,000", "", ""}, {"1", "s", "[소 계]", "400,000,000", "", ""},
        {"2", "0", "직접노무비", "300,000,000", "", ""}, {"2", "1100", "간접노무비", "43,500,000", "", ""},
        {"2", "s", "[소 계]", "343,500,000", "", ""},    {"3", "0", "산출경비", "100,000,000", "", ""},
    };
    // Codes run 2000, 2001, …, and the names are numbered from 1.
    for (int i = 0; i < expenseRows; ++i)
        rows.push_back({"3", QString::number(2000 + i), QStringLiteral("법정경비 %1호").arg(i + 1), "1,234,567",
                        "재료비+직접노무비+산출경비의", "1.25%"});
    const Row after[] = {
        {"3", "s", "[소 계]", "178,501,250", "", ""},
        {"3", "s", "[계]", "922,001,250", "", ""},
        {"4", "9000", "일반관리비", "55,320,075", "", ""},
        {"6", "s", "[총합계]", "977,321,325", "", ""},
        {"7", "9100", "부가가치세", "97,732,132", "", ""},
        {"8", "s", "[도급비계]", "1,075,053,457", "", ""},
        {"9", "_", "[도급자설치 관급자재대(부가가치세별도)]", "", "", ""},
    };
    rows.insert(rows.end(), std::begin(after), std::end(after));
    return rows;
}

// The cost-account grid (17 columns) holding the statement with `expenseRows` rate rows.
const tv::grid::GridModel& Grid(int expenseRows) {
    // One grid per expenseRows value, kept for the program's life. Both benchmarks and both args
    // reuse it after the first build.
    static std::map<int, std::unique_ptr<tv::grid::GridModel>> grids;
    auto& g = grids[expenseRows];
    // Already built for this count.
    if (g) return *g;
    g = std::make_unique<tv::grid::GridModel>();
    std::vector<tv::grid::ColumnSpec> cols;
    // Seventeen columns in order; three have empty names. Only six of them get values below.
    for (const char* c :
         {"", "", "qz_Name", "qz_TargetID2", "qz_Ratio2", "qz_DRate2", "qz_TCost", "", "qz_Memo", "qz_Pos",
          "qz_DetailCd", "qz_TargetID", "qz_Class", "qz_Ratio", "qz_DRate", "qz_Kind", "qz_ETCost"})
        cols.emplace_back(QString::fromLatin1(c), QString());
    g->setColumns(std::move(cols));
    const std::vector<Row> rows = Statement(expenseRows);
    // Row 0 is left empty and statement line i goes to row i + 1.
    g->setRowCount(int(rows.size()) + 1);
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row& r = rows[i];
        g->setCell("qz_Pos", i + 1, r.pos);
        g->setCell("qz_DetailCd", i + 1, r.detailCd);
        g->setCell("qz_Name", i + 1, r.name);
        g->setCell("qz_TCost", i + 1, r.amount);
        g->setCell("qz_TargetID2", i + 1, r.formula);
        g->setCell("qz_Ratio2", i + 1, r.rate);
    }
    return *g;
}

const TBid_Info& Bid() {
    // Only BidName is set; the other fields keep their defaults.
    static const TBid_Info bid = [] {
        TBid_Info b;
        b.BidName = QStringLiteral("한별시 복합문화센터 신축공사");
        return b;
    }();
    return bid;
}

void BM_LayoutCostStatement(benchmark::State& state) {
    const tv::grid::GridModel& grid = Grid(int(state.range(0)));
    // Layout Ver5, built once outside the loop so only Layout is timed.
    Tqrpt_CostAccount report(CostReportLayout::Ver5, grid, Bid());
    // The part name is set before any Layout call.
    report.SetPartName(QStringLiteral("( 입찰자용 )"));
    int pages = 0;
    for (auto _ : state) {
        const tv::report::Document doc = report.Layout();
        pages = doc.pageCount();
        benchmark::DoNotOptimize(doc.pages.data());
    }
    state.counters["pages"] = pages;
    // Row 0 is not a statement line, so it is not counted.
    state.counters["rows"] = grid.rowCount() - 1;
}
// Args 46 and 1000 give grids of 59 and 1013 lines.
BENCHMARK(BM_LayoutCostStatement)->Arg(46)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same texts and rules painted row by row at a fixed 8 mm pitch, 28 lines on the first page
// and 31 on the others, the page header on each page; no captions placed above their groups and
// no wrapping.
void BM_BaselinePaintStatement(benchmark::State& state) {
    const tv::grid::GridModel& grid = Grid(int(state.range(0)));
    const int cName = grid.columnIndex("qz_Name"), cAmount = grid.columnIndex("qz_TCost"),
              cFormula = grid.columnIndex("qz_TargetID2"), cRate = grid.columnIndex("qz_Ratio2");
    QFont title(tv::report::kFixedKoreanFont), text(tv::report::kFixedKoreanFont), small(tv::report::kFixedKoreanFont);
    title.setPointSizeF(20);
    title.setBold(true);
    text.setPointSizeF(11);
    small.setPointSizeF(7);
    // Dotted pen for the line under each row; the pen goes back to solid black after each rule.
    QPen dot(Qt::black, 1, Qt::DotLine);
    int pages = 0;
    for (auto _ : state) {
        std::deque<QPicture> out(1);  // a painter's device must not move
        QPainter p(&out.back());
        const double k = out.back().logicalDpiX() / 25.4;
        // Reset each iteration so the counter shows one run's page count.
        pages = 0;
        // slot and perPage both start at 0, so row 1 opens the first page.
        int slot = 0, perPage = 0;
        double top = 0;
        for (int row = 1; row < grid.rowCount(); ++row) {
            // Page 1 holds 28 lines and each later page 31. 59 lines give 2 pages (28 + 31). 1013
            // lines give 33 pages, since 28 + 31 × 31 = 989 is short of 1013.
            if (slot == perPage) {
                // Row 1 paints on the picture the deque was created with; later pages end the
                // current picture and begin a new one.
                if (row > 1) {
                    p.end();
                    out.emplace_back();
                    p.begin(&out.back());
                }
                ++pages;
                p.setFont(title);
                p.drawText(QRectF(20 * k, 12 * k, 172 * k, 11 * k), Qt::AlignCenter, "공 사 원 가 계 산 서");
                p.setFont(text);
                p.drawText(QRectF(20 * k, 24 * k, 172 * k, 6 * k), Qt::AlignCenter, "( 입찰자용 )");
                slot = 0;
                perPage = pages == 1 ? 28 : 31;
                // The first page starts lower (61.3 mm against 37 mm), which with its 28 lines
                // leaves its last row at about the same height as the others.
                top = pages == 1 ? 61.3 : 37;
            }
            // On page 1, slot 27 lands at 61.3 + 8 × 27 = 277.3 mm.
            const double y = top + 8 * slot++;
            p.setFont(text);
            p.drawText(QRectF(45 * k, y * k, 42 * k, 3.7 * k), Qt::AlignLeft | Qt::AlignVCenter, grid.cell(cName, row));
            p.drawText(QRectF(150 * k, y * k, 40 * k, 3.7 * k), Qt::AlignRight | Qt::AlignVCenter,
                       grid.cell(cAmount, row));
            p.setFont(small);
            p.drawText(QRectF(88 * k, y * k, 54 * k, 3 * k), Qt::AlignLeft | Qt::AlignTop, grid.cell(cFormula, row));
            p.drawText(QRectF(143 * k, y * k, 20 * k, 3 * k), Qt::AlignLeft | Qt::AlignTop, grid.cell(cRate, row));
            p.setPen(dot);
            // Rule at the bottom of the name text, 3.7 mm below y, from 42 to 192 mm.
            p.drawLine(QPointF(42 * k, (y + 3.7) * k), QPointF(192 * k, (y + 3.7) * k));
            p.setPen(Qt::black);
        }
        // Ends the last picture; earlier ones were ended at each page change.
        p.end();
        benchmark::DoNotOptimize(out.back());
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = grid.rowCount() - 1;
}
BENCHMARK(BM_BaselinePaintStatement)->Arg(46)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

TV_WIDGET_BENCH_MAIN()
