/*
 * Turns a map header record into the texts of its numbered boxes and reads edited texts back into
 * a copy of the record. field() ties each box to one integer or float member of the record.
 * mapHeaderText formats that member for a locale, without group separators, and floats in their
 * shortest text. readMapHeaderTexts parses only boxes whose text differs from what the record
 * would show. It stops at the first box that does not parse, and then returns the record unchanged
 * with that box and a message.
 */
#include "colormap/mapheader.h"
#include "core/numtext.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace kv {
namespace {

const char *const kLabels[kMapHeaderBoxes] = {
    "MEA Map Width", "MEA Map Height", "L0 Map Width", "L0 Map Height", "L1 Map Width", "L1 Map Height",
    "L2 Map Width",  "L2 Map Height",  "L3 Map Width", "L3 Map Height", "L4 Map Width", "L4 Map Height",
    "L5 Map Width",  "L5 Map Height",  "Longtitude",   "Latitude",      "Feet between MEA Points",
    "Feet between L0 Tiles", "Last Near Tiled LOD", "Last Far Tiled LOD", "Flags", "Number of LODs"};

// The field of box i: exactly one of the two is set.
struct Field {
    // The two pointers point into the record passed to field(), so a Field must not outlive that
    // record.
    int32_t *integer = nullptr;
    float *real = nullptr;
};

Field field(MapFileRecord &r, int box)
{
    int32_t *const integers[14] = {&r.MeaMapWidth, &r.MeaMapHeight, &r.L0MapWidth, &r.L0MapHeight,
                                   &r.L1MapWidth,  &r.L1MapHeight,  &r.L2MapWidth, &r.L2MapHeight,
                                   &r.L3MapWidth,  &r.L3MapHeight,  &r.L4MapWidth, &r.L4MapHeight,
                                   &r.L5MapWidth,  &r.L5MapHeight};
    // Boxes 0 to 13 are the width and height pairs in label order. 14 to 17 are floats. 18, 19 and
    // 20 are integers, and any other box, 21 included, maps to NumberOfLods.
    if (box < 14)
        return {integers[box], nullptr};
    switch (box) {
    case 14: return {nullptr, &r.Longitude};
    case 15: return {nullptr, &r.Latitude};
    case 16: return {nullptr, &r.FeetBetweenMeaPoints};
    case 17: return {nullptr, &r.FeetBetweenL0Tiles};
    case 18: return {&r.LastNearTiledLod, nullptr};
    case 19: return {&r.LastFarTiledLod, nullptr};
    case 20: return {&r.Flags, nullptr};
    default: return {&r.NumberOfLods, nullptr};
    }
}

QLocale strict(const QLocale &locale)
{
    QLocale l(locale);
    // Writing omits separators, so 10000 shows as "10000" and not "10,000". Reading rejects them,
    // so "10,000" typed in an English locale fails instead of being read as 10000.
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

QString shortestText(float v, const QLocale &locale)
{
    char buffer[64];
    // std::to_chars with no format gives the shortest text that reads back to the same float, so
    // 0.1f shows as "0.1" rather than "0.100000001". The decimal point is then swapped for the
    // locale's, giving "0,1" in a German locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

// Beyond this a double rounds to infinity as a float.
constexpr double kFloatOverflow = 3.4028235677973366e38;

std::optional<double> number(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const double v = strict(locale).toDouble(text, &ok);
    // Text that does not parse, or parses to infinity or NaN, gives no value.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

QString mapHeaderLabel(int box)
{
    return QString::fromLatin1(kLabels[box]);
}

bool mapHeaderIsReal(int box)
{
    // Must agree with field(): only boxes 14 to 17 map to float members.
    return box >= 14 && box <= 17;
}

QString mapHeaderText(const MapFileRecord &record, int box, const QLocale &locale)
{
    // The const_cast only lets field() be reused; the member is read here, never written.
    const Field f = field(const_cast<MapFileRecord &>(record), box);
    return f.real ? shortestText(*f.real, locale) : strict(locale).toString(*f.integer);
}

MapHeaderTexts mapHeaderTexts(const MapFileRecord &record, const QLocale &locale)
{
    MapHeaderTexts texts;
    for (int i = 0; i < kMapHeaderBoxes; ++i)
        texts[std::size_t(i)] = mapHeaderText(record, i, locale);
    return texts;
}

MapHeaderRead readMapHeaderTexts(const MapFileRecord &record, const MapHeaderTexts &texts, const QLocale &locale)
{
    MapHeaderRead read;
    read.record = record;
    for (int i = 0; i < kMapHeaderBoxes; ++i) {
        const QString &text = texts[std::size_t(i)];
        // A box whose text still equals the record's own text is skipped. This keeps its exact
        // stored value, even where the shown text was formatted for a locale.
        if (text == mapHeaderText(record, i, locale))
            continue;
        const Field f = field(read.record, i);
        if (f.integer) {
            // The file keeps what the box holds: never a rounded fraction,
            // nor 0 for an emptied box.
            const WholeNumber whole = readWholeNumber(text, INT32_MIN, INT32_MAX);
            // Only a value inside the 32-bit range is taken. Any other status, such as an empty
            // box or a fraction, falls through to the error below.
            if (whole.status == WholeNumber::Fits) {
                *f.integer = int32_t(whole.value);
                continue;
            }
        } else if (const std::optional<double> v = number(text, locale); v && std::fabs(*v) < kFloatOverflow) {
            *f.real = float(*v);
            continue;
        }
        // Only the first failing box is reported; later boxes are not checked.
        read.badBox = i;
        read.message = QStringLiteral("\"%1\" needs %2: \"%3\" is not one.")
                           .arg(mapHeaderLabel(i),
                                f.integer ? QStringLiteral("a whole number of 32 bits")
                                          : QStringLiteral("a number of single precision"),
                                text);
        // Values already taken from earlier boxes are dropped, so a read either takes every edited
        // box or none of them.
        read.record = record;
        return read;
    }
    return read;
}

QString paletteEntryTip(int index, const PaletteEntry &e)
{
    // For index 3 and colour 10, 20, 30, 255 this gives "#:3 {R:10, G:20, B:30, A:255}".
    return QStringLiteral("#:%1 {R:%2, G:%3, B:%4, A:%5}").arg(index).arg(e.R).arg(e.G).arg(e.B).arg(e.A);
}

} // namespace kv
