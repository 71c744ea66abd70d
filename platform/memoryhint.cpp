#include "platform/memoryhint.h"

#include <cstdint>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kv {

void preferHugePages(void *data, qint64 size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A range smaller than one huge page (2 MiB) can never be backed by one;
    // advising it would only split the heap's mapping.
    constexpr qint64 kHugePageBytes = 2 * 1024 * 1024;
    if (!data || size < kHugePageBytes)
        return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (begin + page - 1) / page * page;
    const std::uintptr_t to = (begin + std::uintptr_t(size)) / page * page;
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace kv
