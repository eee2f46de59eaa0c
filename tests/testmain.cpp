// Shared entry point of the test programs: an offscreen QApplication and a private per-user
// folder, made anew for every run whatever the caller set, so that no test touches the real one
// and tests can run side by side. A child process started by a test (ChildProcess.h) keeps the
// folder its test gave it.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include "ChildProcess.h"
#include "platform/db/Transaction.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QString child = tv::test::ChildNamed(arguments);
    std::optional<QTemporaryDir> home;
    if (child.isEmpty()) {
        home.emplace();
        if (!home->isValid()) {
            std::fprintf(stderr, "no temporary per-user folder: %s\n", qPrintable(home->errorString()));
            return 2;
        }
        qputenv("TENVORA_HOME", home->path().toUtf8());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A command that ends with a transaction it began still open fails the test it runs in.
    tv::db::SetTransactionLeftOpenHandler([](const QString& operation) {
        ADD_FAILURE() << "a transaction was left open by " << operation.toStdString();
    });
    if (child.isEmpty()) return RUN_ALL_TESTS();

    const auto entry = tv::test::ChildEntries().find(child);
    if (entry == tv::test::ChildEntries().end()) {
        std::fprintf(stderr, "no child entry %s\n", qPrintable(child));
        return 2;
    }
    entry->second();
    return ::testing::Test::HasFailure() ? 1 : 0;
}
