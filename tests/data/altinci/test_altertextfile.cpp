// The alternative-bid text file: fields, codes, multipliers, amounts and the roll-up as stored,
// and the rule that a file which fails leaves the item's rows as they were.
#include "AlterFixture.h"
#include "data/altinci/AlterSundry.h"
#include "data/altinci/AlterTextFile.h"

#include <gtest/gtest.h>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <array>

namespace {

using namespace tv::altinci;
using altertest::AlterBid;
using altertest::WriteTextFile;

// TabField counts fields from 1, so field 3 of "01*", "", "이름", … is 이름. Past the end it answers
// the last field.
TEST(AlterTextFields, TabFieldsQuotesClassesAndLevels) {
    const QStringList six = QStringLiteral("01*\t\t이름\t규격\t식\t3").split(u'\t');
    EXPECT_EQ(TabField(six, 3), "이름");
    EXPECT_EQ(TabField(six, 6), "3");
    EXPECT_EQ(TabField(six, 9), "3");  // a short line answers its last field

    // Unquote strips the enclosing quotes and turns each doubled quote into one. An opening quote
    // with no closing one is simply dropped.
    const std::pair<QString, QString> quoted[] = {
        {"\"a\"\"b\"", "a\"b"}, {"\"\"", ""}, {"plain", "plain"}, {"\"open", "open"}, {"\"12\"\"\"", "12\""}};
    for (const auto& [in, out] : quoted) EXPECT_EQ(Unquote(in), out) << in.toStdString();

    // A trailing star makes a group row, G, and any other code an item row, S. An item sits one
    // level below a group of the same digits, so 0101 is level 3 like 010101*, and 01 is level 2.
    // A group code with no digit pair is level 0, which the LevelZeroCode case shows the import
    // refuses.
    const struct {
        const char* code;
        const char* cls;
        int level;
    } codes[] = {{"01*", "G", 1}, {"0101*", "G", 2}, {"010101*", "G", 3}, {"0101", "S", 3},
                 {"01", "S", 2},  {"1", "S", 1},     {"0*", "G", 0},      {"*", "G", 0}};
    for (const auto& c : codes) {
        EXPECT_EQ(RowClassOfCode(c.code), c.cls) << c.code;
        EXPECT_EQ(LevelOfCode(c.code), c.level) << c.code;
    }
}

// One expected stored row. values follows the order the test reads: M, L, E and T unit prices,
// then M, L, E and T amounts.
struct StoredRow {
    qint64 code;
    const char* cls;
    int level;
    const char* name;
    const char* size;
    double sumPQty, qty;
    std::array<double, 8> values;  // M L E T prices, M L E T amounts
};

// utf8 picks the encoding WriteTextFile writes the text in.
struct ImportCase {
    const char* label;
    QString text;
    bool utf8;
    std::vector<StoredRow> rows;
    const char* error;  // part of the message naming the failure; empty when the file imports
};

// Two header lines, so the first data line is named 3번째 줄 in the messages.
const QString kHead = QStringLiteral("대안입찰내역\n코드\t\t명칭\t규격\t단위\t수량\t재료비\t노무비\t경비\t합계\n");

// In NestedGroupsInCp949, item 0101 has quantity 3 at 1.5 and 2.5, giving 4.5 and 7.5, which are
// stored as 4 and 7 with a total of 11. Its sumPQty of 6 is 2 × 3, the multipliers of its two
// groups. Group 0101* multiplies by 3 to hold 12, 21 and 33. Group 01* doubles the sum of its
// children, 2 × (12 + 1,234,500) = 2,469,024. Group unit prices add up the children's, so 1.5 +
// 1000 + 0 = 1001.5.
std::vector<ImportCase> Cases() {
    return {
        {"HeaderLinesOnly", kHead, false, {}, ""},
        {"NestedGroupsInCp949",
         kHead + QStringLiteral("01*\t\t기초공사\t\t식\t2\t\t\t\t\r\n"
                                "0101*\t\t터파기\t\t식\t3\t\t\t\t\r\n"
                                "0101\t\t\"12\"\" 관 터파기\"\t\"B=1.2m\"\tm3\t3\t1.5\t2.5\t0\t4\r\n"
                                "0102*\t\t잔토\t\t식\t1\t\t\t\t\r\n"
                                "0102\t\t잔토처리\t\tm3\t1,234.5\t1,000\t0\t0\t1,000\r\n"
                                "01\t\t정리\t\t식\t2\t0\t0\t500\t500\r\n"),
         false,
         {{100, "G", 1, "기초공사", "", 1, 2, {1001.5, 2.5, 500, 1504, 2469024, 42, 2000, 2471066}},
          {200, "G", 2, "터파기", "", 2, 3, {1.5, 2.5, 0, 4, 12, 21, 0, 33}},
          {300, "S", 3, "12\" 관 터파기", "B=1.2m", 6, 3, {1.5, 2.5, 0, 4, 4, 7, 0, 11}},
          {400, "G", 2, "잔토", "", 2, 1, {1000, 0, 0, 1000, 1234500, 0, 0, 1234500}},
          {500, "S", 3, "잔토처리", "", 2, 1234.5, {1000, 0, 0, 1000, 1234500, 0, 0, 1234500}},
          {600, "S", 2, "정리", "", 2, 2, {0, 0, 500, 500, 0, 0, 1000, 1000}}},
         ""},
        {"QuotedFieldsInUtf8",
         kHead + QStringLiteral("01\t\t\"강관 \"\"SPP\"\"\"\t\"25A\"\tm\t10\t\"1,100.5\"\t200\t0\t1300.5\n"),
         true,
         {{100, "S", 2, "강관 \"SPP\"", "25A", 1, 10, {1100.5, 200, 0, 1300.5, 11005, 2000, 0, 13005}}},
         ""},
        // The bid enters split prices: a line with a total unit price only is refused.
        {"TotalUnitPriceOnly",
         kHead + QStringLiteral("01\t\t기초\t\t식\t1\t1\t1\t1\t3\n1\t\t공사비\t\t식\t2\t0\t0\t0\t1,500\n"),
         false,
         {},
         "4번째 줄: '공사비'에 합계단가만 있습니다. 재/노/경 단가 입력 입찰이므로 재료비단가, 노무비단가, 경비단가를 "
         "입력하여 주십시요."},
        {"ShortItemLine",
         kHead + QStringLiteral("01*\t\t기초\t\t식\t2\n0101\t\t거푸집\t\tm2\t3\n"),
         false,
         {},
         "4번째 줄"},
        {"LevelZeroCode", kHead + QStringLiteral("0*\t\t기초\t\t식\t2\t\t\t\t\n"), false, {}, "3번째 줄"},
        {"QuantityThatIsNoNumber",
         kHead + QStringLiteral("01\t\t거푸집\t\tm2\t1.2.3\t1\t1\t1\t3\n"),
         false,
         {},
         "3번째 줄"},
        {"PriceThatIsNoNumber",
         kHead + QStringLiteral("01\t\t거푸집\t\tm2\t1\t1\t12원\t1\t3\n"),
         false,
         {},
         "노무비단가"},
        {"BlankLineAmongRows",
         kHead + QStringLiteral("01\t\t거푸집\t\tm2\t1\t1\t1\t1\t3\n\n02\t\t철근\t\tton\t1\t1\t1\t1\t3\n"),
         false,
         {},
         "4번째 줄"},
        {"EmptyFile", QString(), false, {}, "비어 있습니다"},
        // Numbers, products and sums within the range of amounts.
        {"QuantityOutOfRange",
         kHead + QStringLiteral("01\t\t거푸집\t\tm2\t1e308\t1\t0\t0\t1\n"),
         false,
         {},
         "3번째 줄: 수량 '1e308': 숫자의 크기는"},
        {"PriceBeyondADouble",
         kHead + QStringLiteral("01\t\t거푸집\t\tm2\t1\t1e400\t0\t0\t1\n"),
         false,
         {},
         "3번째 줄: 재료비단가: 숫자의 크기는"},
        {"ProductOutOfRange",
         kHead + QStringLiteral("01\t\t가\t\t식\t1\t1\t1\t1\t3\n02\t\t나\t\tm2\t100000000\t0\t0\t100000000\t1\n"),
         false,
         {},
         "4번째 줄: 금액이 너무 큽니다"},
        {"MultipliedAmountOutOfRange",
         kHead + QStringLiteral("01*\t\t기초\t\t식\t100000000\n0101\t\t나\t\tm2\t1\t0\t0\t100000000\t1\n"),
         false,
         {},
         "4번째 줄: 금액이 너무 큽니다"},
        {"TotalOutOfRange",
         kHead + QStringLiteral("01\t\t가\t\t식\t1\t0\t0\t500000000000000\t1\n"
                                "02\t\t나\t\t식\t1\t0\t0\t500000000000000\t1\n"),
         false,
         {},
         "4번째 줄: 금액이 너무 큽니다"},
        // Limits of codes, texts and lines, each named in the message.
        {"CodeAboveTheLastLevel",
         kHead + QStringLiteral("01020304050607080910\t\t가\t\t식\t1\t1\t1\t1\t3\n"),
         false,
         {},
         "3번째 줄: 코드 '01020304050607080910'은(는) 11단계입니다 (최대 10단계)."},
        {"NameLongerThanItsColumn",
         kHead + QStringLiteral("01\t\t") + QString(256, u'가') + QStringLiteral("\t\t식\t1\t1\t1\t1\t3\n"),
         false,
         {},
         "3번째 줄: 명칭: 255자를 넘을 수 없습니다. (256자)"},
        {"LineLongerThanTheLimit",
         kHead + QStringLiteral("01\t") + QString(8192, u'x') + QStringLiteral("\t가\t\t식\t1\t1\t1\t1\t3\n"),
         false,
         {},
         "3번째 줄: 줄이 너무 깁니다 (최대 8,192바이트)."},
        {"MoreLinesThanABillHolds",
         kHead + QStringLiteral("1\n").repeated(kAlterMaxRows + 1),
         false,
         {},
         "행이 너무 많습니다 (최대 100,000행)."},
    };
}

class AlterImport : public testing::TestWithParam<ImportCase> {};

// On failure, the message must hold the case's fragment and the dump must match the one taken
// before. On success, the test checks the rows, the sundry block and item 300.
TEST_P(AlterImport, StoresTheRowsOrKeepsThePreviousBill) {
    const ImportCase& c = GetParam();
    AlterBid bid;
    QTemporaryDir dir;
    const QString path = WriteTextFile(dir, QStringLiteral("대안입찰내역_1.txt"), c.text, c.utf8);
    const QStringList before = bid.Dump();

    // error is a C string, so this tests for the empty text.
    if (*c.error) {
        try {
            ImportAlterTextFile(bid.dm.ADOConn, path, 100, true);
            ADD_FAILURE() << "imported";
        } catch (const AlterError& e) {
            EXPECT_TRUE(e.Text().contains(QString::fromUtf8(c.error))) << e.what();
        }
        EXPECT_EQ(bid.Dump(), before);
        return;
    }

    // The count returned is the number of bill rows, without the 14 sundry rows added after them.
    EXPECT_EQ(ImportAlterTextFile(bid.dm.ADOConn, path, 100, true), int(c.rows.size()));
    const std::vector<AlterDetailRow> rows = LoadAlterRows(bid.dm.ADOConn, 100, QStringLiteral("0"));
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const AlterDetailRow& r = rows[i];
        const StoredRow& w = c.rows[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(r.detailCd, w.code);
        EXPECT_EQ(r.cls, w.cls);
        EXPECT_EQ(r.level, w.level);
        EXPECT_EQ(r.name, QString::fromUtf8(w.name));
        EXPECT_EQ(r.size, QString::fromUtf8(w.size));
        // Imported bill rows carry no sundry place.
        EXPECT_EQ(r.sundryPos, "");
        EXPECT_DOUBLE_EQ(r.sumPQty, w.sumPQty);
        EXPECT_DOUBLE_EQ(r.qty, w.qty);
        const double got[8] = {r.mPrice, r.lPrice, r.ePrice, r.tPrice, r.mCost, r.lCost, r.eCost, r.tCost};
        for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(got[k], w.values[size_t(k)]) << "value " << k;
    }
    // The sundry rows are the standard ones, right above the bill.
    const qint64 top = c.rows.empty() ? 0 : c.rows.back().code;
    // With no bill rows, top is 0, so the block spans 100 to 1400, as in a reset of an empty item.
    const std::vector<qint64> sundry = bid.Codes(100, QStringLiteral("6"));
    ASSERT_EQ(sundry.size(), 14u);
    EXPECT_EQ(sundry.front(), top + 100);
    EXPECT_EQ(sundry.back(), top + 1400);
    // Item 100 holds exactly its bill rows and the 14 sundry rows.
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT COUNT(*) FROM Alternative_Detail WHERE AM_Cd = 100")),
              QString::number(c.rows.size() + 14));
    // Item 300 has no rows before the import and none after.
    EXPECT_EQ(bid.Dump(300), QStringList());  // the other item is untouched
}

INSTANTIATE_TEST_SUITE_P(Files, AlterImport, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ImportCase>& info) { return info.param.label; });

// A line priced by its total alone (되메우기, 80 M3 at 4,500) beside a split-priced one: a bid of
// total prices takes its total, a bid of split prices refuses the file and keeps the item's bill,
// as its amount would stand in none of the material, labour and expense columns.
TEST(AlterImportStore, TotalOnlyLineByTheBidsInputType) {
    // 터파기 gives 100 × 3,000 and 100 × 500, that is 300,000 and 50,000, for a total of 350,000.
    // 되메우기 has only a total unit price, and 80 × 4,500 = 360,000, which a total-price bid stores
    // in tCost alone.
    const QString text = kHead + QStringLiteral(
                                     "01\t\t터파기\t\tM3\t100\t0\t3000\t500\t3500\n"
                                     "02\t\t되메우기\t토사\tM3\t80\t0\t0\t0\t4500\n");
    // inputType 1 makes a split-price bid and 2 a total-price one, as the check on split below
    // confirms.
    for (const char* input : {"1", "2"}) {
        SCOPED_TRACE(input);
        tv::test::BidSpec spec = tv::test::AlterBidSpec();
        spec.info.inputType = QString::fromLatin1(input);
        AlterBid bid(spec);
        const bool split = bid.open->SplitPrices();
        EXPECT_EQ(split, *input == '1');
        QTemporaryDir dir;
        const QString path = WriteTextFile(dir, QStringLiteral("대안입찰내역_4.txt"), text);
        const QStringList before = bid.Dump();
        if (split) {
            try {
                ImportAlterTextFile(bid.dm.ADOConn, path, 100, split);
                ADD_FAILURE() << "imported";
            } catch (const AlterError& e) {
                EXPECT_EQ(e.Text(),
                          QStringLiteral("대안입찰 내역 파일 4번째 줄: '되메우기'에 합계단가만 있습니다. 재/노/경 "
                                         "단가 입력 입찰이므로 재료비단가, 노무비단가, 경비단가를 입력하여 "
                                         "주십시요."));
            }
            EXPECT_EQ(bid.Dump(), before);
            continue;
        }
        EXPECT_EQ(ImportAlterTextFile(bid.dm.ADOConn, path, 100, split), 2);
        const std::vector<AlterDetailRow> rows = LoadAlterRows(bid.dm.ADOConn, 100, QStringLiteral("0"));
        ASSERT_EQ(rows.size(), 2u);
        const std::array<double, 4> costs[] = {{0, 300000, 50000, 350000}, {0, 0, 0, 360000}};
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ((std::array<double, 4>{rows[i].mCost, rows[i].lCost, rows[i].eCost, rows[i].tCost}), costs[i]);
    }
}

// A UTF-16 file (with or without a byte-order mark) is refused for its encoding.
TEST(AlterImportStore, Utf16FileIsRefusedForItsEncoding) {
    // The first file is little-endian with a byte-order mark, and the second big-endian without
    // one. Both must be refused before anything is stored.
    AlterBid bid;
    QTemporaryDir dir;
    const QString text = kHead + QStringLiteral("01\t\t거푸집\t\tm2\t1\t1\t1\t1\t3\n");
    const QStringList before = bid.Dump();
    for (const bool bom : {true, false}) {
        const QString path = dir.filePath(QStringLiteral("대안입찰내역_%1.txt").arg(bom));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QStringEncoder encode(bom ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                              bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        f.write(encode(text));
        f.close();
        try {
            ImportAlterTextFile(bid.dm.ADOConn, path, 100, true);
            ADD_FAILURE() << "imported";
        } catch (const AlterError& e) {
            EXPECT_TRUE(e.Text().contains(QStringLiteral("UTF-16 인코딩"))) << e.what();
            EXPECT_TRUE(e.Text().contains(QStringLiteral("지원하지 않습니다"))) << e.what();
        }
    }
    EXPECT_EQ(bid.Dump(), before);
}

// A NUL byte inside a UTF-8 file is refused by its line, not taken for UTF-16.
TEST(AlterImportStore, StrayNulIsRefusedByItsLine) {
    AlterBid bid;
    QTemporaryDir dir;
    const QStringList before = bid.Dump();
    const QString path = dir.filePath(QStringLiteral("대안입찰내역_nul.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes = (kHead + QStringLiteral("01\t\t거푸집\t\tm2\t1\t1\t1\t1\t3\n")).toUtf8();
    // The NUL goes just before 거푸집, on the one data line.
    bytes.insert(bytes.lastIndexOf("거푸집"), '\0');
    f.write(bytes);
    f.close();
    const int line = int(bytes.count('\n'));  // the last line holds the NUL
    try {
        ImportAlterTextFile(bid.dm.ADOConn, path, 100, true);
        ADD_FAILURE() << "imported";
    } catch (const AlterError& e) {
        EXPECT_TRUE(e.Text().startsWith(QStringLiteral("대안입찰 내역 파일 %1번째 줄: NUL 문자").arg(line)))
            << e.what();
        // The NUL must not make the file count as UTF-16.
        EXPECT_FALSE(e.Text().contains(QStringLiteral("UTF-16"))) << e.what();
    }
    EXPECT_EQ(bid.Dump(), before);
}

TEST(AlterImportStore, DatabaseFailureLeavesThePreviousBill) {
    AlterBid bid;
    QTemporaryDir dir;
    const QString path = WriteTextFile(
        dir, QStringLiteral("대안입찰내역_2.txt"),
        kHead + QStringLiteral(
                    "01\t\t가\t\t식\t1\t1\t1\t1\t3\n02\t\t나\t\t식\t1\t1\t1\t1\t3\n03\t\t다\t\t식\t1\t1\t1\t1\t3\n"));
    const QStringList before = bid.Dump();
    // The trigger aborts the third row, after rows 100 and 200 were inserted. The InTransaction
    // check and the dump show that no transaction is left open and no partial bill remains.
    bid.Exec(
        QStringLiteral("CREATE TEMP TRIGGER fail_third BEFORE INSERT ON Alternative_Detail "
                       "WHEN NEW.AD_DetailCd = 300 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_THROW(ImportAlterTextFile(bid.dm.ADOConn, path, 100, true), std::exception);
    EXPECT_FALSE(bid.dm.ADOConn.InTransaction());
    EXPECT_EQ(bid.Dump(), before);
}

TEST(AlterImportStore, UnknownItemIsRefused) {
    AlterBid bid;
    QTemporaryDir dir;
    const QString path = WriteTextFile(dir, QStringLiteral("대안입찰내역_3.txt"), kHead);
    // An item code with no item throws AlterError and leaves no rows under that code.
    EXPECT_THROW(ImportAlterTextFile(bid.dm.ADOConn, path, 999, true), AlterError);
    EXPECT_EQ(bid.Value(QStringLiteral("SELECT COUNT(*) FROM Alternative_Detail WHERE AM_Cd = 999")), "0");
}

TEST(AlterImportStore, MissingFileIsRefused) {
    AlterBid bid;
    const QStringList before = bid.Dump();
    // A path that cannot be opened throws AlterError and changes nothing.
    EXPECT_THROW(ImportAlterTextFile(bid.dm.ADOConn, QStringLiteral("/nonexistent/대안입찰내역_x.txt"), 100, true),
                 AlterError);
    EXPECT_EQ(bid.Dump(), before);
}

}  // namespace
