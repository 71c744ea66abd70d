#pragma once
#include <QString>
#include <cstdint>
#include <optional>

class QLineEdit;

namespace kv {

// The whole number a value box holds for a value written to the map or a
// file, held to min..max (a number beyond them gives the nearer end). A text
// that is not a whole number (pasted past the key filter, or an emptied box)
// gives nothing: the user is told which box to correct, and it gets the focus.
std::optional<int64_t> wholeNumberInBox(QLineEdit *box, const QString &field, int64_t min, int64_t max);

} // namespace kv
