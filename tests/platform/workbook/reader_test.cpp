/*
 * Tests of the workbook Reader, of its two readers ReadXlsx and ReadXls, and of SheetData, which
 * stores the cells read. .xls inputs are built byte by byte: Le16, Le32 and LeF64 write
 * little-endian fields, Rec frames a BIFF record, BiffStream builds a one-sheet workbook stream
 * and CompoundFile wraps a stream in a compound file, using the small-stream area below 4096
 * bytes. .xlsx inputs come from Package, a hand-made ZIP whose workbook lists sheet2 first, from
 * an openpyxl script run by RunPython, or from Writer. ExpectRefused runs the shared checks for
 * files that must fail: a Korean message holding the expected part, no English word, and nothing
 * left open.
 */
#include "LibraryText.h"
#include "WorkbookTestUtil.h"

#include "platform/workbook/Reader.h"
#include "platform/workbook/SheetData.h"
#include "platform/workbook/Writer.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace tv::workbook;
using namespace tv::test::wb;

namespace {

// ------------------------------------------------ an .xls written here, record by record

QByteArray Le16(int v) {
    // Writes the low 16 bits least significant first: Le16(0x0809) gives the bytes 09 08.
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}
QByteArray Le32(quint32 v) {
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(v, b.data());
    return b;
}
QByteArray LeF64(double v) {
    // The double's bits are copied with memcpy, the defined way to reinterpret them, then written
    // least significant byte first: 0.5 ends in the bytes E0 3F.
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    QByteArray b(8, 0);
    qToLittleEndian<quint64>(bits, b.data());
    return b;
}
// A record is a 16-bit type, a 16-bit body length and the body; a case needing a length that lies
// is framed by hand instead.
QByteArray Rec(int type, const QByteArray& body) { return Le16(type) + Le16(int(body.size())) + body; }
// One little-endian code unit per QChar, with no length prefix or terminator.
QByteArray Utf16(const QString& s) {
    QByteArray b;
    for (const QChar ch : s) b += Le16(ch.unicode());
    return b;
}
QByteArray Bof(int kind) {
    // The kind is 0x0005 for the workbook globals and 0x0010 for the sheet, as BiffStream passes
    // them.
    return Rec(0x0809, Le16(0x0600) + Le16(kind) + Le16(0x0DBB) + Le16(1996) + Le32(0) + Le32(6));
}
// The common head of a cell record: row, column and a zero third field.
QByteArray Cell(int row, int col) { return Le16(row) + Le16(col) + Le16(0); }
// A formula cell: its stored result, then the formula "1" (a ptgInt).
QByteArray Formula(int row, int col, const QByteArray& result) {
    // The 8-byte result comes first, either a double from LeF64 or the special form of
    // SpecialResult, then zero fields, the 3-byte formula length and the formula's tokens.
    return Rec(0x0006, Cell(row, col) + result + Le16(0) + Le32(0) + Le16(3) + QByteArray("\x1E\x01\x00", 3));
}
QByteArray SpecialResult(int kind, int value) {
    // Eight bytes: the kind in the first, the value in the third and 0xFFFF in the last two, which
    // keeps them from reading as a double; the cells below use kind 0 for a text whose STRING
    // record follows, 1 for a boolean, 2 for an error and 3 for an empty text.
    return QByteArray(1, char(kind)) + QByteArray(1, 0) + QByteArray(1, char(value)) + QByteArray(3, 0) +
           QByteArray("\xFF\xFF", 2);
}
// The value shifted left two bits, bit 1 marking an integer and bit 0 a division by 100: RkInt(5)
// is 22, and RkInt(1234, true) reads back as 12.34.
quint32 RkInt(int v, bool x100 = false) { return (quint32(v) << 2) | 2 | (x100 ? 1 : 0); }

// A BIFF8 workbook stream: one sheet "데이터" holding `cells`, or a FILEPASS record first.
QByteArray BiffStream(const QByteArray& cells, int lastRow, int lastCol, bool encrypted = false) {
    // The sheet name field: its length in characters, a flag byte of 1 for UTF-16, then the
    // characters.
    const QByteArray name = QByteArray(1, char(3)) + QByteArray(1, 1) + Utf16(QStringLiteral("데이터"));
    QByteArray globals = Bof(0x0005);
    // A FILEPASS record right after BOF marks the workbook encrypted, which the reader must refuse
    // with its password message.
    if (encrypted) globals += Rec(0x002F, Le16(0) + Le16(0x1234) + Le16(0x5678));
    globals += Rec(0x0042, Le16(1200));
    // The BOUNDSHEET record's first field is the offset of the sheet's BOF, known only once the
    // globals are complete, so its position is kept and the field patched before returning.
    const int boundSheetAt = int(globals.size());
    globals += Rec(0x0085, Le32(0) + Le16(0) + name);
    globals += Rec(0x000A, {});
    // The sheet substream: BOF, a dimensions record whose row and column ends lie one past lastRow
    // and lastCol, the cells, then EOF.
    const QByteArray sheet = Bof(0x0010) +
                             Rec(0x0200, Le32(0) + Le32(lastRow + 1) + Le16(0) + Le16(lastCol + 1) + Le16(0)) + cells +
                             Rec(0x000A, {});
    // +4 skips the record's type and length to reach the offset field; the sheet follows the
    // globals directly, so its offset is globals.size().
    qToLittleEndian<quint32>(quint32(globals.size()), globals.data() + boundSheetAt + 4);
    return globals + sheet;
}

// A compound file (version 3, 512-byte sectors) holding one stream. A stream shorter than
// 4096 bytes goes into the small-stream area, as the format wants.
QByteArray CompoundFile(const QByteArray& stream, const QString& streamName = QStringLiteral("Workbook")) {
    // kEnd ends a chain, kFree marks an unused entry and kFatSect a sector of the allocation
    // table.
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD;
    // Below 4096 bytes the stream goes into 64-byte units of the small-stream area; otherwise
    // straight into 512-byte sectors.
    const bool mini = stream.size() < 4096;
    QByteArray data = stream;  // the sectors' content: the stream itself or the small-stream area
    const int unit = mini ? 64 : 512;
    // Rounds up to whole units, then to whole sectors: a 1000-byte small stream takes 16 units,
    // 1024 bytes, so two data sectors.
    const int units = int((data.size() + unit - 1) / unit);
    data.append(QByteArray(units * unit - data.size(), 0));
    const int dataSectors = int((data.size() + 511) / 512);
    data.append(QByteArray(dataSectors * 512 - data.size(), 0));
    // Sectors: 0 allocation table, 1 directory, 2 small-stream table (mini only), then data.
    const int first = mini ? 3 : 2;
    // One allocation sector has 128 entries, so first + dataSectors must stay below 128: a large
    // stream may take at most 126 data sectors.
    std::vector<quint32> fat(128, kFree);
    fat[0] = kFatSect;
    fat[1] = kEnd;
    if (mini) fat[2] = kEnd;
    // Data sectors are chained in order, each naming the next and the last ending the chain.
    for (int i = 0; i < dataSectors; ++i) fat[first + i] = i + 1 < dataSectors ? quint32(first + i + 1) : kEnd;
    QByteArray fatSector;
    for (const quint32 v : fat) fatSector += Le32(v);
    QByteArray miniFat;
    if (mini) {
        // The small-stream table chains units 0 to units - 1 the same way; its one sector holds
        // 128 entries, 8192 bytes of units, above the 4096-byte cutoff.
        for (int i = 0; i < 128; ++i) miniFat += Le32(i < units ? (i + 1 < units ? quint32(i + 1) : kEnd) : kFree);
    }
    // A 128-byte directory entry: the UTF-16 name and terminator padded to 64 bytes, the name
    // length in bytes with the terminator, the type, a colour byte, no siblings, the child, 36
    // zero bytes, then the start, the size and a zero high size.
    const auto entry = [&](const QString& name, int type, quint32 child, quint32 start, quint32 size) {
        QByteArray e = Utf16(name) + Le16(0);
        e.append(QByteArray(64 - e.size(), 0));
        e += Le16(int(name.size() + 1) * 2) + QByteArray(1, char(type)) + QByteArray(1, 1);
        e += Le32(kFree) + Le32(kFree) + Le32(child);
        e.append(QByteArray(16 + 4 + 16, 0));  // class id, state bits, times
        e += Le32(start) + Le32(size) + Le32(0);
        return e;
    };
    // The root owns the small-stream area: for a small stream the root starts at the first data
    // sector with the padded area as its size, and the stream starts at unit 0 of that area; for a
    // large stream the root holds none and the stream starts at the first data sector.
    QByteArray dir =
        entry(QStringLiteral("Root Entry"), 5, 1, mini ? quint32(first) : kEnd, mini ? quint32(units * 64) : 0);
    dir += entry(streamName, 2, kFree, mini ? 0 : quint32(first), quint32(stream.size()));
    // Two unused entries fill the 512-byte directory sector; their name-length bytes are zeroed
    // because entry() writes a length of 2 even for an empty name.
    dir += entry({}, 0, kFree, 0, 0) + entry({}, 0, kFree, 0, 0);
    for (int i = 2; i < 4; ++i) dir[i * 128 + 0x40] = dir[i * 128 + 0x41] = 0;

    // The 512-byte header: signature, version 3, sector shifts for 512 and 64 bytes, one
    // allocation sector, the directory at sector 1, the 4096-byte cutoff, the small-stream table
    // at sector 2 when small, no DIFAT sectors, then the first of 109 header DIFAT entries naming
    // sector 0.
    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, 0) + Le16(0x3E) + Le16(3) +
                        Le16(0xFFFE) + Le16(9) + Le16(6) + QByteArray(6, 0) + Le32(0) + Le32(1) + Le32(1) + Le32(0) +
                        Le32(4096) + Le32(mini ? 2 : kEnd) + Le32(mini ? 1 : 0) + Le32(kEnd) + Le32(0) + Le32(0);
    for (int i = 1; i < 109; ++i) header += Le32(kFree);
    EXPECT_EQ(header.size(), 512);
    // Sector n begins at byte 512 * (n + 1): sector 0 is the allocation table, 1 the directory, 2
    // the small-stream table when small, then the data.
    return header + fatSector + dir + (mini ? miniFat : QByteArray()) + data;
}

// The cells that the built .xls holds, and what the reader must answer for them.
QByteArray BuiltCells() {
    QByteArray c;
    // A LABEL of six UTF-16 characters at A1.
    c += Rec(0x0204, Cell(0, 0) + Le16(6) + QByteArray(1, 1) + Utf16(QStringLiteral("데이터 시트")));
    // A text result whose characters run on into a CONTINUE record, the second part 8-bit.
    c += Formula(0, 1, SpecialResult(0, 0));
    // The STRING record states 7 characters but holds 3 as UTF-16; the other 4 come from the
    // CONTINUE record, whose first byte 0 makes them 8-bit.
    c += Rec(0x0207, Le16(7) + QByteArray(1, 1) + Utf16(QStringLiteral("가나다")));
    c += Rec(0x003C, QByteArray(1, 0) + QByteArray("abcd"));
    c += Formula(0, 2, SpecialResult(1, 1));                                // TRUE
    c += Formula(0, 3, SpecialResult(2, 0x07));                             // #DIV/0!
    c += Rec(0x0205, Cell(0, 4) + QByteArray(1, 0x2A) + QByteArray(1, 1));  // #N/A
    c += Rec(0x0205, Cell(0, 5) + QByteArray(1, 0) + QByteArray(1, 0));     // FALSE
    c += Formula(0, 6, SpecialResult(3, 0));                                // an empty text
    // A row-of-RK record for row 1, columns 0 to 2: RkInt(5), RkInt(1234, true) for 12.34, and a
    // value whose low bits are clear, read as the high 32 bits of a double, here 0.5; the last
    // column number ends it.
    c += Rec(0x00BD, Le16(1) + Le16(0) + Le16(0) + Le32(RkInt(5)) + Le16(0) + Le32(RkInt(1234, true)) + Le16(0) +
                         Le32(0x3FE00000) + Le16(2));  // 5, 12.34, 0.5
    c += Rec(0x0203, Cell(2, 0) + LeF64(-0.125));
    c += Formula(2, 1, LeF64(99.5));
    // An RK cell far off at row 9, column 7 sets LastRow and LastColumn.
    c += Rec(0x027E, Cell(9, 7) + Le32(RkInt(-3)));
    return c;
}

// Boolean and error cells read both as a number and as text: TRUE is 1 and "TRUE", an error is 0
// and its code, and an empty-text result is Empty rather than Text.
void ExpectBuiltCells(const Reader& r) {
    EXPECT_EQ(r.SheetName(), QStringLiteral("데이터"));
    EXPECT_EQ(r.Text(0, 0), QStringLiteral("데이터 시트"));
    EXPECT_EQ(r.Text(0, 1), QStringLiteral("가나다abcd"));
    EXPECT_EQ(r.Type(0, 2), CellType::Boolean);
    EXPECT_EQ(r.Number(0, 2), 1);
    EXPECT_EQ(r.Text(0, 2), QStringLiteral("TRUE"));
    EXPECT_EQ(r.Type(0, 3), CellType::Error);
    EXPECT_EQ(r.Text(0, 3), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(r.Number(0, 3), 0);
    EXPECT_EQ(r.Text(0, 4), QStringLiteral("#N/A"));
    EXPECT_EQ(r.Text(0, 5), QStringLiteral("FALSE"));
    EXPECT_EQ(r.Type(0, 6), CellType::Empty);
    EXPECT_EQ(r.Number(1, 0), 5);
    EXPECT_DOUBLE_EQ(r.Number(1, 1), 12.34);
    EXPECT_EQ(r.Number(1, 2), 0.5);
    EXPECT_EQ(r.Number(2, 0), -0.125);
    EXPECT_EQ(r.Number(2, 1), 99.5);
    EXPECT_EQ(r.Text(9, 7), QStringLiteral("-3"));
    EXPECT_EQ(r.LastRow(), 9);
    EXPECT_EQ(r.LastColumn(), 7);
}

// The .xls fixture lies beside this source; XlsWrittenByXlwt pins what it holds.
QString XlsFixture() { return SourceFolder() + QStringLiteral("/fixture.xls"); }

// A file the reader must refuse, and a part of its message.
struct Refused {
    const char* name;
    QByteArray bytes;
    QString expect;
};

// All cases share one path, each overwriting the one before, and each is opened by a fresh Reader.
void ExpectRefused(const QString& path, const std::vector<Refused>& cases) {
    for (const Refused& c : cases) {
        WriteFile(path, c.bytes);
        Reader r;
        QString error;
        EXPECT_FALSE(r.Open(path, &error)) << c.name;
        EXPECT_TRUE(error.contains(c.expect)) << c.name << ": " << error.toStdString();
        // The reader's own words, in Korean; a library's text goes to the log.
        EXPECT_TRUE(!error.isEmpty() && error.front().script() == QChar::Script_Hangul)
            << c.name << ": " << error.toStdString();
        EXPECT_EQ(tv::test::EnglishWordIn(error), QString()) << c.name << ": " << error.toStdString();
        // After a failure nothing stays readable: no open state, empty text at A1 and no rows.
        EXPECT_FALSE(r.IsOpen()) << c.name;
        EXPECT_EQ(r.Text(0, 0), QString()) << c.name;
        EXPECT_EQ(r.RowCount(), 0) << c.name;
    }
}

// ------------------------------------------------ a hand-made .xlsx package

const QByteArray kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
// The root relationship names the workbook by an absolute target, while kWorkbookRels mixes
// relative and absolute targets, so both forms must be resolved.
const QByteArray kRootRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/workbook.xml"/>
</Relationships>)";

QByteArray WorkbookXml(const QByteArray& sheets) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets>)" +
           sheets + "</sheets></workbook>";
}
// rId1 is relative to xl/ and rId7 absolute; the ids are not in the order of the sheets, so a
// sheet is found by its id, not its position.
const QByteArray kWorkbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)";
// The first string has two runs and a phonetic run to leave out, giving "가 나"; the second is
// empty; the third has entity references and an escaped "_x005F_" that must come out as a literal
// "_x0041_".
const QByteArray kSharedStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><r><t>가</t></r><r><rPr><b/></rPr><t xml:space="preserve"> 나</t></r><rPh sb="0" eb="1"><t>ガ</t></rPh></si>
<si><t></t></si>
<si><t>A&amp;B &lt;c&gt; _x005F_x0041_</t></si>
</sst>)";
QByteArray SheetXml(const QByteArray& rows) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}
// The cells cover every type: shared, inline with escapes for CR and LF, boolean, error, text
// formula, number formula and a formula without value. Row 3 gives no cell references, so its
// cells count from A; row 4 gives no row number, so it follows row 3, and its cell AB is column
// 27.
const QByteArray kFirstSheetRows = R"(
<row r="1">
 <c r="A1" t="s"><v>0</v></c>
 <c r="B1" t="inlineStr"><is><t>인라인_x000D__x000A_줄</t></is></c>
 <c r="C1" t="b"><v>1</v></c>
 <c r="D1" t="e"><v>#DIV/0!</v></c>
 <c r="E1" t="str"><f>A1&amp;"!"</f><v>계산된 글</v></c>
 <c r="F1"><f>1+1</f><v>2</v></c>
 <c r="G1"><f>NOW()</f></c>
</row>
<row r="3"><c><v>1.5E3</v></c><c t="n"><v>-0</v></c><c s="1"/><c t="s"><v>2</v></c></row>
<row><c r="AB4"><v>7</v></c></row>
<row r="6"><c r="A6" t="s"><v>1</v></c></row>
)";

// sheet1 holds a marker cell that must never be read, because the workbook lists the sheet of
// rId7, sheet2.xml, first.
std::vector<std::pair<QByteArray, QByteArray>> Package(const QByteArray& workbook, const QByteArray& firstSheetRows) {
    return {{"[Content_Types].xml", kContentTypes},
            {"_rels/.rels", kRootRels},
            {"xl/workbook.xml", workbook},
            {"xl/_rels/workbook.xml.rels", kWorkbookRels},
            {"xl/SharedStrings.xml", kSharedStrings},  // part names are compared without regard to case
            {"xl/worksheets/sheet1.xml",
             SheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>not the first</t></is></c></row>)")},
            {"xl/worksheets/sheet2.xml", SheetXml(firstSheetRows)}};
}
// The sheet listed first has sheetId 2 and points at rId7; the reader opens the first one listed,
// not the lowest id.
const QByteArray kSheetsSecondPartFirst =
    R"(<sheet name="맨 앞" sheetId="2" r:id="rId7"/><sheet name="뒤" sheetId="1" r:id="rId1"/>)";

}  // namespace

TEST(WorkbookReader, XlsxPackageOfAnotherMake) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.xlsx"));
    WriteZip(path, Package(WorkbookXml(kSheetsSecondPartFirst), kFirstSheetRows));
    Reader r;
    QString error;
    ASSERT_TRUE(r.Open(path, &error)) << error.toStdString();
    // The first listed sheet, "맨 앞", is read from sheet2.xml.
    EXPECT_EQ(r.SheetName(), QStringLiteral("맨 앞"));
    EXPECT_EQ(r.Text(0, 0), QStringLiteral("가 나"));  // runs joined, phonetic run left out
    EXPECT_EQ(r.Type(0, 1), CellType::Text);
    EXPECT_EQ(r.Text(0, 1), QStringLiteral("인라인\r\n줄"));
    EXPECT_EQ(r.Type(0, 2), CellType::Boolean);
    EXPECT_EQ(r.Number(0, 2), 1);
    EXPECT_EQ(r.Type(0, 3), CellType::Error);
    EXPECT_EQ(r.Text(0, 3), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(r.Text(0, 4), QStringLiteral("계산된 글"));
    EXPECT_EQ(r.Number(0, 5), 2);
    EXPECT_EQ(r.Type(0, 6), CellType::Uncalculated);  // a formula without stored result
    EXPECT_EQ(r.Text(0, 6), QString());
    EXPECT_EQ(r.Number(0, 6), 0);
    EXPECT_EQ(r.Number(2, 0), 1500);
    // "-0" reads as "0".
    EXPECT_EQ(r.Text(2, 1), QStringLiteral("0"));
    EXPECT_EQ(r.Type(2, 2), CellType::Empty);
    EXPECT_EQ(r.Text(2, 3), QStringLiteral("A&B <c> _x0041_"));
    EXPECT_EQ(r.Number(3, 27), 7);
    EXPECT_EQ(r.Type(5, 0), CellType::Empty);  // an empty shared string
    // The bounds come from cells with values: row 6 holds only an empty shared string, so LastRow
    // stays 3, and the styled empty C3 adds nothing; RowCount 4 and ColumnCount 28 span rows 0 to
    // 3 and columns 0 to 27.
    EXPECT_EQ(r.FirstRow(), 0);
    EXPECT_EQ(r.LastRow(), 3);
    EXPECT_EQ(r.FirstColumn(), 0);
    EXPECT_EQ(r.LastColumn(), 27);
    EXPECT_EQ(r.RowCount(), 4);
    EXPECT_EQ(r.ColumnCount(), 28);
}

TEST(WorkbookReader, XlsxWrittenByOpenpyxl) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("openpyxl.xlsx"));
    // The script saves a workbook to the path given as its first argument and prints a JSON
    // object, which comes back as done.
    const QJsonObject done = RunPython(QStringLiteral(R"PY(
import json, sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '부대입찰내역_공사'
ws['B2'] = '공종/내역구분'
ws['C2'] = 42
ws['D2'] = 0.1
ws['E2'] = True
ws['B3'] = '=C2*2'
ws['C4'] = '여러\n줄'
ws['F9'] = -1234567.891
wb.create_sheet('Other')['A1'] = 'x'
wb.save(sys.argv[1])
print(json.dumps({'ok': True}))
)PY"),
                                       {path});
    ASSERT_TRUE(done[QStringLiteral("ok")].toBool());
    Reader r;
    QString error;
    ASSERT_TRUE(r.Open(path, &error)) << error.toStdString();
    EXPECT_EQ(r.SheetName(), QStringLiteral("부대입찰내역_공사"));
    EXPECT_EQ(r.Text(1, 1), QStringLiteral("공종/내역구분"));
    EXPECT_EQ(r.Number(1, 2), 42);
    EXPECT_EQ(r.Text(1, 2), QStringLiteral("42"));
    EXPECT_EQ(r.Number(1, 3), 0.1);
    EXPECT_EQ(r.Text(1, 3), QStringLiteral("0.1"));
    EXPECT_EQ(r.Type(1, 4), CellType::Boolean);
    // openpyxl stores no formula results: the cell is told apart and named.
    EXPECT_EQ(r.Type(2, 1), CellType::Uncalculated);
    // The message names the uncalculated cell in A1 form: B3 is row 2, column 1.
    EXPECT_EQ(
        r.UncalculatedMessage(),
        QStringLiteral("B3 셀의 수식에 계산된 값이 없습니다: 계산을 하지 않는 프로그램으로 저장된 통합 문서입니다. "
                       "엑셀에서 열어 저장한 뒤 다시 시도하십시오."));
    // A first row of 3, or a first column of 2, leaves B3 out of the search, so both messages are
    // empty.
    EXPECT_EQ(r.UncalculatedMessage(3), QString());        // rows below it
    EXPECT_EQ(r.UncalculatedMessage(0, 2, 5), QString());  // other columns
    EXPECT_EQ(r.Text(3, 2), QStringLiteral("여러\n줄"));
    EXPECT_EQ(r.Number(8, 5), -1234567.891);
    // The bounds begin at B2 because no cell in row 0 or column 0 holds a value; the sheet "Other"
    // is not read.
    EXPECT_EQ(r.FirstRow(), 1);
    EXPECT_EQ(r.LastRow(), 8);
    EXPECT_EQ(r.FirstColumn(), 1);
    EXPECT_EQ(r.LastColumn(), 5);
}

TEST(WorkbookReader, XlsWrittenByXlwt) {
    Reader r;
    QString error;
    ASSERT_TRUE(r.Open(XlsFixture(), &error)) << error.toStdString();
    EXPECT_EQ(r.SheetName(), QStringLiteral("입찰내역"));
    EXPECT_EQ(r.Text(0, 0), QStringLiteral("공종코드"));
    EXPECT_EQ(r.Number(0, 1), 1234.5);
    EXPECT_EQ(r.Text(0, 2), QStringLiteral("7"));
    EXPECT_EQ(r.Number(0, 3), 0.25);
    EXPECT_EQ(r.Text(1, 0), QStringLiteral("철근콘크리트 구조물 Ø 25mm, \"따옴표\""));
    EXPECT_EQ(r.Type(1, 1), CellType::Boolean);
    EXPECT_EQ(r.Number(1, 2), 2469);            // a formula's stored result
    EXPECT_EQ(r.Type(1, 3), CellType::Number);  // a date is its day number, as in .xlsx
    EXPECT_EQ(r.Number(1, 3), 45352);
    EXPECT_EQ(r.Type(2, 0), CellType::Empty);
    EXPECT_EQ(r.Number(3, 5), -1234567.891);
    EXPECT_EQ(r.RowCount(), 4);
    EXPECT_EQ(r.ColumnCount(), 6);
}

// A row limit counts the rows the values span, from the first row holding one; the first value
// beyond it ends the reading. Both readers, on the .xls fixture (rows 0 to 3) and on a sheet whose
// values start at row 2 (rows 2 to 4).
TEST(WorkbookReader, RowLimitEndsTheReadingAtTheFirstRowBeyond) {
    // The rows hold an empty text at A1, 1 at A3 and 2 at B5; the empty cell does not count, so
    // the values span rows 2 to 4, three rows.
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("rows.xlsx"));
    WriteZip(xlsx, Package(WorkbookXml(kSheetsSecondPartFirst),
                           "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t></t></is></c></row>"
                           "<row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"5\"><c r=\"B5\"><v>2</v></c></row>"));
    // Each file opens at a limit equal to its span and fails at one less, and the failed open
    // leaves the reader closed.
    for (const auto& [path, rows] : {std::pair{XlsFixture(), 4}, std::pair{xlsx, 3}}) {
        SCOPED_TRACE(path.toStdString());
        Reader r;
        QString error;
        r.SetRowLimit(rows);
        EXPECT_TRUE(r.Open(path, &error)) << error.toStdString();
        EXPECT_FALSE(r.RowLimitExceeded());
        r.SetRowLimit(rows - 1);
        EXPECT_FALSE(r.Open(path, &error));
        EXPECT_TRUE(r.RowLimitExceeded());
        EXPECT_FALSE(r.IsOpen());
        // The message states the limit that was passed: 3 for the fixture, 2 for the .xlsx.
        EXPECT_EQ(error, QStringLiteral("시트가 너무 큽니다: 행이 %1개를 넘습니다.").arg(rows - 1));
    }
}

TEST(WorkbookReader, XlsRecordsInBothStreamPlacements) {
    QTemporaryDir dir;
    QByteArray cells = BuiltCells();
    for (const bool large : {false, true}) {
        // Filler cells far down make the stream long enough for ordinary sectors.
        QByteArray all = cells;
        if (large)
            for (int i = 0; i < 400; ++i) all += Rec(0x0203, Cell(20 + i, 1) + LeF64(i));
        // 400 filler NUMBER records of 18 bytes each, at rows 20 to 419, add 7,200 bytes, which
        // makes the stream at least 4096 bytes as asserted and the last row 419.
        const QByteArray stream = BiffStream(all, large ? 419 : 9, 7);
        ASSERT_EQ(stream.size() >= 4096, large);
        const QString path = dir.filePath(QStringLiteral("built%1.xls").arg(large));
        WriteFile(path, CompoundFile(stream));
        Reader r;
        QString error;
        ASSERT_TRUE(r.Open(path, &error)) << large << ": " << error.toStdString();
        if (large) {
            EXPECT_EQ(r.Number(419, 1), 399);
            EXPECT_EQ(r.LastRow(), 419);
        } else {
            // Only the small case checks every built cell; the large one checks the last filler,
            // 399 at row 419.
            ExpectBuiltCells(r);
        }
    }
}

TEST(WorkbookReader, DamagedOrForeignFilesFailWithAMessage) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.xlsx"));
    {
        // A sound .xlsx written by Writer, whose bytes the cases cut; the scope destroys the
        // writer before the file is read.
        Writer w;
        for (int row = 0; row < 50; ++row) w.SheetAt(0).WriteText(row, 0, QStringLiteral("행 %1").arg(row));
        ASSERT_TRUE(w.Save(good));
    }
    const QByteArray xlsx = ReadFile(good);
    const QByteArray xls = ReadFile(XlsFixture());
    ASSERT_FALSE(xls.isEmpty());
    const auto pkg = [](const QByteArray& workbook, const QByteArray& rows) { return Package(workbook, rows); };
    // Packs the members to a scratch path and returns the file's bytes, so each case is given as
    // bytes.
    const auto zipBytes = [&](const std::vector<std::pair<QByteArray, QByteArray>>& members) {
        const QString p = dir.filePath(QStringLiteral("zip.tmp"));
        WriteZip(p, members);
        return ReadFile(p);
    };
    const QByteArray sheets = WorkbookXml(kSheetsSecondPartFirst);

    // Foreign files, whether empty, text, a ZIP or compound file without a workbook, get the first
    // message; damage inside a workbook gets the second.
    const QString notWorkbook = QStringLiteral("엑셀 통합 문서(.xlsx 또는 .xls) 파일이 아닙니다.");
    const QString damaged = QStringLiteral("통합 문서가 손상되었습니다");
    // Cutting a ZIP short reads as damage, not as a foreign file; the wrongly encoded text is an
    // invalid UTF-8 sequence, refused as malformed XML; index 3 lies past the three shared
    // strings; XFE is one column past XFD and 1048577 one row past the sheet; a compound file
    // holding an EncryptedPackage stream gets the password message.
    const std::vector<Refused> cases = {
        {"empty file", {}, notWorkbook},
        {"text file", "공종코드,명칭\n1,2\n", notWorkbook},
        {"zip of something else", zipBytes({{"a.txt", "hello"}}), notWorkbook},
        {"zip cut short", xlsx.left(xlsx.size() / 2), damaged},
        {"zip header only", xlsx.left(30), damaged},
        {"sheet XML broken", zipBytes(pkg(sheets, "<row r=\"1\"><c r=\"A1\"><v>1</v></row>")),
         QStringLiteral("XML 형식이 올바르지 않습니다")},
        {"sheet text wrongly encoded",
         zipBytes(pkg(sheets, "<row><c r=\"A1\" t=\"inlineStr\"><is><t>\xC3\x28</t></is></c></row>")),
         QStringLiteral("XML 형식이 올바르지 않습니다")},
        {"shared string out of range", zipBytes(pkg(sheets, "<row><c r=\"A1\" t=\"s\"><v>3</v></c></row>")), damaged},
        {"cell reference A0", zipBytes(pkg(sheets, "<row><c r=\"A0\"><v>1</v></c></row>")), damaged},
        {"column beyond XFD", zipBytes(pkg(sheets, "<row><c r=\"XFE1\"><v>1</v></c></row>")), damaged},
        {"row beyond the sheet", zipBytes(pkg(sheets, "<row r=\"1048577\"/>")), damaged},
        {"number not a number", zipBytes(pkg(sheets, "<row><c r=\"A1\"><v>12x</v></c></row>")), damaged},
        {"unknown cell type", zipBytes(pkg(sheets, "<row><c r=\"A1\" t=\"zz\"><v>1</v></c></row>")), damaged},
        {"sheet part missing",
         zipBytes(
             {{"_rels/.rels", kRootRels}, {"xl/workbook.xml", sheets}, {"xl/_rels/workbook.xml.rels", kWorkbookRels}}),
         damaged},
        {"no sheets", zipBytes(pkg(WorkbookXml({}), {})), QStringLiteral("워크시트가 없습니다")},
        {"xls cut short", xls.left(4000), damaged},
        {"xls header only", xls.left(512), damaged},
        {"xls cut to a few bytes", xls.left(8), damaged},
        {"compound file of something else", CompoundFile(QByteArray(5000, 'x'), QStringLiteral("WordDocument")),
         notWorkbook},
        {"encrypted xlsx", CompoundFile(QByteArray(5000, 'x'), QStringLiteral("EncryptedPackage")),
         QStringLiteral("암호로 보호된")},
        {"encrypted xls", CompoundFile(BiffStream(BuiltCells(), 9, 7, true)), QStringLiteral("암호로 보호된")},
        {"BIFF stream of garbage", CompoundFile(QByteArray(300, '\x7F')), damaged},
        {"sheet offset beyond the stream",
         [] {
             // The BOUNDSHEET record is found by its type bytes, and +4 skips its header to
             // overwrite the sheet offset with one far beyond the stream.
             QByteArray s = BiffStream(BuiltCells(), 9, 7);
             qToLittleEndian<quint32>(0x7FFFFFF0, s.data() + s.indexOf(QByteArray::fromHex("8500")) + 4);
             return CompoundFile(s);
         }(),
         damaged},
    };
    ExpectRefused(dir.filePath(QStringLiteral("bad.xlsx")), cases);

    Reader r;
    QString error;
    EXPECT_FALSE(r.Open(dir.filePath(QStringLiteral("missing.xls")), &error));
    // A path that does not exist gets its own message, not the damaged or foreign one.
    EXPECT_TRUE(error.contains(QStringLiteral("파일이 없습니다"))) << error.toStdString();
    // A failed open forgets the workbook read before.
    ASSERT_TRUE(r.Open(good));
    // Opening a folder fails, and the failure also drops the good workbook opened just before.
    EXPECT_FALSE(r.Open(dir.path()));
    EXPECT_FALSE(r.IsOpen());
    EXPECT_EQ(r.Text(0, 0), QString());
}

// Every chain of a compound file that loops back on itself is refused at the first repeated
// sector, and a length read from the file that it cannot hold is refused or read no further
// than the file goes.
TEST(WorkbookReader, XlsLoopsAndLyingLengthsAreRefused) {
    // The files of CompoundFile(): sector n at 512 * (n + 1); sector 0 the allocation table,
    // 1 the directory, 2 the small-stream table of a small stream, then the data.
    const auto fatEntry = [](QByteArray& f, quint32 sector, quint32 next) {
        // The allocation table is sector 0, at byte 512, with four bytes per entry.
        qToLittleEndian<quint32>(next, f.data() + 512 + 4 * sector);
    };
    // Writes a field at a file offset; the stream's size field lies at 1024 + 128 + 0x78, since
    // the directory is sector 1 at byte 1024 and the stream is its second 128-byte entry.
    const auto set32 = [](QByteArray& f, qint64 at, quint32 v) { qToLittleEndian<quint32>(v, f.data() + at); };
    const QByteArray small = CompoundFile(BiffStream(BuiltCells(), 9, 7));
    QByteArray filler;
    for (int i = 0; i < 400; ++i) filler += Rec(0x0203, Cell(20 + i, 1) + LeF64(i));
    const QByteArray large = CompoundFile(BiffStream(BuiltCells() + filler, 419, 7));
    // size / 512 counts the header as one block and sector n sits at 512 * (n + 1), so the last
    // sector is that count minus 2: a file of 20 blocks holds sectors 0 to 18.
    const quint32 largeLast = quint32(large.size() / 512 - 2);  // the stream's last sector

    // f is taken by value, so each case patches its own copy of small or large.
    const auto patched = [](QByteArray f, const std::function<void(QByteArray&)>& patch) {
        patch(f);
        return f;
    };
    const QString loop = QStringLiteral("순환합니다");
    // The small-file loops point entries 1, 2 and 3 at themselves, sector 3 being the first data
    // sector, or point unit 2 of the small-stream table, at 512 * 3 + 8, back to unit 0; the large
    // one points its last data sector back to sector 2, its first.
    const std::vector<Refused> cases = {
        {"directory chain", patched(small, [&](QByteArray& f) { fatEntry(f, 1, 1); }), loop},
        {"small-stream table chain", patched(small, [&](QByteArray& f) { fatEntry(f, 2, 2); }), loop},
        {"small-stream area chain", patched(small, [&](QByteArray& f) { fatEntry(f, 3, 3); }), loop},
        {"small stream's own chain", patched(small, [&](QByteArray& f) { set32(f, 512 * 3 + 4 * 2, 0); }), loop},
        {"stream chain", patched(large, [&](QByteArray& f) { fatEntry(f, largeLast, 2); }), loop},
        {"DIFAT chain",
         patched(small + QByteArray(512 * 300, 0),
                 [&](QByteArray& f) {
                     // 300 blank sectors are appended and the last made the DIFAT sector: 109
                     // header entries plus 127 of one DIFAT sector cannot list 250 allocation
                     // sectors, so the reader follows the DIFAT's last field.
                     const quint32 difat = quint32(f.size() / 512 - 2);
                     set32(f, 0x2C, 250);  // more allocation sectors than the header and one DIFAT sector list
                     set32(f, 0x44, difat);
                     set32(f, 0x48, 2);
                     set32(f, 512 * (difat + 1) + 508, difat);  // the DIFAT sector names itself as the next
                 }),
         loop},
        {"chain into a missing sector", patched(large, [&](QByteArray& f) { fatEntry(f, largeLast, 120); }),
         QStringLiteral("파일의 끝을 넘습니다")},
        {"chain beyond the allocation table", patched(large, [&](QByteArray& f) { fatEntry(f, largeLast, 100000); }),
         QStringLiteral("섹터 연결이 끊어졌습니다")},
        {"stream longer than the file", patched(large, [&](QByteArray& f) { set32(f, 1024 + 128 + 0x78, 100u << 20); }),
         QStringLiteral("잘려 있습니다")},
        {"stream size beyond any file", patched(large, [&](QByteArray& f) { set32(f, 1024 + 128 + 0x78, 0xFFFFFFF0); }),
         QStringLiteral("범위를 벗어났습니다")},
        {"allocation table larger than the file", patched(small, [&](QByteArray& f) { set32(f, 0x2C, 0x7FFFFFFF); }),
         QStringLiteral("할당 표의 크기")},
        {"text longer than its record",
         CompoundFile(BiffStream(
             Rec(0x0204, Cell(0, 0) + Le16(0xFFFF) + QByteArray(1, 1) + Utf16(QStringLiteral("짧다"))), 0, 0)),
         QStringLiteral("내용보다 짧은 레코드")},
        {"record longer than the stream", CompoundFile(BiffStream(Le16(0x0203) + Le16(0xFFFF) + Cell(0, 0), 0, 0)),
         QStringLiteral("통합 문서 스트림의 끝을 넘습니다")},
        {"column beyond the sheet", CompoundFile(BiffStream(Rec(0x027E, Cell(0, 16384) + Le32(RkInt(1))), 0, 0)),
         QStringLiteral("너무 큽니다")},
        {"row of columns beyond the sheet",
         CompoundFile(BiffStream(
             Rec(0x00BD, Le16(0) + Le16(16383) + Le16(0) + Le32(RkInt(1)) + Le16(0) + Le32(RkInt(2)) + Le16(16384)), 0,
             0)),
         QStringLiteral("너무 큽니다")},
    };
    // Sector 120 lies past the large file's end and 100000 past the table's 128 entries; the
    // stream size is set to 100 MB or near 4 GB; a LABEL states 0xFFFF characters but holds two; a
    // NUMBER states a length past the stream; columns 16,384 and beyond exceed the sheet.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.xls"));
    ExpectRefused(path, cases);

    // A shared-string table that counts more texts than it holds is read as far as it goes.
    const QByteArray sst =
        Rec(0x00FC, Le32(1) + Le32(0xFFFFFFFF) + Le16(2) + QByteArray(1, 1) + Utf16(QStringLiteral("공종")));
    // The SST is spliced into the globals: the sheet offset is read, moved up by the SST's size,
    // and the SST inserted 4 bytes before the old offset, where the globals' EOF record begins;
    // the LABELSST at A1 names text 0.
    QByteArray stream = BiffStream(Rec(0x00FD, Cell(0, 0) + Le32(0)), 0, 0);
    char* sheetAt = stream.data() + stream.indexOf(QByteArray::fromHex("8500")) + 4;
    const quint32 sheet = qFromLittleEndian<quint32>(sheetAt);
    qToLittleEndian<quint32>(sheet + quint32(sst.size()), sheetAt);
    stream.insert(sheet - 4, sst);  // before the globals' EOF
    WriteFile(path, CompoundFile(stream));
    Reader r;
    QString error;
    ASSERT_TRUE(r.Open(path, &error)) << error.toStdString();
    EXPECT_EQ(r.Text(0, 0), QStringLiteral("공종"));
}

// Empty cells are not stored: a sheet of them opens as the cells with values among them.
TEST(WorkbookReader, XlsxEmptyCellsAreNotStored) {
    // Each of 100 rows has 200 cells, one in three an empty inline text and the rest bare <c/>, so
    // 20,000 entries store nothing.
    QByteArray rows;
    for (int row = 1; row <= 100; ++row) {
        rows += "<row r=\"" + QByteArray::number(row) + "\">";
        for (int col = 0; col < 200; ++col) rows += col % 3 ? "<c/>" : "<c t=\"inlineStr\"><is><t></t></is></c>";
        rows += "</row>";
    }
    rows += R"(<row r="101"><c r="C101"><v>7</v></c><c/><c s="1"/></row>)";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xlsx"));
    WriteZip(path, Package(WorkbookXml(kSheetsSecondPartFirst), rows));
    Reader r;
    QString error;
    ASSERT_TRUE(r.Open(path, &error)) << error.toStdString();
    EXPECT_EQ(r.Number(100, 2), 7);
    // The bounds follow the one stored cell, C101 at row 100, column 2; the empty cells after it
    // add no column.
    EXPECT_EQ(r.FirstRow(), 100);
    EXPECT_EQ(r.LastRow(), 100);
    EXPECT_EQ(r.FirstColumn(), 2);
    EXPECT_EQ(r.LastColumn(), 2);
}

// Parts larger than the chunks they are parsed in, full of Korean text: chunk boundaries fall
// inside UTF-8 sequences and inside elements, and every cell still reads whole.
TEST(WorkbookReader, XlsxPartsReadAcrossChunks) {
    constexpr int kRows = 3000;
    const auto sharedText = [](int i) { return QStringLiteral("공종 %1 가나다라마바사아자차카타파하").arg(i); };
    const auto inlineText = [](int i) { return QStringLiteral("규격 %1 철근콘크리트 &amp; 거푸집").arg(i); };
    QByteArray strings, rows;
    for (int i = 0; i < kRows; ++i) {
        strings += "<si><t>" + sharedText(i).toUtf8() + "</t></si>";
        rows += "<row r=\"" + QByteArray::number(i + 1) + "\"><c t=\"s\"><v>" + QByteArray::number(i) +
                "</v></c><c t=\"inlineStr\"><is><t>" + inlineText(i).toUtf8() + "</t></is></c><c><v>" +
                QByteArray::number(i * 1.25) + "</v></c></row>";
    }
    // Leading blanks, as many as it takes for a boundary of the 64 KB chunks to cut a character.
    const auto cuttingACharacter = [](const std::function<QByteArray(const QByteArray&)>& part) {
        // Blanks are added one at a time until some multiple of 65536 lands on a UTF-8
        // continuation byte, whose top two bits are 10; the loop ends only when one does.
        for (QByteArray blanks;; blanks += ' ') {
            const QByteArray bytes = part(blanks);
            for (qsizetype at = 65536; at < bytes.size(); at += 65536)
                if ((quint8(bytes[at]) & 0xC0) == 0x80) return bytes;
        }
    };
    const QByteArray sst = cuttingACharacter([&](const QByteArray& blanks) {
        return R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
               blanks + strings + "</sst>";
    });
    const QByteArray sheet = cuttingACharacter([&](const QByteArray& blanks) { return SheetXml(blanks + rows); });
    // The sheet spans at least four chunks and the string table at least two.
    ASSERT_GT(sheet.size(), 3 * 65536);
    ASSERT_GT(sst.size(), 65536);
    // Package builds the other parts from rows; the two large parts then replace their members.
    auto members = Package(WorkbookXml(kSheetsSecondPartFirst), rows);
    for (auto& [name, xml] : members) {
        if (name == "xl/SharedStrings.xml") xml = sst;
        if (name == "xl/worksheets/sheet2.xml") xml = sheet;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    WriteZip(path, members);
    Reader r;
    std::vector<int> percents;  // the share read, as the reading goes on
    // Each reported percent is recorded: at least four, strictly rising, the last 100.
    r.SetProgress([&percents](int percent) { percents.push_back(percent); });
    QString error;
    ASSERT_TRUE(r.Open(path, &error)) << error.toStdString();
    EXPECT_GE(percents.size(), 4u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()) &&
                std::adjacent_find(percents.begin(), percents.end()) == percents.end());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(r.LastRow(), kRows - 1);
    EXPECT_EQ(r.LastColumn(), 2);
    for (int i = 0; i < kRows; ++i) {
        ASSERT_EQ(r.Text(i, 0), sharedText(i)) << i;
        // The inline XML holds "&amp;", so the expected text has a plain "&".
        ASSERT_EQ(r.Text(i, 1), QString(inlineText(i)).replace(QStringLiteral("&amp;"), QStringLiteral("&"))) << i;
        ASSERT_EQ(r.Number(i, 2), i * 1.25) << i;
    }
}

// The cell entries of a sheet are counted, empty ones included, and a sheet beyond the limit
// is refused whatever it stores.
TEST(WorkbookReader, XlsxCellEntriesAreBounded) {
    // kLimit is ReadXlsx's cap on cell entries: 100 entries, A1 and 99 empty ones, open, while 101
    // fail with a message naming 100.
    constexpr std::size_t kLimit = 100;
    const auto emptyCells = [](int n) {
        QByteArray rows = "<row r=\"1\"><c r=\"A1\"><v>5</v></c>";
        for (int i = 1; i < n; ++i) rows += "<c/>";
        return rows + "</row>";
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("entries.xlsx"));
    for (const int entries : {int(kLimit), int(kLimit) + 1}) {
        WriteZip(path, Package(WorkbookXml(kSheetsSecondPartFirst), emptyCells(entries)));
        SheetData data;
        QString error;
        const bool read = ReadXlsx(path, &data, &error, kLimit);
        EXPECT_EQ(read, entries <= int(kLimit)) << entries;
        EXPECT_EQ(error,
                  read ? QString()
                       : QStringLiteral("시트가 너무 큽니다: 빈 셀을 포함하여 셀이 100개를 넘게 나열되어 있습니다."));
    }
}

// Parts are bounded by the bytes they unpack to, against the package's stated sizes before
// anything is parsed: a small file that unpacks to a large sheet or string table is refused,
// while a large part that packs as XML does opens.
TEST(WorkbookReader, XlsxPartsAreBoundedByTheirUnpackedSize) {
    // Cuts a byte budget into whole copies of a unit: 4 << 20 bytes of the 17-byte
    // "<si><t>a</t></si>" give 246,723 strings.
    const auto repeated = [](const QByteArray& unit, qint64 bytes) { return unit.repeated(bytes / unit.size()); };
    const QByteArray bigStrings =
        R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
        repeated("<si><t>a</t></si>", 4 << 20) + "</sst>";
    QByteArray numbers;  // distinct numbers, as a sheet of quantities holds
    for (int i = 1; i <= 40000; ++i)
        numbers += "<row r=\"" + QByteArray::number(i) + "\"><c r=\"B" + QByteArray::number(i) + "\"><v>" +
                   QByteArray::number(i * 37.25, 'f', 2) + "</v></c></row>";
    struct Case {
        const char* name;
        QByteArray rows, strings;  // the first sheet's rows; the shared strings when not empty
        QString refusal;           // empty: the workbook opens
    } cases[] = {
        {"unknown elements",
         repeated("<x/>", 3 << 20),
         {},
         "통합 문서를 읽지 않았습니다: xl/worksheets/sheet2.xml 부분이 "},
        {"one-character strings", "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>", bigStrings,
         "통합 문서를 읽지 않았습니다: xl/sharedStrings.xml 부분이 "},
        {"a sheet of numbers", numbers, {}, {}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bytes.xlsx"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto members = Package(WorkbookXml(kSheetsSecondPartFirst), c.rows);
        if (!c.strings.isEmpty())
            for (auto& [name, xml] : members)
                if (name == "xl/SharedStrings.xml") xml = c.strings;
        WriteZip(path, members);
        Reader r;
        QString error;
        // The first two cases are refused; the sheet of numbers opens, and its last value, at
        // B40000, is 40,000 × 37.25 = 1,490,000.
        EXPECT_EQ(r.Open(path, &error), c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            ASSERT_GT(SheetXml(c.rows).size(), qsizetype(kRatioFreeSize));
            EXPECT_EQ(r.Number(39999, 1), 40000 * 37.25);
        } else {
            // The refusal names the part as sharedStrings.xml, though the package stores it as
            // SharedStrings.xml.
            EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
            EXPECT_TRUE(error.endsWith("바이트로 풀려 압축된 크기의 100배를 넘습니다.")) << error.toStdString();
        }
    }
}

// The texts a workbook brings into memory are counted in bytes, shared ones and the cells' own,
// in both readers; a single text is refused while it grows.
TEST(WorkbookReader, TextsAreBoundedByTheirBytes) {
    constexpr std::size_t kLimit = 4096;  // 2,048 bytes of texts of one character each, or one of 2,000
    const QString refusal = QStringLiteral("통합 문서가 너무 큽니다: 텍스트가 메모리를 4,096바이트 넘게 차지합니다.");
    const auto sst = [](int count, int chars) {
        QByteArray x = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
        for (int i = 0; i < count; ++i) x += "<si><t>" + QByteArray(chars, 'a') + "</t></si>";
        return x + "</sst>";
    };
    const auto inlineCells = [](int count, int chars) {
        QByteArray rows = "<row r=\"1\">";
        for (int i = 0; i < count; ++i) rows += "<c t=\"inlineStr\"><is><t>" + QByteArray(chars, 'b') + "</t></is></c>";
        return rows + "</row>";
    };
    struct Case {
        const char* name;
        QByteArray rows, strings;
        bool opens;
    } cases[] = {
        {"a few shared strings", "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>", sst(40, 1), true},
        {"many shared strings", "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>", sst(100, 1), false},
        {"one long shared string", "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>", sst(1, 2100), false},
        {"inline texts", inlineCells(100, 1), sst(1, 1), false},
        {"one long formula text", "<row r=\"1\"><c t=\"str\"><f>x</f><v>" + QByteArray(2100, 'c') + "</v></c></row>",
         sst(1, 1), false},
        // A table that states more texts than the budget holds, at kTextOverhead bytes each, is
        // refused before any is read.
        {"stated count beyond the budget", "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>",
         sst(1, 1).replace("<sst ", "<sst uniqueCount=\"86\" "), false},
        {"stated count within the budget", "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>",
         sst(1, 1).replace("<sst ", "<sst uniqueCount=\"85\" "), true},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.xlsx"));
    // 85 stated texts fit the 4,096 bytes and 86 do not, which bounds the overhead per text
    // between 4096 / 86 and 4096 / 85, about 47.6 to 48.2 bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto members = Package(WorkbookXml(kSheetsSecondPartFirst), c.rows);
        for (auto& [name, xml] : members)
            if (name == "xl/SharedStrings.xml") xml = c.strings;
        WriteZip(path, members);
        SheetData data;
        QString error;
        // kMaxSheetCellEntries keeps the usual entry cap, so only the text budget, the fifth
        // argument, differs.
        EXPECT_EQ(ReadXlsx(path, &data, &error, kMaxSheetCellEntries, kLimit), c.opens);
        EXPECT_EQ(error, c.opens ? QString() : refusal);
    }

    // More texts stated than any reading keeps.
    {
        // Reader with its own limits refuses a table stating 16,000,001 texts, one past the count
        // in its message.
        auto members = Package(WorkbookXml(kSheetsSecondPartFirst), "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>");
        for (auto& [name, xml] : members)
            if (name == "xl/SharedStrings.xml") xml = sst(1, 1).replace("<sst ", "<sst uniqueCount=\"16000001\" ");
        WriteZip(path, members);
        Reader r;
        QString error;
        EXPECT_FALSE(r.Open(path, &error));
        EXPECT_EQ(error, QStringLiteral("통합 문서가 너무 큽니다: 서로 다른 텍스트가 16,000,000개를 넘습니다."));
    }

    // .xls: labels and shared strings alike.
    QByteArray labels;
    // 100 LABEL records of one Hangul character each, counted against the same budget as the .xlsx
    // texts.
    for (int i = 0; i < 100; ++i)
        labels += Rec(0x0204, Cell(i, 0) + Le16(1) + QByteArray(1, 1) + Utf16(QStringLiteral("가")));
    const QString xls = dir.filePath(QStringLiteral("texts.xls"));
    WriteFile(xls, CompoundFile(BiffStream(labels, 99, 0)));
    // Once with kMaxTextBytes, which must open, and once with the small budget, which must fail
    // with the same message as the .xlsx cases.
    for (const std::size_t limit : {kMaxTextBytes, kLimit}) {
        SheetData data;
        QString error;
        std::vector<int> percents;
        ReadProgress progress([&percents](int percent) { percents.push_back(percent); });
        EXPECT_EQ(ReadXls(xls, &data, &error, limit, &progress), limit == kMaxTextBytes);
        EXPECT_EQ(error, limit == kMaxTextBytes ? QString() : refusal);
        // The share of the workbook's stream read moves with the sheet's records.
        if (limit == kMaxTextBytes) {
            EXPECT_GE(percents.size(), 4u);
            EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
            EXPECT_EQ(percents.back(), 100);
        }
    }
}

// A formula whose result the file does not hold reads as "" and 0 but is told apart, in both
// readers: an .xlsx formula without <v> or with an empty one (as openpyxl writes), an .xls
// formula of a text result whose STRING record does not follow.
TEST(WorkbookReader, FormulasWithoutResultAreToldApart) {
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("formulas.xlsx"));
    // A2 has a value; B2, typed str with an empty <v>, is an empty text result; C2 with an empty
    // <v> and no type, and D2 with no <v>, are uncalculated.
    WriteZip(xlsx, Package(WorkbookXml(kSheetsSecondPartFirst), R"(<row r="2">
        <c r="A2"><f>1+1</f><v>2</v></c><c r="B2" t="str"><f>""</f><v></v></c><c r="C2"><f>A2*3</f><v></v></c>
        <c r="D2" t="str"><f>A2&amp;"x"</f></c></row>)"));
    Reader r;
    QString error;
    ASSERT_TRUE(r.Open(xlsx, &error)) << error.toStdString();
    EXPECT_EQ(r.Type(1, 0), CellType::Number);
    EXPECT_EQ(r.Type(1, 1), CellType::Empty);  // an empty text is a result
    EXPECT_EQ(r.Type(1, 2), CellType::Uncalculated);
    EXPECT_EQ(r.Type(1, 3), CellType::Uncalculated);
    EXPECT_TRUE(r.UncalculatedMessage().startsWith(QStringLiteral("C2 셀의 수식에 계산된 값이 없습니다")));
    EXPECT_TRUE(r.UncalculatedMessage(0, 3).startsWith(QStringLiteral("D2 셀")));

    // A1's text-result formula is followed by a NUMBER instead of its STRING record, and AB4's
    // formula is the sheet's last record, so no STRING can follow it.
    QByteArray cells = Formula(0, 0, SpecialResult(0, 0)) + Rec(0x0203, Cell(0, 1) + LeF64(5));
    cells += Formula(3, 27, SpecialResult(0, 0));  // the last record of the sheet
    const QString xls = dir.filePath(QStringLiteral("formulas.xls"));
    WriteFile(xls, CompoundFile(BiffStream(cells, 3, 27)));
    ASSERT_TRUE(r.Open(xls, &error)) << error.toStdString();
    EXPECT_EQ(r.Type(0, 0), CellType::Uncalculated);
    EXPECT_EQ(r.Number(0, 1), 5);
    EXPECT_EQ(r.Type(3, 27), CellType::Uncalculated);
    // From row 1 down the first uncalculated cell is AB4, row 3, column 27.
    EXPECT_TRUE(r.UncalculatedMessage(1).startsWith(QStringLiteral("AB4 셀")));
    // CellName turns a 0-based row and column into A1 form; column 16383, the last, is XFD.
    EXPECT_EQ(Reader::CellName(0, 16383), QStringLiteral("XFD1"));
}

TEST(WorkbookSheetData, EmptyCellsAndLimits) {
    const CellValue number{CellType::Number, 1, {}};
    const CellValue empty{};
    const CellValue emptyText{CellType::Text, 0, QString()};
    // Put returns an empty string on success and a message on refusal.
    SheetData sheet(3);
    EXPECT_EQ(sheet.Put(0, 0, empty), QString());  // before any cell: nothing to replace
    EXPECT_EQ(sheet.Put(1, 1, number), QString());
    EXPECT_EQ(sheet.Put(1, 2, number), QString());
    // Empty texts fill the rest of row 1 without reaching the three-cell cap, since empty cells
    // are not stored.
    for (int col = 3; col < kSheetColumns; ++col) ASSERT_EQ(sheet.Put(1, col, emptyText), QString()) << col;
    EXPECT_EQ(sheet.Put(1, 1, empty), QString());               // a later empty cell still clears an earlier value
    EXPECT_EQ(sheet.Put(kSheetRows - 1, 0, empty), QString());  // full, but an empty cell is not stored
    EXPECT_TRUE(sheet.Put(5, 5, number).contains(QStringLiteral("셀이 3개를 넘습니다")));
    // Row kSheetRows is one past the last, so even an empty cell there is refused, the message
    // giving the sheet's size.
    EXPECT_TRUE(sheet.Put(kSheetRows, 0, empty).contains(QStringLiteral("1,048,576행 16,384열")));
    EXPECT_FALSE(sheet.Put(0, kSheetColumns, number).isEmpty());
    EXPECT_FALSE(sheet.Put(-1, 0, number).isEmpty());
    // After Finish the cleared B2 is gone and the bounds come from C2 alone: column 2, row 1.
    sheet.Finish();
    EXPECT_EQ(sheet.Find(1, 1), nullptr);
    ASSERT_NE(sheet.Find(1, 2), nullptr);
    EXPECT_EQ(sheet.firstCol, 2);
    EXPECT_EQ(sheet.lastCol, 2);
    EXPECT_EQ(sheet.lastRow, 1);
}

// Truncated and corrupted copies of good files: every open answers, failing with a message
// or reading something; none crashes.
TEST(WorkbookReader, CorruptedCopiesNeverCrash) {
    QTemporaryDir dir;
    const QString xlsxPath = dir.filePath(QStringLiteral("seed.xlsx"));
    {
        Writer w;
        CellFormat f;
        f.bold = true;
        const int bold = w.AddFormat(f);
        for (int row = 0; row < 30; ++row) {
            w.SheetAt(0).WriteText(row, 0, QStringLiteral("공종 %1").arg(row), bold);
            w.SheetAt(0).WriteNumber(row, 1, row * 1.25);
        }
        ASSERT_TRUE(w.Save(xlsxPath));
    }
    const std::vector<std::pair<const char*, QByteArray>> seeds = {
        {"xlsx", ReadFile(xlsxPath)},
        {"xls by xlwt", ReadFile(XlsFixture())},
        {"xls built, small stream", CompoundFile(BiffStream(BuiltCells(), 9, 7))},
    };
    const QString path = dir.filePath(QStringLiteral("fuzz.bin"));
    // A fixed seed makes the corrupted variants the same on every run, so a failure can be
    // repeated.
    QRandomGenerator gen(20240301);
    int opened = 0, failed = 0;
    for (const auto& [name, seed] : seeds) {
        ASSERT_GT(seed.size(), 1000) << name;
        std::vector<QByteArray> variants;
        // 24 prefixes at 1/25 to 24/25 of the seed, then 150 copies with 1 to 8 bytes overwritten,
        // then 30 files of the first 8 bytes and 1,500 random ones.
        for (int i = 1; i <= 24; ++i) variants.push_back(seed.left(seed.size() * i / 25));
        for (int i = 0; i < 150; ++i) {
            QByteArray v = seed;
            const int flips = 1 + int(gen.bounded(8));
            for (int k = 0; k < flips; ++k) v[int(gen.bounded(quint32(v.size())))] = char(gen.generate());
            variants.push_back(v);
        }
        for (int i = 0; i < 30; ++i) {
            QByteArray v = seed.left(8);  // the right signature, then garbage
            for (int k = 0; k < 1500; ++k) v += char(gen.generate());
            variants.push_back(v);
        }
        if (QByteArray(name) == "xlsx") {
            // Damage inside the XML parts of a sound package, where the ZIP layer does not see it.
            for (int i = 0; i < 60; ++i) {
                auto members = Package(WorkbookXml(kSheetsSecondPartFirst), kFirstSheetRows);
                // Members 2 to 6 are the workbook, its relationships, the shared strings and both
                // sheets; bounded(5) picks one.
                auto& [part, xml] = members[size_t(2 + gen.bounded(5))];
                const int flips = 1 + int(gen.bounded(4));
                for (int k = 0; k < flips; ++k) xml[int(gen.bounded(quint32(xml.size())))] = char(gen.generate());
                WriteZip(path, members);
                variants.push_back(ReadFile(path));
            }
        }
        for (const QByteArray& v : variants) {
            WriteFile(path, v);
            Reader r;
            QString error;
            // An open that succeeds must answer reads at A1 and at its own last cell; one that
            // fails must give a message.
            if (r.Open(path, &error)) {
                ++opened;
                (void)r.Text(0, 0);
                (void)r.Number(r.LastRow(), r.LastColumn());
            } else {
                ++failed;
                EXPECT_FALSE(error.isEmpty()) << name;
            }
        }
    }
    // Both outcomes must occur, so the variants neither all fail at once nor all open.
    EXPECT_GT(failed, 0);
    EXPECT_GT(opened, 0);
}
