#pragma once
#include <QtGlobal>

namespace kv {

// Large buffers of a big map (tens of megabytes) are filled page by page;
// with small pages the kernel's first-touch faults cost more than the work
// itself. Asks for huge pages on the whole pages inside [data, data + size).
// Only a hint: where it is refused or unknown, or the range is smaller
// than one huge page, nothing changes. Call it before the buffer is first
// written.
void preferHugePages(void *data, qint64 size);

} // namespace kv
