#pragma once
// The assessment views of the assessed bill windows: the direct construction cost, the summary
// per assessment work type with its 110 % / 65 % test, the rows of one work type, the reason
// papers of a row and the rows of a part that share a row's design origin code. Everything
// reads the bid database and writes nothing.
#include "data/bill/BillLoader.h"
#include "data/bill/BillVariant.h"
#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

class Tdm_Main;

namespace tv::bill {

// Whether a work type's amount needs reason papers against its survey amount: the share
// sum / survey × 100 above 110 or below 65 (110 and 65 themselves need none). Both amounts
// are taken as four-decimal fixed-point values and compared exactly. A survey amount of 0
// allows no test (nullopt).
std::optional<bool> NeedsReasonPaper(long double sum, long double survey);

// A share in percent as shown: rounded to four decimals (halves to even), "##0.####%".
QString FormatRatio(long double percent);

// One row of the summary, every cell of it (empty where the row's case writes nothing).
struct SummaryRow {
    QString code;           // BD_EstimateGJ as stored
    QString workType;       // qz_EstimateGJ: the code, or its label
    QString sumTCost;       // qz_SumTCost
    QString estimateRatio;  // qz_EstimateRatio
    QString sumTSCost;      // qz_SumTSCost
    QString sumRatio;       // qz_SumRatio
    QString yn;             // qz_YN
    QString reason;         // qz_Reason
};

class BillAssessment {
public:
    BillAssessment(const BillVariant& variant, Tdm_Main& dm);

    // The exact sum of BD_TCost over the item rows of kind "0", to four decimals; 0 when there are none.
    long double LoadDirectConstructionCost();

    // Whether the bid has Bid_EstimateInfo and Bid_ReasonPaper (format 3 files may lack both).
    // Without them the summary shows no survey amounts, tests and reason status, and no row
    // has reason papers.
    bool HasEstimateTables();

    // The work types of the summary in their order: numbers by value, then (where the
    // variant lists them) B, C, D, then any other code by text.
    std::vector<SummaryRow> SummaryRows(long double directConstCost);
    // Fills advcg_EstimateGJ, every cell of every row written afresh; with no work type one
    // empty data row. Answers the number of work types.
    int LoadEstimateGJSummary(tv::grid::GridModel& grid, long double directConstCost);

    // Fills advcg_BidDetail_Est with the rows whose stored work type is `code` (the code, not
    // its label), ordered by part and detail code; with none one empty data row. Answers the
    // number of rows.
    int LoadEstimateGJDetails(tv::grid::GridModel& grid, const QString& code);

    // Fills agrd_Resonpaper with the reason papers of row `row` of advcg_BidDetail_Est.
    // Answers their number (the list panel is shown only when it is above 0).
    int LoadReasonPaperTitles(const tv::grid::GridModel& estDetail, int row, tv::grid::GridModel& list);

    // Fills agrd_SameCode with the other rows of the part of bill-grid row `row` that share
    // its design origin code (not empty, not beginning with "XQB0"; sundry-expense rows
    // never). Answers their number (the panel is shown only when it is above 0).
    // The rows of a part and origin code are read once and kept (for the last two codes) while
    // the bid database is not written, so that moving between rows refills the list without
    // reading it again.
    int LoadSameOriginCodeRows(const tv::grid::GridModel& detail, int row, tv::grid::GridModel& same);
    // After the rows `rows` of the bill grid `detail` were written, and nothing else since the
    // database's write mark `before`: the kept rows of other origin codes stay.
    void SameOriginRowsWritten(const tv::grid::GridModel& detail, const std::vector<int>& rows,
                               const tv::db::Connection::WriteMark& before);

private:
    bool TableExists(const QString& table);

    // The rows of one origin code of one part as read, in detail-code order, each row's code as
    // a number (NaN when it is none) and, once shown, the row's texts in the list's columns;
    // `stale` once one of them was written.
    struct OriginRows {
        QString part, oriCode;
        bool stale = false;
        std::vector<DetailRowValues> rows;
        std::vector<double> codes;
        DetailColumns columns;
        std::vector<DetailRowTexts> texts;
    };
    OriginRows& SameOriginRows(const QString& part, const QString& oriCode);

    const BillVariant& v_;
    Tdm_Main& dm_;
    std::vector<OriginRows> origins_;            // the latest first
    tv::db::Connection::WriteMark originsMark_;  // the database as the kept rows were read
};

}  // namespace tv::bill
