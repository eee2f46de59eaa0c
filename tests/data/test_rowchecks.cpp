// What the opening reads of a bid's rows before anything is written: levels a bill can hold,
// amounts in range and readable, one Bid_Detail row per key.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "BidBuilder.h"
#include "SampleBid.h"
#include "data/RowChecks.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"

namespace {

struct FaultCase {
    const char* name;
    const char* change;  // SQL run on the mini bid
    const char* fault;   // a part of the fault; nullptr for none
};

// The mini bid with its keys and indexes, or without them as some agency files come.
QString MiniDatabase(const QTemporaryDir& dir, const QString& name, bool withIndexes = true) {
    const QString path = dir.filePath(name);
    tv::test::BidSpec spec = tv::test::MiniBid();
    spec.withIndexes = withIndexes;
    spec.WriteDatabase(path);
    return path;
}

// Opens its own connection and runs the change outside any transaction, so the change stays in the
// file. It returns what BidRowsFault reports, which the callers treat as empty when the bid would
// open.
QString FaultAfter(const QString& database, const char* change) {
    tv::db::Connection c;
    c.Open(database);
    c.ExecScript(QString::fromUtf8(change));
    return tv::data::BidRowsFault(c);
}

}  // namespace

TEST(BidRowsFault, LevelsAndAmountsAreReadAsTheProgramReadsThem) {
    // Every row change in this test targets the item with part code 1 and detail code 211. That
    // row's name is the one quoted in the expected faults.
    const char* item = "WHERE BP_Cd = 1 AND BD_DetailCd = 211";
    // Builds an UPDATE on that one row, so each case alters only the columns in `set` and leaves
    // the rest of the mini bid as written.
    const auto onItem = [&](const char* set) { return QStringLiteral("UPDATE Bid_Detail SET %1 %2").arg(set, item); };
    // Each pair is a change and a fragment the fault must contain, or nullptr when the bid must
    // open. Levels 1 and 99 pass while 0 and 100 fail, so a level must lie between 1 and 99.
    // Amounts pass at 899999999999999.9 and fail at 900000000000000. A text amount that is empty
    // or blank passes, but "1,000" and "inf" are refused. In the cost case, 60 × 8e14 fails even
    // though the stored costs are zero.
    const std::vector<std::pair<QString, const char*>> cases = {
        {QStringLiteral("SELECT 1"), nullptr},
        // levels
        {onItem("BD_Level = 99"), nullptr},
        {onItem("BD_Level = 1"), nullptr},
        {onItem("BD_Level = 0"),
         "입찰내역(Bid_Detail) 부분코드 1, 상세코드 211 「거푸집」: 레벨 0은(는) 1보다 작을 수 없습니다."},
        {onItem("BD_Level = -3"), "「거푸집」: 레벨 -3은(는) 1보다 작을 수 없습니다."},
        {onItem("BD_Level = 100"), "입찰내역(Bid_Detail) 부분코드 1, 상세코드 211 「거푸집」: 레벨 100"},
        {onItem("BD_Level = 1000000000000"), "레벨 1000000000000은(는) 99을(를) 넘을 수 없습니다."},
        {onItem("BD_Level = '7'"), nullptr},  // stored as the number
        {onItem("BD_Level = 'deep'"), "「거푸집」: 레벨 \"deep\"은(는) 숫자가 아닙니다."},
        {onItem("BD_Level = NULL"), "상세코드 211 「거푸집」: 레벨이 비어 있습니다."},
        {onItem("BD_Level = '  '"), "「거푸집」: 레벨이 비어 있습니다."},
        {onItem("BD_Level = x'01'"), "「거푸집」: 레벨은 숫자가 아닙니다."},
        // amounts: numbers
        {onItem("BD_Qty = 9e999"), "거푸집」: 수량 값 무한대은(는) 범위를 벗어납니다. 숫자의 크기는"},
        {onItem("BD_MPrice = -9e999"), "재료비단가 값 -무한대"},
        {onItem("BD_TCost = 899999999999999.9"), nullptr},
        {onItem("BD_TCost = 900000000000000"), "합계 값 900000000000000은(는) 범위를"},
        {onItem("BD_ECost = -900000000000000"), "경비 값 -900000000000000"},
        {onItem("BD_LPrice = 1000000000000000000"), "노무비단가 값 1e+18"},
        {"UPDATE Bid_Detail SET BD_MPrice = 1e15 WHERE BP_Cd = 1 AND BD_DetailCd = 100",
         "상세코드 100 「공종1」: 하위 내역을 합한 재료비 값 1000000000000000은(는)"},  // a group's sum
        {"UPDATE Bid_Detail SET BD_TCost = -1e15 WHERE BP_Cd = 1 AND BD_DetailCd = 100",
         "「공종1」: 하위 내역을 합한 합계 값"},
        {onItem("BD_SumPQty = x'00'"), "거푸집」: 수량 배수 값은 숫자가 아닙니다."},
        // amounts: texts
        {onItem("BD_Qty = '1,000'"), "거푸집」: 수량 값 \"1,000\"은(는) 숫자가 아닙니다."},
        {onItem("BD_Qty = ''"), nullptr},
        {onItem("BD_Qty = '  '"), nullptr},
        {onItem("BD_Qty = 'inf'"), "수량 값 \"inf\"은(는) 숫자가 아닙니다."},
        // costs from the quantity and prices, whatever the row holds
        {onItem("BD_Qty = 60, BD_MPrice = 8e14, BD_MCost = 0, BD_TCost = 0"),
         "「거푸집」: 수량과 단가로 계산한 금액이 범위를 벗어납니다."},
        {onItem("BD_Qty = 1, BD_MPrice = 8e14, BD_LPrice = 99999999999999, BD_EPrice = 0"), nullptr},
        // the other tables
        {"UPDATE Bid_Part SET BP_GovSupp = 9e999 WHERE BP_Cd = 2",
         "부분(Bid_Part) 부분코드 2 「토목공사」: 관급자재금액 값 무한대"},
        {"UPDATE Bid_Info SET BI_ExceptRate = 'abc'", "입찰정보(Bid_Info): 제비율 적용 제외공종 비율 값 \"abc\""},
        {"INSERT INTO Alternative_Detail (AD_DetailCd, AM_Cd, AD_Class, AD_Level, AD_Name) "
         "VALUES (100, 7, 'G', 5000, '대안공종')",
         "대안입찰내역(Alternative_Detail) 대안코드 7, 상세코드 100 「대안공종」: 레벨 5000"},
        {"INSERT INTO Incidental_Detail (BD_DetailCd, IM_Cd, ID_Class, ID_Level, ID_Name, ID_Qty) "
         "VALUES (110, 3, 'S', 2, '철근', 1e300)",
         "부대입찰내역(Incidental_Detail) 하도급코드 3, 상세코드 110 「철근」: 수량 값 1e+300"},
        {"INSERT INTO Alternative_Detail (AD_DetailCd, AM_Cd, AD_Class, AD_Level, AD_Name) "
         "VALUES (100, 7, 'G', NULL, '대안공종')",
         "대안입찰내역(Alternative_Detail) 대안코드 7, 상세코드 100 「대안공종」: 레벨이 비어 있습니다."},
        {"INSERT INTO Incidental_Detail (BD_DetailCd, IM_Cd, ID_Class, ID_Level, ID_Name) "
         "VALUES (110, 3, 'S', 'two', '철근')",
         "부대입찰내역(Incidental_Detail) 하도급코드 3, 상세코드 110 「철근」: 레벨 \"two\"은(는) 숫자가 아닙니다."},
    };
    // One database serves every case, because each change is rolled back before the next case
    // runs.
    QTemporaryDir dir;
    tv::db::Connection c;
    c.Open(MiniDatabase(dir, QStringLiteral("mini.BID")));
    for (const auto& [change, fault] : cases) {
        // On a failure, the trace prints the SQL of the case that failed.
        SCOPED_TRACE(change.toStdString());
        c.BeginTrans();
        c.ExecScript(change);
        // The check runs inside the open transaction, so it reads the changed rows.
        const QString found = tv::data::BidRowsFault(c);
        // Rolling back restores the mini bid, so no case sees an earlier case's change.
        c.RollbackTrans();
        // A null fragment is compared for equality with an empty string. A `contains` test would
        // be useless there, since every string contains the empty string.
        if (fault)
            EXPECT_TRUE(found.contains(QString::fromUtf8(fault))) << found.toStdString();
        else
            EXPECT_EQ(found, QString());
    }
}

// An item's figures are checked as the program forms them: on Bid_Detail the total price and
// costs the recalculation stores for the bid's input type, on a row of class "S" in either case;
// on Alternative_Detail the costs its text import forms; none on Incidental_Detail, whose import
// keeps the costs of its workbook.
TEST(BidRowsFault, ItemFiguresAreThoseTheProgramForms) {
    // The full fault for a quantity times a unit price that leaves the range. The range
    // description comes from AmountRangeText().
    const QString products = QStringLiteral("수량과 단가로 계산한 금액이 범위를 벗어납니다. ") + AmountRangeText();
    // The full fault for when the three split unit prices, added together, leave the range.
    const QString priceSum =
        QStringLiteral("재료비단가, 노무비단가, 경비단가을(를) 합한 합계단가이(가) 범위를 벗어납니다. ") +
        AmountRangeText();
    // Row prefixes for the faults. Each case's expected fault is a prefix plus one of the two
    // texts above, compared whole.
    const QString item = QStringLiteral("입찰내역(Bid_Detail) 부분코드 1, 상세코드 211 「거푸집」: ");
    const QString alter = QStringLiteral("대안입찰내역(Alternative_Detail) 대안코드 7, 상세코드 100 「대안」: ");
    const auto onItem = [](const char* set) {
        return QStringLiteral("UPDATE Bid_Detail SET %1 WHERE BP_Cd = 1 AND BD_DetailCd = 211").arg(set);
    };
    // Inserts alternative row 100 under alternative code 7, at level 1. `values` fills AD_Qty
    // through AD_TPrice, and the trailing zeros set AD_MCost and AD_TCost. Because stored costs
    // are zero, any fault must come from the figures the check forms.
    const auto alterItem = [](const char* cls, const char* kind, const char* values) {
        return QStringLiteral(
                   "INSERT INTO Alternative_Detail (AD_DetailCd, AM_Cd, AD_Class, AD_Kind, AD_Level, AD_Name, AD_Qty, "
                   "AD_MPrice, AD_LPrice, AD_EPrice, AD_TPrice, AD_MCost, AD_TCost) "
                   "VALUES (100, 7, '%1', '%2', 1, '대안', %3, 0, 0)")
            .arg(QLatin1String(cls), QLatin1String(kind), QLatin1String(values));
    };
    // Worked cases. Under type "1", 3.1e14 × 3 gives a split sum of 9.3e14, which is out of range
    // even at quantity 0.5. Under type "0", the stored 8e14 total price is used, so the row
    // passes. With quantity 2 and prices of 1000, type "0" forms 2 × 4.75e14 = 9.5e14 and fails,
    // while type "1" ignores that total price. Quantity 3 with a 3e14 material price gives 9e14
    // under either type.
    const struct {
        const char* name;
        const char* inputType;  // BI_InputType: "1" split prices, "0" a total price
        QString change;
        QString fault;  // the whole fault; empty: the bid opens
    } cases[] = {
        {"total price: the recalculation stores T, not the split sum",
         "0",
         onItem("BD_Qty = 1, BD_MPrice = 3.1e14, BD_LPrice = 3.1e14, BD_EPrice = 3.1e14, BD_TPrice = 8e14"),
         {}},
        {"split prices: their sum is the total price", "1",
         onItem("BD_Qty = 1, BD_MPrice = 3.1e14, BD_LPrice = 3.1e14, BD_EPrice = 3.1e14, BD_TPrice = 8e14"),
         item + priceSum},
        {"split prices: the sum beyond the range at a small quantity", "1",
         onItem("BD_Qty = 0.5, BD_MPrice = 3.1e14, BD_LPrice = 3.1e14, BD_EPrice = 3.1e14, BD_TPrice = 0"),
         item + priceSum},
        {"split prices: a stale total price is not read",
         "1",
         onItem("BD_Qty = 2, BD_MPrice = 1000, BD_LPrice = 1000, BD_EPrice = 1000, BD_TPrice = 4.75e14"),
         {}},
        {"total price: quantity times it", "0",
         onItem("BD_Qty = 2, BD_MPrice = 1000, BD_LPrice = 1000, BD_EPrice = 1000, BD_TPrice = 4.75e14"),
         item + products},
        {"total price: the split costs still", "0", onItem("BD_Qty = 3, BD_MPrice = 3e14, BD_TPrice = 1"),
         item + products},
        {"split prices: the sum of the costs", "1",
         onItem("BD_Qty = 3, BD_MPrice = 1e14, BD_LPrice = 1e14, BD_EPrice = 1e14, BD_TPrice = 1"), item + products},
        {"an item of class \"s\"", "1",
         onItem("BD_Class = 's', BD_Qty = 60, BD_MPrice = 8e14, BD_MCost = 0, BD_TCost = 0"), item + products},
        {"a group of class \"g\" is no item",
         "1",
         onItem("BD_Class = 'g', BD_Qty = 60, BD_MPrice = 8e14, BD_MCost = 0, BD_TCost = 0"),
         {}},
        {"an item the recalculation leaves: kind 2",
         "1",
         onItem("BD_Kind = '2', BD_Qty = 60, BD_MPrice = 8e14, BD_MCost = 0, BD_TCost = 0"),
         {}},
        {"an alternative item: quantity times a split price", "1", alterItem("S", "0", "3, 3e14, 0, 0, 0"),
         alter + products},
        {"an alternative item: quantity times a total price alone", "0", alterItem("s", "0", "3, 0, 0, 0, 3e14"),
         alter + products},
        {"an alternative item with split prices: its total price is not read",
         "0",
         alterItem("S", "0", "3, 1, 0, 0, 3e14"),
         {}},
        {"an alternative sundry row", "1", alterItem("S", "6", "3, 3e14, 0, 0, 0"), {}},
        {"a subcontract item",
         "0",
         QStringLiteral("INSERT INTO Incidental_Detail (BD_DetailCd, IM_Cd, ID_Class, ID_Kind, ID_Level, ID_Name, "
                        "ID_Qty, ID_TPrice, ID_TCost) VALUES (110, 3, 'S', '0', 2, '철근', 3, 3e14, 0)"),
         {}},
    };
    // A fresh temporary directory and database, separate from the other tests.
    QTemporaryDir dir;
    tv::db::Connection c;
    c.Open(MiniDatabase(dir, QStringLiteral("items.BID")));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.BeginTrans();
        // The input type is set in the same script, inside the transaction, so the rollback also
        // restores BI_InputType.
        c.ExecScript(QStringLiteral("UPDATE Bid_Info SET BI_InputType = '%1'; ").arg(QLatin1String(k.inputType)) +
                     k.change);
        // The whole fault must match, so any extra or different text fails the case.
        EXPECT_EQ(tv::data::BidRowsFault(c), k.fault);
        c.RollbackTrans();
    }
}

// The fault quotes no more than a line of a long name or text.
TEST(BidRowsFault, LongTextsAreQuotedShort) {
    QTemporaryDir dir;
    // printf with precision 4000000 on %c repeats the character that many times. This yields a
    // name of 4,000,000 'x' characters and a quantity of 4,000,000 'y' characters.
    const QString found = FaultAfter(MiniDatabase(dir, QStringLiteral("long.BID")),
                                     "UPDATE Bid_Detail SET BD_Name = printf('%.4000000c', 'x'), "
                                     "BD_Qty = printf('%.4000000c', 'y') WHERE BP_Cd = 1 AND BD_DetailCd = 211");
    // The bounds show that both long texts are cut. The name ends in an ellipsis before 「…」, and
    // the quoted quantity begins with 'y' characters.
    EXPECT_GT(found.size(), 80);
    EXPECT_LT(found.size(), 200);
    EXPECT_TRUE(found.contains(QStringLiteral("x…」: 수량 값 \"yyy"))) << found.toStdString();
}

// A file without keys may hold a row twice; one with its keys cannot, and a missing table or
// column is passed over.
TEST(BidRowsFault, DuplicateKeysAndMissingParts) {
    QTemporaryDir dir;
    // Copying an existing row only succeeds on a file without a key. The expected fault counts the
    // two rows sharing part code 2 and detail code 120.
    const QString copy =
        QStringLiteral("INSERT INTO Bid_Detail SELECT * FROM Bid_Detail WHERE BP_Cd = 2 AND BD_DetailCd = 120");
    EXPECT_EQ(FaultAfter(MiniDatabase(dir, QStringLiteral("keyless.BID"), false), copy.toUtf8().constData()),
              QStringLiteral("입찰내역(Bid_Detail) 부분코드 2, 상세코드 120: 같은 코드의 행이 2개 있습니다. "
                             "코드마다 행은 하나여야 합니다."));
    // Incidental_Detail and the BD_Qty and BD_Name columns are gone, but the level check still
    // runs. The fault then carries no quoted name, because BD_Name no longer exists.
    EXPECT_EQ(
        FaultAfter(MiniDatabase(dir, QStringLiteral("bare.BID")),
                   "DROP TABLE Incidental_Detail; ALTER TABLE Bid_Detail DROP COLUMN BD_Qty; "
                   "ALTER TABLE Bid_Detail DROP COLUMN BD_Name; "
                   "UPDATE Bid_Detail SET BD_Level = 120 WHERE BD_DetailCd = 110 AND BP_Cd = 2"),
        QStringLiteral("입찰내역(Bid_Detail) 부분코드 2, 상세코드 110: 레벨 120은(는) 99을(를) 넘을 수 없습니다."));
}

// A road that takes rows over from another bid learns every row the opening refuses, by its
// key, the item rows whose quantity times a unit price leaves the range among them.
TEST(BidRowsFault, EveryRefusedRowIsVisitedByItsKey) {
    QTemporaryDir dir;
    tv::db::Connection c;
    // A file without keys, so the duplicate row below can be inserted.
    c.Open(MiniDatabase(dir, QStringLiteral("visit.BID"), false));
    c.ExecScript(QStringLiteral(
        "UPDATE Bid_Detail SET BD_TCost = 9e999 WHERE BP_Cd = 1 AND BD_DetailCd = 110; "
        "UPDATE Bid_Detail SET BD_Level = 1000000000 WHERE BP_Cd = 1 AND BD_DetailCd = 221; "
        "INSERT INTO Bid_Detail SELECT * FROM Bid_Detail WHERE BP_Cd = 2 AND BD_DetailCd = 120; "
        // quantity times price: 8e14 x 2, the sum of 3e14 x 2 twice, 4e14 x 2 (in range), a group
        "UPDATE Bid_Detail SET BD_Qty = 2, BD_MPrice = 8e14 WHERE BP_Cd = 1 AND BD_DetailCd = 120; "
        "UPDATE Bid_Detail SET BD_Qty = 2, BD_MPrice = 3e14, BD_LPrice = 3e14 WHERE BP_Cd = 1 AND BD_DetailCd = 211; "
        "UPDATE Bid_Detail SET BD_Qty = 2, BD_TPrice = 4e14 WHERE BP_Cd = 2 AND BD_DetailCd = 110; "
        "UPDATE Bid_Detail SET BD_Qty = 9, BD_MPrice = 8e14 WHERE BP_Cd = 1 AND BD_DetailCd = 200;"));
    // `visited` collects each fault's keys joined with '/', and `texts` collects each fault's
    // text, in visit order.
    QStringList visited, texts;
    const tv::data::RowFaultVisitor all = [&](const tv::data::RowFault& f) {
        visited << f.keys.join(u'/');
        texts << f.text;
        return true;
    };
    tv::data::VisitRowFaults(c, QStringLiteral("bid_detail"), all);
    // Faults come in key order, and the duplicated 2/120 is visited once. 2/110 is absent because
    // 2 × 4e14 = 8e14 is within range. 1/200 is absent because it is a group, even though 9 × 8e14
    // is far out.
    EXPECT_EQ(visited, (QStringList{QStringLiteral("1/110"), QStringLiteral("1/120"), QStringLiteral("1/211"),
                                    QStringLiteral("1/221"), QStringLiteral("2/120")}));
    // Entries 1 and 2 are 1/120 (2 × 8e14 = 1.6e15) and 1/211 ((3e14 + 3e14) × 2 = 1.2e15).
    for (const int item : {1, 2})
        EXPECT_TRUE(texts[item].endsWith(QStringLiteral("」: 수량과 단가로 계산한 금액이 범위를 벗어납니다. ") +
                                         AmountRangeText()))
            << texts[item].toStdString();
    EXPECT_TRUE(texts[0].endsWith(QStringLiteral("「철근콘크리트」: 합계 값 무한대은(는) 범위를 벗어납니다. ") +
                                  AmountRangeText()))
        << texts[0].toStdString();
    // Everything before the first colon identifies the row: table, part code, detail code and
    // name.
    EXPECT_EQ(texts[0].left(texts[0].indexOf(u':')),
              QStringLiteral("입찰내역(Bid_Detail) 부분코드 1, 상세코드 110 「철근콘크리트」"));
    visited.clear();
    tv::data::VisitRowFaults(c, QStringLiteral("Bid_Detail"), [&](const tv::data::RowFault& f) {
        visited << f.keys.join(u'/');
        return false;
    });
    EXPECT_EQ(visited, QStringList{QStringLiteral("1/110")});

    // The opening names the first of them; without them it finds none.
    c.ExecScript(
        QStringLiteral("DELETE FROM Bid_Detail WHERE BD_DetailCd IN (110, 221) OR BD_Level > 99; "
                       "DELETE FROM Bid_Detail WHERE rowid = (SELECT MAX(rowid) FROM Bid_Detail)"));
    // BidRowsFault reports one of the faults the visit found.
    EXPECT_TRUE(texts.contains(tv::data::BidRowsFault(c)));
    // With those two rows gone as well, no fault remains.
    c.ExecScript(QStringLiteral("DELETE FROM Bid_Detail WHERE BP_Cd = 1 AND BD_DetailCd IN (120, 211)"));
    EXPECT_EQ(tv::data::BidRowsFault(c), QString());
}
