/*
 * Reads a value box's text as a whole number, clamping out-of-range numbers and refusing any other
 * text with a message.
 */
#include "core/ui/wholenumberbox.h"
#include "core/numtext.h"
#include "core/wholenumbermessage.h"

#include <QLineEdit>

namespace kv {

std::optional<int64_t> wholeNumberInBox(QLineEdit *box, const QString &field, int64_t min, int64_t max)
{
    const WholeNumber read = readWholeNumber(box->text(), min, max);
    switch (read.status) {
    case WholeNumber::Fits: return read.value;
    // Out of range is not refused: -5 with min 0 gives 0.
    case WholeNumber::TooLow: return min;
    case WholeNumber::TooHigh: return max;
    case WholeNumber::NotWhole: break;
    }
    showNotWholeNumber(field);
    box->setFocus();
    return std::nullopt;
}

} // namespace kv
