// The variant table and the page rules that depend on it.
#include "BillFixture.h"

using namespace tv::bill;

// BillVariants() lists the windows in this order, which the per-variant text table in the loader
// tests follows. FindVariant matches the class name exactly, so a differently cased or unknown
// name gives nullptr.
TEST(Variant, FiveWindowsByClassName) {
    QStringList names;
    for (const BillVariant& v : BillVariants()) names << v.className;
    EXPECT_EQ(names,
              (QStringList{"Tfrm_Bid", "Tfrm_Bid_Est_Ver2", "Tfrm_Bid_Est", "Tfrm_Bid_Est_Ver5", "Tfrm_Bid_Est_Ver6"}));
    for (const QString& n : names) EXPECT_EQ(FindVariant(BillVariants(), n)->className, n);
    EXPECT_EQ(FindVariant(BillVariants(), QStringLiteral("Tfrm_CostAccount")), nullptr);
    EXPECT_EQ(FindVariant(BillVariants(), QStringLiteral("tfrm_bid")), nullptr);
}

// Column counts, fixed columns and absent columns depend only on the variant. Each is checked
// under input types "1", "2" and empty.
TEST(Variant, BillGridColumnsAndInputTypes) {
    struct Case {
        const char* className;
        int columns;
        int fixedColumns;
        QStringList absent;
    };
    const Case cases[] = {
        {"Tfrm_Bid", 30, 0, {"BD_Acode", "qz_EstimateGJ", "BD_OriCode"}},
        {"Tfrm_Bid_Est_Ver2", 30, 6, {"BD_Acode", "BD_OriCode", "BD_Unit"}},
        {"Tfrm_Bid_Est", 32, 6, {"BD_Unit"}},
        {"Tfrm_Bid_Est_Ver5", 32, 6, {"BD_Unit"}},
        {"Tfrm_Bid_Est_Ver6", 32, 6, {"BD_Unit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const BillVariant& v = billtest::Variant(QLatin1String(c.className));
        for (const QString& inputType : {QStringLiteral("1"), QStringLiteral("2"), QString()}) {
            tv::grid::GridModel grid;
            SetupDetailGrid(v, grid, inputType);
            EXPECT_EQ(grid.columnCount(), c.columns);
            EXPECT_EQ(grid.fixedColumns(), c.fixedColumns);
            for (const QString& name : c.absent) EXPECT_EQ(grid.columnIndex(name), -1) << name.toStdString();
            // Reading a cell from a column the grid lacks gives kMissingColumnText.
            EXPECT_EQ(grid.cell(QStringLiteral("BD_Acode2"), 1), tv::grid::kMissingColumnText);
            // Only input type "1" shows the three split price columns and hides qz_TPrice; "2" and
            // empty do the reverse.
            const bool split = inputType == QLatin1String("1");
            for (const char* col : {"qz_MPrice", "qz_LPrice", "qz_EPrice"})
                EXPECT_EQ(grid.isHiddenColumn(grid.columnIndex(QLatin1String(col))), !split) << col;
            EXPECT_EQ(grid.isHiddenColumn(grid.columnIndex(QStringLiteral("qz_TPrice"))), split);
            // Quantities, prices and amounts right-aligned in every variant.
            for (const char* col : {"qz_Qty", "qz_MPrice", "qz_TPrice", "qz_MCost", "qz_TCost"})
                EXPECT_EQ(grid.cellStyle(grid.columnIndex(QLatin1String(col)), 1).alignment & Qt::AlignHorizontal_Mask,
                          Qt::AlignRight)
                    << col;
        }
    }
}

// ResetDetailGridForPage clears the cells and sets the page layout. The tree page gets three rows
// with two fixed, and the part page two rows with one fixed. The assessment page keeps the row
// count as it is.
TEST(Variant, ResetForPageAndButtonsPerPage) {
    tv::grid::GridModel grid;
    SetupDetailGrid(billtest::Variant(BillVariant::kEstVer6), grid, QStringLiteral("1"));
    grid.setRowCount(10);
    grid.setCell(QStringLiteral("BD_Name"), 1, QStringLiteral("x"));
    ResetDetailGridForPage(grid, kTreePage);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.fixedRows(), 2);
    EXPECT_EQ(grid.cell(QStringLiteral("BD_Name"), 1), QString());
    ResetDetailGridForPage(grid, kPartPage);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.fixedRows(), 1);
    grid.setRowCount(5);
    ResetDetailGridForPage(grid, kAssessmentPage);
    EXPECT_EQ(grid.rowCount(), 5);

    // reason, print, export, import per page: 1 on, 0 off, - unchanged.
    struct Case {
        const char* className;
        bool contract;
        const char* pages[3];
    };
    // Each case gives one four-character code for each of pages 0, 1 and 2; nullptr skips a page.
    const Case cases[] = {
        {"Tfrm_Bid_Est_Ver6", false, {"0111", "0100", "1000"}}, {"Tfrm_Bid_Est_Ver6", true, {"0111", "0100", "1000"}},
        {"Tfrm_Bid_Est", false, {"0111", "0100", "1000"}},      {"Tfrm_Bid_Est_Ver2", false, {"--11", "--00", "--00"}},
        {"Tfrm_Bid_Est_Ver2", true, {"--1-", "--00", "--00"}},  {"Tfrm_Bid", false, {"-111", "-100", nullptr}},
        {"Tfrm_Bid", true, {"-11-", "-100", nullptr}},
    };
    // Writes the four optional button states in the order reason, print, export, import: unset as
    // -, on as 1, off as 0.
    auto code = [](const PageButtons& b) {
        QString s;
        for (const auto& o : {b.reasonInput, b.print, b.exportExcel, b.importExcel}) s += !o ? u'-' : *o ? u'1' : u'0';
        return s;
    };
    for (const Case& c : cases) {
        const BillVariant& v = billtest::Variant(QLatin1String(c.className));
        for (int page = 0; page < 3; ++page) {
            if (!c.pages[page]) continue;
            EXPECT_EQ(code(ButtonsForPage(v, page, c.contract)), QLatin1String(c.pages[page]))
                << c.className << " contract " << c.contract << " page " << page;
        }
    }
    // At opening, a contract Ver6 bid turns only the reason button off, and a contract Tfrm_Bid
    // bid turns only the import button off. A non-contract Tfrm_Bid bid leaves all four as they
    // are.
    EXPECT_EQ(code(ButtonsAtOpening(billtest::Variant(BillVariant::kEstVer6), true)), QStringLiteral("0---"));
    EXPECT_EQ(code(ButtonsAtOpening(billtest::Variant(BillVariant::kBid), true)), QStringLiteral("---0"));
    EXPECT_EQ(code(ButtonsAtOpening(billtest::Variant(BillVariant::kBid), false)), QStringLiteral("----"));
}
