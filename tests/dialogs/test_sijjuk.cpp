// The performance-price check, its list and the main-materials export on built bids, driven
// offscreen.
#include "data/BidInfo.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "dialogs/PerfPriceCheck.h"
#include "dialogs/u_frm_Progress.h"
#include "dialogs/u_frm_SijJuk.h"
#include "platform/grid/GridView.h"
#include "platform/workbook/Reader.h"
#include "support/OpenedBid.h"
#include "support/SampleBid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DialogCapture.h"
#include "MessageCapture.h"

#include <memory>
#include <set>

namespace listexport_test {
QJsonObject DumpListWorkbook(const QString& path);  // test_listexport.cpp
}

using listexport_test::DumpListWorkbook;
using tv::grid::GridModel;
using tv::test::BidSpec;

namespace {

using tv::test::OpenedBid;

BidSpec PricedSample() {
    tv::test::SampleOptions options;
    options.mode = tv::test::PriceMode::Priced;
    return tv::test::SampleBid(options);
}

struct SaveDialogStub : tv::test::DialogCapture {
    explicit SaveDialogStub(const QString& path) { AlwaysAnswer(path); }
    QStringList Proposed() const {
        QStringList names;
        for (const tv::shell::FileRequest& r : asked) names << r.fileName;
        return names;
    }
};

// What the list showed each time the check ran it: its grid rows below the heading, and which
// cells were drawn bold red.
struct ListRuns {
    struct Seen {
        QWidget* owner = nullptr;
        std::vector<QStringList> rows;
        std::set<std::pair<int, int>> red;  // (col, row)
    };
    std::vector<Seen> runs;
    std::function<void(Tfrm_SijJuk&)> during;  // runs while the list is up
    tv::test::DialogCapture capture;

    ListRuns() {
        capture.OnModal<Tfrm_SijJuk>([this](Tfrm_SijJuk& list) {
            list.show();
            EXPECT_EQ(frm_SijJuk, &list);
            const GridModel& g = list.advcg_BidDetail->grid();
            Seen seen;
            seen.owner = list.parentWidget();
            for (int r = 1; r < g.rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < g.columnCount(); ++c) {
                    cells << g.cell(c, r);
                    const tv::grid::CellStyle s = g.cellStyle(c, r);
                    if (s.bold && s.fontColor == QColor(Qt::red)) seen.red.insert({c, r});
                }
                seen.rows.push_back(cells);
            }
            runs.push_back(std::move(seen));
            if (during) during(list);
            list.close();
            return list.result();
        });
    }
};

int RowOf(const ListRuns::Seen& seen, const QString& name, const QString& part = {}) {
    for (size_t i = 0; i < seen.rows.size(); ++i)
        if (seen.rows[i][3] == name && (part.isEmpty() || seen.rows[i][0] == part)) return int(i) + 1;
    return -1;
}

class SijJukTest : public ::testing::Test {
protected:
    tv::test::MessageCapture boxes;
    QWidget mainWindow;
    QTemporaryDir out;
    void SetUp() override { mainWindow.show(); }
};

}  // namespace

// The priced sample: exactly the nine rows below 0.997 × standard, in part and code order;
// 차도 경계석 설치 (9,970 against 10,000) sits on the threshold and stays out.
TEST_F(SijJukTest, SampleCheckListsTheNineRowsBelowTheThreshold) {
    OpenedBid bid(PricedSample());
    ListRuns lists;
    EXPECT_EQ(RunPerfPriceCheck(&mainWindow, bid.open.get(), true), PerfCheckResult::RowsFound);
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(frm_SijJuk, nullptr);
    ASSERT_EQ(lists.runs.size(), 1u);
    const ListRuns::Seen& seen = lists.runs[0];
    EXPECT_EQ(seen.owner, &mainWindow);
    ASSERT_EQ(seen.rows.size(), 9u);

    // Name and size of each row.
    std::multiset<QString> names;
    for (const QStringList& row : seen.rows) names.insert(row[3] + QLatin1Char('|') + row[4]);
    EXPECT_EQ(names, (std::multiset<QString>{"콘크리트 타설|펌프카, 철근", "콘크리트 타설|펌프카, 철근",
                                             "콘크리트 타설|펌프카, 철근", "거푸집 합판 3회|기초",
                                             "거푸집 합판 3회|기초", "우레탄 도막방수|노출형 3MM", "배수관 부설|D450",
                                             "덕트 제작설치|아연도강판 0.5T", "보도 경계석 설치|화강석 150x150x1000"}));
    // Parts in code order, codes ascending within each.
    for (size_t i = 1; i < seen.rows.size(); ++i) {
        if (seen.rows[i][0] == seen.rows[i - 1][0]) {
            EXPECT_LT(ToFloat(seen.rows[i - 1][1]), ToFloat(seen.rows[i][1])) << i;
        }
    }

    // 보도 경계석 설치: labour 8,623 against 8,650 × 0.997 = 8,624.05, in bold red; the other
    // prices of the row pass and keep the grid's colours.
    const int r = RowOf(seen, QStringLiteral("보도 경계석 설치"));
    ASSERT_GT(r, 0);
    const QStringList& row = seen.rows[size_t(r - 1)];
    EXPECT_EQ(row[9], QStringLiteral("8,623"));
    EXPECT_EQ(row[10], QStringLiteral("8,624.05"));
    EXPECT_FALSE(row[2].isEmpty());
    EXPECT_TRUE(seen.red.count({9, r}));
    EXPECT_FALSE(seen.red.count({7, r}));
    EXPECT_FALSE(seen.red.count({11, r}));
    // Every listed row has at least one red price, and only price columns are ever red.
    for (int i = 1; i <= int(seen.rows.size()); ++i) {
        EXPECT_TRUE(seen.red.count({7, i}) || seen.red.count({9, i}) || seen.red.count({11, i})) << i;
    }
    for (const auto& [c, rr] : seen.red) EXPECT_TRUE(c == 7 || c == 9 || c == 11) << c;
}

// The threshold compared exactly, on each of the three prices (0.1994 against 0.2 × 0.997 would
// fail with a floating product); no code, an empty code or a
// missing price never fails.
TEST_F(SijJukTest, ThresholdIsExactAndCodesAndPricesMustBePresent) {
    BidSpec spec;
    spec.FileVer("6.5").Mode(tv::test::PriceMode::Priced).Part(1, "A", "건축공사").Rows(R"(
        G0 공종 | | 식 | 1
          S0 재료 경계 | | m | 1 | 9970 0 0 | acode=A1 | std=10000 0 0
          S0 재료 미달 | | m | 1 | 9969 0 0 | acode=A1 | std=10000 0 0
          S0 노무 경계 | | m | 1 | 0 9970 0 | acode=A1 | std=0 10000 0
          S0 노무 미달 | | m | 1 | 0 9969.9999 0 | acode=A1 | std=0 10000 0
          S0 경비 미달 | | m | 1 | 0 0 0.1 | acode=A1 | std=0 0 0.2
          S0 소수 경계 | | m | 1 | 0 0 0.1994 | acode=A1 | std=0 0 0.2
          S0 코드 없음 | | m | 1 | 1 1 1 | std=10000 10000 10000
          S0 빈 코드 | | m | 1 | 1 1 1 | acode= | std=10000 10000 10000
          S0 가격 없음 | | m | 1 | | acode=A1 | std=10000 10000 10000
    )");
    OpenedBid bid(spec);
    ListRuns lists;
    EXPECT_EQ(RunPerfPriceCheck(&mainWindow, bid.open.get(), false), PerfCheckResult::RowsFound);
    ASSERT_EQ(lists.runs.size(), 1u);
    QStringList names;
    for (const QStringList& row : lists.runs[0].rows) names << row[3];
    EXPECT_EQ(names, (QStringList{"재료 미달", "노무 미달", "경비 미달"}));
    const auto& seen = lists.runs[0];
    EXPECT_EQ(seen.rows[0][8], QStringLiteral("9,970"));
    EXPECT_EQ(seen.rows[1][9], QStringLiteral("9,969.9999"));
    EXPECT_EQ(seen.rows[2][12], QStringLiteral("0.1994"));
    EXPECT_TRUE(seen.red.count({7, 1}));
    EXPECT_TRUE(seen.red.count({9, 2}));
    EXPECT_TRUE(seen.red.count({11, 3}));
    // A zero price equal to its zero threshold is not red.
    EXPECT_FALSE(seen.red.count({9, 1}));
    EXPECT_FALSE(seen.red.count({11, 1}));
}

// Messages only when asked for: no failing row, and a check that cannot run.
TEST_F(SijJukTest, MessagesOnlyWhenAsked) {
    BidSpec spec;
    spec.FileVer("6.5").Part(1, "A", "건축공사").Rows(R"(
        S0 거푸집 | | m2 | 1 | 10000 0 0 | acode=A1 | std=10000 0 0
    )");
    OpenedBid bid(spec);
    ListRuns lists;
    EXPECT_EQ(RunPerfPriceCheck(&mainWindow, bid.open.get(), false), PerfCheckResult::NoRows);
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(RunPerfPriceCheck(&mainWindow, bid.open.get(), true), PerfCheckResult::NoRows);
    EXPECT_EQ(boxes.Texts(), QStringList{kPerfCheckNoRows});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Information);

    // A bid without the standard-price columns: the statement fails.
    bid.dm.ADOQry_Aux1.SetSQL(QStringLiteral("ALTER TABLE Bid_Detail DROP COLUMN BD_MSPRICE"));
    bid.dm.ADOQry_Aux1.ExecSQL();
    boxes.shown.clear();
    EXPECT_EQ(RunPerfPriceCheck(&mainWindow, bid.open.get(), false), PerfCheckResult::QueryFailed);
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(RunPerfPriceCheck(&mainWindow, bid.open.get(), true), PerfCheckResult::QueryFailed);
    EXPECT_EQ(boxes.Texts(), QStringList{kPerfCheckCannotRun});
    EXPECT_TRUE(lists.runs.empty());
}

// The real modal run: the list shows over its owner and its close button ends the check.
TEST_F(SijJukTest, ModalListClosesWithItsButton) {
    OpenedBid bid(tv::test::MiniBid());
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* list = qobject_cast<Tfrm_SijJuk*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        seen = true;
        EXPECT_EQ(list->windowTitle(), QStringLiteral("실적단가 3/1000 초과 항목"));
        EXPECT_EQ(list->size(), QSize(954, 599));
        EXPECT_EQ(list->advcg_BidDetail->grid().rowCount(), 2);
        EXPECT_EQ(list->advcg_BidDetail->grid().cell(QStringLiteral("BD_Name"), 1), QStringLiteral("거푸집"));
        EXPECT_FALSE(list->advcg_BidDetail->grid().canEdit(7, 1));
        QTest::mouseClick(list->btn_Close, Qt::LeftButton);
    });
    EXPECT_EQ(RunPerfPriceCheck(&mainWindow, bid.open.get(), true), PerfCheckResult::RowsFound);
    EXPECT_TRUE(seen);
    EXPECT_EQ(frm_SijJuk, nullptr);
}

// Return (its default button) and Esc end the list while the grid has the focus.
TEST_F(SijJukTest, ReturnAndEscCloseTheList) {
    OpenedBid bid(tv::test::MiniBid());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<Tfrm_SijJuk*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->btn_Close->isDefault());
            list->advcg_BidDetail->setFocus();
            QTest::keyClick(list->advcg_BidDetail, key);
            closed = !list->isVisible();
            if (!closed) list->close();
        });
        EXPECT_EQ(RunPerfPriceCheck(&mainWindow, bid.open.get(), true), PerfCheckResult::RowsFound);
        EXPECT_TRUE(closed);
    }
}

// The list's export: one sheet, every cell as the grid shows it, read back by our reader and
// by openpyxl.
TEST_F(SijJukTest, ListExportWritesTheGridAsText) {
    OpenedBid bid(PricedSample());
    const QString path = out.filePath(QStringLiteral("check.xlsx"));
    SaveDialogStub dialog(path);
    ListRuns lists;
    lists.during = [](Tfrm_SijJuk& list) { QTest::mouseClick(list.suiButton1, Qt::LeftButton); };
    RunPerfPriceCheck(&mainWindow, bid.open.get(), true);
    EXPECT_EQ(dialog.Proposed(), QStringList{QString()});
    EXPECT_EQ(boxes.Texts(), QStringList());
    ASSERT_EQ(lists.runs.size(), 1u);
    const auto& rows = lists.runs[0].rows;

    tv::workbook::Reader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.RowCount(), 10);
    const QStringList headings{
        "부문명칭",         "상세코드",   "실적공사비코드",   "명칭",     "규격",          "단위", "수량", "재료비단가",
        "재료비단가(기준)", "노무비단가", "노무비단가(기준)", "경비단가", "경비단가(기준)"};
    for (int c = 0; c < 13; ++c) EXPECT_EQ(reader.Text(0, c), headings[c]);
    for (int r = 1; r <= 9; ++r)
        for (int c = 0; c < 13; ++c) {
            EXPECT_EQ(reader.Text(r, c), rows[size_t(r - 1)][c]) << r << "," << c;
            if (!rows[size_t(r - 1)][c].isEmpty()) {
                EXPECT_EQ(reader.Type(r, c), tv::workbook::CellType::Text);
            }
        }

    const QJsonObject book = DumpListWorkbook(path);
    ASSERT_EQ(book["sheets"].toArray().size(), 1);
    const QJsonObject sheet = book["Sheet1"].toObject();
    const QJsonObject cells = sheet["cells"].toObject();
    EXPECT_EQ(cells["B1"].toObject()["bold"].toBool(), true);
    EXPECT_EQ(cells["A2"].toObject()["h"].toString(), QStringLiteral("center"));
    EXPECT_EQ(cells["H2"].toObject()["h"].toString(), QStringLiteral("right"));
    EXPECT_EQ(cells["D2"].toObject()["type"].toString(), QStringLiteral("s"));
    EXPECT_NEAR(sheet["widths"].toObject()["D"].toDouble(), 26.0, 1.0);  // 6656 / 256
}

// The main-materials workbook: "주요자재" rows with their price on the first sheet, "일반자재"
// rows without it on the second; only class S rows count.
TEST_F(SijJukTest, MainMaterialsExportWritesTwoSheets) {
    BidSpec spec = tv::test::MiniBid();
    spec.Part(3, "C", "설비/전기").Rows(R"(
        G0 배관 | | 식 | 1 | | memo=주요자재
          S0 강관 | 50A | m | 12.5 | 100 20 0 | memo=일반자재 | tstd=130
          S0 밸브 | 50A | 개 | 2 | 900 0 0 | memo=주요자재 | tstd=905.25
    )");
    spec.info.bidName = QStringLiteral("시험/공사");
    OpenedBid bid(spec);
    const QString path = out.filePath(QStringLiteral("jajae.xlsx"));
    SaveDialogStub dialog(path);
    EXPECT_EQ(ExportMainMaterials(&mainWindow, bid.open.get()), ListExportResult::Saved);
    EXPECT_EQ(dialog.Proposed(), QStringList{QStringLiteral("시험_공사(주요자재및기타일반자재).xlsx")});
    EXPECT_EQ(boxes.Texts(), QStringList());

    tv::workbook::Reader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.Text(0, 0), QStringLiteral("※ 주요자재"));
    EXPECT_EQ(reader.Text(1, 6), QStringLiteral("단가"));
    EXPECT_EQ(reader.Text(2, 2), QStringLiteral("거푸집"));
    EXPECT_EQ(reader.Text(3, 2), QStringLiteral("밸브"));
    EXPECT_EQ(reader.RowCount(), 4);
    EXPECT_EQ(reader.Number(3, 5), 2.0);
    EXPECT_EQ(reader.Number(3, 6), 905.25);

    const QJsonObject book = DumpListWorkbook(path);
    EXPECT_EQ(book["sheets"].toArray(), (QJsonArray{"Sheet1", "Sheet2"}));
    const QJsonObject first = book["Sheet1"].toObject()["cells"].toObject();
    EXPECT_EQ(first["A2"].toObject()["value"].toString(), QStringLiteral("부분명칭"));
    EXPECT_EQ(first["B4"].toObject()["value"].toString(), QStringLiteral("300"));
    EXPECT_EQ(first["B4"].toObject()["type"].toString(), QStringLiteral("s"));
    EXPECT_EQ(first["F4"].toObject()["type"].toString(), QStringLiteral("n"));
    const QJsonObject second = book["Sheet2"].toObject()["cells"].toObject();
    EXPECT_EQ(second["A1"].toObject()["value"].toString(), QStringLiteral("※ 기타 일반자재"));
    EXPECT_EQ(second["F2"].toObject()["value"].toString(), QStringLiteral("수량"));
    EXPECT_FALSE(second.contains("G2"));
    EXPECT_EQ(second["C3"].toObject()["value"].toString(), QStringLiteral("강관"));
    EXPECT_EQ(second["F3"].toObject()["value"].toDouble(), 12.5);
    EXPECT_FALSE(second.contains("A4"));
}

// Without "주요자재" rows the first sheet still has its title and headings; cancelling writes
// nothing.
TEST_F(SijJukTest, MainMaterialsWithoutRowsAndCancelled) {
    BidSpec spec;
    spec.FileVer("6.5").Part(1, "A", "건축공사").Rows(R"(
        S0 거푸집 | | m2 | 1 | 100 0 0
    )");
    OpenedBid bid(spec);
    {
        SaveDialogStub cancel{QString()};
        EXPECT_EQ(ExportMainMaterials(&mainWindow, bid.open.get()), ListExportResult::Cancelled);
    }
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    const QString path = out.filePath(QStringLiteral("empty.xlsx"));
    SaveDialogStub dialog(path);
    EXPECT_EQ(ExportMainMaterials(&mainWindow, bid.open.get()), ListExportResult::Saved);
    tv::workbook::Reader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.RowCount(), 2);
    EXPECT_EQ(reader.Text(0, 0), QStringLiteral("※ 주요자재"));
    EXPECT_EQ(reader.Text(1, 0), QStringLiteral("부분명칭"));
}
