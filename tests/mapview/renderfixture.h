#pragma once
// A small theater on disk and the model the map drawing reads from it.
#include "core/colormapfile.h"
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "mapview/renderoptions.h"
#include "tests/fixtures/notile.h"
#include "tests/fixtures/theaterbuilder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <stdexcept>

namespace kv::test {

inline QByteArray readAllOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

// Texture colours of one solid tile.
inline fixtures::TilePlan solidTile(const QString &name, QRgb day, QRgb night = qRgb(0, 0, 0))
{
    fixtures::TilePlan t;
    t.Name = name;
    t.DayColor = day;
    t.NightColor = night;
    return t;
}

struct RenderTheater {
    QTemporaryDir Dir;
    fixtures::Theater Theater;
    LxArray Posts;
    BinData Bin;
    kv::TileIndex Index;
    MapFileRecord ColorMap;
    MapModel Model;
    RenderOptions Options;

    // Builds the theater with NoTile.jpg in the program folder; the view
    // shows the whole map in cells of cellPixels at zoom 1.
    explicit RenderTheater(const fixtures::TheaterPlan &plan, int cellPixels = 16)
    {
        if (!Dir.isValid())
            throw std::runtime_error("no temporary folder");
        Theater = fixtures::buildTheater(Dir.filePath(QStringLiteral("theater")), plan);
        fixtures::writeNoTilePicture(Dir.filePath(QStringLiteral("NoTile.jpg")), 16);
        Posts = Theater.Posts;
        reloadTileSet();
        ColorMap = readMapFile(Theater.MapPath);
        Model.MapWidth = Theater.MapWidth;
        Model.LxArr = &Posts;
        Model.TileIndex = &Index;
        Model.BinData = &Bin;
        Model.ColorMapPalette = &ColorMap.Palette;
        Model.DDSFolder = Theater.DdsFolder;
        Model.AppPath = Dir.path() + QLatin1Char('/');
        Options.View.TileWidth = cellPixels;
        Options.View.TilesPerSide = int16_t(Theater.MapWidth);
        Options.View.Zoom = 1;
        Options.BackColor = 0x000000;
    }

    void reloadTileSet()
    {
        Bin = ParseBinFile(readAllOf(Theater.TextureBinPath), Theater.TextureBinPath);
        Index = BuildTileIndex(Bin, Theater.DdsFolder);
    }

    LxPost &post(int x, int y) { return Posts[std::size_t((y - 1) * Theater.MapWidth + (x - 1))]; }
};

// A theater of mapWidth² posts, every post tile 0, with the given sets.
inline fixtures::TheaterPlan plainPlan(int mapWidth, std::vector<fixtures::SetPlan> sets, int textureSize = 8)
{
    fixtures::TheaterPlan plan;
    plan.MapWidth = mapWidth;
    plan.Sets = std::move(sets);
    plan.TextureSize = textureSize;
    plan.ColorMap = fixtures::defaultColorMap(mapWidth);
    return plan;
}

inline QRgb pixelAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

inline QRgb rgbOfBgr(uint32_t bgr)
{
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)) & 0xFFFFFFu;
}

} // namespace kv::test
