#include "data/BidOpenChecks.h"

#include "data/BidInfo.h"
#include "data/BidSchema.h"
#include "data/BillRow.h"
#include "data/RowChecks.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace tv::data {

bool CheckBidTables(tv::db::Query& q) {
    const QString bidInfo = QLatin1String(kTblBidInfo);
    // Each table is opened on its first row only: a forward read prepares the statement and
    // steps once, so a table that is missing or cannot be read fails without reading the rest.
    try {
        q.Close();
        q.SetSQL(QStringLiteral("SELECT * FROM ") + bidInfo);
        q.OpenForward();
        double fileVer = 0;  // stays 0 for a text that is no number
        FileVerValue(q.FieldByName(QStringLiteral("BI_FileVer")).AsString(), &fileVer);
        q.Close();
        for (const QString& table : RequiredBidTables(fileVer)) {
            if (table == bidInfo) continue;
            q.SetSQL(QStringLiteral("SELECT * FROM ") + table);
            q.OpenForward();
            q.Close();
        }
        return true;
    } catch (const tv::db::DbError&) {
        q.Close();
        return false;
    }
}

QStringList MissingBidTables(tv::db::Query& q) {
    double fileVer = 0;
    try {
        q.Close();
        q.SetSQL(QStringLiteral("SELECT * FROM ") + QLatin1String(kTblBidInfo));
        q.OpenForward();
        FileVerValue(q.FieldByName(QStringLiteral("BI_FileVer")).AsString(), &fileVer);
        q.Close();
    } catch (const tv::db::DbError&) {
        q.Close();  // no version to read: the tables every version holds
    }
    QStringList missing;
    for (const QString& table : RequiredBidTables(fileVer))
        if (ColumnsOf(q, table).isEmpty()) missing << table;
    return missing;
}

bool PartLacksMaker(tv::db::Query& q) {
    q.Close();
    q.SetSQL(QStringLiteral("SELECT BP_CD, BP_PARTCD, BP_MAKERGRADE, BP_MAKERNAME FROM BID_PART"));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("BP_MAKERGRADE")).AsString().isEmpty() ||
            q.FieldByName(QStringLiteral("BP_MAKERNAME")).AsString().isEmpty())
            return true;
    }
    return false;
}

bool NeedsRecalcOnOpen(tv::db::Query& q) {
    q.Close();
    q.SetSQL(QStringLiteral("SELECT IIF(BD_TCost IS NULL, '0', BD_TCost) AS qz_TCost FROM Bid_Detail "
                            "WHERE BD_Kind = %1 AND BD_Level = 1 ORDER BY BP_Cd, BD_DetailCd LIMIT 1")
                 .arg(tv::data::KindSql(tv::data::RowKind::Work)));
    q.OpenForward();
    // No row reads as NULL, that is 0.
    const bool empty = q.FieldByName(QStringLiteral("qz_TCost")).AsCurrency() == 0;
    q.Close();
    return empty;
}

}  // namespace tv::data
