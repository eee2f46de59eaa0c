#include "data/BidPasswords.h"

#include <QDir>
#include <QSettings>

#include "data/u_SysLib.h"

namespace tv::data {

namespace {

QString ReadSetting(const QString& key, const QString& defaultValue) {
    const QString folder = GetWindowsDir();
    if (folder.isEmpty()) return defaultValue;  // never a settings file of the current folder
    const QSettings settings(QDir(folder).filePath(QStringLiteral("Tenvora.ini")), QSettings::IniFormat);
    const QString value = settings.value(key).toString();
    return value.isEmpty() ? defaultValue : value;
}

}  // namespace

QString BidArchivePassword() { return ReadSetting(QStringLiteral("Bid/ArchivePassword"), QStringLiteral("venka")); }

QString BidDatabasePassword() { return ReadSetting(QStringLiteral("Bid/DatabasePassword"), QStringLiteral("pavlek")); }

}  // namespace tv::data
