// The program: start-up decisions before any window, then the main routine.
#include "app/ProgramWindows.h"
#include "app/Startup.h"
#include "dialogs/LockWaitSign.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    // Qt's own widgets write dates and numbers in Korean whatever the system's locale. The
    // program's own figures follow no locale (QString::number, QLocale::c()).
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // Qt's own texts (standard dialogs and buttons) in Korean; without the translation file
    // they stay English.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    tv::dialogs::ShowLockWaits();
    RegisterProgramWindows();
    return ProgramMain(app);
}
