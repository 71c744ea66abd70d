// The start-up window's load button: the path checks, the reading of a
// theater with its log, progress and reports, the failures, and the hand-over
// to the map editor.
#include "colormap/ui/frmmapmain.h"
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "core/version.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvmap.h"
#include "platform/paths.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/fixtures/theaterbuilder.h"
#include "tests/support/dialogscript.h"
#include "tests/support/failingdisk.h"
#include "tests/windows/programfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

using kv::test::ProgramRun;
using kv::test::readAll;
using kv::test::writeFile;

namespace {

// Creates the editor windows before the start-up window, because a successful load hands over to
// them.
FrmStartUp *openStartUp()
{
    kv::state().StartingUp = -1;
    kv::createEditorForms();
    kv::forms().FrmStartUp = new FrmStartUp;
    kv::forms().FrmStartUp->show();
    return kv::forms().FrmStartUp;
}

// The O2 file has no box; the load derives it from the L2 path.
void typePaths(FrmStartUp *w, const kv::fixtures::Theater &t)
{
    w->Text1->setText(t.L2Path);
    w->Text2->setText(t.TextureBinPath);
    w->Text4->setText(t.MapPath);
    w->Text5->setText(t.DdsFolder);
}

QStringList logLines(const QString &path)
{
    // The log is Latin-1 with CRLF line ends. The last CRLF leaves an empty final entry, which is
    // dropped.
    QStringList lines = QString::fromLatin1(readAll(path)).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Post (1, 2) uses tile 9999, which the tile set does not have.
kv::fixtures::Theater theaterWithAMissingTile(const ProgramRun &run)
{
    kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(32);
    // The original post function is copied into the lambda by value. If the lambda read
    // plan.PostAt, it would call itself once that member is replaced.
    const auto land = plan.PostAt;
    plan.PostAt = [land](int x, int y) {
        kv::LxPost p = land(x, y);
        if (x == 1 && y == 2)
            p.TileOffset = 9999;
        return p;
    };
    return kv::fixtures::buildTheater(run.scratch("theater"), plan);
}

bool loadControlsEnabled(const FrmStartUp *w)
{
    // The five controls are checked as a group: after a refused or failed load all must be enabled
    // again.
    return w->CmdShowTheater->isEnabled() && w->CheckDebug->isEnabled() && w->Combo1->isEnabled()
           && w->Command1->isEnabled() && w->chkCheckupdate->isEnabled();
}

// The load is refused with one error box saying text, and the window stays
// ready for another try with nothing loaded.
void clickLoadAndExpectRefusal(FrmStartUp *w, kv::test::DialogScript &script, const QString &text)
{
    // The OK answer is queued before the click because the error box opens inside the click
    // handler.
    script.answerMessage(kv::MsgAnswer::OK);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).text, text);
    QCOMPARE(script.calls().at(0).title, QString("Error..."));
    QCOMPARE(script.calls().at(0).icon, kv::MsgIcon::Critical);
    QVERIFY(loadControlsEnabled(w));
    QVERIFY(!w->PB1->isVisible());
    QCOMPARE(kv::state().MapWidth, 0);
    QCOMPARE(kv::forms().FrmStartUp, w);
}

} // namespace

class TstTheaterLoad : public QObject {
    Q_OBJECT
private slots:
    void loadsTheTheaterAndHandsOverToTheMapEditor();
    void writesTheLoadToTheDebugLogInOrder();
    void reportsAMissingPathAndLetsTheUserRetry_data();
    void reportsAMissingPathAndLetsTheUserRetry();
    void reportsWhatIsNotARegularFileAndLetsTheUserRetry_data();
    void reportsWhatIsNotARegularFileAndLetsTheUserRetry();
    void findsTheO2FileWithoutRegardToLetterCase();
    void offersTheReportOfTilesMissingFromTheTileSet();
    void finishesTheLoadWhenTheReportCannotBeWritten();
    void reportsAFileThatCannotBeReadAndStaysUsable_data();
    void reportsAFileThatCannotBeReadAndStaysUsable();
    void restoresTheWindowLayoutFromTheSettings();
    void aWindowSavedOffTheScreenIsBroughtBackOnIt_data();
    void aWindowSavedOffTheScreenIsBroughtBackOnIt();
};

void TstTheaterLoad::loadsTheTheaterAndHandsOverToTheMapEditor()
{
    ProgramRun run;
    kv::test::DialogScript script;
    const kv::fixtures::Theater t = kv::fixtures::buildDefaultTheater(run.scratch("theater"), 64);
    QPointer<FrmStartUp> w = openStartUp();
    typePaths(w, t);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    // A successful load shows no message box at all.
    QVERIFY2(script.verify(), "no dialog expected");

    const kv::ProgramState &s = kv::state();
    QCOMPARE(s.MapWidth, 64);
    QVERIFY(s.LxArr == t.Posts);
    QCOMPARE(s.BinData.NumSets(), 4);
    // One tile index entry is kept for each of the 64 tiles.
    QCOMPARE(s.TileIndex.size(), std::size_t(64));
    QCOMPARE(s.TileIndex.at(0).DdsFound, int16_t(1));
    QCOMPARE(s.ColorMap.Palette.at(1).R, t.ColorMap.Palette.at(1).R);
    QCOMPARE(s.ColorMap.Palette.at(255).B, t.ColorMap.Palette.at(255).B);
    QCOMPARE(s.LFilename, t.L2Path);
    QCOMPARE(s.OFilename, t.O2Path);
    QCOMPARE(s.DDSFolder, t.DdsFolder);

    // Handed over: the start-up window is gone, the map editor shows.
    QCOMPARE(s.StartingUp, int16_t(0));
    QVERIFY(!kv::forms().FrmStartUp);
    kv::test::flushDeletes();
    QVERIFY(w && !w->isVisible());
    const kv::Forms &f = kv::forms();
    QVERIFY(f.FrmKVMain->isVisible());
    QVERIFY(!f.FrmKVMap->isVisible());
    QVERIFY(!f.frmMAPMain->isVisible());
    // The title is "MapEditor v" with the version's major and minor numbers, then "-" and the map
    // path.
    QCOMPARE(f.frmMAPMain->windowTitle(),
             QString("MapEditor v%1.%2-%3").arg(kv::programVersion().Major).arg(kv::programVersion().Minor)
                 .arg(t.MapPath));
    QCOMPARE(f.frmMAPMain->MAPChanged, int16_t(0));
    // -1 means no palette tile is selected.
    QCOMPARE(f.FrmKVTilePal->SelectedPaletteTile, -1);
    // Loading must not end the program.
    QVERIFY(run.exits.isEmpty());
}

void TstTheaterLoad::writesTheLoadToTheDebugLogInOrder()
{
    ProgramRun run;
    kv::test::DialogScript script;
    const kv::fixtures::Theater t = kv::fixtures::buildDefaultTheater(run.scratch("theater"), 64);
    FrmStartUp *w = openStartUp();
    typePaths(w, t);
    // Ticking the box before the load turns the debug log on for it.
    w->CheckDebug->setChecked(true);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);

    // The log goes to Debug.txt in the program folder. The first line is a timestamp, so the
    // comparison starts at the second line.
    const QStringList lines = logLines(run.programFile("Debug.txt"));
    QVERIFY(!lines.isEmpty());
    QVERIFY(lines.first().startsWith("Debug Started at "));
    // "1 to 4096" is the post count of a 64 × 64 map. The tile count is the total over the four
    // sets.
    const QStringList expected = {
        "LFilename to open: " + t.L2Path,
        "OFilename to open: " + t.O2Path,
        "BinPath to open: " + t.TextureBinPath,
        "MAPFile to open: " + t.MapPath,
        "DDSFolder to open: " + t.DdsFolder,
        "Starting LoadLfile...",
        "Opened L&O Files...",
        "MapWidth is 64",
        "Redimed LxArr, 1 to 4096",
        "Loaded L&O Files...",
        "Closed L&O Files...",
        "Exiting LoadLFile...",
        "Starting OpenBinFile...",
        "Opened BinPath...",
        "Number of Sets: 4",
        QString("Number of Tiles: %1").arg(3 + 4 + 2 + 3),
        "Closed BinPath...",
        "Exiting OpenBinFile...",
        "Starting ShowLFile...",
        "Exiting ShowLfile...",
        "Comparing L2 Tiles",
        "Initiating FrmKVMap...",
        "Showing FrmKVMain...",
    };
    // The first drawing of the map follows with a line per cell.
    QCOMPARE(lines.mid(1, expected.size()), expected);
}

void TstTheaterLoad::reportsAMissingPathAndLetsTheUserRetry_data()
{
    QTest::addColumn<QString>("broken"); // which box is wrong, and how
    QTest::addColumn<QString>("message");
    QTest::newRow("empty L2") << "l2-empty" << "L2 File not found";
    QTest::newRow("missing L2") << "l2-missing" << "L2 File not found";
    QTest::newRow("missing O2") << "o2-missing" << "O2 File not found";
    // An L2 name without "theater.l" gives no O2 name, so the error names the O2 file and not the
    // L2 file.
    QTest::newRow("L2 name without theater.l") << "l2-name" << "O2 File not found";
    QTest::newRow("missing texture.bin") << "bin-missing" << "Texture.bin File not found";
    QTest::newRow("empty texture.bin") << "bin-empty" << "Texture.bin File not found";
    QTest::newRow("missing theater.map") << "map-missing" << "Theater.map File not found";
}

void TstTheaterLoad::reportsAMissingPathAndLetsTheUserRetry()
{
    QFETCH(QString, broken);
    QFETCH(QString, message);
    ProgramRun run;
    kv::test::DialogScript script;
    const kv::fixtures::Theater t = kv::fixtures::buildDefaultTheater(run.scratch("theater"), 32);
    FrmStartUp *w = openStartUp();
    typePaths(w, t);
    // The O2 file is moved aside rather than deleted so the retry can restore it.
    const QString o2Aside = t.O2Path + ".aside";
    if (broken == "l2-empty")
        w->Text1->clear();
    else if (broken == "l2-missing")
        w->Text1->setText(t.Folder + "/terrain/theater2.l2");
    else if (broken == "o2-missing")
        QVERIFY(QFile::rename(t.O2Path, o2Aside));
    else if (broken == "l2-name") {
        // A name without "theater.l" must never make the L2 file its own O2 file.
        QVERIFY(QFile::copy(t.L2Path, t.Folder + "/terrain/korea.l2"));
        w->Text1->setText(t.Folder + "/terrain/korea.l2");
    } else if (broken == "bin-missing")
        w->Text2->setText(t.Folder + "/texture/missing.bin");
    else if (broken == "bin-empty")
        w->Text2->clear();
    else if (broken == "map-missing")
        w->Text4->setText(t.Folder + "/terrain/nothing.map");

    clickLoadAndExpectRefusal(w, script, message);
    // A failed QCOMPARE inside the helper returns only from the helper, so the test has to stop
    // here itself.
    if (QTest::currentTestFailed())
        return;

    // Put right, the same window loads at once.
    typePaths(w, t);
    if (broken == "o2-missing")
        QVERIFY(QFile::rename(o2Aside, t.O2Path));
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    // Still one call: the retry showed no box and handed over to the editor.
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(kv::state().MapWidth, 32);
    QVERIFY(!kv::forms().FrmStartUp);
}

void TstTheaterLoad::reportsWhatIsNotARegularFileAndLetsTheUserRetry_data()
{
    QTest::addColumn<QString>("file"); // the theater file replaced
    QTest::addColumn<QString>("kind"); // by what
    // Twelve rows: each of the four files replaced by a folder, a FIFO and a device.
    for (const char *file : {"L2", "O2", "texture.bin", "theater.map"})
        for (const char *kind : {"folder", "FIFO", "device"})
            QTest::addRow("%s is a %s", file, kind) << file << kind;
}

void TstTheaterLoad::reportsWhatIsNotARegularFileAndLetsTheUserRetry()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    ProgramRun run;
    kv::test::DialogScript script;
    const kv::fixtures::Theater t = kv::fixtures::buildDefaultTheater(run.scratch("theater"), 32);
    const QString path = file == "L2" ? t.L2Path : file == "O2" ? t.O2Path : file == "texture.bin" ? t.TextureBinPath : t.MapPath;
    const QByteArray good = readAll(path);
    kv::fixtures::putNonFileAt(path, kind);
    FrmStartUp *w = openStartUp();
    typePaths(w, t);

    // The message quotes the path in the platform's native separators.
    clickLoadAndExpectRefusal(w, script, QString("\"%1\" is not a regular file").arg(QDir::toNativeSeparators(path)));
    if (QTest::currentTestFailed())
        return;

    // Put right, the same window loads at once.
    QVERIFY(QDir().rmdir(path) || QFile::remove(path));
    writeFile(path, good);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    QCOMPARE(script.calls().size(), 1);
    QVERIFY(!kv::forms().FrmStartUp);
    QVERIFY(kv::state().LxArr == t.Posts);
}

void TstTheaterLoad::findsTheO2FileWithoutRegardToLetterCase()
{
    ProgramRun run;
    kv::test::DialogScript script;
    kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(32);
    // The files on disk use mixed case.
    plan.L2RelPath = "Terrain/THEATER.L2";
    plan.O2RelPath = "Terrain/theater.O2";
    plan.MapRelPath = "Terrain/Theater.Map";
    const kv::fixtures::Theater t = kv::fixtures::buildTheater(run.scratch("theater"), plan);
    FrmStartUp *w = openStartUp();
    typePaths(w, t);
    // Typed in lower case and upper case, the paths still find the files. The stored L2 name stays
    // as typed, while the O2 name is the file as it is on disk.
    w->Text1->setText(t.Folder + "/terrain/theater.l2"); // typed in another case
    w->Text4->setText(t.Folder + "/TERRAIN/THEATER.MAP");
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    QVERIFY(script.verify());
    QCOMPARE(kv::state().MapWidth, 32);
    QCOMPARE(kv::state().LFilename, t.Folder + "/terrain/theater.l2"); // kept as typed
    QCOMPARE(kv::state().OFilename, t.O2Path);
    QVERIFY(kv::state().LxArr == t.Posts);
}

void TstTheaterLoad::offersTheReportOfTilesMissingFromTheTileSet()
{
    ProgramRun run;
    kv::test::DialogScript script;
    const kv::fixtures::Theater t = theaterWithAMissingTile(run);
    FrmStartUp *w = openStartUp();
    typePaths(w, t);
    // Yes asks for the report of missing tiles.
    script.answerMessage(kv::MsgAnswer::Yes);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).text,
             QString("Some tiles in L2 file don't exist in bin file. Do you want to save a text file with the errors?"));
    const QString report = QString::fromLatin1(readAll(run.programFile("Error_out.txt")));
    // One report line per missing tile: "x,y", a tab, the tile number, then CRLF. For example,
    // post (1, 2) with tile 9999 gives "1,2\t9999\r\n".
    QVERIFY2(report.contains("1,2\t9999\r\n"), qPrintable(report));
    QVERIFY(!kv::forms().FrmStartUp); // the load went on
}

void TstTheaterLoad::finishesTheLoadWhenTheReportCannotBeWritten()
{
    ProgramRun run;
    kv::test::DialogScript script;
    const kv::fixtures::Theater t = theaterWithAMissingTile(run);

    // A read-only program folder: root writes through a folder's mode, so
    // as root the folder is a read-only mount.
    kv::test::SmallDisk readOnlyDisk(64, kv::test::SmallDisk::ReadOnly);
    QString folder = readOnlyDisk.path();
    // Without a mounted disk, a scratch folder with only read and execute permission for its owner
    // takes its place.
    if (!readOnlyDisk.isMounted()) {
        folder = run.scratch("read-only program");
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Writing a probe file proves the folder is truly unwritable before the test relies on it.
    QVERIFY2(!QFile(QDir(folder).filePath("probe")).open(QIODevice::WriteOnly),
             "the program folder can still be written");
    // The report is written into the program folder, so both the folder setting and the state's
    // copy of it are pointed here.
    kv::setAppPath(folder);
    kv::state().AppPath = kv::AppPath();

    FrmStartUp *w = openStartUp();
    typePaths(w, t);
    script.answerMessage(kv::MsgAnswer::Yes).answerMessage(kv::MsgAnswer::OK);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    QCOMPARE(script.calls().size(), 2);
    const QString shown = script.calls().at(1).text;
    const QString report = QDir::toNativeSeparators(QDir(folder).filePath("Error_out.txt"));
    QVERIFY2(shown.contains(report), qPrintable(shown));
    // The second box names the report's path and the system's reason for the failure.
    QVERIFY2(shown.contains("Read-only file system") || shown.contains("Permission denied"), qPrintable(shown));
    QCOMPARE(script.calls().at(1).icon, kv::MsgIcon::Critical);

    // The counts are complete: the load goes on to the map editor.
    QVERIFY(!kv::forms().FrmStartUp);
    QVERIFY(kv::forms().FrmKVMain->isVisible());
    // Tiles were counted even though the report could not be written.
    QVERIFY(kv::state().TileIndex.at(0).UseCount > 0);
    if (!readOnlyDisk.isMounted())
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TstTheaterLoad::reportsAFileThatCannotBeReadAndStaysUsable_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("named"); // the file the message names
    QTest::newRow("O2 of a wrong length") << "o2" << "theater.o2";
    QTest::newRow("texture.bin cut short") << "bin" << "texture.bin";
    QTest::newRow("theater.map cut short") << "map" << "theater.map";
}

void TstTheaterLoad::reportsAFileThatCannotBeReadAndStaysUsable()
{
    QFETCH(QString, broken);
    QFETCH(QString, named);
    ProgramRun run;
    kv::test::DialogScript script;
    const kv::fixtures::Theater t = kv::fixtures::buildDefaultTheater(run.scratch("theater"), 32);
    const QString path = broken == "o2" ? t.O2Path : broken == "bin" ? t.TextureBinPath : t.MapPath;
    const QByteArray good = readAll(path);
    // O2 loses its last 4 bytes and so has the wrong length. The texture.bin and map files are cut
    // to their first 20 bytes.
    writeFile(path, good.left(broken == "o2" ? good.size() - 4 : 20));

    FrmStartUp *w = openStartUp();
    typePaths(w, t);
    script.answerMessage(kv::MsgAnswer::OK);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).title, QString("Error..."));
    QCOMPARE(script.calls().at(0).icon, kv::MsgIcon::Critical);
    QVERIFY2(script.calls().at(0).text.contains(named), qPrintable(script.calls().at(0).text));
    QCOMPARE(kv::forms().FrmStartUp, w);
    QVERIFY(loadControlsEnabled(w));
    QVERIFY(!w->PB1->isVisible());
    QVERIFY(!kv::forms().FrmKVMain->isVisible());
    // StartingUp stays -1: the program is still in start-up.
    QCOMPARE(kv::state().StartingUp, int16_t(-1));

    // The same window loads once the file is whole again, with no further box.
    writeFile(path, good);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    QCOMPARE(script.calls().size(), 1);
    QVERIFY(!kv::forms().FrmStartUp);
    QVERIFY(kv::state().LxArr == t.Posts);
}

void TstTheaterLoad::restoresTheWindowLayoutFromTheSettings()
{
    ProgramRun run;
    kv::test::DialogScript script;
    const kv::fixtures::Theater t = kv::fixtures::buildDefaultTheater(run.scratch("theater"), 32);
    FrmStartUp *w = openStartUp();
    kv::SettingsRecord &set = kv::state().Settings;
    // Top, left in twips; the tall control window stays wholly on the test's screen.
    set.MainControl_Win_Pos = {150, 3000};
    set.Pal_Win_Pos = {150, 300};
    // The size is stored height first: 9270 / 15 = 618 wide and 6795 / 15 = 453 high.
    set.Pal_Win_Size = {6795, 9270};
    // Both -1 and 1 tick their boxes.
    set.Option_Show_Grid = -1;
    set.Option_Show_Segments = 1;
    set.Pal_Win_Vis = -1;
    set.Main_Win_Vis = -1;
    set.Option_Brightness = -40;
    typePaths(w, t);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    QVERIFY(script.verify());

    const kv::Forms &f = kv::forms();
    QCOMPARE(f.FrmKVMain->pos(), QPoint(200, 10));
    QCOMPARE(f.FrmKVTilePal->pos(), QPoint(20, 10));
    QCOMPARE(f.FrmKVTilePal->size(), QSize(618, 453));
    QVERIFY(f.FrmKVMain->chkShowGrid->isChecked());
    QVERIFY(f.FrmKVMain->chkShowSegments->isChecked());
    QVERIFY(f.FrmKVMain->chkShowTile->isChecked());
    QVERIFY(f.FrmKVMain->chkShowMain->isChecked());
    QVERIFY(!f.FrmKVMain->chkShowHeights->isChecked());
    QVERIFY(!f.FrmKVMain->chkApplyNight->isChecked());
    QCOMPARE(f.FrmKVMain->sldrBrightness->value(), -40);
    // The brightness goes both to the slider and to the window's current value.
    QCOMPARE(f.FrmKVMain->CurrentBrightness, -40.0);
}

void TstTheaterLoad::aWindowSavedOffTheScreenIsBroughtBackOnIt_data()
{
    // Top and left in twips, as the settings keep them (15 twips a pixel).
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("moved");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The screen's right and bottom edges in twips. right() is the last pixel, so 1 is added
    // before multiplying.
    const int right = (screen.right() + 1) * 15;
    const int bottom = (screen.bottom() + 1) * 15;
    QTest::newRow("right of a smaller screen") << 150 << right + 3000 << true;
    QTest::newRow("below it") << bottom + 1500 << 300 << true;
    QTest::newRow("above and left of it") << -3000 << -9000 << true;
    // A negative top of -150 twips would put the title bar above the screen.
    QTest::newRow("title bar above its top") << -150 << 300 << true;
    QTest::newRow("partly beyond its right edge") << 150 << right - 1500 << true;
    QTest::newRow("partly below its bottom edge") << bottom - 1500 << 300 << true;
    QTest::newRow("inside it") << 150 << 300 << false;
}

// Settings from a larger screen must not lose a window, nor put its lower
// controls out of reach: a window not wholly on the screen is brought onto
// it; one that is stays put.
void TstTheaterLoad::aWindowSavedOffTheScreenIsBroughtBackOnIt()
{
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(bool, moved);
    ProgramRun run;
    kv::test::DialogScript script;
    const kv::fixtures::Theater t = kv::fixtures::buildDefaultTheater(run.scratch("theater"), 32);
    FrmStartUp *w = openStartUp();
    kv::SettingsRecord &set = kv::state().Settings;
    // The palette window is 3000 × 3000 twips, that is 200 × 200 pixels, and is set to be shown.
    set.Pal_Win_Pos = {top, left};
    set.Pal_Win_Size = {3000, 3000};
    set.Pal_Win_Vis = -1;
    typePaths(w, t);
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    QVERIFY(script.verify());

    const QWidget *palette = kv::forms().FrmKVTilePal;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (moved) {
        // Checks the frame, title bar included, so the whole window is on the screen.
        QVERIFY2(screen.contains(palette->frameGeometry()),
                 qPrintable(QStringLiteral("%1, %2, %3 × %4 in %5 × %6").arg(palette->x()).arg(palette->y()).arg(palette->frameGeometry().width()).arg(palette->frameGeometry().height()).arg(screen.width()).arg(screen.height())));
    } else {
        // A window already wholly on the screen keeps its place. For example, top 150 and left 300
        // give (20, 10).
        QCOMPARE(palette->pos(), QPoint(left / 15, top / 15));
    }
}

QTEST_MAIN(TstTheaterLoad)
#include "tst_theaterload.moc"
