#pragma once
#include <QString>

class QPushButton;
class QWidget;

namespace kv {

// A caption-less button that shows a colour by its back colour; spoken is
// the name a screen reader gives it.
QPushButton *colorButton(QWidget *parent, const char *name, const QString &spoken);

// The colour dialog, starting at the button's colour: the chosen colour
// becomes the button's; a cancel leaves it. True when a colour was chosen.
bool chooseButtonColor(QPushButton *button);

} // namespace kv
