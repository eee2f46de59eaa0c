// Every road that stores figures into a bid (a typed price on the part and tree pages, the bill's
// Excel import, the merge's save, the whole-bid recalculation, the alternative text import) with
// values near the bound of amounts: a road either stores figures that the opening accepts, or is
// refused in Korean naming the row and writes nothing.
#include "data/OpenBid.h"
#include "data/RowChecks.h"
#include "data/altinci/AlterBid.h"
#include "data/altinci/AlterTextFile.h"
#include "data/bill/BillEntry.h"
#include "data/bill/BillExcel.h"
#include "data/bill/BillMerge.h"
#include "data/u_SysLib.h"
#include "platform/workbook/Reader.h"
#include "support/AlterBidSpec.h"

#include "altinci/AlterFixture.h"
#include "bill/BillFixture.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <random>

using namespace tv::bill;
using tv::data::RangeFault;

namespace {

const QString kBound = QStringLiteral("900,000,000,000,000");

// Every stored value of the bill and alternative rows, to see that a refused road wrote nothing.
QString Dump(tv::db::Connection& db) {
    QString all;
    for (const char* sql : {"SELECT * FROM Bid_Detail ORDER BY BP_Cd, BD_DetailCd",
                            "SELECT * FROM Alternative_Detail ORDER BY AM_Cd, AD_DetailCd"}) {
        tv::db::Query q(db);
        q.SetSQL(QString::fromLatin1(sql));
        q.Open();
        for (; !q.Eof(); q.Next())
            for (int c = 0; c < q.FieldCount(); ++c) all += q.FieldByIndex(c).Value().toString() + u'|';
    }
    return all;
}

// The priced item rows of the sample (AlterBidSpec's bill): name, part, quantity times the
// quantities of its groups.
struct Item {
    const char* name;
    qint64 part;
    double weight;
};
const Item kItems[] = {
    {"철근콘크리트", 1, 6}, {"폐기물 처리", 1, 2}, {"거푸집", 1, 1}, {"터파기", 2, 2}, {"되메우기", 2, 1.5},
};

class Roads {
public:
    explicit Roads(unsigned seed)
        : rng_(seed), bid_(tv::test::AlterBidSpec()), v_(billtest::Variant(BillVariant::kBid)) {}

    // A price whose weighted amount is a share of the bound between 1/20 and 1.3: one such price
    // may be refused, two or three of them together often are.
    QString Price(double weight) {
        std::uniform_real_distribution<double> share(0.05, 1.3);
        return QString::number(std::floor(900e12 * share(rng_) / weight), 'f', 0);
    }
    const Item& AnyItem() { return kItems[std::uniform_int_distribution<size_t>(0, std::size(kItems) - 1)(rng_)]; }
    const QString& AnyPriceColumn() {
        static const QString columns[] = {QStringLiteral("qz_MPrice"), QStringLiteral("qz_LPrice"),
                                          QStringLiteral("qz_EPrice")};
        return columns[std::uniform_int_distribution<int>(0, 2)(rng_)];
    }

    // Each road answers its refusal, empty when it stored.
    QString TypedPrice(bool treePage) {
        const Item& item = AnyItem();
        const QString part = QString::number(item.part);
        const QString code = bid_.Code(QString::fromUtf8(item.name), item.part);
        std::unique_ptr<tv::grid::GridModel> grid;
        if (treePage) {
            tv::db::Query q(bid_.dm.ADOConn);
            q.SetSQL(QStringLiteral("SELECT BD_PCd FROM Bid_Detail WHERE BP_Cd = :p_BP AND BD_DetailCd = :p_Cd"));
            q.SetParam(QStringLiteral("p_BP"), item.part);
            q.SetParam(QStringLiteral("p_Cd"), code);
            q.Open();
            grid = billtest::NodeGrid(v_, bid_, part, q.FieldByIndex(0).AsString());
        } else {
            grid = billtest::PartGrid(v_, bid_, part);
        }
        const int row = FindDetailRow(*grid, code);
        EXPECT_GE(row, 0) << item.name;
        const QStringList before = billtest::AllCells(*grid);
        const tv::data::EntryResult r = PriceEntry(v_, bid_.dm)
                                            .Commit(*grid, grid->columnIndex(AnyPriceColumn()), row, Price(item.weight),
                                                    treePage ? kTreePage : kPartPage);
        if (r.stored) return {};
        EXPECT_EQ(billtest::AllCells(*grid), before) << "the grid is put back";
        return r.error.isEmpty() ? QStringLiteral("(no message)") : r.error;
    }

    QString ExcelImport(const QTemporaryDir& dir) {
        const qint64 part = std::uniform_int_distribution<qint64>(1, 2)(rng_);
        auto grid = billtest::PartGrid(v_, bid_, QString::number(part));
        ExcelRows rows = ExportRows(v_, *grid);
        for (const Item& item : kItems) {
            if (item.part != part || std::uniform_int_distribution<int>(0, 1)(rng_) == 0) continue;
            for (QStringList& row : rows)
                if (row.at(1) == bid_.Code(QString::fromUtf8(item.name), part))
                    row[6 + std::uniform_int_distribution<int>(0, 2)(rng_)] = Price(item.weight);
        }
        const QString path = dir.filePath(QStringLiteral("입찰내역_x.xlsx"));
        EXPECT_EQ(WriteDetailsToExcel(path, v_.excel.columnCount, rows), QString());
        tv::workbook::Reader reader;
        EXPECT_TRUE(reader.Open(path));
        std::vector<ImportRow> read = ImportRows(v_, *grid, bid_.info.BidKind);
        if (QString error = ReadDetailsFromExcel(reader, read, true); !error.isEmpty()) return error;
        try {
            ApplyImportedPrices(v_, bid_.dm, *grid, read, bid_.info.BidKind, true);
        } catch (const RangeFault& e) {
            return e.Text();
        }
        return {};
    }

    QString MergeSave() {
        std::vector<MergeRow> rows;
        for (const Item& item : kItems) {
            if (std::uniform_int_distribution<int>(0, 2)(rng_) == 0) continue;
            MergeRow r;
            r.bpCd = QString::number(item.part);
            r.detailCd = bid_.Code(QString::fromUtf8(item.name), item.part);
            const double price = ToFloat(Price(item.weight));
            r.values = {price, 0, 0, price, price, 0, 0, price};
            r.changed = true;
            rows.push_back(r);
        }
        try {
            SaveMergedRows(bid_.dm.ADOConn, rows,
                           {.run = [this] { bid_.open->RecalcAll(); }, .splitPrices = bid_.open->SplitPrices()});
        } catch (const RangeFault& e) {
            return e.Text();
        }
        return {};
    }

    QString Recalc() {
        try {
            bid_.open->RecalcAll();
        } catch (const RangeFault& e) {
            return e.Text();
        }
        return {};
    }

    QString AlterText(const QTemporaryDir& dir) {
        const QString line = QStringLiteral(
            "01*\t\t구조\t\t식\t2\n0101\t\t가\t\tm3\t3\t%1\t0\t0\t0\n0102\t\t나\t\tm3\t1\t0\t%2\t0\t0\n");
        const QString path = altertest::WriteTextFile(dir, QStringLiteral("대안입찰내역_x.txt"),
                                                      QStringLiteral("대안\n코드\n") + line.arg(Price(6), Price(2)));
        try {
            tv::altinci::ImportAlterTextFile(bid_.dm.ADOConn, path, 100, bid_.open->SplitPrices());
        } catch (const tv::altinci::AlterError& e) {
            return e.Text();
        }
        return {};
    }

    billtest::BillBid& Bid() { return bid_; }
    std::mt19937& Rng() { return rng_; }

private:
    std::mt19937 rng_;
    billtest::BillBid bid_;
    const BillVariant& v_;
};

}  // namespace

TEST(AmountRange, EveryRoadStoresWhatTheOpeningAcceptsOrWritesNothing) {
    QTemporaryDir dir;
    const char* const names[] = {"typed price (part page)", "typed price (tree page)",
                                 "bill Excel import",       "merge save",
                                 "whole-bid recalculation", "alternative text import"};
    int stored = 0, refused = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Roads roads(seed);
        tv::db::Connection& db = roads.Bid().dm.ADOConn;
        for (int step = 0; step < 8; ++step) {
            const int road = std::uniform_int_distribution<int>(0, 5)(roads.Rng());
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step << ": " << names[road]);
            const QString before = Dump(db);
            QString refusal;
            switch (road) {
                case 0:
                case 1:
                    refusal = roads.TypedPrice(road == 1);
                    break;
                case 2:
                    refusal = roads.ExcelImport(dir);
                    break;
                case 3:
                    refusal = roads.MergeSave();
                    break;
                case 4:
                    refusal = roads.Recalc();
                    break;
                default:
                    refusal = roads.AlterText(dir);
            }
            EXPECT_FALSE(db.InTransaction());
            if (refusal.isEmpty()) {
                ++stored;
            } else {
                ++refused;
                EXPECT_EQ(Dump(db), before) << "refused, yet written: " << refusal.toStdString();
                EXPECT_TRUE(refusal.contains(kBound) || refusal.contains(QStringLiteral("너무 큽니다")))
                    << refusal.toStdString();
            }
            ASSERT_EQ(tv::data::BidRowsFault(db), QString()) << "after " << refusal.toStdString();
        }
        // As the next opening would: its check, then the recalculation, stores nothing out of range.
        const QString before = Dump(db);
        if (const QString refusal = roads.Recalc(); !refusal.isEmpty()) {
            EXPECT_EQ(Dump(db), before);
        }
        EXPECT_EQ(tv::data::BidRowsFault(db), QString());
    }
    // Values near the bound: both outcomes are met.
    EXPECT_GT(stored, 10);
    EXPECT_GT(refused, 10);
}

// The refusals name the row and column of the figure, the cell typed into and the bound.
TEST(AmountRange, RefusalsNameTheRowAndTheBound) {
    billtest::BillBid bid(tv::test::AlterBidSpec());
    const BillVariant& v = billtest::Variant(BillVariant::kBid);
    auto grid = billtest::PartGrid(v, bid, QStringLiteral("1"));
    const auto type = [&](const char* name, const QString& text) {
        const int row = FindDetailRow(*grid, bid.Code(QString::fromUtf8(name), 1));
        return PriceEntry(v, bid.dm).Commit(*grid, grid->columnIndex(QStringLiteral("qz_MPrice")), row, text,
                                            kPartPage);
    };
    // 철근콘크리트 (3 in a group of 2): 40e12 x 3 = 120e12 in range, its group 2 x 120e12 too.
    ASSERT_TRUE(type("철근콘크리트", QStringLiteral("40000000000000")).stored);
    // 폐기물 처리 is of kind 5, which the window's roll-up leaves out of its group's sums.
    ASSERT_TRUE(type("폐기물 처리", QStringLiteral("800000000000000")).stored);
    // 130e12 x 3 = 390e12 in range; the group, 2 x 390e12 = 780e12 still in range; 160e12 x 3 x 2 not.
    const tv::data::EntryResult r = type("철근콘크리트", QStringLiteral("160000000000000"));
    EXPECT_FALSE(r.stored);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Error : 재료비단가 셀에 입력한 단가 160000000000000")))
        << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("「공종1」"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(kBound)) << r.error.toStdString();
    EXPECT_EQ(bid.Values(QStringLiteral("철근콘크리트"), 1)[4], 120e12);

    // The whole-bid recalculation counts kind 5 in the group: 2 x (120e12 + 800e12) is refused,
    // naming the group, and nothing is written.
    const QString before = Dump(bid.dm.ADOConn);
    try {
        bid.open->RecalcAll();
        ADD_FAILURE() << "recalculated";
    } catch (const RangeFault& e) {
        EXPECT_TRUE(e.Fault().contains(QStringLiteral("「공종1」"))) << e.Text().toStdString();
        EXPECT_TRUE(e.Fault().contains(kBound)) << e.Text().toStdString();
    }
    EXPECT_EQ(Dump(bid.dm.ADOConn), before);
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
}
