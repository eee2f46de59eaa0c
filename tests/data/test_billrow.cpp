#include "data/BillRow.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <limits>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

// The split total adds the three truncated costs; a total-price entry truncates quantity times
// the total price, which can be larger.
TEST(ItemCosts, SplitTotalIsTheSumOfTheTruncatedCosts) {
    struct Case {
        long double qty;
        std::array<long double, 4> prices;
        bool split;
        std::array<long double, 4> costs;
    };
    const Case cases[] = {
        {3, {0.5L, 0.5L, 0.5L, 1.5L}, true, {1, 1, 1, 3}},     {3, {0.5L, 0.5L, 0.5L, 1.5L}, false, {1, 1, 1, 4}},
        {2.5L, {1000.5L, 0, 0, 7}, true, {2501, 0, 0, 2501}},   // the total price is not read
        {2.5L, {1000.5L, 0, 0, 7}, false, {2501, 0, 0, 17}},    // nor the split ones for the total
        {-2, {10.25L, 0, 0, 10.25L}, false, {-20, 0, 0, -20}},  // toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << double(c.qty) << (c.split ? " split" : " total"));
        EXPECT_EQ(tv::data::ItemCosts(c.qty, c.prices, c.split), c.costs);
    }
}

// Kinds are whole one-character texts.
TEST(RowCodes, KindsAndClassesAreWholeTexts) {
    using tv::data::RowKind;
    struct Case {
        const char* kind;
        bool locked, enterTarget, pricedItem, sundry;
    };
    const Case cases[] = {
        {"0", false, true, true, false},   {"1", true, false, false, false},   {"2", true, false, false, false},
        {"3", true, false, false, false},  {"4", true, false, false, false},   {"5", false, true, true, false},
        {"6", false, false, false, true},  {"7", true, false, true, false},    {"8", false, false, true, false},
        {"", false, false, false, false},  {"06", false, false, false, false}, {" 6", false, false, false, false},
        {"9", false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString kind = QString::fromLatin1(c.kind);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(tv::data::IsLockedKind(kind), c.locked);
        EXPECT_EQ(tv::data::IsEnterTargetKind(kind), c.enterTarget);
        EXPECT_EQ(tv::data::IsPricedItemKind(kind), c.pricedItem);
        EXPECT_EQ(tv::data::IsSundryKind(kind), c.sundry);
    }
    EXPECT_EQ(tv::data::KindCode(RowKind::Provided), QStringLiteral("8"));
    EXPECT_TRUE(tv::data::IsItemClass(tv::data::kItemClass));
    EXPECT_TRUE(tv::data::IsGroupClass(tv::data::kGroupClass));
}

// A class reads alike in C++ and in SQL, also in a column of a file that compares with case: an
// ASCII letter without case, every other character (a long s, a full-width s) as it stands.
TEST(RowCodes, ClassesCompareAsTheDatabaseComparesThem) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("codes.db"));
    tv::db::CreateDatabaseFile(path);
    tv::db::Connection c;
    c.Open(path);
    c.ExecScript(QStringLiteral("CREATE TABLE t (cls TEXT COLLATE BINARY)"));
    const QString texts[] = {QStringLiteral("S"), QStringLiteral("s"),  QStringLiteral("G"),  QStringLiteral("g"),
                             QStringLiteral(""),  QStringLiteral("S "), QStringLiteral("SS"), QStringLiteral("x"),
                             QStringLiteral("ſ"), QStringLiteral("ｓ")};
    tv::db::Query q(c);
    for (const QString& text : texts) {
        q.SetSQL(QStringLiteral("SELECT cls = %1, cls = %2 FROM (SELECT CAST(:p_Cls AS TEXT) AS cls)")
                     .arg(tv::data::kItemClassSql, tv::data::kGroupClassSql));
        q.SetParam(QStringLiteral("p_Cls"), text);
        q.Open();
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(tv::data::IsItemClass(text), q.FieldByIndex(0).AsInteger() == 1);
        EXPECT_EQ(tv::data::IsGroupClass(text), q.FieldByIndex(1).AsInteger() == 1);
        q.Close();
        q.SetSQL(QStringLiteral("INSERT INTO t VALUES (:p_Cls)"));
        q.SetParam(QStringLiteral("p_Cls"), text);
        q.ExecSQL();
    }
    q.SetSQL(QStringLiteral("SELECT cls FROM t WHERE cls = %1 OR cls = %2 ORDER BY cls")
                 .arg(tv::data::kItemClassSql, tv::data::kGroupClassSql));
    q.Open();
    QStringList found;
    for (; !q.Eof(); q.Next()) found << q.FieldByIndex(0).AsString();
    EXPECT_EQ(found, (QStringList{QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("g"), QStringLiteral("s")}));
}

// Two blanks per level below the first, bounded at the deepest level a bid may hold.
TEST(IndentedName, TwoBlanksPerLevelWithinTheBound) {
    const struct {
        qint64 level;
        qsizetype blanks;
    } cases[] = {{1, 0},
                 {3, 4},
                 {0, 0},
                 {-5, 0},
                 {tv::data::kMaxBillLevel, 2 * (tv::data::kMaxBillLevel - 1)},
                 {tv::data::kMaxBillLevel + 1, 2 * (tv::data::kMaxBillLevel - 1)},
                 {qint64(1) << 40, 2 * (tv::data::kMaxBillLevel - 1)},
                 {std::numeric_limits<qint64>::max(), 2 * (tv::data::kMaxBillLevel - 1)},
                 {std::numeric_limits<qint64>::min(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(tv::data::IndentedName(QStringLiteral("공종"), c.level),
                  QString(c.blanks, u' ') + QStringLiteral("공종"))
            << c.level;
}
