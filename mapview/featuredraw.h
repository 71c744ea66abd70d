#pragma once
#include "core/featurefile.h"
#include "mapview/mapgeometry.h"
#include "mapview/renderoptions.h"

#include <QImage>
#include <QPoint>
#include <optional>
#include <vector>

class QPainter;

namespace kv {

// Module1.MapPointToPicture: a map point (posts, X east, Y north, whole
// numbers at cell centres) to a pixel of the picture:
//   x = round(((X − ViewOriginX) × w + w / 2) / tx)
//   y = round(((N + ViewOriginY − Y) × h − h / 2) / ty)
// rounded halves to even. Nothing for a point that is not finite or lies
// too far off to draw.
std::optional<QPoint> MapPointToPicture(double X, double Y, const CellGrid &grid, const MapView &view);

// FrmKVMap.FeatureDraw: one layer (kind 1 airports, 2 cities, 3 coasts,
// 4 labels, 5 rivers, 6 roads) onto the painter's picture when show is
// set. A feature with fewer points than its shape needs (one for a circle,
// two for a line or an area) or with a point that cannot be drawn is
// skipped; the rest of the layer is drawn.
void FeatureDraw(QPainter &painter, int kind, bool show, const RenderOptions &options, const CellGrid &grid);

// The layers in drawing order (cities, coasts, rivers, roads, airports,
// labels), when ShowFeatures is set.
void drawFeatureLayers(QImage &picture, const RenderOptions &options, const CellGrid &grid);

} // namespace kv
