/*
 * Builds the data of the incidental-bid printouts from Bid_Detail and Incidental_Detail, reusing
 * LoadSubcontracts from the store for the subcontract rows and their contract and provided sums.
 * LoadInciList prepares one summing query and reruns it for each listed subcontract with fresh
 * parameters. PromiseRows first collects every part code that has a master, then gathers the
 * subcontracts of each part.
 */
#include "data/altinci/IncidentalReportData.h"

#include "data/BillRow.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "platform/db/Query.h"

#include <algorithm>

using tv::data::KindSql;
using tv::data::kItemClassSql;
using tv::data::RowKind;

namespace tv::altinci {

using tv::db::Query;

std::vector<InciListRow> LoadInciList(Tdm_Main& dm, const QString& bpCd) {
    std::vector<InciListRow> rows;
    Query q(dm.ADOConn);
    // Prepared once outside the loop; each pass only rebinds the part and subcontract codes and
    // reopens it.
    q.SetSQL(
        QStringLiteral(
            "SELECT EXACT_TOTAL(d.ID_Qty * bd.BD_TPrice) FROM Incidental_Detail d JOIN Bid_Detail bd "
            "ON bd.BP_Cd = :p_BP_Cd AND bd.BD_DetailCd = d.BD_DetailCd WHERE d.IM_Cd = :p_IM_Cd AND d.ID_Class = %1 "
            "AND COALESCE(d.ID_Kind, '') <> %2")
            .arg(kItemClassSql, KindSql(RowKind::Sundry)));
    for (const SubcontractRow& s : LoadSubcontracts(dm, bpCd)) {
        InciListRow r;
        r.master = s;
        r.contract = s.contract;
        // The printout's provided figure adds the master's excepted money to the provided-kind
        // amounts.
        r.provided = s.provided + s.exceptMoney;
        // toLongLong answers 0 for a text that is no number, so such a part code binds 0.
        q.SetParam(QStringLiteral("p_BP_Cd"), bpCd.trimmed().toLongLong());
        q.SetParam(QStringLiteral("p_IM_Cd"), s.imCd.toLongLong());
        q.Open();
        r.mainValue = q.FieldByIndex(0).AsCurrency();
        rows.push_back(r);
    }
    return rows;
}

long double BidPrice(Tdm_Main& dm) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("SELECT EXACT_TOTAL(BD_TCOST) AS BIDCOST FROM BID_DETAIL "
                            "WHERE ( COALESCE(BD_KIND, '') NOT IN %1 ) AND ( BD_LEVEL = 1 )")
                 .arg(KindSql(tv::data::kGovKinds)));
    q.Open();
    return q.FieldByIndex(0).AsCurrency();
}

std::vector<MasterValues> PromiseRows(Tdm_Main& dm) {
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("SELECT DISTINCT BP_Cd FROM Incidental_Master ORDER BY BP_Cd"));
    q.Open();
    QStringList parts;
    // Walks by RecordCount, stepping with Next after each read.
    for (int i = 0; i < q.RecordCount(); ++i, q.Next()) parts << q.FieldByIndex(0).AsString();
    std::vector<MasterValues> rows;
    for (const QString& p : parts)
        for (const SubcontractRow& s : LoadSubcontracts(dm, p)) rows.push_back(s);
    // Sorted by the numeric code so that "10" follows "9" across the parts, not by text order.
    std::sort(rows.begin(), rows.end(),
              [](const MasterValues& a, const MasterValues& b) { return a.imCd.toLongLong() < b.imCd.toLongLong(); });
    return rows;
}

QString RatioText(long double num, long double den) {
    // A zero base gives an empty text rather than a division; 25 over 200 gives 12.5, shown as in
    // the header's "##0.00 %".
    if (den == 0) return {};
    return FormatFloatMask(num / den * 100, 2, 2) + QStringLiteral(" %");
}

}  // namespace tv::altinci
