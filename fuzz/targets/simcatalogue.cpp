// The simulator's "theater.lst" and a theater definition file it may name
// ("t.tdf"), read as the program builds its catalogue. The readers never
// throw: an unreadable file leaves its part of the catalogue out.
#include "core/simcatalogue.h"
#include "fuzz/fuzztarget.h"

#include <QDir>

static void run(const uint8_t *data, size_t size)
{
    static const QString folder = [] {
        const QString sim = kv::fuzz::scratchFolder() + "/sim/";
        QDir().mkpath(sim);
        return sim;
    }();
    const auto [list, definition] = kv::fuzz::splitInput(data, size);
    kv::fuzz::scratchFile("sim/theater.lst", list);
    kv::fuzz::scratchFile("sim/t.tdf", definition);

    kv::FalconInfoRecord info;
    info.FalconStatus = 1;
    info.SimulatorFolder = folder;
    kv::ReadTheaterList(info);
    kv::ReadTheaterDefinitions(info);
    for (size_t i = 1; i < info.Theaters.size(); ++i)
        (void)kv::catalogueTheaterPaths(info, int(i));
}

static std::vector<QByteArray> seeds()
{
    return {
        kv::fuzz::joinForSplit("# theaters\r\nt.tdf\r\n\r\n  T.TDF  \r\n/t.tdf\n",
                               "# Korea\r\nNAME Korea KTO\r\nDESC The peninsula\r\n"
                               "TERRAINDIR terrdata\\korea\r\nMINTACAN 13.5\r\nBITMAP k.bmp\r\n"),
        kv::fuzz::joinForSplit("t.tdf\rmissing.tdf\rtheater.lst\n",
                               "name\tTabbed\nMINTACAN 99999\nterraindir   \nOBJECTDIR x/y\n"),
        kv::fuzz::joinForSplit("\\t.tdf\n..\\sim\\t.tdf", "MINTACAN -40000\n3DDATADIR a\nNAME"),
    };
}

KV_FUZZ_TARGET(simcatalogue, run, seeds);
