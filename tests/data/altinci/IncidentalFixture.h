/*
 * Opens the incidental bid and reads back what it stored in Incidental_Detail and
 * Incidental_Master. Row fetches five columns of one detail into a Stored value, which compares
 * field by field through the defaulted operator== and prints through PrintTo in gtest failure
 * messages; Cost, Codes and Dump are narrower or wider reads over the same connection.
 */
#pragma once
// The incidental bid opened as the program opens it, with reads of the stored subcontract rows.
#include "support/IncidentalBid.h"
#include "support/OpenedBid.h"

#include <optional>

namespace incitest {

struct Stored {
    double qty = 0, tPrice = 0, tCost = 0;
    QString kind, remark;
    friend bool operator==(const Stored&, const Stored&) = default;
};

inline void PrintTo(const Stored& s, std::ostream* os) {
    *os << "{qty " << s.qty << ", price " << s.tPrice << ", cost " << s.tCost << ", kind " << s.kind.toStdString()
        << ", remark " << s.remark.toStdString() << "}";
}

struct InciBid : tv::test::OpenedBid {
    explicit InciBid(const tv::test::BidSpec& spec = tv::test::IncidentalBidSpec()) : OpenedBid(spec) {}

    // The subcontract code arrives as text and is bound as a number; no matching row gives
    // nullopt, and the field indexes follow the SELECT list into Stored.
    std::optional<Stored> Row(const QString& im, int code) {
        tv::db::Query q(dm.ADOConn);
        q.SetSQL(
            QStringLiteral("SELECT ID_Qty, ID_TPrice, ID_TCost, ID_Kind, ID_Remark FROM Incidental_Detail "
                           "WHERE IM_Cd = :p_IM AND BD_DetailCd = :p_Cd"));
        q.SetParam(QStringLiteral("p_IM"), im.toLongLong());
        q.SetParam(QStringLiteral("p_Cd"), code);
        q.Open();
        if (q.Eof()) return std::nullopt;
        return Stored{q.FieldByIndex(0).AsFloat(), q.FieldByIndex(1).AsFloat(), q.FieldByIndex(2).AsFloat(),
                      q.FieldByIndex(3).AsString(), q.FieldByIndex(4).AsString()};
    }
    // Answers -1 for a missing row so a test can tell it from a stored zero.
    double Cost(const QString& im, int code) {
        const auto r = Row(im, code);
        return r ? r->tCost : -1;
    }
    // Codes of the subcontract's rows in order.
    QList<int> Codes(const QString& im) {
        tv::db::Query q(dm.ADOConn);
        q.SetSQL(QStringLiteral("SELECT BD_DetailCd FROM Incidental_Detail WHERE IM_Cd = :p_IM ORDER BY BD_DetailCd"));
        q.SetParam(QStringLiteral("p_IM"), im.toLongLong());
        q.Open();
        QList<int> codes;
        // The loop is bounded by RecordCount and moves the cursor on in step with the counter.
        for (int i = 0; i < q.RecordCount(); ++i, q.Next()) codes << int(q.FieldByIndex(0).AsInteger());
        return codes;
    }
    // Every stored subcontract value, to see that a refused change changed nothing.
    QString Dump() {
        // Details then masters, each ordered by key, each value followed by '|', so equal contents
        // give equal strings.
        tv::db::Query q(dm.ADOConn);
        q.SetSQL(QStringLiteral("SELECT * FROM Incidental_Detail ORDER BY IM_Cd, BD_DetailCd"));
        q.Open();
        QString all;
        for (int i = 0; i < q.RecordCount(); ++i, q.Next())
            for (int c = 0; c < q.FieldCount(); ++c) all += q.FieldByIndex(c).AsString() + u'|';
        q.SetSQL(QStringLiteral("SELECT * FROM Incidental_Master ORDER BY IM_Cd"));
        q.Open();
        for (int i = 0; i < q.RecordCount(); ++i, q.Next())
            for (int c = 0; c < q.FieldCount(); ++c) all += q.FieldByIndex(c).AsString() + u'|';
        return all;
    }
};

}  // namespace incitest
