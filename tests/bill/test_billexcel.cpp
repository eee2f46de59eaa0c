// The bill's Excel exchange in the five windows: a part exported, read back with our reader and
// with openpyxl, priced in a copy of the workbook and loaded back; the database rows and their
// ancestors checked; malformed workbooks refused without a change.
#include "BillWindowFixture.h"
#include "DialogCapture.h"
#include "ExternalTools.h"
#include "MessageCapture.h"

#include "Waits.h"
#include "bill/BillExcelCommands.h"
#include "data/bill/BillLoader.h"
#include "data/u_SysLib.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/workbook/Reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QToolButton>

using namespace billwin;
using tv::bill::BillVariant;
using tv::bill::ExcelCommandResult;
using tv::grid::GridModel;

namespace {

// Part 1, split prices:
//   공종 G0 qty 1 식           lump sum in Tfrm_Bid
//     철근 S0 2.5 m3           priced from the workbook
//     기타 S8 2 개
//     폐기물 S5 1 톤
//     PS내역 S7 1 식           locked kind: never imported
//     마 S0 1 PS               locked by unit PS in Ver2, Est, Ver5
//     다 S5 1 개 acode         locked by its code in Ver5
//   묶음 G0 qty 2 m
//     단독 S0 0.25 개
tv::test::BidSpec ExchangeBid(const QString& window, const QString& inputType = QStringLiteral("1")) {
    // The spec takes the window's defaults from ForWindow; input type "1" gives split-price rows
    // with material, labour and expense prices, and any other type gives the total-only rows
    // written with T=.
    tv::test::BidSpec bid;
    ForWindow(bid, window).InputType(inputType).Mode(tv::test::PriceMode::Priced);
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사"))
        .Rows(inputType == QLatin1String("1") ? QStringLiteral(R"(
        G0 공종 | | 식 | 1
          S0 철근 | D13 | m3 | 2.5 | 900 333 0
          S8 기타 | | 개 | 2 | 50 0 11
          S5 폐기물 | | 톤 | 1 | 10 0 5
          S7 PS내역 | | 식 | 1 | 101 0 0
          S0 마 | | PS | 1 | 10 0 0
          S5 다 | | 개 | 1 | 10 0 0 | acode=A01 | std=10 0 0
        G0 묶음 | | m | 2
          S0 단독 | | 개 | 0.25 | 7 0 0
    )")
                                              : QStringLiteral(R"(
        G0 공종 | | 식 | 1
          S0 가 | | m2 | 3 | T=1000
          S0 나 | | m2 | 2 | T=500
    )"));
    return bid;
}

// Holds the window's variant, the opened bid and a grid loaded with part 1. Each test exports from
// this grid and imports into it, as the window would.
struct Fixture {
    // Refers into BillVariants(). The result of FindVariant is dereferenced, so the window name
    // must be one it finds.
    const BillVariant& v;
    OpenedBid bid;
    GridModel grid;

    Fixture(const QString& window, const tv::test::BidSpec& spec)
        : v(*FindVariant(tv::bill::BillVariants(), window)), bid(spec) {
        // The grid's columns are set up for the bid's input type first; the loader then fills the
        // rows of part "1" into them.
        tv::bill::SetupDetailGrid(v, grid, bid.info.InputType);
        tv::bill::BillLoader(v, bid.dm).LoadPartDetails(grid, QStringLiteral("1"));
    }
    // 1-based openpyxl row of the grid row named `name`.
    int SheetRow(const QString& name) const {
        // The sheet has one header row, so grid rows from fixedRows() map to sheet rows from 2.
        // With one fixed row, grid row 1 is sheet row 2.
        for (int r = grid.fixedRows(); r < grid.rowCount(); ++r)
            if (grid.cell(QStringLiteral("BD_Name"), r).trimmed() == name) return r - grid.fixedRows() + 2;
        // ADD_FAILURE does not stop the test, so callers go on with -1 as a row.
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
    QString Export(const QString& name = QStringLiteral("입찰내역_x.xlsx")) {
        const QString path = bid.dir.filePath(name);
        // WriteDetailsToExcel returns an empty string when it writes the file and an error text
        // otherwise, as the blank-grid test shows.
        EXPECT_EQ(tv::bill::WriteDetailsToExcel(path, v.excel.columnCount, tv::bill::ExportRows(v, grid)), QString());
        return path;
    }
    ExcelCommandResult Import(const QString& path) {
        tv::test::DialogCapture dialogs;
        // The queued file answer makes ImportPartFromExcel open this path instead of showing a
        // dialog.
        dialogs.AnswerFile(path);
        return tv::bill::ImportPartFromExcel(nullptr, v, *bid, grid);
    }
    std::vector<Stored> AllValues() {
        std::vector<Stored> all;
        // The order is fixed, and other code relies on it: index 2 is 기타 and index 4 is PS내역.
        for (const char* n : {"공종", "철근", "기타", "폐기물", "PS내역", "마", "다", "묶음", "단독"})
            all.push_back(bid.Values(QString::fromUtf8(n)));
        return all;
    }
};

// What the script prints as {"r": ...}.
QJsonValue Python(const QString& script, const QStringList& args) {
    // The script must print one JSON object; only its "r" member is kept.
    return tv::test::RunPython(script, args).value(QStringLiteral("r"));
}

// Writes a modified copy: ops are ["set", row, col, value] (1-based, a number or a text),
// ["insert", row], ["delete", row].
void EditWorkbook(const QString& in, const QString& out, const QJsonArray& ops) {
    // argv 1 is the input workbook, argv 2 is the output and argv 3 holds the ops. The ops run in
    // order, so rows named after an insert or delete have already moved.
    static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.worksheets[0]
for op in json.loads(sys.argv[3]):
    if op[0] == "set": ws.cell(row=op[1], column=op[2]).value = op[3]
    elif op[0] == "insert": ws.insert_rows(op[1])
    elif op[0] == "delete": ws.delete_rows(op[1])
wb.save(sys.argv[2]); print(json.dumps({"r": 1}))
)");
    // The ops travel as one compact JSON argument.
    Python(script, {in, out, QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact))});
}

QJsonArray Set(int row, int col, const QJsonValue& value) { return {QStringLiteral("set"), row, col, value}; }

}  // namespace

// ---- export, read back, round trip, priced import: a table over the five windows -----------------

struct WindowCase {
    // The window name, which also names each instantiated test.
    const char* window;
    // The expected number of sheet columns, checked both by our reader and by openpyxl.
    int columns;
    bool lumpSumCells;  // the lump-sum group exports empty unit and quantity
    double maPrice;     // 마 (unit PS) after the import
    double daPrice;     // 다 (performance code) after the import
    bool normalises;    // 1234.56 -> 1234.5, -100 -> 0
};

// gtest prints a parameter through this function, so failures name the window.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.window; }

class BillExcelWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(BillExcelWindows, ExportReadsBackAndImportPricesRowsAndAncestors) {
    const WindowCase c = GetParam();
    const QString window = QString::fromUtf8(c.window);
    // The split-price bid, built for this case's window.
    Fixture f(window, ExchangeBid(window));
    // Snapshot of every checked row, taken before any import, for the round-trip comparison.
    const std::vector<Stored> before = f.AllValues();
    const QString path = f.Export();

    // Our reader.
    tv::workbook::Reader reader;
    ASSERT_TRUE(reader.Open(path));
    // Reader indices are 0-based, so Text(0, 1) is cell B1 of the header row.
    EXPECT_EQ(reader.ColumnCount(), c.columns);
    EXPECT_EQ(reader.Text(0, 1), QStringLiteral("순번"));
    EXPECT_EQ(reader.Text(0, 13), QStringLiteral("합 계"));
    // SheetRow is 1-based and the reader is 0-based, hence the - 1.
    const int top = f.SheetRow(QStringLiteral("공종")) - 1, rebar = f.SheetRow(QStringLiteral("철근")) - 1;
    // Group rows are marked with "_" in column A.
    EXPECT_EQ(reader.Text(top, 0), QStringLiteral("_"));
    EXPECT_EQ(reader.Type(top, 1), tv::workbook::CellType::Text);
    // The group's code comes back as a text cell equal to the code stored in the bid.
    EXPECT_EQ(reader.Text(top, 1), f.bid.Code(QStringLiteral("공종")));
    EXPECT_EQ(reader.Text(top, 4), QString());
    // Only Tfrm_Bid leaves the lump-sum group's quantity empty, which reads as 0; the other
    // windows write 1.
    EXPECT_EQ(reader.Number(top, 5), c.lumpSumCells ? 0.0 : 1.0);
    EXPECT_EQ(reader.Number(top, 6), 0.0);  // no prices on a group row
    EXPECT_EQ(reader.Text(top, 14), QStringLiteral("공종(입력불가) - "));
    EXPECT_EQ(reader.Text(rebar, 3), QStringLiteral("D13"));
    EXPECT_EQ(reader.Number(rebar, 5), 2.5);
    // Every item row carries its prices, also in the windows that once wrote 0 there.
    EXPECT_EQ(reader.Number(rebar, 6), 900.0);
    // Column J holds the unit total: 900 + 333 + 0 = 1233.
    EXPECT_EQ(reader.Number(rebar, 9), 1233.0);
    // Column N holds the amount: 2.5 × 900 = 2250 and 2.5 × 333 = 832.5, stored as 832.
    EXPECT_EQ(reader.Number(rebar, 13), 2250.0 + 832.0);
    EXPECT_EQ(reader.Text(f.SheetRow(QStringLiteral("PS내역")) - 1, 14), QStringLiteral("PS내역(입력불가) - "));

    // openpyxl: cell kinds, formats, the header font.
    static const QString dump = QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]; r = int(sys.argv[2])
print(json.dumps({"r": [ws.max_column, ws.cell(r, 2).data_type, ws.cell(r, 6).data_type, ws.cell(r, 7).value,
  ws.cell(r, 6).number_format, ws.cell(r, 7).number_format, ws.cell(r, 11).number_format, ws.cell(r, 1).number_format,
  ws.cell(1, 1).font.b, ws.cell(r, 3).value]}))
)");
    // openpyxl is 1-based, so the reader row is raised by one. The list holds max_column, the
    // kinds of B and F, the value of G, the formats of F, G, K and A, whether A1 is bold, and the
    // value of C.
    const QJsonArray py = Python(dump, {path, QString::number(rebar + 1)}).toArray();
    ASSERT_EQ(py.size(), 10);
    EXPECT_EQ(py[0].toInt(), c.columns);
    // "s" is openpyxl's string kind and "n" its number kind.
    EXPECT_EQ(py[1].toString(), QStringLiteral("s"));
    EXPECT_EQ(py[2].toString(), QStringLiteral("n"));
    EXPECT_EQ(py[3].toDouble(), 900.0);
    // Each format has positive, negative, zero and text sections. The empty zero section shows a
    // zero as a blank cell.
    EXPECT_EQ(py[4].toString(), QStringLiteral("#,###.######;-#,###.######;\"\";@"));
    EXPECT_EQ(py[5].toString(), QStringLiteral("#,###.######;-#,###.#;\"\";@"));
    EXPECT_EQ(py[6].toString(), QStringLiteral("#,###;-#,###;\"\";@"));
    EXPECT_EQ(py[7].toString(), QStringLiteral("General;-General;\"\";@"));
    EXPECT_TRUE(py[8].toBool());
    EXPECT_EQ(py[9].toString(), QStringLiteral("철근"));

    // Captures every message box shown while it lives; their texts are joined into the failure
    // output.
    tv::test::MessageCapture boxes;
    // An unedited workbook loaded back changes no price.
    ASSERT_EQ(f.Import(path), ExcelCommandResult::Done) << boxes.Texts().join(u'|').toStdString();
    const std::vector<Stored> after = f.AllValues();
    // Every stored value must match its snapshot, row by row.
    for (size_t i = 0; i < before.size(); ++i) ExpectStored(after[i], before[i], "round trip row " + std::to_string(i));

    // Prices edited in a copy; amounts edited too, which must not count.
    const QString edited = f.bid.dir.filePath(QStringLiteral("입찰내역_edited.xlsx"));
    // The 1-based sheet row of 철근, used both for the edits and, below, for the grid row.
    const int r = f.SheetRow(QStringLiteral("철근"));
    // G and H get new prices. J (77777) and N (5) are amount cells and must be ignored. 마, 다 and
    // PS내역 each get 999 in G, to show which windows lock them.
    EditWorkbook(path, edited,
                 {Set(r, 7, 1234.56), Set(r, 8, -100), Set(r, 10, 77777), Set(r, 14, 5),
                  Set(f.SheetRow(QStringLiteral("마")), 7, 999), Set(f.SheetRow(QStringLiteral("다")), 7, 999),
                  Set(f.SheetRow(QStringLiteral("PS내역")), 7, 999)});
    ASSERT_EQ(f.Import(edited), ExcelCommandResult::Done) << boxes.Texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Texts().join(u'|').toStdString();

    // 철근 qty 2.5: 1234.56 -> 3086.4 -> 3086; -100 -> -250 (Ver6: 1234.5 and 0).
    const Stored rebarNow = c.normalises ? Stored{1234.5, 0, 0, 1234.5, 3086, 0, 0, 3086}
                                         : Stored{1234.56, -100, 0, 1134.56, 3086, -250, 0, 2836};
    ExpectStored(f.bid.Values(QStringLiteral("철근")), rebarNow, "철근");
    // PS내역's kind is never imported, so its 999 is dropped in every window.
    ExpectStored(f.bid.Values(QStringLiteral("PS내역")), before[4], "PS내역");
    EXPECT_DOUBLE_EQ(f.bid.Values(QStringLiteral("마"))[0], c.maPrice);
    EXPECT_DOUBLE_EQ(f.bid.Values(QStringLiteral("다"))[0], c.daPrice);
    // 기타 was not edited, so its exported prices 50 0 11 come back unchanged.
    ExpectStored(f.bid.Values(QStringLiteral("기타")), before[2], "기타");
    // 공종 (qty 1) after the whole-bid recalculation sums its item rows of kinds 0, 5, 7, 8:
    // 철근, 기타 (100 0 22), 폐기물 (10 0 5), PS내역 (101), 마 and 다.
    const Stored top1 = f.bid.Values(QStringLiteral("공종"));
    // For Tfrm_Bid: 3086 + 100 + 10 + 101 + 999 + 999 = 5295. For Ver2: 3086 + 100 + 10 + 101 + 10
    // + 999 = 4306.
    EXPECT_DOUBLE_EQ(top1[4], 3086 + 100 + 10 + 101 + c.maPrice + c.daPrice);
    EXPECT_DOUBLE_EQ(top1[5], rebarNow[5]);
    EXPECT_DOUBLE_EQ(top1[6], 22 + 5);
    // For Ver2: 2836 + 122 + 15 + 101 + 10 + 999 = 4083.
    EXPECT_DOUBLE_EQ(top1[7], rebarNow[7] + 122 + 15 + 101 + c.maPrice + c.daPrice);
    // The grid shows the imported prices at once.
    const int gridRow = r - 2 + f.grid.fixedRows();
    // ToFloat reads the grid's displayed text, so this checks what the user sees, not only the
    // database.
    EXPECT_DOUBLE_EQ(double(ToFloat(f.grid.cell(QStringLiteral("BD_MPrice"), gridRow))), rebarNow[0]);
    EXPECT_DOUBLE_EQ(double(ToFloat(f.grid.cell(QStringLiteral("qz_TCost"), gridRow))), rebarNow[7]);
}

// Tfrm_Bid locks neither 마 nor 다. Ver2 and Est lock 마 by its PS unit. Ver5 locks both. Ver6 locks
// neither and normalises prices.
INSTANTIATE_TEST_SUITE_P(All, BillExcelWindows,
                         ::testing::Values(WindowCase{"Tfrm_Bid", 15, true, 999, 999, false},
                                           WindowCase{"Tfrm_Bid_Est_Ver2", 16, false, 10, 999, false},
                                           WindowCase{"Tfrm_Bid_Est", 17, false, 10, 999, false},
                                           WindowCase{"Tfrm_Bid_Est_Ver5", 18, false, 10, 10, false},
                                           WindowCase{"Tfrm_Bid_Est_Ver6", 18, false, 999, 999, true}),
                         [](const auto& info) { return std::string(info.param.window); });

// The import's gauge: the whole-bid recalculation has its own part, which rises from where the
// pricing ended to the end, rather than standing at the end throughout.
TEST(BillExcel, TheRecalculationHasItsOwnPartOfTheGauge) {
    const QString window = QStringLiteral("Tfrm_Bid");
    Fixture f(window, ExchangeBid(window));
    const QString path = f.Export();
    // One value change of the progress bar, with the maximum and the message shown at that moment.
    struct Reading {
        int value, maximum;
        QString message;
    };
    std::vector<Reading> readings;
    // Watches Show events across the application. It connects to each progress window once, and
    // the tvWatched property stops a window shown twice from being connected twice.
    struct Watch : QObject {
        std::vector<Reading>* readings;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show)
                if (auto* p = qobject_cast<Tfrm_Progress*>(o); p && !p->property("tvWatched").toBool()) {
                    p->setProperty("tvWatched", true);
                    QObject::connect(p->gg_Main, &QProgressBar::valueChanged, p, [this, p](int value) {
                        // The maximum and message are read when the value changes, so each reading
                        // carries the phase it belongs to.
                        readings->push_back({value, p->gg_Main->maximum(), p->Message()});
                    });
                }
            // Returning false lets every event reach its target.
            return false;
        }
    } watch;
    watch.readings = &readings;
    // The filter is installed only for the duration of the import, then removed.
    qApp->installEventFilter(&watch);
    tv::test::MessageCapture boxes;
    const ExcelCommandResult result = f.Import(path);
    qApp->removeEventFilter(&watch);
    ASSERT_EQ(result, ExcelCommandResult::Done) << boxes.Texts().join(u'|').toStdString();
    std::vector<int> recalc;
    for (const Reading& r : readings)
        if (r.message == QStringLiteral("자동 계산 수행중.")) recalc.push_back(r.value * 100 / r.maximum);
    // At least two readings are needed to show the gauge rising.
    ASSERT_GE(recalc.size(), 2u);
    // The first reading at or below 80 shows the recalculation did not start at the end.
    EXPECT_LE(recalc.front(), 80);
    EXPECT_EQ(recalc.back(), 100);
    // Non-decreasing: the part only rises, ending at 100.
    EXPECT_TRUE(std::is_sorted(recalc.begin(), recalc.end()));
}

// ---- total-price entry ------------------------------------------------------------------------------

TEST(BillExcel, TotalEntryTakesTheTotalOnlyAndVer6TurnsANegativeTotalIntoZero) {
    for (const char* w : {"Tfrm_Bid_Est", "Tfrm_Bid_Est_Ver6"}) {
        const QString window = QString::fromUtf8(w);
        // Input type "2" gives the total-only rows 가 and 나 under 공종.
        Fixture f(window, ExchangeBid(window, QStringLiteral("2")));
        const QString path = f.Export();
        const QString edited = f.bid.dir.filePath(QStringLiteral("입찰내역_t.xlsx"));
        // G = 55 on 가 must be ignored in this entry mode. Only the unit totals in J count.
        EditWorkbook(path, edited,
                     {Set(f.SheetRow(QStringLiteral("가")), 7, 55), Set(f.SheetRow(QStringLiteral("가")), 10, 1200.7),
                      Set(f.SheetRow(QStringLiteral("나")), 10, -300)});
        tv::test::MessageCapture boxes;
        ASSERT_EQ(f.Import(edited), ExcelCommandResult::Done) << w;
        // 가 qty 3: 1200.7 -> 3602.1 -> 3602; split prices stored 0.
        ExpectStored(f.bid.Values(QStringLiteral("가")), {0, 0, 0, 1200.7, 0, 0, 0, 3602}, w);
        const bool six = window == BillVariant::kEstVer6;
        ExpectStored(f.bid.Values(QStringLiteral("나")),
                     six ? Stored{0, 0, 0, 0, 0, 0, 0, 0} : Stored{0, 0, 0, -300, 0, 0, 0, -600}, w);
        // 공종 sums its two rows: 3602 - 600 = 3002, or 3602 + 0 in Ver6.
        EXPECT_DOUBLE_EQ(f.bid.Values(QStringLiteral("공종"))[7], six ? 3602 : 3002) << w;
    }
}

// ---- refused workbooks ---------------------------------------------------------------------------

struct RefusedCase {
    const char* what;
    // Built from each case's own fixture, because the sheet rows depend on its grid.
    std::function<QJsonArray(Fixture&)> ops;
    const char* message;  // the part after "Excel file을 읽는 도중 에러가 발생했습니다.\r"; empty: accepted
};

TEST(BillExcel, AWorkbookThatDiffersFromTheBidOrHoldsABadPriceIsRefusedAndChangesNothing) {
    const QString window = BillVariant::kEstVer6;
    const std::vector<RefusedCase> cases{
        {"name case",
         [](Fixture& f) {
             // The price is set as well, so the name check is reached on a workbook that would
             // otherwise import.
             return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 3, QStringLiteral("철근x")),
                               Set(f.SheetRow(QStringLiteral("철근")), 7, 1)};
         },
         "2 번째 줄의 명칭(철근x, 철근)이 원래 입찰 Data와 틀립니다."},
        {"outer blanks pass",
         [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 3, QStringLiteral("  철근 "))}; },
         ""},
        {"inner blank",
         [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 4, QStringLiteral("D 13"))}; },
         "2 번째 줄의 규격(D 13, D13)이 원래 입찰 Data와 틀립니다."},
        {"inserted row",
         [](Fixture& f) {
             return QJsonArray{QJsonArray{QStringLiteral("insert"), f.SheetRow(QStringLiteral("기타"))}};
         },
         "3 번째 줄의 순번(, {기타})이 원래 입찰 Data와 틀립니다."},
        {"quantity", [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 6, 3)}; },
         "2 번째 줄의 수량(3, 2.5)이 원래 입찰 Data와 틀립니다."},
        {"quantity formatting alike",
         [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 6, 2.5000000001)}; }, ""},
        {"fewer rows",
         [](Fixture& f) {
             return QJsonArray{QJsonArray{QStringLiteral("delete"), f.SheetRow(QStringLiteral("단독"))}};
         },
         "9 번째 줄의 순번(, {단독})이 원래 입찰 Data와 틀립니다."},
        // Prices of the rows the import prices: empty or numbers within the range of amounts.
        {"price beyond the range",
         [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 7, 1e18)}; },
         "G3 셀(재료비단가)의 단가가 너무 큽니다: 1e+18\n숫자의 크기는 900,000,000,000,000 미만이어야 합니다."},
        {"price far beyond the range",
         [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 9, 1e300)}; },
         "I3 셀(경비단가)의 단가가 너무 큽니다: 1e+300\n숫자의 크기는 900,000,000,000,000 미만이어야 합니다."},
        {"amount beyond the range",
         [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 8, 5e14)}; },
         "H3 셀(노무비단가)의 단가로 계산한 노무비 금액이 너무 큽니다.\n"
         "숫자의 크기는 900,000,000,000,000 미만이어야 합니다."},
        {"split total beyond the range",
         [](Fixture& f) {
             // Each price is below 9e14, but for 폐기물, with quantity 1, their sum of 1.05e15 is
             // not.
             const int row = f.SheetRow(QStringLiteral("폐기물"));
             return QJsonArray{Set(row, 7, 3.5e14), Set(row, 8, 3.5e14), Set(row, 9, 3.5e14)};
         },
         "G5:I5 셀(재료비단가, 노무비단가, 경비단가)의 단가로 계산한 합계 금액이 너무 큽니다.\n"
         "숫자의 크기는 900,000,000,000,000 미만이어야 합니다."},
        {"price held as text",
         [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 7, QStringLiteral("1000"))}; },
         "G3 셀(재료비단가)의 값이 숫자가 아닙니다: \"1000\"\n단가는 숫자로 입력하십시오."},
        {"400 digits as text",
         [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("기타")), 7, QString(400, u'9'))}; },
         "G4 셀(재료비단가)의 값이 숫자가 아닙니다: \"9999999999999999999999999999999999999999…\"\n"
         "단가는 숫자로 입력하십시오."},
        {"price within the range",
         [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 7, 3.5e14)}; }, ""},
        {"blank text is no price",
         [](Fixture& f) { return QJsonArray{Set(f.SheetRow(QStringLiteral("철근")), 7, QStringLiteral("  "))}; }, ""},
        {"text on a row the import leaves alone",
         [](Fixture& f) {
             // PS내역 and 공종 are not priced by the import, so their cells are not checked at all.
             return QJsonArray{Set(f.SheetRow(QStringLiteral("PS내역")), 7, QStringLiteral("abc")),
                               Set(f.SheetRow(QStringLiteral("공종")), 10, 1e300)};
         },
         ""},
    };
    // Each case gets a fresh bid and grid, so no case sees another's changes.
    for (const RefusedCase& c : cases) {
        Fixture f(window, ExchangeBid(window));
        const std::vector<Stored> before = f.AllValues();
        // Snapshot of every grid cell's text, to prove a refused import leaves the grid as it was.
        const QStringList cells = [&] {
            QStringList all;
            for (int r = 0; r < f.grid.rowCount(); ++r)
                for (int col = 0; col < f.grid.columnCount(); ++col) all << f.grid.cell(col, r);
            return all;
        }();
        const QString path = f.Export();
        const QString edited = f.bid.dir.filePath(QStringLiteral("입찰내역_e.xlsx"));
        EditWorkbook(path, edited, c.ops(f));
        tv::test::MessageCapture boxes;
        const ExcelCommandResult result = f.Import(edited);
        // An empty message marks a case that must import.
        if (*c.message == 0) {
            EXPECT_EQ(result, ExcelCommandResult::Done) << c.what << boxes.Texts().join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(result, ExcelCommandResult::Failed) << c.what;
        // A refusal shows exactly one box.
        ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
        QString message = QString::fromUtf8(c.message);
        // Codes are known only once the bid exists, so the placeholders are filled here.
        for (const QString& name : {QStringLiteral("기타"), QStringLiteral("단독")})
            message.replace(u'{' + name + u'}', f.bid.Code(name));
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Excel file을 읽는 도중 에러가 발생했습니다.\n") + message)
            << c.what;
        const std::vector<Stored> after = f.AllValues();
        // A refused workbook changes no stored value.
        for (size_t i = 0; i < before.size(); ++i) ExpectStored(after[i], before[i], c.what);
        QStringList now;
        for (int r = 0; r < f.grid.rowCount(); ++r)
            for (int col = 0; col < f.grid.columnCount(); ++col) now << f.grid.cell(col, r);
        // It changes no grid cell either.
        EXPECT_EQ(now, cells) << c.what;
    }
}

// Two rows each in range whose group would leave it: the import is refused naming the group, and
// nothing is written. A zero price imported shows "0", as the part shows it.
TEST(BillExcel, AnImportWhoseSumsLeaveTheRangeIsRefusedAndZeroPricesShow) {
    // Ver6 runs the range checks on amounts summed through the groups.
    Fixture f(BillVariant::kEstVer6, ExchangeBid(BillVariant::kEstVer6));
    const std::vector<Stored> before = f.AllValues();
    const QString edited = f.bid.dir.filePath(QStringLiteral("입찰내역_e.xlsx"));
    // 2.5 x 2e14 and 2 x 2.5e14: 5e14 each, 1e15 in 공종.
    EditWorkbook(
        f.Export(), edited,
        {Set(f.SheetRow(QStringLiteral("철근")), 7, 2e14), Set(f.SheetRow(QStringLiteral("기타")), 7, 2.5e14)});
    {
        tv::test::MessageCapture boxes;
        EXPECT_EQ(f.Import(edited), ExcelCommandResult::Failed);
        ASSERT_EQ(boxes.shown.size(), 1u);
        const QString text = boxes.shown[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral(
            "Error : 불러온 단가로 계산하면 범위를 벗어나는 금액이 생기므로 아무것도 저장하지 않았습니다.\n")))
            << text.toStdString();
        // The group is named in 「」 brackets.
        EXPECT_TRUE(text.contains(QStringLiteral("「공종」"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("900,000,000,000,000"))) << text.toStdString();
    }
    const std::vector<Stored> after = f.AllValues();
    // Nothing is written for the refused import.
    for (size_t i = 0; i < before.size(); ++i) ExpectStored(after[i], before[i], "refused");

    tv::test::MessageCapture boxes;
    // 폐기물's grid row, from its sheet row by the same mapping as above.
    const int waste = f.SheetRow(QStringLiteral("폐기물")) + f.grid.fixedRows() - 2;
    ASSERT_EQ(f.grid.cell(QStringLiteral("qz_LPrice"), waste), QStringLiteral("0"));
    // An unedited export loaded back keeps the zero price shown as "0", not as a blank.
    EXPECT_EQ(f.Import(f.Export()), ExcelCommandResult::Done);
    EXPECT_EQ(f.grid.cell(QStringLiteral("qz_LPrice"), waste), QStringLiteral("0"));
}

// A file that does not read as a workbook gets the box of a workbook Excel holds open; an empty
// file is named as such.
TEST(BillExcel, AFileThatIsNoWorkbookIsReportedAndChangesNothing) {
    // Each case gives the file's bytes and the start of the box it should raise.
    struct Case {
        const char* label;
        QByteArray content;
        const char* text;  // how the box begins
    } cases[] = {
        {"no workbook", "PK\x03\x04 this is no workbook", "같은 이름의 파일이 실행 중입니다."},
        {"empty", {}, "\"입찰내역_bad.xlsx\"은(는) 빈 파일입니다."},
    };
    Fixture f(BillVariant::kEstVer6, ExchangeBid(BillVariant::kEstVer6));
    const std::vector<Stored> before = f.AllValues();
    const QString path = f.bid.dir.filePath(QStringLiteral("입찰내역_bad.xlsx"));
    // The same path is rewritten for each case; Truncate clears what the last case wrote.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        tv::test::MessageCapture boxes;
        // Both files fail with one warning box titled 실행오류, and every value stays as it was.
        EXPECT_EQ(f.Import(path), ExcelCommandResult::Failed);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.startsWith(QString::fromUtf8(c.text))) << boxes.shown[0].text.toStdString();
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("실행오류"));
        EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Warning);
        const std::vector<Stored> after = f.AllValues();
        for (size_t i = 0; i < before.size(); ++i) ExpectStored(after[i], before[i], c.label);
    }
}

TEST(BillExcel, AStoreFailingMidwayUndoesTheWholeImport) {
    // Tfrm_Bid, where both 철근 and 단독 take imported prices.
    Fixture f(BillVariant::kBid, ExchangeBid(BillVariant::kBid));
    const std::vector<Stored> before = f.AllValues();
    const QString path = f.Export();
    const QString edited = f.bid.dir.filePath(QStringLiteral("입찰내역_f.xlsx"));
    EditWorkbook(path, edited,
                 {Set(f.SheetRow(QStringLiteral("철근")), 7, 5000), Set(f.SheetRow(QStringLiteral("단독")), 7, 5000)});
    // 단독 comes after 철근: its update fails once 철근 is stored.
    f.bid.Exec(QStringLiteral("CREATE TRIGGER tv_fail BEFORE UPDATE ON Bid_Detail WHEN NEW.BD_DetailCd = ") +
               f.bid.Code(QStringLiteral("단독")) + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'locked'); END;"));
    // The grid text of 철근's material price before the import, to prove the grid is not updated
    // either.
    const QString cellBefore =
        f.grid.cell(QStringLiteral("BD_MPrice"), f.SheetRow(QStringLiteral("철근")) - 2 + f.grid.fixedRows());
    tv::test::MessageCapture boxes;
    EXPECT_EQ(f.Import(edited), ExcelCommandResult::Failed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Error : "))) << boxes.shown[0].text.toStdString();
    // The failed store leaves no transaction open.
    EXPECT_FALSE(f.bid.dm.ADOConn.InTransaction());
    const std::vector<Stored> after = f.AllValues();
    for (size_t i = 0; i < before.size(); ++i) ExpectStored(after[i], before[i], "failed store");
    EXPECT_EQ(f.grid.cell(QStringLiteral("BD_MPrice"), f.SheetRow(QStringLiteral("철근")) - 2 + f.grid.fixedRows()),
              cellBefore);
}

// ---- the export command: names and overwriting --------------------------------------------------

TEST(BillExcel, ExportAsksForTheStatementPrefixAndBeforeOverwriting) {
    // Kind A0 makes the export ask for a statement starting 계약내역_.
    tv::test::BidSpec spec = ExchangeBid(BillVariant::kBid);
    spec.Kind(QStringLiteral("A0"));
    Fixture f(BillVariant::kBid, spec);
    tv::test::DialogCapture dialogs;
    // Four queued file answers. The first has the wrong prefix and is refused with a box. The
    // second is accepted. The last two feed the two later exports.
    for (const char* name : {"입찰내역_a", "계약내역_a", "계약내역_a.xlsx", "계약내역_a.xlsx"})
        dialogs.AnswerFile(f.bid.dir.filePath(QString::fromUtf8(name)));
    dialogs.AlwaysAnswer({});
    const std::vector<tv::shell::FileRequest>& asked = dialogs.asked;
    tv::test::MessageCapture boxes;
    EXPECT_EQ(tv::bill::ExportPartToExcel(nullptr, f.v, f.grid, f.bid.info, QStringLiteral("건축공사")),
              ExcelCommandResult::Done);
    // Two requests: the first name was refused and the dialog was asked again.
    ASSERT_EQ(asked.size(), 2u);
    // The proposed name is the prefix, the bid name and the part in brackets, ending with _.
    EXPECT_EQ(asked[0].fileName, QStringLiteral("계약내역_") + f.bid.info.BidName + QStringLiteral("(건축공사)_"));
    EXPECT_EQ(asked[0].mode, tv::shell::FileMode::Save);
    EXPECT_EQ(asked[0].filters, QStringList{QStringLiteral("계약내역 Excel 파일 (계약내역_*.xlsx)")});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Error : 계약내역 파일 이름은  \"계약내역_\" 으로 시작되어야합니다.\n"
                                                  "계약내역 파일 이름을 다시넣어주십시요."));
    const QString written = f.bid.dir.filePath(QStringLiteral("계약내역_a.xlsx"));
    // The accepted name without an extension is written as 계약내역_a.xlsx.
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_FALSE(QFile::exists(f.bid.dir.filePath(QStringLiteral("입찰내역_a.xlsx"))));

    // Again to the same name: No keeps the file as it was.
    QFile::resize(written, 10);
    boxes.shown.clear();
    // No is queued for the overwrite question.
    boxes.answers.push_back(tv::shell::MsgAnswer::No);
    EXPECT_EQ(tv::bill::ExportPartToExcel(nullptr, f.v, f.grid, f.bid.info, QStringLiteral("건축공사")),
              ExcelCommandResult::Cancelled);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Excel 파일 덮어쓰기"));
    EXPECT_EQ(QFileInfo(written).size(), 10);
    // Yes replaces it with a whole workbook.
    EXPECT_EQ(tv::bill::ExportPartToExcel(nullptr, f.v, f.grid, f.bid.info, QStringLiteral("건축공사")),
              ExcelCommandResult::Done);
    tv::workbook::Reader reader;
    // The file reads as a workbook again, so it was replaced in full.
    EXPECT_TRUE(reader.Open(written));
}

TEST(BillExcel, ABlankGridOrAWrongLayoutWritesNothing) {
    // The file is removed first, so the final existence check proves nothing was written.
    const QString path = QDir::temp().filePath(QStringLiteral("입찰내역_never.xlsx"));
    QFile::remove(path);
    const QString problem = QStringLiteral("입찰내역을 나타내는 그리드에 문제가 있습니다.");
    // The same problem text is expected for no rows at all, for a row of blanks and for a layout
    // of 14 columns.
    EXPECT_EQ(tv::bill::WriteDetailsToExcel(path, 18, {}), problem);
    EXPECT_EQ(tv::bill::WriteDetailsToExcel(path, 18, {QStringList{QString(), QStringLiteral(" ")}}), problem);
    EXPECT_EQ(tv::bill::WriteDetailsToExcel(path, 14, {QStringList{QStringLiteral("_")}}), problem);
    EXPECT_FALSE(QFile::exists(path));
}

// ---- the window's buttons -------------------------------------------------------------------------

TEST(BillExcel, WindowButtonsExportThePartShownAndContractsOfferNoImportInTfrmBid) {
    for (const QString& window : {BillVariant::kBid, BillVariant::kEstVer6}) {
        SCOPED_TRACE(window.toStdString());
        tv::test::BidSpec spec = ExchangeBid(window);
        // Tfrm_Bid opens a contract of kind A0 and Ver6 opens kind A1. Tfrm_Bid offers no import
        // for a contract.
        spec.Kind(window == BillVariant::kBid ? QStringLiteral("A0") : QStringLiteral("A1"));
        OpenedBid bid(spec);
        Host host;
        BillWindow* w = host.Open(window, *bid);
        ASSERT_TRUE(w);
        ASSERT_TRUE(tv::test::WaitForWindowExposed(w));
        const bool import = window != BillVariant::kBid;
        EXPECT_EQ(w->sbtn_ImportFromText->isEnabled(), import);
        // Export is enabled only on the part page, page 0; page 1 disables it, and the import
        // button keeps its state.
        ClickPage(*w, 1);
        EXPECT_FALSE(w->sbtn_ExportToText->isEnabled());
        ClickPage(*w, 0);
        EXPECT_TRUE(w->sbtn_ExportToText->isEnabled());
        EXPECT_EQ(w->sbtn_ImportFromText->isEnabled(), import);

        const QString path = bid.dir.filePath(QStringLiteral("계약내역_w.xlsx"));
        QString proposed;
        tv::test::MessageCapture boxes;
        {
            tv::test::DialogCapture dialogs;
            dialogs.AlwaysAnswer(path);
            QTest::mouseClick(w->sbtn_ExportToText, Qt::LeftButton);
            if (!dialogs.asked.empty()) proposed = dialogs.asked.back().fileName;
        }
        EXPECT_TRUE(boxes.shown.empty()) << boxes.Texts().join(u'|').toStdString();
        EXPECT_EQ(proposed, QStringLiteral("계약내역_") + bid.info.BidName + QStringLiteral("(건축공사)_"));
        tv::workbook::Reader reader;
        ASSERT_TRUE(reader.Open(path));
        // The written sheet has as many columns as the window's variant declares.
        EXPECT_EQ(reader.ColumnCount(), w->Variant().excel.columnCount);
        // Cell C3, the second data row, holds 철근, so the export wrote the part being shown.
        EXPECT_EQ(reader.Text(2, 2), QStringLiteral("철근"));
        // The window is enabled again once the export ends.
        EXPECT_TRUE(w->isEnabled());
    }
}
