// The reason-paper editor opened on a bill row with 50 papers of full texts (six sections of
// 4,000 characters) and a proof pool of 500 pictures of about 1 MB each: the window built,
// the papers listed, the first one shown with its breakdown and the pool listed (only the
// current proof's picture read), beside the plain SQLite reads of the same rows.
#include "WidgetBenchMain.h"
#include "data/OpenBid.h"
#include "platform/db/Transaction.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "reason/ReasonPaperProof.h"
#include "reason/u_frm_ReasonPaper_Ver5.h"
#include "support/ReasonBid.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <memory>

namespace {

// The editor's paper grid is expected to list this many papers, and the "papers" counter reports
// what it actually showed.
constexpr int kPapers = 50;
// Every third proof is linked to paper 1, so 166 of these 500 proofs are linked (3, 6, …, 498).
constexpr int kProofs = 500;

// A JPEG of noise, a little over 1 MB.
QByteArray LargeJpeg() {
    // Random noise compresses poorly, which keeps the JPEG large. The fixed seed 7 produces the
    // same bytes on every run, so timings stay comparable between runs.
    QImage img(1040, 1040, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, rng.generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG", 92);
    return bytes;
}

// Built once through tv::bench::RunFixture; both benchmarks below read the rows this constructor
// writes.
struct Fixture {
    tv::test::ReasonBid bid;
    qint64 imageBytes = 0;

    Fixture() {
        // The six copies of this 4,000-character string fill the six reason sections of each
        // paper.
        const QString text = QString(4000, u'가');
        QStringList reasons;
        for (int i = 0; i < 6; ++i) reasons << text;
        {
            // One transaction per connection, and both are committed before the scope ends.
            tv::db::Transaction t1(bid.dm.ADOConn), t2(bid.dm.ADOConn2);
            for (int p = 1; p <= kPapers; ++p)
                bid.AddPaper(p, tv::test::kReasonRowA, QStringLiteral("장비조합의 변경에 의한 절감"), reasons);
            // Twenty breakdown rows: the second argument runs 10…200, the cost runs 1000.5…20010,
            // and the last argument cycles 1, 2, 3, 4, 0.
            for (int r = 1; r <= 20; ++r)
                bid.AddDanga(1, r * 10, QStringLiteral("산출 내용 %1").arg(r), 1000.5 * r, 20, 30, r % 5);
            // The picture is encoded once and the same bytes go into all 500 proofs; imageBytes
            // keeps its size for the counter.
            const QByteArray jpeg = LargeJpeg();
            imageBytes = jpeg.size();
            for (int k = 1; k <= kProofs; ++k) {
                bid.AddProof(k, QStringLiteral("증빙 %1").arg(k), jpeg);
                if (k % 3 == 0) bid.Link(1, k);
            }
            t2.Commit();
            t1.Commit();
        }
    }
};

Fixture& F() { return tv::bench::RunFixture<Fixture>(); }

void BM_OpenEditor(benchmark::State& state) {
    Fixture& f = F();
    int listed = 0, pool = 0;
    // The window is a new object in each iteration, and the unique_ptr destroys it at the end of
    // the pass, so no state carries over between iterations.
    for (auto _ : state) {
        auto w = std::make_unique<Tfrm_ReasonPaper_Ver5>(
            nullptr, *f.bid.open,
            tv::reason::ReasonItem{.partCd = 1, .detailCd = tv::test::kReasonRowA, .estimateGJ = QStringLiteral("1")});
        w->resize(1400, 900);
        w->show();
        // Runs the events queued by show() once, so the work they trigger is inside the timing.
        QCoreApplication::processEvents();
        listed = w->agrd_Resonpaper->grid().rowCount() - 1;
        pool = w->tbs_Proof->agrd_Proof->grid().rowCount() - 1;
        w->hide();
    }
    // The counters hold the values from the last iteration only.
    state.counters["papers"] = listed;
    state.counters["proofs"] = pool;
    // Bytes converted to MiB by dividing by 1,048,576.
    state.counters["imageMB"] = double(f.imageBytes) / (1024 * 1024);
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Baseline_ReadSameRows(benchmark::State& state) {
    Fixture& f = F();
    sqlite3* db = nullptr;
    // The proof database file is opened read-only; the statements below read papers, breakdown
    // rows and proofs from it.
    sqlite3_open_v2(f.bid.proofPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The statements mirror the editor's reads: the paper list of the row, paper 1's texts, its
    // linked proofs, its breakdown, the whole pool with a link count per proof, and one picture.
    const char* sql[] = {
        "SELECT BR_No, BR_Title FROM Bid_ReasonPaper WHERE BP_Cd = 1 AND BD_DetailCd = 100 ORDER BY BR_No",
        "SELECT BR_Title, BR_Reason1, BR_Reason2, BR_Reason3, BR_Reason4, BR_Reason5, BR_Reason6 FROM Bid_ReasonPaper "
        "WHERE BR_No = 1",
        "SELECT BP_No, BP_ProofName FROM Bid_Proof WHERE BP_No IN (SELECT BP_No FROM Bid_ProofCon WHERE BR_No = 1) "
        "ORDER BY BP_No",
        "SELECT BDG_No, BDG_Detail, BDG_MCost, BDG_LCost, BDG_ECost, BDG_TCost, BDG_BPNo FROM Bid_DanGa WHERE BR_No = "
        "1 "
        "ORDER BY BDG_No",
        "SELECT A.BP_No, A.BP_ProofName, A.BP_Memo, (SELECT COUNT(*) FROM Bid_ProofCon C WHERE C.BP_No = "
        "A.BP_No AND C.BR_No = 1) FROM Bid_Proof A ORDER BY A.BP_No",
        "SELECT BP_Image, BP_ImageType FROM Bid_Proof WHERE BP_No = 1"};
    // Preparation happens outside the timed loop, so only stepping and copying are measured.
    std::vector<sqlite3_stmt*> stmts;
    for (const char* s : sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, s, -1, &st, nullptr);
        stmts.push_back(st);
    }
    std::vector<QString> texts;
    QByteArray blob;
    for (auto _ : state) {
        texts.clear();
        for (sqlite3_stmt* st : stmts) {
            // A statement left at its end by the previous pass must be reset before it can be
            // stepped again.
            sqlite3_reset(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    // Text columns are copied into QStrings and blob columns into a QByteArray, so
                    // the baseline pays the same conversions the editor would; other column types
                    // are not read.
                    if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                        texts.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                    else if (sqlite3_column_type(st, c) == SQLITE_BLOB)
                        blob = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                          sqlite3_column_bytes(st, c));
                }
        }
    }
    for (sqlite3_stmt* st : stmts) sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_Baseline_ReadSameRows)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

TV_WIDGET_BENCH_MAIN();
