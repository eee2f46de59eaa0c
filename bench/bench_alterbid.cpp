// Importing an alternative-bid text file of 50,000 lines into an item (read, check, amounts,
// multipliers, roll-up, then the item's rows replaced in one transaction), beside a baseline:
// the plain SQLite C API deleting the item's rows and inserting the file's lines as they stand
// (fields split at TAB, no computation) in one transaction, after reading and decoding the
// same file.
#include "BenchSupport.h"
#include "data/OpenBid.h"
#include "data/altinci/AlterTextFile.h"
#include "platform/text/Cp949.h"
#include "support/AlterBidSpec.h"

#include <sqlite3.h>
#include <QFile>
#include <QStringList>

namespace {

// 50 top groups of 10 groups each, their items below them, CP949, 50,000 lines after the two
// header lines.
QString TextFile(int lines) {
    // Paths are cached per line count for the run, so each size is generated and written once and
    // later calls return the same file.
    static std::map<int, QString> written;
    if (auto it = written.find(lines); it != written.end()) return it->second;
    // The two header lines come first; the baseline skips them by starting its loop at index 2.
    QString text = QStringLiteral("대안입찰내역\n코드\t\t명칭\t규격\t단위\t수량\t재료비\t노무비\t경비\t합계\n");
    int n = 0;
    // Each top group adds 1 + 10 × (1 + 99) = 1,001 lines, so 50,000 lines make 49 full groups
    // (49,049 lines) and 951 lines of a 50th. The top code is a % 100 as two digits, so a = 7
    // gives "07".
    for (int a = 1; n < lines; ++a) {
        const QString top = QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
        text += top + QStringLiteral("*\t\t공종 %1\t\t식\t1\t\t\t\t\n").arg(a);
        ++n;
        for (int b = 1; b <= 10 && n < lines; ++b) {
            // The mid code extends the top code with b as two digits: top "03" and b = 4 give
            // "0304".
            const QString mid = top + QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'));
            text += mid + QStringLiteral("*\t\t세부공종 %1\t\t식\t2\t\t\t\t\n").arg(b);
            ++n;
            // Item lines carry the mid code without '*', a quoted size containing a comma and a
            // quantity with a thousands separator. The total is the three prices summed: for c =
            // 1, 1001 + 2001 + 500 = 3502.
            for (int c = 1; c <= 99 && n < lines; ++c, ++n)
                text += mid + QStringLiteral("\t\t철근콘크리트 %1\t\"D13, SD400\"\tton\t1,234.5\t%2\t%3\t500\t%4\n")
                                  .arg(c)
                                  .arg(1000 + c)
                                  .arg(2000 + c)
                                  .arg(3500 + 2 * c);
        }
    }
    // The file name carries the line count, so different sizes do not overwrite each other in the
    // shared folder.
    const QString path =
        tv::bench::ScratchFolder(QStringLiteral("alter")) + QStringLiteral("/대안입찰내역_%1.txt").arg(lines);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The text is encoded to CP949, the encoding the import reads and the baseline decodes with
    // FromCp949.
    f.write(tv::text::ToCp949(text));
    return written[lines] = path;
}

QString Database() {
    static QString path;
    // The database is written once per run, and every benchmark here reuses it, so each run
    // replaces the same item's rows.
    if (path.isEmpty()) {
        path = tv::bench::ScratchFolder(QStringLiteral("alterdb")) + QStringLiteral("/alter.BID");
        tv::test::AlterBidSpec().WriteDatabase(path);
    }
    return path;
}

void BM_AlterImport(benchmark::State& state) {
    const QString file = TextFile(int(state.range(0)));
    // The bid is opened outside the timed loop, so only the import itself is measured.
    OpenBid bid(QString(), Database());
    if (!bid.ConnectAndLoad()) {
        state.SkipWithError("cannot open the bid");
        return;
    }
    for (auto _ : state) {
        try {
            // 100 is the same AM_Cd value that the baseline deletes and inserts under.
            tv::altinci::ImportAlterTextFile(bid.dm.ADOConn, file, 100, bid.SplitPrices());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    // The connection is closed before the baseline opens the same file through the SQLite C API.
    bid.dm.ADOConn.Close();
    // An item is one text line, so the report shows lines per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The reading part alone: decode, check, amounts, multipliers and roll-up, nothing stored.
void BM_AlterRead(benchmark::State& state) {
    const QString file = TextFile(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(tv::altinci::ReadAlterTextFile(file, 100, true).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Baseline_ReadAndInsert(benchmark::State& state) {
    const QString file = TextFile(int(state.range(0)));
    sqlite3* db = nullptr;
    sqlite3_open_v2(Database().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // WAL with synchronous NORMAL lowers the cost of each commit.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Alternative_Detail (AD_DetailCd, AM_Cd, AD_Class, AD_Kind, AD_SundryPos, AD_Level, "
                       "AD_Name, AD_Size, AD_Unit, AD_SumPQty, AD_Qty, AD_MPrice, AD_LPrice, AD_EPrice, AD_TPrice, "
                       "AD_MCost, AD_LCost, AD_ECost, AD_TCost, AD_Memo) "
                       "VALUES (?, 100, 'S', '0', '', 1, ?, ?, ?, 1, ?, ?, ?, ?, ?, 0, 0, 0, 0, '')",
                       -1, &insert, nullptr);
    for (auto _ : state) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        // Reading and decoding stay inside the timed loop, so the baseline pays for the same file
        // reading as the import.
        const QStringList lines = tv::text::FromCp949(f.readAll()).split(u'\n');
        sqlite3_exec(db, "BEGIN; DELETE FROM Alternative_Detail WHERE AM_Cd = 100;", nullptr, nullptr, nullptr);
        // Lines with fewer than ten fields are skipped, such as the empty piece after the final
        // newline.
        for (qsizetype i = 2; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(u'\t');
            if (fields.size() < 10) continue;
            // Detail codes step by 100 from the line index: i = 2 gives 100 and i = 3 gives 200.
            sqlite3_bind_int64(insert, 1, (i - 1) * 100);
            // Fields 2 to 4 are the name, size and unit; the size is stored with its quotes as it
            // stands.
            for (int k = 0; k < 3; ++k) {
                const QByteArray t = fields[2 + k].toUtf8();
                sqlite3_bind_text(insert, 2 + k, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            for (int k = 0; k < 5; ++k) sqlite3_bind_double(insert, 5 + k, fields[5 + k].toDouble());
            sqlite3_step(insert);
            // Reset lets the statement run again; the next line's bindings overwrite these.
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    // The checkpoint and the switch back to DELETE leave every change in the database file itself,
    // with no WAL file left behind.
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_AlterImport)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlterRead)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ReadAndInsert)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

// Runs the three benchmarks inside a QCoreApplication.
TV_BENCH_MAIN()
