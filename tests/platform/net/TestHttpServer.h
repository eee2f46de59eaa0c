/*
 * Accepted sockets feed Read, which collects each socket's bytes in buffers_ until the blank line
 * that ends the headers. It then parses the request line and headers into a Request, appends it to
 * requests_ and, unless the mode is Silent, writes the page found by exact path in pages_ and
 * disconnects. CloseAtOnce is checked when a connection is accepted, Silent when its request is
 * complete. Mode and pages can change between requests, since each step reads their current
 * values.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for tests, serving fixed pages from the test's own thread
// (it answers while the client's local event loop runs). Each connection carries one request
// and is closed after the answer.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace tv::test {

class TestHttpServer {
public:
    enum class Mode {
        Answer,       // answers the pages (404 for an unknown path)
        Silent,       // reads the request and never answers
        CloseAtOnce,  // closes every connection as soon as it is accepted
    };

    struct Page {
        int status = 200;
        QByteArray contentType = "text/html";  // empty: no Content-Type header
        QByteArray body;
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
    };

    TestHttpServer() {
        // Port 0 lets the system pick a free port; a failure shows only through IsListening.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
    }

    bool IsListening() const { return server_.isListening(); }
    quint16 Port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>"
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }
    QString Url(const QString& path) const { return Address() + path; }

    void SetMode(Mode mode) { mode_ = mode; }
    // Replaces any page already set for that exact path, compared byte for byte with the request
    // target, query string included.
    void SetPage(const QByteArray& path, const Page& page) { pages_[path] = page; }
    void SetPage(const QByteArray& path, const QByteArray& body, const QByteArray& contentType = "text/html") {
        pages_[path] = Page{200, contentType, body};
    }
    void RemovePage(const QByteArray& path) { pages_.remove(path); }

    // Requests received so far, oldest first.
    const QList<Request>& Requests() const { return requests_; }
    int RequestCount(const QByteArray& path) const {
        int n = 0;
        for (const Request& r : requests_) n += r.path == path ? 1 : 0;
        return n;
    }
    void ClearRequests() { requests_.clear(); }

    // Stops listening: later connections are refused.
    void Close() { server_.close(); }

private:
    void Accept() {
        // Drains every pending connection, since one newConnection signal can stand for several.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            if (mode_ == Mode::CloseAtOnce) {
                socket->close();
                socket->deleteLater();
                continue;
            }
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Drops a half-read buffer when its socket goes, so a later socket given the same
            // address cannot inherit stale bytes.
            QObject::connect(socket, &QObject::destroyed, &server_, [this, socket] { buffers_.remove(socket); });
        }
    }

    void Read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        // Headers not complete yet: wait for more data. Any request body is never read as part of
        // the request.
        if (end < 0) return;
        // Splitting on '\n' leaves a '\r' at each line end, which the trimmed calls below remove.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // Must follow the split, because buffer refers into this hash entry. Bytes arriving later
        // start a fresh buffer.
        buffers_.remove(socket);
        Request request;
        // "GET /p HTTP/1.1" gives method "GET" and path "/p"; missing parts become empty.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            // Lines with no name before the colon are skipped; a repeated header keeps its last
            // value.
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        // Recorded before the mode check, so Silent mode still counts requests.
        requests_.append(request);
        if (mode_ == Mode::Silent) return;

        const Page page = pages_.value(request.path, Page{404, "text/html", "<html>not found</html>"});
        // For example, a 302 page starts "HTTP/1.1 302 Found".
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(page.status) + ' ' + Reason(page.status) + "\r\n";
        if (!page.contentType.isEmpty()) answer += "Content-Type: " + page.contentType + "\r\n";
        answer += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n";
        answer += "Connection: close\r\n\r\n";
        answer += page.body;
        socket->write(answer);
        // disconnectFromHost closes only after the pending answer has been written.
        socket->disconnectFromHost();
    }

    static QByteArray Reason(int status) {
        switch (status) {
            case 200:
                return "OK";
            case 302:
                return "Found";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                // Other statuses get a placeholder reason phrase.
                return "Status";
        }
    }

    QTcpServer server_;
    Mode mode_ = Mode::Answer;
    QHash<QByteArray, Page> pages_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<Request> requests_;
};

}  // namespace tv::test
