/*
 * Fetches and interprets pages from a configured server: a version page, which can lead to a
 * download offer and program end, and per-code notice pages, which supply an empty-bill revision
 * warning and notice text. Every fetch goes through FetchPage, which blocks while the window is
 * kept quiet. Server address and timeout are re-read from the settings on each call. Notice text
 * is cut out of the page line by line after each anchor, stripped of HTML comments, and cached per
 * address in a per-user Temp folder. The cache is used by NoticeTick to report change and by the
 * non-modal broadcast window, which refetches whenever it is activated. A QTextBrowser strip loads
 * a notice page asynchronously and blanks itself when the page had no title.
 */
#include "app/UpdateCheck.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/Startup.h"
#include "app/u_frm_Main.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/Folders.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"
#include "platform/shell/Settings.h"
#include "platform/text/BoundedHtml.h"
#include "platform/text/Cp949.h"

// Read afresh on every ServerAddress and ServerTimeoutMs call, so a settings change takes effect
// on the next fetch.
const QString kServerAddressKey = QStringLiteral("Server/Address");
const QString kServerTimeoutKey = QStringLiteral("Server/TimeoutMs");
const QString kDefaultServerAddress = QStringLiteral("http://localhost:8081");
const QString kVersionPagePath = QStringLiteral("/emptyFile/client_version.html");
// 1 << 20 is 1048576 characters; NoticeTextOf checks it only before each line, so the text can
// exceed it by the last line added.
const qsizetype kNoticeTextLimit = 1 << 20;
const QString kNoticeNetworkText = QStringLiteral("네트웍이 연결되어있지 않거나 해당 공지가 없습니다.");

// Becomes null once the window is closed, because it deletes itself on close; ShowNoticeWindow
// then builds a new one.
QPointer<Tfrm_Broadcasting> frm_Broadcasting;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kProgramTitle = QStringLiteral("입찰내역작성");
const QString kUpdateInfoCaption = QStringLiteral("입찰내역 작성 프로그램 업데이트 정보");
const QString kRevisionStart = QStringLiteral("<!--공내역버전-->");
const QString kRevisionEnd = QStringLiteral("<!--/공내역버전-->");
const QString kNoticeAnchor = QStringLiteral("<A style=\"COLOR: white\" href=\"#\" onclick=\"openWindow()\">");
const QString kEmptyNoticeLine = QStringLiteral("</A></FONT></TD>");
const QString kVersionSection = QStringLiteral("[version=");
const QString kBlank = QStringLiteral("about:blank");
const char* const kStripAddressProperty = "tv_locationAddress";
const char* const kStripNameProperty = "tv_locationName";
// Object name of the pending load while it is a child of the strip, so that the next
// LoadNoticePage can find and cancel it.
const char* const kStripLoadName = "tv_noticeLoad";

constexpr int kDefaultTimeoutMs = tv::net::kDefaultTimeoutMs;
// Bounds for a configured timeout; values at or below zero fall back to the default instead.
constexpr int kMinTimeoutMs = 100;
constexpr int kMaxTimeoutMs = 60000;

QString VersionText() { return ProgramVersionText(); }

// Trimmed base-10 parse: " 7 " gives 7, while "7a" or "" give the fallback.
int IntOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : fallback;
}

// Only ASCII '0' to '9' are accepted, so signs, blanks inside and other Unicode digits (which
// isDigit allows but which lie above '9') give false, as does a number too large for qlonglong.
bool WholeNumber(const QString& text, qlonglong* value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > u'9') return false;
    bool ok = false;
    *value = t.toLongLong(&ok, 10);
    return ok;
}

QString WithoutLineBreaks(QString s) {
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

// Settings group of the shown-notes counter, so each program version keeps its own count.
QString IniSection() { return QStringLiteral("Version=") + VersionText(); }

}  // namespace

// ---- server ------------------------------------------------------------------------------------

QString ServerAddress() {
    QString address = tv::shell::Settings().Value(kServerAddressKey).toString().trimmed();
    if (address.isEmpty()) address = kDefaultServerAddress;
    while (address.endsWith(QLatin1Char('/'))) address.chop(1);
    return address;
}

int ServerTimeoutMs() {
    bool ok = false;
    // A missing, non-numeric or non-positive value gives the default; others are clamped, e.g. 50
    // becomes 100 and 120000 becomes 60000.
    const int ms = tv::shell::Settings().Value(kServerTimeoutKey).toInt(&ok);
    if (!ok || ms <= 0) return kDefaultTimeoutMs;
    return qBound(kMinTimeoutMs, ms, kMaxTimeoutMs);
}

QString VersionPageAddress() { return ServerAddress() + kVersionPagePath; }

QString NoticePageAddress(const QString& constCd) {
    // The code is percent-encoded so that a "/" or blank in it stays inside one path segment.
    return ServerAddress() + QStringLiteral("/emptyFile/") + QString::fromLatin1(QUrl::toPercentEncoding(constCd)) +
           QStringLiteral("_Broadcast.html");
}

// Blocking GET with the configured timeout; Response.answered is false when the server gave no
// answer.
tv::net::Response FetchPage(const QString& address, QWidget* window) {
    tv::net::GetOptions options;
    options.timeoutMs = ServerTimeoutMs();
    options.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    options.accept = "text/html, */*";
    LongWork quiet(window);  // no command or timer of the window runs while we wait
    return tv::net::Get(address, options);
}

// ---- version check -----------------------------------------------------------------------------

PublishedVersion ParseVersionPage(const QString& page) {
    PublishedVersion v;
    // Line breaks are dropped first, so only ";" separates fields and note lines.
    const QString s = WithoutLineBreaks(page);
    const int semi = s.indexOf(QLatin1Char(';'));
    v.versionText = semi < 0 ? QString() : s.left(semi);
    const int dot = v.versionText.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        v.major = IntOr(v.versionText, 1);
        v.minor = 0;
    } else {
        v.major = IntOr(v.versionText.left(dot), 1);
        // The minor part is a separate integer, so "2.5" has minor 5 and is older than "2.15".
        v.minor = IntOr(v.versionText.mid(dot + 1, 9999), 0);
    }

    // Without a first ";" the whole text is searched again for the address and notes.
    const QString rest = semi < 0 ? s : s.mid(semi + 1);
    const int semi2 = rest.indexOf(QLatin1Char(';'));
    v.downloadAddress = (semi2 < 0 ? QString() : rest.left(semi2)).trimmed();
    QString notes = semi2 < 0 ? rest : rest.mid(semi2 + 1);
    const int comment = notes.indexOf(QStringLiteral("<!--"));
    if (comment >= 0) notes.truncate(comment);

    // Only the section of the running version is kept, up to the next "[version=" section; each
    // ";" in it becomes a CRLF line break.
    const QString section = kVersionSection + VersionText() + QStringLiteral("];");
    const int at = notes.indexOf(section);
    if (at >= 0) {
        notes = notes.mid(at + section.size());
        const int next = notes.indexOf(kVersionSection);
        if (next >= 0) notes.truncate(next);
        notes.replace(QLatin1Char(';'), kCrLf);
        v.notesFound = true;
        v.notes = notes;
    }
    return v;
}

// Major decides first; minor counts only on equal majors, e.g. 2.15 is newer than 2.14 and 3.0 is
// newer than 2.99.
bool IsNewerThanProgram(const PublishedVersion& p) {
    return p.major > kProgramMajorVersion || (p.major == kProgramMajorVersion && p.minor > kProgramMinorVersion);
}

QString UpdateNotesNoAnswer() {
    return QStringLiteral("[Version ") + VersionText() + QStringLiteral("] 업그레이드 정보를 가져올 수 없습니다.") +
           kCrLf + kCrLf + QStringLiteral("네트웍이 연결되어있지 않거나 서버의 응답이 없습니다.");
}

QString UpdateNotesNone() {
    return QStringLiteral("[Version ") + VersionText() + QStringLiteral("] 업그레이드 정보가 없습니다.");
}

QString UpdateNotesOf(const PublishedVersion& p) {
    if (!p.notesFound) return UpdateNotesNone();
    return QStringLiteral("[Version ") + VersionText() + QStringLiteral("] 업그레이드 정보") + kCrLf + kCrLf + p.notes;
}

// RunVersionCheck starts with the no-answer text, so any other text means the page did answer.
bool UpdateNotesFetched(const QString& updateNotes) { return updateNotes != UpdateNotesNoAnswer(); }

QString NewVersionQuestion(const PublishedVersion& p) {
    const QChar cr = QLatin1Char('\r');
    QString text = QStringLiteral("입찰내역작성 프로그램의 새 버전이 배포되었습니다.") + cr + cr;
    // The warning about incompatible data is added only when the major number rises.
    if (p.major > kProgramMajorVersion)
        text += QStringLiteral("이전 버전에서 작업중이던 데이터는 호환되지 않을 수 있습니다.") + cr + cr;
    text += QStringLiteral("다운로드 하시겠습니까?") + cr + cr;
    text += QStringLiteral("현재 버전 : ") + VersionText() + cr;
    text += QStringLiteral(" 새   버전 : ") + p.versionText;
    return text;
}

// Steps in order: no-answer notes, fetch, parse and set notes, compare, ask, open the download
// address, end the program. Each early return names where it stopped.
VersionCheck RunVersionCheck(QWidget* window, QString* updateNotes, const UpdateActions& actions) {
    QString notes = UpdateNotesNoAnswer();
    if (updateNotes) *updateNotes = notes;
    const tv::net::Response page = FetchPage(VersionPageAddress(), window);
    if (!page.answered) return VersionCheck::NoAnswer;

    const PublishedVersion published = ParseVersionPage(page.body);
    if (updateNotes) *updateNotes = UpdateNotesOf(published);
    if (!IsNewerThanProgram(published)) return VersionCheck::Current;

    const tv::shell::MsgAnswer answer =
        tv::shell::ShowMessage({tv::shell::MsgKind::Question, NewVersionQuestion(published), kProgramTitle,
                                tv::shell::MsgButtons::OkCancel, window});
    // Cancel or closing the message counts as declined.
    if (answer != tv::shell::MsgAnswer::Ok) return VersionCheck::Declined;

    // Only an http/https address is opened; anything else leaves the program running.
    const bool opened = actions.openAddress ? actions.openAddress(published.downloadAddress)
                                            : tv::shell::OpenWebAddress(published.downloadAddress);
    if (!opened) return VersionCheck::NotOpened;
    // Without a supplied endProgram, RequestProgramEnd ends the run; during main-window creation
    // the event loop is then never entered.
    if (actions.endProgram)
        actions.endProgram();
    else
        RequestProgramEnd();
    return VersionCheck::Accepted;
}

// ---- update notes ------------------------------------------------------------------------------

QString NoticeFolder() { return tv::shell::PerUserFolder() + QStringLiteral("/Temp"); }

QString UpdateInfoIniPath() { return NoticeFolder() + QStringLiteral("/UpgageInfo.Ini"); }

// Stored as a double under "Version=<version>/Count"; a missing value reads as 0.
double UpdateNotesCount() {
    return tv::shell::Settings(UpdateInfoIniPath()).Value(IniSection() + QStringLiteral("/Count"), 0.0).toDouble();
}

bool AddUpdateNotesCount() {
    if (!tv::shell::EnsureFolder(NoticeFolder())) return false;
    tv::shell::Settings ini(UpdateInfoIniPath());
    // Read and then written with one added; false when the folder or the write fails.
    return ini.SetValue(IniSection() + QStringLiteral("/Count"), UpdateNotesCount() + 1);
}

// Due only when the page answered and nothing was counted yet for this version, so counted notes
// are due once per version and user.
bool UpdateNotesDue(const QString& updateNotes) { return UpdateNotesFetched(updateNotes) && UpdateNotesCount() == 0; }

Tfrm_UpdateInfo::Tfrm_UpdateInfo(QWidget* owner, bool countShowing) : QDialog(owner) {
    setObjectName(QStringLiteral("Tfrm_UpdateInfo"));
    setWindowTitle(kUpdateInfoCaption);
    resize(564, 349);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
    tv::shell::EnsureFolder(NoticeFolder());
    // The count rises when the dialog is built, before it is shown.
    if (countShowing) AddUpdateNotesCount();
}

// CR, LF and CRLF each end a line; the lines are rejoined with LF for the editor.
void Tfrm_UpdateInfo::SetNotes(const QString& notes) { Memo1->setPlainText(MemoLines(notes).join(QLatin1Char('\n'))); }

void ShowUpdateNotes(QWidget* owner, const QString& updateNotes) {
    // Counting happens only for fetched notes, so the no-answer text never uses up the one
    // showing.
    QPointer<Tfrm_UpdateInfo> form = new Tfrm_UpdateInfo(owner, UpdateNotesFetched(updateNotes));
    form->setWindowTitle(form->windowTitle() + QStringLiteral(" ver ") + VersionText());
    form->SetNotes(updateNotes);
    tv::shell::RunModal(*form);
    // A QPointer guards the delete: if the dialog was destroyed during the modal run, this deletes
    // nothing.
    delete form.data();
}

// ---- empty-bill revision -----------------------------------------------------------------------

QString PublishedRevision(const QString& page) {
    // Text between the start and end markers, trimmed; empty when either marker is missing.
    const int start = page.indexOf(kRevisionStart);
    if (start < 0) return {};
    const int from = start + kRevisionStart.size();
    const int end = page.indexOf(kRevisionEnd, from);
    if (end < 0) return {};
    return page.mid(from, end - from).trimmed();
}

bool IsNewerRevision(const QString& published, const QString& current) {
    qlonglong p = 0, c = 0;
    // Two whole numbers compare by value ("10" over "9"); otherwise the comparison is textual,
    // where "9" is over "10". An empty published text is never newer.
    if (WholeNumber(published, &p) && WholeNumber(current, &c)) return p > c;
    return QString::compare(published.trimmed(), current.trimmed(), Qt::CaseSensitive) > 0;
}

QString EmptyBillWarningText(const QString& current, const QString& published) {
    const QChar cr = QLatin1Char('\r');
    return QStringLiteral("현재 작업중인 공내역서 보다 최신 공내역이 배포되고 있습니다. ") + cr + cr +
           QStringLiteral("최신 공내역서를 받아서 작업을 해야 합니다. ") + cr + cr +
           QStringLiteral("현 공내역   버전 : ") + current + cr + cr + QStringLiteral("최신 공내역 버전 : ") +
           published;
}

// True whenever the page answered, whether or not a warning was shown.
bool RunEmptyBidVersionCheck(QWidget* window, const QString& constCd, const QString& emCd) {
    const tv::net::Response page = FetchPage(NoticePageAddress(constCd), window);
    if (!page.answered) return false;
    const QString published = PublishedRevision(page.body);
    if (IsNewerRevision(published, emCd))
        tv::shell::ShowMessage({tv::shell::MsgKind::Warning,
                                EmptyBillWarningText(emCd.trimmed(), published),
                                {},
                                tv::shell::MsgButtons::Ok,
                                window});
    return true;
}

// ---- notices -----------------------------------------------------------------------------------

// One pass. A removal can join a "<!--" from the text before it and the text after it ("<!<!--x-->--"),
// which the next comment search of a rescan would find first: it begins in the last three
// characters kept.
QString StripHtmlComments(const QString& text) {
    // Worked case: "<!<!--x-->--y-->z" first keeps "<!", then the join with "--" after "-->"
    // removes "<!--y-->" and only "z" is left.
    static const QString open = QStringLiteral("<!--");
    static const QString close = QStringLiteral("-->");
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        qsizetype joined = 0;  // characters of a "<!--" at the end of out, continued at i
        // Tries the longest partial "<!--" first, 3 characters down to 1.
        for (qsizetype k = 3; k >= 1 && joined == 0; --k)
            if (out.endsWith(QStringView(open).left(k)) &&
                QStringView(text).mid(i).startsWith(QStringView(open).mid(k)))
                joined = k;
        qsizetype searchFrom = 0;
        if (joined > 0) {
            out.chop(joined);
            // The characters of the comment opening that lie in text start at i, so the search for
            // "-->" begins after them.
            searchFrom = i + 4 - joined;
        } else {
            const qsizetype start = text.indexOf(open, i);
            if (start < 0) {
                out += QStringView(text).mid(i);
                break;
            }
            out += QStringView(text).mid(i, start - i);
            searchFrom = start + 4;
        }
        const qsizetype end = text.indexOf(close, searchFrom);
        // Everything from an unterminated comment to the end is dropped.
        if (end < 0) break;  // a comment that does not end here takes the rest
        i = end + 3;
    }
    return out;
}

QString NoticeTextOf(const QString& page, qsizetype maxChars) {
    QString text;
    const qsizetype n = page.size();
    // The page from `rest` on is what the last anchor left.
    for (qsizetype rest = 0, at = page.indexOf(kNoticeAnchor); at >= 0 && text.size() < maxChars;
         at = page.indexOf(kNoticeAnchor, rest)) {
        // The anchor and the one character after it go (the page breaks the line there), then
        // the blanks and control characters up to the text.
        rest = qMin(n, at + kNoticeAnchor.size() + 1);
        while (rest < n && page.at(rest).unicode() <= u' ') ++rest;
        // The line runs to the carriage return of the next line break (kept); a bare line feed
        // ends it as well.
        const qsizetype lf = page.indexOf(QLatin1Char('\n'), rest);
        QString line = StripHtmlComments(page.mid(rest, (lf >= 0 ? lf : n) - rest));
        // A line holding only the closing tags becomes a CRLF; with the one appended below it
        // leaves an empty line.
        if (line.trimmed() == kEmptyNoticeLine) line = kCrLf;
        text += line + kCrLf;
    }
    return text;
}

QString FetchNotice(const QString& address, bool* answered, QWidget* window) {
    const tv::net::Response page = FetchPage(address, window);
    if (answered) *answered = page.answered;
    // Without an answer the fixed network text is returned, never an empty string.
    return page.answered ? NoticeTextOf(page.body, kNoticeTextLimit) : kNoticeNetworkText;
}

// Worked case: ".../emptyFile/A%20B_Broadcast.html" becomes "A%20B" after the last "\" or ":" and
// before the first "_"; an address holding neither separator is taken whole.
QString BroadcastCacheName(const QString& address) {
    QString s = address;
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const int delimiter = qMax(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char(':')));
    QString name = s.mid(delimiter + 1);
    const int underscore = name.indexOf(QLatin1Char('_'));
    if (underscore >= 0) name.truncate(underscore);
    return name;
}

QString NoticeCachePath(const QString& address) {
    const QString name = QUrl::fromPercentEncoding(BroadcastCacheName(address).toUtf8());
    // Names that could leave the folder or hold separators or control characters give an empty
    // path, and the callers then neither read nor write.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return {};
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < u' ' || c.unicode() == 0x7f) return {};
    return NoticeFolder() + QLatin1Char('/') + name;
}

// "a\r\n\r\nb" gives "a", "" and "b"; a trailing break adds no empty line, and empty text gives no
// lines.
QStringList MemoLines(const QString& text) {
    QStringList lines;
    int start = 0;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = ++i;
            continue;
        }
        ++i;
    }
    if (start < n) lines << text.mid(start);
    return lines;
}

bool SaveNoticeCache(const QString& address, const QString& text) {
    const QString path = NoticeCachePath(address);
    if (path.isEmpty() || !tv::shell::EnsureFolder(NoticeFolder())) return false;
    // QSaveFile replaces the file only on commit, so a failed write keeps the previous cache.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes;
    // Written as UTF-8 with one LF after each line.
    for (const QString& line : MemoLines(text)) bytes += line.toUtf8() + '\n';
    file.write(bytes);
    return file.commit();
}

bool ReadNoticeCache(const QString& address, QString* text) {
    const QString path = NoticeCachePath(address);
    return !path.isEmpty() && QFileInfo(path).isFile() && tv::text::ReadTextFile(path, text);
}

// Line breaks and outer blanks are ignored, so the same notice saved with LF still matches a
// fetched CRLF text.
bool SameNoticeText(const QString& a, const QString& b) {
    return WithoutLineBreaks(a).trimmed() == WithoutLineBreaks(b).trimmed();
}

// True when the notice is new: with no cache it is saved and counts as new; an existing cache is
// only compared, not rewritten, so a changed notice stays new until RefreshNotice saves it.
bool NoticeTick(const QString& address, QWidget* window) {
    bool answered = false;
    const QString text = FetchNotice(address, &answered, window);
    if (!answered || text.isEmpty()) return false;  // the cache keeps the last notice that came
    const QString path = NoticeCachePath(address);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        QString cached;
        return !ReadNoticeCache(address, &cached) || !SameNoticeText(cached, text);
    }
    SaveNoticeCache(address, text);  // a cache that cannot be written is not kept
    return true;
}

Tfrm_Broadcasting::Tfrm_Broadcasting(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Tfrm_Broadcasting"));
    // Closing deletes the window, which nulls frm_Broadcasting.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Broadcasting"));
    resize(550, 352);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    clb_Main = new QFrame(this);
    clb_Main->setObjectName(QStringLiteral("clb_Main"));
    clb_Main->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QHBoxLayout(clb_Main);
    bar->setContentsMargins(2, 2, 2, 2);
    pnl_CoolMenu = new QWidget(clb_Main);
    pnl_CoolMenu->setObjectName(QStringLiteral("pnl_CoolMenu"));
    auto* menu = new QHBoxLayout(pnl_CoolMenu);
    menu->setContentsMargins(0, 0, 0, 0);
    sbtn_Close = new QToolButton(pnl_CoolMenu);
    sbtn_Close->setObjectName(QStringLiteral("sbtn_Close"));
    sbtn_Close->setText(QStringLiteral("닫기"));
    sbtn_Close->setAutoRaise(true);
    menu->addWidget(sbtn_Close);
    menu->addStretch(1);
    bar->addWidget(pnl_CoolMenu, 1);
    column->addWidget(clb_Main);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(Memo1, 1);

    connect(sbtn_Close, &QToolButton::clicked, this, &QDialog::close);
}

Tfrm_Broadcasting::~Tfrm_Broadcasting() = default;

// Not inside the activation itself: the fetch waits on the event loop.
bool Tfrm_Broadcasting::event(QEvent* e) {
    // refreshing_ stops a nested refresh during the fetch; refreshQueued_ folds repeated
    // activations into one queued refresh.
    if (e->type() == QEvent::WindowActivate && !refreshing_ && !refreshQueued_) {
        refreshQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            refreshQueued_ = false;
            RefreshNotice();
        });
    }
    return QDialog::event(e);
}

void Tfrm_Broadcasting::RefreshNotice() {
    if (refreshing_) return;
    refreshing_ = true;
    // Detects deletion of this window during the fetch, when the event loop can run its close.
    QPointer<Tfrm_Broadcasting> self(this);
    const QString address = NoticeUrl;
    bool answered = false;
    // The owner (and with it this window) is disabled while the page is on its way.
    const QString text = FetchNotice(address, &answered, parentWidget() ? parentWidget() : this);
    // refreshing_ is left set here because the object is already gone.
    if (!self) return;  // closed meanwhile
    Memo1->setPlainText(MemoLines(text).join(QLatin1Char('\n')));
    // Only a notice that came replaces the cache; errors of the saving are of no concern here.
    if (answered) SaveNoticeCache(address, text);
    refreshing_ = false;
}

Tfrm_Broadcasting* ShowNoticeWindow(QWidget* mainWindow, const QString& address) {
    // One shared window: an open one is reused and only its address changes.
    if (!frm_Broadcasting) frm_Broadcasting = new Tfrm_Broadcasting(mainWindow);
    // Set before activation so the refresh queued by activating fetches the new address.
    frm_Broadcasting->NoticeUrl = address;
    frm_Broadcasting->show();
    frm_Broadcasting->raise();
    frm_Broadcasting->activateWindow();
    return frm_Broadcasting;
}

// ---- notice strip ------------------------------------------------------------------------------

namespace {

// Kept as dynamic properties on the strip, read back by StripLocationAddress and
// StripLocationName.
void SetStripLocation(QTextBrowser* strip, const QString& address, const QString& name) {
    strip->setProperty(kStripAddressProperty, address);
    strip->setProperty(kStripNameProperty, name);
}

// A document that loads nothing a page refers to (pictures, style sheets), neither from the
// network nor from local files: every resource is empty.
class StaticDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // Every resource request, of any type or address, gets an empty byte array.
    QVariant loadResource(int, const QUrl&) override { return QVariant(QByteArray()); }
};

void ShowStripHtml(QTextBrowser* strip, const QString& html) {
    // Replaced once; later calls find the StaticDocument already in place. The new document is
    // owned by the strip.
    if (!dynamic_cast<StaticDocument*>(strip->document())) strip->setDocument(new StaticDocument(strip));
    strip->clear();
    strip->setHtml(html);
}

}  // namespace

void LoadNoticePage(QTextBrowser* strip, const QString& address) {
    if (!strip) return;
    // A load still in flight is renamed first, so it is not found again, and then cancelled, so
    // only the newest answer reaches the strip.
    if (auto* previous = strip->findChild<QObject*>(QLatin1String(kStripLoadName), Qt::FindDirectChildrenOnly)) {
        previous->setObjectName(QString());
        static_cast<tv::net::PendingGet*>(previous)->Cancel();
    }
    // While loading, name equals address, so BlankStripWhenUntitled treats the strip as untitled.
    SetStripLocation(strip, address, address);
    tv::net::GetOptions options;
    options.timeoutMs = ServerTimeoutMs();
    options.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    options.accept = "text/html, */*";
    QPointer<QTextBrowser> guard(strip);
    tv::net::PendingGet* load =
        tv::net::GetAsync(address, options, strip, [guard, address](const tv::net::Response& r) {
            if (!guard) return;
            // The answer has arrived, so the marker name is taken off and the next load finds
            // nothing to cancel.
            if (auto* pending = guard->findChild<QObject*>(QLatin1String(kStripLoadName), Qt::FindDirectChildrenOnly))
                pending->setObjectName(QString());
            // A failed load leaves an empty strip whose location name is the address.
            if (!r.answered) {
                guard->clear();
                SetStripLocation(guard, address, address);
                return;
            }
            // The body passes through BoundedHtml before display, and StaticDocument keeps its
            // referenced resources from loading.
            ShowStripHtml(guard, tv::text::BoundedHtml(r.body));
            const QString title = guard->documentTitle().trimmed();
            // The document title becomes the location name; an untitled page keeps the address as
            // its name.
            SetStripLocation(guard, address, title.isEmpty() ? address : title);
        });
    // Owned by the strip, so it is deleted with the strip, and the name marks it as the load in
    // flight.
    load->setParent(strip);
    load->setObjectName(QLatin1String(kStripLoadName));
}

QString StripLocationAddress(const QTextBrowser* strip) {
    return strip ? strip->property(kStripAddressProperty).toString() : QString();
}

QString StripLocationName(const QTextBrowser* strip) {
    return strip ? strip->property(kStripNameProperty).toString() : QString();
}

// Name equal to address means untitled, failed or still loading; such a strip is cleared and set
// to about:blank.
void BlankStripWhenUntitled(QTextBrowser* strip) {
    if (!strip || StripLocationName(strip) != StripLocationAddress(strip)) return;
    strip->clear();
    SetStripLocation(strip, kBlank, kBlank);
}
