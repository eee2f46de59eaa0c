#include "data/SchemaCheck.h"

#include "data/BidSchema.h"
#include "data/ProofSchema.h"
#include "platform/db/Query.h"

namespace tv::data {

bool IsPlainSchema(tv::db::Connection& db, const QStringList& tables) {
    tv::db::Query q(db);
    q.SetSQL(QStringLiteral("SELECT type, name, IFNULL(sql, '') AS sql FROM sqlite_master"));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const QString type = q.FieldByName(QStringLiteral("type")).AsString();
        if (type == QLatin1String("trigger")) return false;
        if (!tables.contains(q.FieldByName(QStringLiteral("name")).AsString(), Qt::CaseInsensitive)) continue;
        const QString sql = q.FieldByName(QStringLiteral("sql")).AsString().simplified();
        const bool virtualTable = sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
        if (type != QLatin1String("table") || virtualTable) return false;
    }
    return true;
}

bool IsPlainBidSchema(tv::db::Connection& db) { return IsPlainSchema(db, AllBidTables()); }

bool IsPlainProofSchema(tv::db::Connection& db) { return IsPlainSchema(db, ProofTables(ProofGeneration::Ver5)); }

}  // namespace tv::data
