#include "core/ui/backcolor.h"
#include "platform/colors.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace kv {

namespace {

// Styles draw a button's face as a gradient lighter than its colour (Fusion
// shows pure red as 252, 115, 115), so a button that shows a colour would
// show another one. Such a button gets a flat face in exactly its colour,
// a thin border (two pixels while pressed) and its caption on top.
class FlatFace : public QObject {
public:
    explicit FlatFace(QPushButton *button) : QObject(button), m_button(button) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_button || event->type() != QEvent::Paint)
            return false;
        paint();
        return true;
    }

private:
    void paint() const
    {
        QPainter painter(m_button);
        const QColor face = m_button->palette().color(QPalette::Button);
        const bool pressed = m_button->isDown() || m_button->isChecked();
        const int border = pressed ? 2 : 1;
        const QRect all = m_button->rect();
        painter.fillRect(all, QColor(0x40, 0x40, 0x40));
        painter.fillRect(all.adjusted(border, border, -border, -border), face);

        QStyleOptionButton option;
        option.initFrom(m_button);
        option.text = m_button->text();
        option.icon = m_button->icon();
        option.iconSize = m_button->iconSize();
        if (pressed)
            option.state |= QStyle::State_Sunken;
        // The caption stays readable on a dark colour.
        const QColor text = qGray(face.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
        option.palette.setColor(QPalette::Active, QPalette::ButtonText, text);
        option.palette.setColor(QPalette::Inactive, QPalette::ButtonText, text);
        QStyle *style = m_button->style();
        style->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, m_button);
        if (m_button->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(m_button);
            focus.rect = all.adjusted(3, 3, -3, -3);
            focus.backgroundColor = face;
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, m_button);
        }
    }

    QPushButton *m_button;
};

} // namespace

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
    if (auto *button = qobject_cast<QPushButton *>(control);
        button && !button->findChild<FlatFace *>(QString(), Qt::FindDirectChildrenOnly))
        button->installEventFilter(new FlatFace(button));
}

int32_t backColor(const QWidget *control)
{
    return control ? int32_t(bgrFromColor(control->palette().color(QPalette::Button))) : 0;
}

} // namespace kv
