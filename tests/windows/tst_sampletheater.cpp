// The sample theater of a first start loads through the program's own start:
// splash, start-up window with the paths of its settings file, load button.
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmmain.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvmain.h"
#include "tests/fixtures/sampletheater.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/programfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using kv::test::ProgramRun;

class TstSampleTheater : public QObject {
    Q_OBJECT
private slots:
    void theSampleTheaterLoadsFromAFirstStart();
};

void TstSampleTheater::theSampleTheaterLoadsFromAFirstStart()
{
    ProgramRun run;
    const kv::fixtures::Theater t = kv::fixtures::buildTheater(run.scratch("SampleTheater"),
                                                               kv::fixtures::sampleTheaterPlan());
    kv::test::writeFile(run.programFile("KV.ini"), kv::fixtures::settingsFilesSection(t));
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::No); // no automatic update check

    Module1::Main();
    QTest::mouseClick(kv::forms().FrmMain->findChild<QLabel *>("Picture1"), Qt::LeftButton);
    FrmStartUp *w = kv::forms().FrmStartUp;
    QVERIFY(w);
    QCOMPARE(w->Text1->text(), t.L2Path);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);

    QVERIFY(script.verify());
    QVERIFY(!kv::forms().FrmStartUp);
    QCOMPARE(kv::state().MapWidth, t.MapWidth);
    QVERIFY(kv::state().LxArr == t.Posts);
    QVERIFY(kv::forms().FrmKVMain->isVisible());

    kv::forms().FrmKVMain->close();
    QCOMPARE(run.exits, QList<int>{0});
    QCOMPARE(kv::test::readAll(run.programFile("KV.ini")).contains("SampleTheater"), true);
}

QTEST_MAIN(TstSampleTheater)
#include "tst_sampletheater.moc"
