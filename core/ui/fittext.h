#pragma once
#include <QString>

class QCheckBox;
class QWidget;

// The windows were drawn for Tahoma, which is seldom installed; its
// stand-ins run wider, so a text that fitted its control may not. These set
// such a text smaller (not below 6.5 pt) rather than cut it off.
namespace kv {

// Sets w's font smaller until text is at most width pixels wide.
void fitFontToWidth(QWidget *w, const QString &text, int width);

// The width a check box leaves its text beside the box it draws.
int checkBoxTextSpace(const QCheckBox *box);

} // namespace kv
