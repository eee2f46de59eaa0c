// golden: the statements and printouts of tests/golden as text.
//   golden --list                     the cases, one a line, with what each dumps
//   golden <case>                     prints the dump of a case
//   golden --check [--dir <folder>]   compares every case with its reference; 1 when one differs
//   golden --update [--dir <folder>]  writes the references anew (the source tree's by default)
#include "GoldenCases.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: golden --list\n"
                 "       golden <case>\n"
                 "       golden --check [--dir <folder>]\n"
                 "       golden --update [--dir <folder>]\n");
    return 2;
}

void Print(const QString& text, std::FILE* to = stdout) { std::fputs(text.toUtf8().constData(), to); }

}  // namespace

int main(int argc, char** argv) {
    // The reports measure their texts with the fonts of a GUI application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Whatever the cases write goes to a folder of this run, never to the user's.
    QTemporaryDir home;
    qputenv("TENVORA_HOME", home.path().toUtf8());
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return Usage();

    QString command, folder = tv::golden::GoldenFolder();
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir")) {
            if (++i >= args.size()) return Usage();
            folder = args[i];
        } else if (command.isEmpty()) {
            command = args[i];
        } else {
            return Usage();
        }
    }

    try {
        if (command == QLatin1String("--list")) {
            for (const auto& c : tv::golden::GoldenCases())
                Print(QStringLiteral("%1  %2\n").arg(QLatin1String(c.name), QString::fromUtf8(c.what)));
            return 0;
        }
        if (command == QLatin1String("--check") || command == QLatin1String("--update")) {
            const bool update = command == QLatin1String("--update");
            int differing = 0;
            for (const auto& c : tv::golden::GoldenCases()) {
                const QString path = tv::golden::ReferencePath(c, folder);
                const QString dump = c.dump();
                const QString difference = tv::golden::FirstDifference(tv::golden::ReadReference(path), dump);
                if (difference.isEmpty()) {
                    Print(QStringLiteral("same     %1\n").arg(QLatin1String(c.name)));
                } else if (update) {
                    if (!tv::golden::WriteReference(path, dump)) {
                        Print(QStringLiteral("cannot write %1\n").arg(path), stderr);
                        return 1;
                    }
                    Print(QStringLiteral("written  %1\n").arg(path));
                } else {
                    ++differing;
                    Print(QStringLiteral("differs  %1: %2\n").arg(QLatin1String(c.name), difference));
                }
            }
            return differing ? 1 : 0;
        }
        if (command.startsWith(QLatin1String("--"))) return Usage();
        const tv::golden::GoldenCase* c = tv::golden::FindGoldenCase(command);
        if (!c) {
            Print(QStringLiteral("no case %1 (golden --list names them)\n").arg(command), stderr);
            return 2;
        }
        Print(c->dump());
        return 0;
    } catch (const std::exception& e) {
        Print(QStringLiteral("golden: %1\n").arg(QString::fromLocal8Bit(e.what())), stderr);
        return 1;
    }
}
