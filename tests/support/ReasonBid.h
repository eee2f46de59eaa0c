/*
 * Builds an assessed bid of format 5 with two priced rows in part 1 and opens it through
 * OpenedBid. It then creates a proof database file in the same temporary folder, lays the chosen
 * proof schema into it, opens it as dm's second connection and records its path on the OpenBid.
 * Paper and breakdown helpers write the same row into both databases, while proofs and links go
 * only to the proof database. Rows turns any query into "a|b|c" lines, which lets tests compare
 * the two databases. The constructor must finish first, since every helper relies on dm.ADOConn2
 * being open.
 */
#pragma once
// An assessed bid of format 5 with its proof database connected on ADOConn2, as the bill window
// leaves them before the reason-paper editor opens, and reads of both databases.
#include "data/ProofSchema.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/OpenedBid.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>

namespace tv::test {

// BD_DetailCd of the two assessed rows of part 1.
inline constexpr qint64 kReasonRowA = 100;
inline constexpr qint64 kReasonRowB = 200;

inline BidSpec ReasonBidSpec() {
    BidSpec bid;
    bid.Kind(QStringLiteral("1"))
        .FileVer(QStringLiteral("5"))
        .InputType(QStringLiteral("1"))
        .Mode(PriceMode::Priced)
        .FillCompany();
    bid.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral(R"(
        S0 거푸집 | 합판 3회 | m2 | 2.5 | 1234.5 100 0 | gj=1
        S0 철근 | D13 | 톤 | 3 | 1234 0 0 | gj=1
    )"));
    return bid;
}

// A tiny picture as JPEG bytes.
inline QByteArray JpegBytes(int w = 4, int h = 3, QColor colour = Qt::red) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    // A failed save leaves `bytes` empty, and the caller gets that empty array.
    img.save(&b, "JPG");
    return bytes;
}

// A 1 x 1 GIF (Qt reads GIF but cannot write it).
inline QByteArray GifBytes() {
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                        0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                        0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                        0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    // sizeof gives the whole array's byte count, since the table has no terminator, so every byte
    // is copied.
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}

class ReasonBid : public OpenedBid {
public:
    explicit ReasonBid(const BidSpec& spec = ReasonBidSpec(),
                       tv::data::ProofGeneration schema = tv::data::ProofGeneration::Ver5)
        : OpenedBid(spec), proofPath(dir.filePath(QStringLiteral("공사.pbd"))) {
        // The file has to exist before a connection opens it. The schema is run on a connection of
        // its own, which is closed in the inner scope before dm opens the same file.
        tv::db::CreateDatabaseFile(proofPath);
        {
            tv::db::Connection c;
            c.Open(proofPath);
            c.ExecScript(tv::data::ProofSchemaScript(schema));
            c.Close();
        }
        // A proof database that does not open is reported as a test failure, but construction goes
        // on, so later reads may fail as well.
        if (!dm.OpenProofDatabase(proofPath)) ADD_FAILURE() << "proof database does not open";
        open->ProofFilePath = proofPath;
    }

    QString proofPath;

    // A paper in both databases.
    void AddPaper(qint64 brNo, qint64 detailCd, const QString& title, const QStringList& reasons = {}) {
        // Writing the same row through both connections keeps the two copies equal, so Mirrored
        // holds until the code under test changes one of them.
        for (tv::db::Connection* c : {&dm.ADOConn, &dm.ADOConn2}) {
            tv::db::Query q(*c);
            q.SetSQL(QStringLiteral(
                "INSERT INTO Bid_ReasonPaper (BR_No, BP_Cd, BD_DetailCd, BR_EstimateGJ, BR_Title, BR_Reason1, "
                "BR_Reason2, BR_Reason3, BR_Reason4, BR_Reason5, BR_Reason6) VALUES (:no, 1, :cd, '1', :t, "
                ":r1, :r2, :r3, :r4, :r5, :r6)"));
            q.SetParam(QStringLiteral("no"), brNo);
            q.SetParam(QStringLiteral("cd"), detailCd);
            q.SetParam(QStringLiteral("t"), title);
            // reasons.value(i) answers an empty string past the list's end. For example, {"a"}
            // binds r1 = "a" and r2 to r6 empty.
            for (int i = 0; i < 6; ++i) q.SetParam(QStringLiteral("r%1").arg(i + 1), reasons.value(i));
            q.ExecSQL();
        }
    }
    // A breakdown row in both databases.
    void AddDanga(qint64 brNo, double no, const QString& detail, double m, double l, double e, qint64 bpNo = 0) {
        for (tv::db::Connection* c : {&dm.ADOConn, &dm.ADOConn2}) {
            tv::db::Query q(*c);
            q.SetSQL(QStringLiteral(
                "INSERT INTO Bid_DanGa (BDG_No, BR_No, BDG_Detail, BDG_MCost, BDG_LCost, BDG_ECost, BDG_TCost, "
                "BDG_BPNo) VALUES (:no, :br, :d, :m, :l, :e, :t, :bp)"));
            q.SetParam(QStringLiteral("no"), no);
            q.SetParam(QStringLiteral("br"), brNo);
            q.SetParam(QStringLiteral("d"), detail);
            q.SetParam(QStringLiteral("m"), m);
            q.SetParam(QStringLiteral("l"), l);
            q.SetParam(QStringLiteral("e"), e);
            // The total is bound as the sum of the three costs, for example m 1000, l 200 and e 0
            // give 1200.
            q.SetParam(QStringLiteral("t"), m + l + e);
            q.SetParam(QStringLiteral("bp"), bpNo);
            q.ExecSQL();
        }
    }
    // A pool proof (NULL bytes for an empty picture).
    void AddProof(qint64 bpNo, const QString& name, const QByteArray& bytes = JpegBytes(),
                  const QString& type = QStringLiteral("JPG")) {
        // The proof is written with BR_No 0, so it belongs to no paper until Give sets an owner or
        // Link adds a link.
        tv::db::Query q(dm.ADOConn2);
        q.SetSQL(
            QStringLiteral("INSERT INTO Bid_Proof (BP_No, BR_No, BP_ProofName, BP_Image, BP_ImageType, BP_Memo) "
                           "VALUES (:no, 0, :n, :i, :t, '')"));
        q.SetParam(QStringLiteral("no"), bpNo);
        q.SetParam(QStringLiteral("n"), name);
        // A null array binds a null QVariant and stores NULL. A non-null array, even an empty one,
        // is stored as bytes.
        q.SetParam(QStringLiteral("i"), bytes.isNull() ? QVariant() : QVariant(bytes));
        q.SetParam(QStringLiteral("t"), type);
        q.ExecSQL();
    }
    // Gives proof bpNo to paper brNo: a link in a pool, the owner otherwise.
    void Give(qint64 brNo, qint64 bpNo, bool pooled) {
        // In a pool, BR_No stays as it is and only a link row is added.
        if (pooled) return Link(brNo, bpNo);
        tv::db::Query q(dm.ADOConn2);
        q.SetSQL(QStringLiteral("UPDATE Bid_Proof SET BR_No = :br WHERE BP_No = :bp"));
        q.SetParam(QStringLiteral("br"), brNo);
        q.SetParam(QStringLiteral("bp"), bpNo);
        q.ExecSQL();
    }
    void Link(qint64 brNo, qint64 bpNo) {
        tv::db::Query q(dm.ADOConn2);
        q.SetSQL(QStringLiteral("INSERT INTO Bid_ProofCon (BR_No, BP_No) VALUES (:br, :bp)"));
        q.SetParam(QStringLiteral("br"), brNo);
        q.SetParam(QStringLiteral("bp"), bpNo);
        q.ExecSQL();
    }

    // Rows of `sql` as "a|b|c" lines.
    static QStringList Rows(tv::db::Connection& c, const QString& sql) {
        tv::db::Query q(c);
        q.SetSQL(sql);
        q.Open();
        QStringList out;
        // One line per row, with the cells in the query's column order. A query with no rows gives
        // an empty list.
        for (; !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i) cells << q.FieldByIndex(i).AsString();
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList BidRows(const QString& sql) { return Rows(dm.ADOConn, sql); }
    QStringList ProofRows(const QString& sql) { return Rows(dm.ADOConn2, sql); }

    // Column lists are fixed and ordered by key, so the same rows read from either database give
    // equal line lists.
    static inline const QString kPapers = QStringLiteral(
        "SELECT BR_No, BP_Cd, BD_DetailCd, BR_EstimateGJ, BR_Title, BR_Reason1, BR_Reason2, BR_Reason3, BR_Reason4, "
        "BR_Reason5, BR_Reason6 FROM Bid_ReasonPaper ORDER BY BR_No");
    static inline const QString kDanga = QStringLiteral(
        "SELECT BR_No, BDG_No, BDG_Detail, BDG_MCost, BDG_LCost, BDG_ECost, BDG_TCost, BDG_BPNo FROM Bid_DanGa "
        "ORDER BY BR_No, BDG_No");
    static inline const QString kLinks = QStringLiteral("SELECT BR_No, BP_No FROM Bid_ProofCon ORDER BY BR_No, BP_No");

    // The papers of the proof database (texts included).
    QStringList Papers() { return ProofRows(kPapers); }
    // Breakdown rows of the proof database, ordered by paper and then by row number.
    QStringList Danga() { return ProofRows(kDanga); }
    // The bid database's copies equal the proof database's.
    bool Mirrored() { return BidRows(kPapers) == ProofRows(kPapers) && BidRows(kDanga) == ProofRows(kDanga); }
};

}  // namespace tv::test
