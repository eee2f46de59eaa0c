#pragma once
#include <QString>

class QWidget;

namespace tv::shell {

// True for an absolute http:// or https:// address with a host.
bool IsWebAddress(const QString& address);

// Opens an http/https address with the desktop's handler. Any other scheme (file:, javascript:,
// a bare path...) is refused: false, nothing started.
bool OpenWebAddress(const QString& address);

// Opens an existing local file with the desktop's handler for its type. False when the file
// does not exist or no handler could be started.
bool OpenLocalFile(const QString& path);

// Brings a top-level window forward: restored when minimised (a maximised window stays
// maximised), shown, raised and activated. The window system may refuse the focus.
void RestoreAndRaise(QWidget* window);

}  // namespace tv::shell
