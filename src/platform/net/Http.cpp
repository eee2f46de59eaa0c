/*
 * Fetches web pages over HTTP or HTTPS with Qt's network classes and turns their bytes into text.
 * A PendingGet runs one request: Start sends it and arms a timer, OnReadyRead gathers the body up
 * to a byte limit, OnTimeout and the limit abort the reply, and OnFinished sorts the outcome into
 * one Response that Deliver hands over at most once. GetAsync leaves such a request running on the
 * event loop, while Get blocks in a local event loop with its own manager. DecodeBody picks the
 * text encoding from a byte-order mark, then the declared charsets, then strict UTF-8, and falls
 * back to cp949.
 */
#include "platform/net/Http.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include "platform/text/Cp949.h"

namespace tv::net {

namespace {

// kMaxRedirects caps the redirects followed; kMetaScanBytes limits how far into a page
// CharsetOfHtml looks for a meta tag.
constexpr int kMaxRedirects = 5;
constexpr int kMetaScanBytes = 4096;

// One manager for the GUI thread, owned by the application.
QNetworkAccessManager* Manager() {
    // The QPointer reads null once the application destroys the manager, so a later call makes a
    // new one if an application exists again; with no application this returns null.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager && QCoreApplication::instance()) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

QString FailureText(Failure failure) {
    switch (failure) {
        case Failure::None:
            return {};
        case Failure::BadAddress:
            return QStringLiteral("not an http or https address");
        case Failure::TimedOut:
            return QStringLiteral("timed out");
        case Failure::Network:
            return QStringLiteral("network error");
        case Failure::HttpStatus:
            return QStringLiteral("HTTP error status");
        case Failure::TooLarge:
            return QStringLiteral("body too large");
    }
    return {};
}

// The error reads the failure's text alone, or with the detail after a colon, e.g. HttpStatus with
// "404" gives "HTTP error status: 404".
Response NoAnswer(Failure failure, const QString& detail = {}) {
    Response r;
    r.answered = false;
    r.failure = failure;
    r.error = detail.isEmpty() ? FailureText(failure) : FailureText(failure) + QStringLiteral(": ") + detail;
    return r;
}

// Matches whole names exactly and is case-sensitive; callers pass names already lowered by
// CleanCharsetName.
bool IsKoreanCharset(const QByteArray& name) {
    static const char* const names[] = {"euc-kr",         "euckr",     "x-euc-kr",    "cseuckr",       "cp949",
                                        "ms949",          "uhc",       "windows-949", "x-windows-949", "ks_c_5601-1987",
                                        "ks_c_5601-1989", "ks_c_5601", "ksc5601",     "ksc_5601",      "csksc56011987",
                                        "iso-ir-149",     "korean"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

bool DecodeUtf8Strict(const QByteArray& bytes, QString* out) {
    // Any invalid sequence sets hasError, and then *out is left untouched so the caller can try
    // cp949.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return false;
    *out = text;
    return true;
}

// Decodes by a declared name; false for a name this program does not know.
bool DecodeAs(const QByteArray& name, const QByteArray& bytes, QString* out, QString* used) {
    // A declared UTF-8 is decoded leniently, unlike the strict test used when nothing is declared.
    if (name == "utf-8" || name == "utf8" || name == "unicode-1-1-utf-8") {
        *out = QString::fromUtf8(bytes);
        *used = QStringLiteral("utf-8");
        return true;
    }
    if (IsKoreanCharset(name)) {
        *out = tv::text::FromCp949(bytes);
        *used = QStringLiteral("cp949");
        return true;
    }
    QStringDecoder decoder(name.constData());
    // Names the Qt decoder does not know fall back to Latin-1 only for these four; any other
    // unknown name answers false so the next declaration or the fallback is tried.
    if (!decoder.isValid()) {
        if (name == "iso-8859-1" || name == "latin1" || name == "us-ascii" || name == "ascii") {
            *out = QString::fromLatin1(bytes);
            *used = QString::fromLatin1(name);
            return true;
        }
        return false;
    }
    *out = decoder.decode(bytes);
    *used = QString::fromLatin1(name);
    return true;
}

// Strips spaces and quotes in any order and lowers the case, e.g. ` "EUC-KR" ` becomes `euc-kr`.
QByteArray CleanCharsetName(QByteArray name) {
    name = name.trimmed();
    while (!name.isEmpty() && (name.front() == '"' || name.front() == '\'')) name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == '"' || name.back() == '\'')) name.chop(1);
    return name.trimmed().toLower();
}

}  // namespace

bool IsHttpAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

QByteArray CharsetOfContentType(const QByteArray& contentType) {
    // A quoted value is captured with its quotes, which CleanCharsetName then strips: `text/html;
    // charset="UTF-8"` gives `utf-8`.
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*(\"[^\"]*\"|[^\\s;]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? CleanCharsetName(m.captured(1).toLatin1()) : QByteArray();
}

QByteArray CharsetOfHtml(const QByteArray& bytes) {
    // Both <meta charset="x"> and <meta http-equiv="Content-Type" content="text/html; charset=x">.
    static const QRegularExpression re(QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:\\-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Read as Latin-1 so each byte maps to one character and the ASCII tag matches whatever the
    // page's encoding.
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(bytes.left(kMetaScanBytes)));
    return m.hasMatch() ? CleanCharsetName(m.captured(1).toLatin1()) : QByteArray();
}

QString DecodeBody(const QByteArray& bytes, const QByteArray& contentType, QString* charsetUsed) {
    QString text;
    QString used;
    // A UTF-8 byte-order mark wins over any declaration and is dropped from the text.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
        used = QStringLiteral("utf-8");
    } else {
        bool done = false;
        // The header's charset comes before the page's meta tag; an empty or unknown name moves on
        // to the next.
        for (const QByteArray& declared : {CharsetOfContentType(contentType), CharsetOfHtml(bytes)}) {
            if (!declared.isEmpty() && DecodeAs(declared, bytes, &text, &used)) {
                done = true;
                break;
            }
        }
        if (!done) {
            if (DecodeUtf8Strict(bytes, &text)) {
                used = QStringLiteral("utf-8");
            } else {
                text = tv::text::FromCp949(bytes);
                used = QStringLiteral("cp949");
            }
        }
    }
    if (charsetUsed) *charsetUsed = used;
    return text;
}

// ---- requests --------------------------------------------------------------------------------

PendingGet::PendingGet(QObject* context, std::function<void(const Response&)> done)
    : QObject(nullptr), context_(context), hasContext_(context != nullptr), done_(std::move(done)) {
    // When the context is destroyed the request is cancelled, so the callback never runs after its
    // context is gone.
    if (context) connect(context, &QObject::destroyed, this, [this] { Cancel(); });
}

PendingGet::~PendingGet() {
    // Disconnecting before the abort keeps the abort's finished signal from reaching this dying
    // object.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void PendingGet::Cancel() {
    // Because delivered_ is set, a Deliver queued earlier (e.g. the singleShot in Start) does
    // nothing.
    delivered_ = true;  // the callback never runs
    done_ = nullptr;
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    if (timer_) timer_->stop();
    if (deletesItself_) deleteLater();
}

void PendingGet::Start(const QString& address, const GetOptions& options, QNetworkAccessManager* manager) {
    maxBytes_ = options.maxBytes;
    if (!manager) manager = Manager();
    // A bad address or no manager is reported through a zero-delay timer, so the callback runs
    // from the event loop after Start returns, as for a real reply.
    if (!IsHttpAddress(address) || !manager) {
        const Response r = NoAnswer(manager ? Failure::BadAddress : Failure::Network,
                                    manager ? address : QStringLiteral("no application"));
        QTimer::singleShot(0, this, [this, r] { Deliver(r); });
        return;
    }
    QNetworkRequest request{QUrl(address, QUrl::StrictMode)};
    // Redirects that lower security (https to http) are not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!options.userAgent.isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, options.userAgent);
    if (!options.accept.isEmpty()) request.setRawHeader("Accept", options.accept);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &PendingGet::OnTimeout);
    // A timeout of zero or less becomes 1 ms.
    timer_->start(qMax(1, options.timeoutMs));

    reply_ = manager->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &PendingGet::OnReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &PendingGet::OnFinished);
}

void PendingGet::OnReadyRead() {
    // After the limit is crossed, later chunks are ignored.
    if (!reply_ || tooLarge_) return;
    data_ += reply_->readAll();
    // With maxBytes_ 1000, chunks of 600 and 500 reach 1100, so the body is dropped and the reply
    // aborted.
    if (data_.size() > maxBytes_) {
        tooLarge_ = true;
        data_.clear();
        reply_->abort();  // finishes the reply
    }
}

void PendingGet::OnTimeout() {
    if (!reply_) return;
    timedOut_ = true;
    reply_->abort();  // finishes the reply
}

void PendingGet::OnFinished() {
    QNetworkReply* reply = reply_;
    if (!reply) return;
    // Clearing reply_ first makes OnTimeout, OnReadyRead and a repeated finished signal return at
    // once.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    if (timer_) timer_->stop();
    // Picks up bytes that arrived without a readyRead being handled.
    if (!tooLarge_ && reply->isOpen()) data_ += reply->readAll();

    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.isValid() ? statusValue.toInt() : 0;
    Response r;
    // Checks run in this order, so a timeout is reported even with a status, and a status of 300
    // or more outranks the reply's network error. A missing status (0) without an error, or a
    // final address after redirects that is not http(s), counts as no HTTP answer.
    if (timedOut_) {
        r = NoAnswer(Failure::TimedOut);
    } else if (tooLarge_ || data_.size() > maxBytes_) {
        r = NoAnswer(Failure::TooLarge);
    } else if (status >= 300) {
        r = NoAnswer(Failure::HttpStatus, QString::number(status));
    } else if (reply->error() != QNetworkReply::NoError) {
        r = NoAnswer(Failure::Network, reply->errorString());
    } else if (status < 200 || !IsHttpAddress(reply->url().toString())) {
        r = NoAnswer(Failure::Network, QStringLiteral("no HTTP answer"));
    } else {
        r.answered = true;
        r.failure = Failure::None;
        r.bytes = data_;
        r.body = DecodeBody(data_, reply->rawHeader("Content-Type"), &r.charset);
    }
    r.status = status;
    data_.clear();
    Deliver(r);
}

void PendingGet::Deliver(const Response& response) {
    // Delivery happens at most once, whatever mix of timeout, finish and cancel occurs.
    if (delivered_) return;
    delivered_ = true;
    auto done = std::move(done_);
    done_ = nullptr;
    // With a context given at construction, the callback runs only while context_ still reads
    // non-null.
    const bool contextAlive = !hasContext_ || context_;
    // deleteLater only queues the deletion, so the object outlives the callback call below.
    if (deletesItself_) deleteLater();
    if (done && contextAlive) done(response);
}

PendingGet* GetAsync(const QString& address, const GetOptions& options, QObject* context,
                     std::function<void(const Response&)> done) {
    // The returned object can be cancelled until it delivers; after that it deletes itself unless
    // deletesItself_ was cleared.
    auto* pending = new PendingGet(context, std::move(done));
    pending->Start(address, options);
    return pending;
}

Response Get(const QString& address, const GetOptions& options) {
    if (!IsHttpAddress(address)) return NoAnswer(Failure::BadAddress, address);
    if (!QCoreApplication::instance()) return NoAnswer(Failure::Network, QStringLiteral("no application"));
    Response result;
    bool finished = false;
    QEventLoop loop;
    // A manager of its own, so that the reply and the connections go with it, not later from an
    // event loop that may never run again.
    QNetworkAccessManager manager;
    // The callback writes to locals of this frame; Deliver is reached only while exec below runs,
    // because the failure path in Start is queued.
    PendingGet pending(nullptr, [&](const Response& r) {
        result = r;
        finished = true;
        loop.quit();
    });
    // The PendingGet lives on the stack here, so it must not delete itself.
    pending.deletesItself_ = false;
    pending.Start(address, options, &manager);
    // exec returns when the callback quits the loop; finished already being true skips the wait.
    if (!finished) loop.exec();
    return result;
}

}  // namespace tv::net
