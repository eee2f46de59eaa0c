/*
 * Collects the cells, merges, column widths and row heights of each sheet in memory, checking each
 * against Excel's limits as it arrives and keeping only a sheet's first failure. Save checks
 * everything again, then builds the workbook through libxlsxwriter into a hidden temporary file in
 * the target's folder, flushes it and renames it over the target, so the target is replaced only
 * by a finished file. Formats are kept by index; index 0 is the default and becomes
 * libxlsxwriter's null format. CheckWritable runs the same path checks as Save and probes the
 * folder, without writing a workbook.
 */
#include "platform/workbook/Writer.h"

#include "platform/text/Cp949.h"
#include "platform/text/FailureWords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tv::workbook {

namespace {

// Sheet checks positions against these limits as each cell arrives, so a cell beyond them fails
// there, and names its cell, rather than failing only in Save.
constexpr int kMaxRows = LXW_ROW_MAX;
constexpr int kMaxCols = LXW_COL_MAX;
constexpr int kMaxTextLength = 32767;
constexpr int kMaxSheetName = LXW_SHEETNAME_MAX;
constexpr int kMaxFormatField = LXW_FORMAT_FIELD_LEN - 1;  // bytes libxlsxwriter keeps of a font name or number format

// Letters in base 26 without a zero digit: column 27 gives c = 28, so 'B', then c = 1, so 'A',
// which makes "AB"; with row 6 the result is "AB7". Negative positions, which only error messages
// pass, come out as "(row, col)".
QString CellName(int row, int col) {
    if (row < 0 || col < 0) return QStringLiteral("(%1, %2)").arg(row).arg(col);
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

bool InSheet(int row, int col) { return row >= 0 && row < kMaxRows && col >= 0 && col < kMaxCols; }

// Built from UTF-16 so that a name with non-ASCII characters is not passed through a narrow
// encoding on its way to the file system.
std::filesystem::path FsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// Display width of a text in characters: the longest line, wide (Korean) characters twice.
int TextWidth(const QString& text) {
    int widest = 0;
    // Only line feeds split lines. Each line is measured by Cp949Length, and the widest one wins.
    for (const QStringView line : QStringView(text).split(u'\n'))
        widest = std::max(widest, text::Cp949Length(line.toString()));
    return widest;
}

// -0.0 compares equal to 0, so it counts as the single character "0". Other values get up to 15
// significant digits, so 1/3 gives "0.333333333333333", 17 characters wide.
QString NumberText(double v) { return v == 0 ? QStringLiteral("0") : QString::number(v, 'g', 15); }

// Adds one libxlsxwriter format, owned by the workbook, for each CellFormat. Only the fields that
// differ from their defaults are set, so anything left unset keeps libxlsxwriter's own default.
lxw_format* MakeFormat(lxw_workbook* wb, const CellFormat& f) {
    lxw_format* x = workbook_add_format(wb);
    if (!f.fontName.isEmpty()) format_set_font_name(x, f.fontName.toUtf8().constData());
    if (f.fontSize > 0) format_set_font_size(x, f.fontSize);
    if (f.bold) format_set_bold(x);
    // libxlsxwriter takes 0 for "no colour" and has its own value for black.
    const auto colour = [](Rgb rgb) { return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb & 0xFFFFFF); };
    if (f.fontColour) format_set_font_color(x, colour(*f.fontColour));
    if (f.fillColour) {
        format_set_pattern(x, LXW_PATTERN_SOLID);
        format_set_fg_color(x, colour(*f.fillColour));
    }
    // Any Border other than Thin maps to no border.
    const auto border = [](Border b) { return uint8_t(b == Border::Thin ? LXW_BORDER_THIN : LXW_BORDER_NONE); };
    if (f.left != Border::None) format_set_left(x, border(f.left));
    if (f.right != Border::None) format_set_right(x, border(f.right));
    if (f.top != Border::None) format_set_top(x, border(f.top));
    if (f.bottom != Border::None) format_set_bottom(x, border(f.bottom));
    // The horizontal and vertical cases below both call format_set_align. libxlsxwriter keeps
    // horizontal and vertical alignment apart, so one call from each switch can apply to the same
    // format.
    switch (f.hAlign) {
        case HAlign::General:
            break;
        case HAlign::Left:
            format_set_align(x, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            format_set_align(x, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            format_set_align(x, LXW_ALIGN_RIGHT);
            break;
    }
    switch (f.vAlign) {
        case VAlign::Bottom:
            break;  // Excel's default
        case VAlign::Center:
            format_set_align(x, LXW_ALIGN_VERTICAL_CENTER);
            break;
        case VAlign::Top:
            format_set_align(x, LXW_ALIGN_VERTICAL_TOP);
            break;
    }
    if (f.wrap) format_set_text_wrap(x);
    // Save has already refused a number format longer than kMaxFormatField bytes, so the text
    // passed here is never cut short.
    if (!f.numberFormat.isEmpty()) format_set_num_format(x, f.numberFormat.toUtf8().constData());
    return x;
}

// Excel reads "_xHHHH_" in a text as an escaped character; a text that holds such a sequence
// literally has its underscore escaped ("_x005F_"), as Excel itself writes it.
QString ProtectEscapes(const QString& text) {
    // A text without "_x" cannot hold an escape and is returned as it is.
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size() + 16);
    for (int i = 0; i < text.size(); ++i) {
        // Needs '_', 'x', four hex digits and '_'. For example "_x0041_" becomes "_x005F_x0041_".
        // A sequence that is cut short at the end of the text is left alone.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool hex = true;
            for (int k = 2; k < 6; ++k)
                hex = hex && isxdigit(text[i + k].unicode() < 128 ? text[i + k].toLatin1() : 'g');
            if (hex) out += QLatin1String("_x005F");
        }
        out += text[i];
    }
    return out;
}

// libxlsxwriter's error in Korean words; its own text goes to the log.
QString LxwText(lxw_error e) {
    QString words;
    switch (e) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            words = QStringLiteral("메모리가 부족합니다");
            break;
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
            words = QStringLiteral("파일을 만들지 못했습니다");
            break;
        case LXW_ERROR_READING_TMPFILE:
            words = QStringLiteral("임시 파일을 읽지 못했습니다");
            break;
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            words = QStringLiteral("파일을 쓰지 못했습니다");
            break;
        case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        case LXW_ERROR_SHEETNAME_ALREADY_USED:
            words = QStringLiteral("시트 이름을 쓸 수 없습니다");
            break;
        case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
        case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
        case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
            words = QStringLiteral("글자가 엑셀이 받는 길이보다 깁니다");
            break;
        case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
            words = QStringLiteral("셀이 엑셀 시트의 범위를 벗어납니다");
            break;
        default:
            words = QStringLiteral("통합 문서를 만들지 못했습니다");
            break;
    }
    tv::text::LogLibraryText(words, QString::fromUtf8(lxw_strerror(e)));
    return words;
}

// Yields folder/.<up to 64 characters of the name>.<16 hex digits>.tmp. The leading dot hides the
// file on Unix. The loop draws again until it finds a name that does not exist yet.
QString UniqueTempName(const QString& folder, const QString& fileName) {
    for (;;) {
        // The file name is shortened so that the temporary name stays within the name limit.
        const QString name = QStringLiteral("%1/.%2.%3.tmp")
                                 .arg(folder, fileName.left(64))
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0'));
        if (!QFileInfo::exists(name)) return name;
    }
}

// Flushes a written file to disk so that the rename never publishes a file whose data is
// still only in the cache.
bool SyncFile(const QString& path) {
#ifdef Q_OS_UNIX
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return ::fsync(f.handle()) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

// The file that Save writes for `path`: the target of a symbolic link, else `path` itself.
QString ResolveTarget(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

}  // namespace

// ---------------------------------------------------------------- Sheet

void Sheet::Fail(int row, int col, const QString& why) {
    if (error_.isEmpty()) error_ = QStringLiteral("\"%1\" 시트의 %2 셀: %3").arg(name_, CellName(row, col), why);
}

// Checks are made in this order: position, text length in UTF-16 units, then finiteness. A cell
// that fails is not stored.
void Sheet::Add(Cell cell) {
    if (!InSheet(cell.row, cell.col)) return Fail(cell.row, cell.col, QStringLiteral("시트 밖에 있습니다"));
    if (cell.text.size() > kMaxTextLength)
        return Fail(cell.row, cell.col, QStringLiteral("텍스트가 %1자보다 깁니다").arg(kMaxTextLength));
    if (!std::isfinite(cell.number)) return Fail(cell.row, cell.col, QStringLiteral("유한한 숫자가 아닙니다"));
    cells_.push_back(std::move(cell));
}

void Sheet::WriteText(int row, int col, const QString& text, int format) {
    Add({row, col, Kind::Text, format, 0, text});
}

void Sheet::WriteNumber(int row, int col, double value, int format) {
    Add({row, col, Kind::Number, format, value, {}});
}

void Sheet::WriteBlank(int row, int col, int format) { Add({row, col, Kind::Blank, format, 0, {}}); }

// The formula goes in text and cachedValue in number. Save writes that value as the formula's
// stored result, so a reader that does not calculate, such as Reader, finds a value instead of an
// Uncalculated cell.
void Sheet::WriteFormula(int row, int col, const QString& formula, int format, double cachedValue) {
    Add({row, col, Kind::Formula, format, cachedValue, formula});
}

// Both corners must lie in the sheet and be in order, and the range must cover at least two cells.
// A reversed range such as rows 5..3 is refused, not swapped.
void Sheet::MergeCells(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text, int format) {
    if (!InSheet(firstRow, firstCol)) return Fail(firstRow, firstCol, QStringLiteral("병합 범위가 시트 밖에 있습니다"));
    if (!InSheet(lastRow, lastCol)) return Fail(lastRow, lastCol, QStringLiteral("병합 범위가 시트 밖에 있습니다"));
    if (lastRow < firstRow || lastCol < firstCol || (lastRow == firstRow && lastCol == firstCol))
        return Fail(firstRow, firstCol, QStringLiteral("병합 범위가 두 셀보다 작습니다"));
    if (text.size() > kMaxTextLength)
        return Fail(firstRow, firstCol, QStringLiteral("텍스트가 %1자보다 깁니다").arg(kMaxTextLength));
    merges_.push_back({firstRow, firstCol, lastRow, lastCol, text, format});
}

// Widths are given in 1/256 of a character, up to 255 characters. Save divides by 256.0, so 2816
// becomes 11 characters. A failure is reported against row 0 of firstCol.
void Sheet::SetColumnWidth(int firstCol, int lastCol, int width256) {
    if (firstCol < 0 || lastCol < firstCol || lastCol >= kMaxCols)
        return Fail(0, firstCol, QStringLiteral("열 범위 %1..%2이(가) 시트 밖에 있습니다").arg(firstCol).arg(lastCol));
    if (width256 < 0 || width256 > 255 * 256)
        return Fail(0, firstCol, QStringLiteral("열 너비 %1이(가) 범위를 벗어났습니다").arg(width256));
    widths_.push_back({firstCol, lastCol, width256});
}

void Sheet::SetRowHeight(int row, double points) {
    if (row < 0 || row >= kMaxRows) return Fail(row, 0, QStringLiteral("행이 시트 밖에 있습니다"));
    // Written as a negated range test so that NaN also fails.
    if (!(points >= 0 && points <= 409))
        return Fail(row, 0, QStringLiteral("행 높이 %1이(가) 범위를 벗어났습니다").arg(points));
    heights_.push_back({row, points});
}

// Only cells added before this call count; later writes do not refit. Text is measured by
// TextWidth, numbers and formulas by the text of their value, and blanks count as 0. Each measured
// column gets one character of margin: a widest text of 10 gives 11 × 256. Columns with no cell
// keep their width.
void Sheet::FitColumnWidths(int firstCol, int lastCol) {
    // The last write to a cell is the one that counts.
    QHash<qint64, int> latest;
    for (int i = 0; i < int(cells_.size()); ++i) {
        const Cell& c = cells_[i];
        if (c.col >= firstCol && c.col <= lastCol) latest.insert(qint64(c.row) * kMaxCols + c.col, i);
    }
    // -1 marks a column with no cell, which is left without a width. A blank cell raises the slot
    // to 0, so its column still gets one character. When lastCol < firstCol the vector is empty
    // and nothing is set.
    std::vector<int> widest(std::max(0, lastCol - firstCol + 1), -1);
    for (const int i : std::as_const(latest)) {
        const Cell& c = cells_[i];
        int w = 0;
        switch (c.kind) {
            case Kind::Text:
                w = TextWidth(c.text);
                break;
            case Kind::Number:
            case Kind::Formula:
                w = int(NumberText(c.number).size());
                break;
            case Kind::Blank:
                break;
        }
        int& slot = widest[c.col - firstCol];
        slot = std::max(slot, w);
    }
    for (int k = 0; k < int(widest.size()); ++k)
        if (widest[k] >= 0) SetColumnWidth(firstCol + k, firstCol + k, std::min(255, widest[k] + 1) * 256);
}

// ---------------------------------------------------------------- Writer

Writer::Writer() { Clear(); }

// Format 0 is the default that cells use unless told otherwise. Every sheet is dropped, and one
// fresh sheet is added in their place.
void Writer::Clear() {
    formats_.assign(1, CellFormat{});
    sheets_.clear();
    AddSheet();
}

// Each call adds a new index, even for a format equal to an earlier one; after Clear the first
// call answers 1. A numberFormat equal to kGeneralZeroBlankMisspelt is stored as
// kGeneralZeroBlank.
int Writer::AddFormat(const CellFormat& format) {
    CellFormat f = format;
    if (f.numberFormat == QLatin1String(kGeneralZeroBlankMisspelt)) f.numberFormat = QLatin1String(kGeneralZeroBlank);
    formats_.push_back(std::move(f));
    return int(formats_.size()) - 1;
}

// Characters Excel refuses in a sheet name become '_', and apostrophes are stripped from both
// ends. A name that is blank after trimming becomes "Sheet<ownIndex + 1>". The name is then cut to
// kMaxSheetName. If it clashes with another sheet's name, compared case-insensitively, " (2)", "
// (3)" and so on is added, cutting the name further to make room.
QString Writer::LegalSheetName(const QString& wanted, int ownIndex) const {
    QString name = wanted;
    for (QChar& ch : name)
        if (QStringView(u"[]:*?/\\").contains(ch)) ch = u'_';
    while (name.startsWith(u'\'')) name.remove(0, 1);
    while (name.endsWith(u'\'')) name.chop(1);
    // Trimming only decides whether the name is blank; a name with spaces around other text keeps
    // those spaces.
    if (name.trimmed().isEmpty()) name = QStringLiteral("Sheet%1").arg(ownIndex + 1);

    const auto cut = [](QString text, int length) {
        if (text.size() <= length) return text;
        // If the last unit kept would be a high surrogate, one unit fewer is kept, so the pair
        // leaves together.
        if (text.at(length - 1).isHighSurrogate()) --length;  // never split a character
        return text.left(length);
    };
    const auto taken = [&](const QString& candidate) {
        // The sheet at ownIndex is skipped, so a sheet renamed to its own name in another case
        // keeps that name.
        for (int i = 0; i < int(sheets_.size()); ++i)
            if (i != ownIndex && sheets_[i].name_.compare(candidate, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    QString result = cut(name, kMaxSheetName);
    for (int n = 2; taken(result); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // Each suffix is cut from the cleaned name, not from the previous result. A name at the
        // limit that is taken loses four characters to make room for " (2)".
        result = cut(name, kMaxSheetName - int(suffix.size())) + suffix;
    }
    return result;
}

Sheet& Writer::AddSheet(const QString& name) {
    const int index = int(sheets_.size());
    sheets_.push_back(Sheet(LegalSheetName(name, index)));
    return sheets_.back();
}

// Goes through LegalSheetName with the sheet's own index, so the sheet does not clash with itself.
void Writer::RenameSheet(int index, const QString& name) { sheets_.at(index).name_ = LegalSheetName(name, index); }

bool Writer::Save(const QString& path, QString* error) const {
    const auto fail = [error](const QString& message) {
        if (error) *error = message;
        return false;
    };

    // Every check that can fail without touching the disk runs before any file is created, so a
    // refusal here leaves nothing behind.
    for (const Sheet& sheet : sheets_)
        if (!sheet.error_.isEmpty()) return fail(sheet.error_);
    // Index 0 is skipped: it is the default and never reaches MakeFormat.
    for (int i = 1; i < int(formats_.size()); ++i) {
        if (formats_[i].numberFormat.toUtf8().size() > kMaxFormatField)
            return fail(QStringLiteral("셀 서식 %1: 숫자 서식이 %2바이트보다 깁니다").arg(i).arg(kMaxFormatField));
        if (formats_[i].fontName.toUtf8().size() > kMaxFormatField)
            return fail(QStringLiteral("셀 서식 %1: 글꼴 이름이 %2바이트보다 깁니다").arg(i).arg(kMaxFormatField));
    }
    // Every format index is checked here, which keeps the formats[c.format] and formats[m.format]
    // lookups below in range.
    for (const Sheet& sheet : sheets_) {
        for (const Sheet::Cell& c : sheet.cells_)
            if (c.format < 0 || c.format >= int(formats_.size()))
                return fail(QStringLiteral("\"%1\" 시트의 %2 셀: 알 수 없는 셀 서식 %3")
                                .arg(sheet.name_, CellName(c.row, c.col))
                                .arg(c.format));
        for (const Sheet::Merge& m : sheet.merges_)
            if (m.format < 0 || m.format >= int(formats_.size()))
                return fail(QStringLiteral("\"%1\" 시트의 %2 셀: 알 수 없는 셀 서식 %3")
                                .arg(sheet.name_, CellName(m.firstRow, m.firstCol))
                                .arg(m.format));
    }

    if (path.isEmpty()) return fail(QStringLiteral("파일 이름이 없습니다."));
    const QString target = ResolveTarget(path);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("폴더가 없습니다: %1").arg(QDir::toNativeSeparators(folder)));
    if (targetInfo.isDir())
        return fail(QStringLiteral("파일이 아니라 폴더입니다: %1").arg(QDir::toNativeSeparators(target)));
    // Whether the target already exists decides two things later: the writability check just below
    // and the copying of permissions after the write.
    const bool replacing = targetInfo.exists();
    if (replacing && !targetInfo.isWritable())
        return fail(QStringLiteral("파일에 쓸 수 없습니다: %1").arg(QDir::toNativeSeparators(target)));

    // The temporary file sits in the target's folder, so the rename stays on one file system and
    // replaces the target in one step.
    const QString temp = UniqueTempName(folder, targetInfo.fileName());
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook_options options{};
    // With constant memory off, cells may be written in any order. Save writes them in the order
    // they were added.
    options.constant_memory = LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(tempName.constData(), &options);
    if (!wb) return fail(QStringLiteral("통합 문서를 만들지 못했습니다."));

    // Entry 0 stays null, which libxlsxwriter takes as its default format.
    std::vector<lxw_format*> formats(formats_.size(), nullptr);
    for (int i = 1; i < int(formats_.size()); ++i) formats[i] = MakeFormat(wb, formats_[i]);

    // Fills the workbook; answers the first error. The workbook is closed (and freed) in any case.
    const auto build = [&]() -> QString {
        for (const Sheet& sheet : sheets_) {
            // Sheet names have already passed LegalSheetName.
            lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name_.toUtf8().constData());
            if (!ws) return QStringLiteral("\"%1\" 시트를 더하지 못했습니다.").arg(sheet.name_);
            const auto check = [&](lxw_error e, int row, int col) -> QString {
                if (e == LXW_NO_ERROR) return {};
                return QStringLiteral("\"%1\" 시트의 %2 셀: %3").arg(sheet.name_, CellName(row, col), LxwText(e));
            };
            for (const Sheet::ColumnWidth& w : sheet.widths_)
                if (QString e = check(worksheet_set_column(ws, lxw_col_t(w.firstCol), lxw_col_t(w.lastCol),
                                                           w.width256 / 256.0, nullptr),
                                      0, w.firstCol);
                    !e.isEmpty())
                    return e;
            for (const Sheet::RowHeight& h : sheet.heights_)
                if (QString e = check(worksheet_set_row(ws, lxw_row_t(h.row), h.points, nullptr), h.row, 0);
                    !e.isEmpty())
                    return e;
            // libxlsxwriter ignores an empty text without format, so an earlier write of the same
            // cell would stay: only the last write of each cell is passed on.
            QHash<qint64, int> last;
            last.reserve(qsizetype(sheet.cells_.size()));
            for (int i = 0; i < int(sheet.cells_.size()); ++i)
                last.insert(qint64(sheet.cells_[i].row) * kMaxCols + sheet.cells_[i].col, i);
            for (int i = 0; i < int(sheet.cells_.size()); ++i) {
                const Sheet::Cell& c = sheet.cells_[i];
                // Skips every write of a cell except its last one.
                if (last.value(qint64(c.row) * kMaxCols + c.col) != i) continue;
                lxw_format* f = formats[c.format];
                const auto row = lxw_row_t(c.row);
                const auto col = lxw_col_t(c.col);
                lxw_error e = LXW_NO_ERROR;
                switch (c.kind) {
                    case Sheet::Kind::Text:
                        // Escapes are protected in texts and merge texts, not in formulas.
                        e = worksheet_write_string(ws, row, col, ProtectEscapes(c.text).toUtf8().constData(), f);
                        break;
                    case Sheet::Kind::Number:
                        e = worksheet_write_number(ws, row, col, c.number, f);
                        break;
                    case Sheet::Kind::Blank:
                        e = worksheet_write_blank(ws, row, col, f);
                        break;
                    case Sheet::Kind::Formula:
                        e = worksheet_write_formula_num(ws, row, col, c.text.toUtf8().constData(), f, c.number);
                        break;
                }
                if (QString m = check(e, c.row, c.col); !m.isEmpty()) return m;
            }
            for (const Sheet::Merge& m : sheet.merges_) {
                const lxw_error e = worksheet_merge_range(
                    ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstCol), lxw_row_t(m.lastRow), lxw_col_t(m.lastCol),
                    ProtectEscapes(m.text).toUtf8().constData(), formats[m.format]);
                if (QString t = check(e, m.firstRow, m.firstCol); !t.isEmpty()) return t;
            }
        }
        return {};
    };
    const QString buildError = build();
    // workbook_close runs even after a build error, because it frees the workbook. A build error
    // is reported before any close error.
    const lxw_error closed = workbook_close(wb);
    const auto discard = [&](const QString& message) {
        QFile::remove(temp);
        return fail(message);
    };
    if (!buildError.isEmpty()) return discard(buildError);
    // The path comes first, and the library's words follow in parentheses.
    if (closed != LXW_NO_ERROR)
        return discard(QStringLiteral("통합 문서를 쓰지 못했습니다. 디스크 공간과 쓰기 권한을 확인하십시오: %2\r(%1)")
                           .arg(LxwText(closed), QDir::toNativeSeparators(target)));
    if (!SyncFile(temp))
        return discard(
            QStringLiteral("통합 문서를 디스크에 쓰지 못했습니다: %1").arg(QDir::toNativeSeparators(target)));
    // The new file takes on the replaced file's permissions. A new target keeps the temporary
    // file's default permissions.
    if (replacing) QFile::setPermissions(temp, QFile::permissions(target));

    std::error_code ec;
    // On failure the temporary file is removed and the target is left as it was.
    std::filesystem::rename(FsPath(temp), FsPath(target), ec);
    if (ec) {
        const QString words = tv::text::SystemErrorWords(ec.value());
        tv::text::LogLibraryText(words, QString::fromStdString(ec.message()));
        return discard(
            QStringLiteral("파일을 바꾸지 못했습니다: %1\r(%2)").arg(QDir::toNativeSeparators(target), words));
    }
    return true;
}

// Runs the same path checks as Save without building a workbook. An existing file is opened for
// appending to prove it can be written. A probe file must also be creatable in the folder, since
// Save creates its temporary file there and renames it over the target.
bool CheckWritable(const QString& path, QString* error) {
    const auto fail = [error](const QString& message) {
        if (error) *error = message;
        return false;
    };
    if (path.isEmpty()) return fail(QStringLiteral("파일 이름이 없습니다."));
    const QString target = ResolveTarget(path);
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("폴더가 없습니다: %1").arg(QDir::toNativeSeparators(folder)));
    if (info.isDir()) return fail(QStringLiteral("파일이 아니라 폴더입니다: %1").arg(QDir::toNativeSeparators(target)));
    if (info.exists()) {
        QFile existing(target);
        // Append mode opens for writing without changing a byte.
        if (!info.isWritable() || !existing.open(QIODevice::WriteOnly | QIODevice::Append))
            return fail(QStringLiteral("파일에 쓸 수 없습니다: %1").arg(QDir::toNativeSeparators(target)));
    }
    QFile probe(UniqueTempName(folder, info.fileName()));
    // NewOnly refuses an existing name, so the probe never opens another file. remove closes the
    // probe and deletes it.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("폴더에 새 파일을 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(folder)));
    probe.remove();
    return true;
}

}  // namespace tv::workbook
