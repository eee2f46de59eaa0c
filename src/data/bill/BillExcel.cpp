/*
 * Exchanges a bill grid with an Excel workbook. ExportRows turns each data row into up to 18
 * texts, cut to the variant's column count, and WriteDetailsToExcel writes them as text or numbers
 * under a header row using the registered cell formats. Import runs in three calls. ImportRows
 * snapshots what each grid row must match, and ReadDetailsFromExcel checks every sheet row against
 * it and reads the prices into a copy that replaces the snapshot only when all rows pass.
 * ApplyImportedPrices then writes prices and costs through a CellJournal inside a savepoint
 * transaction, saves each row and recalculates everything, restoring the grid on any failure.
 */
#include "data/bill/BillExcel.h"

#include "data/BidInfo.h"
#include "data/BillRow.h"
#include "data/ErrorText.h"
#include "data/RowChecks.h"
#include "data/bill/BillEntry.h"
#include "data/bill/BillRollUp.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/workbook/Reader.h"
#include "platform/workbook/Writer.h"

#include <QFileInfo>

#include <array>

namespace tv::bill {

using tv::grid::GridModel;
namespace wb = tv::workbook;
using tv::data::IsGroupClass;
using tv::data::IsItemClass;
using tv::data::IsKindIn;
using tv::data::RowKind;

namespace {

// These are the refusal texts. kGridProblem is for an unusable grid or row snapshot, kSaveProblem
// for a failed write, and kReadProblem leads a failed read.
const QString kGridProblem = QStringLiteral("입찰내역을 나타내는 그리드에 문제가 있습니다.");
const QString kSaveProblem = QStringLiteral(" Excel 저장중 문제가 발생하였습니다.(E-SL02)");
const QString kReadProblem = QStringLiteral("내역 데이타를 Text로 저장중 문제가 발생하였습니다.(E-SL02)");

// The header text of each of the 18 sheet columns, by column index. PriceCellName also takes a
// price column's name from here, so this order must match the order ExportRows builds and
// ReadDetailsFromExcel reads.
const QString kHeaders[18] = {
    QStringLiteral("공종코드"),   QStringLiteral("순번"),           QStringLiteral("명칭"),
    QStringLiteral("규격"),       QStringLiteral("단위"),           QStringLiteral("수량"),
    QStringLiteral("재료비단가"), QStringLiteral("노무비단가"),     QStringLiteral("경비단가"),
    QStringLiteral("합단가"),     QStringLiteral("재료비"),         QStringLiteral("노무비"),
    QStringLiteral("경비"),       QStringLiteral("합 계"),          QStringLiteral("비고"),
    QStringLiteral("심사공종"),   QStringLiteral("실적공사비코드"), QStringLiteral("원설계코드")};

// The stored-value columns: M L E T unit prices, M L E T costs.
const QString* const kStoredPrices = tv::data::AmountColumnNames().data();
// A pointer into the same array, which relies on AmountColumnNames answering the four prices
// followed by the four costs.
const QString* const kStoredCosts = kStoredPrices + 4;
// Index k matches kStoredPrices[k]. ApplyImportedPrices uses these names for NormalizeEntry's
// column test and for the shown cells.
const QString kShownPrices[4] = {QStringLiteral("qz_MPrice"), QStringLiteral("qz_LPrice"), QStringLiteral("qz_EPrice"),
                                 QStringLiteral("qz_TPrice")};
const QString kShownCosts[4] = {QStringLiteral("qz_MCost"), QStringLiteral("qz_LCost"), QStringLiteral("qz_ECost"),
                                QStringLiteral("qz_TCost")};

// Cell formats of the exchange workbook, by the numbers SetExcelCellFormats gives them.
enum : int { kHeader = 1, kCentred = 2, kText = 3, kQuantity = 4, kPrice = 5, kAmount = 6 };

QString Cell(const GridModel& grid, const QString& column, int row) { return grid.cell(column, row); }

bool IsItem(const GridModel& grid, int row) { return IsItemClass(Cell(grid, QStringLiteral("BD_Class"), row)); }

// The progress callbacks are optional, and an empty function is skipped.
void Step(const std::function<void()>& step) {
    if (step) step();
}

// "G5 셀(재료비단가)" for sheet row n, column col.
QString PriceCellName(int n, int col) {
    // The cell name comes from Reader::CellName. The header text in brackets is taken from
    // kHeaders, so `col` must be 0..17.
    return wb::Reader::CellName(n, col) + QStringLiteral(" 셀(") + kHeaders[col] + u')';
}

// A price cell of a row the import prices: empty (0) or a number within the range of amounts.
// Answers the refusal that names the cell, empty when `value` took the price.
QString ReadPrice(const wb::Reader& reader, int n, int col, long double* value) {
    *value = 0;
    // An empty cell or a blank text means 0. A number is taken when it lies in the amount range.
    // Any other type, and any non-blank text, is refused as not a number, including a text cell
    // that holds digits.
    switch (reader.Type(n, col)) {
        case wb::CellType::Empty:
            return {};
        case wb::CellType::Number:
            *value = reader.Number(n, col);
            // An out-of-range number is left in *value, but the refusal is answered, so the caller
            // stops at this row.
            if (InAmountRange(*value)) return {};
            return PriceCellName(n, col) + QStringLiteral("의 단가가 너무 큽니다: ") + reader.Text(n, col) + u'\r' +
                   AmountRangeText();
        case wb::CellType::Text:
            if (reader.Text(n, col).trimmed().isEmpty()) return {};
            break;
        default:
            break;
    }
    return PriceCellName(n, col) + QStringLiteral("의 값이 숫자가 아닙니다: \"") +
           QuotedText(reader.Text(n, col).trimmed()) + QStringLiteral("\"\r단가는 숫자로 입력하십시오.");
}

// The amounts a priced row's prices make with its quantity (ItemCosts), each within the range of
// amounts; the refusal names the price cells of the amount that is not.
QString CheckRowAmounts(int n, long double qty, const std::array<long double, 4>& prices, bool splitEntry) {
    // Each cost must be in range, and the total (k = 3) also needs the total price in range. A
    // split row's total refusal names the three split price cells G to I, because its total price
    // is their sum. Otherwise the refusal names column 6 + k, for example k = 1 gives column 7.
    const std::array<long double, 4> costs = tv::data::ItemCosts(qty, prices, splitEntry);
    for (int k = 0; k < 4; ++k) {
        if (InAmountRange(costs[size_t(k)]) && (k < 3 || InAmountRange(prices[3]))) continue;
        const QString cells = k < 3 || !splitEntry ? PriceCellName(n, 6 + k)
                                                   : wb::Reader::CellName(n, 6) + u':' + wb::Reader::CellName(n, 8) +
                                                         QStringLiteral(" 셀(재료비단가, 노무비단가, 경비단가)");
        static const char16_t* const kAmounts[] = {u"재료비", u"노무비", u"경비", u"합계"};
        return cells + QStringLiteral("의 단가로 계산한 ") + QString::fromUtf16(kAmounts[k]) +
               QStringLiteral(" 금액이 너무 큽니다.\r") + AmountRangeText();
    }
    return {};
}

}  // namespace

// ---- names ------------------------------------------------------------------------------------

QString StatementWord(const QString& bidKind) {
    return IsContractStatement(bidKind) ? QStringLiteral("계약") : QStringLiteral("입찰");
}

QString ExcelExportFilter(const QString& word) {
    return word + QStringLiteral("내역 Excel 파일 (") + word + QStringLiteral("내역_*.xlsx)");
}

QString ExcelImportFilter() { return QStringLiteral("입찰내역 Excel 파일 (입찰내역_*.xlsx 입찰내역_*.xls)"); }

QString ProposedExcelName(const QString& word, const QString& bidName, const QString& partName) {
    return word + QStringLiteral("내역_") + bidName + u'(' + partName + QStringLiteral(")_");
}

// Only the file name is tested, so a directory whose name carries the prefix does not count.
bool HasStatementPrefix(const QString& word, const QString& path) {
    return QFileInfo(path).fileName().startsWith(word + QStringLiteral("내역_"));
}

QString ExcelNamePrefixError(const QString& word) {
    return tv::data::ErrorLead() + word + QStringLiteral("내역 파일 이름은  \"") + word +
           QStringLiteral("내역_\" 으로 시작되어야합니다.\r") + word +
           QStringLiteral("내역 파일 이름을 다시넣어주십시요.");
}

// ---- rows -------------------------------------------------------------------------------------

QString LockedRowNote(const BillVariant& v, const GridModel& grid, int row) {
    // A group row comes first, then the variant's performance-cost-code note when it has one, then
    // the kind read as a trimmed integer (" 4 " gives 4). A kind that is not numeric, or is not 1,
    // 2, 3, 4 or 7, adds no prefix.
    if (IsGroupClass(Cell(grid, QStringLiteral("BD_Class"), row))) return QStringLiteral("공종(입력불가) - ");
    if (!v.excel.acodeNote.isEmpty() && !Cell(grid, QStringLiteral("BD_Acode"), row).trimmed().isEmpty())
        return v.excel.acodeNote;
    bool ok = false;
    const int kind = Cell(grid, QStringLiteral("BD_Kind"), row).trimmed().toInt(&ok);
    if (!ok) return {};
    switch (kind) {
        case 1:
            return QStringLiteral("무대내역(입력불가) - ");
        case 2:
            return QStringLiteral("관급자재내역(입력불가) - ");
        case 3:
            return QStringLiteral("관급자재공종(입력불가) - ");
        case 4:
            return QStringLiteral("PS공종(입력불가) - ");
        case 7:
            return QStringLiteral("PS내역(입력불가) - ");
        default:
            return {};
    }
}

// The quantity must be exactly "1" (so "1.0" fails) and the unit must be exactly the lump-sum word
// in the variant's unit column. Export and import both blank the unit and quantity of such rows,
// so the comparison on import sees empty texts on both sides.
bool IsLumpSumGroupRow(const BillVariant& v, const GridModel& grid, int row) {
    return IsGroupClass(Cell(grid, QStringLiteral("BD_Class"), row)) &&
           Cell(grid, QStringLiteral("BD_Qty"), row) == QLatin1String("1") &&
           Cell(grid, v.excel.unitColumn, row) == QStringLiteral("식");
}

// A row that is not an item writes "0" in all eight amount cells. The exception is a locked-kind
// row where the variant exports its prices.
bool ExportsRowPrices(const BillVariant& v, const GridModel& grid, int row) {
    if (IsItem(grid, row)) return true;
    // Every item row carries its prices, so that a workbook loaded back unedited keeps them.
    return v.excel.priceRows == ExportedPriceRows::LockedKindRows &&
           IsLockedKind(Cell(grid, QStringLiteral("BD_Kind"), row));
}

// Only item rows of the work, excluded or provided kinds take imported prices, and only when
// RowTakesInput also lets them take typed prices.
bool ImportsRowPrices(const BillVariant& v, const GridModel& grid, int row, const QString& bidKind) {
    if (!IsItem(grid, row)) return false;
    const QString kind = Cell(grid, QStringLiteral("BD_Kind"), row);
    if (!IsKindIn(kind, {RowKind::Work, RowKind::Excluded, RowKind::Provided})) return false;
    return RowTakesInput(v, grid, row, bidKind);
}

// ---- export -----------------------------------------------------------------------------------

ExcelRows ExportRows(const BillVariant& v, const GridModel& grid, const std::function<void()>& step) {
    ExcelRows rows;
    const int columns = v.excel.columnCount;
    for (int r = grid.fixedRows(); r < grid.rowCount(); ++r) {
        QStringList c;
        c.reserve(18);
        // The first cell is always "_". WriteDetailsToExcel writes it as text and
        // ReadDetailsFromExcel never reads column 0.
        c << QStringLiteral("_") << Cell(grid, QStringLiteral("BD_DetailCd"), r)
          << Cell(grid, QStringLiteral("BD_Name"), r).trimmed() << Cell(grid, QStringLiteral("BD_Size"), r).trimmed();
        if (IsLumpSumGroupRow(v, grid, r))
            c << QString() << QString();
        else
            c << Cell(grid, v.excel.unitColumn, r).trimmed() << Cell(grid, QStringLiteral("BD_Qty"), r);
        const bool priced = ExportsRowPrices(v, grid, r);
        for (const QString* names : {kStoredPrices, kStoredCosts})
            for (int k = 0; k < 4; ++k) c << (priced ? Cell(grid, names[k], r) : QStringLiteral("0"));
        c << LockedRowNote(v, grid, r) + Cell(grid, QStringLiteral("BD_Memo"), r);
        c << Cell(grid, QStringLiteral("qz_EstimateGJ"), r) << Cell(grid, QStringLiteral("BD_Acode"), r)
          << Cell(grid, QStringLiteral("BD_OriCode"), r);
        // The row is cut to the variant's column count. With 15 columns the work type, the
        // performance-cost code and the origin code (indices 15 to 17) are dropped.
        rows.push_back(c.mid(0, columns));
        Step(step);
    }
    return rows;
}

void SetExcelCellFormats(wb::Writer& writer) {
    wb::CellFormat base;
    base.fontName = QStringLiteral("Arial");
    base.fontSize = 9;
    base.SetBorders(wb::Border::Thin);
    base.vAlign = wb::VAlign::Center;
    base.numberFormat = QLatin1String(wb::kGeneralZeroBlank);

    wb::CellFormat header = base;
    header.bold = true;
    header.fillColour = wb::kGrey25;
    header.hAlign = wb::HAlign::Center;
    wb::CellFormat centred = base;
    centred.hAlign = wb::HAlign::Center;
    wb::CellFormat quantity = base;
    quantity.numberFormat = QStringLiteral("#,###.######;-#,###.######;\"\";@");
    wb::CellFormat price = base;
    price.numberFormat = QStringLiteral("#,###.######;-#,###.#;\"\";@");
    wb::CellFormat amount = base;
    amount.numberFormat = QStringLiteral("#,###;-#,###;\"\";@");

    // AddFormat is called in the order the kHeader to kAmount numbers assume. Reordering this list
    // changes which format each number picks.
    for (const wb::CellFormat* f : {&header, &centred, &base, &quantity, &price, &amount}) writer.AddFormat(*f);
}

QString WriteDetailsToExcel(const QString& path, int columnCount, const ExcelRows& rows,
                            const std::function<void()>& step) {
    const auto blank = [](const QStringList& row) {
        for (const QString& cell : row)
            if (!cell.trimmed().isEmpty()) return false;
        return true;
    };
    // The export refuses no rows, a first row with only blank cells, and column counts outside 15
    // to 18. The fixed widths and writes below assume at least 15 columns, and kHeaders has only
    // 18.
    if (rows.empty() || blank(rows.front())) return kGridProblem;
    if (columnCount < 15 || columnCount > 18) return kGridProblem;
    try {
        wb::Writer writer;
        SetExcelCellFormats(writer);
        wb::Sheet& sheet = writer.SheetAt(0);
        sheet.SetColumnWidth(0, 1, 2048);
        sheet.SetColumnWidth(2, 2, 7168);
        sheet.SetColumnWidth(3, 3, 5120);
        sheet.SetColumnWidth(4, 4, 1536);
        sheet.SetColumnWidth(5, 5, 2048);
        sheet.SetColumnWidth(6, 13, 3584);
        sheet.SetColumnWidth(14, 14, 4608);
        if (columnCount >= 16) sheet.SetColumnWidth(15, 15, 2560);
        if (columnCount >= 17) sheet.SetColumnWidth(16, columnCount - 1, 3584);
        sheet.SetRowHeight(0, 17);
        for (int c = 0; c < columnCount; ++c) sheet.WriteText(0, c, kHeaders[c], kHeader);

        // Sheet row 0 holds the headers, so snapshot row i is written to sheet row i + 1.
        // ReadDetailsFromExcel reads it back with the same offset.
        int n = 1;
        for (const QStringList& row : rows) {
            // A row shorter than the column count gets empty text, and its numeric cells get
            // ToFloat of an empty text.
            const auto text = [&](int c) { return c < row.size() ? row.at(c) : QString(); };
            for (int c = 0; c <= 4; ++c) sheet.WriteText(n, c, text(c), kText);
            // The quantity, the prices and the amounts are written as double numbers, so the
            // reader sees numbers rather than texts.
            sheet.WriteNumber(n, 5, double(ToFloat(text(5))), kQuantity);
            for (int c = 6; c <= 9; ++c) sheet.WriteNumber(n, c, double(ToFloat(text(c))), kPrice);
            for (int c = 10; c <= 13; ++c) sheet.WriteNumber(n, c, double(ToFloat(text(c))), kAmount);
            sheet.WriteText(n, 14, text(14), kText);
            for (int c = 15; c < columnCount; ++c) sheet.WriteText(n, c, text(c), kCentred);
            ++n;
            Step(step);
        }
        QString error;
        // A failed Save answers the save message together with the writer's own error text. An
        // exception answers the save message alone.
        if (!writer.Save(path, &error)) return kSaveProblem + u'\r' + error;
    } catch (const std::exception&) {
        return kSaveProblem;
    }
    return {};
}

// ---- import -----------------------------------------------------------------------------------

std::vector<ImportRow> ImportRows(const BillVariant& v, const GridModel& grid, const QString& bidKind) {
    std::vector<ImportRow> rows;
    rows.reserve(size_t(std::max(0, grid.rowCount() - grid.fixedRows())));
    for (int r = grid.fixedRows(); r < grid.rowCount(); ++r) {
        ImportRow row;
        row.priced = ImportsRowPrices(v, grid, r, bidKind);
        row.detailCode = Cell(grid, QStringLiteral("BD_DetailCd"), r);
        row.name = Cell(grid, QStringLiteral("BD_Name"), r).trimmed();
        row.size = Cell(grid, QStringLiteral("BD_Size"), r).trimmed();
        // Lump-sum group rows keep an empty unit and quantity, matching the blanks ExportRows
        // writes for them.
        if (!IsLumpSumGroupRow(v, grid, r)) {
            row.unit = Cell(grid, v.excel.unitColumn, r).trimmed();
            row.qty = Cell(grid, QStringLiteral("BD_Qty"), r);
        }
        rows.push_back(row);
    }
    return rows;
}

QString ReadDetailsFromExcel(const wb::Reader& reader, std::vector<ImportRow>& rows, bool splitEntry,
                             const std::function<void()>& step) {
    if (rows.empty()) return kGridProblem;
    const ImportRow& first = rows.front();
    if ((first.detailCode + first.name + first.size + first.unit + first.qty).trimmed().isEmpty()) return kGridProblem;
    try {
        // Thrown inside the try, so it comes back as kReadProblem with its cause.
        if (!reader.IsOpen()) throw std::runtime_error("통합 문서가 열려 있지 않습니다.");
        // A non-empty message from the reader is answered as it is, before any row is read.
        if (QString uncalculated = reader.UncalculatedMessage(1, 1, 9); !uncalculated.isEmpty()) return uncalculated;
        // The work happens on a copy, so a refusal at any row leaves the caller's snapshot exactly
        // as ImportRows made it.
        std::vector<ImportRow> read = rows;
        for (size_t i = 0; i < read.size(); ++i) {
            const int n = int(i) + 1;
            ImportRow& row = read[i];
            const auto differs = [n](const QString& item, const QString& book, const QString& bid) {
                return QString::number(n) + QStringLiteral(" 번째 줄의 ") + item + u'(' + book + QStringLiteral(", ") +
                       bid + QStringLiteral(")이 원래 입찰 Data와 틀립니다.");
            };
            const QString code = reader.Text(n, 1);
            // Detail codes are compared as numbers, so "3" in the sheet matches "3.0" in the grid.
            if (ToFloat(code) != ToFloat(row.detailCode)) return differs(QStringLiteral("순번"), code, row.detailCode);
            const QString name = reader.Text(n, 2).trimmed();
            if (name != row.name) return differs(QStringLiteral("명칭"), name, row.name);
            const QString size = reader.Text(n, 3).trimmed();
            if (size != row.size) return differs(QStringLiteral("규격"), size, row.size);
            const QString unit = reader.Text(n, 4).trimmed();
            if (unit != row.unit) return differs(QStringLiteral("단위"), unit, row.unit);
            // The quantities are compared as FormatAmountBlank texts, so differences below the
            // precision that function shows do not count as a mismatch.
            if (FormatAmountBlank(reader.Number(n, 5)) != FormatAmountBlank(ToFloat(row.qty)))
                return differs(QStringLiteral("수량"), reader.Text(n, 5).trimmed(), row.qty.trimmed());
            std::array<long double, 4> values{};
            // Split entry reads sheet columns 6 to 8, and total entry reads only column 9. Rows
            // that do not take prices read their cells with Number, unchecked, since
            // ApplyImportedPrices skips them.
            for (int k = splitEntry ? 0 : 3; k < (splitEntry ? 3 : 4); ++k) {
                if (!row.priced) {
                    values[size_t(k)] = reader.Number(n, 6 + k);
                } else if (QString refused = ReadPrice(reader, n, 6 + k, &values[size_t(k)]); !refused.isEmpty()) {
                    return refused;
                }
            }
            if (splitEntry) {
                long double sum = 0;
                for (int k = 0; k < 3; ++k) {
                    row.prices[k] = FormatAmountBlank(values[size_t(k)]);
                    sum += values[size_t(k)];
                }
                // The total price is the sum of the three read values as 15 significant digits:
                // 100.5 + 200.25 + 0 gives "300.75".
                row.prices[3] = QString::number(double(sum), 'g', 15);
                values[3] = sum;
            } else {
                for (int k = 0; k < 3; ++k) row.prices[k] = QStringLiteral("0");
                row.prices[3] = FormatAmountBlank(values[3]);
            }
            // The amount check uses the unrounded values and runs only for rows whose prices will
            // be stored.
            if (row.priced) {
                if (QString refused = CheckRowAmounts(n, ToFloat(row.qty), values, splitEntry); !refused.isEmpty())
                    return refused;
            }
            Step(step);
        }
        rows = std::move(read);
    } catch (const std::exception& e) {
        // Any exception thrown by the reader is answered as kReadProblem followed by its cause.
        return kReadProblem + QStringLiteral("\r오류내용 : ") + tv::data::CauseWords(e);
    }
    return {};
}

int ApplyImportedPrices(const BillVariant& v, Tdm_Main& dm, GridModel& grid, const std::vector<ImportRow>& rows,
                        const QString& bidKind, bool splitEntry, const std::function<void()>& step,
                        const std::function<void()>& beforeRecalc, const RecalcReport& recalc) {
    // The count is checked before any write, because row i of `rows` must be grid row fixedRows()
    // + i.
    if (int(rows.size()) != grid.rowCount() - grid.fixedRows()) throw BillError(kGridProblem);
    CellJournal journal;
    int priced = 0;
    try {
        // The savepoint nests inside an open transaction. Commit is reached only after every row
        // and the full recalculation have succeeded.
        tv::db::Transaction transaction(dm.ADOConn, tv::db::Transaction::Nesting::Savepoint);
        BillRollUp store(v, dm);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = grid.fixedRows() + int(i);
            // Whether a row takes prices is tested again on the grid as it is now. Skipped rows
            // are neither written nor counted.
            if (!ImportsRowPrices(v, grid, r, bidKind)) continue;
            QString prices[4];
            for (int k = 0; k < 4; ++k) prices[k] = rows[i].prices[k];
            if (v.excel.importNormalisesPrices) {
                // As typed into this window: negatives 0, split prices cut to one decimal.
                for (int k = 0; k < 3; ++k) prices[k] = NormalizeEntry(v, kShownPrices[k], prices[k]);
                // With split entry each normalised split price is reformatted and the total is
                // rebuilt from them. Where the variant cuts and zeroes, "12.39", "0.5" and "-1"
                // become 12.3, 0.5 and 0, for a total of 12.8.
                if (splitEntry) {
                    for (int k = 0; k < 3; ++k) prices[k] = FormatAmount(ToFloat(prices[k]));
                    prices[3] = FormatAmount(ToFloat(prices[0]) + ToFloat(prices[1]) + ToFloat(prices[2]));
                } else {
                    prices[3] = NormalizeEntry(v, kShownPrices[3], prices[3]);
                }
            }
            // The quantity comes from the grid. ReadDetailsFromExcel has already required the
            // workbook's quantity to match it.
            const long double qty = ToFloat(Cell(grid, QStringLiteral("BD_Qty"), r));
            const std::array<long double, 4> amounts = tv::data::ItemCosts(
                qty, {ToFloat(prices[0]), ToFloat(prices[1]), ToFloat(prices[2]), ToFloat(prices[3])}, splitEntry);
            QString costs[4];
            for (int k = 0; k < 4; ++k) costs[k] = FormatAmount(amounts[size_t(k)]);
            // The split total adds the amounts as written: one that FormatAmount cannot show
            // ("Error~!!") counts 0 there.
            if (splitEntry) costs[3] = FormatAmount(ToFloat(costs[0]) + ToFloat(costs[1]) + ToFloat(costs[2]));
            for (int k = 0; k < 4; ++k) {
                journal.Set(grid, kStoredPrices[k], r, prices[k]);
                // A zero price reads as an empty text; shown as "0", as the part shows it.
                const QString shown = FormatNumberText(prices[k]);
                journal.Set(grid, kShownPrices[k], r, shown.isEmpty() ? QStringLiteral("0") : shown);
                journal.Set(grid, kStoredCosts[k], r, costs[k]);
                journal.Set(grid, kShownCosts[k], r, costs[k]);
            }
            // Each row is saved as soon as its cells are set, inside the same transaction.
            store.SaveDetailRowPrices(grid, r);
            ++priced;
            Step(step);
        }
        Step(beforeRecalc);
        // The full recalculation runs once, after all rows are saved. Running it per row would
        // repeat it for every imported row.
        dm.RecalcAll(splitEntry, recalc);
        transaction.Commit();
    } catch (const tv::data::RangeFault& e) {
        journal.Restore();
        // The grid is already restored. The fault is rethrown with a lead saying nothing was
        // stored, and keeps the original fault.
        throw tv::data::RangeFault(
            QStringLiteral("불러온 단가로 계산하면 범위를 벗어나는 금액이 생기므로 아무것도 저장하지 않았습니다."),
            e.Fault());
    } catch (...) {
        journal.Restore();
        throw;
    }
    // The answer is the number of grid rows whose prices were written.
    return priced;
}

}  // namespace tv::bill
