/*
 * Tests of the per-user folder lookup and of the INI-backed Settings store. EnvOverride sets or
 * clears one environment variable for a scope and puts back the earlier state in its destructor,
 * so the folder tests can switch TENVORA_HOME and XDG_DATA_HOME without leaking into later tests.
 * The Settings tests cover the mapping of registry-style paths to keys, round trips of awkward
 * text through a second Settings on the same file, keeping other groups when one value is removed,
 * UpdateText from several threads at once, and an update callback that declines to write.
 */
#include "Waits.h"
#include "platform/shell/Folders.h"
#include "platform/shell/Settings.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

using tv::shell::Settings;

namespace {

// Sets an environment variable for one scope.
class EnvOverride {
public:
    // had_ is read before the value because qgetenv gives an empty array both for an unset
    // variable and for one set to empty; only had_ tells the destructor which of the two to
    // restore.
    EnvOverride(const char* name, const QByteArray& value) : name_(name) {
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        // A null QByteArray means unset, as the second block of the TENVORA_HOME test uses; an
        // empty but non-null value still sets the variable.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Restores exactly what the constructor saw; two overrides of one name only restore correctly
    // when destroyed in reverse order, which nested scopes give.
    ~EnvOverride() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // The pointer is kept, not copied, so the name must outlive the override; every caller here
    // passes a string literal.
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace

TEST(ShellFolders, PerUserFolderFollowsTenvoraHome) {
    {
        // The value carries a '..' segment and a trailing slash, and both are cleaned away:
        // /tmp/some/where/../place/ becomes /tmp/some/place, and the settings file lies directly
        // in it.
        EnvOverride home("TENVORA_HOME", "/tmp/some/where/../place/");
        EXPECT_EQ(tv::shell::PerUserFolder(), QStringLiteral("/tmp/some/place"));
        EXPECT_EQ(tv::shell::SettingsFilePath(), QStringLiteral("/tmp/some/place/Tenvora.ini"));
    }
    {
        // With the variable unset the folder falls back to .local/share/tenvora under the home
        // directory.
        EnvOverride home("TENVORA_HOME", QByteArray());
        EXPECT_EQ(tv::shell::PerUserFolder(), QDir::homePath() + QStringLiteral("/.local/share/tenvora"));
    }
}

TEST(ShellFolders, XdgDataHomeIgnoresRelativeValue) {
    {
        EnvOverride data("XDG_DATA_HOME", "/tmp/xdg-data");
        EXPECT_EQ(tv::shell::XdgDataHome(), QStringLiteral("/tmp/xdg-data"));
    }
    {
        // An absolute value is used as it stands; a relative one is ignored and the default under
        // the home directory is used instead.
        EnvOverride data("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(tv::shell::XdgDataHome(), QDir::homePath() + QStringLiteral("/.local/share"));
    }
}

TEST(ShellSettings, RegistryPathsMapToKeys) {
    struct Case {
        const char* path;
        const char* value;
        const char* key;
    };
    // Backslashes and slashes both separate groups, leading and trailing separators are dropped,
    // and an empty path leaves just the value name.
    const Case cases[] = {
        {"Software\\xqbTenvora", "Files", "Software/xqbTenvora/Files"},
        {"\\Software\\xqbTenvora\\", "Files", "Software/xqbTenvora/Files"},
        {"Software/xqbTenvora", "Files", "Software/xqbTenvora/Files"},
        {"", "Files", "Files"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Settings::KeyOf(QString::fromUtf8(c.path), QString::fromUtf8(c.value)), QString::fromUtf8(c.key))
            << c.path;
}

TEST(ShellSettings, TextValuesSurviveTheIniFile) {
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("sub/Tenvora.ini")));  // the folder is made on write
    // Characters that INI files and QSettings treat specially must come back as written.
    const QString texts[] = {
        QStringLiteral("/home/user/입찰 파일/a,b.bid;/tmp/x=y.bid;"),
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("\"quoted\";#hash;\\back\\slash"),
        QStringLiteral("a,b"),
        QString(),
    };
    for (const QString& text : texts) {
        // Each text is written, then read through a second Settings object opened on the same
        // path, so what comes back has gone through the file.
        ASSERT_TRUE(settings.WriteText(QStringLiteral("Software\\xqbTenvora"), QStringLiteral("Files"), text));
        bool exists = false;
        EXPECT_EQ(Settings(settings.FilePath())
                      .ReadText(QStringLiteral("Software\\xqbTenvora"), QStringLiteral("Files"), &exists),
                  text);
        EXPECT_TRUE(exists);
    }
    // exists starts true so the check below shows ReadText sets it to false for a missing value
    // rather than leaving it as it was.
    bool exists = true;
    EXPECT_EQ(settings.ReadText(QStringLiteral("Software\\xqbTenvora"), QStringLiteral("Nothing"), &exists), QString());
    EXPECT_FALSE(exists);
}

TEST(ShellSettings, OtherGroupsOfTheFileAreKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tenvora.ini"));
    // Each step constructs its own Settings on the path; the password group written first must
    // survive both the write and the removal in the other group.
    Settings(path).SetValue(QStringLiteral("Bid/ArchivePassword"), QStringLiteral("secret"));
    Settings(path).WriteText(QStringLiteral("Software\\xqbTenvora"), QStringLiteral("Files"), QStringLiteral("a;"));
    Settings(path).Remove(QStringLiteral("Software/xqbTenvora/Files"));
    EXPECT_EQ(Settings(path).Value(QStringLiteral("Bid/ArchivePassword")).toString(), QStringLiteral("secret"));
    EXPECT_FALSE(Settings(path).Contains(QStringLiteral("Software/xqbTenvora/Files")));
}

TEST(ShellSettings, ConcurrentUpdatesLoseNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tenvora.ini"));
    // Four threads append 25 items each, so 100 distinct "t-i;" items must remain; any
    // read-modify-write that overlapped another would drop some.
    constexpr int kThreads = 4, kEach = 25;
    std::vector<QThread*> threads;
    for (int t = 0; t < kThreads; ++t) {
        // path and t are captured by value because the loop moves on before the thread runs; the
        // callback appends its item to whatever is stored.
        threads.push_back(QThread::create([path, t] {
            Settings settings(path);
            // The lock is waited for as long as a loaded machine may need.
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(settings.UpdateText(
                    QStringLiteral("Software\\xqbTenvora"), QStringLiteral("Files"),
                    [&](const QString& stored, bool, bool*) { return stored + QStringLiteral("%1-%2;").arg(t).arg(i); },
                    tv::test::kEventWaitMs));
        }));
        threads.back()->start();
    }
    // Each thread is waited for before it is deleted, since a QThread must not be destroyed while
    // it runs.
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    // SkipEmptyParts drops the empty piece after the last ';', so the count equals the number of
    // appends kept.
    const QStringList items = Settings(path)
                                  .ReadText(QStringLiteral("Software\\xqbTenvora"), QStringLiteral("Files"))
                                  .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(items.size(), kThreads * kEach);
}

TEST(ShellSettings, UpdateCanLeaveTheValueAlone) {
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("Tenvora.ini")));
    // The callback sees exists false for a key never written and sets *write to false, so its
    // returned "x" must not be stored while UpdateText still reports success.
    EXPECT_TRUE(
        settings.UpdateText(QStringLiteral("K"), QStringLiteral("V"), [](const QString&, bool exists, bool* write) {
            EXPECT_FALSE(exists);
            *write = false;
            return QStringLiteral("x");
        }));
    // Path K and value V map to the key K/V.
    EXPECT_FALSE(settings.Contains(QStringLiteral("K/V")));
}
