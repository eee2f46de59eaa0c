#pragma once
// What the benchmarks of the bill window share: a large priced bid (plain, format 6.5, split
// prices) written to a scratch folder and open in Tfrm_Bid_Est_Ver6, maximised in the MDI area of
// a shown main window.
#include "bill/u_frm_Bid.h"
#include "data/OpenBid.h"
#include "support/SampleBid.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>
#include <memory>

namespace tv::bench {

struct BillWindowBid {
    QTemporaryDir dir;
    QString path;  // the bid database
    std::unique_ptr<OpenBid> bid;
    QMainWindow main;
    QMdiArea* mdi = nullptr;
    BillWindow* window = nullptr;

    explicit BillWindowBid(int rows) {
        path = dir.filePath(QStringLiteral("large.BID"));
        tv::test::BidSpec spec = tv::test::LargeBid(rows, tv::test::PriceMode::Priced);
        spec.Kind(QStringLiteral("1")).FileVer(QStringLiteral("6.5")).InputType(QStringLiteral("1"));
        spec.WriteDatabase(path);
        bid = std::make_unique<OpenBid>(QString(), path);
        bid->ConnectAndLoad();
        mdi = new QMdiArea;
        main.setCentralWidget(mdi);
        main.resize(1600, 1000);
        main.show();
        window = new BillWindow(*FindVariant(tv::bill::BillVariants(), QStringLiteral("Tfrm_Bid_Est_Ver6")), *bid);
        mdi->addSubWindow(window);
        window->showMaximized();
        QCoreApplication::processEvents();
    }
};

}  // namespace tv::bench
