#pragma once
// The test bid builder: describes a bid database of any format version and kind, computes
// the codes, multipliers and amounts of its bill rows, and writes it as an SQLite file or
// packs it into a .bid archive.
//
//   tv::test::BidSpec bid;                       // Bid_Info of the sample, format 6.5, kind "0"
//   bid.FileVer("5").Mode(tv::test::PriceMode::Priced)
//      .Part(1, "A", "건축공사")
//      .Rows(R"(
//          G0 공종1         |           | 식 | 2
//            S0 거푸집       | 합판 3회  | m2 | 3 | 1000.5 200 0 | acode=A01 | std=1100 200 0
//            S5 폐기물 처리  |           | 톤 | 1 | 10 - 5
//      )")
//      .SundryRows(R"(
//          간접노무비 | 14.6 | 2 |       | 2 | est=B
//          건강보험료 | 3.595 | 2 | 1.384 | 3
//          부가가치세 | 10   | 5 |       | 6 | mark=H
//      )");
//   bid.WriteBid(dir.filePath("mini.bid"));
//
// Compact rows (BidSpec::Rows): one line per bill row, in bill order.
//   <indent><class><kind> <name> [| <size> [| <unit> [| <qty> [| <prices> [| key=value]...]]]]
//   - indent: two spaces per level below level 1 (the common indentation of all lines is
//     removed first); empty lines and lines starting with '#' are skipped;
//   - class and kind: "G0", "S5", ...; an empty field is stored as NULL;
//   - prices: up to three numbers M L E ("-" leaves one empty) and/or "T=<total unit price>";
//   - keys: acode=, std=<ms> <ls> <es> (BD_TSPRICE their sum), tstd=, gj= (BD_EstimateGJ),
//     memo=, ori= (BD_OriCode), tax= (BD_BuyTax), cost=<m> <l> <e> <t> (stored costs, "-"
//     empty; overrides the mode), code= (BD_DetailCd), pcd= (BD_PCd), spq= (BD_SumPQty).
//     A key given as "acode=" with nothing after it stores an empty text instead of NULL.
//   - BD_DetailCd is the row before's code + codeStep (100, 200, ... per part) unless code= is
//     given; BD_PCd and BD_SumPQty follow from the levels unless pcd= / spq= are given.
//
// Compact sundry-expense rows (BidSpec::SundryRows): one line per kind-"6" row, in code order.
//   <name> | <rate> | <base code> | <second rate> | <place> [| key=value]...
//   keys: mark= (tax mark, BD_EstimateGJ), est= (mark of an assessed bid), fixed= (BD_TCost),
//   memo=, size=, unit= (default 식), part= (BP_Cd; default the main part), code=.
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tv::db {
class Connection;
}

namespace tv::test {

using OptNum = std::optional<double>;

// What the prices and costs of the bill look like.
enum class PriceMode {
    AsIssued,  // as the agency issues it: prices of kinds 0, 5, 8 empty; locked kinds 1-4 and
               // kind 7 keep theirs; costs empty except on item rows of kinds 1 to 4
    Entered,   // every price written, costs empty except on item rows of kinds 1 to 4
               // (prices typed, not yet recalculated)
    Priced,    // every price written and every cost computed as the whole-bid recalculation
               // does (items TruncWon(qty x price) per component, groups of kinds 0 and 5
               // summed over their own subtree)
};

// Bid_Info values; defaults are those of the sample bid as issued (company fields empty).
// A null QString is stored as NULL.
struct BidInfoValues {
    QString fileVer = QStringLiteral("6.5");
    QString constCd = QStringLiteral("2603417-00");
    QString bidNotiCd = QStringLiteral("20260327841-00");
    QString emCd = QStringLiteral("1");
    QString bidName = QStringLiteral("한별시 복합문화센터 신축공사");
    QString inputType = QStringLiteral("1");
    QString bidCloseDate = QStringLiteral("2026-04-21 10:00:00");  // ISO text
    QString incidentYN = QStringLiteral("N");
    QString orderOrg = QStringLiteral("미리내조달원");
    QString mainDept = QStringLiteral("시설사업국 건축시설과");
    QString chgrName = QStringLiteral("김가온");
    QString chgrTel = QStringLiteral("042-000-1200");
    QString demName = QStringLiteral("한별시");
    QString demDept = QStringLiteral("문화관광과");
    QString demChgrName = QStringLiteral("이나래");
    QString demChgrTel = QStringLiteral("031-000-5678");
    QString coName, coAddress, coChiefName, coRegNo, memo;
    QString mainBpCd = QStringLiteral("1");
    OptNum conDay = 600;
    QString costAccountType = QStringLiteral("1");
    QString bidKind = QStringLiteral("0");
    OptNum exceptRate = 2.45;
};

// One bill row as described; codes, parent codes and multipliers are derived on Build.
struct BillRow {
    int level = 1;
    QString cls = QStringLiteral("S");  // "G" group, "S" item
    QString kind = QStringLiteral("0");
    QString name, size, unit;
    double qty = 1;
    OptNum m, l, e, t;                  // unit prices as entered (t: total unit price)
    OptNum mCost, lCost, eCost, tCost;  // stored costs; set ones override the mode
    bool costsGiven = false;            // true: the four costs above are stored as they are
    QString acode;
    OptNum ms, ls, es, ts;  // standard prices; ts defaults to their sum
    QString oriCode, estimateGJ, memo;
    double buyTax = 0;
    std::optional<qint64> code, pCd;  // explicit BD_DetailCd / BD_PCd
    OptNum sumPQty;                   // explicit BD_SumPQty
};

// One sundry-expense row (kind "6") of the cost account.
struct SundryRow {
    QString name, size, unit = QStringLiteral("식");
    double rate = 0;                      // BD_Qty, percent
    int baseCode = 0;                     // BD_SumPQty
    double secondRate = 0;                // BD_DRate
    QString place = QStringLiteral("3");  // BD_SundryPos
    QString taxMark;                      // BD_EstimateGJ ("H", "J")
    QString estMark;                      // BD_EstimateGJ of an assessed bid when taxMark is empty
    OptNum fixedAmount;                   // preset BD_TCost
    QString memo;
    qint64 part = 0;             // BP_Cd; 0: the main part (BI_MainBP_Cd)
    std::optional<qint64> code;  // default: above the part's last code, in steps of codeStep
};

struct PartValues {
    qint64 cd = 1;
    QString partCd = QStringLiteral("A");
    QString name;
    int level = 2;
    QString alterYN = QStringLiteral("N");
    OptNum govSupp;  // default: the material cost of the part's kind-2 rows
    QString chgrName, chgrTel, makerGrade, makerName, makerTel, memo;
    std::vector<BillRow> rows;  // in bill order
};

struct AcodeRow {
    qint64 no = 0;
    QString part, code, des, size, unit;
    double m = 0, l = 0, e = 0, t = 0;
    QString memo;
};

struct EstimateRow {
    QString gj;
    double m = 0, l = 0, e = 0, t = 0;
};

struct ReasonPaperRow {
    qint64 brNo = 1, bpCd = 1, detailCd = 0;
    QString estimateGJ, title;
    QString reasons[6];
};

struct DanGaRow {
    qint64 brNo = 1;
    double no = 1;
    QString detail;
    double m = 0, l = 0, e = 0, t = 0;
    qint64 bpNo = 0;
};

struct AltMasterRow {
    qint64 amCd = 100;
    QString partCd, name, memo;
};

struct AltDetailRow {
    qint64 detailCd = 100, amCd = 100;
    QString cls = QStringLiteral("S"), kind = QStringLiteral("0"), sundryPos;
    int level = 1;
    QString name, size, unit;
    double sumPQty = 1, qty = 1;
    OptNum m, l, e, t, mCost, lCost, eCost, tCost;
    QString memo;
};

struct IncMasterRow {
    qint64 imCd = 1, bpCd = 1;
    QString coName, reprName, licKind;
    double parValue = 0;
    QString selectMethod, gongJong, unit;
    double exceptMoney = 0;
    QString remark, memo;
};

struct IncDetailRow {
    qint64 detailCd = 0, imCd = 1, pCd = 0;
    QString cls = QStringLiteral("S"), kind = QStringLiteral("0"), sundryPos;
    int level = 1;
    QString name, size, unit;
    double qty = 0, tPrice = 0, tCost = 0;
    QString remark, memo;
};

// A Bid_Detail row as written (null optionals and null texts are NULL).
struct DetailRecord {
    qint64 bpCd = 0, detailCd = 0, pCd = 0;
    int level = 1;
    QString cls, kind, name, size, unit;
    double qty = 0, sumPQty = 0;
    OptNum mPrice, lPrice, ePrice, tPrice, mCost, lCost, eCost, tCost;
    OptNum msPrice, lsPrice, esPrice, tsPrice;
    QString acode, oriCode, estimateGJ, sundryPos;
    double dRate = 0, buyTax = 0;
    QString memo;
};

// A bid computed from its description: the rows exactly as they are written.
struct BuiltBid {
    BidInfoValues info;
    bool oldInfoLayout = false;
    std::vector<PartValues> parts;      // govSupp filled, rows left empty
    std::vector<DetailRecord> details;  // per part in code order, sundry rows included
    bool withEstimateTables = true;     // format 4 and later
    bool withIndexes = true;
    std::vector<AcodeRow> acodes;
    std::vector<EstimateRow> estimates;
    std::vector<ReasonPaperRow> reasonPapers;
    std::vector<DanGaRow> danga;
    std::vector<AltMasterRow> altMasters;
    std::vector<AltDetailRow> altDetails;
    std::vector<IncMasterRow> incMasters;
    std::vector<IncDetailRow> incDetails;
    int qzLoop = 10;

    // The first row of `name` (exact text), in part `bpCd` when it is not 0; nullptr if none.
    const DetailRecord* Find(const QString& name, qint64 bpCd = 0) const;
    int BillRowCount() const;    // rows of other kinds than "6"
    int SundryRowCount() const;  // kind "6" rows

    // A new SQLite file at `path` (replacing nothing: fails when it exists), in one
    // transaction. Throws std::runtime_error or tv::db::DbError.
    void WriteDatabase(const QString& path) const;
    // The database packed as the one member `memberName` (default "<base name of bidPath>.BID")
    // of a password ZIP at `bidPath` (replaced when it exists), with BidArchivePassword().
    void WriteBid(const QString& bidPath, const QString& memberName = {}) const;
};

// Bill-order problems of the rows of Bid_Detail (kind "6" rows are skipped): per part, codes
// ascending in bill order; level 1 or one below the row above's group chain; BD_PCd the code
// of the nearest earlier group one level up (0 at level 1); BD_SumPQty the product of the
// ancestor groups' quantities. `rows` must be in BD_DetailCd order per part. Empty when sound.
QStringList BillOrderErrors(const std::vector<DetailRecord>& rows);

// Every Bid_Detail row of an open bid database, ordered by BP_Cd and BD_DetailCd (NULL
// values stay null), e.g. for BillOrderErrors after the program worked on a bid.
std::vector<DetailRecord> ReadDetailRecords(tv::db::Connection& connection);

class BidSpec {
public:
    BidInfoValues info;
    bool oldInfoLayout = false;  // Bid_Info without BI_CostAccountType and BI_BidKind
    PriceMode mode = PriceMode::AsIssued;
    int codeStep = 100;  // BD_DetailCd = step, 2*step, ... per part
    std::vector<PartValues> parts;
    std::vector<SundryRow> sundry;
    std::optional<std::vector<AcodeRow>> acodes;        // default: from the rows' codes
    std::optional<std::vector<EstimateRow>> estimates;  // default: from the file prices
    double estimateDivisor = 0.93;                      // survey amount = TruncWon(sum / divisor)
    std::map<QString, double> estimateDivisors;         // per work type
    std::vector<ReasonPaperRow> reasonPapers;
    std::vector<DanGaRow> danga;
    std::vector<AltMasterRow> altMasters;
    std::vector<AltDetailRow> altDetails;
    std::vector<IncMasterRow> incMasters;
    std::vector<IncDetailRow> incDetails;
    int qzLoop = 10;                  // QZ_Loop 1..qzLoop
    bool checkBillOrder = true;       // Build throws when the bill breaks the order
    std::optional<bool> laterTables;  // Bid_EstimateInfo, ACODE, Bid_ReasonPaper, Bid_DanGa;
                                      // default: present from format version 4 on
    bool withIndexes = true;          // false: no secondary indexes, as in some agency files

    // Fluent setters.
    BidSpec& FileVer(const QString& v) {
        info.fileVer = v;
        return *this;
    }
    BidSpec& Kind(const QString& v) {
        info.bidKind = v;
        return *this;
    }
    BidSpec& InputType(const QString& v) {
        info.inputType = v;
        return *this;
    }
    BidSpec& OldInfoLayout(bool v = true) {
        oldInfoLayout = v;
        return *this;
    }
    BidSpec& Mode(PriceMode v) {
        mode = v;
        return *this;
    }
    BidSpec& QzLoop(int n) {
        qzLoop = n;
        return *this;
    }
    // Fills the bidder's company fields and each part's writer with test values.
    BidSpec& FillCompany();
    // Adds a part; Rows and Row then add to it.
    BidSpec& Part(qint64 cd, const QString& partCd, const QString& name, const QString& alterYN = QStringLiteral("N"));
    BidSpec& Rows(const QString& compactRows);  // throws std::invalid_argument with the line
    BidSpec& Row(const BillRow& row);
    BidSpec& Sundry(const SundryRow& row) {
        sundry.push_back(row);
        return *this;
    }
    BidSpec& SundryRows(const QString& compactRows);  // throws std::invalid_argument

    PartValues& PartByCd(qint64 cd);  // throws std::out_of_range

    BuiltBid Build() const;  // throws std::runtime_error when checkBillOrder finds a fault
    void WriteDatabase(const QString& path) const { Build().WriteDatabase(path); }
    void WriteBid(const QString& bidPath, const QString& memberName = {}) const {
        Build().WriteBid(bidPath, memberName);
    }
};

// Parses compact rows (see the top of this file).
std::vector<BillRow> ParseRows(const QString& compactRows);
std::vector<SundryRow> ParseSundryRows(const QString& compactRows);

// The part labels of BP_PartCd (A 건축, B 토목, C 설비, D 전기, E 통신, F 조경), used as A_PART.
QString PartKindLabel(const QString& partCd);

}  // namespace tv::test
