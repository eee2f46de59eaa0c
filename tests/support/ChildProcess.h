#pragma once
// Code that a test runs in a child process of its own program (a program to kill half-way, say).
// A source registers it by name; the shared test main runs it in place of the tests when the
// program is started with ChildArguments(name), and answers 1 when it failed a check.
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>

namespace tv::test {

inline std::map<QString, std::function<void()>>& ChildEntries() {
    static std::map<QString, std::function<void()>> entries;
    return entries;
}

// A child entry, registered for the program's life (declared at namespace scope).
struct ChildEntry {
    ChildEntry(const QString& name, std::function<void()> run) { ChildEntries()[name] = std::move(run); }
};

inline const QString kChildSwitch = QStringLiteral("--tv-child=");

// The arguments that start this test program as the child `name`.
inline QStringList ChildArguments(const QString& name) { return {kChildSwitch + name}; }

// The child named on the command line; empty when the program runs its tests.
inline QString ChildNamed(const QStringList& arguments) {
    for (const QString& a : arguments)
        if (a.startsWith(kChildSwitch)) return a.mid(kChildSwitch.size());
    return {};
}

}  // namespace tv::test
