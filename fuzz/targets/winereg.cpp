// The Wine prefix's "system.reg": the values the program asks for, and the
// simulator's folder found through it.
#include "core/simcatalogue.h"
#include "fuzz/fuzztarget.h"
#include "platform/registry.h"
#include "platform/wineprefix.h"

#include <QDir>

static void run(const uint8_t *data, size_t size)
{
    // A drive C in the prefix, so that a found folder is resolved too.
    static const QString prefix = [] {
        // Built once per process: a prefix with a folder under drive_c, so that a base folder
        // named in the registry can resolve to a real path.
        const QString folder = kv::fuzz::scratchFolder() + "/wine";
        QDir().mkpath(folder + "/drive_c/Falcon4");
        return folder;
    }();
    // The input is written as system.reg inside that prefix and queried directly by path for three
    // keys, one with an empty value name.
    const QString file = kv::fuzz::scratchFile("wine/system.reg", kv::fuzz::bytes(data, size));

    (void)kv::readWineRegistryValue(file, kv::kFalconKey, "baseDir");
    (void)kv::readWineRegistryValue(file, "\\Software\\Kelvane\\", "");
    (void)kv::readWineRegistryValue(file, "System\\CurrentControlSet", "Count");
    // The registry is given the prefix and a separate store file, and ReadFalconRegistry fills a
    // fresh info record through it.
    kv::SystemRegistry registry(prefix, kv::fuzz::scratchFolder() + "/store.ini");
    kv::FalconInfoRecord info;
    kv::ReadFalconRegistry(info, registry);
}

static std::vector<QByteArray> seeds()
{
    // Seeds hold the wanted value under a wrong key first, CRLF lines, escapes in a string, a hex
    // value continued on the next line, an all-ones dword, and broken brackets, quotes and digits.
    return {
        "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n"
        "[Software\\\\Classes] 1700000000\n#time=1d9\n\"baseDir\"=\"C:\\\\Wrong\"\n\n"
        "[Software\\\\Microprose\\\\Falcon\\\\4.0] 1700000000\n#time=1d9\n"
        "\"baseDir\"=\"C:\\\\Falcon4\\\\\"\n\"Count\"=dword:0000001f\n@=\"default\"\n",
        "[Software\\\\Wow6432Node\\\\Microprose\\\\Falcon\\\\4.0] 1\r\n"
        "\"BASEDIR\"=\"c:\\\\FALCON4\"\r\n\"v\"=\"Caf\\x00e9\\t\\101\\\"q\\\"\"\r\n"
        "\"bin\"=hex:01,02,\\\n  03\r\n[System\\\\CurrentControlSet] 1\r\n\"Count\"=dword:ffffffff\r\n",
        "[Software\\\\Microprose\\\\Falcon\\\\4.0\n\"baseDir\"=\"/tmp\\\n\"x\"=dword:zz\n@\"=\n[\\]\n",
    };
}

KV_FUZZ_TARGET(winereg, run, seeds);
