// makebid: writes the sample bid and large bids of the sample's shape with the test bid builder.
//   makebid sample --data <folder> --out <file.bid> [--kind 1] [--ver 4] [--priced | --entered] [--company] [--plain]
//   makebid large --rows N --out <file.bid> [--data <folder>] [--priced | --entered] [--company] [--plain]
//   makebid incidental --out <file.bid> [--plain]   (a small incidental bid, priced)
// --entered: every price typed, amounts not yet recalculated; --company: the company and the part
// writers filled in (no dialog asks for them on opening).
// --plain writes the SQLite database itself instead of packing it into a .bid archive.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>

#include "support/IncidentalBid.h"
#include "support/SampleBid.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: makebid sample --data <folder> --out <file> [--kind <kind>] [--ver <format>] [--priced | "
                 "--entered] [--company] [--plain]\n"
                 "       makebid large --rows <N> --out <file> [--data <folder>] [--priced | --entered] [--company] "
                 "[--plain]\n"
                 "       makebid incidental --out <file> [--plain]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return Usage();
    const QString command = args.front();

    QString data, out, kind = QStringLiteral("0"), ver;
    long long rows = 0;
    bool priced = false, entered = false, company = false, plain = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        auto value = [&](QString* target) {
            if (i + 1 >= args.size()) return false;
            *target = args.at(++i);
            return true;
        };
        QString rowsText;
        if (a == QLatin1String("--data")) {
            if (!value(&data)) return Usage();
        } else if (a == QLatin1String("--out")) {
            if (!value(&out)) return Usage();
        } else if (a == QLatin1String("--kind")) {
            if (!value(&kind)) return Usage();
        } else if (a == QLatin1String("--ver")) {
            if (!value(&ver)) return Usage();
        } else if (a == QLatin1String("--rows")) {
            bool ok = false;
            if (!value(&rowsText) || (rows = rowsText.toLongLong(&ok), !ok) || rows < 1 || rows > 10'000'000)
                return Usage();
        } else if (a == QLatin1String("--priced")) {
            priced = true;
        } else if (a == QLatin1String("--entered")) {
            entered = true;
        } else if (a == QLatin1String("--company")) {
            company = true;
        } else if (a == QLatin1String("--plain")) {
            plain = true;
        } else {
            return Usage();
        }
    }
    if (out.isEmpty()) return Usage();

    try {
        if (priced && entered) return Usage();
        const tv::test::PriceMode mode = priced    ? tv::test::PriceMode::Priced
                                         : entered ? tv::test::PriceMode::Entered
                                                   : tv::test::PriceMode::AsIssued;
        tv::test::BidSpec bid;
        if (command == QLatin1String("sample")) {
            tv::test::SampleOptions options;
            options.bidKind = kind;
            if (!ver.isEmpty()) options.fileVer = ver;
            options.mode = mode;
            bid = tv::test::SampleBid(options, data);
        } else if (command == QLatin1String("incidental")) {
            bid = tv::test::IncidentalBidSpec();
        } else if (command == QLatin1String("large")) {
            if (rows < 1) return Usage();
            bid = tv::test::LargeBid(int(rows), mode, data);
        } else {
            return Usage();
        }
        if (company) bid.FillCompany();
        const tv::test::BuiltBid built = bid.Build();
        if (plain) {
            QFile::remove(out);
            built.WriteDatabase(out);
        } else {
            built.WriteBid(out);
        }
        std::printf("%s: %d bill rows, %d sundry rows\n", qPrintable(QDir::toNativeSeparators(out)),
                    built.BillRowCount(), built.SundryRowCount());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makebid: %s\n", e.what());
        return 1;
    }
    return 0;
}
