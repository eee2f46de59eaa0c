/*
 * Moves the rows of one subcontract between the Incidental_Detail table and a workbook in a
 * twelve-column layout. Export writes one sheet row per record, in BD_DetailCd order, under a
 * heading row, and adds a legend sheet explaining the codes. Import reads the same layout back and
 * pairs sheet row k with the k-th stored row in that order. It checks class and name, level,
 * figures, and quantity against what the bill leaves, then writes each row through
 * ImportedRowWriter. All writes run inside one transaction, followed by the removal of emptied
 * rows, the recomputing of group sums and a check of the total; the single commit comes at the
 * end.
 */
#include "data/altinci/IncidentalWorkbook.h"

#include "data/BidSchema.h"
#include "data/BillRow.h"
#include "data/ErrorText.h"
#include "data/RowChecks.h"
#include "data/altinci/IncidentalStore.h"
#include "data/u_SysLib.h"
#include "data/u_dm_Main.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/workbook/Reader.h"
#include "platform/workbook/Writer.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <vector>

using tv::data::KindSql;
using tv::data::kItemClassSql;
using tv::data::RowKind;

namespace tv::altinci {

using tv::db::Query;
namespace wb = tv::workbook;
using tv::data::IsItemClass;
using tv::data::IsSundryKind;

namespace {

// Headings of the twelve data columns, in the order of the Col enumerators and of the export
// SELECT list; import error messages reuse them to name a column.
const char16_t* const kHeadings[] = {u"공종/내역구분", u"종류", u"잡비위치", u"Level", u"명칭", u"규격",
                                     u"단위",          u"수량", u"합계단가", u"합계",  u"비고", u"Memo"};
constexpr int kColumns = 12;
// Sheet column positions. Export and import both rely on kQty, kTPrice and kTCost being
// contiguous, so that they can treat the three as a range of figure columns.
enum Col { kClass, kKind, kSundryPos, kLevel, kName, kSize, kUnit, kQty, kTPrice, kTCost, kRemark, kMemo };

// Row 0 repeats the headings and row 1 gives the rule for a column. From row 2 down, the allowed
// kind codes are listed under column 1 and the sundry positions under column 2.
void WriteLegend(wb::Sheet& sheet) {
    for (int c = 0; c < kColumns; ++c) sheet.WriteText(0, c, QString::fromUtf16(kHeadings[c]));
    sheet.WriteText(1, 0, QStringLiteral("G/S : 공종은 G, 내역은 S"));
    sheet.WriteText(1, 1, QStringLiteral("아래값중 하나를 가져야함."));
    const QStringList kinds = {QStringLiteral("0:일반공종,일반내역"),
                               QStringLiteral("1:무대내역"),
                               QStringLiteral("2:관급자재내역"),
                               QStringLiteral("3:관급자재공종"),
                               QStringLiteral("4:미확정 설계 공종(PS)"),
                               QStringLiteral("5:제요율적용 제외 공종"),
                               QStringLiteral("6:잡비"),
                               QStringLiteral("8:사급자재")};
    for (int i = 0; i < kinds.size(); ++i) sheet.WriteText(2 + i, 1, kinds[i]);
    sheet.WriteText(1, 2, QStringLiteral("원가계산서에서 잡비항목이 나타날 위치"));
    const QStringList places = {QStringLiteral("공백:잡비가 아닌 일반항목"),
                                QStringLiteral("1:순공사비(재료비)에 위치"),
                                QStringLiteral("2:순공사비(노무비)에 위치"),
                                QStringLiteral("3:순공사비(산출경비)에 위치"),
                                QStringLiteral("4:순공사비~PS공종 사이에 위치"),
                                QStringLiteral("5:PS공종/제요율 적용제외 공종"),
                                QStringLiteral("6:총합계 이후")};
    for (int i = 0; i < places.size(); ++i) sheet.WriteText(2 + i, 2, places[i]);
    sheet.WriteText(1, 3, QStringLiteral("유효숫자 : 1~7"));
    // Columns kQty through kTCost all receive the same note: figures are entered without commas.
    for (int c = kQty; c <= kTCost; ++c) sheet.WriteText(1, c, QStringLiteral(",없이 숫자로만"));
    sheet.FitColumnWidths(0, kColumns - 1);
}

// Parses a key given as text. Surrounding spaces are allowed, but empty or non-numeric text
// throws, so an import with nothing selected stops before any query runs.
qint64 Code(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) throw IncidentalError(QStringLiteral("선택된 하도급이 없습니다."));
    return v;
}

// NoNumber means text that does not read as a number; OutOfRange means a value that fails
// InAmountRange.
enum class Read { Number, NoNumber, OutOfRange };

// A number cell, or a text holding a plain number (thousands separators allowed); empty is 0.
// A number outside the range of amounts (InAmountRange) is refused as such.
Read ReadNumber(const wb::Reader& r, int row, int col, double& value) {
    if (r.Type(row, col) == wb::CellType::Number) {
        value = r.Number(row, col);
        return InAmountRange(value) ? Read::Number : Read::OutOfRange;
    }
    // On the text path, commas are stripped before parsing, so "1,234.5" reads as 1234.5, and
    // blank text counts as 0.
    QString t = r.Text(row, col).trimmed();
    t.remove(u',');
    if (t.isEmpty()) {
        value = 0;
        return Read::Number;
    }
    bool ok = false;
    value = t.toDouble(&ok);
    // A finite parse is range-checked. Text that does not give a finite double goes to ReadAmount,
    // whose answer picks between NoNumber and OutOfRange.
    if (ok && std::isfinite(value)) return InAmountRange(value) ? Read::Number : Read::OutOfRange;
    long double wide = 0;
    return ReadAmount(t, &wide) ? Read::NoNumber : Read::OutOfRange;
}

// Key, parent, level, upper-cased class and trimmed name of one stored row. The rows are kept in
// code order so that sheet row k can be compared with entry k.
struct CurrentRow {
    qint64 detailCd, pCd, level;
    QString cls, name;
};

// Levels of the legend.
constexpr int kMaxLevel = 7;

// The contract amount of the rows the import leaves stays within the range of amounts.
void CheckSums(Tdm_Main& dm, qint64 im) {
    // Totals ID_TCost over the subcontract's item-class rows only; the CASE gives NULL for other
    // rows. This runs after the import's writes, inside the transaction, so a total that is too
    // large throws before anything is committed.
    Query q(dm.ADOConn);
    q.SetSQL(QStringLiteral("SELECT EXACT_TOTAL(CASE WHEN ID_Class = %1 THEN ID_TCost END) "
                            "FROM Incidental_Detail WHERE IM_Cd = :p_IM_Cd")
                 .arg(kItemClassSql));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.Open();
    if (!InAmountRange(q.FieldByIndex(0).AsFloat()))
        throw IncidentalError(QStringLiteral("부대입찰내역의 합계 금액이 너무 큽니다. ") + AmountRangeText());
}

}  // namespace

SubcontractEmptiedError::SubcontractEmptiedError()
    : IncidentalError(QStringLiteral("불러올 부대입찰내역에는 수량이 있는 하도급 내역(제잡비 제외)이 없습니다.")) {}

// Only the file name is tested, so a folder whose name has the prefix does not count; startsWith
// compares case-sensitively here.
bool IsIncidentalWorkbookName(const QString& path) { return QFileInfo(path).fileName().startsWith(kWorkbookPrefix); }

QString WorkbookNameRefusedText() {
    return tv::data::ErrorLead() + QStringLiteral(
                                       "부대입찰내역 파일 이름은  \"부대입찰내역_\" 으로 시작되어야합니다.\n"
                                       "부대입찰내역 파일 이름을 다시넣어주십시요.");
}

bool ExportIncidental(Tdm_Main& dm, const QString& bidName, const QString& imCd, const QString& path, QString* error,
                      const std::function<void()>& step) {
    Query q(dm.ADOConn);
    q.SetSQL(
        QStringLiteral("SELECT ID_Class, ID_Kind, ID_SundryPos, ID_Level, ID_Name, ID_Size, ID_Unit, ID_Qty, "
                       "ID_TPrice, ID_TCost, ID_Remark, ID_Memo FROM Incidental_Detail "
                       "WHERE ( IM_Cd = :p_IM_Cd ) ORDER BY BD_DetailCd"));
    // A code that does not parse reads as 0 here; it is not refused as it is on import.
    q.SetParam(QStringLiteral("p_IM_Cd"), imCd.trimmed().toLongLong());
    q.Open();
    wb::Writer writer;
    // Sheet 0 is the data sheet, named with the prefix and the bid name, and the legend is added
    // after it as a second sheet; import reads the first sheet.
    writer.RenameSheet(0, kWorkbookPrefix + bidName);
    WriteLegend(writer.AddSheet(QStringLiteral("부대입찰내역 Format")));
    wb::Sheet& sheet = writer.SheetAt(0);
    for (int c = 0; c < kColumns; ++c) sheet.WriteText(0, c, QString::fromUtf16(kHeadings[c]));
    const int n = q.RecordCount();
    // Row 0 holds the headings, so record i goes to sheet row i+1. The cursor advances together
    // with the row counter, up to the count taken before the loop.
    for (int r = 1; r <= n; ++r, q.Next()) {
        for (int c = 0; c < kColumns; ++c) {
            const tv::db::Field f = q.FieldByIndex(c);
            // Level and the three figures are written as numbers, the rest as text. NULL figures
            // and empty texts leave the cell blank, which ReadNumber reads back as 0.
            if (c == kLevel || (c >= kQty && c <= kTCost)) {
                if (!f.IsNull()) sheet.WriteNumber(r, c, c == kLevel ? double(f.AsInteger()) : f.AsFloat());
            } else {
                const QString text = f.AsString();
                if (!text.isEmpty()) sheet.WriteText(r, c, text);
            }
        }
        if (step) step();
    }
    sheet.FitColumnWidths(0, kColumns - 1);
    return writer.Save(path, error);
}

void ImportIncidental(Tdm_Main& dm, const QString& bpCd, const QString& imCd, const QString& path) {
    // Both keys are parsed first, so a missing subcontract or part throws before anything is read.
    const qint64 im = Code(imCd);
    const qint64 bp = Code(bpCd);

    Query q(dm.ADOConn);
    q.SetSQL(
        QStringLiteral("SELECT BD_DetailCd, BD_PCd, ID_Level, ID_Class, ID_Name FROM Incidental_Detail "
                       "WHERE IM_Cd = :p_IM_Cd ORDER BY BD_DetailCd"));
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.Open();
    std::vector<CurrentRow> current;
    // Class is upper-cased and name trimmed, the same normalisation applied to the sheet's cells
    // below, so that equal values compare equal.
    for (int i = 0; i < q.RecordCount(); ++i, q.Next())
        current.push_back({q.FieldByIndex(0).AsInteger(), q.FieldByIndex(1).AsInteger(), q.FieldByIndex(2).AsInteger(),
                           q.FieldByIndex(3).AsString().toUpper(), q.FieldByIndex(4).AsString().trimmed()});
    const QString countRefused = QStringLiteral("부대입찰내역의 행 수(%1)가 하도급 내역의 행 수(%2)와 다릅니다.");

    // The headings and one row per subcontract row: a longer sheet is refused while it is read.
    wb::Reader reader;
    // The limit is the heading plus one row per stored row: for example, 40 stored rows allow 41
    // sheet rows. A longer sheet makes Open fail, and RowLimitExceeded then picks the row-count
    // message.
    reader.SetRowLimit(int(current.size()) + 1);
    QString openError;
    if (!reader.Open(path, &openError)) {
        if (reader.RowLimitExceeded())
            throw IncidentalError(
                QStringLiteral("부대입찰내역의 행이 하도급 내역의 행 수(%1)보다 많습니다.").arg(current.size()));
        throw IncidentalError(openError);
    }
    // Any message from UncalculatedMessage over the data rows and all twelve columns refuses the
    // import before any figure is read.
    if (const QString uncalculated = reader.UncalculatedMessage(reader.FirstRow() + 1, 0, kColumns - 1);
        !uncalculated.isEmpty())
        throw IncidentalError(uncalculated);

    // Whole quantities of the part's bill rows and what the other subcontracts hold of them.
    QHash<qint64, double> room;
    // room maps each bill row of the part to its whole quantity: BD_Qty times BD_SumPQty, with 1
    // when BD_SumPQty is NULL. Sundry-kind rows get 1 regardless.
    q.SetSQL(QStringLiteral(
        "SELECT BD_DetailCd, BD_Qty * IFNULL(BD_SumPQty, 1), BD_Kind FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd"));
    q.SetParam(QStringLiteral("p_BP_Cd"), bp);
    q.Open();
    for (int i = 0; i < q.RecordCount(); ++i, q.Next())
        room.insert(q.FieldByIndex(0).AsInteger(),
                    IsSundryKind(q.FieldByIndex(2).AsString()) ? 1.0 : q.FieldByIndex(1).AsFloat());
    // This subtracts what the part's other subcontracts already hold of each bill row, counting
    // only non-sundry item rows. For example, a bill quantity of 10 with 3 and 4 held elsewhere
    // leaves a room of 3.
    q.SetSQL(
        QStringLiteral("SELECT d.BD_DetailCd, EXACT_TOTAL(d.ID_Qty) FROM Incidental_Detail d JOIN Incidental_Master m "
                       "ON m.IM_Cd = d.IM_Cd WHERE m.BP_Cd = :p_BP_Cd AND d.IM_Cd <> :p_IM_Cd "
                       "AND d.ID_Class = %1 AND COALESCE(d.ID_Kind, '') <> %2 GROUP BY d.BD_DetailCd")
            .arg(kItemClassSql, KindSql(RowKind::Sundry)));
    q.SetParam(QStringLiteral("p_BP_Cd"), bp);
    q.SetParam(QStringLiteral("p_IM_Cd"), im);
    q.Open();
    for (int i = 0; i < q.RecordCount(); ++i, q.Next()) {
        const qint64 code = q.FieldByIndex(0).AsInteger();
        room[code] = room.value(code) - q.FieldByIndex(1).AsFloat();
    }

    const int first = reader.FirstRow();
    const int last = reader.LastRow();
    // Data rows follow the heading row, so last - first counts them; an empty sheet, where
    // FirstRow is negative, counts 0.
    const int rows = first < 0 ? 0 : last - first;
    // This also refuses a shorter sheet, which the row limit cannot catch.
    if (rows != int(current.size())) throw IncidentalError(countRefused.arg(rows).arg(current.size()));

    // Every write from here on is in this transaction, and Commit is the last step, so any throw
    // leaves before the commit.
    tv::db::Transaction t(dm.ADOConn);
    ImportedRowWriter up(dm);
    // A write the range rule refuses refuses the import, with the row it names.
    const auto inRange = [](const auto& write) {
        try {
            write();
        } catch (const tv::data::RangeFault& e) {
            throw IncidentalError(
                QStringLiteral(
                    "불러온 내역으로 계산하면 범위를 벗어나는 금액이 생기므로 아무것도 저장하지 않았습니다.\n") +
                e.Fault());
        }
    };
    std::vector<ImportedRowWriter::Emptied> emptied;  // item rows imported with quantity 0
    for (int k = 0; k < rows; ++k) {
        // Data rows start one past the heading row. Row k pairs with current[k] by position, which
        // keeps each row's key and parent on its bill row.
        const int r = first + 1 + k;
        const CurrentRow& cur = current[size_t(k)];
        // Messages count rows from 1, so the 0-based row r is shown as r+1.
        const QString where = QStringLiteral("%1번째 행").arg(r + 1);
        const QString cls = reader.Text(r, kClass).trimmed().toUpper();
        const QString name = reader.Text(r, kName).trimmed();
        if (cls != cur.cls || name != cur.name)
            throw IncidentalError(
                QStringLiteral("%1 \"%2\"이(가) 하도급 내역의 \"%3\"과(와) 맞지 않습니다.").arg(where, name, cur.name));
        // Level: a whole number of the legend's 1 to 7, or the row's own level.
        double level = 0, qty = 0, price = 0, cost = 0;
        // Examples: a level of 2.5 fails as not whole; 9 fails unless the stored row's level is 9;
        // an empty cell reads as 0 and passes only when the stored level is 0.
        if (ReadNumber(reader, r, kLevel, level) != Read::Number || level != std::floor(level) ||
            ((level < 1 || level > kMaxLevel) && level != double(cur.level)))
            throw IncidentalError(QStringLiteral("%1: Level \"%2\"은(는) 1에서 %3까지의 정수가 아닙니다.")
                                      .arg(where, reader.Text(r, kLevel))
                                      .arg(kMaxLevel));
        // The three figures are read in turn, and the first cell that is unreadable or out of
        // range throws with its heading and its text.
        const std::pair<int, double*> numbers[] = {{kQty, &qty}, {kTPrice, &price}, {kTCost, &cost}};
        for (const auto& [col, out] : numbers) {
            const Read read = ReadNumber(reader, r, col, *out);
            const QString what =
                QStringLiteral("%1: %2 \"%3\"").arg(where, QString::fromUtf16(kHeadings[col]), reader.Text(r, col));
            if (read == Read::NoNumber) throw IncidentalError(what + QStringLiteral("은(는) 숫자가 아닙니다."));
            if (read == Read::OutOfRange) throw IncidentalError(what + QStringLiteral(": ") + AmountRangeText());
        }
        if (qty < 0) throw IncidentalError(QStringLiteral("%1 \"%2\": 수량은 0 이상이어야 합니다.").arg(where, name));
        // The tolerance of 1e-9 absorbs floating-point rounding: with a room of 3, a quantity of
        // 3.0000000001 passes and 3.01 is refused. A bill row absent from room has a room of 0.
        if (IsItemClass(cls) && qty - room.value(cur.detailCd) > 1e-9)
            throw IncidentalError(QStringLiteral("%1 \"%2\": ").arg(where, name) + QuantityRefusedText());
        // Zero-quantity item rows are still written below; their key and parent are collected so
        // that RemoveEmptied can handle them all at once.
        if (IsItemClass(cls) && qty == 0) emptied.push_back({cur.detailCd, cur.pCd});
        inRange([&] {
            // Item-row costs are cut to whole won by TruncWon, while other rows keep the sheet's
            // value. Kind and sundry position are trimmed, but name, size, unit, remark and memo
            // are stored as read.
            up.Write(im, cur.detailCd,
                     {.cls = cls,
                      .kind = reader.Text(r, kKind).trimmed(),
                      .sundryPos = reader.Text(r, kSundryPos).trimmed(),
                      .level = qint64(level),
                      .name = reader.Text(r, kName),
                      .size = reader.Text(r, kSize),
                      .unit = reader.Text(r, kUnit),
                      .qty = qty,
                      .tPrice = price,
                      .tCost = double(IsItemClass(cls) ? TruncWon(cost) : cost),
                      .remark = reader.Text(r, kRemark),
                      .memo = reader.Text(r, kMemo)});
        });
    }
    // Runs only after every row is written, so that RemoveEmptied sees the full set of emptied
    // rows together.
    up.RemoveEmptied(im, emptied);
    // Group sums are rebuilt from the written item amounts; a sum out of range refuses the import,
    // just as a row write would.
    inRange([&] { RecomputeGroupSums(dm, imCd); });
    CheckSums(dm, im);
    // The distinct error type tells a caller that the sheet itself was acceptable but would leave
    // the subcontract unlisted; nothing has been committed.
    if (!IsListed(dm, imCd)) throw SubcontractEmptiedError();
    t.Commit();
}

}  // namespace tv::altinci
