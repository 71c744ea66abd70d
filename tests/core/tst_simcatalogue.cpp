/*
 * Tests how InitFalconInfo finds the simulator and builds its theater catalogue. It reads baseDir
 * from a registry and maps that Windows path into a Wine prefix. It then reads theater.lst from
 * the simulator folder and one definition file for each data line, and fills a FalconInfoRecord
 * with a status, the folder and the theaters. Each test lays out a prefix on disk, through
 * FakeSimulator or by hand, and then inspects the record. In every test, Theaters starts with an
 * empty placeholder entry, so n listed theaters give n + 1 entries. SplitKeyValue, IsDataLine,
 * SlashToBackslash and catalogueTheaterPaths are also checked on their own.
 */
#include "core/simcatalogue.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kv;

namespace {

// A Wine prefix with the simulator in drive_c/Falcon4, whose baseDir the
// in-memory registry reports.
class FakeSimulator {
public:
    // dir is declared before registry, so it is constructed first and dir.path() is already valid
    // here; swapping the two fields would hand the registry the path of an unconstructed
    // QTemporaryDir.
    FakeSimulator() : registry(dir.path())
    {
        QDir(dir.path()).mkpath("drive_c/Falcon4");
        registry.writeValue(kLocalMachine, kFalconKey, "baseDir", "C:\\Falcon4");
    }
    QString folder() const { return dir.filePath("drive_c/Falcon4"); }
    // Creates any missing parent folders first, so a test can place campaign/korea.tdf in one
    // call. QVERIFY returns only from this helper, so a failed open skips the write but does not
    // stop the calling test.
    void write(const QString &relative, const QByteArray &data)
    {
        const QString path = folder() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QTemporaryDir dir;
    MemoryRegistry registry;
};

} // namespace

class TstSimCatalogue : public QObject {
    Q_OBJECT
private slots:
    void readsTheCatalogueInTheOrderOfTheList();
    void storesEveryRecognisedKeyOfADefinitionFile();
    void splitsKeyAndValueAtTheFirstBlank_data();
    void splitsKeyAndValueAtTheFirstBlank();
    void tellsDataLinesFromCommentsAndBlanks_data();
    void tellsDataLinesFromCommentsAndBlanks();
    void givesStatusTwoWhenTheFolderHoldsKoreaObj();
    void givesStatusZeroWithoutASimulator_data();
    void givesStatusZeroWithoutASimulator();
    void takesBaseDirWithItsNulAndTrailingBackslash_data();
    void takesBaseDirWithItsNulAndTrailingBackslash();
    void startsWithAnEmptyCatalogueWhenTheListIsMissingOrUnusable_data();
    void startsWithAnEmptyCatalogueWhenTheListIsMissingOrUnusable();
    void leavesOutATheaterWhoseDefinitionCannotBeRead();
    void survivesBinaryGarbageInTheFiles();
    void givesTheFourPathsOfACatalogueTheaterAsTheyAreOnDisk();
    void findsTheSimulatorThroughTheWineRegistryFile();
};

void TstSimCatalogue::readsTheCatalogueInTheOrderOfTheList()
{
    FakeSimulator sim;
    // The list mixes CRLF and LF endings, blank and blank-only lines, an indented comment,
    // surrounding blanks and both kinds of slash. Only three lines are data, and the last one has
    // no line ending at all.
    sim.write("theater.lst", "# theaters\r\n"
                             "campaign/korea.tdf\r\n"
                             "\r\n"
                             "   \r\n"
                             "   # indented comment\n"
                             "  add-on/Balkans/balkans.tdf  \n"
                             "Israel\\israel.tdf");
    sim.write("campaign/korea.tdf", "name Korea KTO\r\nterraindir terrdata\\korea\r\n");
    sim.write("add-on/Balkans/balkans.tdf", "NAME Balkans\nTERRAINDIR add-on\\Balkans\\terrdata\n");
    sim.write("Israel/israel.tdf", "NAME Israel\n");

    // Expected: status 1, a folder ending in one slash, and the placeholder plus three theaters in
    // list order. DefFile keeps the listed path with slashes turned into backslashes, keys match
    // in either letter case, and a key that is absent leaves its field empty.
    const FalconInfoRecord info = InitFalconInfo(sim.registry);
    QCOMPARE(info.FalconStatus, 1);
    QCOMPARE(info.SimulatorFolder, sim.folder() + "/");
    QCOMPARE(int(info.Theaters.size()), 4);
    QCOMPARE(info.Theaters[0].Name, QString());
    QCOMPARE(info.Theaters[0].DefFile, QString());
    QCOMPARE(info.Theaters[1].DefFile, QString("campaign\\korea.tdf"));
    QCOMPARE(info.Theaters[1].Name, QString("Korea KTO"));
    QCOMPARE(info.Theaters[1].TerrainDir, QString("terrdata\\korea"));
    QCOMPARE(info.Theaters[2].DefFile, QString("add-on\\Balkans\\balkans.tdf"));
    QCOMPARE(info.Theaters[2].Name, QString("Balkans"));
    QCOMPARE(info.Theaters[3].Name, QString("Israel"));
    QCOMPARE(info.Theaters[3].TerrainDir, QString());
}

void TstSimCatalogue::storesEveryRecognisedKeyOfADefinitionFile()
{
    FakeSimulator sim;
    // Four listed definitions give five entries. t.tdf holds every recognised key, u.tdf checks a
    // half rounding up and empty values, and v.tdf and w.tdf check clamping to int16_t.
    sim.write("theater.lst", "t.tdf\nu.tdf\nv.tdf\nw.tdf\n");
    // Keys match in any letter case ("Desc", "3ddatadir") and UNKNOWNKEY is ignored. The last line
    // does not replace the name, because a tab is not a separator, so its whole text
    // "NAME\tTabbed" is taken as the key.
    sim.write("t.tdf", "# comment\n"
                       "NAME   First name  \n"
                       "name Second name\n"
                       "Desc A theater\n"
                       "BITMAP pic.bmp\n"
                       "CAMPAIGNDIR camp\n"
                       "TERRAINDIR terr\n"
                       "ARTDIR art\n"
                       "MOVIEDIR movies\n"
                       "UISOUNDDIR uisnd\n"
                       "OBJECTDIR objs\n"
                       "MISCTEXDIR misc\n"
                       "3ddatadir 3d\n"
                       "MINTACAN 12.5\n"
                       "SOUNDDIR snd\n"
                       "UNKNOWNKEY ignored\n"
                       "NAME\tTabbed\n");
    sim.write("u.tdf", "MINTACAN 13.5\nDESC\nBITMAP   \n");
    sim.write("v.tdf", "MINTACAN 99999\n");
    sim.write("w.tdf", "MINTACAN -40000\n");

    const FalconInfoRecord info = InitFalconInfo(sim.registry);
    QCOMPARE(int(info.Theaters.size()), 5);
    const TheaterInfo &t = info.Theaters[1];
    QCOMPARE(t.Name, QString("Second name")); // the later of two wins
    QCOMPARE(t.Desc, QString("A theater"));
    QCOMPARE(t.Bitmap, QString("pic.bmp"));
    QCOMPARE(t.CampaignDir, QString("camp"));
    QCOMPARE(t.TerrainDir, QString("terr"));
    QCOMPARE(t.ArtDir, QString("art"));
    QCOMPARE(t.MovieDir, QString("movies"));
    QCOMPARE(t.UISoundDir, QString("uisnd"));
    QCOMPARE(t.ObjectDir, QString("objs"));
    QCOMPARE(t.MiscTexDir, QString("misc"));
    QCOMPARE(t.Data3DDir, QString("3d"));
    QCOMPARE(t.MinTacan, int16_t(12)); // halves to even
    QCOMPARE(t.SoundDir, QString("snd"));
    // 13.5 lies halfway between 13 and 14 and goes to the even one, 14. "DESC" alone and "BITMAP"
    // followed by blanks both give empty values.
    QCOMPARE(info.Theaters[2].MinTacan, int16_t(14));
    QCOMPARE(info.Theaters[2].Desc, QString());
    QCOMPARE(info.Theaters[2].Bitmap, QString());
    QCOMPARE(info.Theaters[3].MinTacan, int16_t(32767));  // beyond the field: clamped
    QCOMPARE(info.Theaters[4].MinTacan, int16_t(-32768));
}

void TstSimCatalogue::splitsKeyAndValueAtTheFirstBlank_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("key and value") << "NAME Korea" << "NAME" << "Korea";
    QTest::newRow("blanks around and between") << "  NAME    Korea KTO  " << "NAME" << "Korea KTO";
    QTest::newRow("key alone") << "NAME" << "NAME" << "";
    QTest::newRow("key and trailing blanks") << "NAME   " << "NAME" << "";
    QTest::newRow("tabs are no separator") << "NAME\tKorea" << "NAME\tKorea" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TstSimCatalogue::splitsKeyAndValueAtTheFirstBlank()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // Index 1 gives the key and index 2 the value; any other index, 0 and 3 included, gives an
    // empty string. The value is everything after the first run of blanks, trimmed at both ends,
    // so it can hold blanks itself ("Korea KTO").
    QCOMPARE(SplitKeyValue(line, 1), key);
    QCOMPARE(SplitKeyValue(line, 2), value);
    QCOMPARE(SplitKeyValue(line, 3), QString());
    QCOMPARE(SplitKeyValue(line, 0), QString());
}

void TstSimCatalogue::tellsDataLinesFromCommentsAndBlanks_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("data");
    // A line is data unless, after leading blanks, it is empty or starts with the comment prefix.
    // Only the space counts as a blank, so a lone tab is data, and a # later in the line does not
    // make it a comment.
    QTest::newRow("data") << "korea.tdf" << true;
    QTest::newRow("comment") << "#korea.tdf" << false;
    QTest::newRow("indented comment") << "   # x" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "    " << false;
    QTest::newRow("tabs are not blanks") << "\t" << true;
    QTest::newRow("hash later in the line") << "a#b" << true;
}

void TstSimCatalogue::tellsDataLinesFromCommentsAndBlanks()
{
    QFETCH(QString, line);
    QFETCH(bool, data);
    QCOMPARE(IsDataLine(line, "#"), data);
    // Every slash becomes a backslash and existing backslashes stay, the trailing one included;
    // this check repeats for every row.
    QCOMPARE(SlashToBackslash("a/b\\c/"), QString("a\\b\\c\\"));
}

void TstSimCatalogue::givesStatusTwoWhenTheFolderHoldsKoreaObj()
{
    FakeSimulator sim;
    // This file alone turns status 1 into 2; the catalogue is still read in full.
    sim.write("TerrData/Objects/koreaobj.dxl", "x");
    sim.write("theater.lst", "korea.tdf\n");
    sim.write("korea.tdf", "NAME Korea\n");

    const FalconInfoRecord info = InitFalconInfo(sim.registry);
    QCOMPARE(info.FalconStatus, 2);
    QCOMPARE(int(info.Theaters.size()), 2); // read, though not offered
    QCOMPARE(info.Theaters[1].Name, QString("Korea"));
}

void TstSimCatalogue::givesStatusZeroWithoutASimulator_data()
{
    QTest::addColumn<QString>("baseDir"); // "-": no value at all
    QTest::newRow("no value") << "-";
    QTest::newRow("empty value") << "";
    QTest::newRow("only a NUL") << QString(QChar(0));
    QTest::newRow("a drive the prefix does not map") << "Q:\\Falcon4";
}

void TstSimCatalogue::givesStatusZeroWithoutASimulator()
{
    QFETCH(QString, baseDir);
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath("drive_c");
    MemoryRegistry registry(prefix.path());
    // The "-" row leaves baseDir unset. The other rows store an empty value, a lone NUL, or a
    // drive letter for which the prefix has no folder, since only drive_c exists. Each must give
    // status 0, no folder and only the placeholder.
    if (baseDir != "-")
        registry.writeValue(kLocalMachine, kFalconKey, "baseDir", baseDir);

    const FalconInfoRecord info = InitFalconInfo(registry);
    QCOMPARE(info.FalconStatus, 0);
    QCOMPARE(info.SimulatorFolder, QString());
    QCOMPARE(int(info.Theaters.size()), 1);
}

void TstSimCatalogue::takesBaseDirWithItsNulAndTrailingBackslash_data()
{
    QTest::addColumn<QString>("baseDir");
    // A registry string may end in its NUL, carry a trailing backslash or differ in letter case.
    // Each row must resolve to the same folder as C:\Falcon4, ending in exactly one slash.
    QTest::newRow("with its terminating NUL") << QString("C:\\Falcon4") + QChar(0);
    QTest::newRow("ending in a backslash") << "C:\\Falcon4\\";
    QTest::newRow("other letter case") << "c:\\FALCON4";
}

void TstSimCatalogue::takesBaseDirWithItsNulAndTrailingBackslash()
{
    QFETCH(QString, baseDir);
    FakeSimulator sim;
    // Overwrites the baseDir that the FakeSimulator constructor wrote.
    sim.registry.writeValue(kLocalMachine, kFalconKey, "baseDir", baseDir);
    sim.write("theater.lst", "k.tdf\n");
    sim.write("k.tdf", "NAME K\n");

    const FalconInfoRecord info = InitFalconInfo(sim.registry);
    QCOMPARE(info.FalconStatus, 1);
    QCOMPARE(info.SimulatorFolder, sim.folder() + "/");
    QCOMPARE(int(info.Theaters.size()), 2);
}

void TstSimCatalogue::startsWithAnEmptyCatalogueWhenTheListIsMissingOrUnusable_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder of that name") << "folder";
    QTest::newRow("far too large") << "large";
}

void TstSimCatalogue::startsWithAnEmptyCatalogueWhenTheListIsMissingOrUnusable()
{
    QFETCH(QString, what);
    FakeSimulator sim;
    // korea.tdf exists but no usable list names it, so the catalogue must stay at the placeholder
    // alone.
    sim.write("korea.tdf", "NAME Korea\n");
    if (what == "folder")
        QDir(sim.folder()).mkpath("theater.lst");
    if (what == "large")
        sim.write("theater.lst", "korea.tdf\n" + QByteArray(5 * 1024 * 1024, '#'));

    const FalconInfoRecord info = InitFalconInfo(sim.registry);
    QCOMPARE(info.FalconStatus, 1);
    QCOMPARE(int(info.Theaters.size()), 1);
}

void TstSimCatalogue::leavesOutATheaterWhoseDefinitionCannotBeRead()
{
    FakeSimulator sim;
    // missing.tdf does not exist and folder.tdf is a directory. Both are dropped without leaving
    // empty entries, so b.tdf moves up to entry 2.
    sim.write("theater.lst", "a.tdf\nmissing.tdf\nfolder.tdf\nb.tdf\n");
    sim.write("a.tdf", "NAME A\n");
    sim.write("b.tdf", "NAME B\n");
    QDir(sim.folder()).mkpath("folder.tdf");

    const FalconInfoRecord info = InitFalconInfo(sim.registry);
    QCOMPARE(int(info.Theaters.size()), 3);
    QCOMPARE(info.Theaters[1].Name, QString("A"));
    QCOMPARE(info.Theaters[2].Name, QString("B"));
    QCOMPARE(info.Theaters[2].DefFile, QString("b.tdf"));
}

void TstSimCatalogue::survivesBinaryGarbageInTheFiles()
{
    FakeSimulator sim;
    QByteArray garbage;
    // 4096 bytes from a fixed arithmetic sequence, which split into arbitrary lines of both files.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919) % 256));
    sim.write("theater.lst", "g.tdf\n" + garbage + "\nok.tdf\r");
    sim.write("g.tdf", garbage + "\nNAME \xe9t\xe9\n" + garbage);
    sim.write("ok.tdf", "NAME Ok");

    const FalconInfoRecord info = InitFalconInfo(sim.registry);
    QCOMPARE(info.FalconStatus, 1);
    // The count is only bounded from below, since the test does not fix how the garbage splits
    // into lines. What must hold is that the NAME line among the garbage is found and that ok.tdf,
    // ended by a lone CR, is read last.
    QVERIFY(info.Theaters.size() >= 3);
    QCOMPARE(info.Theaters[1].Name, QString::fromUtf8("été")); // Latin-1 bytes kept
    QCOMPARE(info.Theaters.back().Name, QString("Ok"));
}

void TstSimCatalogue::givesTheFourPathsOfACatalogueTheaterAsTheyAreOnDisk()
{
    FakeSimulator sim;
    sim.write("theater.lst", "korea.tdf\n");
    // TERRAINDIR says TerrData\Korea while the disk holds terrdata/korea, and the file names
    // differ in case as well. The expected paths use the spelling found on disk, so the lookup
    // ignores case.
    sim.write("korea.tdf", "NAME Korea\nTERRAINDIR TerrData\\Korea\n");
    sim.write("terrdata/korea/Terrain/THEATER.L2", "l2");
    sim.write("terrdata/korea/Terrain/theater.MAP", "map");
    sim.write("terrdata/korea/Texture/Texture.bin", "bin");
    QDir(sim.folder()).mkpath("terrdata/korea/Texture/TEXTURE");

    const FalconInfoRecord info = InitFalconInfo(sim.registry);
    const TheaterPaths paths = catalogueTheaterPaths(info, 1);
    const QString theater = sim.folder() + "/terrdata/korea/";
    QCOMPARE(paths.l2File, theater + "Terrain/THEATER.L2");
    QCOMPARE(paths.binFile, theater + "Texture/Texture.bin");
    QCOMPARE(paths.mapFile, theater + "Terrain/theater.MAP");
    // The DDS folder path ends in a slash; the three file paths do not.
    QCOMPARE(paths.ddsFolder, theater + "Texture/TEXTURE/");

    // Index 0 is the placeholder and index 2 lies past the end; both give empty paths.
    QCOMPARE(catalogueTheaterPaths(info, 0).l2File, QString());
    QCOMPARE(catalogueTheaterPaths(info, 2).l2File, QString());
}

void TstSimCatalogue::findsTheSimulatorThroughTheWineRegistryFile()
{
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath("drive_c/Program Files/Falcon4");
    QDir(prefix.path()).mkpath("dosdevices");
    // A relative symlink maps drive c: onto drive_c, the way Wine maps drive letters. The
    // simulator folder is expected to be reached through this link.
    QVERIFY(QFile::link("../drive_c", prefix.filePath("dosdevices/c:")));
    {
        QFile reg(prefix.filePath("system.reg"));
        QVERIFY(reg.open(QIODevice::WriteOnly));
        // The key uses the doubled backslashes of Wine's .reg escaping. The stored baseDir is in
        // lower case, while the disk has "Program Files/Falcon4", and Theater.lst and K.TDF differ
        // in case from the names looked up.
        reg.write("WINE REGISTRY Version 2\n\n"
                  "[Software\\\\Wow6432Node\\\\MicroProse\\\\Falcon\\\\4.0] 1700000000\n"
                  "#time=1d9\n"
                  "\"baseDir\"=\"C:\\\\program files\\\\falcon4\"\n");
        QFile list(prefix.filePath("drive_c/Program Files/Falcon4/Theater.lst"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("k.tdf\r\n");
        QFile def(prefix.filePath("drive_c/Program Files/Falcon4/K.TDF"));
        QVERIFY(def.open(QIODevice::WriteOnly));
        def.write("NAME Korea\r\n");
    }

    SystemRegistry registry(prefix.path(), prefix.filePath("store.ini"));
    const FalconInfoRecord info = InitFalconInfo(registry);
    QCOMPARE(info.FalconStatus, 1);
    // The folder comes back through dosdevices/c: and keeps the on-disk spelling, not the
    // lower-case registry text.
    QCOMPARE(info.SimulatorFolder, prefix.filePath("dosdevices/c:/Program Files/Falcon4/"));
    QCOMPARE(int(info.Theaters.size()), 2);
    QCOMPARE(info.Theaters[1].Name, QString("Korea"));
}

QTEST_GUILESS_MAIN(TstSimCatalogue)
#include "tst_simcatalogue.moc"
