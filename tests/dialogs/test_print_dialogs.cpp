// The print-option dialog of the preview and the printer-set dialog of the reason-paper prints.
#include "dialogs/u_frm_PrintOption.h"
#include "dialogs/u_frm_PrinterSet.h"
#include "platform/report/Printing.h"
#include "platform/report/ReportPrinter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace tv::report;

namespace {

// A document of n empty pages with a 210 by 297 page size, which is enough for the dialog to count
// pages.
Document Pages(int n) {
    Document doc;
    doc.pageSize = QSizeF(210, 297);
    doc.pages.resize(n);
    return doc;
}

QString CopiesLine(int printerIndex) {
    return SupportsMultipleCopies(printerIndex) ? "Printer supports multiple copies"
                                                : "Printer does not supports multiple copies";
}

// Each test starts with the dialog shown over a 7-page document.
struct PrintOptionFixture : ::testing::Test {
    ReportPrinter printer;
    std::unique_ptr<Tfrm_PrintOption> dlg;
    void SetUp() override {
        // The document is set before the dialog is built, so "All 7 pages" and the To edit's 7
        // come from it.
        printer.SetDocument(Pages(7));
        dlg = std::make_unique<Tfrm_PrintOption>(&printer);
        dlg->show();
    }
};

TEST_F(PrintOptionFixture, ShowsPrintersRangeAndCopies) {
    EXPECT_EQ(dlg->windowTitle(), "Select the printer");
    const QStringList names = PrinterNames();
    ASSERT_EQ(dlg->cbPrinters->count(), names.size());
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(dlg->cbPrinters->itemText(i), names[i]);
    // The PDF printer is expected as the last entry of the list.
    EXPECT_EQ(dlg->cbPrinters->itemText(names.size() - 1), PdfPrinterName());
    // The dialog opens on the default printer, and the copies line describes that printer.
    EXPECT_EQ(dlg->cbPrinters->currentIndex(), DefaultPrinterIndex());
    EXPECT_EQ(dlg->StatusLbl->text(), CopiesLine(DefaultPrinterIndex()));
    EXPECT_EQ(dlg->AllPagesRb->text(), "All 7 pages");
    EXPECT_TRUE(dlg->AllPagesRb->isChecked());
    EXPECT_EQ(dlg->FromEdt->text(), "1");
    EXPECT_EQ(dlg->ToEdt->text(), "7");
    EXPECT_FALSE(dlg->FromEdt->isEnabled());
    EXPECT_FALSE(dlg->ToEdt->isEnabled());
    EXPECT_EQ(dlg->CopiesSe->value(), 1);
    EXPECT_EQ(dlg->CopiesSe->minimum(), 1);
    EXPECT_EQ(dlg->CopiesSe->maximum(), 99);

    // The radio buttons enable and disable both edits together.
    dlg->RangeRb->click();
    EXPECT_TRUE(dlg->FromEdt->isEnabled());
    EXPECT_TRUE(dlg->ToEdt->isEnabled());
    dlg->AllPagesRb->click();
    EXPECT_FALSE(dlg->FromEdt->isEnabled());
    EXPECT_FALSE(dlg->ToEdt->isEnabled());
}

TEST_F(PrintOptionFixture, PageEditsAcceptDigitsOnly) {
    dlg->RangeRb->click();
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {{"12", "12"}, {"12a", ""}, {"1 ", ""}, {"-3", "3"}, {"0", "0"}, {"99999", "99999"}};
    for (const auto& c : cases) {
        for (QLineEdit* edit : {dlg->FromEdt, dlg->ToEdt}) {
            edit->clear();
            QTest::keyClicks(edit, c.typed);
            EXPECT_EQ(edit->text(), c.expected) << c.typed;
        }
    }
    dlg->FromEdt->setText(QString::fromUtf8("١٢"));  // digits of another script
    EXPECT_EQ(dlg->FromEdt->text(), "");
}

TEST_F(PrintOptionFixture, OkWritesRangePrinterAndCopies) {
    const int pdf = dlg->cbPrinters->findText(PdfPrinterName());
    const struct {
        bool range;
        const char* from;
        const char* to;
        int first, last;
    } cases[] = {
        {true, "2", "5", 2, 5},
        {true, "", "3", 1, 3},  // an empty edit counts as page 1
        {true, "4", "", 4, 1},
        {false, "2", "5", 0, 0},  // all pages, also after a range was printed before
    };
    for (const auto& c : cases) {
        // Each case builds a new dialog, but all of them write into the same printer. The last
        // case therefore shows All pages setting the range from the earlier cases back to 0 and 0.
        dlg = std::make_unique<Tfrm_PrintOption>(&printer);
        dlg->show();
        dlg->cbPrinters->setCurrentIndex(pdf);
        (c.range ? dlg->RangeRb : dlg->AllPagesRb)->click();
        dlg->FromEdt->setText(c.from);
        dlg->ToEdt->setText(c.to);
        dlg->CopiesSe->setValue(3);
        QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        // All pages is written as first and last page 0.
        EXPECT_EQ(printer.settings.firstPage, c.first) << c.from << "-" << c.to;
        EXPECT_EQ(printer.settings.lastPage, c.last) << c.from << "-" << c.to;
        EXPECT_EQ(printer.settings.printerIndex, pdf);
        EXPECT_EQ(printer.settings.printerName, PdfPrinterName());
        EXPECT_EQ(printer.settings.copies, 3);
    }
    // The spin box clamps copies to 1..99: 150 becomes 99 and 0 becomes 1.
    dlg->CopiesSe->setValue(150);
    EXPECT_EQ(dlg->CopiesSe->value(), 99);
    dlg->CopiesSe->setValue(0);
    EXPECT_EQ(dlg->CopiesSe->value(), 1);
}

TEST_F(PrintOptionFixture, PrinterTestAndCancelLeaveTheReportPrinterAlone) {
    // These settings are values the dialog would not write itself, so any write made by Cancel
    // would show.
    printer.settings.printerIndex = 5;
    printer.settings.printerName = "elsewhere";
    printer.settings.copies = 4;
    const int pdf = dlg->cbPrinters->findText(PdfPrinterName());
    dlg->cbPrinters->setCurrentIndex(pdf);
    // The label is cleared before the change handler is called directly, so that its rewrite for
    // the PDF printer can be seen.
    dlg->StatusLbl->clear();
    dlg->cbPrintersChange();
    EXPECT_EQ(dlg->StatusLbl->text(), "Printer does not supports multiple copies");
    dlg->RangeRb->click();
    dlg->CopiesSe->setValue(9);
    QTest::mouseClick(dlg->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(printer.settings.printerIndex, 5);
    EXPECT_EQ(printer.settings.printerName, "elsewhere");
    EXPECT_EQ(printer.settings.copies, 4);
    // Cancel writes no range either, even though Range was selected.
    EXPECT_EQ(printer.settings.firstPage, 0);
}

TEST_F(PrintOptionFixture, ResetSelectsTheDefaultPrinter) {
    // Selecting the last entry and clearing the label makes BitBtn3's reset visible in both the
    // combo box and the label.
    dlg->cbPrinters->setCurrentIndex(dlg->cbPrinters->count() - 1);
    dlg->StatusLbl->clear();
    QTest::mouseClick(dlg->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(dlg->cbPrinters->currentIndex(), DefaultPrinterIndex());
    EXPECT_EQ(dlg->StatusLbl->text(), CopiesLine(DefaultPrinterIndex()));
}

TEST(PrinterSet, OkUntouchedGivesDefaultsAndResultsOutliveTheRun) {
    Tfrm_PrinterSet dlg;
    // PrinterIndex is -1 until the dialog has accepted.
    EXPECT_EQ(dlg.PrinterIndex(), -1);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "프린터 설정");
    EXPECT_TRUE(dlg.suiCheckBox1->isChecked());
    EXPECT_FALSE(dlg.suiCheckBox1->isEnabled());
    // BitBtn2 is OK in this dialog, while OK is BitBtn1 in the print-option dialog.
    QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    // The results stay readable after the dialog has closed. Left untouched, it reports the
    // default printer and that printer's name.
    EXPECT_EQ(dlg.PrinterIndex(), DefaultPrinterIndex());
    // QStringList::value yields an empty string if the default index is out of range.
    EXPECT_EQ(dlg.PrinterName(), PrinterNames().value(DefaultPrinterIndex()));
    EXPECT_TRUE(dlg.PrintDanga());
    EXPECT_TRUE(dlg.PrintProof());
    EXPECT_FALSE(dlg.PreviewFirst());
}

TEST(PrinterSet, ChoicesAndCancel) {
    Tfrm_PrinterSet dlg;
    dlg.show();
    const int pdf = dlg.cb_Printers->findText(PdfPrinterName());
    dlg.cb_Printers->setCurrentIndex(pdf);
    // Clicking chk_Danga turns it off and clicking rdb_View sets PreviewFirst, while PrintProof
    // keeps its default of true.
    dlg.chk_Danga->click();
    dlg.rdb_View->click();
    QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(dlg.PrinterIndex(), pdf);
    EXPECT_FALSE(dlg.PrintDanga());
    EXPECT_TRUE(dlg.PrintProof());
    EXPECT_TRUE(dlg.PreviewFirst());

    Tfrm_PrinterSet cancelled;
    cancelled.show();
    QTest::mouseClick(cancelled.BitBtn3, Qt::LeftButton);
    // Cancel ends with the dialog's own kCancelled result and leaves PrinterIndex at -1.
    EXPECT_EQ(cancelled.result(), Tfrm_PrinterSet::kCancelled);
    EXPECT_EQ(cancelled.PrinterIndex(), -1);
}

}  // namespace
