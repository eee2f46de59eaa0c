#include "data/altinci/AlterTextFile.h"

#include "data/BidSchema.h"
#include "data/BillRow.h"
#include "data/RowChecks.h"
#include "data/altinci/AlterDetailStore.h"
#include "data/altinci/AlterSundry.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp949.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace tv::altinci {

using tv::data::IsGroupClass;
using tv::data::IsItemClass;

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

QString RowClassOfCode(const QString& code) {
    return code.endsWith(u'*') ? tv::data::kGroupClass : tv::data::kItemClass;
}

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
// `required`. Throws AlterError for a text that is no number or a number out of range.
double NumberField(const QStringList& fields, int n, int line, bool required) {
    QString text = Unquote(TabField(fields, n).trimmed());
    text.remove(u',');
    text = text.trimmed();
    if (text.isEmpty() && !required) return 0;
    const QString name = QString::fromUtf8(kFieldNames[n - 1]);
    double v = 0;
    if (!ParsePlainNumber(text, &v)) {
        // A plain number too large for a double is still out of range, not "no number".
        long double wide = 0;
        if (!text.isEmpty() && !ReadAmount(text, &wide))
            throw AlterError(LineError(line, QStringLiteral("%1: ").arg(name) + AmountRangeText()));
        throw AlterError(
            LineError(line, QStringLiteral("%1 '%2'은(는) 숫자가 아닙니다.").arg(name, TabField(fields, n))));
    }
    if (!InAmountRange(v))
        throw AlterError(LineError(line, QStringLiteral("%1 '%2': ").arg(name, text) + AmountRangeText()));
    return v;
}

// A text field that must fit its column.
QString TextField(const QStringList& fields, int n, int line, const QString& name) {
    QString text = Unquote(TabField(fields, n));
    if (text.size() > kAlterTextMax)
        throw AlterError(LineError(
            line, QStringLiteral("%1: %2자를 넘을 수 없습니다. (%3자)").arg(name).arg(kAlterTextMax).arg(text.size())));
    return text;
}

long double Currency(double v) { return tv::db::RoundCurrency(v); }

}  // namespace

std::vector<AlterDetailRow> ParseAlterText(const QString& text, qint64 amCd, bool splitPrices) {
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
        r.kind = tv::data::KindCode(tv::data::RowKind::Work);
        const bool group = IsGroupClass(r.cls);
        const int needed = group ? 6 : 10;
        if (fields.size() < needed)
            throw AlterError(
                LineError(lineNo, QStringLiteral("항목이 %1개뿐입니다 (%2개 필요).").arg(fields.size()).arg(needed)));
        r.level = LevelOfCode(code);
        if (r.level < 1)
            throw AlterError(LineError(
                lineNo, QStringLiteral("코드 '%1'은(는) 단계가 0입니다 (공종 코드는 세 글자 이상).").arg(code)));
        if (r.level > kAlterMaxLevel)
            throw AlterError(LineError(lineNo, QStringLiteral("코드 '%1'은(는) %2단계입니다 (최대 %3단계).")
                                                   .arg(code)
                                                   .arg(r.level)
                                                   .arg(kAlterMaxLevel)));
        r.name = TextField(fields, 3, lineNo, QStringLiteral("명칭"));
        r.size = TextField(fields, 4, lineNo, QStringLiteral("규격"));
        r.unit = TextField(fields, 5, lineNo, QStringLiteral("단위"));
        r.qty = NumberField(fields, 6, lineNo, true);
        if (!group) {
            r.mPrice = NumberField(fields, 7, lineNo, false);
            r.lPrice = NumberField(fields, 8, lineNo, false);
            r.ePrice = NumberField(fields, 9, lineNo, false);
            r.tPrice = NumberField(fields, 10, lineNo, false);
            // A line with a total unit price only is priced by it where the bid enters total prices;
            // where it enters split prices its amount would stand in no direct-cost column.
            const bool split = tv::data::AlterItemSplitPrices({r.mPrice, r.lPrice, r.ePrice, r.tPrice});
            if (!split && splitPrices)
                throw AlterError(LineError(
                    lineNo, QStringLiteral("'%1'에 합계단가만 있습니다. 재/노/경 단가 입력 입찰이므로 재료비단가, "
                                           "노무비단가, 경비단가를 입력하여 주십시요.")
                                .arg(r.name)));
            const std::array<long double, 4> costs = tv::data::ItemCosts(
                Currency(r.qty), {Currency(r.mPrice), Currency(r.lPrice), Currency(r.ePrice), Currency(r.tPrice)},
                split);
            r.mCost = double(costs[0]);
            r.lCost = double(costs[1]);
            r.eCost = double(costs[2]);
            r.tCost = double(costs[3]);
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

namespace {

QString Grouped(qint64 n) { return FormatAmount(n); }

// The bytes of the file, refused while they are read when they cannot be an alternative-bid
// text: too large, UTF-16 or UTF-32 (NUL bytes), too many lines or a line too long.
QByteArray ReadAlterBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AlterError(QStringLiteral("대안입찰 내역 파일을 읽을 수 없습니다: ") + path);
    if (file.size() > kAlterFileMaxBytes)
        throw AlterError(
            QStringLiteral("대안입찰 내역 파일이 너무 큽니다 (최대 %1 MB).").arg(kAlterFileMaxBytes >> 20));
    const auto utf16 = [] {
        return AlterError(
            QStringLiteral("대안입찰 내역 파일이 UTF-16 인코딩으로 저장되어 있습니다. 이 인코딩은 지원하지 않습니다: "
                           "ANSI(CP949) 또는 UTF-8로 저장하여 주십시요."));
    };
    QByteArray data;
    data.reserve(file.size());
    // Lines end at LF, CR LF or CR, as the parser splits them; a line counts once it holds a byte.
    int line = 1;
    qint64 length = 0;
    bool afterCr = false;
    char chunk[1 << 16];
    qint64 n = 0;
    while ((n = file.read(chunk, sizeof chunk)) > 0) {
        if (data.isEmpty() && n >= 2 &&
            ((chunk[0] == '\xFF' && chunk[1] == '\xFE') || (chunk[0] == '\xFE' && chunk[1] == '\xFF')))
            throw utf16();
        for (qint64 i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (c == '\n' || c == '\r') {
                if (!(c == '\n' && afterCr)) {
                    ++line;
                    length = 0;
                }
                afterCr = c == '\r';
                continue;
            }
            afterCr = false;
            if (c == '\0') {
                // UTF-16 and UTF-32 hold a NUL in their first two bytes; elsewhere it is a stray byte.
                if (data.size() + i < 2) throw utf16();
                throw AlterError(
                    LineError(line, QStringLiteral("NUL 문자(0x00)가 있습니다. 텍스트 파일이 아니거나 손상된 "
                                                   "파일입니다: ANSI(CP949) 또는 UTF-8로 저장하여 주십시요.")));
            }
            if (length++ == 0 && line > kAlterMaxRows + 2)
                throw AlterError(
                    QStringLiteral("대안입찰 내역 파일의 행이 너무 많습니다 (최대 %1행).").arg(Grouped(kAlterMaxRows)));
            if (length > kAlterLineMaxBytes)
                throw AlterError(LineError(
                    line, QStringLiteral("줄이 너무 깁니다 (최대 %1바이트).").arg(Grouped(kAlterLineMaxBytes))));
        }
        data.append(chunk, n);
    }
    if (file.error() != QFileDevice::NoError)
        throw AlterError(QStringLiteral("대안입찰 내역 파일을 읽을 수 없습니다: ") + path);
    return data;
}

// Every value of the rolled-up bill, and each row's amount in the whole bid and their total,
// within the range of amounts.
void CheckAlterRange(const std::vector<AlterDetailRow>& rows) {
    long double total = 0;
    for (const AlterDetailRow& r : rows) {
        const int line = int(r.detailCd / 100) + 2;
        const long double inBid = static_cast<long double>(r.tCost) * r.sumPQty;
        if (IsItemClass(r.cls)) total += inBid;
        const long double values[] = {r.sumPQty, r.mPrice, r.lPrice, r.ePrice, r.tPrice, r.mCost,
                                      r.lCost,   r.eCost,  r.tCost,  inBid,    total};
        for (const long double v : values)
            if (!InAmountRange(v))
                throw AlterError(LineError(line, QStringLiteral("금액이 너무 큽니다. ") + AmountRangeText()));
    }
}

}  // namespace

std::vector<AlterDetailRow> ReadAlterTextFile(const QString& path, qint64 amCd, bool splitPrices) {
    const QString text = tv::text::DecodeText(ReadAlterBytes(path));
    std::vector<AlterDetailRow> rows = ParseAlterText(text, amCd, splitPrices);
    RollUpAlterDetail(rows);
    CheckAlterRange(rows);
    return rows;
}

void StoreAlterBill(tv::db::Connection& db, qint64 amCd, const std::vector<AlterDetailRow>& bill) {
    tv::db::Transaction t(db, tv::db::Transaction::Nesting::Savepoint);
    AlterItem item;
    if (!LoadAlterItem(db, amCd, &item))
        throw AlterError(QStringLiteral("대안입찰 목록 %1 이(가) DB에 없습니다.").arg(amCd));
    AlterDetailStore store(db);
    store.DeleteItemRows(amCd);
    try {
        store.Insert(bill);
        ResetSundryExpenses(db, amCd);
    } catch (const tv::data::RangeFault& e) {
        throw AlterError(
            QStringLiteral("불러온 내역으로 계산하면 범위를 벗어나는 금액이 생기므로 아무것도 저장하지 않았습니다.\n") +
            e.Fault());
    }
    t.Commit();
}

int ImportAlterTextFile(tv::db::Connection& db, const QString& path, qint64 amCd, bool splitPrices) {
    const std::vector<AlterDetailRow> bill = ReadAlterTextFile(path, amCd, splitPrices);
    StoreAlterBill(db, amCd, bill);
    return int(bill.size());
}

}  // namespace tv::altinci
