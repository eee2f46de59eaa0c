#pragma once
#include <QString>
#include <QVariant>
#include <functional>

namespace tv::shell {

// Settings store in place of the registry: one INI file, by default
// <per-user folder>/Tenvora.ini (see SettingsFilePath()).
//
// Registry paths map to INI keys as follows: the hive is dropped (the file is per user), the
// key path's "\" become "/", and the value name is the last part. So the value `Files` under
// "Software\xqbTenvora" is the key "Software/xqbTenvora/Files", which QSettings stores as
//     [Software]
//     xqbTenvora\Files=...
// Other users of the same file keep to their own first-level groups (for instance "Bid/...");
// "Software/..." is reserved for registry-mirroring values.
//
// Every call reads the file afresh and writes through at once, so that two processes see
// each other's changes. Errors are answered as false, never thrown.
class Settings {
public:
    Settings();                                  // the default file
    explicit Settings(const QString& filePath);  // another file (tests)

    const QString& FilePath() const { return filePath_; }

    // The INI key of a registry value: ("Software\\xqbTenvora", "Files") -> "Software/xqbTenvora/Files".
    static QString KeyOf(const QString& registryPath, const QString& valueName);

    // Plain keys ("Group/Name").
    bool Contains(const QString& key) const;
    QVariant Value(const QString& key, const QVariant& defaultValue = {}) const;
    bool SetValue(const QString& key, const QVariant& value);
    bool Remove(const QString& key);

    // Registry-style text values. ReadText answers "" and sets *exists to false when missing.
    QString ReadText(const QString& registryPath, const QString& valueName, bool* exists = nullptr) const;
    bool WriteText(const QString& registryPath, const QString& valueName, const QString& text);

    // Read-modify-write of one text value under a lock file shared by all processes, so that
    // two processes changing the same value at once lose nothing. `change` gets the stored
    // text and whether it exists, and answers the new text (std::nullopt-like: set *write to
    // false to leave the value alone). Returns false when the lock or the write failed (the
    // value is then unchanged).
    using TextChange = std::function<QString(const QString& stored, bool exists, bool* write)>;
    bool UpdateText(const QString& registryPath, const QString& valueName, const TextChange& change,
                    int lockTimeoutMs = 5000);

private:
    QString filePath_;
};

// <per-user folder>/Tenvora.ini
QString SettingsFilePath();

}  // namespace tv::shell
