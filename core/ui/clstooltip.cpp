#include "core/ui/clstooltip.h"

#include <QLabel>
#include <algorithm>

clsToolTip::~clsToolTip()
{
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
        if (it.value())
            it.value()->setToolTip(QString());
}

bool clsToolTip::fIsWindow(const QObject *object)
{
    // Labels are drawn by their container and have no window of their own,
    // so they cannot carry a tool.
    const auto *w = qobject_cast<const QWidget *>(object);
    return w && !qobject_cast<const QLabel *>(w);
}

bool clsToolTip::Create(QWidget *owner)
{
    if (!m_created && owner) {
        m_owner = owner;
        m_created = true;
    }
    return m_created;
}

QString clsToolTip::withHeader(const QString &text) const
{
    if (m_headerShow && !m_header.isEmpty())
        return m_header + QStringLiteral("\r\n") + text;
    return text;
}

void clsToolTip::applyTo(QWidget *control, const QString &text) const
{
    // Qt shows rich text for tags; the tips here are plain, and CR LF breaks the line.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    control->setToolTip(shown);
    control->setToolTipDuration(m_delays[2] > 0 ? m_delays[2] : -1);
}

bool clsToolTip::AddTool(QWidget *control, const QString &text)
{
    if (!m_created || !fIsWindow(control) || HasToolTip(control))
        return false;
    const QString stored = text.isEmpty() ? QString() : withHeader(text);
    m_longest = std::max<int32_t>(m_longest, int32_t(stored.size()) + 1);
    m_controls.insert(control, control);
    m_texts.insert(control, stored);
    applyTo(control, stored);
    return true;
}

bool clsToolTip::HasToolTip(const QWidget *control) const
{
    if (!m_created || !control)
        return false;
    auto it = m_controls.constFind(control);
    return it != m_controls.constEnd() && it.value();
}

bool clsToolTip::RemoveTool(QWidget *control)
{
    if (!HasToolTip(control))
        return false;
    control->setToolTip(QString());
    m_controls.remove(control);
    m_texts.remove(control);
    return true;
}

int32_t clsToolTip::ToolCount() const
{
    if (!m_created)
        return 0;
    return int32_t(std::count_if(m_controls.begin(), m_controls.end(),
                                 [](const QPointer<QWidget> &p) { return !p.isNull(); }));
}

QString clsToolTip::ToolText(const QWidget *control) const
{
    if (!HasToolTip(control))
        return QString();
    QString text = m_texts.value(control).left(std::max(0, m_longest - 1));
    const int nul = text.indexOf(QChar(0));
    return nul >= 0 ? text.left(nul) : text;
}

void clsToolTip::setToolText(QWidget *control, const QString &text)
{
    if (!m_created)
        return;
    if (text.isEmpty()) {
        RemoveTool(control);
        return;
    }
    if (!HasToolTip(control))
        return;
    const QString stored = withHeader(text);
    m_longest = std::max<int32_t>(m_longest, int32_t(stored.size()) + 1);
    m_texts.insert(control, stored);
    applyTo(control, stored);
}

void clsToolTip::setToolTipHeader(const QString &text)
{
    m_header = text;
    m_headerShow = true;
}

uint32_t clsToolTip::BackColor() const { return m_created ? m_back : 0; }
void clsToolTip::setBackColor(uint32_t colour) { if (m_created) m_back = colour; }
uint32_t clsToolTip::ForeColor() const { return m_created ? m_fore : 0; }
void clsToolTip::setForeColor(uint32_t colour) { if (m_created) m_fore = colour; }

int32_t clsToolTip::DelayTime(int which) const { return m_created ? m_delays[which & 3] : 0; }

void clsToolTip::setDelayTime(int which, int32_t milliseconds)
{
    if (!m_created)
        return;
    m_delays[which & 3] = milliseconds;
    if ((which & 3) == 2)
        for (auto &c : m_controls)
            if (c)
                c->setToolTipDuration(milliseconds > 0 ? milliseconds : -1);
}

int32_t clsToolTip::Margin(int side) const
{
    return (m_created && side >= 0 && side <= 3) ? m_margins[side] : 0;
}

void clsToolTip::setMargin(int side, int32_t value)
{
    if (m_created && side >= 0 && side <= 3)
        m_margins[side] = value;
}

int32_t clsToolTip::MaxTipWidth() const
{
    return m_created ? int32_t(uint32_t(m_maxWidth) & 0xFFFF) : 0;
}

void clsToolTip::setMaxTipWidth(int32_t pixels)
{
    if (m_created)
        m_maxWidth = pixels < 1 ? -1 : pixels;
}
