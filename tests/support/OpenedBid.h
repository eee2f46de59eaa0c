#pragma once
// A built bid opened as the program opens it: its database written into a temporary folder,
// connected on an OpenBid and its values loaded. Tests hand `open` to windows and rules.
#include "data/OpenBid.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/BidBuilder.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace tv::test {

class OpenedBid {
public:
    // `alter` runs on the database file before it is connected; with `loadInfo` false the
    // values are not read (for databases whose Bid_Info is made unreadable on purpose). The bid
    // file "<dir>/<bidFileName>" is not written.
    explicit OpenedBid(const BidSpec& spec, const std::function<void(tv::db::Connection&)>& alter = {},
                       bool loadInfo = true, const QString& bidFileName = QStringLiteral("공사.bid"))
        : built(spec.Build()),
          path(dir.filePath(QStringLiteral("work.BID"))),
          open(std::make_unique<OpenBid>(dir.filePath(bidFileName), path)),
          dm(open->dm),
          info(open->info) {
        built.WriteDatabase(path);
        if (alter) {
            tv::db::Connection c;
            c.Open(path);
            alter(c);
            c.Close();
        }
        if (!open->Connect()) {
            ADD_FAILURE() << "bid database does not open";
            return;
        }
        if (loadInfo) open->LoadInfo();
    }
    OpenedBid(const OpenedBid&) = delete;
    OpenedBid& operator=(const OpenedBid&) = delete;

    QTemporaryDir dir;
    BuiltBid built;
    QString path;                   // the work database
    std::unique_ptr<OpenBid> open;  // on the work database `path`
    Tdm_Main& dm;
    TBid_Info& info;

    OpenBid& operator*() { return *open; }
    OpenBid* operator->() { return open.get(); }

    // BD_DetailCd of the first row named `name` (in part `part` when not 0).
    QString Code(const QString& name, qint64 part = 0) const {
        const DetailRecord* r = built.Find(name, part);
        if (!r) ADD_FAILURE() << "no row " << name.toStdString();
        return r ? QString::number(r->detailCd) : QString();
    }
    // The first column of the first row of `sql` as text.
    QString Value(const QString& sql) {
        tv::db::Query q(dm.ADOConn);
        q.SetSQL(sql);
        q.Open();
        return q.Eof() ? QString() : q.FieldByIndex(0).AsString();
    }
    void Exec(const QString& sql) { dm.ADOConn.ExecScript(sql); }
};

}  // namespace tv::test
