// GET against a real server on 127.0.0.1: pages decoded by their charset, and every way of
// getting no answer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <memory>

#include "TestHttpServer.h"
#include "Waits.h"
#include "platform/net/Http.h"

using tv::net::Failure;
using tv::test::TestHttpServer;

namespace {

// "공지 똠방각하 뷁" in CP949 (똠 and 뷁 lie outside EUC-KR's table, as Korean pages labelled
// EUC-KR still carry them), and in UTF-8.
const QByteArray kCp949 = "\xB0\xF8\xC1\xF6 \x8C\x63\xB9\xE6\xB0\xA2\xC7\xCF \x94\xEE";
// The text every decoding case must produce, whatever bytes carried it.
const QString kKorean = QStringLiteral("공지 똠방각하 뷁");
const QByteArray kUtf8 = kKorean.toUtf8();

// Builds the bytes served. HtmlText builds the decoded string expected back, and the heads used
// are ASCII, so both sides match.
QByteArray Html(const QByteArray& head, const QByteArray& text) {
    return "<html><head>" + head + "</head><body>" + text + "</body></html>";
}

QString HtmlText(const QString& head, const QString& text) {
    return QStringLiteral("<html><head>") + head + QStringLiteral("</head><body>") + text +
           QStringLiteral("</body></html>");
}

// A server that answers is waited for as long as a loaded machine may need; one that keeps
// silent is given up after a short time-out, which no load can make it beat.
tv::net::GetOptions Patient() {
    tv::net::GetOptions o;
    o.timeoutMs = tv::test::kEventWaitMs;
    return o;
}
tv::net::GetOptions Quick() {
    tv::net::GetOptions o;
    // Short enough for the silent cases to end fast, and only ever used where no answer comes.
    o.timeoutMs = 100;
    return o;
}

}  // namespace

// The cases fix the order: a UTF-8 byte-order mark beats the header, the header beats a meta tag,
// and with no usable name valid UTF-8 is taken, else CP949.
TEST(HttpGet, DecodesByTheDeclaredCharsetElseUtf8ElseCp949) {
    struct Case {
        const char* name;
        QByteArray contentType;
        QByteArray head;
        QByteArray text;
        const char* charset;
    };
    // Declared EUC-KR still reports "cp949", as the expected charsets below show.
    const QByteArray metaEucKr = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\">";
    const Case cases[] = {
        {"header utf-8", "text/html; charset=utf-8", "", kUtf8, "utf-8"},
        {"header euc-kr", "text/html; charset=EUC-KR", "", kCp949, "cp949"},
        {"header quoted ks_c_5601-1987", "text/html; charset=\"ks_c_5601-1987\"", "", kCp949, "cp949"},
        {"meta http-equiv euc-kr", "text/html", metaEucKr, kCp949, "cp949"},
        {"meta charset cp949", "text/html", "<META CHARSET='cp949'>", kCp949, "cp949"},
        {"header wins over meta", "text/html; charset=utf-8", metaEucKr, kUtf8, "utf-8"},
        {"nothing declared, valid utf-8", "text/html", "", kUtf8, "utf-8"},
        {"nothing declared, cp949 bytes", "", "", kCp949, "cp949"},
        {"unknown name, utf-8 bytes", "text/html; charset=x-no-such-set", "", kUtf8, "utf-8"},
        {"unknown name, cp949 bytes", "text/html; charset=x-no-such-set", "", kCp949, "cp949"},
        {"utf-8 mark wins over the header", "text/html; charset=euc-kr", "", "\xEF\xBB\xBF" + kUtf8, "utf-8"},
    };
    // One server serves every case; SetPage swaps the page each round.
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The byte-order-mark case is served without the HTML wrapper and must come back as plain
        // kKorean, mark removed.
        const bool bom = c.text.startsWith("\xEF\xBB\xBF");
        server.SetPage("/page.html", TestHttpServer::Page{200, c.contentType, bom ? c.text : Html(c.head, c.text)});
        const tv::net::Response r = tv::net::Get(server.Url(QStringLiteral("/page.html")));
        ASSERT_TRUE(r.answered) << r.error.toStdString();
        EXPECT_EQ(r.failure, Failure::None);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.charset, QString::fromLatin1(c.charset));
        EXPECT_EQ(r.body, bom ? kKorean : HtmlText(QString::fromLatin1(c.head), kKorean));
    }
}

// The server stores header names in lower case, so they are looked up that way.
TEST(HttpGet, SendsThePathAndTheGivenHeaders) {
    TestHttpServer server;
    server.SetPage("/emptyFile/client_version.html", "6.17;x;y", "text/plain");
    tv::net::GetOptions options;
    options.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    options.accept = "text/html, */*";
    const tv::net::Response r = tv::net::Get(server.Url(QStringLiteral("/emptyFile/client_version.html")), options);
    ASSERT_TRUE(r.answered);
    EXPECT_EQ(r.body, QStringLiteral("6.17;x;y"));
    // Exactly one request: Get makes no retry and no second fetch.
    ASSERT_EQ(server.Requests().size(), 1);
    const TestHttpServer::Request& request = server.Requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/emptyFile/client_version.html");
    EXPECT_EQ(request.headers.value("user-agent"), options.userAgent);
    EXPECT_EQ(request.headers.value("accept"), options.accept);
}

TEST(HttpGet, EveryFailureIsNoAnswer) {
    struct Case {
        const char* name;
        TestHttpServer::Mode mode;
        TestHttpServer::Page page;
        qint64 maxBytes;
        Failure failure;
    };
    // 302 has no Location header; the 5000-byte body exceeds maxBytes of 1000.
    const Case cases[] = {
        {"not found", TestHttpServer::Mode::Answer, {404, "text/html", "<html>gone</html>"}, 1000, Failure::HttpStatus},
        {"server error", TestHttpServer::Mode::Answer, {500, "text/html", "boom"}, 1000, Failure::HttpStatus},
        {"redirect nowhere", TestHttpServer::Mode::Answer, {302, "text/html", ""}, 1000, Failure::HttpStatus},
        {"closes at once", TestHttpServer::Mode::CloseAtOnce, {}, 1000, Failure::Network},
        {"never answers", TestHttpServer::Mode::Silent, {}, 1000, Failure::TimedOut},
        {"too large", TestHttpServer::Mode::Answer, {200, "text/html", QByteArray(5000, 'x')}, 1000, Failure::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server per case keeps one case's mode from reaching the next.
        TestHttpServer server;
        server.SetMode(c.mode);
        server.SetPage("/p", c.page);
        // Only the silent case may time out; the others get the patient time-out so a slow machine
        // cannot turn them into TimedOut.
        tv::net::GetOptions options = c.mode == TestHttpServer::Mode::Silent ? Quick() : Patient();
        options.maxBytes = c.maxBytes;
        const tv::net::Response r = tv::net::Get(server.Url(QStringLiteral("/p")), options);
        EXPECT_FALSE(r.answered);
        EXPECT_EQ(r.failure, c.failure) << r.error.toStdString();
        // Every failure leaves the body empty and gives an error text.
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_FALSE(r.error.isEmpty());
    }
}

// Whatever Get made is gone when it returns, whatever the outcome: a program that ends right
// after it (runs no event loop again) leaves nothing behind.
TEST(HttpGet, LeavesNothingBehindWhenItReturns) {
    TestHttpServer server;
    server.SetPage("/p", "<html>x</html>");
    // The first GetAsync creates its shared manager, which stays; warming it up here keeps it out
    // of the before/after comparison.
    bool warm = false;  // the shared manager of GetAsync stands
    tv::net::GetAsync(server.Url(QStringLiteral("/p")), Patient(), nullptr,
                      [&](const tv::net::Response&) { warm = true; });
    ASSERT_TRUE(tv::test::WaitFor([&] { return warm; }));
    for (const TestHttpServer::Mode mode :
         {TestHttpServer::Mode::Answer, TestHttpServer::Mode::CloseAtOnce, TestHttpServer::Mode::Silent}) {
        SCOPED_TRACE(int(mode));
        server.SetMode(mode);
        // Only objects in the tree under qApp are visible to this check.
        const QList<QObject*> before = qApp->findChildren<QObject*>();
        const tv::net::Response r =
            tv::net::Get(server.Url(QStringLiteral("/p")), mode == TestHttpServer::Mode::Silent ? Quick() : Patient());
        EXPECT_EQ(r.answered, mode == TestHttpServer::Mode::Answer);
        for (QObject* o : qApp->findChildren<QObject*>())
            EXPECT_TRUE(before.contains(o)) << o->metaObject()->className();
    }
}

TEST(HttpGet, RefusedConnectionIsNoAnswer) {
    QString address;
    {
        // The server is destroyed at the end of the block, so its port no longer listens.
        TestHttpServer server;
        address = server.Url(QStringLiteral("/p"));
    }  // nothing listens on that port any more
    const tv::net::Response r = tv::net::Get(address, Patient());
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(r.failure, Failure::Network);
}

// All these are rejected before any connection is made, as the empty request list shows; the last
// check shows an upper-case scheme still counts as http.
TEST(HttpGet, OnlyHttpAddressesAreFetched) {
    TestHttpServer server;
    server.SetPage("/p", "x");
    const QString port = QString::number(server.Port());
    for (const QString& address :
         {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1:") + port + QStringLiteral("/p"),
          QStringLiteral("127.0.0.1:") + port + QStringLiteral("/p"), QStringLiteral("/emptyFile/p"), QString(),
          QStringLiteral("http://"), QStringLiteral("qrc:/p"), QStringLiteral("data:text/html,hello")}) {
        SCOPED_TRACE(address.toStdString());
        const tv::net::Response r = tv::net::Get(address, Patient());
        EXPECT_FALSE(r.answered);
        EXPECT_EQ(r.failure, Failure::BadAddress);
    }
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(tv::net::Get(QStringLiteral("HTTP://127.0.0.1:") + port + QStringLiteral("/p"), Patient()).answered);
}

TEST(HttpGetAsync, AnswersLaterAndNeverAfterItsContextWentOrItWasCancelled) {
    TestHttpServer server;
    server.SetPage("/p", "<html>async</html>");

    tv::net::Response got;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    tv::net::GetAsync(server.Url(QStringLiteral("/p")), Patient(), context.get(), [&](const tv::net::Response& r) {
        got = r;
        ++calls;
    });
    // The callback is never called from inside GetAsync itself.
    EXPECT_EQ(calls, 0);  // not inside the call
    ASSERT_TRUE(tv::test::WaitFor([&] { return calls > 0; }));
    EXPECT_TRUE(got.answered);
    EXPECT_EQ(got.body, QStringLiteral("<html>async</html>"));

    // Context destroyed, and request cancelled, while the server keeps silent: no callback,
    // not even the time-out's.
    server.SetMode(TestHttpServer::Mode::Silent);
    calls = 0;
    // The context is still alive here and is destroyed only after the request has started.
    tv::net::GetAsync(server.Url(QStringLiteral("/p")), Quick(), context.get(),
                      [&](const tv::net::Response&) { ++calls; });
    tv::net::PendingGet* cancelled = tv::net::GetAsync(server.Url(QStringLiteral("/p")), Quick(), nullptr,
                                                       [&](const tv::net::Response&) { ++calls; });
    context.reset();
    cancelled->Cancel();
    // Started after the other two with the same time-out: once it reports TimedOut, their
    // time-outs would have fired as well, so calls staying 0 shows they were suppressed. The
    // witness is set to 2 for any other failure.
    int witness = 0;
    tv::net::GetAsync(server.Url(QStringLiteral("/p")), Quick(), nullptr,
                      [&](const tv::net::Response& r) { witness = r.failure == Failure::TimedOut ? 1 : 2; });
    ASSERT_TRUE(tv::test::WaitFor([&] { return witness != 0; }));
    // Extra room for any late callback to show up.
    QTest::qWait(50);
    EXPECT_EQ(witness, 1);
    EXPECT_EQ(calls, 0);
}

TEST(HttpCharset, DeclarationsAreFound) {
    EXPECT_EQ(tv::net::CharsetOfContentType("text/html; charset=EUC-KR"), "euc-kr");
    // Names come back in lower case with quotes removed; later parameters are ignored.
    EXPECT_EQ(tv::net::CharsetOfContentType("text/html;charset=\"UTF-8\"; foo=bar"), "utf-8");
    EXPECT_EQ(tv::net::CharsetOfContentType("text/html"), "");
    EXPECT_EQ(tv::net::CharsetOfHtml("<html><head><meta charset=\"euc-kr\" /></head>"), "euc-kr");
    EXPECT_EQ(tv::net::CharsetOfHtml("<META HTTP-EQUIV=Content-Type CONTENT='text/html; charset=ks_c_5601-1987'>"),
              "ks_c_5601-1987");
    // "charset=" counts only inside a meta tag.
    EXPECT_EQ(tv::net::CharsetOfHtml("<p>charset=euc-kr is not in a meta</p>"), "");
    // A declaration beyond the first 4 KiB does not count.
    EXPECT_EQ(tv::net::CharsetOfHtml(QByteArray(5000, ' ') + "<meta charset=euc-kr>"), "");
}
