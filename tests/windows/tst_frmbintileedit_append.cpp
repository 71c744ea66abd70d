// Append Set, Append/Replace Tile and Edit Tile of the tile-set editor,
// offscreen, with the real texture compressor (nvcompress on PATH).
#include "core/programstate.h"
#include "core/texturebin.h"
#include "platform/ui/qtdialogs.h"
#include "tests/fixtures/ddswriter.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/support/dialogscript.h"
#include "tests/support/standintool.h"
#include "tests/windows/tst_frmkvmap_theater.h"
#include "tileset/ui/frmbintiledet.h"
#include "tileset/ui/frmbintileedit.h"
#include "tileset/ui/tiledetailspicture.h"

#include <FreeImage.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QDirIterator>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <map>
#include <memory>

using namespace kv;

namespace {

// Reads each file directly inside the folder, hidden ones included and subfolders not, into a map
// from file name to bytes. Two snapshots compare equal only when the same names hold the same
// bytes, which is how the tests show that a refused command wrote nothing into the DDS folder.
std::map<QString, QByteArray> contents(const QString &folder)
{
    std::map<QString, QByteArray> all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        all[it.fileName()] = test::readAll(path);
    }
    return all;
}

// Loads the file with FreeImage as DDS and returns its pixel size. If loading fails it returns an
// invalid QSize, so a missing or unreadable texture fails the size comparison rather than
// crashing. A loaded bitmap is unloaded before returning.
QSize ddsSize(const QString &path)
{
    FIBITMAP *dib = FreeImage_Load(FIF_DDS, QFile::encodeName(path).constData(), 0);
    const QSize size = dib ? QSize(int(FreeImage_GetWidth(dib)), int(FreeImage_GetHeight(dib))) : QSize();
    if (dib)
        FreeImage_Unload(dib);
    return size;
}

} // namespace

// init builds a fresh MapEditorRun for each test and cleanup destroys it, so program state, the
// work folder and the theater's DDS folder start out the same in every test.
class TestAppendCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void appendSetMakesANewSetOfThreeTilesWithSixTexturesEach();
    void replaceKeepsTheTileNumberAreasAndPaths();
    void appendGoesAfterTheLastTileAndIntoAnEmptySetAtSlotZero_data();
    void appendGoesAfterTheLastTileAndIntoAnEmptySetAtSlotZero();
    void refusalsLeaveTheTileSetAndTheDdsFolderAsTheyWere_data();
    void refusalsLeaveTheTileSetAndTheDdsFolderAsTheyWere();
    void aCompressorFailingLateIsToldInABoxThatFitsTheScreen();
    void editedAreasAreInTextureBinAfterSavingAndLoadingAgain();

private:
    std::unique_ptr<test::MapEditorRun> m_run;
    // Borrowed from forms(); the test only shows it and never deletes it.
    FrmBINTileEdit *m_editor = nullptr;
    // Keeps a trailing slash, so a file name can be appended directly.
    QString m_pictures;
    // Writes a size×size DDS whose red channel equals x and returns its full path. The default of
    // 64 means a test passes a size only where the texture sizes it checks depend on it.
    QString picture(const QString &name, int size = 64)
    {
        const QString path = m_pictures + name;
        fixtures::writeFixtureFile(path, fixtures::encodeDds(size, size, [](int x, int) { return qRgb(x, 100, 50); }));
        return path;
    }
};

void TestAppendCommands::init()
{
    m_run = std::make_unique<test::MapEditorRun>();
    state().WorkFolder = m_run->Run.programFile("Temp/");
    // Pins these two settings to fixed values, so the results do not depend on whatever settings
    // the run starts with.
    state().Settings.Def_Insert_After = 0;
    state().Settings.Auto_L2 = -1;
    m_pictures = m_run->Run.scratch("pictures") + "/";
    m_editor = forms().FrmBINTileEdit;
    m_editor->show();
}

void TestAppendCommands::cleanup()
{
    m_run.reset();
}

void TestAppendCommands::appendSetMakesANewSetOfThreeTilesWithSixTexturesEach()
{
    ProgramState &s = state();
    const BinData before = s.BinData;
    // The tile offset of the map's last cell. At 16 or more it lies in set 2 or later, so
    // inserting a set at slot 2 must move it.
    const int32_t postTile = s.LxArr[size_t(s.MapWidth * s.MapWidth - 1)].TileOffset;
    QVERIFY(postTile >= 16);
    // Selecting set 2 makes the new set take slot 2 and pushes the old set 2 to slot 3, as the
    // comparisons below expect.
    m_editor->RefreshLists(2, 0);
    m_editor->ComboSetType->setCurrentIndex(6); // Rocky
    test::DialogScript script;
    // Hills is given at 128 so that the texture check can tell sizes taken from the picture apart
    // from fixed ones.
    script.answerOpenFiles({picture("Water01.dds"), picture("Hills.dds", 128), picture("My Tile.dds")});
    QTest::mouseClick(m_editor->cmdAppendSet, Qt::LeftButton);
    QCOMPARE(script.calls().at(0).title,
             QString("Select ONLY normal tiles. Night tiles (if any) will be copied automatically."));

    QCOMPARE(s.BinData.NumSets(), before.NumSets() + 1);
    QCOMPARE(s.BinData.NumTiles, before.NumTiles + 3);
    const TileSet &added = s.BinData.set(2);
    // Combo index 6 is stored as set type 8.
    QCOMPARE(added.SetType, uint8_t(8));
    QCOMPARE(added.TileCount(), 3);
    // Tile names get an "H" prefix, are upper-cased and end in .PCX. For example, "My Tile.dds"
    // becomes "HMY TILE.PCX".
    QCOMPARE(added.tile(1).Name, FixedTileName("HWATER01.PCX"));
    QCOMPARE(added.tile(2).Name, FixedTileName("HILLS.PCX"));
    QCOMPARE(added.tile(3).Name, FixedTileName("HMY TILE.PCX"));
    QVERIFY(s.BinData.set(3) == before.set(2));
    QCOMPARE(m_editor->SelSet, 2);
    QCOMPARE(m_editor->SelTile, int16_t(0));
    // Each set takes 16 tile-index slots, so every offset past the inserted set moves by exactly
    // 16.
    QCOMPARE(s.LxArr[size_t(s.MapWidth * s.MapWidth - 1)].TileOffset, postTile + 16);
    // Index 16 is the first slot of set 2: (2 − 1) × 16 + 0.
    QCOMPARE(s.TileIndex.at(16).DdsFound, int16_t(1));
    QCOMPARE(m_editor->BinChanged, int16_t(-1));
    QVERIFY(m_editor->isEnabled());

    const QString dds = m_run->Theater.DdsFolder;
    // The H and N textures keep the picture's size (HillsN is 128), while the M and L textures
    // listed here are 64 and 32.
    for (const auto &[name, size] : std::map<QString, int>{{"HWater01.dds", 64}, {"HWater01N.dds", 64}, {"MWater01.dds", 64},
                                                           {"LWater01N.dds", 32}, {"HillsN.dds", 128}, {"Mills.dds", 64},
                                                           {"HMy TileN.dds", 64}, {"LMy Tile.dds", 32}})
        QCOMPARE(ddsSize(dds + name), QSize(size, size));
    // An empty work folder shows that the intermediate files made during conversion were removed.
    QVERIFY(QDir(s.WorkFolder).isEmpty());
}

void TestAppendCommands::replaceKeepsTheTileNumberAreasAndPaths()
{
    ProgramState &s = state();
    // Seeds an area and a path on the tile that will be replaced, so the test can show that both
    // survive the replacement.
    s.BinData.set(1).tile(2).Areas = {{1, 5, 6, 7}};
    s.BinData.set(1).tile(2).Paths = {{10, 50, 1, 2, 3, 4}};
    const int32_t tiles = s.BinData.NumTiles;
    // SelTile 1 selects tile(2), because tiles are numbered from one and the selection from zero.
    m_editor->RefreshLists(1, 1);
    test::DialogScript script;
    script.answerOpenFile(picture("grass.dds"));
    QTest::mouseClick(m_editor->cmdAppendTile, Qt::LeftButton);
    const TileRecord &tile = s.BinData.set(1).tile(2);
    // A replaced tile keeps the .DDS extension in its name, unlike the .PCX names given by Append
    // Set.
    QCOMPARE(tile.Name, FixedTileName("HGRASS.DDS"));
    QCOMPARE(tile.NumAreas(), 1);
    QCOMPARE(tile.NumPaths(), 1);
    QCOMPARE(s.BinData.NumTiles, tiles);
    QCOMPARE(s.TileIndex.at(1).DayDds, QString("HGRASS.DDS"));
    // The night texture name keeps the picture's original case.
    QCOMPARE(s.TileIndex.at(1).NightDds, QString("HgrassN.dds"));
    QCOMPARE(m_editor->SelTile, int16_t(1));
    QVERIFY(QFile::exists(m_run->Theater.DdsFolder + "Lgrass.dds"));
}

void TestAppendCommands::appendGoesAfterTheLastTileAndIntoAnEmptySetAtSlotZero_data()
{
    QTest::addColumn<bool>("emptySet");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("slot");
    // A selection past the last tile appends after it. Selecting 12 in a 3-tile set gives slot 3,
    // and any selection in an empty set gives slot 0.
    QTest::newRow("slot 12 of a 3-tile set") << false << 12 << 3;
    QTest::newRow("set of no tiles") << true << 7 << 0;
}

void TestAppendCommands::appendGoesAfterTheLastTileAndIntoAnEmptySetAtSlotZero()
{
    QFETCH(bool, emptySet);
    QFETCH(int, selected);
    QFETCH(int, slot);
    ProgramState &s = state();
    int32_t set = 1;
    if (emptySet) {
        // Adds an empty set of type 4, along with the 16 index slots each set needs. NumSets() is
        // then that new set's number.
        s.BinData.TileSets.push_back(TileSet{{}, 4});
        s.TileIndex.resize(s.TileIndex.size() + 16);
        set = s.BinData.NumSets();
    }
    const TileIndex before = s.TileIndex;
    const int32_t count = s.BinData.set(set).TileCount();
    m_editor->RefreshLists(set, int16_t(selected));
    // Setting SelTile directly makes the command start from the row's selection, which may lie
    // past the last tile.
    m_editor->SelTile = int16_t(selected);
    test::DialogScript script;
    script.answerOpenFile(picture("Sand.dds"));
    m_editor->cmdAppendTile_Click();
    QCOMPARE(int(m_editor->SelTile), slot);
    QCOMPARE(s.BinData.set(set).TileCount(), count + 1);
    // slot counts from zero and tile() from one, so slot 3 is tile(4).
    QCOMPARE(s.BinData.set(set).tile(slot + 1).Name, FixedTileName("HSAND.DDS"));
    // For set 1 and slot 3, k is 3. For a new empty set N at slot 0, k is (N − 1) × 16.
    const size_t k = size_t((set - 1) * 16 + slot);
    QCOMPARE(s.TileIndex.at(k).DayDds, QString("HSAND.DDS"));
    for (size_t i = 0; i < before.size(); ++i) { // no other entry was written (use counts are recounted)
        TileIndexEntry now = s.TileIndex[i];
        now.UseCount = before[i].UseCount;
        if (i != k)
            QVERIFY2(now == before[i], qPrintable(QString::number(i)));
    }
}

void TestAppendCommands::refusalsLeaveTheTileSetAndTheDdsFolderAsTheyWere_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("noCompressor");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    const QByteArray good = fixtures::encodeDds(32, 32, [](int, int) { return qRgb(1, 2, 3); });
    // An empty folder on PATH hides the compressor. "capital extension" uses valid bytes, so the
    // refusal there comes from the ".DDS" spelling alone.
    QTest::newRow("no compressor") << "Good.dds" << good << true
        << "The texture compressor nvcompress was not found. Install the package libnvtt-bin." << "Kelvane";
    QTest::newRow("not a picture") << "Bad.dds" << QByteArray("nonsense") << false
        << "The image Bad.dds you tried to load doesn't seem to be a valid image" << "Error";
    QTest::newRow("capital extension") << "Good.DDS" << good << false
        << "The image Good.DDS you tried to load doesn't seem to be a valid image" << "Error";
    // Seventeen letters plus the "H" prefix make 18 characters, which exceeds the limit of 16.
    QTest::newRow("name too long") << "ABCDEFGHIJKLMNOPQ.dds" << good << false
        << "The name ABCDEFGHIJKLMNOPQ.dds cannot be used for a tile: at most 16 characters before the extension, \"H\" included." << "Error";
}

void TestAppendCommands::refusalsLeaveTheTileSetAndTheDdsFolderAsTheyWere()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, noCompressor);
    QFETCH(QString, message);
    QFETCH(QString, title);
    // PATH is saved here and restored straight after the click, before any comparison, so a
    // failing check cannot leave it pointing at the empty folder.
    const QByteArray path = qgetenv("PATH");
    if (noCompressor)
        qputenv("PATH", QFile::encodeName(m_run->Run.scratch("empty")));
    fixtures::writeFixtureFile(m_pictures + file, bytes);
    const BinData before = state().BinData;
    const auto dds = contents(m_run->Theater.DdsFolder);
    m_editor->RefreshLists(1, 0);
    test::DialogScript script;
    script.answerOpenFiles({m_pictures + file}).answerMessage(MsgAnswer::OK);
    QTest::mouseClick(m_editor->cmdAppendSet, Qt::LeftButton);
    qputenv("PATH", path);
    // Call 0 is the file dialog, so the message box is call 1.
    QCOMPARE(script.calls().at(1).text, message);
    QCOMPARE(script.calls().at(1).title, title);
    QVERIFY(state().BinData == before);
    QVERIFY(contents(m_run->Theater.DdsFolder) == dds);
    QVERIFY(QDir(state().WorkFolder).isEmpty());
    // BinChanged stays 0 because nothing was marked as unsaved.
    QCOMPARE(m_editor->BinChanged, int16_t(0));
    QVERIFY(m_editor->isEnabled());
}

// The compressor fails after a hundred steps of progress: the box tells the
// job and the tool's last lines, its details hold everything the tool said,
// and the box the program shows for it fits the screen.
void TestAppendCommands::aCompressorFailingLateIsToldInABoxThatFitsTheScreen()
{
    const BinData before = state().BinData;
    const auto dds = contents(m_run->Theater.DdsFolder);
    m_editor->RefreshLists(1, 0);
    test::DialogScript script;
    script.answerOpenFiles({picture("Water01.dds")}).answerMessage(MsgAnswer::OK);
    {
        test::StandInTool compressor("nvcompress", test::compressorFailingAfterProgress());
        QTest::mouseClick(m_editor->cmdAppendSet, Qt::LeftButton);
    }
    QVERIFY(script.verify());
    const DialogCall box = script.calls().at(1);
    QCOMPARE(box.title, QString("Kelvane"));
    QVERIFY2(box.text.startsWith("Job 1, compressing \""), qPrintable(box.text));
    // The box text ends at the final step and the tool's error, without "99%". The full output of
    // all 100 steps appears only in the details.
    QVERIFY2(box.text.endsWith("\n100%\n" + test::kCompressorError), qPrintable(box.text));
    QVERIFY2(!box.text.contains("99%"), qPrintable(box.text));
    const QStringList details = box.details.split(u'\n');
    for (int step = 1; step <= 100; ++step)
        QVERIFY2(details.contains(QStringLiteral("%1%").arg(step)), qPrintable(box.details));
    QVERIFY(state().BinData == before);
    QVERIFY(contents(m_run->Theater.DdsFolder) == dds);

    // The box as the program shows it, with its details open too.
    QList<QSize> sizes;
    QString shownText, shownDetails;
    // The zero-delay timer fires once the message box's own event loop is running, so the active
    // modal widget is the box. If no box is found, fewer than two sizes are recorded and the size
    // count check fails.
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        shownText = shown->text();
        shownDetails = shown->detailedText();
        sizes << shown->frameGeometry().size();
        for (QAbstractButton *b : shown->buttons())
            if (shown->buttonRole(b) == QMessageBox::ActionRole)
                b->click(); // "Show Details..."
        QApplication::processEvents();
        sizes << shown->frameGeometry().size();
        shown->button(QMessageBox::Ok)->click();
    });
    // Blocks until the timer's OK click closes the box.
    QtDialogs().messageBoxWithDetails(box.text, box.details, box.buttons, box.icon, box.title);
    QCOMPARE(sizes.size(), 2);
    QCOMPARE(shownText, box.text);
    QCOMPARE(shownDetails, box.details);
    // Both sizes, with details collapsed and expanded, must fit within 1024 × 768.
    for (const QSize &size : sizes)
        QVERIFY2(size.width() <= 1024 && size.height() <= 768,
                 qPrintable(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
}

void TestAppendCommands::editedAreasAreInTextureBinAfterSavingAndLoadingAgain()
{
    // Selects set 2, tile(2), and opens it for editing. The editor hides itself while the detail
    // window is shown.
    m_editor->RefreshLists(2, 1);
    QTest::mouseClick(m_editor->cmdEditTile, Qt::LeftButton);
    FrmBINTileDet *details = nullptr;
    // Finds the detail window among the visible top-level widgets, since the test holds no pointer
    // to it.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<FrmBINTileDet *>(top); d && d->isVisible())
            details = d;
    QVERIFY(details);
    QVERIFY(!m_editor->isVisible());
    // The working tile's area count is read before the drag, so the check after reloading can
    // expect exactly one more.
    const int32_t areas = state().WorkingTile.NumAreas();
    // A Ctrl-drag across the picture from (5,5) to (9,5) adds one area.
    QTest::mousePress(details->TilePic, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    QTest::mouseRelease(details->TilePic, Qt::LeftButton, Qt::ControlModifier, QPoint(9, 5));
    QTest::mouseClick(details->cmdOK, Qt::LeftButton);
    QVERIFY(m_editor->isVisible());
    QCOMPARE(m_editor->BinChanged, int16_t(-1));
    m_editor->cmdSaveBIN_Click();
    // Reopening the saved file from disk shows that the new area was written, and the whole
    // reloaded bin must equal the one in memory.
    const OpenedBinFile loaded = OpenBinFile(state().BinPath, state().DDSFolder, {});
    QCOMPARE(loaded.Bin.set(2).tile(2).NumAreas(), areas + 1);
    QVERIFY(loaded.Bin == state().BinData);
}

QTEST_MAIN(TestAppendCommands)
#include "tst_frmbintileedit_append.moc"
