#pragma once
// The two fixed passwords of bid files, kept as settings so that they live in no source text
// that is shown or logged. Read from the settings store, tv::shell::Settings (keys
// "Bid/ArchivePassword" and "Bid/DatabasePassword"), with the agency's values as defaults.
// Never log or show what these answer.
#include <QString>

namespace tv::data {

QString BidArchivePassword();   // the password of the .bid archive
QString BidDatabasePassword();  // the database password (SQLite has none; the connection ignores it)

}  // namespace tv::data
