/*
 * Thin wrappers over QDesktopServices that check an address or file before handing it to the
 * desktop, plus bringing a window forward.
 */
#include "platform/shell/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace tv::shell {

bool IsWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // StrictMode rejects malformed input instead of repairing it; a host-less address such as
    // http:/x fails here.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

bool OpenWebAddress(const QString& address) {
    if (!IsWebAddress(address)) return false;
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

bool OpenLocalFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void RestoreAndRaise(QWidget* window) {
    if (!window) return;
    // Only the minimised flag is cleared, so a maximised state survives.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace tv::shell
