#pragma once
#include "core/colormapfile.h"

#include <QLocale>
#include <QString>
#include <array>

// The 22 header values of theater.map as the colour map editor shows them in
// its boxes 0 to 21, and the texts it shows for the palette entries.
namespace kv {

constexpr int kMapHeaderBoxes = 22;
using MapHeaderTexts = std::array<QString, kMapHeaderBoxes>;

// What the user reads beside box i: "MEA Map Width", "Longtitude", ...
QString mapHeaderLabel(int box);
bool mapHeaderIsReal(int box);

// The text box i shows of its field: integers in decimal, reals as the
// shortest text that reads back to the same single-precision value, with the
// locale's decimal separator.
QString mapHeaderText(const MapFileRecord &record, int box, const QLocale &locale = QLocale());
MapHeaderTexts mapHeaderTexts(const MapFileRecord &record, const QLocale &locale = QLocale());

struct MapHeaderRead {
    MapFileRecord record; // the record with every box stored (only when badBox is -1)
    int badBox = -1;      // the first box whose text is not a number of its field
    QString message;      // names the field's label and the text
};

// Converts all 22 texts before storing any. A text equal to the one the
// record shows keeps its field exactly (a NaN survives an unchanged save).
// Integers take a whole number (readWholeNumber) that fits 32 bits; reals
// a number the locale reads whole that fits single precision. Anything else,
// an empty text included, is refused.
MapHeaderRead readMapHeaderTexts(const MapFileRecord &record, const MapHeaderTexts &texts,
                                 const QLocale &locale = QLocale());

// The tip of palette button i: "#:5 {R:12, G:34, B:56, A:255}".
QString paletteEntryTip(int index, const PaletteEntry &entry);

} // namespace kv
