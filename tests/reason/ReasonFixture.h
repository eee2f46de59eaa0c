/*
 * Builds a SQLite proof database for the reason-print tests and captures the reports those tests
 * produce. ProofDb creates the file in its own temporary folder, runs the schema script for the
 * chosen generation through the raw sqlite3 API, and then opens the project Connection on it. The
 * Add helpers insert rows with named parameters and return the numbers they assign, which
 * AddDanga, AddProof and Link take to tie rows together. OutputCapture replaces the global
 * ReasonOutput hook while it lives, so every report is laid out and kept. PageTexts and AllTexts
 * pull the text items from those pages.
 */
#pragma once
// A proof database in a temporary folder, built from the program's schema, with helpers that
// add papers, breakdown rows, proofs and links; and the output of the print commands captured.
#include "data/ProofSchema.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "reason/rpt_qrpt_ReasonData.h"
#include "reason/rpt_qrpt_ReasonPrint.h"

#include <sqlite3.h>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tv::test {

class ProofDb {
public:
    // The schema is created and the raw handle closed before conn opens, so conn sees every table.
    explicit ProofDb(tv::data::ProofGeneration generation = tv::data::ProofGeneration::Ver5) {
        path = dir.filePath(QStringLiteral("공사.pbd"));
        sqlite3* db = nullptr;
        const QByteArray file = path.toUtf8();
        EXPECT_EQ(sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        const QByteArray script = tv::data::ProofSchemaScript(generation).toUtf8();
        char* error = nullptr;
        // The sqlite3 error text is shown on failure and then freed; sqlite3_free accepts a null
        // pointer.
        EXPECT_EQ(sqlite3_exec(db, script.constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        conn.Open(path);
    }

    qint64 AddPaper(qint64 bpCd, qint64 detailCd, const QString& title, const std::array<QString, 6>& texts = {}) {
        // Paper numbers count from 1 per ProofDb and are kept here, not read back from the
        // database. BR_EstimateGJ is fixed at '3', matching TestLabels.
        const qint64 no = ++lastPaper_;
        Exec(QStringLiteral("INSERT INTO Bid_ReasonPaper (BP_Cd, BD_DetailCd, BR_EstimateGJ, BR_Title, BR_Reason1, "
                            "BR_Reason2, BR_Reason3, BR_Reason4, BR_Reason5, BR_Reason6, BR_No) VALUES (:bp, :d, '3', "
                            ":t, :r1, :r2, :r3, :r4, :r5, :r6, :no)"),
             {{"bp", bpCd},
              {"d", detailCd},
              {"t", title},
              {"r1", texts[0]},
              {"r2", texts[1]},
              {"r3", texts[2]},
              {"r4", texts[3]},
              {"r5", texts[4]},
              {"r6", texts[5]},
              {"no", no}});
        return no;
    }

    // The order is a double so rows can be placed between others; it is stored in BDG_No.
    void AddDanga(qint64 brNo, double order, const QString& detail, double m = 0, double l = 0, double e = 0,
                  double t = 0) {
        Exec(QStringLiteral("INSERT INTO Bid_DanGa (BR_No, BDG_No, BDG_Detail, BDG_MCost, BDG_LCost, BDG_ECost, "
                            "BDG_TCost) VALUES (:br, :o, :d, :m, :l, :e, :t)"),
             {{"br", brNo}, {"o", order}, {"d", detail}, {"m", m}, {"l", l}, {"e", e}, {"t", t}});
    }

    // A proof with a JPEG picture; brNo is the owning paper (first generation) or 0 (a pool).
    qint64 AddProof(qint64 brNo, const QString& name, const QString& memo, const QImage& picture = {}) {
        // Proof numbers count from 1, separately from paper numbers.
        const qint64 no = ++lastProof_;
        QByteArray bytes;
        // A null picture leaves the bytes empty. Otherwise the picture is JPEG at quality 90, and
        // BP_ImageType is 'JPG' either way.
        if (!picture.isNull()) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "JPG", 90);
        }
        Exec(QStringLiteral("INSERT INTO Bid_Proof (BR_No, BP_ProofName, BP_Image, BP_ImageType, BP_Memo, BP_No) "
                            "VALUES (:br, :n, :img, 'JPG', :m, :no)"),
             {{"br", brNo}, {"n", name}, {"img", bytes}, {"m", memo}, {"no", no}});
        return no;
    }

    // Links a paper to a proof through Bid_ProofCon, the way later generations attach pool proofs.
    void Link(qint64 brNo, qint64 bpNo) {
        Exec(QStringLiteral("INSERT INTO Bid_ProofCon (BR_No, BP_No) VALUES (:br, :bp)"), {{"br", brNo}, {"bp", bpNo}});
    }

    // Each pair binds the value to ":name" in the SQL.
    void Exec(const QString& sql, const std::vector<std::pair<const char*, QVariant>>& params = {}) {
        tv::db::Query q(conn);
        q.SetSQL(sql);
        for (const auto& [name, value] : params) q.SetParam(QLatin1String(name), value);
        q.ExecSQL();
    }

    // SQLite's total_changes() counts rows changed on this connection since it opened. Comparing
    // two readings shows whether a command wrote anything.
    qint64 TotalChanges() {
        tv::db::Query q(conn);
        q.SetSQL(QStringLiteral("SELECT total_changes() AS n"));
        q.Open();
        return q.FieldByName(QStringLiteral("n")).AsInteger();
    }

    // Declared before conn, so conn is destroyed first and the database is closed before the
    // temporary folder is removed.
    QTemporaryDir dir;
    QString path;
    tv::db::Connection conn;

private:
    qint64 lastPaper_ = 0, lastProof_ = 0;
};

// Headings by title as the editors set them: titles starting with "전체" use all six sections,
// others the first three.
inline std::array<QString, 6> TestHeadings(const QString& title) {
    // Sections 4–6 stay empty unless the title starts with "전체".
    std::array<QString, 6> h = {QStringLiteral("절감(초과)사유"), QStringLiteral("설계내용"),
                                QStringLiteral("변경내용")};
    if (title.startsWith(QStringLiteral("전체"))) {
        h[3] = QStringLiteral("장비조합");
        h[4] = QStringLiteral("작업능력");
        h[5] = QStringLiteral("산출근거");
    }
    return h;
}

// The amounts agree with each other: 1,250 × 75,000 = 93,750,000, 1,250 × 12,500 = 15,625,000,
// 1,250 × 1,200 = 1,500,000. The total 110,875,000 is their sum, and 88,700 is the sum of the
// three prices.
inline tv::reason::ReasonItemLabels TestLabels() {
    tv::reason::ReasonItemLabels l;
    l.EstimateGJ = QStringLiteral("3");
    l.Name = QStringLiteral("철근콘크리트 타설");
    l.Size = QStringLiteral("25-24-150");
    l.Unit = QStringLiteral("M3");
    l.Qty = QStringLiteral("1,250");
    l.MPrice = QStringLiteral("75,000");
    l.LPrice = QStringLiteral("12,500");
    l.EPrice = QStringLiteral("1,200");
    l.TPrice = QStringLiteral("88,700");
    l.MCost = QStringLiteral("93,750,000");
    l.LCost = QStringLiteral("15,625,000");
    l.ECost = QStringLiteral("1,500,000");
    l.TCost = QStringLiteral("110,875,000");
    return l;
}

// A picture of one colour with a darker border, to find on a rendered page.
inline QImage TestPicture(int w, int h, QColor color = QColor(220, 30, 30)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Every report output of a command: which report, what the choice was, and its laid-out pages.
struct CapturedOutput {
    QString caption;
    tv::reason::ReasonOutputChoice choice;
    tv::report::Document doc;
};

class OutputCapture {
public:
    // The hook is a lambda with no captures, so it reaches this object through the static pointer.
    // A second live capture would take that pointer over.
    OutputCapture() {
        active_ = this;
        previous_ = tv::reason::ReasonOutput;
        tv::reason::ReasonOutput = [](tv::report::Report& report, const QString& caption,
                                      const tv::reason::ReasonOutputChoice& choice, QWidget*) {
            // Layout() paginates at capture time, so tests inspect pages without a printer or
            // dialog.
            active_->outputs.push_back({caption, choice, report.Layout()});
        };
    }
    // Puts the earlier hook back, so the capture lasts only for this object's scope.
    ~OutputCapture() {
        tv::reason::ReasonOutput = previous_;
        active_ = nullptr;
    }
    // A copy would restore the same hook twice and clear the pointer that the other object still
    // needs.
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    QStringList Captions() const {
        QStringList c;
        for (const CapturedOutput& o : outputs) c << o.caption;
        return c;
    }

    std::vector<CapturedOutput> outputs;

private:
    static inline OutputCapture* active_ = nullptr;
    tv::reason::ReasonOutputFn previous_ = nullptr;
};

// The texts of a page in drawing order.
inline QStringList PageTexts(const tv::report::Document& doc, int page) {
    QStringList texts;
    // Expects page to be in 0..pageCount()-1; only Text items are kept, in the order drawn.
    for (const tv::report::Item& it : doc.pages[page].items)
        if (it.kind == tv::report::Item::Kind::Text) texts << it.text;
    return texts;
}

inline QStringList AllTexts(const tv::report::Document& doc) {
    QStringList texts;
    for (int p = 0; p < doc.pageCount(); ++p) texts << PageTexts(doc, p);
    return texts;
}

}  // namespace tv::test
