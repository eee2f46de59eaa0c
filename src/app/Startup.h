#pragma once
// Start-up before and around the main window: the command line, `installconfig`, the single
// instance with the hand-over of a file to the running instance, and the program's main routine.
#include <QString>
#include <QStringList>
#include <functional>

class QApplication;
class QWidget;

namespace tv::shell {
class Settings;
}

// ---- constants -----------------------------------------------------------------------------
inline constexpr int kHandOverMessage = 1034;  // 0x40A: "a file was queued for you"
inline constexpr int kMaxJoinedArguments = 20;
inline constexpr int kHandOverPauseMs = 100;
inline constexpr int kQueueRestLimit = 9999;  // characters kept when the queue is written back
extern const QString kInstanceName;           // "XQBTENVORA"
extern const QString kHandOverKey;            // "Software\xqbTenvora" (settings key path)
extern const QString kHandOverValue;          // "Files"
extern const QString kApplicationTitle;       // "입찰내역작성"
extern const QString kInstallConfigWord;      // "installconfig"
extern const QString kBidMimeType;            // "application/x-tenvora-bid"
extern const QString kBidTypeDescription;     // agency short name + "입찰파일형식"

// The path given on the command line (absolute), empty when none. The main window's first
// activation opens it with OpenBidFile and empties it.
extern QString PendingFile;

// ---- decisions (plain, no process state) ---------------------------------------------------
// Arguments 1 to 20 (`arguments` without the program itself) appended without any separator.
QString JoinArguments(const QStringList& arguments);

enum class StartRoad {
    Run,            // go on (with PendingFile set or empty)
    InstallConfig,  // register the .bid type and end
};
struct StartDecision {
    StartRoad road = StartRoad::Run;
    QString pendingFile;  // absolute path of an existing file, or empty
};
// The first steps: the joined name when it is an existing file; else the word "installconfig"
// (blanks around it ignored, case matters); else nothing.
StartDecision DecideStart(const QStringList& arguments);

// Queue texts: paths each followed by ";".
// The stored text followed by path and ";"; a missing or blank stored text is replaced.
QString QueueAppend(const QString& stored, bool exists, const QString& path);
struct QueueFront {
    QString path;  // the text before the first ";" ("" when there is no ";")
    QString rest;  // the text after it, at most kQueueRestLimit characters (the whole text when there is no ";")
};
QueueFront QueueTakeFront(const QString& stored);

// ---- the hand-over queue in the settings store ---------------------------------------------
// Appends `path` + ";" to the value Files under "Software\xqbTenvora". False when not written.
bool AppendToHandOverQueue(tv::shell::Settings& settings, const QString& path);
// Takes the front path off the queue (written back at once); "" when the queue holds none.
QString TakeHandOverPath(tv::shell::Settings& settings);

// For the main window's handler of message 1034 (`HandleOpenRequest`): takes one path off the
// queue in the default settings store and answers it when a file of that path exists, else ""
// (a path whose file is gone is dropped). Never throws.
QString TakeHandOverFile();

// ---- the roads -----------------------------------------------------------------------------
// The .bid registration for `programPath` under the XDG data folder `dataHome`: true when it
// already opens with that program (nothing to do).
bool IsBidTypeRegistered(const QString& dataHome, const QString& programPath);
// Writes the registration (MIME type with glob *.bid, desktop entry, icon) unless it is already
// there, then refreshes the desktop caches. False when writing failed.
bool RegisterBidFileType(const QString& dataHome, const QString& programPath);

enum class HandOverOutcome {
    NoWindow,   // no running window answered: nothing queued, nothing sent
    Raised,     // window restored and raised; no file to hand over
    Delivered,  // file queued, window raised, message 1034 handled by the running instance
};
// The second instance's road (without the final pause).
HandOverOutcome HandOver(const QString& pendingFile, tv::shell::Settings& settings);

// Runs `action` now when `window` takes input: enabled (long work disables it) and no modal
// window up. Otherwise it runs once that holds, checked every 50 ms; never when the window is
// gone. The hand-over of a file goes through here, so that no bid is opened inside other work.
void RunWhenWindowIdle(QWidget* window, std::function<void()> action);

// ---- the program ---------------------------------------------------------------------------
// Runs with a QCoreApplication, before any window. True: this process is the running instance
// and goes on to ProgramMain. False: it ends now with *exitCode (installconfig, second instance).
bool MainUnitInit(const QStringList& arguments, int* exitCode);

// Title, main window Tfrm_XQB_Bid_Main, then the data module, the single-instance server wired
// to the window, and the event loop. The main window must offer a public
// `void HandleOpenRequest()`, which is called for message 1034 (it then calls TakeHandOverFile).
int ProgramMain(QApplication& app);

// Clears the unit's texts at the end of the run.
void MainUnitDone();

// Ends the program. Called while the main window is being created (the update check), the
// event loop is not entered at all; called later, the loop quits.
void RequestProgramEnd();
bool ProgramEndRequested();
