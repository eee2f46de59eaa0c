// The bill window on a bid of 100,000 bill rows (part 2 holds about 20,000 of them):
//   - showing that part in the window (rows read, formatted into the grid, painted, status line
//     and same-origin list), beside reading the same rows with the plain SQLite C API;
//   - one typed price on a deep row in the second half of that part, stored with its amounts and
//     every ancestor's sums, and the Enter move to the next row, beside one plain UPDATE per
//     ancestor (and the row) in one transaction.
#include "BillWindowBench.h"
#include "WidgetBenchMain.h"
#include "data/BidInfo.h"
#include "platform/grid/GridView.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <QApplication>
#include <QHash>
#include <QRadioButton>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 100000;
const QString kPart = QStringLiteral("2");

struct Fixture : tv::bench::BillWindowBid {
    int partRows = 0;
    Fixture() : BillWindowBid(kRows) {}
};

Fixture& F() { return tv::bench::RunFixture<Fixture>(); }

void BM_ShowPart(benchmark::State& state) {
    Fixture& f = F();
    tv::grid::GridModel& g = f.window->advcg_BidDetail->grid();
    for (auto _ : state) {
        f.window->LoadPartDetails(kPart);
        QCoreApplication::processEvents();  // paints the new rows
    }
    f.partRows = g.rowCount() - 1;
    state.counters["rows"] = f.partRows;
}
BENCHMARK(BM_ShowPart)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Baseline_ReadPartRows(benchmark::State& state) {
    Fixture& f = F();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT BD_DetailCd, BP_Cd, BD_PCd, BD_Level, BD_Class, BD_Kind, BD_SundryPos, BD_Acode, "
                       "BD_Name, BD_Size, BD_Unit, BD_Qty, BD_MPrice, BD_LPrice, BD_EPrice, BD_TPrice, BD_MCost, "
                       "BD_LCost, BD_ECost, BD_TCost, BD_EstimateGJ, BD_OriCode, BD_Memo FROM Bid_Detail "
                       "WHERE BP_Cd = ? AND BD_Kind <> '6' ORDER BY BD_DetailCd",
                       -1, &read, nullptr);
    std::vector<QString> texts;
    std::vector<double> numbers;
    int rows = 0;
    for (auto _ : state) {
        texts.clear();
        numbers.clear();
        rows = 0;
        sqlite3_reset(read);
        sqlite3_bind_int64(read, 1, kPart.toLongLong());
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int c = 0; c < 23; ++c) {
                if (sqlite3_column_type(read, c) == SQLITE_TEXT)
                    texts.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, c))));
                else
                    numbers.push_back(sqlite3_column_double(read, c));
            }
            ++rows;
        }
    }
    state.counters["rows"] = rows;
    sqlite3_finalize(read);
    sqlite3_close(db);
}
BENCHMARK(BM_Baseline_ReadPartRows)->Unit(benchmark::kMillisecond)->Iterations(20);

// An item row of kind "0" in the second half of the shown part with the most ancestors (up to
// three), and their codes.
struct Target {
    int row = -1;
    qint64 detail = 0;
    std::vector<qint64> ancestors;
};

Target DeepRow(Fixture& f) {
    Target t;
    tv::grid::GridModel& g = f.window->advcg_BidDetail->grid();
    QHash<QString, int> rowOf;
    for (int r = 1; r < g.rowCount(); ++r) rowOf.insert(g.cell(QStringLiteral("BD_DetailCd"), r), r);
    auto chain = [&](int r) {
        std::vector<qint64> up;
        for (QString p = g.cell(QStringLiteral("BD_PCd"), r); rowOf.contains(p);
             p = g.cell(QStringLiteral("BD_PCd"), rowOf[p]))
            up.push_back(p.toLongLong());
        return up;
    };
    // In the middle of the part, so that the roll-up's lookups cross half the grid.
    for (int r = g.rowCount() / 2; r < g.rowCount(); ++r) {
        if (g.cell(QStringLiteral("BD_Class"), r) != QLatin1String("S") ||
            g.cell(QStringLiteral("BD_Kind"), r) != QLatin1String("0"))
            continue;
        std::vector<qint64> up = chain(r);
        if (up.size() > t.ancestors.size()) {
            t.row = r;
            t.ancestors = std::move(up);
        }
        if (t.ancestors.size() >= 3) break;
    }
    t.detail = g.cell(QStringLiteral("BD_DetailCd"), t.row).toLongLong();
    return t;
}

void BM_PriceEntry(benchmark::State& state) {
    Fixture& f = F();
    f.window->LoadPartDetails(kPart);
    tv::grid::GridView& view = *f.window->advcg_BidDetail;
    tv::grid::GridModel& g = view.grid();
    const Target t = DeepRow(f);
    const int col = g.columnIndex(QStringLiteral("qz_MPrice"));
    f.window->rb_Vertical->setChecked(true);  // Enter moves on to the next row
    int price = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        g.setCurrentCell(col, t.row);
        state.ResumeTiming();
        // What Enter in the editor does: commit the text, then move as the window answers.
        g.commitEdit(col, t.row, QString::number(++price) + QStringLiteral(".5"));
        if (const auto to = view.onEnterWhileEditing(col, t.row)) g.setCurrentCell(to->col, to->row);
    }
    state.counters["ancestors"] = double(t.ancestors.size());
}
BENCHMARK(BM_PriceEntry)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Baseline_UpdateRowAndAncestors(benchmark::State& state) {
    Fixture& f = F();
    f.window->LoadPartDetails(kPart);
    const Target t = DeepRow(f);
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE Bid_Detail SET BD_MPrice = ?, BD_LPrice = ?, BD_EPrice = ?, BD_TPrice = ?, "
                       "BD_MCost = ?, BD_LCost = ?, BD_ECost = ?, BD_TCost = ? WHERE BP_Cd = ? AND BD_DetailCd = ?",
                       -1, &write, nullptr);
    std::vector<qint64> rows{t.detail};
    rows.insert(rows.end(), t.ancestors.begin(), t.ancestors.end());
    double price = 1000;
    for (auto _ : state) {
        price += 1;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qint64 code : rows) {
            for (int k = 1; k <= 8; ++k) sqlite3_bind_double(write, k, price * k);
            sqlite3_bind_int64(write, 9, kPart.toLongLong());
            sqlite3_bind_int64(write, 10, code);
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.counters["ancestors"] = double(t.ancestors.size());
    sqlite3_finalize(write);
    sqlite3_close(db);
}
BENCHMARK(BM_Baseline_UpdateRowAndAncestors)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

TV_WIDGET_BENCH_MAIN()
