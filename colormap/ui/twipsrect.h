#pragma once
#include "platform/units.h"

#include <QRect>

// A control's place given in twips, as the colour map editor's layouts are.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return {kv::TwipsToPixels(left, true), kv::TwipsToPixels(top, false), kv::TwipsToPixels(width, true),
            kv::TwipsToPixels(height, false)};
}
