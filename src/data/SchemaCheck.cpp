/*
 * Reads sqlite_master row by row and answers the first object that makes the file no plain
 * database of the program: any trigger at all, or, among the names in `tables`, anything but a
 * non-virtual table. BidSchemaFault and the Is functions apply it to the bid and proof table
 * lists, and an empty text means nothing was found.
 */
#include "data/SchemaCheck.h"

#include "data/BidSchema.h"
#include "data/ProofSchema.h"
#include "platform/db/Query.h"

namespace tv::data {

QString SchemaFault(tv::db::Connection& db, const QStringList& tables) {
    tv::db::Query q(db);
    q.SetSQL(QStringLiteral("SELECT type, name, IFNULL(sql, '') AS sql FROM sqlite_master"));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const QString type = q.FieldByName(QStringLiteral("type")).AsString();
        const QString name = q.FieldByName(QStringLiteral("name")).AsString();
        // A trigger is refused whatever its name, before the name filter, so one on a table
        // outside the list is caught too.
        if (type == QLatin1String("trigger"))
            return QStringLiteral("자료에 트리거 「%1」이(가) 있습니다. 입찰 자료에는 트리거가 있을 수 없습니다.")
                .arg(name);
        if (!tables.contains(name, Qt::CaseInsensitive)) continue;
        const QString sql = q.FieldByName(QStringLiteral("sql")).AsString().simplified();
        // A virtual table is stored with type "table", so only its CREATE text tells it apart;
        // simplified() collapses whitespace so that "CREATE   VIRTUAL" still matches.
        const bool virtualTable = sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
        if (type == QLatin1String("table") && !virtualTable) continue;
        const QString what = virtualTable                     ? QStringLiteral("가상 표(virtual table)")
                             : type == QLatin1String("view")  ? QStringLiteral("뷰(view)")
                             : type == QLatin1String("index") ? QStringLiteral("색인(index)")
                                                              : type;
        return QStringLiteral("표 %1의 자리에 %2이(가) 있습니다. 입찰 자료의 표는 보통의 표여야 합니다.")
            .arg(name, what);
    }
    return {};
}

QString BidSchemaFault(tv::db::Connection& db) { return SchemaFault(db, AllBidTables()); }

bool IsPlainBidSchema(tv::db::Connection& db) { return BidSchemaFault(db).isEmpty(); }

bool IsPlainProofSchema(tv::db::Connection& db) { return IsPlainSchema(db, ProofTables(ProofGeneration::Ver5)); }

}  // namespace tv::data
