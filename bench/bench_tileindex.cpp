// Builds the tile index of 2000 tiles (125 sets of 16) over a DDS folder of
// 12,000 textures (six per tile) twice: once with the textures named in the
// tiles' own letter case and once named in another case, as theaters made on
// Windows often are. Times the silent index build and the whole texture.bin
// load, and the whole load a theater maker waits for: texture.bin, its tile
// index and the first view (5 x 5 cells of 128 pixels, a fresh renderer and
// texture cache, 25 textures of 256 x 256 decoded), once in one listing of
// the DDS folder as the start-up window loads, once with the view's drawing
// listing the folder again as a later drawing does. Prints the medians of
// several repetitions and the ratio of each other-case figure to the
// exact-case one (goal for the index build and the whole load: at most 1.5).
#include "bench/benchtiming.h"
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "mapview/maprenderer.h"
#include "platform/paths.h"
#include "tests/fixtures/ddswriter.h"
#include "tests/fixtures/notile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace kv;
using kv::bench::median;
using kv::bench::timeMs;

namespace {

constexpr int kSets = 125;
constexpr int kRepetitions = 15;
constexpr int kMapWidth = 64;
constexpr int kViewSide = 5; // the first view's cells per side
constexpr int kTextureSize = 256;

// The tile of post (x, y): the view's 25 cells each show another tile,
// spread over the sets; the pattern repeats over the map.
int32_t tileAt(int x, int y)
{
    return (x % kViewSide + kViewSide * (y % kViewSide)) * 79;
}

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

void write(const QString &path, const QByteArray &bytes = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The six texture files of every tile, their names passed through recase;
// the day textures of the view's tiles hold a picture, the others are empty.
void makeTextures(const QString &folder, const BinData &bin, const std::function<QString(QString)> &recase)
{
    QDir().mkpath(folder);
    std::vector<bool> shown(std::size_t(bin.NumTiles), false);
    for (int y = 0; y < kViewSide; ++y)
        for (int x = 0; x < kViewSide; ++x)
            shown[std::size_t(tileAt(x, y))] = true;
    int number = 0;
    for (const TileSet &set : bin.TileSets) {
        for (const TileRecord &tile : set.Tiles) {
            const QString day = DdsFileName(TrimTileName(tile.Name), false);
            const QString night = DdsFileName(TrimTileName(tile.Name), true);
            const bool pictured = shown[std::size_t(number++)];
            write(QDir(folder).filePath(recase(day)),
                  !pictured ? QByteArray()
                            : fixtures::encodeDds(kTextureSize, kTextureSize, [number](int x, int y) {
                                  return qRgb((x + number) & 255, (y * 3) & 255, (x ^ y) & 255);
                              }));
            for (const QString &name : {night, u'L' + day.mid(1), u'M' + day.mid(1), u'L' + night.mid(1),
                                        u'M' + night.mid(1)})
                write(QDir(folder).filePath(recase(name)));
        }
    }
}

LxArray makePosts()
{
    LxArray posts(std::size_t(kMapWidth) * kMapWidth);
    for (int y = 0; y < kMapWidth; ++y)
        for (int x = 0; x < kMapWidth; ++x)
            posts[std::size_t(y) * kMapWidth + std::size_t(x)].TileOffset = tileAt(x, y);
    return posts;
}

// texture.bin read with its tile index, then the first view drawn by a
// renderer that has drawn nothing yet: in one listing scope as the start-up
// window's load does, or with the drawing's own scope (a view drawn later).
void loadAndShow(const QString &binPath, const QString &ddsFolder, const LxArray &posts, const QString &appPath,
                 bool oneScope)
{
    std::optional<FolderListingScope> listings;
    if (oneScope)
        listings.emplace();
    const OpenedBinFile opened = OpenBinFile(binPath, ddsFolder, {});
    MapModel model;
    model.MapWidth = kMapWidth;
    model.LxArr = &posts;
    model.TileIndex = &opened.Index;
    model.BinData = &opened.Bin;
    model.DDSFolder = ddsFolder;
    model.AppPath = appPath;
    RenderOptions options;
    options.View = MapView{0, 0, 1, kViewSide, 128, 15.0, 15.0};
    MapRenderer renderer;
    renderer.RefreshPicArray(model, options);
    if (renderer.textureCache().decodeCount() != kViewSide * kViewSide)
        qFatal("the first view decoded %lld textures", qlonglong(renderer.textureCache().decodeCount()));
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
    const LxArray posts = makePosts();
    const QString appPath = dir.path() + u'/';
    fixtures::writeNoTilePicture(dir.filePath(QStringLiteral("NoTile.jpg")));

    std::printf("%d tiles, %lld textures per folder, %d repetitions (medians)\n", kSets * kTilesPerSet,
                qint64(QDir(other).entryList(QDir::Files).size()), kRepetitions);

    std::vector<double> buildExact, buildOther, loadExact, loadOther, shownExact, shownOther, ownExact,
        ownOther;
    for (int i = 0; i < kRepetitions; ++i) {
        buildExact.push_back(timeMs([&] { requireAllFound(BuildTileIndex(bin, exact)); }));
        buildOther.push_back(timeMs([&] { requireAllFound(BuildTileIndex(bin, otherAsked)); }));
        loadExact.push_back(timeMs([&] { requireAllFound(OpenBinFile(binPath, exact, {}).Index); }));
        loadOther.push_back(timeMs([&] { requireAllFound(OpenBinFile(binPath, otherAsked, {}).Index); }));
        shownExact.push_back(timeMs([&] { loadAndShow(binPath, exact, posts, appPath, true); }));
        shownOther.push_back(timeMs([&] { loadAndShow(binPath, otherAsked, posts, appPath, true); }));
        ownExact.push_back(timeMs([&] { loadAndShow(binPath, exact, posts, appPath, false); }));
        ownOther.push_back(timeMs([&] { loadAndShow(binPath, otherAsked, posts, appPath, false); }));
    }

    std::printf("index build  exact case %8.2f ms   other case %8.2f ms   ratio %.2f (goal <= 1.5)\n",
                median(buildExact), median(buildOther), median(buildOther) / median(buildExact));
    std::printf("texture.bin  exact case %8.2f ms   other case %8.2f ms   ratio %.2f\n", median(loadExact),
                median(loadOther), median(loadOther) / median(loadExact));
    const double shownRatio = median(shownOther) / median(shownExact);
    std::printf("load + first view  exact case %8.2f ms   other case %8.2f ms   ratio %.2f (goal <= 1.5)\n",
                median(shownExact), median(shownOther), shownRatio);
    std::printf("  the view listing again   exact case %8.2f ms   other case %8.2f ms   ratio %.2f\n",
                median(ownExact), median(ownOther), median(ownOther) / median(ownExact));
    return shownRatio <= 1.5 ? 0 : 2;
}
