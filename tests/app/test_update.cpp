// The update check and the notices against a real HTTP server on 127.0.0.1: the rules of the
// version page, the update notes and their counter, the empty-bill revision, the notice text, its
// cache and the notice window; then the same as the main window runs them, at creation, at the
// first activation, from the menu, on its timers and on opening a bid.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "MessageCapture.h"
#include "Waits.h"
#include "app/Startup.h"
#include "app/UpdateCheck.h"
#include "data/OpenBid.h"
#include "platform/net/TestHttpServer.h"
#include "platform/shell/Messages.h"
#include "platform/shell/Settings.h"
#include "test_openroad_support.h"

using tv::shell::MsgAnswer;
using tv::shell::MsgButtons;
using tv::shell::MsgKind;
using tv::test::TestHttpServer;

namespace {

const QByteArray kVersionPath = "/emptyFile/client_version.html";
const QString kAnchor = QStringLiteral("<A style=\"COLOR: white\" href=\"#\" onclick=\"openWindow()\">");

// Stands in for the desktop's handlers: records what would have been opened.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// A notice page as the agency serves it (CP949, lines ending in CR LF): the revision between
// its markers and one notice line per anchor, the closing tags on the line after the text.
QByteArray NoticePage(const QString& revision, const QStringList& notices) {
    QString page = QStringLiteral(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\">\r\n"
        "<title>공지사항</title></head><body>\r\n");
    if (!revision.isNull())
        page += QStringLiteral("<!--공내역버전-->") + revision + QStringLiteral("<!--/공내역버전-->\r\n");
    page += QStringLiteral("<TABLE>\r\n");
    for (const QString& n : notices)
        page += QStringLiteral("<TR><TD><FONT size=2>") + kAnchor + QStringLiteral("\r\n") + n +
                QStringLiteral("\r\n</A></FONT></TD></TR>\r\n");
    page += QStringLiteral("</TABLE></body></html>\r\n");
    QByteArray bytes;
    for (QChar c : page) {
        // Encoded by hand for the few syllables used, so that the test does not lean on the
        // program's own CP949 code.
        static const QHash<QChar, QByteArray> cp949 = {
            {u'공', "\xB0\xF8"}, {u'지', "\xC1\xF6"}, {u'사', "\xBB\xE7"}, {u'항', "\xC7\xD7"},
            {u'설', "\xBC\xB3"}, {u'계', "\xB0\xE8"}, {u'변', "\xBA\xAF"}, {u'경', "\xB0\xE6"},
            {u'마', "\xB8\xB6"}, {u'감', "\xB0\xA8"}, {u'연', "\xBF\xAC"}, {u'기', "\xB1\xE2"},
            {u'내', "\xB3\xBB"}, {u'역', "\xBF\xAA"}, {u'버', "\xB9\xF6"}, {u'전', "\xC0\xFC"}};
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else
            bytes += cp949.value(c, "?");
    }
    return bytes;
}

// A notice page in UTF-8 (declared in its meta), with a title and anything `extra` after the
// notices.
QByteArray Utf8NoticePage(const QString& title, const QString& revision, const QStringList& notices,
                          const QString& extra = {}) {
    QString page = QStringLiteral("<html><head><meta charset=\"utf-8\">");
    if (!title.isEmpty()) page += QStringLiteral("<title>") + title + QStringLiteral("</title>");
    page += QStringLiteral("</head><body>\r\n");
    if (!revision.isEmpty())
        page += QStringLiteral("<!--공내역버전-->") + revision + QStringLiteral("<!--/공내역버전-->\r\n");
    for (const QString& n : notices)
        page += QStringLiteral("<TD><FONT>") + kAnchor + QStringLiteral("\r\n") + n +
                QStringLiteral("\r\n</A></FONT></TD>\r\n");
    return (page + extra + QStringLiteral("</body></html>\r\n")).toUtf8();
}

// The agency's server as the tests set it up: the version page and the notice page of a
// construction number.
class AgencyPages {
public:
    // A server that answers is waited for as long as a loaded machine may need; one that keeps
    // silent is given up after a short time-out, which no load can make it beat.
    static QString TimeoutFor(TestHttpServer::Mode mode) {
        return QString::number(mode == TestHttpServer::Mode::Silent ? 500 : tv::test::kEventWaitMs);
    }
    void SetMode(TestHttpServer::Mode mode) {
        server.SetMode(mode);
        EXPECT_TRUE(tv::shell::Settings().SetValue(kServerTimeoutKey, TimeoutFor(mode)));
    }
    void SetVersionPage(const QString& text) {
        server.SetPage(kVersionPath, text.toUtf8(), "text/html; charset=utf-8");
    }
    void SetNoticePage(const QString& constCd, const QByteArray& page) {
        server.SetPage(NoticePath(constCd), page, "text/html");  // charset from the page's meta
    }
    int NoticeRequests(const QString& constCd) const { return server.RequestCount(NoticePath(constCd)); }

    TestHttpServer server;

private:
    static QByteArray NoticePath(const QString& constCd) {
        return "/emptyFile/" + QUrl::toPercentEncoding(constCd) + "_Broadcast.html";
    }
};

class UpdateTest : public ::testing::Test, public AgencyPages {
protected:
    void SetUp() override {
        before_ = qgetenv("TENVORA_HOME");
        qputenv("TENVORA_HOME", home_.path().toUtf8());
        ASSERT_TRUE(server.IsListening());
        ASSERT_TRUE(tv::shell::Settings().SetValue(kServerAddressKey, server.Address()));
        SetMode(TestHttpServer::Mode::Answer);
    }
    void TearDown() override {
        delete frm_Broadcasting.data();
        qputenv("TENVORA_HOME", before_);
    }

    QString Home() const { return home_.path(); }
    static QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    tv::test::MessageCapture messages;

private:
    QTemporaryDir home_;
    QByteArray before_;
};

// Texts as the boxes receive them (line breaks "\n").
QString Question(bool major, const QString& published) {
    QString t = QStringLiteral("입찰내역작성 프로그램의 새 버전이 배포되었습니다.\n\n");
    if (major) t += QStringLiteral("이전 버전에서 작업중이던 데이터는 호환되지 않을 수 있습니다.\n\n");
    return t + QStringLiteral("다운로드 하시겠습니까?\n\n현재 버전 : 6.17\n 새   버전 : ") + published;
}

}  // namespace

// ---- version check ---------------------------------------------------------------------------

TEST_F(UpdateTest, NewerVersionsAreOfferedAndOthersAreNot) {
    struct Case {
        const char* page;
        bool asked;
        bool major;
        const char* published;
    };
    const Case cases[] = {
        {"6.17;http://agency.example/setup.exe;", false, false, ""},
        {"6.18;http://agency.example/setup.exe;", true, false, "6.18"},
        {"7.0;http://agency.example/setup.exe;", true, true, "7.0"},
        {"6.9;http://agency.example/setup.exe;", false, false, ""},   // minor 9
        {"6;http://agency.example/setup.exe;", false, false, ""},     // 6.0
        {"7;http://agency.example/setup.exe;", true, true, "7"},      // a major number alone
        {"6.x;http://agency.example/setup.exe;", false, false, ""},   // minor no number: 6.0
        {"x.99;http://agency.example/setup.exe;", false, false, ""},  // major no number: 1
        {"<html>nothing of the kind</html>", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        SetVersionPage(QString::fromUtf8(c.page));
        messages.shown.clear();
        messages.answers = {MsgAnswer::Cancel};
        int opened = 0, ended = 0;
        QString notes;
        const VersionCheck outcome =
            RunVersionCheck(nullptr, &notes, {[&](const QString&) { return ++opened > 0; }, [&] { ++ended; }});
        EXPECT_EQ(outcome, c.asked ? VersionCheck::Declined : VersionCheck::Current);
        EXPECT_EQ(opened + ended, 0);
        EXPECT_EQ(notes, UpdateNotesNone());
        ASSERT_EQ(messages.shown.size(), c.asked ? 1u : 0u);
        if (!c.asked) continue;
        const tv::shell::MessageRequest& box = messages.shown.front();
        EXPECT_EQ(box.kind, MsgKind::Question);
        EXPECT_EQ(box.buttons, MsgButtons::OkCancel);
        EXPECT_EQ(box.title, QStringLiteral("입찰내역작성"));
        EXPECT_EQ(box.text, Question(c.major, QString::fromLatin1(c.published)));
    }
}

TEST_F(UpdateTest, AcceptingOpensOnlyAWebAddressAndThenEndsTheProgram) {
    UrlRecorder recorder;
    for (const char* scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    struct Case {
        const char* address;
        VersionCheck outcome;
    };
    const Case cases[] = {
        {" https://agency.example:8443/down/setup.exe ", VersionCheck::Accepted},
        {"http://agency.example/setup.exe", VersionCheck::Accepted},
        {"file:///usr/bin/xterm", VersionCheck::NotOpened},
        {"/usr/bin/xterm", VersionCheck::NotOpened},
        {"ftp://agency.example/setup.exe", VersionCheck::NotOpened},
        {"", VersionCheck::NotOpened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        SetVersionPage(QStringLiteral("6.18;") + QString::fromLatin1(c.address) + QStringLiteral(";"));
        recorder.opened.clear();
        messages.answers = {MsgAnswer::Ok};
        int ended = 0;
        const VersionCheck outcome = RunVersionCheck(nullptr, nullptr, {{}, [&] { ++ended; }});
        EXPECT_EQ(outcome, c.outcome);
        const bool accepted = c.outcome == VersionCheck::Accepted;
        EXPECT_EQ(ended, accepted ? 1 : 0);
        ASSERT_EQ(recorder.opened.size(), accepted ? 1 : 0);
        if (accepted) {
            EXPECT_EQ(recorder.opened.front(), QUrl(QString::fromLatin1(c.address).trimmed()));
        }
    }
    for (const char* scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST_F(UpdateTest, UpdateNotesTakeTheSectionOfThisVersion) {
    struct Case {
        const char* name;
        QString page;
        QString notes;
    };
    const QString found = QStringLiteral("[Version 6.17] 업그레이드 정보\r\n\r\n");
    const Case cases[] = {
        {"two lines, then an older section",
         QStringLiteral("6.17;http://d/s.exe;[version=6.17];첫 줄;둘째 줄;[version=6.16];옛 줄<!-- 끝 -->"),
         found + QStringLiteral("첫 줄\r\n둘째 줄\r\n")},
        {"line breaks of the page are dropped",
         QStringLiteral("6.17;http://d/s.exe;\r\n[version=6.17];첫 \r\n줄;둘째 줄"),
         found + QStringLiteral("첫 줄\r\n둘째 줄")},
        {"only an older section", QStringLiteral("6.17;http://d/s.exe;[version=6.16];옛 줄"), UpdateNotesNone()},
        {"section inside the comment tail", QStringLiteral("6.17;http://d/s.exe;<!--[version=6.17];a-->"),
         UpdateNotesNone()},
        {"no notes at all", QStringLiteral("6.17;http://d/s.exe"), UpdateNotesNone()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetVersionPage(c.page);
        QString notes;
        EXPECT_EQ(RunVersionCheck(nullptr, &notes), VersionCheck::Current);
        EXPECT_EQ(notes, c.notes);
        EXPECT_TRUE(UpdateNotesFetched(notes));
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(UpdateTest, NoAnswerLeavesTheNotesSayingSoAndAsksNothing) {
    const QString noAnswer = QStringLiteral(
        "[Version 6.17] 업그레이드 정보를 가져올 수 없습니다.\r\n\r\n네트웍이 연결되어있지 않거나 서버의 응답이 "
        "없습니다.");
    for (TestHttpServer::Mode mode :
         {TestHttpServer::Mode::Answer, TestHttpServer::Mode::CloseAtOnce, TestHttpServer::Mode::Silent}) {
        SetMode(mode);  // Answer: the page is not there (404)
        QString notes = QStringLiteral("before");
        EXPECT_EQ(RunVersionCheck(nullptr, &notes), VersionCheck::NoAnswer);
        EXPECT_EQ(notes, noAnswer);
        EXPECT_FALSE(UpdateNotesFetched(notes));
    }
    EXPECT_TRUE(messages.shown.empty());
    // The request names this program as the old client did.
    ASSERT_FALSE(server.Requests().isEmpty());
    EXPECT_EQ(server.Requests().front().path, kVersionPath);
    EXPECT_EQ(server.Requests().front().headers.value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
}

// ---- update notes ----------------------------------------------------------------------------

TEST_F(UpdateTest, FetchedNotesAreDueUntilShownOnceForThisVersion) {
    SetVersionPage(QStringLiteral("6.17;http://d/s.exe;[version=6.17];새 기능;고친 점"));
    QString notes;
    RunVersionCheck(nullptr, &notes);
    EXPECT_TRUE(UpdateNotesDue(notes));
    EXPECT_EQ(UpdateNotesCount(), 0.0);

    QStringList captions, texts;
    const auto showAndRead = [&](const QString& shown) {
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<Tfrm_UpdateInfo*>(QApplication::activeModalWidget());
            if (!form) return;
            captions << form->windowTitle();
            texts << form->Memo1->toPlainText();
            form->close();
        });
        ShowUpdateNotes(nullptr, shown);
    };
    showAndRead(notes);
    EXPECT_EQ(captions, QStringList{QStringLiteral("입찰내역 작성 프로그램 업데이트 정보 ver 6.17")});
    EXPECT_EQ(texts, QStringList{QStringLiteral("[Version 6.17] 업그레이드 정보\n\n새 기능\n고친 점")});
    EXPECT_EQ(UpdateNotesCount(), 1.0);
    EXPECT_FALSE(UpdateNotesDue(notes));
    EXPECT_EQ(UpdateInfoIniPath(), Home() + QStringLiteral("/Temp/UpgageInfo.Ini"));
    EXPECT_TRUE(QFile::exists(UpdateInfoIniPath()));

    // From the menu once more: counted again.
    showAndRead(notes);
    EXPECT_EQ(UpdateNotesCount(), 2.0);

    // Notes that did not come are shown from the menu but not counted, and never due, so the
    // real notes still show by themselves at a start that reaches the server.
    ASSERT_TRUE(QFile::remove(UpdateInfoIniPath()));
    showAndRead(UpdateNotesNoAnswer());
    EXPECT_EQ(texts.size(), 3);
    EXPECT_EQ(UpdateNotesCount(), 0.0);
    EXPECT_FALSE(UpdateNotesDue(UpdateNotesNoAnswer()));
    EXPECT_TRUE(UpdateNotesDue(notes));
}

// ---- empty-bill revision ---------------------------------------------------------------------

TEST_F(UpdateTest, ANewerEmptyBillRevisionIsWarnedOf) {
    struct Case {
        const char* emCd;
        QString published;  // null: the page has no markers
        bool warned;
    };
    const Case cases[] = {
        {"9", QStringLiteral("10"), true},  // whole numbers compare as numbers
        {"10", QStringLiteral("9"), false},
        {"5", QStringLiteral("5"), false},
        {"007", QStringLiteral("8"), true},
        {" 7 ", QStringLiteral(" 8 "), true},
        {"3", QString(), false},
        {"A2", QStringLiteral("A10"), false},  // not numbers: as text
        {"A10", QStringLiteral("A2"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emCd);
        SetNoticePage(QStringLiteral("C-1"), NoticePage(c.published, {QStringLiteral("공지")}));
        messages.shown.clear();
        EXPECT_TRUE(RunEmptyBidVersionCheck(nullptr, QStringLiteral("C-1"), QString::fromLatin1(c.emCd)));
        ASSERT_EQ(messages.shown.size(), c.warned ? 1u : 0u);
        if (!c.warned) continue;
        EXPECT_EQ(messages.shown.front().kind, MsgKind::Warning);
        EXPECT_EQ(
            messages.shown.front().text,
            QStringLiteral("현재 작업중인 공내역서 보다 최신 공내역이 배포되고 있습니다. \n\n최신 공내역서를 받아서 "
                           "작업을 해야 합니다. \n\n현 공내역   버전 : ") +
                QString::fromLatin1(c.emCd).trimmed() + QStringLiteral("\n\n최신 공내역 버전 : ") +
                c.published.trimmed());
    }
    // No page: false, and no message.
    messages.shown.clear();
    EXPECT_FALSE(RunEmptyBidVersionCheck(nullptr, QStringLiteral("NO-SUCH"), QStringLiteral("1")));
    SetMode(TestHttpServer::Mode::CloseAtOnce);
    EXPECT_FALSE(RunEmptyBidVersionCheck(nullptr, QStringLiteral("C-1"), QStringLiteral("1")));
    EXPECT_TRUE(messages.shown.empty());
}

// ---- notice text -----------------------------------------------------------------------------

TEST(NoticeText, LinesFollowTheAnchors) {
    struct Case {
        const char* name;
        QString page;
        QString text;
    };
    const QString a = kAnchor;
    const Case cases[] = {
        {"text on the next line", a + QStringLiteral("\r\n설계변경\r\n</A></FONT></TD>\r\n"),
         QStringLiteral("설계변경\r\r\n")},
        {"text on the anchor's line loses its first character", a + QStringLiteral("설계변경\r\n"),
         QStringLiteral("계변경\r\r\n")},
        {"empty notice line", a + QStringLiteral("\r\n</A></FONT></TD>\r\n"), QStringLiteral("\r\n\r\n")},
        {"comments removed", a + QStringLiteral("\r\n  마감<!-- 내부 -->연기\r\n"), QStringLiteral("마감연기\r\r\n")},
        {"unterminated comment ends the line", a + QStringLiteral("\r\n마감<!-- 끝없는\r\n설명 -->\r\n"),
         QStringLiteral("마감\r\n")},
        {"two anchors", a + QStringLiteral("\r\n하나\r\n") + a + QStringLiteral("\r\n둘"),
         QStringLiteral("하나\r\r\n둘\r\n")},
        {"line feeds alone", a + QStringLiteral("\n하나\n</A>\n"), QStringLiteral("하나\r\n")},
        {"no anchor", QStringLiteral("<html><A href=\"#\">x</A></html>"), QString()},
        {"anchor at the very end", QStringLiteral("x") + a, QStringLiteral("\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoticeTextOf(c.page), c.text);
    }
}

TEST(NoticeText, CommentsAreStrippedAndUnterminatedOnesEnd) {
    const std::pair<const char*, const char*> cases[] = {
        {"a<!--x-->b", "ab"},
        {"a<!--x-->b<!--y-->c", "abc"},
        {"a<!--x", "a"},
        {"a-->b", "a-->b"},
        {"<!---->", ""},
        {"a<!--<!--x-->b-->c", "ab-->c"},
        {"a<!--x-- >b", "a"},
        {"", ""},
        // A removal that joins a "<!--" from both sides of it: that comment goes too.
        {"<!<!--x-->--y-->z", "z"},
        {"<<!--a-->!--b-->c", "c"},
        {"a<!-<!---->-b-->c", "ac"},
        {"<!<!--x-->--y", ""},
        {"<!<!--x-->-y", "<!-y"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(StripHtmlComments(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// Pages of megabytes take one pass: a rescan per anchor or per comment would take minutes here.
TEST(NoticeText, LargePagesTakeOnePass) {
    constexpr int kCount = 50'000;
    QString page;
    QString text;
    for (int i = 0; i < kCount; ++i) {
        page += kAnchor + QStringLiteral("\r\n공지 %1<!-- 주석 -->\r\n</A></FONT></TD>\r\n").arg(i);
        text += QStringLiteral("공지 %1\r\r\n").arg(i);
    }
    EXPECT_EQ(NoticeTextOf(page), text);
    EXPECT_EQ(StripHtmlComments(QStringLiteral("a<!--x-->").repeated(2 * kCount)),
              QString(2 * kCount, QLatin1Char('a')));
    // Anchors sharing one line repeat the rest of it in each notice line: a fetched page's text
    // stops growing at its limit.
    const QString oneLine = kAnchor.repeated(20'000);
    EXPECT_LT(NoticeTextOf(oneLine, kNoticeTextLimit).size(), kNoticeTextLimit + oneLine.size());
}

TEST_F(UpdateTest, CacheNamesAreTheConstructionNumberAndNeverLeaveTheFolder) {
    EXPECT_EQ(BroadcastCacheName(QStringLiteral("http://h:8081/emptyFile/ABC_01_Broadcast.html")),
              QStringLiteral("ABC"));
    EXPECT_EQ(BroadcastCacheName(QStringLiteral("http://h:8081/emptyFile/NoUnderscore.html")),
              QStringLiteral("NoUnderscore.html"));
    EXPECT_EQ(NoticePageAddress(QStringLiteral("2603417-00")),
              server.Address() + QStringLiteral("/emptyFile/2603417-00_Broadcast.html"));

    const QString folder = Home() + QStringLiteral("/Temp/");
    EXPECT_EQ(NoticeCachePath(NoticePageAddress(QStringLiteral("2603417-00"))), folder + QStringLiteral("2603417-00"));
    EXPECT_EQ(NoticeCachePath(NoticePageAddress(QStringLiteral("공사1"))), folder + QStringLiteral("공사1"));
    for (const char* bad : {"", ".", "..", "../../x", "a/b", "a\\b", "..\\x", "a\nb"}) {
        SCOPED_TRACE(bad);
        const QString address = NoticePageAddress(QString::fromLatin1(bad));
        EXPECT_TRUE(address.startsWith(server.Address() + QStringLiteral("/emptyFile/")));
        EXPECT_EQ(address.count(QLatin1Char('/')), 4);  // the number stays one path segment
        EXPECT_EQ(NoticeCachePath(address), QString());
        EXPECT_FALSE(SaveNoticeCache(address, QStringLiteral("x")));
    }
}

TEST_F(UpdateTest, TickShowsTheNoticesWhenNewOrChangedAndKeepsTheCacheWithoutAnAnswer) {
    const QString address = NoticePageAddress(QStringLiteral("C-1"));
    const QString cache = Home() + QStringLiteral("/Temp/C-1");
    SetNoticePage(QStringLiteral("C-1"), NoticePage(QStringLiteral("1"), {QStringLiteral("설계변경 공지")}));

    // No cache yet: due, and the cache holds the notice.
    EXPECT_TRUE(NoticeTick(address, nullptr));
    EXPECT_EQ(ReadFile(cache), QStringLiteral("설계변경 공지\n\n").toUtf8());
    // Unchanged: not due.
    EXPECT_FALSE(NoticeTick(address, nullptr));
    // A cache differing only in line breaks and outer blanks is the same text.
    {
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("  설계변경 공지\r\n").toUtf8());
    }
    EXPECT_FALSE(NoticeTick(address, nullptr));
    // Changed: due; the cache is left for the notice window to write.
    SetNoticePage(QStringLiteral("C-1"), NoticePage(QStringLiteral("1"), {QStringLiteral("마감 연기")}));
    EXPECT_TRUE(NoticeTick(address, nullptr));
    EXPECT_EQ(ReadFile(cache), QStringLiteral("  설계변경 공지\r\n").toUtf8());

    // No answer, or a page without notices: not due, cache untouched.
    SetMode(TestHttpServer::Mode::CloseAtOnce);
    EXPECT_FALSE(NoticeTick(address, nullptr));
    SetMode(TestHttpServer::Mode::Answer);
    SetNoticePage(QStringLiteral("C-1"), NoticePage(QStringLiteral("1"), {}));
    EXPECT_FALSE(NoticeTick(address, nullptr));
    EXPECT_EQ(ReadFile(cache), QStringLiteral("  설계변경 공지\r\n").toUtf8());
}

// ---- notice window ---------------------------------------------------------------------------

TEST_F(UpdateTest, NoticeWindowFetchesOnActivationAndCachesOnlyWhatCame) {
    QWidget main;
    main.show();
    const QString address = NoticePageAddress(QStringLiteral("C-1"));
    const QByteArray path = "/emptyFile/C-1_Broadcast.html";
    SetNoticePage(QStringLiteral("C-1"), NoticePage(QStringLiteral("1"), {QStringLiteral("설계변경 공지")}));

    Tfrm_Broadcasting* form = ShowNoticeWindow(&main, address);
    ASSERT_EQ(form, frm_Broadcasting.data());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Broadcasting"));
    EXPECT_EQ(form->size(), QSize(550, 352));
    EXPECT_EQ(form->sbtn_Close->text(), QStringLiteral("닫기"));
    EXPECT_FALSE(form->isModal());
    ASSERT_TRUE(tv::test::WaitFor([&] { return !form->Memo1->toPlainText().isEmpty(); }));
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("설계변경 공지\n"));
    EXPECT_EQ(ReadFile(Home() + QStringLiteral("/Temp/C-1")), QStringLiteral("설계변경 공지\n\n").toUtf8());
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(server.RequestCount(path), 1);  // one activation, one fetch
    EXPECT_TRUE(main.isEnabled());

    // Shown again: the same window.
    main.activateWindow();
    ASSERT_TRUE(tv::test::WaitForWindowActive(&main));
    SetMode(TestHttpServer::Mode::CloseAtOnce);
    EXPECT_EQ(ShowNoticeWindow(&main, address), form);
    ASSERT_TRUE(tv::test::WaitFor([&] { return form->Memo1->toPlainText() == kNoticeNetworkText; }));
    // What did not come is shown but not cached.
    EXPECT_EQ(ReadFile(Home() + QStringLiteral("/Temp/C-1")), QStringLiteral("설계변경 공지\n\n").toUtf8());

    form->sbtn_Close->click();
    ASSERT_TRUE(tv::test::WaitFor([] { return frm_Broadcasting.isNull(); }));
}

// ---- notice strip ----------------------------------------------------------------------------

// The strip shows the bounded form: a page of 5,000 nested tables (a stack overflow in Qt's
// layout when shown as it is) comes with its title and text, its script does not.
TEST_F(UpdateTest, TheStripShowsAHostilePageBounded) {
    const QString page = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>공지사항</title></head><body>") +
                         QStringLiteral("<table><tr><td>").repeated(5000) +
                         QStringLiteral("<script>document.write('x')</script><font color=red>끝</font></body></html>");
    SetNoticePage(QStringLiteral("C-1"), page.toUtf8());
    QTextBrowser strip;
    strip.show();
    LoadNoticePage(&strip, NoticePageAddress(QStringLiteral("C-1")));
    ASSERT_TRUE(tv::test::WaitFor([&] { return StripLocationName(&strip) == QStringLiteral("공지사항"); }));
    EXPECT_TRUE(strip.toPlainText().contains(QStringLiteral("끝")));
    EXPECT_FALSE(strip.toPlainText().contains(QStringLiteral("document")));
    EXPECT_GT(strip.document()->size().height(), 0);  // laid out
}

// ---- in the main window --------------------------------------------------------------------

namespace {

class UpdateWindowTest : public roadtest::RoadTest, public AgencyPages {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(server.IsListening());
        home.SetSetting(kServerAddressKey, server.Address());
        SetMode(TestHttpServer::Mode::Answer);
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
        // Every update-notes window that comes up is read and closed.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            auto* form = qobject_cast<Tfrm_UpdateInfo*>(QApplication::activeModalWidget());
            if (!form) return;
            notesShown << form->Memo1->toPlainText();
            form->close();
        });
        closer.start(5);
    }
    void TearDown() override {
        closer.stop();
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        RoadTest::TearDown();
    }

    static void Settle() {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }

    UrlRecorder recorder;
    QTimer closer;
    QStringList notesShown;
};

const QString kNotesPage =
    QStringLiteral("6.17;http://agency.example/setup.exe;[version=6.17];새 기능;고친 점;[version=6.16];옛 줄");
const QString kNotesShown = QStringLiteral("[Version 6.17] 업그레이드 정보\n\n새 기능\n고친 점");

}  // namespace

TEST_F(UpdateWindowTest, NotesShowByThemselvesOncePerVersionAndFromTheMenuAlways) {
    SetVersionPage(kNotesPage);
    Tfrm_XQB_Bid_Main& w = Start();
    EXPECT_EQ(w.UpdateNotes, QStringLiteral("[Version 6.17] 업그레이드 정보\r\n\r\n새 기능\r\n고친 점\r\n"));
    ASSERT_TRUE(tv::test::WaitFor([this] { return !notesShown.isEmpty(); }));
    EXPECT_EQ(notesShown, QStringList{kNotesShown});
    EXPECT_EQ(UpdateNotesCount(), 1.0);
    EXPECT_TRUE(QFileInfo(home.Path() + QStringLiteral("/Temp")).isDir());
    EXPECT_TRUE(Shown().isEmpty());

    // The next start of the same version: not by themselves.
    Tfrm_XQB_Bid_Main& again = Start();
    Settle();
    EXPECT_EQ(notesShown.size(), 1);

    // From the menu.
    again.N5->trigger();
    EXPECT_EQ(notesShown, (QStringList{kNotesShown, kNotesShown}));
    EXPECT_EQ(UpdateNotesCount(), 2.0);
}

TEST_F(UpdateWindowTest, ServerWithoutAnswerLeavesStartUpGoingOn) {
    for (TestHttpServer::Mode mode : {TestHttpServer::Mode::CloseAtOnce, TestHttpServer::Mode::Silent}) {
        SetMode(mode);
        Tfrm_XQB_Bid_Main& w = Start();
        Settle();
        EXPECT_EQ(w.UpdateNotes, UpdateNotesNoAnswer());
        EXPECT_TRUE(notesShown.isEmpty());  // nothing fetched, nothing shown by itself
        EXPECT_TRUE(Shown().isEmpty());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(QFileInfo(home.WorkDir()).isDir());  // creation went on to the work folder
    }
    // The menu shows that the notes did not come, and counts nothing.
    window->N5->trigger();
    EXPECT_EQ(notesShown,
              QStringList{QString(UpdateNotesNoAnswer()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))});
    EXPECT_EQ(UpdateNotesCount(), 0.0);
}

TEST_F(UpdateWindowTest, NewerVersionIsOfferedAtCreationAndAcceptingEndsTheProgram) {
    SetVersionPage(QStringLiteral("6.18;http://agency.example/setup.exe;[version=6.17];새 기능"));
    messages.answers = {MsgAnswer::Cancel};
    Start();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().front().startsWith(QStringLiteral("입찰내역작성 프로그램의 새 버전이 배포되었습니다.")));
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_FALSE(ProgramEndRequested());
    EXPECT_EQ(notesShown.size(), 1);  // declined: the program goes on and shows the notes

    messages.shown.clear();
    messages.answers = {MsgAnswer::Ok};
    {
        Tfrm_XQB_Bid_Main w;  // created as the program's main routine does, not shown
        EXPECT_EQ(Shown().size(), 1);
        EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("http://agency.example/setup.exe"))});
        EXPECT_TRUE(ProgramEndRequested());  // the event loop is not entered
    }
}

TEST_F(UpdateWindowTest, TimerShowsNoticesOnlyWhenChangedAndTheStripShowsThePage) {
    Tfrm_XQB_Bid_Main& w = Start();
    // The open bid, as far as the timer cares.
    const auto bidOf = [this](const QString& constCd) {
        auto bid = std::make_unique<OpenBid>(home.Path() + QStringLiteral("/bids/a.bid"), QString());
        bid->info.ConstCd = constCd;
        return bid;
    };
    w.AdoptBid(bidOf(QStringLiteral("C-1")));
    const QString picture = home.Path() + QStringLiteral("/local.png");
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(picture));
    }
    SetNoticePage(QStringLiteral("C-1"),
                  Utf8NoticePage(QStringLiteral("공지사항"), QStringLiteral("1"), {QStringLiteral("설계변경 공지")},
                                 QStringLiteral("<img src=\"file://") + picture + QStringLiteral("\">")));

    // First tick: the strip loads, no cache yet, so the notice window comes and caches.
    w.TimerBroadcastTimer();
    EXPECT_TRUE(w.Timer1->isActive());
    ASSERT_FALSE(frm_Broadcasting.isNull());
    ASSERT_TRUE(
        tv::test::WaitFor([] { return frm_Broadcasting && !frm_Broadcasting->Memo1->toPlainText().isEmpty(); }));
    EXPECT_EQ(frm_Broadcasting->Memo1->toPlainText(), QStringLiteral("설계변경 공지\n"));
    EXPECT_EQ(frm_Broadcasting->NoticeUrl, NoticePageAddress(QStringLiteral("C-1")));
    EXPECT_TRUE(QFileInfo::exists(home.Path() + QStringLiteral("/Temp/C-1")));
    ASSERT_TRUE(tv::test::WaitFor([&w] { return StripLocationName(w.WebBrowser1) == QStringLiteral("공지사항"); }));
    EXPECT_TRUE(w.WebBrowser1->toPlainText().contains(QStringLiteral("설계변경 공지")));
    // What the page refers to is not loaded, not even a local file.
    const QVariant resource =
        w.WebBrowser1->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture));
    EXPECT_TRUE(resource.toByteArray().isEmpty());
    EXPECT_TRUE(resource.value<QImage>().isNull());
    // A page with a title stays in the strip at Timer1's tick; the timer stops.
    w.Timer1Timer();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_TRUE(w.WebBrowser1->toPlainText().contains(QStringLiteral("설계변경 공지")));

    // Unchanged notices: the closed window stays closed.
    frm_Broadcasting->close();
    ASSERT_TRUE(tv::test::WaitFor([] { return frm_Broadcasting.isNull(); }));
    int requests = NoticeRequests(QStringLiteral("C-1"));
    w.TimerBroadcastTimer();
    Settle();
    EXPECT_TRUE(frm_Broadcasting.isNull());
    EXPECT_GT(NoticeRequests(QStringLiteral("C-1")), requests);

    // While the window is disabled by other work, or without a bid, a tick does nothing.
    requests = NoticeRequests(QStringLiteral("C-1"));
    w.setEnabled(false);
    w.TimerBroadcastTimer();
    w.setEnabled(true);
    w.AdoptBid(nullptr);
    w.TimerBroadcastTimer();
    w.AdoptBid(bidOf(QStringLiteral("C-1")));
    Settle();
    EXPECT_EQ(NoticeRequests(QStringLiteral("C-1")), requests);

    // Changed notices: the window comes again with them; the server gone: nothing comes.
    SetNoticePage(QStringLiteral("C-1"),
                  Utf8NoticePage(QStringLiteral("공지사항"), QStringLiteral("1"), {QStringLiteral("마감 연기")}));
    w.TimerBroadcastTimer();
    ASSERT_FALSE(frm_Broadcasting.isNull());
    ASSERT_TRUE(tv::test::WaitFor(
        [] { return frm_Broadcasting && frm_Broadcasting->Memo1->toPlainText().startsWith(QStringLiteral("마감")); }));
    frm_Broadcasting->close();
    ASSERT_TRUE(tv::test::WaitFor([] { return frm_Broadcasting.isNull(); }));
    SetMode(TestHttpServer::Mode::CloseAtOnce);
    w.TimerBroadcastTimer();
    Settle();
    EXPECT_TRUE(frm_Broadcasting.isNull());
    EXPECT_TRUE(Shown().isEmpty());

    // A page without a title (as a failed load leaves the strip) is blanked by Timer1.
    SetMode(TestHttpServer::Mode::Answer);
    w.Bid()->info.ConstCd = QStringLiteral("C-2");
    SetNoticePage(QStringLiteral("C-2"), "<html><body>plain page</body></html>");
    w.TimerBroadcastTimer();
    ASSERT_TRUE(
        tv::test::WaitFor([&w] { return w.WebBrowser1->toPlainText().contains(QStringLiteral("plain page")); }));
    EXPECT_EQ(StripLocationName(w.WebBrowser1), StripLocationAddress(w.WebBrowser1));
    w.Timer1Timer();
    EXPECT_TRUE(w.WebBrowser1->toPlainText().isEmpty());
    EXPECT_EQ(StripLocationAddress(w.WebBrowser1), QStringLiteral("about:blank"));
}

TEST_F(UpdateWindowTest, OpeningABidComparesTheEmptyBillAndShowsItsNotices) {
    tv::test::BidSpec spec = tv::test::MiniBid();
    spec.info.emCd = QStringLiteral("9");
    const QString bid = MakeBid(QStringLiteral("mini.bid"), spec);
    SetNoticePage(spec.info.constCd,
                  Utf8NoticePage(QStringLiteral("공지사항"), QStringLiteral("10"), {QStringLiteral("설계변경 공지")}));
    Tfrm_XQB_Bid_Main& w = Start();

    w.OpenBidFile(bid);
    ASSERT_TRUE(w.BidConnected());
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("현재 작업중인 공내역서 보다 최신 공내역이 배포되고 있습니다. \n\n"
                                                  "최신 공내역서를 받아서 작업을 해야 합니다. \n\n"
                                                  "현 공내역   버전 : 9\n\n최신 공내역 버전 : 10")});
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_TRUE(w.TimerBroadcast->isActive());
    ASSERT_FALSE(frm_Broadcasting.isNull());
    ASSERT_TRUE(
        tv::test::WaitFor([] { return frm_Broadcasting && !frm_Broadcasting->Memo1->toPlainText().isEmpty(); }));
    EXPECT_EQ(frm_Broadcasting->Memo1->toPlainText(), QStringLiteral("설계변경 공지\n"));
    ASSERT_TRUE(tv::test::WaitFor([&w] { return StripLocationName(w.WebBrowser1) == QStringLiteral("공지사항"); }));

    // Another bid opened with the server gone: no warning, the open goes on, and the notice
    // window tells that nothing came.
    tv::test::BidSpec other = tv::test::MiniBid();
    other.info.constCd = QStringLiteral("C-9");
    const QString otherBid = MakeBid(QStringLiteral("other.bid"), other);
    SetMode(TestHttpServer::Mode::CloseAtOnce);
    w.activateWindow();
    ASSERT_TRUE(tv::test::WaitForWindowActive(&w));
    messages.shown.clear();
    w.OpenBidFile(otherBid);
    ASSERT_TRUE(w.BidConnected());
    EXPECT_TRUE(Shown().isEmpty());
    ASSERT_FALSE(frm_Broadcasting.isNull());
    ASSERT_TRUE(tv::test::WaitFor(
        [] { return frm_Broadcasting && frm_Broadcasting->Memo1->toPlainText() == kNoticeNetworkText; }));
    EXPECT_EQ(frm_Broadcasting->NoticeUrl, NoticePageAddress(QStringLiteral("C-9")));
}

#include "test_update.moc"
