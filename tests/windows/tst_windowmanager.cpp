// The program's windows under a real window manager: an X server (Xvfb) and
// openbox started by the test on a free display. Where windows go, and what
// a click on the splash does, depends on the window manager: the offscreen
// platform places every window exactly where it is asked to.
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmmain.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "tests/fixtures/sampletheater.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/programfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <functional>

using kv::test::ProgramRun;
using kv::test::writeFile;

namespace {

// An X server of our own with openbox managing it; stopped when it goes.
class XSession {
public:
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            m_why = QStringLiteral("Xvfb or openbox is not installed");
            return false;
        }
        for (int n = 90; n < 190 && display.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            m_server.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                  QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted(5000))
                continue;
            // Up when its socket is there; another server may have taken
            // the number in the meantime, and then this one ends.
            if (waitFor([&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); }, 10000)
                && m_server.state() == QProcess::Running)
                display = QStringLiteral(":%1").arg(n);
            else
                stopProcess(m_server);
        }
        if (display.isEmpty()) {
            m_why = QStringLiteral("no X server could be started");
            return false;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        m_wm.setProcessEnvironment(env);
        m_wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // openbox runs its start-up command once it manages the screen.
        const QString ready = m_files.filePath(QStringLiteral("wm-ready"));
        m_wm.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                             QStringLiteral("touch ") + ready});
        if (!m_wm.waitForStarted(5000) || !waitFor([&] { return QFile::exists(ready); }, 15000)) {
            m_why = QStringLiteral("openbox did not start");
            return false;
        }
        return true;
    }

    ~XSession()
    {
        stopProcess(m_wm);
        stopProcess(m_server);
    }

    static bool waitFor(const std::function<bool()> &ready, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!ready()) {
            if (clock.elapsed() > ms)
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    QString why() const { return m_why; }
    QString display;

private:
    static void stopProcess(QProcess &p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

    QTemporaryDir m_files;
    QProcess m_server;
    QProcess m_wm;
    QString m_why;
};

XSession *g_session = nullptr;

QStringList xdotool(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), g_session->display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The window manager has framed the window: its frame and its client area differ.
bool framed(const QWidget *w)
{
    return w->isVisible() && w->geometry().top() > w->frameGeometry().top();
}

struct Layout {
    QPoint control, map, palette, preview;
    bool operator==(const Layout &o) const
    {
        return control == o.control && map == o.map && palette == o.palette && preview == o.preview;
    }
};

char *toString(const Layout &l)
{
    const auto p = [](QPoint q) { return QStringLiteral("(%1,%2)").arg(q.x()).arg(q.y()); };
    return qstrdup(qPrintable(QStringLiteral("control %1 map %2 palette %3 preview %4")
                                  .arg(p(l.control), p(l.map), p(l.palette), p(l.preview))));
}

} // namespace

class TstWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowsKeepTheirPlacesOverThreeStarts();
    void aWindowShownLaterHasItsFrameWhereItsSettingPutsIt_data();
    void aWindowShownLaterHasItsFrameWhereItsSettingPutsIt();
    void clickingTheSplashWhileItAppearsStartsTheProgram_data();
    void clickingTheSplashWhileItAppearsStartsTheProgram();

private:
    // One program start in this process, through the splash, the settings
    // load and the theater load; returns where the framed windows are.
    Layout startAndOpenTheTheater();
};

void TstWindowManager::initTestCase()
{
    QWidget probe;
    probe.resize(100, 50);
    probe.show();
    QTRY_VERIFY2_WITH_TIMEOUT(framed(&probe), "openbox does not manage the windows", 15000);
}

Layout TstWindowManager::startAndOpenTheTheater()
{
    kv::test::DialogScript script;
    Module1::Main();
    FrmMain *splash = kv::forms().FrmMain;
    if (!splash || !QTest::qWaitForWindowExposed(splash))
        return {};
    QTest::mouseClick(splash->Picture1, Qt::LeftButton);
    FrmStartUp *startUp = kv::forms().FrmStartUp;
    if (!startUp || !QTest::qWaitForWindowExposed(startUp))
        return {};
    QTest::mouseClick(startUp->CmdShowTheater, Qt::LeftButton);
    const kv::Forms &f = kv::forms();
    QWidget *windows[] = {f.FrmKVMain, f.FrmKVMap, f.FrmKVTilePal, f.FrmKVTheaterPreview};
    const auto allFramed = [&] {
        for (QWidget *w : windows)
            if (!w || !framed(w))
                return false;
        return true;
    };
    if (!QTest::qWaitFor(allFramed, 15000))
        return {};
    // Let the window manager settle its placement before we read it.
    QTest::qWait(200);
    return {f.FrmKVMain->pos(), f.FrmKVMap->pos(), f.FrmKVTilePal->pos(), f.FrmKVTheaterPreview->pos()};
}

void TstWindowManager::windowsKeepTheirPlacesOverThreeStarts()
{
    ProgramRun run;
    const kv::fixtures::Theater theater =
        kv::fixtures::buildTheater(run.scratch("theater"), kv::fixtures::sampleTheaterPlan());
    // The settings of a first start, as the run script writes them.
    writeFile(run.programFile("KV.ini"), kv::fixtures::firstStartSettings(theater)
                                             + "Auto_Check_for_Updates=0\r\n");

    Layout previous;
    for (int start = 1; start <= 3; ++start) {
        const Layout now = startAndOpenTheTheater();
        const kv::Forms &f = kv::forms();
        QVERIFY2(f.FrmKVMain && framed(f.FrmKVMain), qPrintable(QStringLiteral("start %1").arg(start)));
        if (start == 1) {
            // Frames where the settings put them: the control window in the
            // corner, the map beside it, not over its right-hand column.
            const kv::SettingsRecord &set = kv::state().Settings;
            const auto at = [](const kv::WindowPos &p) {
                return QPoint(kv::twipsToPixelsRounded(p.L, true), kv::twipsToPixelsRounded(p.T, false));
            };
            QCOMPARE(now, (Layout{at(set.MainControl_Win_Pos), at(set.Main_Win_Pos), at(set.Pal_Win_Pos),
                                  at(set.ThPrev_Win_Pos)}));
            QVERIFY(!f.FrmKVMain->frameGeometry().intersects(f.FrmKVMap->frameGeometry()));
        } else {
            QCOMPARE(now, previous);
        }
        previous = now;

        // The user closes the control window: the positions are saved.
        f.FrmKVMain->close();
        QCOMPARE(run.exits.size(), start);
        kv::test::flushDeletes();
        kv::resetState();
        kv::state().AppPath = run.programFolder();
    }
}

void TstWindowManager::aWindowShownLaterHasItsFrameWhereItsSettingPutsIt_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("features") << QStringLiteral("features");
    QTest::newRow("search results") << QStringLiteral("results");
}

// Windows that stay hidden at start are placed with the others but shown
// only when the user ticks them: their title bar must not end up above the
// screen's edge (the first show used to size the window and turn the frame's
// point into the client area's).
void TstWindowManager::aWindowShownLaterHasItsFrameWhereItsSettingPutsIt()
{
    QFETCH(QString, window);
    ProgramRun run;
    const kv::fixtures::Theater theater =
        kv::fixtures::buildTheater(run.scratch("theater"), kv::fixtures::sampleTheaterPlan());
    writeFile(run.programFile("KV.ini"), kv::fixtures::firstStartSettings(theater)
                                             + "Auto_Check_for_Updates=0\r\n");
    startAndOpenTheTheater();
    const kv::Forms &f = kv::forms();
    QVERIFY(f.FrmKVMain && framed(f.FrmKVMain));
    const kv::SettingsRecord &set = kv::state().Settings;
    const bool features = window == QLatin1String("features");
    QCheckBox *box = features ? f.FrmKVMain->chkShowFeatures : f.FrmKVMain->chkShowResults;
    QWidget *shown = features ? static_cast<QWidget *>(f.FrmKVFeatures) : f.frmKVSearchResults;
    const kv::WindowPos stored = features ? set.Feat_Win_Pos : set.SearchRes_Win_Pos;
    QVERIFY(shown && !shown->isVisible());
    box->click();
    QTRY_VERIFY_WITH_TIMEOUT(framed(shown), 15000);
    QTest::qWait(200);
    QCOMPARE(shown->pos(), QPoint(kv::twipsToPixelsRounded(stored.L, true), kv::twipsToPixelsRounded(stored.T, false)));
    QVERIFY(shown->geometry().top() > 0);

    f.FrmKVMain->close();
    kv::test::flushDeletes();
    kv::resetState();
}

void TstWindowManager::clickingTheSplashWhileItAppearsStartsTheProgram_data()
{
    QTest::addColumn<int>("delayMs");
    for (int ms : {0, 10, 30, 60, 100, 200, 400})
        QTest::addRow("%d ms", ms) << ms;
}

void TstWindowManager::clickingTheSplashWhileItAppearsStartsTheProgram()
{
    QFETCH(int, delayMs);
    QTemporaryDir folder;
    // No theater and the update question still to ask: the start-up window
    // opens with a message box over it.
    writeFile(folder.filePath("KV.ini"), "[LAST_SETT]\r\nOption_Theater_List_Index=0\r\n");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), g_session->display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KV_APP_PATH"), folder.path());
    env.insert(QStringLiteral("TMPDIR"), folder.path());
    env.insert(QStringLiteral("HOME"), folder.path());
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(KV_PROGRAM), {});
    QVERIFY(program.waitForStarted(10000));
    const QString pid = QString::number(program.processId());

    QStringList splash;
    QVERIFY(QTest::qWaitFor(
        [&] {
            splash = xdotool({"search", "--onlyvisible", "--pid", pid, "--name", "^Kelvane$"});
            return !splash.isEmpty() || program.state() != QProcess::Running;
        },
        30000));
    QVERIFY2(!splash.isEmpty(), program.readAll().constData());
    QThread::msleep(delayMs);
    xdotool({"mousemove", "--window", splash.first(), "200", "120", "click", "1"});

    // The start-up window, or the question over it, appears and the program lives.
    const auto startedUp = [&] {
        return !xdotool({"search", "--onlyvisible", "--pid", pid, "--name", "^(Kelvane v|Confirm)"}).isEmpty();
    };
    const bool up = QTest::qWaitFor([&] { return startedUp() || program.state() != QProcess::Running; }, 60000);
    QTest::qWait(300);
    const bool alive = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    QVERIFY2(up && alive, program.readAll().constData());
}

int main(int argc, char **argv)
{
    XSession session;
    if (!session.start()) {
        std::printf("SKIP: %s\n", qPrintable(session.why()));
        return 0;
    }
    g_session = &session;
    qputenv("DISPLAY", session.display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TstWindowManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanager.moc"
