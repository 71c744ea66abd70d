/*
 * Tests the tile index built from texture.bin set data, and CompareL2Tiles, which counts how many
 * L2 posts use each tile and lists the posts whose tile offset names no tile. The index gives each
 * set sixteen slots in set order, so the three-set fixture yields 48 entries. Each entry also
 * carries derived DDS names and whether its texture was found. CompareL2Tiles recounts every
 * entry, may ask through a dialog that DialogScript answers, and on Yes appends a CR LF report to
 * Error_out.txt. Further slots cover the name helpers and the type-code tables.
 */
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "platform/fileerror.h"
#include "tests/support/dialogscript.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <stdexcept>

using namespace kv;

namespace {

// A line of 35 dashes that separates the report's header blocks.
const QByteArray kRule = QByteArray(35, '-');
// The exact text the tile check must show when it asks whether to save the report.
const QString kQuestion =
    QStringLiteral("Some tiles in L2 file don't exist in bin file. Do you want to save a text file with the errors?");

// Builds a tile record that holds only a name; its other fields keep their defaults.
TileRecord tile(const QString &name)
{
    return TileRecord{FixedTileName(name), {}, {}};
}

// Set 1: three Plains tiles; set 2: sixteen Urban tiles; set 3: one Water tile.
BinData threeSets()
{
    BinData bin;
    // Twenty tiles in all, 3 + 16 + 1, spread by the index over 48 slots.
    bin.NumTiles = 20;
    // The second name has a leading blank and an inner one, to check that only the ends are
    // trimmed.
    bin.TileSets.push_back(TileSet{{tile(QStringLiteral("P1.PCX")), tile(QStringLiteral(" P 2.PCX")),
                                    tile(QStringLiteral("P3.PCX"))},
                                   kTypePlains});
    TileSet urban{{}, kTypeUrban};
    for (int t = 1; t <= 16; ++t)
        urban.Tiles.push_back(tile(QStringLiteral("U%1.PCX").arg(t, 2, 10, QLatin1Char('0'))));
    bin.TileSets.push_back(urban);
    bin.TileSets.push_back(TileSet{{tile(QStringLiteral("W1.PCX"))}, kTypeWater});
    return bin;
}

// A map of width × width posts, all of tile 0 unless given.
LxArray map(int width, const QList<QPair<int, int32_t>> &serialTiles = {})
{
    LxArray posts(std::size_t(width * width));
    // Serials are one-based, so serial n sets posts[n - 1]; later tests read them row by row,
    // width posts to a row.
    for (const auto &[serial, t] : serialTiles)
        posts[std::size_t(serial - 1)].TileOffset = t;
    return posts;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file yields an empty array, which then fails the comparison instead of
    // throwing.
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

// The report as it must read, but for its date line.
QByteArray expectedReport(const QList<QByteArray> &postLines)
{
    // The header is a blank line, two rules, the centred title, the date placeholder, two rules,
    // the column heading and one rule, each ended by CR LF; the post lines follow.
    QByteArray out = "\r\n" + kRule + "\r\n" + kRule + "\r\n" + "      Module1::CompareL2Tiles      \r\n" + "<date>\r\n" + kRule
                     + "\r\n" + kRule + "\r\n" + "X,Y\tTile Offset\r\n" + kRule + "\r\n";
    for (const QByteArray &line : postLines)
        out += line + "\r\n";
    return out;
}

// Replaces every date line with "<date>" after checking its shape.
QByteArray withoutDates(QByteArray report)
{
    // A date line is eight spaces, a two-digit day, a month word of non-space characters, a
    // four-digit year, a dash and HH:MM, then eight spaces. A line of any other shape is left as
    // it is and fails the comparison.
    static const QRegularExpression date(QStringLiteral("^ {8}\\d\\d \\S+ \\d{4} - \\d\\d:\\d\\d {8}$"),
                                         QRegularExpression::MultilineOption);
    QString text = QString::fromLatin1(report);
    // Line ends become LF first because in multiline mode $ matches before an LF, and a CR left in
    // place would keep the pattern's final spaces from reaching it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(date, QStringLiteral("<date>"));
    // CR LF is restored so the result compares byte for byte with expectedReport.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toLatin1();
}

} // namespace

class TestTileIndex : public QObject {
    Q_OBJECT

private slots:
    void buildsOneEntryPerTileNumberWithEmptySlotsForMissingTiles()
    {
        QTemporaryDir dds;
        touch(QDir(dds.path()).filePath(QStringLiteral("P1.dds")));
        // The lower-case u and upper-case extension check that the DDS lookup ignores letter case.
        touch(QDir(dds.path()).filePath(QStringLiteral("u16.DDS")));

        const TileIndex index = BuildTileIndex(threeSets(), dds.path());
        // Three sets times sixteen slots: set 1 spans 0–15, set 2 spans 16–31 and set 3 spans
        // 32–47.
        QCOMPARE(index.size(), std::size_t(48));

        QCOMPARE(index[0], (TileIndexEntry{"P1.PCX", "P1.dds", "P1N.dds", kTypePlains, 0, 1}));
        // Blanks are trimmed at the ends only.
        QCOMPARE(index[1], (TileIndexEntry{"P 2.PCX", "P 2.dds", "P 2N.dds", kTypePlains, 0, 0}));
        // Slots 3 to 15 of set 1 hold no tile, so they stay default entries.
        for (int i = 3; i < 16; ++i)
            QCOMPARE(index[std::size_t(i)], TileIndexEntry{});
        QCOMPARE(index[16].Name, QStringLiteral("U01.PCX"));
        QCOMPARE(index[31].DdsFound, qint16(1)); // found without regard to letter case
        QCOMPARE(index[32].SetType, qint16(kTypeWater));
        // Slot 33 follows the single water tile; an empty slot's count starts at -1.
        QVERIFY(index[33].isEmpty());
        QCOMPARE(index[33].UseCount, -1);
    }

    void fillsOneSetsEntriesAlone()
    {
        // Three sets' worth of empty slots; filling set 3 alone writes only from slot 32 on.
        TileIndex index = EmptyTileIndex(3);
        FillSetEntries(index, threeSets(), 3, QString(), false);
        QCOMPARE(index[32].Name, QStringLiteral("W1.PCX"));
        QVERIFY(index[0].isEmpty());
    }

    void findsEntriesOnlyInsideTheIndex()
    {
        const TileIndex index = EmptyTileIndex(1);
        QCOMPARE(findEntry(index, 0), &index[0]);
        // EmptyTileIndex(1) holds sixteen slots, so 15 is the last valid number, and both 16 and
        // -1 give null.
        QCOMPARE(findEntry(index, 15), &index[15]);
        QCOMPARE(findEntry(index, 16), nullptr);
        QCOMPARE(findEntry(index, -1), nullptr);
    }

    void derivesTextureNamesByCuttingFourCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("night");
        QTest::addColumn<QString>("pcx");
        QTest::newRow("pcx extension") << "H3101.PCX" << "H3101.dds" << "H3101N.dds" << "H3101.pcx";
        QTest::newRow("dds extension") << "h3101.dds" << "h3101.dds" << "h3101N.dds" << "h3101.pcx";
        // The last four characters are cut whatever they are: ABCDEFGHI keeps ABCDE, and ABCD
        // leaves an empty stem.
        QTest::newRow("nine characters") << "ABCDEFGHI" << "ABCDE.dds" << "ABCDEN.dds" << "ABCDE.pcx";
        QTest::newRow("exactly four") << "ABCD" << ".dds" << "N.dds" << ".pcx";
    }

    void derivesTextureNamesByCuttingFourCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, day);
        QFETCH(QString, night);
        QFETCH(QString, pcx);
        QCOMPARE(DdsFileName(name, false), day);
        QCOMPARE(DdsFileName(name, true), night);
        QCOMPARE(PcxFileName(name), pcx);
    }

    void refusesNamesTooShortForATextureName()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DdsFileName(QStringLiteral("ABC"), false));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PcxFileName(QString()));
        // "  AB   " trims to two characters, too few to cut four from, so building the entry
        // throws too.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, LoadedTileEntry(QStringLiteral("  AB   "), 1, QString()));
    }

    void trimsBlanksAndNulsButNoOtherSpace()
    {
        QCOMPARE(TrimTileName(QStringLiteral("  A B  ")), QStringLiteral("A B"));
        // Trailing NULs are trimmed, and the inner NUL comes back as a blank.
        QCOMPARE(TrimTileName(QString::fromLatin1("A\0B\0\0", 5)), QStringLiteral("A B"));
        // A tab and the Latin-1 byte 0xA0 are not trimmed.
        QCOMPARE(TrimTileName(QString::fromLatin1("\tA\xA0")), QString::fromLatin1("\tA\xA0"));
    }

    void namesTypes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("areaName");
        QTest::addColumn<QString>("pathName");
        // Codes 1 and 3–9 have area names, and codes 2 and 10–12 have path names; any other code,
        // negative or not, is shown as its decimal number.
        QTest::newRow("1") << 1 << "Water" << "1";
        QTest::newRow("2") << 2 << "2" << "River";
        QTest::newRow("3") << 3 << "Swamp" << "3";
        QTest::newRow("4") << 4 << "Plains" << "4";
        QTest::newRow("5") << 5 << "Brush" << "5";
        QTest::newRow("6") << 6 << "Thin Forest" << "6";
        QTest::newRow("7") << 7 << "Thick Forest" << "7";
        QTest::newRow("8") << 8 << "Rocky" << "8";
        QTest::newRow("9") << 9 << "Urban" << "9";
        QTest::newRow("10") << 10 << "10" << "Road";
        QTest::newRow("11") << 11 << "11" << "RailRoad";
        QTest::newRow("12") << 12 << "12" << "Bridge";
        QTest::newRow("0") << 0 << "0" << "0";
        QTest::newRow("255") << 255 << "255" << "255";
        QTest::newRow("negative") << -4 << "-4" << "-4";
    }

    void namesTypes()
    {
        QFETCH(int, code);
        QFETCH(QString, areaName);
        QFETCH(QString, pathName);
        QCOMPARE(AreaTypeName(code), areaName);
        QCOMPARE(PathTypeName(code), pathName);
        if (code >= 0 && code <= 255)
            QCOMPARE(SetTypeName(uint8_t(code)), areaName);
    }

    void mapsListPositionsToTypeCodes_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("terrain");
        QTest::addColumn<int>("path");
        QTest::addColumn<int>("area");
        // Terrain positions 0–7 map to codes 1 and 3–9, path positions 0–3 to 2 and 10–12, and
        // area positions 0–1 to Water and Thick Forest; any other position gives 0.
        QTest::newRow("-1") << -1 << 0 << 0 << 0;
        QTest::newRow("0") << 0 << 1 << 2 << 1;
        QTest::newRow("1") << 1 << 3 << 10 << 7;
        QTest::newRow("2") << 2 << 4 << 11 << 0;
        QTest::newRow("3") << 3 << 5 << 12 << 0;
        QTest::newRow("4") << 4 << 6 << 0 << 0;
        QTest::newRow("5") << 5 << 7 << 0 << 0;
        QTest::newRow("6") << 6 << 8 << 0 << 0;
        QTest::newRow("7") << 7 << 9 << 0 << 0;
        QTest::newRow("8") << 8 << 0 << 0 << 0;
        QTest::newRow("huge") << std::numeric_limits<int>::max() << 0 << 0 << 0;
    }

    void mapsListPositionsToTypeCodes()
    {
        QFETCH(int, position);
        QFETCH(int, terrain);
        QFETCH(int, path);
        QFETCH(int, area);
        QCOMPARE(TerrainTypeFromIndex(position), terrain);
        QCOMPARE(PathTypeFromIndex(position), path);
        QCOMPARE(AreaTypeFromWaterForestIndex(position), area);
    }

    void countsTileUseAndFindsMissingTilesSafely()
    {
        TileIndex index = BuildTileIndex(threeSets(), QString());
        index[5].UseCount = 99; // an empty slot's count is recounted too
        // A 4 × 4 map: of its 16 posts 9 are set, so 7 keep tile 0. Offsets 47 and 3 name empty
        // slots, while 48, -1 and the two int32 limits fall outside the index. All six are listed
        // as missing.
        const LxArray posts = map(4, {{2, 1},
                                      {3, 1},
                                      {4, 47},                                   // last entry, an empty slot
                                      {5, 48},                                   // NumSets × 16: beyond the index
                                      {6, 3},                                    // set 1 has only three tiles
                                      {7, -1},                                   // negative
                                      {8, std::numeric_limits<int32_t>::max()}, // far beyond
                                      {9, 32},
                                      {10, std::numeric_limits<int32_t>::min()}});
        test::DialogScript noDialogs;
        // With the flag false, the check returns the missing serials without writing a report.
        const TileUseCheck check = CompareL2Tiles(index, posts, 4, false, QString());

        QCOMPARE(check.MissingSerials, (std::vector<int32_t>{4, 5, 6, 7, 8, 10}));
        QVERIFY(!check.ReportWritten);
        // Empty slots hit by a post are still counted (3 and 47), while the out-of-range offsets
        // touch no entry.
        QCOMPARE(index[0].UseCount, 16 - 9);
        QCOMPARE(index[1].UseCount, 2);
        QCOMPARE(index[3].UseCount, 1);
        QCOMPARE(index[5].UseCount, 0);
        QCOMPARE(index[32].UseCount, 1);
        QCOMPARE(index[47].UseCount, 1);
        QCOMPARE(index[2].UseCount, 0);
    }

    void asksNothingWhenNoTileIsMissing()
    {
        QTemporaryDir dir;
        TileIndex index = BuildTileIndex(threeSets(), QString());
        test::DialogScript noDialogs;
        // A 16 × 16 map: serial 1 uses tile 16 (U01), and the other 255 posts use tile 0.
        const TileUseCheck check = CompareL2Tiles(index, map(16, {{1, 16}}), 16, true, dir.path());
        QVERIFY(check.MissingSerials.empty());
        QCOMPARE(index[0].UseCount, 255);
        QCOMPARE(index[16].UseCount, 1);
        // Nothing is missing, so even with asking on no question comes and no report file appears.
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Error_out.txt"))));
    }

    void writesNoReportWhenTheAnswerIsNo()
    {
        QTemporaryDir dir;
        TileIndex index = BuildTileIndex(threeSets(), QString());
        test::DialogScript script;
        script.answerMessage(MsgAnswer::No);
        // Serial 3 uses tile 100, past the 48 slots, so the question is asked once.
        const TileUseCheck check = CompareL2Tiles(index, map(2, {{3, 100}}), 2, true, dir.path());
        // Stops as soon as the scripted answers do not line up with the calls that were made.
        if (!script.verify())
            return;
        QCOMPARE(script.calls().size(), 1);
        const DialogCall &call = script.calls()[0];
        QCOMPARE(call.text, kQuestion);
        QCOMPARE(call.buttons, MsgButtons::YesNo);
        QCOMPARE(call.icon, MsgIcon::Exclamation);
        QCOMPARE(call.title, QStringLiteral("Kelvane"));
        QVERIFY(!check.ReportWritten);
        // Answering No leaves no report and no other file in the folder.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void appendsAReportForEachYesAndKeepsEarlierOnes()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Error_out.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Reports are appended, so this earlier content must survive both checks.
            f.write("earlier\r\n");
        }
        TileIndex index = BuildTileIndex(threeSets(), QString());
        // Serial width + 1 is column 1 of row 2.
        const LxArray first = map(16, {{17, 48}, {16, 5}, {256, -7}});
        const LxArray second = map(16, {{1, 3}});

        test::DialogScript script;
        // One Yes for each of the two checks, and each check appends a full report with its own
        // header.
        script.answerMessage(MsgAnswer::Yes).answerMessage(MsgAnswer::Yes);
        QVERIFY(CompareL2Tiles(index, first, 16, true, dir.path()).ReportWritten);
        QVERIFY(CompareL2Tiles(index, second, 16, true, dir.path()).ReportWritten);
        if (!script.verify())
            return;

        const QByteArray expected = "earlier\r\n" + expectedReport({"16,1\t5", "1,2\t48", "16,16\t-7"})
                                    + expectedReport({"1,1\t3"});
        QCOMPARE(withoutDates(readFile(path)), expected);
    }

    void datesTheReportInTheLocalesShortMonth()
    {
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 9, 41));
        // A 1 × 1 map whose only post uses tile 99, which is reported as missing.
        const QByteArray report = TileUseReport({1}, map(1, {{1, 99}}), 1, when);
        const QList<QByteArray> lines = report.split('\n');
        const QString month = QLocale::system().monthName(3, QLocale::ShortFormat);
        // The day and minutes are zero-padded, the seconds are dropped, and the month comes from
        // the system locale's short names.
        QCOMPARE(QString::fromLatin1(lines[4]), QStringLiteral("        05 %1 2024 - 07:09        \r").arg(month));
        QCOMPARE(lines[9], QByteArray("1,1\t99\r"));
    }

    void refusesAMapOfAnotherSize()
    {
        TileIndex index = EmptyTileIndex(1);
        // map(3) holds 9 posts where width 4 needs 16; an empty map with width -1 is refused as
        // well.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CompareL2Tiles(index, map(3), 4, false, QString()));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CompareL2Tiles(index, LxArray{}, -1, false, QString()));
    }

    void reportsAnUnwritableReportFolderAfterCounting()
    {
        QTemporaryDir dir;
        TileIndex index = BuildTileIndex(threeSets(), QString());
        test::DialogScript script;
        script.answerMessage(MsgAnswer::Yes);
        // The report folder does not exist, so writing after the Yes throws FileError.
        QVERIFY_THROWS_EXCEPTION(FileError, CompareL2Tiles(index, map(2, {{1, 3}}), 2, true,
                                                           QDir(dir.path()).filePath(QStringLiteral("no such folder"))));
        // The use counts were already updated before the write failed.
        QCOMPARE(index[3].UseCount, 1);
    }
};

QTEST_GUILESS_MAIN(TestTileIndex)
#include "tst_tileindex.moc"
