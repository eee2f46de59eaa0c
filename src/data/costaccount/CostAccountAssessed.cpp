/*
 * Defines the rate policies of assessed bids and the CostStatement hooks that read them. Each
 * policy is a function-local static built once by a lambda on top of FloorPolicy's shared rules,
 * and AssessedEst2Policy starts from AssessedEstPolicy, so changes to the Est policy carry into
 * Est2. The hooks consult policy_ for which codes are computed, whether the statement is
 * read-only, the guarantee fee and the excepted-work minimum. FillETCostOfWinningFormula derives
 * each rate row's net amount from sums_ and from rows above it.
 */
#include "data/costaccount/CostAccountAssessed.h"

#include "data/BidInfo.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDate>

namespace tv::costaccount {

namespace {

const QString kRaisedLine = QStringLiteral(
    "가 최하적용요율보다 적어서 지정요율로 자동계산 되었습니다.\r그 이상의 금액일 경우 직접 입력하십시오.");
const QString kComputedLine = QStringLiteral("가 지정요율로 자동계산 되었습니다.");
const QString kComputedEnterLine =
    QStringLiteral("가 지정요율로 자동계산 되었습니다.\r그 이상의 금액일 경우 직접 입력하십시오.");

bool In(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

CostAccountPolicy FloorPolicy() {
    CostAccountPolicy p;
    p.pass.normalPass = PassMode::RaiseOnly;
    p.pass.allPass = PassMode::Replace;
    p.editing.shortPathWithoutFormula = true;
    // Only rate rows can be edited; rows with base code 7 cannot, and neither can codes 5 and 6
    // placed after the grand total.
    p.editing.canEdit = [](const StatementRow& r) {
        if (!r.IsRate()) return false;
        if (r.hasBaseCode && r.baseCode == 7) return false;
        return !(r.place == StatementPos::AfterGrandTotal && r.hasBaseCode && (r.baseCode == 5 || r.baseCode == 6));
    };
    p.texts.ratioHeader = QStringLiteral("최하요율");
    p.texts.dRateHeader = QStringLiteral("합계액대비율");
    return p;
}

}  // namespace

const CostAccountPolicy& AssessedVer5Policy() {
    static const CostAccountPolicy policy = [] {
        CostAccountPolicy p = FloorPolicy();
        p.rates.guaranteeFixedFee = 6600000;
        // On the all pass, codes 1, 2, 3 and 8 get the line inviting a larger direct entry and
        // other codes get the plain line; on the normal pass, only code 10 gets the plain line.
        p.texts.changedLine = [](int code, bool all) {
            if (all) return In(code, {1, 2, 3, 8}) ? kComputedEnterLine : kComputedLine;
            return code == 10 ? kComputedLine : kRaisedLine;
        };
        p.excepted.on = true;
        p.excepted.lowSuffix = QStringLiteral("이 지정요율로 계산된 금액보다 낮습니다.");
        p.excepted.memo = [](const QString& rate, const QString& minimum) {
            return QStringLiteral("합계액 대비 ") + rate + QStringLiteral("% 이상\r(") + minimum +
                   QStringLiteral("원 이상)");
        };
        return p;
    }();
    return policy;
}

const CostAccountPolicy& AssessedVer6Policy() {
    static const CostAccountPolicy policy = [] {
        CostAccountPolicy p = FloorPolicy();
        // The normal pass only checks, with an allowance of 997/1000, which is 1 minus the 3/1000
        // named in the texts below.
        p.pass.normalPass = PassMode::CheckOnly;
        p.pass.checkAllowanceNum = 997;
        p.pass.checkAllowanceDen = 1000;
        p.editing.leastAmount = false;
        p.rates.fixedFeeOf = GuaranteeFeeByCloseDate;
        p.memos.memoCodes = {1, 2, 3, 4, 8, 9, 10};
        p.memos.oneLineMemoCodes = {4, 9, 10};
        p.pass.netInAllPass = false;
        p.texts.changedLine = [](int, bool all) {
            return all ? QStringLiteral("가 적용비율로 자동계산 되었습니다.")
                       : QStringLiteral("이(가) 적용비율로 계산된 금액보다 3/1000 이상 낮습니다.");
        };
        p.texts.changedListHeader = QStringLiteral("※ 적용비율금액 보다 3/1000 이상 낮은 항목 ※\r\r");
        p.texts.allListHeader = QStringLiteral("※ 적용비율로 재계산된 항목 ※");
        p.excepted.on = true;
        p.excepted.listedByCheck = true;
        p.excepted.lowSuffix = QStringLiteral("이 적용비율로 계산된 금액보다 낮습니다.");
        p.excepted.memo = [](const QString& rate, const QString& minimum) {
            return QStringLiteral("합계액 대비 ") + rate + QStringLiteral("\r(") + minimum + QStringLiteral("원)");
        };
        p.texts.ratioHeader = QStringLiteral("적용비율");
        p.rates.netOfWinningFormula = true;
        return p;
    }();
    return policy;
}

const CostAccountPolicy& AssessedEstPolicy() {
    static const CostAccountPolicy policy = [] {
        CostAccountPolicy p = FloorPolicy();
        p.pass.codes = {1, 2, 3, 4};
        p.memos.formulaCodes = {1, 2, 3, 4, 5, 6, 7};
        p.memos.memoCodes = {1, 2, 3, 7};
        p.pass.passOnLoadedSums = true;
        p.editing.reloadAfterEdit = false;
        p.texts.changedLine = [](int code, bool all) { return all && code == 4 ? kComputedLine : kRaisedLine; };
        p.texts.floorRateSuffix = QStringLiteral("% 이상");
        return p;
    }();
    return policy;
}

const CostAccountPolicy& AssessedEst2Policy() {
    static const CostAccountPolicy policy = [] {
        // Copies the Est policy, so its pass codes, formula codes and other settings carry over
        // unless they are reset below.
        CostAccountPolicy p = AssessedEstPolicy();
        p.memos.memoCodes = {};
        p.memos.keptSafetyMemo = true;
        p.editing.code3LeastIsA = true;
        p.memos.formulaSize = [](int code) { return code == 3 ? RowSize::SafetyFormula : RowSize::Line; };
        p.texts.changedLine = [](int, bool all) { return all ? kComputedLine : kRaisedLine; };
        p.editing.readOnlyFor = [](const TBid_Info& info) { return info.BidKind.startsWith(QLatin1Char('A')); };
        p.texts.dRateHeader.clear();
        return p;
    }();
    return policy;
}

long double GuaranteeFeeByCloseDate(const TBid_Info& info) {
    static const QDateTime cutOver(QDate(2010, 3, 12), QTime(0, 0));
    // A missing or invalid close date counts as before the cut-over; a close at the cut-over
    // instant itself does not.
    const bool early = !info.BidCloseDate.isValid() || info.BidCloseDate < cutOver;
    const QString code = info.ConstCd.trimmed();
    const bool listed = code == QLatin1String("1000321-00") || code == QLatin1String("1000322-00");
    // Early bids get 6600000 unless their trimmed ConstCd is one of the two listed codes; every
    // other case gets 4300000.
    return early && !listed ? 6600000 : 4300000;
}

QString SafetyRuleMemo(const RateAmount& v) {
    // PadBlanks is given all three values as well as the line's own value.
    const auto line = [&](const QString& label, long double x) {
        return label + PadBlanks({v.a, v.b, v.c}, x) + FormatAmount(x) + QStringLiteral("  ");
    };
    return QStringLiteral("※각 적용산식에 대한 금액\r\n ────────────\r\n") + line(QStringLiteral("ⓐ 항목 : "), v.a) +
           QStringLiteral("\r\n") + line(QStringLiteral("ⓑ 항목 : "), v.b) + QStringLiteral("\r\n") +
           line(QStringLiteral("ⓒ 항목 : "), v.c);
}

void LoadEstStatement(tv::db::Connection& db, LoadContext& context, std::vector<StatementRow>& rows,
                      StatementSums& sums, bool secondRate) {
    // Loads the statement as for a plain bid, then keeps only the government-supplied total of the
    // loaded sums and zeroes every other sum.
    LoadPlainStatement(db, context, rows, sums);
    const StatementSums loaded = sums;
    sums = {};
    sums.GovSuppliedTotal = loaded.GovSuppliedTotal;
    for (StatementRow& r : rows) {
        // Every row loses its kind; rows after the net total also lose their rates, base code and
        // memo.
        r.kind.clear();
        if (r.place == StatementPos::AfterNetTotal) {
            r.ratio = r.dRate = 0;
            r.hasBaseCode = false;
            r.baseCode = 0;
            r.memo.clear();
        }
        if (!secondRate) {
            r.dRate = 0;
            r.memo.clear();
        }
    }
}

// ---- the statement's hooks of assessed bids --------------------------------------------------

bool CostStatement::IsComputed(int code) const {
    // A code counts as computed only when pass.codes lists it and IsPass also holds.
    return std::find(policy_.pass.codes.begin(), policy_.pass.codes.end(), code) != policy_.pass.codes.end() &&
           IsPass(code);
}

bool CostStatement::ReadOnly() const { return policy_.editing.readOnlyFor && policy_.editing.readOnlyFor(info_); }

long double CostStatement::GuaranteeFixedFee() const {
    return policy_.rates.fixedFeeOf ? policy_.rates.fixedFeeOf(info_) : policy_.rates.guaranteeFixedFee;
}

long double CostStatement::ExceptedWorkMinimum() const {
    // Zero unless excepted work is on; otherwise exceptRate_ percent of the direct cost, so
    // 200,000,000 at 3.5 gives 7,000,000 before TruncWon.
    return policy_.excepted.on ? TruncWon(sums_.DirectCost() * exceptRate_ / 100) : 0;
}

void CostStatement::ReadExceptRate() {
    // Reset first, so a policy without excepted work, an empty Bid_Info or a null rate all leave
    // 0; only the first row is read.
    exceptRate_ = 0;
    if (!policy_.excepted.on) return;
    tv::db::Query q(db_);
    q.SetSQL(QStringLiteral("SELECT BI_ExceptRate FROM Bid_Info"));
    q.Open();
    if (!q.Eof() && !q.FieldByIndex(0).IsNull()) exceptRate_ = tv::db::RoundCurrency(q.FieldByIndex(0).AsFloat());
}

void CostStatement::SetKeptMemos() {
    if (!policy_.memos.keptSafetyMemo) return;
    for (StatementRow& r : rows_) {
        if (!(r.hasBaseCode && r.baseCode == 3)) continue;
        // The key is writePart, a slash and detailCd, so 2 and "A01" give "2/A01"; a code-3 row
        // with no kept memo gets an empty memo.
        const auto kept = keptMemos_.find(QString::number(r.writePart) + QLatin1Char('/') + r.detailCd);
        r.memo = kept == keptMemos_.end() ? QString() : kept->second;
    }
}

void CostStatement::FillETCostOfWinningFormula() {
    const StatementSums& s = sums_;
    const RateInputs gross = Inputs(s.LabourSubtotal);
    const long double S = gross.S();
    const long double netS = S - s.MaterialTax - s.LabourTax - s.ExpenseTax;
    const long double netDL = s.DirectLabour - s.LabourTax;
    const auto tw = [](long double base, long double rate) { return TruncWon(base * rate / 100); };
    // Row 0 is skipped, and so is any row without a base code or with writePart 0.
    for (size_t i = 1; i < rows_.size(); ++i) {
        StatementRow& r = rows_[i];
        if (!r.hasBaseCode || !r.writePart) continue;
        const long double rr = r.ratio, d = r.dRate;
        const RateAmount g = ComputedRateAmount(r.baseCode, rr, d, gross);
        // The second rate wins when, applied to the gross S, it reaches the formula amount g.w;
        // the net is then the second rate applied to netS.
        const bool secondWins = tw(S, d) >= g.w;
        switch (r.baseCode) {
            case 1:
                // Reads netLabour_, which a Labour row of code 2 sets, so the value comes from the
                // latest such row already processed or from before this call.
                r.net = secondWins ? tw(netS, d) : tw(netLabour_, rr);
                break;
            case 2:
                r.net = secondWins ? tw(netS, d) : tw(netDL, rr);
                if (r.place == StatementPos::Labour) netLabour_ = netDL + r.net;
                break;
            case 3:
                if (secondWins) {
                    r.net = tw(netS, d);
                } else {
                    // The net is the lesser of a plus a fifth and c, which adds the
                    // government-supplied total: a 1,000 and c 1,150 give 1,150.
                    const long double a = tw(s.MaterialSubtotal + s.DirectLabour - s.MaterialTax - s.LabourTax, rr);
                    const long double b = TruncWon(a * 1.2L);
                    const long double c =
                        tw(s.MaterialSubtotal + s.DirectLabour + s.GovSuppliedTotal - s.MaterialTax - s.LabourTax, rr);
                    r.net = std::min(b, c);
                }
                break;
            case 4:
                r.net = tw(netS, rr);
                break;
            case 7:
                // Scales the amount by net over gross direct labour; zero direct labour gives 0
                // rather than a division by zero.
                r.net = s.DirectLabour == 0 ? 0 : TruncWon(r.amount * netDL / s.DirectLabour);
                break;
            case 8:
                r.net = secondWins ? tw(netS, d) : tw(s.MaterialSubtotal + netLabour_ - s.MaterialTax, rr);
                break;
            case 9:
                r.net = tw(SumETCostNet(), rr);
                break;
            case 10:
                // The fixed part enters in the share of the net direct cost; none without a direct cost.
                r.net = S == 0 ? 0 : TruncWon((netS * rr / 100 + GuaranteeFixedFee() * netS / S) * info_.ConDay / 365);
                break;
            default:
                break;
        }
    }
    long double amounts = 0, nets = 0;
    StatementRow* share = nullptr;
    // Skips the first and last rows; non-subtotal labour and expense rows and kind-D rows add to
    // both totals, and the last kind-F row found becomes the share row.
    for (size_t i = 1; i + 1 < rows_.size(); ++i) {
        StatementRow& r = rows_[i];
        const QString kind = r.kind.trimmed();
        if ((r.place == StatementPos::Labour || r.place == StatementPos::Expense) && !r.IsSubtotal()) {
            amounts += r.amount;
            nets += r.net;
        } else if (kind == QLatin1String("D")) {
            amounts += r.amount;
            nets += r.net;
        } else if (kind == QLatin1String("F")) {
            share = &r;
        }
    }
    // The share row's net keeps the summed rows' ratio of net to amount; with no summed amount it
    // gets 0.
    if (share) share->net = amounts == 0 ? 0 : TruncWon(share->amount * nets / amounts);
}

QString CostStatement::FormulaTextOf(const StatementRow& r) const {
    if (!r.hasBaseCode) return {};
    if (std::find(policy_.memos.formulaCodes.begin(), policy_.memos.formulaCodes.end(), r.baseCode) ==
        policy_.memos.formulaCodes.end())
        return {};
    QString text = FormulaText(r.baseCode);
    // Code 10's fixed-fee figure becomes the first three digits of the fee, so 6600000 shows 660
    // and 4300000 shows 430.
    if (r.baseCode == 10)
        text.replace(
            QStringLiteral(" + 430만원"),
            QStringLiteral(" + ") + QString::number(qint64(GuaranteeFixedFee())).left(3) + QStringLiteral("만원"));
    return text;
}

}  // namespace tv::costaccount
