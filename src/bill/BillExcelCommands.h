#pragma once
// The bill windows' Excel commands: the dialogs, questions, progress windows and messages
// around the exchange of data/bill/BillExcel.h.
#include "data/bill/BillExcel.h"
#include "dialogs/ListExport.h"

class OpenBid;
class QWidget;
class TBid_Info;

namespace tv::bill {

enum class ExcelCommandResult { Cancelled, Done, Failed };

// "Excel 내보내기": the part in `grid` (the part page's bill grid) to a workbook the user names.
ExcelCommandResult ExportPartToExcel(QWidget* owner, const BillVariant& variant, tv::grid::GridModel& grid,
                                     const TBid_Info& bid, const QString& partName);

// "Excel 읽어오기": unit prices for the part in `grid` from a workbook the user picks.
ExcelCommandResult ImportPartFromExcel(QWidget* owner, const BillVariant& variant, OpenBid& bid,
                                       tv::grid::GridModel& grid);

}  // namespace tv::bill
