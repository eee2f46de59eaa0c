// The program: start-up decisions before any window, then the main routine.
#include "app/Startup.h"
#include "bill/RegisterBillWindows.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char** argv) {
    int exitCode = 0;
    {
        // Enough for the command line, installconfig and the hand-over: no display needed.
        QCoreApplication core(argc, argv);
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeFirst();
        if (!MainUnitInit(arguments, &exitCode)) return exitCode;
    }
    QApplication app(argc, argv);
    // The document windows of every family, by the class names the commands open.
    RegisterBillWindows();
    return ProgramMain(app);
}
