#pragma once
#include <QString>

class QWidget;

namespace kv {

// Asks the user for a file-system folder through the program's folder
// dialog. Returns the chosen folder's path without a trailing separator (the
// root stays "/"), cut at a NUL character should one come back; an empty text
// when the user cancels. owner is the window the dialog belongs to.
QString BrowseForFolder(QWidget *owner, const QString &title);

} // namespace kv
