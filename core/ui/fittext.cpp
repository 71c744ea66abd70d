/*
 * fitFontToWidth lowers the widget's font in 0.25 pt steps while the text is too wide. It stops
 * once the text fits or the size reaches 6.5 pt; from 8.25 pt that takes at most 7 steps.
 * checkBoxTextSpace gives a check box's width for it.
 */
#include "core/ui/fittext.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

namespace kv {

void fitFontToWidth(QWidget *w, const QString &text, int width)
{
    QFont f = w->font();
    while (QFontMetrics(f).horizontalAdvance(text) > width && f.pointSizeF() > 6.5)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    w->setFont(f);
}

int checkBoxTextSpace(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QStyle *style = box->style();
    // The box's width less its style's indicator width and label spacing, both read with the box's
    // own style options.
    return box->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, &option, box)
        - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
}

} // namespace kv
