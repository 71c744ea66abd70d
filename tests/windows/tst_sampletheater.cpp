// The sample theater of a first start loads through the program's own start:
// splash, start-up window with the paths of its settings file, load button.
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmmain.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvmain.h"
#include "library/gridmath.h"
#include "mapview/ui/frmkvmap.h"
#include "tests/fixtures/sampletheater.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/programfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using kv::test::ProgramRun;

// Both slots build the sample theater and run the program's start from the splash screen, each
// with its own settings file.
class TstSampleTheater : public QObject {
    Q_OBJECT
private slots:
    void theSampleTheaterLoadsFromAFirstStart();
    void theFirstViewShowsLandAndSea();
};

void TstSampleTheater::theSampleTheaterLoadsFromAFirstStart()
{
    // run gives a scratch folder, the path of KV.ini beside the program, and the exit codes the
    // run ends with.
    ProgramRun run;
    const kv::fixtures::Theater t = kv::fixtures::buildTheater(run.scratch("SampleTheater"),
                                                               kv::fixtures::sampleTheaterPlan());
    // The settings section names the built theater's files, so the start-up window can show its L2
    // path.
    kv::test::writeFile(run.programFile("KV.ini"), kv::fixtures::settingsFilesSection(t));
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::No); // no automatic update check

    Module1::Main();
    // Clicking Picture1 on the splash form opens the start-up window.
    QTest::mouseClick(kv::forms().FrmMain->findChild<QLabel *>("Picture1"), Qt::LeftButton);
    FrmStartUp *w = kv::forms().FrmStartUp;
    QVERIFY(w);
    QCOMPARE(w->Text1->text(), t.L2Path);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);

    QVERIFY(script.verify());
    // Once the theater loads, the start-up window is gone and the state holds the built theater's
    // width and posts.
    QVERIFY(!kv::forms().FrmStartUp);
    QCOMPARE(kv::state().MapWidth, t.MapWidth);
    QVERIFY(kv::state().LxArr == t.Posts);
    QVERIFY(kv::forms().FrmKVMain->isVisible());

    kv::forms().FrmKVMain->close();
    // Closing the editor ends the program exactly once, with code 0.
    QCOMPARE(run.exits, QList<int>{0});
    // The settings file still names the sample theater after the run.
    QCOMPARE(kv::test::readAll(run.programFile("KV.ini")).contains("SampleTheater"), true);
}

// A new user's first view holds the coast, not a field of open sea.
void TstSampleTheater::theFirstViewShowsLandAndSea()
{
    ProgramRun run;
    const kv::fixtures::Theater t = kv::fixtures::buildTheater(run.scratch("SampleTheater"),
                                                               kv::fixtures::sampleTheaterPlan());
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::No);
    kv::test::writeFile(run.programFile("KV.ini"), kv::fixtures::firstStartSettings(t));
    Module1::Main();
    QTest::mouseClick(kv::forms().FrmMain->findChild<QLabel *>("Picture1"), Qt::LeftButton);
    QVERIFY(kv::forms().FrmStartUp);
    QTest::mouseClick(kv::forms().FrmStartUp->CmdShowTheater, Qt::LeftButton);
    QVERIFY(script.verify());
    QVERIFY(kv::forms().FrmKVMap->isVisible());

    const kv::ProgramState &s = kv::state();
    // n is the side of the view in posts, Zoom times TilesPerSide.
    const int n = kv::forms().FrmKVMap->Zoom * kv::forms().FrmKVMap->TilesPerSide;
    int water = 0, land = 0;
    // Posts run from origin + 1, clipped at MapWidth: with origin 10 and n 32, rows 11 to 42 are
    // counted.
    for (int y = s.ViewOriginY + 1; y <= std::min(s.ViewOriginY + n, s.MapWidth); ++y)
        for (int x = s.ViewOriginX + 1; x <= std::min(s.ViewOriginX + n, s.MapWidth); ++x) {
            // The serial minus one indexes LxArr; a SetType of 1 counts as water and any other as
            // land.
            const kv::LxPost &p = s.LxArr[std::size_t(XYToSerial(x, y, s.MapWidth) - 1)];
            (s.TileIndex[std::size_t(p.TileOffset)].SetType == 1 ? water : land) += 1;
        }
    QVERIFY2(water > 0 && land > 0, qPrintable(QStringLiteral("%1 water and %2 land posts in view at %3, %4")
                                                   .arg(water).arg(land).arg(s.ViewOriginX).arg(s.ViewOriginY)));
}

QTEST_MAIN(TstSampleTheater)
#include "tst_sampletheater.moc"
