/*
 * Reads and writes the settings file as an INI document, field by field. LoadSettings starts from
 * DefaultSettingsFileContent and overlays every key the file holds; SaveSettings builds a fresh
 * document from a SettingsFileContent. Both directions walk the same two key lists,
 * forKeysBeforeHeightList and forKeysAfterHeightList. The visitor is either FieldReader, which
 * turns each key's text into its field, or FieldWriter, which formats the field back, and the Form
 * tag picks hexadecimal, decimal, flag or plain text. The height colour list lies between the two
 * lists and is handled by hand in each direction, because its row count comes from the ListNumber
 * key.
 */
#include "core/settings.h"
#include "core/guidtext.h"
#include "core/inikeys.h"
#include "core/numtext.h"
#include "core/version.h"
#include "platform/fileerror.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <algorithm>
#include <type_traits>

namespace kv {

// DefaultSettingsFileContent puts these into OnlineHelpURL and VersionCheckURL; a SYSTEM key of
// the same name read from the file replaces them.
const QString DefaultOnlineHelpURL = QStringLiteral("http://docs.kelvane.example/manuals/kelvane/home");
const QString DefaultVersionCheckURL =
    QStringLiteral("http://update.kelvane.example/Kelvane/Version/Version.php");

namespace {

// How a value is written in the file.
enum class Form { Text, Number, Flag, Colour };

// Section names shared by reader and writer, so every key is looked up in the same section it was
// saved to.
const QString SYSTEM = QStringLiteral("SYSTEM");
const QString FILES = QStringLiteral("FILES");
const QString COLORS = QStringLiteral("COLORS");
const QString SIZES = QStringLiteral("SIZES");
const QString LAST_SETT = QStringLiteral("LAST_SETT");
const QString BIN_SETT = QStringLiteral("BIN_SETT");
const QString HEIGHT_COL_LIST = QStringLiteral("HEIGHT_COL_LIST");

// The height colour list is read up to this many rows; a larger ListNumber
// is a damaged file, not a reason to run out of memory.
constexpr int32_t kMaxHeightColorRows = 32767;

// The face and size that Airports_Font, Labels_Font and HeightsFont get by default; the style
// flags and the colour stay 0.
FontSetting defaultFont()
{
    FontSetting f;
    f.Name = QStringLiteral("Arial");
    f.Size = 10.0f;
    return f;
}

// Element 0 fills the placeholder slot HeightColorList keeps at index 0. Rows 1 to 8 cover
// consecutive foot ranges, each Min one above the previous Max, and use the same colours as
// Preview_Level_1 to Preview_Level_8.
std::vector<HeightColorEntry> defaultHeightColorList()
{
    return {
        {0, 0, 0},
        {0xD3F7FF, 0, 50},
        {0xABF2FF, 51, 100},
        {0x99E0FF, 101, 500},
        {0x86CDED, 501, 1000},
        {0x75BCDC, 1001, 1500},
        {0x5FA6C6, 1501, 3000},
        {0x488FAF, 3001, 5000},
        {0x206787, 5001, 999999},
    };
}

// The keys of one font in the seven font sections, in the order they are
// written; HeightsFont has no colour in the file.
template <typename Content, typename Visit>
void forFontKeys(const QString &owner, Content &font, bool withColour, Visit &&visit)
{
    // The attribute is the section and the owner is the key, so Airports_Font.Bold is stored under
    // section FONT_BOLD, key Airports. Content may be const (writing) or not (reading).
    visit(QStringLiteral("FONT_BOLD"), owner, Form::Flag, font.Bold);
    // HeightsFont passes false, which is why its Color never reaches the file.
    if (withColour)
        visit(QStringLiteral("FONT_COLOR"), owner, Form::Colour, font.Color);
    visit(QStringLiteral("FONT_ITALIC"), owner, Form::Flag, font.Italic);
    visit(QStringLiteral("FONT_NAME"), owner, Form::Text, font.Name);
    visit(QStringLiteral("FONT_SIZE"), owner, Form::Number, font.Size);
    visit(QStringLiteral("FONT_STRIKE"), owner, Form::Flag, font.Strike);
    visit(QStringLiteral("FONT_UNDERLINE"), owner, Form::Flag, font.Underline);
}

// The key is the name plus a suffix: Main_Win_Pos_T holds T and Main_Win_Pos_L holds L.
// Pal_Win_Size passes _H and _W for the same two fields.
template <typename Pos, typename Visit>
void forWindowPos(const QString &name, Pos &pos, const char *first, const char *second,
                  Visit &&visit)
{
    visit(LAST_SETT, name + QLatin1String(first), Form::Number, pos.T);
    visit(LAST_SETT, name + QLatin1String(second), Form::Number, pos.L);
}

// Every key of the file except SYSTEM Application and Version and the
// height colour list, in the order SaveSettings writes them; the list's
// place in that order lies between the two halves. Content is
// SettingsFileContent, const or not.
template <typename Content, typename Visit>
void forKeysBeforeHeightList(Content &c, Visit &&visit)
{
    auto &s = c.Settings;
    visit(SYSTEM, QStringLiteral("Online Help"), Form::Text, c.OnlineHelpURL);
    visit(SYSTEM, QStringLiteral("Version Check"), Form::Text, c.VersionCheckURL);
    visit(SYSTEM, QStringLiteral("P"), Form::Text, s.P);

    visit(FILES, QStringLiteral("L2_file"), Form::Text, s.L2_file);
    visit(FILES, QStringLiteral("BIN_file"), Form::Text, s.BIN_file);
    visit(FILES, QStringLiteral("MAP_file"), Form::Text, s.MAP_file);
    visit(FILES, QStringLiteral("DDS_Path"), Form::Text, s.DDS_Path);

    // A layer's colour and size share one key name in two sections, COLORS and SIZES; only
    // Airports and Labels also have a font.
    const auto layer = [&](const QString &key, auto &colour, auto &size) {
        visit(COLORS, key, Form::Colour, colour);
        visit(SIZES, key, Form::Number, size);
    };
    layer(QStringLiteral("Airports"), s.Airports_Color, s.Airports_Size);
    forFontKeys(QStringLiteral("Airports"), s.Airports_Font, true, visit);
    layer(QStringLiteral("City"), s.City_Color, s.City_Size);
    layer(QStringLiteral("Coast"), s.Coast_Color, s.Coast_Size);
    layer(QStringLiteral("Labels"), s.Labels_Color, s.Labels_Size);
    forFontKeys(QStringLiteral("Labels"), s.Labels_Font, true, visit);
    layer(QStringLiteral("Rivers"), s.Rivers_Color, s.Rivers_Size);
    layer(QStringLiteral("Roads"), s.Roads_Color, s.Roads_Size);

    // The map window's four colours, carried in SettingsFileContent, followed by HeightsFont
    // without its colour.
    visit(COLORS, QStringLiteral("Grid"), Form::Colour, c.GridColor);
    visit(COLORS, QStringLiteral("Exported_Area"), Form::Colour, c.ExpAreaColor);
    visit(COLORS, QStringLiteral("Segment"), Form::Colour, c.SegmentColor);
    visit(COLORS, QStringLiteral("Heights"), Form::Colour, c.HeightsColor);
    forFontKeys(QStringLiteral("Heights"), c.HeightsFont, false, visit);

    visit(COLORS, QStringLiteral("Preview_Sea"), Form::Colour, c.Preview_Sea);
    visit(COLORS, QStringLiteral("Preview_Level_1"), Form::Colour, c.Preview_Level_1);
    visit(COLORS, QStringLiteral("Preview_Level_2"), Form::Colour, c.Preview_Level_2);
    visit(COLORS, QStringLiteral("Preview_Level_3"), Form::Colour, c.Preview_Level_3);
    visit(COLORS, QStringLiteral("Preview_Level_4"), Form::Colour, c.Preview_Level_4);
    visit(COLORS, QStringLiteral("Preview_Level_5"), Form::Colour, c.Preview_Level_5);
    visit(COLORS, QStringLiteral("Preview_Level_6"), Form::Colour, c.Preview_Level_6);
    visit(COLORS, QStringLiteral("Preview_Level_7"), Form::Colour, c.Preview_Level_7);
    visit(COLORS, QStringLiteral("Preview_Level_8"), Form::Colour, c.Preview_Level_8);
    visit(COLORS, QStringLiteral("TileAreas"), Form::Colour, s.TileAreas);
    visit(COLORS, QStringLiteral("TileAreas_Selected"), Form::Colour, s.TileAreas_Selected);
    visit(COLORS, QStringLiteral("TilePaths"), Form::Colour, s.TilePaths);
    visit(COLORS, QStringLiteral("TilePaths_Selected"), Form::Colour, s.TilePaths_Selected);

    // The view position, the update choice and the window placements, each window's visibility
    // flag written just before its position.
    visit(LAST_SETT, QStringLiteral("Zoom"), Form::Number, s.Zoom);
    visit(LAST_SETT, QStringLiteral("X"), Form::Number, s.X);
    visit(LAST_SETT, QStringLiteral("Y"), Form::Number, s.Y);
    visit(LAST_SETT, QStringLiteral("Auto_Check_for_Updates"), Form::Number, s.Auto_Check_for_Updates);
    visit(LAST_SETT, QStringLiteral("Main_Win_Vis"), Form::Flag, s.Main_Win_Vis);
    forWindowPos(QStringLiteral("Main_Win_Pos"), s.Main_Win_Pos, "_T", "_L", visit);
    visit(LAST_SETT, QStringLiteral("SearchRes_Win_Vis"), Form::Flag, s.SearchRes_Win_Vis);
    forWindowPos(QStringLiteral("SearchRes_Win_Pos"), s.SearchRes_Win_Pos, "_T", "_L", visit);
    visit(LAST_SETT, QStringLiteral("Feat_Win_Vis"), Form::Flag, s.Feat_Win_Vis);
    forWindowPos(QStringLiteral("Feat_Win_Pos"), s.Feat_Win_Pos, "_T", "_L", visit);
    visit(LAST_SETT, QStringLiteral("Pal_Win_Vis"), Form::Flag, s.Pal_Win_Vis);
    forWindowPos(QStringLiteral("Pal_Win_Pos"), s.Pal_Win_Pos, "_T", "_L", visit);
    forWindowPos(QStringLiteral("Pal_Win_Size"), s.Pal_Win_Size, "_H", "_W", visit);
    visit(LAST_SETT, QStringLiteral("ThPrev_Win_Vis"), Form::Flag, s.ThPrev_Win_Vis);
    forWindowPos(QStringLiteral("ThPrev_Win_Pos"), s.ThPrev_Win_Pos, "_T", "_L", visit);
    visit(LAST_SETT, QStringLiteral("Option_Show_Grid"), Form::Flag, s.Option_Show_Grid);
    visit(LAST_SETT, QStringLiteral("Option_Show_ExpArea"), Form::Flag, s.Option_Show_ExpArea);
    visit(LAST_SETT, QStringLiteral("Option_Show_Heights"), Form::Flag, s.Option_Show_Heights);
    visit(LAST_SETT, QStringLiteral("Option_Show_Segments"), Form::Flag, s.Option_Show_Segments);
    visit(LAST_SETT, QStringLiteral("Option_Brightness"), Form::Number, s.Option_Brightness);
    visit(LAST_SETT, QStringLiteral("Option_Theater_List_Index"), Form::Number,
          s.Option_Theater_List_Index);
    forWindowPos(QStringLiteral("MainControl_Win_Pos"), s.MainControl_Win_Pos, "_T", "_L", visit);
    visit(LAST_SETT, QStringLiteral("Grid_Size"), Form::Number, s.Grid_Size);
    visit(LAST_SETT, QStringLiteral("Tile_Size"), Form::Number, s.Tile_Size);

    // The tile options kept in BIN_SETT.
    visit(BIN_SETT, QStringLiteral("Auto_L2"), Form::Flag, s.Auto_L2);
    visit(BIN_SETT, QStringLiteral("Def_Insert_After"), Form::Flag, s.Def_Insert_After);
    visit(BIN_SETT, QStringLiteral("L_Tile"), Form::Number, s.L_Tile);
    visit(BIN_SETT, QStringLiteral("M_Tile"), Form::Number, s.M_Tile);
    visit(BIN_SETT, QStringLiteral("T_Tile"), Form::Number, s.T_Tile);

    visit(LAST_SETT, QStringLiteral("Use_Single_Height_Color"), Form::Flag, s.Use_Single_Height_Color);
}

template <typename Content, typename Visit>
void forKeysAfterHeightList(Content &c, Visit &&visit)
{
    // Written after the height colour list. Reading looks each key up by section and name, so only
    // the written order depends on this split.
    auto &s = c.Settings;
    visit(LAST_SETT, QStringLiteral("KV_Master_Paths_Areas"), Form::Flag, s.KV_Master_Paths_Areas);
    visit(LAST_SETT, QStringLiteral("KV_Show_Areas"), Form::Flag, s.KV_Show_Areas);
    visit(LAST_SETT, QStringLiteral("KV_Show_Paths"), Form::Flag, s.KV_Show_Paths);
    visit(LAST_SETT, QStringLiteral("KV_Areas_Filled"), Form::Flag, s.KV_Areas_Filled);
    visit(COLORS, QStringLiteral("KVPaths_Rail_Color"), Form::Colour, s.KVPaths_Rail_Color);
    visit(COLORS, QStringLiteral("KVPaths_River_Color"), Form::Colour, s.KVPaths_River_Color);
    visit(COLORS, QStringLiteral("KVPaths_Road_Color"), Form::Colour, s.KVPaths_Road_Color);
    visit(COLORS, QStringLiteral("KVPaths_Bridge_Color"), Form::Colour, s.KVPaths_Bridge_Color);
    visit(COLORS, QStringLiteral("KVAreas_Water_Color"), Form::Colour, s.KVAreas_Water_Color);
    visit(COLORS, QStringLiteral("KVAreas_Forest_Color"), Form::Colour, s.KVAreas_Forest_Color);
}

// rowKey("ListCol", 3) gives "ListCol3"; the rows are numbered from 1 like the list's elements.
QString rowKey(const char *name, int32_t row)
{
    return QLatin1String(name) + QString::number(row);
}

// A key's text converted into its field. A key missing from the file keeps
// the field's default (a missing Zoom or window size of 0 would break the
// view). Numbers that do not fit the field are clamped to it; a flag is -1
// when the number is not 0.
struct FieldReader {
    // Refers to the IniFile local to LoadSettings, so the reader must not outlive that call.
    const IniFile &doc;

    // Only the key's presence decides: a found key overwrites the default with whatever
    // ReadIniValue returns.
    void operator()(const QString &section, const QString &key, Form form, QString &field) const
    {
        Q_UNUSED(form);
        if (doc.find(section, key))
            field = ReadIniValue(doc, section, key);
    }
    void operator()(const QString &section, const QString &key, Form form, int16_t &field) const
    {
        if (!doc.find(section, key))
            return;
        // For a flag, any non-zero number counts: "1" and "5" both give -1, "0" gives 0. For a
        // number, a value such as 40000 is clamped to the 16-bit range.
        const int16_t n = toInt16Clamped(leadingNumber(ReadIniValue(doc, section, key)));
        field = form == Form::Flag ? int16_t(n != 0 ? -1 : 0) : n;
    }
    void operator()(const QString &section, const QString &key, Form form, int32_t &field) const
    {
        if (!doc.find(section, key))
            return;
        const QString text = ReadIniValue(doc, section, key);
        // The int32 fields are either colours, parsed as hexadecimal ("808000" gives 0x808000), or
        // plain numbers parsed as decimal and clamped to 32 bits.
        field = form == Form::Colour ? ParseHexColor(text) : toInt32Clamped(leadingNumber(text));
    }
    void operator()(const QString &section, const QString &key, Form, float &field) const
    {
        if (!doc.find(section, key))
            return;
        // A font size keeps its fraction; a size beyond any 32-bit number is
        // a damaged file.
        const double v = leadingNumber(ReadIniValue(doc, section, key));
        // The clamp comes before the float conversion so that a huge text value cannot produce an
        // infinite size.
        field = float(std::clamp(v, -2147483648.0, 2147483647.0));
    }
};

// Text goes out as it is. Every other field goes through WriteIniNumber, except int32 colours,
// which go out as hexadecimal.
struct FieldWriter {
    IniFile &doc;

    void operator()(const QString &section, const QString &key, Form, const QString &field) const
    {
        WriteIniValue(doc, section, key, field);
    }
    template <typename T>
    void operator()(const QString &section, const QString &key, Form form, const T &field) const
    {
        // Only int32 fields carry Form::Colour. Flags go out as -1 or 0, and a float font size is
        // rounded to a whole number, half to even: 10.5 gives 10, 11.5 gives 12.
        if constexpr (std::is_same_v<T, int32_t>) {
            if (form == Form::Colour) {
                WriteIniHex(doc, section, key, field);
                return;
            }
        }
        WriteIniNumber(doc, section, key, double(field));
    }
};

} // namespace

QString SettingsFilePath()
{
    return AppPath() + SettingsFileName;
}

// Digits are read until the first other character: "80 8000" gives 0x80. Each digit shifts the
// uint32 left by four, so with nine digits the first one drops off: "123456789" gives 0x23456789.
// The final cast gives "FFFFFFFF" the value -1.
int32_t ParseHexColor(const QString &text)
{
    uint32_t value = 0;
    for (QChar c : text) {
        const int digit = c >= u'0' && c <= u'9'   ? c.unicode() - u'0'
                          : c >= u'A' && c <= u'F' ? c.unicode() - u'A' + 10
                          : c >= u'a' && c <= u'f' ? c.unicode() - u'a' + 10
                                                   : -1;
        if (digit < 0)
            break;
        value = (value << 4) | uint32_t(digit); // digits beyond eight push out the oldest
    }
    return int32_t(value);
}

// The cast to uint32 prints a negative value as its bit pattern, so -1 becomes "FFFFFFFF", which
// ParseHexColor reads back as -1.
QString HexColorText(int32_t colour)
{
    return QString::number(uint32_t(colour), 16).toUpper();
}

void WriteIniNumber(IniFile &doc, const QString &section, const QString &key, double value)
{
    // Rounding happens before the conversion to qint64: 2.5 is written "2" and 3.5 "4".
    WriteIniValue(doc, section, key, QString::number(qint64(roundHalfEven(value))));
}

void WriteIniHex(IniFile &doc, const QString &section, const QString &key, int32_t colour)
{
    WriteIniValue(doc, section, key, HexColorText(colour));
}

SettingsFileContent DefaultSettingsFileContent()
{
    // The record starts with every member at zero or empty; only the members set below get other
    // defaults.
    SettingsFileContent c;
    SettingsRecord &s = c.Settings;

    // The six feature layers hold their placeholder, and the feature
    // switches, ApplyNight, ApplyMAP and the four file texts are false and
    // empty already.
    s.P = NewGuidString();

    s.Airports_Color = 0x808000;
    s.City_Color = 0x408080;
    s.Coast_Color = 0xC08000;
    s.Labels_Color = 0x8000FF;
    s.Rivers_Color = 0xFF00;
    s.Roads_Color = 0x4000;
    // Every layer line starts one unit wide.
    s.Airports_Size = s.City_Size = s.Coast_Size = s.Labels_Size = s.Rivers_Size = s.Roads_Size = 1;
    s.Airports_Font = defaultFont();
    s.Labels_Font = defaultFont();

    c.GridColor = 0;
    c.ExpAreaColor = 0x7AEF65;
    c.SegmentColor = 0x60F0E9;
    c.HeightsColor = 0xFF;
    c.HeightsFont = defaultFont();

    c.Preview_Sea = 0x720000;
    c.Preview_Level_1 = 0xD3F7FF;
    c.Preview_Level_2 = 0xABF2FF;
    c.Preview_Level_3 = 0x99E0FF;
    c.Preview_Level_4 = 0x86CDED;
    c.Preview_Level_5 = 0x75BCDC;
    c.Preview_Level_6 = 0x5FA6C6;
    c.Preview_Level_7 = 0x488FAF;
    c.Preview_Level_8 = 0x206787;

    s.TileAreas = 0xD8E756;
    s.TileAreas_Selected = 0x5157D2;
    s.TilePaths = 0x5BF46F;
    s.TilePaths_Selected = 0x4D61F0;

    // Zoom and Pal_Win_Size are not 0 because a zero zoom or window size would break the view.
    s.Zoom = 1;
    // 2 means the program asks at start whether to check for updates.
    s.Auto_Check_for_Updates = 2;
    s.Pal_Win_Size = WindowPos{6795, 9270};
    s.Grid_Size = 5;
    s.Tile_Size = 3;
    // Window positions, visibility, overlay switches, brightness and the
    // theater list entry start at 0 and false.

    s.Auto_L2 = -1;
    s.Def_Insert_After = 0;
    s.L_Tile = 32;
    s.M_Tile = 64;
    s.T_Tile = 16;

    s.HeightColorList = defaultHeightColorList();

    s.Use_Single_Height_Color = 0;
    s.KV_Master_Paths_Areas = 0;
    s.KV_Show_Areas = -1;
    s.KV_Show_Paths = -1;
    s.KV_Areas_Filled = 0;
    s.KVPaths_Rail_Color = 0x3E3E3E;
    s.KVPaths_River_Color = 0xE2776B;
    s.KVPaths_Road_Color = 0x49DEDB;
    s.KVPaths_Bridge_Color = 0x5BF46F;
    s.KVAreas_Water_Color = 0xF2EA82;
    s.KVAreas_Forest_Color = 0x209B45;

    // The URL fields are set last; LoadSettings replaces them when the file has its own.
    c.OnlineHelpURL = DefaultOnlineHelpURL;
    c.VersionCheckURL = DefaultVersionCheckURL;
    return c;
}

SettingsFileContent LoadSettings(const QString &iniPath)
{
    // Starting from the defaults is what lets a key missing from the file keep its default value.
    SettingsFileContent c = DefaultSettingsFileContent();
    // A missing file is not an error: the defaults, with a new P, come back unchanged.
    if (!QFileInfo(iniPath).isFile())
        return c;

    IniFile doc;
    try {
        doc = IniFile::load(iniPath);
    } catch (const FileError &) {
        // A file we cannot read tells us nothing: keep every default rather
        // than turn each option into 0.
        return c;
    }

    // Read through a const visitor, which works because every FieldReader overload is const.
    const FieldReader read{doc};
    forKeysBeforeHeightList(c, read);
    forKeysAfterHeightList(c, read);
    // The defaults already hold a P, so only a P key with empty text in the file reaches this
    // line.
    if (c.Settings.P.isEmpty())
        c.Settings.P = NewGuidString();

    // Without a list in the file the default list stays.
    if (!doc.find(HEIGHT_COL_LIST, QStringLiteral("ListNumber")))
        return c;
    // ListNumber is clamped into 0..kMaxHeightColorRows: -5 gives no rows and 100000 gives 32767.
    const int32_t rows = std::clamp(
        toInt32Clamped(leadingNumber(ReadIniValue(doc, HEIGHT_COL_LIST, QStringLiteral("ListNumber")))),
        0, kMaxHeightColorRows);
    auto &list = c.Settings.HeightColorList;
    // Once ListNumber exists, the default list is discarded. A row whose keys are missing stays
    // all zero, because the reader leaves a field alone when its key is absent.
    list.assign(size_t(rows) + 1, HeightColorEntry{});
    for (int32_t i = 1; i <= rows; ++i) {
        HeightColorEntry &row = list[size_t(i)];
        read(HEIGHT_COL_LIST, rowKey("ListCol", i), Form::Colour, row.Col);
        read(HEIGHT_COL_LIST, rowKey("ListMax", i), Form::Number, row.Max);
        read(HEIGHT_COL_LIST, rowKey("ListMin", i), Form::Number, row.Min);
    }
    return c;
}

// The document starts empty, so only the keys in the lists here are written; any other key in the
// old file is lost.
void SaveSettings(const SettingsFileContent &content, const QString &iniPath,
                  const QString &programVersion)
{
    IniFile doc;
    const FieldWriter write{doc};
    // Application and Version are written but never read back, which is why they are not part of
    // the shared key lists.
    WriteIniValue(doc, SYSTEM, QStringLiteral("Application"), QStringLiteral("Kelvane"));
    WriteIniValue(doc, SYSTEM, QStringLiteral("Version"), programVersion);
    forKeysBeforeHeightList(content, write);

    const auto &list = content.Settings.HeightColorList;
    // The placeholder does not count as a row: a list of 9 elements writes 8 rows, and an empty
    // list writes 0.
    const int32_t rows = list.empty() ? 0 : int32_t(list.size() - 1);
    // ListNumber is written even when it is 0. The next load then finds it and keeps only the
    // placeholder instead of restoring the default list.
    WriteIniNumber(doc, HEIGHT_COL_LIST, QStringLiteral("ListNumber"), rows);
    for (int32_t i = 1; i <= rows; ++i) {
        const HeightColorEntry &row = list[size_t(i)];
        // Each row is written as colour, then Max, then Min, the same order LoadSettings reads
        // them.
        WriteIniHex(doc, HEIGHT_COL_LIST, rowKey("ListCol", i), row.Col);
        WriteIniNumber(doc, HEIGHT_COL_LIST, rowKey("ListMax", i), row.Max);
        WriteIniNumber(doc, HEIGHT_COL_LIST, rowKey("ListMin", i), row.Min);
    }

    forKeysAfterHeightList(content, write);
    // Written whole through a temporary file: a failed write leaves the
    // previous settings in place instead of a deleted or half-written file.
    doc.save(iniPath);
}

void SaveSettings(const SettingsFileContent &content, const QString &iniPath)
{
    // Passes versionText() as the value of SYSTEM Version.
    SaveSettings(content, iniPath, versionText());
}

} // namespace kv
