// What the user sees while a database waits for another program's lock: the hourglass; keys typed
// meanwhile reach the window when the lock comes, and are refused with a note when the wait gives
// up.
#include "dialogs/LockWaitSign.h"
#include "dialogs/PlainTextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/LockWait.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSpontaneKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

class LockWaitSignTest : public ::testing::Test {
protected:
    void SetUp() override {
        tv::dialogs::ShowLockWaits();
        // The test acts inside the wait, after the sign's own hook.
        const tv::db::LockWaitHooks sign = tv::db::SetLockWaitHooks({});
        tv::db::SetLockWaitHooks({.waiting =
                                      [this, sign](int ms) {
                                          sign.waiting(ms);
                                          if (inside) inside(ms);
                                      },
                                  .ended = sign.ended});
        const QString path = dir.filePath(QStringLiteral("공사.pbd"));
        tv::db::CreateDatabaseFile(path);
        db.Open(path);
        db.ExecScript(QStringLiteral("CREATE TABLE t(x);"));
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);

        window.resize(400, 300);
        box = new tv::dialogs::PlainTextBox(&window);
        box->resize(400, 300);
        box->setPlainText(QStringLiteral("사유"));
        box->moveCursor(QTextCursor::End);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
    }
    void TearDown() override {
        sqlite3_close(other);
        db.Close();
        tv::db::SetLockWaitHooks({});
    }

    void HoldLock() { ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); }
    void LetGo() { sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr); }

    // Keys and a click as the window system queues them while the program waits.
    void QueueInput(const QString& keys) {
        for (QChar c : keys) {
            QApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c));
            QApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, c));
        }
    }

    // Inside the wait once the hourglass shows: it is the hourglass and no note is up.
    void CheckHourglassOnce(int ms, bool& seen) {
        if (seen || ms < 200) return;
        seen = true;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(tv::dialogs::LockWaitNote(), nullptr);
    }

    QTemporaryDir dir;
    tv::db::Connection db;
    sqlite3* other = nullptr;
    QWidget window;
    tv::dialogs::PlainTextBox* box = nullptr;
    std::function<void(int)> inside;
};

}  // namespace

TEST_F(LockWaitSignTest, KeysTypedWhileWaitingReachTheBoxWhenTheLockComes) {
    bool seen = false;
    inside = [&](int ms) {
        CheckHourglassOnce(ms, seen);
        if (!seen) return;
        QueueInput(QStringLiteral("ab"));
        LetGo();
    };
    HoldLock();
    db.ExecScript(QStringLiteral("INSERT INTO t VALUES('입력');"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("사유"));  // nothing ran inside the wait
    QCoreApplication::processEvents();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("사유ab"));
    EXPECT_EQ(tv::dialogs::LockWaitNote(), nullptr);
}

// A wait that gives up refuses what was typed meanwhile, with a note, before the caller goes on
// to tell the user; the close box is refused with it. Afterwards keys go through again.
TEST_F(LockWaitSignTest, InputOfAWaitThatGivesUpIsRefusedWithANote) {
    bool seen = false;
    inside = [&](int ms) {
        const bool first = !seen;
        CheckHourglassOnce(ms, seen);
        if (!seen || !first) return;
        QueueInput(QStringLiteral("abc"));
        auto* close = new QCloseEvent;  // the close box
        QSpontaneKeyEvent::setSpontaneous(close);
        QApplication::postEvent(window.windowHandle(), close);
    };
    HoldLock();
    EXPECT_THROW(db.BeginTrans(), tv::db::DbError);
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("사유"));
    EXPECT_TRUE(window.isVisible());
    QWidget* note = tv::dialogs::LockWaitNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(note)->text(), tv::dialogs::LockWaitNoteText());

    LetGo();
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("사유x"));
}
