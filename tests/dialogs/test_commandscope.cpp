// The command scope of the windows: how a failure is worded and shown, and that no command
// leaves a transaction open.
#include "data/ErrorText.h"
#include "data/RuleError.h"
#include "dialogs/CommandScope.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/grid/GridModel.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QWidget>

#include "MessageCapture.h"

#include <functional>
#include <stdexcept>

namespace {

using tv::dialogs::CommandScope;
using tv::test::MessageCapture;

struct FailureCase {
    const char* name;
    std::function<void()> work;
    QString lead;
    QString box;  // empty: no box
};

TEST(CommandScope, WordsEachFailureInOneErrorBox) {
    const QString db = QStringLiteral(
        "Error : 입찰 자료를 디스크에 읽거나 쓰지 못했습니다. 디스크 공간과 작업 "
        "폴더를 확인하십시오.");
    const FailureCase cases[] = {
        {"ran through", [] {}, QStringLiteral("Error : "), {}},
        {"rule led", [] { throw tv::data::RuleError(QStringLiteral("선택된 하도급이 없습니다.")); },
         QStringLiteral("Error : "), QStringLiteral("Error : 선택된 하도급이 없습니다.")},
        {"rule as it stands", [] { throw tv::data::RuleError(QStringLiteral("해당 제잡비가 DB에 없습니다.")); },
         QString(), QStringLiteral("해당 제잡비가 DB에 없습니다.")},
        {"own lead", [] { throw tv::data::RuleError("locked"); }, QStringLiteral("저장 중 오류: "),
         QStringLiteral("저장 중 오류: locked")},
        {"database in the program's words", [] { throw tv::db::DbError("disk I/O error", 10 /* SQLITE_IOERR */); },
         QString(), db},
    };
    QWidget window;
    window.setObjectName(QStringLiteral("frm_Test"));
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture boxes;
        const CommandScope scope(&window, {}, c.lead);
        EXPECT_EQ(scope.Run(c.work), c.box.isEmpty());
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.shown.empty());
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.box);
        EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Error);
        EXPECT_EQ(boxes.shown[0].title, tv::shell::ApplicationTitle());
        EXPECT_EQ(boxes.shown[0].parent, &window);
        // Try answers the same words (before the box turns "\r" into a line break) and shows nothing.
        MessageCapture quiet;
        QString words = c.box;
        EXPECT_EQ(scope.Try(c.work).value_or(QString()), words.replace(u'\n', u'\r'));
        EXPECT_TRUE(quiet.shown.empty());
    }
}

// A transaction the command began and left open is reported under the window's name and
// rolled back; one that was open before the command is not the command's to end.
TEST(CommandScope, EndsWhatTheCommandLeftOpen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.bid"));
    tv::db::CreateDatabaseFile(path);
    tv::db::Connection c;
    c.Open(path);
    c.ExecScript("CREATE TABLE t(a)");
    QStringList heard;
    auto before = tv::db::SetTransactionLeftOpenHandler([&heard](const QString& operation) { heard << operation; });
    QWidget window;
    window.setObjectName(QStringLiteral("frm_Test"));
    const CommandScope scope(&window, {&c});
    MessageCapture boxes;

    EXPECT_FALSE(scope.Run([&] {
        c.BeginTrans();
        c.ExecScript("INSERT INTO t VALUES (1)");
        throw tv::data::RuleError(QStringLiteral("중단"));
    }));
    EXPECT_EQ(heard, QStringList{QStringLiteral("a command of frm_Test")});
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Error : 중단")});

    c.BeginTrans();
    EXPECT_TRUE(scope.Run([&] { c.ExecScript("INSERT INTO t VALUES (2)"); }));
    EXPECT_TRUE(c.InTransaction());
    c.CommitTrans();
    EXPECT_EQ(heard.size(), 1);

    tv::db::SetTransactionLeftOpenHandler(std::move(before));
}

// A write that a held database refused is offered again: yes runs it again (what its first try
// left open rolled back first), no ends it without another box; other failures are shown as Run
// shows them.
TEST(CommandScope, WriteOffersAHeldWriteAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.bid"));
    tv::db::CreateDatabaseFile(path);
    tv::db::Connection c;
    c.Open(path);
    c.ExecScript("CREATE TABLE t(a)");
    auto before = tv::db::SetTransactionLeftOpenHandler([](const QString&) {});
    QWidget window;
    window.setObjectName(QStringLiteral("frm_Test"));
    const CommandScope scope(&window, {&c}, QStringLiteral("저장도중 오류가 발생하였습니다."));
    QString question = tv::data::HeldWriteQuestion();
    question.replace(u'\r', u'\n');
    int tries = 0;
    int heldTries = 0;
    const auto write = [&] {
        ++tries;
        c.BeginTrans();
        c.ExecScript("INSERT INTO t VALUES (1)");
        if (tries <= heldTries) throw tv::db::DbError("database is locked", 5 /* SQLITE_BUSY */);
        c.CommitTrans();
    };
    const auto rows = [&] {
        tv::db::Query q(c);
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM t"));
        q.Open();
        return q.FieldByIndex(0).AsInteger();
    };

    {
        SCOPED_TRACE("held twice, then taken");
        MessageCapture boxes;
        boxes.answers = {tv::shell::MsgAnswer::Yes, tv::shell::MsgAnswer::Yes};
        tries = 0, heldTries = 2;
        EXPECT_TRUE(scope.Write(write));
        EXPECT_EQ(tries, 3);
        EXPECT_EQ(boxes.Texts(), (QStringList{question, question}));
        EXPECT_EQ(boxes.shown[0].kind, tv::shell::MsgKind::Warning);
        EXPECT_EQ(boxes.shown[0].buttons, tv::shell::MsgButtons::YesNo);
        EXPECT_EQ(boxes.shown[0].parent, &window);
        EXPECT_EQ(rows(), 1);
    }
    {
        SCOPED_TRACE("held, the user stops");
        MessageCapture boxes;
        boxes.answers = {tv::shell::MsgAnswer::No};
        tries = 0, heldTries = 5;
        EXPECT_FALSE(scope.Write(write));
        EXPECT_EQ(tries, 1);
        EXPECT_EQ(boxes.Texts(), QStringList{question});
        EXPECT_FALSE(c.InTransaction());
        EXPECT_EQ(rows(), 1);
    }
    {
        SCOPED_TRACE("another failure");
        MessageCapture boxes;
        EXPECT_FALSE(scope.Write([] { throw tv::data::RuleError(QStringLiteral("중단")); }));
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("저장도중 오류가 발생하였습니다.\n중단")});
    }
    tv::db::SetTransactionLeftOpenHandler(std::move(before));
}

// An entry that is not stored: the window's view is put right first, then the failure is shown,
// or, when the user stopped trying a held write, the entry waits in its cell's editor. A stored
// entry leaves the view alone.
TEST(CommandScope, WriteEntryPutsTheViewRightThenShowsTheFailureOrKeepsTheEntry) {
    QWidget window;
    window.setObjectName(QStringLiteral("frm_Test"));
    const CommandScope scope(&window, {}, QString());
    tv::grid::GridModel grid;
    grid.setColumns({{QStringLiteral("a"), QStringLiteral("a")}, {QStringLiteral("b"), QStringLiteral("b")}});
    grid.setRowCount(3);
    QStringList steps;
    QObject::connect(&grid, &tv::grid::GridModel::entryKept, [&](int col, int row, const QString& text) {
        steps << QStringLiteral("kept %1,%2 %3").arg(col).arg(row).arg(text);
    });
    const auto putRight = [&] { steps << QStringLiteral("put right"); };
    const auto held = [] { throw tv::db::DbError("database is locked", 5 /* SQLITE_BUSY */); };
    struct Case {
        const char* name;
        std::function<void()> work;
        tv::shell::MsgAnswer answer;
        bool stored;
        QStringList steps;
        int boxes;
    };
    const Case cases[] = {
        {"stored", [] {}, tv::shell::MsgAnswer::Ok, true, {}, 0},
        {"held, the user stops", held, tv::shell::MsgAnswer::No, false, {"put right", "kept 1,2 12,000"}, 1},
        {"refused otherwise",
         [] { throw tv::data::RuleError(QStringLiteral("범위를 벗어납니다")); },
         tv::shell::MsgAnswer::Ok,
         false,
         {"put right"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageCapture boxes;
        boxes.answers = {c.answer};
        steps.clear();
        EXPECT_EQ(scope.WriteEntry(grid, 1, 2, QStringLiteral("12,000"), c.work, putRight), c.stored);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(int(boxes.shown.size()), c.boxes);
    }
}

}  // namespace
