// Every window a command can choose is registered when the program starts: no command of the
// main window may silently open nothing.
#include "app/ProgramWindows.h"
#include "data/WindowDispatch.h"
#include "dialogs/WindowRegistry.h"
#include "dialogs/u_frm_ChildFrame.h"
#include "platform/grid/GridView.h"
#include "support/MdiHost.h"
#include "support/MessageCapture.h"
#include "support/OpenedBid.h"
#include "support/SampleBid.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

TEST(ProgramWindows, EveryWindowTheCommandsOpenIsRegistered) {
    RegisterProgramWindows();
    for (const QString& name : DocumentWindowClasses()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ChildFormFactoryOf(name));
    }
    for (const QString& name : ModalWindowClasses()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ModalFormFactoryOf(name));
    }
    for (const auto& row : WindowTableOf(WindowFamily::ReasonPaper)) {
        if (row.className.isEmpty()) continue;
        SCOPED_TRACE(row.className.toStdString());
        EXPECT_TRUE(ReasonEditorFactoryOf(row.className));
    }
}

// A document window built by the registry reports the name it was registered and chosen under.
TEST(ProgramWindows, DocumentWindowsReportTheirClassName) {
    RegisterProgramWindows();
    tv::test::OpenedBid bid(tv::test::MiniBid());
    for (const QString& name : DocumentWindowClasses()) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<Tfrm_ChildFrame> w(ChildFormFactoryOf(name)(*bid.open));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->FormClassName(), name);
    }
}

// Every document window, maximised in a frame of 1024x768 (less the main window's menus and
// tools) and of 1600x1000, on a bid of large figures: each figure in view shows whole or as the
// mark, also with the view scrolled to its right end; every list that shows figures is a grid.
TEST(ProgramWindows, EveryGridWindowShowsAFigureWholeOrAsTheMark) {
    RegisterProgramWindows();
    tv::test::SampleOptions options;
    options.mode = tv::test::PriceMode::Priced;
    tv::test::BidSpec spec = tv::test::SampleBid(options);
    spec.FillCompany();
    tv::test::OpenedBid bid(spec);
    tv::test::MessageCapture boxes;
    static const QRegularExpression figure(QStringLiteral(R"(^\s*[-+]?(\d{1,3}(,\d{3})+|\d+)(\.\d+)?\s*%?\s*$)"));
    for (const QSize screen : {QSize(1024, 768 - 130), QSize(1600, 1000 - 130)}) {
        tv::test::MdiHost host(screen);
        int figures = 0;
        for (const QString& name : DocumentWindowClasses()) {
            SCOPED_TRACE(name.toStdString() + " at " + std::to_string(screen.width()));
            auto* window = host.Open<Tfrm_ChildFrame>(name, *bid.open);
            ASSERT_TRUE(window);
            QApplication::processEvents();
            for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
                // a grid's fixed rows and columns, a drop-down list's choices
                if (qobject_cast<QHeaderView*>(list) || list->window() != window->window()) continue;
                auto* view = qobject_cast<tv::grid::GridView*>(list);
                if (!view) {  // trees and lists of names
                    const QAbstractItemModel* m = list->model();
                    for (int r = 0; m && r < std::min(m->rowCount(), 50); ++r)
                        for (int c = 0; c < m->columnCount(); ++c)
                            EXPECT_FALSE(figure.match(m->index(r, c).data().toString()).hasMatch())
                                << list->objectName().toStdString() << ": "
                                << m->index(r, c).data().toString().toStdString();
                    continue;
                }
                if (!view->isVisible()) continue;
                const tv::grid::GridModel& g = view->grid();
                for (const bool right : {false, true}) {
                    if (right) view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
                    const int top = std::max(view->rowAt(0), g.fixedRows());
                    const int bottom = view->rowAt(view->viewport()->height() - 1);
                    for (int r = top; r >= 0 && r <= (bottom < 0 ? g.rowCount() - 1 : bottom); ++r)
                        for (int c = 0; c < g.columnCount(); ++c) {
                            if (view->isColumnHidden(c)) continue;
                            const QString text = g.shownCell(c, r);
                            if (!figure.match(text).hasMatch()) continue;
                            ++figures;
                            const QString shown = view->shownTextInView(c, r);
                            EXPECT_TRUE(shown == text || shown == QStringLiteral("###"))
                                << view->objectName().toStdString() << " " << r << "," << c << ": "
                                << shown.toStdString() << " for " << text.toStdString();
                        }
                }
            }
            delete window;
        }
        EXPECT_GT(figures, 1000);
    }
}

}  // namespace
