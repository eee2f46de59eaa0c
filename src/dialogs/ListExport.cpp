/*
 * Builds an Excel workbook from a list. AskPath picks the file and resets the writer with the four
 * list formats. ShowProgress and Step drive a progress window, and Save writes the file and closes
 * that window. WriteGridList fills a sheet from a grid model by column name. ExportGridList chains
 * these steps for a whole grid list, and since they share one writer and path, everything else
 * follows AskPath.
 */
#include "dialogs/ListExport.h"

#include "data/ErrorText.h"
#include "dialogs/ListDescription.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/grid/GridModel.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"

#include <QFileInfo>
#include <QProgressBar>

using tv::workbook::Border;
using tv::workbook::CellFormat;
using tv::workbook::HAlign;
using tv::workbook::VAlign;

namespace {

QString RunSaveDialog(QWidget* parent, const QString& proposedName) {
    return tv::shell::AskFile({.parent = parent,
                               .mode = tv::shell::FileMode::Save,
                               .filters = {kExcelFilter},
                               .fileName = proposedName,
                               .defaultSuffix = kExcelSuffix});
}

}  // namespace

// The formats take the numbers 1 to 4 in the order they are added, which must match kListHeading,
// kListText, kListNumber and kListCentred.
void AddListFormats(tv::workbook::Writer& writer) {
    CellFormat text;
    text.fontSize = 9;
    text.vAlign = VAlign::Center;
    text.SetBorders(Border::Thin);
    text.numberFormat = QLatin1String(tv::workbook::kGeneralZeroBlank);

    CellFormat heading = text;
    heading.bold = true;
    heading.hAlign = HAlign::Center;

    CellFormat number = text;
    number.hAlign = HAlign::Right;

    CellFormat centred = text;
    centred.hAlign = HAlign::Center;

    writer.AddFormat(heading);
    writer.AddFormat(text);
    writer.AddFormat(number);
    writer.AddFormat(centred);
}

ListExport::ListExport(QWidget* owner) : owner_(owner) {}

ListExport::~ListExport() = default;

bool ListExport::AskPath(const QString& proposedName) {
    QString path = RunSaveDialog(owner_, proposedName);
    if (path.isEmpty()) return false;
    // For example, "list" becomes "list.xlsx" and "list." becomes "list.xlsx" without a second
    // dot, while a name with any suffix, such as "list.csv", is kept as is.
    if (QFileInfo(path).suffix().isEmpty()) {
        if (!path.endsWith(QLatin1Char('.'))) path += QLatin1Char('.');
        path += kExcelSuffix;
    }
    path_ = path;
    // Clearing first lets the formats take the numbers 1 to 4 again when the same exporter asks a
    // second time.
    writer_.Clear();
    AddListFormats(writer_);
    return true;
}

void ListExport::ShowProgress(const QString& caption, const QString& message, int maximum) {
    progress_.reset();
    progress_ = std::make_unique<ProgressGuard>(owner_, caption);
    ResetProgress(message, maximum);
}

void ListExport::ResetProgress(const QString& message, int maximum) {
    // Both progress calls do nothing while no window is shown, so an export without ShowProgress
    // still runs.
    if (!progress_ || !progress_->Window()) return;
    Tfrm_Progress* window = progress_->Window();
    window->SetProgress(0);
    window->SetMaximum(maximum);
    window->SetMessage(message);
}

void ListExport::Step() {
    if (!progress_ || !progress_->Window()) return;
    progress_->Window()->StepIt();
    progress_->Pump();
}

Tfrm_Progress* ListExport::ProgressWindow() const { return progress_ ? progress_->Window() : nullptr; }

bool ListExport::Save() {
    error_.clear();
    const bool saved = writer_.Save(path_, &error_);
    if (!saved) {
        tv::shell::ShowError(tv::data::LeadAndCause(kExcelSaveFailed, error_), owner_);
    }
    // The progress window closes whether or not the save worked, and error_ keeps the failure text
    // for LastError.
    progress_.reset();
    return saved;
}

void WriteGridList(tv::workbook::Sheet& sheet, const tv::grid::GridModel& grid, const std::vector<ListColumn>& columns,
                   const std::function<void()>& step) {
    std::vector<int> index;
    index.reserve(columns.size());
    for (int c = 0; c < int(columns.size()); ++c) {
        const ListColumn& column = columns[size_t(c)];
        sheet.SetColumnWidth(c, c, column.exportWidth);
        sheet.WriteText(0, c, column.ExportHeader(), kListHeading);
        // Each column's index is looked up once. A negative index, for a name the grid lacks,
        // makes every cell of that column kUnreadableListCell.
        index.push_back(grid.columnIndex(column.name));
    }
    // Sheet row 0 holds the headings and grid rows start at 1, so grid row r lands on sheet row r.
    for (int row = 1; row < grid.rowCount(); ++row) {
        for (int c = 0; c < int(columns.size()); ++c) {
            const int col = index[size_t(c)];
            sheet.WriteText(row, c, col < 0 ? kUnreadableListCell : grid.cell(col, row),
                            columns[size_t(c)].exportFormat);
        }
        if (step) step();
    }
}

ListExportResult ExportGridList(QWidget* owner, const tv::grid::GridModel& grid, const ListDescription& list) {
    ListExport exporter(owner);
    if (!exporter.AskPath(list.proposedName)) return ListExportResult::Cancelled;
    exporter.ShowProgress(list.exportCaption, list.exportMessage, grid.rowCount());
    WriteGridList(exporter.Workbook().SheetAt(0), grid, list.columns, [&exporter] { exporter.Step(); });
    return exporter.Save() ? ListExportResult::Saved : ListExportResult::Failed;
}
