/*
 * Turns a test BidSpec into a bid file. Bill rows and sundry rows are written as compact text and
 * parsed into BillRow and SundryRow values, which Rows and SundryRows add to the spec. Build turns
 * the parts into one flat list of DetailRecord values. It assigns codes, parents and parent
 * quantity products, fills prices and costs according to the price mode, rolls group sums up in
 * Priced mode, and appends sundry rows after each part's bill. It can also check the result with
 * BillOrderErrors. WriteDatabase stores a BuiltBid in a fresh SQLite file in one transaction,
 * WriteBid packs that file as the only member of a password archive, and ReadDetailRecords reads
 * Bid_Detail back for comparison.
 */
#include "support/BidBuilder.h"

#include <sqlite3.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "data/BidPasswords.h"
#include "data/BidSchema.h"
#include "data/u_SysLib.h"
#include "platform/archive/PasswordZip.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace tv::test {

namespace {

// Item kinds 0, 5, 7 and 8 are recalculated. Items of any other kind are locked: their given
// prices are kept, and costs are derived from those prices only.
bool IsRecalcItemKind(const QString& kind) {
    return kind == QLatin1String("0") || kind == QLatin1String("5") || kind == QLatin1String("7") ||
           kind == QLatin1String("8");
}

// Only groups of these kinds take their prices and costs from the rows below them during the
// Priced roll-up.
bool IsRolledUpGroupKind(const QString& kind) { return kind == QLatin1String("0") || kind == QLatin1String("5"); }

// The class letter is compared case-insensitively, so "g" and "s" count as well.
bool IsGroup(const QString& cls) { return cls.compare(QLatin1String("G"), Qt::CaseInsensitive) == 0; }
bool IsItem(const QString& cls) { return cls.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }

// Wraps TruncWon for the double-valued optional fields.
double Tw(long double v) { return static_cast<double>(TruncWon(v)); }

// An empty or unparsable file version yields 0.0.
double FileVerNumber(const QString& fileVer) {
    bool ok = false;
    const double v = fileVer.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// ---- compact rows --------------------------------------------------------------------------

[[noreturn]] void RowError(int lineNo, const QString& line, const QString& what) {
    // The message carries the 1-based line number within the compact text and the trimmed
    // offending line.
    throw std::invalid_argument(
        QStringLiteral("bid rows, line %1: %2: \"%3\"").arg(lineNo).arg(what, line.trimmed()).toStdString());
}

// Trims the token before converting; a failed conversion throws through RowError instead of
// returning 0.
double ParseNumber(const QString& token, int lineNo, const QString& line) {
    bool ok = false;
    const double v = token.trimmed().toDouble(&ok);
    if (!ok) RowError(lineNo, line, QStringLiteral("not a number '%1'").arg(token));
    return v;
}

// Up to `count` numbers or "-" (empty) separated by blanks.
std::vector<OptNum> ParseNumberList(const QString& text, size_t count, int lineNo, const QString& line) {
    std::vector<OptNum> out;
    // Tokens are split on any run of whitespace; "-" stands for an empty slot.
    const QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // More tokens than count is an error; fewer are allowed.
    if (size_t(tokens.size()) > count) RowError(lineNo, line, QStringLiteral("too many numbers in '%1'").arg(text));
    for (const QString& t : tokens) {
        if (t == QLatin1String("-"))
            out.emplace_back();
        else
            out.emplace_back(ParseNumber(t, lineNo, line));
    }
    // Missing trailing slots are padded with empty values: "1 - 3" with count 4 gives {1, empty,
    // 3, empty}.
    out.resize(count);
    return out;
}

// A blank or whitespace-only field becomes a null QString, which Insert::Text binds as SQL NULL
// rather than as empty text.
QString NullIfEmpty(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? QString() : t;
}

// ---- writing -------------------------------------------------------------------------------

// A prepared INSERT, re-bound for every row.
class Insert {
public:
    // Builds "INSERT INTO table (a,b,…) VALUES (?,?,…)" with one placeholder per column; a failed
    // prepare throws DbError from the constructor.
    Insert(sqlite3* db, const QString& table, const QStringList& columns) : db_(db) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                   .toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt_, nullptr) != SQLITE_OK) Fail();
        count_ = columns.size();
    }
    ~Insert() { sqlite3_finalize(stmt_); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    // A null QString binds NULL, while an empty non-null one binds empty text. SQLITE_TRANSIENT
    // makes SQLite copy the bytes, because u is destroyed on return.
    Insert& Text(const QString& v) {
        if (v.isNull()) return Null();
        const QByteArray u = v.toUtf8();
        // The pre-increment gives the 1-based parameter index SQLite expects; values must be bound
        // in column order.
        Check(sqlite3_bind_text(stmt_, ++pos_, u.constData(), int(u.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Insert& Int(qint64 v) {
        Check(sqlite3_bind_int64(stmt_, ++pos_, v));
        return *this;
    }
    Insert& Num(double v) {
        Check(sqlite3_bind_double(stmt_, ++pos_, v));
        return *this;
    }
    // An empty optional number binds NULL.
    Insert& Num(const OptNum& v) { return v ? Num(*v) : Null(); }
    Insert& Null() {
        Check(sqlite3_bind_null(stmt_, ++pos_));
        return *this;
    }
    // Refuses to run unless exactly one value has been bound per column. After the step it resets
    // the statement and clears the bindings, so the same prepared statement is reused for the next
    // row from position 0.
    void Exec() {
        if (pos_ != count_)
            throw std::logic_error("bid builder: bound " + std::to_string(pos_) + " of " + std::to_string(count_) +
                                   " values");
        if (sqlite3_step(stmt_) != SQLITE_DONE) Fail();
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        pos_ = 0;
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail();
    }
    // Reports SQLite's last message and extended error code for this connection.
    [[noreturn]] void Fail() { throw tv::db::DbError(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_)); }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int pos_ = 0;
    int count_ = 0;
};

// The fixed file date of built members, so that a bid built twice packs the same member.
QDateTime FixedMemberDate() { return QDateTime(QDate(2026, 3, 27), QTime(9, 0)); }

}  // namespace

// ---- compact rows --------------------------------------------------------------------------

std::vector<BillRow> ParseRows(const QString& compactRows) {
    QStringList lines = compactRows.split(QLatin1Char('\n'));
    // Dropping a trailing carriage return lets text with CRLF line ends parse the same as LF text.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // Blank lines and lines starting with '#' carry no row.
    auto isContent = [](const QString& l) {
        const QString t = l.trimmed();
        return !t.isEmpty() && !t.startsWith(QLatin1Char('#'));
    };
    // Counts leading spaces only; a tab stops the count and is rejected below.
    auto indentOf = [](const QString& l) {
        int n = 0;
        while (n < l.size() && l.at(n) == QLatin1Char(' ')) ++n;
        return n;
    };
    // base is the smallest indent of any content line, so the shallowest rows become level 1
    // wherever the text itself is indented. With no content lines it stays -1, but then no row is
    // read.
    int base = -1;
    for (const QString& l : lines)
        if (isContent(l)) base = base < 0 ? indentOf(l) : std::min(base, indentOf(l));

    std::vector<BillRow> rows;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int lineNo = i + 1;
        if (!isContent(line)) continue;
        const int indent = indentOf(line);
        if (indent < line.size() && line.at(indent) == QLatin1Char('\t'))
            RowError(lineNo, line, QStringLiteral("tab in indentation"));
        // Each level is two spaces deeper than its parent. With base 4, an indent of 8 gives level
        // 3 and an indent of 7 is an error.
        if ((indent - base) % 2 != 0) RowError(lineNo, line, QStringLiteral("indent by two spaces per level"));
        BillRow row;
        row.level = (indent - base) / 2 + 1;

        // Fields are head | size | unit | qty | prices, followed by key=value fields from the
        // sixth field on.
        const QStringList fields = line.mid(indent).split(QLatin1Char('|'));
        const QString head = fields.at(0).trimmed();
        // The head is a class letter G or S, a one-character kind, then optionally whitespace and
        // a name. "G0" alone is valid and leaves the name null.
        if (head.size() < 2 || !QStringLiteral("GgSs").contains(head.at(0)) ||
            (head.size() > 2 && !head.at(2).isSpace()))
            RowError(lineNo, line, QStringLiteral("a row starts with its class and kind, e.g. G0 or S5"));
        row.cls = head.left(1).toUpper();
        row.kind = head.mid(1, 1);
        row.name = NullIfEmpty(head.mid(2));
        if (fields.size() > 1) row.size = NullIfEmpty(fields.at(1));
        if (fields.size() > 2) row.unit = NullIfEmpty(fields.at(2));
        // An empty quantity field leaves the row's default quantity.
        if (fields.size() > 3 && !fields.at(3).trimmed().isEmpty()) row.qty = ParseNumber(fields.at(3), lineNo, line);
        if (fields.size() > 4) {
            const QStringList tokens =
                fields.at(4).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            int slot = 0;
            for (const QString& t : tokens) {
                // A T= token sets the total unit price without taking a price slot, so it may
                // stand anywhere among the prices.
                if (t.startsWith(QLatin1String("T="), Qt::CaseInsensitive)) {
                    row.t = ParseNumber(t.mid(2), lineNo, line);
                    continue;
                }
                // Up to three positional prices fill m, l and e in that order. "-" skips a slot
                // and leaves it empty, so "- 500 T=900" gives l 500 and t 900.
                if (slot >= 3) RowError(lineNo, line, QStringLiteral("more than three prices"));
                OptNum* target = slot == 0 ? &row.m : slot == 1 ? &row.l : &row.e;
                ++slot;
                if (t != QLatin1String("-")) *target = ParseNumber(t, lineNo, line);
            }
        }
        // Keys are lowered, so they match in any case. A field without '=' or with an empty key is
        // an error.
        for (int f = 5; f < fields.size(); ++f) {
            const QString field = fields.at(f).trimmed();
            if (field.isEmpty()) continue;
            const int eq = field.indexOf(QLatin1Char('='));
            if (eq <= 0) RowError(lineNo, line, QStringLiteral("expected key=value, got '%1'").arg(field));
            const QString key = field.left(eq).trimmed().toLower();
            QString value = field.mid(eq + 1).trimmed();
            if (value.isNull()) value = QLatin1String("");  // "acode=" stores an empty text
            auto num = [&] { return ParseNumber(value, lineNo, line); };
            if (key == QLatin1String("acode"))
                row.acode = value;
            else if (key == QLatin1String("gj"))
                row.estimateGJ = value;
            else if (key == QLatin1String("memo"))
                row.memo = value;
            else if (key == QLatin1String("ori"))
                row.oriCode = value;
            else if (key == QLatin1String("size"))
                row.size = value;
            else if (key == QLatin1String("unit"))
                row.unit = value;
            else if (key == QLatin1String("tax"))
                row.buyTax = num();
            else if (key == QLatin1String("code"))
                row.code = qint64(num());
            else if (key == QLatin1String("pcd"))
                row.pCd = qint64(num());
            else if (key == QLatin1String("spq"))
                row.sumPQty = num();
            else if (key == QLatin1String("tstd"))
                row.ts = num();
            else if (key == QLatin1String("std")) {
                // std= takes up to three standard prices for m, l and e; missing ones stay empty.
                const auto v = ParseNumberList(value, 3, lineNo, line);
                row.ms = v[0], row.ls = v[1], row.es = v[2];
            } else if (key == QLatin1String("cost")) {
                // cost= sets all four costs and marks them as given. Build then uses them in place
                // of computed costs, and a given group is not recomputed in the roll-up.
                const auto v = ParseNumberList(value, 4, lineNo, line);
                row.mCost = v[0], row.lCost = v[1], row.eCost = v[2], row.tCost = v[3];
                row.costsGiven = true;
            } else {
                RowError(lineNo, line, QStringLiteral("unknown key '%1'").arg(key));
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// A sundry line is name | rate | base | second rate | place, followed by optional key=value
// fields. Fewer than five fields is an error, and an empty numeric field counts as 0.
std::vector<SundryRow> ParseSundryRows(const QString& compactRows) {
    std::vector<SundryRow> rows;
    const QStringList lines = compactRows.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        const int lineNo = i + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() < 5)
            RowError(lineNo, line, QStringLiteral("expected name | rate | base | second rate | place"));
        auto numOr0 = [&](const QString& f) { return f.trimmed().isEmpty() ? 0.0 : ParseNumber(f, lineNo, line); };
        SundryRow s;
        s.name = NullIfEmpty(fields.at(0));
        s.rate = numOr0(fields.at(1));
        // The base code is parsed as a number and truncated to an integer.
        s.baseCode = int(numOr0(fields.at(2)));
        s.secondRate = numOr0(fields.at(3));
        s.place = NullIfEmpty(fields.at(4));
        for (int f = 5; f < fields.size(); ++f) {
            const QString field = fields.at(f).trimmed();
            if (field.isEmpty()) continue;
            const int eq = field.indexOf(QLatin1Char('='));
            if (eq <= 0) RowError(lineNo, line, QStringLiteral("expected key=value, got '%1'").arg(field));
            const QString key = field.left(eq).trimmed().toLower();
            const QString value = field.mid(eq + 1).trimmed();
            if (key == QLatin1String("mark"))
                s.taxMark = value;
            else if (key == QLatin1String("est"))
                s.estMark = value;
            else if (key == QLatin1String("fixed"))
                s.fixedAmount = ParseNumber(value, lineNo, line);
            else if (key == QLatin1String("memo"))
                s.memo = value;
            else if (key == QLatin1String("size"))
                s.size = value;
            else if (key == QLatin1String("unit"))
                s.unit = value;
            else if (key == QLatin1String("part"))
                s.part = qint64(ParseNumber(value, lineNo, line));
            else if (key == QLatin1String("code"))
                s.code = qint64(ParseNumber(value, lineNo, line));
            else
                RowError(lineNo, line, QStringLiteral("unknown key '%1'").arg(key));
        }
        rows.push_back(s);
    }
    return rows;
}

BidSpec& BidSpec::SundryRows(const QString& compactRows) {
    // Appends, so repeated calls add to the rows already given.
    for (const SundryRow& s : ParseSundryRows(compactRows)) sundry.push_back(s);
    return *this;
}

// The letters A to F, after trimming and upper-casing, pick one of six labels by their offset from
// 'A'. Any other code is returned unchanged, untrimmed. For example, " b" becomes "B" and picks
// labels[1].
QString PartKindLabel(const QString& partCd) {
    static const char* const labels[] = {"건축", "토목", "설비", "전기", "통신", "조경"};
    const QString c = partCd.trimmed().toUpper();
    if (c.size() == 1 && c.at(0) >= QLatin1Char('A') && c.at(0) <= QLatin1Char('F'))
        return QString::fromUtf8(labels[c.at(0).unicode() - 'A']);
    return partCd;
}

// ---- BidSpec -------------------------------------------------------------------------------

BidSpec& BidSpec::FillCompany() {
    info.coName = QStringLiteral("(주)누리별종합건설");
    info.coAddress = QStringLiteral("한별시 별빛로 100");
    info.coChiefName = QStringLiteral("박도윤");
    info.coRegNo = QStringLiteral("9998112345");
    // Only parts already added get the maker fields; parts added after this call keep their own
    // values.
    for (PartValues& p : parts) {
        p.makerGrade = QStringLiteral("공무팀장");
        p.makerName = QStringLiteral("윤바름");
        p.makerTel = QStringLiteral("010-0000-0000");
    }
    return *this;
}

// Appends a new part; Rows and Row then attach rows to it until another part is added.
BidSpec& BidSpec::Part(qint64 cd, const QString& partCd, const QString& name, const QString& alterYN) {
    PartValues p;
    p.cd = cd;
    p.partCd = partCd;
    p.name = name;
    p.alterYN = alterYN;
    parts.push_back(p);
    return *this;
}

BidSpec& BidSpec::Rows(const QString& compactRows) {
    for (const BillRow& r : ParseRows(compactRows)) Row(r);
    return *this;
}

BidSpec& BidSpec::Row(const BillRow& row) {
    // Rows always go to the most recently added part.
    if (parts.empty()) throw std::logic_error("bid builder: add a part before its rows");
    parts.back().rows.push_back(row);
    return *this;
}

// Returns the first part with this code and throws out_of_range when none has it.
PartValues& BidSpec::PartByCd(qint64 cd) {
    for (PartValues& p : parts)
        if (p.cd == cd) return p;
    throw std::out_of_range("bid builder: no part " + std::to_string(cd));
}

BuiltBid BidSpec::Build() const {
    BuiltBid out;
    out.info = info;
    out.oldInfoLayout = oldInfoLayout;
    // An explicit laterTables setting wins. Otherwise the estimate tables are included when the
    // file version is at least kFirstFileVerWithEstimate.
    out.withEstimateTables = laterTables.value_or(FileVerNumber(info.fileVer) >= tv::data::kFirstFileVerWithEstimate);
    out.withIndexes = withIndexes;
    out.reasonPapers = reasonPapers;
    out.danga = danga;
    out.altMasters = altMasters;
    out.altDetails = altDetails;
    out.incMasters = incMasters;
    out.incDetails = incDetails;
    out.qzLoop = qzLoop;

    // With input type "1", an item's total cost is the sum of its three truncated costs instead of
    // qty times its total unit price.
    const bool splitEntry = info.inputType == QLatin1String("1");
    const QString upperKind = info.bidKind.trimmed().toUpper();
    // Plain bids (kind 0 or A0) never copy a sundry row's estMark into estimateGJ.
    const bool plainBid = upperKind == QLatin1String("0") || upperKind == QLatin1String("A0");

    // When mainBpCd names no part, including when it is not a number, the first part becomes the
    // main part that takes the unassigned sundry rows.
    qint64 mainPart = info.mainBpCd.trimmed().toLongLong();
    if (!std::any_of(parts.begin(), parts.end(), [&](const PartValues& p) { return p.cd == mainPart; }) &&
        !parts.empty())
        mainPart = parts.front().cd;

    // Survey sums per work type at the file prices.
    std::map<int, std::array<long double, 3>> estimateSums;
    // acodeRows holds one entry per distinct acode across all parts, in order of first use;
    // seenAcodes provides the case-insensitive duplicate test.
    std::vector<AcodeRow> acodeRows;
    QStringList seenAcodes;

    for (const PartValues& part : parts) {
        // Throws when the part code appears more than once, before any of that part's rows are
        // built.
        if (std::count_if(parts.begin(), parts.end(), [&](const PartValues& p) { return p.cd == part.cd; }) > 1)
            throw std::runtime_error("bid builder: part " + std::to_string(part.cd) + " given twice");
        // The part is copied without its rows, because the rows end up as records in out.details.
        PartValues pv = part;
        pv.rows.clear();
        // The sum of truncated qty times material price over items of kind 2, used as govSupp
        // unless the part sets one.
        long double govSupp = 0;

        // All parts share out.details, so first marks where this part's records begin; the roll-up
        // and the sundry code base use only the records from here on.
        const size_t first = out.details.size();
        std::vector<long> parent;  // index into out.details, -1 at level 1
        // lastAtLevel[L] is the index in out.details of the latest row at level L; -1 means none
        // since the last shallower row.
        std::vector<long> lastAtLevel;
        qint64 code = 0;
        for (const BillRow& r : part.rows) {
            DetailRecord d;
            d.bpCd = part.cd;
            // A row without a code takes the previous code plus codeStep, and an explicit code
            // restarts the sequence from itself. With codeStep 10, rows (none, none, 500, none)
            // get 10, 20, 500, 510.
            code = r.code ? *r.code : code + codeStep;
            d.detailCd = code;
            d.level = r.level;
            d.cls = r.cls;
            d.kind = r.kind;
            d.name = r.name;
            d.size = r.size;
            d.unit = r.unit;
            d.qty = r.qty;

            long par = -1;
            // The parent is the latest row one level up. A level-3 row right after a level-1 row
            // finds no level-2 entry and so gets no parent.
            if (r.level > 1 && size_t(r.level - 1) < lastAtLevel.size()) par = lastAtLevel[r.level - 1];
            if (r.level >= 1) {
                // Resizing to level + 1 drops deeper entries, so a new row never adopts the
                // children of an earlier sibling; entries added by the resize are -1.
                lastAtLevel.resize(size_t(r.level) + 1, -1);  // forgets the deeper rows
                lastAtLevel[r.level] = long(out.details.size());
            }
            d.pCd = r.pCd ? *r.pCd : (par >= 0 ? out.details[par].detailCd : 0);
            // Each level multiplies in the parent's quantity: a parent with sumPQty 2 and qty 3
            // gives its children 6, and level-1 rows get 1.
            d.sumPQty = r.sumPQty ? *r.sumPQty : (par >= 0 ? out.details[par].sumPQty * out.details[par].qty : 1.0);

            const bool item = IsItem(r.cls);
            // Only items can be locked; groups are never locked.
            const bool locked = item && !IsRecalcItemKind(r.kind);
            const bool anyPrice = r.m || r.l || r.e || r.t;
            // Prices are written for groups, locked items and kind-7 items in every mode. Other
            // recalculated items get prices only when the mode is not AsIssued.
            const bool keepPrices = mode != PriceMode::AsIssued || locked || r.kind == QLatin1String("7") || !item;
            if (keepPrices) {
                d.mPrice = r.m;
                d.lPrice = r.l;
                d.ePrice = r.e;
                // An explicit T wins; otherwise the total is the sum of the given parts, so m 1000
                // and l 500 give 1500. With no price at all the total stays empty.
                d.tPrice = r.t                   ? r.t
                           : (r.m || r.l || r.e) ? OptNum(r.m.value_or(0) + r.l.value_or(0) + r.e.value_or(0))
                                                 : OptNum();
            }
            // Each cost is the truncated qty times its unit price. With split entry, the total
            // cost is the sum of the three truncated costs; otherwise it is the truncated qty
            // times the stored total. For qty 3, M 1000, L 500 and T 2000, non-split gives tCost
            // 6000, while split gives 4500 and, when the total price is written, tPrice 1500.
            auto computeCosts = [&](bool writeTotalPrice) {
                const long double q = r.qty;
                const double M = r.m.value_or(0), L = r.l.value_or(0), E = r.e.value_or(0);
                d.mCost = Tw(q * M);
                d.lCost = Tw(q * L);
                d.eCost = Tw(q * E);
                if (splitEntry) {
                    d.tCost = *d.mCost + *d.lCost + *d.eCost;
                    if (writeTotalPrice) d.tPrice = double(static_cast<long double>(M) + L + E);
                } else {
                    // Costs are computed only where the prices were kept above, so this is the
                    // total written a few lines up.
                    const double T = d.tPrice.value_or(0);  // the stored total unit price
                    d.tCost = Tw(q * T);
                    if (writeTotalPrice) d.tPrice = T;
                }
            };
            // Locked items get costs only when some price is given. Recalculated items get costs
            // only in Priced mode; otherwise their costs stay empty.
            if (item && locked) {
                if (anyPrice) computeCosts(false);
            } else if (item && mode == PriceMode::Priced) {
                computeCosts(true);
            }
            // Given costs replace any computed ones, empty values from "-" included.
            if (r.costsGiven) {
                d.mCost = r.mCost;
                d.lCost = r.lCost;
                d.eCost = r.eCost;
                d.tCost = r.tCost;
            }

            d.acode = r.acode;
            d.msPrice = r.ms;
            d.lsPrice = r.ls;
            d.esPrice = r.es;
            // The standard total follows the same rule as the total unit price: explicit value,
            // else the sum of the given parts, else empty.
            d.tsPrice = r.ts                     ? r.ts
                        : (r.ms || r.ls || r.es) ? OptNum(r.ms.value_or(0) + r.ls.value_or(0) + r.es.value_or(0))
                                                 : OptNum();
            d.oriCode = r.oriCode;
            d.estimateGJ = r.estimateGJ;
            d.buyTax = r.buyTax;
            d.memo = r.memo;

            if (item && r.kind == QLatin1String("2"))
                govSupp += TruncWon(static_cast<long double>(r.qty) * r.m.value_or(0));
            // Only a positive integer work type counts. Its three costs, each the truncated qty
            // times its file price, are added to that work type's survey sums; other marks are
            // ignored here.
            if (item && !r.estimateGJ.isEmpty()) {
                bool numeric = false;
                const int gj = r.estimateGJ.trimmed().toInt(&numeric);
                if (numeric && gj > 0) {
                    auto& s = estimateSums[gj];
                    const long double q = r.qty;
                    s[0] += TruncWon(q * r.m.value_or(0));
                    s[1] += TruncWon(q * r.l.value_or(0));
                    s[2] += TruncWon(q * r.e.value_or(0));
                }
            }
            const QString ac = r.acode.trimmed();
            // The first use of an acode in any part creates its ACODE row, numbered from 1 with
            // prices from the standard prices; later uses are skipped even when their name or
            // prices differ.
            if (!ac.isEmpty() && !seenAcodes.contains(ac, Qt::CaseInsensitive)) {
                seenAcodes << ac;
                AcodeRow a;
                a.no = qint64(acodeRows.size()) + 1;
                a.part = PartKindLabel(part.partCd);
                a.code = ac;
                a.des = r.name;
                a.size = r.size;
                a.unit = r.unit;
                a.m = r.ms.value_or(0);
                a.l = r.ls.value_or(0);
                a.e = r.es.value_or(0);
                a.t = a.m + a.l + a.e;
                acodeRows.push_back(a);
            }
            out.details.push_back(d);
        }

        // Group rows as the whole-bid recalculation forms them: read in descending code order,
        // a group takes the sums of the level below it; the deeper sums are cleared at every
        // group row, so each group counts its own subtree only.
        if (mode == PriceMode::Priced) {
            // order holds this part's record indices sorted by descending code, so a group's
            // children, which have higher codes, are summed before the group itself is reached.
            std::vector<size_t> order;
            int maxLevel = 0;
            for (size_t i = first; i < out.details.size(); ++i) {
                order.push_back(i);
                maxLevel = std::max(maxLevel, out.details[i].level);
            }
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return out.details[a].detailCd > out.details[b].detailCd; });
            using Sums = std::array<long double, 8>;
            // One extra slot past maxLevel keeps sums[n + 1] valid for the deepest rows.
            std::vector<Sums> sums(size_t(maxLevel) + 2, Sums{});
            for (size_t i : order) {
                DetailRecord& d = out.details[i];
                const int n = d.level;
                // Rows below level 1 and kind-6 rows take part in no sum.
                if (n < 1 || d.kind == QLatin1String("6")) continue;
                if (IsItem(d.cls) && IsRecalcItemKind(d.kind)) {
                    const double vals[8] = {d.mPrice.value_or(0), d.lPrice.value_or(0), d.ePrice.value_or(0),
                                            d.tPrice.value_or(0), d.mCost.value_or(0),  d.lCost.value_or(0),
                                            d.eCost.value_or(0),  d.tCost.value_or(0)};
                    // A recalculated item adds all eight values, prices included, to its own
                    // level's sums.
                    for (int k = 0; k < 8; ++k) sums[n][k] += vals[k];
                } else if (IsGroup(d.cls)) {
                    // Records were pushed one per source row in order, so i - first finds the row
                    // that produced this record.
                    const BillRow& src = part.rows[i - first];
                    // Prices are the plain sums of the level below, and costs are the group qty
                    // times those sums, truncated. Children with costs 3000 and 1500 under a group
                    // of qty 2 give the group a tCost of 9000.
                    if (IsRolledUpGroupKind(d.kind) && !src.costsGiven) {
                        const Sums& below = sums[n + 1];
                        const long double q = d.qty;
                        d.mPrice = double(below[0]);
                        d.lPrice = double(below[1]);
                        d.ePrice = double(below[2]);
                        d.tPrice = double(below[3]);
                        d.mCost = Tw(q * below[4]);
                        d.lCost = Tw(q * below[5]);
                        d.eCost = Tw(q * below[6]);
                        d.tCost = Tw(q * below[7]);
                        const double vals[8] = {*d.mPrice, *d.lPrice, *d.ePrice, *d.tPrice,
                                                *d.mCost,  *d.lCost,  *d.eCost,  *d.tCost};
                        for (int k = 0; k < 8; ++k) sums[n][k] += vals[k];
                    }
                    // Deeper sums are cleared after every group, whether it rolled up or not, so a
                    // later group on the same level starts from zero.
                    for (size_t k = size_t(n) + 1; k < sums.size(); ++k) sums[k] = Sums{};
                }
            }
        }

        // Sundry-expense rows of this part, above its last code.
        qint64 top = 0;
        // top is the highest code in this part's bill; sundry rows without a code continue from it
        // in steps of codeStep.
        for (size_t i = first; i < out.details.size(); ++i) top = std::max(top, out.details[i].detailCd);
        std::vector<DetailRecord> sundryRecords;
        for (const SundryRow& s : sundry) {
            // A sundry row with part 0 belongs to the main part.
            const qint64 target = s.part ? s.part : mainPart;
            if (target != part.cd) continue;
            DetailRecord d;
            d.bpCd = part.cd;
            d.detailCd = s.code ? *s.code : (top += codeStep);
            d.pCd = 0;
            d.level = 1;
            d.cls = QStringLiteral("S");
            d.kind = QStringLiteral("6");
            d.name = s.name;
            d.size = s.size;
            d.unit = s.unit;
            // A sundry record stores its rate in qty, its base code in sumPQty, its fixed amount
            // in tCost and its second rate in dRate.
            d.qty = s.rate;
            d.sumPQty = s.baseCode;
            d.tCost = s.fixedAmount;
            // taxMark wins. estMark is used only on bids that are not plain; otherwise the field
            // is null.
            d.estimateGJ = !s.taxMark.isEmpty()                  ? s.taxMark
                           : (!plainBid && !s.estMark.isEmpty()) ? s.estMark
                                                                 : QString();
            d.sundryPos = s.place;
            d.dRate = s.secondRate;
            d.memo = s.memo;
            sundryRecords.push_back(d);
        }
        // Sundry records are sorted by code and appended after the part's bill. The stable sort
        // keeps the input order for equal codes.
        std::stable_sort(sundryRecords.begin(), sundryRecords.end(),
                         [](const DetailRecord& a, const DetailRecord& b) { return a.detailCd < b.detailCd; });
        out.details.insert(out.details.end(), sundryRecords.begin(), sundryRecords.end());

        // An explicit govSupp on the part wins; otherwise the computed sum is stored, 0 when there
        // were no kind-2 items.
        pv.govSupp = part.govSupp ? part.govSupp : OptNum(double(govSupp));
        out.parts.push_back(pv);
    }
    // Runs after all parts are built, so a sundry row naming no existing part still throws and no
    // BuiltBid is returned.
    for (const SundryRow& s : sundry) {
        const qint64 target = s.part ? s.part : mainPart;
        if (!std::any_of(parts.begin(), parts.end(), [&](const PartValues& p) { return p.cd == target; }))
            throw std::runtime_error("bid builder: sundry row '" + s.name.toStdString() + "' names no part");
    }

    if (out.withEstimateTables) {
        // Explicit ACODE rows replace the collected ones completely.
        out.acodes = acodes ? *acodes : acodeRows;
        if (estimates) {
            out.estimates = *estimates;
        } else {
            // Each work type's sums are divided by its own divisor, or by estimateDivisor when it
            // has none, and truncated; t is the sum of the truncated parts. Sums of 10000 with
            // divisor 2 give m 5000. The map keeps the rows in ascending numeric work type, and
            // the key is the plain number, so a mark "03" is written as "3".
            for (const auto& [gj, s] : estimateSums) {
                const QString key = QString::number(gj);
                const auto it = estimateDivisors.find(key);
                const long double div = it != estimateDivisors.end() ? it->second : estimateDivisor;
                EstimateRow e;
                e.gj = key;
                e.m = Tw(s[0] / div);
                e.l = Tw(s[1] / div);
                e.e = Tw(s[2] / div);
                e.t = e.m + e.l + e.e;
                out.estimates.push_back(e);
            }
        }
    }

    if (checkBillOrder) {
        // Only the first twenty problems go into the exception message.
        const QStringList errors = BillOrderErrors(out.details);
        if (!errors.isEmpty())
            throw std::runtime_error("bid builder: the bill breaks its order:\n" +
                                     errors.mid(0, 20).join(QLatin1Char('\n')).toStdString());
    }
    return out;
}

// ---- checks --------------------------------------------------------------------------------

QStringList BillOrderErrors(const std::vector<DetailRecord>& rows) {
    QStringList errors;
    qint64 part = 0;
    bool inPart = false;
    qint64 prevCode = 0;
    std::vector<const DetailRecord*> chain;  // chain[level] = the last row of that level
    for (const DetailRecord& d : rows) {
        // Sundry rows follow their own codes and are not checked.
        if (d.kind == QLatin1String("6")) continue;
        // A change of part restarts the code order and the parent chain.
        if (!inPart || d.bpCd != part) {
            inPart = true;
            part = d.bpCd;
            prevCode = std::numeric_limits<qint64>::min();
            chain.assign(1, nullptr);
        }
        const QString where = QStringLiteral("part %1, row %2").arg(d.bpCd).arg(d.detailCd);
        // Codes must rise strictly within a part; a repeated code is reported too.
        if (d.detailCd <= prevCode)
            errors << where + QStringLiteral(": code not above the row before (%1)").arg(prevCode);
        prevCode = d.detailCd;
        // A row with a level below 1 is reported and never becomes anyone's parent.
        if (d.level < 1) {
            errors << where + QStringLiteral(": level %1").arg(d.level);
            continue;
        }
        const DetailRecord* parent = nullptr;
        if (d.level > 1) {
            parent = size_t(d.level - 1) < chain.size() ? chain[d.level - 1] : nullptr;
            if (!parent)
                errors << where + QStringLiteral(": level %1 has no group one level up").arg(d.level);
            else if (!IsGroup(parent->cls))
                errors << where + QStringLiteral(": parent %1 is no group").arg(parent->detailCd);
        }
        const qint64 pcd = parent ? parent->detailCd : 0;
        // pCd must equal the code of the latest row one level up, or 0 at level 1.
        if (d.pCd != pcd) errors << where + QStringLiteral(": BD_PCd %1, expected %2").arg(d.pCd).arg(pcd);
        const double spq = parent ? parent->sumPQty * parent->qty : 1.0;
        // The tolerance is relative, 1e-9 times the larger of 1 and the expected value, so large
        // products are compared without false errors.
        if (std::fabs(d.sumPQty - spq) > 1e-9 * std::max(1.0, std::fabs(spq)))
            errors << where + QStringLiteral(": BD_SumPQty %1, expected %2").arg(d.sumPQty).arg(spq);
        // The chain points into rows, so rows must not change while the check runs. The resize
        // forgets deeper rows so that siblings' children are never taken as parents.
        chain.resize(size_t(d.level) + 1);
        chain[d.level] = &d;
    }
    return errors;
}

// Rows come back sorted by part and code, so sundry rows sort by their codes among the bill rows.
std::vector<DetailRecord> ReadDetailRecords(tv::db::Connection& connection) {
    tv::db::Query q(connection);
    q.SetSQL(QStringLiteral("SELECT * FROM Bid_Detail ORDER BY BP_Cd, BD_DetailCd"));
    q.Open();
    // A NULL text column gives a null QString and a NULL number gives an empty value, matching how
    // the builder leaves those fields. qty, sumPQty, dRate and buyTax read NULL as 0.
    auto text = [&](const char* c) {
        const tv::db::Field f = q.FieldByName(QLatin1String(c));
        return f.IsNull() ? QString() : f.AsString();
    };
    auto num = [&](const char* c) {
        const tv::db::Field f = q.FieldByName(QLatin1String(c));
        return f.IsNull() ? OptNum() : OptNum(f.AsFloat());
    };
    auto whole = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsInteger(); };
    std::vector<DetailRecord> rows;
    rows.reserve(size_t(q.RecordCount()));
    for (q.First(); !q.Eof(); q.Next()) {
        DetailRecord d;
        d.bpCd = whole("BP_Cd");
        d.detailCd = whole("BD_DetailCd");
        d.pCd = whole("BD_PCd");
        d.level = int(whole("BD_Level"));
        d.cls = text("BD_Class");
        d.kind = text("BD_Kind");
        d.name = text("BD_Name");
        d.size = text("BD_Size");
        d.unit = text("BD_Unit");
        d.qty = num("BD_Qty").value_or(0);
        d.sumPQty = num("BD_SumPQty").value_or(0);
        d.mPrice = num("BD_MPrice");
        d.lPrice = num("BD_LPrice");
        d.ePrice = num("BD_EPrice");
        d.tPrice = num("BD_TPrice");
        d.mCost = num("BD_MCost");
        d.lCost = num("BD_LCost");
        d.eCost = num("BD_ECost");
        d.tCost = num("BD_TCost");
        d.msPrice = num("BD_MsPrice");
        d.lsPrice = num("BD_LsPrice");
        d.esPrice = num("BD_EsPrice");
        d.tsPrice = num("BD_TSPRICE");
        d.acode = text("BD_Acode");
        d.oriCode = text("BD_OriCode");
        d.estimateGJ = text("BD_EstimateGJ");
        d.sundryPos = text("BD_SundryPos");
        d.dRate = num("BD_DRate").value_or(0);
        d.buyTax = num("BD_BuyTax").value_or(0);
        d.memo = text("BD_Memo");
        rows.push_back(d);
    }
    return rows;
}

// ---- BuiltBid ------------------------------------------------------------------------------

const DetailRecord* BuiltBid::Find(const QString& name, qint64 bpCd) const {
    // Returns the first record with this exact name; a bpCd of 0 matches any part. Returns null
    // when nothing matches.
    for (const DetailRecord& d : details)
        if (d.name == name && (bpCd == 0 || d.bpCd == bpCd)) return &d;
    return nullptr;
}

// Bill and sundry rows are told apart by kind 6 alone.
int BuiltBid::BillRowCount() const {
    return int(std::count_if(details.begin(), details.end(),
                             [](const DetailRecord& d) { return d.kind != QLatin1String("6"); }));
}

int BuiltBid::SundryRowCount() const { return int(details.size()) - BillRowCount(); }

// Writes every table inside one transaction, after a schema chosen by the estimate flag, the info
// layout and the index flag. On any exception it rolls back, closes, deletes the file and its -wal
// and -shm companions, and rethrows.
void BuiltBid::WriteDatabase(const QString& path) const {
    using tv::data::BidTableColumnNames;
    tv::db::CreateDatabaseFile(path);
    tv::db::Connection conn;
    try {
        conn.Open(path);
        conn.BeginTrans();
        conn.ExecScript(tv::data::BidSchemaScript(withEstimateTables ? tv::data::kFirstFileVerWithEstimate : 0.0,
                                                  !oldInfoLayout, withIndexes));
        sqlite3* db = conn.Handle();
        {
            // Each table's values are bound in the order of its column list; a count mismatch
            // makes Exec throw.
            Insert ins(db, QStringLiteral("Bid_Info"), BidTableColumnNames(QStringLiteral("Bid_Info"), !oldInfoLayout));
            const BidInfoValues& i = info;
            ins.Text(i.fileVer)
                .Text(i.constCd)
                .Text(i.bidNotiCd)
                .Text(i.emCd)
                .Text(i.bidName)
                .Text(i.inputType)
                .Text(i.bidCloseDate)
                .Text(i.incidentYN)
                .Text(i.orderOrg)
                .Text(i.mainDept)
                .Text(i.chgrName)
                .Text(i.chgrTel)
                .Text(i.demName)
                .Text(i.demDept)
                .Text(i.demChgrName)
                .Text(i.demChgrTel)
                .Text(i.coName)
                .Text(i.coAddress)
                .Text(i.coChiefName)
                .Text(i.coRegNo)
                .Text(i.memo)
                .Text(i.mainBpCd)
                .Num(i.conDay);
            // The newer info layout has two extra columns between conDay and exceptRate.
            if (!oldInfoLayout) ins.Text(i.costAccountType).Text(i.bidKind);
            ins.Num(i.exceptRate).Exec();
        }
        {
            Insert ins(db, QStringLiteral("Bid_Part"), BidTableColumnNames(QStringLiteral("Bid_Part")));
            for (const PartValues& p : parts)
                ins.Int(p.cd)
                    .Text(p.partCd)
                    .Text(p.name)
                    .Int(p.level)
                    .Text(p.alterYN)
                    .Num(p.govSupp)
                    .Text(p.chgrName)
                    .Text(p.chgrTel)
                    .Text(p.makerGrade)
                    .Text(p.makerName)
                    .Text(p.makerTel)
                    .Text(p.memo)
                    .Exec();
        }
        {
            Insert ins(db, QStringLiteral("Bid_Detail"), BidTableColumnNames(QStringLiteral("Bid_Detail")));
            for (const DetailRecord& d : details)
                ins.Int(d.bpCd)
                    .Int(d.detailCd)
                    .Int(d.pCd)
                    .Int(d.level)
                    .Text(d.cls)
                    .Text(d.kind)
                    .Text(d.name)
                    .Text(d.size)
                    .Text(d.unit)
                    .Num(d.qty)
                    .Num(d.sumPQty)
                    .Num(d.mPrice)
                    .Num(d.lPrice)
                    .Num(d.ePrice)
                    .Num(d.tPrice)
                    .Num(d.mCost)
                    .Num(d.lCost)
                    .Num(d.eCost)
                    .Num(d.tCost)
                    .Num(d.msPrice)
                    .Num(d.lsPrice)
                    .Num(d.esPrice)
                    .Num(d.tsPrice)
                    .Text(d.acode)
                    .Text(d.oriCode)
                    .Text(d.estimateGJ)
                    .Text(d.sundryPos)
                    .Num(d.dRate)
                    .Num(d.buyTax)
                    .Text(d.memo)
                    .Exec();
        }
        // The estimate, ACODE, reason-paper and unit-price tables are written only with the
        // estimate tables; without them those vectors are ignored.
        if (withEstimateTables) {
            Insert est(db, QStringLiteral("Bid_EstimateInfo"), BidTableColumnNames(QStringLiteral("Bid_EstimateInfo")));
            for (const EstimateRow& e : estimates) est.Text(e.gj).Num(e.m).Num(e.l).Num(e.e).Num(e.t).Exec();
            Insert ac(db, QStringLiteral("ACODE"), BidTableColumnNames(QStringLiteral("ACODE")));
            for (const AcodeRow& a : acodes)
                ac.Int(a.no)
                    .Text(a.part)
                    .Text(a.code)
                    .Text(a.des)
                    .Text(a.size)
                    .Text(a.unit)
                    .Num(a.m)
                    .Num(a.l)
                    .Num(a.e)
                    .Num(a.t)
                    .Text(a.memo)
                    .Exec();
            Insert rp(db, QStringLiteral("Bid_ReasonPaper"), BidTableColumnNames(QStringLiteral("Bid_ReasonPaper")));
            for (const ReasonPaperRow& r : reasonPapers) {
                rp.Int(r.brNo).Int(r.bpCd).Int(r.detailCd).Text(r.estimateGJ).Text(r.title);
                // The reasons fill the trailing text columns, so each paper needs exactly as many
                // reasons as the table has reason columns, or Exec throws.
                for (const QString& t : r.reasons) rp.Text(t);
                rp.Exec();
            }
            QStringList dgCols = BidTableColumnNames(QStringLiteral("Bid_DanGa"));
            dgCols.removeAll(QStringLiteral("BDG_Cd"));  // numbered by the database
            Insert dg(db, QStringLiteral("Bid_DanGa"), dgCols);
            for (const DanGaRow& r : danga)
                dg.Int(r.brNo).Num(r.no).Text(r.detail).Num(r.m).Num(r.l).Num(r.e).Num(r.t).Int(r.bpNo).Exec();
        }
        {
            // The alternative and incidental tables are written whatever the file version.
            Insert am(db, QStringLiteral("Alternative_Master"),
                      BidTableColumnNames(QStringLiteral("Alternative_Master")));
            for (const AltMasterRow& a : altMasters) am.Int(a.amCd).Text(a.partCd).Text(a.name).Text(a.memo).Exec();
            Insert ad(db, QStringLiteral("Alternative_Detail"),
                      BidTableColumnNames(QStringLiteral("Alternative_Detail")));
            for (const AltDetailRow& a : altDetails)
                ad.Int(a.detailCd)
                    .Int(a.amCd)
                    .Text(a.cls)
                    .Text(a.kind)
                    .Text(a.sundryPos)
                    .Int(a.level)
                    .Text(a.name)
                    .Text(a.size)
                    .Text(a.unit)
                    .Num(a.sumPQty)
                    .Num(a.qty)
                    .Num(a.m)
                    .Num(a.l)
                    .Num(a.e)
                    .Num(a.t)
                    .Num(a.mCost)
                    .Num(a.lCost)
                    .Num(a.eCost)
                    .Num(a.tCost)
                    .Text(a.memo)
                    .Exec();
            Insert im(db, QStringLiteral("Incidental_Master"),
                      BidTableColumnNames(QStringLiteral("Incidental_Master")));
            for (const IncMasterRow& m : incMasters)
                im.Int(m.imCd)
                    .Int(m.bpCd)
                    .Text(m.coName)
                    .Text(m.reprName)
                    .Text(m.licKind)
                    .Num(m.parValue)
                    .Text(m.selectMethod)
                    .Text(m.gongJong)
                    .Text(m.unit)
                    .Num(m.exceptMoney)
                    .Text(m.remark)
                    .Text(m.memo)
                    .Exec();
            Insert id(db, QStringLiteral("Incidental_Detail"),
                      BidTableColumnNames(QStringLiteral("Incidental_Detail")));
            for (const IncDetailRow& r : incDetails)
                id.Int(r.detailCd)
                    .Int(r.imCd)
                    .Int(r.pCd)
                    .Text(r.cls)
                    .Text(r.kind)
                    .Text(r.sundryPos)
                    .Int(r.level)
                    .Text(r.name)
                    .Text(r.size)
                    .Text(r.unit)
                    .Num(r.qty)
                    .Num(r.tPrice)
                    .Num(r.tCost)
                    .Text(r.remark)
                    .Text(r.memo)
                    .Exec();
            Insert ql(db, QStringLiteral("QZ_Loop"), BidTableColumnNames(QStringLiteral("QZ_Loop")));
            // Writes rows numbered 1 to qzLoop; a value of 0 or less writes none.
            for (int n = 1; n <= qzLoop; ++n) ql.Int(n).Exec();
        }
        conn.CommitTrans();
        conn.Close();  // leaves a plain single file, as a member of a bid archive should be
    } catch (...) {
        // Errors during cleanup are swallowed, so the original exception is the one rethrown.
        try {
            conn.RollbackTrans();
            conn.Close();
        } catch (...) {
        }
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        throw;
    }
}

// The database is built in a temporary folder, which is removed when this returns. The member is
// named after the bid file's base name plus ".BID", or after the file-name part of memberName. The
// file is packed alone into the archive with the bid archive password, and the bid's folder is
// created first if needed.
void BuiltBid::WriteBid(const QString& bidPath, const QString& memberName) const {
    QTemporaryDir tmp;
    if (!tmp.isValid()) throw std::runtime_error("bid builder: no temporary folder");
    const QString member = memberName.isEmpty() ? QFileInfo(bidPath).completeBaseName() + QStringLiteral(".BID")
                                                : QFileInfo(memberName).fileName();
    const QString dbPath = tmp.filePath(member);
    WriteDatabase(dbPath);
    {
        QFile f(dbPath);
        // A failed open just leaves the member's time unchanged. A fixed time makes two builds of
        // the same bid pack the same member.
        if (f.open(QIODevice::ReadWrite)) f.setFileTime(FixedMemberDate(), QFileDevice::FileModificationTime);
    }
    QDir().mkpath(QFileInfo(bidPath).absolutePath());
    QString error;
    if (!tv::archive::WriteSingleMember(bidPath, tv::data::BidArchivePassword(), dbPath, &error))
        throw std::runtime_error("bid builder: packing " + bidPath.toStdString() + " failed: " + error.toStdString());
}

}  // namespace tv::test
