#include "colormap/ui/frmmapmain.h"
#include "core/colormapfile.h"
#include "core/numtext.h"
#include "core/ui/backcolor.h"
#include "core/programstate.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "core/ui/module1.h"
#include "core/version.h"
#include "editor/ui/frmkvmain.h"
#include "platform/paths.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

QString editorTitle()
{
    const kv::ProgramVersion v = kv::programVersion();
    return QStringLiteral("MapEditor v%1.%2").arg(v.Major).arg(v.Minor);
}

} // namespace

frmMAPMain::frmMAPMain(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMAPMain"));
    m_flashTimer = new QTimer(this);
    m_flashTimer->setObjectName(QStringLiteral("FlashTimer"));
    connect(m_flashTimer, &QTimer::timeout, this, &frmMAPMain::FlashTick);

    cmdKelvane = new QPushButton(QStringLiteral("Open Kelvane"), this);
    cmdKelvane->setObjectName(QStringLiteral("cmdKelvane"));
    QFont bold = cmdKelvane->font();
    bold.setBold(true);
    cmdKelvane->setFont(bold);
    kv::setBackColor(cmdKelvane, 0xC0E0FF);
    cmdKelvane->setGeometry(kv::TwipsToPixels(240, true), kv::TwipsToPixels(5640, false),
                            kv::TwipsToPixels(1935, true), kv::TwipsToPixels(480, false));
    connect(cmdKelvane, &QPushButton::clicked, this, &frmMAPMain::cmdKelvane_Click);
    resize(kv::TwipsToPixels(6000, true), kv::TwipsToPixels(6360, false));

    Form_Load();
}

void frmMAPMain::cmdKelvane_Click()
{
    // The changed state stays; the map's palette tint shows the edited colours.
    if (FrmKVMain *main = kv::forms().FrmKVMain)
        main->ShowMapEditor();
    hide();
}

void frmMAPMain::Form_Load()
{
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    MAPChanged = 0;
    setWindowTitle(editorTitle());
}

void frmMAPMain::OpenMapFile(const QString &path)
{
    kv::state().ColorMap = kv::readMapFile(kv::resolvePath(path));
    showCaption(path);
}

void frmMAPMain::showCaption(const QString &path)
{
    const QString mark = MAPChanged ? QStringLiteral("*") : QString();
    setWindowTitle(mark + editorTitle() + QLatin1Char('-') + path);
}

void frmMAPMain::closeEvent(QCloseEvent *event)
{
    Module1::QueryExitFromEditor(event);
}

QPushButton *frmMAPMain::flashButton() const
{
    return m_flashIndex >= 0 && m_flashIndex < Command1.size() ? Command1.at(m_flashIndex) : nullptr;
}

void frmMAPMain::StartFlashing(int16_t index, int16_t seconds, int16_t interval)
{
    // A flash still running gives its button its colour back first.
    if (m_flashTimer->isActive()) {
        m_flashTimer->stop();
        if (QPushButton *old = flashButton())
            kv::setBackColor(old, m_flashColor);
    }
    if (seconds == -1)
        seconds = 3;
    // No interval of 0 or below: it would divide by zero or never tick.
    if (interval <= 0)
        interval = 500;
    m_flashTimer->setInterval(interval);
    m_flashLimit = int32_t(kv::roundHalfEven(1000.0 / interval)) * seconds;
    m_flashTicks = 0;
    m_flashIndex = index;
    m_flashInverse = false;
    if (QPushButton *button = flashButton())
        m_flashColor = kv::backColor(button);
    else
        m_flashColor = 0;
    m_flashTimer->start();
}

void frmMAPMain::FlashTick()
{
    QPushButton *button = flashButton();
    if (m_flashTicks > m_flashLimit) {
        m_flashTimer->stop();
        if (button)
            kv::setBackColor(button, m_flashColor);
        m_flashInverse = false;
        return;
    }
    ++m_flashTicks;
    m_flashInverse = !m_flashInverse;
    if (button)
        kv::setBackColor(button, m_flashInverse ? 0xFFFFFF - m_flashColor : m_flashColor);
}

int frmMAPMain::FlashInterval() const
{
    return m_flashTimer->interval();
}

bool frmMAPMain::isFlashing() const
{
    return m_flashTimer->isActive();
}
