#pragma once
// What the incidental-bid printouts show: the subcontract list of a part with its amounts and
// ratios, and the subcontractors who sign the pledge letter.
#include "data/altinci/IncidentalStore.h"

#include <QString>
#include <vector>

class Tdm_Main;

namespace tv::altinci {

struct InciListRow {
    MasterValues master;
    long double mainValue = 0;  // B: ID_Qty x the bill's BD_TPrice over the item rows
    long double contract = 0;   // C: ContractAmount
    long double provided = 0;   // ProvidedAmount plus IM_ExceptMoney
};

// The listed subcontracts of a part (LoadSubcontracts), by IM_Cd.
std::vector<InciListRow> LoadInciList(Tdm_Main& dm, const QString& bpCd);

// The bid price: BD_TCost of the top-level rows of the whole bid except kinds "2" and "3".
long double BidPrice(Tdm_Main& dm);

// The subcontractors of every part that are listed (an item row of a kind other than "6"), by
// IM_Cd.
std::vector<MasterValues> PromiseRows(Tdm_Main& dm);

// num / den x 100 as "##0.00 %"; empty when den is 0.
QString RatioText(long double num, long double den);

}  // namespace tv::altinci
