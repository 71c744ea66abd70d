/*
 * Tests how the texture folder is searched for DDS files that no tile of a texture.bin uses, and
 * how such files are deleted. Names are matched without regard to letter case, and only ".dds"
 * files directly in the folder count. When the bin has unsaved edits, passing the saved
 * texture.bin path keeps the textures it still names. Deletion reports each file it could not
 * remove and goes on with the rest. A missing or unusable folder, an unreadable saved bin or a bad
 * tile name throws FileError.
 */
#include "core/texturebin.h"
#include "platform/fileerror.h"
#include "tests/fixtures/theaterbuilder.h"
#include "tileset/unuseddds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;
using namespace kv::fixtures;

namespace {

void touch(const QString &path)
{
    QFile f(path);
    // Aborts the whole test run if the fixture file cannot be written.
    if (!f.open(QIODevice::WriteOnly) || f.write("x", 1) != 1)
        qFatal("cannot write %s", qPrintable(path));
}

// Set 1: H101.PCX, H102.PCX; set 2: X12.PCX. Their day and night textures are
// written by the builder; the folder also holds size variants in other
// letter cases, files no tile names and files that are not ".dds" files.
struct Folder {
    QTemporaryDir dir;
    Theater theater;
    // Parsed from the bytes on disk, so it matches what a saved-path lookup would read.
    BinData saved;  // as texture.bin on disk has it
    BinData edited; // in memory: H102.PCX deleted, not saved

    Folder()
    {
        TheaterPlan p;
        p.MapWidth = 16;
        p.TextureSize = 4;
        auto tile = [](const char *name) {
            TilePlan t;
            t.Name = name;
            return t;
        };
        p.Sets = {SetPlan{4, {tile("H101.PCX"), tile("H102.PCX")}}, SetPlan{1, {tile("X12.PCX")}}};
        theater = buildTheater(dir.path(), p);
        const QString f = theater.DdsFolder;
        // l101.dds, M101N.DDS and L12.dds belong to existing tiles in other letter cases, and
        // m102.dds belongs to H102. H999.dds and junk.Dds are named by no tile. The .txt, .bak and
        // .pcx files and the folder "sub.dds" must never be listed.
        for (const char *name : {"l101.dds", "M101N.DDS", "L12.dds", "m102.dds", "H999.dds", "junk.Dds",
                                 "readme.txt", "H999.dds.bak", "H101.pcx"})
            touch(f + name);
        QDir(f).mkdir("sub.dds");
        touch(f + "sub.dds/H998.dds");
        saved = ParseBinFile([&] {
            QFile b(theater.TextureBinPath);
            b.open(QIODevice::ReadOnly);
            return b.readAll();
        }(), theater.TextureBinPath);
        edited = saved;
        // Removes the second tile of set 1, H102.PCX, and lowers the count to match.
        edited.set(1).Tiles.erase(edited.set(1).Tiles.begin() + 1);
        edited.NumTiles -= 1;
    }
};

} // namespace

class TestUnusedDds : public QObject {
    Q_OBJECT

private slots:
    void sixNamesPerTile()
    {
        BinData bin;
        bin.TileSets.push_back(TileSet{{TileRecord{FixedTileName("X12.PCX"), {}, {}}}, 4});
        // For X12.PCX the full day and night keep the name, while L and M replace its first
        // letter, giving "L12" rather than "LX12".
        QCOMPARE(UsedDdsNames(bin), (QStringList{"X12.dds", "X12N.dds", "L12.dds", "M12.dds", "L12N.dds", "M12N.dds"}));
    }

    void unusedNames_data()
    {
        QTest::addColumn<bool>("binChanged");
        QTest::addColumn<QStringList>("expected");
        // Letter case never counts; only ".dds" files directly in the folder.
        QTest::newRow("saved") << false << QStringList{"H999.dds", "junk.Dds"};
        // Unsaved deletion of H102.PCX: the saved file still names its textures.
        QTest::newRow("unsaved deletion") << true << QStringList{"H999.dds", "junk.Dds"};
    }

    void unusedNames()
    {
        QFETCH(bool, binChanged);
        QFETCH(QStringList, expected);
        Folder f;
        // An empty saved path means no saved texture.bin is consulted.
        const QString savedPath = binChanged ? f.theater.TextureBinPath : QString();
        QCOMPARE(UnusedDdsNames(f.theater.DdsFolder, binChanged ? f.edited : f.saved, savedPath), expected);
    }

    void withoutTheSavedFileTheDeletedTilesTexturesGo()
    {
        Folder f;
        // Without the saved file, H102's day, night and lower-case medium textures join the unused
        // list.
        QCOMPARE(UnusedDdsNames(f.theater.DdsFolder, f.edited, QString()),
                 (QStringList{"H102.dds", "H102N.dds", "H999.dds", "junk.Dds", "m102.dds"}));
    }

    void aReadOnlyFileStaysAndIsReported()
    {
        Folder f;
        const QString ro = f.theater.DdsFolder + "H999.dds";
        QVERIFY(QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // One file that cannot be deleted does not stop the others: junk.Dds is removed and only
        // H999.dds is reported.
        const std::vector<DdsDeleteFailure> failures = DeleteDdsFiles(f.theater.DdsFolder, {"H999.dds", "junk.Dds"});
        QCOMPARE(failures.size(), std::size_t(1));
        QCOMPARE(failures[0].Name, QStringLiteral("H999.dds"));
        QVERIFY(!failures[0].Reason.isEmpty());
        QVERIFY(DdsDeleteFailureMessage(failures[0]).startsWith("File 'H999.dds' could not be deleted.\r\n"));
        QVERIFY(QFile::exists(ro));
        QVERIFY(!QFile::exists(f.theater.DdsFolder + "junk.Dds"));
        QVERIFY(QFile::exists(f.theater.DdsFolder + "readme.txt"));
    }

    void stopsBeforeAnyDeletion_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::newRow("no such folder") << "folder";
        QTest::newRow("folder is a file") << "file";
        QTest::newRow("empty folder path") << "empty";
        QTest::newRow("saved texture.bin unreadable") << "saved";
        QTest::newRow("tile name too short") << "name";
    }

    void stopsBeforeAnyDeletion()
    {
        QFETCH(QString, problem);
        Folder f;
        QString folder = f.theater.DdsFolder;
        QString savedPath = f.theater.TextureBinPath;
        BinData bin = f.edited;
        // Problem cases: the folder is missing, the path leads through a file, the path is empty,
        // texture.bin is truncated to 3 bytes, or a tile is renamed "AB". Every one must throw
        // instead of returning a list.
        if (problem == "folder")
            folder = f.dir.filePath("missing/");
        else if (problem == "file")
            folder = f.theater.DdsFolder + "readme.txt/";
        else if (problem == "empty")
            folder.clear();
        else if (problem == "saved")
            QVERIFY(QFile::resize(savedPath, 3));
        else
            bin.set(2).Tiles[0].Name = FixedTileName("AB");
        QVERIFY_THROWS_EXCEPTION(FileError, UnusedDdsNames(folder, bin, savedPath));
    }
};

QTEST_GUILESS_MAIN(TestUnusedDds)
#include "tst_unuseddds.moc"
