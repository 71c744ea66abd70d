/*
 * Makes a new random identifier, braced and upper-cased, in registry form.
 */
#include "core/guidtext.h"

#include <QUuid>

namespace kv {

QString NewGuidString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

} // namespace kv
