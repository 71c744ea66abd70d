// "update.lst" of a downloaded update.
#include "fuzz/fuzztarget.h"
#include "platform/safename.h"
#include "updater/updatelist.h"

static void run(const uint8_t *data, size_t size)
{
    // The list is parsed from bytes, with the name used only as its file name; each entry's file
    // name is then put through the name check, whose result is dropped.
    kv::fuzz::refusesWithFileError([&] {
        for (const kv::UpdateEntry &entry : kv::ReadUpdateList(kv::fuzz::bytes(data, size), "update.lst"))
            // The update refuses names that would leave their folder.
            (void)kv::isSafeRelativeName(kv::EntryFileName(entry));
    });
}

static std::vector<QByteArray> seeds()
{
    // Seeds mix CRLF, LF and lone CR, a lower-case command, spaces around fields, too few and too
    // many fields, a slash in a name, and a line that is only a star.
    return {
        "COPY*Kelvane*0123456789abcdef0123456789abcdef\r\nMSG*Hello*\r\nMSGYN*Go on?*\r\n",
        "README*readme.txt\nDELETE*old.dll\rcopy * a b * d41d8cd98f00b204e9800998ecf8427e \n",
        "\r\n\r\nno star line\r\nCOPY*short\r\n",
        "DELETE*sub/old.txt\r\nREADME * Readme.txt \r\nMSGYN*Continue?*extra\r\nCOPY*a*b*c\r\nunknown*x\r\n*\r\n",
    };
}

KV_FUZZ_TARGET(updatelist, run, seeds);
