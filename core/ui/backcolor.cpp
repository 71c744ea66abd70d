#include "core/ui/backcolor.h"
#include "platform/colors.h"

#include <QPalette>
#include <QWidget>

namespace kv {

void setBackColor(QWidget *control, int32_t bgr)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    const QColor colour = colorFromBgr(uint32_t(bgr));
    palette.setColor(QPalette::Button, colour);
    palette.setColor(QPalette::Window, colour);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

int32_t backColor(const QWidget *control)
{
    return control ? int32_t(bgrFromColor(control->palette().color(QPalette::Button))) : 0;
}

} // namespace kv
