/*
 * Runs the bill part's Excel export and import around the data layer's row builders, adding file
 * dialogs, questions, progress windows and error boxes. Export asks for a name until it carries
 * the statement prefix, confirms any overwrite, then steps one progress gauge through ExportRows
 * and WriteDetailsToExcel. Import reads the picked workbook through a wb::Reader and builds
 * ImportRows. It then reads the details and prices them with ApplyImportedPrices, splitting one
 * gauge into four equal shares of the grid's row count. Both return Cancelled, Done or Failed, and
 * each shows its error only after its progress block has closed.
 */
#include "bill/BillExcelCommands.h"
#include "data/ErrorText.h"

#include "data/OpenBid.h"
#include "dialogs/PerfPriceCheck.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Messages.h"
#include "platform/workbook/Reader.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace tv::bill {

using tv::grid::GridModel;
using tv::shell::MessageRequest;
using tv::shell::MsgAnswer;
using tv::shell::MsgButtons;
using tv::shell::MsgKind;
namespace wb = tv::workbook;

namespace {

const QString kImportFailed = QStringLiteral("Excel file을 읽는 도중 에러가 발생했습니다.");

// Wraps AskFile for both directions: save picks Save mode, otherwise Open. Callers treat an empty
// returned path as cancellation.
QString RunDialog(QWidget* parent, const QString& proposedName, const QString& filter, const QString& suffix,
                  bool save) {
    // The export asks before overwriting itself.
    return tv::shell::AskFile({.parent = parent,
                               .mode = save ? tv::shell::FileMode::Save : tv::shell::FileMode::Open,
                               .filters = {filter},
                               .fileName = proposedName,
                               .defaultSuffix = suffix,
                               .confirmOverwrite = false});
}

// Builds a MessageRequest and returns the user's answer. It defaults to an empty title and a
// single Ok button.
MsgAnswer Box(QWidget* owner, MsgKind kind, const QString& text, const QString& title = {},
              MsgButtons buttons = MsgButtons::Ok) {
    MessageRequest request;
    request.kind = kind;
    request.text = text;
    request.title = title;
    request.buttons = buttons;
    request.parent = owner;
    return tv::shell::ShowMessage(request);
}

}  // namespace

ExcelCommandResult ExportPartToExcel(QWidget* owner, const BillVariant& v, GridModel& grid, const TBid_Info& bid,
                                     const QString& partName) {
    const QString word = StatementWord(bid.BidKind);
    QString path;
    // Repeats the save dialog until the chosen name has the statement prefix. Cancelling in any
    // round returns Cancelled.
    for (;;) {
        path = RunDialog(owner, ProposedExcelName(word, bid.BidName, partName), ExcelExportFilter(word), kExcelSuffix,
                         true);
        if (path.isEmpty()) return ExcelCommandResult::Cancelled;
        // The suffix is added before the prefix and existence checks, so both test the final name.
        // For example "x" becomes "x.xlsx", while "x.XLSX" is kept.
        if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
        if (HasStatementPrefix(word, path)) break;
        tv::shell::ShowError(ExcelNamePrefixError(word), owner);
    }
    // Only an existing file triggers the overwrite question. Any answer but Yes, or a file that
    // CheckWritable rejects, ends the export as Cancelled without writing.
    if (QFileInfo::exists(path)) {
        if (Box(owner, MsgKind::Question, QStringLiteral("같은 이름의 파일이 존재합니다.\r\n\r\n덮어쓰시겠습니까?"),
                QStringLiteral("Excel 파일 덮어쓰기"), MsgButtons::YesNo) != MsgAnswer::Yes)
            return ExcelCommandResult::Cancelled;
        if (!wb::CheckWritable(path)) {
            Box(owner, MsgKind::Warning,
                QStringLiteral(
                    "같은 이름의 파일이 실행 중입니다.\r\n\r\n엑셀을 종료하거나, 해당파일을 닫고 다시 시도하십시오."),
                QStringLiteral("쓰기방지오류"));
            return ExcelCommandResult::Cancelled;
        }
    }

    QString error;
    {
        // When the grid has rows below its fixed rows, the current row moves to the first of them
        // before the rows are read.
        if (grid.rowCount() > grid.fixedRows()) grid.setCurrentRow(grid.fixedRows());
        // The guard lives only inside this block, so its lifetime ends before any failure message
        // is shown.
        ProgressGuard progress(owner, word + QStringLiteral("내역 데이타 엑셀 내보내기."));
        progress->SetMessage(word + QStringLiteral("내역 데이타를 정리중입니다."));
        // The same step callback feeds both ExportRows and WriteDetailsToExcel, so the budget
        // allows two units per grid row; 50 rows give a maximum of 100.
        progress->SetMaximum(2 * grid.rowCount());
        const auto step = [&progress] {
            progress->StepIt();
            progress.Pump();
        };
        const ExcelRows rows = ExportRows(v, grid, step);
        progress->SetMessage(QStringLiteral("Excel포멧으로 변화하는 중."));
        error = WriteDetailsToExcel(path, v.excel.columnCount, rows, step);
    }
    // An empty error string is the only success signal. Otherwise the message joins the statement
    // word, the variant's failure medium and the writer's error.
    if (error.isEmpty()) return ExcelCommandResult::Done;
    tv::shell::ShowError(word + QStringLiteral("내역 Data를 ") + v.excel.exportFailureMedium +
                             QStringLiteral("로 내보내기 작업이 실패하였습니다.\r") + error,
                         owner);
    return ExcelCommandResult::Failed;
}

ExcelCommandResult ImportPartFromExcel(QWidget* owner, const BillVariant& v, OpenBid& open, GridModel& grid) {
    const TBid_Info& bid = open.info;
    // A default suffix is passed only when the variant names an open-dialog extension; otherwise
    // the dialog gets none.
    const QString path = RunDialog(owner, QStringLiteral("입찰내역_"), ExcelImportFilter(),
                                   v.excel.openDialogDefaultExt.isEmpty() ? QString() : kExcelSuffix, false);
    if (path.isEmpty()) return ExcelCommandResult::Cancelled;
    // An empty file is named as such, not taken for a workbook that Excel holds open.
    if (const QFileInfo file(path); file.isFile() && file.size() == 0) {
        Box(owner, MsgKind::Warning,
            QStringLiteral("\"%1\"은(는) 빈 파일입니다.\r\n\r\n내역을 저장한 엑셀 파일을 선택하십시오.")
                .arg(file.fileName()),
            QStringLiteral("실행오류"));
        return ExcelCommandResult::Failed;
    }

    // Split input holds only when InputType is exactly "1". The flag is passed to both
    // ReadDetailsFromExcel and ApplyImportedPrices.
    const bool split = bid.InputType == QLatin1String("1");
    QString error;
    {
        if (grid.rowCount() > grid.fixedRows()) grid.setCurrentRow(grid.fixedRows());
        // Held in an optional so it can be reset before the open-failure warning, while on success
        // it lasts to the end of the block.
        std::optional<ProgressGuard> progress;
        progress.emplace(owner, v.excel.importProgressCaption);
        // One rising gauge of four shares: the workbook read (a large one takes a while: its
        // share read moves the gauge meanwhile), its rows compared, the rows priced, the whole
        // bid recalculated.
        const int share = grid.rowCount();
        (*progress)->SetMessage(QStringLiteral("Excel 파일을 읽어들이는 중."));
        (*progress)->SetMaximum(4 * share);
        wb::Reader reader;
        // Maps the reader's percent onto the first share; with share 200, 50 percent sets the
        // gauge to 100. The qint64 product keeps percent times share from overflowing int.
        reader.SetProgress([&progress, share](int percent) {
            (*progress)->SetProgress(int(qint64(percent) * share / 100));
            progress->Pump();
        });
        QString readError;
        if (!reader.Open(path, &readError)) {
            progress.reset();
            Box(owner, MsgKind::Warning,
                QStringLiteral(
                    "같은 이름의 파일이 실행 중입니다.\r\n\r\n실행중인 엑셀을 종료하고 다시 시도하십시오.\r\n\r\n") +
                    readError,
                QStringLiteral("실행오류"));
            return ExcelCommandResult::Failed;
        }
        // Clears the callback once Open returns, so the reader keeps no call into the progress
        // lambda after opening.
        reader.SetProgress({});

        ProgressGuard& guard = *progress;
        guard->SetMessage(QStringLiteral("입찰내역 데이타를 정리중입니다."));
        // Pins the gauge to the end of the first share, however far the percent callbacks got.
        guard->SetProgress(share);
        const auto step = [&guard] {
            guard->StepIt();
            guard.Pump();
        };
        std::vector<ImportRow> rows = ImportRows(v, grid, bid.BidKind);
        guard->SetMessage(QStringLiteral("입찰내역 데이타 파일을 읽고 있습니다."));
        step();
        guard->SetMessage(QStringLiteral("Excel 파일을 읽어들이는 중."));
        error = ReadDetailsFromExcel(reader, rows, split, step);
        if (!error.isEmpty()) {
            // A read failure skips pricing entirely and is shown with the general import-failure
            // line in front.
            error = kImportFailed + u'\r' + error;
        } else {
            guard->SetMessage(QStringLiteral("입찰내역 데이타를 정리중입니다."));
            // Set once: setting the message repaints the window, also with the same text.
            const QString pricing = QStringLiteral("입찰내역 데이타를 읽어들이고 있습니다.");
            // Changes the message only on the first pricing step; later steps just advance the
            // gauge.
            const auto priceStep = [&guard, &step, &pricing] {
                if (guard->Message() != pricing) guard->SetMessage(pricing);
                step();
            };
            qint64 recalcRows = 0, recalcDone = 0;
            // Called before the whole-bid recalculation. It records how many rows will be
            // recalculated and jumps the gauge to the start of the fourth share.
            const auto beforeRecalc = [&guard, &open, &recalcRows, share] {
                recalcRows = open.dm.RecalcRowCount();
                guard->SetProgress(3 * share);
                guard->SetMessage(QStringLiteral("자동 계산 수행중."));
                guard.Pump();
            };
            // Each recalculated row moves the gauge within the last share. With share 100 and 40
            // rows, the tenth call gives 300 + 10*100/40 = 325. std::min stops extra calls from
            // passing 400, and std::max keeps zero rows from dividing by zero.
            const RecalcReport recalc = WindowRecalcReport(owner, [&guard, &recalcRows, &recalcDone, share] {
                ++recalcDone;
                guard->SetProgress(3 * share +
                                   int(std::min(recalcDone, recalcRows) * share / std::max<qint64>(recalcRows, 1)));
                guard.Pump();
            });
            // Only std::exception is caught here; its text becomes the error shown after the
            // progress block.
            try {
                ApplyImportedPrices(v, open.dm, grid, rows, bid.BidKind, split, priceStep, beforeRecalc, recalc);
            } catch (const std::exception& e) {
                error = tv::data::ErrorText(e);
            }
        }
    }
    if (!error.isEmpty()) {
        tv::shell::ShowError(error, owner);
        return ExcelCommandResult::Failed;
    }
    // The performance-price check runs only after a successful import and only when the variant
    // asks for it.
    if (v.excel.checkPerfPriceAfterImport) RunPerfPriceCheck(owner, &open, false);
    return ExcelCommandResult::Done;
}

}  // namespace tv::bill
