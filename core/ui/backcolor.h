#pragma once
#include <cstdint>

class QWidget;

namespace kv {

// The back colour of a control, 0x00BBGGRR as the program keeps colours:
// colour buttons show a colour this way.
void setBackColor(QWidget *control, int32_t bgr);
int32_t backColor(const QWidget *control);

} // namespace kv
