#pragma once
#include <QIcon>
#include <QString>

class QWidget;

namespace kv {

// The program's icon group of that name (found without regard to case) at
// the style's large and small icon sizes; a null icon for an unknown name.
// The program has one group, "DEF".
QIcon programIcon(const QString &resourceName);

// Gives the window the large and small pictures of the named icon group.
// With alsoTopOwner, the window's last owner (the window itself when it has
// none) gets them first, and so does the application, which owns every
// top-level window of the program. An unknown name changes nothing.
void SetIcon(QWidget *window, const QString &resourceName, bool alsoTopOwner);

} // namespace kv
