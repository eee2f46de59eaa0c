/*
 * Builds the bids the tests work on. SampleBid reads bill items and sundry rows from two CSV files
 * in the sample data folder, puts each bill row into one of four fixed parts by its part letter,
 * and adds the sundry rows in seq order. MiniBid builds a small bid by hand from compact rows.
 * LargeBid starts from the sample and repeats each part's top-level subtrees until the parts hold
 * exactly the requested number of bill rows. ReadCsv splits a file into records, and CsvTable
 * looks cells up by header name, so a column's position in the file does not matter.
 */
#include "support/SampleBid.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>

namespace tv::test {

namespace {

// RFC 4180 records of a UTF-8 CSV file; lines starting with '#' (outside quotes) are skipped.
std::vector<QStringList> ReadCsv(const QString& path) {
    QFile f(path);
    // A missing or unreadable file is an error for the caller, not an empty table.
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("sample bid: cannot read " + path.toStdString());
    const QString text = QString::fromUtf8(f.readAll());
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false, atLineStart = true, fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes every character is kept, including commas and line breaks. A doubled quote
        // stands for one quote character, and a single quote ends the quoting.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // The while loop stops on the '\n', and the for loop's ++i steps past it. atLineStart
        // stays true, so a comment line followed by another comment line is skipped as well.
        if (atLineStart && c == QLatin1Char('#')) {
            while (i < text.size() && text.at(i) != QLatin1Char('\n')) ++i;
            continue;
        }
        atLineStart = false;
        // A quote opens quoting only as the field's first character. After a quoted part closes,
        // fieldStarted stays true, so any following characters are appended and a later quote is
        // kept as a literal.
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // A "\r\n" pair counts as one line break, so Windows line ends do not produce an empty
            // record between lines.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            record << field;
            // A blank line gives one empty field and is dropped. A line holding only "," gives two
            // empty fields and is kept.
            if (!(record.size() == 1 && record.front().isEmpty())) records.push_back(record);
            record.clear();
            field.clear();
            fieldStarted = false;
            atLineStart = true;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // The last line may have no line break after it. Its record is still kept if it had any field
    // or character.
    if (fieldStarted || !record.isEmpty()) {
        record << field;
        records.push_back(record);
    }
    return records;
}

// Records keyed by the header line.
class CsvTable {
public:
    explicit CsvTable(const QString& path) : path_(path) {
        auto records = ReadCsv(path);
        if (records.empty()) throw std::runtime_error("sample bid: empty file " + path.toStdString());
        // Header names are trimmed. If a name appears twice, QHash::insert keeps the later
        // column's index.
        for (int i = 0; i < records.front().size(); ++i) header_.insert(records.front().at(i).trimmed(), i);
        rows_.assign(records.begin() + 1, records.end());
    }
    size_t size() const { return rows_.size(); }
    QString Text(size_t row, const char* column) const {
        const auto it = header_.constFind(QLatin1String(column));
        if (it == header_.constEnd())
            throw std::runtime_error("sample bid: no column " + std::string(column) + " in " + path_.toStdString());
        const QStringList& r = rows_[row];
        // A row shorter than the header reads its missing cells as empty instead of failing.
        const QString v = *it < r.size() ? r.at(*it).trimmed() : QString();
        // Cells are trimmed. An empty or all-blank cell comes back as a null QString, which the
        // bill and sundry fields take as "no value".
        return v.isEmpty() ? QString() : v;  // empty cells are NULL
    }
    // Returns an empty OptNum for an empty cell. Text that does not parse as a number throws
    // instead of reading as 0.
    OptNum Num(size_t row, const char* column) const {
        const QString t = Text(row, column);
        if (t.isEmpty()) return {};
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok)
            throw std::runtime_error("sample bid: not a number '" + t.toStdString() + "' in " + path_.toStdString());
        return v;
    }

private:
    QString path_;
    QHash<QString, int> header_;
    std::vector<QStringList> rows_;
};

struct PartDef {
    const char* letter;
    qint64 cd;
    const char* name;
    const char* chgrName;
    const char* chgrTel;
};

// The four parts of the sample bid, created in this order. Each bill row's "part" cell must equal
// one of these letters exactly, and its code is then looked up here.
const PartDef kSampleParts[] = {
    {"A", 1, "건축공사", "김가온", "042-000-1201"},
    {"B", 2, "토목공사", "박새롬", "042-000-1202"},
    {"C", 3, "기계설비공사", "최다솜", "042-000-1203"},
    {"D", 4, "전기공사", "정하람", "042-000-1204"},
};

}  // namespace

QString SampleDataFolder() {
    // The environment variable overrides the folder compiled in as TV_SAMPLE_DATA, so the same
    // binary can run against another data folder.
    const QString env = qEnvironmentVariable("TENVORA_TEST_DATA");
    if (!env.isEmpty()) return env;
    return QStringLiteral(TV_SAMPLE_DATA);
}

BidSpec SampleBid(const SampleOptions& options, const QString& dataFolder) {
    const QDir dir(dataFolder.isEmpty() ? SampleDataFolder() : dataFolder);
    BidSpec bid;
    bid.info.fileVer = options.fileVer;
    bid.info.bidKind = options.bidKind;
    bid.info.inputType = options.inputType;
    bid.mode = options.mode;
    // Two work types get their own divisors here. Work types not listed use a default that is not
    // set in this function.
    bid.estimateDivisors = {{QStringLiteral("7"), 1.14}, {QStringLiteral("33"), 0.61}};

    // The parts must exist before any bill row is read, because each row is placed with PartByCd.
    for (const PartDef& p : kSampleParts) {
        bid.Part(p.cd, QLatin1String(p.letter), QString::fromUtf8(p.name));
        bid.parts.back().chgrName = QString::fromUtf8(p.chgrName);
        bid.parts.back().chgrTel = QString::fromUtf8(p.chgrTel);
    }

    const CsvTable items(dir.filePath(QStringLiteral("bill-items.csv")));
    for (size_t i = 0; i < items.size(); ++i) {
        BillRow r;
        const QString part = items.Text(i, "part");
        r.level = items.Text(i, "level").toInt();
        r.cls = items.Text(i, "class");
        r.kind = items.Text(i, "kind");
        r.name = items.Text(i, "name");
        r.size = items.Text(i, "size");
        r.unit = items.Text(i, "unit");
        // An empty quantity becomes 0. An empty price stays empty, so a missing price differs from
        // a price of 0.
        r.qty = items.Num(i, "qty").value_or(0);
        r.m = items.Num(i, "m_price");
        r.l = items.Num(i, "l_price");
        r.e = items.Num(i, "e_price");
        r.acode = items.Text(i, "acode");
        r.ms = items.Num(i, "ms_price");
        r.ls = items.Num(i, "ls_price");
        r.es = items.Num(i, "es_price");
        r.estimateGJ = items.Text(i, "estimate_gj");
        r.memo = items.Text(i, "memo");
        r.oriCode = items.Text(i, "ori_code");
        // The part letter is compared case-sensitively. A row naming any other letter stops the
        // load with an error.
        const auto it = std::find_if(std::begin(kSampleParts), std::end(kSampleParts),
                                     [&](const PartDef& p) { return part == QLatin1String(p.letter); });
        if (it == std::end(kSampleParts)) throw std::runtime_error("sample bid: unknown part " + part.toStdString());
        bid.PartByCd(it->cd).rows.push_back(r);
    }

    const CsvTable sundry(dir.filePath(QStringLiteral("sundry-rows.csv")));
    std::vector<std::pair<int, SundryRow>> ordered;
    for (size_t i = 0; i < sundry.size(); ++i) {
        SundryRow s;
        s.name = sundry.Text(i, "name");
        s.size = sundry.Text(i, "size");
        s.unit = sundry.Text(i, "unit");
        s.rate = sundry.Num(i, "rate").value_or(0);
        // The number is truncated toward zero by the int cast, so a base code of 2.9 becomes 2.
        s.baseCode = int(sundry.Num(i, "base_code").value_or(0));
        s.secondRate = sundry.Num(i, "second_rate").value_or(0);
        s.place = sundry.Text(i, "place");
        s.taxMark = sundry.Text(i, "tax_mark");
        s.estMark = sundry.Text(i, "est_mark");
        s.fixedAmount = sundry.Num(i, "fixed_amount");
        s.memo = sundry.Text(i, "memo");
        // An empty seq counts as 0, so such rows sort before every row that has a positive seq.
        ordered.emplace_back(int(sundry.Num(i, "seq").value_or(0)), s);
    }
    // The stable sort keeps rows with equal seq in file order, and they are added to the bid in
    // that order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [seq, s] : ordered) bid.Sundry(s);
    return bid;
}

BidSpec MiniBid() {
    BidSpec bid;
    BidInfoValues& i = bid.info;
    i.fileVer = QStringLiteral("5");
    i.constCd = QStringLiteral("C24001_01");
    i.bidNotiCd = QStringLiteral("20240315001-00");
    i.emCd = QStringLiteral("9");
    i.bidName = QStringLiteral("미니 시험공사");
    i.bidCloseDate = QStringLiteral("2024-03-15 14:00:00");
    i.incidentYN = QStringLiteral("a");
    i.conDay = 300;
    bid.mode = PriceMode::Entered;
    bid.qzLoop = 3;

    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
            G0 공종1 | | 식 | 2 | | code=100
              S0 철근콘크리트 | | m3 | 3 | 1000.5 200 0 | code=110 | gj=1
              S5 폐기물 처리 | | 톤 | 1 | 10 0 5 | code=120 | gj=0
            G0 공종2 | | 식 | 1 | | code=200
              G0 세부공종 | | 식 | 1 | | code=210
                S0 거푸집 | 합판 3회 | m2 | 1 | 100 0 0 | code=211 | acode=A01 | std=101 0 0 | memo=주요자재 | gj=1
              G4 무대기계설비 (미확정설계) | | 식 | 1 | | code=220
                S7 무대 상부기계 | | 식 | 1 | 50 0 0 | code=221 | gj=0
              S2 레미콘 | 25-24-150 | m3 | 10 | 98400 0 0 | code=230 | gj=0
        )"));
    bid.SundryRows(QStringLiteral("간접노무비 | 14.6 | 2 | | 2 | est=B | code=900"));
    bid.Part(2, QStringLiteral("B"), QStringLiteral("토목공사"), QStringLiteral("Y")).Rows(QStringLiteral(R"(
            G0 토공 | | 식 | 1 | | code=100
              S0 터파기 | 토사 | m3 | 2 | | code=110
              S0 되메우기 | | m3 | 1.5 | T=1000 | code=120
        )"));
    bid.FillCompany();
    // Runs after FillCompany has filled the writer fields, so that part 2 alone ends up with an
    // empty maker name.
    bid.PartByCd(2).makerName = QString();
    // Overwrites the contact of every part, including those FillCompany set, with the same name
    // and phone number.
    for (PartValues& p : bid.parts) {
        p.chgrName = QStringLiteral("김가온");
        p.chgrTel = QStringLiteral("042-000-1201");
    }
    return bid;
}

BidSpec LargeBid(int billRows, PriceMode mode, const QString& dataFolder) {
    // Zero or fewer rows would leave the bid without bill rows, so that is rejected.
    if (billRows < 1) throw std::invalid_argument("large bid: at least one bill row");
    SampleOptions options;
    options.mode = mode;
    BidSpec bid = SampleBid(options, dataFolder);

    size_t sampleTotal = 0;
    for (const PartValues& p : bid.parts) sampleTotal += p.rows.size();
    int assigned = 0;
    for (size_t pi = 0; pi < bid.parts.size(); ++pi) {
        PartValues& part = bid.parts[pi];
        // Each part's share is truncated, and the last part takes whatever is left, so the parts
        // always add up to billRows. Example: 1000 rows and a part with 119 of the sample's 476
        // rows gives int(1000 × 119 / 476) = 250.
        const int target = pi + 1 == bid.parts.size()
                               ? billRows - assigned
                               : int(double(billRows) * double(part.rows.size()) / double(sampleTotal));
        assigned += target;
        // The part's top-level subtrees, as ranges of its rows.
        std::vector<std::pair<size_t, size_t>> subtrees;
        // A level-1 row starts a new subtree. Rows before the first level-1 row form a leading
        // range of their own, so no row is lost.
        for (size_t i = 0; i < part.rows.size(); ++i) {
            if (part.rows[i].level == 1 || subtrees.empty())
                subtrees.emplace_back(i, i + 1);
            else
                subtrees.back().second = i + 1;
        }
        const std::vector<BillRow> source = std::move(part.rows);
        // The vector was moved from, so clear() puts it in a known empty state before reuse.
        part.rows.clear();
        part.rows.reserve(size_t(std::max(target, 0)));
        // Walks the subtrees round-robin. When s runs past the last subtree it wraps to 0 and the
        // round count goes up. A part with no rows has no subtrees, so the loop ends at once and
        // the part stays empty.
        for (size_t round = 0, s = 0; int(part.rows.size()) < target && !subtrees.empty(); ++s) {
            if (s == subtrees.size()) {
                s = 0;
                ++round;
            }
            const auto [from, to] = subtrees[s];
            // The inner bound can stop partway through a subtree, which is how the last copy is
            // cut to fit the target.
            for (size_t i = from; i < to && int(part.rows.size()) < target; ++i) {
                BillRow r = source[i];
                // Copies after the first pass get a suffix on their level-1 names. In round 1 the
                // suffix is " (2)" and in round 2 it is " (3)", so repeated groups stay distinct.
                if (round > 0 && r.level == 1 && !r.name.isEmpty()) r.name += QStringLiteral(" (%1)").arg(round + 1);
                part.rows.push_back(std::move(r));
            }
        }
    }
    return bid;
}

}  // namespace tv::test
