#pragma once
// Summary windows driven as a user drives them: a built bid opened as the program opens it, the
// window created by its registered factory and shown maximised in an MDI area that activates it
// (what the main window's "집계표" does).
#include "costaccount/RegisterSummaryWindows.h"
#include "costaccount/u_frm_BidTotal.h"
#include "dialogs/WindowRegistry.h"
#include "platform/grid/GridView.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

namespace summarywin {

class Host {
public:
    Host() {
        RegisterSummaryWindows();
        mdi_ = new QMdiArea;
        main_.setCentralWidget(mdi_);
        main_.resize(1400, 900);
        QObject::connect(mdi_, &QMdiArea::subWindowActivated, mdi_, [](QMdiSubWindow* w) {
            if (auto* form = qobject_cast<Tfrm_ChildFrame*>(w)) form->ActivateForm();
        });
        main_.show();
        main_.activateWindow();
        if (!QTest::qWaitForWindowActive(&main_)) ADD_FAILURE() << "host window not active";
    }
    ~Host() {
        for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
    }

    BidTotalWindow* Open(const QString& className, ::OpenBid& bid) {
        const ChildFormFactory factory = ChildFormFactoryOf(className);
        if (!factory) {
            ADD_FAILURE() << "not registered: " << className.toStdString();
            return nullptr;
        }
        auto* window = dynamic_cast<BidTotalWindow*>(factory(bid));
        if (!window) {
            ADD_FAILURE() << "no summary window for " << className.toStdString();
            return nullptr;
        }
        mdi_->addSubWindow(window);
        window->showMaximized();
        mdi_->setActiveSubWindow(window);
        return window;
    }

    // Activates another window and then `window` again.
    void Reactivate(QMdiSubWindow* window) {
        QMdiSubWindow* other = mdi_->addSubWindow(new QWidget);
        other->show();
        mdi_->setActiveSubWindow(other);
        mdi_->setActiveSubWindow(window);
        delete other;
    }

private:
    QMainWindow main_;
    QMdiArea* mdi_;
};

// The texts of a grid column below the fixed rows.
inline QStringList Column(const tv::grid::GridModel& g, const QString& column) {
    QStringList out;
    for (int r = g.fixedRows(); r < g.rowCount(); ++r) out << g.cell(column, r);
    return out;
}

}  // namespace summarywin
