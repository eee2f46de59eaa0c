// Every window a command can choose is registered when the program starts: no command of the
// main window may silently open nothing.
#include "app/ProgramWindows.h"
#include "data/WindowDispatch.h"
#include "dialogs/WindowRegistry.h"
#include "dialogs/u_frm_ChildFrame.h"
#include "support/OpenedBid.h"
#include "support/SampleBid.h"

#include <gtest/gtest.h>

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

}  // namespace
