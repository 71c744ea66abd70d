#pragma once
#include <QString>
#include <cstdint>

namespace kv {

// A web address split into its parts.
struct UrlParts {
    QString Scheme;      // before "://"; empty when the address has none
    QString Host;
    int32_t Port = 0;    // written after the host, 1..65535; 0 when none is written
    QString Path;        // from the first "/" after the host up to "?"; "/" when none
    QString Query;       // after the first "?" of the path part, without it
};

// Splits an address. A port text that is a number outside 0..65535 throws
// std::overflow_error; a port text that is not a number gives 0.
// Without a "/" after the host the rest of the address stays in Host
// ("s://h:81" gives Host "h:81").
UrlParts ParseURL(const QString &address);

} // namespace kv
