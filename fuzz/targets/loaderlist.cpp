// "Loader.lst", which an update leaves for the loader.
#include "fuzz/fuzztarget.h"
#include "loader/listtext.h"
#include "platform/safename.h"

#include <cstdlib>

static void run(const uint8_t *data, size_t size)
{
    kv::fuzz::refusesWithFileError([&] {
        const QStringList entries = kv::ReadLoaderList(kv::fuzz::bytes(data, size), kv::kLoaderListName);
        // The names the loader takes in the program folder.
        for (const QString &entry : entries)
            if (entry.startsWith(QLatin1Char('*')) || entry.startsWith(QLatin1Char('$')))
                (void)kv::resolveBelow(kv::fuzz::scratchFolder(), entry.mid(1));
        // The update writes the list the loader reads: what was read is
        // written back unchanged.
        if (kv::ReadLoaderList(kv::LoaderListBytes(entries), kv::kLoaderListName) != entries)
            std::abort();
    });
}

static std::vector<QByteArray> seeds()
{
    return {
        kv::LoaderListBytes({"$Kelvane", "*old.dll", "$data/textures.bin", "", "note"}),
        "*a\n$b\r$c\r\n\r\n*",
        "$../outside\r\n*/etc/passwd\r\n$C:\\x\r\n*a//b\r\n*Loader\r\n$\x01\r\n",
    };
}

KV_FUZZ_TARGET(loaderlist, run, seeds);
