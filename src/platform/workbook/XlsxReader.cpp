// The first worksheet of an .xlsx file: package relationships, workbook, shared strings and
// the sheet's cells, read with libzip and QXmlStreamReader.
#include "platform/workbook/SheetData.h"

#include "platform/archive/ZipWords.h"
#include "platform/text/FailureWords.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>

namespace tv::workbook {

namespace {

// zip_discard closes the archive without writing anything back, which suits the read-only open.
// Zip releases it on every return or throw out of ReadXlsx.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// Every check in this file stops the whole read by throwing one of these with a finished user
// message. ReadXlsx catches it and copies the message into *error.
struct Failure {
    QString message;
};

QString Damaged(const QString& detail) { return QStringLiteral("통합 문서가 손상되었습니다: %1").arg(detail); }

constexpr zip_uint64_t kChunk = 64 * 1024;  // bytes of a part handed to the parser at a time

// One XML part of the package, parsed as it is decompressed: the parser is given the part a
// chunk at a time, so the memory it takes is bounded by the chunk whatever the part's size.
// Part names are compared without regard to case, as the package format wants.
class PartXml {
public:
    // Texts read out of the part count against `budget`.
    PartXml(zip_t* zip, const QString& name, TextBudget* budget, ReadProgress* progress = nullptr)
        : name_(name), budget_(budget), progress_(progress) {
        // A part that cannot be located leaves file_ null instead of throwing. Each caller then
        // decides what absence means: ReadRelationships returns no relationships, while the shared
        // strings, the sheet and the workbook each report it in their own way.
        const QByteArray utf8 = name.toUtf8();
        const zip_int64_t index = zip_name_locate(zip, utf8.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
        if (index < 0) return;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw Failure{Damaged(QStringLiteral("%1 부분을 읽을 수 없습니다").arg(name))};
        // Both size checks use the sizes the package states, before any byte is decompressed, so a
        // part that would unpack too large is refused without spending the memory.
        if (st.size > kMaxPartSize)
            throw Failure{QStringLiteral("통합 문서가 너무 큽니다: %1 부분의 압축을 풀면 %2바이트로 %3을 넘습니다.")
                              .arg(name, Grouped(st.size), SizeText(kMaxPartSize))};
        // Above kRatioFreeSize the unpacked size must not exceed kMaxPartRatio times the
        // compressed size. A missing compressed size counts as exceeding it. For example, with a
        // ratio limit of 100, a 1,000,000-byte part compressed to 9,000 bytes gives 1,000,000 /
        // 100 = 10,000 > 9,000, so it is refused.
        if (st.size > kRatioFreeSize && (!(st.valid & ZIP_STAT_COMP_SIZE) || st.size / kMaxPartRatio > st.comp_size))
            throw Failure{
                QStringLiteral(
                    "통합 문서를 읽지 않았습니다: %1 부분이 %2바이트에서 %3바이트로 풀려 압축된 크기의 %4배를 "
                    "넘습니다.")
                    .arg(name, Grouped((st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0), Grouped(st.size))
                    .arg(kMaxPartRatio)};
        // Feed uses this stated size to demand that the stream yields exactly that many bytes.
        size_ = st.size;
        file_ = zip_fopen_index(zip, zip_uint64_t(index), 0);
        if (!file_) {
            // A part that cannot be opened because of a missing or wrong password gets its own
            // message; any other open failure is reported as damage.
            if (zip_get_error(zip)->zip_err == ZIP_ER_NOPASSWD || zip_get_error(zip)->zip_err == ZIP_ER_WRONGPASSWD)
                throw Failure{QStringLiteral("암호로 보호된 통합 문서는 읽을 수 없습니다.")};
            throw Failure{Damaged(QStringLiteral("%1: %2").arg(name, tv::archive::ZipErrorWords(zip_get_error(zip))))};
        }
    }
    ~PartXml() {
        if (file_) zip_fclose(file_);
    }
    // The destructor closes file_, so a copy would close the same handle twice.
    PartXml(const PartXml&) = delete;
    PartXml& operator=(const PartXml&) = delete;

    // False when the package has no such part.
    bool Found() const { return file_ != nullptr; }
    const QString& Name() const { return name_; }
    QXmlStreamReader& Xml() { return xml_; }
    bool AtEnd() const { return xml_.atEnd(); }

    // The next token; while the parser runs out of input before the part's end, it is given
    // the next chunk.
    QXmlStreamReader::TokenType Next() {
        // In incremental mode QXmlStreamReader returns Invalid with PrematureEndOfDocumentError
        // once it has used all data added so far. The loop then feeds the next chunk and retries.
        // Once done_ is set, that error is returned as it stands, so a part whose XML stops early
        // is left in error for Check to report.
        for (;;) {
            const QXmlStreamReader::TokenType t = xml_.readNext();
            if (t != QXmlStreamReader::Invalid || xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError ||
                done_)
                return t;
            Feed();
        }
    }

    // The text of the element whose start was just read; leaves the reader on its end. A child
    // element is an error. A text that would not fit the budget is refused as it grows.
    QString ElementText() {
        QString text;
        for (;;) {
            // The text is tested against the budget each time it grows, so an oversized value is
            // refused before all of it is in memory. CheckFits only tests; nothing is taken from
            // the budget here.
            switch (Next()) {
                case QXmlStreamReader::Characters:
                case QXmlStreamReader::EntityReference:
                    text += xml_.text();
                    CheckFits(text);
                    break;
                case QXmlStreamReader::EndElement:
                    return text;
                case QXmlStreamReader::ProcessingInstruction:
                case QXmlStreamReader::Comment:
                    break;
                // This covers a child start element, or Invalid. A custom error is raised unless
                // the parser already holds one, and the partial text is returned; the caller's
                // Check then throws.
                default:
                    if (!xml_.hasError())
                        xml_.raiseError(QStringLiteral("문자 자료가 있어야 할 곳에 다른 것이 있습니다."));
                    return text;
            }
        }
    }

    // Reads past the end of the element whose start was just read.
    void SkipElement() {
        // depth starts at 1 for the element already entered. An Invalid token (a parse error or
        // input that runs out) ends the loop early and leaves the error for Check.
        for (int depth = 1; depth > 0 && Next() != QXmlStreamReader::Invalid;) {
            if (xml_.isEndElement())
                --depth;
            else if (xml_.isStartElement())
                ++depth;
        }
    }

    void Check() const {
        if (!xml_.hasError()) return;
        // The reader's own words; the parser's text goes to the log.
        QString what = xml_.errorString();
        // Errors raised by this code with raiseError are CustomError and already carry user-facing
        // words. A parser error is replaced by a generic message, and the parser's own text is
        // sent to the log.
        if (xml_.error() != QXmlStreamReader::CustomError) {
            what = QStringLiteral("XML 형식이 올바르지 않습니다");
            tv::text::LogLibraryText(what, xml_.errorString());
        }
        Bad(what);
    }
    // CheckFits only asks whether a text of this size would still fit; Keep actually takes it from
    // the budget. A growing text is checked many times but counted once, when it is final.
    void CheckFits(const QString& text) const {
        if (!budget_->Fits(std::size_t(text.size()))) throw Failure{TooMuchText(budget_->Limit())};
    }
    // Counts a text that is kept.
    void Keep(const QString& text) {
        if (!budget_->Take(std::size_t(text.size()))) throw Failure{TooMuchText(budget_->Limit())};
    }
    // The message carries the part name and the reader's current line, so it points at where
    // parsing stopped.
    [[noreturn]] void Bad(const QString& what) const {
        throw Failure{Damaged(QStringLiteral("%1 부분 %2번째 줄: %3").arg(name_).arg(xml_.lineNumber()).arg(what))};
    }

private:
    void Feed() {
        // The buffer is left uninitialized because only the n bytes actually read are passed on,
        // after truncate.
        QByteArray chunk(qsizetype(kChunk), Qt::Uninitialized);
        const zip_int64_t n = zip_fread(file_, chunk.data(), kChunk);
        if (n > 0) {
            read_ += zip_uint64_t(n);
            if (progress_) progress_->Add(zip_uint64_t(n));
        }
        // Three cases count as damage: a read error (n < 0), more bytes than the stated size, or
        // end of data before the stated size is reached. Example: for a stated 100,000 bytes, the
        // chunks are 65,536 and then 34,464; the next read returns 0 with read_ == size_, so done_
        // is set.
        if (n < 0 || read_ > size_ || (n == 0 && read_ != size_))
            throw Failure{
                Damaged(QStringLiteral("%1: %2").arg(name_, tv::archive::ZipErrorWords(zip_file_get_error(file_))))};
        if (n == 0) {
            done_ = true;
            return;
        }
        chunk.truncate(qsizetype(n));
        xml_.addData(chunk);
    }

    QString name_;
    zip_file_t* file_ = nullptr;
    zip_uint64_t size_ = 0;  // uncompressed, as the package records it
    zip_uint64_t read_ = 0;
    bool done_ = false;  // the whole part was given to the parser
    TextBudget* budget_;
    ReadProgress* progress_;
    QXmlStreamReader xml_;
};

// A relationship target resolved against the folder of its source part.
QString ResolveTarget(const QString& sourceFolder, const QString& target) {
    // A target with a leading slash is taken from the package root; any other target is taken
    // relative to the source folder. Example: folder "xl" with "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml". Folder "xl" with "../../x" cleans to "../x" and comes back
    // empty, which callers see as no part.
    QString path =
        target.startsWith(u'/') ? target.mid(1) : (sourceFolder.isEmpty() ? target : sourceFolder + u'/' + target);
    path = QDir::cleanPath(path);
    if (path.startsWith(QLatin1String("../")) || path == QLatin1String("..")) return {};
    return path;
}

QString FolderOf(const QString& part) {
    const int slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a root-level "a.xml" gives
// "_rels/a.xml.rels".
QString RelsOf(const QString& part) {
    const int slash = part.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral("_rels/%1.rels").arg(part)
                     : QStringLiteral("%1/_rels/%2.rels").arg(part.left(slash), part.mid(slash + 1));
}

struct Relationship {
    QString id, type, target;
};

std::vector<Relationship> ReadRelationships(zip_t* zip, const QString& relsPart, TextBudget* budget) {
    std::vector<Relationship> rels;
    PartXml part(zip, relsPart, budget);
    if (!part.Found()) return rels;
    QXmlStreamReader& xml = part.Xml();
    while (!part.AtEnd()) {
        // Only Relationship start elements are used. Names are compared without their namespace,
        // and every other token is passed over.
        if (part.Next() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship")) continue;
        const QXmlStreamAttributes a = xml.attributes();
        // External targets name nothing inside the package, so they are not kept.
        if (a.value(QLatin1String("TargetMode")) != QLatin1String("External"))
            rels.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                            a.value(QLatin1String("Target")).toString()});
    }
    part.Check();
    return rels;
}

// Only the end of the type is compared, and the first match wins. The returned pointer stays valid
// only while `rels` is alive.
const Relationship* FindByType(const std::vector<Relationship>& rels, QLatin1String typeEnding) {
    for (const Relationship& r : rels)
        if (r.type.endsWith(typeEnding)) return &r;
    return nullptr;
}

// Text of the element at the reader's position (an <si> or <is>): its <t> runs, leaving out
// phonetic runs (<rPh>). Leaves the reader on the element's end.
QString ReadRichText(PartXml& part) {
    QXmlStreamReader& xml = part.Xml();
    QString text;
    // depth counts the element already entered, so the loop stops at its own end tag. phonetic
    // counts open rPh elements, so a <t> nested in a phonetic run contributes nothing.
    int depth = 1, phonetic = 0;
    bool inT = false;
    while (depth > 0 && !part.AtEnd()) {
        switch (part.Next()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t"))
                    inT = true;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
                else if (xml.name() == QLatin1String("t"))
                    inT = false;
                break;
            case QXmlStreamReader::Characters:
                if (inT && phonetic == 0) {
                    text += xml.text();
                    part.CheckFits(text);
                }
                break;
            default:
                break;
        }
    }
    // The runs are joined first, then passed through DecodeOoxmlEscapes, and only the final text
    // is counted against the budget.
    text = DecodeOoxmlEscapes(text);
    part.Keep(text);
    return text;
}

// The unpacked size the package states for a part; 0 when there is no such part.
zip_uint64_t StatedSize(zip_t* zip, const QString& name) {
    // This serves only the progress total. Any lookup failure yields 0 instead of throwing,
    // because PartXml reports the same part properly when it is opened.
    const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
    return st.size;
}

std::vector<QString> ReadSharedStrings(zip_t* zip, const QString& name, TextBudget* budget, ReadProgress* progress) {
    std::vector<QString> strings;
    PartXml part(zip, name, budget, progress);
    if (!part.Found()) throw Failure{Damaged(QStringLiteral("%1 부분이 없습니다").arg(name))};
    while (!part.AtEnd()) {
        if (part.Next() != QXmlStreamReader::StartElement) continue;
        if (part.Xml().name() == QLatin1String("sst")) {
            // The table states how many texts it holds: more than the reader keeps are refused
            // before any is read.
            bool ok = false;
            // A missing or unparsable uniqueCount (ok false) skips these early checks. The
            // per-<si> check below still bounds the count.
            const qulonglong unique = part.Xml().attributes().value(QLatin1String("uniqueCount")).toULongLong(&ok);
            if (ok && unique > kMaxSharedStrings) throw Failure{TooManySharedStrings()};
            if (ok && !budget->FitsCount(std::size_t(unique))) throw Failure{TooMuchText(budget->Limit())};
            continue;
        }
        if (part.Xml().name() != QLatin1String("si")) continue;
        if (strings.size() >= kMaxSharedStrings) throw Failure{TooManySharedStrings()};
        strings.push_back(ReadRichText(part));
    }
    part.Check();
    return strings;
}

// "AB12" as row 11, column 27.
bool ParseCellRef(QStringView ref, int* row, int* col) {
    // Letters are read in base 26 with A = 1. For "AB12": A gives c = 1, then B gives 1*26 + 2 =
    // 28, and the digits give r = 12; the results are column 27 and row 11, zero-based. The early
    // returns on kSheetColumns and kSheetRows also keep c and r from overflowing.
    int i = 0;
    qint64 c = 0, r = 0;
    // isLetter and isDigit accept non-ASCII characters, so the code-unit test limits references to
    // ASCII.
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kSheetColumns) return false;
        ++i;
    }
    const int letters = i;
    while (i < ref.size() && ref[i].isDigit() && ref[i].unicode() < 128) {
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > kSheetRows) return false;
        ++i;
    }
    // A valid reference needs at least one letter, then at least one digit, nothing after them,
    // and a row that is not 0.
    if (letters == 0 || i == letters || i != ref.size() || r == 0) return false;
    *row = int(r - 1);
    *col = int(c - 1);
    return true;
}

// An error cell with an empty value is shown as "#VALUE!".
QString ErrorCode(const QString& v) { return v.isEmpty() ? QStringLiteral("#VALUE!") : v; }

void ReadSheet(zip_t* zip, const QString& name, const std::vector<QString>& shared, std::size_t cellEntryLimit,
               TextBudget* budget, SheetData* data, ReadProgress* progress) {
    PartXml part(zip, name, budget, progress);
    if (!part.Found()) throw Failure{Damaged(QStringLiteral("%1 부분이 없습니다").arg(name))};
    QXmlStreamReader& xml = part.Xml();
    // A <row> without r becomes the row after the previous one. A <c> without r becomes the column
    // after the last one written in its row.
    int row = -1;  // the current row, and the last column written in it
    int col = -1;
    std::size_t cellEntries = 0;  // <c> elements, empty ones included
    const auto bad = [&](const QString& what) { part.Bad(what); };

    while (!part.AtEnd()) {
        if (part.Next() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const int n = r.toInt(&ok);
                if (!ok || n < 1 || n > kSheetRows)
                    bad(QStringLiteral("행 번호 \"%1\"이(가) 올바르지 않습니다").arg(r));
                row = n - 1;
            }
            // A run of rows without r can count past the last row the sheet holds, so the check is
            // made here as well as on explicit numbers.
            if (row >= kSheetRows) bad(QStringLiteral("시트가 담는 것보다 행이 많습니다"));
            col = -1;
            continue;
        }
        if (xml.name() != QLatin1String("c")) continue;
        // Empty <c> elements count too, so a sheet made of many empty cells is still bounded by
        // cellEntryLimit.
        if (++cellEntries > cellEntryLimit) throw Failure{TooManyCellEntries(cellEntryLimit)};

        const QXmlStreamAttributes a = xml.attributes();
        const QStringView ref = a.value(QLatin1String("r"));
        int cellRow = row, cellCol = col + 1;
        if (!ref.isEmpty()) {
            // ParseCellRef replaces cellRow as well as cellCol. A referenced cell is placed where
            // its reference says, whatever the enclosing <row> stated.
            if (!ParseCellRef(ref, &cellRow, &cellCol))
                bad(QStringLiteral("셀 주소 \"%1\"이(가) 올바르지 않습니다").arg(ref));
        } else if (row < 0 || cellCol >= kSheetColumns) {
            bad(QStringLiteral("위치가 없는 셀이 있습니다"));
        }
        // Storing the position here lets the next unreferenced cell follow this one.
        row = cellRow;
        col = cellCol;
        const QString type = a.value(QLatin1String("t")).toString();

        // The cell's children: <v> (value), <is> (inline text), <f> (formula, not evaluated).
        QString value;
        bool hasValue = false, hasInline = false, hasFormula = false;
        QString inlineText;
        while (!part.AtEnd()) {
            const QXmlStreamReader::TokenType t = part.Next();
            // The loop ends at this cell's own end tag; every child other than v, is and f is
            // skipped whole.
            if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) break;
            if (t != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("v")) {
                value = part.ElementText();
                hasValue = true;
            } else if (xml.name() == QLatin1String("is")) {
                inlineText = ReadRichText(part);
                hasInline = true;
            } else if (xml.name() == QLatin1String("f")) {
                hasFormula = true;
                part.SkipElement();
            } else {
                part.SkipElement();
            }
        }
        // Checking after each cell stops an error raised inside ElementText before the half-read
        // value is used.
        part.Check();

        CellValue v;
        const bool textResult = type == QLatin1String("str") || type == QLatin1String("inlineStr");
        // A cell counts as an unstored formula result when it has a formula and no inline text,
        // and either has no <v> or has a blank <v> on a non-text type. So <c
        // t="str"><f/><v></v></c> is empty text, while <c><f/><v> </v></c> is Uncalculated.
        if (hasFormula && !hasInline && (!hasValue || (value.trimmed().isEmpty() && !textResult))) {
            // A formula whose result the writing program did not store (it does not calculate).
            v.type = CellType::Uncalculated;
        } else if (type == QLatin1String("inlineStr")) {
            v.type = CellType::Text;
            v.text = inlineText;
        } else if (!hasValue) {
            if (hasInline) {
                v.type = CellType::Text;
                v.text = inlineText;
            }
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            // The index must fall inside the shared table that was read; with no shared-strings
            // part, any "s" cell is refused.
            const qint64 index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= qint64(shared.size()))
                bad(QStringLiteral("공유 텍스트 번호 \"%1\"이(가) 올바르지 않습니다").arg(value));
            v.type = CellType::Text;
            v.text = shared[size_t(index)];
        } else if (type == QLatin1String("str") || type == QLatin1String("d")) {
            v.type = CellType::Text;
            v.text = DecodeOoxmlEscapes(value);
            part.Keep(v.text);
        } else if (type == QLatin1String("b")) {
            v.type = CellType::Boolean;
            // Only "1" or "true" in any case gives 1; every other value gives 0.
            v.number = value.trimmed() == QLatin1String("1") ||
                               value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                           ? 1
                           : 0;
        } else if (type == QLatin1String("e")) {
            v.type = CellType::Error;
            v.text = ErrorCode(value.trimmed());
        } else if (type.isEmpty() || type == QLatin1String("n")) {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            // A blank numeric value leaves v as constructed. A value that does not parse, or
            // parses to infinity or NaN, is refused.
            if (!value.trimmed().isEmpty()) {
                if (!ok || !std::isfinite(number))
                    bad(QStringLiteral("숫자 \"%1\"이(가) 올바르지 않습니다").arg(value));
                v.type = CellType::Number;
                v.number = number;
            }
        } else {
            bad(QStringLiteral("셀 형식 \"%1\"이(가) 올바르지 않습니다").arg(type));
        }
        // A non-empty return from Put is its refusal message, which ends the read.
        if (QString refused = data->Put(cellRow, cellCol, std::move(v)); !refused.isEmpty()) throw Failure{refused};
    }
    part.Check();
}

}  // namespace

bool ReadXlsx(const QString& path, SheetData* data, QString* error, std::size_t cellEntryLimit, std::size_t textLimit,
              ReadProgress* progress) {
    // A null progress is replaced by a local object, so the code below calls it without testing.
    ReadProgress none;
    if (!progress) progress = &none;
    int zerr = 0;
    Zip zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr));
    if (!zip) {
        const QString why = tv::archive::ZipErrorWords(zerr);
        *error = zerr == ZIP_ER_NOZIP || zerr == ZIP_ER_INCONS
                     ? Damaged(why)
                     : QStringLiteral("통합 문서를 읽을 수 없습니다.\r(%1)").arg(why);
        return false;
    }
    try {
        // One budget is shared by every part read, so textLimit bounds all kept texts together.
        TextBudget budget(textLimit);
        // The main part: the package's officeDocument relationship, else the usual name.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        // When the officeDocument relationship is present, its target wins. If the target cannot
        // be resolved, the empty name is not found and the file is reported as not an Excel
        // workbook.
        if (const std::vector<Relationship> rootRels =
                ReadRelationships(zip.get(), QStringLiteral("_rels/.rels"), &budget);
            const Relationship* main = FindByType(rootRels, QLatin1String("/officeDocument"))) {
            workbookPart = ResolveTarget({}, main->target);
        }
        PartXml workbook(zip.get(), workbookPart, &budget);
        if (!workbook.Found()) {
            *error = QStringLiteral("엑셀 통합 문서(.xlsx 또는 .xls) 파일이 아닙니다.");
            return false;
        }

        // The first <sheet> of <sheets> is the first sheet.
        QString sheetName, sheetRelId;
        bool found = false;
        {
            QXmlStreamReader& xml = workbook.Xml();
            // Reading stops at the first <sheet>. Only an id attribute carrying a namespace is
            // taken as the relationship id.
            while (!workbook.AtEnd() && !found) {
                if (workbook.Next() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet")) {
                    for (const QXmlStreamAttribute& a : xml.attributes()) {
                        if (a.name() == QLatin1String("name"))
                            sheetName = a.value().toString();
                        else if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                            sheetRelId = a.value().toString();
                    }
                    found = true;
                }
            }
            workbook.Check();
        }
        if (!found) {
            *error = QStringLiteral("통합 문서에 워크시트가 없습니다.");
            return false;
        }

        // The relationships are read from the rels part that belongs to the workbook part actually
        // used. If several share the id, the last one wins.
        const std::vector<Relationship> rels = ReadRelationships(zip.get(), RelsOf(workbookPart), &budget);
        QString sheetPart;
        for (const Relationship& r : rels)
            if (r.id == sheetRelId) sheetPart = ResolveTarget(FolderOf(workbookPart), r.target);
        if (sheetPart.isEmpty()) throw Failure{Damaged(QStringLiteral("첫 시트의 부분 이름이 없습니다"))};
        const Relationship* sharedRel = FindByType(rels, QLatin1String("/sharedStrings"));

        const QString sharedPart = sharedRel ? ResolveTarget(FolderOf(workbookPart), sharedRel->target) : QString();
        // The two large parts make the progress, by their unpacked bytes.
        progress->SetTotal((sharedRel ? StatedSize(zip.get(), sharedPart) : 0) + StatedSize(zip.get(), sheetPart));
        std::vector<QString> shared;
        if (sharedRel) shared = ReadSharedStrings(zip.get(), sharedPart, &budget, progress);
        // The sheet is built in a local object and moved into *data only on success, so a failed
        // read leaves *data as it was. rowLimit is carried over from the caller's object.
        SheetData sheet;
        sheet.rowLimit = data->rowLimit;
        sheet.name = sheetName;
        ReadSheet(zip.get(), sheetPart, shared, cellEntryLimit, &budget, &sheet, progress);
        *data = std::move(sheet);
        return true;
    } catch (const Failure& f) {
        *error = f.message;
        return false;
    } catch (const std::bad_alloc&) {
        *error = QStringLiteral("메모리가 부족하여 통합 문서를 읽지 못했습니다.");
        return false;
    }
}

}  // namespace tv::workbook
