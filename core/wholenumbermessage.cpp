/*
 * Builds and shows the error box for a value that is not a whole number, quoting the field's name
 * in the text.
 */
#include "core/wholenumbermessage.h"

#include "platform/dialogs.h"

namespace kv {

const QString kNotWholeNumberTitle = QStringLiteral("Error!");

QString notWholeNumberText(const QString &field)
{
    return QStringLiteral("The value of \"%1\" is not a whole number. Please correct it").arg(field);
}

void showNotWholeNumber(const QString &field)
{
    dialogs().messageBox(notWholeNumberText(field), MsgButtons::OK, MsgIcon::None, kNotWholeNumberTitle);
}

} // namespace kv
