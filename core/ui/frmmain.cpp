/*
 * The splash window. Its picture is drawn in code, a 100 ms timer counts the time it is shown, and
 * it closes after 5000 ms or when the picture is clicked. The close handler unloads only once: it
 * stops the timer, clears its Forms slot and retires the window. Unless the program is exiting, it
 * then records the application path, loads the settings and shows the start-up window, creating it
 * if needed.
 */
#include "core/ui/frmmain.h"
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "core/version.h"
#include "platform/paths.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// 50 ticks of 100 ms make up the 5000 ms the splash is shown.
constexpr int kTickMs = 100;
constexpr int kShowMs = 5000;

QPixmap splashPicture()
{
    // Not cleared first, because the sky gradient then fills every pixel.
    QPixmap pixmap(420, 240);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(40, 80, 150));
    sky.setColorAt(1, QColor(150, 200, 235));
    p.fillRect(pixmap.rect(), sky);
    QPainterPath hills;
    hills.moveTo(0, 200);
    hills.cubicTo(90, 120, 160, 190, 240, 150);
    hills.cubicTo(310, 115, 370, 170, 420, 140);
    hills.lineTo(420, 240);
    hills.lineTo(0, 240);
    hills.closeSubpath();
    p.fillPath(hills, QColor(70, 120, 60));
    QFont font = p.font();
    font.setPointSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 30, 420, 70), Qt::AlignCenter, QStringLiteral("Kelvane"));
    font.setPointSize(11);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(0, 95, 420, 30), Qt::AlignCenter, QStringLiteral("v") + kv::versionText());
    return pixmap;
}

} // namespace

FrmMain::FrmMain(QWidget *parent) : QWidget(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Kelvane"));
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(splashPicture());
    Picture1->setAccessibleName(QStringLiteral("Kelvane, click to continue"));
    // A QLabel has no click signal, so eventFilter turns a mouse release on the picture into
    // Picture1_Click.
    Picture1->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Picture1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, &FrmMain::Timer1_Timer);
    Timer1->start();
}

bool FrmMain::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

bool FrmMain::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Picture1 && e->type() == QEvent::MouseButtonRelease) {
        Picture1_Click();
        // The release is consumed, so the label does not also handle it.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void FrmMain::Form_Activate()
{
    // Paints the splash at once.
    QCoreApplication::processEvents();
}

void FrmMain::Timer1_Timer()
{
    // Counts ticks rather than clock time, so a stalled event loop makes the splash stay up
    // longer.
    m_elapsed += kTickMs;
    if (m_elapsed >= kShowMs)
        close();
}

void FrmMain::Picture1_Click()
{
    close();
}

void FrmMain::closeEvent(QCloseEvent *e)
{
    // Every close is accepted. m_unloaded makes a second close do nothing more.
    e->accept();
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1->stop();
    Form_QueryUnload();
}

void FrmMain::Form_QueryUnload()
{
    kv::Forms &f = kv::forms();
    // Cleared so that closeEveryWindow and destroyForms no longer reach the splash through Forms.
    // It is deleted through the retired list instead.
    if (f.FrmMain == this)
        f.FrmMain = nullptr;
    kv::retireWindow(this);
    // At the exit the other windows are already gone.
    if (kv::state().Exiting)
        return;

    kv::state().AppPath = kv::AppPath();
    Module1::LoadSettings();
    // Reuses a start-up window that already exists rather than making a second one.
    if (!f.FrmStartUp)
        f.FrmStartUp = new FrmStartUp;
    f.FrmStartUp->show();
}
