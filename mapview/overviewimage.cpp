/*
 * Colours a map's post elevations into an overview picture, keeps a reduced copy, and draws the
 * view and export boxes on a working copy of it. ShowLfile looks each elevation up in a table
 * built once from HeightToColor, so each height is banded only once per picture. setImage must run
 * before MakeViewPort and clickToOrigin, since it stores the twips-per-pixel scale both of them
 * use and builds the reduced picture at a quarter of the size each way. clickToOrigin reverses
 * MakeViewPort's quarter-scale arithmetic, and both flip y because map rows count upward while
 * picture rows count downward.
 */
#include "mapview/overviewimage.h"

#include "core/numtext.h"
#include "mapview/mapgeometry.h"
#include "mapview/pixelcanvas.h"
#include "mapview/texturecache.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kv {

// The thresholds are tested in rising order, so the first match wins: h = 100 gives Level_2, 101
// gives Level_3, and any negative height gives Level_1.
uint32_t HeightToColor(int16_t h, const PreviewColors &c)
{
    if (h < 50)
        return c.Preview_Level_1;
    if (h <= 100)
        return c.Preview_Level_2;
    if (h <= 500)
        return c.Preview_Level_3;
    if (h <= 1000)
        return c.Preview_Level_4;
    if (h <= 1500)
        return c.Preview_Level_5;
    if (h <= 3000)
        return c.Preview_Level_6;
    if (h <= 5000)
        return c.Preview_Level_7;
    return c.Preview_Level_8;
}

QImage ShowLfile(const LxArray &posts, int32_t mapWidth, const PreviewColors &colors, const Progress &progress)
{
    progress.set(0);
    if (mapWidth < 1)
        return {};
    QImage image(mapWidth, mapWidth, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(0xFF000000u);
    // Index h + 32768 covers every int16_t value; height 0 takes the sea colour, not Level_1.
    std::vector<uint32_t> bands(65536);
    for (int h = -32768; h <= 32767; ++h)
        bands[std::size_t(h + 32768)] = pixelOf(h == 0 ? colors.Preview_Sea : HeightToColor(int16_t(h), colors));
    const int64_t total = int64_t(mapWidth) * mapWidth;
    const int64_t count = std::min<int64_t>(total, int64_t(posts.size()));
    for (int32_t y = 1; y <= mapWidth; ++y) {
        // Map row y, counted from 1 at the bottom, goes to picture row mapWidth − y, so map row 1
        // is the last scanline.
        auto *row = reinterpret_cast<uint32_t *>(image.scanLine(mapWidth - y));
        const int64_t first = int64_t(y - 1) * mapWidth; // element of post (1, y)
        // Stopping at count leaves the pixels of posts beyond a short array black from the fill.
        const int64_t last = std::min<int64_t>(first + mapWidth, count);
        for (int64_t e = first; e < last; ++e)
            row[e - first] = bands[std::size_t(posts[std::size_t(e)].Elevation + 32768)];
        // The share of all pixels done after this row; with mapWidth 4, after row 2 this is 8 ×
        // 100 / 16 = 50.
        progress.set(roundHalfEven(double(first + mapWidth) * 100.0 / double(total)));
    }
    return image;
}

void OverviewImage::setImage(QImage overview, double twipsPerPixelX, double twipsPerPixelY)
{
    m_full = std::move(overview);
    m_tx = twipsPerPixelX > 0 ? twipsPerPixelX : 15.0;
    m_ty = twipsPerPixelY > 0 ? twipsPerPixelY : 15.0;
    // Picture1 is a quarter of Picture0 each way, in twips.
    const int w = twipsToPixelsUp(m_full.width() * m_tx / 4.0, m_tx);
    const int h = twipsToPixelsUp(m_full.height() * m_ty / 4.0, m_ty);
    // A null overview leaves the reduced picture and the view port null, and MakeViewPort then
    // returns that null picture untouched.
    m_reduced = m_full.isNull() ? QImage() : nearestScaled(m_full, w, h);
    m_viewPort = m_reduced.copy();
}

const QImage &OverviewImage::MakeViewPort(int32_t originX, int32_t originY, int16_t zoom, int16_t tilesPerSide,
                                          bool showExpArea, int32_t exportX1, int32_t exportY1, int32_t exportX2,
                                          int32_t exportY2, uint32_t expAreaColor)
{
    if (m_reduced.isNull())
        return m_viewPort;
    // A new image is made only when the size or format changed; otherwise the rows are overwritten
    // in place, so a reference returned earlier still shows the current drawing.
    if (m_viewPort.size() != m_reduced.size() || m_viewPort.format() != m_reduced.format())
        m_viewPort = QImage(m_reduced.size(), m_reduced.format());
    for (int y = 0; y < m_reduced.height(); ++y)
        std::memcpy(m_viewPort.scanLine(y), m_reduced.constScanLine(y), std::size_t(m_reduced.width()) * 4);

    const double tx = m_tx, ty = m_ty;
    const double height = m_full.height() * ty / 4.0; // H: Picture1's height in twips
    // Pixel coordinates are pulled into drawCoordinate's range so that box's pen offsets cannot
    // overflow.
    auto px = [tx](double twips) { return drawCoordinate(twipsToPixelsUp(roundHalfEven(twips), tx)); };
    auto py = [ty](double twips) { return drawCoordinate(twipsToPixelsUp(roundHalfEven(twips), ty)); };
    PixelCanvas canvas(m_viewPort);

    const double n = double(zoom) * tilesPerSide;
    const double left = roundHalfEven(tx * originX / 4.0);
    const double right = roundHalfEven(left + tx * n / 4.0);
    // The view's lower edge, in twips from the top: H minus the origin row's height, because the
    // origin counts up from the bottom.
    const double bottom = roundHalfEven(height - ty * originY / 4.0);
    const double top = roundHalfEven(bottom - ty * n / 4.0);
    canvas.box(px(left), py(top), px(right), py(bottom), 1, pixelOf(0x00FF00));

    // exportY2 gives the upper edge and exportY1 the lower one; box orders the corners itself, so
    // swapped stored corners still draw the same rectangle.
    if (showExpArea)
        canvas.box(px(tx * exportX1 / 4.0), py(height - ty * exportY2 / 4.0), px(tx * exportX2 / 4.0),
                   py(height - ty * exportY1 / 4.0), 1, pixelOf(expAreaColor));
    return m_viewPort;
}

QPoint OverviewImage::clickToOrigin(double xTwips, double yTwips, int32_t mapWidth) const
{
    const double height = m_full.height() * m_ty / 4.0;
    // One reduced pixel spans four posts each way, hence the factor 4; y is first measured up from
    // the picture's bottom.
    int64_t x = int64_t(twipsToPixelsUp(roundHalfEven(xTwips), m_tx)) * 4;
    int64_t y = int64_t(twipsToPixelsUp(roundHalfEven(height - yTwips), m_ty)) * 4;
    // max keeps the upper bound at 0 or more for an empty map, so clamp always gets a low bound no
    // higher than its high bound.
    const int64_t last = std::max(0, mapWidth - 1);
    x = std::clamp<int64_t>(x, 0, last);
    y = std::clamp<int64_t>(y, 0, last);
    return QPoint(int(x), int(y));
}

} // namespace kv
