/*
 * Decides at start whether the process registers the bid file type, runs as the single instance,
 * or hands its file to an instance already running; in the single-instance case it then runs the
 * main window. Files for a running instance travel through a settings value that holds a
 * ';'-separated queue. The second process appends its path and sends a message, and the first
 * takes one path off the front once its window is idle. MainUnitInit must run before ProgramMain:
 * it fills PendingFile and keeps the instance guard. ProgramMain then listens for messages, runs
 * the event loop and clears PendingFile at the end.
 */
#include "app/Startup.h"

#include "platform/shell/Desktop.h"
#include "platform/shell/FileTypeRegistration.h"
#include "platform/shell/Folders.h"
#include "platform/shell/InstanceChannel.h"
#include "platform/shell/Messages.h"
#include "platform/shell/Settings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/u_frm_Main.h"

// The resources of a static library are registered by hand.
static void InitShellResources() { Q_INIT_RESOURCE(shell); }

const QString kInstanceName = QStringLiteral("XQBTENVORA");
const QString kHandOverKey = QStringLiteral("Software\\xqbTenvora");
const QString kHandOverValue = QStringLiteral("Files");
const QString kApplicationTitle = QStringLiteral("입찰내역작성");
const QString kInstallConfigWord = QStringLiteral("installconfig");
const QString kBidMimeType = QStringLiteral("application/x-tenvora-bid");
const QString kBidTypeDescription = QStringLiteral("조달청") + QStringLiteral("입찰파일형식");

// Set by MainUnitInit from the start decision and cleared by MainUnitDone.
QString PendingFile;

namespace {

const QString kMimePackageName = QStringLiteral("tenvora-bid.xml");
const QString kDesktopFileName = QStringLiteral("tenvora.desktop");
const QString kIconFileName = QStringLiteral("application-x-tenvora-bid.svg");

// The unit's state: the guard is held until the process ends.
std::unique_ptr<tv::shell::InstanceGuard> g_guard;
// Set by RequestProgramEnd and cleared at the start of ProgramMain.
bool g_endRequested = false;
constexpr int kIdleRetryMs = 50;

// Blanks and control characters off both ends (what the queue and the word check trim).
QString TrimBlanks(const QString& text) {
    // Any code unit at or below 0x20 counts, so tabs, newlines and NUL are trimmed as well as
    // spaces: " installconfig\n" becomes "installconfig".
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20) ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20) --end;
    return text.mid(begin, end - begin);
}

QByteArray Resource(const QString& name) {
    // Called on each read. A resource that cannot be opened gives an empty array, which
    // RegisterBidFileType treats as failure.
    InitShellResources();
    QFile file(QStringLiteral(":/shell/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// ---- decisions -----------------------------------------------------------------------------

QString JoinArguments(const QStringList& arguments) {
    QString joined;
    // No separator is placed between arguments, and at most kMaxJoinedArguments are used: {"a",
    // "b"} joins to "ab".
    for (int i = 0; i < arguments.size() && i < kMaxJoinedArguments; ++i) joined += arguments[i];
    return joined;
}

StartDecision DecideStart(const QStringList& arguments) {
    StartDecision decision;
    const QString joined = JoinArguments(arguments);
    const QFileInfo file(joined);
    // The file test comes first, so an existing file named like the install word is opened instead
    // of starting the install road. Anything else leaves the decision as constructed.
    if (!joined.isEmpty() && file.isFile()) {
        // Absolute, so that a running instance with another working folder finds it too.
        decision.pendingFile = file.absoluteFilePath();
    } else if (TrimBlanks(joined) == kInstallConfigWord) {
        decision.road = StartRoad::InstallConfig;
    }
    return decision;
}

QString QueueAppend(const QString& stored, bool exists, const QString& path) {
    // A missing or blank value is replaced rather than appended to. Stored "a;" with "b" gives
    // "a;b;", while stored "  " with "b" gives "b;".
    if (exists && !TrimBlanks(stored).isEmpty()) return stored + path + QLatin1Char(';');
    return path + QLatin1Char(';');
}

QueueFront QueueTakeFront(const QString& stored) {
    const qsizetype semicolon = stored.indexOf(QLatin1Char(';'));
    QueueFront front;
    // The path is everything up to the first ';': "a;b;" gives path "a" and rest "b;". Without a
    // ';' the path is empty and the rest is the whole value, cut to kQueueRestLimit characters,
    // because mid then starts at 0.
    front.path = semicolon < 0 ? QString() : stored.left(semicolon);
    front.rest = stored.mid(semicolon + 1, kQueueRestLimit);
    return front;
}

// ---- the queue -----------------------------------------------------------------------------

bool AppendToHandOverQueue(tv::shell::Settings& settings, const QString& path) {
    return settings.UpdateText(kHandOverKey, kHandOverValue, [&path](const QString& stored, bool exists, bool*) {
        return QueueAppend(stored, exists, path);
    });
}

QString TakeHandOverPath(tv::shell::Settings& settings) {
    QString path;
    const bool ok =
        settings.UpdateText(kHandOverKey, kHandOverValue, [&path](const QString& stored, bool exists, bool* write) {
            // A missing value is not written back, so taking from an empty queue creates nothing.
            if (!exists) {
                *write = false;
                return stored;
            }
            const QueueFront front = QueueTakeFront(stored);
            path = front.path;
            return front.rest;
        });
    // The path counts only when the settings update itself succeeded.
    return ok ? path : QString();
}

QString TakeHandOverFile() {
    tv::shell::Settings settings;
    const QString path = TakeHandOverPath(settings);
    // The entry has already left the queue, so a path that is no longer a file is dropped.
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

// ---- registration --------------------------------------------------------------------------

bool IsBidTypeRegistered(const QString& dataHome, const QString& programPath) {
    return tv::shell::IsRegisteredTo(dataHome, kMimePackageName, kDesktopFileName, programPath);
}

bool RegisterBidFileType(const QString& dataHome, const QString& programPath) {
    if (programPath.isEmpty()) return false;
    // If the type is already registered for this program path, nothing is written.
    if (IsBidTypeRegistered(dataHome, programPath)) return true;

    tv::shell::FileTypeRegistration r;
    r.mimePackageName = kMimePackageName;
    r.mimePackage = Resource(QStringLiteral("tenvora-bid.xml"));
    // The description is HTML-escaped for the XML package but inserted as is into the desktop
    // entry.
    r.mimePackage.replace("@DESCRIPTION@", kBidTypeDescription.toHtmlEscaped().toUtf8());
    r.desktopFileName = kDesktopFileName;
    r.desktopEntry = Resource(QStringLiteral("tenvora.desktop.in"));
    r.desktopEntry.replace("@DESCRIPTION@", kBidTypeDescription.toUtf8());
    r.desktopEntry.replace("@EXEC@", tv::shell::QuoteExecArgument(programPath).toUtf8());
    r.iconFileName = kIconFileName;
    r.icon = Resource(QStringLiteral("tenvora-bid.svg"));
    // A resource that could not be read stops here, before WriteRegistration writes anything.
    if (r.mimePackage.isEmpty() || r.desktopEntry.isEmpty() || r.icon.isEmpty()) return false;
    return tv::shell::WriteRegistration(dataHome, r);
}

// ---- hand-over -----------------------------------------------------------------------------

HandOverOutcome HandOver(const QString& pendingFile, tv::shell::Settings& settings) {
    tv::shell::InstanceClient client(kInstanceName);
    // No instance is listening, so nothing is queued or sent.
    if (!client.Connect()) return HandOverOutcome::NoWindow;
    const bool handing = !pendingFile.isEmpty();
    // A failed write still sends the message: the running instance then finds nothing to open.
    if (handing) AppendToHandOverQueue(settings, pendingFile);
    // Without a file the message is 0 and the outcome is Raised.
    client.Send(true, handing ? kHandOverMessage : 0);
    return handing ? HandOverOutcome::Delivered : HandOverOutcome::Raised;
}

void RunWhenWindowIdle(QWidget* window, std::function<void()> action) {
    if (!window || !action) return;
    // Runs at once only when the window is enabled and no modal dialog is open. Otherwise it
    // checks again every kIdleRetryMs (50 ms) until both hold.
    if (window->isEnabled() && !QApplication::activeModalWidget()) {
        action();
        return;
    }
    // The window is the timer's context, so destroying the window cancels the retry. If the window
    // goes in between, the QPointer becomes null and the recursive call returns at its first
    // check.
    QTimer::singleShot(kIdleRetryMs, window, [guarded = QPointer<QWidget>(window), action = std::move(action)] {
        RunWhenWindowIdle(guarded, action);
    });
}

// ---- the program ---------------------------------------------------------------------------

bool MainUnitInit(const QStringList& arguments, int* exitCode) {
    *exitCode = 0;
    const StartDecision decision = DecideStart(arguments);
    if (decision.road == StartRoad::InstallConfig) {
        *exitCode = RegisterBidFileType(tv::shell::XdgDataHome(), tv::shell::ProgramFilePath()) ? 0 : 1;
        return false;
    }
    PendingFile = decision.pendingFile;

    // Kept in g_guard so the guard lasts until the process ends. Acquiring it means this is the
    // first instance, and the program runs.
    g_guard = std::make_unique<tv::shell::InstanceGuard>(kInstanceName);
    if (g_guard->TryAcquire()) return true;

    tv::shell::Settings settings;
    // Another instance holds the guard, so the file is passed to it. The pause follows a delivery
    // or a raise. Returning false ends this process with exit code 0.
    if (HandOver(PendingFile, settings) != HandOverOutcome::NoWindow) QThread::msleep(kHandOverPauseMs);
    return false;
}

namespace {

// Message 1034 goes to the main window's HandleOpenRequest, which takes the path off the queue.
template <class Window>
void DeliverHandOver(Window* window) {
    if constexpr (requires { window->HandleOpenRequest(); }) {
        window->HandleOpenRequest();
    } else {
        TakeHandOverFile();  // a window without the handler: the path is dropped, as a missing file is
    }
}

}  // namespace

int ProgramMain(QApplication& app) {
    // The title of the boxes; not the display name, which X11 and Wayland append to every caption.
    tv::shell::SetApplicationTitle(kApplicationTitle);
    // Cleared before the window is built, so only a request made from here on skips the event
    // loop.
    g_endRequested = false;

    tv::shell::InstanceServer server(kInstanceName);
    // Held by a guarded pointer: the window may free itself when it closes.
    QPointer<Tfrm_XQB_Bid_Main> window = new Tfrm_XQB_Bid_Main();
    QPointer<QWidget> windowWidget = window.data();
    // The window is the connection's context, so the handler goes when the window is freed.
    // Messages other than kHandOverMessage are ignored.
    QObject::connect(&server, &tv::shell::InstanceServer::MessageReceived, window.data(), [window](int message) {
        if (message != kHandOverMessage || !window) return;
        RunWhenWindowIdle(window.data(), [window] {
            if (window) DeliverHandOver(window.data());
        });
    });
    QObject::connect(&server, &tv::shell::InstanceServer::RestoreRequested, &app,
                     [windowWidget] { tv::shell::RestoreAndRaise(windowWidget.data()); });

    int result = 0;
    // If an end was requested while the window was being built, listening and the loop are skipped
    // and the result stays 0.
    if (!g_endRequested) {
        server.Listen();
        if (windowWidget && !windowWidget->isVisible()) windowWidget->show();
        result = app.exec();
    }
    server.Close();
    // The pointer is null if the window already freed itself, and deleting null does nothing.
    delete window.data();
    MainUnitDone();
    return result;
}

void MainUnitDone() { PendingFile.clear(); }

void RequestProgramEnd() {
    g_endRequested = true;
    // quit() acts only on a running loop; the flag covers a request made before app.exec(), which
    // ProgramMain checks.
    QCoreApplication::quit();
}

bool ProgramEndRequested() { return g_endRequested; }
