/*
 * Builds the printed cost statement from a cost-account grid. The constructor sets the page, fills
 * the page header and title bands, and installs three handlers: beforePrint, needData and the
 * detail band's beforePrint. At layout time beforePrint sets the construction name, rebuilds
 * lines_ with StatementLines and sets next_ to -2. needData then advances next_ once per detail
 * band, so the first band is the lead (next_ -1) and each later band prints lines_[next_].
 * FillDetail empties and refills the one detail band on every printing. FillLine places the texts
 * and rules of a line from the layout's row of kGeometry.
 */
#include "costaccount/rpt_qrpt_CostAccount.h"

#include "data/BidInfo.h"
#include "data/costaccount/CostStatement.h"
#include "data/u_SysLib.h"
#include "dialogs/u_frm_Preview.h"
#include "platform/grid/GridModel.h"

#include <algorithm>
#include <stdexcept>

using tv::costaccount::CostReportGeometry;
using tv::costaccount::CostReportGeometryOf;
using tv::costaccount::CostReportLayout;
using tv::report::Band;
using tv::report::Element;
using tv::report::Font;
using tv::report::LineStyle;

namespace {

// Kept apart from the table so that two of its rows can share it.
const CostReportGeometry kOri2{.name = "Tqrpt_CostAccount_Ori2",
                               .pitch = 8,
                               .headerX = 15,
                               .rowNameX = 25,
                               .formula = true,
                               .formulaX = 68,
                               .formulaSize = 7,
                               .formulaDy = 0,
                               .rateX = 123,
                               .rateSize = 7,
                               .amountX = {130, 0},
                               .amountWidth = 40,
                               .amounts = 1,
                               .materialRule = 3.8};

// The geometry is taken by value, so only the copy is renamed and kOri2 stays as it is.
CostReportGeometry Renamed(CostReportGeometry g, const char* name) {
    g.name = name;
    return g;
}

// CostReportGeometryOf indexes this table by the layout's integer value, so row n serves the
// layout whose value is n and the row order must follow the enum. Members a row leaves out are
// value-initialized. The Inci row therefore has formula false, formula and rate positions 0, and
// its verticals are the only non-empty ones, so only that layout prints column headings and column
// rules.
const CostReportGeometry kGeometry[] = {
    {.name = "Tqrpt_CostAccount_Ori",
     .pitch = 8,
     .headerX = 15,
     .rowNameX = 22,
     .formula = true,
     .formulaX = 58,
     .formulaSize = 8,
     .formulaDy = 0.4,
     .rateX = 110,
     .rateSize = 8,
     .amountX = {128, 0},
     .amountWidth = 40,
     .amounts = 1,
     .materialRule = 3.7},
    kOri2,
    Renamed(kOri2, "Tqrpt_CostAccount_Ver5"),  // the same report as _Ori2
    {.name = "Tqrpt_CostAccount_Inci",
     .pitch = 7,
     .headerX = 15,
     .rowNameX = 40,
     .formula = false,
     .amountX = {80, 115},
     .amountWidth = 30,
     .amounts = 2,
     .materialRule = 3.7,
     .verticals = {75, 110, 145},
     .ratioX = 150,
     .ratioWidth = 20},
};

Font ReportFont(double size, bool bold = false) {
    return Font{QString::fromLatin1(tv::report::kFixedKoreanFont), size, bold};
}

constexpr double kTextSize = 11, kExpenseSize = 10;
constexpr double kRateWidth = 20;
// The right edge of the template: 7 + 165 = 172 mm from the band's left edge.
constexpr double kRight = Tqrpt_CostAccount::kTemplateX + Tqrpt_CostAccount::kTemplateWidth;

// Reads a grid cell by column name, so the grid's column order does not matter.
QString Cell(const tv::grid::GridModel& grid, const char* column, int row) {
    return grid.cell(QLatin1String(column), row);
}

// Subcontract amount over contract amount in percent, "#0.###" + " %"; empty for a contract
// amount of 0.
QString Ratio(const QString& contract, const QString& subcontract) {
    // Contract 200 and subcontract 150 give 150 / 200 * 100 = 75 before formatting. The zero test
    // keeps the division from running on a contract amount of 0.
    const long double base = ToFloat(contract);
    if (base == 0) return {};
    return FormatFloatMask(ToFloat(subcontract) / base * 100, 0, 3, false) + QStringLiteral(" %");
}

// A text at (x, y) in a box `width` wide: one label, or a memo over the lines it wraps into
// between words. A word wider than the box prints smaller, so that no word is broken.
// Answers the bottom of a wrapped text, or 0 for one line.
double AddText(Band& band, double x, double y, double width, double lineBox, const QString& text, const Font& wanted) {
    // An empty text adds nothing and answers 0, so an empty name or formula never makes its line
    // taller.
    if (text.isEmpty()) return 0;
    const Font font = tv::report::FitWords(text, wanted, width);
    const QStringList lines = tv::report::WrapText(text, font, width);
    // A single line is a label as tall as lineBox, so it sits above the line's rule.
    if (lines.size() <= 1) {
        band.addLabel({}, {x, y, width, lineBox}, text, font);
        return 0;
    }
    // For example, three wrapped lines of 5 mm starting at y 0 answer 15, which FillLine compares
    // with the rule position.
    const double height = lines.size() * tv::report::LineHeight(font);
    band.addMemo({}, {x, y, width, height}, text, font);
    return y + height;
}

}  // namespace

const CostReportGeometry& tv::costaccount::CostReportGeometryOf(CostReportLayout layout) {
    return kGeometry[static_cast<int>(layout)];
}

// Margins are in millimetres; the bands are built before the handlers that later fill them are
// installed.
Tqrpt_CostAccount::Tqrpt_CostAccount(CostReportLayout layout, const tv::grid::GridModel& grid, const TBid_Info& bid)
    : layout_(layout), grid_(grid), bid_(bid) {
    report_.page.landscape = false;
    report_.page.left = 20;
    report_.page.right = 20;
    report_.page.top = 10;
    report_.page.bottom = 10;
    BuildPageHeader();
    BuildTitle();
    // Runs at layout time, so the name and the lines come from grid_ and bid_ as they stand then.
    // Starting at -2 makes the first needData call stop at -1, the lead.
    report_.beforePrint = [this] {
        Label(QStringLiteral("qrl_constName")).text = bid_.BidName;
        lines_ = StatementLines(layout_, grid_);
        formulas_ = FormulaColumns(layout_, grid_);
        next_ = -2;
    };
    // The lead above line 0, then one printing of the detail band per line.
    report_.needData = [this] { return ++next_ < int(lines_.size()); };
    report_.detail.height = kLead;  // an empty band would not print
    report_.detail.beforePrint = [this](Band& band) { FillDetail(band); };
}

// Title and part name are centred across 0 to 172 mm. Layouts without verticals stop after these
// two labels.
void Tqrpt_CostAccount::BuildPageHeader() {
    Band& band = report_.pageHeader;
    band.height = kPageHeader;
    band.addLabel(QStringLiteral("qrl_Title"), {0, 2, kRight, 11}, QStringLiteral("공 사 원 가 계 산 서"),
                  ReportFont(20, true), Qt::AlignCenter);
    band.addLabel(QStringLiteral("qrl_partname"), {0, 14, kRight, 6}, {}, ReportFont(kTextSize), Qt::AlignCenter);
    const CostReportGeometry& g = geometry();
    if (g.verticals.empty()) return;
    // Column headings of the incidental statement.
    const double top = 21, bottom = kPageHeader;
    // For Inci the edges are 7, 75, 110, 145 and 172, so the four headings are 68, 35, 35 and 27
    // mm wide.
    const double edges[] = {kTemplateX, g.verticals[0], g.verticals[1], g.verticals[2], kRight};
    const char* headings[] = {"비     목", "도 급 금 액", "하 도 급 금 액", "원하도비율"};
    for (int i = 0; i < 4; ++i)
        band.addLabel(QStringLiteral("qrh_%1").arg(i), {edges[i], top, edges[i + 1] - edges[i], bottom - top},
                      QString::fromUtf8(headings[i]), ReportFont(kExpenseSize), Qt::AlignCenter);
    for (double x : g.verticals) band.addLine({x, top}, {x, bottom});
    band.addLine({kTemplateX, top}, {kRight, top});
    band.addLine({kTemplateX, bottom}, {kRight, bottom});
}

// The construction name label starts empty; beforePrint fills it from BidName.
void Tqrpt_CostAccount::BuildTitle() {
    Band& band = report_.title;
    band.height = kTitleBand;
    band.addLabel(QStringLiteral("qrl_constLabel"), {kTemplateX, 4, 18, 7}, QStringLiteral("공사명"),
                  ReportFont(kTextSize), Qt::AlignCenter);
    band.addLine({kTemplateX + 19, 3}, {kTemplateX + 19, 12});
    band.addLabel(QStringLiteral("qrl_constName"), {kTemplateX + 22, 4, kRight - kTemplateX - 22, 7}, {},
                  ReportFont(kTextSize));
}

Element& Tqrpt_CostAccount::Label(const QString& name) {
    // qrl_constName lives in the title band and the other names in the page header, so lookups
    // must go to the right band.
    if (name == QLatin1String("qrl_constName")) return report_.title[name];
    return report_.pageHeader[name];
}

// Making the label visible also undoes an earlier SwitchOffPartName.
void Tqrpt_CostAccount::SetPartName(const QString& caption) {
    Element& label = Label(QStringLiteral("qrl_partname"));
    label.text = caption;
    label.visible = true;
}

void Tqrpt_CostAccount::SwitchOffPartName() { Label(QStringLiteral("qrl_partname")).visible = false; }

// Each call appends again; two calls append the text twice.
void Tqrpt_CostAccount::ExtendTitle(const QString& text) { Label(QStringLiteral("qrl_Title")).text += text; }

bool Tqrpt_CostAccount::FormulaColumns(CostReportLayout layout, const tv::grid::GridModel& grid) {
    // The Inci geometry has formula false, so the incidental layout never prints formulas,
    // whatever the grid's width.
    return CostReportGeometryOf(layout).formula && grid.columnCount() > 8;
}

std::vector<Tqrpt_CostAccount::Line> Tqrpt_CostAccount::StatementLines(CostReportLayout layout,
                                                                       const tv::grid::GridModel& grid) {
    const CostReportGeometry& g = CostReportGeometryOf(layout);
    const bool inci = g.amounts == 2;
    const bool formulas = FormulaColumns(layout, grid);
    const int last = grid.rowCount() - 1;

    // Slot 0 stays an Empty line when no [계] row is found; FillLine then prints nothing there but
    // the line's height.
    std::vector<Line> lines(1);  // line 0 waits for [계]
    // header[g] is the slot index of the caption for group g (1 material, 2 labour, 3 expense). It
    // is reserved by the group's first row or its subtotal, whichever comes first, so the caption
    // prints above the rows even when the subtotal row comes after them in the grid.
    int header[4] = {-1, -1, -1, -1};
    bool expenseSubtotal = false;
    // Set by the expense subtotal; the next line pushed takes solidAbove and clears it.
    bool solidPending = false;
    auto push = [&](Line line) {
        if (solidPending) {
            line.solidAbove = true;
            solidPending = false;
        }
        lines.push_back(std::move(line));
        return int(lines.size()) - 1;
    };
    auto reserveHeader = [&](int group) {
        if (header[group] < 0) header[group] = push({});
    };

    // Row 0 is not read. For example, the rows material item, material sum, labour item, labour
    // sum, expense item, expense sum, expense sum, tax, total give these lines: 0 [계], 1 material
    // caption, 2 material item, 3 labour caption, 4 labour item, 5 expense caption, 6 expense
    // item, 7 tax (solid above), 8 total (bold).
    for (int row = 1; row <= last; ++row) {
        using tv::costaccount::StatementPos;
        const StatementPos pos = tv::costaccount::StatementPosOf(Cell(grid, "qz_Pos", row));
        const bool subtotal = tv::costaccount::IsSum(tv::costaccount::StatementRoleOf(
            Cell(grid, "qz_Pos", row), Cell(grid, "qz_Class", row), Cell(grid, "qz_DetailCd", row).trimmed()));
        // The position's enum value doubles as the index into header and kCaptions; positions
        // outside material to expense get group 0.
        const int group = pos >= StatementPos::Material && pos <= StatementPos::Expense ? int(pos) : 0;

        Line line;
        line.name = Cell(grid, "qz_Name", row);
        if (inci) {
            line.amounts[0] = Cell(grid, "qz_OriTCost", row);
            line.amounts[1] = Cell(grid, "qz_TCost", row);
        } else {
            line.amounts[0] = Cell(grid, "qz_TCost", row);
        }
        if (inci && row == last) line.ratio = Ratio(line.amounts[0], line.amounts[1]);
        line.last = row == last;

        if (group == 3 && subtotal && expenseSubtotal) {  // [계]
            line.kind = Line::Kind::NetCost;
            line.name = QStringLiteral("순 공 사 원 가");
            lines[0] = std::move(line);
            continue;
        }
        // The caption line keeps the subtotal row's amounts, so the group total prints beside its
        // caption.
        if (group > 0 && subtotal) {  // [소 계]: the caption above the group's rows
            static const char* const kCaptions[] = {"", "재 료 비", "노 무 비", "경 비"};
            reserveHeader(group);
            line.kind = Line::Kind::Header;
            line.group = group;
            line.name = QString::fromUtf8(kCaptions[group]);
            lines[header[group]] = std::move(line);
            if (group == 3) {
                expenseSubtotal = true;
                solidPending = true;
            }
            continue;
        }
        // Government-supplied rows print as group rows with group 0 and reserve no caption.
        if (group > 0 || pos == StatementPos::GovSupplied) {
            if (group > 0) reserveHeader(group);
            line.kind = Line::Kind::GroupRow;
            line.group = group;
            line.expense = group == 3;
            if (line.expense && formulas) {
                line.formula = Cell(grid, "qz_TargetID2", row);
                line.rate = Cell(grid, "qz_Ratio2", row);
            }
            push(std::move(line));
            continue;
        }
        // The last two grid rows get a solid rule below them; the last grid row is also bold.
        line.kind = Line::Kind::After;
        line.solidUnder = row >= last - 1;
        line.bold = row == last;
        push(std::move(line));
    }
    return lines;
}

void Tqrpt_CostAccount::FillDetail(Band& band) {
    // The same band prints every line, so the previous line's elements must go first.
    band.elements.clear();
    if (next_ >= 0) {
        FillLine(band, lines_[next_], next_);
        return;
    }
    // The lead: the template line, and the column rules from the statement's top.
    band.height = kLead;
    band.addLine({kTemplateX, 1}, {kRight, 1}, LineStyle::Double);
    // The column rules run from the statement's top through the whole lead.
    for (double x : geometry().verticals) band.addLine({x, 0}, {x, kLead});
}

void Tqrpt_CostAccount::FillLine(Band& band, const Line& line, int index) {
    const CostReportGeometry& g = geometry();
    // Only the material caption uses the layout's own rule position (3.7 or 3.8 mm); every other
    // line uses kRule.
    double rule = line.kind == Line::Kind::Header && line.group == 1 ? g.materialRule : kRule;
    double bottom = 0;  // of a text that wraps onto further lines

    if (line.kind != Line::Kind::Empty) {
        const double x = line.kind == Line::Kind::Header     ? g.headerX
                         : line.kind == Line::Kind::GroupRow ? g.rowNameX
                                                             : kCaptionX;
        const bool formula = formulas_ && line.kind == Line::Kind::GroupRow && line.expense;
        // The name ends where the formula starts on an expense row with formulas, else at the
        // first column rule (Inci) or the first amount column. In Ori an expense row's name runs
        // from 22 to 58, a box of 35 mm.
        const double end = formula ? g.formulaX : !g.verticals.empty() ? g.verticals[0] : g.amountX[0];
        const Font font = ReportFont(line.expense ? kExpenseSize : kTextSize, line.bold);
        bottom = std::max(bottom, AddText(band, x, 0, end - x - 1, rule, line.name, font));
        if (formula) {
            const Font small = ReportFont(g.formulaSize);
            const double box = tv::report::LineHeight(small);
            bottom = std::max(
                bottom, AddText(band, g.formulaX, g.formulaDy, g.rateX - g.formulaX - 1, box, line.formula, small));
            if (!line.rate.isEmpty()) band.addLabel({}, {g.rateX, g.formulaDy, kRateWidth, box}, line.rate, small);
        }
        for (int k = 0; k < g.amounts; ++k)
            band.addLabel({}, {g.amountX[k], 0, g.amountWidth, rule}, line.amounts[k], ReportFont(kTextSize, line.bold),
                          Qt::AlignRight | Qt::AlignVCenter);
        if (!line.ratio.isEmpty())
            band.addLabel({}, {g.ratioX, 0, g.ratioWidth, rule}, line.ratio, ReportFont(kTextSize, true),
                          Qt::AlignRight | Qt::AlignVCenter);
    }
    // A text over several lines pushes the rule below it and the next line down.
    band.height = g.pitch;
    // E.g. pitch 8 with a name that wraps down to 10 mm: the rule moves to 10.3 and the height
    // becomes max(8, 10.3 + 8 - 3.7) = 14.6, keeping the 4.3 mm gap from rule to the next line.
    if (bottom > rule) {
        rule = bottom + 0.3;
        band.height = std::max(g.pitch, rule + g.pitch - kRule);
    }

    if (line.solidAbove) band.addLine({kTemplateX, -kSolidAbove}, {kRight, -kSolidAbove});
    switch (line.kind) {
        case Line::Kind::Header:
            band.addLine({kTemplateX + kHeaderRuleIn, rule}, {kRight, rule}, LineStyle::Dot);
            break;
        case Line::Kind::GroupRow:
            band.addLine({kTemplateX + kRowRuleIn, rule}, {kRight, rule}, LineStyle::Dot);
            break;
        case Line::Kind::After:
            band.addLine({kTemplateX, rule}, {kRight, rule}, line.solidUnder ? LineStyle::Solid : LineStyle::Dot);
            break;
        case Line::Kind::NetCost:
        case Line::Kind::Empty:
            break;
    }
    const bool lastLine = index + 1 == int(lines_.size());
    // The column rules join the next band at full height, except on the final line from the last
    // grid row, where they stop at its rule.
    for (double x : g.verticals) band.addLine({x, 0}, {x, lastLine && line.last ? rule : band.height});
}

void Tqrpt_CostAccount::PreviewModal(QWidget* parent) { Tfrm_Preview::PreviewModal(report_, parent); }

void Tqrpt_CostAccount::Preview(CostReportLayout layout, const tv::grid::GridModel& grid, const TBid_Info& bid,
                                const QString& partName, QWidget* parent) {
    // The report lives on the stack; PreviewModal returns only when the preview closes, so the
    // report outlives its preview.
    Tqrpt_CostAccount report(layout, grid, bid);
    report.SetPartName(partName);
    report.PreviewModal(parent);
}
