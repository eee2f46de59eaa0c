/*
 * Builds the SQL text for the performance-price check and the main-materials export, and runs both
 * on the open bid's ADOQry_Estimate. The check statement is assembled from Fixed, BelowThreshold
 * and Threshold. RunPerfPriceCheck closes, re-sets and opens that query, then hands the still-open
 * query to Tfrm_SijJuk. The export asks for a path first and runs MainMaterialsSql twice, with a
 * different memo each time, on the same query. It writes one sheet per run through
 * WriteMainMaterialsSheet and saves only after both sheets are written.
 */
#include "dialogs/PerfPriceCheck.h"

#include "data/BillRow.h"
#include "data/ErrorText.h"
#include "data/OpenBid.h"
#include "data/RuleError.h"
#include "dialogs/u_frm_SijJuk.h"
#include "platform/db/DbError.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"

#include <memory>

namespace {

// A price as a four-decimal fixed-point integer, as the currency type keeps it.
QString Fixed(const char* column) {
    // Rounding before the cast sends a stored price such as 12.34 straight to 123400, even when
    // the stored double sits a hair below it; a bare cast would truncate that to 123399.
    return QStringLiteral("CAST(ROUND(A.%1 * 10000) AS INTEGER)").arg(QLatin1String(column));
}

// price < standard × 0.997, exactly: price × 1000 < standard × 997 on fixed-point integers.
QString BelowThreshold(const char* price, const char* standard) {
    // Worked case, standard 1000 and price 997: 9970000 × 1000 equals 10000000 × 997, so the row
    // is not flagged. A price of 996.9999 gives 9969999000 against 9970000000 and is flagged. Both
    // sides are integers, so no rounding enters the comparison.
    return QStringLiteral("%1 * 1000 < %2 * 997").arg(Fixed(price), Fixed(standard));
}

// standard × 0.997 as the nearest double to its exact value.
QString Threshold(const char* standard, const char* alias) {
    // The fixed value is the price × 10^4; × 997 / 1000 gives the threshold, hence / 10^7. The .0
    // makes the division real instead of integer, e.g. standard 1000 → 10000000 × 997 / 10000000.0
    // = 997.0.
    return QStringLiteral("%1 * 997 / 10000000.0 AS %2").arg(Fixed(standard), QLatin1String(alias));
}

// The values bound to :p_Memo: the first sheet lists kMainMaterials rows, the second
// kGeneralMaterials rows.
const QString kMainMaterials = QStringLiteral("주요자재");
const QString kGeneralMaterials = QStringLiteral("일반자재");

}  // namespace

// %1–%3 append the three threshold columns after the prices. %4–%6 keep a row when any one of its
// three prices is under its threshold. Rows with an empty BD_ACODE never appear.
QString PerfPriceCheckSql() {
    return QStringLiteral(
               "SELECT B.BP_NAME, A.BD_DETAILCD, A.BD_ACODE, A.BD_NAME, A.BD_SIZE, A.BD_UNIT, A.BD_QTY, "
               "A.BD_MPRICE, A.BD_LPRICE, A.BD_EPRICE, %1, %2, %3 "
               "FROM Bid_Detail A, Bid_Part B "
               "WHERE B.BP_CD = A.BP_CD AND A.BD_ACODE <> '' AND (%4 OR %5 OR %6) "
               "ORDER BY B.BP_CD, A.BD_DETAILCD")
        .arg(Threshold("BD_MSPRICE", "MSPRICE"), Threshold("BD_LSPRICE", "LSPRICE"), Threshold("BD_ESPRICE", "ESPRICE"),
             BelowThreshold("BD_MPRICE", "BD_MSPRICE"), BelowThreshold("BD_LPRICE", "BD_LSPRICE"),
             BelowThreshold("BD_EPRICE", "BD_ESPRICE"));
}

// %2 is spliced in as SQL text, not bound, so kItemClassSql must already be a valid literal.
QString MainMaterialsSql(bool withPrice) {
    return QStringLiteral(
               "SELECT B.BP_NAME, A.BD_DETAILCD, A.BD_NAME, A.BD_SIZE, A.BD_UNIT, A.BD_QTY%1 "
               "FROM Bid_Detail A, Bid_Part B "
               "WHERE B.BP_CD = A.BP_CD AND A.BD_CLASS = %2 AND A.BD_MEMO = :p_Memo "
               "ORDER BY B.BP_CD, A.BD_DETAILCD")
        .arg(withPrice ? QStringLiteral(", A.BD_TSPRICE") : QString(), tv::data::kItemClassSql);
}

// `opened` stays false both without a bid and when any DbError is thrown while closing, setting or
// opening the query. Both cases end in QueryFailed.
PerfCheckResult RunPerfPriceCheck(QWidget* owner, OpenBid* bid, bool showMessages) {
    bool opened = false;
    if (bid) {
        tv::db::Query& q = bid->dm.ADOQry_Estimate;
        try {
            q.Close();
            q.SetSQL(PerfPriceCheckSql());
            q.Open();
            opened = true;
        } catch (const tv::db::DbError&) {
        }
    }
    if (!opened) {
        if (showMessages) tv::shell::ShowInfo(kPerfCheckCannotRun, owner);
        return PerfCheckResult::QueryFailed;
    }
    // Tfrm_SijJuk reads the same query, so the query is left open while the list runs. The
    // unique_ptr frees the list once RunModal returns.
    if (bid->dm.ADOQry_Estimate.RecordCount() > 0) {
        auto list = std::make_unique<Tfrm_SijJuk>(owner, *bid);
        tv::shell::RunModal(*list);
        return PerfCheckResult::RowsFound;
    }
    if (showMessages) tv::shell::ShowInfo(kPerfCheckNoRows, owner);
    return PerfCheckResult::NoRows;
}

// Example: "A/B" becomes "A_B(주요자재및기타일반자재).xlsx". NUL characters are removed as well.
QString MainMaterialsFileName(const QString& bidName) {
    QString name = bidName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.remove(QChar(0));
    return name + QStringLiteral("(주요자재및기타일반자재).xlsx");
}

void WriteMainMaterialsSheet(tv::workbook::Sheet& sheet, tv::db::Query& query, bool withPrice,
                             const std::function<void()>& step) {
    // The seven widths and headings match the seven data columns; without a price only the first
    // six are used.
    static const int kWidths[] = {3072, 3072, 8960, 6400, 2048, 2048, 3072};
    static const char* const kHeadings[] = {"부분명칭", "상세코드", "품명", "규격", "단위", "수량", "단가"};
    const int columns = withPrice ? 7 : 6;
    for (int c = 0; c < columns; ++c) {
        sheet.SetColumnWidth(c, c, kWidths[c]);
        sheet.WriteText(1, c, QString::fromUtf8(kHeadings[c]), kListHeading);
    }
    sheet.WriteText(0, 0, withPrice ? QStringLiteral("※ 주요자재") : QStringLiteral("※ 기타 일반자재"), kListHeading);
    query.First();
    // Data starts in row 2, under the title (row 0) and the headings (row 1). The row index and
    // the query advance together in the loop step.
    for (int row = 2; !query.Eof(); ++row, query.Next()) {
        sheet.WriteText(row, 0, query.FieldByName(QStringLiteral("BP_NAME")).AsString(), kListCentred);
        sheet.WriteText(row, 1, query.FieldByName(QStringLiteral("BD_DETAILCD")).AsString(), kListCentred);
        sheet.WriteText(row, 2, query.FieldByName(QStringLiteral("BD_NAME")).AsString(), kListText);
        sheet.WriteText(row, 3, query.FieldByName(QStringLiteral("BD_SIZE")).AsString(), kListText);
        sheet.WriteText(row, 4, query.FieldByName(QStringLiteral("BD_UNIT")).AsString(), kListText);
        sheet.WriteNumber(row, 5, query.FieldByName(QStringLiteral("BD_QTY")).AsFloat(), kListNumber);
        if (withPrice)
            sheet.WriteNumber(row, 6, query.FieldByName(QStringLiteral("BD_TSPRICE")).AsCurrency(), kListNumber);
        // One call per record, so the progress count set from RecordCount reaches its end on the
        // last row.
        if (step) step();
    }
}

ListExportResult ExportMainMaterials(QWidget* owner, OpenBid* bid) {
    ListExport exporter(owner);
    // The path is asked before the bid is checked; Cancel returns before the query is touched.
    if (!exporter.AskPath(MainMaterialsFileName(bid ? bid->info.BidName : QString())))
        return ListExportResult::Cancelled;
    try {
        // Without a bid the export ends here, before any query runs.
        if (!bid) throw tv::data::RuleError("입찰 파일이 열려 있지 않습니다.");
        tv::db::Query& q = bid->dm.ADOQry_Estimate;
        q.Close();
        q.SetSQL(MainMaterialsSql(true));
        q.SetParam(QStringLiteral("p_Memo"), kMainMaterials);
        q.Open();
        exporter.ShowProgress(QStringLiteral("주요자재, 기타 일반자재 -> Excel 파일"),
                              QStringLiteral("주요자재를 엑셀파일(Excel file)로 저장하는 중 입니다."), q.RecordCount());
        WriteMainMaterialsSheet(exporter.Workbook().SheetAt(0), q, true, [&exporter] { exporter.Step(); });

        // The second sheet is added before its query runs, so a failure there still leaves the
        // first sheet unsaved, because Save comes after the try.
        tv::workbook::Sheet& second = exporter.Workbook().AddSheet();
        q.Close();
        q.SetSQL(MainMaterialsSql(false));
        q.SetParam(QStringLiteral("p_Memo"), kGeneralMaterials);
        q.Open();
        // The progress restarts with the record count of the second statement.
        exporter.ResetProgress(QStringLiteral("기타 일반자재를 엑셀파일(Excel file)로 저장하는 중 입니다."),
                               q.RecordCount());
        WriteMainMaterialsSheet(second, q, false, [&exporter] { exporter.Step(); });
    } catch (const std::exception& e) {
        // Returning here skips Save, so nothing is written to the chosen path.
        tv::shell::ShowError(tv::data::FailureText(e, kExcelSaveFailed), owner);
        return ListExportResult::Failed;
    }
    // Save's result alone decides between Saved and Failed.
    return exporter.Save() ? ListExportResult::Saved : ListExportResult::Failed;
}
