#pragma once
// What the benchmark programs over large bids share: the run (BenchRun.h, with the report of
// growth between sizes), the large bids written into its scratch folder once per run, and the
// main() that sets the run up. Header-only: each program includes it once and ends with
// TV_BENCH_MAIN().
#include "BenchRun.h"
#include "support/SampleBid.h"

#include <QCoreApplication>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace tv::bench {

struct LargeBidFiles {
    QString database;  // the bid database, unpacked
    QString bid;       // the same database packed into a bid file; empty unless asked for
};

// A LargeBid of `rows` bill rows priced as `mode`, written once per run into a scratch folder
// of its own as "large.BID", and with `packed` also as the bid file "large.bid"; without
// `withIndexes` its tables have neither keys nor indexes.
inline const LargeBidFiles& LargeBidOnce(int rows, tv::test::PriceMode mode, bool packed = false,
                                         bool withIndexes = true) {
    static std::map<std::tuple<int, int, bool, bool>, LargeBidFiles> written;
    const auto key = std::make_tuple(rows, int(mode), packed, withIndexes);
    auto it = written.find(key);
    if (it != written.end()) return it->second;
    const QString folder = ScratchFolder(
        QStringLiteral("large%1-%2%3%4").arg(rows).arg(int(mode)).arg(packed ? "p" : "").arg(withIndexes ? "" : "n"));
    LargeBidFiles f;
    f.database = folder + QStringLiteral("/large.BID");
    tv::test::BidSpec spec = tv::test::LargeBid(rows, mode);
    spec.withIndexes = withIndexes;
    const tv::test::BuiltBid built = spec.Build();
    built.WriteDatabase(f.database);
    if (packed) {
        f.bid = folder + QStringLiteral("/large.bid");
        built.WriteBid(f.bid);
    }
    return written[key] = f;
}

}  // namespace tv::bench

#define TV_BENCH_MAIN() \
    int main(int argc, char** argv) { return tv::bench::Main<QCoreApplication>(argc, argv); }
