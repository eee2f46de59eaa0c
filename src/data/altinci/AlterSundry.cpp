/*
 * Maps sundry place codes and base numbers to their display texts, loads an item's sundry rows,
 * and gives those rows codes that keep the grid order. ResetSundryExpenses replaces every sundry
 * row with the fixed standard list. The list is numbered in steps of 100 above the largest code of
 * the item's other rows. PlanSundryInsert works out, without touching the database, the code for a
 * row added after a grid row and which later rows must be renumbered. ApplySundryInsert then
 * carries out that plan inside one savepoint. The parse helpers read the rates and amounts typed
 * into the sundry panel.
 */
#include "data/altinci/AlterSundry.h"

#include "data/BillRow.h"
#include "data/altinci/AlterDetailStore.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <cmath>
#include <set>

using tv::data::KindSql;
using tv::data::RowKind;

namespace tv::altinci {

using tv::db::Connection;
using tv::db::Query;

QString AlterSundryPlaceText(const QString& place) {
    static const QStringList texts = {QStringLiteral("순공사원가/재"),     QStringLiteral("순공사원가/노"),
                                      QStringLiteral("순공사원가/경"),     QStringLiteral("순공사원가이후"),
                                      QStringLiteral("PS/제비율적용제외"), QStringLiteral("총원가이후")};
    if (place.size() != 1) return {};
    // The single character is read as a digit: "1" gives index 0 and "6" gives index 5. Any other
    // character falls outside 0..5 and yields an empty text.
    const int i = place.at(0).unicode() - u'1';
    return i >= 0 && i < texts.size() ? texts.at(i) : QString();
}

QString AlterSundryBaseText(int base) {
    const QStringList& items = AlterSundryBaseItems();
    // Entry 0 is the blank entry, so base 0 gives an empty text, as does any base above 6.
    return base >= 1 && base < items.size() ? items.at(base) : QString();
}

const QStringList& AlterSundryPlaceItems() {
    // Place "5" is left out of the choices, so list index 4 stands for place "6".
    // AlterSundryPlaceOfItem must keep the same order.
    static const QStringList items = {
        AlterSundryPlaceText(QStringLiteral("1")), AlterSundryPlaceText(QStringLiteral("2")),
        AlterSundryPlaceText(QStringLiteral("3")), AlterSundryPlaceText(QStringLiteral("4")),
        AlterSundryPlaceText(QStringLiteral("6"))};
    return items;
}

const QStringList& AlterSundryBaseItems() {
    static const QStringList items = {QString(),
                                      QStringLiteral("노무비의"),
                                      QStringLiteral("직접 노무비의"),
                                      QStringLiteral("재료비+직접노무비+관급자재의"),
                                      QStringLiteral("재료비+직접노무비+산출경비의"),
                                      QStringLiteral("총합계의"),
                                      QStringLiteral("재료비의")};
    return items;
}

QString AlterSundryPlaceOfItem(int index) {
    // Mirrors AlterSundryPlaceItems entry for entry, so index 4 answers "6".
    static const char* const codes[] = {"1", "2", "3", "4", "6"};
    return index >= 0 && index < 5 ? QString::fromLatin1(codes[index]) : QString();
}

std::vector<AlterDetailRow> LoadAlterSundryRows(Connection& db, qint64 amCd) {
    std::vector<AlterDetailRow> rows = LoadAlterRows(db, amCd, QStringLiteral("6"));
    // sundryPos is compared as text, which matches numeric order for these one-digit codes.
    // stable_sort keeps the order LoadAlterRows gave within each place.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const AlterDetailRow& a, const AlterDetailRow& b) { return a.sundryPos < b.sundryPos; });
    return rows;
}

namespace {

struct StandardRow {
    const char* name;
    const char* place;
    int base;
    double rate;
};

// Each entry is name, place code, base (stored in sumPQty) and rate (stored in qty). Only the last
// entry carries a nonzero rate, 10.
constexpr StandardRow kStandardRows[] = {
    {"간접노무비", "2", 0, 0},
    {"산재보험료", "3", 1, 0},
    {"고용보험료", "3", 1, 0},
    {"퇴직공제부금", "3", 2, 0},
    {"산업안전보건관리비", "3", 3, 0},
    {"기타경비", "3", 0, 0},
    {"공사이행보증서발급수수료", "3", 4, 0},
    {"환경보전비", "3", 4, 0},
    {"국민건강보험료", "3", 2, 0},
    {"국민연금보험료", "3", 2, 0},
    {"건설하도급보증수수료", "3", 0, 0},
    {"일반관리비", "4", 0, 0},
    {"이윤", "4", 0, 0},
    {"부가가치세", "6", 5, 10},
};

// Sundry rows are left out of the maximum, so new sundry codes are placed above the bill rows
// alone. An item with no other rows gives 0.
qint64 LargestOtherCode(Connection& db, qint64 amCd) {
    Query q(db);
    q.SetSQL(QStringLiteral("SELECT COALESCE(MAX(AD_DetailCd), 0) FROM Alternative_Detail "
                            "WHERE AM_Cd = :p_AM_Cd AND (AD_Kind IS NULL OR AD_Kind <> %1)")
                 .arg(KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.Open();
    return q.FieldByIndex(0).AsInteger();
}

// The store's answer is read as the number of rows changed. Anything but exactly one means the old
// code was absent, and the throw leaves the caller's transaction uncommitted.
void SetCode(Connection& db, qint64 amCd, qint64 from, qint64 to) {
    if (AlterDetailStore(db).SetCode(amCd, from, to) != 1)
        throw AlterError(QStringLiteral("제잡비 코드 %1 이(가) DB에 없습니다.").arg(from));
}

}  // namespace

void ResetSundryExpenses(Connection& db, qint64 amCd) {
    // A savepoint, so the reset can run inside StoreAlterBill's own transaction and fall back with
    // it.
    tv::db::Transaction t(db, tv::db::Transaction::Nesting::Savepoint);
    AlterDetailStore store(db);
    store.DeleteSundryRows(amCd);
    std::vector<AlterDetailRow> rows;
    qint64 code = LargestOtherCode(db, amCd);
    for (const StandardRow& s : kStandardRows) {
        AlterDetailRow& r = rows.emplace_back();
        // The code is raised before it is assigned. With a largest other code of 2300, the
        // fourteen rows get 2400, 2500, … 3700.
        r.detailCd = code += 100;
        r.sundryPos = QString::fromLatin1(s.place);
        r.name = QString::fromUtf8(s.name);
        r.unit = QStringLiteral("식");
        r.sumPQty = double(s.base);
        r.qty = s.rate;
    }
    store.InsertSundryRows(amCd, rows);
    t.Commit();
}

// For example, other rows up to code 900 give 1000, and an item with no other rows gives 100.
qint64 NextSundryCode(Connection& db, qint64 amCd) { return LargestOtherCode(db, amCd) + 100; }

// For a = 100 and b = 200 the answer is 150. For a = 100 and b = 101 no integer lies strictly
// between them, so the answer is 0, meaning there is no room.
qint64 MidCode(qint64 a, qint64 b) { return b - a > 1 ? a + (b - a) / 2 : 0; }

AlterSundryInsertPlan PlanSundryInsert(const std::vector<qint64>& gridCodes, int current, qint64 nextCode,
                                       const std::vector<qint64>& otherCodes) {
    AlterSundryInsertPlan plan;
    // A current index outside the grid, which includes every index of an empty grid, appends at
    // nextCode with no moves.
    if (gridCodes.empty() || current < 0 || current >= int(gridCodes.size())) {
        plan.newCode = nextCode;
        return plan;
    }
    std::set<qint64> held(otherCodes.begin(), otherCodes.end());
    held.insert(gridCodes.begin(), gridCodes.end());
    const qint64 a = gridCodes[size_t(current)];
    // After the last grid row the upper bound is a + 200, so the middle tried is a + 100.
    const qint64 b = current + 1 < int(gridCodes.size()) ? gridCodes[size_t(current) + 1] : a + 200;
    const qint64 m = MidCode(a, b);
    // The middle must be free among the grid rows and the item's other rows, since every kind
    // shares one code space.
    if (m != 0 && !held.count(m)) {
        plan.newCode = m;
        return plan;
    }
    // The rows after the current one move; the codes of all other rows stay taken.
    std::set<qint64> taken(otherCodes.begin(), otherCodes.end());
    // Only rows up to and including `current` keep their codes; the later grid codes are released
    // for reuse.
    taken.insert(gridCodes.begin(), gridCodes.begin() + current + 1);
    // claim skips taken codes in steps of 100 and reserves each code it hands out, so the new row
    // and the later rows get distinct, rising codes. Example: grid {100, 101, 102} with current 0
    // leaves no middle. The new row gets 200, 101 moves to 300 and 102 moves to 400.
    qint64 next = a + 100;
    auto claim = [&] {
        while (taken.count(next)) next += 100;
        taken.insert(next);
        return next;
    };
    plan.newCode = claim();
    // Each move pairs a row's old code with its new one, in grid order.
    for (size_t i = size_t(current) + 1; i < gridCodes.size(); ++i) plan.moves.emplace_back(gridCodes[i], claim());
    return plan;
}

void ApplySundryInsert(Connection& db, qint64 amCd, const AlterSundryInsertPlan& plan) {
    tv::db::Transaction t(db, tv::db::Transaction::Nesting::Savepoint);
    if (!plan.moves.empty()) {
        // Through codes below every real one first, so that no move meets a code still held.
        Query q(db);
        q.SetSQL(QStringLiteral("SELECT COALESCE(MIN(AD_DetailCd), 0) FROM Alternative_Detail WHERE AM_Cd = :p_AM_Cd"));
        q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
        q.Open();
        // low lies below both the smallest code and 0. A smallest code of 100 gives -1, and -5
        // gives -6. Moved rows park at low, low-1, … so that no target code meets an old code
        // still waiting to move.
        const qint64 low = std::min<qint64>(q.FieldByIndex(0).AsInteger(), 0) - 1;
        for (size_t i = 0; i < plan.moves.size(); ++i) SetCode(db, amCd, plan.moves[i].first, low - qint64(i));
        for (size_t i = 0; i < plan.moves.size(); ++i) SetCode(db, amCd, low - qint64(i), plan.moves[i].second);
    }
    // Only code, item, class, kind and level are set; every other field keeps the AlterDetailRow
    // default.
    AlterDetailRow r;
    r.detailCd = plan.newCode;
    r.amCd = amCd;
    r.cls = tv::data::kItemClass;
    r.kind = tv::data::KindCode(tv::data::RowKind::Sundry);
    r.level = 1;
    InsertAlterRow(db, r);
    t.Commit();
}

void UpdateAlterSundryRow(Connection& db, const AlterDetailRow& r) {
    // Any answer but exactly one updated row means no row had this AM_Cd and AD_DetailCd.
    if (AlterDetailStore(db).UpdateSundryRow(r) != 1) throw AlterError(QStringLiteral("해당 제잡비가 DB에 없습니다."));
}

void DeleteAlterSundryRow(Connection& db, qint64 amCd, qint64 detailCd) {
    AlterDetailStore(db).DeleteRow(amCd, detailCd);
}

namespace {

// The text is taken by value so it can be changed. Commas are removed before trimming, and a text
// that is empty after that succeeds as 0.
bool ParseNumber(QString text, double* value) {
    text.remove(u',');
    text = text.trimmed();
    if (text.isEmpty()) {
        *value = 0;
        return true;
    }
    return ParsePlainNumber(text, value) && InAmountRange(*value);
}

}  // namespace

bool ParseAlterRate(const QString& typed, double* value) {
    QString text = typed.trimmed();
    // Only one trailing "%" is dropped, after the outer trim. Blanks before it are trimmed by
    // ParseNumber.
    if (text.endsWith(u'%')) text.chop(1);
    return ParseNumber(text, value);
}

bool ParseAlterAmount(const QString& typed, double* value) { return ParseNumber(typed, value); }

QString AlterRateText(double rate) {
    // A rate of 0 or below shows as an empty cell rather than "0%".
    return rate > 0 ? FormatFloatMask(rate, 0, 0, false) + QStringLiteral("%") : QString();
}

}  // namespace tv::altinci
