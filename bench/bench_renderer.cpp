// Map drawing cost against copying the finished picture once.
//
// A generated theater (MapWidth 1024, 48 distinct 256 × 256 textures with
// night textures, areas and paths) is drawn in three views, each after a
// first drawing has filled the caches:
//   (a) the default view: 5 tiles per side, tile width 128, zoom 1;
//   (b) the largest view: 10 tiles per side, zoom 20 (200 × 200 cells), no overlays;
//   (c) (b) with grid, elevations, areas and paths.
// Each figure is the median drawing time divided by the median time of one
// memcpy of the picture's bytes.
#include "core/colormapfile.h"
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "mapview/maprenderer.h"
#include "platform/readfile.h"
#include "tests/fixtures/notile.h"
#include "tests/fixtures/theaterbuilder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace kv;
namespace fx = kv::fixtures;

namespace {

constexpr int kMapWidth = 1024;
constexpr int kSets = 3;

// Three sets of 16 tiles, set types 4, 7 and 9. The 48 tiles differ by a seed in both day and
// night pixels, so no two textures share a cache entry.
fx::TheaterPlan benchPlan()
{
    fx::TheaterPlan plan;
    plan.MapWidth = kMapWidth;
    plan.TextureSize = 256;
    plan.ColorMap = fx::defaultColorMap(kMapWidth);
    for (int s = 0; s < kSets; ++s) {
        fx::SetPlan set;
        set.SetType = uint8_t(s == 0 ? 4 : s == 1 ? 7 : 9);
        for (int t = 0; t < 16; ++t) {
            fx::TilePlan tile;
            tile.Name = QStringLiteral("T%1%2.PCX").arg(s).arg(t, 2, 10, QLatin1Char('0'));
            const int seed = s * 16 + t;
            tile.DayPixels = [seed](int x, int y) {
                return qRgb((x + seed * 5) & 255, (y * 3 + seed * 11) & 255, ((x ^ y) + seed * 17) & 255);
            };
            tile.NightPixels = [seed](int x, int y) {
                return ((x * 7 + y * 13 + seed) % 97) < 5 ? qRgb(255, 230, 160) : qRgb(10, 8, 20);
            };
            tile.Areas = {{seed % 2 ? 1 : 7, 300.f + 20.f * t, 1640.f, 1200.f + 40.f * t}};
            tile.Paths = {{10, 40.f, 0.f, 800.f + 50.f * t, 3280.84f, 900.f},
                          {2, 150.f, 1600.f, 0.f, 1700.f + 30.f * t, 3280.84f}};
            set.Tiles.push_back(tile);
        }
        plan.Sets.push_back(set);
    }
    // Spreads the 48 tiles over the map. For example, x = 10, y = 0 gives 70 / 5 = 14, so tile 14.
    // Heights run from -200 to 3799 and the palette repeats every 256 along the diagonals.
    plan.PostAt = [](int x, int y) {
        LxPost p;
        p.TileOffset = ((x * 7 + y * 3) / 5) % (kSets * 16);
        p.Elevation = int16_t(((x * 37 + y * 91) % 4000) - 200);
        p.Palette = uint8_t((x + y) % 256);
        return p;
    };
    return plan;
}

// Times f runs times and returns the middle of the sorted times; for the odd counts used here (21,
// 101, 201) that is the exact median, for example index 10 of 21.
template <typename F>
double medianMs(int runs, F f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double memcpyMs(const QImage &picture)
{
    const std::size_t bytes = std::size_t(picture.sizeInBytes());
    std::vector<unsigned char> dst(bytes);
    // Each copy is read back into a volatile byte, so the memcpy has an observable use and cannot
    // be dropped.
    volatile unsigned char sink = 0;
    const double ms = medianMs(201, [&] {
        std::memcpy(dst.data(), picture.constBits(), bytes);
        sink = sink + dst[bytes / 2];
    });
    return ms;
}

struct Case {
    const char *Name;
    double Goal;
    RenderOptions Options;
};

} // namespace

int main(int argc, char **argv)
{
    // Draws off screen when no platform is chosen, so the bench also runs without a display; an
    // explicit setting is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("building the theater (MapWidth %d, %d textures of 256 x 256)...\n", kMapWidth, kSets * 16);
    const fx::Theater theater = fx::buildTheater(dir.filePath(QStringLiteral("theater")), benchPlan());
    // The no-tile picture goes in the temporary directory, which the model gets below as AppPath.
    fx::writeNoTilePicture(dir.filePath(QStringLiteral("NoTile.jpg")), 64);
    const LxArray posts = theater.Posts;
    const BinData bin = ParseBinFile(readWholeFile(theater.TextureBinPath), theater.TextureBinPath);
    const kv::TileIndex index = BuildTileIndex(bin, theater.DdsFolder);
    const MapFileRecord colorMap = readMapFile(theater.MapPath);

    // The model holds only pointers to posts, index, bin and the palette; all of them are locals
    // of main that outlive every drawing.
    MapModel model;
    model.MapWidth = kMapWidth;
    model.LxArr = &posts;
    model.TileIndex = &index;
    model.BinData = &bin;
    model.ColorMapPalette = &colorMap.Palette;
    model.DDSFolder = theater.DdsFolder;
    model.AppPath = dir.path() + QLatin1Char('/');

    RenderOptions base;
    base.View = MapView{300, 400, 1, 5, 128, 15.0, 15.0};
    RenderOptions largest = base;
    largest.View.TilesPerSide = 10;
    largest.View.Zoom = 20;
    RenderOptions overlays = largest;
    overlays.ShowGrid = true;
    overlays.ShowHeights = true;
    overlays.KV_Master_Paths_Areas = true;
    overlays.KV_Show_Areas = true;
    overlays.KV_Show_Paths = true;
    RenderOptions tinted = base;
    tinted.ApplyMAP = true;
    tinted.MapTransparency = 100;
    tinted.CurrentBrightness = 25;
    tinted.ApplyNight = true;

    RenderOptions gridOnly = largest;
    gridOnly.ShowGrid = true;
    RenderOptions heightsOnly = largest;
    heightsOnly.ShowHeights = true;
    RenderOptions areasOnly = overlays;
    areasOnly.ShowGrid = false;
    areasOnly.ShowHeights = false;

    // A goal of 0 marks a case printed for information only; it takes no part in the exit code.
    const Case cases[] = {
        {"(a) default view, 5 x 5 cells of 128", 20, base},
        {"(b) largest view, 200 x 200 cells, no overlays", 20, largest},
        {"(c) largest view with grid, elevations, areas, paths", 60, overlays},
        {"(info) default view with tint, brightness 25, night", 0, tinted},
        {"(info) largest view, grid only", 0, gridOnly},
        {"(info) largest view, elevations only", 0, heightsOnly},
        {"(info) largest view, areas and paths only", 0, areasOnly},
    };

    MapRenderer renderer;
    // "bench_renderer N": draw only case N (from 0) over and over, for a profiler.
    if (argc > 1) {
        const int only = std::atoi(argv[1]);
        if (only < 0 || only >= int(std::size(cases)))
            return 1;
        for (int i = 0; i < 300; ++i)
            renderer.RefreshPicArray(model, cases[only].Options);
        return 0;
    }
    bool allMet = true;
    for (const Case &c : cases) {
        renderer.RefreshPicArray(model, c.Options); // fills the caches
        // Zoomed views draw 200 × 200 cells and are slower, so they get fewer repetitions, 21
        // against 101.
        const int runs = c.Options.View.Zoom > 1 ? 21 : 101;
        const double drawMs = medianMs(runs, [&] { renderer.RefreshPicArray(model, c.Options); });
        // The reference copies the picture just drawn, so each ratio compares with a copy of a
        // picture of the same size.
        const double copyMs = memcpyMs(renderer.picture());
        const double ratio = drawMs / copyMs;
        std::printf("%-55s %8.3f ms  memcpy %7.4f ms (%lld bytes)  ratio %6.1f", c.Name, drawMs, copyMs,
                    qlonglong(renderer.picture().sizeInBytes()), ratio);
        if (c.Goal > 0) {
            const bool met = ratio <= c.Goal;
            allMet = allMet && met;
            std::printf("  goal <= %.0f %s\n", c.Goal, met ? "met" : "MISSED");
        } else {
            std::printf("\n");
        }
    }
    std::printf("textures decoded: %lld, cache %lld bytes\n", qlonglong(renderer.textureCache().decodeCount()),
                qlonglong(renderer.textureCache().bytes()));
    // Exit status 2 if any case with a goal missed it, 0 if all met; a temporary directory that
    // cannot be made gives 1.
    return allMet ? 0 : 2;
}
