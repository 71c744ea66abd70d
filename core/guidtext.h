#pragma once
#include <QString>

namespace kv {

// A newly created identifier in its registry form: 38 characters, an
// opening brace, groups of 8, 4, 4, 4 and 12 upper-case hexadecimal digits
// joined by hyphens, and a closing brace.
QString NewGuidString();

} // namespace kv
