/*
 * Writes and reads the breakdown workbook. WriteDangaWorkbook lays out a heading row and then one
 * row per DangaRow, each amount written as a plain-number text through PlainNumber.
 * ReadDangaWorkbook caps the row count while opening, then reads every row after the first used
 * one. It gathers amount faults in AmountFaults across the whole sheet, so that a single
 * ReasonError can name up to ten bad cells at once.
 */
#include "data/reason/DangaExcel.h"

#include "data/reason/DangaEntry.h"
#include "data/u_SysLib.h"
#include "platform/workbook/Reader.h"
#include "platform/workbook/Writer.h"

namespace tv::reason {

namespace {

// The stored number as plain text: no separators, no exponent, at most 15 significant digits.
QString PlainNumber(double v) {
    // Ten fixed decimals keep exponents out, and trailing zeros and a bare point are dropped
    // afterwards: 12.5 prints as "12.5000000000" and ends as "12.5", and 300 ends as "300".
    QString t = QString::number(v, 'f', 10);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    // A negative zero would be left as "-0" after trimming, so it is written as 0.
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t;
}

// The amount cells that are no amount, each named with its row and column as the bill's import
// names its cells: "B3 셀(재료비)의 값이 숫자가 아닙니다: "inf"".
struct AmountFaults {
    static constexpr int kListed = 10;
    QString text;
    int count = 0;
    bool noNumber = false, tooLarge = false;

    // Reads the text of amount c (0 재료비 .. 3 합계) of sheet row r into `value`: a blank cell is
    // 0; a text that is no amount within the range is noted, and reads as 0.
    void Read(int r, int c, const QString& cell, long double* value) {
        *value = 0;
        if (cell.trimmed().isEmpty()) return;
        const AmountRead read = ReadAmountText(cell, value);
        if (read == AmountRead::Number) return;
        (read == AmountRead::NoNumber ? noNumber : tooLarge) = true;
        // Only the first kListed faults are worded and the rest are just counted, so 13 bad cells
        // list 10, and Message adds "외 3개 셀".
        if (++count > kListed) return;
        // The sheet column is one past the amount index c, because column 0 holds the text.
        text += tv::workbook::Reader::CellName(r, c + 1) + QStringLiteral(" 셀(") + DangaAmountName(c) +
                (read == AmountRead::NoNumber ? QStringLiteral(")의 값이 숫자가 아닙니다: \"%1\"\r")
                                              : QStringLiteral(")의 금액이 너무 큽니다: %1\r"))
                    .arg(QuotedText(cell.trimmed()));
    }
    QString Message() const {
        QString message = text;
        if (count > kListed) message += QStringLiteral("외 %1개 셀\r").arg(count - kListed);
        if (noNumber) message += QStringLiteral("금액은 숫자로 입력하십시오.\r");
        if (tooLarge) message += AmountRangeText();
        // Each part ends in \r, and the last one is dropped so the message does not end in an
        // empty line.
        if (message.endsWith(u'\r')) message.chop(1);
        return message;
    }
};

}  // namespace

bool WriteDangaWorkbook(const std::vector<DangaRow>& rows, const QString& path, QString* error) {
    using namespace tv::workbook;
    Writer book;
    CellFormat base;
    base.SetBorders(Border::Thin);
    base.fontSize = 9;
    base.numberFormat = QLatin1String(kGeneralZeroBlankMisspelt);
    CellFormat heading = base;
    heading.bold = true;
    heading.hAlign = HAlign::Center;
    heading.vAlign = VAlign::Center;
    CellFormat amount = base;
    amount.hAlign = HAlign::Right;
    const int fHeading = book.AddFormat(heading);
    const int fText = book.AddFormat(base);
    const int fAmount = book.AddFormat(amount);
    Sheet& sheet = book.SheetAt(0);
    sheet.SetColumnWidth(0, 0, 17920);
    sheet.SetColumnWidth(1, 4, 4096);
    const QString headings[] = {QStringLiteral("내    용"), QStringLiteral("재 료 비"), QStringLiteral("노 무 비"),
                                QStringLiteral("경    비"), QStringLiteral("합    계")};
    for (int c = 0; c < 5; ++c) sheet.WriteText(0, c, headings[c], fHeading);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const DangaRow& r = rows[k];
        const int row = int(k) + 1;
        sheet.WriteText(row, 0, r.detail, fText);
        const double amounts[] = {r.mCost, r.lCost, r.eCost, r.tCost};
        for (int c = 0; c < 4; ++c) sheet.WriteText(row, c + 1, PlainNumber(amounts[c]), fAmount);
    }
    return book.Save(path, error);
}

std::vector<DangaRow> ReadDangaWorkbook(const QString& path) {
    tv::workbook::Reader reader;
    // One row more than kDangaMaxRows, to make room for the heading row.
    reader.SetRowLimit(kDangaMaxRows + 1);
    QString error;
    if (!reader.Open(path, &error)) {
        if (reader.RowLimitExceeded())
            throw ReasonError(QStringLiteral("단가산출서는 %1행을 넘을 수 없습니다.").arg(FormatAmount(kDangaMaxRows)));
        throw ReasonError(error);
    }
    std::vector<DangaRow> rows;
    const int first = reader.FirstRow();
    // A first row below 0 is taken as an empty sheet and gives no rows.
    if (first < 0) return rows;
    if (const QString uncalculated = reader.UncalculatedMessage(first + 1, 0, 4); !uncalculated.isEmpty())
        throw ReasonError(uncalculated);
    AmountFaults faults;
    // Rows run up to LastRow inclusive, so empty rows inside the used range become blank rows with
    // all amounts 0.
    for (int r = first + 1; r <= reader.LastRow(); ++r) {
        DangaRow d;
        d.detail = reader.Text(r, 0);
        if (d.detail.size() > 200)
            throw ReasonError(
                QStringLiteral("%1행 내용: 200자를 넘을 수 없습니다. (%2자)").arg(r + 1).arg(d.detail.size()));
        double* const amounts[] = {&d.mCost, &d.lCost, &d.eCost, &d.tCost};
        for (int c = 0; c < 4; ++c) {
            long double value = 0;
            faults.Read(r, c, reader.Text(r, c + 1), &value);
            *amounts[c] = double(value);
        }
        rows.push_back(d);
    }
    // Thrown only after the whole sheet has been read, so no row is returned when any amount cell
    // failed.
    if (!faults.text.isEmpty()) throw ReasonError(faults.Message());
    return rows;
}

}  // namespace tv::reason
