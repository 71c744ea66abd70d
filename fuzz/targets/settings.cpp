// "KV.ini" through the settings loader. The loader never throws: a file it
// cannot make sense of gives the defaults.
#include "core/settings.h"
#include "fuzz/fuzztarget.h"

#include <QFile>

// Only the file's bytes vary between runs: they are written as KV.ini in the scratch folder and
// loaded, and the result is dropped.
static void run(const uint8_t *data, size_t size)
{
    (void)kv::LoadSettings(kv::fuzz::scratchFile("KV.ini", kv::fuzz::bytes(data, size)));
}

static std::vector<QByteArray> seeds()
{
    // The first seed is what SaveSettings writes from the defaults with one path set, read back
    // from its own file.
    const QString path = kv::fuzz::scratchFolder() + "/KV-seed.ini";
    kv::SettingsFileContent content = kv::DefaultSettingsFileContent();
    content.Settings.L2_file = "/home/u/Falcon4/terrdata/korea/terrain/theater.l2";
    kv::SaveSettings(content, path, "1.0.0");
    QByteArray written;
    // If the saved file cannot be opened, written stays empty and the first seed is an empty
    // input.
    if (QFile file(path); file.open(QIODevice::ReadOnly))
        written = file.readAll();
    // The written seeds push values past their types: a nine-digit colour, an eleven-digit
    // maximum, negative counts, a font size beyond float range, and empty values.
    return {
        written,
        "[HEIGHT_COL_LIST]\r\nListNumber=3\r\nListCol1=FFFFFFFFF\r\nListMax1=99999999999\r\n"
        "ListMin2=-1e300\r\n[LAST_SETT]\r\nZoom=-70000\r\nMain_Win_Vis=2\r\n",
        "[COLORS]\nAirports=zz\n[Airports]\nFONT_SIZE=1e39\nFONT_NAME=\"\"\n[SYSTEM]\nP=\n"
        "[HEIGHT_COL_LIST]\nListNumber=-5\n",
    };
}

KV_FUZZ_TARGET(settings, run, seeds);
