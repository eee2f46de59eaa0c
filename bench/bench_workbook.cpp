// Opening hostile workbooks as they grow, beside a plain workbook of the same file size: an
// .xls whose stream's sector chain loops back to its start, an .xlsx of empty <c/> cells, one
// whose shared strings are millions of one-character texts and one whose sheet is megabytes
// of elements the reader does not know.
// Each reports the file size and the peak of the heap while the reader opens it, counted by
// the allocation functions below.
#include "BenchSupport.h"
#include "platform/workbook/Reader.h"
#include "platform/workbook/SheetData.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zip.h>

#include <malloc.h>
#include <atomic>
#include <cstring>

// ------------------------------------------------ heap accounting

extern "C" {
// The replacements below forward to these glibc entry points, which keeps them from calling
// themselves.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

// g_heap is the live heap in usable-size bytes. g_peak is its high-water mark, which
// OpenAndMeasure resets before each open.
std::atomic<long long> g_heap{0};
std::atomic<long long> g_peak{0};

// Usable size can exceed the requested size, so the totals track what the allocator really handed
// out. The compare-exchange loop raises g_peak only while `now` is higher; a failed exchange
// reloads `peak` and tests again, so a concurrent larger value is kept.
void Grow(void* p) {
    if (!p) return;
    const long long now = g_heap += (long long)malloc_usable_size(p);
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
void Shrink(void* p) {
    if (p) g_heap -= (long long)malloc_usable_size(p);
}

}  // namespace

extern "C" {
// These definitions replace the C allocator for the whole process, so the allocations of Qt,
// libzip and the reader are all counted.
void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    Grow(p);
    return p;
}
void* calloc(size_t n, size_t m) {
    void* p = __libc_calloc(n, m);
    Grow(p);
    return p;
}
// The old block is subtracted first. If realloc fails with n nonzero, the old block is still live
// and is added back. With n zero and a null result, it counts as freed.
void* realloc(void* old, size_t n) {
    Shrink(old);
    void* p = __libc_realloc(old, n);
    Grow(p ? p : (n ? old : nullptr));
    return p;
}
void free(void* p) {
    Shrink(p);
    __libc_free(p);
}
void* memalign(size_t a, size_t n) {
    void* p = __libc_memalign(a, n);
    Grow(p);
    return p;
}
// Forwarded so that each allocation is counted once, through memalign.
void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }
// Returns 0 on success and nonzero when memalign gives null.
int posix_memalign(void** out, size_t a, size_t n) {
    *out = memalign(a, n);
    return *out ? 0 : 12;
}
}

namespace {

using tv::bench::ScratchFolder;

// For example, Le16(1200) yields the bytes B0 04.
QByteArray Le16(int v) {
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}
QByteArray Le32(quint32 v) {
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(v, b.data());
    return b;
}
// Each record is a 4-byte header plus its body. A number cell's body is 2 + 2 + 2 + 8 = 14 bytes,
// so 18 bytes a record.
QByteArray Rec(int type, const QByteArray& body) { return Le16(type) + Le16(int(body.size())) + body; }

// ------------------------------------------------ .xls

// A BIFF8 workbook stream of one sheet of `cells` number cells, 18 columns to a row.
QByteArray BiffStream(int cells) {
    const QByteArray bof = Rec(0x0809, Le16(0x0600) + Le16(0x0005) + Le16(0x0DBB) + Le16(1996) + Le32(0) + Le32(6));
    QByteArray globals = bof + Rec(0x0042, Le16(1200));
    // Remembers where the next record starts so that its first body field can be patched once the
    // globals are complete.
    const int boundSheetAt = int(globals.size());
    // The explicit length of 7 keeps the embedded zero byte, which a plain C string would end at.
    globals += Rec(0x0085, Le32(0) + Le16(0) +
                               QByteArray("\x05\x00"
                                          "Sheet",
                                          7)) +
               Rec(0x000A, {});
    // Writes the final length of `globals`, which is the offset at which `sheet` begins in the
    // returned stream.
    qToLittleEndian<quint32>(quint32(globals.size()), globals.data() + boundSheetAt + 4);
    QByteArray sheet = Rec(0x0809, Le16(0x0600) + Le16(0x0010) + Le16(0x0DBB) + Le16(1996) + Le32(0) + Le32(6));
    // Eighteen bytes per cell record, matching the count in Rec.
    sheet.reserve(cells * 18 + 100);
    for (int i = 0; i < cells; ++i) {
        double v = i * 1.25;
        char bits[8];
        std::memcpy(bits, &v, 8);
        // Cell i goes to row i / 18 and column i % 18; i = 37 lands at row 2, column 1. The
        // double's bytes are copied in native order.
        sheet += Rec(0x0203, Le16(i / 18) + Le16(i % 18) + Le16(0) + QByteArray(bits, 8));
    }
    return globals + sheet + Rec(0x000A, {});
}

// A compound file of 512-byte sectors holding `stream` as "Workbook" (at least 4096 bytes,
// in ordinary sectors); with `loop` the stream's last sector leads back to its first.
QByteArray CompoundFile(QByteArray stream, bool loop) {
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD;
    const quint32 size = quint32(stream.size());
    // Pads to whole sectors: a 1000-byte stream gains 24 bytes and fills 2 sectors. An exact
    // multiple gains nothing.
    stream.append(QByteArray(int((512 - stream.size() % 512) % 512), 0));
    const quint32 data = quint32(stream.size() / 512);
    quint32 fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 1 + data) ++fatSectors;
    // The header has exactly 109 table-sector slots, so larger streams stop the bench.
    if (fatSectors > 109) qFatal("workbook too large for the bench's compound file");
    // Sectors: the allocation table, the directory, then the stream.
    std::vector<quint32> fat(fatSectors * 128, kFree);
    for (quint32 i = 0; i < fatSectors; ++i) fat[i] = kFatSect;
    fat[fatSectors] = kEnd;
    const quint32 first = fatSectors + 1;
    // Every data sector points to the next. The last points to kEnd, or with `loop` back to
    // `first`, so a chain walked without a count never ends.
    for (quint32 i = 0; i < data; ++i) fat[first + i] = i + 1 < data ? first + i + 1 : (loop ? first : kEnd);
    QByteArray fatBytes;
    for (const quint32 v : fat) fatBytes += Le32(v);
    // Builds a 128-byte entry: 64 bytes of name, then 2 + 1 + 1 + 4 + 4 + 4 = 16 bytes, 36 zero
    // bytes and three 4-byte fields. The name length counts a 2-byte terminator. Le16(*c) suits
    // ASCII names only.
    const auto entry = [&](const char* name, int type, quint32 child, quint32 start, quint32 length) {
        QByteArray e;
        for (const char* c = name; *c; ++c) e += Le16(*c);
        const int nameBytes = int(e.size()) + 2;
        e.append(QByteArray(64 - e.size(), 0));
        e += Le16(nameBytes) + QByteArray(1, char(type)) + QByteArray(1, 1) + Le32(kFree) + Le32(kFree) + Le32(child);
        e.append(QByteArray(36, 0));
        return e + Le32(start) + Le32(length) + Le32(0);
    };
    // The root's child 1 is the Workbook entry. Two entries plus 256 zero bytes fill the single
    // 512-byte directory sector.
    QByteArray dir = entry("Root Entry", 5, 1, kEnd, 0) + entry("Workbook", 2, kFree, first, size);
    dir.append(QByteArray(256, 0));
    // The fixed fields come to 76 bytes; with the 436 bytes of slots appended below, the header is
    // exactly 512 bytes, so sector 0 starts right after it.
    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, 0) + Le16(0x3E) + Le16(3) +
                        Le16(0xFFFE) + Le16(9) + Le16(6) + QByteArray(6, 0) + Le32(0) + Le32(fatSectors) +
                        Le32(fatSectors) + Le32(0) + Le32(4096) + Le32(kEnd) + Le32(0) + Le32(kEnd) + Le32(0);
    for (quint32 i = 0; i < 109; ++i) header += Le32(i < fatSectors ? i : kFree);
    // This order matches the sector numbers: the table, then the directory at fatSectors, then the
    // stream at `first`.
    return header + fatBytes + dir + stream;
}

// ------------------------------------------------ .xlsx

const QByteArray kRootRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
const QByteArray kWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray kWorkbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>)";

const QByteArray kWorkbookRelsWithStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)";

// `strings`, when not empty, is the shared-string part.
bool WriteXlsx(const QString& path, const QByteArray& rows, const QByteArray& strings = {}) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                             rows + "</sheetData></worksheet>";
    std::vector<std::pair<const char*, QByteArray>> parts = {
        {"_rels/.rels", kRootRels},
        {"xl/workbook.xml", kWorkbook},
        {"xl/_rels/workbook.xml.rels", strings.isEmpty() ? kWorkbookRels : kWorkbookRelsWithStrings},
        {"xl/worksheets/sheet1.xml", sheet}};
    if (!strings.isEmpty()) parts.push_back({"xl/sharedStrings.xml", strings});
    for (const auto& [name, bytes] : parts) {
        // zip_source_buffer with a nonzero last argument makes libzip free the buffer, so it must
        // come from malloc and live until zip_close reads it.
        void* copy = ::malloc(size_t(bytes.size()) + 1);
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1);
        if (!src || zip_file_add(z, name, src, 0) < 0) return false;
    }
    // libzip writes the archive only in zip_close, so success is known only here.
    return zip_close(z) == 0;
}

// Rows of `cells` empty cells, 16,384 to a row.
QByteArray EmptyCells(qint64 cells) {
    QByteArray rows;
    // Reserves 4 bytes per <c/> and 32 per full row for the 11 bytes of row tags; 1 << 20 cells
    // make exactly 64 rows.
    rows.reserve(cells * 4 + cells / 16384 * 32);
    for (qint64 done = 0; done < cells;) {
        rows += "<row>";
        // The last row is short when `cells` is not a multiple of 16,384.
        for (int col = 0; col < 16384 && done < cells; ++col, ++done) rows += "<c/>";
        rows += "</row>";
    }
    return rows;
}

// Rows of `cells` number cells, 18 to a row, values that do not repeat.
QByteArray NumberCells(qint64 cells) {
    QByteArray rows;
    for (qint64 i = 0; i < cells; ++i) {
        // Every 18th cell closes the previous row and opens a new one; cell 0 only opens.
        if (i % 18 == 0) rows += (i ? "</row><row>" : "<row>");
        rows += "<c><v>" + QByteArray::number(double((i * 2654435761u) % 100000000) / 100, 'f', 2) + "</v></c>";
    }
    return rows + "</row>";
}

// ------------------------------------------------ benchmarks

void OpenAndMeasure(benchmark::State& state, const QString& path, bool expectOk) {
    // Keeps the largest growth seen over all iterations.
    long long peak = 0;
    for (auto _ : state) {
        const long long before = g_heap.load();
        // Setting the peak to the current heap makes the later difference count only this open and
        // the Reader it creates.
        g_peak = before;
        tv::workbook::Reader r;
        QString error;
        const bool ok = r.Open(path, &error);
        peak = std::max(peak, g_peak.load() - before);
        // Plain files must open and hostile ones must be refused; a wrong answer reports the
        // reader's error and stops the loop.
        if (ok != expectOk) {
            state.SkipWithError(qPrintable(QStringLiteral("unexpected answer: ") + error));
            break;
        }
    }
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024;
    state.counters["peak_MB"] = double(peak) / (1 << 20);
}

QString XlsFile(const QString& name, int cells, bool loop) {
    const QString path =
        ScratchFolder(QStringLiteral("xls")) + u'/' + name + QString::number(cells) + QStringLiteral(".xls");
    // Files are kept on disk by name and cell count and built only when missing.
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(CompoundFile(BiffStream(cells), loop));
    }
    return path;
}

// Number cells: 1 MB of file holds about 58,000.
void BM_Xls_Plain(benchmark::State& state) {
    OpenAndMeasure(state, XlsFile(QStringLiteral("plain"), int(state.range(0)), false), true);
}
void BM_Xls_LoopingChain(benchmark::State& state) {
    OpenAndMeasure(state, XlsFile(QStringLiteral("loop"), int(state.range(0)), true), false);
}

QString XlsxEmpty(qint64 cells) {
    const QString path = ScratchFolder(QStringLiteral("xlsx")) + QStringLiteral("/empty%1.xlsx").arg(cells);
    if (!QFileInfo::exists(path)) WriteXlsx(path, EmptyCells(cells));
    return path;
}

// A plain sheet of numbers as large on disk as the sheet of `emptyCells` empty cells.
QString XlsxPlainLike(qint64 emptyCells) {
    const QString path = ScratchFolder(QStringLiteral("xlsx")) + QStringLiteral("/plain%1.xlsx").arg(emptyCells);
    if (QFileInfo::exists(path)) return path;
    // Writes a 1000-cell probe, then scales its count linearly to the target size, with at least
    // one 18-cell row. A 10,000-byte probe against a 100,000-byte target gives 10,000 cells.
    const qint64 target = QFileInfo(XlsxEmpty(emptyCells)).size();
    WriteXlsx(path, NumberCells(1000));
    const qint64 probe = QFileInfo(path).size();
    WriteXlsx(path, NumberCells(std::max<qint64>(18, 1000 * target / std::max<qint64>(probe, 1))));
    return path;
}

// Sheets of empty cells pack more than 100 times: refused from the package's stated sizes.
void BM_Xlsx_EmptyCells(benchmark::State& state) { OpenAndMeasure(state, XlsxEmpty(state.range(0)), false); }

// Shared strings of `count` one-character texts, the sheet citing the first.
QString XlsxOneCharacterStrings(qint64 count) {
    const QString path = ScratchFolder(QStringLiteral("xlsx")) + QStringLiteral("/strings%1.xlsx").arg(count);
    if (QFileInfo::exists(path)) return path;
    QByteArray strings =
        R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    // Each entry is 17 bytes, so 15,000,000 strings are 255 million bytes of XML before
    // compression.
    strings += QByteArray("<si><t>a</t></si>").repeated(count) + "</sst>";
    // A single cell cites string index 0, so the sheet is tiny and the strings part is the whole
    // load.
    WriteXlsx(path, R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", strings);
    return path;
}

// A sheet of `bytes` of elements the reader skips, and no cell.
QString XlsxUnknownElements(qint64 bytes) {
    const QString path = ScratchFolder(QStringLiteral("xlsx")) + QStringLiteral("/unknown%1.xlsx").arg(bytes);
    // The size rounds down to a multiple of 4; 250 << 20 gives 65,536,000 <x/> elements.
    if (!QFileInfo::exists(path)) WriteXlsx(path, QByteArray("<x/>").repeated(bytes / 4));
    return path;
}

void BM_Xlsx_OneCharacterStrings(benchmark::State& state) {
    OpenAndMeasure(state, XlsxOneCharacterStrings(state.range(0)), false);
}
void BM_Xlsx_UnknownElements(benchmark::State& state) {
    OpenAndMeasure(state, XlsxUnknownElements(state.range(0)), false);
}
void BM_Xlsx_PlainOfTheSameSize(benchmark::State& state) { OpenAndMeasure(state, XlsxPlainLike(state.range(0)), true); }

}  // namespace

// At 18 bytes a cell, 230,000 cells are about 4 MB of records.
BENCHMARK(BM_Xls_Plain)->Arg(15000)->Arg(60000)->Arg(230000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xls_LoopingChain)->Arg(15000)->Arg(60000)->Arg(230000)->Unit(benchmark::kMillisecond);
// 60 << 20 empty cells make 3,840 rows of 16,384.
BENCHMARK(BM_Xlsx_EmptyCells)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)->Arg(60 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xlsx_OneCharacterStrings)->Arg(15000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xlsx_UnknownElements)->Arg(250 << 20)->Unit(benchmark::kMillisecond);
// Uses the same arguments as BM_Xlsx_EmptyCells, so each plain file matches an empty-cell file's
// size.
BENCHMARK(BM_Xlsx_PlainOfTheSameSize)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->Arg(60 << 20)
    ->Unit(benchmark::kMillisecond);

TV_BENCH_MAIN()
