// Reason-paper printouts: every paper of a bill row (50 papers, each with a breakdown of 10
// rows and 4 linked proofs, 200 proof pictures of 800 x 1100 pixels in all) printed to PDF
// files as the print-all command outputs them (paper, breakdown and proof pages, one file per
// report, read from the proof database), beside a baseline that paints the same texts and the
// same pictures (decoded from the same bytes) straight onto PDF pages, one file per report.
#include "WidgetBenchMain.h"
#include "data/ProofSchema.h"
#include "platform/db/Connection.h"
#include "platform/report/Printing.h"
#include "reason/rpt_qrpt_ReasonPrint.h"
#include "reason/rpt_qrpt_ReasonReports.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

namespace {

// 50 papers × 4 proofs gives 200 proofs in the pool, plus 10 breakdown rows per paper.
constexpr int kPapers = 50, kDangaRows = 10, kProofsPerPaper = 4;

// Returns the same six section headings whatever string it is given. It is passed as the headings
// callback both to LoadReasonPapers and to the print input.
std::array<QString, 6> Headings(const QString&) {
    return {QStringLiteral("절감(초과)사유"), QStringLiteral("설계내용"), QStringLiteral("변경내용"),
            QStringLiteral("장비조합"),       QStringLiteral("작업능력"), QStringLiteral("산출근거")};
}

// Four repetitions of a sentence carrying the paper and section numbers, then a CRLF and a closing
// line. Each section therefore wraps into several print lines and contains a line break for the
// splitter to handle.
QString SectionText(int paper, int section) {
    QString s;
    for (int i = 0; i < 4; ++i)
        s += QStringLiteral(
                 "제%1 사유서 %2절: 현장 여건상 기존 장비와 인력을 활용하여 작업을 수행하므로 비용이 절감되며 "
                 "관련 견적서와 계약서를 첨부합니다. ")
                 .arg(paper)
                 .arg(section);
    return s + QStringLiteral("\r\n둘째 문단의 보충 설명입니다.");
}

// The fill hue is n·7 mod 360, so it differs between neighbouring proofs (n = 1 gives 7, n = 52
// gives 4). Black rules run every 40 px from y = 40 to 1080, between x = 40 and 760, and the image
// is saved as a JPEG at quality 85.
QByteArray ProofJpeg(int n) {
    QImage image(800, 1100, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n * 7 % 360, 120, 230));
    QPainter p(&image);
    p.setPen(Qt::black);
    for (int y = 40; y < 1100; y += 40) p.drawLine(40, y, 760, y);
    // The painter must end before saving so that all the drawing is in the image.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// dir owns the temporary folder that holds bench.pbd, and conn stays open on that file for the
// benchmarks.
struct Fixture {
    QTemporaryDir dir;
    tv::db::Connection conn;
    std::vector<QByteArray> jpegs;                     // by proof, for the baseline
    std::vector<tv::reason::ReasonPaperPrint> papers;  // as printed, for the baseline's texts
    std::vector<std::array<QStringList, 6>> lines;     // the section lines of each paper
};

// The lambda runs once through RunFixture; both benchmarks share the fixture it returns.
Fixture& Data() {
    return tv::bench::RunFixture<Fixture>([] {
        auto fx = std::make_unique<Fixture>();
        const QString path = fx->dir.filePath(QStringLiteral("bench.pbd"));
        sqlite3* db = nullptr;
        // Creates the database, applies the Ver5 proof schema, and inserts every row inside one
        // BEGIN/COMMIT instead of committing row by row.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        const QByteArray schema = tv::data::ProofSchemaScript(tv::data::ProofGeneration::Ver5).toUtf8();
        sqlite3_exec(db, schema.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* paper = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO Bid_ReasonPaper (BP_Cd, BD_DetailCd, BR_Title, BR_Reason1, BR_Reason2, "
            "BR_Reason3, BR_Reason4, BR_Reason5, BR_Reason6, BR_No) VALUES (1, 10, ?, ?, ?, ?, ?, ?, ?, ?)",
            -1, &paper, nullptr);
        sqlite3_stmt* danga = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Bid_DanGa (BR_No, BDG_No, BDG_Detail, BDG_MCost, BDG_LCost, BDG_ECost, "
                           "BDG_TCost) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &danga, nullptr);
        sqlite3_stmt* proof = nullptr;
        sqlite3_prepare_v2(
            db, "INSERT INTO Bid_Proof (BR_No, BP_ProofName, BP_Image, BP_Memo, BP_No) VALUES (0, ?, ?, ?, ?)", -1,
            &proof, nullptr);
        sqlite3_stmt* link = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Bid_ProofCon (BR_No, BP_No) VALUES (?, ?)", -1, &link, nullptr);
        // SQLITE_TRANSIENT makes SQLite copy the bytes. This is required because u is destroyed
        // when the lambda returns, before sqlite3_step runs.
        auto text = [](sqlite3_stmt* s, int i, const QString& t) {
            const QByteArray u = t.toUtf8();
            sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        };
        // Proofs are numbered 1…200 in BP_No, and jpegs is filled in the same order, so jpegs[n −
        // 1] holds proof n's picture.
        for (int n = 1; n <= kPapers * kProofsPerPaper; ++n) {
            fx->jpegs.push_back(ProofJpeg(n));
            text(proof, 1, QStringLiteral("견적서 %1").arg(n));
            sqlite3_bind_blob(proof, 2, fx->jpegs.back().constData(), int(fx->jpegs.back().size()), SQLITE_TRANSIENT);
            text(proof, 3, QStringLiteral("업체 %1").arg(n));
            sqlite3_bind_int64(proof, 4, n);
            sqlite3_step(proof);
            // Reset lets the statement be stepped again; the old bindings stay until they are
            // rebound.
            sqlite3_reset(proof);
        }
        for (int p = 1; p <= kPapers; ++p) {
            text(paper, 1, QStringLiteral("장비조합의 변경에 의한 절감 %1").arg(p));
            // Sections 1…6 go to parameters 2…7.
            for (int s = 0; s < 6; ++s) text(paper, 2 + s, SectionText(p, s + 1));
            sqlite3_bind_int64(paper, 8, p);
            sqlite3_step(paper);
            sqlite3_reset(paper);
            for (int r = 1; r <= kDangaRows; ++r) {
                sqlite3_bind_int64(danga, 1, p);
                sqlite3_bind_double(danga, 2, r);
                text(danga, 3, QStringLiteral("레미콘 25-24-150 운반 및 타설 %1").arg(r));
                sqlite3_bind_double(danga, 4, 75000 + r);
                sqlite3_bind_double(danga, 5, 12500 * r);
                sqlite3_bind_double(danga, 6, 0);
                // The total is the sum of the three costs: for r = 2, 75002 + 25000 + 0 = 100002.
                sqlite3_bind_double(danga, 7, 75000 + r + 12500 * r);
                sqlite3_step(danga);
                sqlite3_reset(danga);
            }
            for (int k = 1; k <= kProofsPerPaper; ++k) {
                sqlite3_bind_int64(link, 1, p);
                // Paper p gets proofs (p−1)·4+1 through p·4 (for example, paper 2 gets 5…8), so
                // each proof is linked to exactly one paper.
                sqlite3_bind_int64(link, 2, (p - 1) * kProofsPerPaper + k);
                sqlite3_step(link);
                sqlite3_reset(link);
            }
        }
        // Statements are finalized before the COMMIT and before the handle closes.
        for (sqlite3_stmt* s : {paper, danga, proof, link}) sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // After the raw SQLite handle is closed, the file is reopened through the program's own
        // Connection.
        fx->conn.Open(path);
        // The papers are loaded once, as the print path sees them; the baseline reuses their
        // texts, breakdown rows and proofs.
        fx->papers = tv::reason::LoadReasonPapers(fx->conn, tv::reason::ReasonGenerationVer5(), 1, 10, Headings);
        for (const auto& p : fx->papers) {
            auto& l = fx->lines.emplace_back();
            // Section texts are split into print lines here, ahead of time, so the baseline's
            // timing leaves out the splitting.
            for (int s = 0; s < 6; ++s) l[s] = tv::reason::MmPrintLines(p.sections[s].text);
        }
        return fx;
    });
}

// The amounts are consistent with one another: 1,250 × 75,000 = 93,750,000 and 75,000 + 12,500 +
// 1,200 = 88,700. Likewise, 93,750,000 + 15,625,000 + 1,500,000 = 110,875,000.
tv::reason::ReasonItemLabels Labels() {
    return {.EstimateGJ = "3",
            .Name = QStringLiteral("철근콘크리트 타설"),
            .Size = "25-24-150",
            .Unit = "M3",
            .Qty = "1,250",
            .MPrice = "75,000",
            .LPrice = "12,500",
            .EPrice = "1,200",
            .TPrice = "88,700",
            .MCost = "93,750,000",
            .LCost = "15,625,000",
            .ECost = "1,500,000",
            .TCost = "110,875,000"};
}

// WriteToPdf reaches these as globals, because as the output hook it receives only the report, a
// string, the choice and a widget.
QTemporaryDir* g_out = nullptr;
int g_files = 0;

// Each report becomes r<n>.pdf with n = g_files mod 400, so names repeat after 400 while g_files
// keeps the full count. A failed write throws runtime_error carrying WritePdf's message.
void WriteToPdf(tv::report::Report& report, const QString&, const tv::reason::ReasonOutputChoice&, QWidget*) {
    QString error;
    if (!tv::report::WritePdf(report.Layout(), g_out->filePath(QStringLiteral("r%1.pdf").arg(g_files++ % 400)), &error))
        throw std::runtime_error(error.toStdString());
}

void BM_PrintAllPapersToPdf(benchmark::State& state) {
    Fixture& f = Data();
    QTemporaryDir out;
    // g_out points at a folder that lives only while this function runs.
    g_out = &out;
    // The previous output hook is saved here and restored after the loop, so code running after
    // this benchmark gets its old output back.
    const auto previous = tv::reason::ReasonOutput;
    tv::reason::ReasonOutput = &WriteToPdf;
    const tv::reason::ReasonPrintInput in{.generation = &tv::reason::ReasonGenerationVer5(),
                                          .proof = &f.conn,
                                          .partCd = 1,
                                          .detailCd = 10,
                                          .labels = Labels(),
                                          .headings = Headings,
                                          .bidName = QStringLiteral("누리별 청사 신축공사")};
    // Breakdown and proof reports are printed too, without a preview.
    const tv::reason::ReasonOutputChoice choice{.danga = true, .proof = true, .preview = false};
    for (auto _ : state) {
        // Reset each pass so that the counter reports the files of a single pass.
        g_files = 0;
        // The papers are reloaded inside the timed loop, because the print-all path reads them
        // from the proof database.
        for (const auto& paper : tv::reason::LoadReasonPapers(f.conn, *in.generation, 1, 10, Headings))
            tv::reason::OutputPaper(in, paper, choice, nullptr);
    }
    tv::reason::ReasonOutput = previous;
    state.counters["files"] = g_files;
}
BENCHMARK(BM_PrintAllPapersToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// Baseline: the same texts and pictures painted straight onto PDF pages, a file per report.
void BM_BaselinePdf(benchmark::State& state) {
    // Works from the fixture's preloaded papers, split lines and JPEG bytes, so no database read
    // is timed.
    Fixture& f = Data();
    QTemporaryDir out;
    int files = 0;
    for (auto _ : state) {
        files = 0;
        int proof = 0;
        // Each call writes one A4 portrait file with no margins. k = logicalDpiX / 25.4 converts
        // millimetres to device units (at 1200 dpi, k ≈ 47.2), so the paint code can work in mm.
        // The painter is declared after the writer, so it ends first.
        auto pdf = [&](const std::function<void(QPainter&, double, QPdfWriter&)>& paint) {
            QPdfWriter writer(out.filePath(QStringLiteral("b%1.pdf").arg(files++ % 400)));
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter p(&writer);
            paint(p, writer.logicalDpiX() / 25.4, writer);
        };
        QFont text(QStringLiteral("NanumGothic"));
        text.setPointSizeF(10);
        for (std::size_t i = 0; i < f.papers.size(); ++i) {
            const auto& paper = f.papers[i];
            pdf([&](QPainter& p, double k, QPdfWriter& w) {
                p.setFont(text);
                double y = 20;
                p.drawText(QPointF(20 * k, y * k), tv::reason::ReasonPaperTitle(paper.Title));
                y += 60;
                auto line = [&](const QString& s) {
                    // Breaks to a new page before drawing once y passes 280 mm and resumes at 10
                    // mm; a line drawn at exactly y = 280 still lands on the current page. Lines
                    // are spaced 4.5 mm apart.
                    if (y > 280) {
                        w.newPage();
                        y = 10;
                    }
                    p.drawText(QPointF(20 * k, y * k), s);
                    y += 4.5;
                };
                for (int s = 0; s < 6; ++s) {
                    line(paper.sections[s].heading);
                    // The rule under each heading sits at the y reached after that heading's line,
                    // from 20 to 190 mm.
                    p.drawLine(QPointF(20 * k, y * k), QPointF(190 * k, y * k));
                    for (const QString& l : f.lines[i][s]) line(l);
                }
                line(QStringLiteral("증빙서류"));
                // Only proofs whose Check flag is set are listed.
                for (const auto& pr : paper.proofs)
                    if (pr.Check) line(pr.ProofName + QStringLiteral("(") + pr.Memo + QStringLiteral(")"));
            });
            // One row per breakdown entry, 5 mm apart starting at 80 mm: the detail at 20 mm and
            // the four amounts at 110, 130, 150 and 170 mm.
            pdf([&](QPainter& p, double k, QPdfWriter&) {
                p.setFont(text);
                double y = 80;
                for (const auto& d : paper.danga) {
                    p.drawText(QPointF(20 * k, y * k), d.Detail);
                    const QString* amounts[] = {&d.MCost, &d.LCost, &d.ECost, &d.TCost};
                    for (int c = 0; c < 4; ++c) p.drawText(QPointF((110 + 20 * c) * k, y * k), *amounts[c]);
                    y += 5;
                }
            });
            // proof keeps counting across papers, so paper i's n-th proof report uses jpegs[i·4 +
            // n], the same order in which the fixture linked proofs to papers.
            for (int n = 0; n < kProofsPerPaper; ++n, ++proof) {
                pdf([&](QPainter& p, double k, QPdfWriter&) {
                    p.setFont(text);
                    // The title is drawn seven times, 5 mm apart, from 13 to 43 mm.
                    for (int l = 0; l < 7; ++l) p.drawText(QPointF(20 * k, (13 + 5 * l) * k), paper.Title);
                    QImage image;
                    // The picture is decoded inside the timed loop, from the same bytes that the
                    // print path reads.
                    image.loadFromData(f.jpegs[proof]);
                    // FittedRect gives the picture's place and size within its box; the offsets
                    // 20.5 mm and 50 mm add the box's position on the page.
                    const QRectF fit = Tfrm_Rep_Image::FittedRect(image.size());
                    p.drawImage(QRectF((20.5 + fit.x()) * k, (50 + fit.y()) * k, fit.width() * k, fit.height() * k),
                                image);
                });
            }
        }
    }
    // Each pass writes 50 × (1 paper + 1 breakdown + 4 proofs) = 300 files.
    state.counters["files"] = files;
}
BENCHMARK(BM_BaselinePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

TV_WIDGET_BENCH_MAIN()
