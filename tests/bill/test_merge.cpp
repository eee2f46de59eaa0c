// Merge of prices from an older bid file: the rules on plain rows, and the window driven as a
// user drives it on two built bids.
#include "DialogCapture.h"
#include "MessageCapture.h"
#include "bill/u_frm_MergeBid.h"
#include "data/BidDetailStore.h"
#include "data/BidInfo.h"
#include "data/BidPasswords.h"
#include "data/ErrorText.h"
#include "data/RowChecks.h"
#include "data/SchemaCheck.h"
#include "data/bill/BillMerge.h"
#include "data/bill/BillRollUp.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "platform/archive/PasswordZip.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "support/BidBuilder.h"
#include "support/HeldDatabase.h"
#include "support/OpenedBid.h"
#include "support/WrongPassword.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <deque>
#include <functional>
#include <random>

using tv::bill::MergeGeneration;
using tv::bill::MergeRow;

namespace {

using Stored = std::array<double, 8>;

// ---- rules on plain rows -----------------------------------------------------------------------

MergeRow Row(const QString& cls, const QString& name, double qty, const QString& kind = QStringLiteral("0"),
             const QString& acode = {}, int level = 1) {
    // Fills only the fields the matching compares. Size and unit are the same for every row built
    // here, so two rows from Row can differ only in class, kind, code, name, level and quantity;
    // values stay at their defaults.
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

// Each case pits one open row against a single older item row, 거푸집 with quantity 3 (FORM for the
// letter-case case), under each of the three generations. A non-empty match list for that older
// row means the open row would take its prices.
TEST(MergeRules, MatchingByGeneration) {
    struct Case {
        const char* what;
        MergeRow open;
        // Whether the open row is expected to match under MergeGeneration::Old, Ver5 and Ver6 in
        // turn.
        bool old, ver5, ver6;
    };
    const QString n = QStringLiteral("거푸집");
    // By the table, level never matters. Names compare with their case, the quantity must be the
    // same, and group rows never match. Kinds 4 and 7 match only under Old, kind 5 matches under
    // all three, and a performance code blocks the match under Ver5 alone.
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
        // For the letter-case case the older row is FORM, so the two names differ in case only;
        // every other case meets the same older 거푸집.
        MergeRow older = c.open.name == u"Form" ? Row("S", QStringLiteral("FORM"), 3) : Row("S", n, 3);
        // Each pair binds a generation to the expectation for it, so one case runs three times
        // with its own answer.
        for (auto [g, want] : {std::pair{MergeGeneration::Old, c.old}, std::pair{MergeGeneration::Ver5, c.ver5},
                               std::pair{MergeGeneration::Ver6, c.ver6}}) {
            // MatchOldBidRows answers one list per older row; with a single older row, m[0] holds
            // the open rows it matched.
            const auto m = tv::bill::MatchOldBidRows({c.open}, {older}, g);
            EXPECT_EQ(!m[0].empty(), want) << c.what << " generation " << g.className.toStdString();
        }
    }
}

// The matches are those of comparing every older item row with every open row, for random
// parts with repeated names, blanks around texts, levels, kinds, codes and classes in either case.
TEST(MergeRules, MatchingEqualsTheRowByRowComparison) {
    // A fixed seed draws the same parts on every run, so a failing round can be replayed.
    std::mt19937 random(7);
    // Picks one text at random by taking the draw modulo the list's size. A repeated entry weighs
    // more: "S" comes three times in five, so most rows are item rows.
    const auto pick = [&random](std::initializer_list<const char*> texts) {
        return QString::fromUtf8(*(texts.begin() + random() % texts.size()));
    };
    // Random rows with quantities 0 to 2.5 in steps of 0.5, an empty kind among the kinds, a
    // blank-only code that trims to nothing, and a lower-case class "s", so trimming and case are
    // both exercised.
    const auto part = [&](int n) {
        std::vector<MergeRow> rows;
        for (int i = 0; i < n; ++i) {
            MergeRow r = Row(pick({"S", "S", "S", "G", "s"}), pick({"거푸집", " 거푸집", "철근 ", "비계"}),
                             double(random() % 3) + (random() % 2 ? 0.5 : 0), pick({"0", "4", "5", "7", ""}),
                             pick({"", "", " ", "A01"}), int(random() % 4) + 1);
            // Size and unit get trailing or leading blanks so that equality after trimming is what
            // decides.
            r.size = pick({"규격", "규격 ", "D13"});
            r.unit = pick({"m2", "m2", " 톤"});
            rows.push_back(r);
        }
        return rows;
    };
    // Twenty rounds of 60 open rows against 40 older rows, under every generation that
    // MergeGenerations lists.
    for (int round = 0; round < 20; ++round) {
        const std::vector<MergeRow> open = part(60), old = part(40);
        for (const MergeGeneration& g : tv::bill::MergeGenerations()) {
            // Built by brute force: for each older row, the indices of the matching open rows in
            // open-row order, which is the order the real function must give.
            std::vector<std::vector<int>> expected(old.size());
            for (size_t r = 0; r < old.size(); ++r)
                for (size_t c = 0; c < open.size() && tv::data::IsItemClass(old[r].cls); ++c) {
                    const MergeRow &o = old[r], &n = open[c];
                    // A match needs an item-class open row with the same trimmed name, size and
                    // unit and the same quantity text, not the same double. A generation that
                    // reads codes rejects an open row of a locked kind, and one whose codes lock
                    // rejects an open row with a non-blank code.
                    if (tv::data::IsItemClass(n.cls) && n.name.trimmed() == o.name.trimmed() &&
                        n.size.trimmed() == o.size.trimmed() && n.unit.trimmed() == o.unit.trimmed() &&
                        n.QtyText() == o.QtyText() && !(g.readsACode && tv::data::IsLockedKind(n.kind)) &&
                        !(g.acodeLocks && !n.acode.trimmed().isEmpty()))
                        expected[r].push_back(int(c));
                }
            // Lists must agree element by element, order included; the round and generation name
            // the failing draw.
            EXPECT_EQ(tv::bill::MatchOldBidRows(open, old, g), expected) << round << ' ' << g.className.toStdString();
        }
    }
}

// One older row that matches three open rows at different levels, a group row, an older row with
// no counterpart, and an older row whose tick is withheld.
TEST(MergeRules, SeveralMatchesAndOnlyTickedItemRowsCopied) {
    const QString n = QStringLiteral("거푸집");
    // Open rows by index: 0 group 공종, 1 거푸집 at level 2, 2 비계, 3 거푸집 at level 2, 4 거푸집 at level 1.
    std::vector<MergeRow> open = {Row("G", QStringLiteral("공종"), 1), Row("S", n, 3, "0", {}, 2),
                                  Row("S", QStringLiteral("비계"), 3), Row("S", n, 3, "0", {}, 2), Row("S", n, 3)};
    // Older rows by index: 0 item 거푸집, 1 group 거푸집, 2 없음 with no counterpart, 3 비계.
    std::vector<MergeRow> old = {Row("S", n, 3), Row("G", n, 3), Row("S", QStringLiteral("없음"), 3),
                                 Row("S", QStringLiteral("비계"), 3)};
    old[0].values = {1000.5, 200, 0, 1200.5, 3001, 600, 0, 3601};
    // The group row and 비계 get recognisable values, so any leak of them into the open rows would
    // show.
    old[1].values = {9, 9, 9, 9, 9, 9, 9, 9};
    old[3].values = {7, 7, 7, 7, 7, 7, 7, 7};
    const auto m = tv::bill::MatchOldBidRows(open, old, MergeGeneration::Ver6);
    // The older 거푸집 matched open rows 1, 3 and 4; the text counts from one, giving "2,4,5".
    EXPECT_EQ(tv::bill::ExistRowIndexText(m[0]), QStringLiteral("2,4,5"));
    // The older group row finds nothing even though an open item has its name, and 없음 has no
    // counterpart at all.
    EXPECT_TRUE(m[1].empty());
    EXPECT_TRUE(m[2].empty());
    // The user unticked the last one: rows 0 and 3 of the open grid stay as they were.
    EXPECT_EQ(tv::bill::ApplyMergePrices(open, old, m, {true, true, true, false}), 1);
    // Each open row matched by the older 거푸집 is marked changed and takes all eight of its values.
    for (size_t c : {1u, 3u, 4u}) {
        EXPECT_TRUE(open[c].changed);
        EXPECT_EQ(open[c].values, old[0].values);
    }
    // The open group row and 비계, whose older row was unticked, keep their values and stay
    // unmarked.
    EXPECT_FALSE(open[0].changed);
    EXPECT_FALSE(open[2].changed);
    // With nothing ticked nothing is copied, and the count message reads the same for zero.
    EXPECT_EQ(tv::bill::ApplyMergePrices(open, old, m, {false, false, false, false}), 0);
    EXPECT_EQ(tv::bill::MergeCountMessage(0), QStringLiteral("바뀐갯수 : 0"));
}

TEST(MergeRules, DisplayAndBackupNames) {
    // A level-3 row with quantity 2.5 and a price with two decimals, to show how names, quantities
    // and values are displayed.
    MergeRow r = Row("S", QStringLiteral("거푸집"), 2.5, "0", {}, 3);
    r.values = {1234.56, 0, 0, 1234.56, 3086, 0, 0, 3086};
    // At level 3 the name shows with four leading blanks.
    EXPECT_EQ(r.NameText(), QStringLiteral("    거푸집"));
    EXPECT_EQ(r.QtyText(), QStringLiteral("2.5"));
    // Column 3, the total unit price, shows two decimals under Ver5 and one under Ver6, where
    // 1234.56 shows as 1,234.6.
    EXPECT_EQ(r.ValueText(3, MergeGeneration::Ver5), QStringLiteral("1,234.56"));
    EXPECT_EQ(r.ValueText(3, MergeGeneration::Ver6), QStringLiteral("1,234.6"));
    // Amounts show as whole numbers with thousands separators: 3086 reads 3,086.
    EXPECT_EQ(r.ValueText(4, MergeGeneration::Ver6), QStringLiteral("3,086"));
    r.cls = QStringLiteral("G");
    // Once the row is a group, its quantity shows as 1 even though the stored quantity is still
    // 2.5.
    EXPECT_EQ(r.QtyText(), QStringLiteral("1"));
    // A group row under Old shows no material price text at all.
    EXPECT_EQ(r.ValueText(0, MergeGeneration::Old), QString());
    // The backup goes into the given directory, named by what comes before the first dot plus
    // _backup.bid: /x/a.b.bid gives /w/a_backup.bid.
    EXPECT_EQ(tv::bill::MergeSource::BackupPathOf(QStringLiteral("/w"), QStringLiteral("/x/a.b.bid")),
              QStringLiteral("/w/a_backup.bid"));
    // File versions: 4.5 maps to Old, 5 to Ver5, 5.5 to Ver6.
    EXPECT_EQ(tv::bill::MergeGenerationOf(4.5), MergeGeneration::Old);
    EXPECT_EQ(tv::bill::MergeGenerationOf(5), MergeGeneration::Ver5);
    EXPECT_EQ(tv::bill::MergeGenerationOf(5.5), MergeGeneration::Ver6);
}

// ---- two built bids ----------------------------------------------------------------------------

// The older bid, priced; the new one as issued, with one row inserted ahead of the same rows
// and a quantity that changed.
tv::test::BidSpec OlderBid() {
    // Format 6.5 and priced. Its 거푸집 and 철근 rows are the ones the new bid can take; 콘크리트 has
    // quantity 10.
    tv::test::BidSpec s;
    s.FileVer(QStringLiteral("6.5"))
        .Mode(tv::test::PriceMode::Priced)
        .Part(1, QStringLiteral("A"), QStringLiteral("건축공사"));
    // The older bid's rows: one group over 거푸집, 철근 and 콘크리트 with split prices.
    s.Rows(QStringLiteral(R"(
        G0 공종1     |           | 식 | 1
          S0 거푸집   | 합판 3회  | m2 | 3  | 1000.5 200 0
          S0 철근     | D13       | 톤 | 2  | 500000 100000 0
          S0 콘크리트 | 25-24-150 | m3 | 10 | 60000 20000 1000
    )"));
    return s;
}

// The same rows as issued, without prices. 비계 is inserted ahead of them, so every later row sits
// one place lower, and 콘크리트 now has quantity 12, so it no longer matches.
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

// SHA-256 of the whole file, or an empty array when it cannot be opened; comparing hashes shows
// that a merge leaves the older file unchanged byte for byte.
QByteArray FileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Each test opens its own new bid in its own temporary directory and writes the older bid file
// next to it.
struct MergeFixture : ::testing::Test {
    tv::test::OpenedBid bid{NewBid()};
    // References into the opened bid. bid is declared first, and members initialise in declaration
    // order, so it exists before these bind to it.
    QTemporaryDir& dir = bid.dir;
    Tdm_Main& dm = bid.dm;
    QString oldFile;
    // Answers the file dialog that the window shows to pick the older bid.
    tv::test::DialogCapture dialogs;  // the open dialog of "불러오기"

    void SetUp() override {
        QDir().mkpath(dir.filePath(QStringLiteral("older")));
        // The file name has two dots, so its backup is named 현장_backup.bid, the name Backup
        // expects.
        oldFile = dir.filePath(QStringLiteral("older/현장.2025.bid"));
        OlderBid().WriteBid(oldFile);
    }

    // The eight stored values of the one Bid_Detail row with this name, read from the open bid. A
    // count other than one fails the test, and the values then stay zero.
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
    // The merge's scratch directory under GetWindowsDir; tests check it is gone once a merge ends
    // or is refused.
    QString MergeTemp() const { return GetWindowsDir() + QStringLiteral("/MergeTemp"); }
    // The older bid's database written anew, `script` run on it; answers its path.
    QString OlderDatabase(const QString& script, bool keyless = false) {
        // Any database from an earlier case is removed first, so each case starts from the older
        // bid as built.
        const QString database = dir.filePath(QStringLiteral("older/old.BID"));
        QFile::remove(database);
        tv::test::BidSpec spec = OlderBid();
        // keyless writes the database without its indexes, so a script can insert rows that repeat
        // a key.
        spec.withIndexes = !keyless;
        spec.WriteDatabase(database);
        tv::db::Connection db;
        db.Open(database);
        // The script runs on the plain database before it is packed, so whatever it changes
        // reaches the merge as part of the older bid.
        db.ExecScript(script);
        return database;
    }
    // The older bid file packed anew from `script`'s database.
    void WriteOlder(const QString& script) {
        QFile::remove(oldFile);
        // Packs the changed database as the single member of the older bid file, under the bid
        // archive password.
        ASSERT_TRUE(tv::archive::WriteSingleMember(oldFile, tv::data::BidArchivePassword(), OlderDatabase(script)));
    }
    // Lies in the shared windows directory, so a backup left behind by one test would be seen by
    // the next.
    QString Backup() const { return GetWindowsDir() + QStringLiteral("/현장_backup.bid"); }
};

// Searches from row 1, so row 0 is never matched; answers -1 when no data row has the trimmed
// name.
int RowOf(tv::grid::GridModel& g, const QString& name) {
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(QStringLiteral("BD_Name"), r).trimmed() == name) return r;
    return -1;
}

// The window driven end to end: the older file opened on show, the matches ticked and marked, the
// prices copied, saved, rolled up on close, and nothing left behind.
TEST_F(MergeFixture, PricesOfMatchedRowsReachTheOpenBid) {
    tv::test::MessageCapture boxes;
    const QByteArray before = FileHash(oldFile);
    // Every file dialog is answered with the older file, so showing the window opens it.
    dialogs.AlwaysAnswer(oldFile);
    Tfrm_MergeBid w(nullptr, *bid, tv::bill::MergeGeneration::Ver6);
    w.show();

    // Opening the older bid also writes the backup.
    ASSERT_TRUE(w.Source().IsOpen());
    EXPECT_TRUE(QFile::exists(Backup()));
    auto& older = w.advcg_BidDetail2->grid();
    const int check = older.columnIndex(QStringLiteral("qz_Check"));
    const int form = RowOf(older, QStringLiteral("거푸집")), bars = RowOf(older, QStringLiteral("철근")),
              concrete = RowOf(older, QStringLiteral("콘크리트")), group = RowOf(older, QStringLiteral("공종1"));
    EXPECT_TRUE(older.isChecked(check, form));
    // In the open grid 공종1 is row 1 and 비계 row 2, so 거푸집 is row 3 and 철근 row 4, where the older
    // bid had them at 2 and 3.
    EXPECT_EQ(older.cell(QStringLiteral("qz_ExistRowIndex"), form), QStringLiteral("3"));  // shifted by 비계
    EXPECT_EQ(older.cell(QStringLiteral("qz_ExistRowIndex"), bars), QStringLiteral("4"));
    // 콘크리트 has quantity 10 in the older bid and 12 in the open one, so it gets no tick box, and
    // neither does the group row.
    EXPECT_FALSE(older.hasCheckBox(check, concrete));  // quantity changed
    EXPECT_FALSE(older.hasCheckBox(check, group));
    // Save stays off until prices have been copied.
    EXPECT_FALSE(w.sbtn_Save->isEnabled());
    // Each value text is its own row's, also where the row before holds the same value.
    const std::vector<tv::bill::MergeRow> oldRows =
        w.Source().LoadDetails(older.cell(QStringLiteral("BP_Cd"), 1), tv::bill::MergeGeneration::Ver6);
    ASSERT_EQ(int(oldRows.size()), older.rowCount() - 1);
    const char* const valueColumns[8] = {"BD_MPrice", "BD_LPrice", "BD_EPrice", "BD_TPrice",
                                         "BD_MCost",  "BD_LCost",  "BD_ECost",  "BD_TCost"};
    // Each of the eight value cells must show its own row's ValueText.
    for (int r = 1; r < older.rowCount(); ++r)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(older.cell(QLatin1String(valueColumns[k]), r),
                      oldRows[size_t(r - 1)].ValueText(k, tv::bill::MergeGeneration::Ver6))
                << r << ' ' << k;
    // 철근 has no expense price, and its expense amount shows as 0, not as an empty cell.
    EXPECT_EQ(older.cell(QStringLiteral("BD_ECost"), bars), QStringLiteral("0"));
    // Group rows bold in both halves; the older rows that found their rows marked, every cell.
    const QColor marked(255, 201, 147);
    auto& open = w.advcg_BidDetail1->grid();
    for (int c = 0; c < older.columnCount(); ++c) {
        EXPECT_TRUE(older.cellStyle(c, group).bold);
        EXPECT_FALSE(older.cellStyle(c, form).bold);
        EXPECT_EQ(older.cellStyle(c, form).background, marked);
        EXPECT_EQ(older.cellStyle(c, bars).background, marked);
        EXPECT_NE(older.cellStyle(c, concrete).background, marked);
    }
    for (int c = 0; c < open.columnCount(); ++c) {
        EXPECT_TRUE(open.cellStyle(c, RowOf(open, QStringLiteral("공종1"))).bold);
        EXPECT_FALSE(open.cellStyle(c, RowOf(open, QStringLiteral("비계"))).bold);
    }

    // Copying fills the two ticked rows, 거푸집 and 철근, and reports the count in one box.
    QTest::mouseClick(w.sbtn_UpdatePrice, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("바뀐갯수 : 2")});
    // The open 거푸집 sits in grid row 3. 3 × 1000.5 = 3001.5 is cut to 3001, and 3 × 200 = 600, so
    // its total is 3,601.
    EXPECT_EQ(w.advcg_BidDetail1->grid().cell(QStringLiteral("BD_TCost"), 3), QStringLiteral("3,601"));
    ASSERT_TRUE(w.sbtn_Save->isEnabled());
    QTest::mouseClick(w.sbtn_Save, Qt::LeftButton);

    // The expected values come from building the older spec, so they are the older bid's own
    // stored values.
    const tv::test::BuiltBid o = OlderBid().Build();
    auto storedOf = [](const tv::test::DetailRecord* r) {
        return Stored{*r->mPrice, *r->lPrice, *r->ePrice, *r->tPrice, *r->mCost, *r->lCost, *r->eCost, *r->tCost};
    };
    EXPECT_EQ(Values(QStringLiteral("거푸집")), storedOf(o.Find(QStringLiteral("거푸집"))));
    EXPECT_EQ(Values(QStringLiteral("철근")), storedOf(o.Find(QStringLiteral("철근"))));
    // Rows without a counterpart keep the zeros they were issued with.
    EXPECT_EQ(Values(QStringLiteral("비계")), Stored{});  // no counterpart: untouched
    EXPECT_EQ(Values(QStringLiteral("콘크리트")), Stored{});

    QTest::mouseClick(w.sbtn_Close, Qt::LeftButton);
    // The window ends with the result code 8.
    EXPECT_EQ(w.result(), 8);
    // Closing adds no box to the one from the copy.
    EXPECT_EQ(boxes.Texts().size(), 1) << boxes.Texts().join(u'|').toStdString();
    // The closing recalculation rolled the copied amounts up into the group.
    EXPECT_DOUBLE_EQ(Values(QStringLiteral("공종1"))[7], 3601 + 1200000);
    // The older file is unchanged, and the backup and the scratch directory are gone after
    // closing.
    EXPECT_EQ(FileHash(oldFile), before);
    EXPECT_FALSE(QFile::exists(Backup()));
    EXPECT_FALSE(QFileInfo::exists(MergeTemp()));
}

// 저장 while another program holds the open bid: the write question; refused, nothing is
// written and the copied prices stay on screen; tried again once the hold is gone, they are saved.
TEST_F(MergeFixture, SaveRefusedByAHeldDatabaseIsOfferedAgain) {
    // Save while another connection holds the open bid, answered No once, then saved with Yes once
    // the hold has gone.
    tv::test::MessageCapture boxes;
    dialogs.AlwaysAnswer(oldFile);
    Tfrm_MergeBid w(nullptr, *bid, tv::bill::MergeGeneration::Ver6);
    w.show();
    ASSERT_TRUE(w.Source().IsOpen());
    QTest::mouseClick(w.sbtn_UpdatePrice, Qt::LeftButton);
    ASSERT_TRUE(w.sbtn_Save->isEnabled());
    // The copied 거푸집 total as shown, to confirm later that a refused save keeps it on screen.
    const QString copied = w.advcg_BidDetail1->grid().cell(QStringLiteral("BD_TCost"), 3);
    // Drops the copy's count box, so only the boxes of the save are counted.
    boxes.shown.clear();

    // An optional, so the hold can be released and taken again within the test.
    std::optional<tv::test::HeldDatabase> held(std::in_place, bid.path);
    ASSERT_TRUE(held->Held());
    // The captured box answers the write question with No.
    boxes.answers = {tv::shell::MsgAnswer::No};
    QTest::mouseClick(w.sbtn_Save, Qt::LeftButton);
    // The question is compared with its carriage returns turned into line feeds, as the captured
    // text holds it.
    EXPECT_EQ(boxes.Texts(), QStringList{tv::data::HeldWriteQuestion().replace(u'\r', u'\n')});
    // The hold goes before the database is read, so the read does not meet it.
    held.reset();
    // Refused, the save wrote nothing, and the copied total is still on screen.
    EXPECT_EQ(Values(QStringLiteral("거푸집")), Stored{});
    EXPECT_EQ(w.advcg_BidDetail1->grid().cell(QStringLiteral("BD_TCost"), 3), copied);

    // Held again; the other program lets go while the question is up, and the user tries again.
    held.emplace(bid.path);
    boxes.shown.clear();
    boxes.answers = {tv::shell::MsgAnswer::Yes};
    // Setting an empty handler hands back the one in place, the capture. The wrapper then releases
    // the hold the moment the question shows and lets the capture answer Yes, so the retry finds
    // the database free.
    const tv::shell::MessageHandler below = tv::shell::SetMessageHandler({});
    tv::shell::SetMessageHandler([&](const tv::shell::MessageRequest& r) {
        held.reset();
        return below(r);
    });
    QTest::mouseClick(w.sbtn_Save, Qt::LeftButton);
    // Puts the capture back as the handler.
    tv::shell::SetMessageHandler(below);
    // One question, answered Yes, and this time 거푸집 holds values.
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_NE(Values(QStringLiteral("거푸집")), Stored{});
}

// Prices each in range whose group would leave the range of amounts: the save leaves out the
// row that carries the sum, names it with the sum, and writes the other.
TEST_F(MergeFixture, SaveLeavesOutTheRowWhoseSumLeavesTheRange) {
    // Entered keeps the prices as typed, so the older group has no sum that would already be out
    // of range when the older bid is opened.
    tv::test::BidSpec older;  // prices as typed: the older bid's own group holds no sum yet
    older.FileVer(QStringLiteral("6.5"))
        .Mode(tv::test::PriceMode::Entered)
        .Part(1, QStringLiteral("A"), QStringLiteral("건축공사"));
    // In the open bid 거푸집 comes to 3 × 1.5e14 = 4.5e14 and 철근 to 2 × 2.5e14 = 5e14; their sum of
    // 9.5e14 under 공종1 is the value the warning names.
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
    // Each row is in range alone, so both are copied.
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("바뀐갯수 : 2")});
    QTest::mouseClick(w.sbtn_Save, Qt::LeftButton);
    // The second box is the save's warning: one row left out, the rest saved.
    ASSERT_EQ(boxes.shown.size(), 2u);
    const QString text = boxes.shown[1].text;
    EXPECT_EQ(boxes.shown[1].kind, tv::shell::MsgKind::Warning);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("가져온 단가 중 1개 행은 합한 금액이 범위를 벗어나게 하므로 저장하지 "
                                       "않았습니다. 나머지 행은 저장했습니다.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("「공종1」: 하위 내역을 합한 재료비 값 950000000000000은(는)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n이 금액을 만드는 행:\n입찰내역(Bid_Detail) 부분코드 1, 상세코드 ")))
        << text.toStdString();
    // 철근 carries the larger part of the sum, 5e14 against 4.5e14, so it is the row left out and
    // named; 거푸집 is written.
    EXPECT_TRUE(text.endsWith(QStringLiteral("「철근」"))) << text.toStdString();
    EXPECT_EQ(Values(QStringLiteral("거푸집"))[0], 150000000000000.0);
    EXPECT_EQ(Values(QStringLiteral("철근")), Stored{});
    QTest::mouseClick(w.sbtn_Close, Qt::LeftButton);
    // Closing adds no box.
    EXPECT_EQ(boxes.shown.size(), 2u) << boxes.Texts().join(u'|').toStdString();
}

TEST_F(MergeFixture, DamagedOlderFileIsNamedAndChangesNothing) {
    // Two damaged contents for the older file: a short broken archive, and an empty file.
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
        // A pause that returns at once, so any waiting the opening does costs the test no time.
        w.Source().Pause = [](int) {};
        w.show();

        // One error box, starting with the refusal and then the cause.
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(
            boxes.Texts()[0].startsWith(QStringLiteral("Error : 선택한 Bid File은 병합할 수 없습니다.\n입찰 "
                                                       "파일이 손상되었거나 잘려 있어 읽을 수 없습니다.")))
            << boxes.Texts()[0].toStdString();
        EXPECT_EQ(boxes.shown.at(0).kind, tv::shell::MsgKind::Error);
        // Refused, the source is not open, and neither a backup nor the scratch directory was
        // made.
        EXPECT_FALSE(w.Source().IsOpen());
        EXPECT_FALSE(QFile::exists(Backup()));
        EXPECT_FALSE(QFileInfo::exists(MergeTemp()));
        // The buttons still work on an empty older side: the copy reports 0, and the save changes
        // nothing.
        QTest::mouseClick(w.sbtn_UpdatePrice, Qt::LeftButton);
        QTest::mouseClick(w.sbtn_Save, Qt::LeftButton);
        EXPECT_EQ(boxes.Texts().last(), QStringLiteral("바뀐갯수 : 0"));
        EXPECT_EQ(Values(QStringLiteral("거푸집")), formBefore);
        // Closes the window before the older file is hashed again.
        w.done(0);
        EXPECT_EQ(FileHash(oldFile), before);
    }
}

// The dialog answers the older file first, then a second older bid, and after that nothing.
TEST_F(MergeFixture, SecondChoiceKeepsTheFirstBackupOnly) {
    tv::test::MessageCapture boxes;
    const QString second = dir.filePath(QStringLiteral("older/두번째.bid"));
    OlderBid().WriteBid(second);
    dialogs.AnswerFile(oldFile);
    dialogs.AnswerFile(second);
    dialogs.AlwaysAnswer({});
    Tfrm_MergeBid w(nullptr, *bid, tv::bill::MergeGeneration::Ver6);
    w.show();
    // Choosing a second older bid makes no backup of its own; the first choice's backup stays.
    QTest::mouseClick(w.sbtn_OpenOldBid, Qt::LeftButton);
    w.done(0);
    EXPECT_TRUE(QFile::exists(Backup()));
    EXPECT_FALSE(QFile::exists(GetWindowsDir() + QStringLiteral("/두번째_backup.bid")));
    // done(0) leaves the backup in the shared windows directory; it is removed here, because other
    // tests expect none.
    QFile::remove(Backup());
}

// A save in which one changed row has no row in the database throws, and the valid row before it
// is not written.
TEST_F(MergeFixture, SaveIsAllOrNothing) {
    tv::db::Query q(dm.ADOConn);
    // The open bid's rows in order: 공종1, 비계, 거푸집, 철근, 콘크리트; index 2 is 거푸집.
    auto rows = tv::bill::LoadMergeDetails(q, QStringLiteral("1"), MergeGeneration::Ver6);
    ASSERT_EQ(rows.size(), 5u);
    rows[2].values = {1, 2, 3, 6, 3, 6, 9, 18};
    rows[2].changed = true;
    // A detail code that matches no row of the open bid.
    rows[3].detailCd = QStringLiteral("99999");  // gone meanwhile
    rows[3].changed = true;
    EXPECT_THROW(tv::bill::SaveMergedRows(dm.ADOConn, rows), tv::bill::BillError);
    EXPECT_EQ(Values(QStringLiteral("거푸집")), Stored{});
    // The failure leaves no transaction open on the connection.
    EXPECT_FALSE(dm.ADOConn.InTransaction());
}

// ---- hostile older bids ------------------------------------------------------------------------

// An older bid changed by SQL, or an archive that is no sound bid file.
struct HostileCase {
    const char* name;
    // For the archive cases the file is made by archive, not by packing a script's database.
    const char* script;    // run on the older bid's database; nullptr: `archive` makes the file
    // 1 means the file opens with one row left out; -1 means the whole file is refused.
    int leftOut;           // rows left out; -1: the file is refused
    const char* says;      // a part of the refusal or of the first row left out
    // Without its keys the older bid accepts a repeated row; the message for that case then names
    // no row, so the row-name check is skipped for it.
    bool keyless = false;  // the older bid without its keys
    std::function<void(const QString& database, const QString& bidFile)> archive = {};
};

// Writes `bytes` as the one member `member` of a password archive.
void PackMember(const QString& bidFile, const QString& member, const QByteArray& bytes,
                const QString& password = tv::data::BidArchivePassword()) {
    const QString path = QFileInfo(bidFile).absolutePath() + u'/' + member;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    QFile::remove(bidFile);
    ASSERT_TRUE(tv::archive::WriteSingleMember(bidFile, password, path));
    QFile::remove(path);
}

// What is left of the older bid for each hostile change: the sound rows are merged, the rows the
// opening would refuse are named and left out, a file that cannot be read is refused with its
// cause, nothing hangs, and the open bid passes its own opening check after the recalculation.
TEST_F(MergeFixture, HostileOlderBidsLeaveOutWhatTheOpeningRefuses) {
    // Cases that change one value of the older 거푸집 row share this WHERE clause.
    const char* form = "WHERE BD_Name = '거푸집'";
    const auto onForm = [form](const char* set) {
        // Static, so the strings outlive each call. A deque keeps earlier elements in place when
        // it grows, so the c_str pointers stored in the cases stay valid, which a growing vector
        // would not promise.
        static std::deque<std::string> keep;  // the cases point into it
        keep.push_back(std::string("UPDATE Bid_Detail SET ") + set + ' ' + form);
        return keep.back().c_str();
    };
    // By the cases, a bad value in one row leaves that row out, while a trigger, a view, a missing
    // table or column, or an archive that cannot be read refuses the whole file.
    const HostileCase cases[] = {
        {"infinite price", onForm("BD_MPrice = 9e999"), 1, "「거푸집」: 재료비단가 값 무한대은(는) 범위를 벗어납니다."},
        {"1e300 cost", onForm("BD_TCost = 1e300"), 1, "「거푸집」: 합계 값 1e+300"},
        {"1e18 price", onForm("BD_LPrice = 1e18"), 1, "노무비단가 값 1e+18"},
        {"8e14 price times 3", onForm("BD_MPrice = 8e14"), 1, "「거푸집」: 수량과 단가로 계산한 금액이 범위를"},
        {"price at the limit", onForm("BD_TPrice = 900000000000000"), 1, "합계단가 값 900000000000000"},
        {"text price", onForm("BD_MPrice = 'abc'"), 1, "재료비단가 값 \"abc\"은(는) 숫자가 아닙니다."},
        {"price with a comma", onForm("BD_MPrice = '1,000'"), 1, "\"1,000\""},
        {"NaN as text", onForm("BD_EPrice = 'NaN'"), 1, "경비단가 값 \"NaN\""},
        {"blob price", onForm("BD_MPrice = x'00ff'"), 1, "재료비단가 값은 숫자가 아닙니다."},
        {"level of 10^9", onForm("BD_Level = 1000000000"), 1, "레벨 1000000000은(는) 99을(를) 넘을 수 없습니다."},
        {"duplicate keys", "INSERT INTO Bid_Detail SELECT * FROM Bid_Detail WHERE BD_Name = '거푸집'", 1,
         "같은 코드의 행이 2개 있습니다.", true},
        {"a trigger", "CREATE TRIGGER t AFTER UPDATE ON Bid_Part BEGIN DELETE FROM Bid_Detail; END;", -1,
         "트리거 「t」"},
        {"a view giving infinity",
         "ALTER TABLE Bid_Detail RENAME TO D; CREATE VIEW Bid_Detail AS SELECT BP_Cd, BD_DetailCd, BD_PCd, BD_Level, "
         "BD_Class, BD_Kind, BD_Name, BD_Size, BD_Unit, BD_Qty, BD_SumPQty, 9e999 AS BD_MPrice, BD_LPrice, BD_EPrice, "
         "BD_TPrice, BD_MCost, BD_LCost, BD_ECost, BD_TCost, BD_MsPrice, BD_LsPrice, BD_EsPrice, BD_TSPRICE, "
         "BD_Acode, BD_OriCode, BD_EstimateGJ, BD_SundryPos, BD_DRate, BD_BuyTax, BD_Memo FROM D;",
         -1, "표 Bid_Detail의 자리에 뷰(view)"},
        {"an endless view",
         "ALTER TABLE Bid_Detail RENAME TO D; CREATE VIEW Bid_Detail AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
         "SELECT i + 1 FROM n) SELECT D.* FROM n, D;",
         -1, "뷰(view)"},
        {"a missing column", "ALTER TABLE Bid_Detail DROP COLUMN BD_Memo", -1,
         "내역(Bid_Detail)을 읽을 수 없습니다.\n입찰 자료를 처리하지 못했습니다."},
        {"no parts", "DELETE FROM Bid_Part", -1, "부분(Bid_Part)이 하나도 없습니다."},
        {"no part table", "DROP TABLE Bid_Part", -1, "부분(Bid_Part)을 읽을 수 없습니다."},
        {"a truncated archive", nullptr, -1, "입찰 파일이 손상되었거나 잘려 있어 읽을 수 없습니다.", false,
         [](const QString& database, const QString& bidFile) {
             // Packs the database as usual, then cuts the archive to half its size.
             ASSERT_TRUE(tv::archive::WriteSingleMember(bidFile, tv::data::BidArchivePassword(), database));
             QFile f(bidFile);
             ASSERT_TRUE(f.resize(f.size() / 2));
         }},
        {"a wrong password", nullptr, -1, "암호가 맞지 않아", false,
         [](const QString& database, const QString& bidFile) {
             QFile f(database);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             const QByteArray bytes = f.readAll();
             // Packs the database under another password, through WriteRefusingPassword.
             ASSERT_TRUE(tv::test::WriteRefusingPassword(bidFile, tv::data::BidArchivePassword(), [&] {
                 PackMember(bidFile, QStringLiteral("old.BID"), bytes, QStringLiteral("not the password"));
             }));
         }},
        {"a member that is no database", nullptr, -1, "입찰 자료의 형식이 아닙니다.", false,
         [](const QString&, const QString& bidFile) {
             // A member with the right name whose contents are repeated text, not a database.
             PackMember(bidFile, QStringLiteral("old.BID"), QByteArray("no database\n").repeated(100));
         }},
        {"an empty member", nullptr, -1, "입찰 자료가 비어 있습니다.", false,
         [](const QString&, const QString& bidFile) { PackMember(bidFile, QStringLiteral("old.BID"), {}); }},
        {"no bid member", nullptr, -1, "입찰 자료(*.BID)가 없습니다.", false,
         [](const QString&, const QString& bidFile) { PackMember(bidFile, QStringLiteral("notes.txt"), "x"); }},
        {"a damaged database", nullptr, -1, "입찰 자료를 읽을 수 없습니다.", false,
         [](const QString& database, const QString& bidFile) {
             QFile f(database);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             QByteArray bytes = f.readAll();
             // Every third byte from offset 100 on is overwritten, which damages the database
             // while keeping its start.
             for (qsizetype i = 100; i < bytes.size(); i += 3) bytes[i] = char(0xa5);
             PackMember(bidFile, QStringLiteral("old.BID"), bytes);
         }},
    };
    // The older bid as built; its 철근 values are what the open bid must hold after each merge that
    // opens.
    const tv::test::BuiltBid older = OlderBid().Build();
    const Stored bars{*older.Find(QStringLiteral("철근"))->mPrice, *older.Find(QStringLiteral("철근"))->lPrice,
                      *older.Find(QStringLiteral("철근"))->ePrice, *older.Find(QStringLiteral("철근"))->tPrice,
                      *older.Find(QStringLiteral("철근"))->mCost,  *older.Find(QStringLiteral("철근"))->lCost,
                      *older.Find(QStringLiteral("철근"))->eCost,  *older.Find(QStringLiteral("철근"))->tCost};
    const MergeGeneration g = MergeGeneration::Ver6;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Archive cases run a statement that changes nothing, then make the file from the plain
        // database.
        const QString database = OlderDatabase(QString::fromUtf8(c.script ? c.script : "SELECT 1"), c.keyless);
        QFile::remove(oldFile);
        if (c.archive)
            c.archive(database, oldFile);
        else
            ASSERT_TRUE(tv::archive::WriteSingleMember(oldFile, tv::data::BidArchivePassword(), database));
        ASSERT_TRUE(QFile::exists(oldFile));
        // The loose database goes, so only the packed file remains to be read.
        QFile::remove(database);
        const QByteArray before = FileHash(oldFile);

        // MergeSource is driven directly, without the window.
        tv::bill::MergeSource source;
        source.Pause = [](int) {};
        const auto result = source.Open(oldFile, g);
        // A refused file leaves a cause naming the fault, an unreadable text with the common
        // prefix, no open source, no backup, no scratch directory and the older file unchanged.
        if (c.leftOut < 0) {
            EXPECT_EQ(result, tv::bill::MergeSource::Unreadable);
            EXPECT_TRUE(source.Cause().contains(QString::fromUtf8(c.says))) << source.Cause().toStdString();
            EXPECT_TRUE(tv::bill::MergeUnreadableText(source.Cause())
                            .startsWith(QStringLiteral("Error : 선택한 Bid File은 병합할 수 없습니다.\n")));
            EXPECT_FALSE(source.IsOpen());
            EXPECT_FALSE(QFile::exists(Backup()));
            EXPECT_FALSE(QFileInfo::exists(MergeTemp()));
            EXPECT_EQ(FileHash(oldFile), before);
            continue;
        }
        // Otherwise the file opens with exactly the expected number of rows left out, and the
        // first of them is described with the case's text.
        ASSERT_EQ(result, tv::bill::MergeSource::Opened) << source.Cause().toStdString();
        EXPECT_EQ(source.LeftOutCount(), c.leftOut);
        ASSERT_EQ(source.LeftOutFirst().size(), 1);
        EXPECT_TRUE(source.LeftOutFirst()[0].contains(QString::fromUtf8(c.says)))
            << source.LeftOutFirst()[0].toStdString();
        if (!c.keyless) {
            EXPECT_TRUE(source.LeftOutFirst()[0].contains(QStringLiteral("「거푸집」")));
        }

        // Everything matched is ticked, copied and saved; the recalculation rolls it up.
        tv::db::Query q(dm.ADOConn);
        std::vector<MergeRow> open = tv::bill::LoadMergeDetails(q, QStringLiteral("1"), g);
        // 거푸집 was left out, so the older part holds only 공종1, 철근 and 콘크리트.
        const std::vector<MergeRow> old = source.LoadDetails(QStringLiteral("1"), g);
        EXPECT_EQ(old.size(), 3u);  // 공종1, 철근, 콘크리트
        const auto matches = tv::bill::MatchOldBidRows(open, old, g);
        // Only 철근 matches, since 콘크리트's quantity differs, so one older row is copied.
        EXPECT_EQ(tv::bill::ApplyMergePrices(open, old, matches, std::vector<bool>(old.size(), true)), 1);
        // SaveMergedRows answers one row written.
        EXPECT_EQ(tv::bill::SaveMergedRows(dm.ADOConn, open), 1);
        // The recalculation answers 0, and 철근 arrives with the older values, while 거푸집, left out,
        // stays at zero.
        EXPECT_EQ(bid->RecalcAll(), 0);
        EXPECT_EQ(Values(QStringLiteral("철근")), bars);
        EXPECT_EQ(Values(QStringLiteral("거푸집")), Stored{});
        // Both the open bid's schema check and its row check find no fault after the merge.
        EXPECT_EQ(tv::data::BidSchemaFault(dm.ADOConn), QString());
        EXPECT_EQ(tv::data::BidRowsFault(dm.ADOConn), QString());
        // Finish succeeds, and the older file is unchanged.
        EXPECT_TRUE(source.Finish());
        EXPECT_EQ(FileHash(oldFile), before);
    }
}

// Older bids whose rows are each sound but whose sums leave the range of amounts in the open
// bid: the rows that carry a sum are left out, the largest first, and named with the sum; every
// other row is saved. A sum that no copied row carries refuses the save.
TEST_F(MergeFixture, SumsOutOfRangeLeaveOutTheRowsThatCarryThem) {
    const struct {
        const char* name;
        const char* older;    // run on the older bid's database
        // A script that changes the open bid first, so its own rows can carry part of a sum.
        const char* open;     // run on the open bid first
        // nullptr here means no row can be left out and the save is refused as a whole.
        const char* leftOut;  // the row left out; nullptr: the save is refused
        const char* saved;    // a row saved
        const char* says;     // a part of the sum's fault
    } cases[] = {
        {"two costs whose sum passes the bound",
         "UPDATE Bid_Detail SET BD_MPrice = 1.4e14 WHERE BD_Name = '거푸집';"
         "UPDATE Bid_Detail SET BD_MPrice = 2.4e14 WHERE BD_Name = '철근';",
         "", "철근", "거푸집", "「공종1」: 하위 내역을 합한 재료비 값 900000000000000은(는) 범위를 벗어납니다."},
        {"the open bid's own row carries most of the sum",
         "UPDATE Bid_Detail SET BD_LPrice = 1e14 WHERE BD_Name = '거푸집';",
         "UPDATE Bid_Detail SET BD_LPrice = 1.5e14 WHERE BD_Name = '비계';", "거푸집", "철근",
         "「공종1」: 하위 내역을 합한 노무비 값 1050000000200000은(는)"},
        {"the group's quantity multiplies the sum", "UPDATE Bid_Detail SET BD_EPrice = 1e14 WHERE BD_Name = '거푸집';",
         "UPDATE Bid_Detail SET BD_Qty = 4 WHERE BD_Name = '공종1';", "거푸집", "철근",
         "「공종1」: 하위 내역을 합한 경비 값 1200000000000000은(는)"},
        {"a sum no copied row carries", "",
         "UPDATE Bid_Detail SET BD_MPrice = 4e13 WHERE BD_Name = '콘크리트';"
         "UPDATE Bid_Detail SET BD_MPrice = 9e13 WHERE BD_Name = '비계';",
         nullptr, nullptr, "「공종1」: 하위 내역을 합한 재료비 값 930000000000000은(는)"},
    };
    const MergeGeneration g = MergeGeneration::Ver6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh open bid per case, so one case's saves do not reach the next.
        tv::test::OpenedBid open{NewBid()};
        open.dm.ADOConn.ExecScript(QString::fromUtf8(c.open));
        WriteOlder(QString::fromUtf8(c.older));
        tv::bill::MergeSource source;
        ASSERT_EQ(source.Open(oldFile, g), tv::bill::MergeSource::Opened) << source.Cause().toStdString();
        // Each older row is in range alone, so none is left out when the older bid is opened.
        EXPECT_EQ(source.LeftOutCount(), 0);
        tv::db::Query q(open.dm.ADOConn);
        std::vector<MergeRow> rows = tv::bill::LoadMergeDetails(q, QStringLiteral("1"), g);
        const std::vector<MergeRow> old = source.LoadDetails(QStringLiteral("1"), g);
        // 거푸집 and 철근 are copied; 콘크리트's quantity differs.
        ASSERT_EQ(tv::bill::ApplyMergePrices(rows, old, tv::bill::MatchOldBidRows(rows, old, g),
                                             std::vector<bool>(old.size(), true)),
                  2);
        // The stored material, labour and expense prices of a named open row.
        const auto valuesOf = [&](const char* name) {
            tv::db::Query v(open.dm.ADOConn);
            v.SetSQL(QStringLiteral("SELECT BD_MPrice, BD_LPrice, BD_EPrice FROM Bid_Detail WHERE BD_Name = :p_Name"));
            v.SetParam(QStringLiteral("p_Name"), QString::fromUtf8(name));
            v.Open();
            return std::array<double, 3>{v.FieldByIndex(0).AsFloat(), v.FieldByIndex(1).AsFloat(),
                                         v.FieldByIndex(2).AsFloat()};
        };
        // The copied prices as the older rows hold them, or zeros when there is no such row.
        const auto oldValues = [&](const char* name) {
            for (const MergeRow& r : old)
                if (r.name == QString::fromUtf8(name))
                    return std::array<double, 3>{r.values[0], r.values[1], r.values[2]};
            return std::array<double, 3>{};
        };
        // The save runs this whole-bid recalculation and is told whether the bid works with split
        // prices.
        const tv::bill::MergeRecalc recalc{.run = [&] { open->RecalcAll(); }, .splitPrices = open->SplitPrices()};
        std::vector<tv::bill::MergeRefusal> refused;
        // Refused, the save throws RangeFault with the sum's text, writes neither copied row and
        // leaves no transaction open.
        if (!c.leftOut) {
            try {
                tv::bill::SaveMergedRows(open.dm.ADOConn, rows, recalc, &refused);
                ADD_FAILURE() << "saved";
            } catch (const tv::data::RangeFault& e) {
                EXPECT_TRUE(e.Fault().contains(QString::fromUtf8(c.says))) << e.Fault().toStdString();
            }
            EXPECT_EQ(valuesOf("거푸집"), (std::array<double, 3>{}));
            EXPECT_EQ(valuesOf("철근"), (std::array<double, 3>{}));
            EXPECT_FALSE(open.dm.ADOConn.InTransaction());
            EXPECT_TRUE(source.Finish());
            continue;
        }
        // One row is written and one refusal names the sum, along with the one row that carried
        // it.
        EXPECT_EQ(tv::bill::SaveMergedRows(open.dm.ADOConn, rows, recalc, &refused), 1);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_TRUE(refused[0].fault.startsWith(QStringLiteral("입찰내역(Bid_Detail) 부분코드 1, 상세코드 ")))
            << refused[0].fault.toStdString();
        EXPECT_TRUE(refused[0].fault.contains(QString::fromUtf8(c.says))) << refused[0].fault.toStdString();
        ASSERT_EQ(refused[0].rows.size(), 1);
        EXPECT_TRUE(refused[0].rows[0].startsWith(QStringLiteral("입찰내역(Bid_Detail) 부분코드 1, 상세코드 ")));
        EXPECT_TRUE(refused[0].rows[0].endsWith(QStringLiteral(" 「%1」").arg(QString::fromUtf8(c.leftOut))))
            << refused[0].rows[0].toStdString();
        // The box text puts each sum's fault, then the heading, then the rows that carry it.
        EXPECT_TRUE(tv::bill::MergeRefusedText(refused).contains(
            refused[0].fault + QStringLiteral("\n이 금액을 만드는 행:\n") + refused[0].rows[0]));
        // The saved row holds the older prices; the row left out keeps zeros.
        EXPECT_EQ(valuesOf(c.saved), oldValues(c.saved));
        EXPECT_EQ(valuesOf(c.leftOut), (std::array<double, 3>{}));
        EXPECT_EQ(tv::data::BidRowsFault(open.dm.ADOConn), QString());
        EXPECT_TRUE(source.Finish());
    }
}

// ---- many rows left out -------------------------------------------------------------------------

// The save as it went before it foresaw the sums: the changed rows written and the whole bid
// recalculated, and after each refusal all of it again with one row more left out (the row the
// refused sum is in when changed, else the heaviest changed row below it, the first of equal
// weight); rolled back. Answers the refusals, or a refusal without rows when no changed row
// carries one.
std::vector<tv::bill::MergeRefusal> RowByRowRefusals(tv::test::OpenedBid& open, const std::vector<MergeRow>& rows) {
    // Chooses the row to leave out for a refused sum, whose keys are part code and detail code.
    // The sum's own row comes first if it was changed and is still in; otherwise the heaviest
    // changed row below it in the same part, and -1 when there is none.
    const auto carrier = [&](const std::vector<bool>& out, const QStringList& keys) {
        // A fault without exactly two keys names no row, so nothing can be chosen.
        if (keys.size() != 2) return -1;
        QHash<QString, int> at;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].bpCd == keys[0]) at.insert(rows[i].detailCd, int(i));
        const auto sum = at.constFind(keys[1]);
        if (sum == at.cend()) return -1;
        if (rows[size_t(*sum)].changed && !out[size_t(*sum)]) return *sum;
        int best = -1;
        long double bestWeight = -1;
        for (size_t i = 0; i < rows.size(); ++i) {
            const MergeRow& r = rows[i];
            if (!r.changed || out[i] || r.bpCd != keys[0]) continue;
            long double times = 1;
            bool below = false;
            QString parent = r.pCd;
            // Walks up the parents until it reaches the sum's row. The walk is bounded by the row
            // count, so a cycle of parents ends, and a parent missing from the part ends it too.
            for (size_t step = 0; step < rows.size() && !below; ++step) {
                if (parent == keys[1]) {
                    below = true;
                    break;
                }
                const auto p = at.constFind(parent);
                if (p == at.cend()) break;
                // Multiplies by the quantity of each group passed on the way, not counting the
                // sum's own row. An item under a 세부 of quantity 2 that lies under the sum's 공종
                // gets times 2.
                times *= std::fabs(rows[size_t(*p)].qty);
                parent = rows[size_t(*p)].pCd;
            }
            if (!below) continue;
            long double weight = 0;
            for (int k = 0; k < 8; ++k)
                weight = std::max(weight, std::fabs(r.values[size_t(k)]) * (k >= tv::data::kMCost ? times : 1));
            // Strictly greater, so among equal weights the first in row order wins.
            if (weight > bestWeight) {
                best = int(i);
                bestWeight = weight;
            }
        }
        return best;
    };
    tv::data::BidDetailStore store(open.dm.ADOConn);
    std::vector<bool> out(rows.size(), false);
    std::vector<tv::bill::MergeRefusal> refusals;
    std::vector<QStringList> sums;
    for (;;) {
        // Each attempt writes the rows that are changed and still in, inside its own transaction,
        // then recalculates the whole bid.
        tv::db::Transaction transaction(open.dm.ADOConn);
        try {
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].changed && !out[i])
                    store.SetAmounts(rows[i].bpCd.toLongLong(), rows[i].detailCd.toLongLong(), rows[i].values);
            open->RecalcAll();
            return refusals;
        } catch (const tv::data::RangeFault& e) {
            const int c = carrier(out, e.Keys());
            // A fault no changed row carries ends the search with a single refusal that names no
            // rows.
            if (c < 0) return {{e.Fault(), {}}};
            out[size_t(c)] = true;
            // Faults with the same keys belong to one refusal: a new sum opens a refusal, and
            // every row left out for it is added under it in the order chosen.
            const size_t sum = size_t(std::find(sums.begin(), sums.end(), e.Keys()) - sums.begin());
            if (sum == sums.size()) {
                sums.push_back(e.Keys());
                refusals.push_back({e.Fault(), {}});
            }
            refusals[sum].rows << tv::data::RowNameText(
                QStringLiteral("Bid_Detail"), {rows[size_t(c)].bpCd, rows[size_t(c)].detailCd}, rows[size_t(c)].name);
        }
    }
}

// A part of `tops` groups of `middles` groups of `items` items each, every name its own; the
// middle groups' quantity is `middleQty`.
tv::test::BidSpec NestedBid(int tops, int middles, int items, int middleQty, const QString& inputType) {
    // Every name is unique, such as 항목2-3-4, so rows can be found by name.
    tv::test::BidSpec s;
    s.FileVer(QStringLiteral("6.5"))
        .InputType(inputType)
        .Mode(tv::test::PriceMode::AsIssued)
        .Part(1, QStringLiteral("A"), QStringLiteral("건축공사"));
    QString text;
    for (int t = 1; t <= tops; ++t) {
        text += QStringLiteral("G0 공종%1 | | 식 | 1\n").arg(t);
        for (int m = 1; m <= middles; ++m) {
            text += QStringLiteral("  G0 세부%1-%2 | | 식 | %3\n").arg(t).arg(m).arg(middleQty);
            for (int i = 1; i <= items; ++i)
                text += QStringLiteral("    S0 항목%1-%2-%3 | 규격 | m2 | %4\n").arg(t).arg(m).arg(i).arg(1 + i % 3);
        }
    }
    s.Rows(text);
    return s;
}

// Prices copied into many items whose sums pass the bound at every level of nested groups: the
// save leaves out the very rows, and names them under the very sums, that leaving out one row at
// a time and recalculating the whole bid after each would; what it saves opens.
TEST_F(MergeFixture, ManyRowsLeftOutAreThoseOfTheRowByRowSave) {
    const struct {
        const char* name;
        int middleQty;
        const char* inputType;
        // The copied material price of the item in place `i` (0-based) of the part's items;
        // 0 leaves it uncopied.
        std::function<double(int i)> price;
        const char* open;  // run on the open bid first
        int leftOut;       // -1: hundreds, not counted here; else the count
    } cases[] = {
        {"prices of their own", 1, "0", [](int i) { return i % 11 == 5 ? 0.0 : 1e13 * double(1 + (i * 7919) % 23); },
         "", -1},
        {"equal prices, ties taken in the rows' order", 2, "0", [](int i) { return i % 9 == 4 ? 0.0 : 7e13; },
         "UPDATE Bid_Detail SET BD_MPrice = 3e13 WHERE BD_Name LIKE '항목%-%-4'", -1},
        {"split prices", 1, "1", [](int i) { return 2e13 * double(1 + i % 7); }, "", -1},
        {"every item of the part", 3, "0", [](int i) { return 3.1e14 + 1e9 * double(i % 5); }, "", 360},
    };
    const MergeGeneration g = MergeGeneration::Ver6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three tops of six middles of twenty items make 360 items.
        tv::test::OpenedBid open{NestedBid(3, 6, 20, c.middleQty, QString::fromUtf8(c.inputType))};
        open.dm.ADOConn.ExecScript(QString::fromUtf8(c.open));
        tv::db::Query q(open.dm.ADOConn);
        std::vector<MergeRow> rows = tv::bill::LoadMergeDetails(q, QStringLiteral("1"), g);
        int item = 0;
        for (MergeRow& r : rows) {
            if (!tv::data::IsItemClass(r.cls)) continue;
            const double m = c.price(item++);
            if (m == 0) continue;
            // The amount is TruncWon of quantity × price, worked in long double; only the material
            // price and the total price are set.
            const long double cost = TruncWon(r.qty * (long double)m);
            r.values = {m, 0, 0, m, double(cost), 0, 0, double(cost)};
            r.changed = true;
        }
        // Every item of the nested part was visited.
        ASSERT_EQ(item, 360);
        // Keeps the changed marks as they were before the save, since the later checks compare
        // them with the marks the save leaves.
        const std::vector<MergeRow> before = rows;
        // The refusals of the one-row-at-a-time method, worked out on the same open bid before the
        // real save.
        const std::vector<tv::bill::MergeRefusal> expected = RowByRowRefusals(open, rows);
        ASSERT_FALSE(expected.empty());
        ASSERT_FALSE(expected[0].rows.isEmpty()) << expected[0].fault.toStdString();

        std::vector<tv::bill::MergeRefusal> refused;
        const tv::bill::MergeRecalc recalc{.run = [&] { open->RecalcAll(); }, .splitPrices = open->SplitPrices()};
        tv::bill::SaveMergedRows(open.dm.ADOConn, rows, recalc, &refused);
        // Same number of refusals, same fault texts and same rows, in the same order.
        ASSERT_EQ(refused.size(), expected.size());
        int count = 0;
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(refused[k].fault, expected[k].fault);
            EXPECT_EQ(refused[k].rows, expected[k].rows) << refused[k].fault.toStdString();
            count += int(refused[k].rows.size());
        }
        if (c.leftOut < 0)
            EXPECT_GE(count, 100);
        else
            EXPECT_EQ(count, c.leftOut);
        // The box names the first sums and rows, and how many more there are.
        const QString text = tv::bill::MergeRefusedText(refused);
        // The box starts with the total count of rows left out, and after the first five sums says
        // how many more follow.
        EXPECT_TRUE(text.startsWith(QStringLiteral("가져온 단가 중 %1개 행은").arg(count))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\n… 외 합계 %1개의 ").arg(refused.size() - 5)));
        // However many refusals there are, the box text stays within 50 line breaks.
        EXPECT_LE(text.count(u'\n'), 50);
        // Left out, a row keeps its changed mark and the open bid's prices; the others are saved.
        for (size_t i = 0; i < rows.size(); ++i) {
            // For each row that was copied, its stored price equals the copied one exactly when
            // the save cleared its changed mark.
            if (!before[i].changed) continue;
            tv::db::Query v(open.dm.ADOConn);
            v.SetSQL(QStringLiteral("SELECT BD_MPrice FROM Bid_Detail WHERE BD_DetailCd = :p_Cd"));
            v.SetParam(QStringLiteral("p_Cd"), rows[i].detailCd);
            v.Open();
            EXPECT_EQ(v.FieldByIndex(0).AsFloat() == before[i].values[0], !rows[i].changed)
                << rows[i].name.toStdString();
        }
        // What was saved passes the row check and recalculates with 0.
        EXPECT_EQ(tv::data::BidRowsFault(open.dm.ADOConn), QString());
        EXPECT_EQ(open->RecalcAll(), 0);
    }
}

// The window names what it left out and what it refused; a window below format 5 asks its grids
// for no column they lack.
TEST_F(MergeFixture, WindowSaysWhatItLeavesOut) {
    // An infinite material price on 거푸집 in the older bid.
    WriteOlder(QStringLiteral("UPDATE Bid_Detail SET BD_MPrice = 9e999 WHERE BD_Name = '거푸집'"));

    // Static, because the handler lambda must capture nothing to convert to a function pointer. It
    // gathers the GridModel warnings that asking a grid for a column it lacks would print.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && text.startsWith(QLatin1String("GridModel"))) warnings << text;
        });
    tv::test::MessageCapture boxes;
    dialogs.AlwaysAnswer(oldFile);
    {
        // An Old-generation window, below format 5.
        Tfrm_MergeBid w(nullptr, *bid, MergeGeneration::Old);
        w.show();
        // Opening warns once, naming the left-out row; 거푸집 is missing from the older grid, while
        // 철근 is still there.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Warning);
        EXPECT_TRUE(boxes.Texts()[0].startsWith(
            QStringLiteral("선택한 Bid File의 내역 중 1개 행은 값이 올바르지 않아 병합하지 않습니다.")));
        EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("「거푸집」: 재료비단가 값 무한대")));
        EXPECT_EQ(RowOf(w.advcg_BidDetail2->grid(), QStringLiteral("거푸집")), -1);
        EXPECT_NE(RowOf(w.advcg_BidDetail2->grid(), QStringLiteral("철근")), -1);
        QTest::mouseClick(w.sbtn_UpdatePrice, Qt::LeftButton);
        // Only 철근 is left to copy.
        EXPECT_EQ(boxes.Texts().last(), QStringLiteral("바뀐갯수 : 1"));

        // Another choice that cannot be merged says why, in place of MB-01.
        WriteOlder(QStringLiteral("DELETE FROM Bid_Part"));
        QTest::mouseClick(w.sbtn_OpenOldBid, Qt::LeftButton);
        EXPECT_EQ(boxes.Texts().last(),
                  QStringLiteral("Error : 선택한 Bid File은 병합할 수 없습니다.\n부분(Bid_Part)이 하나도 없습니다."));
        // After the refusal the older grid is left with two rows.
        EXPECT_EQ(w.advcg_BidDetail2->grid().rowCount(), 2);
        w.done(0);
    }
    // Restores the previous handler. No GridModel warning was logged, so the Old window asked its
    // grids for no column they lack.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, QStringList()) << warnings.join(u'\n').toStdString();
}

}  // namespace
