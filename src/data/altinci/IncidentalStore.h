#pragma once
// The subcontracts of the incidental bid (Incidental_Master) and the bill rows split into them
// (Incidental_Detail), with the amounts computed from them.
//
// Every change runs in one transaction and keeps the stored group rows of a subcontract equal
// to the sum of the item rows below them: a changed item amount is added to every stored
// ancestor up to the top (ID_TCost, and ID_TPrice, which equals the amount on a group row).
// Every value is bound. Failures throw (tv::db::DbError, IncidentalError) after rolling back; a
// value out of the range of amounts is refused by the range rule (tv::data::RangeChecked), whose
// tv::data::RangeFault names the row.
#include "data/RuleError.h"

#include "platform/db/Query.h"

#include <QString>
#include <vector>

class Tdm_Main;

namespace tv::altinci {

class IncidentalError : public tv::data::RuleError {
public:
    using RuleError::RuleError;
};

// "건축", "토목", "설비", "전기", "통신", "조경" for "A" to "F", else the code itself.
QString PartName(const QString& partCd);

// ---- parts ------------------------------------------------------------------------------------
struct BidPartRow {
    QString cd, partCd, name, alterYN, chgrName, chgrTel, level, memo;
    long double amount = 0;  // PartAmount
};
// Every part holding a Bid_Detail row, by BP_Cd.
std::vector<BidPartRow> LoadBidParts(Tdm_Main& dm);
// The amount of a part: BD_TCost x BD_SumPQty (an empty multiplier counts 1) over its item
// rows of a kind other than "6", each amount counted once.
long double PartAmount(Tdm_Main& dm, const QString& bpCd);

// ---- subcontracts -------------------------------------------------------------------------------
struct MasterValues {
    QString imCd, bpCd;
    QString coName, reprName, licKind;
    double parValue = 0;
    QString selectMethod, gongJong, unit;
    double exceptMoney = 0;
    QString remark, memo;
};

struct SubcontractRow : MasterValues {
    long double contract = 0;  // ContractAmount
    long double provided = 0;  // ProvidedAmount
};

// The subcontracts of a part that are listed (IsListed), by IM_Cd.
std::vector<SubcontractRow> LoadSubcontracts(Tdm_Main& dm, const QString& bpCd);
// Whether the subcontract holds an item row of a kind other than "6": only such a subcontract is
// listed and printed, and none is left without one but by the user's choice.
bool IsListed(Tdm_Main& dm, const QString& imCd);
MasterValues LoadMaster(Tdm_Main& dm, const QString& imCd);  // IncidentalError when missing

// Sum of ID_TCost over the item rows of a kind other than "6".
long double ContractAmount(Tdm_Main& dm, const QString& imCd);
// Sum of ID_TCost over the item rows of kind "2", "3" or "8".
long double ProvidedAmount(Tdm_Main& dm, const QString& imCd);

// 1 in an empty table, else the largest IM_Cd plus 1.
qint64 NextSubcontractCode(Tdm_Main& dm);
// Stores a new, empty subcontract of the part and answers its code.
QString InsertSubcontract(Tdm_Main& dm, const QString& bpCd);
// Stores the subcontractor's values of `values.imCd`.
void SaveMaster(Tdm_Main& dm, const MasterValues& values);
// Whether the subcontract holds a row of a kind other than "6".
bool HasNonSundryRows(Tdm_Main& dm, const QString& imCd);
// The question before an unlisted subcontract goes: `lead` says why, then what is lost.
QString DeleteUnlistedQuestion(const QString& lead);
// Deletes the rows of the subcontract, then its master row, in one transaction.
void DeleteSubcontract(Tdm_Main& dm, const QString& imCd);

// ---- quantities and prices ------------------------------------------------------------------------
// Whole quantity of a bill row (BD_Qty x BD_SumPQty, an empty multiplier counts 1) less what the
// item rows of every subcontract of the part hold.
long double AvailableQuantity(Tdm_Main& dm, const QString& bpCd, const QString& detailCd);

// A stored row after a change.
struct StoredRow {
    QString detailCd;
    long double qty = 0, tPrice = 0, tCost = 0;
    bool deleted = false;
};
struct ChangeResult {
    std::vector<StoredRow> rows;  // the changed row first, then its ancestors bottom-up
    long double delta = 0;        // change of the changed row's amount
};

// Sets the split quantity of bill row `detailCd` in the subcontract. A first split inserts the
// row and each missing ancestor group (with the bill's quantity and amount 0); a change keeps
// the unit price and recomputes the amount; 0 removes the row and every ancestor left without
// rows. The quantity must be a number of at least 0 within the range of amounts, and the
// subcontracts of the part together may hold no more than the whole quantity: else
// IncidentalError with the message lines.
ChangeResult SetQuantity(Tdm_Main& dm, const QString& bpCd, const QString& imCd, const QString& detailCd,
                         const QString& qtyText);

// Sets the unit price of a stored item row: amount TruncWon(qty x price), or on a sundry row
// (kind "6") TruncWon(price). Group rows and rows the subcontract lacks are refused, and so is
// a price, amount or group sum outside the range of amounts.
ChangeResult SetPrice(Tdm_Main& dm, const QString& imCd, const QString& detailCd, long double price);

// Marks a split item row as provided material (kind "8", remark "사급", the bill's unit price)
// or takes the mark off (the bill's kind, no remark, price 0).
ChangeResult SetProvided(Tdm_Main& dm, const QString& bpCd, const QString& imCd, const QString& detailCd,
                         bool provided);

// Sets every group row of the subcontract to the sum of the item amounts below it (ID_TCost, and
// ID_TPrice equal to it), inside the caller's transaction.
void RecomputeGroupSums(Tdm_Main& dm, const QString& imCd);

// The writes of a workbook import, inside the caller's transaction: each row's values as read,
// then the item rows imported with quantity 0 removed as a typed 0 removes them. The update is
// prepared once for all rows.
class ImportedRowWriter {
public:
    struct Values {
        QString cls, kind, sundryPos;
        qint64 level = 0;
        QString name, size, unit;
        double qty = 0, tPrice = 0, tCost = 0;
        QString remark, memo;
    };
    struct Emptied {
        qint64 detailCd = 0, pCd = 0;
    };

    explicit ImportedRowWriter(Tdm_Main& dm);
    void Write(qint64 imCd, qint64 detailCd, const Values& values);
    // Removes each row with every group above it that is left without rows.
    void RemoveEmptied(qint64 imCd, const std::vector<Emptied>& rows);

private:
    Tdm_Main& dm_;
    tv::db::Query update_;
};

// ---- sundry check ------------------------------------------------------------------------------
// The sundry row's amount over the largest top-level kind-"0" amount of the part, to four
// decimals; 0 when the part has no such amount.
long double MainSundryRatio(Tdm_Main& dm, const QString& bpCd, const QString& detailCd);
// Sum of ID_TCost over the subcontract's item rows of kind "0".
long double SubcontractKind0Total(Tdm_Main& dm, const QString& imCd);
// Whether a sundry amount passes: amount / base no greater than the main ratio. With a base of 0
// only an amount of 0 passes.
bool SundryAmountAllowed(Tdm_Main& dm, const QString& bpCd, const QString& imCd, const QString& detailCd,
                         long double amount);

// The refusal of a sundry amount, two lines.
QString SundryRefusedText();
// The refusal of a quantity above the available one, two lines.
QString QuantityRefusedText();

}  // namespace tv::altinci
