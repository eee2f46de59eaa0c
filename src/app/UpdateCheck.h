#pragma once
// The update check and the notices of the main window.
//
// The program talks to one web server (the setting "Server/Address", see ServerAddress):
//   <server>/emptyFile/client_version.html            latest version, download address, notes
//   <server>/emptyFile/<ConstCd>_Broadcast.html       notice page of a bid: the latest empty-bill
//                                                     revision and the notice lines
// Every request has a time-out (ServerTimeoutMs, 10 s); a server that does not answer counts as
// "no answer" and the program goes on. A request waits on the GUI thread with the calling
// window disabled (FetchPage), so no command or timer handler runs inside it.
//
// What the program writes lies in <per-user folder>/Temp (NoticeFolder): the notes counter
// UpgageInfo.Ini and one notice cache per construction number.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>

#include "platform/net/Http.h"

class QFrame;
class QPlainTextEdit;
class QTextBrowser;
class QToolButton;

// ---- server ------------------------------------------------------------------------------------
extern const QString kServerAddressKey;  // "Server/Address"
extern const QString kServerTimeoutKey;  // "Server/TimeoutMs"
// Placeholder until the agency's address is configured: scheme http, port 8081.
extern const QString kDefaultServerAddress;  // "http://localhost:8081"
extern const QString kVersionPagePath;       // "/emptyFile/client_version.html"

// The server address of the settings (trimmed, without trailing "/"), the default when unset.
QString ServerAddress();
// The request time-out of the settings in ms: 10000 when unset, kept within 100..60000.
int ServerTimeoutMs();
QString VersionPageAddress();
// "<server>/emptyFile/" + constCd + "_Broadcast.html", constCd percent-encoded.
QString NoticePageAddress(const QString& constCd);

// GET of `address` with the time-out, user agent and Accept of this program's requests;
// `window` (may be null) is disabled for the time of the wait.
tv::net::Response FetchPage(const QString& address, QWidget* window);

// ---- version check -----------------------------------------------------------------------------
struct PublishedVersion {
    QString versionText;  // as published, before the first ";"
    int major = 1;
    int minor = 0;
    QString downloadAddress;  // trimmed
    bool notesFound = false;  // a section for this program's version
    QString notes;            // its lines, "\r\n" between them
};

// Reads the version page (carriage returns and line feeds are removed first).
// Version "M.m": major M (1 when empty or no integer), minor m (0 when no integer); a version
// without "." is a major number alone ("7" is 7.0).
PublishedVersion ParseVersionPage(const QString& page);
bool IsNewerThanProgram(const PublishedVersion& published);

// The three forms of the main window's UpdateNotes.
QString UpdateNotesNoAnswer();
QString UpdateNotesNone();
QString UpdateNotesOf(const PublishedVersion& published);  // notes found, else UpdateNotesNone()
// False for the no-answer form: the notes were not fetched.
bool UpdateNotesFetched(const QString& updateNotes);
// The question offering the download (lines separated by "\r").
QString NewVersionQuestion(const PublishedVersion& published);

enum class VersionCheck {
    NoAnswer,   // the server did not answer; the notes say so
    Current,    // no newer version
    Declined,   // newer version offered, declined
    Accepted,   // newer version offered, download opened, program end requested
    NotOpened,  // accepted, but the download address is not an http/https address or could not be
                // opened: the program goes on
};

struct UpdateActions {
    std::function<bool(const QString&)> openAddress;  // empty: tv::shell::OpenWebAddress
    std::function<void()> endProgram;                 // empty: RequestProgramEnd
};

// The version check of the main window's creation: sets *updateNotes, offers the download of a
// newer version (box parented to `window`), opens it and ends the program when accepted.
VersionCheck RunVersionCheck(QWidget* window, QString* updateNotes, const UpdateActions& actions = {});

// ---- update notes ------------------------------------------------------------------------------
QString NoticeFolder();       // <per-user folder>/Temp (not created)
QString UpdateInfoIniPath();  // NoticeFolder() + "/UpgageInfo.Ini"
// How often the fetched notes of this version were shown (section "Version=6.17", key "Count").
double UpdateNotesCount();
bool AddUpdateNotesCount();
// The first activation shows the notes by themselves: fetched and not shown yet for this version.
bool UpdateNotesDue(const QString& updateNotes);

class Tfrm_UpdateInfo : public QDialog {
    Q_OBJECT
public:
    // Counts one showing when `countShowing` (fetched notes); makes the Temp folder.
    Tfrm_UpdateInfo(QWidget* owner, bool countShowing);
    void SetNotes(const QString& notes);  // "\r\n", "\r" or "\n" between lines
    QPlainTextEdit* Memo1 = nullptr;
};

// N5Click: the notes in a Tfrm_UpdateInfo, modal; " ver 6.17" appended to its caption.
void ShowUpdateNotes(QWidget* owner, const QString& updateNotes);

// ---- empty-bill revision -----------------------------------------------------------------------
// The trimmed text between "<!--공내역버전-->" and "<!--/공내역버전-->"; "" without both.
QString PublishedRevision(const QString& page);
// Whole numbers (the revision is one, held as text) compare as numbers; anything else as text.
bool IsNewerRevision(const QString& published, const QString& current);
QString EmptyBillWarningText(const QString& current, const QString& published);
// CheckEmptyBidVersion: warns when the notice page publishes a newer revision than `emCd`.
// False when the page did not come (no message then).
bool RunEmptyBidVersionCheck(QWidget* window, const QString& constCd, const QString& emCd);

// ---- notices -----------------------------------------------------------------------------------
extern const QString kNoticeNetworkText;  // "네트웍이 연결되어있지 않거나 해당 공지가 없습니다."

// Removes every "<!--" ... "-->"; an unterminated "<!--" is removed with the rest of the text.
QString StripHtmlComments(const QString& text);
// The notice lines of a notice page, each followed by "\r\n" ("" without any anchor). No line is
// added once the text holds `maxChars` characters. Time linear in the page and the text.
QString NoticeTextOf(const QString& page, qsizetype maxChars = std::numeric_limits<qsizetype>::max());
// Bounds the notice text of a fetched page (1 Mi characters): anchors sharing one line repeat the
// rest of it in every notice line.
extern const qsizetype kNoticeTextLimit;
// FetchNotice: the notice text of a page (at most kNoticeTextLimit characters and a line);
// kNoticeNetworkText when the page did not come (*answered false). `window` is disabled during
// the wait.
QString FetchNotice(const QString& address, bool* answered = nullptr, QWidget* window = nullptr);

// The file-name part of the address up to its first "_" (the whole name without "_").
QString BroadcastCacheName(const QString& address);
// NoticeFolder() + "/" + the cache name, percent-decoded; "" when that is no plain file name
// (empty, "." or "..", a separator or a control character in it).
QString NoticeCachePath(const QString& address);
// Lines as a memo holds them: "\r\n", "\r" and "\n" each end a line; a final break adds none.
QStringList MemoLines(const QString& text);
// Writes the text line by line (UTF-8), making the folder. False when it could not be written.
bool SaveNoticeCache(const QString& address, const QString& text);
bool ReadNoticeCache(const QString& address, QString* text);
// Equal after removing every "\r" and "\n" and trimming.
bool SameNoticeText(const QString& a, const QString& b);

// TimerBroadcastTimer after the strip: fetches the notices and answers whether the notice
// window is due: the text differs from the cache, or there is no cache yet (written now). A
// page that did not come or holds no notice changes nothing.
bool NoticeTick(const QString& address, QWidget* window);

// The notice window: at most one, named by frm_Broadcasting (cleared when it closes). Every
// activation fetches its NoticeUrl into Memo1 and caches what came.
class Tfrm_Broadcasting : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Broadcasting(QWidget* owner);
    ~Tfrm_Broadcasting() override;

    QString NoticeUrl;
    QFrame* clb_Main = nullptr;
    QWidget* pnl_CoolMenu = nullptr;
    QToolButton* sbtn_Close = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    // The activation's work: fetch, show, cache.
    void RefreshNotice();

protected:
    bool event(QEvent* event) override;

private:
    bool refreshing_ = false;
    bool refreshQueued_ = false;
};

extern QPointer<Tfrm_Broadcasting> frm_Broadcasting;

// ShowNotice: creates the window when there is none (owner `mainWindow`), sets its NoticeUrl
// and shows and activates it (not modal).
Tfrm_Broadcasting* ShowNoticeWindow(QWidget* mainWindow, const QString& address);

// ---- notice strip ------------------------------------------------------------------------------
// Loads the page into the strip without waiting: its HTML is shown in its bounded form
// (tv::text::BoundedHtml: no scripts, nothing it refers to, links as text, shallow nesting). A page that does not come
// leaves the strip empty. A later load replaces one under way.
void LoadNoticePage(QTextBrowser* strip, const QString& address);
// The strip's location: the address of the last load and its name (the page's title, the
// address when it has none or did not come).
QString StripLocationAddress(const QTextBrowser* strip);
QString StripLocationName(const QTextBrowser* strip);
// Timer1Timer: a strip whose page brought no title of its own is blanked ("about:blank").
void BlankStripWhenUntitled(QTextBrowser* strip);
