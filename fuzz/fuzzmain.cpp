// The libFuzzer entry of one target; KV_FUZZ_NAME says which.
#include "fuzz/fuzztarget.h"
#include <cstdio>
#include <cstdlib>

static const kv::fuzz::Target *g_target = nullptr;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kv::fuzz::initialize();
    // KV_FUZZ_NAME is fixed when the program is built, so an unknown name aborts once at start-up.
    // Otherwise each input would call through a null g_target.
    g_target = kv::fuzz::findTarget(KV_FUZZ_NAME);
    if (!g_target) {
        std::fprintf(stderr, "no fuzz target named %s\n", KV_FUZZ_NAME);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The return value is always 0.
    g_target->run(data, size);
    return 0;
}
