/*
 * Tests reading, writing, opening and saving texture.bin tile-set files. In the layout the Bytes
 * encoder builds, an 8-byte header (set count, tile count) comes first. Each set then has a 4-byte
 * tile count and a 1-byte type, and each tile a 20-byte name plus 4-byte area and path counts,
 * followed by 16 bytes per area and 24 per path. ParseBinFile turns bytes into a BinData and
 * EncodeBinFile turns it back. OpenBinFile adds file checks, progress, logging and a message for
 * each tile whose texture is missing, and SaveBinFile writes the file. Tests compare field by
 * field, byte for byte, or against an error message.
 */
#include "core/debuglog.h"
#include "core/texturebin.h"
#include "platform/fileerror.h"
#include "tests/fixtures/texturebinencoder.h"
#include "tests/support/dialogscript.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

using namespace kv;

namespace {

// A hand encoder of the file, independent of the writer under test.
struct Bytes {
    QByteArray b;
    // Copies the value's bytes in the host's byte order.
    Bytes &i32(qint32 v)
    {
        char raw[4];
        std::memcpy(raw, &v, 4);
        b.append(raw, 4);
        return *this;
    }
    Bytes &u8(quint8 v)
    {
        b.append(char(v));
        return *this;
    }
    Bytes &f32(float v)
    {
        char raw[4];
        std::memcpy(raw, &v, 4);
        b.append(raw, 4);
        return *this;
    }
    // Pads with NUL to exactly 20 bytes; a longer name trips the assertion.
    Bytes &name(const QByteArray &stored)
    {
        Q_ASSERT(stored.size() <= 20);
        b.append(stored);
        b.append(QByteArray(20 - stored.size(), '\0'));
        return *this;
    }
    // A tile without areas and paths.
    Bytes &plainTile(const QByteArray &stored) { return name(stored).i32(0).i32(0); }
};

// Two sets: the first with a tile of two areas and one path, a tile whose
// name has Latin-1 letters and an inner NUL; the second of one bare tile.
// NumTiles (7) deliberately disagrees with the three tiles held.
QByteArray sampleFile()
{
    Bytes f;
    f.i32(2).i32(7);
    f.i32(2).u8(4);
    // The first tile has two areas of an int and three floats, then one path of an int and five
    // floats.
    f.name("H3101.PCX").i32(2).i32(1);
    f.i32(1).f32(250.5f).f32(1000.0f).f32(2000.25f);
    f.i32(7).f32(99.0f).f32(-1.5f).f32(3280.84f);
    f.i32(10).f32(50.0f).f32(0.0f).f32(10.0f).f32(3280.84f).f32(1640.42f);
    // The length 14 is given so that the inner NUL and the bytes after it are kept.
    f.name(QByteArray("\xC4pfel\0Gr\xFCn.pcx", 14)).i32(0).i32(0);
    f.i32(1).u8(9);
    f.plainTile("URBAN001.PCX");
    return f.b;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // qFatal ends the whole test program, since a test without its file has nothing to check.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void touch(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write texture");
}

QStringList logLines(const QString &folder)
{
    // Debug.txt is read as Latin-1 and split at CRLF, skipping empty pieces.
    const QString text = QString::fromLatin1(readFile(QDir(folder).filePath(QStringLiteral("Debug.txt"))));
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst(); // the "Debug Started at" line
    return lines;
}

} // namespace

class TestTextureBin : public QObject {
    Q_OBJECT

private slots:
    // Stops logging after every test, so a test that fails between DebugStart and DebugStop does
    // not leave the log open for the next one.
    void cleanup() { DebugStop(); }

    void readsEveryFieldOfTheFile()
    {
        const BinData bin = ParseBinFile(sampleFile(), QStringLiteral("texture.bin"));
        QCOMPARE(bin.NumSets(), 2);
        // NumTiles keeps the stored 7 and is not recounted from the three tiles; set and tile
        // accessors count from 1.
        QCOMPARE(bin.NumTiles, 7);
        QCOMPARE(bin.set(1).TileCount(), 2);
        QCOMPARE(bin.set(1).SetType, quint8(4));
        QCOMPARE(bin.set(2).SetType, quint8(9));

        const TileRecord &t = bin.set(1).tile(1);
        // The name keeps all 20 characters, with its NUL padding read as blanks.
        QCOMPARE(t.Name, QStringLiteral("H3101.PCX           "));
        QCOMPARE(t.NumAreas(), 2);
        QCOMPARE(t.NumPaths(), 1);
        QCOMPARE(t.Areas[0], (TileArea{1, 250.5f, 1000.0f, 2000.25f}));
        QCOMPARE(t.Areas[1], (TileArea{7, 99.0f, -1.5f, 3280.84f}));
        QCOMPARE(t.Paths[0], (TilePath{10, 50.0f, 0.0f, 10.0f, 3280.84f, 1640.42f}));

        // NUL bytes read as blanks; other bytes are Latin-1 characters.
        QCOMPARE(bin.set(1).tile(2).Name, QString::fromLatin1("\xC4pfel Gr\xFCn.pcx      "));
        QCOMPARE(bin.set(2).tile(1).Name.size(), 20);
    }

    void writesTheFileBackByteForByte()
    {
        const QByteArray original = sampleFile();
        // Re-encoding gives the same bytes, including the mismatched NumTiles and the inner NUL
        // that was read as a blank.
        QCOMPARE(EncodeBinFile(ParseBinFile(original, QStringLiteral("t")), QStringLiteral("t")), original);
    }

    void agreesWithTheTheaterFixturesEncoder()
    {
        using namespace kv::fixtures;
        auto plan = [](const QString &name) { TilePlan t; t.Name = name; return t; };
        TilePlan rich = plan(QStringLiteral("H WATER.PCX"));
        rich.Areas = {AreaPlan{1, 10, 20, 30}, AreaPlan{7, 1, 2, 3}};
        rich.Paths = {PathPlan{12, 5, 1, 2, 3, 4}};
        const QByteArray bytes = encodeTextureBin({SetPlan{1, {rich, plan(QStringLiteral("B.PCX"))}},
                                                   SetPlan{8, {plan(QStringLiteral("R.PCX"))}}});
        const BinData bin = ParseBinFile(bytes, QStringLiteral("t"));
        QCOMPARE(bin.set(1).tile(1).Name, FixedTileName(QStringLiteral("H WATER.PCX")));
        QCOMPARE(bin.set(1).tile(1).Paths[0], (TilePath{12, 5, 1, 2, 3, 4}));
        // The fixtures encoder stores the real number of tiles, 3.
        QCOMPARE(bin.NumTiles, 3);
        QCOMPARE(EncodeBinFile(bin, QStringLiteral("t")), bytes);
    }

    void aFileOfOneBareTileIs41BytesLong()
    {
        BinData bin;
        bin.NumTiles = 1;
        bin.TileSets.push_back(TileSet{{TileRecord{FixedTileName(QStringLiteral("A.PCX")), {}, {}}}, 1});
        const QByteArray bytes = EncodeBinFile(bin, QStringLiteral("t"));
        // 8 header bytes + 5 for the set + 28 for the tile = 41.
        QCOMPARE(bytes.size(), 41);
        QCOMPARE(ParseBinFile(bytes, QStringLiteral("t")), bin);
    }

    void storesEveryBlankOfANameAsNul()
    {
        Bytes f;
        f.i32(1).i32(1).i32(1).u8(1);
        f.name("AB CD.PCX           ").i32(0).i32(0); // filled out with 0x20
        const BinData bin = ParseBinFile(f.b, QStringLiteral("t"));
        QCOMPARE(bin.set(1).tile(1).Name, QStringLiteral("AB CD.PCX           "));

        const QByteArray written = EncodeBinFile(bin, QStringLiteral("t"));
        // Offset 13 is the first name, after the 8-byte header and the 5-byte set header. Every
        // blank, the inner one too, is written as NUL, and parsing the result gives the blanks
        // back.
        QCOMPARE(written.mid(13, 20), QByteArray("AB\0CD.PCX\0\0\0\0\0\0\0\0\0\0\0", 20));
        QCOMPARE(ParseBinFile(written, QStringLiteral("t")), bin);
    }

    void fitsNamesOfOtherLengthsToTwentyCharacters()
    {
        BinData bin;
        bin.TileSets.push_back(TileSet{{TileRecord{QStringLiteral("SHORT.PCX"), {}, {}},
                                        TileRecord{QStringLiteral("A_NAME_LONGER_THAN_TWENTY.PCX"), {}, {}},
                                        TileRecord{QString::fromLatin1("NUL\0IN.PCX", 10), {}, {}}},
                                       1});
        const QByteArray bytes = EncodeBinFile(bin, QStringLiteral("t"));
        // Tiles lie 28 bytes apart. The short name is padded with NUL, the long one is cut at 20,
        // and the inner NUL is kept.
        QCOMPARE(bytes.mid(13, 20), QByteArray("SHORT.PCX\0\0\0\0\0\0\0\0\0\0\0", 20));
        QCOMPARE(bytes.mid(13 + 28, 20), QByteArray("A_NAME_LONGER_THAN_T"));
        QCOMPARE(bytes.mid(13 + 56, 20), QByteArray("NUL\0IN.PCX\0\0\0\0\0\0\0\0\0\0", 20));
    }

    void findsTheTileRecordOfATileNumber()
    {
        const BinData bin = ParseBinFile(sampleFile(), QStringLiteral("t"));
        // Each set has 16 tile numbers: number = (set - 1) * 16 + (tile - 1), so set 2 tile 1 is
        // 16. Numbers of absent tiles, such as 2 or 17, or of numbers outside every set, give
        // nullptr.
        QCOMPARE(bin.findTile(0), &bin.set(1).tile(1));
        QCOMPARE(bin.findTile(1), &bin.set(1).tile(2));
        QCOMPARE(bin.findTile(16), &bin.set(2).tile(1));
        QCOMPARE(bin.findTile(2), nullptr);   // beyond set 1's two tiles
        QCOMPARE(bin.findTile(17), nullptr);
        QCOMPARE(bin.findTile(32), nullptr);  // beyond the last set
        QCOMPARE(bin.findTile(-1), nullptr);
        QCOMPARE(TileNumber(2, 1), 16);
    }

    void refusesACorruptFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");

        QTest::newRow("empty") << QByteArray() << "0 bytes long, too short for its 8-byte header";
        QTest::newRow("short header") << Bytes().i32(1).b << "4 bytes long";
        QTest::newRow("no sets") << Bytes().i32(0).i32(0).b << "number of sets is 0";
        QTest::newRow("negative sets") << Bytes().i32(-3).i32(0).b << "number of sets is -3";
        // Each set needs at least its 5-byte header, so 1000000000 sets need 5000000000 bytes. The
        // 13-byte file leaves only 5 after the header.
        QTest::newRow("more sets than bytes")
            << Bytes().i32(1000000000).i32(0).i32(0).u8(1).b << "1000000000 sets need at least 5000000000 bytes, but only 5";
        // A file that ends early names itself and the record it ends inside.
        QTest::newRow("set cut off")
            << Bytes().i32(2).i32(1).i32(1).u8(1).plainTile("A.PCX").b
            << "texture.bin\" ends before set 2: 46 bytes needed, the file has 41 bytes";
        // The same 46 bytes are needed, but the file stops after 41 + 4.
        QTest::newRow("set header cut short")
            << Bytes().i32(2).i32(1).i32(1).u8(1).plainTile("A.PCX").i32(1).b
            << "texture.bin\" ends inside set 2: 46 bytes needed, the file has 45 bytes";
        QTest::newRow("negative tile count") << Bytes().i32(1).i32(0).i32(-1).u8(1).b << "set 1 has a negative number of tiles (-1)";
        QTest::newRow("set of no tiles") << Bytes().i32(1).i32(0).i32(0).u8(1).b << "set 1 has no tiles; a set holds 1 to 16";
        QTest::newRow("later set of no tiles")
            << Bytes().i32(2).i32(1).i32(1).u8(1).plainTile("A.PCX").i32(0).u8(1).b
            << "set 2 has no tiles; a set holds 1 to 16";
        QTest::newRow("seventeen tiles")
            << [] { Bytes f; f.i32(1).i32(17).i32(17).u8(1); for (int i = 0; i < 17; ++i) f.plainTile("A.PCX"); return f.b; }()
            << "set 1 has 17 tiles; a set holds at most 16";
        // 16 tiles × 28 bytes = 448, while after the 13 header bytes only the single 28-byte tile
        // remains.
        QTest::newRow("more tiles than bytes")
            << Bytes().i32(1).i32(16).i32(16).u8(1).plainTile("A.PCX").b << "the 16 tiles of set 1 need at least 448 bytes, but only 28 remain";
        QTest::newRow("negative areas") << Bytes().i32(1).i32(1).i32(1).u8(1).name("A.PCX").i32(-2).i32(0).b
                                        << "tile 1 of set 1 has a negative number of areas (-2)";
        QTest::newRow("negative paths") << Bytes().i32(1).i32(1).i32(1).u8(1).name("A.PCX").i32(0).i32(-1).b
                                        << "tile 1 of set 1 has a negative number of paths (-1)";
        // 2147483647 × 16 = 34359738352, a count the message can only show correctly if it is
        // computed beyond 32 bits.
        QTest::newRow("huge area count") << Bytes().i32(1).i32(1).i32(1).u8(1).name("A.PCX").i32(0x7FFFFFFF).i32(0).b
                                         << "2147483647 areas and 0 paths, which need 34359738352 bytes, but only 0 remain";
        // One 16-byte area plus one 24-byte path = 40, but only one area's worth of 16 bytes
        // follows the counts.
        QTest::newRow("paths beyond the end")
            << Bytes().i32(1).i32(1).i32(1).u8(1).name("A.PCX").i32(1).i32(1).i32(1).f32(1).f32(1).f32(1).b
            << "1 areas and 1 paths, which need 40 bytes, but only 16 remain";
        // Tile 1 is 28 + 16 = 44 bytes and ends at 57. Tile 2 needs 28 more, 85 in all, while the
        // file holds 57 + 20.
        QTest::newRow("later tile cut short")
            << Bytes().i32(1).i32(2).i32(2).u8(1).name("A.PCX").i32(1).i32(0).i32(1).f32(1).f32(1).f32(1).name("B.PCX").b
            << "texture.bin\" ends inside tile 2 of set 1: 85 bytes needed, the file has 77 bytes";
        // Here the file holds 57 + 12 = 69 bytes.
        QTest::newRow("later tile's name cut short")
            << (Bytes().i32(1).i32(2).i32(2).u8(1).name("A.PCX").i32(1).i32(0).i32(1).f32(1).f32(1).f32(1).b
                + QByteArray("B.PCX\0\0\0\0\0\0\0", 12))
            << "texture.bin\" ends inside tile 2 of set 1: 85 bytes needed, the file has 69 bytes";
        // The blanks around the name are trimmed, leaving "AB".
        QTest::newRow("name too short for textures")
            << Bytes().i32(1).i32(1).i32(1).u8(1).plainTile(" AB ").b
            << "tile 1 of set 1 is named \"AB\", too short to name its textures";
    }

    void refusesACorruptFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("texture.bin"), bytes);
        test::DialogScript noDialogs; // nothing may be asked before the file is known good
        try {
            // An empty Progress is passed; the error must name both the file and the problem.
            OpenBinFile(path, dir.path(), {});
            QFAIL("no error");
        } catch (const FileError &e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
            QVERIFY2(e.message().contains(problem), qPrintable(e.message()));
        }
    }

    void refusesAMissingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("texture.bin"));
        try {
            OpenBinFile(path, dir.path(), {});
            QFAIL("no error");
        } catch (const FileError &e) {
            QVERIFY(e.message().contains(path));
            QVERIFY(e.message().contains(QStringLiteral("does not exist")));
        }
    }

    void opensTheFileWhateverItsLetterCase()
    {
        QTemporaryDir dir;
        writeFile(dir, QStringLiteral("TEXTURE.BIN"), sampleFile());
        test::DialogScript script;
        // None of the sample's three tiles has a texture in the folder, so three OK answers are
        // queued. The file is stored as TEXTURE.BIN but asked for as texture.bin.
        for (int i = 0; i < 3; ++i)
            script.answerMessage(MsgAnswer::OK);
        const OpenedBinFile opened = OpenBinFile(dir.filePath(QStringLiteral("texture.bin")), dir.path(), {});
        QCOMPARE(opened.Bin.NumSets(), 2);
    }

    void reportsProgressPerSetAndLogsItsSteps()
    {
        QTemporaryDir dir;
        Bytes f;
        // 8 sets of one tile each; the stored tile count of 99 shows up only in the log.
        f.i32(8).i32(99);
        for (int s = 0; s < 8; ++s)
            f.i32(1).u8(1).plainTile("W.PCX");
        const QString path = writeFile(dir, QStringLiteral("texture.bin"), f.b);
        // W.dds matches the W.PCX tile of every set, so no tile is reported missing.
        touch(dir.filePath(QStringLiteral("W.dds")));

        QList<double> values;
        QStringList statuses;
        Progress progress{[&](double v) { values << v; }, [&](const QString &s) { statuses << s; }};
        DebugStart(dir.path(), true);
        OpenBinFile(path, dir.path(), progress);
        DebugStop();

        QCOMPARE(statuses, QStringList{QStringLiteral("Loading Tiles...")});
        // Eighths are halves of a percent: they round to the even neighbour.
        QCOMPARE(values, (QList<double>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
        QCOMPARE(logLines(dir.path()).mid(0, 5),
                 (QStringList{"Opened BinPath...", "Number of Sets: 8", "Number of Tiles: 99",
                              "Closed BinPath...", "Exiting OpenBinFile..."}));
    }

    void namesEachTileWhoseDayTextureIsMissing()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("texture.bin"), sampleFile());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dds")));
        const QString dds = dir.filePath(QStringLiteral("dds"));
        touch(QDir(dds).filePath(QStringLiteral("h3101.DDS"))); // found without regard to case

        test::DialogScript script;
        // One OK answer for each of the two tiles without a texture.
        script.answerMessage(MsgAnswer::OK).answerMessage(MsgAnswer::OK);
        const OpenedBinFile opened = OpenBinFile(path, dds, {});
        // Stops here if the dialog calls did not follow the script.
        if (!script.verify())
            return;

        QCOMPARE(script.calls().size(), 2);
        // Messages name the tile with its trailing blanks trimmed.
        QCOMPARE(script.calls()[0].text, QString::fromLatin1("File \xC4pfel Gr\xFCn.pcx wasn't found."));
        QCOMPARE(script.calls()[1].text, QStringLiteral("File URBAN001.PCX wasn't found."));
        for (const DialogCall &call : script.calls()) {
            QCOMPARE(call.buttons, MsgButtons::OK);
            QCOMPARE(call.icon, MsgIcon::Information);
            QCOMPARE(call.title, QStringLiteral("Kelvane"));
        }
        // The index holds 16 slots for each of the 2 sets. Slot 2 stays empty because set 1 has
        // only two tiles.
        QCOMPARE(opened.Index.size(), std::size_t(32));
        QCOMPARE(opened.Index[0].DdsFound, qint16(1));
        QCOMPARE(opened.Index[1].DdsFound, qint16(0));
        QCOMPARE(opened.Index[16].Name, QStringLiteral("URBAN001.PCX"));
        QVERIFY(opened.Index[2].isEmpty());
    }

    void savesAndReadsBackTheSameTileSet()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("texture.bin"));
        const BinData bin = ParseBinFile(sampleFile(), path);
        DebugStart(dir.path(), true);
        SaveBinFile(path, bin);
        DebugStop();
        QCOMPARE(readFile(path), sampleFile());
        // Saving logs its own steps, without the set and tile counts that opening logs.
        QCOMPARE(logLines(dir.path()).mid(0, 3),
                 (QStringList{"Opened BinPath...", "Closed BinPath...", "Exiting SaveBinFile..."}));
    }

    void savesOverTheFileWhateverItsLetterCase()
    {
        QTemporaryDir dir;
        writeFile(dir, QStringLiteral("Texture.Bin"), QByteArray("old"));
        SaveBinFile(dir.filePath(QStringLiteral("texture.bin")), ParseBinFile(sampleFile(), QStringLiteral("t")));
        // The existing file is written over under its own spelling; no second file appears.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Texture.Bin")});
        QCOMPARE(readFile(dir.filePath(QStringLiteral("Texture.Bin"))), sampleFile());
    }

    void refusesToSaveWhatCouldNotBeReadBackAndKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("tiles");
        QTest::newRow("no sets") << 0 << 1;
        QTest::newRow("seventeen tiles") << 1 << 17;
        QTest::newRow("a set of no tiles") << 1 << 0;
    }

    void refusesToSaveWhatCouldNotBeReadBackAndKeepsTheOldFile()
    {
        QFETCH(int, sets);
        QFETCH(int, tiles);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("texture.bin"), sampleFile());
        BinData bin;
        // Each row builds a BinData the parser would refuse: no sets, a set of 17 tiles, or a set
        // of none, all with default-constructed tiles.
        for (int s = 0; s < sets; ++s)
            bin.TileSets.push_back(TileSet{std::vector<TileRecord>(std::size_t(tiles)), 1});
        QVERIFY_THROWS_EXCEPTION(FileError, SaveBinFile(path, bin));
        // The refused save leaves the earlier bytes in place.
        QCOMPARE(readFile(path), sampleFile());
    }
};

QTEST_GUILESS_MAIN(TestTextureBin)
#include "tst_texturebin.moc"
