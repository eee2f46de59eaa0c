#pragma once

namespace tv::costaccount {

// The printed statement's layout, one value per report class: Tqrpt_CostAccount_Ori, _Ori2, _Ver5
// and _Inci. Each cost-account variant names the one it prints with.
enum class CostReportLayout { Ori, Ori2, Ver5, Inci };

}  // namespace tv::costaccount
