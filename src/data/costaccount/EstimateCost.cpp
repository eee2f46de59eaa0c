/*
 * Turns the rows of BID_ESTIMATEINFO into survey lines with running sums, then shows them in a
 * grid or writes them to a workbook. LoadSurveyLines runs one query for the numbered work-type
 * codes and, when the variant asks, a second for the indirect codes "B" to "D". It adds each
 * line's four amounts into one total. FillSurveyGrid and WriteSurveyWorkbook both take the same
 * line vector. The workbook keeps each sum line as a SUM formula over the rows it has already
 * written, so the order of the lines decides every formula range.
 */
#include "data/costaccount/EstimateCost.h"

#include "data/BidInfo.h"
#include "data/costaccount/CostAccountView.h"
#include "data/u_SysLib.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/grid/GridModel.h"
#include "platform/workbook/Writer.h"

namespace tv::costaccount {

// Built once on first call. The format-5 form starts its numbered codes at "0" and has no subtotal
// or indirect lines. The other form has an empty rule and adds the "소계" and indirect lines.
const std::vector<EstimateCostVariant>& EstimateCostVariants() {
    // clang-format off
    static const std::vector<EstimateCostVariant> variants = {
        {.className = QStringLiteral("Tfrm_EstimateCost_Ver5"), .serves = {.fromVer = 5}, .workTypeZero = true},
        {.className = QStringLiteral("Tfrm_EstimateCost"), .serves = {}, .indirectLines = true},
    };
    // clang-format on
    return variants;
}

// NOCASE lets a table named in any letter case count. The answer is true as soon as one matching
// table row exists.
bool HasSurveyTable(tv::db::Connection& c) {
    tv::db::Query q(c);
    q.SetSQL(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'Bid_EstimateInfo' "
                       "COLLATE NOCASE"));
    q.Open();
    return q.FieldByIndex(0).AsInteger() > 0;
}

namespace {

// One BID_ESTIMATEINFO row: its code and its four amounts, kept in the same order that
// SurveyLine::amount uses.
struct Survey {
    QString code;
    std::array<long double, 4> amount{};
};

// Reads columns by name, so the query must return BE_ESTIMATEGJ and the four cost columns. Rows
// keep the order that the SQL's ORDER BY gives.
std::vector<Survey> RunSurvey(tv::db::Connection& c, const QString& sql) {
    tv::db::Query q(c);
    q.SetSQL(sql);
    q.Open();
    std::vector<Survey> out;
    for (; !q.Eof(); q.Next()) {
        Survey s;
        s.code = q.FieldByName(QStringLiteral("BE_ESTIMATEGJ")).AsString();
        // Index i here is the same index that Add and SurveyLine::amount use.
        const char* cols[] = {"BE_MSCOST", "BE_LSCOST", "BE_ESCOST", "BE_TSCOST"};
        for (int i = 0; i < 4; ++i) s.amount[i] = q.FieldByName(QLatin1String(cols[i])).AsCurrency();
        out.push_back(s);
    }
    return out;
}

void Add(std::array<long double, 4>& to, const std::array<long double, 4>& a) {
    for (int i = 0; i < 4; ++i) to[i] += a[i];
}

}  // namespace

// Sorting by the integer cast puts "2" before "10". A plain text sort would not. The second key
// orders codes whose cast is equal by their text.
std::vector<SurveyLine> LoadSurveyLines(tv::db::Connection& c, const EstimateCostVariant& v) {
    // A text range (so "100" falls inside) in the numeric order of the codes.
    const std::vector<Survey> numbered =
        RunSurvey(c, QStringLiteral("SELECT * FROM BID_ESTIMATEINFO\nWHERE\nBE_ESTIMATEGJ BETWEEN '%1' AND '99'\n"
                                    "ORDER BY CAST(BE_ESTIMATEGJ AS INTEGER), BE_ESTIMATEGJ")
                         .arg(v.workTypeZero ? QStringLiteral("0") : QStringLiteral("1")));
    std::vector<SurveyLine> lines;
    std::array<long double, 4> total{};
    // Numbered and indirect lines share this one counter. With three work types, "B" is numbered
    // "4".
    int n = 0;
    for (const Survey& s : numbered) {
        // Code "3" gets the label "제3공종".
        lines.push_back({SurveyLine::Kind::WorkType, QString::number(++n),
                         QStringLiteral("제") + s.code + QStringLiteral("공종"), s.amount});
        Add(total, s.amount);
    }
    // The subtotal takes the total before any indirect amount is added. The total then keeps
    // growing, so "합계" equals the work types plus the indirect lines.
    if (v.indirectLines) {
        lines.push_back({SurveyLine::Kind::Subtotal, QStringLiteral("소계"), QString(), total});
        const std::vector<Survey> indirect =
            RunSurvey(c, QStringLiteral("SELECT * FROM BID_ESTIMATEINFO\nWHERE\nBE_ESTIMATEGJ BETWEEN 'B' AND 'D'\n"
                                        "ORDER BY BE_ESTIMATEGJ"));
        for (const Survey& s : indirect) {
            const QString code = s.code.toUpper();
            // After upper-casing, "B" and "C" get their own names. Every other code in the range
            // is named 일반관리비.
            const QString name = code == QLatin1String("B")   ? QStringLiteral("간접노무비")
                                 : code == QLatin1String("C") ? QStringLiteral("경비등합계")
                                                              : QStringLiteral("일반관리비");
            lines.push_back({SurveyLine::Kind::Indirect, QString::number(++n), name, s.amount});
            Add(total, s.amount);
        }
    }
    // Always appended, so even an empty table yields one "합계" line with zero amounts.
    lines.push_back({SurveyLine::Kind::Total, QStringLiteral("합계"), QString(), total});
    return lines;
}

void SetupSurveyGrid(tv::grid::GridModel& g) {
    g.setColumns(SurveyGridColumns());
    g.setFixedRows(1);
    g.setFixedColumns(0);
    g.setHeaderAlignment(Qt::AlignCenter);
}

// The row count is one header row plus at least one body row, so an empty list still leaves one
// blank body row. Body rows are cleared first so that cells from an earlier fill do not remain.
void FillSurveyGrid(tv::grid::GridModel& g, const std::vector<SurveyLine>& lines) {
    g.beginUpdate();
    g.setRowCount(1 + int(std::max<size_t>(lines.size(), 1)));
    g.clearRows(1, g.rowCount() - 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int row = 1 + int(i);
        g.setCell(QStringLiteral("SEQ"), row, lines[i].seq);
        g.setCell(QStringLiteral("BE_ESTIMATEGJ"), row, lines[i].workType);
        const char* cols[] = {"BE_MSCOST", "BE_LSCOST", "BE_ESCOST", "BE_TSCOST"};
        for (int k = 0; k < 4; ++k) g.setCell(QLatin1String(cols[k]), row, FormatAmountBlank(lines[i].amount[k]));
    }
    g.endUpdate();
}

// Sheet layout by 0-based row: title in row 1, management number in row 3, work name in row 4,
// headings in row 6. Lines start at 0-based row 7, which is Excel row 8. Each sum line is a SUM
// formula, and the line's computed amount is kept as its cached value.
bool WriteSurveyWorkbook(const std::vector<SurveyLine>& lines, const TBid_Info& bid, const QString& path,
                         QString* error) {
    using namespace tv::workbook;
    Writer w;
    CellFormat plain;
    CellFormat centred;
    centred.hAlign = HAlign::Center;
    centred.vAlign = VAlign::Center;
    CellFormat table = centred;
    // Excel's four sections cover positive, negative, zero and text values. A zero shows as "-".
    table.numberFormat = QStringLiteral("_-* #,###_-;\\-* #,###_-;_-* \"-\"??_-;_-@_-");
    table.SetBorders(Border::Thin);
    const int fPlain = w.AddFormat(plain);      // 1
    const int fCentred = w.AddFormat(centred);  // 2
    const int fTable = w.AddFormat(table);      // 3

    Sheet& s = w.SheetAt(0);
    s.SetColumnWidth(0, 0, 1792);
    s.SetColumnWidth(1, 1, 3328);
    s.SetColumnWidth(2, 5, 4352);
    s.MergeCells(1, 0, 1, 5, QStringLiteral("공종별 발주기관 작성금액"), fCentred);
    s.MergeCells(3, 0, 3, 5, QStringLiteral("□관리번호 : ") + bid.ConstCd, fPlain);
    s.MergeCells(4, 0, 4, 5, QStringLiteral("□공 사 명 : ") + bid.BidName, fPlain);
    const QString headings[] = {QStringLiteral("순  번"), QStringLiteral("심사공종"), QStringLiteral("재료비"),
                                QStringLiteral("노무비"), QStringLiteral("경 비"),    QStringLiteral("합 계")};
    for (int c = 0; c < 6; ++c) s.WriteText(6, c, headings[c], fTable);

    // Excel row numbers (from 1) of the lines the sums refer to.
    constexpr int kFirstLine = 8;
    // lastWorkType starts at 7, one above the first line. With no work-type line, a sum's range
    // 8..7 is empty, so the guard below writes 0 instead.
    int lastWorkType = kFirstLine - 1, subtotalRow = 0, lastIndirect = 0;
    int excelRow = kFirstLine;
    for (const SurveyLine& line : lines) {
        // Sheet calls take 0-based rows; excelRow counts from 1 for the formula text.
        const int r = excelRow - 1;
        s.WriteText(r, 0, line.seq, fTable);
        switch (line.kind) {
            case SurveyLine::Kind::WorkType:
            case SurveyLine::Kind::Indirect:
                s.WriteText(r, 1, line.workType, fTable);
                for (int k = 0; k < 4; ++k) s.WriteNumber(r, 2 + k, double(line.amount[k]), fTable);
                if (line.kind == SurveyLine::Kind::WorkType)
                    lastWorkType = excelRow;
                else
                    lastIndirect = excelRow;
                break;
            case SurveyLine::Kind::Subtotal:
            case SurveyLine::Kind::Total: {
                s.WriteBlank(r, 1, fTable);
                // Suppose work types sit in rows 8–10, the subtotal in 11 and B–D in 12–14. Then
                // "소계" is SUM(C8:C10) and "합계" is SUM(C11:C14). With no subtotal, "합계" sums rows 8
                // to the last work type. With a subtotal but no indirect line, it becomes
                // SUM(C11:C11).
                int from = kFirstLine, to = lastWorkType;
                if (line.kind == SurveyLine::Kind::Subtotal) {
                    subtotalRow = excelRow;
                } else if (subtotalRow > 0) {
                    from = subtotalRow;
                    to = lastIndirect > 0 ? lastIndirect : subtotalRow;
                }
                for (int k = 0; k < 4; ++k) {
                    // k = 0..3 gives columns C to F, the same cells as index 2 + k.
                    const QChar col(u'C' + k);
                    // Without a line above, a range would end above its own cell and refer to it.
                    if (to < from)
                        s.WriteNumber(r, 2 + k, 0, fTable);
                    else
                        s.WriteFormula(r, 2 + k, QStringLiteral("SUM(%1%2:%1%3)").arg(col).arg(from).arg(to), fTable,
                                       double(line.amount[k]));
                }
                break;
            }
        }
        ++excelRow;
    }
    // excelRow is one past the last line in 1-based numbering. Used as a 0-based index, it lands
    // one row lower, which leaves the gap.
    const int remark = excelRow;  // after one empty row
    s.MergeCells(remark, 0, remark, 5, kSurveyRemark1, 0);
    s.MergeCells(remark + 1, 0, remark + 1, 5, kSurveyRemark2, 0);
    return w.Save(path, error);
}

}  // namespace tv::costaccount
