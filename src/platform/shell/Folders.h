#pragma once
#include <QString>

namespace tv::shell {

// The per-user folder (what the program writes: settings, work folders, caches):
// $TENVORA_HOME when set, else ~/.local/share/tenvora. Without trailing separator; not created.
QString PerUserFolder();

// The folder of the running program, without trailing separator. Only read from (pictures,
// data lists, the template library). Needs a Q(Core)Application.
QString ProgramFolder();

// The full path of the running program. Needs a Q(Core)Application.
QString ProgramFilePath();

// The user's data folder of the XDG base directories: $XDG_DATA_HOME when set and absolute,
// else ~/.local/share.
QString XdgDataHome();

// Creates `path` with its parents when missing; true when it exists afterwards as a folder.
bool EnsureFolder(const QString& path);

}  // namespace tv::shell
