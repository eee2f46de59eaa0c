#pragma once
// Answers the next Tfrm_PrinterSet dialog from the event loop.
#include "dialogs/u_frm_PrinterSet.h"
#include "platform/report/Printing.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace tv::test {

struct DialogAnswer {
    bool confirm = true;
    bool danga = true, proof = true, preview = false;
    bool pdfPrinter = false;  // choose the PDF-file printer (else the default printer stays)
};

// `shown` counts the dialogs answered.
inline void AnswerPrinterSet(const DialogAnswer& a, int* shown) {
    QTimer::singleShot(0, [a, shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<Tfrm_PrinterSet*>(w); d && d->isVisible()) {
                ++*shown;
                if (a.pdfPrinter)
                    d->cb_Printers->setCurrentIndex(d->cb_Printers->findText(tv::report::PdfPrinterName()));
                d->chk_Danga->setChecked(a.danga);
                d->chk_Proof->setChecked(a.proof);
                (a.preview ? d->rdb_View : d->rdb_Print)->setChecked(true);
                QTest::mouseClick(a.confirm ? d->BitBtn2 : d->BitBtn3, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no printer-set dialog";
    });
}

}  // namespace tv::test
