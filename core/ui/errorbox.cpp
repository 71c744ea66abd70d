/*
 * Both messages go through the platform message box. The file error only adds its fixed number
 * line before the text.
 */
#include "core/ui/errorbox.h"
#include "platform/dialogs.h"

namespace kv {

void showErrorBox(const QString &text)
{
    dialogs().messageBox(text, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Error..."));
}

void showFileAccessError(const QString &what)
{
    showErrorBox(QStringLiteral("ERROR number 75\r\n") + what);
}

} // namespace kv
