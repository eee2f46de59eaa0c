#pragma once
// HTTP GET with a time-out, answering the page decoded by its charset, or "no answer".
//
//   tv::net::Response r = tv::net::Get("http://host:8081/emptyFile/page.html");
//   if (r.answered) use(r.body);
//
// Only http and https addresses are fetched; a redirect is followed (at most 5, never from
// https to http). Anything else than a final 2xx answer within the time-out is "no answer":
// a refused or dropped connection, a time-out, an HTTP error status, a body above the size
// limit, an address that is not http/https.
//
// Waiting. Get() is synchronous for its caller: it runs a local event loop until the answer
// or the time-out, and whatever it made (the request, its network manager and connections) is
// gone when it returns. Every other event of the program is handled meanwhile (timers, sockets,
// posted calls, and input to every window that is enabled). A caller on the GUI thread
// therefore keeps its windows disabled for the time of the call (LongWork), as any long
// work does, so that no command and no timer handler of those windows runs inside it; their
// handlers do nothing while their window is disabled. The time-out bounds the wait: a server
// that accepts and never answers holds the caller for timeoutMs at most.
// GetAsync() does not wait at all; its callback runs later from the event loop.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace tv::net {

inline constexpr int kDefaultTimeoutMs = 10000;
inline constexpr qint64 kDefaultMaxBytes = 8 * 1024 * 1024;

struct GetOptions {
    int timeoutMs = kDefaultTimeoutMs;   // the whole request: connect, send, headers and body
    QByteArray userAgent;                // empty: Qt's own
    QByteArray accept;                   // empty: no Accept header
    qint64 maxBytes = kDefaultMaxBytes;  // a longer body is no answer
};

enum class Failure {
    None,        // answered
    BadAddress,  // not an absolute http/https address with a host
    TimedOut,
    Network,     // refused, closed, unreachable, TLS...
    HttpStatus,  // the server answered with a status other than 2xx
    TooLarge,
};

struct Response {
    bool answered = false;
    Failure failure = Failure::BadAddress;
    int status = 0;    // HTTP status when one came
    QByteArray bytes;  // the body as received (empty when not answered)
    QString body;      // decoded (DecodeBody)
    QString charset;   // the charset that decoded it: "utf-8", "cp949" or the page's name
    QString error;     // why there was no answer (for logs), empty when answered
};

// The request of `address`, waited for as told above.
Response Get(const QString& address, const GetOptions& options = {});

// A request under way (GetAsync). Cancel() or deleting it abandons the request: its callback
// never runs. It deletes itself after the callback has run.
class PendingGet : public QObject {
public:
    ~PendingGet() override;
    void Cancel();

private:
    friend PendingGet* GetAsync(const QString&, const GetOptions&, QObject*, std::function<void(const Response&)>);
    friend Response Get(const QString&, const GetOptions&);
    PendingGet(QObject* context, std::function<void(const Response&)> done);
    // Through `manager`, or the shared one when null.
    void Start(const QString& address, const GetOptions& options, QNetworkAccessManager* manager = nullptr);
    void OnReadyRead();
    void OnTimeout();
    void OnFinished();
    void Deliver(const Response& response);

    QPointer<QObject> context_;
    bool hasContext_ = false;
    std::function<void(const Response&)> done_;
    QPointer<QNetworkReply> reply_;
    QTimer* timer_ = nullptr;
    QByteArray data_;
    qint64 maxBytes_ = kDefaultMaxBytes;
    bool timedOut_ = false;
    bool tooLarge_ = false;
    bool delivered_ = false;
    bool deletesItself_ = true;  // false for one its creator owns
};

// Starts the request and returns at once; `done` runs from the event loop with the outcome,
// unless `context` is destroyed first (then the request is abandoned). Never null.
PendingGet* GetAsync(const QString& address, const GetOptions& options, QObject* context,
                     std::function<void(const Response&)> done);

// True for an absolute http:// or https:// address with a host.
bool IsHttpAddress(const QString& address);

// The text of a body: by the charset of the Content-Type header, else that of the page's
// <meta> (charset=... within its first 4 KiB), else UTF-8 when the bytes are valid UTF-8, else
// CP949. A UTF-8 byte-order mark wins over everything and is dropped. Korean names (EUC-KR,
// CP949, KS_C_5601-1987...) decode as CP949; an unknown name is ignored.
// *charsetUsed: "utf-8", "cp949", or the lower-case name that decoded it.
QString DecodeBody(const QByteArray& bytes, const QByteArray& contentType, QString* charsetUsed = nullptr);

// The charset parameter of a Content-Type value, lower case ("" when none).
QByteArray CharsetOfContentType(const QByteArray& contentType);
// The charset a page declares in a <meta> within its first 4 KiB, lower case ("" when none).
QByteArray CharsetOfHtml(const QByteArray& bytes);

}  // namespace tv::net
