/*
 * Keeps settings in one INI file that each call opens afresh through Ini. Ini syncs on
 * construction to pick up other processes' writes, and Flush syncs again to write through and
 * reports QSettings' status. KeyOf turns registry-style paths into keys. SetValue and UpdateText
 * create the file's folder first through EnsureParent. UpdateText holds a separate lock file
 * across its read, change and flush, so concurrent read-modify-writes from several processes run
 * one after another.
 */
#include "platform/shell/Settings.h"

#include "platform/shell/Folders.h"

#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

namespace tv::shell {

namespace {

// A fresh QSettings on the file: sync() first, so that another process's writes are seen.
class Ini {
public:
    explicit Ini(const QString& path) : s_(path, QSettings::IniFormat) { s_.sync(); }
    QSettings* operator->() { return &s_; }
    bool Flush() {
        s_.sync();
        // Any status other than NoError, whether an access error or a format error, is answered as
        // false.
        return s_.status() == QSettings::NoError;
    }

private:
    QSettings s_;
};

bool EnsureParent(const QString& filePath) { return EnsureFolder(QFileInfo(filePath).absolutePath()); }

}  // namespace

QString SettingsFilePath() { return PerUserFolder() + QStringLiteral("/Tenvora.ini"); }

Settings::Settings() : filePath_(SettingsFilePath()) {}

Settings::Settings(const QString& filePath) : filePath_(filePath) {}

QString Settings::KeyOf(const QString& registryPath, const QString& valueName) {
    QString path = registryPath;
    // Example: "\Software\A\" becomes "Software/A" once the slashes are turned and trimmed, and
    // with the value name "B" the key is "Software/A/B"; an empty path leaves the value name alone
    // as the key.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path.isEmpty() ? valueName : path + QLatin1Char('/') + valueName;
}

bool Settings::Contains(const QString& key) const {
    Ini ini(filePath_);
    return ini->contains(key);
}

QVariant Settings::Value(const QString& key, const QVariant& defaultValue) const {
    Ini ini(filePath_);
    return ini->value(key, defaultValue);
}

bool Settings::SetValue(const QString& key, const QVariant& value) {
    // Fails before anything is written when the folder cannot be created.
    if (!EnsureParent(filePath_)) return false;
    Ini ini(filePath_);
    ini->setValue(key, value);
    return ini.Flush();
}

bool Settings::Remove(const QString& key) {
    Ini ini(filePath_);
    ini->remove(key);
    return ini.Flush();
}

QString Settings::ReadText(const QString& registryPath, const QString& valueName, bool* exists) const {
    Ini ini(filePath_);
    const QString key = KeyOf(registryPath, valueName);
    const bool has = ini->contains(key);
    if (exists) *exists = has;
    return has ? ini->value(key).toString() : QString();
}

bool Settings::WriteText(const QString& registryPath, const QString& valueName, const QString& text) {
    return SetValue(KeyOf(registryPath, valueName), text);
}

bool Settings::UpdateText(const QString& registryPath, const QString& valueName, const TextChange& change,
                          int lockTimeoutMs) {
    if (!EnsureParent(filePath_)) return false;
    // Not QSettings' own "<file>.lock", which it takes inside sync().
    QLockFile lock(filePath_ + QStringLiteral(".update.lock"));
    lock.setStaleLockTime(0);  // stale only when its process is gone
    // Waits up to lockTimeoutMs for the lock; on timeout nothing is read or written.
    if (!lock.tryLock(lockTimeoutMs)) return false;

    Ini ini(filePath_);
    const QString key = KeyOf(registryPath, valueName);
    const bool exists = ini->contains(key);
    const QString stored = exists ? ini->value(key).toString() : QString();
    bool write = true;
    const QString changed = change(stored, exists, &write);
    // Nothing to write: success without touching the file; the lock is released as it goes out of
    // scope.
    if (!write) return true;
    ini->setValue(key, changed);
    // The lock is still held here, so the flush completes before another UpdateText can read the
    // value.
    return ini.Flush();
}

}  // namespace tv::shell
