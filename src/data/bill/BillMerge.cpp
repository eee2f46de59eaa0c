#include "data/bill/BillMerge.h"

#include "data/BidArchive.h"
#include "data/BidDetailStore.h"
#include "data/BidSchema.h"
#include "data/BillRow.h"
#include "data/ErrorText.h"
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
#include <cmath>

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

// The changed row not yet left out that carries most of the sum in the row `keys` names: the row
// itself when it is changed, else one below it, weighed by its largest amount (costs times the
// quantities of the groups between). -1 when no changed row lies below it.
int LargestCarrier(const std::vector<MergeRow>& rows, const std::vector<bool>& out, const QStringList& keys) {
    if (keys.size() != 2) return -1;
    QHash<QString, int> at;  // the part's rows by their detail code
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
        for (size_t step = 0; step < rows.size() && !below; ++step) {  // a loop of parents ends
            if (parent == keys[1]) {
                below = true;
                break;
            }
            const auto p = at.constFind(parent);
            if (p == at.cend()) break;
            times *= std::fabs(rows[size_t(*p)].qty);
            parent = rows[size_t(*p)].pCd;
        }
        if (!below) continue;
        long double weight = 0;
        for (int k = 0; k < tv::data::kAmountColumnCount; ++k)
            weight = std::max(weight, std::fabs(r.values[size_t(k)]) * (k >= tv::data::kMCost ? times : 1));
        if (weight > bestWeight) {
            best = int(i);
            bestWeight = weight;
        }
    }
    return best;
}

}  // namespace

QString MergeRefusedText(const std::vector<MergeRefusal>& refused) {
    int count = 0;
    for (const MergeRefusal& r : refused) count += int(r.rows.size());
    QString text = QStringLiteral(
                       "가져온 단가 중 %1개 행은 합한 금액이 범위를 벗어나게 하므로 저장하지 않았습니다. "
                       "나머지 행은 저장했습니다.")
                       .arg(count);
    for (const MergeRefusal& r : refused)
        text += QStringLiteral("\n\n") + r.fault + QStringLiteral("\n이 금액을 만드는 행:\n") + r.rows.join(u'\n');
    return text;
}

int SaveMergedRows(tv::db::Connection& connection, std::vector<MergeRow>& openRows, const std::function<void()>& recalc,
                   std::vector<MergeRefusal>* refused) {
    tv::data::BidDetailStore store(connection);
    std::vector<bool> out(openRows.size(), false);
    std::vector<MergeRefusal> refusals;
    std::vector<QStringList> sums;  // the keys of the row whose sum each refusal names
    for (;;) {
        int written = 0;
        tv::db::Transaction transaction(connection);
        try {
            for (size_t i = 0; i < openRows.size(); ++i) {
                const MergeRow& r = openRows[i];
                if (!r.changed || out[i]) continue;
                if (store.SetAmounts(r.bpCd.toLongLong(), r.detailCd.toLongLong(), r.values) != 1)
                    throw BillError(QStringLiteral("내역(Bid_Detail)에 %1, %2 행이 없습니다.").arg(r.bpCd, r.detailCd));
                ++written;
            }
            if (recalc) recalc();
        } catch (const tv::data::RangeFault& e) {
            // The rows that carry the sum are left out one by one, the largest first; the rest is
            // written again.
            const int carrier = LargestCarrier(openRows, out, e.Keys());
            if (carrier < 0)
                throw tv::data::RangeFault(
                    QStringLiteral(
                        "가져온 단가로 계산하면 범위를 벗어나는 금액이 생기므로 아무것도 저장하지 않았습니다."),
                    e);
            out[size_t(carrier)] = true;
            const size_t sum = size_t(std::find(sums.begin(), sums.end(), e.Keys()) - sums.begin());
            if (sum == sums.size()) {
                sums.push_back(e.Keys());
                refusals.push_back({e.Fault(), {}});
            }
            const MergeRow& r = openRows[size_t(carrier)];
            refusals[sum].rows << tv::data::RowNameText(QLatin1String(tv::data::kTblBidDetail), {r.bpCd, r.detailCd},
                                                        r.name + QStringLiteral(""));
            continue;
        }
        transaction.Commit();
        for (size_t i = 0; i < openRows.size(); ++i)
            if (!out[i]) openRows[i].changed = false;
        if (refused) *refused = std::move(refusals);
        return written;
    }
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
