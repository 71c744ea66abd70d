// The question before the program ends and the common exit.
#include "colormap/ui/frmmapmain.h"
#include "core/debuglog.h"
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "editor/restorepoint.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvmap.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/programfixture.h"
#include "tileset/ui/frmbintileedit.h"

#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

using kv::test::ProgramRun;
using kv::test::readAll;
using kv::test::writeFile;

namespace {

// This is the shared end of every exit question, and it is compared verbatim, spelling included.
const QString kTail = QStringLiteral(" Are you sure you want to exit without saving it first?\r\n"
                                     "Press Yes to exit whithout saving.\r\n"
                                     "Press No to return to the program");

// Creates the editor forms and sets each changed flag to -1 when its name appears in files, else
// 0. The match is by substring, so order and separators do not matter, as in "MAP L0 L2 BIN".
void setChanged(const QString &files)
{
    kv::createEditorForms();
    const kv::Forms &f = kv::forms();
    f.FrmBINTileEdit->BinChanged = files.contains("BIN") ? -1 : 0;
    f.FrmKVMain->L2Changed = files.contains("L2") ? -1 : 0;
    f.FrmKVMain->L0Changed = files.contains("L0") ? -1 : 0;
    f.frmMAPMain->MAPChanged = files.contains("MAP") ? -1 : 0;
}

// Loads the whole file for each value read.
QString iniValue(const QString &file, const QString &section, const QString &key)
{
    const kv::IniFile ini = kv::IniFile::load(file);
    return ini.value(section, key);
}

} // namespace

class TstExit : public QObject {
    Q_OBJECT
private slots:
    void asksAboutTheChangedFiles_data();
    void asksAboutTheChangedFiles();
    void recordsTheWindowPositionsWhateverTheAnswer();
    void answeringNoKeepsTheEditorOpen_data();
    void answeringNoKeepsTheEditorOpen();
    void closingAnEditorWithoutChangesEndsTheProgram();
    void theExitSavesTheSettingsAndRemovesTheWorkFiles();
    void theExitStartsTheGivenProgram();
    void aProgramThatCannotBeStartedIsReportedAndTheExitGoesOn();
    void settingsThatCannotBeWrittenAreReportedAndTheExitGoesOn();
    void closingTheStartUpWindowBeforeALoadEndsTheProgram();
};

// The question names the files in a fixed order, BIN, L2, L0/ELV, MAP, whatever order they are set
// in. One file reads "The L2 file", two read "Both BIN and MAP", and three or more give a comma
// list ending with "and".
void TstExit::asksAboutTheChangedFiles_data()
{
    QTest::addColumn<QString>("changed");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::newRow("nothing") << "" << "";
    QTest::newRow("one") << "L2" << "The L2 file has changed." + kTail;
    QTest::newRow("two") << "BIN MAP" << "Both BIN and MAP files have changed." + kTail;
    QTest::newRow("three") << "L2 L0 MAP" << "L2, L0/ELV and MAP files have changed." + kTail;
    QTest::newRow("four") << "MAP L0 L2 BIN" << "BIN, L2, L0/ELV and MAP files have changed." + kTail;
}

// With nothing changed no message is shown and the answer is still yes. Otherwise Yes gives true,
// and a second call answered No gives false, with one scripted answer per call.
void TstExit::asksAboutTheChangedFiles()
{
    QFETCH(QString, changed);
    QFETCH(QString, question);
    ProgramRun run;
    kv::test::DialogScript script;
    setChanged(changed);
    if (!question.isEmpty())
        script.answerMessage(kv::MsgAnswer::Yes);
    QVERIFY(Module1::ConfirmExitWithoutSaving());
    if (question.isEmpty()) {
        QCOMPARE(script.calls().size(), 0);
        return;
    }
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).text, question);
    QCOMPARE(script.calls().at(0).title, QString("Confirm"));
    QCOMPARE(script.calls().at(0).buttons, kv::MsgButtons::YesNo);

    script.answerMessage(kv::MsgAnswer::No);
    QVERIFY(!Module1::ConfirmExitWithoutSaving());
}

// The positions are stored even when the exit is refused, each at 15 times its pixel value:
// move(20, 10) gives 300 and 150, and the 300 × 200 size gives 4500 and 3000.
void TstExit::recordsTheWindowPositionsWhateverTheAnswer()
{
    ProgramRun run;
    kv::test::DialogScript script;
    setChanged("L2");
    const kv::Forms &f = kv::forms();
    f.FrmKVMain->move(20, 10);
    f.FrmKVMap->move(40, 30);
    f.FrmKVFeatures->move(60, 50);
    f.FrmKVTilePal->move(80, 70);
    f.FrmKVTilePal->resize(300, 200);
    script.answerMessage(kv::MsgAnswer::No);
    QVERIFY(!Module1::ConfirmExitWithoutSaving());

    const kv::SettingsRecord &set = kv::state().Settings;
    QCOMPARE(set.MainControl_Win_Pos.L, 300);
    QCOMPARE(set.MainControl_Win_Pos.T, 150);
    QCOMPARE(set.Main_Win_Pos.L, 600);
    QCOMPARE(set.Main_Win_Pos.T, 450);
    QCOMPARE(set.Feat_Win_Pos.L, 900);
    QCOMPARE(set.Feat_Win_Pos.T, 750);
    QCOMPARE(set.Pal_Win_Pos.L, 1200);
    QCOMPARE(set.Pal_Win_Pos.T, 1050);
    QCOMPARE(set.Pal_Win_Size.L, 4500); // width
    QCOMPARE(set.Pal_Win_Size.T, 3000); // height
}

void TstExit::answeringNoKeepsTheEditorOpen_data()
{
    QTest::addColumn<QString>("editor");
    QTest::newRow("main control window") << "FrmKVMain";
    QTest::newRow("tile-set editor") << "FrmBINTileEdit";
    QTest::newRow("colour map editor") << "frmMAPMain";
}

// No keeps the window shown, asks for no exit, leaves Exiting at 0 and writes no KV.ini. Yes on
// the second close records exit code 0, sets Exiting to -1 and writes the settings.
void TstExit::answeringNoKeepsTheEditorOpen()
{
    QFETCH(QString, editor);
    ProgramRun run;
    kv::test::DialogScript script;
    setChanged("BIN");
    const kv::Forms &f = kv::forms();
    QWidget *window = editor == "FrmKVMain"        ? static_cast<QWidget *>(f.FrmKVMain)
                      : editor == "FrmBINTileEdit" ? static_cast<QWidget *>(f.FrmBINTileEdit)
                                                   : static_cast<QWidget *>(f.frmMAPMain);
    window->show();
    script.answerMessage(kv::MsgAnswer::No);
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QVERIFY(run.exits.isEmpty());
    QCOMPARE(kv::state().Exiting, int16_t(0));
    QVERIFY(!QFile::exists(run.programFile("KV.ini")));

    script.answerMessage(kv::MsgAnswer::Yes);
    window->close();
    QCOMPARE(run.exits, QList<int>{0});
    QCOMPARE(kv::state().Exiting, int16_t(-1));
    QVERIFY(QFile::exists(run.programFile("KV.ini")));
}

// With nothing changed, closing the main control window ends the program without a question and
// saves its position at 15 times the pixels, so 30 and 40 become 450 and 600.
void TstExit::closingAnEditorWithoutChangesEndsTheProgram()
{
    ProgramRun run;
    kv::test::DialogScript script;
    setChanged("");
    QPointer<FrmKVMain> mainControl = kv::forms().FrmKVMain;
    mainControl->show();
    mainControl->move(30, 40);
    mainControl->close();
    QCOMPARE(script.calls().size(), 0);
    QCOMPARE(run.exits, QList<int>{0});
    QCOMPARE(iniValue(run.programFile("KV.ini"), "LAST_SETT", "MainControl_Win_Pos_L"), QString("450"));
    QCOMPARE(iniValue(run.programFile("KV.ini"), "LAST_SETT", "MainControl_Win_Pos_T"), QString("600"));
    // Every window goes.
    QVERIFY(!kv::forms().FrmKVMain && !kv::forms().FrmKVMap && !kv::forms().frmMAPMain);
    // The forms' pointers are cleared at once, but the window itself is deleted later, so the
    // QPointer is null only after the pending deletes run.
    kv::test::flushDeletes();
    QVERIFY(mainControl.isNull());
}

void TstExit::theExitSavesTheSettingsAndRemovesTheWorkFiles()
{
    ProgramRun run;
    kv::test::DialogScript script;
    kv::ProgramState &s = kv::state();
    s.Settings.L2_file = "/th/theater.l2";
    s.WorkFolder = run.programFile("Temp/");
    s.TempPath = run.systemTemp() + "/";
    writeFile(run.programFile("Temp/sub/run.bat"), "x");
    writeFile(run.programFile("UpdateTemp/keep"), "x");
    writeFile(run.systemTemp() + "/KVUndo.tmp", "x"); // another run's
    const QString restorePoint = kv::restorePointPath();
    writeFile(restorePoint, "x");
    writeFile(run.programFile("KV.ini"), "[FILES]\r\nL2_file=old\r\n");
    // The debug log opened here holds a line of its own first, so "a line" is the second line of
    // Debug.txt.
    kv::DebugStart(s.AppPath, true);
    kv::DebugWrite("a line");

    Module1::ExitProgram();
    QCOMPARE(run.exits, QList<int>{0});
    QCOMPARE(s.Exiting, int16_t(-1));
    QVERIFY(!QDir(run.programFile("Temp")).exists());
    QVERIFY(QDir(run.programFile("UpdateTemp")).exists()); // removed at the next start
    QVERIFY(!QFileInfo::exists(QFileInfo(restorePoint).path()));
    QVERIFY(QFile::exists(run.systemTemp() + "/KVUndo.tmp"));
    QCOMPARE(iniValue(run.programFile("KV.ini"), "FILES", "L2_file"), QString("/th/theater.l2"));
    QCOMPARE(iniValue(run.programFile("KV.ini"), "SYSTEM", "Application"), QString("Kelvane"));
    // Debug.txt is read as Latin-1 and split at CRLF.
    const QStringList log = QString::fromLatin1(readAll(run.programFile("Debug.txt"))).split("\r\n");
    QVERIFY(log.size() >= 3);
    QCOMPARE(log.at(1), QString("a line"));
    QVERIFY(log.at(2).startsWith("Debug Terminated at "));
    QVERIFY(!kv::DebugIsOpen());
    QCOMPARE(script.calls().size(), 0);
}

// ExitProgram starts the given program with its arguments while exiting, and touch creating the
// marker shows it ran. QTRY_VERIFY waits for the marker, since the started program need not have
// finished when ExitProgram returns.
void TstExit::theExitStartsTheGivenProgram()
{
    ProgramRun run;
    kv::test::DialogScript script;
    const QString touch = QStandardPaths::findExecutable("touch");
    if (touch.isEmpty())
        QSKIP("no touch program");
    const QString marker = run.scratch("out") + "/started by the exit";
    Module1::ExitProgram(touch, {marker});
    QCOMPARE(run.exits, QList<int>{0});
    QTRY_VERIFY(QFile::exists(marker));
    QCOMPARE(script.calls().size(), 0);
}

// A path inside a folder that does not exist cannot be started. The error names the program, and
// the exit still records code 0 and writes KV.ini.
void TstExit::aProgramThatCannotBeStartedIsReportedAndTheExitGoesOn()
{
    ProgramRun run;
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::OK);
    Module1::ExitProgram(run.scratch("none") + "/Loader", {"x"});
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).title, QString("Error..."));
    QVERIFY(script.calls().at(0).text.contains("Loader"));
    QCOMPARE(run.exits, QList<int>{0});
    QVERIFY(QFile::exists(run.programFile("KV.ini")));
}

// The failed write gives one critical Error... message, and the exit still records code 0.
void TstExit::settingsThatCannotBeWrittenAreReportedAndTheExitGoesOn()
{
    ProgramRun run;
    kv::test::DialogScript script;
    QDir().mkpath(run.programFile("KV.ini")); // a folder where the file belongs
    script.answerMessage(kv::MsgAnswer::OK);
    Module1::ExitProgram();
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).title, QString("Error..."));
    QCOMPARE(script.calls().at(0).icon, kv::MsgIcon::Critical);
    QVERIFY(script.calls().at(0).text.startsWith("The settings could not be saved."));
    QCOMPARE(run.exits, QList<int>{0});
}

// While starting up, before anything is loaded, closing the startup window is an exit. The work
// folder goes, the settings are written, the forms entry is cleared and the window is deleted once
// pending deletes run.
void TstExit::closingTheStartUpWindowBeforeALoadEndsTheProgram()
{
    ProgramRun run;
    kv::test::DialogScript script;
    // -1 marks the program as still starting up.
    kv::state().StartingUp = -1;
    kv::createEditorForms();
    QPointer<FrmStartUp> w = new FrmStartUp;
    kv::forms().FrmStartUp = w;
    w->show();
    QVERIFY(QDir(run.programFile("Temp")).exists());
    w->close();
    QCOMPARE(run.exits, QList<int>{0});
    QCOMPARE(script.calls().size(), 0);
    QVERIFY(!QDir(run.programFile("Temp")).exists());
    QVERIFY(QFile::exists(run.programFile("KV.ini")));
    QVERIFY(!kv::forms().FrmStartUp);
    kv::test::flushDeletes();
    QVERIFY(w.isNull());
}

QTEST_MAIN(TstExit)
#include "tst_exit.moc"
