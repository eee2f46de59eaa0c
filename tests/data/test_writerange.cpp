// The range rule of the stores: every store function that writes a number into a table the
// opening checks, sent figures beyond the bound of amounts through each number column it writes
// (refused, nothing written) and the largest figure inside it (stored, and the bid still passes
// the opening's check); and the census of the statements in the source that write such a
// number, each of which must be reached by a case of that table.
#include "data/BidDetailStore.h"
#include "data/BidSchema.h"
#include "data/RowChecks.h"
#include "data/altinci/AlterDetailStore.h"
#include "data/altinci/IncidentalStore.h"
#include "data/reason/ProofDb.h"
#include "data/reason/ReasonStore.h"
#include "data/u_SysLib.h"
#include "support/AlterBidSpec.h"
#include "support/CasePrinter.h"
#include "support/ReasonBid.h"

#include "altinci/InciPreset.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace {

using tv::test::ReasonBid;

// One bid holding every table the stores write: the incidental bid with its subcontracts, the
// alternative items and a reason paper (1, on bill row 300 of part 1) in both databases. The
// rows the cases write hold quantity 1 and lie alone under their groups, so that the largest
// figure stays in range wherever it is multiplied or summed:
//   Bid_Detail part 1 row 300 (item, BD_Qty 1), row 1000 (sundry);
//   Alternative_Detail item 100 row 400 (sundry);
//   Incidental_Detail subcontract 2: 100 G, 200 G, 300 S (ID_Qty 1).
tv::test::BidSpec AllTablesSpec() {
    tv::test::BidSpec spec = incitest::PresetSpec();
    spec.FileVer(QStringLiteral("5"));
    const tv::test::BidSpec alter = tv::test::AlterBidSpec();
    spec.altMasters = alter.altMasters;
    spec.altDetails = alter.altDetails;
    for (tv::test::IncDetailRow& r : spec.incDetails)
        if (r.imCd == 2 && r.detailCd == 300) r.qty = 1;
    return spec;
}

// The bid and proof databases of AllTablesSpec, written once; each case works on copies.
struct Files {
    Files() : bid(AllTablesSpec()) {
        bid.Exec(QStringLiteral("UPDATE Bid_Detail SET BD_Qty = 1 WHERE BP_Cd = 1 AND BD_DetailCd = 300"));
        bid.AddPaper(1, 300, QStringLiteral("거푸집 사유"));
        bid.dm.ADOConn2.Close();
        bid.dm.ADOConn.Close();
    }
    ReasonBid bid;
};

struct Bid {
    Bid()
        : open(std::make_unique<OpenBid>(dir.filePath(QStringLiteral("공사.bid")), Copied(dir.path() + u'/'))),
          dm(open->dm) {
        EXPECT_TRUE(open->ConnectAndLoad());
        EXPECT_TRUE(dm.OpenProofDatabase(dir.filePath(QStringLiteral("공사.pbd"))));
        open->ProofFilePath = dir.filePath(QStringLiteral("공사.pbd"));
    }

    // Copies the two files into `folder`; answers the work database's path.
    static QString Copied(const QString& folder) {
        static const Files files;
        const QString work = folder + QStringLiteral("work.BID");
        EXPECT_TRUE(QFile::copy(files.bid.path, work));
        EXPECT_TRUE(QFile::copy(files.bid.proofPath, folder + QStringLiteral("공사.pbd")));
        return work;
    }

    QTemporaryDir dir;
    std::unique_ptr<OpenBid> open;
    Tdm_Main& dm;

    QString Value(const QString& sql) {
        tv::db::Query q(dm.ADOConn);
        q.SetSQL(sql);
        q.Open();
        return q.Eof() ? QString() : q.FieldByIndex(0).AsString();
    }
    QStringList ProofRows(const QString& sql) { return ReasonBid::Rows(dm.ADOConn2, sql); }

    // Every row of every checked table in both databases, each value as SQLite quotes it.
    QString Dump() {
        QString all;
        for (tv::db::Connection* c : {&dm.ADOConn, &dm.ADOConn2})
            for (const tv::data::CheckedTable& t : tv::data::CheckedTables()) {
                tv::db::Query q(*c);
                const QSet<QString> has = tv::data::ColumnsOf(q, t.name);
                if (has.isEmpty()) continue;
                QStringList cols;
                for (const QString& name : tv::data::BidTableColumnNames(t.name))
                    if (has.contains(name.toLower())) cols << QStringLiteral("quote(%1)").arg(name);
                q.SetSQL(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                             .arg(cols.join(QStringLiteral("||'|'||")), t.name));
                q.Open();
                for (; !q.Eof(); q.Next()) all += t.name + u':' + q.FieldByIndex(0).AsString() + u'\n';
            }
        return all;
    }
};

// Where a value enters: a value a caller hands the store, or a figure of the database that the
// store reads (a file cannot hold NaN: SQLite keeps it as NULL).
enum class Entry { Argument, File };

// A store function that writes checked tables: the number columns it takes a value for, and the
// statements it runs ("<file below src>:<function>", as the census finds them).
struct StoreCase {
    const char* name;
    std::vector<const char*> sites;
    std::vector<const char*> columns;
    // Writes `value` into the column at `column`; answers the refusal's text, empty when stored.
    std::function<QString(Bid& bid, int column, double value)> write;
    Entry entry = Entry::Argument;
    // The store's own check of its input refuses first, in its words; so it does the largest.
    bool ownCheck = false;
    // The column that keeps a value of 0 or less as none (nothing to refuse), or null.
    const char* noneUpToZero = nullptr;
};

// The refusal of `write`, empty when it stored: a rule's text, or the faults of the rows left out.
QString Refusal(const std::function<void()>& write) {
    try {
        write();
    } catch (const tv::data::RuleError& e) {
        return e.Text();
    }
    return {};
}

template <size_t N>
std::array<double, N> Only(int column, double value) {
    std::array<double, N> values{};
    values[size_t(column)] = value;
    return values;
}

tv::altinci::AlterDetailRow AlterRow(qint64 detailCd, int column, double value) {
    tv::altinci::AlterDetailRow r;
    r.detailCd = detailCd;
    r.amCd = 100;
    r.cls = QStringLiteral("S");
    r.kind = QStringLiteral("0");
    r.level = 2;
    r.name = QStringLiteral("경계");
    double* numbers[] = {&r.sumPQty, &r.qty,   &r.mPrice, &r.lPrice, &r.ePrice,
                         &r.tPrice,  &r.mCost, &r.lCost,  &r.eCost,  &r.tCost};
    *numbers[column] = value;
    return r;
}

qint64 RowidOf(Bid& bid, qint64 part, qint64 detail) {
    return bid
        .Value(
            QStringLiteral("SELECT rowid FROM Bid_Detail WHERE BP_Cd = %1 AND BD_DetailCd = %2").arg(part).arg(detail))
        .toLongLong();
}

const std::vector<const char*> kAmounts = {"BD_MPrice", "BD_LPrice", "BD_EPrice", "BD_TPrice",
                                           "BD_MCost",  "BD_LCost",  "BD_ECost",  "BD_TCost"};
const std::vector<const char*> kItemAmounts = {"BD_TPrice", "BD_MCost", "BD_LCost", "BD_ECost", "BD_TCost"};
constexpr const char* kBidDetailSql = "data/BidDetailStore.cpp:UpdateSql";

const StoreCase kStoreCases[] = {
    {"BidDetailStore_SetAmounts",
     {kBidDetailSql},
     kAmounts,
     [](Bid& b, int k, double v) {
         return Refusal([&] { tv::data::BidDetailStore(b.dm.ADOConn).SetAmounts(1, 300, Only<8>(k, v)); });
     }},
    {"BidDetailStore_SetItemAmounts",
     {kBidDetailSql},
     kItemAmounts,
     [](Bid& b, int k, double v) {
         const auto a = Only<5>(k, v);
         return Refusal([&] {
             tv::data::BidDetailStore(b.dm.ADOConn).SetItemAmounts(1, 300, a[0], {a[1], a[2], a[3], a[4]});
         });
     }},
    {"BidDetailStore_SetAmountsAt",
     {kBidDetailSql},
     kAmounts,
     [](Bid& b, int k, double v) {
         return Refusal(
             [&] { tv::data::BidDetailStore(b.dm.ADOConn).SetAmountsAt(RowidOf(b, 1, 300), Only<8>(k, v)); });
     }},
    {"BidDetailStore_SetItemAmountsAt",
     {kBidDetailSql},
     kItemAmounts,
     [](Bid& b, int k, double v) {
         const auto a = Only<5>(k, v);
         return Refusal([&] {
             tv::data::BidDetailStore(b.dm.ADOConn)
                 .SetItemAmountsAt(RowidOf(b, 1, 300), a[0], {a[1], a[2], a[3], a[4]});
         });
     }},
    {"BidDetailStore_SetSundryCost",
     {"data/BidDetailStore.cpp:BidDetailStore::SetSundryCost"},
     {"BD_TCost"},
     [](Bid& b, int, double v) {
         return Refusal([&] { tv::data::BidDetailStore(b.dm.ADOConn).SetSundryCost(1, 1000, v); });
     }},
    {"AlterDetailStore_Insert",
     {"data/altinci/AlterDetailStore.cpp:AlterDetailStore::Insert"},
     {"AD_SumPQty", "AD_Qty", "AD_MPrice", "AD_LPrice", "AD_EPrice", "AD_TPrice", "AD_MCost", "AD_LCost", "AD_ECost",
      "AD_TCost"},
     [](Bid& b, int k, double v) {
         return Refusal([&] { tv::altinci::AlterDetailStore(b.dm.ADOConn).Insert({AlterRow(5000, k, v)}); });
     }},
    {"AlterDetailStore_InsertSundryRows",
     {"data/altinci/AlterDetailStore.cpp:AlterDetailStore::InsertSundryRows"},
     {"AD_SumPQty", "AD_Qty"},
     [](Bid& b, int k, double v) {
         return Refusal(
             [&] { tv::altinci::AlterDetailStore(b.dm.ADOConn).InsertSundryRows(100, {AlterRow(5000, k, v)}); });
     },
     Entry::Argument,
     false,
     "AD_Qty"},
    {"AlterDetailStore_UpdateSundryRow",
     {"data/altinci/AlterDetailStore.cpp:AlterDetailStore::UpdateSundryRow"},
     {"AD_SumPQty", "AD_Qty", "AD_MCost", "AD_LCost", "AD_ECost", "AD_TCost"},
     [](Bid& b, int k, double v) {
         static const int place[] = {0, 1, 6, 7, 8, 9};
         tv::altinci::AlterDetailRow r = AlterRow(400, place[k], v);
         r.kind = QStringLiteral("6");
         return Refusal([&] { tv::altinci::AlterDetailStore(b.dm.ADOConn).UpdateSundryRow(r); });
     }},
    {"AlterDetailStore_SetSundryCost",
     {"data/altinci/AlterDetailStore.cpp:AlterDetailStore::SetSundryCost"},
     {"AD_TCost"},
     [](Bid& b, int, double v) {
         return Refusal([&] { tv::altinci::AlterDetailStore(b.dm.ADOConn).SetSundryCost(100, 400, v); });
     }},
    {"Incidental_SaveMaster",
     {"data/altinci/IncidentalStore.cpp:SaveMaster"},
     {"IM_ParValue", "IM_ExceptMoney"},
     [](Bid& b, int k, double v) {
         tv::altinci::MasterValues m = tv::altinci::LoadMaster(b.dm, QStringLiteral("2"));
         (k == 0 ? m.parValue : m.exceptMoney) = v;
         return Refusal([&] { tv::altinci::SaveMaster(b.dm, m); });
     }},
    {"Incidental_SetPrice",
     {"data/altinci/IncidentalStore.cpp:StoreRow"},
     {"ID_TPrice"},
     [](Bid& b, int, double v) {
         return Refusal([&] { tv::altinci::SetPrice(b.dm, QStringLiteral("2"), QStringLiteral("300"), v); });
     }},
    // The quantity's own check refuses a figure out of range, and the bill's quantity the largest;
    // a first split inserts the row.
    {"Incidental_SetQuantity",
     {"data/altinci/IncidentalStore.cpp:InsertFromBill", "data/altinci/IncidentalStore.cpp:StoreRow"},
     {"ID_Qty"},
     [](Bid& b, int, double v) {
         const QString text = QString::number(v, 'f', 0);
         return Refusal([&] {
             tv::altinci::SetQuantity(b.dm, QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("300"), text);
         });
     },
     Entry::Argument,
     true},
    {"Incidental_RecomputeGroupSums",
     {"data/altinci/IncidentalStore.cpp:RecomputeGroupSums"},
     {"ID_TCost"},
     [](Bid& b, int, double v) {
         const QString where = QStringLiteral(" FROM Incidental_Detail WHERE IM_Cd = 2 AND BD_DetailCd = 300");
         const double cost = b.Value(QStringLiteral("SELECT ID_TCost") + where).toDouble();
         tv::db::Query q(b.dm.ADOConn);
         q.SetSQL(QStringLiteral("UPDATE Incidental_Detail SET ID_TCost = :v WHERE IM_Cd = 2 AND BD_DetailCd = 300"));
         q.SetParam(QStringLiteral("v"), v);
         q.ExecSQL();
         const QString before = b.Dump();
         const QString refused = Refusal([&] { tv::altinci::RecomputeGroupSums(b.dm, QStringLiteral("2")); });
         // The item's figure stands in the file; the store writes the groups only.
         if (!refused.isEmpty() && b.Dump() == before) {
             q.SetParam(QStringLiteral("v"), cost);
             q.ExecSQL();
         }
         return refused;
     },
     Entry::File},
    {"Incidental_ImportedRowWriter",
     {"data/altinci/IncidentalStore.cpp:ImportedRowWriter::ImportedRowWriter"},
     {"ID_Qty", "ID_TPrice", "ID_TCost"},
     [](Bid& b, int k, double v) {
         tv::altinci::ImportedRowWriter::Values r{
             .cls = QStringLiteral("S"), .kind = QStringLiteral("0"), .level = 3, .name = QStringLiteral("거푸집")};
         (k == 0 ? r.qty : k == 1 ? r.tPrice : r.tCost) = v;
         return Refusal([&] { tv::altinci::ImportedRowWriter(b.dm).Write(2, 300, r); });
     }},
    {"ReasonStore_ReplaceBreakdown",
     {"data/reason/ReasonStore.cpp:ReasonStore::ReplaceBreakdown"},
     {"BDG_No", "BDG_MCost", "BDG_LCost", "BDG_ECost", "BDG_TCost"},
     [](Bid& b, int k, double v) {
         tv::reason::DangaRow r{.detail = QStringLiteral("경계")};
         double* numbers[] = {nullptr, &r.mCost, &r.lCost, &r.eCost, &r.tCost};
         if (k > 0) *numbers[k] = v;
         return Refusal([&] { tv::reason::ReasonStore(b.dm).ReplaceBreakdown(1, {r}, k == 0 ? v : 10); });
     }},
    // A row of the proof database that the bid's opening would refuse is left out of its copy.
    {"ProofDb_RebuildBidCopies",
     {"data/reason/ProofDb.cpp:InsertSql"},
     {"BDG_No", "BDG_MCost", "BDG_LCost", "BDG_ECost", "BDG_TCost"},
     [](Bid& b, int k, double v) {
         static const char* const columns[] = {"BDG_No", "BDG_MCost", "BDG_LCost", "BDG_ECost", "BDG_TCost"};
         tv::db::Query q(b.dm.ADOConn2);
         q.SetSQL(
             QStringLiteral("INSERT INTO Bid_DanGa (BR_No, BDG_No, BDG_Detail, BDG_MCost, BDG_LCost, BDG_ECost, "
                            "BDG_TCost, BDG_BPNo) VALUES (1, 10, '경계', 0, 0, 0, 0, 0)"));
         q.ExecSQL();
         q.SetSQL(QStringLiteral("UPDATE Bid_DanGa SET %1 = :v WHERE BR_No = 1").arg(QLatin1String(columns[k])));
         q.SetParam(QStringLiteral("v"), v);
         q.ExecSQL();
         const QString proof = b.ProofRows(ReasonBid::kDanga).join(u'\n');
         const QStringList left = tv::reason::RebuildBidCopies(b.dm);
         EXPECT_EQ(b.ProofRows(ReasonBid::kDanga).join(u'\n'), proof) << "the proof database stays as it is";
         // The row stays in the proof database; the bid's copy is what the store wrote.
         if (!left.isEmpty()) b.dm.ADOConn2.ExecScript(QStringLiteral("DELETE FROM Bid_DanGa"));
         return left.join(u'\n');
     },
     Entry::File},
};

constexpr double kLargest = 899999999999999.0;

struct Figure {
    const char* label;
    double value;
};
const Figure kRefused[] = {
    {"Plus9e14", 9e14},
    {"Minus9e14", -9e14},
    {"Infinity", std::numeric_limits<double>::infinity()},
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
};

class StoreRange : public ::testing::TestWithParam<StoreCase> {};

// One bid for every figure: a refusal leaves it as it was.
TEST_P(StoreRange, FiguresBeyondTheBoundAreRefusedAndNothingIsWritten) {
    const StoreCase& c = GetParam();
    Bid bid;
    for (int k = 0; k < int(c.columns.size()); ++k)
        for (const Figure& f : kRefused) {
            SCOPED_TRACE(std::string(c.columns[size_t(k)]) + ' ' + f.label);
            if (c.entry == Entry::File && std::isnan(f.value)) continue;
            if (c.noneUpToZero && qstrcmp(c.columns[size_t(k)], c.noneUpToZero) == 0 && !(f.value > 0)) continue;
            const QString before = bid.Dump();
            const QString refusal = c.write(bid, k, f.value);
            EXPECT_FALSE(refusal.isEmpty()) << "stored";
            if (!c.ownCheck) EXPECT_TRUE(refusal.contains(AmountRangeText())) << refusal.toStdString();
            EXPECT_EQ(bid.Dump(), before) << "written: " << refusal.toStdString();
        }
}

TEST_P(StoreRange, TheLargestFigureIsStoredAndTheBidStillOpens) {
    const StoreCase& c = GetParam();
    if (c.ownCheck) GTEST_SKIP() << "refused by the store's own check";
    for (int k = 0; k < int(c.columns.size()); ++k) {
        SCOPED_TRACE(c.columns[size_t(k)]);
        Bid bid;
        const QString before = bid.Dump();
        EXPECT_EQ(c.write(bid, k, kLargest), QString());
        const QString after = bid.Dump();
        EXPECT_NE(after, before);
        EXPECT_TRUE(after.contains(QStringLiteral("899999999999999"))) << after.toStdString();
        EXPECT_EQ(tv::data::BidRowsFault(bid.dm.ADOConn), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStore, StoreRange, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal names the row and the figure as the opening does, also for NaN, which SQLite would
// keep as an empty value.
TEST(StoreRange, RefusalNamesTheRowAndTheFigure) {
    Bid bid;
    tv::altinci::MasterValues m = tv::altinci::LoadMaster(bid.dm, QStringLiteral("2"));
    m.parValue = 9.15e14;
    try {
        tv::altinci::SaveMaster(bid.dm, m);
        ADD_FAILURE() << "stored";
    } catch (const tv::data::RangeFault& e) {
        EXPECT_EQ(e.Fault(),
                  QStringLiteral("하도급(Incidental_Master) 하도급코드 2 「한빛거푸집(주)」: 시공능력평가액 값 "
                                 "915000000000000은(는) 범위를 벗어납니다. ") +
                      AmountRangeText());
        EXPECT_EQ(e.Keys(), QStringList{QStringLiteral("2")});
    }
    m.parValue = std::numeric_limits<double>::quiet_NaN();
    try {
        tv::altinci::SaveMaster(bid.dm, m);
        ADD_FAILURE() << "stored";
    } catch (const tv::data::RangeFault& e) {
        EXPECT_EQ(e.Fault(), QStringLiteral("하도급(Incidental_Master) 하도급코드 2: 숫자가 아닌 값은(는) 범위를 "
                                            "벗어납니다. ") +
                                 AmountRangeText());
    }
}

// ---- the census ------------------------------------------------------------------------------
//
// Every statement in src/ that writes a number column of a table the opening checks (the tables
// and columns of CheckedTables) lies in a function that a case of StoreRange names as its site,
// so that the case proves that the statement runs under the range rule: a new writer fails here
// until a case sends figures through it. A statement is an SQL text in string literals (adjacent
// ones joined) that begins INSERT INTO, REPLACE INTO or UPDATE, in any letter case; it writes a
// number when it assigns such a column anything but a literal number in range, and a statement
// whose table or columns are built at run time ("%1", a list joined in code) counts as writing
// one. Its function is the definition at namespace level around it (for a statement outside any
// function, the variable it initialises).

struct Statement {
    QString sql;
    int line = 0;
    QString site;  // "<file below src>:<function>"
};

// The string literals of a C++ source with the definition around each, skipping comments,
// character literals and preprocessor lines.
class SourceScan {
public:
    SourceScan(const QString& file, const QByteArray& bytes) : file_(file), s_(bytes) { Run(); }
    std::vector<Statement> literals;

private:
    void Run() {
        const qsizetype n = s_.size();
        qsizetype i = 0;
        bool lineStart = true;
        while (i < n) {
            const char c = s_[i];
            if (c == '\n') {
                ++line_;
                lineStart = true;
                ++i;
                continue;
            }
            if (lineStart && (c == ' ' || c == '\t')) {
                ++i;
                continue;
            }
            if (lineStart && c == '#') {  // a preprocessor line, with its continuations
                while (i < n && !(s_[i] == '\n' && s_[i - 1] != '\\')) {
                    if (s_[i] == '\n') ++line_;
                    ++i;
                }
                continue;
            }
            lineStart = false;
            if (c == '/' && i + 1 < n && s_[i + 1] == '/') {
                while (i < n && s_[i] != '\n') ++i;
            } else if (c == '/' && i + 1 < n && s_[i + 1] == '*') {
                const qsizetype end = s_.indexOf("*/", i + 2);
                i = Advance(i, end < 0 ? n : end + 2);
            } else if (c == '"') {
                i = String(i);
            } else if (c == '\'' && !(i > 0 && std::isdigit(static_cast<unsigned char>(s_[i - 1])))) {
                qsizetype j = i + 1;
                while (j < n && s_[j] != '\'') j += s_[j] == '\\' ? 2 : 1;
                i = j + 1;
            } else {
                Code(c);
                ++i;
            }
        }
    }

    qsizetype Advance(qsizetype from, qsizetype to) {
        line_ += int(std::count(s_.begin() + from, s_.begin() + std::min(to, s_.size()), '\n'));
        return to;
    }

    // A literal from its opening quote; a raw one when an R stands before it.
    qsizetype String(qsizetype i) {
        const int line = line_;
        QByteArray text;
        qsizetype end;
        if (i > 0 && s_[i - 1] == 'R') {
            const qsizetype open = s_.indexOf('(', i);
            const QByteArray close = ')' + s_.mid(i + 1, open - i - 1) + '"';
            end = s_.indexOf(close, open);
            text = s_.mid(open + 1, end - open - 1);
            end += close.size();
        } else {
            qsizetype j = i + 1;
            while (j < s_.size() && s_[j] != '"') j += s_[j] == '\\' ? 2 : 1;
            text = s_.mid(i + 1, j - i - 1);
            end = j + 1;
        }
        if (joinable_ && !literals.empty())
            literals.back().sql += QString::fromUtf8(text);
        else
            literals.push_back({QString::fromUtf8(text), line, Enclosing()});
        joinable_ = true;
        return Advance(i, end);
    }

    void Code(char c) {
        if (c == 'R' || c == 'L' || c == 'u' || c == '8' || std::isspace(static_cast<unsigned char>(c))) {
            // a prefix of the next literal, or the space between two
        } else {
            joinable_ = false;
        }
        if (c == '{') {
            const bool atNamespaceLevel =
                std::all_of(blocks_.begin(), blocks_.end(), [](const QString& b) { return b.isEmpty(); });
            const QString head = head_.simplified();
            if (atNamespaceLevel &&
                (head.startsWith(QLatin1String("namespace")) || head.startsWith(QLatin1String("extern"))))
                blocks_.push_back(QString());
            else
                blocks_.push_back(atNamespaceLevel ? NameOf(head) : QStringLiteral("-"));
            head_.clear();
        } else if (c == '}') {
            if (!blocks_.isEmpty()) blocks_.pop_back();
            head_.clear();
        } else if (c == ';') {
            head_.clear();
        } else {
            head_ += QLatin1Char(c);
        }
    }

    // The definition a head opens: the name before its parameters, or the variable it initialises.
    static QString NameOf(const QString& head) {
        static const QRegularExpression variable(QStringLiteral(R"(([A-Za-z_]\w*)\s*(\[\s*\])?\s*=)"));
        static const QRegularExpression function(QStringLiteral(R"(([A-Za-z_][\w:~]*)\s*\()"));
        const QRegularExpressionMatch v = variable.match(head);
        const QRegularExpressionMatch f = function.match(head);
        if (v.hasMatch() && (!f.hasMatch() || v.capturedStart() < f.capturedStart())) return v.captured(1);
        return f.hasMatch() ? f.captured(1) : head;
    }

    QString Enclosing() const {
        for (const QString& b : blocks_)
            if (!b.isEmpty()) return file_ + u':' + b;
        return file_ + u':' + NameOf(head_.simplified());
    }

    QString file_;
    QByteArray s_;
    int line_ = 1;
    bool joinable_ = false;
    QString head_;
    QStringList blocks_;  // each open block: empty for a namespace, the definition's name at its top
};

// The parts of `list` between commas outside parentheses.
QStringList SplitTop(const QString& list) {
    QStringList parts;
    int depth = 0;
    QString part;
    for (const QChar c : list) {
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        if (c == u',' && depth == 0) {
            parts << part.trimmed();
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part.trimmed();
    return parts;
}

// The text inside the parentheses opening at `open`.
QString Inside(const QString& text, qsizetype open) {
    int depth = 0;
    for (qsizetype k = open; k < text.size(); ++k) {
        if (text[k] == u'(') ++depth;
        if (text[k] == u')' && --depth == 0) return text.mid(open + 1, k - open - 1);
    }
    return {};
}

bool LiteralInRange(const QString& value) {
    if (value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return true;
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?\d+(\.\d*)?$)"));
    return number.match(value).hasMatch() && InAmountRange(value.toDouble());
}

// Whether the statement of `m` (its table in group 5, or none when the text ends) writes a number
// column of a checked table.
bool WritesCheckedNumber(const QString& sql, const QRegularExpressionMatch& m) {
    const QString table = m.captured(5);
    const bool built = table.isEmpty() || table.startsWith(u'%');
    QStringList numbers;
    if (!built) {
        const auto& tables = tv::data::CheckedTables();
        const auto t = std::find_if(tables.begin(), tables.end(), [&](const tv::data::CheckedTable& c) {
            return c.name.compare(table, Qt::CaseInsensitive) == 0;
        });
        if (t == tables.end()) return false;
        numbers = t->numbers;
    }
    const QString rest = sql.mid(m.capturedEnd());
    // Column and value pairs; none found means they are built in code.
    std::vector<std::pair<QString, QString>> pairs;
    if (m.captured(1).startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)) {
        static const QRegularExpression set(
            QStringLiteral(R"(^\s*SET\s+(.*?)(\s+(WHERE|FROM)\b.*)?$)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch s = set.match(rest);
        if (s.hasMatch())
            for (const QString& a : SplitTop(s.captured(1))) {
                const qsizetype eq = a.indexOf(u'=');
                if (eq > 0) pairs.emplace_back(a.left(eq).trimmed(), a.mid(eq + 1).trimmed());
            }
    } else {
        const qsizetype open = rest.indexOf(u'(');
        const QString inside = open >= 0 ? Inside(rest, open) : QString();
        const QStringList columns = open >= 0 && rest.left(open).trimmed().isEmpty() ? SplitTop(inside) : QStringList();
        const QString after = open >= 0 ? rest.mid(open + inside.size() + 2) : QString();
        static const QRegularExpression values(QStringLiteral(R"(^\s*VALUES\s*\()"),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression select(
            QStringLiteral(R"(^\s*SELECT\s+(.*?)\s+FROM\b)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        QStringList given;
        if (const auto v = values.match(after); v.hasMatch())
            given = SplitTop(Inside(after, v.capturedEnd() - 1));
        else if (const auto s = select.match(after); s.hasMatch())
            given = SplitTop(s.captured(1));
        if (given.size() == columns.size())
            for (qsizetype k = 0; k < columns.size(); ++k) pairs.emplace_back(columns[k], given[k]);
    }
    if (pairs.empty() || built) return true;
    static const QRegularExpression placeholder(QStringLiteral(R"(%\d)"));
    for (const auto& [column, value] : pairs) {
        if (column.contains(placeholder)) return true;
        if (numbers.contains(column, Qt::CaseInsensitive) && !LiteralInRange(value)) return true;
    }
    return false;
}

// Whether an SQL text holds a statement that writes a number column of a checked table.
bool WritesCheckedNumber(const QString& sql) {
    static const QRegularExpression write(
        QStringLiteral(
            R"(\b(INSERT(\s+OR\s+\w+)?\s+INTO|REPLACE\s+INTO|UPDATE(\s+OR\s+\w+)?)(\s+([A-Za-z_]\w*|%\d+)|\s*$))"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = write.globalMatch(sql); it.hasNext();)
        if (WritesCheckedNumber(sql, it.next())) return true;
    return false;
}

std::vector<Statement> CheckedWrites() {
    const QString root = QStringLiteral(TV_SOURCE_FOLDER);
    std::vector<Statement> found;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const SourceScan scan(path.mid(root.size() + 1), f.readAll());
        for (const Statement& s : scan.literals)
            if (WritesCheckedNumber(s.sql)) found.push_back(s);
    }
    return found;
}

TEST(StoreRangeCensus, EveryStatementWritingACheckedNumberIsReachedByACase) {
    std::set<QString> sites;
    for (const StoreCase& c : kStoreCases)
        for (const char* site : c.sites) sites.insert(QString::fromLatin1(site));
    std::set<QString> seen;
    for (const Statement& s : CheckedWrites()) {
        seen.insert(s.site);
        EXPECT_TRUE(sites.count(s.site))
            << s.site.section(u':', 0, 0).toStdString() << ':' << s.line << ": " << s.sql.simplified().toStdString()
            << "\n  writes a number of a table the opening checks, in " << s.site.section(u':', 1).toStdString()
            << ", which no case of StoreRange reaches: run it under tv::data::RangeChecked and add a case";
    }
    for (const QString& site : sites) EXPECT_TRUE(seen.count(site)) << site.toStdString() << ": no such statement";
}

// The census's reading of statements, on texts the source holds or might.
TEST(StoreRangeCensus, ReadsWhatAStatementWrites) {
    struct Case {
        const char* sql;
        bool writes;
    };
    const Case cases[] = {
        {"UPDATE Incidental_Master SET IM_CoName = :a, IM_ParValue = :b WHERE IM_Cd = :c", true},
        {"update incidental_master set im_parvalue = im_parvalue + 1", true},
        {"UPDATE Incidental_Master SET IM_CoName = :a WHERE IM_ParValue = :b", false},
        {"UPDATE Bid_Detail SET ", true},
        {" Insert into %1 (%2) Values (%3) ", true},
        {"INSERT INTO Incidental_Master (IM_Cd, IM_ParValue) VALUES (:p, 0)", false},
        {"INSERT INTO Incidental_Master (IM_Cd, IM_ParValue) VALUES (:p, 1e15)", true},
        {"REPLACE INTO Bid_DanGa (BR_No, BDG_TCost) VALUES (1, :t)", true},
        {"INSERT OR REPLACE INTO ACODE (A_NO, A_TCOST) SELECT 1, COALESCE(:t, 0) FROM x", true},
        {"INSERT INTO Bid_ReasonPaper (BR_No, BR_Title) VALUES (:n, :t)", false},
        {"UPDATE Bid_Part SET BP_MakerName = :n WHERE BP_Cd = :c", false},
        {"UPDATE Bid_Part SET BP_GovSupp = :g WHERE BP_Cd = :c", true},
        {"SELECT BD_TCost FROM Bid_Detail", false},
        {"DELETE FROM ACODE; UPDATE ACODE SET A_MCOST = :m", true},
        {"UPDATE ", true},
        {"INSERT INTO Bid_Detail ", true},
        {"쓰기 중 update notes 실패", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WritesCheckedNumber(QString::fromLatin1(c.sql)), c.writes) << c.sql;

    const SourceScan scan(QStringLiteral("x.cpp"), QByteArrayLiteral(R"src(
namespace tv {
// "UPDATE Bid_Detail SET BD_TCost = 1" in a comment
template <typename T>
int Store::Write(const T& t) : a_(f(1)) {
    auto lambda = [&] { return QStringLiteral("UPDATE Bid_Detail " "SET BD_TCost = :t"); };
}
const QString kSql = QStringLiteral(R"(INSERT INTO ACODE
(A_TCOST) VALUES (:t))");
}
)src"));
    ASSERT_EQ(scan.literals.size(), 2u);
    EXPECT_EQ(scan.literals[0].sql, QStringLiteral("UPDATE Bid_Detail SET BD_TCost = :t"));
    EXPECT_EQ(scan.literals[0].site, QStringLiteral("x.cpp:Store::Write"));
    EXPECT_EQ(scan.literals[0].line, 6);
    EXPECT_EQ(scan.literals[1].site, QStringLiteral("x.cpp:kSql"));
    EXPECT_TRUE(WritesCheckedNumber(scan.literals[1].sql));
}

}  // namespace
