// Builds the tile index of 2000 tiles (125 sets of 16) over a DDS folder of
// 12,000 textures (six per tile) twice: once with the textures named in the
// tiles' own letter case and once named in another case, as theaters made on
// Windows often are. Times the silent index build and the whole texture.bin
// load, prints the medians of several repetitions and the ratio of the
// other-case build to the exact-case one (goal: at most 1.5).
#include "bench/benchtiming.h"
#include "core/texturebin.h"
#include "core/tileindex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kv;
using kv::bench::median;
using kv::bench::timeMs;

namespace {

constexpr int kSets = 125;
constexpr int kRepetitions = 15;

QString tileName(int set, int tile)
{
    return QStringLiteral("H%1%2.PCX").arg(set, 3, 10, QLatin1Char('0')).arg(tile, 2, 10, QLatin1Char('0'));
}

BinData makeTileSet()
{
    BinData bin;
    for (int s = 1; s <= kSets; ++s) {
        TileSet set;
        set.SetType = uint8_t(1 + s % 9);
        for (int t = 1; t <= kTilesPerSet; ++t)
            set.Tiles.push_back(TileRecord{FixedTileName(tileName(s, t)), {}, {}});
        bin.TileSets.push_back(set);
        bin.NumTiles += kTilesPerSet;
    }
    return bin;
}

void touch(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
}

// The six texture files of every tile, their names passed through recase.
void makeTextures(const QString &folder, const BinData &bin, const std::function<QString(QString)> &recase)
{
    QDir().mkpath(folder);
    for (const TileSet &set : bin.TileSets) {
        for (const TileRecord &tile : set.Tiles) {
            const QString day = DdsFileName(TrimTileName(tile.Name), false);
            const QString night = DdsFileName(TrimTileName(tile.Name), true);
            for (const QString &name : {day, night, u'L' + day.mid(1), u'M' + day.mid(1), u'L' + night.mid(1),
                                        u'M' + night.mid(1)})
                touch(QDir(folder).filePath(recase(name)));
        }
    }
}

void requireAllFound(const TileIndex &index)
{
    for (const TileIndexEntry &e : index)
        if (!e.isEmpty() && e.DdsFound != 1)
            qFatal("texture of %s not found", qPrintable(e.Name));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const BinData bin = makeTileSet();
    const QString exact = dir.filePath(QStringLiteral("exact/DDS"));
    const QString other = dir.filePath(QStringLiteral("other/dds"));
    makeTextures(exact, bin, [](QString n) { return n; });
    makeTextures(other, bin, [](QString n) { return n.toLower(); });
    const QString binPath = dir.filePath(QStringLiteral("texture.bin"));
    SaveBinFile(binPath, bin);
    // Asked in the exact folder's own case, so only the file names differ.
    const QString otherAsked = dir.filePath(QStringLiteral("other/dds"));

    std::printf("%d tiles, %lld textures per folder, %d repetitions (medians)\n", kSets * kTilesPerSet,
                qint64(QDir(other).count()), kRepetitions);

    std::vector<double> buildExact, buildOther, loadExact, loadOther;
    for (int i = 0; i < kRepetitions; ++i) {
        buildExact.push_back(timeMs([&] { requireAllFound(BuildTileIndex(bin, exact)); }));
        buildOther.push_back(timeMs([&] { requireAllFound(BuildTileIndex(bin, otherAsked)); }));
        loadExact.push_back(timeMs([&] { requireAllFound(OpenBinFile(binPath, exact, {}).Index); }));
        loadOther.push_back(timeMs([&] { requireAllFound(OpenBinFile(binPath, otherAsked, {}).Index); }));
    }

    std::printf("index build  exact case %8.2f ms   other case %8.2f ms   ratio %.2f (goal <= 1.5)\n",
                median(buildExact), median(buildOther), median(buildOther) / median(buildExact));
    std::printf("texture.bin  exact case %8.2f ms   other case %8.2f ms   ratio %.2f\n", median(loadExact),
                median(loadOther), median(loadOther) / median(loadExact));
    return 0;
}
