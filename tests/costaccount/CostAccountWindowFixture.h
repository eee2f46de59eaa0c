#pragma once
// A cost-account window as the main window opens it: a built bid opened as the program opens
// it, the window created by its registered factory, shown maximised in an MDI area that
// activates it, and the message boxes captured from before the first activation.
#include "costaccount/RegisterCostAccountWindows.h"
#include "costaccount/u_frm_CostAccount_2012.h"
#include "data/WindowDispatch.h"
#include "support/MdiHost.h"
#include "support/MessageCapture.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace costwin {

class Host : public tv::test::MdiHost {
public:
    Host() : MdiHost({1400, 900}) { RegisterCostAccountWindows(); }
    CostAccountWindow* Open(::OpenBid& bid, const QString& className) {
        return MdiHost::Open<CostAccountWindow>(className, bid);
    }
};

class CostAccountWindowTest : public ::testing::Test {
protected:
    // The bid of `spec`, opened; `alter` runs on its database first. A window open on an
    // earlier bid of the test is closed first, and the boxes captured so far are dropped.
    tv::test::OpenedBid& Build(const tv::test::BidSpec& spec,
                               const std::function<void(tv::db::Connection&)>& alter = {}) {
        delete w;
        w = nullptr;
        opened.reset();
        opened = std::make_unique<tv::test::OpenedBid>(spec, alter);
        boxes.shown.clear();
        return *opened;
    }
    // The window `className` on the bid built last; nullptr (and a failure) when none opens.
    CostAccountWindow* Open(const QString& className = QStringLiteral("Tfrm_CostAccount_2012")) {
        w = host.Open(**opened, className);
        return w;
    }
    CostAccountWindow* Open(const tv::test::BidSpec& spec,
                            const QString& className = QStringLiteral("Tfrm_CostAccount_2012")) {
        Build(spec);
        return Open(className);
    }
    // The window the main window's dispatch chooses for the bid built last.
    QString DispatchedClass() { return WindowClassFor(WindowFamily::CostAccount, BidSelectorOf(opened->info)); }
    tv::test::OpenedBid& Bid() { return *opened; }

    Host host;
    std::unique_ptr<tv::test::OpenedBid> opened;
    tv::test::MessageCapture boxes;
    CostAccountWindow* w = nullptr;  // the window opened last
};

}  // namespace costwin
