// The web address splitter. Its std::overflow_error for a port beyond
// 0..65535 is its documented refusal; the program's callers catch it.
#include "core/urlparse.h"
#include "fuzz/fuzztarget.h"

#include <stdexcept>

static void run(const uint8_t *data, size_t size)
{
    try {
        (void)kv::ParseURL(QString::fromUtf8(kv::fuzz::bytes(data, size)));
    } catch (const std::overflow_error &) {
    }
}

static std::vector<QByteArray> seeds()
{
    return {
        "http://update.kelvane.example/Kelvane/Version/Version.php",
        "https://update.kelvane.example:8443/Kelvane/Update.7z?v=1.2&x",
        "s://h:81",
        "http://h:65536/p",
        "h: &H1F /x?",
        "http://h:-1.5e3/",
    };
}

KV_FUZZ_TARGET(url, run, seeds);
