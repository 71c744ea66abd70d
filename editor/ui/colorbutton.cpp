/*
 * Makes the colour buttons and runs the colour dialog for them; a button's back colour both seeds
 * the dialog and receives the choice.
 */
#include "editor/ui/colorbutton.h"

#include "core/ui/backcolor.h"
#include "platform/dialogs.h"

#include <QPushButton>

namespace kv {

QPushButton *colorButton(QWidget *parent, const char *name, const QString &spoken)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(spoken);
    // Focus alone does not make it the Enter button of a dialog.
    b->setAutoDefault(false);
    return b;
}

bool chooseButtonColor(QPushButton *button)
{
    const std::optional<uint32_t> chosen = dialogs().chooseColor(uint32_t(backColor(button)));
    if (!chosen)
        return false;
    setBackColor(button, int32_t(*chosen));
    return true;
}

} // namespace kv
