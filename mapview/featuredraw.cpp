/*
 * Draws the feature layers of RenderOptions onto the map picture. drawFeatureLayers opens one
 * painter without antialiasing and calls FeatureDraw for each kind in a fixed order, so later
 * layers cover earlier ones. FeatureDraw takes the layer, style and shape from layerOf and
 * converts points with MapPointToPicture. It then draws a filled circle with optional text, a
 * cross-hatched polygon or a polyline. Element 0 of each layer and of each point list is skipped,
 * and a feature with any point that cannot be drawn is dropped whole.
 */
#include "mapview/featuredraw.h"

#include "core/numtext.h"
#include "mapview/pixelcanvas.h"
#include "platform/colors.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kv {

namespace {

enum class Shape { Circle, Polygon, Polyline };

struct LayerOf {
    const FeatureLayer *Layer = nullptr;
    FeatureStyle Style;
    Shape Kind = Shape::Polyline;
    const RenderFont *Font = nullptr; // text beside the circle
};

LayerOf layerOf(int kind, const RenderOptions &o)
{
    switch (kind) {
    case 1:
        // A circle kind must carry a font, because drawCircleWithText dereferences it whenever the
        // feature has text.
        return {o.AirportFeatures, o.Airports, Shape::Circle, &o.Airports_Font};
    case 2:
        return {o.CityFeatures, o.City, Shape::Polygon, nullptr};
    case 3:
        return {o.CoastFeatures, o.Coast, Shape::Polyline, nullptr};
    case 4:
        return {o.LabelFeatures, o.Labels, Shape::Circle, &o.Labels_Font};
    case 5:
        return {o.RiverFeatures, o.Rivers, Shape::Polyline, nullptr};
    case 6:
        return {o.RoadFeatures, o.Roads, Shape::Polyline, nullptr};
    default:
        // Any other kind gives a null layer, which FeatureDraw treats as nothing to draw.
        return {};
    }
}

// The pen width a size gives: a 16-bit drawing width of at least 1.
int penWidth(int32_t size)
{
    // Sizes of 0 or below draw 1 pixel wide; larger sizes stop at 32767.
    return std::clamp(size, 1, 32767);
}

bool pointsOf(const Feature &feature, const CellGrid &grid, const MapView &view, std::vector<QPoint> &pts)
{
    pts.clear();
    // Starts at 1 because element 0 is not a point of the feature. The first point that fails
    // aborts the feature, leaving pts partly filled.
    for (std::size_t i = 1; i < feature.Points.size(); ++i) {
        const std::optional<QPoint> p = MapPointToPicture(feature.Points[i].X, feature.Points[i].Y, grid, view);
        if (!p)
            return false;
        pts.push_back(*p);
    }
    return true;
}

void drawCircleWithText(QPainter &painter, const LayerOf &layer, const Feature &feature, QPoint centre)
{
    const int s = layer.Style.Size;
    const QColor color = colorFromBgr(layer.Style.Color);
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    // Size 4 draws an 8 by 8 ellipse around the centre, and Size -4 draws the same one.
    const int r = std::abs(s); // a box given corner to corner either way
    painter.drawEllipse(QRect(centre.x() - r, centre.y() - r, 2 * r, 2 * r));
    if (feature.Text.isEmpty())
        return;
    const QFont font = toQFont(*layer.Font);
    const QFontMetrics metrics(font, painter.device());
    painter.setFont(font);
    painter.setPen(colorFromBgr(layer.Font->Color));
    // The name stands above and to the right of the circle: its top-left
    // corner at the box's right side, one text height above its top.
    const int left = centre.x() + s;
    const int top = centre.y() - s - metrics.height();
    painter.drawText(left, top + metrics.ascent(), feature.Text);
}

} // namespace

std::optional<QPoint> MapPointToPicture(double X, double Y, const CellGrid &grid, const MapView &view)
{
    const double n = double(view.TilesPerSide) * view.Zoom;
    const double w = grid.w, h = grid.h;
    // Example: w 150, tx 15, X 3 and ViewOriginX 1 give (2 × 150 + 75) / 15 = 25.
    const double x = roundHalfEven(((X - view.ViewOriginX) * w + w / 2) / grid.tx);
    // Pixel rows count down from the top. With N 10, ViewOriginY 0, Y 0, h 150 and ty 15, this
    // gives (1500 − 75) / 15 = 95.
    const double y = roundHalfEven(((n + view.ViewOriginY - Y) * h - h / 2) / grid.ty);
    // The bound keeps the int conversion below within range.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxDrawCoordinate
        || std::fabs(y) > kMaxDrawCoordinate)
        return std::nullopt;
    return QPoint(int(x), int(y));
}

void FeatureDraw(QPainter &painter, int kind, bool show, const RenderOptions &options, const CellGrid &grid)
{
    if (!show)
        return;
    const LayerOf layer = layerOf(kind, options);
    if (!layer.Layer)
        return;
    const bool circle = layer.Kind == Shape::Circle;
    // Checked once per layer, since every circle in it has the same size. The int64_t form keeps
    // std::abs defined for the most negative size.
    if (circle && std::abs(int64_t(layer.Style.Size)) > int64_t(kMaxDrawCoordinate))
        return;
    const QColor color = colorFromBgr(layer.Style.Color);
    std::vector<QPoint> pts;
    for (std::size_t f = 1; f < layer.Layer->size(); ++f) {
        const Feature &feature = (*layer.Layer)[f];
        // A circle uses only its first point; lines and areas need at least two.
        if (!pointsOf(feature, grid, options.View, pts) || pts.size() < (circle ? 1u : 2u))
            continue;
        switch (layer.Kind) {
        case Shape::Circle:
            drawCircleWithText(painter, layer, feature, pts.front());
            break;
        case Shape::Polygon:
            painter.setPen(QPen(color, penWidth(layer.Style.Size), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(QBrush(color, Qt::CrossPattern));
            painter.drawPolygon(pts.data(), int(pts.size()));
            break;
        case Shape::Polyline:
            painter.setPen(QPen(color, penWidth(layer.Style.Size), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(pts.data(), int(pts.size()));
            break;
        }
    }
}

void drawFeatureLayers(QImage &picture, const RenderOptions &options, const CellGrid &grid)
{
    if (!options.ShowFeatures || !grid.Valid)
        return;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // Areas are drawn first and the symbols with text last, so names stay on top of lines.
    const std::pair<int, bool> order[] = {{2, options.ShowCities}, {3, options.ShowCoasts}, {5, options.ShowRivers},
                                          {6, options.ShowRoads},  {1, options.ShowAirports}, {4, options.ShowLabels}};
    for (const auto &[kind, show] : order)
        FeatureDraw(painter, kind, show, options, grid);
}

} // namespace kv
