/*
 * Turns text into numbers in two ways. leadingNumber drops every blank, then reads "&H"/"&O" texts
 * through parseRadix, or else a decimal prefix with an optional e/d exponent. readWholeNumber
 * accepts a signed run of digits and nothing else, and sorts the result into fits, too low or too
 * high. fitting and clamped round halves to even and then either refuse or clamp to an integer
 * type. Text that does not parse, or that gives an infinite or NaN value, reads as 0.
 */
#include "core/numtext.h"

#include <cmath>
#include <limits>

namespace kv {

namespace {

// Reads digits up to the first one that is not valid for radix, or up to a 17th digit. Octal "8"
// or "9" also stops the read, because its value is at least radix.
double parseRadix(const QString &digits, int radix)
{
    // Sixteen hex digits fill all 64 bits: unsigned, so they cannot overflow.
    quint64 value = 0;
    int count = 0;
    for (QChar c : digits) {
        const int d = c.isDigit() ? c.digitValue()
                     : (radix == 16 && c.toUpper() >= 'A' && c.toUpper() <= 'F') ? c.toUpper().unicode() - 'A' + 10
                     : -1;
        if (d < 0 || d >= radix || ++count > 16)
            break;
        value = value * radix + d;
    }
    // Hex and octal texts are 16- or 32-bit two's complement, as "&HFFFF" is -1.
    if (count <= 4 && radix == 16 && value > 0x7FFF)
        return double(qint16(value));
    // This applies to octal too, so "&O37777777777" (0xFFFFFFFF) gives -1. A value above 32 bits
    // comes back unsigned.
    if (value > 0x7FFFFFFF && value <= 0xFFFFFFFFLL)
        return double(qint32(quint32(value)));
    return double(value);
}

// Length of the sign, digits and fraction at the start of s; 0 when they
// hold no digit.
qsizetype decimalPrefix(const QString &s)
{
    // Examples: "-.5x" gives 3, "12." gives 3, and "-." gives 0 because a sign or a point alone
    // holds no digit.
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    bool digits = false;
    while (i < n && s[i].isDigit()) { ++i; digits = true; }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i].isDigit()) { ++i; digits = true; }
    }
    return digits ? i : 0;
}

double toFiniteDouble(const QString &number)
{
    bool ok = false;
    const double v = number.toDouble(&ok);
    // A failed parse or an overflow to infinity gives 0, not inf.
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace

double leadingDecimal(const QString &text)
{
    const qsizetype n = decimalPrefix(text);
    return n == 0 ? 0.0 : toFiniteDouble(text.left(n));
}

double leadingNumber(const QString &text)
{
    // Blanks are removed anywhere in the text, not only around it, so " 1 2" becomes "12" and "&
    // HFF" still counts as hex.
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            s.append(c);

    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return parseRadix(s.mid(2), 16);
    if (s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive))
        return parseRadix(s.mid(2), 8);

    const qsizetype i = decimalPrefix(s);
    const qsizetype n = s.size();
    if (i == 0)
        return 0.0;
    QString number = s.left(i);
    if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        QString exp = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            exp.append(s[j++]);
        bool expDigits = false;
        while (j < n && s[j].isDigit()) { exp.append(s[j++]); expDigits = true; }
        if (expDigits)
            number.append(exp);
    }
    return toFiniteDouble(number);
}

WholeNumber readWholeNumber(const QString &text, int64_t min, int64_t max)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative || s.startsWith(QLatin1Char('+')))
        ++i;
    // An empty text or a sign alone is NotWhole.
    if (i == s.size())
        return {};
    // Digits beyond 64 bits only make the number larger: it is then out of
    // any range, on the side of its sign.
    bool overflow = false;
    uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        // Any other character is NotWhole, an inner blank included, because only the ends were
        // trimmed.
        if (c < u'0' || c > u'9')
            return {};
        const unsigned d = c.unicode() - u'0';
        // Once the value overflows, magnitude stops growing, but the loop goes on so that a later
        // non-digit still gives NotWhole.
        if (magnitude > (UINT64_MAX - d) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + d;
    }
    // 2^63 is the magnitude of INT64_MIN, one more than INT64_MAX allows for a positive number.
    constexpr uint64_t kLowest = uint64_t(INT64_MAX) + 1;
    if (overflow || magnitude > (negative ? kLowest : uint64_t(INT64_MAX)))
        return {negative ? WholeNumber::TooLow : WholeNumber::TooHigh, 0};
    // Unsigned negation wraps to two's complement, so a magnitude of 2^63 gives INT64_MIN without
    // signed overflow.
    const int64_t v = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    if (v < min)
        return {WholeNumber::TooLow, 0};
    if (v > max)
        return {WholeNumber::TooHigh, 0};
    return {WholeNumber::Fits, v};
}

double roundHalfEven(double v)
{
    return std::nearbyint(v); // the default rounding mode is to nearest, ties to even
}

template <typename T> static std::optional<T> fitting(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // Rounding comes before the range test: 32767.5 rounds to 32768 and is refused for int16,
    // while 32766.5 rounds to 32766 and fits.
    const double r = roundHalfEven(v);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(r);
}

template <typename T> static T clamped(double v)
{
    // NaN gives 0. Infinities fall through to the two range ends.
    if (std::isnan(v))
        return 0;
    const double r = roundHalfEven(v);
    if (r <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(r);
}

std::optional<int16_t> toInt16(double v) { return fitting<int16_t>(v); }
std::optional<int32_t> toInt32(double v) { return fitting<int32_t>(v); }
int16_t toInt16Clamped(double v) { return clamped<int16_t>(v); }
int32_t toInt32Clamped(double v) { return clamped<int32_t>(v); }
uint8_t toUInt8Clamped(double v) { return clamped<uint8_t>(v); }

} // namespace kv
