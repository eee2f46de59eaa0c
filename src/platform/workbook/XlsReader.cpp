// The first worksheet of an .xls file: BIFF8 (Excel 97 to 2003) or BIFF5 (Excel 5 and 95)
// records in a compound file.
//
// Read here rather than with FreeXL: FreeXL skips formula cells, gives numbers whose format
// looks like a date as date texts and boolean or error cells as integers, and reads beyond its
// buffers on some damaged files.
#include "platform/workbook/SheetData.h"

#include "platform/text/Cp949.h"
#include "platform/text/FailureWords.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>

namespace tv::workbook {

namespace {

constexpr qint64 kMaxFileSize = qint64(512) << 20;

struct Failure {
    QString message;
};

QString Damaged(const QString& detail) { return QStringLiteral("통합 문서가 손상되었습니다: %1").arg(detail); }
QString NotWorkbook() { return QStringLiteral("엑셀 통합 문서(.xlsx 또는 .xls) 파일이 아닙니다."); }
QString Protected() { return QStringLiteral("암호로 보호된 통합 문서는 읽을 수 없습니다."); }

quint16 U16(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }
double F64(const char* p) {
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// ------------------------------------------------ compound file (the container of .xls)

class CompoundFile {
public:
    explicit CompoundFile(QByteArray file) : file_(std::move(file)) {}

    void Load() {
        if (file_.size() < 512) throw Failure{Damaged(QStringLiteral("파일이 잘려 있습니다"))};
        const quint16 shift = U16(file_, 0x1E);
        if ((shift != 9 && shift != 12) || U16(file_, 0x20) != 6)
            throw Failure{Damaged(QStringLiteral("파일 머리글이 올바르지 않습니다"))};
        sectorSize_ = 1 << shift;
        if (file_.size() < sectorSize_) throw Failure{Damaged(QStringLiteral("파일이 잘려 있습니다"))};
        miniCutoff_ = U32(file_, 0x38);
        sectorCount_ = quint32(file_.size() / sectorSize_ - 1);  // whole sectors after the header

        // Sector numbers of the allocation table: 109 in the header, the rest in a chain of
        // DIFAT sectors.
        const quint32 fatSectors = U32(file_, 0x2C);
        if (fatSectors > sectorCount_) throw Failure{Damaged(QStringLiteral("할당 표의 크기가 올바르지 않습니다"))};
        std::vector<quint32> fatIds;
        for (int i = 0; i < 109 && fatIds.size() < fatSectors; ++i) fatIds.push_back(U32(file_, 0x4C + 4 * i));
        quint32 difat = U32(file_, 0x44);
        const int perSector = sectorSize_ / 4 - 1;
        std::vector<bool> difatSeen(sectorCount_);
        while (fatIds.size() < fatSectors && difat < kMaxSector) {
            const qint64 at = Offset(difat);
            if (difatSeen[difat]) throw Failure{Damaged(QStringLiteral("할당 표가 순환합니다"))};
            difatSeen[difat] = true;
            for (int i = 0; i < perSector && fatIds.size() < fatSectors; ++i) fatIds.push_back(U32(file_, at + 4 * i));
            difat = U32(file_, at + 4 * perSector);
        }
        if (fatIds.size() < fatSectors) throw Failure{Damaged(QStringLiteral("할당 표가 불완전합니다"))};
        fat_.reserve(size_t(fatSectors) * (sectorSize_ / 4));
        for (const quint32 id : fatIds) {
            const qint64 at = Offset(id);
            for (int i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(U32(file_, at + 4 * i));
        }

        directory_ = ReadChain(fat_, U32(file_, 0x30), sectorSize_,
                               [this](quint32 id) { return file_.constData() + Offset(id); });
        if (directory_.size() < 128) throw Failure{Damaged(QStringLiteral("디렉터리가 없습니다"))};
        // Entry 0 is the root; its stream is the mini stream that holds the small streams.
        if (quint8(directory_[0x42]) != 5) throw Failure{Damaged(QStringLiteral("루트 항목이 없습니다"))};
        const quint32 miniFatStart = U32(file_, 0x3C);
        if (miniFatStart < kMaxSector) {
            const QByteArray miniFat = ReadChain(fat_, miniFatStart, sectorSize_,
                                                 [this](quint32 id) { return file_.constData() + Offset(id); });
            for (qint64 i = 0; i + 4 <= miniFat.size(); i += 4) miniFat_.push_back(U32(miniFat, i));
            miniStream_ = ReadChain(fat_, U32(directory_, 0x74), sectorSize_,
                                    [this](quint32 id) { return file_.constData() + Offset(id); });
            miniStream_.truncate(qsizetype(std::min<quint64>(EntrySize(0), quint64(miniStream_.size()))));
        }
    }

    // The stream of that name in the directory (any storage, letter case aside).
    std::optional<QByteArray> Stream(const QString& name) const {
        for (qint64 e = 0; e + 128 <= directory_.size(); e += 128) {
            if (quint8(directory_[e + 0x42]) != 2) continue;
            const int chars =
                std::min<int>(U16(directory_, e + 0x40), 64) / 2 - 1;  // the length counts the closing zero
            QString entryName;
            for (int i = 0; i < chars; ++i) entryName += QChar(U16(directory_, e + 2 * i));
            if (entryName.compare(name, Qt::CaseInsensitive) != 0) continue;
            const quint64 size = EntrySize(int(e / 128));
            const quint32 start = U32(directory_, e + 0x74);
            QByteArray data;
            if (size < miniCutoff_) {
                data = ReadChain(miniFat_, start, 64, [this](quint32 id) -> const char* {
                    const qint64 at = qint64(id) * 64;
                    if (at + 64 > miniStream_.size())
                        throw Failure{Damaged(QStringLiteral("작은 스트림의 섹터가 올바르지 않습니다"))};
                    return miniStream_.constData() + at;
                });
            } else {
                data =
                    ReadChain(fat_, start, sectorSize_, [this](quint32 id) { return file_.constData() + Offset(id); });
            }
            if (quint64(data.size()) < size)
                throw Failure{Damaged(QStringLiteral("%1 스트림이 잘려 있습니다").arg(name))};
            data.truncate(qsizetype(size));
            return data;
        }
        return std::nullopt;
    }

private:
    static constexpr quint32 kMaxSector = 0xFFFFFFFA;  // higher numbers mark chain ends and special sectors

    qint64 Offset(quint32 id) const {
        const qint64 at = (qint64(id) + 1) * sectorSize_;
        if (id >= kMaxSector || at + sectorSize_ > file_.size())
            throw Failure{Damaged(QStringLiteral("섹터가 파일의 끝을 넘습니다"))};
        return at;
    }

    quint64 EntrySize(int entry) const {
        const qint64 e = qint64(entry) * 128;
        quint64 size = U32(directory_, e + 0x78);
        if (sectorSize_ == 4096) size |= quint64(U32(directory_, e + 0x7C)) << 32;
        if (size > quint64(kMaxFileSize)) throw Failure{Damaged(QStringLiteral("스트림의 크기가 범위를 벗어났습니다"))};
        return size;
    }

    // The sectors of a chain, joined. A chain visits each sector once; `sector` refuses a
    // sector the file does not hold, so no chain reads more than the file.
    template <typename SectorData>
    static QByteArray ReadChain(const std::vector<quint32>& table, quint32 start, int unit, SectorData sector) {
        QByteArray out;
        std::vector<bool> seen;
        for (quint32 id = start; id < kMaxSector; id = table[id]) {
            if (id >= table.size()) throw Failure{Damaged(QStringLiteral("섹터 연결이 끊어졌습니다"))};
            const char* data = sector(id);
            if (seen.empty()) seen.resize(table.size());
            if (seen[id]) throw Failure{Damaged(QStringLiteral("섹터 연결이 순환합니다"))};
            seen[id] = true;
            out.append(data, unit);
        }
        return out;
    }

    QByteArray file_;
    int sectorSize_ = 512;
    quint32 sectorCount_ = 0;
    quint32 miniCutoff_ = 4096;
    std::vector<quint32> fat_, miniFat_;
    QByteArray directory_, miniStream_;
};

// ------------------------------------------------ BIFF records

struct Record {
    quint16 type;
    QByteArray data;
};

class RecordStream {
public:
    RecordStream(const QByteArray& stream, qint64 at) : s_(stream), at_(at) {}
    bool Next(Record* r) {
        if (at_ + 4 > s_.size()) return false;
        r->type = U16(s_, at_);
        const quint16 length = U16(s_, at_ + 2);
        if (at_ + 4 + length > s_.size())
            throw Failure{Damaged(QStringLiteral("레코드가 통합 문서 스트림의 끝을 넘습니다"))};
        r->data = s_.mid(at_ + 4, length);
        at_ += 4 + length;
        return true;
    }
    quint16 PeekType() const { return at_ + 4 <= s_.size() ? U16(s_, at_) : 0; }
    qint64 At() const { return at_; }

private:
    const QByteArray& s_;
    qint64 at_;
};

enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kSst = 0x00FC,
    kRString = 0x00D6,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kBof = 0x0809,
    kShrFmla = 0x04BC,
    kArray = 0x0221,
    kTable = 0x0236,
};

QString ShortRecord() { return Damaged(QStringLiteral("내용보다 짧은 레코드가 있습니다")); }

// A record's data and that of the CONTINUE records after it, read as one. Characters of a
// BIFF8 string that run on into the next part are preceded there by a fresh flags byte.
class Continued {
public:
    explicit Continued(std::vector<QByteArray> parts) : parts_(std::move(parts)) {}

    bool AtEnd() {
        while (part_ < parts_.size() && at_ >= parts_[part_].size()) NextPart();
        return part_ >= parts_.size();
    }
    quint8 Byte() {
        if (AtEnd()) throw Failure{ShortRecord()};
        return quint8(parts_[part_][at_++]);
    }
    quint16 Word() { return quint16(Byte() | (Byte() << 8)); }
    quint32 Dword() { return quint32(Word()) | (quint32(Word()) << 16); }
    void Skip(quint32 n) {
        while (n > 0) {
            if (AtEnd()) throw Failure{ShortRecord()};
            const quint32 step = std::min<quint32>(n, quint32(parts_[part_].size() - at_));
            at_ += step;
            n -= step;
        }
    }
    QString Chars(int count, bool wide) {
        QString text;
        text.reserve(count);
        while (text.size() < count) {
            if (at_ >= parts_[part_].size()) {
                NextPart();
                if (part_ >= parts_.size()) throw Failure{ShortRecord()};
                wide = Byte() & 1;
                continue;
            }
            text += wide ? QChar(Word()) : QChar(Byte());
        }
        return text;
    }

private:
    void NextPart() {
        ++part_;
        at_ = 0;
    }
    std::vector<QByteArray> parts_;
    size_t part_ = 0;
    qint64 at_ = 0;
};

// The record and the CONTINUE records that follow it.
Continued WithContinues(const Record& first, RecordStream& records) {
    std::vector<QByteArray> parts{first.data};
    Record next;
    while (records.PeekType() == kContinue && records.Next(&next)) parts.push_back(next.data);
    return Continued(std::move(parts));
}

double RkValue(quint32 rk) {
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return rk & 1 ? v / 100 : v;
}

QString ErrorText(quint8 code) {
    switch (code) {
        case 0x00:
            return QStringLiteral("#NULL!");
        case 0x07:
            return QStringLiteral("#DIV/0!");
        case 0x0F:
            return QStringLiteral("#VALUE!");
        case 0x17:
            return QStringLiteral("#REF!");
        case 0x1D:
            return QStringLiteral("#NAME?");
        case 0x24:
            return QStringLiteral("#NUM!");
        case 0x2A:
            return QStringLiteral("#N/A");
        default:
            return QStringLiteral("#VALUE!");
    }
}

struct Biff {
    bool biff8 = true;
    quint16 codePage = 1252;

    // An 8-bit text of a BIFF5 file, in the workbook's code page.
    QString Bytes(const QByteArray& bytes) const {
        return codePage == 949 ? text::FromCp949(bytes) : QString::fromLatin1(bytes);
    }
    // A string with a length of `lengthBytes` bytes: BIFF8 with its flags byte (rich-text
    // runs and phonetic data skipped), BIFF5 as bytes in the code page.
    QString String(Continued& in, int lengthBytes) const {
        const int count = lengthBytes == 1 ? in.Byte() : in.Word();
        if (!biff8) {
            QByteArray bytes;
            for (int i = 0; i < count; ++i) bytes += char(in.Byte());
            return Bytes(bytes);
        }
        const quint8 flags = in.Byte();
        const quint16 runs = flags & 0x08 ? in.Word() : 0;
        const quint32 phonetic = flags & 0x04 ? in.Dword() : 0;
        QString text = in.Chars(count, flags & 1);
        in.Skip(4u * runs);
        in.Skip(phonetic);
        return text;
    }
};

void Keep(TextBudget* budget, const QString& text) {
    if (!budget->Take(std::size_t(text.size()))) throw Failure{TooMuchText(budget->Limit())};
}

void ReadSharedStrings(Continued in, std::vector<QString>* strings, TextBudget* budget) {
    in.Dword();  // references in the workbook
    const quint32 unique = in.Dword();
    const Biff biff8;
    for (quint32 i = 0; i < unique; ++i) {
        if (in.AtEnd()) break;  // some writers count more strings than they store
        if (strings->size() >= kMaxSharedStrings) throw Failure{TooManySharedStrings()};
        strings->push_back(biff8.String(in, 2));
        Keep(budget, strings->back());
    }
}

void ReadFirstSheet(const QByteArray& stream, TextBudget* budget, SheetData* data, ReadProgress* progress) {
    RecordStream globals(stream, 0);
    Record r;
    if (!globals.Next(&r) || r.type != kBof || r.data.size() < 4)
        throw Failure{Damaged(QStringLiteral("통합 문서 머리글이 없습니다"))};
    Biff biff;
    const quint16 version = U16(r.data, 0);
    if (version != 0x0600 && version != 0x0500)
        throw Failure{QStringLiteral("오래된 형식(Excel 5 이전)의 통합 문서는 읽을 수 없습니다.")};
    biff.biff8 = version == 0x0600;
    std::optional<quint32> firstSheet;
    std::vector<QString> shared;
    while (globals.Next(&r) && r.type != kEof) {
        switch (r.type) {
            case kFilePass:
                throw Failure{Protected()};
            case kCodePage:
                if (r.data.size() >= 2) biff.codePage = U16(r.data, 0);
                break;
            case kBoundSheet:
                if (!firstSheet) {
                    if (r.data.size() < 7) throw Failure{ShortRecord()};
                    firstSheet = U32(r.data, 0);
                    Continued name({r.data.mid(6)});
                    data->name = biff.String(name, 1);
                }
                break;
            case kSst:
                if (biff.biff8) ReadSharedStrings(WithContinues(r, globals), &shared, budget);
                break;
            default:
                break;
        }
    }
    if (!firstSheet) throw Failure{QStringLiteral("통합 문서에 워크시트가 없습니다.")};
    if (*firstSheet >= quint32(stream.size()))
        throw Failure{Damaged(QStringLiteral("시트가 통합 문서 스트림의 끝을 넘습니다"))};

    const auto put = [&](int row, int col, CellValue v) {
        if (QString refused = data->Put(row, col, std::move(v)); !refused.isEmpty()) throw Failure{refused};
    };
    RecordStream sheet(stream, *firstSheet);
    if (!sheet.Next(&r) || r.type != kBof) throw Failure{Damaged(QStringLiteral("시트 머리글이 없습니다"))};
    int depth = 1;                         // embedded charts bring their own BOF .. EOF
    int pendingRow = -1, pendingCol = -1;  // a formula whose text result follows
    // A formula whose STRING record does not follow (after its shared-formula, array or table
    // record) holds no result.
    const auto endPending = [&] {
        if (pendingRow >= 0) put(pendingRow, pendingCol, {CellType::Uncalculated, 0, {}});
        pendingRow = -1;
    };
    progress->SetTotal(quint64(stream.size()));
    progress->To(quint64(*firstSheet));
    while (depth > 0 && sheet.Next(&r)) {
        progress->To(quint64(sheet.At()));
        const QByteArray& d = r.data;
        if (r.type != kString && r.type != kShrFmla && r.type != kArray && r.type != kTable) endPending();
        if (r.type == kBof) ++depth;
        if (r.type == kEof) --depth;
        if (depth != 1) continue;
        const bool cell = r.type == kNumber || r.type == kRk || r.type == kMulRk || r.type == kBoolErr ||
                          r.type == kFormula || r.type == kLabel || r.type == kLabelSst || r.type == kRString;
        if (cell && d.size() < 6) throw Failure{ShortRecord()};
        const int row = cell ? U16(d, 0) : 0;
        const int col = cell ? U16(d, 2) : 0;
        switch (r.type) {
            case kNumber:
                if (d.size() < 14) throw Failure{ShortRecord()};
                put(row, col, {CellType::Number, F64(d.constData() + 6), {}});
                break;
            case kRk:
                if (d.size() < 10) throw Failure{ShortRecord()};
                put(row, col, {CellType::Number, RkValue(U32(d, 6)), {}});
                break;
            case kMulRk:
                // row, first column, (format, RK) for each column, last column
                for (qint64 i = 0; 4 + 6 * i + 6 <= d.size() - 2; ++i)
                    put(row, col + int(i), {CellType::Number, RkValue(U32(d, 4 + 6 * i + 2)), {}});
                break;
            case kBoolErr:
                if (d.size() < 8) throw Failure{ShortRecord()};
                if (d[7])
                    put(row, col, {CellType::Error, 0, ErrorText(quint8(d[6]))});
                else
                    put(row, col, {CellType::Boolean, d[6] ? 1.0 : 0.0, {}});
                break;
            case kLabelSst: {
                if (d.size() < 10) throw Failure{ShortRecord()};
                const quint32 index = U32(d, 6);
                if (index >= shared.size())
                    throw Failure{
                        Damaged(QStringLiteral("텍스트 %2개 중 %1번째가 없습니다").arg(index).arg(shared.size()))};
                put(row, col, {CellType::Text, 0, shared[index]});
                break;
            }
            case kLabel:
            case kRString: {
                Continued in({d.mid(6)});
                QString text = biff.String(in, 2);
                Keep(budget, text);
                put(row, col, {CellType::Text, 0, std::move(text)});
                break;
            }
            case kFormula:
                if (d.size() < 14) throw Failure{ShortRecord()};
                if (const char* v = d.constData() + 6; quint8(v[6]) == 0xFF && quint8(v[7]) == 0xFF) {
                    switch (quint8(v[0])) {
                        case 0:
                            pendingRow = row;
                            pendingCol = col;
                            break;
                        case 1:
                            put(row, col, {CellType::Boolean, v[2] ? 1.0 : 0.0, {}});
                            break;
                        case 2:
                            put(row, col, {CellType::Error, 0, ErrorText(quint8(v[2]))});
                            break;
                        default:
                            break;  // an empty text
                    }
                } else if (const double number = F64(v); std::isfinite(number)) {
                    put(row, col, {CellType::Number, number, {}});
                }
                break;
            case kString:
                if (pendingRow >= 0) {
                    Continued in = WithContinues(r, sheet);
                    QString text = biff.String(in, 2);
                    Keep(budget, text);
                    put(pendingRow, pendingCol, {CellType::Text, 0, std::move(text)});
                    pendingRow = -1;
                }
                break;
            default:
                break;
        }
    }
    endPending();
    progress->To(quint64(stream.size()));
}

}  // namespace

bool ReadXls(const QString& path, SheetData* data, QString* error, std::size_t textLimit, ReadProgress* progress) {
    ReadProgress none;
    if (!progress) progress = &none;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Failure{QStringLiteral("통합 문서를 읽을 수 없습니다.\r(%1)").arg(tv::text::FileErrorWords(file))};
        if (file.size() > kMaxFileSize) throw Failure{Damaged(QStringLiteral("파일이 너무 큽니다"))};
        CompoundFile container(file.readAll());
        file.close();
        container.Load();
        std::optional<QByteArray> stream = container.Stream(QStringLiteral("Workbook"));
        if (!stream) stream = container.Stream(QStringLiteral("Book"));
        if (!stream) {
            // Encrypted .xlsx files come in a compound file too.
            throw Failure{container.Stream(QStringLiteral("EncryptedPackage")) ? Protected() : NotWorkbook()};
        }
        SheetData sheet;
        sheet.rowLimit = data->rowLimit;
        TextBudget budget(textLimit);
        ReadFirstSheet(*stream, &budget, &sheet, progress);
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
