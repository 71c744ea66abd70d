/*
 * Selects all of a text box's text; a null box is ignored.
 */
#include "core/ui/selectalltext.h"

#include <QLineEdit>

namespace kv {

void SelectAllText(QLineEdit *box)
{
    if (!box)
        return;
    box->setSelection(0, int(box->text().size()));
}

} // namespace kv
