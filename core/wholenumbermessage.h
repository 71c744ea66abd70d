#pragma once
#include <QString>

namespace kv {

// What a box whose number is written says when its text is not a whole
// number: the same kind of box as a value that is too high, naming the field
// (its label without the colon). An OK button, no icon.
QString notWholeNumberText(const QString &field);
extern const QString kNotWholeNumberTitle;
void showNotWholeNumber(const QString &field);

} // namespace kv
