#pragma once
// What a value typed into a grid cell came to: the one answer of the entry rules of every family.
// A rule answers a refusal of the value here; a failure to store it (a database's) is thrown, for
// the window's write road (CommandScope::WriteEntry).
#include <QString>
#include <vector>

namespace tv::data {

struct EntryResult {
    bool stored = false;    // the entry is taken: stored (or, by a check before storing, to be stored)
    QString shownText;      // what the edited cell shows now
    QString error;          // a message to show: why the entry was refused, or a note on one taken
    std::vector<int> rows;  // where the rule says so: the grid rows whose amounts were stored
};

}  // namespace tv::data
