// The level-0 files of the map editor: "Load" of an L0/O0 pair or an ELV
// grid, and the save command in level-0 mode (plain save, save-as ELV or
// as a new pair).
#include "core/levelpair.h"
#include "core/postmapfile.h"
#include "editor/ui/undocommands.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/support/dialogscript.h"
#include "tests/support/failingdisk.h"
#include "tests/windows/tst_frmkvmain_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


using kv::test::click;
using kv::test::LoadedEditor;
using kv::test::readAll;

namespace {

// The map width handed to every LoadedEditor and theater plan here, so that the loaded theater and
// the level-0 files built for it agree in size.
constexpr int kMapWidth = 32;
// The side of the level-0 height grid, four times the map width: 4 * 32 = 128, so the grid holds
// 128 * 128 heights and row y (1-based) starts at index kSide * (y - 1).
constexpr int kSide = 4 * kMapWidth;

// The level-0 files of the loaded theater, in a folder of their own.
kv::fixtures::Theater level0Files(const LoadedEditor &e)
{
    // The plan uses the editor's map width, and its level-0 posts are derived from the plan's own
    // posts, so the pair it writes fits the loaded theater.
    kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(kMapWidth);
    plan.Level0PostAt = kv::fixtures::level0PostsFrom(plan.PostAt, kMapWidth);
    plan.L0RelPath = QStringLiteral("Terrain/Theater.L0");
    plan.O0RelPath = QStringLiteral("Terrain/Theater.O0");
    // The pair is built in the run's "level0" scratch folder, apart from the theater the editor
    // already loaded.
    return kv::fixtures::buildTheater(e.run.scratch(QStringLiteral("level0")), plan);
}

// Held around a click on CmdSaveTheater, Shift makes the save ask for a file name through a save
// dialog; without it the save goes to the loaded files and asks nothing.
void holdShift(FrmKVMain *m)
{
    QTest::keyPress(m, Qt::Key_Shift);
}

// Must follow every holdShift, or the next click on the window is still taken as shifted.
void releaseShift(FrmKVMain *m)
{
    QTest::keyRelease(m, Qt::Key_Shift);
}

// Loads a file through "Load" with the given filter.
void load(FrmKVMain *m, const QString &path, int filter)
{
    // Filter 1 answers the dialog as the L0 pair and 2 as the ELV grid, in the order of the filter
    // string; verify fails if the dialog was never shown.
    kv::test::DialogScript script;
    script.answerOpenFile(path, filter);
    click(m->cmdLoadL0Elv);
    QVERIFY(script.verify());
}

// What the map does for a height edit in level-0 mode.
void editHeight(int32_t x, int32_t y, int16_t value)
{
    // Coordinates are 1-based, as the map passes them: editing (5, 7) touches index 4 + 128 * 6 =
    // 772; at() stops a coordinate outside the grid from writing past it.
    int16_t &h = kv::state().L0ElvArr.at(std::size_t((x - 1) + kSide * (y - 1)));
    const int16_t old = h;
    h = value;
    // The undo step needs the height from before the edit, so the old value is read before the new
    // one is stored.
    AddL0UndoStep(old, value, x, y);
    // Marks the grid unsaved; the tests then expect L0Changed to be -1, a '*' in the title and the
    // save command enabled.
    kv::forms().FrmKVMain->L0NeedSave();
}

void verifyUsable(const LoadedEditor &e)
{
    // After any load or save, refused or not, the window must be enabled again, the map not Busy
    // and the progress bar PB3 hidden, so a failure leaves nothing locked.
    QVERIFY(e.main->isEnabled());
    QCOMPARE(e.map->Busy, int16_t(0));
    QVERIFY(e.main->PB3->isHidden());
}

// A level-0 editor with the theater's pair loaded, in level-0 mode, one height edited.
struct EditedLevel0 {
    // Declared before t on purpose: members are built in declaration order, and level0Files reads
    // e, so e must already exist.
    LoadedEditor e{kMapWidth};
    kv::fixtures::Theater t = level0Files(e);
    void start()
    {
        // The load comes first because chkL0ELV is only enabled once a level-0 file is loaded; the
        // edit then happens in level-0 mode.
        load(e.main, t.L0Path, 1);
        click(e.main->chkL0ELV);
        editHeight(5, 7, 1234);
    }
};

// Taken by value so the fixture's heights stay as loaded; 4 + kSide * 6 is the index that
// editHeight(5, 7, ...) writes, so the result is the grid a save should put on disk.
std::vector<int16_t> withEdit(std::vector<int16_t> grid)
{
    grid.at(std::size_t(4 + kSide * 6)) = 1234;
    return grid;
}

} // namespace

class TstLevel0Files : public QObject {
    Q_OBJECT

private slots:
    void loadReadsThePairOrTheElvGridByTheChosenFilter_data();
    void loadReadsThePairOrTheElvGridByTheChosenFilter();
    void aRefusedLoadChangesNothing_data();
    void aRefusedLoadChangesNothing();
    void loadAsksBeforeUnsavedHeightsAreLost();
    void undoAfterALoadChangesNothing();
    void plainSaveRewritesTheHeightsAndKeepsEveryOtherPostValue();
    void saveAsWritesAnElvGridOrANewPairThatLoadsBack_data();
    void saveAsWritesAnElvGridOrANewPairThatLoadsBack();
    void theSizeQuestionsNoWritesNothingAndYesWritesANewPair_data();
    void theSizeQuestionsNoWritesNothingAndYesWritesANewPair();
    void aFailedWriteLeavesTheOldFilesAndTheFlag();
    void aSaveWhoseO0CannotBeMovedInKeepsThePairAndTheFlag_data();
    void aSaveWhoseO0CannotBeMovedInKeepsThePairAndTheFlag();
    void saveAsRefusesANameWithoutL0AndAnotherType_data();
    void saveAsRefusesANameWithoutL0AndAnotherType();
};

void TstLevel0Files::loadReadsThePairOrTheElvGridByTheChosenFilter_data()
{
    QTest::addColumn<int>("filter");
    QTest::newRow("L0 pair") << 1;
    QTest::newRow("ELV grid") << 2;
}

void TstLevel0Files::loadReadsThePairOrTheElvGridByTheChosenFilter()
{
    QFETCH(int, filter);
    LoadedEditor e(kMapWidth);
    const kv::fixtures::Theater t = level0Files(e);
    const QString file = filter == 1 ? t.L0Path : t.ElvPath;
    kv::test::DialogScript script;
    script.answerOpenFile(file, filter);
    click(e.main->cmdLoadL0Elv);
    QVERIFY(script.verify());
    // The open dialog gets both types in one filter string, pair first; the save dialog further
    // down gets the same string.
    QCOMPARE(script.calls().at(0).file.filter, QStringLiteral("L0 Files (*.l0)|*.l0|ELV files (*.elv)|*.elv"));

    // The heights must match the fixture whichever file was read, so the pair and the ELV grid
    // hold the same grid.
    QVERIFY(kv::state().L0ElvArr == t.Level0Heights);
    QCOMPARE(kv::state().L0FilePath, file); // letter case kept
    // The type is the filter index the file was loaded with, 1 for the pair and 2 for the ELV
    // grid.
    QCOMPARE(kv::state().L0FileType, int16_t(filter));
    QCOMPARE(e.main->L0FileName, file);
    // Loading any level-0 file enables the level-0 mode checkbox.
    QVERIFY(e.main->chkL0ELV->isEnabled());
    verifyUsable(e);
}

void TstLevel0Files::aRefusedLoadChangesNothing_data()
{
    // Each damage name is matched in the test body; an empty one means a well-formed file read
    // through the other filter, and text is matched as a substring of the error message.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    const QString size = QStringLiteral("The size of L0 file doesn't appear to be valid for this theater");
    QTest::newRow("ELV one value short") << "short elv" << 2 << size << "Error!";
    QTest::newRow("ELV one byte long") << "long elv" << 2 << size << "Error!";
    QTest::newRow("O0 one entry short") << "short o0" << 1 << size << "Error!";
    QTest::newRow("pair read as ELV") << "" << 2 << size << "Error!";
    QTest::newRow("O0 missing") << "no o0" << 1 << ".O0 File not found" << "Error...";
    QTest::newRow("ELV read as pair") << "" << 1 << ".O0 File not found" << "Error...";
    QTest::newRow("offset beyond the L0") << "bad offset" << 1 << "segment (2, 1)" << "Error...";
    QTest::newRow("O0 a FIFO") << "FIFO o0" << 1 << "Theater.O0\" is not a regular file" << "Error...";
    QTest::newRow("L0 a folder") << "folder l0" << 1 << "Theater.L0\" is not a regular file" << "Error...";
    QTest::newRow("ELV a device") << "device elv" << 2 << "theater.elv\" is not a regular file" << "Error...";
    QTest::newRow("another filter") << "" << 3 << "Not a valid extension." << "Error!";
}

void TstLevel0Files::aRefusedLoadChangesNothing()
{
    QFETCH(QString, damage);
    QFETCH(int, filter);
    QFETCH(QString, text);
    QFETCH(QString, title);
    LoadedEditor e(kMapWidth);
    const kv::fixtures::Theater t = level0Files(e);
    // An ELV grid is loaded first and its first height changed, so a refused load that replaced
    // anything at all would show up against before.
    load(e.main, t.ElvPath, 2);
    kv::state().L0ElvArr[0] = 77;
    const std::vector<int16_t> before = kv::state().L0ElvArr;

    // Two bytes are one 16-bit height too few; one added byte leaves the ELV size off by a single
    // byte.
    if (damage == "short elv")
        kv::fixtures::writeFixtureFile(t.ElvPath, readAll(t.ElvPath).chopped(2));
    if (damage == "long elv")
        kv::fixtures::writeFixtureFile(t.ElvPath, readAll(t.ElvPath) + '\0');
    // Four bytes chopped leave the O0 one entry short, so it no longer fits the theater.
    if (damage == "short o0")
        kv::fixtures::writeFixtureFile(t.O0Path, readAll(t.O0Path).chopped(4));
    if (damage == "no o0")
        QVERIFY(QFile::remove(t.O0Path));
    // The 32-bit value at bytes 4 to 7 of the O0 is set to the L0 length, so it points just past
    // the end of the L0; memcpy writes it in the machine's byte order.
    if (damage == "bad offset") {
        QByteArray o = readAll(t.O0Path);
        const qint32 beyond = qint32(readAll(t.L0Path).size());
        std::memcpy(o.data() + 4, &beyond, 4);
        kv::fixtures::writeFixtureFile(t.O0Path, o);
    }
    // Builds names such as "folder l0" or "FIFO o0" and puts that kind of non-file at the matching
    // path; only the combinations named in the data rows are used.
    for (const auto &[name, path] : {std::pair{"o0", t.O0Path}, std::pair{"l0", t.L0Path}, std::pair{"elv", t.ElvPath}})
        for (const char *kind : {"folder", "FIFO", "device"})
            if (damage == QString("%1 %2").arg(kind, name))
                kv::fixtures::putNonFileAt(path, kind);
    // Picks the file the dialog returns: damage to the O0 or L0, a bad offset, or an undamaged
    // pair read as ELV answer with the L0 path; every other row, including filter 3, answers with
    // the ELV path.
    const bool asPair = damage.contains("o0") || damage.contains("l0") || damage == "bad offset"
                        || (damage.isEmpty() && filter == 2);
    const QString file = asPair ? t.L0Path : t.ElvPath;

    kv::test::DialogScript script;
    // The second scripted answer closes the error box, so calls().at(1) is that message.
    script.answerOpenFile(file, filter).answerMessage(kv::MsgAnswer::OK);
    click(e.main->cmdLoadL0Elv);
    QVERIFY(script.verify());
    QVERIFY2(script.calls().at(1).text.contains(text), qPrintable(script.calls().at(1).text));
    QCOMPARE(script.calls().at(1).title, title);
    QVERIFY(kv::state().L0ElvArr == before);
    // The file record still names the ELV grid loaded first, type 2.
    QCOMPARE(kv::state().L0FilePath, t.ElvPath);
    QCOMPARE(kv::state().L0FileType, int16_t(2));
    QCOMPARE(e.main->L0FileName, t.ElvPath);
    verifyUsable(e);
}

void TstLevel0Files::loadAsksBeforeUnsavedHeightsAreLost()
{
    EditedLevel0 x;
    x.start();
    const std::vector<int16_t> edited = kv::state().L0ElvArr;
    {
        kv::test::DialogScript script;
        // With unsaved heights the confirmation comes before the open dialog; No must leave the
        // grid and the unsaved flag as they were.
        script.answerMessage(kv::MsgAnswer::No);
        click(x.e.main->cmdLoadL0Elv);
        QVERIFY(script.verify());
        QCOMPARE(script.calls().at(0).title, QStringLiteral("Confirm"));
        QCOMPARE(script.calls().at(0).text, QStringLiteral("The L0/ELV grid has changes that are not saved. Load "
                                                           "another file and lose them?"));
        QCOMPARE(script.calls().at(0).buttons, kv::MsgButtons::YesNo);
    }
    QVERIFY(kv::state().L0ElvArr == edited);
    QCOMPARE(x.e.main->L0Changed, int16_t(-1));

    kv::test::DialogScript script;
    // Yes is answered first and the file second, in the order the dialogs appear.
    script.answerMessage(kv::MsgAnswer::Yes).answerOpenFile(x.t.ElvPath, 2);
    click(x.e.main->cmdLoadL0Elv);
    QVERIFY(script.verify());
    QVERIFY(kv::state().L0ElvArr == x.t.Level0Heights);
    // A successful load clears the unsaved state: the flag is 0, the title has no '*' and the save
    // command is disabled.
    QCOMPARE(x.e.main->L0Changed, int16_t(0));
    QVERIFY(!x.e.main->windowTitle().startsWith('*'));
    QVERIFY(!x.e.main->CmdSaveTheater->isEnabled());
}

void TstLevel0Files::undoAfterALoadChangesNothing()
{
    EditedLevel0 x;
    x.start();
    QVERIFY(x.e.main->cmdUndo->isEnabled());
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::Yes).answerOpenFile(x.t.L0Path, 1);
    click(x.e.main->cmdLoadL0Elv);
    QVERIFY(script.verify());
    // A load drops the undo steps recorded before it; the click below must leave the freshly
    // loaded heights unchanged.
    QVERIFY(!x.e.main->cmdUndo->isEnabled());
    click(x.e.main->cmdUndo);
    QVERIFY(kv::state().L0ElvArr == x.t.Level0Heights);
    QCOMPARE(x.e.main->L0Changed, int16_t(0));
}

void TstLevel0Files::plainSaveRewritesTheHeightsAndKeepsEveryOtherPostValue()
{
    EditedLevel0 x;
    x.start();
    QVERIFY(x.e.main->windowTitle().startsWith('*'));
    kv::test::DialogScript script;
    click(x.e.main->CmdSaveTheater);
    QVERIFY(script.verify());
    // A plain save with a loaded pair shows no dialog at all.
    QVERIFY(script.calls().isEmpty());

    kv::LxArray expected = x.t.Level0Posts;
    const std::vector<int16_t> grid = withEdit(x.t.Level0Heights);
    // Only Elevation is replaced, index for index from the edited grid; every other field of each
    // post must come back exactly as the pair held it.
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i].Elevation = grid[i];
    QVERIFY(kv::readLxPair(x.t.L0Path, x.t.O0Path).LxArr == expected);
    QCOMPARE(x.e.main->L0Changed, int16_t(0));
    QVERIFY(!x.e.main->windowTitle().startsWith('*'));
    QVERIFY(!x.e.main->CmdSaveTheater->isEnabled());
    verifyUsable(x.e);
}

void TstLevel0Files::saveAsWritesAnElvGridOrANewPairThatLoadsBack_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("o0Name");
    // The O0 name is the L0 name with its extension swapped, in the same letter case: Copy.L0
    // gives Copy.O0 and copy.l0 gives copy.o0; an ELV save writes no O0.
    QTest::newRow("ELV") << 2 << "Copy.elv" << "";
    QTest::newRow("new pair") << 1 << "Copy.L0" << "Copy.O0";
    QTest::newRow("new pair, lower case") << 1 << "copy.l0" << "copy.o0";
}

void TstLevel0Files::saveAsWritesAnElvGridOrANewPairThatLoadsBack()
{
    QFETCH(int, filter);
    QFETCH(QString, name);
    QFETCH(QString, o0Name);
    EditedLevel0 x;
    x.start();
    const QString folder = x.e.run.scratch(QStringLiteral("out"));
    const QString file = QDir(folder).filePath(name);
    const QByteArray loadedL0 = readAll(x.t.L0Path);
    kv::test::DialogScript script;
    script.answerSaveFile(file, filter);
    holdShift(x.e.main);
    click(x.e.main->CmdSaveTheater);
    releaseShift(x.e.main);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(0).file.filter, QStringLiteral("L0 Files (*.l0)|*.l0|ELV files (*.elv)|*.elv"));

    const std::vector<int16_t> grid = withEdit(x.t.Level0Heights);
    if (filter == 2) {
        QVERIFY(kv::readElvGrid(file, kSide) == grid);
    } else {
        const QString o0 = QDir(folder).filePath(o0Name);
        QVERIFY(kv::readPairElevations(file, o0, kSide) == grid);
    }
    // Three entries are one written file and four are the two pair files, so no work file is left
    // in the folder.
    QCOMPARE(QDir(folder).count(), uint(filter == 2 ? 3 : 4)); // ".", ".." and the files
    // The loaded pair stays the target of a plain save, untouched here.
    QCOMPARE(kv::state().L0FilePath, x.t.L0Path);
    // A save-as does not switch the loaded file: a later plain save still goes to the original
    // pair, which this save left byte for byte as it was.
    QCOMPARE(kv::state().L0FileType, int16_t(1));
    QCOMPARE(readAll(x.t.L0Path), loadedL0);
    // The save-as still clears the unsaved flag.
    QCOMPARE(x.e.main->L0Changed, int16_t(0));
    verifyUsable(x.e);
}

void TstLevel0Files::theSizeQuestionsNoWritesNothingAndYesWritesANewPair_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TstLevel0Files::theSizeQuestionsNoWritesNothingAndYesWritesANewPair()
{
    QFETCH(bool, yes);
    EditedLevel0 x;
    x.start();
    // The pair on disk no longer fits the theater.
    kv::fixtures::writeFixtureFile(x.t.O0Path, readAll(x.t.O0Path).chopped(4));
    const QByteArray l0 = readAll(x.t.L0Path), o0 = readAll(x.t.O0Path);
    kv::test::DialogScript script;
    script.answerMessage(yes ? kv::MsgAnswer::Yes : kv::MsgAnswer::No);
    click(x.e.main->CmdSaveTheater);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(0).text,
             QStringLiteral("The size of L0 file doesn't appear to be valid for this theater. Do you want to overwite "
                            "this file (all other terrain values will be overwritten)? "));
    QCOMPARE(script.calls().at(0).title, QStringLiteral("Error!"));
    QCOMPARE(script.calls().at(0).buttons, kv::MsgButtons::YesNo);
    // Yes rewrites the pair from the grid alone, so every post comes back zero except its height,
    // as the question warns.
    if (yes) {
        const kv::LxArray back = kv::readLxPair(x.t.L0Path, x.t.O0Path).LxArr;
        const std::vector<int16_t> grid = withEdit(x.t.Level0Heights);
        for (std::size_t i = 0; i < back.size(); ++i)
            QVERIFY(back[i] == (kv::LxPost{0, grid[i], 0, 0, 0}));
        QCOMPARE(x.e.main->L0Changed, int16_t(0));
    } else {
        // No leaves both files byte for byte and the heights unsaved.
        QCOMPARE(readAll(x.t.L0Path), l0);
        QCOMPARE(readAll(x.t.O0Path), o0);
        QCOMPARE(x.e.main->L0Changed, int16_t(-1));
        QVERIFY(x.e.main->windowTitle().startsWith('*'));
    }
    // Either way the folder holds just the two pair files.
    QCOMPARE(QDir(QFileInfo(x.t.L0Path).path()).entryList(QDir::Files).size(), 2); // the pair, no work file
    verifyUsable(x.e);
}

void TstLevel0Files::aFailedWriteLeavesTheOldFilesAndTheFlag()
{
    EditedLevel0 x;
    x.start();
    const QString folder = x.e.run.scratch(QStringLiteral("out"));
    const QString l0 = QDir(folder).filePath(QStringLiteral("old.l0"));
    // The old L0 holds known text, and a folder stands where the new O0 must go, so writing the
    // pair fails.
    kv::fixtures::writeFixtureFile(l0, QByteArray("old level file"));
    QVERIFY(QDir(folder).mkdir(QStringLiteral("old.o0")));
    kv::test::DialogScript script;
    script.answerSaveFile(l0, 1).answerMessage(kv::MsgAnswer::OK);
    holdShift(x.e.main);
    click(x.e.main->CmdSaveTheater);
    releaseShift(x.e.main);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(1).title, QStringLiteral("Error..."));
    QVERIFY(script.calls().at(1).text.startsWith(QStringLiteral("ERROR number ")));
    // The failed write must not replace the L0 or remove the folder, and must leave no extra file;
    // the heights stay unsaved.
    QCOMPARE(readAll(l0), QByteArray("old level file"));
    QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("old.o0"))).isDir());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("old.l0")});
    QCOMPARE(x.e.main->L0Changed, int16_t(-1));
    QVERIFY(x.e.main->windowTitle().startsWith('*'));
    verifyUsable(x.e);
}

void TstLevel0Files::aSaveWhoseO0CannotBeMovedInKeepsThePairAndTheFlag_data()
{
    QTest::addColumn<bool>("mounted");
    QTest::newRow("O0 is a mount point") << true;
    QTest::newRow("the O0 move refused") << false;
}

void TstLevel0Files::aSaveWhoseO0CannotBeMovedInKeepsThePairAndTheFlag()
{
    QFETCH(bool, mounted);
    EditedLevel0 x;
    x.start();
    const QByteArray l0 = readAll(x.t.L0Path), o0 = readAll(x.t.O0Path);
    const QString folder = QFileInfo(x.t.L0Path).path();
    // Hidden files are listed too, so a work file left behind by the save would show as a
    // difference.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const kv::test::UnreplaceableFile pinned(
        x.t.O0Path, mounted ? kv::test::UnreplaceableFile::MountPoint : kv::test::UnreplaceableFile::RefusedMove);
    // Pinning the O0 needs support from the system; where it cannot be set up the test is skipped
    // instead of failing.
    if (!pinned.isReady())
        QSKIP(qPrintable(pinned.skipReason()));
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::OK);
    // No Shift, so this is a plain save to the loaded pair, with a single error box that names the
    // O0 path in native separators.
    click(x.e.main->CmdSaveTheater);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).title, QStringLiteral("Error..."));
    QVERIFY2(script.calls().at(0).text.contains(QDir::toNativeSeparators(x.t.O0Path)),
             qPrintable(script.calls().at(0).text));
    QCOMPARE(readAll(x.t.L0Path), l0);
    QCOMPARE(readAll(x.t.O0Path), o0);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    QCOMPARE(x.e.main->L0Changed, int16_t(-1));
    QVERIFY(x.e.main->windowTitle().startsWith('*'));
    // The save stays enabled, so the edit can still be saved once the O0 can be replaced.
    QVERIFY(x.e.main->CmdSaveTheater->isEnabled());
    verifyUsable(x.e);
}

void TstLevel0Files::saveAsRefusesANameWithoutL0AndAnotherType_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("message");
    // A pair named .elv gets an error box naming the file; another filter index is refused without
    // any message.
    QTest::newRow("pair named .elv") << 1 << "copy.elv" << true;
    QTest::newRow("another filter") << 3 << "copy.l0" << false;
}

void TstLevel0Files::saveAsRefusesANameWithoutL0AndAnotherType()
{
    QFETCH(int, filter);
    QFETCH(QString, name);
    QFETCH(bool, message);
    EditedLevel0 x;
    x.start();
    const QString folder = x.e.run.scratch(QStringLiteral("out"));
    kv::test::DialogScript script;
    script.answerSaveFile(QDir(folder).filePath(name), filter);
    if (message)
        script.answerMessage(kv::MsgAnswer::OK);
    holdShift(x.e.main);
    click(x.e.main->CmdSaveTheater);
    releaseShift(x.e.main);
    QVERIFY(script.verify());
    if (message)
        QVERIFY(script.calls().at(1).text.contains(name));
    // Nothing is written in either case, L0SaveOk reports the save as not done and the heights
    // stay unsaved.
    QVERIFY(QDir(folder).isEmpty());
    QCOMPARE(kv::state().L0SaveOk, int16_t(0));
    QCOMPARE(x.e.main->L0Changed, int16_t(-1));
    verifyUsable(x.e);
}

QTEST_MAIN(TstLevel0Files)
#include "tst_level0files.moc"
