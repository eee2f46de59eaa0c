#include "data/altinci/AlterTextFile.h"

#include "data/altinci/AlterSundry.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp949.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace tv::altinci {

QString TabField(const QStringList& fields, int n) {
    if (fields.isEmpty() || n < 1) return {};
    return n <= fields.size() ? fields.at(n - 1) : fields.last();
}

QString Unquote(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    if (s.startsWith(u'"')) s.remove(0, 1);
    if (s.endsWith(u'"')) s.chop(1);
    return s;
}

QString RowClassOfCode(const QString& code) { return code.endsWith(u'*') ? QStringLiteral("G") : QStringLiteral("S"); }

int LevelOfCode(const QString& code) {
    const int n = int(code.size());
    return code.endsWith(u'*') ? (n - 1) / 2 : n / 2 + 1;
}

namespace {

const char* const kFieldNames[] = {"", "", "", "", "", "수량", "재료비단가", "노무비단가", "경비단가", "합계단가"};

QString LineError(int line, const QString& what) {
    return QStringLiteral("대안입찰 내역 파일 %1번째 줄: ").arg(line) + what;
}

// A numeric field: quotes and "," separators dropped, blanks trimmed; empty is 0 unless
// `required`. Throws AlterError for a text that is no number.
double NumberField(const QStringList& fields, int n, int line, bool required) {
    QString text = Unquote(TabField(fields, n).trimmed());
    text.remove(u',');
    text = text.trimmed();
    if (text.isEmpty() && !required) return 0;
    double v = 0;
    if (!ParsePlainNumber(text, &v))
        throw AlterError(LineError(line, QStringLiteral("%1 '%2'은(는) 숫자가 아닙니다.")
                                             .arg(QString::fromUtf8(kFieldNames[n - 1]), TabField(fields, n))));
    return v;
}

long double Currency(double v) { return tv::db::RoundCurrency(v); }

}  // namespace

std::vector<AlterDetailRow> ParseAlterText(const QString& text, qint64 amCd) {
    QString normal = text;
    if (normal.contains(u'\r')) normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) throw AlterError(QStringLiteral("대안입찰 내역 파일이 비어 있습니다."));

    std::vector<AlterDetailRow> rows;
    rows.reserve(size_t(std::max<qsizetype>(lines.size() - 2, 0)));
    // File positions of each group code, in file order.
    QHash<QString, std::vector<int>> groups;

    for (qsizetype i = 2; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        const QStringList fields = lines.at(i).split(u'\t');
        const QString code = fields.first().trimmed();
        AlterDetailRow r;
        r.detailCd = qint64(i - 1) * 100;
        r.amCd = amCd;
        r.cls = RowClassOfCode(code);
        r.kind = QStringLiteral("0");
        const bool group = r.cls == QLatin1String("G");
        const int needed = group ? 6 : 10;
        if (fields.size() < needed)
            throw AlterError(
                LineError(lineNo, QStringLiteral("항목이 %1개뿐입니다 (%2개 필요).").arg(fields.size()).arg(needed)));
        r.level = LevelOfCode(code);
        if (r.level < 1)
            throw AlterError(LineError(
                lineNo, QStringLiteral("코드 '%1'은(는) 단계가 0입니다 (공종 코드는 세 글자 이상).").arg(code)));
        r.name = Unquote(TabField(fields, 3));
        r.size = Unquote(TabField(fields, 4));
        r.unit = Unquote(TabField(fields, 5));
        r.qty = NumberField(fields, 6, lineNo, true);
        if (!group) {
            r.mPrice = NumberField(fields, 7, lineNo, false);
            r.lPrice = NumberField(fields, 8, lineNo, false);
            r.ePrice = NumberField(fields, 9, lineNo, false);
            r.tPrice = NumberField(fields, 10, lineNo, false);
            const long double qty = Currency(r.qty);
            r.mCost = double(TruncWon(qty * Currency(r.mPrice)));
            r.lCost = double(TruncWon(qty * Currency(r.lPrice)));
            r.eCost = double(TruncWon(qty * Currency(r.ePrice)));
            r.tCost = r.mCost + r.lCost + r.eCost;
            // A line priced by its total unit price only.
            if (r.mPrice == 0 && r.lPrice == 0 && r.ePrice == 0 && r.tPrice != 0)
                r.tCost = double(TruncWon(qty * Currency(r.tPrice)));
        }

        // Multiplier: the quantities of the groups whose codes are this code's first 2, 4, ...
        // characters and "*", each found after the one before it, before this row, and above
        // this row's own level.
        long double product = 1;
        int after = -1;
        const int own = int(rows.size());
        const int longest = group ? int(code.size()) - 3 : int(code.size());
        for (int s = 2; s <= longest; s += 2) {
            const auto it = groups.constFind(code.left(s) + u'*');
            if (it == groups.constEnd()) break;
            const auto p = std::upper_bound(it->begin(), it->end(), after);
            if (p == it->end()) break;
            const int found = *p;
            product *= rows[size_t(found)].qty;
            after = found;
        }
        r.sumPQty = double(product);
        if (group) groups[code].push_back(own);
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<AlterDetailRow> ReadAlterTextFile(const QString& path, qint64 amCd) {
    QString text;
    if (!tv::text::ReadTextFile(path, &text))
        throw AlterError(QStringLiteral("대안입찰 내역 파일을 읽을 수 없습니다: ") + path);
    std::vector<AlterDetailRow> rows = ParseAlterText(text, amCd);
    RollUpAlterDetail(rows);
    return rows;
}

void StoreAlterBill(tv::db::Connection& db, qint64 amCd, const std::vector<AlterDetailRow>& bill) {
    tv::db::Transaction t(db, tv::db::Transaction::Nesting::Savepoint);
    AlterItem item;
    if (!LoadAlterItem(db, amCd, &item))
        throw AlterError(QStringLiteral("대안입찰 목록 %1 이(가) DB에 없습니다.").arg(amCd));
    tv::db::Query q(db);
    q.SetSQL(QStringLiteral("DELETE FROM Alternative_Detail WHERE AM_Cd = :p_AM_Cd"));
    q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
    q.ExecSQL();
    InsertAlterRows(db, bill);
    ResetSundryExpenses(db, amCd);
    t.Commit();
}

int ImportAlterTextFile(tv::db::Connection& db, const QString& path, qint64 amCd) {
    const std::vector<AlterDetailRow> bill = ReadAlterTextFile(path, amCd);
    StoreAlterBill(db, amCd, bill);
    return int(bill.size());
}

}  // namespace tv::altinci
