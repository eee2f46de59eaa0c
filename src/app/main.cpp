// The program: start-up decisions before any window, then the main routine.
#include "app/Startup.h"
#include "dialogs/WindowRegistry.h"
#include "altinci/RegisterAlterWindows.h"
#include "altinci/RegisterIncidentalWindows.h"
#include "bill/RegisterBillWindows.h"
#include "reason/RegisterReasonWindows.h"
#include "bill/u_frm_MergeBid.h"
#include "costaccount/RegisterCostAccountWindows.h"
#include "costaccount/RegisterSummaryWindows.h"
#include "dialogs/u_frm_ACode.h"
#include "dialogs/u_frm_BidInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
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
    // Qt's own texts (standard dialogs and buttons) in Korean; without the translation file
    // they stay English.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // The document windows of every family, by the class names the commands open.
    RegisterBillWindows();
    RegisterAlterWindows();
    RegisterIncidentalWindows();
    RegisterCostAccountWindows();
    RegisterSummaryWindows();
    RegisterReasonWindows();
    RegisterModalForm<Tfrm_BidInfo>(QStringLiteral("Tfrm_BidInfo"));
    RegisterModalForm<Tfrm_ACode>(QStringLiteral("Tfrm_ACode"));
    RegisterModalForm<Tfrm_MergeBid>(QStringLiteral("Tfrm_MergeBid"));
    RegisterModalForm<Tfrm_MergeBid_Ver5>(QStringLiteral("Tfrm_MergeBid_Ver5"));
    RegisterModalForm<Tfrm_MergeBid_Ver6>(QStringLiteral("Tfrm_MergeBid_Ver6"));
    return ProgramMain(app);
}
