/*
 * Builds the summary windows' grids: the column lists, the spanning header rows, and fillers that
 * turn row structs into cell texts. Header spans rely on each price and amount pair standing next
 * to each other, in the order of kAmountColumns. GridRowFiller opens a grid update in its
 * constructor and closes it in Finish or, if Finish is never called, in its destructor.
 * SummaryGridFiller and InciGridFiller lend their reused texts to a RowWriter, which maps them
 * onto grid columns.
 */
#include "data/costaccount/BidTotalVariant.h"

#include "data/u_SysLib.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

namespace tv::costaccount {

using tv::grid::ColumnSpec;
using tv::grid::GridModel;

// Built once on first call: the plain entry has the view choices and class columns, the assessed
// entry puts quantity first and prints the grid report.
const std::vector<BidTotalVariant>& BidTotalVariants() {
    // clang-format off
    static const std::vector<BidTotalVariant> variants = {
        {.className = QStringLiteral("Tfrm_BidTotal"), .serves = {.kind = BidKindRule::Plain},
         .viewChoices = true, .overallClassColumns = true},
        {.className = QStringLiteral("Tfrm_BidTotal_Est"), .serves = {.kind = BidKindRule::Assessed},
         .qtyBeforeUnit = true, .gridReport = true},
    };
    // clang-format on
    return variants;
}

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// Price and amount pairs for material, labour, expense and total; SetupTotalGridHeaders takes even
// indexes as prices and spans each pair, so the order must stay.
const char* const kAmountColumns[] = {"qz_MPrice", "qz_MCost", "qz_LPrice", "qz_LCost",
                                      "qz_EPrice", "qz_ECost", "qz_TPrice", "qz_TCost"};

void AddAmountColumns(std::vector<ColumnSpec>& cols) {
    // No title here, since these columns get their texts from the spanning header rows.
    for (const char* name : kAmountColumns) cols.emplace_back(QLatin1String(name), QString(), 90, kRight);
}

}  // namespace

std::vector<ColumnSpec> OverallColumns(const BidTotalVariant& v) {
    std::vector<ColumnSpec> cols;
    if (v.overallClassColumns) {
        cols.emplace_back(QStringLiteral("qz_Class"), QStringLiteral("구분"), 70, kCentre);
        cols.emplace_back(QStringLiteral("qz_PartName"), QStringLiteral("대공종"), 60, kCentre);
    }
    cols.emplace_back(QStringLiteral("qz_Name"), QStringLiteral("품명"), 200, kLeft);
    cols.emplace_back(QStringLiteral("qz_Size"), QStringLiteral("규격"), 100, kLeft);
    cols.emplace_back(QStringLiteral("qz_Qty"), QStringLiteral("수량"), 50, kRight);
    cols.emplace_back(QStringLiteral("qz_Unit"), QStringLiteral("단위"), 40, kCentre);
    AddAmountColumns(cols);
    cols.emplace_back(QStringLiteral("qz_Memo"), QStringLiteral("비고"), 120, kLeft);
    return cols;
}

std::vector<ColumnSpec> PartTotalColumns(const BidTotalVariant& v) {
    std::vector<ColumnSpec> cols;
    cols.emplace_back(QStringLiteral("qz_Level"), QStringLiteral("레벨"), 40, kCentre);
    cols.emplace_back(QStringLiteral("qz_Name"), QStringLiteral("품명"), 220, kLeft);
    cols.emplace_back(QStringLiteral("qz_Size"), QStringLiteral("규격"), 120, kLeft);
    ColumnSpec qty(QStringLiteral("qz_Qty"), QStringLiteral("수량"), 60, kRight);
    ColumnSpec unit(QStringLiteral("qz_Unit"), QStringLiteral("단위"), 40, kCentre);
    // The assessed variant gets qz_Qty, qz_Unit; the plain variant gets qz_Unit, qz_Qty.
    if (v.qtyBeforeUnit) {
        cols.push_back(qty);
        cols.push_back(unit);
    } else {
        cols.push_back(unit);
        cols.push_back(qty);
    }
    AddAmountColumns(cols);
    cols.emplace_back(QStringLiteral("qz_Memo"), QStringLiteral("메모"), 120, kLeft);
    return cols;
}

std::vector<ColumnSpec> InciTotalColumns() {
    // SetupTotalGridHeaders looks for BD_TPrice to choose the two-row header, and spans each BD_
    // pair and each qz_ pair, so each pair must stay adjacent.
    return {
        ColumnSpec(QStringLiteral("BD_Level"), QStringLiteral("레벨"), 40, kCentre),
        ColumnSpec(QStringLiteral("qz_Name"), QStringLiteral("품명"), 220, kLeft),
        ColumnSpec(QStringLiteral("BD_Size"), QStringLiteral("규격"), 120, kLeft),
        ColumnSpec(QStringLiteral("BD_Unit"), QStringLiteral("단위"), 40, kCentre),
        ColumnSpec(QStringLiteral("qz_Qty"), QStringLiteral("수량"), 60, kRight),
        ColumnSpec(QStringLiteral("BD_TPrice"), QString(), 100, kRight),
        ColumnSpec(QStringLiteral("BD_TCost"), QString(), 110, kRight),
        ColumnSpec(QStringLiteral("qz_TPrice"), QString(), 100, kRight),
        ColumnSpec(QStringLiteral("qz_TCost"), QString(), 110, kRight),
    };
}

std::vector<ColumnSpec> PartListColumns() {
    return {
        ColumnSpec(QStringLiteral("qz_Cd"), QStringLiteral("코드"), 0),
        ColumnSpec(QStringLiteral("qz_Class1"), QStringLiteral("분류"), 0),
        ColumnSpec(QStringLiteral("qz_Class2"), QStringLiteral("구분"), 70, kCentre),
        ColumnSpec(QStringLiteral("qz_PartName"), QStringLiteral("대공종"), 50, kCentre),
        ColumnSpec(QStringLiteral("qz_Name"), QStringLiteral("대공종명칭"), 160, kLeft),
        ColumnSpec(QStringLiteral("qz_MakerName"), QStringLiteral("내역입력자 이름"), 90, kLeft),
        ColumnSpec(QStringLiteral("qz_MakerGrade"), QStringLiteral("내역입력자 직책"), 90, kLeft),
        ColumnSpec(QStringLiteral("qz_ChgrName"), QStringLiteral("담당자 이름"), 80, kLeft),
        ColumnSpec(QStringLiteral("qz_ChgrTel"), QStringLiteral("담당자 연락처"), 100, kLeft),
        ColumnSpec(QStringLiteral("qz_Memo"), QStringLiteral("메모"), 150, kLeft),
    };
}

void SetupTotalGridHeaders(GridModel& g) {
    // Only InciTotalColumns adds BD_TPrice, so its presence marks the incidental grid.
    const bool inci = g.columnIndex(QStringLiteral("BD_TPrice")) >= 0;
    const int headerRows = inci ? kInciHeaderRows : kTotalHeaderRows;
    g.beginUpdate();
    // Undoes earlier merges so that a second call on the same grid does not stack new spans on old
    // ones.
    g.splitAllCells();
    if (g.rowCount() < headerRows + 1) g.setRowCount(headerRows + 1);
    g.setFixedRows(headerRows);
    for (int r = 1; r < headerRows; ++r)
        for (int c = 0; c < g.columnCount(); ++c) g.setCell(c, r, QString());
    // Writes a centred text and spans it over `span` columns to the right; a column the grid lacks
    // is skipped.
    const auto put = [&](const QString& col, int row, int span, const QString& text) {
        const int c = g.columnIndex(col);
        if (c < 0) return;
        g.setCell(c, row, text);
        g.setCellAlignment(c, row, kCentre);
        if (span > 1) g.mergeCells(c, row, span, 1);
    };
    if (inci) {
        put(QStringLiteral("BD_TPrice"), 0, 2, QStringLiteral("도급"));
        put(QStringLiteral("qz_TPrice"), 0, 2, QStringLiteral("하도급"));
        for (const char* c : {"BD_TPrice", "qz_TPrice"}) put(QLatin1String(c), 1, 1, QStringLiteral("합단가"));
        for (const char* c : {"BD_TCost", "qz_TCost"}) put(QLatin1String(c), 1, 1, QStringLiteral("합계금액"));
    } else {
        // Row 0 spans all eight amount columns starting at qz_MPrice, row 1 spans each pair, and
        // row 2 holds single cells.
        put(QStringLiteral("qz_MPrice"), 0, 8, QStringLiteral("도급금액"));
        put(QStringLiteral("qz_MPrice"), 1, 2, QStringLiteral("재료비"));
        put(QStringLiteral("qz_LPrice"), 1, 2, QStringLiteral("노무비"));
        put(QStringLiteral("qz_EPrice"), 1, 2, QStringLiteral("경비"));
        put(QStringLiteral("qz_TPrice"), 1, 2, QStringLiteral("합계"));
        for (int i = 0; i < 8; ++i)
            put(QLatin1String(kAmountColumns[i]), 2, 1, i % 2 == 0 ? QStringLiteral("단가") : QStringLiteral("금액"));
    }
    // Text columns span every header row.
    for (int c = 0; c < g.columnCount(); ++c) {
        const QString& name = g.column(c).name;
        // Money columns are found only by the suffix Price or Cost; any other column, such as
        // qz_Name, merges rows 0 to 2, or rows 0 to 1 in the incidental grid.
        const bool money = name.endsWith(QLatin1String("Price")) || name.endsWith(QLatin1String("Cost"));
        if (!money) g.mergeCells(c, 0, 1, headerRows);
    }
    g.endUpdate();
}

namespace {

// The cell texts below are written into the filler's own texts, whose memory serves row after row.

// `name` after two blanks per level below the first.
void PutIndented(QString& text, const QString& name, int level) {
    // Level 3 gives 4 blanks; level 1, 0 or a negative level gives none, and the name is copied as
    // it is.
    const int pad = 2 * std::max(0, level - 1);
    if (pad == 0) {
        text = name;
        return;
    }
    text.resize(pad + name.size());
    QChar* d = text.data();
    std::fill(d, d + pad, QChar(u' '));
    std::copy(name.cbegin(), name.cend(), d + pad);
}

void PutNumber(QString& text, int n) {
    char digits[16];
    // Sixteen chars hold any int, sign included; for 12, `text` becomes two characters, written in
    // place into its reused buffer.
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text.resize(end - digits);
    std::copy(digits, end, text.data());
}

}  // namespace

// Writes rows of texts into columns named once; columns the grid lacks are left out.
class RowWriter {
public:
    RowWriter(GridModel& g, std::initializer_list<const char*> columns) : g_(g) {
        // k counts every listed name, found or not, so from_ keeps positions in the caller's list:
        // with {"a","b","c"} and no column b, from_ is {0, 2}.
        int k = 0;
        for (const char* c : columns) {
            const int col = g.columnIndex(QLatin1String(c));
            if (col >= 0) {
                from_.push_back(k);
                cols_.push_back(col);
            }
            ++k;
        }
        texts_.resize(cols_.size());
    }
    // texts[k] goes to the k-th column; the texts are lent and given back.
    void Write(int row, QString* texts) {
        // The texts are moved in and moved back, not copied, so the caller gets its strings and
        // their buffers back for the next row.
        for (size_t j = 0; j < from_.size(); ++j) texts_[j] = std::move(texts[from_[j]]);
        g_.setCells(row, cols_.data(), texts_.data(), int(cols_.size()));
        for (size_t j = 0; j < from_.size(); ++j) texts[from_[j]] = std::move(texts_[j]);
    }

private:
    GridModel& g_;
    std::vector<int> from_;  // the index into a row's texts of each column written
    std::vector<int> cols_;
    std::vector<QString> texts_;
};

GridRowFiller::GridRowFiller(GridModel& g, std::initializer_list<const char*> columns)
    : g_(g), put_(std::make_unique<RowWriter>(g, columns)), next_(g.fixedRows()) {
    g_.beginUpdate();
}

// An unfinished fill (the read failed) leaves one empty row.
GridRowFiller::~GridRowFiller() {
    if (finished_) return;
    const int first = g_.fixedRows();
    g_.setRowCount(first + 1);
    g_.clearRows(first, first);
    g_.endUpdate();
}

void GridRowFiller::Reserve(std::size_t rows) {
    const int first = g_.fixedRows();
    // Zero rows still reserve one data row, so an empty table leaves one blank row; every reserved
    // row is cleared before any is written.
    g_.setRowCount(first + int(std::max<size_t>(rows, 1)));
    g_.clearRows(first, g_.rowCount() - 1);
}

void GridRowFiller::Put(QString* texts) {
    if (next_ >= g_.rowCount()) g_.setRowCount(next_ + 1);
    put_->Write(next_++, texts);
}

void GridRowFiller::Finish() {
    finished_ = true;
    // Drops reserved rows that were never written, but keeps at least one data row.
    g_.setRowCount(std::max(next_, g_.fixedRows() + 1));
    g_.endUpdate();
}

SummaryGridFiller::SummaryGridFiller(GridModel& g, bool indent, bool dropLoneSeparators)
    : GridRowFiller(
          g, {"qz_Class", "qz_PartName", "qz_Level", "qz_Name", "qz_Size", "qz_Qty", "qz_Unit", "qz_MPrice", "qz_MCost",
              "qz_LPrice", "qz_LCost", "qz_EPrice", "qz_ECost", "qz_TPrice", "qz_TCost", "qz_Memo"}),
      indent_(indent),
      dropLone_(dropLoneSeparators) {}

void SummaryGridFiller::Add(SummaryRow& r) {
    // Separators are held until a PS or excluded-work row arrives and are then written before it;
    // any separators still held at Finish are never written.
    if (dropLone_ && r.role == SummaryRole::Separator) {
        held_.push_back(std::move(r));
        return;
    }
    if (r.role == SummaryRole::Ps || r.role == SummaryRole::Excluded) {
        for (const SummaryRow& s : held_) Write(s);
        held_.clear();
    }
    Write(r);
}

void SummaryGridFiller::Write(const SummaryRow& r) {
    // Built once; every unit-price cell shows this text, and so does any zero amount on a
    // separator row, while other rows show 0.
    static const QString noPrice = FormatAmountZeroAs(QString(), 0);
    static const QString zeroAmount = QStringLiteral("0");
    const bool data = r.role == SummaryRole::Data;
    const QString& zero = r.role == SummaryRole::Separator ? noPrice : zeroAmount;
    // These indexes follow the sixteen names given to the base constructor: 0 is qz_Class, 2 is
    // qz_Level, 3 is qz_Name and 15 is qz_Memo.
    QString* t = texts_.data();
    t[0] = r.cls;
    t[1] = r.partName;
    // Only data rows, and only with `indent`, get a level number and an indented name; all other
    // rows leave the level cell empty.
    if (data && indent_) {
        PutNumber(t[2], r.level);
        PutIndented(t[3], r.name, r.level);
    } else {
        t[2].clear();
        t[3] = r.name;
    }
    t[4] = r.size;
    t[5] = r.qty;
    t[6] = r.unit;
    // Cost i goes to the amount column of pair i: i=0 goes to t[8], qz_MCost, and i=3 goes to
    // t[14], qz_TCost.
    for (int i = 0; i < 4; ++i) {
        t[7 + 2 * i] = noPrice;
        PutAmountZeroAs(t[8 + 2 * i], zero, r.cost[i]);
    }
    t[15] = r.memo;
    Put(t);
}

void FillSummaryGrid(GridModel& g, const std::vector<SummaryRow>& rows, bool indent) {
    SummaryGridFiller fill(g, indent);
    fill.Reserve(rows.size());
    // Each row is copied, because Add takes a non-const row and may move it into held_.
    for (SummaryRow r : rows) fill.Add(r);
    fill.Finish();
}

InciGridFiller::InciGridFiller(GridModel& g)
    : GridRowFiller(g, {"BD_Level", "qz_Name", "BD_Size", "BD_Unit", "qz_Qty", "BD_TPrice", "BD_TCost", "qz_TPrice",
                        "qz_TCost"}) {}

void InciGridFiller::Add(InciRow& r) {
    QString* t = texts_.data();
    if (r.role == SummaryRole::Data) {
        PutNumber(t[0], r.level);
        PutIndented(t[1], r.name, r.level);
    } else {
        t[0].clear();
        t[1] = r.name;
    }
    t[2] = r.size;
    t[3] = r.unit;
    t[4] = r.qty;
    // value[0] to value[3] fill BD_TPrice, BD_TCost, qz_TPrice and qz_TCost, with an empty text
    // passed as the zero form.
    for (int i = 0; i < 4; ++i) PutAmountZeroAs(t[5 + i], QString(), r.value[i]);
    Put(t);
}

void FillInciGrid(GridModel& g, const std::vector<InciRow>& rows) {
    InciGridFiller fill(g);
    fill.Reserve(rows.size());
    for (InciRow r : rows) fill.Add(r);
    fill.Finish();
}

void FillPartList(GridModel& g, const std::vector<PartListRow>& rows) {
    const int first = g.fixedRows();
    g.beginUpdate();
    // Zero parts still get one cleared data row.
    g.setRowCount(first + int(std::max<size_t>(rows.size(), 1)));
    g.clearRows(first, g.rowCount() - 1);
    RowWriter put(g, {"qz_Cd", "qz_Class1", "qz_Class2", "qz_PartName", "qz_Name", "qz_MakerName", "qz_MakerGrade",
                      "qz_ChgrName", "qz_ChgrTel", "qz_Memo"});
    for (size_t i = 0; i < rows.size(); ++i) {
        const PartListRow& r = rows[i];
        QString texts[] = {r.cd,         QString::number(int(r.cls)),
                           r.classText,  r.partName,
                           r.name,       r.makerName,
                           r.makerGrade, r.chgrName,
                           r.chgrTel,    r.memo};
        put.Write(first + int(i), texts);
    }
    g.endUpdate();
}

// A depth of 0 or less shows 1, a depth of 14 shows 10, and a depth of 5 stays 5.
int LevelListValue(int depth) { return std::clamp(depth, 1, 10); }

}  // namespace tv::costaccount
