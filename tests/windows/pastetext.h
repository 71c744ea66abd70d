#pragma once
// Puts text into a box the way a user's paste does: through the clipboard,
// over the box's whole text, past the key filters that drop typed letters.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace kv::test {

inline void pasteInto(QLineEdit *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    box->selectAll();
    if (text.isEmpty())
        box->del(); // an empty clipboard pastes nothing: the user deletes instead
    else
        box->paste();
}

} // namespace kv::test
