// Merge of prices from an older bid file: the rules on plain rows, and the window driven as a
// user drives it on two built bids.
#include "DialogCapture.h"
#include "MessageCapture.h"
#include "bill/u_frm_MergeBid.h"
#include "data/BidInfo.h"
#include "data/bill/BillMerge.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "support/BidBuilder.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <array>

using tv::bill::MergeGeneration;
using tv::bill::MergeRow;

namespace {

using Stored = std::array<double, 8>;

// ---- rules on plain rows -----------------------------------------------------------------------

MergeRow Row(const QString& cls, const QString& name, double qty, const QString& kind = QStringLiteral("0"),
             const QString& acode = {}, int level = 1) {
    MergeRow r;
    r.cls = cls;
    r.kind = kind;
    r.acode = acode;
    r.name = name;
    r.level = level;
    r.size = QStringLiteral("규격");
    r.unit = QStringLiteral("m2");
    r.qty = qty;
    return r;
}

TEST(MergeRules, MatchingByGeneration) {
    struct Case {
        const char* what;
        MergeRow open;
        bool old, ver5, ver6;
    };
    const QString n = QStringLiteral("거푸집");
    const Case cases[] = {
        {"same row", Row("S", n, 3), true, true, true},
        {"other level", Row("S", n, 3, "0", {}, 3), true, true, true},
        {"letter case", Row("S", QStringLiteral("Form"), 3), false, false, false},
        {"other quantity", Row("S", n, 3.5), false, false, false},
        {"kind 4", Row("S", n, 3, "4"), true, false, false},
        {"kind 7", Row("S", n, 3, "7"), true, false, false},
        {"kind 5", Row("S", n, 3, "5"), true, true, true},
        {"performance code", Row("S", n, 3, "0", "A01"), true, false, true},
        {"group row", Row("G", n, 3), false, false, false},
    };
    for (const Case& c : cases) {
        MergeRow older = c.open.name == u"Form" ? Row("S", QStringLiteral("FORM"), 3) : Row("S", n, 3);
        for (auto [g, want] : {std::pair{MergeGeneration::Old, c.old}, std::pair{MergeGeneration::Ver5, c.ver5},
                               std::pair{MergeGeneration::Ver6, c.ver6}}) {
            const auto m = tv::bill::MatchOldBidRows({c.open}, {older}, g);
            EXPECT_EQ(!m[0].empty(), want) << c.what << " generation " << g.className.toStdString();
        }
    }
}

TEST(MergeRules, SeveralMatchesAndOnlyTickedItemRowsCopied) {
    const QString n = QStringLiteral("거푸집");
    std::vector<MergeRow> open = {Row("G", QStringLiteral("공종"), 1), Row("S", n, 3, "0", {}, 2),
                                  Row("S", QStringLiteral("비계"), 3), Row("S", n, 3, "0", {}, 2), Row("S", n, 3)};
    std::vector<MergeRow> old = {Row("S", n, 3), Row("G", n, 3), Row("S", QStringLiteral("없음"), 3),
                                 Row("S", QStringLiteral("비계"), 3)};
    old[0].values = {1000.5, 200, 0, 1200.5, 3001, 600, 0, 3601};
    old[1].values = {9, 9, 9, 9, 9, 9, 9, 9};
    old[3].values = {7, 7, 7, 7, 7, 7, 7, 7};
    const auto m = tv::bill::MatchOldBidRows(open, old, MergeGeneration::Ver6);
    EXPECT_EQ(tv::bill::ExistRowIndexText(m[0]), QStringLiteral("2,4,5"));
    EXPECT_TRUE(m[1].empty());
    EXPECT_TRUE(m[2].empty());
    // The user unticked the last one: rows 0 and 3 of the open grid stay as they were.
    EXPECT_EQ(tv::bill::ApplyMergePrices(open, old, m, {true, true, true, false}), 1);
    for (size_t c : {1u, 3u, 4u}) {
        EXPECT_TRUE(open[c].changed);
        EXPECT_EQ(open[c].values, old[0].values);
    }
    EXPECT_FALSE(open[0].changed);
    EXPECT_FALSE(open[2].changed);
    EXPECT_EQ(tv::bill::ApplyMergePrices(open, old, m, {false, false, false, false}), 0);
    EXPECT_EQ(tv::bill::MergeCountMessage(0), QStringLiteral("바뀐갯수 : 0"));
}

TEST(MergeRules, DisplayAndBackupNames) {
    MergeRow r = Row("S", QStringLiteral("거푸집"), 2.5, "0", {}, 3);
    r.values = {1234.56, 0, 0, 1234.56, 3086, 0, 0, 3086};
    EXPECT_EQ(r.NameText(), QStringLiteral("    거푸집"));
    EXPECT_EQ(r.QtyText(), QStringLiteral("2.5"));
    EXPECT_EQ(r.ValueText(3, MergeGeneration::Ver5), QStringLiteral("1,234.56"));
    EXPECT_EQ(r.ValueText(3, MergeGeneration::Ver6), QStringLiteral("1,234.6"));
    EXPECT_EQ(r.ValueText(4, MergeGeneration::Ver6), QStringLiteral("3,086"));
    r.cls = QStringLiteral("G");
    EXPECT_EQ(r.QtyText(), QStringLiteral("1"));
    EXPECT_EQ(r.ValueText(0, MergeGeneration::Old), QString());
    EXPECT_EQ(tv::bill::MergeSource::BackupPathOf(QStringLiteral("/w"), QStringLiteral("/x/a.b.bid")),
              QStringLiteral("/w/a_backup.bid"));
    EXPECT_EQ(tv::bill::MergeGenerationOf(4.5), MergeGeneration::Old);
    EXPECT_EQ(tv::bill::MergeGenerationOf(5), MergeGeneration::Ver5);
    EXPECT_EQ(tv::bill::MergeGenerationOf(5.5), MergeGeneration::Ver6);
}

// ---- two built bids ----------------------------------------------------------------------------

// The older bid, priced; the new one as issued, with one row inserted ahead of the same rows
// and a quantity that changed.
tv::test::BidSpec OlderBid() {
    tv::test::BidSpec s;
    s.FileVer(QStringLiteral("6.5"))
        .Mode(tv::test::PriceMode::Priced)
        .Part(1, QStringLiteral("A"), QStringLiteral("건축공사"));
    s.Rows(QStringLiteral(R"(
        G0 공종1     |           | 식 | 1
          S0 거푸집   | 합판 3회  | m2 | 3  | 1000.5 200 0
          S0 철근     | D13       | 톤 | 2  | 500000 100000 0
          S0 콘크리트 | 25-24-150 | m3 | 10 | 60000 20000 1000
    )"));
    return s;
}

tv::test::BidSpec NewBid() {
    tv::test::BidSpec s;
    s.FileVer(QStringLiteral("6.5"))
        .Mode(tv::test::PriceMode::AsIssued)
        .Part(1, QStringLiteral("A"), QStringLiteral("건축공사"));
    s.Rows(QStringLiteral(R"(
        G0 공종1     |           | 식 | 1
          S0 비계     | 강관      | m2 | 5
          S0 거푸집   | 합판 3회  | m2 | 3
          S0 철근     | D13       | 톤 | 2
          S0 콘크리트 | 25-24-150 | m3 | 12
    )"));
    return s;
}

QByteArray FileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct MergeFixture : ::testing::Test {
    tv::test::OpenedBid bid{NewBid()};
    QTemporaryDir& dir = bid.dir;
    Tdm_Main& dm = bid.dm;
    QString oldFile;
    tv::test::DialogCapture dialogs;  // the open dialog of "불러오기"

    void SetUp() override {
        QDir().mkpath(dir.filePath(QStringLiteral("older")));
        oldFile = dir.filePath(QStringLiteral("older/현장.2025.bid"));
        OlderBid().WriteBid(oldFile);
    }

    Stored Values(const QString& name) {
        tv::db::Query q(dm.ADOConn);
        q.SetSQL(
            QStringLiteral("SELECT BD_MPrice, BD_LPrice, BD_EPrice, BD_TPrice, BD_MCost, BD_LCost, BD_ECost, "
                           "BD_TCost FROM Bid_Detail WHERE BD_Name = :p_Name"));
        q.SetParam(QStringLiteral("p_Name"), name);
        q.Open();
        Stored s{};
        EXPECT_EQ(q.RecordCount(), 1) << name.toStdString();
        if (q.RecordCount() == 1)
            for (int k = 0; k < 8; ++k) s[size_t(k)] = q.FieldByIndex(k).AsFloat();
        return s;
    }
    QString MergeTemp() const { return GetWindowsDir() + QStringLiteral("/MergeTemp"); }
    QString Backup() const { return GetWindowsDir() + QStringLiteral("/현장_backup.bid"); }
};

int RowOf(tv::grid::GridModel& g, const QString& name) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(QStringLiteral("BD_Name"), r).trimmed() == name) return r;
    return -1;
}

TEST_F(MergeFixture, PricesOfMatchedRowsReachTheOpenBid) {
    tv::test::MessageCapture boxes;
    const QByteArray before = FileHash(oldFile);
    dialogs.AlwaysAnswer(oldFile);
    Tfrm_MergeBid w(nullptr, *bid, tv::bill::MergeGeneration::Ver6);
    w.show();

    ASSERT_TRUE(w.Source().IsOpen());
    EXPECT_TRUE(QFile::exists(Backup()));
    auto& older = w.advcg_BidDetail2->grid();
    const int check = older.columnIndex(QStringLiteral("qz_Check"));
    const int form = RowOf(older, QStringLiteral("거푸집")), bars = RowOf(older, QStringLiteral("철근")),
              concrete = RowOf(older, QStringLiteral("콘크리트")), group = RowOf(older, QStringLiteral("공종1"));
    EXPECT_TRUE(older.isChecked(check, form));
    EXPECT_EQ(older.cell(QStringLiteral("qz_ExistRowIndex"), form), QStringLiteral("3"));  // shifted by 비계
    EXPECT_EQ(older.cell(QStringLiteral("qz_ExistRowIndex"), bars), QStringLiteral("4"));
    EXPECT_FALSE(older.hasCheckBox(check, concrete));  // quantity changed
    EXPECT_FALSE(older.hasCheckBox(check, group));
    EXPECT_FALSE(w.sbtn_Save->isEnabled());

    QTest::mouseClick(w.sbtn_UpdatePrice, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("바뀐갯수 : 2")});
    EXPECT_EQ(w.advcg_BidDetail1->grid().cell(QStringLiteral("BD_TCost"), 3), QStringLiteral("3,601"));
    ASSERT_TRUE(w.sbtn_Save->isEnabled());
    QTest::mouseClick(w.sbtn_Save, Qt::LeftButton);

    const tv::test::BuiltBid o = OlderBid().Build();
    auto storedOf = [](const tv::test::DetailRecord* r) {
        return Stored{*r->mPrice, *r->lPrice, *r->ePrice, *r->tPrice, *r->mCost, *r->lCost, *r->eCost, *r->tCost};
    };
    EXPECT_EQ(Values(QStringLiteral("거푸집")), storedOf(o.Find(QStringLiteral("거푸집"))));
    EXPECT_EQ(Values(QStringLiteral("철근")), storedOf(o.Find(QStringLiteral("철근"))));
    EXPECT_EQ(Values(QStringLiteral("비계")), Stored{});  // no counterpart: untouched
    EXPECT_EQ(Values(QStringLiteral("콘크리트")), Stored{});

    QTest::mouseClick(w.sbtn_Close, Qt::LeftButton);
    EXPECT_EQ(w.result(), 8);
    EXPECT_EQ(boxes.Texts().size(), 1) << boxes.Texts().join(u'|').toStdString();
    // The closing recalculation rolled the copied amounts up into the group.
    EXPECT_DOUBLE_EQ(Values(QStringLiteral("공종1"))[7], 3601 + 1200000);
    EXPECT_EQ(FileHash(oldFile), before);
    EXPECT_FALSE(QFile::exists(Backup()));
    EXPECT_FALSE(QFileInfo::exists(MergeTemp()));
}

// Prices each in range whose group would leave the range of amounts: the save writes nothing and
// says which row, and the copied prices stay on screen.
TEST_F(MergeFixture, SaveWhoseSumsLeaveTheRangeWritesNothing) {
    tv::test::BidSpec older;
    older.FileVer(QStringLiteral("6.5"))
        .Mode(tv::test::PriceMode::Priced)
        .Part(1, QStringLiteral("A"), QStringLiteral("건축공사"));
    older.Rows(QStringLiteral(R"(
        G0 공종1     |           | 식 | 1
          S0 거푸집   | 합판 3회  | m2 | 3  | 150000000000000 0 0
          S0 철근     | D13       | 톤 | 2  | 250000000000000 0 0
    )"));
    QFile::remove(oldFile);
    older.WriteBid(oldFile);
    tv::test::MessageCapture boxes;
    dialogs.AlwaysAnswer(oldFile);
    Tfrm_MergeBid w(nullptr, *bid, tv::bill::MergeGeneration::Ver6);
    w.show();
    QTest::mouseClick(w.sbtn_UpdatePrice, Qt::LeftButton);
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("바뀐갯수 : 2")});
    QTest::mouseClick(w.sbtn_Save, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 2u);
    const QString text = boxes.shown[1].text;
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("가져온 단가로 계산하면 범위를 벗어나는 금액이 생기므로 아무것도 저장하지 않았습니다.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("「공종1」"))) << text.toStdString();
    EXPECT_EQ(Values(QStringLiteral("거푸집")), Stored{});
    EXPECT_EQ(Values(QStringLiteral("철근")), Stored{});
    EXPECT_EQ(w.advcg_BidDetail1->grid().cell(QStringLiteral("BD_TCost"), 3), QStringLiteral("450,000,000,000,000"));
    QTest::mouseClick(w.sbtn_Close, Qt::LeftButton);
    EXPECT_EQ(boxes.shown.size(), 2u) << boxes.Texts().join(u'|').toStdString();
}

TEST_F(MergeFixture, DamagedOlderFileGivesMB01AndChangesNothing) {
    for (const QByteArray& bytes : {QByteArray("PK\x03\x04 damaged", 13), QByteArray()}) {
        QFile f(oldFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const QByteArray before = FileHash(oldFile);
        const Stored formBefore = Values(QStringLiteral("거푸집"));

        tv::test::MessageCapture boxes;
        dialogs.AlwaysAnswer(oldFile);
        Tfrm_MergeBid w(nullptr, *bid, tv::bill::MergeGeneration::Ver6);
        w.Source().Pause = [](int) {};
        w.show();

        EXPECT_EQ(boxes.Texts(),
                  QStringList{QStringLiteral("Error : Bid File을 여는도중 오류가 발생하였습니다.\n오류코드 : MB-01")});
        EXPECT_EQ(boxes.shown.at(0).kind, tv::shell::MsgKind::Error);
        EXPECT_FALSE(w.Source().IsOpen());
        EXPECT_FALSE(QFile::exists(Backup()));
        EXPECT_FALSE(QFileInfo::exists(MergeTemp()));
        QTest::mouseClick(w.sbtn_UpdatePrice, Qt::LeftButton);
        QTest::mouseClick(w.sbtn_Save, Qt::LeftButton);
        EXPECT_EQ(boxes.Texts().last(), QStringLiteral("바뀐갯수 : 0"));
        EXPECT_EQ(Values(QStringLiteral("거푸집")), formBefore);
        w.done(0);
        EXPECT_EQ(FileHash(oldFile), before);
    }
}

TEST_F(MergeFixture, SecondChoiceKeepsTheFirstBackupOnly) {
    tv::test::MessageCapture boxes;
    const QString second = dir.filePath(QStringLiteral("older/두번째.bid"));
    OlderBid().WriteBid(second);
    dialogs.AnswerFile(oldFile);
    dialogs.AnswerFile(second);
    dialogs.AlwaysAnswer({});
    Tfrm_MergeBid w(nullptr, *bid, tv::bill::MergeGeneration::Ver6);
    w.show();
    QTest::mouseClick(w.sbtn_OpenOldBid, Qt::LeftButton);
    w.done(0);
    EXPECT_TRUE(QFile::exists(Backup()));
    EXPECT_FALSE(QFile::exists(GetWindowsDir() + QStringLiteral("/두번째_backup.bid")));
    QFile::remove(Backup());
}

TEST_F(MergeFixture, SaveIsAllOrNothing) {
    tv::db::Query q(dm.ADOConn);
    auto rows = tv::bill::LoadMergeDetails(q, QStringLiteral("1"), MergeGeneration::Ver6);
    ASSERT_EQ(rows.size(), 5u);
    rows[2].values = {1, 2, 3, 6, 3, 6, 9, 18};
    rows[2].changed = true;
    rows[3].detailCd = QStringLiteral("99999");  // gone meanwhile
    rows[3].changed = true;
    EXPECT_THROW(tv::bill::SaveMergedRows(dm.ADOConn, rows), tv::db::DbError);
    EXPECT_EQ(Values(QStringLiteral("거푸집")), Stored{});
    EXPECT_FALSE(dm.ADOConn.InTransaction());
}

}  // namespace
