// The update check and the notices as the main window runs them, against a real HTTP server on
// 127.0.0.1: at creation, at the first activation, from the menu, on its timers and on opening
// a bid.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "app/Startup.h"
#include "app/UpdateCheck.h"
#include "data/OpenBid.h"
#include "platform/net/TestHttpServer.h"
#include "test_openroad_support.h"

using tv::shell::MsgAnswer;
using tv::test::TestHttpServer;

namespace {

const QByteArray kVersionPath = "/emptyFile/client_version.html";
const QString kAnchor = QStringLiteral("<A style=\"COLOR: white\" href=\"#\" onclick=\"openWindow()\">");

// Stands in for the desktop's handlers: records what would have been opened.
class Opened : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// A notice page in UTF-8 (declared in its meta).
QByteArray NoticePage(const QString& title, const QString& revision, const QStringList& notices,
                      const QString& extra = {}) {
    QString page = QStringLiteral("<html><head><meta charset=\"utf-8\">");
    if (!title.isEmpty()) page += QStringLiteral("<title>") + title + QStringLiteral("</title>");
    page += QStringLiteral("</head><body>\r\n");
    if (!revision.isEmpty())
        page += QStringLiteral("<!--공내역버전-->") + revision + QStringLiteral("<!--/공내역버전-->\r\n");
    for (const QString& n : notices)
        page += QStringLiteral("<TD><FONT>") + kAnchor + QStringLiteral("\r\n") + n + QStringLiteral("\r\n</A></FONT></TD>\r\n");
    return (page + extra + QStringLiteral("</body></html>\r\n")).toUtf8();
}

class UpdateWindowTest : public roadtest::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(server.IsListening());
        home.SetSetting(kServerAddressKey, server.Address());
        home.SetSetting(kServerTimeoutKey, QStringLiteral("500"));
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened, "open");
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
        for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        RoadTest::TearDown();
    }

    void SetVersionPage(const QString& text) { server.SetPage(kVersionPath, text.toUtf8(), "text/html; charset=utf-8"); }
    void SetNoticePage(const QString& constCd, const QByteArray& page) {
        server.SetPage("/emptyFile/" + constCd.toUtf8() + "_Broadcast.html", page, "text/html");
    }
    int NoticeRequests(const QString& constCd) const {
        return server.RequestCount("/emptyFile/" + constCd.toUtf8() + "_Broadcast.html");
    }
    static bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
    static void Settle() {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }

    TestHttpServer server;
    Opened opened;
    QTimer closer;
    QStringList notesShown;
};

const QString kNotesPage = QStringLiteral("6.17;http://agency.example/setup.exe;[version=6.17];새 기능;고친 점;[version=6.16];옛 줄");
const QString kNotesShown = QStringLiteral("[Version 6.17] 업그레이드 정보\n\n새 기능\n고친 점");

}  // namespace

TEST_F(UpdateWindowTest, NotesShowByThemselvesOncePerVersionAndFromTheMenuAlways) {
    SetVersionPage(kNotesPage);
    Tfrm_XQB_Bid_Main& w = Start();
    EXPECT_EQ(w.UpdateNotes, QStringLiteral("[Version 6.17] 업그레이드 정보\r\n\r\n새 기능\r\n고친 점\r\n"));
    ASSERT_TRUE(WaitFor([this] { return !notesShown.isEmpty(); }));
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
        server.SetMode(mode);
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
    EXPECT_EQ(notesShown, QStringList{QString(UpdateNotesNoAnswer()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))});
    EXPECT_EQ(UpdateNotesCount(), 0.0);
}

TEST_F(UpdateWindowTest, NewerVersionIsOfferedAtCreationAndAcceptingEndsTheProgram) {
    SetVersionPage(QStringLiteral("6.18;http://agency.example/setup.exe;[version=6.17];새 기능"));
    messages.answers = {MsgAnswer::Cancel};
    Start();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().front().startsWith(QStringLiteral("입찰내역작성 프로그램의 새 버전이 배포되었습니다.")));
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_FALSE(ProgramEndRequested());
    EXPECT_EQ(notesShown.size(), 1);  // declined: the program goes on and shows the notes

    messages.shown.clear();
    messages.answers = {MsgAnswer::Ok};
    {
        Tfrm_XQB_Bid_Main w;  // created as the program's main routine does, not shown
        EXPECT_EQ(Shown().size(), 1);
        EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("http://agency.example/setup.exe"))});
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
                  NoticePage(QStringLiteral("공지사항"), QStringLiteral("1"), {QStringLiteral("설계변경 공지")},
                             QStringLiteral("<img src=\"file://") + picture + QStringLiteral("\">")));

    // First tick: the strip loads, no cache yet, so the notice window comes and caches.
    w.TimerBroadcastTimer();
    EXPECT_TRUE(w.Timer1->isActive());
    ASSERT_FALSE(frm_Broadcasting.isNull());
    ASSERT_TRUE(WaitFor([] { return frm_Broadcasting && !frm_Broadcasting->Memo1->toPlainText().isEmpty(); }));
    EXPECT_EQ(frm_Broadcasting->Memo1->toPlainText(), QStringLiteral("설계변경 공지\n"));
    EXPECT_EQ(frm_Broadcasting->NoticeUrl, NoticePageAddress(QStringLiteral("C-1")));
    EXPECT_TRUE(QFileInfo::exists(home.Path() + QStringLiteral("/Temp/C-1")));
    ASSERT_TRUE(WaitFor([&w] { return StripLocationName(w.WebBrowser1) == QStringLiteral("공지사항"); }));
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
    ASSERT_TRUE(WaitFor([] { return frm_Broadcasting.isNull(); }));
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
                  NoticePage(QStringLiteral("공지사항"), QStringLiteral("1"), {QStringLiteral("마감 연기")}));
    w.TimerBroadcastTimer();
    ASSERT_FALSE(frm_Broadcasting.isNull());
    ASSERT_TRUE(WaitFor([] { return frm_Broadcasting && frm_Broadcasting->Memo1->toPlainText().startsWith(QStringLiteral("마감")); }));
    frm_Broadcasting->close();
    ASSERT_TRUE(WaitFor([] { return frm_Broadcasting.isNull(); }));
    server.SetMode(TestHttpServer::Mode::CloseAtOnce);
    w.TimerBroadcastTimer();
    Settle();
    EXPECT_TRUE(frm_Broadcasting.isNull());
    EXPECT_TRUE(Shown().isEmpty());

    // A page without a title (as a failed load leaves the strip) is blanked by Timer1.
    server.SetMode(TestHttpServer::Mode::Answer);
    w.Bid()->info.ConstCd = QStringLiteral("C-2");
    SetNoticePage(QStringLiteral("C-2"), "<html><body>plain page</body></html>");
    w.TimerBroadcastTimer();
    ASSERT_TRUE(WaitFor([&w] { return w.WebBrowser1->toPlainText().contains(QStringLiteral("plain page")); }));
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
                  NoticePage(QStringLiteral("공지사항"), QStringLiteral("10"), {QStringLiteral("설계변경 공지")}));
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
    ASSERT_TRUE(WaitFor([] { return frm_Broadcasting && !frm_Broadcasting->Memo1->toPlainText().isEmpty(); }));
    EXPECT_EQ(frm_Broadcasting->Memo1->toPlainText(), QStringLiteral("설계변경 공지\n"));
    ASSERT_TRUE(WaitFor([&w] { return StripLocationName(w.WebBrowser1) == QStringLiteral("공지사항"); }));

    // Another bid opened with the server gone: no warning, the open goes on, and the notice
    // window tells that nothing came.
    tv::test::BidSpec other = tv::test::MiniBid();
    other.info.constCd = QStringLiteral("C-9");
    const QString otherBid = MakeBid(QStringLiteral("other.bid"), other);
    server.SetMode(TestHttpServer::Mode::CloseAtOnce);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    messages.shown.clear();
    w.OpenBidFile(otherBid);
    ASSERT_TRUE(w.BidConnected());
    EXPECT_TRUE(Shown().isEmpty());
    ASSERT_FALSE(frm_Broadcasting.isNull());
    ASSERT_TRUE(WaitFor([] { return frm_Broadcasting && frm_Broadcasting->Memo1->toPlainText() == kNoticeNetworkText; }));
    EXPECT_EQ(frm_Broadcasting->NoticeUrl, NoticePageAddress(QStringLiteral("C-9")));
}

#include "test_update_mainwindow.moc"
