// The subcontract workbook: what the export writes (read back with openpyxl), the round trip,
// and workbooks that do not fit the subcontract's rows, refused with nothing changed.
#include "InciPreset.h"
#include "IncidentalFixture.h"
#include "data/altinci/IncidentalStore.h"
#include "data/altinci/IncidentalWorkbook.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tv::altinci;
using incitest::InciBid;

namespace {

const QString P1 = QStringLiteral("1");
const QString IM1 = QStringLiteral("1");

// Sheet names, and the cells of each sheet as texts (None as "").
QJsonObject ReadWorkbook(const QString& path) {
    static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"names": wb.sheetnames, "sheets": []}
for ws in wb.worksheets:
    out["sheets"].append([["" if c is None else str(c) for c in row] for row in ws.iter_rows(values_only=True)])
print(json.dumps(out, ensure_ascii=False))
)");
    return tv::test::RunPython(script, {path});
}

// A modified copy: ops are [row, col, value] (1-based); ["delete", row] removes a row.
void EditWorkbook(const QString& in, const QString& out, const QJsonArray& ops) {
    static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.worksheets[0]
for op in json.loads(sys.argv[3]):
    if op[0] == "delete": ws.delete_rows(op[1])
    else: ws.cell(row=op[0], column=op[1]).value = op[2]
wb.save(sys.argv[2])
print("{}")
)");
    tv::test::RunPython(script, {in, out, QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact))});
}

QString Cell(const QJsonObject& wb, int sheet, int row, int col) {
    return wb[QStringLiteral("sheets")].toArray()[sheet].toArray()[row].toArray()[col].toString();
}

QString Import(InciBid& bid, const QString& path) {
    try {
        ImportIncidental(bid.dm, P1, IM1, path);
    } catch (const IncidentalError& e) {
        return e.Text();
    }
    return {};
}

}  // namespace

TEST(IncidentalWorkbook, ExportWritesTheRowsAndTheLegend) {
    InciBid bid(incitest::PresetSpec());
    const QString path = bid.dir.filePath(QStringLiteral("부대입찰내역_1.xlsx"));
    int steps = 0;
    QString error;
    ASSERT_TRUE(ExportIncidental(bid.dm, bid.info.BidName, IM1, path, &error, [&] { ++steps; })) << error.toStdString();
    EXPECT_EQ(steps, 8);
    const QJsonObject wb = ReadWorkbook(path);
    EXPECT_EQ(wb[QStringLiteral("names")].toArray().toVariantList(),
              (QVariantList{QStringLiteral("부대입찰내역_한별시 복합문화센터 신축공사"),
                            QStringLiteral("부대입찰내역 Format")}));
    EXPECT_EQ(Cell(wb, 0, 0, 0), QStringLiteral("공종/내역구분"));
    EXPECT_EQ(Cell(wb, 0, 0, 11), QStringLiteral("Memo"));
    EXPECT_EQ(wb[QStringLiteral("sheets")].toArray()[0].toArray().size(), 9);
    // 거푸집: S, 0, level 3, quantity 5, price 900, amount 4,500 as numbers.
    EXPECT_EQ(Cell(wb, 0, 3, 0), QStringLiteral("S"));
    EXPECT_EQ(Cell(wb, 0, 3, 3), QStringLiteral("3"));
    EXPECT_EQ(Cell(wb, 0, 3, 4), QStringLiteral("거푸집"));
    EXPECT_EQ(Cell(wb, 0, 3, 7), QStringLiteral("5"));
    EXPECT_EQ(Cell(wb, 0, 3, 9), QStringLiteral("4500"));
    EXPECT_EQ(Cell(wb, 1, 9, 1), QStringLiteral("8:사급자재"));
    EXPECT_EQ(Cell(wb, 1, 8, 2), QStringLiteral("6:총합계 이후"));
    EXPECT_EQ(Cell(wb, 1, 1, 9), QStringLiteral(",없이 숫자로만"));
}

TEST(IncidentalWorkbook, EmptySubcontractAndAnIllegalSheetName) {
    InciBid bid(incitest::PresetSpec());
    const QString path = bid.dir.filePath(QStringLiteral("부대입찰내역_4.xlsx"));
    ASSERT_TRUE(ExportIncidental(bid.dm, QStringLiteral("가/나:다 아주 긴 공사 이름이 서른한 글자를 넘어가는 공사"),
                                 QStringLiteral("4"), path));
    const QJsonObject wb = ReadWorkbook(path);
    const QString name = wb[QStringLiteral("names")].toArray()[0].toString();
    EXPECT_LE(name.size(), 31);
    EXPECT_TRUE(name.startsWith(QStringLiteral("부대입찰내역_가_나_다")));
    EXPECT_EQ(wb[QStringLiteral("sheets")].toArray()[0].toArray().size(), 1);  // headings only
}

TEST(IncidentalWorkbook, FileNameMustBeginWithThePrefix) {
    EXPECT_TRUE(IsIncidentalWorkbookName(QStringLiteral("/tmp/부대입찰내역_1.xlsx")));
    EXPECT_TRUE(IsIncidentalWorkbookName(QStringLiteral("부대입찰내역_")));
    EXPECT_FALSE(IsIncidentalWorkbookName(QStringLiteral("/tmp/사본 부대입찰내역_1.xlsx")));
    EXPECT_FALSE(IsIncidentalWorkbookName(QStringLiteral("/tmp/부대입찰내역_/1.xlsx")));
    EXPECT_FALSE(IsIncidentalWorkbookName(QStringLiteral("부대입찰내역.xlsx")));
    EXPECT_EQ(WorkbookNameRefusedText(),
              QStringLiteral("Error : 부대입찰내역 파일 이름은  \"부대입찰내역_\" 으로 시작되어야합니다.\n"
                             "부대입찰내역 파일 이름을 다시넣어주십시요."));
}

TEST(IncidentalWorkbook, RoundTripKeepsKeysAndTakesTheEditedValues) {
    InciBid bid(incitest::PresetSpec());
    const QString out = bid.dir.filePath(QStringLiteral("부대입찰내역_1.xlsx"));
    const QString edited = bid.dir.filePath(QStringLiteral("부대입찰내역_2.xlsx"));
    ASSERT_TRUE(ExportIncidental(bid.dm, bid.info.BidName, IM1, out));
    EXPECT_EQ(Import(bid, out), QString());  // read back unchanged
    // 거푸집 (sheet row 4): 6 at 1,200 = 7,200 with a memo; the level given as text.
    EditWorkbook(out, edited,
                 QJsonArray{QJsonArray{4, 8, 6}, QJsonArray{4, 9, 1200}, QJsonArray{4, 10, 7200},
                            QJsonArray{4, 12, QStringLiteral("합판 3회 사용")}, QJsonArray{4, 4, QStringLiteral("3")}});
    EXPECT_EQ(Import(bid, edited), QString());
    EXPECT_EQ(bid.Codes(IM1), (QList<int>{100, 200, 300, 400, 500, 600, 800, 1000}));
    EXPECT_EQ(*bid.Row(IM1, 300), (incitest::Stored{6, 1200, 7200, QStringLiteral("0"), QString()}));
    // The groups above follow the item: 7,200 + 700, and 7,900 + 2,000 + 1,000.
    EXPECT_EQ(*bid.Row(IM1, 200), (incitest::Stored{1, 7900, 7900, QStringLiteral("0"), QString()}));
    EXPECT_EQ(bid.Cost(IM1, 100), 10900);
    EXPECT_EQ(bid.Value(QStringLiteral(
                  "SELECT BD_PCd || ID_Memo FROM Incidental_Detail WHERE IM_Cd = 1 AND BD_DetailCd = 300")),
              QStringLiteral("200합판 3회 사용"));
}

struct RefusedCase {
    const char* name;
    QJsonArray ops;
    const char* message;  // the beginning of the message
};

class WorkbookRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WorkbookRefused, NamesTheRowAndChangesNothing) {
    InciBid bid(incitest::PresetSpec());
    const QString out = bid.dir.filePath(QStringLiteral("부대입찰내역_1.xlsx"));
    const QString edited = bid.dir.filePath(QStringLiteral("부대입찰내역_2.xlsx"));
    ASSERT_TRUE(ExportIncidental(bid.dm, bid.info.BidName, IM1, out));
    EditWorkbook(out, edited, GetParam().ops);
    const QString before = bid.Dump();
    const QString message = Import(bid, edited);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(GetParam().message))) << message.toStdString();
    EXPECT_EQ(bid.Dump(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkbookRefused,
    ::testing::Values(
        RefusedCase{"RenamedRow", QJsonArray{QJsonArray{4, 5, QStringLiteral("거푸집 (변경)")}},
                    "4번째 행 \"거푸집 (변경)\"이(가) 하도급 내역의 \"거푸집\"과(와) 맞지 않습니다."},
        RefusedCase{"MissingRow", QJsonArray{QJsonArray{QStringLiteral("delete"), 4}},
                    "부대입찰내역의 행 수(7)가 하도급 내역의 행 수(8)와 다릅니다."},
        // A tool that does not calculate stores no result: the amount would read as 0.
        RefusedCase{"FormulaWithoutResult", QJsonArray{QJsonArray{4, 10, QStringLiteral("=H4*I4")}},
                    "J4 셀의 수식에 계산된 값이 없습니다"},
        RefusedCase{"QuantityNoNumber", QJsonArray{QJsonArray{9, 8, QStringLiteral("한 식")}},
                    "9번째 행: 수량 \"한 식\"은(는) 숫자가 아닙니다."},
        RefusedCase{"LevelNoNumber", QJsonArray{QJsonArray{3, 4, QStringLiteral("둘")}},
                    "3번째 행: Level \"둘\"은(는) 1에서 7까지의 정수가 아닙니다."},
        // 거푸집: whole 10, subcontract 2 holds 3.
        RefusedCase{"QuantityAboveTheWhole", QJsonArray{QJsonArray{4, 8, 8}},
                    "4번째 행 \"거푸집\": 하도급가능 수량 초과."},
        RefusedCase{"NegativeQuantity", QJsonArray{QJsonArray{4, 8, -20}},
                    "4번째 행 \"거푸집\": 수량은 0 이상이어야 합니다."},
        // Whole numbers are checked before they are converted.
        RefusedCase{"LevelBeyondAWholeNumberType", QJsonArray{QJsonArray{3, 4, 1e19}},
                    "3번째 행: Level \"1e+19\"은(는) 1에서 7까지의 정수가 아닙니다."},
        RefusedCase{"LevelAboveTheLegend", QJsonArray{QJsonArray{3, 4, 8}},
                    "3번째 행: Level \"8\"은(는) 1에서 7까지의 정수가 아닙니다."},
        // Numbers, and the sums they make, within the range of amounts.
        RefusedCase{"AmountOutOfRange", QJsonArray{QJsonArray{4, 10, 1e308}},
                    "4번째 행: 합계 \"1e+308\": 숫자의 크기는 900,000,000,000,000 미만이어야 합니다."},
        RefusedCase{"AmountBeyondADouble", QJsonArray{QJsonArray{4, 10, QStringLiteral("1e400")}},
                    "4번째 행: 합계 \"1e400\": 숫자의 크기는"},
        // The groups above the two rows would hold 1e15: refused naming the first.
        RefusedCase{"SumOutOfRange", QJsonArray{QJsonArray{4, 10, 5e14}, QJsonArray{5, 10, 5e14}},
                    "불러온 내역으로 계산하면 범위를 벗어나는 금액이 생기므로 아무것도 저장하지 않았습니다.\n"
                    "부대입찰내역(Incidental_Detail) 하도급코드 1, 상세코드 100 「공종1」"},
        // Every item row but the sundry one to 0 would leave the subcontract unlisted.
        RefusedCase{"NoListedRowLeft",
                    QJsonArray{QJsonArray{4, 8, 0}, QJsonArray{5, 8, 0}, QJsonArray{7, 8, 0}, QJsonArray{8, 8, 0}},
                    "불러올 부대입찰내역에는 수량이 있는 하도급 내역(제잡비 제외)이 없습니다."},
        RefusedCase{"EveryItemMadeSundry",
                    QJsonArray{QJsonArray{4, 2, QStringLiteral("6")}, QJsonArray{5, 2, QStringLiteral("6")},
                               QJsonArray{7, 2, QStringLiteral("6")}, QJsonArray{8, 2, QStringLiteral("6")}},
                    "불러올 부대입찰내역에는 수량이 있는 하도급 내역(제잡비 제외)이 없습니다."},
        // A sheet longer than the subcontract stops being read at the first row
        // beyond it.
        RefusedCase{"MoreRowsThanTheSubcontract", QJsonArray{QJsonArray{2000, 1, QStringLiteral("S")}},
                    "부대입찰내역의 행이 하도급 내역의 행 수(8)보다 많습니다."}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A quantity of 0 takes the row away as a typed 0 does, with the group left without rows;
// the amounts are whole won; a bill row without a multiplier counts its quantity once.
TEST(IncidentalWorkbook, ZeroQuantityRemovesTheRowAndAmountsAreWholeWon) {
    InciBid bid(incitest::PresetSpec());
    bid.Exec(QStringLiteral("UPDATE Bid_Detail SET BD_SumPQty = NULL WHERE BP_Cd = 1 AND BD_DetailCd = 300"));
    const QString out = bid.dir.filePath(QStringLiteral("부대입찰내역_1.xlsx"));
    const QString edited = bid.dir.filePath(QStringLiteral("부대입찰내역_2.xlsx"));
    ASSERT_TRUE(ExportIncidental(bid.dm, bid.info.BidName, IM1, out));
    // 레미콘 타설 (row 7, alone under 관급자재) to 0; 거푸집 to 7 of 10 (the other holds 3) at 180.5.
    EditWorkbook(out, edited, QJsonArray{QJsonArray{7, 8, 0}, QJsonArray{4, 8, 7}, QJsonArray{4, 10, 180.5}});
    EXPECT_EQ(Import(bid, edited), QString());
    EXPECT_EQ(bid.Codes(IM1), (QList<int>{100, 200, 300, 400, 800, 1000}));
    EXPECT_EQ(bid.Row(IM1, 300)->qty, 7);
    EXPECT_EQ(bid.Cost(IM1, 300), 180);
    EXPECT_EQ(bid.Cost(IM1, 100), 180 + 700 + 1000);
}

TEST(IncidentalWorkbook, ImportWithoutASubcontractOrAWorkbookIsRefused) {
    InciBid bid(incitest::PresetSpec());
    const QString before = bid.Dump();
    EXPECT_THROW(ImportIncidental(bid.dm, P1, QString(), bid.dir.filePath(QStringLiteral("x.xlsx"))), IncidentalError);
    const QString junk = bid.dir.filePath(QStringLiteral("부대입찰내역_x.xlsx"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no workbook");
    f.close();
    EXPECT_THROW(ImportIncidental(bid.dm, P1, IM1, junk), IncidentalError);
    EXPECT_EQ(bid.Dump(), before);
}
