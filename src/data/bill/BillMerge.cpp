#include "data/bill/BillMerge.h"

#include "data/BidArchive.h"
#include "data/BidDetailStore.h"
#include "data/BidSchema.h"
#include "data/BillRow.h"
#include "data/ErrorText.h"
#include "data/RecalcRows.h"
#include "data/RowChecks.h"
#include "data/SchemaCheck.h"
#include "data/bill/BillFormat.h"
#include "data/bill/BillRollUp.h"
#include "data/u_SysLib.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace tv::bill {

using tv::data::IsGroupClass;
using tv::data::IsItemClass;

const QString kMergeMsgOpenError =
    tv::data::ErrorLead() + QStringLiteral("Bid File을 여는도중 오류가 발생하였습니다.\n오류코드 : MB-01");
const QString kMergeMsgBackupCopy =
    tv::data::ErrorLead() + QStringLiteral("Bid File Backup중 오류가 발생하였습니다.\n(Bid File 복사 실패)");
const QString kMergeMsgBackupFolder =
    tv::data::ErrorLead() + QStringLiteral("Bid File Backup중 오류가 발생하였습니다.\n(임시 Folder만들기 실패)");
const QString kMergeMsgRecalc = QStringLiteral("전체 금액 계산 Error");
const QString kMergeMsgPackError =
    tv::data::ErrorLead() +
    QStringLiteral("작업중인 입찰내역 파일을 저장하는 도중 오류가 발생하였습니다.\n오류코드 : MB-02");
const QString kMergeMsgFinishError =
    tv::data::ErrorLead() +
    QStringLiteral("Bid 합치기 작업을 마무리 하는 도중 에러가 발생하였습니다.\n오류코드 : MB-03");

QString MergeCountMessage(int count) { return QStringLiteral("바뀐갯수 : ") + QString::number(count); }

QString MergeUnreadableText(const QString& cause) {
    QString text = cause;
    text.replace(u'\r', u'\n');
    return tv::data::ErrorLead() + QStringLiteral("선택한 Bid File은 병합할 수 없습니다.\n") + text;
}

QString MergeLeftOutText(int count, const QStringList& first) {
    QString text = QStringLiteral(
                       "선택한 Bid File의 내역 중 %1개 행은 값이 올바르지 않아 병합하지 않습니다. "
                       "나머지 행은 병합할 수 있습니다.\n")
                       .arg(count);
    for (const QString& row : first) text += u'\n' + row;
    if (count > first.size()) text += QStringLiteral("\n… 외 %1개 행").arg(count - first.size());
    return text;
}

const std::vector<MergeGeneration>& MergeGenerations() {
    static const std::vector<MergeGeneration> generations{MergeGeneration::Old, MergeGeneration::Ver5,
                                                          MergeGeneration::Ver6};
    return generations;
}

MergeGeneration MergeGenerationOf(double fileVer) {
    for (const MergeGeneration& g : MergeGenerations())
        if (g.serves.Serves(BidSelector{{}, fileVer, {}})) return g;
    return MergeGeneration::Ver6;
}

QString MergePartName(const QString& partCd) { return PartFieldLabel(partCd); }

// ---- rows -------------------------------------------------------------------------------------

namespace {

// "BD_MPrice, ..., BD_TCost"
QString AmountColumnList() {
    const auto& names = tv::data::AmountColumnNames();
    return QStringList(names.begin(), names.end()).join(QStringLiteral(", "));
}

// The statement of a part's bill rows, with the parameter p_BP_Cd.
QString DetailSql(const MergeGeneration& g) {
    return QStringLiteral(
               "SELECT BD_DetailCd, BP_Cd, BD_PCd, BD_Class, BD_Kind, BD_SundryPos, %1"
               "BD_Level, BD_Name, BD_Size, BD_Unit, BD_Qty, BD_Memo, "
               "%2 "
               "FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND IFNULL(BD_Kind, '') <> %3 "
               "ORDER BY BD_DetailCd")
        .arg(g.readsACode ? QStringLiteral("BD_ACode, ") : QString(), AmountColumnList(),
             tv::data::KindSql(tv::data::RowKind::Sundry));
}

}  // namespace

QString MergeRow::LevelText() const { return IsGroupClass(cls) ? QString::number(level) : QString(); }
QString MergeRow::NameText() const { return IndentedName(name, level); }
QString MergeRow::QtyText() const { return IsGroupClass(cls) ? QStringLiteral("1") : FormatQty(qty); }

QString MergeRow::ValueText(int k, const MergeGeneration& g) const {
    if (IsGroupClass(cls)) return {};
    const double v = values[size_t(k)];
    if (k >= 4) return FormatCost(v);
    return FormatPrice(v, g.priceMaxDecimals);
}

std::vector<MergePart> LoadMergeParts(tv::db::Query& q) {
    q.SetSQL(QStringLiteral("SELECT * FROM Bid_Part ORDER BY BP_Cd"));
    q.Open();
    std::vector<MergePart> parts;
    for (q.First(); !q.Eof(); q.Next()) {
        MergePart p;
        p.bpCd = q.FieldByName(QStringLiteral("BP_Cd")).AsString();
        p.partName = MergePartName(q.FieldByName(QStringLiteral("BP_PartCd")).AsString());
        p.name = q.FieldByName(QStringLiteral("BP_Name")).AsString();
        p.alterYN = q.FieldByName(QStringLiteral("BP_AlterYN")).AsString();
        p.chgrName = q.FieldByName(QStringLiteral("BP_ChgrName")).AsString();
        p.chgrTel = q.FieldByName(QStringLiteral("BP_ChgrTel")).AsString();
        p.level = q.FieldByName(QStringLiteral("BP_Level")).AsString();
        p.memo = q.FieldByName(QStringLiteral("BP_Memo")).AsString();
        parts.push_back(p);
    }
    q.Close();
    return parts;
}

void LoadMergeDetails(tv::db::Query& q, const QString& bpCd, const MergeGeneration& g, std::vector<MergeRow>& rows,
                      const QSet<MergeKey>& leftOut) {
    rows.clear();
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd"));
    q.SetParam(QStringLiteral("p_BP_Cd"), bpCd);
    q.OpenForward();
    rows.reserve(size_t(std::max<qint64>(q.FieldByIndex(0).AsInteger(), 0)));
    q.Close();
    q.SetSQL(DetailSql(g));
    q.SetParam(QStringLiteral("p_BP_Cd"), bpCd);
    q.OpenForward();
    // Fields by their place in DetailSql: the keys and classes, BD_ACode when read, then the rest.
    const int a = g.readsACode ? 7 : 6;
    for (; !q.Eof(); q.Next()) {
        MergeRow r;
        r.detailCd = q.FieldByIndex(0).AsString();
        r.bpCd = q.FieldByIndex(1).AsString();
        if (!leftOut.isEmpty() && leftOut.contains({r.bpCd, r.detailCd})) continue;
        r.pCd = q.FieldByIndex(2).AsString();
        r.cls = q.FieldByIndex(3).AsString();
        r.kind = q.FieldByIndex(4).AsString();
        r.sundryPos = q.FieldByIndex(5).AsString();
        if (g.readsACode) r.acode = q.FieldByIndex(6).AsString();
        r.level = int(q.FieldByIndex(a).AsInteger());
        r.name = q.FieldByIndex(a + 1).AsString();
        r.size = q.FieldByIndex(a + 2).AsString();
        r.unit = q.FieldByIndex(a + 3).AsString();
        r.qty = q.FieldByIndex(a + 4).AsFloat();
        r.memo = q.FieldByIndex(a + 5).AsString();
        for (int k = 0; k < 8; ++k) r.values[size_t(k)] = q.FieldByIndex(a + 6 + k).AsCurrency();
        rows.push_back(std::move(r));
    }
    q.Close();
}

std::vector<MergeRow> LoadMergeDetails(tv::db::Query& q, const QString& bpCd, const MergeGeneration& g,
                                       const QSet<MergeKey>& leftOut) {
    std::vector<MergeRow> rows;
    LoadMergeDetails(q, bpCd, g, rows, leftOut);
    return rows;
}

// ---- matching and copying --------------------------------------------------------------------

namespace {

// What a match compares: name, size and unit trimmed, the quantity as shown.
struct MatchKey {
    QString name, size, unit, qty;
    bool operator==(const MatchKey&) const = default;
};
size_t qHash(const MatchKey& k, size_t seed = 0) { return qHashMulti(seed, k.name, k.size, k.unit, k.qty); }
MatchKey MatchKeyOf(const MergeRow& r) { return {r.name.trimmed(), r.size.trimmed(), r.unit.trimmed(), r.QtyText()}; }

}  // namespace

std::vector<std::vector<int>> MatchOldBidRows(const std::vector<MergeRow>& openRows,
                                              const std::vector<MergeRow>& oldRows, const MergeGeneration& g) {
    // The open rows that can receive a price, by key, each list ascending.
    QHash<MatchKey, std::vector<int>> receivers;
    receivers.reserve(qsizetype(openRows.size()));
    for (size_t c = 0; c < openRows.size(); ++c) {
        const MergeRow& n = openRows[c];
        if (!IsItemClass(n.cls)) continue;
        if (g.readsACode && tv::data::IsLockedKind(n.kind)) continue;
        if (g.acodeLocks && !n.acode.trimmed().isEmpty()) continue;
        receivers[MatchKeyOf(n)].push_back(int(c));
    }
    std::vector<std::vector<int>> matches(oldRows.size());
    if (receivers.isEmpty()) return matches;
    for (size_t r = 0; r < oldRows.size(); ++r) {
        const MergeRow& o = oldRows[r];
        if (!IsItemClass(o.cls)) continue;
        const auto found = receivers.constFind(MatchKeyOf(o));
        if (found != receivers.cend()) matches[r] = *found;
    }
    return matches;
}

QString ExistRowIndexText(const std::vector<int>& positions) {
    QString text;
    for (int p : positions) {
        if (!text.isEmpty()) text += u',';
        text += QString::number(p + 1);
    }
    return text;
}

int ApplyMergePrices(std::vector<MergeRow>& openRows, const std::vector<MergeRow>& oldRows,
                     const std::vector<std::vector<int>>& matches, const std::vector<bool>& ticked) {
    int count = 0;
    for (size_t r = 0; r < oldRows.size() && r < matches.size(); ++r) {
        if (matches[r].empty() || r >= ticked.size() || !ticked[r]) continue;
        ++count;
        for (int c : matches[r]) {
            if (c < 0 || size_t(c) >= openRows.size()) continue;
            openRows[size_t(c)].values = oldRows[r].values;
            openRows[size_t(c)].changed = true;
        }
    }
    return count;
}

namespace {

// The changed rows that a sum refused by the recalculation may be left out for. For the row a
// refusal names: the row itself when it is changed; else the rows below it (by BD_PCd) by their
// weight in the sum, their largest amount, costs times the quantities of the groups between,
// the heaviest first and the first of equal weight. Each row's line of parents is walked once.
class Carriers {
public:
    explicit Carriers(const std::vector<MergeRow>& rows) : rows_(rows) {}

    // The row to leave out for the sum in the row `keys` names (BP_Cd, BD_DetailCd), not yet
    // left out; -1 when none is left.
    int Next(const std::vector<bool>& out, const QStringList& keys) {
        if (keys.size() != 2) return -1;
        Part& part = PartOf(keys[0]);
        const auto sum = part.at.constFind(keys[1]);
        if (sum == part.at.cend()) return -1;
        if (rows_[size_t(*sum)].changed && !out[size_t(*sum)]) return *sum;
        const auto found = part.below.find(keys[1]);
        if (found == part.below.end()) return -1;
        Below& below = found->second;
        if (!below.sorted) {
            std::stable_sort(below.rows.begin(), below.rows.end(),
                             [](const Weighed& a, const Weighed& b) { return a.weight > b.weight; });
            below.sorted = true;
        }
        while (below.next < below.rows.size() && out[size_t(below.rows[below.next].row)]) ++below.next;
        return below.next < below.rows.size() ? below.rows[below.next].row : -1;
    }

private:
    struct Weighed {
        int row;
        long double weight;
    };
    struct Below {
        std::vector<Weighed> rows;  // in the rows' order until sorted
        bool sorted = false;
        size_t next = 0;  // the rows before it are left out
    };
    struct Part {
        QHash<QString, int> at;                    // the part's rows by their detail code
        std::unordered_map<QString, Below> below;  // the changed rows below each detail code
    };

    Part& PartOf(const QString& bpCd) {
        auto found = parts_.find(bpCd);
        if (found != parts_.end()) return found->second;
        Part& part = parts_[bpCd];
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].bpCd == bpCd) part.at.insert(rows_[i].detailCd, int(i));
        QSet<QString> seen;
        for (size_t i = 0; i < rows_.size(); ++i) {
            const MergeRow& r = rows_[i];
            if (!r.changed || r.bpCd != bpCd) continue;
            seen.clear();
            long double times = 1;
            QString parent = r.pCd;
            for (size_t step = 0; step < rows_.size(); ++step) {  // a loop of parents ends
                if (seen.contains(parent)) break;                 // the line goes round: every code on it is met
                seen.insert(parent);
                long double weight = 0;
                for (int k = 0; k < tv::data::kAmountColumnCount; ++k)
                    weight = std::max(weight, std::fabs(r.values[size_t(k)]) * (k >= tv::data::kMCost ? times : 1));
                part.below[parent].rows.push_back({int(i), weight});
                const auto p = part.at.constFind(parent);
                if (p == part.at.cend()) break;
                times *= std::fabs(rows_[size_t(*p)].qty);
                parent = rows_[size_t(*p)].pCd;
            }
        }
        return part;
    }

    const std::vector<MergeRow>& rows_;
    std::unordered_map<QString, Part> parts_;
};

const QString kNothingSaved =
    QStringLiteral("가져온 단가로 계산하면 범위를 벗어나는 금액이 생기므로 아무것도 저장하지 않았습니다.");

// The rows a save leaves out and the sums they are left out for, gathered in the order the
// save meets them.
class LeaveOut {
public:
    explicit LeaveOut(std::vector<MergeRow>& rows) : out(rows.size(), false), rows_(rows), carriers_(rows) {}

    // Leaves out a row for the refusal `fault`: false when no changed row carries it.
    bool For(const tv::data::RangeFault& fault) {
        const int carrier = carriers_.Next(out, fault.Keys());
        if (carrier < 0) return false;
        out[size_t(carrier)] = true;
        auto sum = sums_.constFind(fault.Keys());
        if (sum == sums_.cend()) {
            sum = sums_.insert(fault.Keys(), refusals.size());
            refusals.push_back({fault.Fault(), {}});
        }
        const MergeRow& r = rows_[size_t(carrier)];
        refusals[*sum].rows << tv::data::RowNameText(QLatin1String(tv::data::kTblBidDetail), {r.bpCd, r.detailCd},
                                                     r.name + QStringLiteral(""));
        lastOut = carrier;
        return true;
    }

    std::vector<bool> out;
    std::vector<MergeRefusal> refusals;
    int lastOut = -1;

private:
    std::vector<MergeRow>& rows_;
    Carriers carriers_;
    QHash<QStringList, size_t> sums_;  // each refusal by the keys of the row whose sum it names
};

bool InRange(const double* values, int count) {
    for (int k = 0; k < count; ++k)
        if (!InAmountRange(values[k])) return false;
    return true;
}

// The recalculation of one part foreseen on its rows as read, the changed rows with their
// copied amounts: each refusal leaves out a row (its own amounts back) and the sums it was in are
// added up again from it, so that the part is gone through once. A row's sums are the run of its
// level's rows between two groups above that level (a segment), and a rolled-up group reads the
// segment of the level below it; the sums after each row of a segment are kept.
class PartForesight {
public:
    PartForesight(tv::db::Connection& db, tv::data::BidDetailStore& store, std::vector<MergeRow>& openRows,
                  LeaveOut& leave, bool splitPrices)
        : db_(db), store_(store), openRows_(openRows), leave_(leave), split_(splitPrices) {}

    // Goes through part `part`, leaving out rows; false when a refusal is met that no changed
    // row carries.
    bool Run(tv::db::Query& q, qint64 part, const QString& bpCd, const std::function<void()>& step) {
        part_ = part;
        tv::data::ReadRecalcRows(q, part, false, rows_);
        QHash<QString, int> open;  // the changed rows of the part by their detail code
        for (size_t i = 0; i < openRows_.size(); ++i)
            if (openRows_[i].changed && openRows_[i].bpCd == bpCd) open.insert(openRows_[i].detailCd, int(i));
        places_.assign(rows_.size(), Place{});
        originals_.clear();
        byOpen_.clear();
        for (size_t i = 0; i < rows_.size() && !open.isEmpty(); ++i) {
            const auto o = open.constFind(tv::data::RecalcRowText(rows_[i]));
            if (o == open.cend()) continue;
            tv::data::RecalcRow& r = rows_[i];
            places_[i].open = *o;
            places_[i].original = int(originals_.size());
            originals_.push_back({r.values, r.stored});
            byOpen_.emplace(*o, int(i));
            if (!leave_.out[size_t(*o)]) {
                r.values = openRows_[size_t(*o)].values;
                r.stored.set();
            }
        }
        Shape();
        faulty_.clear();
        refusals_.clear();
        frontier_ = -1;
        for (;;) {
            if (!faulty_.empty()) {
                const int x = *faulty_.begin();
                // Worded once: a sum refused again is named as the first time.
                auto fault = refusals_.find(x);
                if (fault == refusals_.end()) fault = refusals_.emplace(x, Refusal(x)).first;
                if (!fault->second) return true;  // the store takes it: the run itself will tell
                if (!leave_.For(*fault->second)) return false;
                const auto c = byOpen_.find(leave_.lastOut);
                if (c != byOpen_.end()) Restore(c->second);
                continue;
            }
            if (frontier_ + 1 >= int(rows_.size())) return true;
            ++frontier_;
            Update(frontier_);
            if (step) step();
        }
    }

private:
    struct Place {
        int open = -1;      // the changed row of openRows_
        int original = -1;  // its own amounts in originals_
        int seg = -1;       // the segment it adds to
        int slot = -1;      // its place there
        int sum = -1;       // its sums in after_
        int reads = -1;     // a rolled-up group: the segment of its children
    };
    struct Original {
        std::array<double, tv::data::kAmountColumnCount> values;
        std::bitset<tv::data::kAmountColumnCount> stored;
    };
    struct Segment {
        std::vector<int> rows;
        int reader = -1;
    };

    // The segments, from the levels and roles alone, as the run keeps and ends its sums.
    void Shape() {
        segments_.clear();
        std::map<qint64, int> open;  // the segment of each level's running sums
        int sums = 0;
        const auto addTo = [&](int i, qint64 n) {
            auto s = open.find(n);
            if (s == open.end()) {
                s = open.emplace(n, int(segments_.size())).first;
                segments_.emplace_back();
            }
            Place& p = places_[size_t(i)];
            p.seg = s->second;
            p.slot = int(segments_[size_t(s->second)].rows.size());
            p.sum = sums++;
            segments_[size_t(s->second)].rows.push_back(i);
        };
        for (size_t i = 0; i < rows_.size(); ++i) {
            const tv::data::RecalcRow& r = rows_[i];
            const qint64 n = r.level;
            using tv::data::RecalcRole;
            if (r.role == RecalcRole::Untouched || n < 1) continue;
            if (r.role == RecalcRole::Item) {
                addTo(int(i), n);
                continue;
            }
            if (r.role == RecalcRole::RolledUp) {
                const auto below = open.find(n + 1);
                if (below != open.end()) {
                    places_[i].reads = below->second;
                    segments_[size_t(below->second)].reader = int(i);
                }
                addTo(int(i), n);
            }
            open.erase(open.upper_bound(n), open.end());
        }
        after_.resize(size_t(sums));
        adds_.resize(size_t(sums));
    }

    // What row i adds to its level; `refused` when the run would refuse what it stores.
    tv::data::LevelSums Adds(int i, bool* refused) const {
        const tv::data::RecalcRow& r = rows_[size_t(i)];
        tv::data::LevelSums adds;
        if (r.role == tv::data::RecalcRole::Item) {
            double stores[5];
            tv::data::ItemRollUp(r, split_, adds, stores);
            *refused = !tv::data::RecalcHolds(r, tv::data::kTPrice, stores) && !InRange(stores, 5);
        } else {
            std::array<double, tv::data::kAmountColumnCount> stores;
            tv::data::GroupRollUp(r, Children(i), adds, stores);
            *refused = !tv::data::RecalcHolds(r, tv::data::kMPrice, stores.data()) &&
                       !InRange(stores.data(), tv::data::kAmountColumnCount);
        }
        return adds;
    }

    tv::data::LevelSums Children(int i) const {
        const int reads = places_[size_t(i)].reads;
        if (reads < 0) return {};
        return after_[size_t(places_[size_t(segments_[size_t(reads)].rows.back())].sum)];
    }

    // Row i gone through again: whether the run refuses it, and the sums of its segment from it
    // on up to the frontier. Answers the segment's reader, -1 when none.
    int Update(int i) {
        const Place& p = places_[size_t(i)];
        if (p.seg < 0) return -1;
        bool refused = false;
        adds_[size_t(p.sum)] = Adds(i, &refused);
        if (refused)
            faulty_.insert(i);
        else
            faulty_.erase(i);
        const std::vector<int>& rows = segments_[size_t(p.seg)].rows;
        for (size_t k = size_t(p.slot); k < rows.size() && rows[k] <= frontier_; ++k) {
            const size_t at = size_t(places_[size_t(rows[k])].sum);
            after_[at] = k == 0 ? tv::data::LevelSums{} : after_[size_t(places_[size_t(rows[k - 1])].sum)];
            after_[at].Add(adds_[at]);
        }
        return segments_[size_t(p.seg)].reader;
    }

    // Row i left out: its own amounts back, and every sum above it up to the frontier again.
    void Restore(int i) {
        const Original& o = originals_[size_t(places_[size_t(i)].original)];
        rows_[size_t(i)].values = o.values;
        rows_[size_t(i)].stored = o.stored;
        while (i >= 0 && i <= frontier_) i = Update(i);
    }

    // The run's refusal of what row i stores, worded by the store on the row as the run would
    // find it; none when the store takes it.
    std::optional<tv::data::RangeFault> Refusal(int i) {
        const tv::data::RecalcRow& r = rows_[size_t(i)];
        const int open = places_[size_t(i)].open;
        tv::db::Transaction probe(db_, tv::db::Transaction::Nesting::Savepoint);
        try {
            if (open >= 0 && !leave_.out[size_t(open)])
                store_.SetAmounts(part_, r.detailKey, openRows_[size_t(open)].values);
            if (r.role == tv::data::RecalcRole::Item) {
                tv::data::LevelSums adds;
                double stores[5];
                tv::data::ItemRollUp(r, split_, adds, stores);
                store_.SetItemAmounts(part_, r.detailKey, stores[0], {stores[1], stores[2], stores[3], stores[4]});
            } else {
                tv::data::LevelSums adds;
                std::array<double, tv::data::kAmountColumnCount> stores;
                tv::data::GroupRollUp(r, Children(i), adds, stores);
                store_.SetAmounts(part_, r.detailKey, stores);
            }
        } catch (const tv::data::RangeFault& e) {
            return e;
        }
        return std::nullopt;
    }

    tv::db::Connection& db_;
    tv::data::BidDetailStore& store_;
    std::vector<MergeRow>& openRows_;
    LeaveOut& leave_;
    const bool split_;
    qint64 part_ = 0;
    std::vector<tv::data::RecalcRow> rows_;  // in the run's order
    std::vector<Place> places_;
    std::vector<Original> originals_;
    std::vector<Segment> segments_;
    std::vector<tv::data::LevelSums> adds_;   // what each row adds to its segment's sums
    std::vector<tv::data::LevelSums> after_;  // the sums of its segment after each row
    std::unordered_map<int, int> byOpen_;     // the row of each changed row of openRows_
    std::set<int> faulty_;                    // the rows up to the frontier whose amounts the run refuses
    std::unordered_map<int, std::optional<tv::data::RangeFault>> refusals_;  // by row, as first worded
    int frontier_ = -1;                                                      // the last row gone through
};

// The parts as the recalculation goes through them.
std::vector<qint64> RecalcParts(tv::db::Query& q) {
    q.SetSQL(QStringLiteral("SELECT BP_Cd FROM Bid_Part"));
    q.OpenForward();
    std::vector<qint64> parts;
    for (; !q.Eof(); q.Next()) parts.push_back(q.FieldByIndex(0).AsInteger());
    q.Close();
    return parts;
}

}  // namespace

QString MergeRefusedText(const std::vector<MergeRefusal>& refused) {
    int count = 0;
    for (const MergeRefusal& r : refused) count += int(r.rows.size());
    QString text = QStringLiteral(
                       "가져온 단가 중 %1개 행은 합한 금액이 범위를 벗어나게 하므로 저장하지 않았습니다. "
                       "나머지 행은 저장했습니다.")
                       .arg(count);
    // As many as a box shows: the first sums, each with its first rows.
    constexpr qsizetype kShown = MergeSource::kLeftOutShown;
    int more = 0;
    for (size_t k = 0; k < refused.size(); ++k) {
        const MergeRefusal& r = refused[k];
        if (k >= size_t(kShown)) {
            more += int(r.rows.size());
            continue;
        }
        text += QStringLiteral("\n\n") + r.fault + QStringLiteral("\n이 금액을 만드는 행:\n") +
                r.rows.first(std::min(r.rows.size(), kShown)).join(u'\n');
        if (r.rows.size() > kShown) text += QStringLiteral("\n… 외 %1개 행").arg(r.rows.size() - kShown);
    }
    if (more > 0)
        text += QStringLiteral("\n\n… 외 합계 %1개의 %2개 행").arg(qsizetype(refused.size()) - kShown).arg(more);
    return text;
}

int SaveMergedRows(tv::db::Connection& connection, std::vector<MergeRow>& openRows, const MergeRecalc& recalc,
                   std::vector<MergeRefusal>* refused) {
    tv::data::BidDetailStore store(connection);
    LeaveOut leave(openRows);
    tv::db::Transaction transaction(connection);
    // A row whose own amounts the store refuses is left out first, as its write would be.
    for (const MergeRow& r : openRows) {
        if (!r.changed || InRange(r.values.data(), tv::data::kAmountColumnCount)) continue;
        try {
            store.SetAmounts(r.bpCd.toLongLong(), r.detailCd.toLongLong(), r.values);
        } catch (const tv::data::RangeFault& e) {
            if (!leave.For(e)) throw tv::data::RangeFault(kNothingSaved, e);
        }
    }
    const auto writeRows = [&] {
        int written = 0;
        for (size_t i = 0; i < openRows.size(); ++i) {
            const MergeRow& r = openRows[i];
            if (!r.changed || leave.out[i]) continue;
            if (store.SetAmounts(r.bpCd.toLongLong(), r.detailCd.toLongLong(), r.values) != 1)
                throw BillError(QStringLiteral("내역(Bid_Detail)에 %1, %2 행이 없습니다.").arg(r.bpCd, r.detailCd));
            ++written;
        }
        return written;
    };
    // Most saves leave nothing out: the rows are written and recalculated at once, and only when
    // the recalculation refuses a sum is that attempt taken back and the rows to leave out found.
    std::optional<int> written;
    if (!recalc.run) {
        written = writeRows();
    } else {
        try {
            tv::db::Transaction attempt(connection, tv::db::Transaction::Nesting::Savepoint);
            const int n = writeRows();
            recalc.run();
            attempt.Commit();
            written = n;
        } catch (const tv::data::RangeFault&) {
        }
    }
    if (!written) {
        // The rows whose sums the recalculation would refuse, part by part in its order, up to
        // a sum that no changed row carries: then the run itself names it.
        tv::db::Query q(connection);
        QHash<qint64, QString> changedParts;
        for (const MergeRow& r : openRows)
            if (r.changed) changedParts.insert(r.bpCd.toLongLong(), r.bpCd);
        PartForesight foresight(connection, store, openRows, leave, recalc.splitPrices);
        for (const qint64 part : RecalcParts(q)) {
            const auto bpCd = changedParts.constFind(part);
            if (bpCd != changedParts.cend() && !foresight.Run(q, part, *bpCd, recalc.step)) break;
        }
        written = writeRows();
        try {
            recalc.run();
        } catch (const tv::data::RangeFault& e) {
            throw tv::data::RangeFault(kNothingSaved, e);
        }
    }
    transaction.Commit();
    for (size_t i = 0; i < openRows.size(); ++i)
        if (!leave.out[i]) openRows[i].changed = false;
    if (refused) *refused = std::move(leave.refusals);
    return *written;
}

// ---- the older bid file ----------------------------------------------------------------------

MergeSource::~MergeSource() {
    try {
        Connection.Close();
    } catch (...) {
    }
}

QString MergeSource::MergeTempDir() {
    const QString win = GetWindowsDir();
    return win.isEmpty() ? QString() : win + QStringLiteral("/MergeTemp");
}

QString MergeSource::BackupPathOf(const QString& windowsDir, const QString& bidFile) {
    const QString fileName = QFileInfo(bidFile).fileName();
    const qsizetype firstDot = fileName.indexOf(u'.');
    const qsizetype lastDot = fileName.lastIndexOf(u'.');
    const QString name = firstDot < 0 ? fileName : fileName.left(firstDot);
    const QString ext = lastDot < 0 ? QString() : fileName.mid(lastDot);
    return windowsDir + u'/' + name + QStringLiteral("_backup") + ext;
}

// Why the connected older bid cannot be merged, or empty; then its faulty rows are known.
QString MergeSource::Check(const MergeGeneration& g) {
    const QString schema = tv::data::BidSchemaFault(Connection);
    if (!schema.isEmpty()) return schema;
    std::vector<MergePart> parts;
    try {
        parts = LoadMergeParts(Query);
    } catch (const tv::db::DbError& e) {
        return QStringLiteral("부분(Bid_Part)을 읽을 수 없습니다.\n") + tv::data::CauseWords(e);
    }
    if (parts.empty()) return QStringLiteral("부분(Bid_Part)이 하나도 없습니다.");
    try {
        // Prepared and run without reading a row: the columns the loads read are there.
        Query.SetSQL(QStringLiteral("SELECT * FROM (") + DetailSql(g) + QStringLiteral(") LIMIT 0"));
        Query.SetParam(QStringLiteral("p_BP_Cd"), parts.front().bpCd);
        Query.Open();
        Query.Close();
        const tv::data::RowFaultVisitor leave = [this](const tv::data::RowFault& f) {
            if (f.keys.size() == 2 && !leftOut_.contains({f.keys[0], f.keys[1]})) {
                leftOut_.insert({f.keys[0], f.keys[1]});
                if (leftOutFirst_.size() < kLeftOutShown) leftOutFirst_ << f.text;
            }
            return true;
        };
        tv::data::VisitRowFaults(Connection, QLatin1String(tv::data::kTblBidDetail), leave);
    } catch (const tv::db::DbError& e) {
        return QStringLiteral("내역(Bid_Detail)을 읽을 수 없습니다.\n") + tv::data::CauseWords(e);
    }
    return {};
}

void MergeSource::LoadDetails(const QString& bpCd, const MergeGeneration& g, std::vector<MergeRow>& rows) {
    LoadMergeDetails(Query, bpCd, g, rows, leftOut_);
}

std::vector<MergeRow> MergeSource::LoadDetails(const QString& bpCd, const MergeGeneration& g) {
    return LoadMergeDetails(Query, bpCd, g, leftOut_);
}

MergeSource::OpenResult MergeSource::Open(const QString& bidFile, const MergeGeneration& g) {
    const QString win = GetWindowsDir();
    if (win.isEmpty()) return NoWindowsDir;

    // Let go of the file opened before; its backup copy stays where it is.
    try {
        Connection.Close();
    } catch (const tv::db::DbError&) {
    }
    backup_.clear();
    cause_.clear();
    leftOut_.clear();
    leftOutFirst_.clear();

    const QString backup = BackupPathOf(win, bidFile);
    if (QFileInfo(backup).absoluteFilePath() == QFileInfo(bidFile).absoluteFilePath()) return BackupFailed;
    QFile::remove(backup);
    if (!QFile::copy(bidFile, backup)) return BackupFailed;

    const QString temp = win + QStringLiteral("/MergeTemp");
    if (!QDir().mkpath(temp)) return FolderFailed;

    TBid_File archive;
    archive.Pause = Pause;
    QString cause;
    const int unpacked = archive.UnpackBidFile2(bidFile, temp, &cause);
    const QString db = unpacked == kUnpackOk ? archive.FindBidFile(temp, true) : QString();
    bool connected = false;
    if (unpacked == kUnpackOk && (db.isEmpty() || db == u"0" || db == u"2"))
        cause = QStringLiteral("풀어 놓은 폴더에서 입찰 자료(*.BID)를 하나로 찾지 못했습니다.");
    else if (unpacked == kUnpackOk) {
        try {
            Connection.Open(db);
            cause = Check(g);
        } catch (const tv::db::DbError& e) {
            cause = QStringLiteral("입찰 자료를 읽을 수 없습니다.\n") + tv::data::CauseWords(e);
        }
        connected = cause.isEmpty();
        if (!connected) {
            try {
                Connection.Close();
            } catch (const tv::db::DbError&) {
            }
            leftOut_.clear();
            leftOutFirst_.clear();
        }
    }
    if (!connected) {
        cause_ = cause.isEmpty() ? QStringLiteral("입찰 파일을 풀 수 없습니다.") : cause;
        QStringList errors;
        RemoveFolder(temp, errors);
        QFile::remove(backup);
        return Unreadable;
    }
    backup_ = backup;
    return Opened;
}

bool MergeSource::Finish() {
    try {
        Connection.Close();
    } catch (const tv::db::DbError&) {
    }
    const QString temp = MergeTempDir();
    if (!temp.isEmpty() && QFileInfo::exists(temp)) {
        QStringList errors;
        RemoveFolder(temp, errors);
        if (!errors.isEmpty()) return false;
    }
    if (!backup_.isEmpty()) QFile::remove(backup_);
    backup_.clear();
    return true;
}

}  // namespace tv::bill
