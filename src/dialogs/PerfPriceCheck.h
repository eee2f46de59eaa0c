#pragma once
// The performance-price check (rows with a performance-cost code priced more than three in a
// thousand below their standard price) and the main-materials export. The check runs on
// the open bid's ADOQry_Estimate, which the list Tfrm_SijJuk then reads.
#include "dialogs/ListExport.h"

#include <QString>
#include <functional>

class OpenBid;
class QWidget;

namespace tv::db {
class Query;
}

// The check statement. A price fails when it lies strictly below 0.997 × its standard price;
// both are compared as four-decimal fixed-point integers (price × 1000 < standard × 997), so
// a price exactly on the threshold never tips either way. A missing price or code never fails.
// The thresholds come as MSPRICE, LSPRICE, ESPRICE; rows ordered by part and detail code.
QString PerfPriceCheckSql();

// The main-materials statement: class "S" rows whose memo is :p_Memo, with BD_TSPRICE when
// `withPrice`, ordered by part and detail code.
QString MainMaterialsSql(bool withPrice);

enum class PerfCheckResult { QueryFailed, NoRows, RowsFound };

// The check of the open bid: runs the statement on its ADOQry_Estimate; when rows fail shows
// them in Tfrm_SijJuk owned by `owner`, modally. With `showMessages` a statement that cannot run
// and a check without failing rows are told in information boxes; silently otherwise. Without
// a bid the check counts as failed.
PerfCheckResult RunPerfPriceCheck(QWidget* owner, OpenBid* bid, bool showMessages);

// Texts of the check.
inline const QString kPerfCheckCannotRun =
    QStringLiteral("현재 공사는 실적단가 3/1000 초과 항목 조회를 할 수 없습니다.");
inline const QString kPerfCheckNoRows = QStringLiteral("실적단가 3/1000 초과 항목이 없습니다.");

// The file name the main-materials export proposes: bidName + "(주요자재및기타일반자재).xlsx",
// a "/" in the bid name (a folder separator here) replaced by "_".
QString MainMaterialsFileName(const QString& bidName);

// Writes one main-materials sheet from an open query of MainMaterialsSql: title in (0,0),
// headings in row 1, one row per record from row 2; the price column only `withPrice`.
// Calls `step` after each record when given.
void WriteMainMaterialsSheet(tv::workbook::Sheet& sheet, tv::db::Query& query, bool withPrice,
                             const std::function<void()>& step = {});

// The main-materials export of the open bid into one workbook of two sheets ("주요자재" rows
// with their price, then "일반자재" rows): save dialog proposing MainMaterialsFileName,
// progress owned by `owner`, save. A statement that cannot run is reported like a failed
// save, and nothing is written.
// The proposed name comes from the bid's BidName; without a bid nothing can be read.
ListExportResult ExportMainMaterials(QWidget* owner, OpenBid* bid);
