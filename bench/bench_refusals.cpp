// How long the imports take to refuse inputs beyond their limits, each beside a baseline of the
// same run: reading the same file's bytes whole (the least any reader of it does).
//   - an alternative-bid text whose one line holds a code of 20,000,000 digits;
//   - an alternative-bid text of 1,000,000 lines;
//   - a subcontract workbook of 1,048,576 rows for a subcontract of 8 rows;
//   - a breakdown workbook of 1,048,576 rows.
#include "BenchSupport.h"
#include "data/OpenBid.h"
#include "data/altinci/AlterTextFile.h"
#include "data/altinci/IncidentalStore.h"
#include "data/altinci/IncidentalWorkbook.h"
#include "data/reason/DangaExcel.h"
#include "platform/text/Cp949.h"
#include "support/IncidentalBid.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QFile>
#include <memory>

namespace {

const QByteArray kHead =
    tv::text::ToCp949(QStringLiteral("대안입찰내역\n코드\t\t명칭\t규격\t단위\t수량\t재료비\t노무비\t경비\t합계\n"));

QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = tv::bench::ScratchFolder(QStringLiteral("refusals")) + u'/' + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

const QString& LongCodeFile() {
    static const QString path = Write(QStringLiteral("대안입찰내역_long.txt"),
                                      kHead + QByteArray(20000000, '1') + "\t\t가\t\t식\t1\t1\t1\t1\t3\n");
    return path;
}

const QString& ManyLinesFile() {
    static const QString path = [] {
        QByteArray bytes = kHead;
        const QByteArray line =
            tv::text::ToCp949(QStringLiteral("0101\t\t철근콘크리트\tD13\tton\t1\t1000\t2000\t500\t3500\n"));
        bytes.reserve(bytes.size() + line.size() * 1000000);
        for (int i = 0; i < 1000000; ++i) bytes += line;
        return Write(QStringLiteral("대안입찰내역_many.txt"), bytes);
    }();
    return path;
}

// A workbook of `rows` rows: a heading row, then one row per line with a text and a number,
// written in libxlsxwriter's constant-memory mode.
QString MillionRowWorkbook(const QString& name, int textCol, int numberCol) {
    const QString path = tv::bench::ScratchFolder(QStringLiteral("refusals")) + u'/' + name;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "heading", nullptr);
    for (lxw_row_t r = 1; r < 1048576; ++r) {
        worksheet_write_string(sheet, r, lxw_col_t(textCol), "S", nullptr);
        worksheet_write_number(sheet, r, lxw_col_t(numberCol), 1, nullptr);
    }
    workbook_close(book);
    return path;
}

const QString& InciWorkbook() {
    static const QString path = MillionRowWorkbook(QStringLiteral("부대입찰내역_million.xlsx"), 0, 3);
    return path;
}

const QString& DangaWorkbook() {
    static const QString path = MillionRowWorkbook(QStringLiteral("danga_million.xlsx"), 0, 1);
    return path;
}

// The refusal's message as the label, or the benchmark's error when the file was taken.
template <class F>
void ExpectRefused(benchmark::State& state, F&& read) {
    try {
        read();
        state.SkipWithError("the file was not refused");
    } catch (const std::exception& e) {
        state.SetLabel(e.what());
    }
}

void BM_AlterRefused_LongCode(benchmark::State& state) {
    const QString& file = LongCodeFile();
    for (auto _ : state) ExpectRefused(state, [&] { tv::altinci::ReadAlterTextFile(file, 100, true); });
}
BENCHMARK(BM_AlterRefused_LongCode)->Unit(benchmark::kMillisecond);

void BM_AlterRefused_MillionLines(benchmark::State& state) {
    const QString& file = ManyLinesFile();
    for (auto _ : state) ExpectRefused(state, [&] { tv::altinci::ReadAlterTextFile(file, 100, true); });
}
BENCHMARK(BM_AlterRefused_MillionLines)->Unit(benchmark::kMillisecond);

struct InciFixture {
    std::unique_ptr<OpenBid> bid;
    InciFixture() {
        const QString path = tv::bench::ScratchFolder(QStringLiteral("refusals")) + QStringLiteral("/inci.BID");
        tv::test::IncidentalBidSpec().WriteDatabase(path);
        bid = std::make_unique<OpenBid>(QString(), path);
        bid->ConnectAndLoad();
        bid->dm.ADOConn.ExecScript(QStringLiteral(
            "INSERT INTO Incidental_Master (IM_Cd, BP_Cd) VALUES (1, 1);"
            "INSERT INTO Incidental_Detail SELECT BD_DetailCd, 1, BD_PCd, BD_Class, BD_Kind, BD_SundryPos, BD_Level, "
            "BD_Name, BD_Size, BD_Unit, BD_Qty, 0, 0, '', '' FROM Bid_Detail WHERE BP_Cd = 1;"));
    }
};

void BM_IncidentalRefused_MillionRows(benchmark::State& state) {
    static InciFixture* f = new InciFixture;  // lives until the program ends
    const QString& file = InciWorkbook();
    for (auto _ : state)
        ExpectRefused(
            state, [&] { tv::altinci::ImportIncidental(f->bid->dm, QStringLiteral("1"), QStringLiteral("1"), file); });
}
BENCHMARK(BM_IncidentalRefused_MillionRows)->Unit(benchmark::kMillisecond);

void BM_DangaRefused_MillionRows(benchmark::State& state) {
    const QString& file = DangaWorkbook();
    for (auto _ : state) ExpectRefused(state, [&] { tv::reason::ReadDangaWorkbook(file); });
}
BENCHMARK(BM_DangaRefused_MillionRows)->Unit(benchmark::kMillisecond);

void BM_Baseline_ReadBytes(benchmark::State& state) {
    const QString files[] = {LongCodeFile(), ManyLinesFile(), InciWorkbook(), DangaWorkbook()};
    const QString& file = files[state.range(0)];
    for (auto _ : state) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll().size());
    }
    state.SetLabel(QFileInfo(file).fileName().toStdString());
}
BENCHMARK(BM_Baseline_ReadBytes)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

TV_BENCH_MAIN()
