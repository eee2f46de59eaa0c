#pragma once
// The cost statement (공사원가계산서) of the open bid without a screen: the statement rows built
// from Bid_Detail, the sums kept from each load, the rate formulas and the passes that recompute
// and write back the sundry-expense rows (kind "6"), the rows after [총합계], the one-won VAT hold
// and its correction. The cost-account windows are configurations of it (CostAccountPolicy).
//
// Rows are numbered as the window's grid numbers them: row 0 is the heading row, the statement
// starts at row 1. Every write-back goes to the row's own part and detail code and must touch
// exactly one row, else CostAccountError is thrown.
#include "data/EntryResult.h"
#include "data/RuleError.h"
#include "platform/db/Connection.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

class TBid_Info;

namespace tv::costaccount {

class CostAccountError : public tv::data::RuleError {
public:
    using RuleError::RuleError;
};

// A sum of the bill's item rows as a statement takes it: rounded to the won once, halves away
// from zero. A row that sums statement rows adds these whole-won figures.
long double WholeWon(double sum);
// What the total `t` of item rows holds beyond their material, labour and expense sums, in whole
// won: 0 where every item's total is its three costs; [계] and a summary's 합계 add it to the
// three whole-won costs, so that they add up and still cover every item's total.
long double DirectRest(double m, double l, double e, double t);

// How much text a statement row holds (its formula text and memo); the window gives each its
// height.
enum class RowSize {
    Line,
    TwoLines,       // a two-line memo or formula
    ThreeLines,     // the formula of code 10
    SafetyFormula,  // the formula of code 3 without the memo of its amounts
    SafetyBlock,    // the formula of code 3 beside the memo of its amounts
};

// Where a statement row stands (qz_Pos).
enum class StatementPos {
    Hidden = 0,  // a purchase-tax sum, not shown
    Material = 1,
    Labour = 2,
    Expense = 3,
    AfterNetTotal = 4,  // the rows after [계]
    Separate = 5,       // PS and excluded work
    GrandTotal = 6,
    AfterGrandTotal = 7,  // VAT and the rows like it
    ContractTotal = 8,
    GovSupplied = 9,  // the last row
    Other = -1,
};
StatementPos StatementPosOf(const QString& pos);

// What a statement row is.
enum class StatementRole {
    Base,           // qz_DetailCd "0": a sum of item rows (the direct costs, PS, excluded work)
    Rate,           // a rate row, or position-4 rows merged from several
    Subtotal,       // [소 계] of a group
    NetTotal,       // [계]
    GrandTotal,     // [총합계]
    ContractTotal,  // [도급비계]
    Last,           // qz_DetailCd "_": the government-supplied material
};
// The role of a row by its qz_Pos, qz_Class and qz_DetailCd.
StatementRole StatementRoleOf(const QString& pos, const QString& cls, const QString& detailCd);
// A row that sums statement rows: [소 계], [계], [총합계], [도급비계].
inline bool IsSum(StatementRole role) {
    return role != StatementRole::Base && role != StatementRole::Rate && role != StatementRole::Last;
}

// One statement row (qz_... of the grid).
struct StatementRow {
    QString pos;                               // qz_Pos "1".."9"
    QString cls;                               // qz_Class
    QString detailCd;                          // qz_DetailCd: "0" base, "s" subtotal, "_" last row, else a rate row
    StatementPos place = StatementPos::Other;  // pos, named
    StatementRole role = StatementRole::Rate;  // by pos, cls and detailCd
    bool excluded = false;                     // the excluded-work row (class 6 of the statements)
    QString name;                              // qz_Name
    int baseCode = 0;                          // qz_TargetID (BD_SumPQty as a whole number); 0: none
    bool hasBaseCode = false;
    long double ratio = 0;   // qz_Ratio (BD_Qty, percent)
    long double dRate = 0;   // qz_DRate (BD_DRate, percent)
    QString kind;            // qz_Kind (BD_EstimateGJ, or "4"/"5" on the PS and excluded rows)
    QString memo;            // qz_Memo
    long double amount = 0;  // qz_TCost
    QString amountText;      // qz_TCost as shown
    long double net = 0;     // qz_ETCost
    RowSize size = RowSize::Line;
    // The part whose Bid_Detail row this statement row writes back; 0 when it writes nothing
    // (sums, rows of other parts, and position-4 rows merged from several rows).
    qint64 writePart = 0;

    bool IsBase() const { return role == StatementRole::Base; }
    // [소 계], [계], [총합계] or [도급비계].
    bool IsSubtotal() const { return IsSum(role); }
    bool IsRate() const { return role == StatementRole::Rate; }
    bool IsGroup() const { return place >= StatementPos::Material && place <= StatementPos::Expense; }
    int PosNumber() const { return int(place); }
    // Names place and role from pos, cls and detailCd (every loader, once a row is read).
    void Place();
    QString TargetIdText() const { return hasBaseCode ? QString::number(baseCode) : QString(); }
    void SetAmount(long double value);  // amount and its FormatAmount text
};

// Sums kept from the last load (and the running values the passes move).
struct StatementSums {
    long double MaterialTax = 0, LabourTax = 0, ExpenseTax = 0, PsTax = 0, ExceptTax = 0;
    long double MaterialSubtotal = 0, LabourSubtotal = 0, DirectLabour = 0, ComputedExpenses = 0;
    long double NetCostTotal = 0, GrandTotal = 0, GovSuppliedTotal = 0;
    bool PurchaseTaxMode = false;
    long double DirectCost() const { return MaterialSubtotal + DirectLabour + ComputedExpenses; }
};

// The candidates and amount of one rate row by its base code.
struct RateAmount {
    bool computed = false;  // false: the code has no formula here (5, 6, 7, other)
    long double w = 0, x = 0, amount = 0;
    long double a = 0, b = 0, c = 0;  // ⓐ ⓑ ⓒ of code 3
};

// The inputs of the formulas.
struct RateInputs {
    long double M = 0, L = 0, DL = 0, CE = 0, G = 0;
    long double netCostTotal = 0;  // code 9
    long double conDay = 0;
    long double fixedFee = 4300000;  // code 10
    long double S() const { return M + DL + CE; }
};
RateAmount ComputedRateAmount(int baseCode, long double r, long double d, const RateInputs& in);

// As many blanks as the longest of `amounts`, written plainly, has characters more than `amount`.
QString PadBlanks(std::initializer_list<long double> amounts, long double amount);
// The memo of codes 1, 2, 8 (and "J" rows); with `code3` the ⓐ ⓑ ⓒ block in front.
QString RateMemo(const RateAmount& value, bool code3 = false);
// The text of 적용산식 and the row size of a base code.
QString FormulaText(int baseCode);
RowSize FormulaRowSize(int baseCode);
// The number text of a rate: "5", "1.86"; empty for 0.
QString RateText(long double rate);

// How a pass treats a computed amount that differs from the stored one.
enum class PassMode {
    Replace,    // write the computed amount
    RaiseOnly,  // write it only when it is higher
    CheckOnly,  // write nothing; list the row
};

// What a family of cost-account windows does differently, grouped by what it governs. The
// plain window of format 6.5 (Tfrm_CostAccount_2012) keeps every default; the single-rate
// windows (Tfrm_CostAccount, Tfrm_CostAccount_Total, the overall page) take SingleRatePolicy,
// the windows of assessed bids (Tfrm_CostAccount_Est2, _Est, _Est_Ver5, _Est_Ver6) the policies
// of CostAccountAssessed.h.
struct CostAccountPolicy {
    // How a pass treats the rate rows. Set by the single-rate windows (raise only, no pass on
    // activation) and the assessed windows (raise only; _Est_Ver6 checks only, _Est and _Est2
    // compute codes 1 to 4 on the loaded sums).
    struct Pass {
        PassMode normalPass = PassMode::Replace;
        PassMode allPass = PassMode::Replace;  // the pass of "법정경비 적용으로 재계산"
        // Activation runs the rate pass (true) or only recomputes the rows after [총합계] (false).
        bool activationPass = true;
        std::vector<int> codes{1, 2, 3, 4, 8, 9, 10};  // the codes the passes compute
        // A check-only pass lists a row when computed × num / den lies above the stored amount.
        long double checkAllowanceNum = 1, checkAllowanceDen = 1;
        bool netInAllPass = true;       // the recompute-all pass sets the net amounts
        bool passOnLoadedSums = false;  // a raised labour row leaves the labour base of the pass
        // The activation keeps every code-5 row after [총합계] that lies one won off its VAT by
        // rate, and the VAT row is the last code-5 row (the single-rate windows); false: it keeps
        // the VAT row read before the load, the one marked "H", else the last.
        bool holdEveryVat = false;
    } pass;

    // The amounts of the rate rows. Set by the single-rate windows (their formulas), _Est_Ver5
    // (the guarantee fee's fixed part) and _Est_Ver6 (the fee by close date, the winning net).
    struct Rates {
        // The computed amount of a rate row; empty: ComputedRateAmount. A code it leaves
        // uncomputed takes no pass and no least-amount check.
        std::function<RateAmount(int code, long double r, long double d, const RateInputs& in)> rateAmount;
        long double guaranteeFixedFee = 4300000;
        // The fixed part of the guarantee fee by bid; empty: guaranteeFixedFee.
        std::function<long double(const TBid_Info&)> fixedFeeOf;
        // The net column shows the net amount of the formula that wins on the gross amounts, and
        // the "F" row the share of the "D" rows' net in their amounts.
        bool netOfWinningFormula = false;
    } rates;

    // Which rows take a typed amount and what a typed amount does. Set by the single-rate windows
    // and every assessed window; _Est2 shows the statement only for assessed kinds, _Est_Ver6
    // takes amounts below the formula.
    struct Editing {
        // Editing rule; empty: the rule of the plain window of format 6.5 (CanEditPlain).
        std::function<bool(const StatementRow& row)> canEdit;
        // Bids whose statement is only shown: no pass, no typing, no correction.
        std::function<bool(const TBid_Info&)> readOnlyFor;
        // Nothing is editable in a bid whose BidKind starts with "A".
        bool lockAssessedKind = false;
        bool leastAmount = true;     // a computed code refuses a typed amount below it
        bool code3LeastIsA = false;  // the least amount of code 3 is ⓐ
        // Typed amounts of rows without a formula text take the short path (subtotals and the
        // rows after [총합계] only); with reloadAfterEdit false other rows are not reloaded
        // either: the pass runs on the sums at hand.
        bool shortPathWithoutFormula = false;
        // Typed amounts of rows without a base code (none or 0) take the short path.
        bool shortPathWithoutBaseCode = false;
        bool reloadAfterEdit = true;
        // A typed amount with decimals is cut by TruncWon (true) or plainly toward zero.
        bool typedCutByTruncWon = false;
    } editing;

    // Which rows show a formula text and a memo, and how much text their rows hold. Set by the
    // single-rate windows (no memo) and the assessed windows.
    struct Memos {
        std::vector<int> memoCodes{1, 2, 3, 8};  // codes whose memo the load shows and a pass writes
        std::vector<int> formulaCodes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // the codes with a formula text
        std::vector<int> oneLineMemoCodes;  // codes whose pass memo is "1.기본산식적용 : " and the amount
        bool keptSafetyMemo = false;        // code 3 shows a memo the pass builds and nobody stores
        std::function<RowSize(int baseCode)> formulaSize;  // the load's row sizes; empty: FormulaRowSize
    } memos;

    // The excluded work (제요율적용제외공종) and its least share BI_ExceptRate of the direct
    // cost. Set by _Est_Ver5 and _Est_Ver6.
    struct Excepted {
        bool on = false;
        QString lowSuffix;           // the warning of a pass that finds it below the minimum
        bool listedByCheck = false;  // a check-only pass lists it, with the allowance
        std::function<QString(const QString& rate, const QString& minimum)> memo;
    } excepted;

    // The words of the pass lists and of the rate columns. Set by the single-rate windows and the
    // assessed windows.
    struct Texts {
        QString changedListHeader = QStringLiteral("제잡비 적용요율 조정 ");
        QString changedLineSuffix = QStringLiteral("가 지정요율로 자동계산 되었습니다.");
        QString vatSentence = QStringLiteral("비율에 맞게 부가가치세가 재조정 되었습니다.");  // empty: none
        // The text after a changed row's name; empty: changedLineSuffix for every code.
        std::function<QString(int baseCode, bool all)> changedLine;
        QString allListHeader;  // the header of the recompute-all list; empty: changedListHeader
        QString ratioHeader = QStringLiteral("법정요율"), dRateHeader = QStringLiteral("직공비요율");
        QString floorRateSuffix;  // after a rate other than codes 5 and 6 ("% 이상"); empty: "%"
    } texts;
};
bool CanEditPlain(const StatementRow& row);
const CostAccountPolicy& PlainPolicy();  // Tfrm_CostAccount_2012

// What a loader is given: the main part, and what one scan of the bill found (the sums of the
// item rows and where the rate rows are), which no step of the cost account changes, so that the
// loads inside one operation scan the bill once.
struct LoadContext {
    qint64 mainPart = 0;
    std::vector<double> itemSums;  // empty: scan the bill (and keep the results here)
    QString rateRows;              // the row ids of the rate rows, a JSON array
    bool item = false;             // mainPart is an alternative item (Alternative_Detail)
};
// Reads the statement rows of a bid (the loader of a window family): fills `rows` (no heading
// row) and `sums` from the database; the hidden purchase-tax rows only set the tax sums.
using StatementLoader = std::function<void(tv::db::Connection& db, LoadContext& context,
                                           std::vector<StatementRow>& rows, StatementSums& sums)>;
// The one statement query of the current windows.
void LoadPlainStatement(tv::db::Connection& db, LoadContext& context, std::vector<StatementRow>& rows,
                        StatementSums& sums);

class CostStatement {
public:
    CostStatement(tv::db::Connection& db, const TBid_Info& info, CostAccountPolicy policy = PlainPolicy(),
                  StatementLoader loader = LoadPlainStatement);

    // ---- the rows ------------------------------------------------------------------------
    int RowCount() const { return int(rows_.size()) + 1; }  // with the heading row
    const StatementRow& Row(int row) const { return rows_.at(size_t(row - 1)); }
    const StatementSums& Sums() const { return sums_; }
    long double VatCorrection() const { return vatCorrection_; }
    // The warning of the last pass about the excluded work ("" when none), shown after its list.
    const QString& PassWarning() const { return warning_; }
    long double ExceptedWorkMinimum() const;
    long double GuaranteeFixedFee() const;
    bool ReadOnly() const;
    QString FormulaTextOf(const StatementRow& row) const;
    // The VAT row: of the main part's code-5 rows of position 7 the one marked "H" (unless the
    // policy holds every VAT row), else the last; -1 when there is none.
    int VatRow() const;
    int ContractTotalRow() const;                                    // [도급비계]; -1
    int FindRow(const QString& pos, const QString& detailCd) const;  // -1
    bool CanEdit(int row) const;

    // The part or alternative item the next loads read and write; 0: the main part.
    void SetScope(qint64 code, bool item = false);
    // The next operation takes what a scan made for several scopes at once found for its scope
    // (a context of the scope's code), instead of scanning the bill itself.
    void UseScan(LoadContext context) { prefetched_ = std::move(context); }

    // ---- the steps -------------------------------------------------------------------------
    // LoadCostAccountTot: reads the statement, FillETCost, RecalcRowsAfterTotal (which writes).
    // With `write` false the rows after [총합계] are not recomputed: the statement as stored.
    void Load(bool write = true);
    void FillETCost();
    // One pass over the rate rows; answers the list message ("" when nothing changed).
    QString RecalcSundryRates(bool all = false);
    // With `hold` a code-5 row one won off its VAT by rate keeps its amount.
    int RecalcRowsAfterTotal(bool hold = false);
    int ShiftVat(long double amount);
    long double SumETCostNet() const;    // NetSumBeforeSundry
    long double SumETCostTotal() const;  // NetSumBeforeTotal

    // ---- the operations of a window, each one transaction ----------------------------------
    // The activation: load, pass, load, hold the VAT within one won. Answers the pass's message.
    QString Activate(bool recalcAll = false);
    // A typed amount: taken (stored) with the text to store (shownText), or refused; `error` is
    // shown first (also with a taken, truncated amount).
    tv::data::EntryResult ValidateEnteredAmount(int row, const QString& text) const;
    // The overall page's step for one part or item (SetScope): its first code-5 row after
    // [총합계] with a rate takes the VAT by rate when it lies more than one won off it; nothing
    // else is written.
    void RecalcFirstVat();
    // Writes a typed amount of an editable row and recomputes. Answers the pass's message.
    QString CommitAmount(int row, long double amount);
    // The correction dialog's OK: the VAT row takes `newTax`, [도급비계] shows `newTotal`.
    void ApplyVatCorrection(long double newTax, long double newTotal);

    // ---- the grid ----------------------------------------------------------------------------
    // Writes the statement into a grid of StatementColumns() (CostAccountView.h), set when the
    // grid has none: rows, texts, labels and merges.
    void WriteGrid(tv::grid::GridModel& grid) const;

private:
    // Marks one operation: its first load reads the item sums, its later loads reuse them. So does
    // the next operation when nothing was written to the bid since this one ended.
    struct OperationScope {
        explicit OperationScope(CostStatement& s) : s_(s), exceptions_(std::uncaught_exceptions()) {
            s_.inOperation_ = true;
            if (s_.prefetched_) {
                s_.context_ = std::move(*s_.prefetched_);
                s_.prefetched_.reset();
            } else if (!s_.afterLast_ || !(*s_.afterLast_ == s_.db_.Writes())) {
                s_.context_.itemSums.clear();
                s_.context_.rateRows.clear();
            }
        }
        ~OperationScope() {
            s_.inOperation_ = false;
            s_.afterLast_.reset();
            if (std::uncaught_exceptions() == exceptions_) s_.afterLast_ = s_.db_.Writes();
        }
        CostStatement& s_;
        int exceptions_;
    };
    RateInputs Inputs(long double labour) const;
    // TruncWon([총합계] × rate) of a code-5 row outside purchase-tax mode.
    long double VatByRate(const StatementRow& r) const;
    RateAmount Rate(int code, long double r, long double d, const RateInputs& in) const;
    bool IsPass(int code) const { return Rate(code, 0, 0, {}).computed; }
    bool HasMemo(int code) const;
    void SetNet(StatementRow& r);
    void UpdateSundryAmount(const StatementRow& r);
    void UpdateSundryMemo(const StatementRow& r);
    void AddChangeToSubtotals(const StatementRow& changed, long double change);

    tv::db::Connection& db_;
    const TBid_Info& info_;
    CostAccountPolicy policy_;
    StatementLoader loader_;
    qint64 mainPart_ = 0;
    LoadContext context_;
    std::optional<LoadContext> prefetched_;
    std::optional<tv::db::Connection::WriteMark> afterLast_;  // what was written when the last operation ended
    bool inOperation_ = false;                                // the loads of one operation share the item sums
    qint64 scope_ = 0;
    bool itemScope_ = false;
    std::vector<StatementRow> rows_;
    StatementSums sums_;
    long double netLabour_ = 0;
    long double vatCorrection_ = 0;
    long double vatAtLoad_ = 0;  // the VAT row's stored amount, read before the load writes
    QString warning_;
    long double exceptRate_ = 0;
    std::map<QString, QString> keptMemos_;  // by part and row code: memos that are not stored
    bool IsComputed(int code) const;
    void ReadExceptRate();
    void SetKeptMemos();
    void FillETCostOfWinningFormula();
};

// The labels of a statement grid, written row by row in order: the groups 재료비, 노무비 and
// 경비 merged down to their [소 계], "순공사원가" down to [계], and after [계] each row's name
// over columns 0 to 2.
class StatementLabels {
public:
    explicit StatementLabels(tv::grid::GridModel& grid) : g_(grid) {}
    void Row(int row, StatementPos place, StatementRole role, const QString& name);

private:
    tv::grid::GridModel& g_;
    int groupStart_ = 1;
    bool afterNetTotal_ = false;
};

}  // namespace tv::costaccount
