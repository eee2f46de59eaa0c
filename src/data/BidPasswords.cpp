/*
 * Supplies the archive and database passwords from the settings store, falling back to built-in
 * defaults.
 */
#include "data/BidPasswords.h"

#include "platform/shell/Settings.h"

namespace tv::data {

namespace {

// A key that is missing or holds an empty text both give the default, so a blank setting cannot
// clear a password.
QString ReadSetting(const QString& key, const QString& defaultValue) {
    const QString value = tv::shell::Settings().Value(key).toString();
    return value.isEmpty() ? defaultValue : value;
}

}  // namespace

QString BidArchivePassword() { return ReadSetting(QStringLiteral("Bid/ArchivePassword"), QStringLiteral("venka")); }

QString BidDatabasePassword() { return ReadSetting(QStringLiteral("Bid/DatabasePassword"), QStringLiteral("pavlek")); }

}  // namespace tv::data
