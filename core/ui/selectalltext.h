#pragma once

class QLineEdit;

namespace kv {

// Selects the whole text of a text box (selection from 0 over the text's
// length), as the program's text boxes do when they get the focus.
void SelectAllText(QLineEdit *box);

} // namespace kv
