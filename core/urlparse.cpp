/*
 * Splits an address into scheme, host, port, path and query by searching for "://", then ":", "/"
 * and "?". A port text becomes a number only after isNumericText accepts the whole of it.
 */
#include "core/urlparse.h"

#include "core/numtext.h"

#include <stdexcept>

namespace kv {

namespace {

// Any radix other than 16 or 8 is taken as decimal; hex letters match in either case.
bool isDigitIn(QChar c, int radix)
{
    if (radix == 16)
        return (c >= u'0' && c <= u'9') || (c.toUpper() >= u'A' && c.toUpper() <= u'F');
    if (radix == 8)
        return c >= u'0' && c <= u'7';
    return c >= u'0' && c <= u'9';
}

// Whether the whole text reads as one number: optional blanks around a
// signed decimal (with fraction and exponent) or an &H / &O literal.
bool isNumericText(const QString &text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)
        || s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        // Index 1 is the H or O, already matched ignoring case; "&H" alone has no digits and is
        // refused.
        const int radix = s.at(1).toUpper() == u'H' ? 16 : 8;
        if (n == 2)
            return false;
        for (i = 2; i < n; ++i)
            if (!isDigitIn(s.at(i), radix))
                return false;
        return true;
    }
    if (s.at(i) == u'+' || s.at(i) == u'-')
        ++i;
    bool digits = false;
    while (i < n && isDigitIn(s.at(i), 10)) { ++i; digits = true; }
    if (i < n && s.at(i) == u'.') {
        ++i;
        while (i < n && isDigitIn(s.at(i), 10)) { ++i; digits = true; }
    }
    // A lone sign or "." has no digits, so "-." is refused while ".5" and "5." pass.
    if (!digits)
        return false;
    // D marks an exponent just as E does, so "1D3" passes; a mark without digits after it, as in
    // "1E", fails.
    if (i < n && (s.at(i).toUpper() == u'E' || s.at(i).toUpper() == u'D')) {
        ++i;
        if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
            ++i;
        bool expDigits = false;
        while (i < n && isDigitIn(s.at(i), 10)) { ++i; expDigits = true; }
        if (!expDigits)
            return false;
    }
    return i == n;
}

int32_t portFromText(const QString &text)
{
    if (!isNumericText(text))
        return 0;
    // Every TCP port is valid, not only those that fit a signed 16-bit field.
    const std::optional<int32_t> port = toInt32(leadingNumber(text));
    if (!port || *port < 0 || *port > 65535)
        throw std::overflow_error("Overflow");
    return *port;
}

} // namespace

UrlParts ParseURL(const QString &address)
{
    UrlParts parts;
    QString s = address;

    const qsizetype schemeEnd = s.indexOf(QLatin1String("://"));
    if (schemeEnd >= 0) {
        parts.Scheme = s.left(schemeEnd);
        s = s.mid(schemeEnd + 3);
    }

    const qsizetype colon = s.indexOf(u':');
    const qsizetype slash = s.indexOf(u'/');
    // The colon counts as a port separator only when it comes before the first slash; otherwise
    // the host runs up to that slash.
    if (colon < 0 || slash < 0 || colon >= slash) {
        if (slash < 0) {
            parts.Host = s;
            parts.Path = QStringLiteral("/");
            return parts;
        }
        parts.Host = s.left(slash);
    } else {
        parts.Host = s.left(colon);
        // For "h:81/p" colon is 1 and slash 4, so the port text is "81".
        parts.Port = portFromText(s.mid(colon + 1, slash - colon - 1));
    }

    s = s.mid(slash);
    const qsizetype question = s.indexOf(u'?');
    if (question >= 0) {
        parts.Path = s.left(question);
        parts.Query = s.mid(question + 1);
    } else {
        parts.Path = s;
    }
    return parts;
}

} // namespace kv
