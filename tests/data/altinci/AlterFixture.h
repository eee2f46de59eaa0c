#pragma once
// The alternative-bid bid opened as the program opens it, with reads of Alternative_Detail.
#include "data/BidSchema.h"
#include "platform/db/Query.h"
#include "platform/text/Cp949.h"
#include "support/AlterBidSpec.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace altertest {

struct AlterBid : tv::test::OpenedBid {
    explicit AlterBid(const tv::test::BidSpec& spec = tv::test::AlterBidSpec()) : tv::test::OpenedBid(spec) {}

    // Every Alternative_Detail row of the item, each column as SQLite quotes it, in code order:
    // equal dumps are equal bytes.
    QStringList Dump(qint64 amCd = 100) {
        QStringList cols;
        for (const QString& c : tv::data::BidTableColumnNames(QStringLiteral("Alternative_Detail")))
            cols << QStringLiteral("quote(%1)").arg(c);
        tv::db::Query q(dm.ADOConn);
        q.SetSQL(QStringLiteral("SELECT %1 FROM Alternative_Detail WHERE AM_Cd = :p_AM_Cd ORDER BY AD_DetailCd")
                     .arg(cols.join(QStringLiteral("||'|'||"))));
        q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) rows << q.FieldByIndex(0).AsString();
        return rows;
    }

    // Codes of the item's rows of `kind`, in code order.
    std::vector<qint64> Codes(qint64 amCd, const QString& kind) {
        tv::db::Query q(dm.ADOConn);
        q.SetSQL(
            QStringLiteral("SELECT AD_DetailCd FROM Alternative_Detail WHERE AM_Cd = :p_AM_Cd AND AD_Kind = :p_Kind "
                           "ORDER BY AD_DetailCd"));
        q.SetParam(QStringLiteral("p_AM_Cd"), amCd);
        q.SetParam(QStringLiteral("p_Kind"), kind);
        q.Open();
        std::vector<qint64> codes;
        for (; !q.Eof(); q.Next()) codes.push_back(q.FieldByIndex(0).AsInteger());
        return codes;
    }
};

// Writes `text` to a file of the folder in CP949 or UTF-8; answers its path.
inline QString WriteTextFile(const QTemporaryDir& dir, const QString& name, const QString& text, bool utf8 = false) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(utf8 ? text.toUtf8() : tv::text::ToCp949(text));
    return path;
}

}  // namespace altertest
