// The edit history walked through the main control window's buttons, the
// two histories kept apart by the mode, and the restore point.
#include "editor/restorepoint.h"
#include "editor/ui/undocommands.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/tst_frmkvmain_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using kv::LxPost;
using kv::test::click;
using kv::test::LoadedEditor;

namespace {

LxPost &post(int32_t serial)
{
    return kv::state().LxArr.at(std::size_t(serial - 1));
}

// What the map does for a paint: the post changes, the step is recorded.
void paint(int32_t serial, int32_t tile)
{
    // The whole post is copied on both sides, so the step holds two complete posts and not just
    // the tile. The array is written before AddL2UndoStep, so the recorded after-state matches
    // what the map already holds.
    const LxPost before = post(serial);
    LxPost after = before;
    after.TileOffset = tile;
    post(serial) = after;
    AddL2UndoStep(before, after, serial);
}

// The level-0 grid has 4*MapWidth cells per row, and both axes count from 1. With MapWidth 64 the
// side is 256, so (5,6) lands at index 4 + 256*5 = 1284. at() throws on a coordinate outside the
// grid.
int16_t &height(int32_t x, int32_t y)
{
    kv::ProgramState &s = kv::state();
    const int32_t side = 4 * s.MapWidth;
    return s.L0ElvArr.at(std::size_t((x - 1) + side * (y - 1)));
}

// What the map does for a height edit in level-0 mode.
void editHeight(int32_t x, int32_t y, int16_t value)
{
    // The old value is read before the write and recorded with its x and y, so undo can find the
    // cell and put 100 back.
    const int16_t old = height(x, y);
    height(x, y) = value;
    AddL0UndoStep(old, value, x, y);
}

// The grid is (4*MapWidth) squared, which is 16*MapWidth*MapWidth cells, the size that height()
// indexes. Every cell is filled with 100, and that is the value the tests expect back after an
// undo. The checkbox is enabled before the click so that the click switches the mode.
void enterLevel0Mode(FrmKVMain *m)
{
    kv::ProgramState &s = kv::state();
    s.L0ElvArr.assign(std::size_t(16) * s.MapWidth * s.MapWidth, 100);
    m->chkL0ELV->setEnabled(true);
    click(m->chkL0ELV);
}

// The tests read whether a step can be undone or redone only from the enabled state of the two
// buttons.
bool undoEnabled(FrmKVMain *m)
{
    return m->cmdUndo->isEnabled();
}

bool redoEnabled(FrmKVMain *m)
{
    return m->cmdRedo->isEnabled();
}

// This run's restore point.
QString restorePoint()
{
    return kv::restorePointPath();
}

// Where every run kept it once: the shared temporary folder itself.
QString sharedPlace()
{
    // It uses the same file name as the restore point, placed directly in TempPath, so a test can
    // put a file or a link where an older run would have looked.
    return QDir(kv::state().TempPath).filePath("KVUndo.tmp");
}

QString title(QWidget *w)
{
    return w->windowTitle();
}

} // namespace

// Each slot builds its own LoadedEditor, so the map, both histories and the redraw counter start
// fresh in every test.
class TstUndoCommands : public QObject {
    Q_OBJECT
private slots:
    void aRecordedStepOffersUndoAndRedrawsTheMap();
    void undoAndRedoRestoreTheWholePost();
    void aHundredStepsAreKept();
    void aNewStepCutsOffWhatCouldHaveBeenRedone();
    void everyCommandThatChangesTheMapMarksItChanged_data();
    void everyCommandThatChangesTheMapMarksItChanged();
    void theLevel0HistoryIsKeptApartFromTheL2History();
    void theRestorePointBringsTheMapBack();
    void creatingTheRestorePointTwiceKeepsTheSecond();
    void restoringWithoutARestorePointOfThisRunAsksToCreateOne_data();
    void restoringWithoutARestorePointOfThisRunAsksToCreateOne();
    void aLinkPlantedInTheSharedFolderIsNotFollowed();
    void theRestorePointLivesInAFolderOfThisRunAlone();
    void aRestorePointOfAnotherSizeIsRefusedAndTheMapStays();
};

// Both buttons start disabled. One recorded step enables undo only and triggers exactly one
// redraw.
void TstUndoCommands::aRecordedStepOffersUndoAndRedrawsTheMap()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    QVERIFY(!undoEnabled(e.main) && !redoEnabled(e.main));
    paint(300, 9);
    QVERIFY(undoEnabled(e.main));
    QVERIFY(!redoEnabled(e.main));
    QCOMPARE(e.redraws->count(), 1);
}

void TstUndoCommands::undoAndRedoRestoreTheWholePost()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    const LxPost original = post(300);
    // Every field is given a value here, so comparing whole posts after undo and redo shows that
    // no field is left behind.
    const LxPost painted{9, 1500, 42, 7, 8};
    post(300) = painted;
    AddL2UndoStep(original, painted, 300);

    click(e.main->cmdUndo);
    QCOMPARE(post(300), original);
    QVERIFY(!undoEnabled(e.main));
    QVERIFY(redoEnabled(e.main));

    // Something else changed on the post since: redo writes the whole post.
    post(300).Palette = 99;
    click(e.main->cmdRedo);
    QCOMPARE(post(300), painted);
    QVERIFY(undoEnabled(e.main));
    QVERIFY(!redoEnabled(e.main));
    // There are three redraws: one for the recording, one for the undo and one for the redo.
    QCOMPARE(e.redraws->count(), 3);
}

// 101 steps are recorded on serials 1001 to 1101, and only the last 100 are kept. Undoing 100
// times therefore leaves the first paint in place. Serial 1001 is index 1000, hence
// afterFirst.at(1000). Position 100 means every kept step is undone.
void TstUndoCommands::aHundredStepsAreKept()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    const kv::LxArray start = kv::state().LxArr;
    for (int32_t i = 1; i <= 101; ++i)
        paint(1000 + i, 7);
    kv::LxArray afterFirst = start;
    afterFirst.at(1000).TileOffset = 7;

    for (int i = 0; i < 100; ++i)
        click(e.main->cmdUndo);
    QVERIFY(kv::state().LxArr == afterFirst);
    QVERIFY(!undoEnabled(e.main));
    QVERIFY(redoEnabled(e.main));
    QCOMPARE(EditHistoryOfMapEditor().L2UndoList.position(), 100);
}

// A and B are recorded, B is undone, then C is recorded. B is dropped, leaving C as step 1 and A
// as step 2 at position 0. The list holds the newest step first, and position counts the undone
// steps.
void TstUndoCommands::aNewStepCutsOffWhatCouldHaveBeenRedone()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    paint(10, 1); // A
    paint(20, 2); // B
    click(e.main->cmdUndo);
    paint(30, 3); // C

    const kv::L2UndoHistory &history = EditHistoryOfMapEditor().L2UndoList;
    QCOMPARE(history.count(), 2);
    QCOMPARE(history.position(), 0);
    QCOMPARE(history.step(1).Serial, 30);
    QCOMPARE(history.step(2).Serial, 10);
    QVERIFY(undoEnabled(e.main));
    QVERIFY(!redoEnabled(e.main));
}

// Each row names the button to press by its object name. The level-0 rows have no restore case.
void TstUndoCommands::everyCommandThatChangesTheMapMarksItChanged_data()
{
    QTest::addColumn<bool>("level0");
    QTest::addColumn<QString>("command");
    QTest::newRow("undo after a save") << false << "cmdUndo";
    QTest::newRow("redo after a save") << false << "cmdRedo";
    QTest::newRow("RESTORE after a save") << false << "Command4";
    QTest::newRow("level-0 undo") << true << "cmdUndo";
    QTest::newRow("level-0 redo") << true << "cmdRedo";
}

// Each row brings the map to a saved, unchanged state with one step available in the chosen
// direction. It then checks that the button changes the map and marks it changed everywhere: both
// titles, the save button and the exit question.
void TstUndoCommands::everyCommandThatChangesTheMapMarksItChanged()
{
    QFETCH(bool, level0);
    QFETCH(QString, command);
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    FrmKVMain *m = e.main;
    if (level0) {
        enterLevel0Mode(m);
        editHeight(5, 6, 250);
        // For redo, the step must already be undone when the map is saved, otherwise there would
        // be nothing to redo.
        if (command == "cmdRedo") {
            // Undone without the button, so nothing is marked yet.
            EditHistoryOfMapEditor().L0UndoList.undo({kv::state().L0ElvArr, 4 * kv::state().MapWidth});
            GoToL0UndoStep(1, true);
        }
    } else {
        // The restore point is made before the paint, so the restore row has a state to return to
        // that differs from the saved map.
        click(m->Command3);
        paint(10, 1);
        if (command == "cmdRedo")
            click(m->cmdUndo);
        // The user saves what the screen shows.
        m->L2NeedSave();
        click(m->CmdSaveTheater);
    }
    // Saving clears both flags. The flags are int16_t, and -1 marks a change, as checked below.
    QCOMPARE(m->L2Changed + m->L0Changed, 0);
    QVERIFY(!m->CmdSaveTheater->isEnabled());
    const kv::LxArray l2 = kv::state().LxArr;
    const std::vector<int16_t> grid = kv::state().L0ElvArr;

    // findChild looks the button up by objectName, so each row's string must match a widget name
    // exactly.
    click(m->findChild<QPushButton *>(command));
    QVERIFY(script.verify());
    QVERIFY(level0 ? kv::state().L0ElvArr != grid : kv::state().LxArr != l2);
    QCOMPARE(level0 ? m->L0Changed : m->L2Changed, int16_t(-1));
    QVERIFY2(title(m).startsWith('*'), qPrintable(title(m)));
    QVERIFY2(title(e.map).startsWith('*'), qPrintable(title(e.map)));
    QVERIFY(m->CmdSaveTheater->isEnabled());
    // The exit asks before the change is lost.
    script.answerMessage(kv::MsgAnswer::No);
    // Answering No to the exit question makes ConfirmExitWithoutSaving return false.
    QVERIFY(!Module1::ConfirmExitWithoutSaving());
    QVERIFY(script.verify());
}

void TstUndoCommands::theLevel0HistoryIsKeptApartFromTheL2History()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    paint(10, 1);
    paint(20, 2);
    click(e.main->cmdUndo);
    // The snapshot is taken after one L2 undo. The redraw counter is then cleared, so the count
    // below covers the mode switch alone.
    const kv::LxArray l2 = kv::state().LxArr;
    e.redraws->clear();

    // The level-0 history is empty: nothing to undo or redo, and switching
    // redraws the map from the level-0 grid.
    enterLevel0Mode(e.main);
    QVERIFY(!undoEnabled(e.main) && !redoEnabled(e.main));
    QCOMPARE(e.redraws->count(), 1);

    editHeight(5, 6, 250);
    editHeight(7, 8, 300);
    // Undo reverts the later edit at (7,8) first and leaves (5,6) at 250. The second undo then
    // reverts (5,6).
    click(e.main->cmdUndo);
    QCOMPARE(height(7, 8), int16_t(100));
    QCOMPARE(height(5, 6), int16_t(250));
    click(e.main->cmdUndo);
    QCOMPARE(height(5, 6), int16_t(100));
    QVERIFY(!undoEnabled(e.main));
    click(e.main->cmdRedo);
    QCOMPARE(height(5, 6), int16_t(250));
    // Level-0 edits, undos and redos never touch LxArr.
    QVERIFY(kv::state().LxArr == l2);

    // Back in L2 mode: the L2 history where it was, one of two steps undone.
    click(e.main->chkL0ELV);
    QCOMPARE(EditHistoryOfMapEditor().L2UndoList.position(), 1);
    QVERIFY(undoEnabled(e.main) && redoEnabled(e.main));
    QVERIFY(kv::state().LxArr == l2);
    // The level-0 history stays at position 1 after undo, undo, redo, and it is kept when the mode
    // is left.
    QCOMPARE(EditHistoryOfMapEditor().L0UndoList.position(), 1);
}

void TstUndoCommands::theRestorePointBringsTheMapBack()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    paint(10, 1);
    const kv::LxArray saved = kv::state().LxArr;
    click(e.main->Command3);
    // The restore point written for this 64 by 64 map is 9*64*64 = 36864 bytes.
    QCOMPARE(QFile(restorePoint()).size(), qint64(9) * 64 * 64);
    QCOMPARE(e.redraws->count(), 1);

    // Two changes are made here: one written straight into the array with no step recorded, and
    // one recorded paint. The restore must undo both.
    post(500) = LxPost{77, -20, 1, 2, 3};
    paint(600, 4);
    click(e.main->Command4);
    QVERIFY(script.verify());
    QVERIFY(kv::state().LxArr == saved);
    QCOMPARE(e.redraws->count(), 3);
    // Restoring keeps the restore point and the history.
    QVERIFY(QFile::exists(restorePoint()));
    // The restore reloads the map but leaves the two recorded paints in the history.
    QCOMPARE(EditHistoryOfMapEditor().L2UndoList.count(), 2);
}

void TstUndoCommands::creatingTheRestorePointTwiceKeepsTheSecond()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    click(e.main->Command3);
    paint(10, 1);
    const kv::LxArray second = kv::state().LxArr;
    // The second restore point replaces the first, so the restore returns the map as it was after
    // the paint on post 10.
    click(e.main->Command3);
    paint(20, 2);
    click(e.main->Command4);
    QVERIFY(script.verify());
    QVERIFY(kv::state().LxArr == second);
}

void TstUndoCommands::restoringWithoutARestorePointOfThisRunAsksToCreateOne_data()
{
    QTest::addColumn<bool>("leftInTheSharedFolder");
    QTest::newRow("none anywhere") << false;
    // Another user's, another instance's or a crashed run's, of this map's size.
    QTest::newRow("one left in the shared folder") << true;
}

void TstUndoCommands::restoringWithoutARestorePointOfThisRunAsksToCreateOne()
{
    QFETCH(bool, leftInTheSharedFolder);
    LoadedEditor e;
    QVERIFY(e.loaded());
    if (leftInTheSharedFolder)
        kv::test::writeFile(sharedPlace(), QByteArray(9 * 64 * 64, '\x01'));
    const kv::LxArray before = kv::state().LxArr;
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::OK);
    click(e.main->Command4);
    QVERIFY(script.verify());
    // The refusal is a plain OK box with no icon, and nothing else changes: no flag and no redraw.
    QCOMPARE(script.calls().at(0).text, QStringLiteral("You must first create an Undo Point"));
    QCOMPARE(script.calls().at(0).buttons, kv::MsgButtons::OK);
    QCOMPARE(script.calls().at(0).icon, kv::MsgIcon::None);
    QVERIFY(kv::state().LxArr == before);
    QCOMPARE(e.main->L2Changed, int16_t(0));
    QCOMPARE(e.redraws->count(), 0);

    // The exit leaves what is not this run's to whoever made it.
    Module1::ExitProgram();
    QCOMPARE(e.run.exits, QList<int>{0});
    // The shared file is left exactly as found: still there if the test put it there, absent
    // otherwise.
    QCOMPARE(QFile::exists(sharedPlace()), leftInTheSharedFolder);
}

void TstUndoCommands::aLinkPlantedInTheSharedFolderIsNotFollowed()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    // This file sits in a separate folder of the scratch area and is reached only through the link
    // placed at the shared name.
    const QString victim = e.run.scratch("other-user") + "/their-file";
    kv::test::writeFile(victim, "theirs");
    QVERIFY(QFile::link(victim, sharedPlace()));

    // Creating the restore point must leave the linked file's contents and the link itself
    // untouched. The restore point is written as a regular file in its own place.
    click(e.main->Command3);
    QVERIFY(script.verify());
    QCOMPARE(kv::test::readAll(victim), QByteArray("theirs"));
    QVERIFY(QFileInfo(sharedPlace()).isSymLink());
    QCOMPARE(QFile(restorePoint()).size(), qint64(9) * 64 * 64);
    QVERIFY(!QFileInfo(restorePoint()).isSymLink());
}

void TstUndoCommands::theRestorePointLivesInAFolderOfThisRunAlone()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    click(e.main->Command3);
    QVERIFY(script.verify());
    const QFileInfo file(restorePoint());
    QCOMPARE(file.fileName(), QStringLiteral("KVUndo.tmp"));
    const QString folder = file.absolutePath();
    // The run's folder sits directly in the system temporary folder.
    QCOMPARE(QFileInfo(folder).absolutePath(), e.run.systemTemp());
    QVERIFY(!QFileInfo(folder).isSymLink());
    // lstat is used rather than stat, so a link reports as a link and not as its target. The
    // permission bits, masked to 07777, must be exactly 0700.
    struct stat st{};
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_mode & 07777, mode_t(0700));

    // The exit removes this run's folder.
    Module1::ExitProgram();
    QVERIFY(!QFileInfo::exists(folder));
}

void TstUndoCommands::aRestorePointOfAnotherSizeIsRefusedAndTheMapStays()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    click(e.main->Command3);
    // Cut short behind the program's back.
    kv::test::writeFile(restorePoint(), QByteArray(9 * 32 * 32, '\x01'));
    const kv::LxArray before = kv::state().LxArr;
    script.answerMessage(kv::MsgAnswer::OK);
    click(e.main->Command4);
    QVERIFY(script.verify());
    // The refusal is a critical box that names the file, and the map is neither changed nor
    // redrawn.
    const kv::DialogCall &message = script.calls().at(0);
    QVERIFY2(message.text.contains("KVUndo.tmp"), qPrintable(message.text));
    QCOMPARE(message.icon, kv::MsgIcon::Critical);
    QVERIFY(kv::state().LxArr == before);
    QCOMPARE(e.redraws->count(), 0);
}

QTEST_MAIN(TstUndoCommands)
#include "tst_undocommands.moc"
