#pragma once
// Saving a list as an Excel workbook: the save dialog, the four cell formats of list sheets,
// the progress window and the save with its error box.
//
//   ListExport ex(this);
//   if (!ex.AskPath()) return;                         // cancelled: nothing written, no progress
//   ex.ShowProgress(caption, message, rows);
//   tv::workbook::Sheet& sheet = ex.Workbook().SheetAt(0);
//   sheet.SetColumnWidth(0, 0, 2560);
//   sheet.WriteText(0, 0, "구분", kListHeading);
//   for (...) { sheet.WriteText(row, 0, text, kListCentred); ex.Step(); }
//   ex.Save();                                         // error box on failure, progress closed
//
// A list shown in a grid and written cell by cell as text: ExportGridList(owner, grid, list),
// with the list's ListDescription (dialogs/ListDescription.h).
#include "platform/workbook/Writer.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class ProgressGuard;
class Tfrm_Progress;
struct ListColumn;
struct ListDescription;

namespace tv::grid {
class GridModel;
}

// The cell formats of list sheets, by the numbers the workbook gives them. All four are
// 9-point, thin borders on all sides, vertically centred, number format kGeneralZeroBlank.
inline constexpr int kListHeading = 1;  // bold, centred
inline constexpr int kListText = 2;
inline constexpr int kListNumber = 3;  // right-aligned
inline constexpr int kListCentred = 4;

// The save dialog's filter and default extension.
inline const QString kExcelFilter = QStringLiteral("모든 Microsoft Office Excel 파일(*.xlsx)");
inline const QString kExcelSuffix = QStringLiteral("xlsx");

// The first part of the error box of a failed save; the failure's own text follows.
inline const QString kExcelSaveFailed = QStringLiteral("저장도중 오류가 발생하였습니다.");

// What a list cell that cannot be read (a column the grid lacks) is written as.
inline const QString kUnreadableListCell = QStringLiteral("Error~!");

// Adds the four list formats to a cleared workbook (they take the numbers 1 to 4).
void AddListFormats(tv::workbook::Writer& writer);

class ListExport {
public:
    // owner: the exporting window; it owns the save dialog, the progress window and the box.
    explicit ListExport(QWidget* owner);
    ~ListExport();  // closes the progress window when still shown
    ListExport(const ListExport&) = delete;
    ListExport& operator=(const ListExport&) = delete;

    // Runs the save dialog (proposing `proposedName` when given) and, unless it is cancelled,
    // clears the workbook and adds the list formats. The extension .xlsx is added to a name
    // without one. Answers false when cancelled.
    bool AskPath(const QString& proposedName = {});
    const QString& Path() const { return path_; }

    tv::workbook::Writer& Workbook() { return writer_; }

    // Shows the progress window, owned by the exporting window.
    void ShowProgress(const QString& caption, const QString& message, int maximum);
    // Next step of the work: a new message and gauge maximum, the gauge back at 0.
    void ResetProgress(const QString& message, int maximum);
    // Adds 1 to the gauge and lets the event loop run now and then.
    void Step();
    // The progress window while it is shown, else nullptr.
    Tfrm_Progress* ProgressWindow() const;

    // Writes the workbook to Path(). A failure shows the error box titled with the program's
    // title: kExcelSaveFailed and the failure's text (tv::data::LeadAndCause). The progress window
    // is closed in both cases. Answers whether the file was written.
    bool Save();
    QString LastError() const { return error_; }

private:
    QWidget* owner_;
    QString path_;
    QString error_;
    tv::workbook::Writer writer_;
    std::unique_ptr<ProgressGuard> progress_;
};

enum class ListExportResult { Cancelled, Saved, Failed };

// Writes the columns' export widths and headings to row 0 of `sheet` and the grid's rows 1 to
// the last below them, every cell as the text the grid shows in the column of that name; calls
// `step` after each row when given.
void WriteGridList(tv::workbook::Sheet& sheet, const tv::grid::GridModel& grid, const std::vector<ListColumn>& columns,
                   const std::function<void()>& step = {});

// The whole export of a grid list to the first sheet of a new workbook: save dialog (proposing
// the list's proposedName), progress (the list's export caption and message, gauge maximum
// the grid's row count), column widths, headings, rows, save.
ListExportResult ExportGridList(QWidget* owner, const tv::grid::GridModel& grid, const ListDescription& list);
