#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace kv {

// Numbers typed by the user or read from text files are converted the way
// theater tools always have: the leading number of the text
// ("12-3" -> 12, "" -> 0, " 1 2" -> 12, "&HFF" -> 255), then rounded to a
// whole number with halves to the even neighbour.
double leadingNumber(const QString &text);

// The plain decimal number at the start of text: an optional sign, digits
// and an optional fraction, nothing more ("2e1" -> 2, "&H10" -> 0, "" -> 0).
// Not rounded.
double leadingDecimal(const QString &text);

// Halves to even, as everywhere in the program (never qRound).
double roundHalfEven(double v);

// A whole-number field: the rounded value, or nothing when it does not fit.
std::optional<int16_t> toInt16(double v);
std::optional<int32_t> toInt32(double v);

// The same, clamped to the field's range instead of refused.
int16_t toInt16Clamped(double v);
int32_t toInt32Clamped(double v);
uint8_t toUInt8Clamped(double v);

// A box whose number is written to the map or a file takes a whole number
// and nothing else: an optional sign and the digits 0 to 9, with blanks and
// line ends around them (a pasted line) ignored. Anything else ("abc", "",
// "12abc", "2.5", "&HFF") is NotWhole, where the leading-number rule would
// have read 0 or a part of it; a whole number outside min..max is TooLow or
// TooHigh.
struct WholeNumber {
    enum Status { Fits, NotWhole, TooLow, TooHigh };
    Status status = NotWhole;
    int64_t value = 0; // set when it fits
};
WholeNumber readWholeNumber(const QString &text, int64_t min, int64_t max);

} // namespace kv
