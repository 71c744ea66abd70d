/*
 * Shows tooltips for registered controls in a window of its own rather than Qt's, using the
 * colours, margins, maximum width and delays set on the clsToolTip. Create makes that window, and
 * most other calls have no effect until it has succeeded. AddTool stores a control's text, with
 * the header if one is set, installs the window as the control's event filter and copies the text
 * onto the control. On a tooltip event the window starts its initial timer, then fetches the text
 * through ToolText, sizes and places itself, and the auto-pop timer hides it later. Controls are
 * held by guarded pointers, so a destroyed control reads as having no tool.
 */
#include "core/ui/clstooltip.h"
#include "platform/colors.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {
// Slots of m_delays; callers' values are masked with & 3 into this range.
enum Delay { Automatic = 0, Reshow = 1, AutoPop = 2, Initial = 3 };
}

// The tooltip window of one clsToolTip: it watches the controls that have a
// tool, shows their text after the initial wait and hides it again when the
// mouse leaves, a button is pressed or the tip's time is up.
class clsToolTipWindow : public QLabel {
public:
    clsToolTipWindow(const clsToolTip *tips, QWidget *owner) : QLabel(owner, Qt::ToolTip), m_tips(tips)
    {
        setObjectName(QStringLiteral("clsToolTip"));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAutoFillBackground(true);
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        m_initial = new QTimer(this);
        m_initial->setObjectName(QStringLiteral("InitialTimer"));
        m_initial->setSingleShot(true);
        connect(m_initial, &QTimer::timeout, this, [this] { showTip(); });
        m_autoPop = new QTimer(this);
        m_autoPop->setObjectName(QStringLiteral("AutoPopTimer"));
        m_autoPop->setSingleShot(true);
        connect(m_autoPop, &QTimer::timeout, this, &QWidget::hide);
    }

    // Applies the instance's colours, margins and width to the shown tip.
    void restyle()
    {
        QPalette pal = palette();
        // The back colour goes to the tooltip, window and base roles and the text colour to the
        // matching text roles, covering each role the label may paint with.
        for (auto role : {QPalette::ToolTipBase, QPalette::Window, QPalette::Base})
            pal.setColor(role, kv::colorFromBgr(m_tips->m_back));
        for (auto role : {QPalette::ToolTipText, QPalette::WindowText, QPalette::Text})
            pal.setColor(role, kv::colorFromBgr(m_tips->m_fore));
        setPalette(pal);
        const int32_t *m = m_tips->m_margins;
        setContentsMargins(m[0], m[1], m[2], m[3]);
        if (isVisible())
            fit();
    }

    void textChanged(const QWidget *control)
    {
        // Only the control whose tip is showing matters; for a removed tool ToolText is empty, so
        // setTipText hides the window.
        if (control == m_control && isVisible())
            setTipText();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *control = static_cast<QWidget *>(watched);
        switch (e->type()) {
        case QEvent::ToolTip:
            if (!m_tips->HasToolTip(control))
                break;
            // Moving to another tool hides the old tip first.
            if (isVisible() && control != m_control)
                hide();
            m_control = control;
            m_at = static_cast<QHelpEvent *>(e)->globalPos();
            // While a tip already shows, the next one appears at once; otherwise it waits for the
            // Initial delay, and a negative delay counts as 0.
            m_initial->start(isVisible() ? 0 : std::max(0, m_tips->m_delays[Initial]));
            return true; // the tip is ours; Qt's own must not show as well
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::Hide:
        case QEvent::Destroy:
            if (control == m_control) {
                m_initial->stop();
                hide();
            }
            break;
        default:
            break;
        }
        return QLabel::eventFilter(watched, e);
    }

    void hideEvent(QHideEvent *e) override
    {
        // The auto-pop timer stops on every hide, so a tip closed early by an event is not hidden
        // again by a stale timeout.
        m_autoPop->stop();
        QLabel::hideEvent(e);
    }

private:
    void showTip()
    {
        // The control may have been destroyed or hidden during the initial wait.
        if (!m_control || !m_control->isVisible())
            return;
        restyle();
        if (!setTipText())
            return;
        show();
        // An AutoPop time of 0 or less keeps the tip until an event hides it.
        const int32_t stay = m_tips->m_delays[AutoPop];
        if (stay > 0)
            m_autoPop->start(stay);
    }

    bool setTipText()
    {
        QString text = m_tips->ToolText(m_control);
        // Stored texts keep CR LF, and the label breaks lines at LF.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.isEmpty()) {
            hide();
            return false;
        }
        setText(text);
        fit();
        return true;
    }

    // Sized to the text, wrapped at the maximum width, below the pointer and
    // kept on the screen.
    void fit()
    {
        const QMargins m = contentsMargins();
        const int frame = 2 * frameWidth() + m.left() + m.right();
        // With no maximum width the wrap limit is practically unbounded, so only explicit line
        // breaks wrap.
        const int limit = m_tips->m_maxWidth > 0 ? std::max(1, m_tips->m_maxWidth - frame) : QWIDGETSIZE_MAX / 2;
        const QRect text = fontMetrics().boundingRect(QRect(0, 0, limit, QWIDGETSIZE_MAX / 2),
                                                      Qt::TextWordWrap | Qt::TextExpandTabs, this->text());
        resize(text.width() + frame, text.height() + 2 * frameWidth() + m.top() + m.bottom());
        // Example: a pointer at (100, 200) puts the tip at (102, 216). If that would cross the
        // screen's bottom, the tip moves up so that its bottom edge sits 4 pixels above the
        // pointer.
        QPoint at = m_at + QPoint(2, 16);
        if (const QScreen *screen = QGuiApplication::screenAt(m_at)) {
            const QRect area = screen->availableGeometry();
            // The x is clamped so the right edge stays on screen, but never past the left edge,
            // even for a tip wider than the screen.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
            if (at.y() + height() > area.bottom())
                at.setY(m_at.y() - height() - 4);
        }
        move(at);
    }

    const clsToolTip *m_tips;
    QPointer<QWidget> m_control;
    QPoint m_at;
    QTimer *m_initial;
    QTimer *m_autoPop;
};

clsToolTip::~clsToolTip()
{
    // The texts copied onto controls that still exist are cleared so that Qt shows no leftover
    // tip.
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
        if (it.value())
            it.value()->setToolTip(QString());
    // The window also belongs to its owner widget; if the owner already deleted it, the QPointer
    // is null and deleting null does nothing.
    delete m_tip.data();
}

QWidget *clsToolTip::hwnd() const
{
    return m_tip.data();
}

void clsToolTip::restyle() const
{
    if (m_tip)
        static_cast<clsToolTipWindow *>(m_tip.data())->restyle();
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
        // Parented to owner, the window is destroyed with it; m_tip then reads null and Create
        // returns false.
        m_tip = new clsToolTipWindow(this, owner);
        // Tips show whichever window is active, as the map's position tip
        // must while the palette has the focus.
        owner->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
        m_created = true;
        restyle();
    }
    return m_created && m_tip;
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
    // Kept on the control too: screen readers speak it as the description.
    control->setToolTip(shown);
    if (m_tip)
        static_cast<clsToolTipWindow *>(m_tip.data())->textChanged(control);
}

bool clsToolTip::AddTool(QWidget *control, const QString &text)
{
    if (!m_created || !fIsWindow(control) || HasToolTip(control))
        return false;
    const QString stored = text.isEmpty() ? QString() : withHeader(text);
    // m_longest is the longest stored text plus one, and ToolText cuts texts to one less, so no
    // stored text is shortened.
    m_longest = std::max<int32_t>(m_longest, int32_t(stored.size()) + 1);
    m_controls.insert(control, control);
    m_texts.insert(control, stored);
    control->installEventFilter(m_tip);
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
    control->removeEventFilter(m_tip);
    m_controls.remove(control);
    m_texts.remove(control);
    if (m_tip)
        static_cast<clsToolTipWindow *>(m_tip.data())->textChanged(control);
    return true;
}

int32_t clsToolTip::ToolCount() const
{
    if (!m_created)
        return 0;
    // Entries of destroyed controls stay in the map with null pointers and are not counted.
    return int32_t(std::count_if(m_controls.begin(), m_controls.end(),
                                 [](const QPointer<QWidget> &p) { return !p.isNull(); }));
}

QString clsToolTip::ToolText(const QWidget *control) const
{
    if (!HasToolTip(control))
        return QString();
    QString text = m_texts.value(control).left(std::max(0, m_longest - 1));
    const int nul = text.indexOf(QChar(0));
    // Any text after a NUL character is not returned.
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
    // The header is joined in when a text is stored, so texts already held do not change.
    m_header = text;
    m_headerShow = true;
}

// Colours, delays, margins and width read as 0 and ignore changes until Create has succeeded.
uint32_t clsToolTip::BackColor() const { return m_created ? m_back : 0; }
void clsToolTip::setBackColor(uint32_t colour)
{
    if (m_created) {
        m_back = colour;
        restyle();
    }
}
uint32_t clsToolTip::ForeColor() const { return m_created ? m_fore : 0; }
void clsToolTip::setForeColor(uint32_t colour)
{
    if (m_created) {
        m_fore = colour;
        restyle();
    }
}

int32_t clsToolTip::DelayTime(int which) const { return m_created ? m_delays[which & 3] : 0; }

void clsToolTip::setDelayTime(int which, int32_t milliseconds)
{
    if (!m_created)
        return;
    if ((which & 3) != Automatic) {
        m_delays[which & 3] = milliseconds;
        return;
    }
    // The automatic timing sets the other three from one value; a negative
    // one brings back the defaults.
    const int32_t t = milliseconds < 0 ? 500 : milliseconds;
    m_delays[Automatic] = t;
    m_delays[Initial] = t;
    m_delays[AutoPop] = t * 10;
    m_delays[Reshow] = t / 5;
}

int32_t clsToolTip::Margin(int side) const
{
    return (m_created && side >= 0 && side <= 3) ? m_margins[side] : 0;
}

void clsToolTip::setMargin(int side, int32_t value)
{
    if (m_created && side >= 0 && side <= 3) {
        m_margins[side] = value;
        restyle();
    }
}

int32_t clsToolTip::MaxTipWidth() const
{
    // Only the low 16 bits are returned: the -1 stored for no limit reads as 65535.
    return m_created ? int32_t(uint32_t(m_maxWidth) & 0xFFFF) : 0;
}

void clsToolTip::setMaxTipWidth(int32_t pixels)
{
    if (m_created) {
        // Any width below 1 means no limit and is stored as -1.
        m_maxWidth = pixels < 1 ? -1 : pixels;
        restyle();
    }
}
