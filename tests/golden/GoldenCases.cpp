/*
 * Builds the golden reference texts: each case builds a bid from a spec in a temporary folder,
 * opens it, then either activates its cost statement or lays out a printed report, and turns the
 * result into plain lines. DumpStatement, DumpStoredSundry and DumpPages do that serialising, with
 * small helpers keeping every number, colour and text on a single line in a fixed format. The case
 * list is built once and found by name; ReferencePath, ReadReference and WriteReference keep one
 * text file per case in a folder, and FirstDifference points at the first line where a stored text
 * and a new one differ.
 */
#include "GoldenCases.h"

#include "bill/rpt_qrpt_BidDetail.h"
#include "bill/rpt_qrpt_BidDetailLME.h"
#include "costaccount/rpt_qrpt_CostAccount.h"
#include "data/OpenBid.h"
#include "data/WindowDispatch.h"
#include "data/bill/BillLoader.h"
#include "data/bill/BillVariant.h"
#include "data/costaccount/CostAccountVariant.h"
#include "data/costaccount/CostStatement.h"
#include "platform/db/Query.h"
#include "platform/grid/GridModel.h"
#include "platform/report/PageModel.h"
#include "support/CostAccountBid.h"
#include "support/SampleBid.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tv::golden {
namespace {

// ---- text --------------------------------------------------------------------------------------

// A text on one line: line breaks and tabs written as \r, \n and \t.
QString OneLine(const QString& text) {
    // The backslash is doubled first, so the escapes added after it stay apart from literal ones:
    // a real line break becomes \n, while a typed backslash followed by n becomes \\n.
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    out.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return out;
}

QString Quoted(const QString& text) { return QLatin1Char('"') + OneLine(text) + QLatin1Char('"'); }

// Millimetres with two decimals, e.g. 210 gives "210.00".
QString Mm(double value) { return QString::number(value, 'f', 2); }

// Narrowed to double and written with four decimals, e.g. 0.997 gives "0.9970".
QString Number(long double value) { return QString::number(double(value), 'f', 4); }

// Every set flag is named, in table order, and joined with '|': AlignRight|AlignVCenter gives
// "right|vcenter"; no flag at all gives "-".
QString AlignmentText(unsigned flags) {
    QStringList parts;
    const std::pair<unsigned, const char*> names[] = {{Qt::AlignLeft, "left"},       {Qt::AlignRight, "right"},
                                                      {Qt::AlignHCenter, "hcenter"}, {Qt::AlignJustify, "justify"},
                                                      {Qt::AlignTop, "top"},         {Qt::AlignBottom, "bottom"},
                                                      {Qt::AlignVCenter, "vcenter"}, {Qt::TextWordWrap, "wrap"}};
    for (const auto& [flag, name] : names)
        if (flags & flag) parts << QLatin1String(name);
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char('|'));
}

QString Colour(QRgb rgb) {
    // The low 24 bits as six hex digits; alpha is written only when the colour is not opaque, e.g.
    // 0x80ff0000 gives "#ff0000/128".
    QString text = QStringLiteral("#%1").arg(rgb & 0xffffffu, 6, 16, QLatin1Char('0'));
    if (qAlpha(rgb) != 255) text += QStringLiteral("/%1").arg(qAlpha(rgb));
    return text;
}

// " #rrggbb" for an ink other than black.
QString InkSuffix(QRgb rgb) { return rgb == 0xff000000 ? QString() : QStringLiteral(" ") + Colour(rgb); }

// ---- bids --------------------------------------------------------------------------------------

// A built bid opened as the program opens it, in a temporary folder of its own.
struct GoldenBid {
    // The initialisers read dir, which works only because dir is declared before path and open;
    // the database is written, connected and its info loaded, and a failed connect throws.
    explicit GoldenBid(const tv::test::BidSpec& spec)
        : path(dir.filePath(QStringLiteral("work.BID"))),
          open(std::make_unique<OpenBid>(dir.filePath(QStringLiteral("golden.bid")), path)) {
        spec.Build().WriteDatabase(path);
        if (!open->Connect()) throw std::runtime_error("the built bid does not open");
        open->LoadInfo();
    }

    // Declared first so the folder exists before path and open are built from it, and is removed
    // only after they are destroyed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<OpenBid> open;
};

// Input type "1" unless asked otherwise; the bill case passes "2". FillCompany adds company data
// to the sample.
tv::test::BidSpec PricedSample(const QString& inputType = QStringLiteral("1")) {
    tv::test::SampleOptions options;
    options.mode = tv::test::PriceMode::Priced;
    options.inputType = inputType;
    tv::test::BidSpec spec = tv::test::SampleBid(options);
    spec.FillCompany();
    return spec;
}

// The window class is chosen from the bid's info and looked up among the cost-account variants;
// throws when none matches.
const tv::costaccount::CostAccountVariant& CostVariantOf(const OpenBid& bid) {
    const QString name = WindowClassFor(WindowFamily::CostAccount, BidSelectorOf(bid.info));
    const auto* v = FindVariant(tv::costaccount::CostAccountVariants(), name);
    if (!v) throw std::runtime_error("no cost-account window for the bid");
    return *v;
}

// ---- cases ---------------------------------------------------------------------------------------

// One activation of the statement the bid's cost-account window shows: its message, the rows,
// and the rate rows as stored.
QString ActivatedStatement(const tv::test::BidSpec& spec) {
    // The text starts with the window class and the quoted activation message, then the statement
    // rows, then the sundry rows as stored in the database after activation.
    GoldenBid bid(spec);
    const auto& v = CostVariantOf(*bid.open);
    tv::costaccount::CostStatement s(bid.open->dm.ADOConn, bid.open->info, v.policy, v.loader);
    const QString message = s.Activate();
    return QStringLiteral("window %1\nmessage %2\n").arg(v.className, Quoted(message)) + DumpStatement(s) +
           DumpStoredSundry(bid.open->dm.ADOConn);
}

// The printout of that statement, as the window's print command lays it out.
QString PrintedStatement(const tv::test::BidSpec& spec) {
    // The statement is activated before the grid is written, then the variant decides between a
    // part caption and none, and whether the title gets a suffix.
    GoldenBid bid(spec);
    const auto& v = CostVariantOf(*bid.open);
    tv::costaccount::CostStatement s(bid.open->dm.ADOConn, bid.open->info, v.policy, v.loader);
    s.Activate();
    tv::grid::GridModel grid;
    grid.setColumns(v.view.columns());
    v.writeGrid(s, grid);
    Tqrpt_CostAccount report(v.printLayout, grid, bid.open->info);
    if (v.printPartName)
        report.SetPartName(v.printCaption);
    else
        report.SwitchOffPartName();
    if (!v.printTitleSuffix.isEmpty()) report.ExtendTitle(v.printTitleSuffix);
    return DumpPages(report.Layout());
}

// Part `part` of the bid as the bill window `className` loads its part page, printed with the
// bill report of `R`.
template <class R>
QString PrintedBill(const tv::test::BidSpec& spec, const QString& className, const QString& part,
                    const QString& title) {
    // The grid is set up for the bid's input type before the part's rows are loaded into it; an
    // unknown class name throws.
    GoldenBid bid(spec);
    const tv::bill::BillVariant* v = FindVariant(tv::bill::BillVariants(), className);
    if (!v) throw std::runtime_error("no bill variant");
    tv::grid::GridModel grid;
    tv::bill::SetupDetailGrid(*v, grid, bid.open->info.InputType);
    tv::bill::BillLoader(*v, bid.open->dm).LoadPartDetails(grid, part);
    R report(grid, BillDetailReport::kBillGrid, title, bid.open->info);
    return DumpPages(report.Layout());
}

// Each case holds a name, a description and a function that builds its bid afresh on every call.
std::vector<GoldenCase> MakeCases() {
    return {
        {"coststatement_plain", "the plain cost bid: one activation of its statement, rows and stored rate rows",
         [] { return ActivatedStatement(tv::test::PlainCostBid()); }},
        {"coststatement_halfwon", "the plain cost bid in groups of 0.5 and 1.5: one activation, whole won",
         [] { return ActivatedStatement(tv::test::HalfWonCostBid()); }},
        {"coststatement_sample", "the sample bid priced: one activation of its statement, rows and stored rate rows",
         [] { return ActivatedStatement(PricedSample()); }},
        {"coststatement_sample_print", "the sample bid priced: the page model of its printed cost statement",
         [] { return PrintedStatement(PricedSample()); }},
        {"billdetail_sample_part4", "the sample bid priced, total unit prices: Tqrpt_BidDetail of part 4",
         [] {
             // Input type "2": the sample with total unit prices.
             return PrintedBill<Tqrpt_BidDetail>(PricedSample(QStringLiteral("2")), QStringLiteral("Tfrm_Bid"),
                                                 QStringLiteral("4"), QStringLiteral("전기"));
         }},
        {"billdetail_lme_mini_part1", "the mini bid priced, split prices: Tqrpt_BidDetailLME of part 1",
         [] {
             tv::test::BidSpec spec = tv::test::MiniBid();
             // The mini bid is priced before it is printed with split prices.
             spec.Mode(tv::test::PriceMode::Priced);
             return PrintedBill<Tqrpt_BidDetailLME>(spec, QStringLiteral("Tfrm_Bid"), QStringLiteral("1"),
                                                    QStringLiteral("건축공사"));
         }},
    };
}

}  // namespace

const std::vector<GoldenCase>& GoldenCases() {
    // Built on the first call and kept for the rest of the run.
    static const std::vector<GoldenCase> cases = MakeCases();
    return cases;
}

// Linear search by name; an unknown name gives nullptr.
const GoldenCase* FindGoldenCase(const QString& name) {
    for (const GoldenCase& c : GoldenCases())
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

// The folder comes from the TV_GOLDEN_FOLDER macro set at build time.
QString GoldenFolder() { return QStringLiteral(TV_GOLDEN_FOLDER); }

// One file per case, named after it, e.g. "coststatement_plain.txt".
QString ReferencePath(const GoldenCase& c, const QString& folder) {
    return QDir(folder).filePath(QLatin1String(c.name) + QStringLiteral(".txt"));
}

QString ReadReference(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as an empty string, the same as an empty reference.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

bool WriteReference(const QString& path, const QString& text) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write returns false and leaves any old reference as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(text.toUtf8());
    return f.commit();
}

QString FirstDifference(const QString& expected, const QString& actual) {
    // Equal texts give an empty string, which callers can take as a match.
    if (expected == actual) return QString();
    const QStringList e = expected.split(QLatin1Char('\n')), a = actual.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        const QString want = i < e.size() ? e[i] : QStringLiteral("<end>");
        const QString got = i < a.size() ? a[i] : QStringLiteral("<end>");
        if (want != got) return QStringLiteral("line %1\n  reference: %2\n  now:       %3").arg(i + 1).arg(want, got);
    }
    return QStringLiteral("the texts differ");
}

// A header with paper size and page count, the fonts numbered f0, f1 and so on, then each page's
// items in stored order, one line per item.
QString DumpPages(const tv::report::Document& doc) {
    using tv::report::Item;
    QString out;
    out += QStringLiteral("paper %1 x %2 mm, %3 page(s)\n")
               .arg(Mm(doc.pageSize.width()), Mm(doc.pageSize.height()))
               .arg(doc.pageCount());
    out += QStringLiteral("fonts\n");
    for (std::size_t i = 0; i < doc.fonts.size(); ++i) {
        const tv::report::Font& f = doc.fonts[i];
        out += QStringLiteral("  f%1 %2 %3pt%4%5\n")
                   .arg(i)
                   .arg(f.family, QString::number(f.size))
                   .arg(f.bold ? QStringLiteral(" bold") : QString(),
                        f.underline ? QStringLiteral(" underline") : QString());
    }
    for (int p = 0; p < doc.pageCount(); ++p) {
        out += QStringLiteral("page %1\n").arg(p + 1);
        for (const Item& it : doc.pages[std::size_t(p)].items) {
            const QString box = QStringLiteral("%1 %2 %3 %4").arg(Mm(it.x), Mm(it.y), Mm(it.w), Mm(it.h));
            switch (it.kind) {
                case Item::Kind::Text:
                    out += QStringLiteral("  text %1 f%2 %3%4 %5\n")
                               .arg(box)
                               .arg(it.ref)
                               .arg(AlignmentText(it.align), InkSuffix(it.color), Quoted(it.text));
                    break;
                case Item::Kind::Line: {
                    // Indexed by the line style's value: solid, dot, double.
                    static const char* const styles[] = {"solid", "dot", "double"};
                    out += QStringLiteral("  line %1 pen %2 %3%4\n")
                               .arg(box, Mm(it.pen), QLatin1String(styles[int(it.style)]), InkSuffix(it.color));
                    break;
                }
                case Item::Kind::Fill:
                    out += QStringLiteral("  fill %1 %2\n").arg(box, Colour(it.color));
                    break;
                case Item::Kind::Image: {
                    // Images are written by size only; at() throws if the item refers past the
                    // image list.
                    const QImage& image = doc.images.at(it.ref);
                    out += QStringLiteral("  image %1 %2x%3\n").arg(box).arg(image.width()).arg(image.height());
                    break;
                }
            }
        }
    }
    return out;
}

QString DumpStatement(const tv::costaccount::CostStatement& s) {
    QString out =
        QStringLiteral("rows (pos | code | name | base | ratio | rate | kind | amount | net | formula | memo)\n");
    // Starts at row 1, leaving row 0 out.
    for (int r = 1; r < s.RowCount(); ++r) {
        const tv::costaccount::StatementRow& row = s.Row(r);
        out += QStringLiteral("  %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | ")
                   .arg(row.pos, row.detailCd, row.name, row.TargetIdText(), Number(row.ratio), Number(row.dRate),
                        row.kind, row.amountText, Number(row.net));
        out += Quoted(s.FormulaTextOf(row)) + QStringLiteral(" | ") + Quoted(row.memo) + QLatin1Char('\n');
    }
    out += QStringLiteral("VAT correction %1\n").arg(Number(s.VatCorrection()));
    // Written only when the statement has a warning.
    if (!s.PassWarning().isEmpty()) out += QStringLiteral("warning %1\n").arg(Quoted(s.PassWarning()));
    return out;
}

// Kind '6' rows of the given part, ordered by detail code, with cost written like the statement
// numbers and memo quoted.
QString DumpStoredSundry(tv::db::Connection& db, qint64 part) {
    tv::db::Query q(db);
    q.SetSQL(
        QStringLiteral("SELECT BD_DetailCd, BD_Name, BD_TCost, BD_Memo FROM Bid_Detail "
                       "WHERE BD_Kind = '6' AND BP_Cd = :p_Part ORDER BY BD_DetailCd"));
    q.SetParam(QStringLiteral("p_Part"), part);
    q.Open();
    QString out = QStringLiteral("stored sundry rows of part %1 (code | name | BD_TCost | BD_Memo)\n").arg(part);
    for (; !q.Eof(); q.Next())
        out += QStringLiteral("  %1 | %2 | %3 | %4\n")
                   .arg(q.FieldByName(QStringLiteral("BD_DetailCd")).AsString(),
                        q.FieldByName(QStringLiteral("BD_Name")).AsString(),
                        Number(q.FieldByName(QStringLiteral("BD_TCost")).AsFloat()),
                        Quoted(q.FieldByName(QStringLiteral("BD_Memo")).AsString()));
    return out;
}

}  // namespace tv::golden
