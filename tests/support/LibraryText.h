#pragma once
// Whether a message shown to the user carries an outside library's own text. Every such text
// (SQLite's, libzip's, zlib's, libxlsxwriter's, the system's and Qt's file errors) holds English
// words in lower case ("database is locked", "Not a zip archive", "No such file or directory");
// the program's words hold none, its Latin names being capitalised ("File>>Bid_Data", "*.BID",
// "Error : "). The paths a message names and file extensions (".xlsx") are left out of the look.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tv::test {

// The first English word of `message` outside its paths and extensions, empty when there is none.
inline QString EnglishWordIn(QString message) {
    static const QRegularExpression path(QStringLiteral("[/\\\\][^\\s()]*"));
    static const QRegularExpression word(QStringLiteral("(?<![A-Za-z_.])[a-z]{3,}(?![A-Za-z_])"));
    message.remove(path);
    return word.match(message).captured();
}

// The messages logged while it lives (the library's texts among them), kept instead of printed.
class LogCapture {
public:
    LogCapture() {
        Lines().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { Lines().append(text); });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QString Text() const { return Lines().join(QLatin1Char('\n')); }

private:
    static QStringList& Lines() {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler previous_ = nullptr;
};

}  // namespace tv::test
