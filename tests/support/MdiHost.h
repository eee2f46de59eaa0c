#pragma once
// An MDI frame that hosts document windows as the main window does: a registered window is
// created by its factory on a bid, shown maximised and activated, and activation runs the
// window's activation cycle.
#include "Waits.h"
#include "dialogs/WindowRegistry.h"
#include "dialogs/u_frm_ChildFrame.h"

#include <gtest/gtest.h>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace tv::test {

class MdiHost {
public:
    explicit MdiHost(QSize size = {1600, 1000}) {
        mdi_ = new QMdiArea;
        main_.setCentralWidget(mdi_);
        main_.resize(size);
        QObject::connect(mdi_, &QMdiArea::subWindowActivated, mdi_, [](QMdiSubWindow* w) {
            if (auto* form = qobject_cast<Tfrm_ChildFrame*>(w)) form->ActivateForm();
        });
        main_.show();
        main_.activateWindow();
        if (!tv::test::WaitForWindowActive(&main_)) ADD_FAILURE() << "host window not active";
    }
    ~MdiHost() {
        for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
    }
    MdiHost(const MdiHost&) = delete;
    MdiHost& operator=(const MdiHost&) = delete;

    // The registered window `className` on `bid`, of type W; nullptr (and a failure) otherwise.
    template <class W>
    W* Open(const QString& className, ::OpenBid& bid) {
        const ChildFormFactory factory = ChildFormFactoryOf(className);
        if (!factory) {
            ADD_FAILURE() << "not registered: " << className.toStdString();
            return nullptr;
        }
        Tfrm_ChildFrame* form = factory(bid);
        auto* window = dynamic_cast<W*>(form);
        if (!window) {
            ADD_FAILURE() << "no window of the expected class for " << className.toStdString();
            delete form;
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

    QMdiArea* Mdi() const { return mdi_; }

private:
    QMainWindow main_;
    QMdiArea* mdi_;
};

}  // namespace tv::test
