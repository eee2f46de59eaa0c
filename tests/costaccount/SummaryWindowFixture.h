#pragma once
// Summary windows driven as a user drives them: a built bid opened as the program opens it, the
// window created by its registered factory and shown maximised in an MDI area that activates it
// (what the main window's "집계표" does).
#include "costaccount/RegisterSummaryWindows.h"
#include "costaccount/u_frm_BidTotal.h"
#include "dialogs/WindowRegistry.h"
#include "platform/grid/GridView.h"
#include "support/MdiHost.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

namespace summarywin {

class Host : public tv::test::MdiHost {
public:
    Host() : MdiHost({1400, 900}) { RegisterSummaryWindows(); }
    BidTotalWindow* Open(const QString& className, ::OpenBid& bid) {
        return MdiHost::Open<BidTotalWindow>(className, bid);
    }
};

// The texts of a grid column below the fixed rows.
inline QStringList Column(const tv::grid::GridModel& g, const QString& column) {
    QStringList out;
    for (int r = g.fixedRows(); r < g.rowCount(); ++r) out << g.cell(column, r);
    return out;
}

}  // namespace summarywin
