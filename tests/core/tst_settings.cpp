/*
 * Tests the settings layer through real files in a temporary folder. LoadSettings reads an INI
 * file over the defaults into a SettingsFileContent, and SaveSettings writes the whole content
 * back. The tests also cover the helpers ParseHexColor, HexColorText, ReadIniValue, WriteIniValue
 * and NewGuidString. Before each test, init points m_ini at the same path inside one QTemporaryDir
 * and deletes whatever file the previous test left there. The helpers in the anonymous namespace
 * write and read raw bytes, build content with a unique value in every field, and compare every
 * saved field. DefaultFileText holds the exact bytes expected from saving the defaults.
 */
#include "core/guidtext.h"
#include "core/inikeys.h"
#include "core/settings.h"
#include "platform/fileerror.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace kv;

namespace {

// A fixed P value lets saved output be compared byte for byte with DefaultFileText; the same text
// appears there under [SYSTEM].
const QString FixedP = QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}");

// Matches exactly 38 characters: braces around five groups of 8, 4, 4, 4 and 12 hex digits joined
// by hyphens (32 digits + 4 hyphens + 2 braces). Lower-case digits do not match.
bool isGuidText(const QString &s)
{
    // Static, so the pattern is compiled once and reused by every later call.
    static const QRegularExpression re(QStringLiteral(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    // The ^ and $ anchors make any extra leading or trailing character a mismatch.
    return re.match(s).hasMatch();
}

// On failure, QVERIFY and QCOMPARE return only from this helper and mark the running test failed;
// the caller then carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate makes the new bytes replace a longer earlier file completely, so no tail of the old
    // file is left behind.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The returned count must equal the whole array, so a short write fails here and not in a
    // later, more puzzling check.
    QCOMPARE(f.write(bytes), bytes.size());
}

// Returns a marker instead of an empty array, so a missing file can never compare equal to an
// expected empty or short content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// Permissions do not stop root; those tests skip then.
bool permissionsBite()
{
    // geteuid gives the effective user id, and 0 is root, which the kernel lets past file and
    // folder permission bits.
    return ::geteuid() != 0;
}

// Every saved value set to something of its own, so that a key read into
// the wrong field shows.
SettingsFileContent distinctContent()
{
    // Starts from the defaults, so any field not set below keeps its default value.
    SettingsFileContent c = DefaultSettingsFileContent();
    SettingsRecord &s = c.Settings;
    // The counter starts at 100 and num() pre-increments it, so the first number handed out is
    // 101. Because num() and colour() share n, no two numbers or colours repeat.
    int n = 100;
    int16_t flag = 0;
    const auto num = [&n] { return ++n; };
    // Multiplying by 0x10101 repeats the byte in three places; for n below 256 that gives, for
    // example, 101 → 0x656565.
    const auto colour = [&n] { return int32_t(0x10101 * ++n); };
    // Alternates the flag, starting from 0: the first call gives -1, then 0, then -1. Flags
    // therefore hold only 0 and -1, the values the load produces for flags.
    const auto nextFlag = [&flag] { return flag = int16_t(flag == 0 ? -1 : 0); };
    // Fills each font field from the shared counters; Airports_Font, for example, gets name "Font
    // 103", size 104 and colour 0x696969.
    const auto font = [&](FontSetting &f) {
        f.Name = QStringLiteral("Font %1").arg(num());
        f.Size = float(num());
        f.Bold = nextFlag();
        f.Italic = nextFlag();
        f.Underline = nextFlag();
        f.Strike = nextFlag();
        f.Color = colour();
    };

    s.L2_file = QStringLiteral("/th/terrain/theater.l2");
    // fromLatin1 turns the one byte above 0x7F into a single non-ASCII character, to check that
    // such a path survives a save and a load.
    s.BIN_file = QString::fromLatin1("/th/t\xe9xture.bin");
    s.P = FixedP;
    // Backslashes in a drive-style path test that the separators come back unchanged.
    s.MAP_file = QStringLiteral("C:\\th\\theater.map");
    s.DDS_Path = QStringLiteral("/th/texture");
    s.Airports_Color = colour();
    s.Airports_Size = num();
    font(s.Airports_Font);
    s.City_Color = colour();
    s.City_Size = num();
    s.Coast_Color = colour();
    s.Coast_Size = num();
    s.Labels_Color = colour();
    s.Labels_Size = num();
    font(s.Labels_Font);
    s.Roads_Color = colour();
    s.Roads_Size = num();
    // Cast to int32_t this is -1; writesHexColours shows it written as FFFFFFFF.
    s.Rivers_Color = int32_t(0xFFFFFFFF); // the whole 32-bit pattern survives
    // A negative size checks that the sign survives the round trip.
    s.Rivers_Size = -num();
    s.TileAreas = colour();
    s.TileAreas_Selected = colour();
    s.TilePaths = colour();
    s.TilePaths_Selected = colour();
    s.Zoom = int16_t(num());
    // X and Y sit at the two ends of the 32-bit range. The low end is spelled -2147483647 - 1
    // because the literal 2147483648 does not fit in int.
    s.X = 2147483647;
    s.Y = -2147483647 - 1;
    s.Auto_Check_for_Updates = 1;
    // Each position gets two fresh numbers, the second negated, so a swapped pair or a key read
    // into the wrong window shows.
    for (WindowPos *p : {&s.MainControl_Win_Pos, &s.Main_Win_Pos, &s.Feat_Win_Pos, &s.Pal_Win_Pos,
                         &s.Pal_Win_Size, &s.ThPrev_Win_Pos, &s.SearchRes_Win_Pos})
        *p = WindowPos{num(), -num()};
    // Neighbouring flags in this list get different values, continuing the alternation left by the
    // two font calls.
    for (int16_t *f : {&s.Main_Win_Vis, &s.Feat_Win_Vis, &s.Pal_Win_Vis, &s.ThPrev_Win_Vis,
                       &s.SearchRes_Win_Vis, &s.Option_Show_Grid, &s.Option_Show_ExpArea,
                       &s.Option_Show_Heights, &s.Option_Show_Segments, &s.Auto_L2,
                       &s.Def_Insert_After, &s.Use_Single_Height_Color, &s.KV_Master_Paths_Areas,
                       &s.KV_Show_Areas, &s.KV_Show_Paths, &s.KV_Areas_Filled})
        *f = nextFlag();
    // Negative, so the sign of this value is checked as well.
    s.Option_Brightness = -num();
    s.Option_Theater_List_Index = int16_t(num());
    // Grid_Size and Tile_Size sit at the two ends of the 16-bit range.
    s.Grid_Size = 32767;
    s.Tile_Size = -32768;
    s.M_Tile = int16_t(num());
    s.L_Tile = int16_t(num());
    s.T_Tile = int16_t(num());
    // Index 0 stays default-built and is never compared; the file's rows start at 1. Three entries
    // mean two rows are saved.
    s.HeightColorList = {{}, {colour(), -num(), num()}, {colour(), num(), num()}};
    s.KVPaths_River_Color = colour();
    s.KVPaths_Road_Color = colour();
    s.KVPaths_Rail_Color = colour();
    s.KVPaths_Bridge_Color = colour();
    s.KVAreas_Water_Color = colour();
    s.KVAreas_Forest_Color = colour();

    // The heights font goes through the same filler so that its name, size and style flags are
    // distinct too.
    font(c.HeightsFont);
    c.HeightsFont.Color = 0; // not kept in the file
    c.Preview_Sea = colour();
    for (int32_t *p : {&c.Preview_Level_1, &c.Preview_Level_2, &c.Preview_Level_3, &c.Preview_Level_4,
                       &c.Preview_Level_5, &c.Preview_Level_6, &c.Preview_Level_7, &c.Preview_Level_8})
        *p = colour();
    // Values holding '?', '=' and ':' check that such text comes back whole.
    c.OnlineHelpURL = QStringLiteral("http://help.test/x?y=1");
    c.VersionCheckURL = QStringLiteral("http://check.test:8080/v.php");
    c.GridColor = colour();
    c.ExpAreaColor = colour();
    c.SegmentColor = colour();
    c.HeightsColor = colour();
    return c;
}

// Compares every field of two fonts, including Color; the first mismatch ends the helper.
void compareFonts(const FontSetting &a, const FontSetting &b)
{
    QCOMPARE(a.Name, b.Name);
    QCOMPARE(a.Size, b.Size);
    QCOMPARE(a.Bold, b.Bold);
    QCOMPARE(a.Italic, b.Italic);
    QCOMPARE(a.Underline, b.Underline);
    QCOMPARE(a.Strike, b.Strike);
    QCOMPARE(a.Color, b.Color);
}

// Compares both members of two window positions.
void comparePos(const WindowPos &a, const WindowPos &b)
{
    QCOMPARE(a.T, b.T);
    QCOMPARE(a.L, b.L);
}

// Every value the file keeps.
void compareSaved(const SettingsFileContent &a, const SettingsFileContent &b)
{
    const SettingsRecord &x = a.Settings;
    const SettingsRecord &y = b.Settings;
    QCOMPARE(x.L2_file, y.L2_file);
    QCOMPARE(x.BIN_file, y.BIN_file);
    QCOMPARE(x.P, y.P);
    QCOMPARE(x.MAP_file, y.MAP_file);
    QCOMPARE(x.DDS_Path, y.DDS_Path);
    QCOMPARE(x.Airports_Color, y.Airports_Color);
    QCOMPARE(x.Airports_Size, y.Airports_Size);
    compareFonts(x.Airports_Font, y.Airports_Font);
    QCOMPARE(x.City_Color, y.City_Color);
    QCOMPARE(x.City_Size, y.City_Size);
    QCOMPARE(x.Coast_Color, y.Coast_Color);
    QCOMPARE(x.Coast_Size, y.Coast_Size);
    QCOMPARE(x.Labels_Color, y.Labels_Color);
    QCOMPARE(x.Labels_Size, y.Labels_Size);
    compareFonts(x.Labels_Font, y.Labels_Font);
    QCOMPARE(x.Roads_Color, y.Roads_Color);
    QCOMPARE(x.Roads_Size, y.Roads_Size);
    QCOMPARE(x.Rivers_Color, y.Rivers_Color);
    QCOMPARE(x.Rivers_Size, y.Rivers_Size);
    QCOMPARE(x.TileAreas, y.TileAreas);
    QCOMPARE(x.TileAreas_Selected, y.TileAreas_Selected);
    QCOMPARE(x.TilePaths, y.TilePaths);
    QCOMPARE(x.TilePaths_Selected, y.TilePaths_Selected);
    QCOMPARE(x.Zoom, y.Zoom);
    QCOMPARE(x.X, y.X);
    QCOMPARE(x.Y, y.Y);
    QCOMPARE(x.Auto_Check_for_Updates, y.Auto_Check_for_Updates);
    comparePos(x.MainControl_Win_Pos, y.MainControl_Win_Pos);
    QCOMPARE(x.Main_Win_Vis, y.Main_Win_Vis);
    comparePos(x.Main_Win_Pos, y.Main_Win_Pos);
    QCOMPARE(x.Feat_Win_Vis, y.Feat_Win_Vis);
    comparePos(x.Feat_Win_Pos, y.Feat_Win_Pos);
    QCOMPARE(x.Pal_Win_Vis, y.Pal_Win_Vis);
    comparePos(x.Pal_Win_Pos, y.Pal_Win_Pos);
    comparePos(x.Pal_Win_Size, y.Pal_Win_Size);
    QCOMPARE(x.ThPrev_Win_Vis, y.ThPrev_Win_Vis);
    comparePos(x.ThPrev_Win_Pos, y.ThPrev_Win_Pos);
    QCOMPARE(x.SearchRes_Win_Vis, y.SearchRes_Win_Vis);
    comparePos(x.SearchRes_Win_Pos, y.SearchRes_Win_Pos);
    QCOMPARE(x.Option_Show_Grid, y.Option_Show_Grid);
    QCOMPARE(x.Option_Show_ExpArea, y.Option_Show_ExpArea);
    QCOMPARE(x.Option_Show_Heights, y.Option_Show_Heights);
    QCOMPARE(x.Option_Show_Segments, y.Option_Show_Segments);
    QCOMPARE(x.Option_Brightness, y.Option_Brightness);
    QCOMPARE(x.Option_Theater_List_Index, y.Option_Theater_List_Index);
    QCOMPARE(x.Grid_Size, y.Grid_Size);
    QCOMPARE(x.Tile_Size, y.Tile_Size);
    QCOMPARE(x.Auto_L2, y.Auto_L2);
    QCOMPARE(x.Def_Insert_After, y.Def_Insert_After);
    QCOMPARE(x.M_Tile, y.M_Tile);
    QCOMPARE(x.L_Tile, y.L_Tile);
    QCOMPARE(x.T_Tile, y.T_Tile);
    // Sizes are compared first. A mismatch returns from the helper before the loop, so the loop
    // never indexes past the end of the shorter list.
    QCOMPARE(x.HeightColorList.size(), y.HeightColorList.size());
    // Starts at 1 because index 0 is not kept in the file.
    for (size_t i = 1; i < x.HeightColorList.size(); ++i) {
        QCOMPARE(x.HeightColorList[i].Col, y.HeightColorList[i].Col);
        QCOMPARE(x.HeightColorList[i].Min, y.HeightColorList[i].Min);
        QCOMPARE(x.HeightColorList[i].Max, y.HeightColorList[i].Max);
    }
    QCOMPARE(x.Use_Single_Height_Color, y.Use_Single_Height_Color);
    QCOMPARE(x.KV_Master_Paths_Areas, y.KV_Master_Paths_Areas);
    QCOMPARE(x.KV_Show_Areas, y.KV_Show_Areas);
    QCOMPARE(x.KV_Show_Paths, y.KV_Show_Paths);
    QCOMPARE(x.KVPaths_River_Color, y.KVPaths_River_Color);
    QCOMPARE(x.KVPaths_Road_Color, y.KVPaths_Road_Color);
    QCOMPARE(x.KVPaths_Rail_Color, y.KVPaths_Rail_Color);
    QCOMPARE(x.KVPaths_Bridge_Color, y.KVPaths_Bridge_Color);
    QCOMPARE(x.KVAreas_Water_Color, y.KVAreas_Water_Color);
    QCOMPARE(x.KVAreas_Forest_Color, y.KVAreas_Forest_Color);
    QCOMPARE(x.KV_Areas_Filled, y.KV_Areas_Filled);

    // These values live in SettingsFileContent itself, outside SettingsRecord.
    compareFonts(a.HeightsFont, b.HeightsFont);
    QCOMPARE(a.Preview_Sea, b.Preview_Sea);
    QCOMPARE(a.Preview_Level_1, b.Preview_Level_1);
    QCOMPARE(a.Preview_Level_2, b.Preview_Level_2);
    QCOMPARE(a.Preview_Level_3, b.Preview_Level_3);
    QCOMPARE(a.Preview_Level_4, b.Preview_Level_4);
    QCOMPARE(a.Preview_Level_5, b.Preview_Level_5);
    QCOMPARE(a.Preview_Level_6, b.Preview_Level_6);
    QCOMPARE(a.Preview_Level_7, b.Preview_Level_7);
    QCOMPARE(a.Preview_Level_8, b.Preview_Level_8);
    QCOMPARE(a.OnlineHelpURL, b.OnlineHelpURL);
    QCOMPARE(a.VersionCheckURL, b.VersionCheckURL);
    QCOMPARE(a.GridColor, b.GridColor);
    QCOMPARE(a.ExpAreaColor, b.ExpAreaColor);
    QCOMPARE(a.SegmentColor, b.SegmentColor);
    QCOMPARE(a.HeightsColor, b.HeightsColor);
}

// The default settings as written, with P fixed and version 1.0.0.
const QByteArray DefaultFileText =
    "[SYSTEM]\r\n"
    "APPLICATION=Kelvane\r\n"
    "VERSION=1.0.0\r\n"
    "ONLINE HELP=http://docs.kelvane.example/manuals/kelvane/home\r\n"
    "VERSION CHECK=http://update.kelvane.example/Kelvane/Version/Version.php\r\n"
    "P={01234567-89AB-CDEF-0123-456789ABCDEF}\r\n"
    "[FILES]\r\n"
    "L2_FILE=\r\n"
    "BIN_FILE=\r\n"
    "MAP_FILE=\r\n"
    "DDS_PATH=\r\n"
    "[COLORS]\r\n"
    "AIRPORTS=808000\r\n"
    "CITY=408080\r\n"
    "COAST=C08000\r\n"
    "LABELS=8000FF\r\n"
    "RIVERS=FF00\r\n"
    "ROADS=4000\r\n"
    "GRID=0\r\n"
    "EXPORTED_AREA=7AEF65\r\n"
    "SEGMENT=60F0E9\r\n"
    "HEIGHTS=FF\r\n"
    "PREVIEW_SEA=720000\r\n"
    "PREVIEW_LEVEL_1=D3F7FF\r\n"
    "PREVIEW_LEVEL_2=ABF2FF\r\n"
    "PREVIEW_LEVEL_3=99E0FF\r\n"
    "PREVIEW_LEVEL_4=86CDED\r\n"
    "PREVIEW_LEVEL_5=75BCDC\r\n"
    "PREVIEW_LEVEL_6=5FA6C6\r\n"
    "PREVIEW_LEVEL_7=488FAF\r\n"
    "PREVIEW_LEVEL_8=206787\r\n"
    "TILEAREAS=D8E756\r\n"
    "TILEAREAS_SELECTED=5157D2\r\n"
    "TILEPATHS=5BF46F\r\n"
    "TILEPATHS_SELECTED=4D61F0\r\n"
    "KVPATHS_RAIL_COLOR=3E3E3E\r\n"
    "KVPATHS_RIVER_COLOR=E2776B\r\n"
    "KVPATHS_ROAD_COLOR=49DEDB\r\n"
    "KVPATHS_BRIDGE_COLOR=5BF46F\r\n"
    "KVAREAS_WATER_COLOR=F2EA82\r\n"
    "KVAREAS_FOREST_COLOR=209B45\r\n"
    "[SIZES]\r\n"
    "AIRPORTS=1\r\n"
    "CITY=1\r\n"
    "COAST=1\r\n"
    "LABELS=1\r\n"
    "RIVERS=1\r\n"
    "ROADS=1\r\n"
    "[FONT_BOLD]\r\n"
    "AIRPORTS=0\r\n"
    "LABELS=0\r\n"
    "HEIGHTS=0\r\n"
    "[FONT_COLOR]\r\n"
    "AIRPORTS=0\r\n"
    "LABELS=0\r\n"
    "[FONT_ITALIC]\r\n"
    "AIRPORTS=0\r\n"
    "LABELS=0\r\n"
    "HEIGHTS=0\r\n"
    "[FONT_NAME]\r\n"
    "AIRPORTS=Arial\r\n"
    "LABELS=Arial\r\n"
    "HEIGHTS=Arial\r\n"
    "[FONT_SIZE]\r\n"
    "AIRPORTS=10\r\n"
    "LABELS=10\r\n"
    "HEIGHTS=10\r\n"
    "[FONT_STRIKE]\r\n"
    "AIRPORTS=0\r\n"
    "LABELS=0\r\n"
    "HEIGHTS=0\r\n"
    "[FONT_UNDERLINE]\r\n"
    "AIRPORTS=0\r\n"
    "LABELS=0\r\n"
    "HEIGHTS=0\r\n"
    "[LAST_SETT]\r\n"
    "ZOOM=1\r\n"
    "X=0\r\n"
    "Y=0\r\n"
    "AUTO_CHECK_FOR_UPDATES=2\r\n"
    "MAIN_WIN_VIS=0\r\n"
    "MAIN_WIN_POS_T=0\r\n"
    "MAIN_WIN_POS_L=0\r\n"
    "SEARCHRES_WIN_VIS=0\r\n"
    "SEARCHRES_WIN_POS_T=0\r\n"
    "SEARCHRES_WIN_POS_L=0\r\n"
    "FEAT_WIN_VIS=0\r\n"
    "FEAT_WIN_POS_T=0\r\n"
    "FEAT_WIN_POS_L=0\r\n"
    "PAL_WIN_VIS=0\r\n"
    "PAL_WIN_POS_T=0\r\n"
    "PAL_WIN_POS_L=0\r\n"
    "PAL_WIN_SIZE_H=6795\r\n"
    "PAL_WIN_SIZE_W=9270\r\n"
    "THPREV_WIN_VIS=0\r\n"
    "THPREV_WIN_POS_T=0\r\n"
    "THPREV_WIN_POS_L=0\r\n"
    "OPTION_SHOW_GRID=0\r\n"
    "OPTION_SHOW_EXPAREA=0\r\n"
    "OPTION_SHOW_HEIGHTS=0\r\n"
    "OPTION_SHOW_SEGMENTS=0\r\n"
    "OPTION_BRIGHTNESS=0\r\n"
    "OPTION_THEATER_LIST_INDEX=0\r\n"
    "MAINCONTROL_WIN_POS_T=0\r\n"
    "MAINCONTROL_WIN_POS_L=0\r\n"
    "GRID_SIZE=5\r\n"
    "TILE_SIZE=3\r\n"
    "USE_SINGLE_HEIGHT_COLOR=0\r\n"
    "KV_MASTER_PATHS_AREAS=0\r\n"
    "KV_SHOW_AREAS=-1\r\n"
    "KV_SHOW_PATHS=-1\r\n"
    "KV_AREAS_FILLED=0\r\n"
    "[BIN_SETT]\r\n"
    "AUTO_L2=-1\r\n"
    "DEF_INSERT_AFTER=0\r\n"
    "L_TILE=32\r\n"
    "M_TILE=64\r\n"
    "T_TILE=16\r\n"
    "[HEIGHT_COL_LIST]\r\n"
    "LISTNUMBER=8\r\n"
    "LISTCOL1=D3F7FF\r\nLISTMAX1=50\r\nLISTMIN1=0\r\n"
    "LISTCOL2=ABF2FF\r\nLISTMAX2=100\r\nLISTMIN2=51\r\n"
    "LISTCOL3=99E0FF\r\nLISTMAX3=500\r\nLISTMIN3=101\r\n"
    "LISTCOL4=86CDED\r\nLISTMAX4=1000\r\nLISTMIN4=501\r\n"
    "LISTCOL5=75BCDC\r\nLISTMAX5=1500\r\nLISTMIN5=1001\r\n"
    "LISTCOL6=5FA6C6\r\nLISTMAX6=3000\r\nLISTMIN6=1501\r\n"
    "LISTCOL7=488FAF\r\nLISTMAX7=5000\r\nLISTMIN7=3001\r\n"
    "LISTCOL8=206787\r\nLISTMAX8=999999\r\nLISTMIN8=5001\r\n";

} // namespace

// QTest runs the private slots in the order they are declared and calls init before each one. A
// slot ending in _data supplies the rows for the slot of the same name without that suffix.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void init();

    // Tests for the text that NewGuidString returns.
    void makesANewRegistryFormGuidEachTime();

    // Tests that load settings.
    void givesEveryDefaultWithoutAFile();
    void keepsTheDefaultOfEveryKeyMissingFromTheFile();
    void anEmptyValueIsReadAsZeroLikeAnyOtherText();
    void keepsPFromTheFileAndMakesAnEmptyOneAnew();
    void readsKeysInAnyLetterCase();
    void clampsNumbersThatDoNotFitTheirField_data();
    void clampsNumbersThatDoNotFitTheirField();
    void readsTheHeightColorListRowsItCounts();
    void keepsTheDefaultsWhenTheFileCannotBeRead();

    // Tests that save settings.
    void writesTheDefaultFileByteForByte();
    void roundTripsEverySavedValue();
    void replacesTheWholeOldFile();
    void keepsPathsOutsideLatin1();
    void readsAPathWrittenOnWindowsAsLatin1();
    void writesFontSizesAsWholeNumbersRoundedHalfToEven_data();
    void writesFontSizesAsWholeNumbersRoundedHalfToEven();
    void leavesTheOldFileWhenTheSaveFails();
    void leavesTheOldFileWhenNoTemporaryFileCanBeMade();

    // Tests of colour text in both directions.
    void parsesHexColours_data();
    void parsesHexColours();
    void writesHexColours_data();
    void writesHexColours();

    // Tests of the single-value helpers.
    void readsAtMost749CharactersUpToANul();
    void writesKeysInUpperCaseIntoTheFile();
    void reportsNoFailureFromTheFileHelpers();

private:
    // One folder serves the whole run and is deleted together with the test object; the extra
    // files and folders that tests make inside it stay until then.
    QTemporaryDir m_dir;
    // Set by init to the same path for every test.
    QString m_ini;
};

void TestSettings::init()
{
    // Fails the current test at once if the temporary folder could not be made.
    QVERIFY(m_dir.isValid());
    m_ini = m_dir.filePath("KV.ini");
    // Every test starts with no settings file. givesEveryDefaultWithoutAFile and
    // writesKeysInUpperCaseIntoTheFile depend on this.
    QFile::remove(m_ini);
}

void TestSettings::makesANewRegistryFormGuidEachTime()
{
    // Two calls must give text of the expected form that differs between the calls.
    const QString a = NewGuidString();
    const QString b = NewGuidString();
    // 38 is the length of the braced form that isGuidText checks.
    QCOMPARE(a.size(), 38);
    QVERIFY2(isGuidText(a), qPrintable(a));
    QVERIFY2(isGuidText(b), qPrintable(b));
    QVERIFY(a != b);
}

void TestSettings::givesEveryDefaultWithoutAFile()
{
    // A path with no file behind it must still give a complete content made of defaults.
    const SettingsFileContent c = LoadSettings(m_ini);
    const SettingsRecord &s = c.Settings;
    // P is never left empty: with no file, the load makes a new one.
    QVERIFY2(isGuidText(s.P), qPrintable(s.P));
    QVERIFY(s.L2_file.isEmpty() && s.BIN_file.isEmpty() && s.MAP_file.isEmpty() && s.DDS_Path.isEmpty());
    // The six feature layers are not in the file, yet each must come back holding one feature with
    // one point.
    for (const FeatureLayer *layer : {&s.AirportFeatures, &s.CityFeatures, &s.CoastFeatures,
                                      &s.LabelFeatures, &s.RoadFeatures, &s.RiverFeatures}) {
        QCOMPARE(layer->size(), size_t(1));
        QCOMPARE(layer->front().Points.size(), size_t(1));
    }
    QCOMPARE(s.ShowFeatures, int16_t(0));
    QCOMPARE(s.ApplyNight, int16_t(0));
    // A sample of defaults, chosen to match the values written in DefaultFileText.
    QCOMPARE(s.Airports_Color, 0x808000);
    QCOMPARE(s.Rivers_Color, 0xFF00);
    QCOMPARE(s.Roads_Size, 1);
    QCOMPARE(s.Labels_Font.Name, QStringLiteral("Arial"));
    QCOMPARE(s.Labels_Font.Size, 10.0f);
    QCOMPARE(c.HeightsFont.Name, QStringLiteral("Arial"));
    QCOMPARE(c.ExpAreaColor, 0x7AEF65);
    QCOMPARE(c.Preview_Sea, 0x720000);
    QCOMPARE(c.Preview_Level_8, 0x206787);
    QCOMPARE(s.Zoom, int16_t(1));
    QCOMPARE(s.Auto_Check_for_Updates, int16_t(2));
    // The same numbers as the PAL_WIN_SIZE keys in DefaultFileText.
    QCOMPARE(s.Pal_Win_Size.T, 6795);
    QCOMPARE(s.Pal_Win_Size.L, 9270);
    QCOMPARE(s.Grid_Size, int16_t(5));
    QCOMPARE(s.Tile_Size, int16_t(3));
    QCOMPARE(s.Auto_L2, int16_t(-1));
    QCOMPARE(s.L_Tile, int16_t(32));
    QCOMPARE(s.M_Tile, int16_t(64));
    QCOMPARE(s.T_Tile, int16_t(16));
    QCOMPARE(s.KV_Show_Areas, int16_t(-1));
    QCOMPARE(s.KV_Show_Paths, int16_t(-1));
    QCOMPARE(s.KVAreas_Forest_Color, 0x209B45);
    // Nine entries: LISTNUMBER=8 rows plus the unused index 0. Row 8 covers 5001 to 999999.
    QCOMPARE(s.HeightColorList.size(), size_t(9));
    QCOMPARE(s.HeightColorList[8].Min, 5001);
    QCOMPARE(s.HeightColorList[8].Max, 999999);
    QVERIFY(c.OnlineHelpURL.endsWith("/manuals/kelvane/home"));
    QVERIFY(c.VersionCheckURL.endsWith("/Kelvane/Version/Version.php"));
    QVERIFY(!QFile::exists(m_ini)); // loading writes nothing
}

void TestSettings::keepsTheDefaultOfEveryKeyMissingFromTheFile()
{
    // The file holds a single key, so every other field must keep its default.
    writeFile(m_ini, "[LAST_SETT]\r\nZOOM=2\r\n");
    const SettingsFileContent c = LoadSettings(m_ini);
    const SettingsFileContent d = DefaultSettingsFileContent();
    const SettingsRecord &s = c.Settings;
    QCOMPARE(s.Zoom, int16_t(2));
    // Checked against both DefaultSettingsFileContent and a literal, so a default that changed in
    // both places would still show here.
    QCOMPARE(s.Grid_Size, d.Settings.Grid_Size);
    QCOMPARE(s.Grid_Size, int16_t(5));
    QCOMPARE(s.Auto_Check_for_Updates, int16_t(2));
    QCOMPARE(s.Pal_Win_Size.T, d.Settings.Pal_Win_Size.T);
    // Guards against the default and the loaded value both being zero, in which case their
    // equality would prove nothing.
    QVERIFY(s.Pal_Win_Size.T > 0);
    QCOMPARE(s.KV_Show_Areas, int16_t(-1));
    QCOMPARE(s.Auto_L2, int16_t(-1));
    QCOMPARE(s.Airports_Color, d.Settings.Airports_Color);
    QCOMPARE(s.Airports_Size, d.Settings.Airports_Size);
    QCOMPARE(s.Airports_Font.Name, QStringLiteral("Arial"));
    QCOMPARE(s.Airports_Font.Size, d.Settings.Airports_Font.Size);
    QCOMPARE(c.ExpAreaColor, d.ExpAreaColor);
    QCOMPARE(c.Preview_Level_1, d.Preview_Level_1);
    QCOMPARE(c.OnlineHelpURL, DefaultOnlineHelpURL);
    QCOMPARE(c.VersionCheckURL, DefaultVersionCheckURL);
    QCOMPARE(s.HeightColorList.size(), d.Settings.HeightColorList.size());
    // P is missing from this file, so a new one is made.
    QVERIFY2(isGuidText(s.P), qPrintable(s.P));
    // What the file does not keep stays as the load sets it.
    QCOMPARE(s.AirportFeatures.size(), size_t(1));
    // ApplyMAP is not kept in the file, so its value comes from the load and not from this file.
    QCOMPARE(s.ApplyMAP, int16_t(0));
}

void TestSettings::anEmptyValueIsReadAsZeroLikeAnyOtherText()
{
    // An empty GRID_SIZE reads as 0 and does not fall back to the default 5. LISTNUMBER=0 leaves
    // only index 0.
    writeFile(m_ini, "[LAST_SETT]\r\nGRID_SIZE=\r\n[HEIGHT_COL_LIST]\r\nLISTNUMBER=0\r\n");
    const SettingsFileContent c = LoadSettings(m_ini);
    QCOMPARE(c.Settings.Grid_Size, int16_t(0));
    QCOMPARE(c.Settings.HeightColorList.size(), size_t(1));
}

void TestSettings::keepsPFromTheFileAndMakesAnEmptyOneAnew()
{
    // Text that is not in GUID form is still kept exactly as written.
    writeFile(m_ini, "[SYSTEM]\r\nP=kept-as-is\r\n");
    QCOMPARE(LoadSettings(m_ini).Settings.P, QStringLiteral("kept-as-is"));

    // Whitespace alone counts as empty, so the load makes a new P.
    writeFile(m_ini, "[SYSTEM]\r\nP=  \r\n");
    const SettingsFileContent c = LoadSettings(m_ini);
    QVERIFY2(isGuidText(c.Settings.P), qPrintable(c.Settings.P));
    // Saving then writes that new P, so later loads keep the same one; the check reads the raw
    // file to prove it.
    SaveSettings(c, m_ini);
    QCOMPARE(IniFile::load(m_ini).value("SYSTEM", "P"), c.Settings.P);
}

void TestSettings::readsKeysInAnyLetterCase()
{
    // Section names, key names and hex digits are written in mixed or lower case here; all must be
    // matched.
    writeFile(m_ini, "[last_sett]\r\nzoom=4\r\nGrid_Size=7\r\n[Colors]\r\nairports=abcdef\r\n");
    const SettingsFileContent c = LoadSettings(m_ini);
    QCOMPARE(c.Settings.Zoom, int16_t(4));
    QCOMPARE(c.Settings.Grid_Size, int16_t(7));
    QCOMPARE(c.Settings.Airports_Color, 0xABCDEF);
}

// The expected column is a double so that 16-bit, 32-bit and float fields fit one table. The rows
// trace these rules: 99999 becomes 32767; 2.5 becomes 2 and 3.5 becomes 4 (halves go to even);
// "12-3" reads its leading 12; text with no number reads as 0; a flag becomes -1 for anything that
// rounds to non-zero, but 0.4 rounds to 0; a font size keeps its fraction.
void TestSettings::clampsNumbersThatDoNotFitTheirField_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("16-bit above") << "LAST_SETT" << "Zoom" << "99999" << 32767.0;
    QTest::newRow("16-bit below") << "LAST_SETT" << "Zoom" << "-99999" << -32768.0;
    QTest::newRow("halves to even down") << "LAST_SETT" << "Zoom" << "2.5" << 2.0;
    QTest::newRow("halves to even up") << "LAST_SETT" << "Zoom" << "3.5" << 4.0;
    QTest::newRow("leading number") << "LAST_SETT" << "Grid_Size" << "12-3" << 12.0;
    QTest::newRow("no number") << "LAST_SETT" << "Grid_Size" << "abc" << 0.0;
    QTest::newRow("32-bit above") << "LAST_SETT" << "X" << "99999999999" << 2147483647.0;
    QTest::newRow("32-bit below") << "LAST_SETT" << "Y" << "-1e20" << -2147483648.0;
    QTest::newRow("window pos above") << "LAST_SETT" << "Pal_Win_Size_W" << "4294967296" << 2147483647.0;
    QTest::newRow("flag from any non-zero") << "LAST_SETT" << "Main_Win_Vis" << "7" << -1.0;
    QTest::newRow("flag from huge number") << "LAST_SETT" << "Main_Win_Vis" << "99999" << -1.0;
    QTest::newRow("flag from fraction below half") << "LAST_SETT" << "Main_Win_Vis" << "0.4" << 0.0;
    QTest::newRow("bin tile size") << "BIN_SETT" << "M_Tile" << "70000" << 32767.0;
    QTest::newRow("font size keeps fraction") << "FONT_SIZE" << "Airports" << "10.5" << 10.5;
    // 1e300 is held to 2147483647, and the float nearest to that is 2147483648, because a float
    // keeps only 24 bits of mantissa.
    QTest::newRow("font size beyond 32 bits") << "FONT_SIZE" << "Airports" << "1e300"
                                               << double(float(2147483647.0));
    QTest::newRow("height row above") << "HEIGHT_COL_LIST" << "ListMax1" << "1e12" << 2147483647.0;
}

void TestSettings::clampsNumbersThatDoNotFitTheirField()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(double, expected);
    // Key names are written in mixed case, which also depends on the case-insensitive reading
    // checked in readsKeysInAnyLetterCase.
    QString file = "[" + section + "]\r\n" + key + "=" + text + "\r\n";
    // Row 1 is only read when the count covers it; without LISTNUMBER the list would hold only
    // index 0 and at(1) would throw std::out_of_range.
    if (section == "HEIGHT_COL_LIST")
        file += "LISTNUMBER=1\r\n";
    // Every text in the table is ASCII, so Latin-1 encoding keeps it byte for byte.
    writeFile(m_ini, file.toLatin1());
    const SettingsFileContent c = LoadSettings(m_ini);
    const SettingsRecord &s = c.Settings;
    double got = 0;
    // Maps each key in the table to the field it fills. An unknown key fails the test, so a new
    // row added without a branch is not silently compared against 0.
    if (key == "Zoom")
        got = s.Zoom;
    else if (key == "Grid_Size")
        got = s.Grid_Size;
    else if (key == "X")
        got = s.X;
    else if (key == "Y")
        got = s.Y;
    else if (key == "Pal_Win_Size_W")
        got = s.Pal_Win_Size.L;
    else if (key == "Main_Win_Vis")
        got = s.Main_Win_Vis;
    else if (key == "M_Tile")
        got = s.M_Tile;
    else if (key == "Airports")
        got = s.Airports_Font.Size;
    else if (key == "ListMax1")
        got = s.HeightColorList.at(1).Max;
    else
        QFAIL("unknown key in the table");
    // Doubles hold every value in the table exactly, so the 16- and 32-bit results compare without
    // loss.
    QCOMPARE(got, expected);
}

void TestSettings::readsTheHeightColorListRowsItCounts()
{
    // LISTNUMBER=3 with colours but no MIN or MAX keys: the three rows get their colours and 0 for
    // Min and Max, not the default bounds. LISTMAX4 lies beyond the count and is ignored.
    writeFile(m_ini, "[HEIGHT_COL_LIST]\r\nLISTNUMBER=3\r\nLISTCOL1=FF\r\nLISTCOL2=FF00\r\n"
                     "LISTCOL3=FF0000\r\nLISTMAX4=9\r\n");
    const auto list = LoadSettings(m_ini).Settings.HeightColorList;
    QCOMPARE(list.size(), size_t(4));
    QCOMPARE(list[1].Col, 0xFF);
    QCOMPARE(list[3].Col, 0xFF0000);
    for (size_t i = 1; i <= 3; ++i) {
        QCOMPARE(list[i].Min, 0);
        QCOMPARE(list[i].Max, 0);
    }

    // A negative count gives no rows, only index 0.
    writeFile(m_ini, "[HEIGHT_COL_LIST]\r\nLISTNUMBER=-5\r\n");
    QCOMPARE(LoadSettings(m_ini).Settings.HeightColorList.size(), size_t(1));
    // A damaged count does not make the load run out of memory.
    writeFile(m_ini, "[HEIGHT_COL_LIST]\r\nLISTNUMBER=2000000000\r\n");
    // 32768 entries mean the count is held to 32767 rows, plus index 0.
    QCOMPARE(LoadSettings(m_ini).Settings.HeightColorList.size(), size_t(32768));
}

void TestSettings::keepsTheDefaultsWhenTheFileCannotBeRead()
{
    // Root can read the file whatever its permission bits say, so the test would not measure
    // anything.
    if (!permissionsBite())
        QSKIP("running as root: file permissions do not stop reading");
    writeFile(m_ini, "[LAST_SETT]\r\nZOOM=2\r\n");
    // Write-only for the owner, so opening the file for reading fails.
    QVERIFY(QFile::setPermissions(m_ini, QFileDevice::WriteOwner));
    const SettingsFileContent c = LoadSettings(m_ini);
    // Restored before any check, because a failed check returns at once and would leave the file
    // unreadable.
    QFile::setPermissions(m_ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // ZOOM=2 is in the file but must not appear: a file that cannot be read yields the plain
    // defaults.
    QCOMPARE(c.Settings.Zoom, int16_t(1));
    QCOMPARE(c.Settings.Grid_Size, int16_t(5));
}

void TestSettings::writesTheDefaultFileByteForByte()
{
    SettingsFileContent c = DefaultSettingsFileContent();
    c.Settings.P = FixedP;
    // The third argument supplies the version, so the VERSION line matches the text.
    SaveSettings(c, m_ini, QStringLiteral("1.0.0"));
    const QByteArray written = readFile(m_ini);
    // On a mismatch, the output is compared line by line so the report names the first differing
    // line instead of two whole files. The '\r' stays at the end of each piece.
    if (written != DefaultFileText) {
        const QList<QByteArray> got = written.split('\n');
        const QList<QByteArray> want = DefaultFileText.split('\n');
        for (qsizetype i = 0; i < qMin(got.size(), want.size()); ++i)
            QCOMPARE(got[i], want[i]);
        // Compared after the loop, to catch lines missing or added at the end.
        QCOMPARE(got.size(), want.size());
    }
}

void TestSettings::roundTripsEverySavedValue()
{
    const SettingsFileContent saved = distinctContent();
    // Saved without a version argument; the version check at the end covers that case.
    SaveSettings(saved, m_ini);
    const SettingsFileContent loaded = LoadSettings(m_ini);
    compareSaved(saved, loaded);
    // compareSaved returns only from itself on a mismatch, so the test stops here to avoid piling
    // further reports on the first one.
    if (QTest::currentTestFailed())
        return;
    // Nothing unsaved comes back.
    QCOMPARE(loaded.Settings.ShowAirports, int16_t(0));
    QCOMPARE(loaded.Settings.MapTransparency, uint8_t(0));

    // The program version and application name are written, not read.
    const IniFile doc = IniFile::load(m_ini);
    QCOMPARE(doc.value("SYSTEM", "Application"), QStringLiteral("Kelvane"));
    // With no version given, the file still carries three dot-separated numbers.
    QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(doc.value("SYSTEM", "Version")).hasMatch());
}

void TestSettings::replacesTheWholeOldFile()
{
    // A comment line, an unknown section and a stale key: all must vanish, because a save rewrites
    // the whole file and does not merge into it.
    writeFile(m_ini, "; old comment\r\n[OLD]\r\nSTALE=1\r\n[LAST_SETT]\r\nZoom=9\r\n");
    SettingsFileContent c = DefaultSettingsFileContent();
    c.Settings.P = FixedP;
    SaveSettings(c, m_ini, QStringLiteral("1.0.0"));
    QCOMPARE(readFile(m_ini), DefaultFileText);
}

void TestSettings::keepsPathsOutsideLatin1()
{
    SettingsFileContent c = DefaultSettingsFileContent();
    // Non-Latin-1 characters in a path must survive in the file and on the way back.
    c.Settings.L2_file = QStringLiteral("/home/maker/Театр/terrain/theater.l2");
    c.Settings.DDS_Path = QStringLiteral("/home/maker/Театр/texture/texture/");
    SaveSettings(c, m_ini);
    // QFile::encodeName gives the bytes of the local file-name encoding; the file must hold
    // exactly those bytes.
    QVERIFY(readFile(m_ini).contains(QFile::encodeName(c.Settings.L2_file)));
    const SettingsFileContent loaded = LoadSettings(m_ini);
    QCOMPARE(loaded.Settings.L2_file, c.Settings.L2_file);
    QCOMPARE(loaded.Settings.DDS_Path, c.Settings.DDS_Path);
}

void TestSettings::readsAPathWrittenOnWindowsAsLatin1()
{
    // The two bytes above 0x7F here do not form valid UTF-8, and the load reads them as Latin-1,
    // giving the accented text expected below.
    writeFile(m_ini, "[FILES]\r\nL2_file=C:\\Th\xe9\xe2tre\\theater.l2\r\n");
    QCOMPARE(LoadSettings(m_ini).Settings.L2_file, QStringLiteral("C:\\Théâtre\\theater.l2"));
}

void TestSettings::writesFontSizesAsWholeNumbersRoundedHalfToEven_data()
{
    // Rounding goes half to even: 10.5 becomes 10 and 11.5 becomes 12, while 10.4 and 10.6 round
    // to the nearest, 10 and 11.
    QTest::addColumn<float>("size");
    QTest::addColumn<QString>("written");
    QTest::newRow("10.4") << 10.4f << "10";
    QTest::newRow("10.5") << 10.5f << "10";
    QTest::newRow("11.5") << 11.5f << "12";
    QTest::newRow("10.6") << 10.6f << "11";
}

void TestSettings::writesFontSizesAsWholeNumbersRoundedHalfToEven()
{
    QFETCH(float, size);
    QFETCH(QString, written);
    SettingsFileContent c = DefaultSettingsFileContent();
    c.Settings.Labels_Font.Size = size;
    SaveSettings(c, m_ini);
    // The raw file text is checked first; a load must then give back exactly that whole number.
    QCOMPARE(IniFile::load(m_ini).value("FONT_SIZE", "LABELS"), written);
    QCOMPARE(LoadSettings(m_ini).Settings.Labels_Font.Size, written.toFloat());
}

void TestSettings::leavesTheOldFileWhenTheSaveFails()
{
    if (!permissionsBite())
        QSKIP("running as root: a read-only folder does not stop writing");
    // The folder allows reading and entering but not creating entries, while the file inside stays
    // writable. A save that needs a new file beside the old one therefore fails.
    const QString folder = m_dir.filePath("ro");
    QVERIFY(QDir().mkpath(folder));
    const QString ini = folder + "/KV.ini";
    writeFile(ini, "[LAST_SETT]\r\nZOOM=3\r\n");
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    // Set only when a FileError names the file's path; any other exception escapes and fails the
    // test.
    bool threw = false;
    try {
        SaveSettings(DefaultSettingsFileContent(), ini);
    } catch (const FileError &e) {
        threw = e.message().contains(ini);
    }
    // Restored before the checks so a failed check cannot stop QTemporaryDir from removing the
    // folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(threw);
    // The old bytes must be untouched after the failed save.
    QCOMPARE(readFile(ini), QByteArray("[LAST_SETT]\r\nZOOM=3\r\n"));
}

void TestSettings::leavesTheOldFileWhenNoTemporaryFileCanBeMade()
{
    // A name so long that the temporary file beside it cannot be named: the
    // save fails even where permissions do not bite.
    const QString ini = m_dir.filePath(QString(250, u'k') + ".ini");
    writeFile(ini, "[LAST_SETT]\r\nZOOM=3\r\n");
    // The save must throw FileError, and the old file must be left unchanged.
    QVERIFY_THROWS_EXCEPTION(FileError, SaveSettings(DefaultSettingsFileContent(), ini));
    QCOMPARE(readFile(ini), QByteArray("[LAST_SETT]\r\nZOOM=3\r\n"));
}

// Parsing reads hex digits until the first non-digit and keeps the low 32 bits. "12G4" stops at G,
// giving 0x12. "0x80" reads "0" and stops at x, giving 0. Nine digits "123456789" lose the leading
// 1, giving 0x23456789. "FFFFFFFF" becomes -1 as a 32-bit pattern.
void TestSettings::parsesHexColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("colour");
    QTest::newRow("six digits") << "808000" << 0x808000;
    QTest::newRow("FFFFFF") << "FFFFFF" << 16777215;
    QTest::newRow("FFFFFFFF is -1") << "FFFFFFFF" << -1;
    QTest::newRow("lower case") << "ff" << 0xFF;
    QTest::newRow("stops at a non-digit") << "12G4" << 0x12;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no digit first") << "x12" << 0;
    QTest::newRow("prefix is not a digit") << "0x80" << 0;
    QTest::newRow("more than eight digits") << "123456789" << 0x23456789;
}

void TestSettings::parsesHexColours()
{
    QFETCH(QString, text);
    QFETCH(int, colour);
    // The int from the table is cast so both sides have the type ParseHexColor returns.
    QCOMPARE(ParseHexColor(text), int32_t(colour));
}

// Colours are written in upper-case hex with no leading zeros, and a negative colour as its 32-bit
// pattern.
void TestSettings::writesHexColours_data()
{
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("no leading zeros") << 0x808000 << "808000";
    QTest::newRow("short") << 0xFF00 << "FF00";
    QTest::newRow("upper case") << 0xABCDEF << "ABCDEF";
    QTest::newRow("negative as its pattern") << -1 << "FFFFFFFF";
}

void TestSettings::writesHexColours()
{
    QFETCH(int, colour);
    QFETCH(QString, text);
    QCOMPARE(HexColorText(colour), text);
    // Parsing the written text must give back the same colour.
    QCOMPARE(ParseHexColor(text), int32_t(colour));
}

void TestSettings::readsAtMost749CharactersUpToANul()
{
    // An 800-character value is cut to 749 characters, and a NUL byte ends a value early.
    const QByteArray longValue(800, 'a');
    writeFile(m_ini, "[S]\r\nLONG=" + longValue + "\r\nNUL=ab" + QByteArray(1, '\0') + "cd\r\n");
    QCOMPARE(ReadIniValue("S", "LONG", m_ini), QString(749, u'a'));
    // Lower-case section and key names still find the upper-case entries.
    QCOMPARE(ReadIniValue("s", "nul", m_ini), QStringLiteral("ab"));
    // A missing key and a missing file both give an empty string, not an error.
    QCOMPARE(ReadIniValue("S", "MISSING", m_ini), QString());
    QCOMPARE(ReadIniValue("S", "LONG", m_dir.filePath("absent.ini")), QString());
}

void TestSettings::writesKeysInUpperCaseIntoTheFile()
{
    // m_ini does not exist yet, so the first write makes the file. Each helper call returns true
    // on success.
    QVERIFY(WriteIniValue("LAST_SETT", "Zoom", "4", m_ini));
    QVERIFY(WriteIniValue("SYSTEM", "Online Help", "h", m_ini));
    QVERIFY(WriteIniValue("LAST_SETT", "Grid_Size", "5", m_ini));
    // Keys are written in upper case. GRID_SIZE joins the existing [LAST_SETT] section, ahead of
    // the [SYSTEM] section added after it, and section names keep the case they were given.
    QCOMPARE(readFile(m_ini),
             QByteArray("[LAST_SETT]\r\nZOOM=4\r\nGRID_SIZE=5\r\n[SYSTEM]\r\nONLINE HELP=h\r\n"));
    // A key written through the helper can be read back through either reader.
    QCOMPARE(ReadIniValue("last_sett", "Zoom", m_ini), QStringLiteral("4"));
    QCOMPARE(LoadSettings(m_ini).Settings.Zoom, int16_t(4));
}

void TestSettings::reportsNoFailureFromTheFileHelpers()
{
    // The folder does not exist: the write reports false and creates nothing.
    const QString inMissingFolder = m_dir.filePath("missing/KV.ini");
    QVERIFY(!WriteIniValue("S", "K", "v", inMissingFolder));
    QVERIFY(!QFile::exists(inMissingFolder));
    // A folder where the file should be reads as no file.
    QVERIFY(QDir().mkpath(m_dir.filePath("folder.ini")));
    // A folder standing at the file's path reads as no file: an empty value and default settings,
    // with no exception.
    QCOMPARE(ReadIniValue("S", "K", m_dir.filePath("folder.ini")), QString());
    QCOMPARE(LoadSettings(m_dir.filePath("folder.ini")).Settings.Zoom, int16_t(1));
}

// Builds main around a QCoreApplication, since these tests need no GUI. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
